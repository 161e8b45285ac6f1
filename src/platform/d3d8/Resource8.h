#pragma once
// Reference counting and pool tracking shared by every device object.
#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/DeviceCore.h"

namespace d3d8 {

// References held by device bindings (SetTexture, SetStreamSource, SetIndices)
// are counted apart, so Reset can tell a default-pool object the game still
// holds from one the device merely has bound.
class BindCount {
public:
    void AddBinding() { ++m_bindings; }
    void RemoveBinding() { --m_bindings; }
    ULONG Bindings() const { return m_bindings; }

private:
    ULONG m_bindings = 0;
};

template <class Interface>
class Resource8 : public Interface, public BindCount {
public:
    Resource8(DeviceCorePtr core, D3DPOOL pool) : m_core(std::move(core)), m_pool(pool) {}

    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT GetDevice(IDirect3DDevice8** device) override;

    ULONG RefCount() const { return m_refs; }
    D3DPOOL Pool() const { return m_pool; }
    const DeviceCorePtr& Core() const { return m_core; }
    // Held by someone other than the device's own bindings.
    bool HeldOutside() const { return m_refs > Bindings(); }

protected:
    ~Resource8() override = default;

private:
    DeviceCorePtr m_core;
    D3DPOOL m_pool;
    ULONG m_refs = 1;
};

} // namespace d3d8
