#pragma once
// A growable in-memory NxStream: the cooker writes a mesh into it, then the
// SDK reads it back. Reads never pass the written length: past it they give
// zeros and the stream remembers the overrun.
#include <memory>

#include "platform/physics/NxStream.h"

class NxMemoryDualStream : public NxStream {
public:
    NxMemoryDualStream() = default;
    ~NxMemoryDualStream() override;
    NxMemoryDualStream(const NxMemoryDualStream&) = delete;
    NxMemoryDualStream& operator=(const NxMemoryDualStream&) = delete;

    NxU8 readByte() const override;
    NxU16 readWord() const override;
    NxU32 readDword() const override;
    NxF32 readFloat() const override;
    NxF64 readDouble() const override;
    void readBuffer(void* buffer, NxU32 size) const override;

    NxStream& storeByte(NxU8 b) override;
    NxStream& storeWord(NxU16 w) override;
    NxStream& storeDword(NxU32 d) override;
    NxStream& storeFloat(NxF32 f) override;
    NxStream& storeDouble(NxF64 f) override;
    // Grows the buffer to the needed length plus 4096 bytes when it is full,
    // and then puts the read position back at the start.
    NxStream& storeBuffer(const void* buffer, NxU32 size) override;

    NxU32 getLength() const { return m_length; }
    NxU32 getCapacity() const { return m_capacity; }
    const NxU8* getData() const { return m_buffer.get(); }
    // Bytes from the start to the read position.
    NxU32 getReadOffset() const { return m_readOffset; }
    // A read wanted more bytes than were left.
    bool readOverrun() const { return m_overrun; }

private:
    template <class T>
    T readValue() const
    {
        T value;
        readBuffer(&value, sizeof value);
        return value;
    }

    NxU32 m_length = 0;
    NxU32 m_capacity = 0;
    std::unique_ptr<NxU8[]> m_buffer;
    mutable NxU32 m_readOffset = 0;
    mutable bool m_overrun = false;
};
