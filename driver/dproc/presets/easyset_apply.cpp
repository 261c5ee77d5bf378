#include "dproc/presets/easyset_apply.h"

#include <cstdint>
#include <cstring>

#include "common/system/field_text.h"
#include "common/system/printer_info.h"
#include "dproc/exports.h"
#include "dproc/presets/easyset_oemdev.h"
#include "dproc/presets/easyset_page.h"
#include "dproc/settings_file/ini_doc.h"
#include "dproc/settings_file/settings_docs.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/sheet_fixups.h"
#include "dproc/startup/model_loader.h"
#include "dproc/store/driver_facts.h"
#include "dproc/store/ovl_form_list.h"
#include "dproc/texts/disp_tables.h"

namespace {

// The fix-ups every preset's settings go through before they are taken or compared.
void Normalise(const UICONTEXT* ctx, OEMDEV* oem)
{
    FixDModeAll(ctx, oem);
    SyncWMarkSelection(ctx, oem);
    ClampListPositions(ctx, oem);
}

// A LocalAlloc copy of `count` watermarks (each font-checked); null for none or no memory.
WMINFO* CopyWatermarks(const WMINFO* from, DWORD count)
{
    if (!from || count == 0) {
        return nullptr;
    }
    auto* copy = static_cast<WMINFO*>(LocalAlloc(LPTR, count * sizeof(WMINFO)));
    if (copy) {
        std::memcpy(copy, from, count * sizeof(WMINFO));
        for (DWORD i = 0; i < count; ++i) {
            TerminateFieldTextW(copy[i].szWmkTitle, sizeof copy[i].szWmkTitle);
            FixWMarkFontFace(&copy[i]);
        }
    }
    return copy;
}

bool HasTitle(const WMINFO* marks, DWORD count, const WCHAR* title)
{
    for (DWORD i = 0; marks && i < count; ++i) {
        if (FieldTextEqualsW(marks[i].szWmkTitle, sizeof marks[i].szWmkTitle, title)) {
            return true;
        }
    }
    return false;
}

bool OrderNames(const WMORDER* order, DWORD count, LONG isPublic, const void* titleField, size_t titleBytes)
{
    WCHAR title[32];
    GetFieldTextW(titleField, titleBytes, title, 32);
    for (DWORD i = 0; i < count; ++i) {
        if ((order[i].bPublic != 0) == (isPublic != 0) &&
            FieldTextEqualsW(order[i].szName, sizeof order[i].szName, title)) {
            return true;
        }
    }
    return false;
}

// The preset's watermark order merged with the sheet's watermark lists: the entries that name an
// existing watermark, then the shared and then the personal watermarks no kept entry names.
void MergeWatermarkOrder(SHEETWORK* work, const WMORDER* presetOrder, DWORD presetCount)
{
    auto* merged = static_cast<WMORDER*>(LocalAlloc(LPTR, kMaxWMarkOrder * sizeof(WMORDER)));
    if (!merged) {
        return;
    }
    DWORD n = 0;
    for (DWORD i = 0; presetOrder && i < presetCount && n < kMaxWMarkOrder; ++i) {
        WCHAR name[32];
        GetFieldTextW(presetOrder[i].szName, sizeof presetOrder[i].szName, name, 32);
        const bool exists = presetOrder[i].bPublic ? HasTitle(work->pPublicWMarks, work->dwPublicWMarkCount, name)
                                                   : HasTitle(work->pPrivateWMarks, work->dwPrivateWMarkCount, name);
        if (exists) {
            merged[n] = presetOrder[i];
            merged[n].bPublic = presetOrder[i].bPublic ? 1 : 0;
            SetFieldTextW(merged[n].szName, sizeof merged[n].szName, name);
            ++n;
        }
    }
    const DWORD kept = n;
    if (kept < work->dwPublicWMarkCount + work->dwPrivateWMarkCount) {
        for (LONG isPublic = 1; isPublic >= 0; --isPublic) {
            const WMINFO* marks = isPublic ? work->pPublicWMarks : work->pPrivateWMarks;
            const DWORD count = isPublic ? work->dwPublicWMarkCount : work->dwPrivateWMarkCount;
            for (DWORD i = 0; marks && i < count && n < kMaxWMarkOrder; ++i) {
                if (!OrderNames(merged, kept, isPublic, marks[i].szWmkTitle, sizeof marks[i].szWmkTitle)) {
                    merged[n].bPublic = isPublic;
                    GetFieldTextW(marks[i].szWmkTitle, sizeof marks[i].szWmkTitle, merged[n].szName, 32);
                    ++n;
                }
            }
        }
    }
    if (work->pWMarkOrder) {
        LocalFree(work->pWMarkOrder);
    }
    work->pWMarkOrder = merged;
    work->dwWMarkOrderCount = n;
}

// One of the sheet's watermark lists (shared or personal) becomes a copy of at most `limit` of
// `from`; when memory runs out it stays as it was.
void ReplaceWatermarks(SHEETWORK* work, bool shared, const WMINFO* from, DWORD fromCount, DWORD limit)
{
    const DWORD count = fromCount < limit ? fromCount : limit;
    WMINFO* copy = CopyWatermarks(from, count);
    if (!copy && count != 0) {
        return;
    }
    WMINFO* old = shared ? work->pPublicWMarks : work->pPrivateWMarks;
    if (old) {
        LocalFree(old);
    }
    // The work area is packed: its members are assigned, never bound to references.
    if (shared) {
        work->pPublicWMarks = copy;
        work->dwPublicWMarkCount = copy ? count : 0;
    } else {
        work->pPrivateWMarks = copy;
        work->dwPrivateWMarkCount = copy ? count : 0;
    }
}

// The preset's watermarks into the sheet's lists, then the merged order.
void TakeWatermarks(const UICONTEXT* ctx, SHEETWORK* work, const SETTINGREC& rec)
{
    WCHAR printerName[MAX_PATH] = {};
    const bool admin =
        GetPrinterNameByHandle(GetSheetPrinter(ctx), printerName, MAX_PATH) && CanAdministerPrinter(printerName) != 0;
    if (rec.hdr.byContent[CONTENT_PublicWMarks] && admin) {
        ReplaceWatermarks(work, true, rec.pPublicWMarks, rec.dwPublicWMarkCount, kMaxPublicWMarks);
    }
    ReplaceWatermarks(work, false, rec.pPrivateWMarks, rec.dwPrivateWMarkCount, kMaxPrivateWMarks);
    MergeWatermarkOrder(work, rec.pWMarkOrder, rec.dwWMarkOrderCount);
}

// The sheet's overlays: its form files, or in device mode the device's overlays the user took.
DWORD OverlayCount(const SHEETWORK* work)
{
    const OvlFormList* list = work ? work->pOvlForms : nullptr;
    DWORD n = 0;
    for (const OvlFormNode* f = GetOvlFormListHead(list); f; f = f->pNext) {
        ++n;
    }
    for (const DevOvlNode* d = list ? GetDevOvlListHead(list->pDevOvls) : nullptr; d; d = d->pNext) {
        n += d->bTaken ? 1 : 0;
    }
    return n;
}

// The preset's overlays become the sheet's overlay list: form files again through the form-file
// check (a file that is missing or no form file is left out, a path listed twice is taken once), or
// the device's overlays by identifier and kind, named and taken (one of the same identifier and
// kind once). A sheet without an overlay list is left as it is.
void TakeOverlays(SHEETWORK* work, const SETTINGREC& rec)
{
    OvlFormList* list = work->pOvlForms;
    if (!list) {
        return;
    }
    const MODELINFO* mi = GetModelInfo();
    if (mi && mi->aFeature[MF_Overlay]) {
        while (OvlFormNode* node = GetOvlFormListHead(list)) {
            RemoveOvlFormNode(list, node);
        }
        for (DWORD i = 0; rec.pOverlays && i < rec.dwOverlayCount; ++i) {
            WCHAR path[kOverlayPathChars] = {};
            GetFieldTextW(rec.pOverlays[i].szPath, sizeof rec.pOverlays[i].szPath, path, kOverlayPathChars);
            if (path[0] && !FindOvlFormByPath(list, path)) {
                AddOvlFormFile(list, path);
            }
        }
        return;
    }
    DevOvlList* device = list->pDevOvls;
    if (!device) {
        return;
    }
    while (DevOvlNode* node = GetDevOvlListHead(device)) {
        RemoveDevOvlNode(device, node);
    }
    for (DWORD i = 0; rec.pOverlays && i < rec.dwOverlayCount; ++i) {
        const OverlayEntry& e = rec.pOverlays[i];
        CHAR id[kOverlayIdBytes] = {};
        lstrcpynA(id, e.szFname, kOverlayIdBytes);
        if (!id[0]) {
            continue;
        }
        if (DevOvlNode* node = AddDevOvlNode(device, id, e.nKind)) {
            lstrcpynA(node->szName, e.szFormName, sizeof node->szName);
            node->bTaken = 1;
        }
    }
}

struct RecHolder {
    SETTINGREC* rec = nullptr;
    ~RecHolder() { FreeSettingRec(rec); }
};

}  // namespace

