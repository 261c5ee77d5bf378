/*
 * Applies the settings fix-ups to the sheet a page belongs to and keeps its embedded watermark in
 * step with the watermark lists. The short wrappers fetch the sheet's OEMDEV and pass it to the
 * matching DM routine; the poster and booklet ones first collect facts about the host and printer
 * and do nothing in own sessions. SyncWMarkSelection walks the order list, resolves each entry to
 * a public or private record by name, and compares records after FixWMarkFontFace has been run on
 * copies of them.
 */
#include "dproc/sheet/sheet_fixups.h"

#include <cstddef>
#include <cstring>

#include "common/settings/settings_fixups.h"
#include "common/system/field_text.h"
#include "common/system/font_face.h"
#include "common/system/host_info.h"
#include "dproc/devmode/settings_defaults.h"
#include "dproc/library/model_record.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/sheet_host.h"
#include "dproc/texts/watermark_lists.h"

namespace {

// Two text fields hold the same text (bytes behind the terminators do not count).
template <size_t Bytes>
bool SameTextW(const void* a, const void* b)
{
    // Lengths are compared first, so memcmp covers only the characters both texts have, and a text
    // that merely begins like the other does not match.
    const size_t la = FieldTextLengthW(a, Bytes);
    return la == FieldTextLengthW(b, Bytes) && std::memcmp(a, b, la * sizeof(WCHAR)) == 0;
}

// The fields a watermark is recognised by: its key, title, text and face, style, size, colour,
// angle, positions and frame.
bool SameWatermark(const WMINFO& a, const WMINFO& b)
{
    const size_t ka = FieldTextLengthA(a.szKey, sizeof a.szKey);
    return ka == FieldTextLengthA(b.szKey, sizeof b.szKey) && std::memcmp(a.szKey, b.szKey, ka) == 0 &&
           SameTextW<sizeof a.szWmkTitle>(a.szWmkTitle, b.szWmkTitle) &&
           SameTextW<sizeof a.szWmkStr>(a.szWmkStr, b.szWmkStr) &&
           SameTextW<sizeof a.szFontName>(a.szFontName, b.szFontName) && a.nStyle == b.nStyle && a.wSize == b.wSize &&
           a.nAngle == b.nAngle && a.wFrame == b.wFrame && a.crColor == b.crColor && a.ptWmkPos.x == b.ptWmkPos.x &&
           a.ptWmkPos.y == b.ptWmkPos.y && a.ptStrPOS.x == b.ptStrPOS.x && a.ptStrPOS.y == b.ptStrPOS.y;
}

// The list an order entry names.
const WMINFO* EntryList(const SHEETWORK& work, const WMORDER& entry, DWORD* count)
{
    // The count is set even when the list pointer is null, so callers have to test the pointer
    // before they loop.
    if (entry.bPublic) {
        *count = work.dwPublicWMarkCount;
        return work.pPublicWMarks;
    }
    *count = work.dwPrivateWMarkCount;
    return work.pPrivateWMarks;
}

bool HasName(const WMINFO& wm, const WMORDER& entry)
{
    // Both fields are read with the title's size, so szName must be at least as large as
    // szWmkTitle.
    return SameTextW<sizeof wm.szWmkTitle>(wm.szWmkTitle, entry.szName);
}

// The host's item that refuses posters and booklets when it selects 1.
constexpr WORD kHostItemNoPosterBooklet = 419;
// The first version class that has that item (Windows 2000).
constexpr int kHostItemVersionClass = 1;

// What the hosted fix-ups know of the sheet's host and printer; false for the printer interface's
// own sessions.
bool HostedFacts(const UICONTEXT* ctx, HostedSheetFacts* facts)
{
    HostedRecord* rec = GetHostedRecord(ctx);
    if (!rec) {
        return false;
    }
    // Asks about the sheet's printer at each call; nothing is cached between fix-ups.
    facts->rawOnly = IsPrinterRawOnly(GetSheetPrinter(ctx));
    facts->hostRefuses = FALSE;
    if (rec->pParam && GetOSVersionClass() >= kHostItemVersionClass) {
        const OPTITEM* item = FindHostItem(rec->pParam->pDrvOptItems, rec->pParam->cDrvOptItems,
                                           MAKEINTRESOURCEW(kHostItemNoPosterBooklet));
        // An item that is not found counts as no refusal.
        facts->hostRefuses = item && item->Sel == 1;
    }
    return true;
}

BOOL ChangedFrom(const OEMDEV& before, const OEMDEV& after)
{
    // Compares the whole record byte by byte, unlike SameWatermark. A record that differs only
    // behind a text's terminator therefore still counts as a change.
    return before.wWmkListPos != after.wWmkListPos || std::memcmp(&before.WmkInfo, &after.WmkInfo, sizeof(WMINFO)) != 0;
}

}  // namespace

BOOL FixBindingEdge(const UICONTEXT* ctx)
{
    const MODELINFO* mi = GetModelInfo();
    OEMDEV* oem = GetSheetOEMDev(ctx);
    return oem && mi && mi->aFeature[MF_BindingEdge] ? FixBindingEdgeDM(mi, oem) : FALSE;
}

BOOL FixNupStyle(const UICONTEXT* ctx)
{
    OEMDEV* oem = GetSheetOEMDev(ctx);
    return oem ? FixNupStyleDM(oem) : FALSE;
}

