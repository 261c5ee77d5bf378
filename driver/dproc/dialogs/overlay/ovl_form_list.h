// A sheet's lists of overlay forms, as the overlay form dialogs keep them in the sheet's work area:
// the user's form files, or, for a model whose forms are stored on the device, the forms the user
// took from the device. Only what other code reads of them today: whether the sheet has a form.
//
// The stores behind them are not built yet: every list loads empty.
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

// One form taken from the device.
struct DevOvlNode {
    DevOvlNode* pNext;
    CHAR szId[16];
    CHAR szName[64];
};
struct DevOvlList {
    DevOvlNode* pHead;
};

// The user's form files of the printer (vendor, printer and driver names name the user's key): a
// new list (empty, for now), or null when memory runs out. FreeOvlFormList frees it and its nodes: 1.
OvlFormList* LoadOvlFormList(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName);
BOOL FreeOvlFormList(OvlFormList* list);
// The same for the forms taken from the device.
DevOvlList* LoadDevOvlList(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName);
BOOL FreeDevOvlList(DevOvlList* list);
