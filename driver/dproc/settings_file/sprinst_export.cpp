// SPRINST_SettingExport: a printer's whole setting state as a full settings document.
#include <algorithm>
#include <cstring>

#include "common/settings/per_page_store.h"
#include "common/system/field_text.h"
#include "common/system/heap_block.h"
#include "dproc/devmode/custom_paper.h"
#include "dproc/exports.h"
#include "dproc/presets/easyset_build.h"
#include "dproc/presets/easyset_oemdev.h"
#include "dproc/settings_file/settings_docs.h"
#include "dproc/settings_file/sprinst.h"
#include "dproc/settings_file/sprinst_work.h"
#include "dproc/startup/model_loader.h"
#include "dproc/startup/model_settings.h"
#include "dproc/store/driver_facts.h"
#include "dproc/store/ovl_form_list.h"
#include "dproc/store/per_page_lists.h"
#include "dproc/store/watermark_sets.h"

namespace {

// The user's overlay list into the record: form file paths, or the device overlays taken.
bool FillOverlays(const SprinstNames& names, SETTINGREC& rec)
{
    const MODELINFO* mi = GetModelInfo();
    GlobalBlock<OverlayEntry> entries;
    // Room for the maximum is taken at once, so the loops need only compare count with
    // kMaxOverlays. An empty list still leaves an allocated array, with a count of 0.
    if (!entries.Allocate(kMaxOverlays)) {
        return false;
    }
    DWORD count = 0;
    // Models with the overlay feature keep form files, of which only the path is stored. Other
    // models, and a missing model description, use the device overlays.
    if (mi && mi->aFeature[MF_Overlay]) {
        OvlFormList* list = LoadOvlFormList(GetVendorName(), names.printer, names.driver);
        for (OvlFormNode* n = GetOvlFormListHead(list); n && count < kMaxOverlays; n = n->pNext) {
            lstrcpynW(entries[count++].szPath, n->szPath, kOverlayPathChars);
        }
        FreeOvlFormList(list);
    } else {
        DevOvlList* list = LoadDevOvlList(GetVendorName(), names.printer, names.driver);
        for (DevOvlNode* n = GetDevOvlListHead(list); n && count < kMaxOverlays; n = n->pNext) {
            // Skipped before count moves, so overlays not taken use up none of the kMaxOverlays
            // places.
            if (!n->bTaken) {
                continue;
            }
            OverlayEntry& e = entries[count++];
            lstrcpynA(e.szFname, n->szId, kOverlayIdBytes);
            lstrcpynA(e.szFormName, n->szName, kOverlayNameBytes);
            e.nKind = n->nKind;
        }
        FreeDevOvlList(list);
    }
    rec.pOverlays = entries.Release();
    rec.dwOverlayCount = count;
    return true;
}

// Moves a LocalAlloc'd set of records into a GlobalAlloc'd array of the record (at most `limit`).
template <typename T>
bool TakeSet(T* set, DWORD count, DWORD limit, T*& array, DWORD& arrayCount)
{
    // Takes over `set` whatever happens: it is freed when empty, when cut to the limit and when
    // the allocation fails, so callers must not use it afterwards. An empty set is a success that
    // leaves the array and its count untouched.
    count = std::min(count, limit);
    bool ok = true;
    if (set && count) {
        GlobalBlock<T> copy;
        if (copy.Allocate(count)) {
            std::memcpy(static_cast<void*>(copy.Get()), set, count * sizeof(T));
            array = copy.Release();
            arrayCount = count;
        } else {
            ok = false;
        }
    }
    if (set) {
        LocalFree(set);
    }
    return ok;
}

LONG FillRecord(HANDLE printer, const SprinstNames& names, SETTINGREC& rec)
{
    for (int n = 0; n < kInterSheetLists; ++n) {
        // Lists are numbered from 1 in the store and from 0 in the record. A null list is treated
        // as out of memory, so a list without rows has to come back as an object.
        INTERSHEETLIST* list = ReadInterSheetList(GetVendorName(), names.printer, names.driver, n + 1, FALSE);
        if (!list) {
            return SPRINST_NoMemory;
        }
        // A document holds at most 20 rows a list, as the sheets keep them.
        const DWORD rows = list->dwCount;  // a packed field: by value
        // Only the count is lowered: a stored list of 25 rows is exported as its first 20.
        list->dwCount = std::min(rows, kMaxPerPageRows);
        SetDefInterSheetList(list, n + 1);
        rec.apInterSheet[n] = list;
    }
    if (!FillOverlays(names, rec)) {
        return SPRINST_NoMemory;
    }
    WMINFO* publicMarks = nullptr;
    WMINFO* privateMarks = nullptr;
    WMORDER* order = nullptr;
    const DWORD publicCount = GetPublicWMarkList(printer, &publicMarks);
    const DWORD privateCount = GetPrivateWMarkList(GetVendorName(), names.printer, names.driver, &privateMarks);
    // The counts are cut to the same limits TakeSet applies below, so the order is worked out over
    // just the marks the record will keep. This has to come before TakeSet, which frees both mark
    // sets.
    const DWORD orderCount =
        GetWMarkOrder(GetVendorName(), names.printer, names.driver, std::min(publicCount, kMaxPublicWMarks),
                      publicMarks, std::min(privateCount, kMaxPrivateWMarks), privateMarks, &order);
    bool ok = TakeSet(publicMarks, publicCount, kMaxPublicWMarks, rec.pPublicWMarks, rec.dwPublicWMarkCount);
    // `&& ok` stands after the call on purpose. Written the other way round, an earlier failure
    // would skip the call and leak the set it was meant to free.
    ok = TakeSet(privateMarks, privateCount, kMaxPrivateWMarks, rec.pPrivateWMarks, rec.dwPrivateWMarkCount) && ok;
    ok = TakeSet(order, orderCount, kMaxWMarkOrder, rec.pWMarkOrder, rec.dwWMarkOrderCount) && ok;
    if (!ok) {
        return SPRINST_NoMemory;
    }
    if (ReadDevOptionOrDefault(printer, &rec.devOption) != SPRINST_OK) {
        return SPRINST_ReadDevDMode;
    }
    GetCustomPaperData(printer, &rec.customPapers);
    return SPRINST_OK;
}

}  // namespace

