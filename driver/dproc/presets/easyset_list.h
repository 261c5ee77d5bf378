// A sheet's EasySet presets in memory: one node per preset (header and settings text in one
// block), the sheet's list of them with its selection, the per-user order of the list, and the
// preset edit dialog's selection.
//
// The stored header EASYSETHDR is settings_file/setting_rec.h's. Kinds: the built-in Default
// (bBuiltIn 1, bPersonal 0), shared presets (bPersonal 0) and personal presets (bPersonal 1); a
// shared and a personal preset may share a name, so every look-up goes by name and kind together.
#pragma once

#include "dproc/sheet/combo_tips.h"
#include "dproc/settings_file/setting_rec.h"
#include "winplat/windows.h"

// Limits of a sheet's list: the built-in Default counts as a shared preset.
constexpr LONG kMaxPublicEasySets = 30;
constexpr LONG kMaxPrivateEasySets = 20;
constexpr LONG kMaxEasySets = 50;
// Characters of a preset name and a comment, terminator included.
constexpr int kEasySetNameChars = 32;
constexpr int kEasySetCommentChars = 256;

// One preset. The node and its text are one LocalAlloc block: pText points just behind the node,
// hdr.dwTextLen bytes of UTF-16 settings text (not terminated).
struct EASYSETNODE {
    LONG bBuiltIn;   // 1 only for the built-in Default
    LONG bPersonal;  // 1 for a personal preset; 0 for a shared one and the built-in Default
    EASYSETHDR hdr;
    BYTE* pText;
    EASYSETNODE* pPrev;
    EASYSETNODE* pNext;
};

// A sheet's presets (SHEETWORK pEasySets): the list owns its nodes.
struct EASYSETLIST {
    EASYSETNODE* pHead;
    EASYSETNODE* pTail;
    EASYSETNODE* pSel;  // the preset the current settings are; null for none
    EASYSETTIP tip;     // the preset combo's tool tips
};

// The user's order of the presets: names with their kind, first to last.
struct EASYSETORDERENTRY {
    WCHAR szName[kEasySetNameChars];
    LONG bPersonal;
};
struct EASYSETORDER {
    LONG nCount;
    EASYSETORDERENTRY aEntry[kMaxEasySets];
};

// A new unlinked node of `hdr` and `bytes` bytes of `text` (hdr.dwTextLen set to `bytes`; its texts
// terminated within their fields), flags 0; null when memory runs out. FreeEasySetNode frees one
// (null allowed).
EASYSETNODE* NewEasySetNode(const EASYSETHDR& hdr, const void* text, DWORD bytes);
void FreeEasySetNode(EASYSETNODE* node);
// Whether a header carries the magic "VXES" and record version 1.
bool IsEasySetHeaderValid(const EASYSETHDR& hdr);

// The list operations. Each accepts a null list (or node) and then does nothing and answers null
// or 0.
//
// A new empty list with its tip state set up; null when memory runs out.
EASYSETLIST* NewEasySetList();
// Frees every node, resets the tip state and frees the list.
void FreeEasySetList(EASYSETLIST* list);
// Frees every node; head, tail and selection become null, the list stays.
void ClearEasySetList(EASYSETLIST* list);
// Appends `node` with bPersonal set to `personal` (0 or 1): 1; 0, the caller keeping the node,
// when its header is not valid (IsEasySetHeaderValid).
LONG AddEasySet(EASYSETLIST* list, EASYSETNODE* node, LONG personal);
// Unlinks `node` from the list (the selection is cleared when it was the node): 1, or 0 when the
// node is not in the list. The caller owns the node afterwards.
LONG RemoveEasySet(EASYSETLIST* list, EASYSETNODE* node);
// The first node from the head whose name equals `name` (case-sensitive) and whose kind is
// `personal` (nonzero: personal), or null.
EASYSETNODE* FindEasySet(const EASYSETLIST* list, LPCWSTR name, LONG personal);
LONG CountEasySets(const EASYSETLIST* list);
// Nodes with bPersonal 0 (the built-in Default included), and with bPersonal set.
LONG CountPublicEasySets(const EASYSETLIST* list);
LONG CountPrivateEasySets(const EASYSETLIST* list);
EASYSETNODE* GetSelEasySet(const EASYSETLIST* list);
// The node at `index` from the head becomes the selection and is returned; an index out of range
// selects nothing and returns null.
EASYSETNODE* SelectEasySetByIndex(EASYSETLIST* list, LONG index);
// 1 and `node` selected when it is in the list (null clears the selection); else 0, the selection
// unchanged.
LONG SelectEasySet(EASYSETLIST* list, EASYSETNODE* node);
EASYSETNODE* GetFirstEasySet(const EASYSETLIST* list);
EASYSETNODE* GetNextEasySet(const EASYSETNODE* node);
// A new unlinked node with the same flags, header and text; null when memory runs out.
EASYSETNODE* CloneEasySet(const EASYSETNODE* node);
EASYSETTIP* GetEasySetTip(EASYSETLIST* list);

// The preset selected in the preset edit dialog's list, -1 for none; kept by that dialog.
LONG& EasySetSelectedIndex();
// The preset of that selection: the item data of IDC_EDIT_EASYSET_LIST of `dialog` is the listed
// node. Null when none is selected or the dialog has no such list.
const EASYSETNODE* GetSelectedEditPreset(HWND dialog);
