#include "drender/ddi/render_devmode.h"

#include <cstring>

#include "common/paper/paper_geometry.h"
#include "common/settings/settings_accept.h"
#include "common/settings/settings_fixups.h"
#include "common/settings/settings_ranges.h"
#include "common/settings/stored_dev_dmode.h"
#include "common/system/field_text.h"
#include "common/system/heap_block.h"
#include "common/system/module_path.h"
#include "dproc/exports.h"
#include "drender/ddi/render_model.h"
#include "drender/out/spooler_info.h"
#include "duicore/exports.h"

namespace {

constexpr WORD kDmSpecVersion = 0x0401;

template <typename Row>
int IndexById(const Row* rows, LONG id)
{
    for (int i = 0; rows && rows[i].hd.szKey[0] && rows[i].hd.nId != 0; ++i) {
        if (rows[i].hd.nId == id) {
            return i;
        }
    }
    return -1;
}

bool LoadStored(SELFDMODE* b, HANDLE printer)
{
    std::memset(&b->docDMode, 0, sizeof b->docDMode);
    if (!GetSpoolerInfo(printer, &b->docDMode, kDocDModeSize, 10) || !IsValidDocDMode(&b->docDMode.dmPublic)) {
        return false;
    }
    return ReadStoredDevDMode(printer, &b->devDMode);
}

// Calls `use` with the export `name` of the module `file` beside the renderer, loaded for the call;
// nothing when the module or the export is missing.
template <class Fn, class Use>
void WithSiblingExport(LPCWSTR file, const char* name, Use use)
{
    WCHAR path[MAX_PATH];
    if (!BuildModuleDirPath(GetRenderModule(), file, path, MAX_PATH)) {
        return;
    }
    HMODULE lib = LoadLibraryW(path);
    if (!lib) {
        return;
    }
    if (auto fn = reinterpret_cast<Fn>(GetProcAddress(lib, name))) {
        use(fn);
    }
    FreeLibrary(lib);
}

void ResetFromPrinterInterface(SELFDMODE* b, HANDLE printer, LPCWSTR printerName)
{
    WithSiblingExport<PfnUdcResetSelfDMode>(u"ZUNTAR_C.DLL", "_UdcResetSelfDMode",
                                            [&](PfnUdcResetSelfDMode fn) { fn(b, printer, printerName); });
}

// The private settings brought into what the document sheet offers, by the printer interface's own
// check (ZUNTAR_U's Prc_NormalizeDMode, which every DEVMODE the printer interface hands on passes):
// a value outside its list gets the list's default, one outside its choices or limits the nearest
// limit, so that a DEVMODE an application made itself prints as the same DEVMODE merged through
// DocumentPropertiesW. The image coding keeps its value: the renderer reads every value of it (0
// none, 2 run-length, 3 delta row, 4 JPEG, any other run-length), more than the sheet's list offers,
// and an application that asks for one of them gets it. Without ZUNTAR_U beside the renderer the
// fixed ranges alone hold (BuildSelfDMode).
void BringIntoSheetRanges(SELFDMODE* b, LPCWSTR printerName)
{
    WithSiblingExport<PfnPrc_NormalizeDMode>(u"ZUNTAR_U.DLL", "Prc_NormalizeDMode", [&](PfnPrc_NormalizeDMode fn) {
        OEMDEV& s = b->docDMode.oemDev;
        const BYTE compression = s.nCompressMode;
        fn(&b->docDMode.dmPublic, &s, 0, printerName);
        s.nCompressMode = compression;
    });
}

}  // namespace

int PaperIndexById(LONG id)
{
    const MODELINFO* mi = GetRenderModel();
    return mi ? IndexById(mi->pPaperSize, id) : -1;
}

namespace {

// The model's paper row at `index`, or null when there is none.
const PAPERSIZEROW* PaperRow(int index)
{
    const MODELINFO* mi = GetRenderModel();
    if (!mi || index < 0) {
        return nullptr;
    }
    for (int i = 0; mi->pPaperSize && mi->pPaperSize[i].hd.szKey[0] && mi->pPaperSize[i].hd.nId != 0; ++i) {
        if (i == index) {
            return &mi->pPaperSize[i];
        }
    }
    return nullptr;
}

const RESOLUTIONROW* ResolutionRow(int index)
{
    const MODELINFO* mi = GetRenderModel();
    return mi && index >= 0 && index < GetResolutionCount() ? &mi->pResolution[index] : nullptr;
}

// A paper of the model's list: its row's size and margins into the settings, whatever the block
// held (the pages set them with the paper; a block from elsewhere may not).
void TakeTablePaperExtent(OEMDEV& s)
{
    const LONG code = s.nPaperSize;
    if (code == 256 || (code >= 512 && code <= 522) || (code & 0x1000) != 0) {
        return;
    }
    const int i = PaperIndexById(code);
    LONG width = 0, length = 0, margins[4] = {};
    if (i < 0 || !GetPaperSize(i, &width, &length) || !GetPaperMargins(i, margins)) {
        return;
    }
    s.sizPaper.cx = static_cast<SHORT>(width);
    s.sizPaper.cy = static_cast<SHORT>(length);
    s.rcMargin.left = static_cast<SHORT>(margins[0]);
    s.rcMargin.top = static_cast<SHORT>(margins[1]);
    s.rcMargin.right = static_cast<SHORT>(margins[2]);
    s.rcMargin.bottom = static_cast<SHORT>(margins[3]);
}

}  // namespace

