#include "dproc/sheet/page_frame.h"
#include "dproc/auth/sheet_login.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <vector>

#include "common/sheet/common_ids.h"
#include "ddproc/exports.h"
#include "dproc/auth/auth_check.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/dialogs/version/version_ids.h"
#include "dproc/exports.h"
#include "dproc/presets/easyset_page.h"
#include "dproc/presets/sheet_lists.h"
#include "dproc/preview/page_view.h"
#include "dproc/sheet/combo_tips.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/hint_line.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/sheet/owner_draw.h"
#include "dproc/sheet/page_kit.h"
#include "dproc/sheet/paper_opt_lists.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/sheet_host.h"
#include "dproc/sheet/stop_icons.h"
#include "dproc/sheet/tab_tips.h"
#include "dproc/startup/devproc_binding.h"

namespace {

// MessageStr entries of a failed write of the sheet's lists: the caption (the product name) and
// the text.
constexpr int kListsCaption = 0;
constexpr int kListsNotSaved = 331;

// The device-dependent hook and the logo painters of ZUNTAR_D.

constexpr WORD kLogoKindPage = 1;
constexpr WORD kApplyNow = 6;  // NotifyHostCallback: the host applies now

// clang-format off
constexpr PageStep kDocViewFirst[] = {PS_TabToolTips, PS_EasySet, PS_PageView, PS_PaperList, PS_DevHook,
                                      PS_ComboTips, PS_AuthCheck};
constexpr PageStep kDocPaperFirst[] = {PS_TabToolTips, PS_EasySet, PS_PaperList, PS_PageView, PS_DevHook,
                                       PS_ComboTips, PS_AuthCheck};
constexpr PageStep kInitialize[] = {PS_TabToolTips, PS_EasySet, PS_PaperList, PS_PageView, PS_DevHook,
                                    PS_AuthCheck};
constexpr PageStep kDeviceOptions[] = {PS_DevHook, PS_ComboTips};
constexpr PageStep kPrinterSettings[] = {PS_DevHook};
constexpr PageStep kVersion[] = {PS_TabToolTips, PS_DevHook, PS_AuthCheck};
// clang-format on

struct PageCall {
    const PageDef& def;
    HWND page;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    INT_PTR result = 0;  // the hook's result when it consumed the message
};

// One prologue step: false when it consumed the message.
using StepFn = bool (*)(PageCall& c);

bool TabToolTipsStep(PageCall& c)
{
    SetTabToolTips(c.page, c.message);
    return true;
}

bool EasySetStep(PageCall& c)
{
    EasySetPageHook(c.page, c.message, c.wParam, c.lParam);
    return true;
}

bool PageViewStep(PageCall& c)
{
    PageViewCmdProc(c.def.pageId, c.page, c.message, c.wParam, c.lParam);
    return true;
}

bool PaperListStep(PageCall& c)
{
    PaperListPageHook(c.page, c.message, c.wParam, c.lParam);
    return true;
}

bool DevHookStep(PageCall& c)
{
    auto hook = GetDevProcFn<PfnDDProc_DlgProc>(DPS_DDProc_DlgProc);
    BOOL handled = FALSE;
    const INT_PTR result = hook(static_cast<UINT>(c.def.pageId), c.page, c.message, c.wParam, c.lParam, &handled);
    if (handled) {
        c.result = result;
        return false;
    }
    return true;
}

bool ComboTipsStep(PageCall& c)
{
    ComboTipsDlgHook(c.page, c.message, c.wParam, c.lParam);
    return true;
}

bool AuthCheckStep(PageCall& c)
{
    AuthCheckPageHook(c.page, c.message, c.wParam, c.lParam);
    return true;
}

// The step functions, by PageStep.
constexpr StepFn kStepFns[] = {&TabToolTipsStep, &EasySetStep,   &PageViewStep, &PaperListStep,
                               &DevHookStep,     &ComboTipsStep, &AuthCheckStep};
static_assert(std::size(kStepFns) == PS_Page);

PageStepObserver g_observer = nullptr;

void Observe(PageStep step, LONG pageId, UINT message)
{
    if (g_observer) {
        g_observer(step, pageId, message);
    }
}

// ---------------------------------------------------------------- the process's sheet

// The sheet whose pages the process serves, and its pages that are alive.
struct SheetClaim {
    HWND sheet = nullptr;
    std::vector<HWND> pages;
};
SheetClaim g_claim;

HWND SheetOf(HWND page)
{
    HWND parent = GetParent(page);
    return parent ? parent : page;
}

// Forgets a claim none of whose pages is alive in its sheet any more.
void DropStaleClaim()
{
    auto& pages = g_claim.pages;
    pages.erase(
        std::remove_if(pages.begin(), pages.end(), [](HWND p) { return !IsWindow(p) || SheetOf(p) != g_claim.sheet; }),
        pages.end());
    if (pages.empty()) {
        g_claim.sheet = nullptr;
    }
}

// At a page's WM_INITDIALOG: true when the page joins the process's sheet (claiming it when there
// is none), false for a page of a second sheet.
bool JoinSheet(HWND page)
{
    DropStaleClaim();
    const HWND sheet = SheetOf(page);
    if (g_claim.sheet && g_claim.sheet != sheet) {
        return false;
    }
    g_claim.sheet = sheet;
    if (std::find(g_claim.pages.begin(), g_claim.pages.end(), page) == g_claim.pages.end()) {
        g_claim.pages.push_back(page);
    }
    return true;
}

bool InClaimedSheet(HWND page) { return g_claim.sheet && SheetOf(page) == g_claim.sheet; }

void LeaveSheet(HWND page)
{
    auto& pages = g_claim.pages;
    pages.erase(std::remove(pages.begin(), pages.end(), page), pages.end());
    if (pages.empty()) {
        g_claim.sheet = nullptr;
    }
}

// A page of a second sheet: a programming fault of the host process in a debug build; in a release
// build the second sheet is cancelled and its pages take part in nothing.
void RefuseSecondSheet(HWND page)
{
    assert(!"one property sheet per process: a second sheet opened while another is open");
    PostMessageW(SheetOf(page), PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
}

const UICONTEXT* ContextOf(HWND page) { return PageContext(page); }

// The sheet's stored lists (sheet_lists.h): a document page's opening loads what is not loaded
// yet; an apply writes them back once, through the sheet's first page. False when that write
// failed (the spooler refused the shared watermarks, say): the user has been told, and the apply
// must not go on as if it had succeeded.
bool TendSheetListsBefore(const PageDef& def, HWND page, UINT message, LPARAM lParam)
{
    if (def.deviceSheet) {
        return true;
    }
    if (message == WM_INITDIALOG) {
        LoadSheetLists(reinterpret_cast<const UICONTEXT*>(lParam));
    } else if (message == WM_NOTIFY && lParam && reinterpret_cast<const NMHDR*>(lParam)->code == PSN_APPLY &&
               !g_claim.pages.empty() && g_claim.pages.front() == page) {
        if (!SaveSheetLists(ContextOf(page))) {
            ShowMsgBoxNum(page, kListsCaption, kListsNotSaved, 0, MB_OK | MB_ICONWARNING, 0, 0);
            return false;
        }
    }
    return true;
}

bool IsPreviewCtrl(const PageDef& def, UINT id) { return def.previewCtrl && static_cast<LONG>(id) == def.previewCtrl; }

// The skeleton's Default button: the page has no settings of its own to restore.
void SkeletonDefault(const PageDef& def, HWND page, const UICONTEXT* ctx)
{
    SetFocusToDlgItem(page, IDC_PAGE_DEFAULT);
    ApplyLockList(def, page, ctx);
    InvalidateDlgWnd(page);
}

INT_PTR SkeletonNotify(const PageDef& def, HWND page, const NMHDR* hdr)
{
    const UICONTEXT* ctx = ContextOf(page);
    if (!ctx || !hdr) {
        return FALSE;
    }
    switch (hdr->code) {
    case PSN_SETACTIVE: {
        KeepFocusOnTab(page);
        DoConstraints(FALSE, page, *def.toolWnd, 0, -1);
        DispHintControl(page, ctx, def.pageId);
        ApplyLockList(def, page, ctx);
        SetWindowLongPtrW(page, DWLP_MSGRESULT, 0);
        return TRUE;
    }
    case PSN_KILLACTIVE:
        SetWindowLongPtrW(page, DWLP_MSGRESULT, FALSE);
        return TRUE;
    case PSN_APPLY:
        NotifyHostCallback(ctx, kApplyNow);
        SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
        return TRUE;
    case PSN_HELP:
        ShowDriverHelp(page, HELP_CONTEXT, def.helpContext);
        return TRUE;
    default:
        return FALSE;
    }
}

// The Version page's painting: the logo tab centred above the driver name, then its texts centred.
BOOL PaintVersionPage(HWND page)
{
    ShowAndEnableDlgItem(page, IDC_VERSION_ICON, FALSE);
    RECT client{};
    GetClientRect(page, &client);
    RECT name{};
    GetDlgItemClientRect(page, IDC_VERSION_DRIVER_NAME, &name);
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(page, &ps);
    if (auto draw = GetDevProcFn<PfnDrawLogoVersionTab>(DPS_DrawLogoVersionTab)) {
        draw(dc, page, client.left + (client.right - client.left) / 2, name.top / 2);
    }
    EndPaint(page, &ps);
    for (int id : {IDC_VERSION_DRIVER_NAME, IDC_VERSION_DRIVER_VERSION, IDC_VERSION_PARTS, IDC_VERSION_NOTICE1,
                   IDC_VERSION_NOTICE2, IDC_VERSION_NOTICE3}) {
        RECT r{};
        if (GetDlgItemClientRect(page, id, &r)) {
            const LONG width = r.right - r.left;
            MoveWindow(GetDlgItem(page, id), client.left + (client.right - client.left - width) / 2, r.top, width,
                       r.bottom - r.top, FALSE);
        }
    }
    return TRUE;
}

// The help-id map and the lock list of a document page whose preview is `Preview`; the lock list
// ends with its preset control `Preset` (the Initialize page locks the device web-page button
// instead of the preset label).
// clang-format off
template <DWORD Preview>
constexpr DWORD kDocHelpMapOf[] = {
    DOC_PAGE_HELP_HEAD(Preview), IDC_PRESET_SEPARATOR, kNoHelpTopic, IDC_PAGE_LOGO_LINE, kNoHelpTopic,
    DOC_PAGE_HELP_TAIL,
};
template <LONG Preview, LONG Fourth>
constexpr LONG kDocLockListOf[] = {Preview, IDC_PAGE_FUNCTION_ICONS, IDC_PAGE_VIEW, Fourth, IDC_PRESET_SAVE,
                                   IDC_PRESET_EDIT, IDC_PRESET_SUMMARY, IDC_PAGE_DEFAULT, 0};
// clang-format on

}  // namespace

const DWORD* const kDocPageHelpMap = kDocHelpMapOf<IDC_PAGE_PREVIEW>;
const DWORD* const kQualityPageHelpMap = kDocHelpMapOf<IDC_PAGE_QUALITY_PREVIEW>;
const LONG* const kDocPageLockList = kDocLockListOf<IDC_PAGE_PREVIEW, IDC_PRESET_LIST>;
const LONG* const kQualityPageLockList = kDocLockListOf<IDC_PAGE_QUALITY_PREVIEW, IDC_PRESET_LIST>;
const LONG* const kInitializePageLockList = kDocLockListOf<IDC_PAGE_PREVIEW, IDC_PAGE_DEVICE_WEB_PAGE>;
// clang-format off
const DWORD kDevicePageHelpMap[] = {
    IDC_PAGE_DEVICE_FRAME, 11100, IDC_PAGE_PRINTER_PREVIEW, 11100, IDC_PAGE_HINT_ICON, kNoHelpTopic,
    IDC_PAGE_HINT_TEXT, kNoHelpTopic, 0, 0,
};
const DWORD kVersionPageHelpMap[] = {
    IDC_VERSION_ICON, kNoHelpTopic, IDC_VERSION_DRIVER_NAME, kNoHelpTopic, IDC_VERSION_DRIVER_VERSION, kNoHelpTopic,
    IDC_VERSION_NOTICE1, kNoHelpTopic, IDC_VERSION_NOTICE2, kNoHelpTopic, IDC_VERSION_NOTICE3, kNoHelpTopic, 0, 0,
};
const LONG kNoLockList[] = {0};
// clang-format on

std::span<const PageStep> GetPageChainSteps(PageChain chain)
{
    switch (chain) {
    case PageChain::DocViewFirst:
        return kDocViewFirst;
    case PageChain::DocPaperFirst:
        return kDocPaperFirst;
    case PageChain::Initialize:
        return kInitialize;
    case PageChain::DeviceOptions:
        return kDeviceOptions;
    case PageChain::PrinterSettings:
        return kPrinterSettings;
    case PageChain::Version:
        return kVersion;
    }
    return {};
}

INT_PTR RunPageProc(const PageDef& def, HWND page, UINT message, WPARAM wParam, LPARAM lParam, PageSwitchFn own)
{
    if (message == WM_INITDIALOG && !JoinSheet(page)) {
        RefuseSecondSheet(page);
        return FALSE;
    }
    if (!InClaimedSheet(page)) {
        return FALSE;
    }
    PageCall call{def, page, message, wParam, lParam};
    const bool hookBound = GetDevProcSlot(DPS_DDProc_DlgProc) != nullptr;
    for (PageStep step : GetPageChainSteps(def.chain)) {
        if (step == PS_DevHook && !hookBound) {
            continue;
        }
        Observe(step, def.pageId, message);
        if (!kStepFns[step](call)) {
            return call.result;
        }
    }
    Observe(PS_Page, def.pageId, message);
    if (!TendSheetListsBefore(def, page, message, lParam)) {
        SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_INVALID_NOCHANGEPAGE);  // the sheet stays open
        return TRUE;
    }
    const INT_PTR result = own(def, page, message, wParam, lParam);
    if (message == WM_DESTROY) {
        const UICONTEXT* ctx = ContextOf(page);
        LeaveSheet(page);
        if (!g_claim.sheet && ctx) {
            FreeSheetLists(ctx);  // the sheet's last page: its lists go with it, once
            FreeSheetDeviceLogin(ctx);
        }
    }
    return result;
}

