/*
 * Answers the pages' questions about their sheet by finding the session behind UICONTEXT. The
 * accessors typically try OwnSheetSession first and GetHostedRecord second, and fall back to a
 * neutral answer when neither gives a session. An own session keeps its settings in the current
 * bundle, which may be null; a hosted one keeps them in its record or behind the record's pParam,
 * which may be null too. The default loaders read printer data through the sheet's printer, store
 * the result in the session and use the model's or the template's values when the data does not
 * qualify.
 */
#include "dproc/sheet/sheet_context.h"

#include <cstring>

#include "common/device/device_acquire.h"
#include "common/model/dev_options.h"
#include "common/paper/paper_geometry.h"
#include "common/settings/settings_accept.h"
#include "common/settings/settings_fixups.h"
#include "common/settings/settings_text.h"
#include "common/system/host_info.h"
#include "common/system/key_compare.h"
#include "common/system/port_address.h"
#include "dproc/devmode/settings_defaults.h"
#include "dproc/sheet/sheet_host.h"
#include "dproc/startup/model_loader.h"

namespace {

constexpr WCHAR kDefaultOEMDevValue[] = u"DefaultOEMDEV";

// The context of a window without one, and the empty session it leads to.
SHEETINSTANCE g_emptyInstance;
UICONTEXT g_emptyContext;

// The first byte of the session: whether there is one at all.
bool HasSession(const UICONTEXT* ctx) { return ctx && ctx->lParam; }

// Accepts null, so the result of OwnSheetSession can be passed in directly, as GetSheetBundleCtx
// does.
SELFDMODE* Bundle(const SHEETINSTANCE* session) { return session ? session->pCurBundle : nullptr; }

// A printer data value that is exactly `size` bytes, into `out`.
bool ReadPrinterBlock(HANDLE printer, LPCWSTR name, void* out, DWORD size)
{
    // GetSheetPrinter can return either of these: null for a hosted record without pParam,
    // INVALID_HANDLE_VALUE without a session.
    if (!printer || printer == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD type = 0;
    DWORD needed = 0;
    // A value shorter than the buffer also reads with ERROR_SUCCESS, so the size is compared as
    // well; a longer one fails with ERROR_MORE_DATA. After a failure `out` may be partly written
    // and must not be used.
    return GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, static_cast<BYTE*>(out), size, &needed) ==
               ERROR_SUCCESS &&
           needed == size;
}

}  // namespace

const UICONTEXT* GetDlgUIContext(HWND window)
{
    const auto* ctx = reinterpret_cast<const UICONTEXT*>(GetWindowLongPtrW(window, DWLP_USER));
    if (ctx) {
        return ctx;
    }
    // Zeroed each time it is handed out: what one window wrote through it never reaches another.
    std::memset(&g_emptyInstance, 0, sizeof g_emptyInstance);
    std::memset(&g_emptyContext, 0, sizeof g_emptyContext);
    // Linked only after the clearing above, which would otherwise wipe the pointer. The first byte
    // of the zeroed session is 0, the mark of an own session.
    g_emptyContext.lParam = reinterpret_cast<LPARAM>(&g_emptyInstance);
    return &g_emptyContext;
}

BOOL IsUICoreInstance(const UICONTEXT* ctx) { return OwnSheetSession(ctx) ? TRUE : FALSE; }

BYTE GetSheetHostKind(const UICONTEXT* ctx)
{
    // Byte 0 of a session is its form and byte 1 its kind, in both session types. Reading raw
    // bytes avoids having to know the type first.
    return HasSession(ctx) ? reinterpret_cast<const BYTE*>(ctx->lParam)[1] : 0;
}

BYTE GetSheetKindByte(const UICONTEXT* ctx) { return GetSheetHostKind(ctx); }

OEMDEV* GetSheetOEMDev(const UICONTEXT* ctx) { return SessionOEMDev(ctx); }

HANDLE GetSheetPrinter(const UICONTEXT* ctx)
{
    if (SHEETINSTANCE* own = OwnSheetSession(ctx)) {
        return own->hPrinter;
    }
    if (HostedRecord* rec = GetHostedRecord(ctx)) {
        return rec->pParam ? rec->pParam->hPrinter : nullptr;
    }
    return INVALID_HANDLE_VALUE;
}

// The flag passed here matters to hosted sessions only; an own session goes by its permission
// word.
BOOL IsDocChangeAllowed(const UICONTEXT* ctx) { return SessionChangeAllowed(ctx, DM_NOPERMISSION); }

BOOL IsDevChangeAllowed(const UICONTEXT* ctx) { return SessionChangeAllowed(ctx, DPS_NOPERMISSION); }

