// A sheet's EasySet presets: the fields of a listed preset other code reads, the list a sheet keeps
// in its work area, and the preset edit dialog's selection.
#pragma once

#include <cstddef>

#include "winplat/windows.h"

#pragma pack(push, 1)

// The first 780 bytes of what a listed preset's item data leads to. Named here are only the fields
// read outside the preset code; the rest is the preset store's. (The stored preset header itself,
// EasySetNodeHead, is settings_file/setting_rec.h's.)
struct EasySetNodeHead {
    BYTE abReserved0[4];
    LONG bPersonal;  // nonzero: a personal preset; zero: a shared one
    BYTE abReserved8[768];
    SHORT nShared;  // the preset's 16-bit shared mark
    BYTE abReserved778[2];
};

#pragma pack(pop)

static_assert(sizeof(EasySetNodeHead) == 780 && offsetof(EasySetNodeHead, bPersonal) == 4 &&
              offsetof(EasySetNodeHead, nShared) == 776);

// One preset of a sheet's list.
struct EasySetNode {
    EasySetNode* pNext;
    EasySetNodeHead hdr;
};

// The sheet's presets, first to last.
struct EasySetList {
    EasySetNode* pHead;
};

// The number of shared presets of the list (personal flag 0), and of personal ones; 0 for a missing
// list.
LONG CountPublicEasySets(const EasySetList* list);
LONG CountPrivateEasySets(const EasySetList* list);

// The preset selected in the preset edit dialog's list, -1 for none; kept by that dialog.
LONG& EasySetSelectedIndex();
// The header of that preset, from the list's item data (IDC_EDIT_EASYSET_LIST of `dialog`); null
// when none is selected or the dialog has no such list.
const EasySetNodeHead* GetSelectedEditPreset(HWND dialog);
