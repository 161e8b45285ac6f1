#pragma once
// Reference-counted base of shared engine objects. A new object has count 0:
// its creator takes the first reference with AddRef, and the Release that
// brings the count to 0 (or below) deletes the object.
#include <cstdint>
#include <utility>

class kxRef {
public:
    kxRef() = default;
    virtual ~kxRef() = default;
    kxRef(const kxRef&) = delete;
    kxRef& operator=(const kxRef&) = delete;

    void AddRef() { ++count; }
    void Release()
    {
        if (--count <= 0)
            delete this;
    }
    std::int32_t GetRefCount() const { return count; }

protected:
    std::int32_t count = 0;
};

// An owning handle on a kxRef-derived object: AddRef on taking, Release on
// letting go.
template <typename T>
class kxRefPtr {
public:
    kxRefPtr() = default;
    explicit kxRefPtr(T* object) : m_object(object)
    {
        if (m_object)
            m_object->AddRef();
    }
    kxRefPtr(const kxRefPtr& other) : kxRefPtr(other.m_object) {}
    kxRefPtr(kxRefPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    ~kxRefPtr() { Reset(); }
    kxRefPtr& operator=(kxRefPtr other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }

    void Reset(T* object = nullptr)
    {
        if (object)
            object->AddRef();
        T* old = std::exchange(m_object, object);
        if (old)
            old->Release();
    }
    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};