BOOL ApplyEasySet(const EASYSETNODE* node, const UICONTEXT* ctx)
{
    OEMDEV* oem = GetSheetOEMDev(ctx);
    SHEETWORK* work = GetSheetWork(ctx);
    if (!node || !oem || !work) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The preset's text parsed once: for its "OEMDEV" section (a preset without one is not
    // applied) and for its settings.
    INIDOC* doc = Ini_ParseBuffer(node->pText, node->hdr.dwTextLen);
    if (!doc || !Ini_FindSection(doc, u"OEMDEV")) {
        Ini_Free(doc);
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    // A preset whose values its settings cannot take is not applied (its values are logged).
    if (!TakesEasySetValues(node, *oem)) {
        Ini_Free(doc);
        return FALSE;
    }
    OEMDEV settings = *oem;
    RecHolder r;
    r.rec = ReadPresetDocFrom(&node->hdr, doc, &settings);
    const DWORD error = GetLastError();
    Ini_Free(doc);
    if (!r.rec) {
        SetLastError(error);
        return FALSE;
    }
    KeepCarriedOnlyFields(*oem, &settings);
    const SETTINGREC& rec = *r.rec;
    if (rec.hdr.byContent[CONTENT_PerPageLists]) {
        for (int n = 0; n < kInterSheetLists; ++n) {
            if (INTERSHEETLIST* copy = CopyInterSheetList(rec.apInterSheet[n])) {
                FreeInterSheetList(work->apPerPageLists[n]);
                work->apPerPageLists[n] = copy;
            }
        }
    }
    if (rec.hdr.byContent[CONTENT_Overlays]) {
        TakeOverlays(work, rec);
    }
    if (rec.hdr.byContent[CONTENT_Watermarks]) {
        TakeWatermarks(ctx, work, rec);
    }
    std::memset(settings.szEasySetName, 0, sizeof settings.szEasySetName);
    if (node->bBuiltIn) {
        settings.byEasySetKind = kEasySetKindDefault;
        OEMDEV defaults{};
        if (GetSheetDefaultOEMDev(ctx, &defaults)) {
            settings.nOutputMethod = defaults.nOutputMethod;
        }
    } else {
        settings.byEasySetKind = node->bPersonal ? kEasySetKindPersonal : kEasySetKindShared;
        GetFieldTextW(node->hdr.szName, sizeof node->hdr.szName, settings.szEasySetName, kEasySetNameChars);
    }
    Normalise(ctx, &settings);
    *oem = settings;
    WCHAR printerName[MAX_PATH] = {};
    GetPrinterNameByHandle(GetSheetPrinter(ctx), printerName, MAX_PATH);
    Prc_UpdateCmnDModeArea(GetSheetDevMode(ctx), oem, nullptr, GetSheetBundleCtx(ctx), printerName);
    return TRUE;
}

LONG PreviewEasySet(const UICONTEXT* ctx, const EASYSETNODE* node, OEMDEV* oem)
{
    if (!ReadEasySetOEMDev(node, oem)) {
        return 0;
    }
    Normalise(ctx, oem);
    return 1;
}

LONG IsEasySetMatching(const UICONTEXT* ctx, const EASYSETNODE* node)
{
    const OEMDEV* current = GetSheetOEMDev(ctx);
    if (!current || !node) {
        return 0;
    }
    OEMDEV now = *current;
    OEMDEV preset = *current;
    if (!ReadEasySetOEMDev(node, &preset)) {
        return 0;
    }
    if (node->bBuiltIn) {
        // Applying the Default keeps the sheet's default output method; so does the comparison.
        OEMDEV defaults{};
        if (GetSheetDefaultOEMDev(ctx, &defaults)) {
            preset.nOutputMethod = defaults.nOutputMethod;
        }
    }
    Normalise(ctx, &preset);
    Normalise(ctx, &preset);
    Normalise(ctx, &now);
    return std::memcmp(&now, &preset, sizeof now) == 0 ? 1 : 0;
}

void SelectRememberedEasySet(const UICONTEXT* ctx, EASYSETLIST* list, BOOL check)
{
    const OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!list || !oem) {
        return;
    }
    list->pSel = nullptr;
    WCHAR name[kEasySetNameChars] = {};
    LONG personal = 0;
    switch (oem->byEasySetKind) {
    case kEasySetKindDefault:
        lstrcpynW(name, GetUiText(UT_EasySetDefaults), kEasySetNameChars);
        break;
    case kEasySetKindShared:
    case kEasySetKindPersonal:
        GetFieldTextW(oem->szEasySetName, sizeof oem->szEasySetName, name, kEasySetNameChars);
        personal = oem->byEasySetKind == kEasySetKindPersonal ? 1 : 0;
        break;
    default:
        return;
    }
    if (name[0] == 0) {
        return;
    }
    EASYSETNODE* node = FindEasySet(list, name, personal);
    if (!node) {
        return;
    }
    if (check && !IsEasySetMatching(ctx, node)) {
        return;
    }
    list->pSel = node;
    if (check) {
        ApplyEasySet(node, ctx);
    }
}