LPCWSTR GetPaperName(int index)
{
    const PAPERSIZEROW* row = PaperRow(index);
    return row ? row->szText : nullptr;
}

bool GetPaperSize(int index, LONG* width, LONG* length)
{
    const PAPERSIZEROW* row = PaperRow(index);
    if (!row) {
        return false;
    }
    if (width) {
        *width = row->nWidth;
    }
    if (length) {
        *length = row->nLength;
    }
    return true;
}

bool GetPaperMargins(int index, LONG margins[4])
{
    const PAPERSIZEROW* row = PaperRow(index);
    if (!row || !margins) {
        return false;
    }
    std::memcpy(margins, row->aMargin, sizeof row->aMargin);
    return true;
}

int GetResolutionCount()
{
    const MODELINFO* mi = GetRenderModel();
    int n = 0;
    while (mi && mi->pResolution && mi->pResolution[n].hd.szKey[0]) {
        ++n;
    }
    return n;
}

SHORT GetResolutionH(int index)
{
    const RESOLUTIONROW* row = ResolutionRow(index);
    return row ? row->nResoH : 0;
}

SHORT GetResolutionV(int index)
{
    const RESOLUTIONROW* row = ResolutionRow(index);
    return row ? row->nResoV : 0;
}

SHORT GetResolutionHV(int index)
{
    const RESOLUTIONROW* row = ResolutionRow(index);
    return row ? row->nResoHV : 0;
}

int TrayIndexById(LONG id)
{
    const MODELINFO* mi = GetRenderModel();
    return mi ? IndexById(mi->pInTray, id) : -1;
}

int MediaIndexById(LONG id)
{
    const MODELINFO* mi = GetRenderModel();
    return mi ? IndexById(mi->pMediaType, id) : -1;
}

bool IsValidDocDMode(const DEVMODEW* dm)
{
    if (!dm || dm->dmSpecVersion != kDmSpecVersion || dm->dmSize != sizeof(DEVMODEW) ||
        dm->dmDriverExtra != kDModeDriverExtra) {
        return false;
    }
    const auto* doc = reinterpret_cast<const DOCDMODE*>(dm);
    DWORD signature = 0;
    std::memcpy(&signature, &doc->dwDModeSignature, sizeof signature);
    return signature == DMODE_SIGNATURE && IsAcceptedSettingsBlock(&doc->oemDev);
}

int LoadSelfDMode(SELFDMODE* b, HANDLE printer, LPCWSTR printerName)
{
    if (!b) {
        return 0;
    }
    if (!LoadStored(b, printer)) {
        ResetFromPrinterInterface(b, printer, printerName);
        b->docDMode.dwDModeSignature = DMODE_SIGNATURE;
    }
    return 1;
}

void UpdatePublicFields(SELFDMODE* b, HANDLE, LPCWSTR printerName)
{
    DEVMODEW& dm = b->docDMode.dmPublic;
    const OEMDEV& s = b->docDMode.oemDev;
    if (printerName) {
        WCHAR name[CCHDEVICENAME];
        CopyNameField(name, printerName, CCHDEVICENAME, 1);
        std::memcpy(dm.dmDeviceName, name, sizeof name);
    }
    dm.dmOrientation = s.nOrientation;
    dm.dmPaperSize = s.nPaperSize;
    dm.dmPaperLength = s.sizPaper.cy;
    dm.dmPaperWidth = s.sizPaper.cx;
    dm.dmScale = 100;
    dm.dmCopies = static_cast<short>(s.nCopies);
    dm.dmDefaultSource = s.nDefaultSource;
    dm.dmPrintQuality = s.nResoH;
    dm.dmColor = 2;
    if (dm.dmFields & DM_DUPLEX) {
        // The edge the sheet binds on, as the printer interface's DEVMODE services name it.
        dm.dmDuplex = GetPublicDuplex(GetRenderModel(), s.nOrientation, &s);
    }
    dm.dmYResolution = s.nResoV;
    dm.dmTTOption = 1;
    dm.dmICMMethod = 1;
    dm.dmICMIntent = 2;
    dm.dmMediaType = static_cast<DWORD>(static_cast<LONG>(s.nMediaType));
    if (LPCWSTR paperName = GetPaperName(PaperIndexById(s.nPaperSize))) {
        WCHAR form[CCHFORMNAME] = {};
        CopyWideCut(form, CCHFORMNAME, paperName);
        std::memcpy(dm.dmFormName, form, sizeof form);
    }
}

