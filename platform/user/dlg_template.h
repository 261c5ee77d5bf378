// The reader of dialog templates (DLGTEMPLATE and DLGTEMPLATEEX), as resource modules store them.
// Templates come from resource modules, so the reader never reads past the size it is given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "winplat/types.h"

namespace zplat::user {

// A name field: 0x0000 (none), 0xFFFF and an ordinal, or a zero-terminated UTF-16 text.
struct DlgName {
    bool present = false;
    bool isOrdinal = false;
    WORD ordinal = 0;
    std::u16string text;
};

struct DlgItem {
    DWORD helpId = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    DWORD id = 0;  // 16 bits in a plain template, 32 in an extended one
    DlgName cls;
    DlgName title;
    std::vector<uint8_t> data;  // creation data, with its leading size word
};

struct DlgTemplate {
    bool extended = false;
    DWORD helpId = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    DlgName menu;
    DlgName cls;
    DlgName title;
    bool hasFont = false;  // DS_SETFONT (DS_SHELLFONT includes it)
    WORD pointSize = 0;
    WORD weight = 0;
    BYTE italic = 0;
    BYTE charset = 0;
    std::u16string face;
    std::vector<DlgItem> items;
};

// Reads `size` bytes at `data`; alignment of items is counted from `data`, which a resource
// keeps 4-byte aligned. False for a damaged or truncated template.
bool ParseDlgTemplate(const void* data, size_t size, DlgTemplate& out);

// The class name of a predefined control ordinal (0x80 Button .. 0x85 ComboBox); null for
// other values.
const char16_t* DlgOrdinalClass(WORD ordinal);

}  // namespace zplat::user
