/*
 * Connects each page id with a dialog procedure that passes its messages on to a named export.
 * FindPageThunk supplies the procedure for a page row, and PageThunk does the work for all of
 * them, finding the sheet instance through the page stored in DWLP_USER.
 */
#include "duicore/startup/page_thunks.h"

#include "common/sheet/sheet_instance.h"
#include "duicore/devmode/devmode_bundle.h"
#include "duicore/startup/uicore_startup.h"

namespace {

// A DLGPROC has no parameter for the export name, so the name is a template argument and each page
// gets a function of its own.
template <const char* Name>
INT_PTR CALLBACK Thunk(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return PageThunk(hwnd, msg, wParam, lParam, Name);
}

constexpr char kPaper1[] = "Prc_DocPaper1Proc";
constexpr char kPaper2[] = "Prc_DocPaper2Proc";
constexpr char kQuality[] = "Prc_DocQualityProc";
constexpr char kFinishing[] = "Prc_DocFinishingProc_T2";
constexpr char kCoverPage[] = "Prc_DocCoverPageProc_T2";
constexpr char kWatermarks[] = "Prc_DocWOProc";
constexpr char kOther[] = "Prc_DocOtherProc";
constexpr char kDeviceOption[] = "Prc_PrnDeviceOptionProc";
constexpr char kPrnSettings[] = "Prc_PrnSettingsProc";

struct ThunkRow {
    LONG pageId;
    DLGPROC proc;
};

const ThunkRow kThunks[] = {
    {100, Thunk<kPaper1>},    {101, Thunk<kPaper2>},       {105, Thunk<kQuality>},
    {110, Thunk<kFinishing>}, {113, Thunk<kCoverPage>},    {104, Thunk<kWatermarks>},
    {187, Thunk<kOther>},     {156, Thunk<kDeviceOption>}, {157, Thunk<kPrnSettings>},
};

// Null until WM_INITDIALOG has stored the page, so earlier notifications reach the page procedure
// without the follow-up work.
SHEETINSTANCE* InstanceOf(HWND hwnd)
{
    auto* page = reinterpret_cast<const PROPSHEETPAGEW*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    return page ? reinterpret_cast<SHEETINSTANCE*>(page->lParam) : nullptr;
}

}  // namespace

INT_PTR PageThunk(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, const char* exportName)
{
    auto proc = BindUiProc<DLGPROC>(exportName);
    if (!proc) {
        return TRUE;
    }
    if (msg != WM_NOTIFY) {
        if (msg == WM_INITDIALOG) {
            SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        }
        return proc(hwnd, msg, wParam, lParam);
    }
    SHEETINSTANCE* inst = InstanceOf(hwnd);
    const INT_PTR result = proc(hwnd, msg, wParam, lParam);
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (!inst || !hdr) {
        return result;
    }
    if (hdr->code == PSN_KILLACTIVE) {
        // Runs after the page procedure, so changes it made to the bundle are included.
        UdcUpdateCmnDModeArea(inst->pCurBundle, inst->hPrinter, inst->szPrinterName);
    } else if (hdr->code == PSN_APPLY && inst->nPageCount > 0 && inst->pfnComPropSheet) {
        // The result is reported against the first page's handle, hence the page count test.
        auto fn = reinterpret_cast<PFNCOMPROPSHEET>(inst->pfnComPropSheet);
        fn(inst->hComPropSheet, CPSFUNC_SET_RESULT, reinterpret_cast<LPARAM>(inst->aPageRec[0].hPage), CPSUI_OK);
    }
    return result;
}

DLGPROC FindPageThunk(LONG pageId)
{
    for (const ThunkRow& r : kThunks) {
        if (r.pageId == pageId) {
            return r.proc;
        }
    }
    return nullptr;
}
