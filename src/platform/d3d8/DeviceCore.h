#pragma once
// What the device's objects share with it: whether its GL context still lives
// (objects may outlive the device) and the count of default-pool objects that
// Reset must see released first.
#include <memory>

namespace d3d8 {

class Device8;

struct DeviceCore {
    Device8* device = nullptr; // null once the device is gone
    unsigned liveDefaultPool = 0;
    // Makes the device's context current; false when the device is gone.
    bool MakeCurrent();
};

using DeviceCorePtr = std::shared_ptr<DeviceCore>;

} // namespace d3d8
