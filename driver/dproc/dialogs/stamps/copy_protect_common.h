// What the copy protect dialog (copy_protect_edit.cpp), its composite method page and its colour
// dialogs (copy_protect_method.cpp) share.
#pragma once

#include <cstddef>

#include "common/settings/oemdev.h"
#include "common/sheet/sheet_instance.h"
#include "winplat/windows.h"

// The page protocol: messages the copy protect dialog sends to its tab pages.
constexpr UINT kCpePageCommit = WM_APP + 1000;   // store the controls; nonzero: the page refuses to let go
constexpr UINT kCpePageRefresh = WM_APP + 1001;  // show the settings again

// The tooltip window of the open copy protect dialog, which the pages' constraint runs use; null
// when none is open.
HWND CopyProtectToolWnd();

// A field of the settings a page's Default button puts back: where it lies and how long it is.
struct CpeDefaultField {
    size_t offset;
    size_t size;
};
#define CPE_DEFAULT_FIELD(name)                                                                                        \
    CpeDefaultField { offsetof(OEMDEV, name), sizeof(OEMDEV::name) }
// What a page's Default button puts back (the sheet's defaults of `fields`) and how the page shows
// them again (`show`, a constraint run, then `enable`).
struct CpeDefaults {
    const CpeDefaultField* fields;
    size_t count;
    void (*show)(HWND page, const UICONTEXT* ctx);
    void (*enable)(HWND page, const UICONTEXT* ctx);
};

// A tab page of the copy protect dialog described as data, whose procedure is RunCpePageProc: the
// device-dependent hook with `templateId`, the combo-item tips, WM_HELP and WM_CONTEXTMENU with
// `helpMap`, then WM_INITDIALOG, WM_MEASUREITEM and WM_DRAWITEM through its functions, and, while
// the sheet's settings are there, the page protocol and WM_COMMAND.
struct CpePageClass {
    UINT templateId;
    const DWORD* helpMap;
    void (*onInit)(HWND page, const UICONTEXT* ctx);
    void (*onMeasure)(MEASUREITEMSTRUCT* item);  // the heights of its owner-drawn rows
    void (*onDraw)(HWND page, const DRAWITEMSTRUCT* item);
    LRESULT (*commit)(HWND page, const UICONTEXT* ctx, OEMDEV* oem);  // kCpePageCommit
    void (*refresh)(HWND page, const UICONTEXT* ctx);                 // kCpePageRefresh
    BOOL (*onCommand)(HWND page, const UICONTEXT* ctx, OEMDEV* oem, int id, UINT code);
    const CpeDefaults* defaults;  // the Default button (IDC_CPE_DEFAULT)
};
INT_PTR RunCpePageProc(const CpePageClass& cls, HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// A constraint run's result that undoes the change: 100 (declined) or 101 (refused).
inline bool ConstraintUndoes(LONG result) { return result == 100 || result == 101; }