void FillSprinstHeader(HANDLE printer, EASYSETHDR* hdr)
{
    // The content flags stay 0, which does no harm here: a full document is run with all flags set
    // and does not consult the header's.
    std::memset(hdr, 0, sizeof *hdr);
    std::memcpy(hdr->dwMagic, kEasySetMagic, sizeof kEasySetMagic);
    // CheckSettingFileHeader accepts only version 1, and compares model and language with the same
    // two functions used here, so these values must change in step with it.
    hdr->dwVersionNum = 1;
    SetFieldTextW(hdr->szName, sizeof hdr->szName, u"DD-SETTING");
    SetFieldTextW(hdr->szModel, sizeof hdr->szModel, GetPrinterDriverName(printer));
    SetFieldTextW(hdr->szVersion, sizeof hdr->szVersion, kEasySetDriverVersion);
    SetFieldTextW(hdr->szSystem, sizeof hdr->szSystem, GetDriverEnvironment());
    SetFieldTextW(hdr->szLanguage, sizeof hdr->szLanguage, GetUILangTag());
}

LONG SprinstExport(LPCSTR printerName, LPCSTR path)
{
    SprinstCall call;
    if (LONG rc = BeginSprinstCall(printerName, path, SPRINST_WriteFile, PRINTER_ACCESS_USE, 0, call);
        rc != SPRINST_OK) {
        return rc;
    }
    const SprinstNames& names = call.names;
    const SprinstPrinter& printer = call.printer;
    const OEMDEV* oem = call.oem;
    // The legacy user and account fields are never written into a file.
    GlobalBlock<OEMDEV> settings;
    // The copy lets the fields be cleared without altering the DEVMODE that call.oem points into.
    // It is declared before the record that borrows it and so outlives it.
    if (!settings.Allocate(1)) {
        return SPRINST_NoMemory;
    }
    *settings.Get() = *oem;
    ClearCarriedOnlyFields(settings.Get());

    SprinstRecord rec;
    FillSprinstHeader(printer.handle, &rec.rec.hdr);
    rec.rec.pOemDev = settings.Get();
    if (LONG rc = FillRecord(printer.handle, names, rec.rec); rc != SPRINST_OK) {
        return rc;
    }
    INIDOC* doc = Ini_New();
    if (!doc) {
        return SPRINST_NoMemory;
    }
    // The file is written only when every section was, so a document with a failed section does
    // not reach the disk. Either failure gives the same result code, and the document is freed in
    // both cases.
    const bool written = SerializeFullSettingDoc(kIniWrite, doc, &rec.rec) && Ini_SaveFile(doc, call.file);
    Ini_Free(doc);
    return written ? SPRINST_OK : SPRINST_WriteFile;
}