DEVMODEW* GetSheetDevMode(const UICONTEXT* ctx)
{
    if (SHEETINSTANCE* own = OwnSheetSession(ctx)) {
        SELFDMODE* bundle = Bundle(own);
        return bundle ? &bundle->docDMode.dmPublic : nullptr;
    }
    HostedRecord* rec = GetHostedRecord(ctx);
    return rec && rec->pParam ? rec->pParam->pPublicDM : nullptr;
}

LONG GetSheetHostFlag(const UICONTEXT* ctx)
{
    if (SHEETINSTANCE* own = OwnSheetSession(ctx)) {
        return own->nHostFlag;
    }
    HostedRecord* rec = GetHostedRecord(ctx);
    return rec ? rec->nHostFlag : 0;
}

SHEETWORK* GetSheetWork(const UICONTEXT* ctx) { return SessionWork(ctx); }

void* GetSheetOEMDevBackup(const UICONTEXT* ctx) { return SessionOEMDevBackup(ctx); }

void SetSheetChanged(const UICONTEXT* ctx)
{
    if (SHEETINSTANCE* own = OwnSheetSession(ctx)) {
        own->nChanged = 1;
    } else if (HostedRecord* rec = GetHostedRecord(ctx)) {
        rec->nChanged = 1;
    }
}

DEVOPTION* GetSheetDevOption(const UICONTEXT* ctx)
{
    if (SHEETINSTANCE* own = OwnSheetSession(ctx)) {
        SELFDMODE* bundle = Bundle(own);
        return bundle ? &bundle->devDMode.DevOption : nullptr;
    }
    HostedRecord* rec = GetHostedRecord(ctx);
    return rec ? &rec->devOption : nullptr;
}

DEVUSERINFO* GetSheetDevUserInfo(const UICONTEXT* ctx)
{
    if (SHEETINSTANCE* own = OwnSheetSession(ctx)) {
        SELFDMODE* bundle = Bundle(own);
        return bundle ? &bundle->devDMode.UserInfo : nullptr;
    }
    HostedRecord* rec = GetHostedRecord(ctx);
    // The record is tested first, so lParam is read as a HostedSheet only once the session is
    // known to be hosted.
    if (!rec || reinterpret_cast<const HostedSheet*>(ctx->lParam)->byKind != kHostWrapped) {
        return nullptr;
    }
    return &rec->devUserInfo;
}

ACQDEVINFO* GetSheetAcquiredDevInfo(const UICONTEXT* ctx)
{
    if (SHEETINSTANCE* own = OwnSheetSession(ctx)) {
        return &own->AcqDevInfo;
    }
    HostedRecord* rec = GetHostedRecord(ctx);
    return rec ? &rec->acqDevInfo : nullptr;
}

ULONG_PTR GetSheetBundleCtx(const UICONTEXT* ctx)
{
    SELFDMODE* bundle = Bundle(OwnSheetSession(ctx));
    return bundle ? bundle->devDMode.UserInfo.Context : 0;
}

BOOL IsDocumentSheet(const UICONTEXT* ctx)
{
    if (SHEETINSTANCE* own = OwnSheetSession(ctx)) {
        return own->nSheetKind == SHEET_Document || own->nSheetKind == SHEET_Advanced;
    }
    if (HostedRecord* rec = GetHostedRecord(ctx)) {
        // Without pParam the flags count as 0, which makes a document sheet. DM_USER_DEFAULT alone
        // gives FALSE; together with DM_ADVANCED it gives TRUE.
        const DWORD flags = rec->pParam ? rec->pParam->dwFlags : 0;
        return (flags & DM_ADVANCED) != 0 || (flags & DM_USER_DEFAULT) == 0;
    }
    return TRUE;
}

int GetSheetNupOrientation(const UICONTEXT* ctx)
{
    // This also catches a null context, for which OwnSheetSession gives no session.
    if (!OwnSheetSession(ctx)) {
        return 2;
    }
    const OEMDEV* oem = GetSheetOEMDev(ctx);
    return oem ? IsNupSheetLandscape(oem) : 2;
}

OPTIONROW146* GetNupOptionTable(const UICONTEXT* ctx, BOOL withPoster)
{
    if (!HasSession(ctx)) {
        return nullptr;
    }
    // A missing own session means a hosted one here, because the check above has already turned
    // away contexts without a session.
    const bool hostedNt4 = !OwnSheetSession(ctx) && GetOSVersionClass() == 0;
    OptionTableId id;
    if (withPoster) {
        id = hostedNt4 ? OT_NupHosted : OT_Nup;
    } else {
        id = hostedNt4 ? OT_NupNoPosterHosted : OT_NupNoPoster;
    }
    return GetOptionRows<OPTIONROW146>(id);
}

BOOL ReadDefaultOEMDev(HANDLE printer, OEMDEV* out)
{
    return out && ReadPrinterBlock(printer, kDefaultOEMDevValue, out, sizeof(OEMDEV)) ? TRUE : FALSE;
}

