// A sheet's EasySet presets: the preset header fields other code reads, the list a sheet keeps in
// its work area, and the preset edit dialog's selection.
#pragma once

#include <cstddef>

#include "winplat/windows.h"

#pragma pack(push, 1)

// The head of a stored preset (780 bytes). Named here are only the fields read outside the preset
// code; the rest is the preset store's.
struct EASYSETHDR {
    BYTE abReserved0[4];
    LONG bPersonal;  // nonzero: a personal preset; zero: a shared one
    BYTE abReserved8[768];
    SHORT nShared;  // the preset's 16-bit shared mark
    BYTE abReserved778[2];
};

#pragma pack(pop)

static_assert(sizeof(EASYSETHDR) == 780 && offsetof(EASYSETHDR, bPersonal) == 4 &&
              offsetof(EASYSETHDR, nShared) == 776);

// One preset of a sheet's list.
struct EasySetNode {
    EasySetNode* pNext;
    EASYSETHDR hdr;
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
const EASYSETHDR* GetSelectedEditPreset(HWND dialog);
