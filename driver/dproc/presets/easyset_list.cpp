/*
 * Keeps a sheet's presets as a doubly linked list and tracks which one is selected. A node starts
 * unlinked, from NewEasySetNode or CloneEasySet; a successful AddEasySet gives it to the list, and
 * RemoveEasySet gives it back to the caller, who then frees it. The selection is a bare pointer
 * into the chain, so removing or clearing nodes also resets it.
 */
#include "dproc/presets/easyset_list.h"

#include <cstring>

#include "common/system/field_text.h"
#include "dproc/dialogs/presets/edit_easyset_ids.h"
#include "dproc/sheet/dlg_controls.h"

namespace {

// Both sides are compared as bools, so a bPersonal other than 0 or 1 still counts as personal.
LONG CountByKind(const EASYSETLIST* list, bool personal)
{
    LONG n = 0;
    for (const EASYSETNODE* node = list ? list->pHead : nullptr; node; node = node->pNext) {
        n += (node->bPersonal != 0) == personal ? 1 : 0;
    }
    return n;
}

// Compares addresses only and reads nothing through `node`; null or a node of another list gives
// false.
bool InList(const EASYSETLIST* list, const EASYSETNODE* node)
{
    for (const EASYSETNODE* n = list ? list->pHead : nullptr; n; n = n->pNext) {
        if (n == node) {
            return true;
        }
    }
    return false;
}

// Every text of a header from outside ends inside its field.
void TerminateHeaderTexts(EASYSETHDR& h)
{
    TerminateFieldTextW(h.szName, sizeof h.szName);
    TerminateFieldTextW(h.szComment, sizeof h.szComment);
    TerminateFieldTextW(h.szModel, sizeof h.szModel);
    TerminateFieldTextW(h.szVersion, sizeof h.szVersion);
    TerminateFieldTextW(h.szSystem, sizeof h.szSystem);
    TerminateFieldTextW(h.szLanguage, sizeof h.szLanguage);
}

}  // namespace

bool IsEasySetHeaderValid(const EASYSETHDR& hdr)
{
    return std::memcmp(hdr.dwMagic, kEasySetMagic, sizeof kEasySetMagic) == 0 && hdr.dwVersionNum == 1;
}

EASYSETNODE* NewEasySetNode(const EASYSETHDR& hdr, const void* text, DWORD bytes)
{
    if (bytes && !text) {
        return nullptr;
    }
    // Where size_t has 32 bits, a huge `bytes` would wrap the sum below, and the copy would
    // overrun a tiny block.
    if (static_cast<size_t>(bytes) > static_cast<size_t>(-1) - sizeof(EASYSETNODE)) {
        return nullptr;
    }
    // LPTR zeroes the block, so the flags and links of a new node start as 0 and null.
    auto* node = static_cast<EASYSETNODE*>(LocalAlloc(LPTR, sizeof(EASYSETNODE) + bytes));
    if (!node) {
        return nullptr;
    }
    node->hdr = hdr;
    TerminateHeaderTexts(node->hdr);
    // The length passed in replaces the header's own, so dwTextLen matches what the block really
    // holds.
    node->hdr.dwTextLen = bytes;
    // Points into the same block, so it must not be freed on its own; with 0 bytes it points past
    // the end.
    node->pText = reinterpret_cast<BYTE*>(node + 1);
    if (bytes) {
        std::memcpy(node->pText, text, bytes);
    }
    return node;
}

void FreeEasySetNode(EASYSETNODE* node)
{
    if (node) {
        LocalFree(node);
    }
}

EASYSETLIST* NewEasySetList()
{
    auto* list = static_cast<EASYSETLIST*>(LocalAlloc(LPTR, sizeof(EASYSETLIST)));
    if (list) {
        InitEasySetTip(&list->tip);
    }
    return list;
}

void ClearEasySetList(EASYSETLIST* list)
{
    if (!list) {
        return;
    }
    for (EASYSETNODE* node = list->pHead; node;) {
        // The link is read before the node that holds it is freed.
        EASYSETNODE* next = node->pNext;
        FreeEasySetNode(node);
        node = next;
    }
    list->pHead = list->pTail = list->pSel = nullptr;
}

