// The DEVMODE services of ZUNTAR_U: reset, refresh and merge of the driver DEVMODE and the device
// DMode (exports.h).
#include <algorithm>
#include <cstring>

#include "common/model/dev_options.h"
#include "common/paper/paper_geometry.h"
#include "common/settings/devmode_records.h"
#include "common/settings/settings_accept.h"
#include "common/settings/settings_fixups.h"
#include "common/settings/settings_template.h"
#include "common/settings/settings_text.h"
#include "common/system/heap_block.h"
#include "common/system/host_info.h"
#include "common/system/printer_info.h"
#include "dproc/devmode/paper_list.h"
#include "dproc/devmode/settings_defaults.h"
#include "dproc/devmode/settings_ranges.h"
#include "dproc/exports.h"
#include "dproc/library/model_record.h"
#include "dproc/startup/model_settings.h"
#include "dproc/store/edit_limits.h"

namespace {

constexpr WCHAR kEasySetFirstOEMDev[] = u"EasySetFirstOEMDev";
// A size within this many tenths of a millimetre matches a paper.
constexpr LONG kPaperSizeTolerance = 3;

// A printer opened by name for the call, when a read first needs it (null when it cannot be opened).
class NamedPrinter {
public:
    explicit NamedPrinter(LPCWSTR name) : name_(name) {}
    ~NamedPrinter()
    {
        if (h_) {
            ClosePrinter(h_);
        }
    }
    NamedPrinter(const NamedPrinter&) = delete;
    NamedPrinter& operator=(const NamedPrinter&) = delete;
    HANDLE get() const
    {
        if (!tried_) {
            tried_ = true;
            if (name_ && name_[0]) {
                WCHAR copy[MAX_PATH];
                lstrcpynW(copy, name_, MAX_PATH);
                if (!OpenPrinterW(copy, &h_, nullptr)) {
                    h_ = nullptr;
                }
            }
        }
        return h_;
    }

private:
    LPCWSTR name_;
    mutable HANDLE h_ = nullptr;
    mutable bool tried_ = false;
};

// The printer's stored "EasySetFirstOEMDev" over `oem` when it is exactly a settings block and this
// driver's (the acceptance test of every block from outside); anything else is ignored.
void TakeEasySetFirstOEMDev(OEMDEV* oem, const NamedPrinter& printer)
{
    if (!printer.get()) {
        return;
    }
    OEMDEV stored{};
    DWORD type = 0;
    DWORD needed = 0;
    const DWORD rc = GetPrinterDataW(printer.get(), const_cast<LPWSTR>(kEasySetFirstOEMDev), &type,
                                     reinterpret_cast<BYTE*>(&stored), sizeof(OEMDEV), &needed);
    if (rc == ERROR_SUCCESS && needed == sizeof(OEMDEV) && IsAcceptedSettingsBlock(&stored)) {
        const HANDLE session = GetSettingsPrinter(oem);
        TakeSettingsBlockFromOutside(oem, &stored);
        SetSettingsPrinter(oem, session);
    }
}

// dmDuplex by the Excel rule: from the settings template and its own orientation.
SHORT TemplateDuplex(const MODELINFO* mi)
{
    const OEMDEV* t = GetSettingsTemplate();
    return GetPublicDuplex(mi, t->nOrientation, t);
}

// The public fields of an application's DEVMODE that lie within its dmSize, zero-filled beyond it;
// the dmFields bits of fields beyond it are cleared. False when not even dmFields lies within it.
bool TakeSourceFields(const DEVMODEW* src, DEVMODEW* out)
{
    *out = DEVMODEW{};
    WORD size = 0;
    std::memcpy(&size, reinterpret_cast<const BYTE*>(src) + offsetof(DEVMODEW, dmSize), sizeof size);
    const size_t have = std::min<size_t>(size, sizeof(DEVMODEW));
    if (have < offsetof(DEVMODEW, dmFields) + sizeof(DWORD)) {
        return false;
    }
    std::memcpy(out, src, have);
    struct FieldBit {
        DWORD bit;
        size_t end;
    };
    static constexpr FieldBit kFields[] = {
        {DM_ORIENTATION, offsetof(DEVMODEW, dmOrientation) + 2},
        {DM_PAPERSIZE, offsetof(DEVMODEW, dmPaperSize) + 2},
        {DM_COPIES, offsetof(DEVMODEW, dmCopies) + 2},
        {DM_DEFAULTSOURCE, offsetof(DEVMODEW, dmDefaultSource) + 2},
        {DM_PRINTQUALITY, offsetof(DEVMODEW, dmPrintQuality) + 2},
        {DM_DUPLEX, offsetof(DEVMODEW, dmDuplex) + 2},
        {DM_YRESOLUTION, offsetof(DEVMODEW, dmYResolution) + 2},
        {DM_MEDIATYPE, offsetof(DEVMODEW, dmMediaType) + 4},
    };
    for (const FieldBit& f : kFields) {
        if (f.end > have) {
            out->dmFields &= ~f.bit;
        }
    }
    return true;
}

bool Near(LONG a, LONG b) { return a - b <= kPaperSizeTolerance && b - a <= kPaperSizeTolerance; }

// Step 2 of the merge: the paper.
void MergePaper(const MODELINFO* mi, const PAPERLIST& list, const DEVMODEW& s, OEMDEV* oem)
{
    LONG i = -1;
    LONG sizeMatch = 0;  // the code of the first model row within the tolerance, or 0
    if (s.dmPaperSize == 0) {
        for (DWORD r = 0; r < list.modelRows; ++r) {
            const PAPERSIZEROW& row = mi->pPaperSize[r];
            if (Near(row.nLength, s.dmPaperLength) && Near(row.nWidth, s.dmPaperWidth)) {
                i = static_cast<LONG>(r);
                sizeMatch = row.hd.nId;
                break;
            }
        }
        if (i < 0) {
            i = PaperListIndexOf(&list, kPaperUserDefined);
        }
    } else {
        i = PaperListIndexOf(&list, s.dmPaperSize);
    }
    if (i < 0 || (s.dmPaperSize == oem->nPaperSize && s.dmPaperSize != kPaperUserDefined)) {
        return;
    }
    if (s.dmPaperSize != 0) {
        oem->nPaperSize = s.dmPaperSize;
    } else {
        oem->nPaperSize = static_cast<SHORT>(sizeMatch != 0 ? sizeMatch : kPaperUserDefined);
    }
    LONG w = 0;
    LONG l = 0;
    PaperListSize(&list, static_cast<DWORD>(i), &w, &l);
    if (oem->nPaperSize == kPaperUserDefined) {
        w = std::min<LONG>(std::max<LONG>(s.dmPaperWidth, GetExtentWidthMin()), GetExtentWidthMax());
        l = std::min<LONG>(std::max<LONG>(s.dmPaperLength, GetExtentLengthMin()), GetExtentLengthMax());
        // Code 256 prints at the block's user size: the application's size becomes that size, or
        // the zoom, the paper list and the printed page would keep the previous one.
        oem->sizInUserDefPaperMM.cx = static_cast<SHORT>(w);
        oem->sizInUserDefPaperMM.cy = static_cast<SHORT>(l);
        oem->sizInUserDefPaperIN.cx = UserPaperInchUnits(mi, w);
        oem->sizInUserDefPaperIN.cy = UserPaperInchUnits(mi, l);
    } else if (IsCustomOrServerPaper(oem->nPaperSize)) {
        // Custom papers and server forms print at the block's server-paper size, which the zoom and
        // the output size read: it becomes the paper's size, as the user size does for code 256.
        oem->sizServerPaper.cx = static_cast<SHORT>(w);
        oem->sizServerPaper.cy = static_cast<SHORT>(l);
    }
    LONG margins[4];
    PaperListMargins(&list, static_cast<DWORD>(i), margins);
    oem->sizPaper.cx = static_cast<SHORT>(w);
    oem->sizPaper.cy = static_cast<SHORT>(l);
    oem->rcMargin.left = static_cast<SHORT>(margins[0]);
    oem->rcMargin.top = static_cast<SHORT>(margins[1]);
    oem->rcMargin.right = static_cast<SHORT>(margins[2]);
    oem->rcMargin.bottom = static_cast<SHORT>(margins[3]);
    if (oem->bScaleAuto) {
        oem->nScale = static_cast<SHORT>(CalcOutputZoomPercent(mi, oem));
    }
    if (oem->nOutPaperSize == kOutPaperSameAsPaper || oem->nOutPaperSize == kOutPaperSameAsPaper2) {
        oem->sizOutPaper = oem->sizPaper;
    }
}

// Step 7 of the merge: the print type and the binding position that goes with it. Long and short
// edge are one print type (two-sided) but two bindings: two-sided printing asked for on the other
// edge than the binding lies on moves the binding as a change of print type does, and a binding
// already on the asked edge stays as it is.
void MergeDuplex(const MODELINFO* mi, SHORT dmDuplex, OEMDEV* oem)
{
    const int d = (dmDuplex == DMDUP_VERTICAL || dmDuplex == DMDUP_HORIZONTAL) ? dmDuplex : DMDUP_SIMPLEX;
    const BYTE p = d == DMDUP_SIMPLEX ? kPrintOneSided : kPrintTwoSided;
    if (oem->nDuplex == kPrintBooklet) {
        return;
    }
    if (oem->nDuplex == p &&
        (p == kPrintOneSided || (IsLongEdgeBinding(mi, oem->nOrientation, oem) != FALSE) == (d == DMDUP_VERTICAL))) {
        return;
    }
    oem->nDuplex = p;
    // The N-up code while N-up is on (GetNupCode): nNup alone would count the template's 2-up code
    // of a job without N-up as a turned sheet.
    const BYTE n = GetNupCode(oem);
    if (n > 5) {
        return;
    }
    bool portrait = oem->nOrientation == kPortrait;
    if (n == 1 || n == 3) {
        portrait = !portrait;
    }
    if (mi && mi->aFeature[MF_BindingEdge]) {
        oem->nBinding = d == 3 ? (portrait ? 6 : 4) : (portrait ? 0 : 2);
    } else {
        oem->nBinding = d == 3 ? (portrait ? kBindingTop : kBindingLeft) : (portrait ? kBindingLeft : kBindingTop);
    }
}

// Prc_UpdateCmnDModeArea over the printer opened by name (null handle: the Excel rule's model default).
LONG UpdateCmnDModeArea(DEVMODEW* dm, OEMDEV* oem, const DEVDMODE* devDMode, LPCWSTR printerName,
                        const NamedPrinter& printer)
{
    const MODELINFO* mi = GetModelInfo();
    if (printerName) {
        SetFieldTextW(dm->dmDeviceName, sizeof dm->dmDeviceName, printerName);
    }
    PAPERLIST list;
    BuildPaperList(&list, mi, oem, devDMode ? &devDMode->DevOption : nullptr);
    const LONG i = PaperListIndexOf(&list, oem->nPaperSize);

    dm->dmOrientation = oem->nOrientation;
    dm->dmPaperSize = oem->nPaperSize;
    dm->dmPaperLength = oem->sizPaper.cy;
    dm->dmPaperWidth = oem->sizPaper.cx;
    dm->dmScale = 100;
    dm->dmCopies = static_cast<SHORT>(oem->nCopies);
    dm->dmDefaultSource = oem->nDefaultSource;
    dm->dmPrintQuality = oem->nResoH;
    dm->dmColor = 2;

    // dmDuplex names the edge the sheet binds on, as the Layout page writes it. The Excel rule holds
    // in EXCEL.EXE only: elsewhere the user's value is not read.
    dm->dmDuplex = GetPublicDuplex(mi, oem->nOrientation, oem);
    if (IsHostExcel()) {
        DWORD excel = mi ? static_cast<DWORD>(mi->nExcelJobCtrl) : 0;
        if (printer.get()) {
            excel = GetExcelJobCtrl(printer.get(), GetVendorName(), excel);
        }
        if (excel != 0) {
            dm->dmDuplex = TemplateDuplex(mi);
        }
    }

    dm->dmYResolution = oem->nResoV;
    dm->dmTTOption = 1;
    dm->dmMediaType = static_cast<DWORD>(static_cast<LONG>(oem->nMediaType));
    dm->dmICMMethod = oem->ColorICM.nMethod;
    dm->dmICMIntent = oem->ColorICM.nIntent;
    if (i >= 0) {
        WCHAR name[CCHFORMNAME];
        PaperListName(&list, static_cast<DWORD>(i), name, CCHFORMNAME);
        SetFieldTextW(dm->dmFormName, sizeof dm->dmFormName, name);
    }
    FreePaperList(&list);
    return 1;
}

}  // namespace

