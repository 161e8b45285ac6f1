/*
 * Keeps one byte array with two positions: stores append at the written length, reads advance a
 * separate offset. The typed stores and reads copy raw bytes through storeBuffer and readBuffer,
 * so the bounds, growth and overrun rules live in those two.
 */
#include "world/physics/NxMemoryDualStream.h"

#include <cstring>

NxMemoryDualStream::~NxMemoryDualStream() = default;

void NxMemoryDualStream::readBuffer(void* buffer, NxU32 size) const
{
    // The offset never passes the length, so this cannot wrap. With length 10 and offset 8, a
    // 4-byte read copies 2 bytes, zeroes 2, sets the overrun flag and leaves the offset at 10.
    NxU32 left = m_length - m_readOffset;
    NxU32 n = size <= left ? size : left;
    if (n)
        std::memcpy(buffer, m_buffer.get() + m_readOffset, n);
    if (n < size) {
        std::memset(static_cast<NxU8*>(buffer) + n, 0, size - n);
        m_overrun = true;
    }
    m_readOffset += n;
}

NxU8 NxMemoryDualStream::readByte() const
{
    return readValue<NxU8>();
}

NxU16 NxMemoryDualStream::readWord() const
{
    return readValue<NxU16>();
}

NxU32 NxMemoryDualStream::readDword() const
{
    return readValue<NxU32>();
}

NxF32 NxMemoryDualStream::readFloat() const
{
    return readValue<NxF32>();
}

NxF64 NxMemoryDualStream::readDouble() const
{
    return readValue<NxF64>();
}

NxStream& NxMemoryDualStream::storeByte(NxU8 b)
{
    return storeBuffer(&b, sizeof b);
}

NxStream& NxMemoryDualStream::storeWord(NxU16 w)
{
    return storeBuffer(&w, sizeof w);
}

NxStream& NxMemoryDualStream::storeDword(NxU32 d)
{
    return storeBuffer(&d, sizeof d);
}

NxStream& NxMemoryDualStream::storeFloat(NxF32 f)
{
    return storeBuffer(&f, sizeof f);
}

NxStream& NxMemoryDualStream::storeDouble(NxF64 f)
{
    return storeBuffer(&f, sizeof f);
}

NxStream& NxMemoryDualStream::storeBuffer(const void* buffer, NxU32 size)
{
    if (size == 0)
        return *this;
    // Refuse a store the 32-bit length could not count.
    if (size > 0xffffffffu - m_length - 4096u)
        return *this;
    NxU32 needed = m_length + size;
    if (m_capacity < needed) {
        // The spare 4096 bytes save reallocations: a first store of 4 bytes gives a capacity of
        // 4100. Pointers from getData end with the old array.
        NxU32 capacity = needed + 4096;
        std::unique_ptr<NxU8[]> grown(new NxU8[capacity]);
        if (m_length)
            std::memcpy(grown.get(), m_buffer.get(), m_length);
        m_buffer = std::move(grown);
        m_capacity = capacity;
        m_readOffset = 0;
    }
    std::memcpy(m_buffer.get() + m_length, buffer, size);
    m_length = needed;
    return *this;
}
