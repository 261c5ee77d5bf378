#include "dproc/presets/sheet_lists.h"

#include <iterator>

#include "common/settings/per_page_store.h"
#include "common/system/printer_info.h"
#include "dproc/auth/user_credentials.h"
#include "dproc/dialogs/watermark/watermark_sheet_sets.h"
#include "dproc/sheet/font_name_list.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/startup/model_loader.h"
#include "dproc/startup/model_settings.h"
#include "dproc/store/driver_facts.h"
#include "dproc/store/ovl_form_list.h"
#include "dproc/store/per_page_lists.h"
#include "dproc/store/res_profiles.h"

namespace {

constexpr int kPerPageListSlots = static_cast<int>(std::size(SHEETWORK{}.apPerPageLists));

// The names the per-user stores of a sheet's printer are kept under.
struct StoreNames {
    WCHAR printer[MAX_PATH] = {};
    WCHAR driver[MAX_PATH] = {};
};

bool NamesOf(const UICONTEXT* ctx, StoreNames& names)
{
    const HANDLE printer = GetSheetPrinter(ctx);
    if (!GetPrinterNameByHandle(printer, names.printer, MAX_PATH)) {
        return false;
    }
    lstrcpynW(names.driver, GetPrinterDriverName(printer), MAX_PATH);
    return true;
}

// Writes list n as the user's: a copy whose rows carry no rule marks (a compacting read of the
// store takes a marked row for one to leave out), the sheet's own list keeping its marks.
void StoreList(const StoreNames& names, int n, const INTERSHEETLIST* list)
{
    INTERSHEETLIST* copy = CopyInterSheetList(list);
    if (!copy) {
        return;
    }
    for (DWORD i = 0; i < copy->dwCount; ++i) {
        copy->pPages[i].nCorrected = 0;
        copy->pPages[i].nDeclined = 0;
    }
    WriteInterSheetList(GetVendorName(), names.printer, names.driver, n, copy);
    FreeInterSheetList(copy);
}

}  // namespace

void LoadSheetLists(const UICONTEXT* ctx)
{
    SHEETWORK* work = GetSheetWork(ctx);
    StoreNames names;
    if (!work || !NamesOf(ctx, names)) {
        return;
    }
    // The slots are not aligned in the work area: read and written by index, never by reference.
    for (int n = 1; n <= kPerPageListSlots; ++n) {
        if (work->apPerPageLists[n - 1]) {
            continue;
        }
        INTERSHEETLIST* list = ReadInterSheetList(GetVendorName(), names.printer, names.driver, n, FALSE);
        if (list) {
            CapInterSheetRows(list);
            SetDefInterSheetList(list, n);
        }
        work->apPerPageLists[n - 1] = list;
    }
    // The overlay list of the model's kind: form files ("SoftOverlay") or overlays of the device.
    if (!work->pOvlForms) {
        const MODELINFO* mi = GetModelInfo();
        work->pOvlForms =
            LoadSheetOvlList(GetVendorName(), names.printer, names.driver, mi && mi->aFeature[MF_Overlay] ? 1 : 0);
    }
    // The watermark lists: the printer's shared set, the user's personal set and their order.
    LoadSheetWMarks(work, GetSheetPrinter(ctx), GetVendorName(), names.printer, names.driver);
    // The printer-resident colour profile lists that have no block yet.
    LoadSheetProfLists(work, GetSheetPrinter(ctx));
    if (!work->bCredLoaded) {
        LoadUserCredentials(GetSheetPrinter(ctx), GetVendorName(), GetSheetOEMDev(ctx));
        work->bCredLoaded = 1;
    }
}

BOOL SaveSheetLists(const UICONTEXT* ctx)
{
    SHEETWORK* work = GetSheetWork(ctx);
    StoreNames names;
    if (!work || !NamesOf(ctx, names)) {
        return FALSE;
    }
    for (int n = 1; n <= kPerPageListSlots; ++n) {
        if (const INTERSHEETLIST* list = work->apPerPageLists[n - 1]) {
            StoreList(names, n, list);
        }
    }
    // The overlay list only when it changed: a sheet that only opened never rewrites the store.
    SaveSheetOvlList(work->pOvlForms);
    // The watermark lists (the shared set never from a document sheet of a printer connection).
    const HANDLE printer = GetSheetPrinter(ctx);
    const BOOL wmarksSaved = SaveSheetWMarks(work, printer, IsDocumentSheet(ctx) && IsPrinterConnection(printer),
                                             GetVendorName(), names.printer, names.driver);
    // The printer-resident colour profile lists, each written whole (a failed one stays as stored).
    const BOOL profilesSaved = SaveSheetProfLists(work, printer);
    return SaveUserCredentials(printer, GetVendorName(), GetSheetOEMDev(ctx)) && wmarksSaved && profilesSaved;
}

void FreeSheetLists(const UICONTEXT* ctx)
{
    SHEETWORK* work = GetSheetWork(ctx);
    if (!work) {
        return;
    }
    for (int n = 0; n < kPerPageListSlots; ++n) {
        FreeInterSheetList(work->apPerPageLists[n]);
        work->apPerPageLists[n] = nullptr;
    }
    FreeOvlFormList(work->pOvlForms);
    work->pOvlForms = nullptr;
    FreeSheetWMarks(work);
    FreeSheetProfLists(work);
    FreeSheetFontList(work);
}
