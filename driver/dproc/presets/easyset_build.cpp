/*
 * Makes preset nodes from settings, files, printer data or a node's own text. Each maker brings a
 * settings document to the wanted state and then has NodeOfDoc render it, with the header in the
 * text and the node's header struct taken from the same values. The sheet's preset list is built
 * on top of this: the built-in Default first, then the stored shared and personal presets, then
 * the user's order, and the selection last.
 */
#include "dproc/presets/easyset_build.h"

#include <cstring>

#include "common/system/field_text.h"
#include "common/system/heap_block.h"
#include "common/system/printer_info.h"
#include "dproc/presets/easyset_apply.h"
#include "dproc/presets/easyset_oemdev.h"
#include "dproc/presets/easyset_store.h"
#include "dproc/settings_file/settings_docs.h"
#include "dproc/settings_file/sprinst.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/startup/model_loader.h"
#include "dproc/store/driver_facts.h"
#include "dproc/store/ovl_form_list.h"
#include "dproc/store/per_page_lists.h"
#include "dproc/texts/disp_tables.h"
#include "dproc/texts/watermark_lists.h"

namespace {

// The largest "DefaultEasySet" taken: the UTF-16 form of the largest settings file.
constexpr DWORD kMaxDefaultTextBytes = 2 * kIniFileMaxBytes;

// Frees the document when the scope ends, so early returns need no cleanup. It must not be copied:
// two holders of one document would free it twice.
struct DocHolder {
    INIDOC* doc = nullptr;
    ~DocHolder() { Ini_Free(doc); }
};

// A new header with the defaults of a preset made here.
EASYSETHDR NewHeader(LPCWSTR name, LPCWSTR comment, const BYTE* flags, WORD protectedFlag, WORD showIcon,
                     WORD iconIndex, HANDLE printer)
{
    // Zeroed first, so with null `flags` the content flags stay 0. dwTextLen stays 0 here too,
    // since the length is known only once NodeOfDoc has rendered the text.
    EASYSETHDR h{};
    std::memcpy(h.dwMagic, kEasySetMagic, sizeof kEasySetMagic);
    h.dwVersionNum = 1;
    SetFieldTextW(h.szName, sizeof h.szName, name);
    SetFieldTextW(h.szComment, sizeof h.szComment, comment);
    SetFieldTextW(h.szModel, sizeof h.szModel, GetPrinterDriverName(printer));
    SetFieldTextW(h.szVersion, sizeof h.szVersion, kEasySetDriverVersion);
    SetFieldTextW(h.szSystem, sizeof h.szSystem, GetDriverEnvironment());
    SetFieldTextW(h.szLanguage, sizeof h.szLanguage, GetUILangTag());
    if (flags) {
        std::memcpy(h.byContent, flags, sizeof h.byContent);
    }
    h.wProtected = protectedFlag;
    h.wShowIcon = showIcon;
    h.wIconIndex = iconIndex;
    return h;
}

// The document rendered as the text of a new node of `hdr`; null on failure.
EASYSETNODE* NodeOfDoc(const INIDOC* doc, const EASYSETHDR& hdr)
{
    DWORD bytes = 0;
    GlobalBlock<WCHAR> text;
    text.Adopt(Ini_BuildText(doc, &bytes));
    if (!text.Get()) {
        return nullptr;
    }
    return NewEasySetNode(hdr, text.Get(), bytes);
}

// The sheet's overlay list as the entries of a document: the form files' paths when the model keeps
// overlays as files, else the overlays of the device the user took (identifier, name, kind). At
// most kMaxOverlays; the count.
DWORD SheetOverlayEntries(const OvlFormList* list, OverlayEntry* out)
{
    // Without model information the device's overlays are used, as when MF_Overlay is off. `out`
    // must have room for kMaxOverlays entries; list entries past that are left out.
    const MODELINFO* mi = GetModelInfo();
    DWORD count = 0;
    if (mi && mi->aFeature[MF_Overlay]) {
        for (const OvlFormNode* n = GetOvlFormListHead(list); n && count < kMaxOverlays; n = n->pNext) {
            lstrcpynW(out[count++].szPath, n->szPath, kOverlayPathChars);
        }
        return count;
    }
    for (const DevOvlNode* n = list ? GetDevOvlListHead(list->pDevOvls) : nullptr; n && count < kMaxOverlays;
         n = n->pNext) {
        if (n->bTaken) {
            OverlayEntry& e = out[count++];
            lstrcpynA(e.szFname, n->szId, kOverlayIdBytes);
            lstrcpynA(e.szFormName, n->szName, kOverlayNameBytes);
            e.nKind = n->nKind;
        }
    }
    return count;
}

// The name the model gives the built-in Default.
LPCWSTR DefaultName() { return GetUiText(UT_EasySetDefaults); }

}  // namespace

