// Numbers stored as bytes in a fixed byte order, whatever the host's: the little-endian fields of
// model files, settings records and font resources, and the big-endian words of the ciphers.
//
// The bytes may lie at any address (odd offsets of packed records included): they are read and
// written one at a time, never through a pointer to the wider type. Nothing here checks bounds:
// the caller keeps `offset` plus the field's size within its record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "winplat/windows.h"

inline uint16_t LoadLe16(const void* at)
{
    const BYTE* p = static_cast<const BYTE*>(at);
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t LoadLe32(const void* at)
{
    const BYTE* p = static_cast<const BYTE*>(at);
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline uint32_t LoadBe32(const void* at)
{
    const BYTE* p = static_cast<const BYTE*>(at);
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

inline uint64_t LoadBe64(const void* at)
{
    return (uint64_t(LoadBe32(at)) << 32) | LoadBe32(static_cast<const BYTE*>(at) + 4);
}

inline void StoreLe16(void* at, uint16_t v)
{
    BYTE* p = static_cast<BYTE*>(at);
    p[0] = BYTE(v);
    p[1] = BYTE(v >> 8);
}

inline void StoreLe32(void* at, uint32_t v)
{
    BYTE* p = static_cast<BYTE*>(at);
    p[0] = BYTE(v);
    p[1] = BYTE(v >> 8);
    p[2] = BYTE(v >> 16);
    p[3] = BYTE(v >> 24);
}

inline void StoreBe32(void* at, uint32_t v)
{
    BYTE* p = static_cast<BYTE*>(at);
    p[0] = BYTE(v >> 24);
    p[1] = BYTE(v >> 16);
    p[2] = BYTE(v >> 8);
    p[3] = BYTE(v);
}

inline void StoreBe64(void* at, uint64_t v)
{
    StoreBe32(at, uint32_t(v >> 32));
    StoreBe32(static_cast<BYTE*>(at) + 4, uint32_t(v));
}

// The little-endian field at `offset` of a byte record (a model-file record, a resource).
inline WORD RecordWord(const void* rec, size_t offset) { return LoadLe16(static_cast<const BYTE*>(rec) + offset); }
inline SHORT RecordShort(const void* rec, size_t offset) { return static_cast<SHORT>(RecordWord(rec, offset)); }
inline DWORD RecordDword(const void* rec, size_t offset) { return LoadLe32(static_cast<const BYTE*>(rec) + offset); }
inline LONG RecordLong(const void* rec, size_t offset) { return static_cast<LONG>(RecordDword(rec, offset)); }
