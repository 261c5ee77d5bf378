// Little-endian numbers in the byte formats the platform reads: compiled resources, string tables,
// version blocks, dialog templates, DIB headers and colour tables, icon images. The bytes may lie
// at any address (odd offsets included): they are read one at a time. Nothing here checks bounds:
// the readers check the size of their data before they load from it. (Driver code has its own
// helpers; the platform includes no driver header.)
#pragma once

#include <cstdint>

namespace zplat {

inline uint16_t LoadLe16(const void* at)
{
    const uint8_t* p = static_cast<const uint8_t*>(at);
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t LoadLe24(const void* at)
{
    const uint8_t* p = static_cast<const uint8_t*>(at);
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
}

inline uint32_t LoadLe32(const void* at) { return LoadLe24(at) | (uint32_t(static_cast<const uint8_t*>(at)[3]) << 24); }

}  // namespace zplat