EASYSETNODE* BuildEasySetFromSettings(LPCWSTR name, LPCWSTR comment, const BYTE* flags, WORD protectedFlag,
                                      WORD showIcon, WORD iconIndex, HANDLE printer, const OEMDEV* oem,
                                      const UICONTEXT* ctx)
{
    if (!name || !oem) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The fields are cleared on a copy, so the caller's settings keep them.
    OEMDEV settings = *oem;
    ClearCarriedOnlyFields(&settings);
    SETTINGREC rec{};
    rec.hdr = NewHeader(name, comment, flags, protectedFlag, showIcon, iconIndex, printer);
    rec.pOemDev = &settings;
    // Lists put into the record stay the sheet's (or these locals): the writer only reads them.
    INTERSHEETLIST fresh[kInterSheetLists] = {};
    // `fresh` and `overlays` are declared outside the branches because `rec` keeps pointers into
    // them, which WritePresetDoc reads after the branches have ended.
    GlobalBlock<OverlayEntry> overlays;
    // A context without sheet work is treated like no context: the preset gets the default lists
    // and watermarks.
    if (const SHEETWORK* work = ctx ? GetSheetWork(ctx) : nullptr) {
        for (int n = 0; n < kInterSheetLists; ++n) {
            rec.apInterSheet[n] = work->apPerPageLists[n];
        }
        if (!overlays.Allocate(kMaxOverlays)) {
            return nullptr;
        }
        rec.pOverlays = overlays.Get();
        rec.dwOverlayCount = SheetOverlayEntries(work->pOvlForms, overlays.Get());
        rec.pPublicWMarks = work->pPublicWMarks;
        rec.dwPublicWMarkCount = work->pPublicWMarks ? work->dwPublicWMarkCount : 0;
        rec.pPrivateWMarks = work->pPrivateWMarks;
        rec.dwPrivateWMarkCount = work->pPrivateWMarks ? work->dwPrivateWMarkCount : 0;
        rec.pWMarkOrder = work->pWMarkOrder;
        rec.dwWMarkOrderCount = work->pWMarkOrder ? work->dwWMarkOrderCount : 0;
    } else {
        for (int n = 0; n < kInterSheetLists; ++n) {
            // The lists are numbered from 1 and the array from 0, so apInterSheet[0] holds list 1.
            SetDefInterSheetList(&fresh[n], n + 1);
            rec.apInterSheet[n] = &fresh[n];
        }
        const WMINFO* defaults = GetDefaultWatermarks();
        DWORD count = 0;
        // The first empty title ends the list: titles in entries 0 to 2 and an empty one in entry
        // 3 give 3, even if entry 4 has a title. Both limits are tested before an entry is read.
        while (count < kDefaultWatermarks && count < kMaxPublicWMarks && defaults[count].szWmkTitle[0] != 0) {
            ++count;
        }
        rec.pPublicWMarks = const_cast<WMINFO*>(defaults);
        rec.dwPublicWMarkCount = count;
    }
    DocHolder d;
    d.doc = Ini_New();
    if (!d.doc || !WritePresetDoc(d.doc, &rec)) {
        return nullptr;
    }
    return NodeOfDoc(d.doc, rec.hdr);
}

// `hdr` is written only after the document has passed the check, so a result of 0 leaves it as it
// was. With null `hdr` the call just tests the file.
LONG ReadEasySetFileHeader(LPCWSTR path, EASYSETHDR* hdr)
{
    DocHolder d;
    d.doc = Ini_LoadFile(path);
    if (!d.doc || !HasPresetDocSections(d.doc)) {
        return 0;
    }
    if (hdr) {
        *hdr = EASYSETHDR{};
        ReadPresetDocHeader(d.doc, hdr);
    }
    return 1;
}

EASYSETNODE* LoadEasySetFile(LPCWSTR path, LPCWSTR name, LPCWSTR comment)
{
    DocHolder d;
    d.doc = Ini_LoadFile(path);
    // A file cut short (or one that is no preset file) makes no preset.
    if (!d.doc || !HasPresetDocSections(d.doc)) {
        return nullptr;
    }
    EASYSETHDR hdr{};
    ReadPresetDocHeader(d.doc, &hdr);
    // Content flags, protection and icon fields are reset before the header is written back, so a
    // file cannot bring its own into the preset.
    std::memset(hdr.byContent, 0, sizeof hdr.byContent);
    hdr.wProtected = hdr.wShowIcon = hdr.wIconIndex = 0;
    if (name) {
        SetFieldTextW(hdr.szName, sizeof hdr.szName, name);
    }
    if (comment) {
        SetFieldTextW(hdr.szComment, sizeof hdr.szComment, comment);
    }
    if (!WritePresetDocHeader(d.doc, &hdr)) {
        return nullptr;
    }
    return NodeOfDoc(d.doc, hdr);
}