WORD WINAPI Prc_GetDriverVersion() { return kDModeDriverVersion; }

BOOL WINAPI Prc_ResetDocDMode(DEVMODEW* dm, OEMDEV* oem, ULONG_PTR, LPCWSTR printerName)
{
    if (oem) {
        // The printer is opened once, at the first of the reads of it that follow (driver name,
        // stored settings, Excel rule).
        const NamedPrinter printer(printerName);
        // The session's printer handle stays: the services that follow list its papers.
        const HANDLE session = GetSettingsPrinter(oem);
        SetLocalePaperDefaults(GetModelInfo());
        *oem = *GetSettingsTemplate();
        SetSettingsPrinter(oem, session);
        if (printer.get()) {
            ApplyMonoDriverColor(oem, printer.get(), printerName);
        }
        TakeEasySetFirstOEMDev(oem, printer);
        if (dm) {
            UpdateCmnDModeArea(dm, oem, nullptr, printerName, printer);
        }
    }
    return TRUE;
}

BOOL WINAPI Prc_ResetDevDMode(DEVDMODE* dst)
{
    if (!dst) {
        return FALSE;
    }
    std::memset(dst, 0, sizeof *dst);
    dst->HtInfo = kFixedDevHtInfo;
    std::memcpy(&dst->DevOption, DevOptionDefaultImage(), sizeof(DEVOPTION));
    return TRUE;
}