void MergePublicFields(SELFDMODE* b, const DEVMODEW* src, HANDLE printer, LPCWSTR printerName)
{
    OEMDEV& s = b->docDMode.oemDev;
    const MODELINFO* mi = GetRenderModel();
    const DWORD f = src->dmFields;
    if ((f & DM_ORIENTATION) && (src->dmOrientation == 1 || src->dmOrientation == 2)) {
        s.nOrientation = static_cast<BYTE>(src->dmOrientation);
    }
    if ((f & DM_PAPERSIZE) && (src->dmPaperSize != s.nPaperSize || (src->dmPaperSize == 256 && s.nPaperSize == 256))) {
        const int i = PaperIndexById(src->dmPaperSize);
        LONG width = 0;
        LONG length = 0;
        LONG margins[4] = {};
        if (GetPaperSize(i, &width, &length) && GetPaperMargins(i, margins)) {
            s.nPaperSize = src->dmPaperSize;
            s.sizPaper.cx = static_cast<SHORT>(src->dmPaperSize == 256 ? src->dmPaperWidth : width);
            s.sizPaper.cy = static_cast<SHORT>(src->dmPaperSize == 256 ? src->dmPaperLength : length);
            s.rcMargin.left = static_cast<SHORT>(margins[0]);
            s.rcMargin.top = static_cast<SHORT>(margins[1]);
            s.rcMargin.right = static_cast<SHORT>(margins[2]);
            s.rcMargin.bottom = static_cast<SHORT>(margins[3]);
        }
    }
    if ((f & DM_MEDIATYPE) && MediaIndexById(static_cast<LONG>(src->dmMediaType)) >= 0) {
        s.nMediaType = static_cast<SHORT>(src->dmMediaType);
    }
    if (f & DM_COPIES) {
        const LONG max = mi ? mi->nCopiesMax : 1;
        const LONG c = src->dmCopies;
        if (s.bCollate) {
            s.nCopies = static_cast<WORD>(c > max ? max : (c < 1 ? 1 : c));
        } else {
            s.nCopies = static_cast<WORD>(c >= 1 && c <= max ? c : 1);
        }
    }
    if ((f & DM_DEFAULTSOURCE) && TrayIndexById(src->dmDefaultSource) >= 0) {
        s.nDefaultSource = src->dmDefaultSource;
    }
    if (f & (DM_PRINTQUALITY | DM_YRESOLUTION)) {
        MergeResolutionDM(mi, src->dmPrintQuality, src->dmYResolution, &s);
    }
    UpdatePublicFields(b, printer, printerName);
}

void HoldSettingsToSheet(SELFDMODE* b, LPCWSTR printerName)
{
    // Whatever stored the settings, the job gets values within what the pages and dialogs offer
    // (their lists, choices and limits, then the fixed ranges), and a paper of the model's list its
    // own size and margins (only a user-defined size has a size of its own).
    BringIntoSheetRanges(b, printerName);
    ClampSettingsRanges(&b->docDMode.oemDev);
    TakeTablePaperExtent(b->docDMode.oemDev);
}

int BuildSelfDMode(void* out, const DEVMODEW* in, HANDLE printer, LPCWSTR printerName, DWORD flags)
{
    if (flags == kSelfDModeQuerySize) {
        return static_cast<int>(kSelfDModeSize);
    }
    LocalBlock<SELFDMODE> work;
    if (!work.Allocate(1) || !LoadSelfDMode(work.Get(), printer, printerName)) {
        return 0;
    }
    SELFDMODE* b = work.Get();
    bool valid = true;
    if ((flags & (kSelfDModeMerge | kSelfDModeMergeAlt)) && in) {
        valid = IsValidDocDMode(in);
        if (valid) {
            const auto* doc = reinterpret_cast<const DOCDMODE*>(in);
            std::memcpy(&b->docDMode.oemDev, &doc->oemDev, sizeof(OEMDEV) + sizeof(DWORD));
        }
        MergePublicFields(b, in, printer, printerName);
    }
    HoldSettingsToSheet(b, printerName);
    auto* dst = static_cast<BYTE*>(out);
    if ((flags & kSelfDModeCopyDoc) && dst) {
        std::memcpy(dst, &b->docDMode.dmPublic, sizeof(DEVMODEW));
        if (valid) {
            std::memcpy(dst + sizeof(DEVMODEW), &b->docDMode.oemDev, sizeof(OEMDEV) + sizeof(DWORD));
        }
    }
    if ((flags & kSelfDModeCopyAll) && dst) {
        std::memcpy(dst, b, kSelfDModeSize);
    }
    return 1;
}