void FreeEasySetList(EASYSETLIST* list)
{
    if (!list) {
        return;
    }
    ClearEasySetList(list);
    // The tip state lies inside the list's block, so it is reset before that block goes.
    ResetEasySetTip(&list->tip);
    LocalFree(list);
}

LONG AddEasySet(EASYSETLIST* list, EASYSETNODE* node, LONG personal)
{
    if (!list || !node || !IsEasySetHeaderValid(node->hdr)) {
        return 0;
    }
    node->bPersonal = personal ? 1 : 0;
    node->pNext = nullptr;
    // The old links are overwritten unread, so a node must be in no list when it is added.
    node->pPrev = list->pTail;
    if (list->pTail) {
        list->pTail->pNext = node;
    } else {
        list->pHead = node;
    }
    list->pTail = node;
    return 1;
}

LONG RemoveEasySet(EASYSETLIST* list, EASYSETNODE* node)
{
    // Unlinking a node of another list would rewrite that list's neighbours or this list's head
    // and tail.
    if (!InList(list, node)) {
        return 0;
    }
    (node->pPrev ? node->pPrev->pNext : list->pHead) = node->pNext;
    (node->pNext ? node->pNext->pPrev : list->pTail) = node->pPrev;
    node->pPrev = node->pNext = nullptr;
    if (list->pSel == node) {
        list->pSel = nullptr;
    }
    return 1;
}

EASYSETNODE* FindEasySet(const EASYSETLIST* list, LPCWSTR name, LONG personal)
{
    if (!name) {
        return nullptr;
    }
    for (EASYSETNODE* node = list ? list->pHead : nullptr; node; node = node->pNext) {
        if ((node->bPersonal != 0) == (personal != 0) &&
            FieldTextEqualsW(node->hdr.szName, sizeof node->hdr.szName, name)) {
            return node;
        }
    }
    return nullptr;
}

LONG CountEasySets(const EASYSETLIST* list) { return CountByKind(list, false) + CountByKind(list, true); }

LONG CountPublicEasySets(const EASYSETLIST* list) { return CountByKind(list, false); }

LONG CountPrivateEasySets(const EASYSETLIST* list) { return CountByKind(list, true); }

EASYSETNODE* GetSelEasySet(const EASYSETLIST* list) { return list ? list->pSel : nullptr; }

EASYSETNODE* SelectEasySetByIndex(EASYSETLIST* list, LONG index)
{
    if (!list) {
        return nullptr;
    }
    EASYSETNODE* node = list->pHead;
    // With three nodes, index 3 walks off the end to null. Index -1 never enters the loop and
    // leaves the head, which the test below turns into null.
    for (LONG i = 0; node && i < index; ++i) {
        node = node->pNext;
    }
    list->pSel = index < 0 ? nullptr : node;
    return list->pSel;
}

LONG SelectEasySet(EASYSETLIST* list, EASYSETNODE* node)
{
    if (!list || (node && !InList(list, node))) {
        return 0;
    }
    list->pSel = node;
    return 1;
}

EASYSETNODE* GetFirstEasySet(const EASYSETLIST* list) { return list ? list->pHead : nullptr; }

EASYSETNODE* GetNextEasySet(const EASYSETNODE* node) { return node ? node->pNext : nullptr; }

EASYSETNODE* CloneEasySet(const EASYSETNODE* node)
{
    if (!node) {
        return nullptr;
    }
    EASYSETNODE* copy = NewEasySetNode(node->hdr, node->pText, node->hdr.dwTextLen);
    // NewEasySetNode leaves the flags 0, so they are copied here; the links stay null.
    if (copy) {
        copy->bBuiltIn = node->bBuiltIn;
        copy->bPersonal = node->bPersonal;
    }
    return copy;
}

EASYSETTIP* GetEasySetTip(EASYSETLIST* list) { return list ? &list->tip : nullptr; }

LONG& EasySetSelectedIndex()
{
    // One value for the whole process, handed out by reference so that the dialog can write it.
    static LONG selected = -1;
    return selected;
}

const EASYSETNODE* GetSelectedEditPreset(HWND dialog)
{
    // The address is not checked against a list, so the dialog's items must not outlive their
    // nodes.
    return reinterpret_cast<const EASYSETNODE*>(
        GetListItemRecord(dialog, IDC_EDIT_EASYSET_LIST, EasySetSelectedIndex()));
}
