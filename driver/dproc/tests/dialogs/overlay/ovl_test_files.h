// What the overlay tests make: Windows paths of test files and form file bytes.
#pragma once

#include <cstring>
#include <string>

#include "common/settings/form_records.h"
#include "platctl/control.h"

namespace ovltest {

inline std::u16string WindowsPath(const std::string& posix)
{
    WCHAR w[1024];
    const DWORD n = ZPlat_ToWindowsPath(posix.c_str(), w, 1024);
    return std::u16string(w, n);
}

// A form file of `size` bytes: a header (magic, `version`, size 96, the name, A4 at 600 dpi in the
// given orientation and colour), then form data.
inline std::string FormBytes(const char* name, WORD version = 1, size_t size = kVfoHeaderBytes + 4,
                             WORD orientation = 1, WORD colour = 2)
{
    FormHeaderInfo info{};
    std::strncpy(info.szFormName, name, sizeof info.szFormName - 1);
    info.nPaperWidth = 2100;
    info.nPaperLength = 2970;
    info.wColor = colour;
    info.wOrientation = orientation;
    info.wResolution = 600;
    VFOHEADER h{};
    BuildVfoHeader(info, &h);
    h.bytes[4] = static_cast<BYTE>(version);
    std::string bytes(reinterpret_cast<const char*>(h.bytes), kVfoHeaderBytes);
    bytes += "DATA";
    bytes.resize(size, '\0');
    return bytes;
}

}  // namespace ovltest