// Takes over `node` in every case: it is freed here on bad arguments or a failed rebuild, and by
// RebuildEasySetText on success. The old pointer must not be used afterwards. The header is
// changed first because the rebuild writes node->hdr into the text.
EASYSETNODE* RenameEasySet(EASYSETNODE* node, LPCWSTR name, LPCWSTR comment)
{
    if (!node || !name || !comment) {
        FreeEasySetNode(node);
        return nullptr;
    }
    SetFieldTextW(node->hdr.szName, sizeof node->hdr.szName, name);
    SetFieldTextW(node->hdr.szComment, sizeof node->hdr.szComment, comment);
    EASYSETNODE* renamed = RebuildEasySetText(node);
    if (!renamed) {
        FreeEasySetNode(node);
    }
    return renamed;
}

EASYSETNODE* LoadDefaultEasySet(HANDLE printer)
{
    WCHAR value[] = u"DefaultEasySet";
    DWORD type = 0;
    DWORD needed = 0;
    if (!printer || GetPrinterDataW(printer, value, &type, nullptr, 0, &needed) != ERROR_MORE_DATA || needed == 0 ||
        needed > kMaxDefaultTextBytes) {
        return nullptr;
    }
    LocalBlock<BYTE> text;
    // The value may change between the two calls. If it grew, this call fails and no preset is
    // made; if it shrank, `needed` becomes the smaller size and only that much is parsed.
    if (!text.Allocate(needed) ||
        GetPrinterDataW(printer, value, &type, text.Get(), needed, &needed) != ERROR_SUCCESS) {
        return nullptr;
    }
    DocHolder d;
    d.doc = Ini_ParseBuffer(text.Get(), needed);
    if (!d.doc) {
        return nullptr;
    }
    // The header is made anew for this printer and model, so the name or model given in the stored
    // text does not count.
    const EASYSETHDR hdr = NewHeader(DefaultName(), u"", nullptr, 1, 0, 0, printer);
    if (!WritePresetDocHeader(d.doc, &hdr)) {
        return nullptr;
    }
    return NodeOfDoc(d.doc, hdr);
}

EASYSETNODE* RebuildEasySetText(EASYSETNODE* node)
{
    if (!node) {
        return nullptr;
    }
    DocHolder d;
    d.doc = Ini_ParseBuffer(node->pText, node->hdr.dwTextLen);
    if (!d.doc || !WritePresetDocHeader(d.doc, &node->hdr)) {
        return nullptr;
    }
    // The old node is unchanged up to here, so each null return leaves it and its place in a list
    // as they were.
    EASYSETNODE* fresh = NodeOfDoc(d.doc, node->hdr);
    if (!fresh) {
        return nullptr;
    }
    fresh->bBuiltIn = node->bBuiltIn;
    fresh->bPersonal = node->bPersonal;
    fresh->pPrev = node->pPrev;
    fresh->pNext = node->pNext;
    // The neighbours are pointed at the new node before the old one is freed: A, node, B becomes
    // A, fresh, B. At either end of a list the neighbour is null and has no link to move.
    if (fresh->pPrev) {
        fresh->pPrev->pNext = fresh;
    }
    if (fresh->pNext) {
        fresh->pNext->pPrev = fresh;
    }
    FreeEasySetNode(node);
    return fresh;
}

EASYSETLIST* LoadEasySetList(const UICONTEXT* ctx, LPCWSTR vendor)
{
    const HANDLE printer = GetSheetPrinter(ctx);
    WCHAR printerName[MAX_PATH] = {};
    WCHAR driverName[MAX_PATH] = {};
    if (!printer || !GetPrinterNameByHandle(printer, printerName, MAX_PATH)) {
        return nullptr;
    }
    lstrcpynW(driverName, GetPrinterDriverName(printer), MAX_PATH);
    EASYSETLIST* list = NewEasySetList();
    if (!list) {
        return nullptr;
    }
    EASYSETNODE* builtIn = LoadDefaultEasySet(printer);
    if (!builtIn) {
        OEMDEV defaults{};
        if (GetSheetDefaultOEMDev(ctx, &defaults)) {
            // The null context makes this preset take default lists and watermarks, not those now
            // set on the sheet.
            builtIn = BuildEasySetFromSettings(DefaultName(), u"", nullptr, 1, 0, 0, printer, &defaults, nullptr);
        }
    }
    if (!builtIn || !AddEasySet(list, builtIn, 0)) {
        FreeEasySetNode(builtIn);
        FreeEasySetList(list);
        return nullptr;
    }
    builtIn->bBuiltIn = 1;
    // Both kinds must be in the list before the order can place them. The results of these reads
    // are not looked at, so the Default alone is enough for a list.
    ReadPublicEasySets(printer, list);
    ReadPrivateEasySets(vendor, printerName, driverName, list);
    EASYSETORDER order;
    if (ReadEasySetOrder(vendor, printerName, driverName, &order)) {
        ApplyEasySetOrder(&order, list);
    }
    SelectRememberedEasySet(ctx, list, TRUE);
    return list;
}