INT_PTR SkeletonPageSwitch(const PageDef& def, HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        const auto* ctx = reinterpret_cast<const UICONTEXT*>(lParam);
        SetWindowLongPtrW(page, DWLP_USER, lParam);
        if (!GetWindowLongPtrW(page, GWLP_ID)) {
            SetWindowLongPtrW(page, GWLP_ID, def.pageId);
        }
        ReplaceDlgDispStringCmnItem(page, GetDispTable(DT_Property_0), def.pageId, ctx);
        ReplaceDlgDispString(page, GetDispTable(def.table));
        *def.toolWnd = CreateToolWnd(page);
        StoreStopIconRect(page, GetStopIconTbl());
        DispHintControl(page, ctx, def.pageId);
        ApplyLockList(def, page, ctx);
        return FALSE;
    }
    case WM_NOTIFY:
        return SkeletonNotify(def, page, reinterpret_cast<const NMHDR*>(lParam));
    case WM_COMMAND: {
        const UICONTEXT* ctx = ContextOf(page);
        if (!ctx) {
            return FALSE;
        }
        if (wParam == MAKEWPARAM(IDC_PAGE_DEFAULT, BN_CLICKED)) {
            SkeletonDefault(def, page, ctx);
            return TRUE;
        }
        return FALSE;
    }
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (DispatchPageDrawItem(def, page, item)) {
            return TRUE;
        }
        // A picture of the page's own, not drawn yet: the page's background.
        if (item && item->CtlType == ODT_STATIC && item->hDC) {
            FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_BTNFACE));
            return TRUE;
        }
        return FALSE;
    }
    case WM_PAINT:
        return PaintPageLogo(def, page);
    case WM_HELP:
    case WM_CONTEXTMENU:
        ShowPageHelp(def, message, wParam, lParam);
        return FALSE;
    default:
        return FALSE;
    }
}