LONG ClampListPositionsByCount(DWORD overlayCount, DWORD publicWMarkCount, DWORD privateWMarkCount, OEMDEV* oem)
{
    if (!oem) {
        return 0;
    }
    if (overlayCount > 0) {
        if (oem->nFormListPos < 0 || static_cast<DWORD>(oem->nFormListPos) >= overlayCount) {
            oem->nFormListPos = 0;
        }
    } else {
        oem->bOverlay = 0;
        oem->nFormListPos = -1;
    }
    if (static_cast<uint64_t>(oem->wWmkListPos) >= static_cast<uint64_t>(publicWMarkCount) + privateWMarkCount) {
        oem->wWmkListPos = 0;
        return 1;
    }
    return 0;
}

LONG ClampListPositions(const UICONTEXT* ctx, OEMDEV* oem)
{
    const SHEETWORK* work = GetSheetWork(ctx);
    return ClampListPositionsByCount(OverlayCount(work), work && work->pPublicWMarks ? work->dwPublicWMarkCount : 0,
                                     work && work->pPrivateWMarks ? work->dwPrivateWMarkCount : 0, oem);
}

void ForgetRememberedEasySet(OEMDEV* oem)
{
    if (!oem) {
        return;
    }
    oem->byEasySetKind = kEasySetUntitled;
    std::memset(oem->szEasySetName, 0, sizeof oem->szEasySetName);
}
