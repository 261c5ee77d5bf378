/*
 * Chooses the picture of a page's preview and gathers what the printer view needs. DrawPreview
 * sends the device pages, and other pages while the sheet's bPrinterView is set, to a drawing
 * function looked up at run time, with data from BuildPrnViewInfo; the rest go to the quality or
 * paper view. PageViewCmdProc flips that flag on a button click and keeps the button's caption in
 * step. On dialog start it also stores the device address, which OpenDeviceWebPage later checks
 * and opens. The flag, the held values and the address live in the sheet's SHEETWORK, so all its
 * pages share them.
 */
#include "dproc/preview/dispatch/preview_dispatch.h"

#include <cstring>

#include "common/sheet/common_ids.h"
#include "common/system/key_compare.h"
#include "ddproc/exports.h"
#include "dproc/dialogs/stamps/hf_dev_presets.h"
#include "dproc/preview/page_view.h"
#include "dproc/preview/paper_view/paper_view.h"
#include "dproc/preview/quality/quality_view.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/page_frame.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/startup/devproc_binding.h"
#include "dproc/startup/model_loader.h"
#include "dproc/texts/disp_tables.h"

namespace {

// Tray codes of the post-inserter's two trays.
constexpr LONG kInserterTray1 = 1001;
constexpr LONG kInserterTray2 = 1002;

// The output tray code of each output flag, in the block's order.
constexpr LONG kOutFlagTray[PVO_OutCount] = {258, 271, 272, 274, 276, 273, 275, 277, 278, 279, 280};

bool IsDevicePage(LONG pageId) { return pageId == kPreviewDeviceOptionsPage || pageId == kPreviewPrinterSettingsPage; }

// A setting as the preview shows it: the held value while its slot is set.
LONG Held(const SHEETWORK* work, PreviewHold4 slot, LONG value)
{
    // A set slot wins even when it holds 0: a front cover held at 0 hides a cover that the
    // settings have on.
    return work && work->aHold4[slot].bSet ? work->aHold4[slot].nValue : value;
}

// Sets flags and never clears them, so the front and back cover can mark one tray or both. Any
// other tray code marks nothing.
void MarkInserterTray(LONG tray, PRNVIEWINFO* info)
{
    if (tray == kInserterTray1) {
        info->bInserterTray1 = 1;
    } else if (tray == kInserterTray2) {
        info->bInserterTray2 = 1;
    }
}

void DrawPrinterViewPreview(HDC dc, const RECT& rect, const UICONTEXT* ctx, BYTE showSelection)
{
    // Without the drawing function nothing is painted, not even the border.
    const auto draw = GetDevProcFn<PfnDrawPrinterView>(DPS_DrawPrinterView);
    if (!draw) {
        return;
    }
    // BuildPrnViewInfo writes just what applies and can return early, so the structure has to
    // start zeroed.
    PRNVIEWINFO info{};
    BuildPrnViewInfo(showSelection, ctx, &info);
    // The border's pen is 4 pixels wide and centred on the edge of `rect`, so it reaches 2 pixels
    // inwards; the picture is inset by that much.
    const RECT inner{rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2};
    draw(dc, &inner, &info);
    Draw3DBorder(dc, rect);
}

void ToggleView(LONG pageId, HWND page)
{
    SHEETWORK* work = GetSheetWork(GetDlgUIContext(page));
    if (!work) {
        return;
    }
    // The flag changes first, because the caption is chosen from it and the repaint asked for last
    // reads it in DrawPreview.
    work->bPrinterView = work->bPrinterView ? 0 : 1;
    SetViewButtonCaption(pageId, page, work->bPrinterView);
    InvalidateDlgWnd(page);
}

}  // namespace

void DrawPreview(LONG pageId, HWND, HDC dc, const RECT& rect, const UICONTEXT* ctx, LONG)
{
    if (!dc) {
        return;
    }
    const SHEETWORK* work = GetSheetWork(ctx);
    const bool device = IsDevicePage(pageId);
    // Device pages show the printer view whatever the flag says, and pass 0 so that the job's
    // trays and finishing are left out.
    if (device || (work && work->bPrinterView)) {
        DrawPrinterViewPreview(dc, rect, ctx, device ? 0 : 1);
    } else if (pageId == kPreviewQualityPage) {
        DrawQualityView(dc, rect, ctx);
    } else {
        DrawPaperView(dc, rect, ctx);
    }
}

void PageViewCmdProc(LONG pageId, HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        // A button click has notification code 0; other notifications of the same controls are
        // ignored.
        if (HIWORD(wParam) != 0) {
            return;
        }
        if (LOWORD(wParam) == IDC_PAGE_VIEW) {
            ToggleView(pageId, page);
        } else if (LOWORD(wParam) == IDC_PAGE_DEVICE_WEB_PAGE) {
            OpenDeviceWebPage(page, GetDlgUIContext(page));
        }
        return;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // The flag belongs to the sheet, so another page may have flipped it since this one was
        // last shown. The caption is therefore set again on each activation.
        if (header && header->code == static_cast<UINT>(PSN_SETACTIVE)) {
            const SHEETWORK* work = GetSheetWork(GetDlgUIContext(page));
            SetViewButtonCaption(pageId, page, work ? work->bPrinterView : 0);
        }
        return;
    }
    case WM_INITDIALOG: {
        const auto* ctx = reinterpret_cast<const UICONTEXT*>(lParam);
        // bDevAddressStored makes the first page to start store the address for the whole sheet;
        // later pages skip it. The header and footer query below is outside this check and runs
        // for every page.
        if (SHEETWORK* work = GetSheetWork(ctx); work && !work->bDevAddressStored) {
            StoreSheetDevAddress(page, ctx);
            work->bDevAddressStored = 1;
        }
        const MODELINFO* mi = GetModelInfo();
        if (mi && mi->aFeature[MF_HeaderFooter]) {
            QueryHFDevSettings(page, ctx);
        }
        return;
    }
    default:
        return;
    }
}

