// The byte copy of the renderer's PDEV that the document events read with ESC_GETPDEV.
#pragma once

#include <cstring>
#include <vector>

#include "common/system/render_escapes.h"
#include "winplat/windows.h"

// Reads the PDEV of the job's device context into `copy` (kPdevCopyBytes bytes). False, with
// `copy` empty, when the escape is refused.
bool ReadPdevCopy(HDC hdc, std::vector<BYTE>& copy);

// A field of the copy at a byte offset of render_escapes.h.
template <class T>
T PdevField(const std::vector<BYTE>& copy, size_t offset)
{
    T value{};
    if (offset + sizeof(T) <= copy.size()) {
        std::memcpy(&value, copy.data() + offset, sizeof(T));
    }
    return value;
}