BOOL FixStapleOp(const UICONTEXT* ctx)
{
    OEMDEV* oem = GetSheetOEMDev(ctx);
    return oem ? FixStapleOpDM(GetModelInfo(), oem) : FALSE;
}

BOOL FixBookletBinding(const UICONTEXT* ctx)
{
    OEMDEV* oem = GetSheetOEMDev(ctx);
    return oem ? FixBookletBindingDM(oem) : FALSE;
}

BOOL FixPosterNup(const UICONTEXT* ctx)
{
    OEMDEV* oem = GetSheetOEMDev(ctx);
    HostedSheetFacts facts{};
    // HostedFacts fails for own sessions, so the fix-up is skipped there and the facts are not
    // used unfilled.
    return oem && HostedFacts(ctx, &facts) ? FixPosterNupDM(GetModelInfo(), oem, *GetSettingsTemplate(), facts) : FALSE;
}

BOOL FixBookletPrintType(const UICONTEXT* ctx)
{
    OEMDEV* oem = GetSheetOEMDev(ctx);
    HostedSheetFacts facts{};
    return oem && HostedFacts(ctx, &facts) ? FixBookletPrintTypeDM(oem, *GetSettingsTemplate(), facts) : FALSE;
}

BOOL FixDModeAll(const UICONTEXT* ctx, OEMDEV* oem)
{
    if (!ctx || !ctx->lParam || !oem) {
        return FALSE;
    }
    HostedSheetFacts facts{};
    const bool hosted = HostedFacts(ctx, &facts);
    // The null pointer tells FixDModeAllDM that the sheet is not hosted. Here `ctx` supplies only
    // the facts; the settings changed are those of `oem`, which need not be the sheet's.
    return FixDModeAllDM(GetModelInfo(), oem, *GetSettingsTemplate(), hosted ? &facts : nullptr);
}

BOOL FixWMarkFontFace(WMINFO* wm)
{
    if (!wm) {
        return FALSE;
    }
    WCHAR face[LF_FACESIZE];
    GetFieldTextW(wm->szFontName, sizeof wm->szFontName, face, LF_FACESIZE);
    HDC dc = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
    LOGFONTW lf{};
    // Without a display DC the face counts as not installed, and the fallback is applied.
    const bool installed = dc && FindFontByFace(dc, 0, face, 0, &lf);
    if (dc) {
        DeleteDC(dc);
    }
    if (installed) {
        return FALSE;
    }
    // The model's default watermark face (the face of a new watermark; "Arial" without one).
    const WMINFO& model = GetNewWatermarkTemplate();
    WCHAR fallback[LF_FACESIZE];
    GetFieldTextW(model.szFontName, sizeof model.szFontName, fallback, LF_FACESIZE);
    if (!fallback[0]) {
        CopyWideCut(fallback, LF_FACESIZE, u"Arial");
    }
    // Taken before the field is overwritten. A missing face that already is the fallback gives
    // FALSE, since replacing it by itself changes nothing.
    const bool wasFallback = lstrcmpW(face, fallback) == 0;
    SetFieldTextW(wm->szFontName, sizeof wm->szFontName, fallback);
    return wasFallback ? FALSE : TRUE;
}

BOOL SyncWMarkSelection(const UICONTEXT* ctx, OEMDEV* oem)
{
    SHEETWORK* work = GetSheetWork(ctx);
    if (!oem || !work || !oem->bWmk || work->dwWMarkOrderCount == 0 || !work->pWMarkOrder) {
        return FALSE;
    }
    // A full copy, because `oem` is changed in place and the return value depends on how it was
    // before.
    const OEMDEV before = *oem;
    const WMORDER* order = work->pWMarkOrder;
    const DWORD entries = work->dwWMarkOrderCount;
    // The font fix is made on a copy, so the embedded record of `oem` stays untouched if no list
    // record matches.
    WMINFO embedded = oem->WmkInfo;
    FixWMarkFontFace(&embedded);
    for (DWORD k = 0; k < entries; ++k) {
        DWORD count = 0;
        const WMINFO* list = EntryList(*work, order[k], &count);
        for (DWORD i = 0; list && i < count; ++i) {
            // Names need not be unique: a record with the right name but other contents fails
            // SameWatermark below, and the search goes on to the next one.
            if (!HasName(list[i], order[k])) {
                continue;
            }
            WMINFO candidate = list[i];
            FixWMarkFontFace(&candidate);
            if (SameWatermark(candidate, embedded)) {
                // The position is an index into the order list, not into the public or private
                // list the record came from.
                oem->wWmkListPos = static_cast<WORD>(k);
                oem->WmkInfo = candidate;
                return ChangedFrom(before, *oem);
            }
        }
    }
    // Reached when no record equals the embedded one, for instance after its list record was
    // edited. With 4 entries a stored position of 2 is kept, while 6 becomes 0.
    const DWORD pos = oem->wWmkListPos < entries ? oem->wWmkListPos : 0;
    DWORD count = 0;
    const WMINFO* list = EntryList(*work, order[pos], &count);
    for (DWORD i = 0; list && i < count; ++i) {
        // Only the name counts here, so the list's version replaces the embedded contents. If no
        // record has the name, the embedded one stays and only the position is settled.
        if (HasName(list[i], order[pos])) {
            WMINFO chosen = list[i];
            FixWMarkFontFace(&chosen);
            oem->WmkInfo = chosen;
            break;
        }
    }
    oem->wWmkListPos = static_cast<WORD>(pos);
    return ChangedFrom(before, *oem);
}
