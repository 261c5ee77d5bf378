// The page procedure framework: what every property page of the document sheet and the device
// sheet shares.
//
// Each page is a dialog procedure that ZUNTAR_U exports by name (exports.h); the printer
// interface's page thunk forwards every message to it, with the page context (UICONTEXT) as the
// lParam of WM_INITDIALOG, kept in the page's DWLP_USER. A page procedure is its PageDef and
// RunPageProc: the prologue of the page's chain (the hooks of other subsystems, in a fixed order),
// then the page's own switch. A page whose own behaviour is not built yet runs SkeletonPageSwitch:
// relabelling, tool tips, stop icons, the hint line, the Default button, help and the logo.
//
// One property sheet per process: the stop-icon table, the hint table, the tab tips and the pages'
// tool-tip windows exist once per process. The first page of a sheet claims the process for its
// sheet until the sheet's last page is destroyed; a page of a second sheet opened meanwhile stops
// the process in a debug build and, in a release build, presses Cancel on its sheet and takes no
// part in anything (no hook runs for it).
#pragma once

#include <cstddef>
#include <span>

#include "common/sheet/sheet_instance.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/owner_draw.h"
#include "dproc/texts/disp_tables.h"
#include "winplat/windows.h"

// The steps of a page prologue, and the page's own switch after them.
enum PageStep : BYTE {
    PS_TabToolTips,  // SetTabToolTips
    PS_EasySet,      // EasySetPageHook: the preset area
    PS_PageView,     // PageViewCmdProc: the preview
    PS_PaperList,    // PaperListPageHook: the sheet's paper lists
    PS_DevHook,      // DDProc_DlgProc of ZUNTAR_D, when bound: the only step that may consume a message
    PS_ComboTips,    // ComboTipsDlgHook: the combo-item tips
    PS_AuthCheck,    // AuthCheckPageHook: the credential warning
    PS_Page,         // the page's own switch
};

// The prologue a page runs before its own switch.
enum class PageChain : BYTE {
    DocViewFirst,     // Basic, Other: the preview hook before the paper lists
    DocPaperFirst,    // Layout, Watermarks/Forms, Quality, Finishing, Cover Page
    Initialize,       // as DocPaperFirst, without the combo-item tips
    DeviceOptions,    // the hook, the combo-item tips
    PrinterSettings,  // the hook
    Version,          // the tab tips, the hook, the credential warning
};
// The steps of a chain, PS_Page not included.
std::span<const PageStep> GetPageChainSteps(PageChain chain);

// A help-id map: {control id, help context} pairs ended by {0, 0}; a context of kNoHelpTopic
// (dlg_controls.h) means the control has no topic.

// What a page is.
struct PageDef {
    LONG pageId;           // also the page's template id and the id its window carries (GWLP_ID)
    PageChain chain;       // its prologue
    DispTableId table;     // its display table
    DWORD helpContext;     // PSN_HELP's context
    const DWORD* helpMap;  // WM_HELP and WM_CONTEXTMENU
    const LONG* lockList;  // controls disabled when changes are not allowed; ends at the first id <= 0
    BOOL deviceSheet;      // the lock list follows IsDevChangeAllowed (else IsDocChangeAllowed)
    LONG previewCtrl;      // the page's preview control (0: none)
    HWND* toolWnd;         // the page's tool-tip window (a static of the page), made at WM_INITDIALOG
};

// The common controls' help-id maps and lock lists of the skeleton pages: the document pages (with
// the preview 1235, or 1236 on the Quality page, and Initialize, whose lock list has the device
// web-page button instead of the preset list) and the device pages.
extern const DWORD* const kDocPageHelpMap;
extern const DWORD* const kQualityPageHelpMap;
extern const DWORD kDevicePageHelpMap[];
extern const DWORD kVersionPageHelpMap[];
extern const LONG* const kDocPageLockList;
extern const LONG* const kQualityPageLockList;
extern const LONG* const kInitializePageLockList;
extern const LONG kNoLockList[];

// A page's own switch: (page, message, wParam, lParam) -> the dialog-procedure result.
using PageSwitchFn = INT_PTR (*)(const PageDef& def, HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// The page procedure: the process's sheet check, the prologue of the page's chain (a step the
// device-dependent hook consumes returns its result at once), then `own`. Results of the other
// steps are not used.
// For a document page it also keeps the sheet's stored lists (../presets/sheet_lists.h): loaded
// (what is missing) before the page's own WM_INITDIALOG, written back before the PSN_APPLY of the
// sheet's first page, freed after the WM_DESTROY of the sheet's last page.
INT_PTR RunPageProc(const PageDef& def, HWND page, UINT message, WPARAM wParam, LPARAM lParam, PageSwitchFn own);

// The switch of a page whose own behaviour is not built yet (every message the framework handles
// the same on every page):
//   WM_INITDIALOG  keep the context, carry the page id (GWLP_ID), relabel from "Property_0" and the
//                  page's table, make the page's tool-tip window, record the stop icons'
//                  rectangles, show the hint line, disable the lock list when changes are not
//                  allowed; FALSE
//   WM_NOTIFY      PSN_SETACTIVE: the focus stays on the tab, a full constraint evaluation, the
//                  hint line, the lock list; 0. PSN_KILLACTIVE: FALSE. PSN_APPLY: the host is told
//                  to apply (hosted sheets); 0. PSN_HELP: the page's help context
//   WM_COMMAND     the Default button (nothing of the page's own to restore): focus, lock list,
//                  repaint; nothing before WM_INITDIALOG
//   WM_DRAWITEM    DispatchPageDrawItem; another owner-drawn picture is filled with the page's
//                  background
//   WM_PAINT       PaintPageLogo
//   WM_HELP, WM_CONTEXTMENU  ShowPageHelp; 0
INT_PTR SkeletonPageSwitch(const PageDef& def, HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// WM_DRAWITEM of the controls every page has: the hint icon, the stop icons of the stop-icon table,
// the preview and the function-icon panel, and an empty combo box (item -1: the focus rectangle
// only). TRUE when the control was one of them.
BOOL DispatchPageDrawItem(const PageDef& def, HWND page, const DRAWITEMSTRUCT* item);
// WM_PAINT: ZUNTAR_D's logo (DrawLogoImage, kind 1; the Version page: DrawLogoVersionTab) when
// bound, else nothing but the background. TRUE.
BOOL PaintPageLogo(const PageDef& def, HWND page);
// WM_PAINT of a page whose logo ZUNTAR_D draws as the logo of `kind` (DrawLogoImage's last argument).
// TRUE.
BOOL PaintPageLogoOfKind(HWND page, WORD kind);
// WM_HELP and WM_CONTEXTMENU through the driver's help with the page's help-id map.
void ShowPageHelp(const PageDef& def, UINT message, WPARAM wParam, LPARAM lParam);
// Disables every control of the page's lock list when the user may not change the page's
// settings; nothing otherwise.
void ApplyLockList(const PageDef& def, HWND page, const UICONTEXT* ctx);

// Tests watch the prologue: the observer hears every step as it runs (the hook only when ZUNTAR_D
// is bound), and PS_Page before the page's own switch. Null: none.
using PageStepObserver = void (*)(PageStep step, LONG pageId, UINT message);
void SetPageStepObserver(PageStepObserver observer);