BOOL DispatchPageDrawItem(const PageDef& def, HWND page, const DRAWITEMSTRUCT* item)
{
    if (!item) {
        return FALSE;
    }
    const UINT id = item->CtlID;
    STOPICONINFO* table = GetStopIconTbl();
    if (id == IDC_PAGE_HINT_ICON) {
        DrawHintIcon(page, item);
    } else if (FindStopIconSlot(table, static_cast<LONG>(id))) {
        ReqDrawStopInfoIcon(page, static_cast<LONG>(id), item, table);
    } else if (IsPreviewCtrl(def, id)) {
        DrawPreview(def.pageId, page, item->hDC, item->rcItem, ContextOf(page), 0);
    } else if (id == IDC_PAGE_FUNCTION_ICONS) {
        DrawFunctionPanel(item->hDC, item->rcItem, page, *def.toolWnd);
    } else if (item->CtlType == ODT_COMBOBOX && static_cast<int>(item->itemID) < 0) {
        DrawItemFocusIfDue(item);
    } else {
        return FALSE;
    }
    return TRUE;
}

BOOL PaintPageLogo(const PageDef& def, HWND page)
{
    if (def.chain == PageChain::Version) {
        return PaintVersionPage(page);
    }
    return PaintPageLogoOfKind(page, kLogoKindPage);
}

