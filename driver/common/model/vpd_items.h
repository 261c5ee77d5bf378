// Walking the string items of a model-file section, as the text loaders do.
#pragma once

#include "common/model/model_read.h"
#include "common/model/vpd_reader.h"
#include "winplat/windows.h"

// Longest item name the loaders compare (keys are far shorter, so a cut name matches no key).
constexpr DWORD kItemNameChars = 127;

// Calls `fn(const VPDITEM& item, LPCSTR name)` for each of the section's dwCount string items,
// along the chain (dwFirstItem, then each item's dwNextItem). The walk ends early at an item that
// cannot be read; a name is cut to kItemNameChars characters and arrives empty when it cannot be
// read.
// False when the section is absent or its header or item table cannot be read.
template <class F>
bool ForEachChainItem(VPDFILE* vf, LPCSTR section, F&& fn)
{
    VPDSECTIONREF s;
    if (!vf || !OpenSection(vf, section, &s)) {
        return false;
    }
    DWORD at = s.header.dwFirstItem;
    for (DWORD i = 0; i < s.table.dwCount; ++i) {
        VPDITEM item{};
        if (!Vpd_ReadItem(vf, at, &item)) {
            break;
        }
        char name[kItemNameChars + 1] = {};
        ReadTextCut(vf, item.dwName, name, sizeof name);
        fn(static_cast<const VPDITEM&>(item), static_cast<LPCSTR>(name));
        at = item.dwNextItem;
    }
    return true;
}

// Calls `fn(DWORD index, DWORD entryOffset)` for each entry of the section's item array, in list
// order. False when the section is absent.
template <class F>
bool ForEachArrayEntry(VPDFILE* vf, LPCSTR section, F&& fn)
{
    VPDSECTIONREF s;
    if (!vf || !OpenSection(vf, section, &s)) {
        return false;
    }
    for (DWORD i = 0; i < s.table.dwCount; ++i) {
        fn(i, SectionEntry(vf, s, i));
    }
    return true;
}

// The UTF-16 text at `offset` into `dst` (cchDst characters with the terminator), cut to fit.
// FALSE, and `dst` untouched, when the text is empty or cannot be read: a text the model lacks
// never overwrites one already there.
BOOL ReadWideTextKeep(VPDFILE* vf, DWORD offset, LPWSTR dst, DWORD cchDst);
