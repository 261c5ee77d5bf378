// BindFeatureValues: every row of the feature table pointed at its field in the window's settings
// and device-option block, with the width code that says how to read and write it.
#include <cstddef>
#include <cstring>
#include <iterator>
#include <vector>

#include "common/paper/paper_geometry.h"
#include "common/system/key_compare.h"
#include "ddproc/exports.h"
#include "dproc/constraints/feature_defs.h"
#include "dproc/constraints/feature_table.h"
#include "dproc/devmode/custom_paper.h"
#include "dproc/startup/devproc_binding.h"
#include "winplat/commctrl.h"

namespace {

// Process-wide: with 1, ModelBinding points the detailed media rows at the automatic tray's record
// even when another source is selected. Every other value leaves the choice to nDefaultSource.
LONG g_trayMediaDlgMode = 0;
TrayMediaEditState g_trayMediaEdit;

// Bytes in one colour-adjustment block, one for each name in kColAdjFields. ModelBinding adds the
// field's index as a byte offset, so this number, the name list and the layout of the settings
// block must agree.
constexpr size_t kColAdjBlockBytes = 11;

// A field's byte offset from the start of the settings block and its width code. Offset 0 can be a
// real field, so "no binding" is told by width 0 alone.
struct Binding {
    size_t offset;
    LONG width;
};

// Device-option block fields by feature key.
struct DevOptionBinding {
    const char* key;
    size_t offset;
    LONG width;
};
// The key and the field name need not match: "DestCustomize" is bound to CustomAcquisition.
// Offsets count from the start of DEVOPTION.
const DevOptionBinding kDevOptionBindings[] = {
    {"EncryptionKey", offsetof(DEVOPTION, EncryptionKey), 5},
    {"Marvisto", offsetof(DEVOPTION, Marvisto), 4},
    {"AutoAcquisition", offsetof(DEVOPTION, AutoAcquisition), 5},
    {"DestCustomize", offsetof(DEVOPTION, CustomAcquisition), 4},
    {"EMFSpool", offsetof(DEVOPTION, EMFSpool), 5},
    {"DisplayConstMsg", offsetof(DEVOPTION, DisplayConstMsg), 5},
    {"UseServerForm", offsetof(DEVOPTION, UseServerForm), 5},
    {"FirstSheetAll", offsetof(DEVOPTION, FirstSheetAll), 5},
    {"HardSecurityMode", offsetof(DEVOPTION, HardSecurityMode), 5},
    {"VerifyAuthentic", offsetof(DEVOPTION, VerifyAuthentic), 5},
    {"PopupAuthenticDlg", offsetof(DEVOPTION, PopupAuthenticDlg), 5},
};

// Controls of the device sheet that are bound to nothing but belong to it.
const char* const kDeviceSheetControls[] = {
    "MediaTypeList_Tray", "MediaTypeInfoSetting",
    "EncryptionKey_op",   "RefreshOption",
    "AcquisitionSetting", "StartUp",
    "MediaType_Size",     "MediaType_Orientation",
    "MediaType_Paper",    "MediaType_Weight",
    "MediaType_Color",    "MediaType_Hole",
    "DestPrinterName_op", "CustomPaperList",
    "Paper_Add",          "Paper_Del",
    "Paper_Name",         "Paper_Unit",
};

// The combo boxes of the paper-source-tray setting dialog: each edits one media field of the tray
// selected in the dialog's list (FeatureBindArgs::sourceTray).
struct TrayDlgBinding {
    const char* key;
    size_t offset;
    LONG width;
};
// Offsets count from the start of one SOURCETRAY; BindFeatureValues adds the position of the
// selected tray. A key listed here must also stand in kDeviceSheetControls, because the tray field
// is looked at only for rows with deviceSheetOnly set.
const TrayDlgBinding kTrayDlgBindings[] = {
    {"MediaType_Size", offsetof(SOURCETRAY, PaperSize), 5},
    {"MediaType_Orientation", offsetof(SOURCETRAY, PaperDir), 5},
    {"MediaType_Paper", offsetof(SOURCETRAY, PaperType), 5},
    {"MediaType_Weight", offsetof(SOURCETRAY, PaperWeight), 5},
    {"MediaType_Color", offsetof(SOURCETRAY, PaperColor), 5},
    {"MediaType_Hole", offsetof(SOURCETRAY, PaperPrePunched), 4},
};

// The fields of one colour-adjustment block, in order, and their width codes.
const char* const kColAdjFields[] = {
    "ColAdj_ColorMatchType", "ColAdj_Brightness", "ColAdj_Contrast",  "ColAdj_Saturation",
    "ColAdj_Cyan",           "ColAdj_Magenta",    "ColAdj_Yellow",    "ColAdj_Black",
    "ColAdj_PureBlack",      "ColAdj_Screen",     "ColAdj_Smoothing",
};
// Parallel to kColAdjFields by index: "ColAdj_Black" is entry 7 with width code 9,
// "ColAdj_PureBlack" entry 8 with 4. A name inserted in one list needs its code at the same place
// in the other.
const LONG kColAdjWidths[] = {4, 9, 9, 9, 9, 9, 9, 9, 4, 4, 4};

// Trays of the per-tray media rows without detailed media types.
struct TrayMediaKey {
    const char* feature;
    const char* tray;
};
const TrayMediaKey kTrayMediaKeys[] = {
    {"MediaType_Tray1", "InTray1"}, {"MediaType_Tray2", "InTray2"}, {"MediaType_Tray3", "InTray3"},
    {"MediaType_Tray4", "InTray4"}, {"MediaType_LCT", "InTrayLCT"}, {"MediaType_Manual", "InTrayManual"},
};

void AnsiKey(const WCHAR* key, CHAR (&out)[kFeatureKeyChars + 1])
{
    // The zero fill supplies the terminator: the loop writes at most kFeatureKeyChars characters
    // into a buffer one longer, so even a key of full length ends in 0.
    std::memset(out, 0, sizeof out);
    for (int i = 0; i < kFeatureKeyChars && key[i]; ++i) {
        // A character beyond one byte becomes '?' instead of being cut to its low byte, which
        // could turn it into a different letter and match a wrong key.
        out[i] = key[i] < 0x100 ? static_cast<CHAR>(key[i]) : '?';
    }
}

bool Feature(const MODELINFO* mi, ModelFeature f) { return mi && mi->aFeature[f] != 0; }

// The tray media row of the selected tray: its position in the model's input-tray list, not
// counting the automatic tray; -1 when the tray is not in the list.
LONG SelectedTrayRow(const MODELINFO* mi, LONG trayId)
{
    // Rows of the tray list vary in size, so the walk goes by bytes and each row's own cbRow, not
    // by array index. A null model or list gives -1.
    const BYTE* at = mi ? reinterpret_cast<const BYTE*>(mi->pInTray) : nullptr;
    LONG k = 0;
    while (at) {
        const auto* o = reinterpret_cast<const OPTIONHEAD*>(at);
        // An empty key ends the list. A row size smaller than the header also stops the walk; a
        // size of 0 would otherwise never advance.
        if (o->szKey[0] == 0 || o->cbRow < sizeof(OPTIONHEAD)) {
            break;
        }
        // The automatic tray is passed over without counting, wherever it stands. For a list of
        // automatic, A, B the result is 0 for A and 1 for B; asking for the automatic tray itself
        // gives -1.
        if (o->nId != GetAutoTrayId()) {
            if (o->nId == trayId) {
                return k;
            }
            ++k;
        }
        at += o->cbRow;
    }
    return -1;
}

// The binding of a key that depends on the model or the settings; width 0 when none.
Binding ModelBinding(const char* key, const OEMDEV* s, const MODELINFO* mi, const char* edgeKey)
{
    // Keys are tested in sequence and the first match returns, so a key whose model feature is off
    // falls through to the later tests and normally ends as {0, 0}. The settings pointer is read
    // without a test, so callers must pass one.
    auto is = [key](const char* k) { return SameKeyNoCase(key, k); };
    if (is("TreeDomainName") && Feature(mi, MF_TreeDomainName)) {
        return {offsetof(OEMDEV, szTreeDomainName), 9};
    }
    if (is("ExpenseCode") && Feature(mi, MF_ExpenseCode)) {
        return {offsetof(OEMDEV, szExpenseCode), 9};
    }
    if (Feature(mi, MF_PICover)) {
        if (is("PIFrontCover")) {
            return {offsetof(OEMDEV, CoverMFP.bPIFCover), 4};
        }
        if (is("PIFrontCover_op")) {
            return {offsetof(OEMDEV, CoverMFP.nPIFCoverTray), 5};
        }
        if (is("PIBackCover")) {
            return {offsetof(OEMDEV, CoverMFP.bPIBCover), 4};
        }
        if (is("PIBackCover_op")) {
            return {offsetof(OEMDEV, CoverMFP.nPIBCoverTray), 5};
        }
    }
    // Of the possible binding-edge keys only the one EdgeKeyFor chose for these settings matches
    // here, and nBinding is the field whichever it is.
    if (is(edgeKey)) {
        return {offsetof(OEMDEV, nBinding), 4};
    }
    // Each shift has a separate field per unit, and the unit setting picks which one the row
    // edits. After a change of unit the table must be bound again, or the rows still point at the
    // fields of the former unit.
    const bool inch = s->byBindingUnit != 0;
    if (is("BindShift_Front")) {
        return {inch ? offsetof(OEMDEV, nBindingUp_Inch) : offsetof(OEMDEV, nBindingUp), 5};
    }
    if (is("BindShift_Back")) {
        return {inch ? offsetof(OEMDEV, nBindingDown_Inch) : offsetof(OEMDEV, nBindingDown), 5};
    }
    // The image shift has its own unit setting, independent of the binding shift's.
    const bool shiftInch = s->byImageShiftUnit != 0;
    if (is("ImgShiftMFP_FrontH")) {
        return {shiftInch ? offsetof(OEMDEV, ImgShiftFronSide.nX_Inch) : offsetof(OEMDEV, ImgShiftFronSide.nX), 5};
    }
    if (is("ImgShiftMFP_FrontV")) {
        return {shiftInch ? offsetof(OEMDEV, ImgShiftFronSide.nY_Inch) : offsetof(OEMDEV, ImgShiftFronSide.nY), 5};
    }
    if (is("ImgShiftMFP_BackH")) {
        return {shiftInch ? offsetof(OEMDEV, ImgShiftBackSide.nX_Inch) : offsetof(OEMDEV, ImgShiftBackSide.nX), 5};
    }
    if (is("ImgShiftMFP_BackV")) {
        return {shiftInch ? offsetof(OEMDEV, ImgShiftBackSide.nY_Inch) : offsetof(OEMDEV, ImgShiftBackSide.nY), 5};
    }
    if (!Feature(mi, MF_MediaTypeDetail)) {
        if (is("MediaType")) {
            return {offsetof(OEMDEV, nMediaType), 5};
        }
        for (const TrayMediaKey& t : kTrayMediaKeys) {
            if (!is(t.feature)) {
                continue;
            }
            for (int r = 0; r < kTrayMediaRecords; ++r) {
                // The record is found by the tray key stored in it, not by its position, so the
                // order of PTInfoEach does not matter on this path.
                if (SameKeyFieldNoCase(s->PTInfoEach[r].szKey, sizeof s->PTInfoEach[r].szKey, t.tray)) {
                    return {offsetof(OEMDEV, PTInfoEach) + sizeof(PTINFO) * r + offsetof(PTINFO, nPaperType2), 5};
                }
            }
            // No record carries this tray's key, so the row stays without a field.
            return {0, 0};
        }
    } else if (is("MediaType") || is("MediaWeight") || is("MediaColor") || is("MediaPrePunched")) {
        // With detailed media types one set of four rows serves whichever tray is the job's
        // source: the base is that tray's record, or PTInfoAuto for the automatic tray. The
        // per-tray rows such as "MediaType_Tray1" get no field on such models.
        size_t base = offsetof(OEMDEV, PTInfoAuto);
        if (g_trayMediaDlgMode != 1 && s->nDefaultSource != GetAutoTrayId()) {
            const LONG k = SelectedTrayRow(mi, s->nDefaultSource);
            // Both a tray missing from the model's list (-1) and one past the last record leave
            // the row unbound, so no offset outside PTInfoEach is formed.
            if (k < 0 || k >= kTrayMediaRecords) {
                return {0, 0};
            }
            // The tray's position is used directly as the record index, so PTInfoEach must follow
            // the model's tray order with the automatic tray left out. The second tray after that
            // omission is k = 1, one PTINFO past the start.
            base = offsetof(OEMDEV, PTInfoEach) + sizeof(PTINFO) * static_cast<size_t>(k);
        }
        if (is("MediaType")) {
            return {base + offsetof(PTINFO, nPaperType2), 5};
        }
        if (is("MediaWeight") && Feature(mi, MF_MediaWeight)) {
            return {base + offsetof(PTINFO, nPaperWeight), 5};
        }
        if (is("MediaColor") && Feature(mi, MF_MediaColor)) {
            return {base + offsetof(PTINFO, nPaperColor), 5};
        }
        if (is("MediaPrePunched") && Feature(mi, MF_MediaPrePunched)) {
            return {base + offsetof(PTINFO, nPaperPrePunched), 4};
        }
        // The key is a weight, colour or punch row whose own model feature is off.
        return {0, 0};
    }
    // nColorMode is reached through "SelectColor" on two-colour models and through
    // "SelectColor_RB" on the others, so only one of the two rows is bound to it.
    if (Feature(mi, MF_2Color)) {
        if (is("SelectColor")) {
            return {offsetof(OEMDEV, nColorMode), 4};
        }
        if (is("TwoColors")) {
            return {offsetof(OEMDEV, nSelectTwoColors), 4};
        }
    } else if (is("SelectColor_RB")) {
        return {offsetof(OEMDEV, nColorMode), 4};
    }
    // nMatchSettings equal to 1 means separate adjustments, and nMatchType then tells which of
    // them is being edited. With another nMatchSettings value nMatchType is ignored.
    const BYTE object = s->ColorAdjustMFP.nMatchSettings;
    const BYTE eachObject = s->ColorAdjustMFP.nMatchType;
    for (size_t f = 0; f < std::size(kColAdjFields); ++f) {
        if (is(kColAdjFields[f])) {
            // Block 0 is MatchAll; with separate adjustments type 1 takes block 2 and every other
            // type block 1. For "ColAdj_Black" (f = 7) with both values 1 the offset is 11 * 2 + 7
            // = 29 bytes past MatchAll, with width code 9.
            const size_t block = object != 1 ? 0 : (eachObject == 1 ? 2 : 1);
            return {offsetof(OEMDEV, ColorAdjustMFP.MatchAll) + kColAdjBlockBytes * block + f, kColAdjWidths[f]};
        }
    }
    if (Feature(mi, MF_ColorAdjustIccProf)) {
        // The two profile rows are shared: type 1 edits the image profile, type 2 the graphics
        // profile. Other types, and settings without separate adjustments, edit the text profile.
        const bool each = object == 1;
        if (is("ColAdj_RGBProf")) {
            return {each && eachObject == 1   ? offsetof(OEMDEV, nImageRGBColor)
                    : each && eachObject == 2 ? offsetof(OEMDEV, nGraphicsRGBColor)
                                              : offsetof(OEMDEV, nCharRGBColor),
                    5};
        }
        if (is("ColAdj_DestinationProf")) {
            return {each && eachObject == 1   ? offsetof(OEMDEV, nImageDestColor)
                    : each && eachObject == 2 ? offsetof(OEMDEV, nGraphDestColor)
                                              : offsetof(OEMDEV, nCharDestColor),
                    5};
        }
    } else {
        // Here image, text and graphics have rows of their own, so the field depends on the key
        // alone and not on the type being edited.
        struct ProfileRow {
            const char* key;
            size_t offset;
        };
        const ProfileRow profiles[] = {
            {"Img_RGBProf", offsetof(OEMDEV, nImageRGBColor)},
            {"Img_Destination", offsetof(OEMDEV, nImageDestColor)},
            {"Text_RGBProf", offsetof(OEMDEV, nCharRGBColor)},
            {"Text_Destination", offsetof(OEMDEV, nCharDestColor)},
            {"Graph_RGBProf", offsetof(OEMDEV, nGraphicsRGBColor)},
            {"Graph_Destination", offsetof(OEMDEV, nGraphDestColor)},
        };
        for (const ProfileRow& p : profiles) {
            if (is(p.key)) {
                return {p.offset, 5};
            }
        }
    }
    return {0, 0};
}

// The key of the binding-edge row for these settings.
const char* EdgeKeyFor(const OEMDEV* s, const MODELINFO* mi)
{
    // A model without the feature keeps the one general key; otherwise the key follows the
    // orientation of the sheet, 0 for portrait and 1 for landscape.
    if (!Feature(mi, MF_BindingEdge)) {
        return "BindingEdge_MFP";
    }
    switch (IsNupSheetLandscape(s)) {
    case 0:
        return "BindingEdge_PRN_Portrait";
    case 1:
        return "BindingEdge_PRN_Landscape";
    default:
        return "BindingEdge_MFP";
    }
}

LONG DevOptionIndex(const DEVOPTIONDEF* options, const char* key)
{
    // The list ends at an empty key; a null list gives -1 like a key that is not found. The index
    // returned is also the option's place in DEVOPTION::OptionValue.
    for (LONG i = 0; options && options[i].hd.szKey[0]; ++i) {
        if (SameKeyFieldNoCase(options[i].hd.szKey, sizeof options[i].hd.szKey, key)) {
            return i;
        }
    }
    return -1;
}

// Keys whose field depends on the model or the settings (ModelBinding).
const char* const kModelBoundKeys[] = {
    "TreeDomainName",     "ExpenseCode",       "PIFrontCover",
    "PIFrontCover_op",    "PIBackCover",       "PIBackCover_op",
    "BindShift_Front",    "BindShift_Back",    "ImgShiftMFP_FrontH",
    "ImgShiftMFP_FrontV", "ImgShiftMFP_BackH", "ImgShiftMFP_BackV",
    "MediaType",          "MediaType_Tray1",   "MediaType_Tray2",
    "MediaType_Tray3",    "MediaType_Tray4",   "MediaType_LCT",
    "MediaType_Manual",   "MediaWeight",       "MediaColor",
    "MediaPrePunched",    "SelectColor",       "TwoColors",
    "SelectColor_RB",     "ColAdj_RGBProf",    "ColAdj_DestinationProf",
    "Img_RGBProf",        "Img_Destination",   "Text_RGBProf",
    "Text_Destination",   "Graph_RGBProf",     "Graph_Destination",
};

// What binding a row takes, worked out by key once per table (the keys change only on the
// binding-edge row, whose binding is worked out on every call).
struct RowPlan {
    // Takes precedence over `dynamic`: a row with both is bound by the fixed entry.
    int fixed = -1;        // index of its fixed binding
    bool dynamic = false;  // bound by ModelBinding
    int devBinding = -1;   // index of its device-option field
    // For the keys of kDeviceSheetControls; such a row is marked for the device sheet even when no
    // field is found for it.
    bool deviceSheetOnly = false;
    LONG devOptionIndex = -1;  // device-option rows: the option's index in the list
    int paper = 0;             // 1 the custom paper's width, 2 its length
    int trayDlg = -1;          // index of its paper-source-tray dialog field
};

const std::vector<RowPlan>& PlansFor(const FEATUREITEM* table, const DEVOPTIONDEF* options)
{
    // The cache holds one table's plans and lives as long as the process. The returned reference
    // shows different contents once a later call rebuilds them for another table.
    static std::vector<RowPlan> plans;
    static const FEATUREITEM* planned = nullptr;
    static const DEVOPTIONDEF* plannedOptions = nullptr;
    static LONG plannedBuild = -1;
    size_t rows = 0;
    while (table[rows].szFeature[0]) {
        ++rows;
    }
    // The address alone does not identify a table, since a new one may be built at the same place;
    // the build number, the option list and the row count must match too. Changing a row's key
    // without a new build keeps the old plans.
    if (planned == table && plannedOptions == options && plannedBuild == GetFeatureTableBuild() &&
        plans.size() == rows) {
        return plans;
    }
    plans.assign(rows, RowPlan{});
    const auto fixed = FixedBindings();
    for (size_t k = 0; k < rows; ++k) {
        RowPlan& p = plans[k];
        CHAR key[kFeatureKeyChars + 1];
        AnsiKey(table[k].szFeature, key);
        // A device-option row is matched against the model's option list only, so an option whose
        // key equals a built-in feature's cannot take that feature's binding.
        if (table[k].bDevOptionRow) {
            p.devOptionIndex = DevOptionIndex(options, key);
            continue;
        }
        for (size_t f = 0; f < fixed.size() && p.fixed < 0; ++f) {
            if (SameKeyNoCase(key, fixed[f].key)) {
                p.fixed = static_cast<int>(f);
            }
        }
        // Only the possibility is noted here: which field applies, or whether one does, depends on
        // settings that may change between calls, so ModelBinding decides it each time.
        for (const char* m : kModelBoundKeys) {
            p.dynamic = p.dynamic || SameKeyNoCase(key, m);
        }
        for (const char* c : kColAdjFields) {
            p.dynamic = p.dynamic || SameKeyNoCase(key, c);
        }
        for (size_t d = 0; d < std::size(kDevOptionBindings); ++d) {
            if (SameKeyNoCase(key, kDevOptionBindings[d].key)) {
                p.devBinding = static_cast<int>(d);
            }
        }
        for (const char* c : kDeviceSheetControls) {
            p.deviceSheetOnly = p.deviceSheetOnly || SameKeyNoCase(key, c);
        }
        for (size_t t = 0; t < std::size(kTrayDlgBindings); ++t) {
            if (SameKeyNoCase(key, kTrayDlgBindings[t].key)) {
                p.trayDlg = static_cast<int>(t);
            }
        }
        p.paper = SameKeyNoCase(key, "Paper_Width") ? 1 : SameKeyNoCase(key, "Paper_Length") ? 2 : 0;
    }
    // The identity is recorded after the plans are filled, so the comparison above describes
    // finished plans.
    planned = table;
    plannedOptions = options;
    plannedBuild = GetFeatureTableBuild();
    return plans;
}

}  // namespace

