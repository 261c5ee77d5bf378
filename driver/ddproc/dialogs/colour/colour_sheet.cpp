#include "ddproc/dialogs/colour/colour_sheet.h"

#include <cstring>

#include "common/settings/settings_accept.h"
#include "common/settings/settings_defaults.h"
#include "common/settings/settings_text.h"
#include "dproc/sheet/sheet_host.h"

namespace {

constexpr LONG kStoredListEntries = 12;  // the entries a stored resident profile list holds

SHEETINSTANCE* OwnSession(const UICONTEXT* ctx)
{
    if (!ctx || !ctx->lParam) {
        return nullptr;
    }
    auto* session = reinterpret_cast<SHEETINSTANCE*>(ctx->lParam);
    return session->byForm == 0 ? session : nullptr;
}

HostedRecord* Hosted(const UICONTEXT* ctx)
{
    if (!ctx || !ctx->lParam) {
        return nullptr;
    }
    auto* session = reinterpret_cast<HostedSheet*>(ctx->lParam);
    if (session->byForm == 0) {
        return nullptr;
    }
    return session->byKind == kHostPlugIn    ? &session->record
           : session->byKind == kHostWrapped ? session->pWrapped
                                             : nullptr;
}

}  // namespace

BOOL IsColourSheetUICore(const UICONTEXT* ctx) { return OwnSession(ctx) ? TRUE : FALSE; }

OEMDEV* GetColourSheetOEMDev(const UICONTEXT* ctx)
{
    if (SHEETINSTANCE* own = OwnSession(ctx)) {
        return own->pCurBundle ? &own->pCurBundle->docDMode.oemDev : nullptr;
    }
    HostedRecord* rec = Hosted(ctx);
    if (!rec) {
        return nullptr;
    }
    if (reinterpret_cast<const HostedSheet*>(ctx->lParam)->byKind == kHostWrapped) {
        return &rec->oemCopy;
    }
    return rec->pParam ? static_cast<OEMDEV*>(rec->pParam->pOEMDM) : nullptr;
}

void* GetColourSheetBackup(const UICONTEXT* ctx)
{
    if (SHEETINSTANCE* own = OwnSession(ctx)) {
        return own->abBackupOEMDev;
    }
    HostedRecord* rec = Hosted(ctx);
    return rec ? &rec->backup : nullptr;
}

SHEETWORK* GetColourSheetWork(const UICONTEXT* ctx)
{
    if (SHEETINSTANCE* own = OwnSession(ctx)) {
        return &own->Work;
    }
    HostedRecord* rec = Hosted(ctx);
    return rec ? &rec->work : nullptr;
}

BOOL IsColourDocChangeAllowed(const UICONTEXT* ctx)
{
    if (SHEETINSTANCE* own = OwnSession(ctx)) {
        return own->dwPermission != 0;
    }
    if (HostedRecord* rec = Hosted(ctx)) {
        return !rec->pParam || (rec->pParam->dwFlags & DM_NOPERMISSION) == 0;
    }
    return TRUE;
}

BOOL LoadColourSheetDefaults(const UICONTEXT* ctx, OEMDEV* out)
{
    if (!out || !ctx || !ctx->lParam) {
        return FALSE;
    }
    HANDLE printer = nullptr;
    if (SHEETINSTANCE* own = OwnSession(ctx)) {
        printer = own->hPrinter;
    } else if (HostedRecord* rec = Hosted(ctx); rec && rec->pParam) {
        printer = rec->pParam->hPrinter;
    }
    OEMDEV stored{};
    DWORD type = 0;
    DWORD needed = 0;
    WCHAR name[] = u"DefaultOEMDEV";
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
    return count < kStoredListEntries ? count : kStoredListEntries;
}
