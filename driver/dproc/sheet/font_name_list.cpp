/*
 * Keeps a singly linked list of distinct font faces and fills it from the system's font
 * enumeration. GetSheetFontList creates the sheet's list on first use, and AddTTFontFaces runs
 * EnumFontFamiliesW, whose callback filters the families and passes accepted ones to
 * FontNameList_Add. The list owns its nodes; the sheet holds the list through pFontNames until
 * FreeSheetFontList frees both and clears the pointer. List and nodes come from LocalAlloc and go
 * back through LocalFree.
 */
#include "dproc/sheet/font_name_list.h"

#include <cstring>

#include "common/model/vpd_items.h"
#include "common/sheet/sheet_instance.h"

namespace {

void DestroyImpl(FONTNAMELIST* list, UINT flags)
{
    FontNameList_Clear(list);
    if (flags & 1) {
        LocalFree(list);
    }
}

const FONTNAMELISTOPS kOps = {DestroyImpl};

bool SameFace(const WCHAR* a, const WCHAR* b)
{
    // Two strings agree when both end at the same place, or when all 64 characters match without
    // an end; a difference leaves the loop early with i below 64.
    int i = 0;
    for (; i < kFontFaceChars && a[i] == b[i]; ++i) {
        if (a[i] == 0) {
            return true;
        }
    }
    return i == kFontFaceChars;
}

}  // namespace

FONTNAMELIST* FontNameList_Create()
{
    auto* list = static_cast<FONTNAMELIST*>(LocalAlloc(LPTR, sizeof(FONTNAMELIST)));  // the caller's
    FontNameList_Init(list);
    return list;
}

void FontNameList_Init(FONTNAMELIST* list)
{
    if (list) {
        list->ops = &kOps;
        list->pFirst = nullptr;
    }
}

void FontNameList_Add(FONTNAMELIST* list, LPCWSTR face, const LOGFONTW* lf)
{
    if (!list || !face) {
        return;
    }
    WCHAR cut[kFontFaceChars + 1];
    // Cutting before the search lets a name longer than 64 characters match the node stored from
    // its cut form, so a repeated long name adds no second node.
    CopyWideCut(cut, kFontFaceChars + 1, face);
    // Walking by link address leaves `link` at the last pNext, or at pFirst in an empty list, so
    // one assignment appends in both cases.
    FONTNAMENODE** link = &list->pFirst;
    for (; *link; link = &(*link)->pNext) {
        if (SameFace((*link)->szFace, cut)) {
            return;
        }
    }
    auto* node = static_cast<FONTNAMENODE*>(LocalAlloc(LPTR, sizeof(FONTNAMENODE)));  // the list's, linked below
    if (!node) {
        return;
    }
    std::memcpy(node->szFace, cut, sizeof cut);
    if (lf) {
        node->lf = *lf;
    }
    *link = node;
}

void FontNameList_Clear(FONTNAMELIST* list)
{
    if (!list) {
        return;
    }
    FONTNAMENODE* node = list->pFirst;
    while (node) {
        FONTNAMENODE* next = node->pNext;
        LocalFree(node);
        node = next;
    }
    list->pFirst = nullptr;
}

void FontNameList_Destroy(FONTNAMELIST* list, UINT flags)
{
    if (list && list->ops) {
        list->ops->destroy(list, flags);
    }
}

bool IsListedTrueTypeFace(const LOGFONTW& font, DWORD type)
{
    if (!(type & TRUETYPE_FONTTYPE) || (type & DEVICE_FONTTYPE)) {
        return false;
    }
    const WCHAR first = font.lfFaceName[0];
    return first != 0 && first != u'&' && first != u'$' && first != u'@';
}

int CALLBACK EnumTTFontProc(const LOGFONTW* lf, const TEXTMETRICW*, DWORD fontType, LPARAM list)
{
    if (!lf || !IsListedTrueTypeFace(*lf, fontType)) {
        return 1;
    }
    // The enumeration hands an ENUMLOGFONTW: the full name follows the LOGFONTW.
    const auto* elf = reinterpret_cast<const ENUMLOGFONTW*>(lf);
    WCHAR full[LF_FULLFACESIZE];
    CopyWideCut(full, LF_FULLFACESIZE, elf->elfFullName);
    FontNameList_Add(reinterpret_cast<FONTNAMELIST*>(list), full[0] ? full : lf->lfFaceName, lf);
    return 1;
}

FONTNAMELIST* GetSheetFontList(SHEETWORK* work, HWND window)
{
    if (!work) {
        return nullptr;
    }
    if (!work->pFontNames) {
        // If creation fails, the filling step does nothing with null and the next call tries
        // again.
        work->pFontNames = FontNameList_Create();
        AddTTFontFaces(work->pFontNames, window);
    }
    return work->pFontNames;
}

void AddTTFontFaces(FONTNAMELIST* list, HWND window)
{
    HDC dc = list ? GetDC(window) : nullptr;
    if (dc) {
        EnumFontFamiliesW(dc, nullptr, EnumTTFontProc, reinterpret_cast<LPARAM>(list));
        ReleaseDC(window, dc);
    }
}

void FreeSheetFontList(SHEETWORK* work)
{
    if (work && work->pFontNames) {
        FontNameList_Destroy(work->pFontNames, 1);
        work->pFontNames = nullptr;
    }
}
