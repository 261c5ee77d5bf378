#include "dproc/sheet/font_name_list.h"

#include <cstring>

#include "common/model/vpd_items.h"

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
    CopyWideCut(cut, kFontFaceChars + 1, face);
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