void WINAPI Prc_ResetDevOption(DEVOPTION* dst)
{
    if (dst) {
        std::memcpy(dst, DevOptionDefaultImage(), sizeof(DEVOPTION));
    }
}

LONG WINAPI Prc_UpdateCmnDModeArea(DEVMODEW* dm, OEMDEV* oem, const DEVDMODE* devDMode, ULONG_PTR, LPCWSTR printerName)
{
    if (!dm || !oem) {
        return 0;
    }
    return UpdateCmnDModeArea(dm, oem, devDMode, printerName, NamedPrinter(printerName));
}

LONG WINAPI Prc_MergeDMode(DEVMODEW* dm, OEMDEV* oem, ULONG_PTR context, const DEVMODEW* src, LPCWSTR printerName,
                           const DEVOPTION* devOption)
{
    if (!dm || !oem || !src || !devOption) {
        return 0;
    }
    const MODELINFO* mi = GetModelInfo();
    LocalBlock<DEVDMODE> local;
    if (!local.Allocate(1)) {
        return 0;
    }
    std::memcpy(&local->DevOption, devOption, sizeof(DEVOPTION));

    DEVMODEW s;
    if (TakeSourceFields(src, &s)) {
        const DWORD fields = s.dmFields;
        // 1. Orientation.
        const bool knownOrientation = s.dmOrientation == DMORIENT_PORTRAIT || s.dmOrientation == DMORIENT_LANDSCAPE;
        if ((fields & DM_ORIENTATION) && knownOrientation) {
            oem->nOrientation = static_cast<BYTE>(s.dmOrientation);
        }
        // 2. Paper.
        if (fields & DM_PAPERSIZE) {
            PAPERLIST list;
            BuildPaperList(&list, mi, oem, &local->DevOption);
            MergePaper(mi, list, s, oem);
            FreePaperList(&list);
        }
        // 3. Media type.
        if ((fields & DM_MEDIATYPE) && FindMediaTypeIndex(mi, static_cast<LONG>(s.dmMediaType)) >= 0) {
            oem->nMediaType = static_cast<SHORT>(s.dmMediaType);
        }
        // 4. Copies, 1 .. the model's maximum.
        if (fields & DM_COPIES) {
            LONG copies = std::max<LONG>(s.dmCopies, 1);
            const LONG max = GetCopiesMax(nullptr);
            if (max >= 1) {
                copies = std::min(copies, max);
            }
            oem->nCopies = static_cast<WORD>(copies);
        }
        // 5. Tray.
        if ((fields & DM_DEFAULTSOURCE) && FindTrayIndex(mi, s.dmDefaultSource) >= 0) {
            oem->nDefaultSource = s.dmDefaultSource;
        }
        // 6. Resolution: only a pair the model lists.
        if (fields & (DM_PRINTQUALITY | DM_YRESOLUTION)) {
            MergeResolutionDM(mi, s.dmPrintQuality, s.dmYResolution, oem);
        }
        // 7. Print type.
        if (fields & DM_DUPLEX) {
            MergeDuplex(mi, s.dmDuplex, oem);
        }
    }
    // 8. Fix-ups; the staple and punch positions follow a binding that the orientation moved, as
    // the Finishing page moves them, so that the job staples where the sheet shows.
    FixBindingEdgeDM(mi, oem);
    FixStapleOpDM(mi, oem);
    FixHolePunchOpDM(mi, oem);
    FixNupStyleDM(oem);
    FixBookletBindingDM(oem);
    // 9. The public part.
    return Prc_UpdateCmnDModeArea(dm, oem, local.Get(), context, printerName);
}

void WINAPI Prc_NormalizeDMode(DEVMODEW*, OEMDEV* oem, ULONG_PTR, LPCWSTR)
{
    // Whatever stored the private settings, what the driver hands on holds values the sheet offers.
    BringSettingsIntoRange(oem);
}
