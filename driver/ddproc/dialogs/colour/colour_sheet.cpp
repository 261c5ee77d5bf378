/*
 * Turns a page context into the data behind its property sheet, for the printer interface's own
 * sessions and hosted ones alike. Most accessors pass straight to the shared session helpers and
 * keep no state here. The resident lists are read through the work area, with GetResidentCount
 * setting the bound that GetResidentEntry checks.
 */
#include "ddproc/dialogs/colour/colour_sheet.h"

#include <cstring>

#include "common/settings/settings_accept.h"
#include "common/settings/settings_defaults.h"
#include "common/settings/settings_text.h"
#include "common/sheet/hosted_sheet.h"

namespace {

constexpr LONG kStoredListEntries = 12;  // the entries a stored resident profile list holds

}  // namespace

BOOL IsColourSheetUICore(const UICONTEXT* ctx) { return OwnSheetSession(ctx) ? TRUE : FALSE; }

OEMDEV* GetColourSheetOEMDev(const UICONTEXT* ctx) { return SessionOEMDev(ctx); }

void* GetColourSheetBackup(const UICONTEXT* ctx) { return SessionOEMDevBackup(ctx); }

SHEETWORK* GetColourSheetWork(const UICONTEXT* ctx) { return SessionWork(ctx); }

BOOL IsColourDocChangeAllowed(const UICONTEXT* ctx) { return SessionChangeAllowed(ctx, DM_NOPERMISSION); }

BOOL LoadColourSheetDefaults(const UICONTEXT* ctx, OEMDEV* out)
{
    if (!out || !ctx || !ctx->lParam) {
        return FALSE;
    }
    HANDLE printer = nullptr;
    // The own session is tried first, the hosted record only without one. If neither gives a
    // printer, the template below is used.
    if (SHEETINSTANCE* own = OwnSheetSession(ctx)) {
        printer = own->hPrinter;
    } else if (HostedRecord* rec = GetHostedRecord(ctx); rec && rec->pParam) {
        printer = rec->pParam->hPrinter;
    }
    // Read into a local block, so that rejected printer data never reaches `out`.
    OEMDEV stored{};
    DWORD type = 0;
    DWORD needed = 0;
    WCHAR name[] = u"DefaultOEMDEV";
    // A shorter value can be read successfully, so the size is compared as well, and before the
    // block's content is examined.
    if (printer && printer != INVALID_HANDLE_VALUE &&
        GetPrinterDataW(printer, name, &type, reinterpret_cast<BYTE*>(&stored), sizeof stored, &needed) ==
            ERROR_SUCCESS &&
        needed == sizeof stored && IsAcceptedSettingsBlock(&stored)) {
        TakeSettingsBlockFromOutside(out, &stored);
        return TRUE;
    }
    std::memcpy(out, GetSettingsTemplate(), sizeof *out);
    return TRUE;
}

// With a count of 3, k from 0 to 2 gives an entry; 3 or -1 gives null.
const PROFREF* GetResidentEntry(const UICONTEXT* ctx, ResidentKind kind, LONG k)
{
    const SHEETWORK* work = GetColourSheetWork(ctx);
    if (!work || k < 0 || k >= GetResidentCount(ctx, kind)) {
        return nullptr;
    }
    const PROFREF* list = kind == RK_RGBSrc ? work->pRGBSrcProfList
                          : kind == RK_Sim  ? work->pSimProfList
                                            : work->pDestProfList;
    return list ? &list[k] : nullptr;
}

LONG GetResidentCount(const UICONTEXT* ctx, ResidentKind kind)
{
    const SHEETWORK* work = GetColourSheetWork(ctx);
    if (!work) {
        return 0;
    }
    const PROFREF* list = kind == RK_RGBSrc ? work->pRGBSrcProfList
                          : kind == RK_Sim  ? work->pSimProfList
                                            : work->pDestProfList;
    const LONG count = kind == RK_RGBSrc ? work->nRGBSrcProfCount
                       : kind == RK_Sim  ? work->nSimProfCount
                                         : work->nDestProfCount;
    if (!list || count <= 0) {
        return 0;
    }
    // A count of 20 gives 12, which keeps readers inside the stored list.
    return count < kStoredListEntries ? count : kStoredListEntries;
}