void SetViewButtonCaption(LONG pageId, HWND page, BOOL printerViewOn)
{
    // The caption names the view a click leads to, not the one on show.
    const char* key = !printerViewOn ? "ViewPrinter" : pageId == kPreviewQualityPage ? "ViewQuality" : "ViewPaper";
    const DISPSTRING* rows = GetDispTable(DT_Property_0);
    for (int i = 0; rows && rows[i].szKey[0]; ++i) {
        if (rows[i].anCtrlId[0] == IDC_PAGE_VIEW && SameKeyExact(rows[i].szKey, key)) {
            SetDlgItemTextW(page, IDC_PAGE_VIEW, rows[i].szText);
            return;
        }
    }
}

void EnableWebPageButton(HWND page, const UICONTEXT* ctx)
{
    const SHEETWORK* work = GetSheetWork(ctx);
    // Just an empty address disables the button; the characters are checked when it is clicked.
    EnableDlgItemIfVisible(page, IDC_PAGE_DEVICE_WEB_PAGE, work && work->szDevAddress[0] ? TRUE : FALSE);
}

bool IsWebHostAddress(LPCSTR address)
{
    if (!address) {
        return false;
    }
    int n = 0;
    for (; address[n]; ++n) {
        const char c = address[n];
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '-' || c == ':' || c == '[' || c == ']';
        // The length is tested at each index, so 64 characters pass and a 65th, at index 64, is
        // refused.
        if (!ok || n >= kWebHostMaxChars) {
            return false;
        }
    }
    return n > 0;
}

BOOL OpenDeviceWebPage(HWND page, const UICONTEXT* ctx)
{
    const SHEETWORK* work = GetSheetWork(ctx);
    if (!work) {
        return FALSE;
    }
    // The work area's text is terminated here, whatever the area holds.
    CHAR address[kSheetDevAddressChars + 1] = {};
    std::memcpy(address, work->szDevAddress, sizeof work->szDevAddress);
    if (!IsWebHostAddress(address)) {
        return FALSE;
    }
    // Only the checked host characters go between the fixed prefix and the closing slash; they
    // are ASCII, so the conversion keeps them as they are.
    WCHAR url[sizeof "http://" + kWebHostMaxChars + 1] = u"http://";
    const int prefix = static_cast<int>(sizeof "http://") - 1;
    const int n = MultiByteToWideChar(GetACP(), MB_PRECOMPOSED, address, -1, url + prefix, kWebHostMaxChars + 1);
    // The length -1 makes the count include the terminator, so 0 is a failure and 1 an empty text.
    if (n <= 1) {
        return FALSE;
    }
    // The slash replaces the converted terminator and a new one follows. For "printer1" n is 9, so
    // the slash goes to index 15 and the terminator to 16.
    url[prefix + n - 1] = u'/';
    url[prefix + n] = 0;
    return ShellOpen(page, url);
}

void BuildPrnViewInfo(BYTE showSelection, const UICONTEXT* ctx, PRNVIEWINFO* info)
{
    const DEVOPTION* devOption = GetSheetDevOption(ctx);
    if (!info || !devOption) {
        return;
    }
    info->bShowSelection = showSelection;
    info->pOptionDefs = GetDevOptionDefs();
    info->pDevOption = devOption;
    if (!showSelection) {
        return;
    }
    const SHEETWORK* work = GetSheetWork(ctx);
    const OEMDEV* oem = GetSheetOEMDev(ctx);
    LONG tray = 0;
    // Without a work area the tray stays 0 and the lookup below still runs with that id.
    if (work) {
        tray = Held(work, PH_InputTray, oem ? oem->nDefaultSource : 0);
    }
    const MODELINFO* mi = GetModelInfo();
    for (const INTRAYROW* row = mi ? mi->pInTray : nullptr; row && row->hd.szKey[0]; ++row) {
        if (row->hd.nId == tray) {
            static_assert(sizeof row->hd.szKey == sizeof info->szInTrayKey);
            std::memcpy(info->szInTrayKey, row->hd.szKey, sizeof info->szInTrayKey);
            // The whole key field is copied, so a key that fills it would have no terminator; the
            // last character is given up for one.
            info->szInTrayKey[kPrnViewTrayKeyChars - 1] = 0;
            break;
        }
    }
    if (!work || !oem) {
        return;
    }
    const LONG outBin = Held(work, PH_OutputTray, oem->nOutBin);
    // The tray codes in the table are all different, so at most one flag is set: 274 sets index 3.
    // A code outside the table sets none.
    for (int k = 0; k < PVO_OutCount; ++k) {
        if (kOutFlagTray[k] == outBin) {
            info->aOutFlag[k] = 1;
        }
    }
    if (Held(work, PH_CentreStapleFold, oem->bCenterStapleFold)) {
        info->bCenterStapleFold = 1;
    }
    // A cover's tray counts just while that cover is on, and both the switch and the tray can come
    // from hold slots.
    if (Held(work, PH_FrontCover, oem->CoverMFP.bPIFCover)) {
        MarkInserterTray(Held(work, PH_FrontCoverTray, oem->CoverMFP.nPIFCoverTray), info);
    }
    if (Held(work, PH_BackCover, oem->CoverMFP.bPIBCover)) {
        MarkInserterTray(Held(work, PH_BackCoverTray, oem->CoverMFP.nPIBCoverTray), info);
    }
}