// Builds the defaults in a local block and copies them out only when complete, so neither the
// session's copy nor `out` is seen half filled. The session's copy is refreshed even when `out` is
// null.
BOOL LoadSheetDefaultOEMDev(const MODELINFO* mi, const UICONTEXT* ctx, OEMDEV* out)
{
    if (!HasSession(ctx)) {
        return FALSE;
    }
    void* copy = nullptr;
    if (SHEETINSTANCE* own = OwnSheetSession(ctx)) {
        copy = own->abDefaultOEMDev;
    } else if (HostedRecord* rec = GetHostedRecord(ctx)) {
        copy = &rec->defaultOEMDev;
    } else {
        return FALSE;
    }
    const HANDLE printer = GetSheetPrinter(ctx);
    OEMDEV defaults{};
    // The size test comes first, since only a full block can be examined by
    // IsAcceptedSettingsBlock. The accepted block is then taken over in place, as source and
    // target are the same.
    if (ReadDefaultOEMDev(printer, &defaults) && IsAcceptedSettingsBlock(&defaults)) {
        TakeSettingsBlockFromOutside(&defaults, &defaults);
    } else {
        BYTE unit = 0;
        // Has to run before the copy below: it refreshes the template itself, and a copy taken
        // earlier would miss the locale's paper. The unit it reports is not used here.
        SetLocalePaperDefaults(mi, &unit);
        std::memcpy(&defaults, GetSettingsTemplate(), sizeof defaults);
        // Works on the local copy, so this printer's colour default does not get into the shared
        // template.
        ApplyMonoDriverColor(&defaults, printer, nullptr);
    }
    std::memcpy(copy, &defaults, sizeof defaults);
    if (out) {
        std::memcpy(out, &defaults, sizeof defaults);
    }
    return TRUE;
}

BOOL GetSheetDefaultOEMDev(const UICONTEXT* ctx, OEMDEV* out)
{
    return LoadSheetDefaultOEMDev(GetModelInfo(), ctx, out);
}

DEVOPTION* LoadSheetDefaultDevOption(const UICONTEXT* ctx)
{
    DEVOPTION* copy = nullptr;
    if (SHEETINSTANCE* own = OwnSheetSession(ctx)) {
        copy = &own->DefaultDevOption;
    } else if (HostedRecord* rec = GetHostedRecord(ctx)) {
        copy = &rec->defaultDevOption;
    } else {
        return nullptr;
    }
    // The read goes straight into the session's copy. On failure the whole block is replaced by
    // the default image, so nothing of a partial read remains.
    if (!ReadPrinterDefaultDevOption(GetSheetPrinter(ctx), GetDevOptionDefs(), GetModelInfo(), GetMediaListSet(),
                                     copy)) {
        *copy = *DevOptionDefaultImage();
    }
    return copy;
}

void StoreSheetDevAddress(HWND, const UICONTEXT* ctx)
{
    SHEETWORK* work = GetSheetWork(ctx);
    if (!work) {
        return;
    }
    // The device option block is passed as a pointer that can be null, for an own session without
    // a bundle.
    GetDevAddressForPrinter(GetSheetPrinter(ctx), GetSheetDevOption(ctx), work->szDevAddress,
                            sizeof(work->szDevAddress));
}

BOOL IsDevOptionValueInList(const DEVOPTION* devOption, const DEVOPTIONDEF* options, LPCSTR optionKey, LPCSTR valueKey)
{
    if (!devOption || !options || !optionKey || !valueKey) {
        return FALSE;
    }
    // The option table has no count; it ends at the first entry with an empty key. The same holds
    // for the value lists below.
    for (DWORD i = 0; options[i].hd.szKey[0]; ++i) {
        if (!SameKeyExact(options[i].hd.szKey, optionKey)) {
            continue;
        }
        // `i` is also the index into OptionValue, so an option listed beyond the block's
        // kDevOptionValues slots has no stored value to compare.
        if (i >= static_cast<DWORD>(kDevOptionValues)) {
            return FALSE;
        }
        // The block holds the index of the option's value in its value list.
        const OPTIONROW* values = options[i].pValues;
        for (DWORD v = 0; values && values[v].hd.szKey[0]; ++v) {
            if (SameKeyExact(values[v].hd.szKey, valueKey)) {
                // With the option at index 2 and valueKey at index 1 of its list, the answer is
                // TRUE exactly when OptionValue[2] is 1.
                return v == devOption->OptionValue[i];
            }
        }
        return FALSE;
    }
    return FALSE;
}

BOOL IsDevOptionValue(const DEVOPTION* devOption, LPCSTR optionKey, LPCSTR valueKey)
{
    return IsDevOptionValueInList(devOption, GetDevOptionDefs(), optionKey, valueKey);
}
