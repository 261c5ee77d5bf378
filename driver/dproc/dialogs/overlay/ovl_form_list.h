// A sheet's list of overlay forms, as the overlay form dialogs keep it in the sheet's work area.
// Only what other code reads of it today: whether the sheet has a form.
#pragma once

#include "winplat/windows.h"

// One overlay form of the sheet.
struct OvlFormNode {
    OvlFormNode* pNext;
    WCHAR szFormName[64];
};

// The sheet's forms, first to last.
struct OvlFormList {
    OvlFormNode* pHead;
};

// The first form of the list; null for an empty or missing list.
OvlFormNode* GetOvlFormListHead(const OvlFormList* list);
