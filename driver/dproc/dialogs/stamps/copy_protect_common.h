// What the copy protect dialog (copy_protect_edit.cpp), its composite method page and its colour
// dialogs (copy_protect_method.cpp) share.
#pragma once

#include <cstddef>

#include "common/settings/oemdev.h"
#include "common/sheet/sheet_instance.h"
#include "dproc/dialogs/kit/sub_dlg_frame.h"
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

// A tab page of the copy protect dialog described as data, on the kit's frame (CpePage): the
// device-dependent hook with `templateId`, the combo-item tips, then WM_INITDIALOG, WM_MEASUREITEM
// and WM_DRAWITEM through its functions, and, while the sheet's settings are there, the page
// protocol and WM_COMMAND; WM_HELP and WM_CONTEXTMENU with `helpMap`.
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

// The page protocol (kCpePageCommit, kCpePageRefresh) and WM_COMMAND of page `cls`, which need the
// sheet's settings: FALSE without them.
INT_PTR AnswerCpePageSettings(const CpePageClass& cls, HWND page, UINT message, WPARAM wParam);

// The kit's class of page `P`. A page of the dialog: the dialog holds the settings backup (no
// backup of its own, no settings gate: its handlers check), its commands go on before
// WM_INITDIALOG, it has no Help button, it answers every WM_MEASUREITEM and WM_DRAWITEM.
template <const CpePageClass& P>
struct CpePage {
    static BOOL Init(HWND page, const UICONTEXT* ctx)
    {
        P.onInit(page, ctx);
        return FALSE;
    }
    static BOOL Measure(HWND, MEASUREITEMSTRUCT* item)
    {
        if (item) {
            P.onMeasure(item);
        }
        return TRUE;
    }
    static BOOL Draw(HWND page, const DRAWITEMSTRUCT* item)
    {
        P.onDraw(page, item);
        return TRUE;
    }
    static BOOL Command(HWND page, WORD id, WORD code)
    {
        return static_cast<BOOL>(AnswerCpePageSettings(P, page, WM_COMMAND, MAKEWPARAM(id, code)));
    }
    static BOOL Protocol(HWND page, UINT message, WPARAM wParam, LPARAM, INT_PTR* result)
    {
        if (message != kCpePageCommit && message != kCpePageRefresh) {
            return FALSE;
        }
        *result = AnswerCpePageSettings(P, page, message, wParam);
        return TRUE;
    }

    static constexpr SubDlgClass kClass = {
        .frame = {.templateId = P.templateId, .comboTips = true, .keepsOwnBackup = true, .ownReadyState = true},
        .onInit = Init,
        .onCommand = Command,
        .onMeasure = Measure,
        .drawOwn = Draw,
        .helpMap = P.helpMap,
        .ownHelpButton = true,
        .onMessage = Protocol,
    };
};

// A constraint run's result that undoes the change: 100 (declined) or 101 (refused).
inline bool ConstraintUndoes(LONG result) { return result == 100 || result == 101; }
