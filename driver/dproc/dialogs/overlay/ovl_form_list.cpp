/*
 * Creates empty overlay form lists and frees them node by node; both list types share one
 * template, which needs only pHead and pNext.
 */
#include "dproc/dialogs/overlay/ovl_form_list.h"

#include <new>

OvlFormNode* GetOvlFormListHead(const OvlFormList* list) { return list ? list->pHead : nullptr; }

namespace {

template <class List>
BOOL FreeNodes(List* list)
{
    if (!list) {
        return TRUE;
    }
    while (auto* node = list->pHead) {
        // The head moves on before the delete, because pNext cannot be read afterwards.
        list->pHead = node->pNext;
        delete node;
    }
    delete list;
    return TRUE;
}

}  // namespace

OvlFormList* LoadOvlFormList(LPCWSTR, LPCWSTR, LPCWSTR) { return new (std::nothrow) OvlFormList{}; }

BOOL FreeOvlFormList(OvlFormList* list) { return FreeNodes(list); }

DevOvlList* LoadDevOvlList(LPCWSTR, LPCWSTR, LPCWSTR) { return new (std::nothrow) DevOvlList{}; }

BOOL FreeDevOvlList(DevOvlList* list) { return FreeNodes(list); }