BOOL PaintPageLogoOfKind(HWND page, WORD kind)
{
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(page, &ps);
    if (auto draw = GetDevProcFn<PfnDrawLogoImage>(DPS_DrawLogoImage)) {
        RECT client{};
        GetClientRect(page, &client);
        draw(dc, page, &client, kind);
    }
    EndPaint(page, &ps);
    return TRUE;
}

void ShowPageHelp(const PageDef& def, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto map = reinterpret_cast<ULONG_PTR>(def.helpMap);
    if (message == WM_HELP) {
        if (const auto* info = reinterpret_cast<const HELPINFO*>(lParam)) {
            ShowDriverHelp(static_cast<HWND>(info->hItemHandle), HELP_WM_HELP, map);
        }
    } else if (message == WM_CONTEXTMENU) {
        ShowDriverHelp(reinterpret_cast<HWND>(wParam), HELP_CONTEXTMENU, map);
    }
}

void ApplyLockList(const PageDef& def, HWND page, const UICONTEXT* ctx)
{
    const BOOL allowed = def.deviceSheet ? IsDevChangeAllowed(ctx) : IsDocChangeAllowed(ctx);
    for (const LONG* id = def.lockList; !allowed && id && *id > 0; ++id) {
        EnableDlgItemIfVisible(page, static_cast<int>(*id), FALSE);
    }
}

void SetPageStepObserver(PageStepObserver observer) { g_observer = observer; }
