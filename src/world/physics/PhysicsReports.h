#pragma once
// The two report objects every scene is given. They turn contacts and trigger
// entries into calls on game objects (through PhysicsHooks.h) and hold no
// state. They run inside StepPhysics and create or release nothing: changes to
// the scene are posted to the command queue.
#include "platform/physics/NxPhysics.h"

class hfContactReport : public NxUserContactReport {
public:
    // CGrObject::OnContact on the first actor's object (with the second actor),
    // then on the second's (with the first).
    void onContactNotify(NxContactPair& pair, NxU32 events) override;
};

class hfTriggerReport : public NxUserTriggerReport {
public:
    // Only entries act; see the rules in PhysicsReports.cpp.
    void onTrigger(NxShape& triggerShape, NxShape& otherShape, NxTriggerFlag status) override;
};

extern hfContactReport g_hfContactReport;
extern hfTriggerReport g_hfTriggerReport;