// Rows already bound keep their fields; the mode takes effect at the next BindFeatureValues.
void SetTrayMediaDlgMode(LONG mode) { g_trayMediaDlgMode = mode; }

LONG GetTrayMediaDlgMode() { return g_trayMediaDlgMode; }

// Hands out the one process-wide object by reference, so a change made by one caller is seen by
// the next.
TrayMediaEditState& GetTrayMediaEditState() { return g_trayMediaEdit; }

void BindFeatureValues(FEATUREITEM* table, const FeatureBindArgs& a)
{
    if (!table) {
        return;
    }
    const std::vector<RowPlan>& plans = PlansFor(table, a.options);
    // Bindings of the previous call are cleared first. A row that gets no field this time would
    // otherwise keep a pointer into settings that may be gone.
    for (FEATUREITEM* row = table; row->szFeature[0]; ++row) {
        row->pField = nullptr;
        row->nWidth = 0;
        row->bDeviceSheet = 0;
    }
    // A list index other than -1 means a device option or per-page row is being edited, so the
    // settings rows stay unbound even if settings were passed.
    OEMDEV* s = a.listIndex == -1 ? a.settings : nullptr;
    if (s && Feature(a.model, MF_BindingEdge)) {
        // The row is renamed before the binding loop, because ModelBinding compares the row's
        // current key with the edge key. The plans made above stay usable: this row is recognized
        // by its control id, not by its planned key.
        SetBindingEdgeKey(table,
                          IsNupSheetLandscape(s) == 1 ? "BindingEdge_PRN_Landscape" : "BindingEdge_PRN_Portrait");
    }
    const char* edgeKey = s ? EdgeKeyFor(s, a.model) : "";
    CUSTOMPAPER* paper = a.customPaper;
    auto* oem = reinterpret_cast<BYTE*>(s);
    auto* dev = reinterpret_cast<BYTE*>(a.devOption);
    const auto fixed = FixedBindings();
    // Without a device-option block there is no tray array to point into; -1 keeps the tray
    // dialog's rows unbound.
    const LONG tray = dev ? a.sourceTray : -1;
    // When the library does not offer this function, device-dependent rows are left without a
    // field.
    auto devValue = GetDevProcFn<PfnDDProc_FeatureNameValuePtr>(DPS_DDProc_FeatureNameValuePtr);
    for (size_t k = 0; table[k].szFeature[0]; ++k) {
        FEATUREITEM* row = &table[k];
        const RowPlan& plan = plans[k];
        // The library's answer is final for such a row: none of the bindings below is tried, and
        // bDeviceSheet stays 0.
        if (row->bDevDependent) {
            // The device-dependent library says where the field is and how wide.
            LONG width = 0;
            void* field = devValue ? devValue(row->szFeature, s, a.devOption, &width) : nullptr;
            if (field) {
                row->pField = field;
                row->nWidth = width;
            }
            continue;
        }
        if (s && !row->bDevOptionRow) {
            Binding b{0, 0};
            if (plan.fixed >= 0) {
                // The index comes from the cached plan, so FixedBindings must return the same
                // entries in the same order on every call.
                b = {fixed[static_cast<size_t>(plan.fixed)].offset, fixed[static_cast<size_t>(plan.fixed)].width};
            } else if (plan.dynamic || row->nCtrlId == kBindingEdgeCtrl) {
                CHAR key[kFeatureKeyChars + 1];
                AnsiKey(row->szFeature, key);
                b = ModelBinding(key, s, a.model, edgeKey);
            }
            if (b.width != 0) {
                // The row points into the caller's block and holds no copy: a write through it
                // changes the settings directly, and the block must outlive each use of the row.
                row->pField = oem + b.offset;
                row->nWidth = b.width;
            }
        }
        // Runs after the settings binding and replaces it when a key has a field in both blocks.
        if (dev) {
            if (row->bDevOptionRow) {
                // An option missing from the list (-1) or beyond the value array gets no field,
                // yet the row is still marked as belonging to the device sheet.
                if (plan.devOptionIndex >= 0 && plan.devOptionIndex < kDevOptionValues) {
                    row->pField = &a.devOption->OptionValue[plan.devOptionIndex];
                    row->nWidth = 8;
                }
                row->bDeviceSheet = 1;
            } else if (plan.devBinding >= 0) {
                const DevOptionBinding& b = kDevOptionBindings[plan.devBinding];
                row->pField = dev + b.offset;
                row->nWidth = b.width;
                row->bDeviceSheet = 1;
            } else if (plan.deviceSheetOnly) {
                if (plan.trayDlg >= 0 && tray >= 0) {
                    const TrayDlgBinding& b = kTrayDlgBindings[plan.trayDlg];
                    // For tray 2 this is two SOURCETRAY records past the start of the array, plus
                    // the field's offset within the record.
                    row->pField = dev + offsetof(DEVOPTION, SourceTray) +
                                  sizeof(SOURCETRAY) * static_cast<size_t>(tray) + b.offset;
                    row->nWidth = b.width;
                }
                row->bDeviceSheet = 1;
            }
        }
        // Comes last, so a custom paper passed by the caller overrides an earlier binding of its
        // width and length rows. It needs neither settings nor device options.
        if (paper && plan.paper != 0) {
            row->pField = plan.paper == 1 ? &paper->nWidth : &paper->nLength;
            row->nWidth = 8;
            row->bDeviceSheet = 1;
        }
    }
}
