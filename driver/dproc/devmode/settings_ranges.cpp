#include "dproc/devmode/settings_ranges.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <set>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/device/device_acquire.h"
#include "common/model/color_lists.h"
#include "common/model/option_lists.h"
#include "common/paper/page_range.h"
#include "common/paper/paper_geometry.h"
#include "common/settings/settings_defaults.h"
#include "common/settings/settings_fields.h"
#include "common/settings/settings_ranges.h"
#include "common/settings/settings_value.h"
#include "common/settings/text_carry.h"
#include "common/system/field_text.h"
#include "dproc/constraints/cst_eval.h"
#include "dproc/constraints/feature_defs.h"
#include "dproc/devmode/settings_defaults.h"
#include "dproc/sheet/input_rules.h"
#include "dproc/startup/model_loader.h"
#include "dproc/store/edit_limits.h"
#include "dproc/store/layout_bounds.h"
#include "dproc/store/per_page_attrs.h"
#include "dproc/store/per_page_lists.h"
#include "dproc/store/res_profiles.h"
#include "dproc/store/stamp_formats.h"
#include "dproc/store/user_paper_figures.h"
#include "dproc/store/watermark_sets.h"
#include "dproc/texts/option_texts.h"

namespace {

// Paper codes that name no model paper: the user-defined paper, the custom papers and the print
// server's forms (0x1000 | n, n from 1).
constexpr LONG kUserDefinedPaper = 256;
constexpr LONG kServerFormFirst = 0x1001;
constexpr LONG kServerFormLast = 0x1FFF;

// The limits an edit box of a page puts on its number.
struct EditLimit {
    const char* feature;
    LONG (*min)();
    LONG (*max)();
};

LONG One() { return 1; }
LONG CopiesMax() { return GetCopiesMax(nullptr); }

const EditLimit kEditLimits[] = {
    {"Copies", One, CopiesMax},
    {"ZoomValue", GetZoomMin, GetZoomMax},
    {"DivideFinish", GetDivideFinishMin, GetDivideFinishMax},
};

// Radio groups whose options the model does not list: the values of their buttons.
struct FixedChoice {
    const char* feature;
    LONG min;
    LONG max;
};

const FixedChoice kFixedChoices[] = {
    {"Orientation", 1, 2},            // portrait, landscape
    {"Zoom", 0, 1},                   // the zoom value, fit to the paper
    {"UserAuthentication_RB", 0, 1},  // the user's own login, the public user
    {"CPE_CompositeMethod", 0, 1},    // the copy protect's two methods
    {"Graphics", 0, 1},               // graphics as image, as text
    {"CP_StampType", 0, 1},           // fixed stamp, registered stamp
};

// The ids of a list of the model's rows (its option heads), in order; at most 512 rows.
template <class Row>
void AddRowIds(std::vector<LONG>& ids, const Row* rows)
{
    for (DWORD i = 0, n = std::min<DWORD>(CountOptionRows(rows), 512); i < n; ++i) {
        ids.push_back(rows[i].hd.nId);
    }
}

void AddTableIds(std::vector<LONG>& ids, OptionTableId table)
{
    for (DWORD i = 0, rows = OptionTableRowCount(table); i < rows; ++i) {
        ids.push_back(OptionTableRowId(table, i));
    }
}

void AddFeatureIds(std::vector<LONG>& ids, const char* feature);

// `ids` in order, each once.
std::vector<LONG> Distinct(std::vector<LONG> ids)
{
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

void AddRange(std::vector<LONG>& ids, LONG first, LONG last)
{
    for (LONG id = first; id <= last; ++id) {
        ids.push_back(id);
    }
}

// A printer-resident profile is stored as the list's first resident id plus its place in the
// printer's list, which holds at most kProfListEntries entries. The list is the user's, per
// printer, and the check knows neither: every place a list can have is taken.
constexpr LONG kResidentProfileFirst = 128;  // destination and simulation profiles
constexpr LONG kResidentRGBFirst = 256;      // RGB source profiles

void AddColourListIds(std::vector<LONG>& ids, ColorListId list)
{
    const OPTIONROW* rows = GetColorList(list);
    const DWORD capacity = GetColorListCapacity(list);
    for (DWORD i = 0; rows && i < capacity && rows[i].hd.szKey[0]; ++i) {
        ids.push_back(rows[i].hd.nId);
    }
}

// A profile choice: the colour adjustment's list (`table`), the colour-setting dialogs' lists
// (`lists`), and, from `residentFirst` on (none: -1), every place of the printer's resident list.
std::vector<LONG> ProfileIds(OptionTableId table, std::initializer_list<ColorListId> lists, LONG residentFirst)
{
    std::vector<LONG> ids;
    AddTableIds(ids, table);
    for (ColorListId l : lists) {
        AddColourListIds(ids, l);
    }
    if (residentFirst >= 0) {
        AddRange(ids, residentFirst, residentFirst + kProfListEntries - 1);
    }
    return Distinct(std::move(ids));
}

std::vector<LONG> DestinationProfileIds()
{
    return ProfileIds(OT_ColAdj_DestinationProf,
                      {CL_DestinationProf, CL_Text_DestAuto, CL_Img_DestAuto, CL_Graph_DestAuto},
                      kResidentProfileFirst);
}

std::vector<LONG> SimulationProfileIds()
{
    return ProfileIds(OT_ColAdj_SimulationProf, {CL_SimulationProf}, kResidentProfileFirst);
}

std::vector<LONG> SimulationGrayIds() { return ProfileIds(OT_ColAdj_Simu_CMYKGray, {CL_Simu_CMYKGray}, -1); }

// The RGB source profiles: as the others, with every profile the per-object lists can name (the
// ids of the key map that gives them theirs).
std::vector<LONG> RGBSourceProfileIds()
{
    std::vector<LONG> ids = ProfileIds(OT_ColAdj_RGBProf,
                                       {CL_Text_RGBProfShort, CL_Img_RGBProfShort, CL_Graph_RGBProfShort,
                                        CL_Text_RGBProf, CL_Img_RGBProf, CL_Graph_RGBProf},
                                       kResidentRGBFirst);
    for (const COLORKEYMAP* r = GetColorKeyMap(CKM_RGBProf); r && r->nId != -1; ++r) {
        ids.push_back(r->nId);
    }
    return Distinct(std::move(ids));
}

// A location of the model's list (a profile's, an overlay form's), or 0 where a record holds
// none; nothing judged when the model has no such list.
std::vector<LONG> LocationIds(const OUTTRAYROW* rows)
{
    std::vector<LONG> ids;
    if (CountOptionRows(rows) != 0) {
        ids.push_back(0);
        AddRowIds(ids, rows);
    }
    return Distinct(std::move(ids));
}
std::vector<LONG> ProfileLocationIds()
{
    const MODELINFO* mi = GetModelInfo();
    return LocationIds(mi ? mi->pProfLocation : nullptr);
}
std::vector<LONG> OverlayLocationIds()
{
    const MODELINFO* mi = GetModelInfo();
    return LocationIds(mi ? mi->pOvlFormLocation : nullptr);
}

// The colour modes of every colour control the model can show (the colour list with two colours,
// the radio buttons without).
std::vector<LONG> ColourModeIds()
{
    std::vector<LONG> ids;
    AddTableIds(ids, OT_SelectColor);
    AddTableIds(ids, OT_SelectColor_RB);
    return Distinct(std::move(ids));
}

// The binding edges of every edge list (portrait and landscape sheets, the device's own choice and
// the long or short edge): which one a page shows follows the model's features and the sheet.
std::vector<LONG> BindingEdgeIds()
{
    std::vector<LONG> ids;
    for (OptionTableId t :
         {OT_BindingEdge_PRN_Portrait, OT_BindingEdge_PRN_Landscape, OT_BindingEdge_MFP, OT_BindingEdge_PS}) {
        AddTableIds(ids, t);
    }
    return Distinct(std::move(ids));
}

// The columns of the tray table's list keys that name the post inserter's front and back cover
// trays (after the cover, separator and transparency interleave lists).
constexpr int kInserterFrontColumn = 4;
constexpr int kInserterBackColumn = 5;

// The post inserter's trays: every tray of the model's tray table that the front (or back) cover
// list names, whether or not the device reports it.
template <int Column>
std::vector<LONG> InserterTrayIds()
{
    std::vector<LONG> ids;
    for (const ALLINTRAYROW* row = AllInTrayTable(); row && row->szKey[0]; ++row) {
        if (row->aszListKey[Column][0]) {
            ids.push_back(row->nTrayId);
        }
    }
    return Distinct(std::move(ids));
}

// The tray a media record stands for: one of the model's input trays, or 0 for a record of none
// (the automatic tray's record, the records past the model's trays).
std::vector<LONG> MediaRecordTrayIds()
{
    std::vector<LONG> ids{0};
    const MODELINFO* mi = GetModelInfo();
    AddRowIds(ids, mi ? mi->pInTray : nullptr);
    return Distinct(std::move(ids));
}

// A tray's media type: the model's media types, with every type a tray's list offers.
std::vector<LONG> TrayMediaTypeIds()
{
    std::vector<LONG> ids;
    const MODELINFO* mi = GetModelInfo();
    AddRowIds(ids, mi ? mi->pMediaType : nullptr);
    for (const char* f : {"MediaType", "MediaType_Tray1", "MediaType_Tray2", "MediaType_Tray3", "MediaType_Tray4",
                          "MediaType_LCT", "MediaType_Manual"}) {
        AddFeatureIds(ids, f);
    }
    return Distinct(std::move(ids));
}

// A tray's pre-punched media: the model's pre-punched list, or 0 (the record before a list was
// applied); nothing judged without the list.
std::vector<LONG> PrePunchedIds()
{
    const MODELINFO* mi = GetModelInfo();
    std::vector<LONG> ids;
    if (CountOptionRows(mi ? mi->pMediaPrePunched : nullptr) != 0) {
        ids.push_back(0);
        AddRowIds(ids, mi->pMediaPrePunched);
    }
    return Distinct(std::move(ids));
}

// A tray's media weight or colour: the model's list, or 0 (the record before a list was applied);
// nothing judged without the list.
std::vector<LONG> MediaRowIds(const MEDIAROW* rows)
{
    std::vector<LONG> ids;
    if (CountOptionRows(rows) != 0) {
        ids.push_back(0);
        AddRowIds(ids, rows);
    }
    return Distinct(std::move(ids));
}
std::vector<LONG> MediaWeightIds()
{
    const MODELINFO* mi = GetModelInfo();
    return MediaRowIds(mi ? mi->pMediaWeight : nullptr);
}
std::vector<LONG> MediaColourIds()
{
    const MODELINFO* mi = GetModelInfo();
    return MediaRowIds(mi ? mi->pMediaColor : nullptr);
}

// Fields no control edits: the values the job writer tells apart (any other prints as one of
// them).
template <LONG First, LONG Last>
std::vector<LONG> Values()
{
    std::vector<LONG> ids;
    AddRange(ids, First, Last);
    return ids;
}

// The lists the field table names that are neither a feature's, a colour list nor a model table:
// fields whose list the page shows changes with the model's features, the printer or the device
// take the union of every list they can show; fields no control edits, the values the job writer
// tells apart (any other prints as one of them).
struct ListSource {
    const char* name;
    std::vector<LONG> (*ids)();
};

const ListSource kListSources[] = {
    {"colour modes", ColourModeIds},
    {"binding edges", BindingEdgeIds},
    {"front cover inserter trays", InserterTrayIds<kInserterFrontColumn>},
    {"back cover inserter trays", InserterTrayIds<kInserterBackColumn>},
    {"input trays", MediaRecordTrayIds},
    {"media types", TrayMediaTypeIds},
    {"pre-punched media", PrePunchedIds},
    {"media weights", MediaWeightIds},
    {"media colours", MediaColourIds},
    {"destination profiles", DestinationProfileIds},
    {"RGB source profiles", RGBSourceProfileIds},
    {"simulation profiles", SimulationProfileIds},
    {"simulation greys", SimulationGrayIds},
    {"profile locations", ProfileLocationIds},
    {"overlay form locations", OverlayLocationIds},
    {"paper colour matching choices", Values<0, 1>},
    {"smoothing choices", Values<0, 4>},
    {"low-density levels", Values<0, 6>},
    {"date formats", Values<0, 4>},
    {"time formats", Values<0, 2>},
    {"date stamp pages", Values<1, 2>},
    {"page stamp pages", Values<0, 2>},
};

bool SameKey(const WCHAR* wide, const char* narrow)
{
    size_t i = 0;
    for (; narrow[i]; ++i) {
        if (wide[i] != static_cast<WCHAR>(static_cast<unsigned char>(narrow[i]))) {
            return false;
        }
    }
    return wide[i] == 0;
}

// The control kind of a feature (its first definition row); 0 when no row defines it.
LONG KindOf(const char* feature)
{
    const FEATUREDEF* defs = GetFeatureDefTbl();
    for (int i = 0; defs && defs[i].szFeature[0]; ++i) {
        if (std::strcmp(defs[i].szFeature, feature) == 0) {
            return static_cast<LONG>(defs[i].nKind);
        }
    }
    return 0;
}

// The option list the runtime feature table gives a feature; null when it has none.
const OPTIONHEAD* OptionsOf(const char* feature)
{
    const FEATUREITEM* table = GetFeatureItemTbl();
    for (int i = 0; table && table[i].szFeature[0]; ++i) {
        if (table[i].pOptions && SameKey(table[i].szFeature, feature)) {
            return table[i].pOptions;
        }
    }
    return nullptr;
}

// The option ids of a feature's list as the model gives it; empty when it has none.
std::vector<LONG> FeatureIds(const char* feature)
{
    std::vector<LONG> ids;
    if (const OPTIONHEAD* list = OptionsOf(feature)) {
        for (LONG pos = 0; const OPTIONHEAD* o = OptionAt(list, pos); ++pos) {
            ids.push_back(o->nId);
        }
    }
    return ids;
}

void AddFeatureIds(std::vector<LONG>& ids, const char* feature)
{
    const std::vector<LONG> more = FeatureIds(feature);
    ids.insert(ids.end(), more.begin(), more.end());
}

// The ids of the list the field table names `name`: a list of kListSources, a colour list, a
// feature's list as the model gives it, or else a model table of that name; empty when the model leaves it empty (the
// control is not shown, and the value is not judged).
std::vector<LONG> ListIdsOf(const char* name)
{
    for (const ListSource& l : kListSources) {
        if (std::strcmp(l.name, name) == 0) {
            return l.ids();
        }
    }
    std::vector<LONG> ids;
    for (int c = 0; c < CL_Count; ++c) {
        if (std::strcmp(GetColorListName(static_cast<ColorListId>(c)), name) == 0) {
            AddColourListIds(ids, static_cast<ColorListId>(c));
            return Distinct(std::move(ids));
        }
    }
    if (OptionsOf(name)) {
        return FeatureIds(name);
    }
    if (const OptionTableId table = FindOptionTable(name); table != OT_Count) {
        AddTableIds(ids, table);
    }
    return ids;
}

bool Contains(const std::vector<LONG>& ids, LONG value)
{
    return std::find(ids.begin(), ids.end(), value) != ids.end();
}

std::string Range(LONG min, LONG max) { return std::to_string(min) + " to " + std::to_string(max); }

std::string OneOf(const std::vector<LONG>& ids)
{
    std::string text = "one of ";
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i == 12) {
            return text + ", ...";
        }
        text += (i ? ", " : "") + std::to_string(ids[i]);
    }
    return text;
}

bool IsPaperFeature(const char* feature)
{
    return std::strcmp(feature, "PaperSize") == 0 || std::strcmp(feature, "OutPaperSize") == 0;
}

// Whether a paper code names a paper besides the model's: the user-defined paper, a custom paper of
// `papers`, or a server form.
bool IsOtherPaper(LONG value, const CUSTOMPAPERDATA* papers)
{
    if (value == kUserDefinedPaper || (value >= kServerFormFirst && value <= kServerFormLast)) {
        return true;
    }
    const int count = CustomPaperCount(papers);
    for (int i = 0; i < count; ++i) {
        if (papers->Papers[i].nPaperCode == value) {
            return true;
        }
    }
    return false;
}

// What a feature's control makes of a value: why it does not offer it (empty when it does, or puts
// no limit on it that the table knows), and what the value becomes before a job: a list's value the
// field's default `initial` when the list has it, else the list's first id; a check box's, a
// choice's or an edit's value the nearest limit.
struct Verdict {
    std::string allowed;
    LONG fix;
};

// The colour of a watermark: RGB, its top byte 0 or the colour chooser's mark 0xFF.
bool GoodWatermarkColor(COLORREF c) { return (c >> 24) == 0 || (c >> 24) == 0xFF; }

Verdict Assess(const char* feature, LONG value, LONG initial, const CUSTOMPAPERDATA* papers)
{
    const auto between = [value](LONG min, LONG max, std::string allowed) -> Verdict {
        if (max < min || (value >= min && value <= max)) {
            return {{}, value};
        }
        return {std::move(allowed), value < min ? min : max};
    };
    // The watermark's colour is the combo's colours, any colour of the colour chooser (marked in
    // the top byte) or, without colour, any grey of the density bar: judged with the watermark.
    if (std::strcmp(feature, "WM_Color") == 0) {
        return {GoodWatermarkColor(static_cast<COLORREF>(value)) ? "" : "a colour", value};
    }
    const LONG kind = KindOf(feature);
    if (kind == kFeatureCheck) {
        return between(0, 1, "0 or 1");
    }
    if (kind == kFeatureEdit) {
        for (const EditLimit& e : kEditLimits) {
            if (std::strcmp(e.feature, feature) == 0) {
                const LONG min = e.min(), max = e.max();
                return between(min, max, Range(min, max));
            }
        }
        return {{}, value};
    }
    if (kind != kFeatureCombo && kind != kFeatureList && kind != kFeatureRadio) {
        return {{}, value};
    }
    if (OptionsOf(feature)) {
        const std::vector<LONG> ids = FeatureIds(feature);
        if (ids.empty() || Contains(ids, value)) {
            return {{}, value};  // an empty list: the page does not show the control
        }
        if (IsPaperFeature(feature) && IsOtherPaper(value, papers)) {
            return {{}, value};
        }
        return {IsPaperFeature(feature) ? "one of the printer's papers" : OneOf(ids),
                Contains(ids, initial) ? initial : ids.front()};
    }
    for (const FixedChoice& c : kFixedChoices) {
        if (std::strcmp(c.feature, feature) == 0) {
            return between(c.min, c.max, Range(c.min, c.max));
        }
    }
    return {{}, value};
}

void RecordName(const CUSTOMPAPER& paper, WCHAR (&name)[kCustomPaperNameChars + 1])
{
    GetFieldTextW(reinterpret_cast<const BYTE*>(&paper) + offsetof(CUSTOMPAPER, szName), sizeof paper.szName, name,
                  kCustomPaperNameChars + 1);
}

std::string Printable(const WCHAR* text)
{
    std::string out;
    for (; *text; ++text) {
        out.push_back(*text >= 0x20 && *text < 0x7F ? static_cast<char>(*text) : '?');
    }
    return "\"" + out + "\"";
}

// Whether a name is a model paper's or output paper's display name, case ignored.
bool IsModelPaperName(const MODELINFO* mi, const WCHAR* name)
{
    // The display texts, terminated within their 48 characters.
    const auto same = [name](const WCHAR(&display)[48]) {
        WCHAR text[49] = {};
        std::memcpy(text, display, sizeof display);
        return lstrcmpiW(name, text) == 0;
    };
    const DWORD rows = CountPaperRows(mi);
    for (DWORD i = 0; i < rows; ++i) {
        if (same(mi->pPaperSize[i].szText)) {
            return true;
        }
    }
    for (int i = 0; mi && mi->pOutPaperSize && mi->pOutPaperSize[i].hd.szKey[0] && i < 512; ++i) {
        if (same(mi->pOutPaperSize[i].szText)) {
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- the dialogs' own limits

// Limits a dialog puts on a number; `known` false when the model gives the dialog none (it then
// shows no range and the value is not judged).
struct Bounds {
    int64_t lower = 0;
    int64_t upper = 0;
    bool known = true;
};

Bounds Flag() { return {0, 1}; }

// Model limits of a 16-bit field, as the dialogs hold them.
int64_t Short(int64_t v) { return v < -32768 ? -32768 : v > 32767 ? 32767 : v; }

// The user paper dialog (tenths of a millimetre; the inch fields in its inch unit, which the
// millimetre limits rounded give).
Bounds UserWidthMm(const OEMDEV&)
{
    return {GetUserPaperWidthMin(), GetUserPaperWidthMax(), GetUserPaperWidthMax() > 0};
}
Bounds UserLengthMm(const OEMDEV&)
{
    return {GetUserPaperLengthMin(), GetUserPaperLengthMax(), GetUserPaperLengthMax() > 0};
}
Bounds InInches(Bounds mm)
{
    const MODELINFO* mi = GetModelInfo();
    const UserPaperFigures f = UserPaperFiguresOf(mi && mi->nPaperFigure ? TRUE : FALSE);
    return {TenthsToInch(f, static_cast<LONG>(mm.lower)), TenthsToInch(f, static_cast<LONG>(mm.upper)), mm.known};
}
Bounds UserWidthIn(const OEMDEV& o) { return InInches(UserWidthMm(o)); }
Bounds UserLengthIn(const OEMDEV& o) { return InInches(UserLengthMm(o)); }

// The binding shift dialog: whole millimetres, or hundredths of an inch with the limits turned
// inwards; only the field of the unit the settings use is what the dialog edits.
bool BindMm(const OEMDEV& o) { return o.byBindingUnit != 1; }
bool BindInch(const OEMDEV& o) { return o.byBindingUnit == 1; }
Bounds BindMmBounds(LONG (*lower)(), LONG (*upper)()) { return {Short(lower()), Short(upper())}; }
Bounds BindInchBounds(LONG (*lower)(), LONG (*upper)())
{
    return {Short(BindShiftLowerToInch(Short(lower()))), Short(BindShiftUpperToInch(Short(upper())))};
}
Bounds BindFrontMm(const OEMDEV&) { return BindMmBounds(GetBindShiftFrontMin, GetBindShiftFrontMax); }
Bounds BindBackMm(const OEMDEV&) { return BindMmBounds(GetBindShiftBackMin, GetBindShiftBackMax); }
Bounds BindFrontIn(const OEMDEV&) { return BindInchBounds(GetBindShiftFrontMin, GetBindShiftFrontMax); }
Bounds BindBackIn(const OEMDEV&) { return BindInchBounds(GetBindShiftBackMin, GetBindShiftBackMax); }

// The image shift dialog: tenths of a millimetre, or thousandths of an inch; the unit's field.
bool ShiftMm(const OEMDEV& o) { return o.byImageShiftUnit != 1; }
bool ShiftInch(const OEMDEV& o) { return o.byImageShiftUnit == 1; }
// The limits two getters give, held to 16 bits (the image shift in millimetres, the colour
// adjustment).
template <LONG (*Lower)(), LONG (*Upper)()>
Bounds Between(const OEMDEV&)
{
    return {Short(Lower()), Short(Upper())};
}
template <LONG (*Lower)(), LONG (*Upper)()>
Bounds ShiftInchBounds(const OEMDEV&)
{
    Bounds b;
    ImgShiftInchLimits(Short(Lower()), Short(Upper()), &b.lower, &b.upper);
    b.lower = Short(b.lower);
    b.upper = Short(b.upper);
    return b;
}

LONG BalanceMin() { return kColAdjBalanceMin; }
LONG BalanceMax() { return kColAdjBalanceMax; }

// The dialogs the field table names for their limits: whether the dialog edits the field in the
// block's present state (null: always) and the limits.
struct LimitSource {
    const char* name;
    bool (*applies)(const OEMDEV&);
    Bounds (*bounds)(const OEMDEV&);
};

const LimitSource kLimitSources[] = {
    {"user paper width (0.1 mm)", nullptr, UserWidthMm},
    {"user paper length (0.1 mm)", nullptr, UserLengthMm},
    {"user paper width (0.01 inch)", nullptr, UserWidthIn},
    {"user paper length (0.01 inch)", nullptr, UserLengthIn},
    {"binding shift front (mm)", BindMm, BindFrontMm},
    {"binding shift back (mm)", BindMm, BindBackMm},
    {"binding shift front (0.01 inch)", BindInch, BindFrontIn},
    {"binding shift back (0.01 inch)", BindInch, BindBackIn},
    {"image shift front across (0.1 mm)", ShiftMm, Between<GetImgShiftFrontHMin, GetImgShiftFrontHMax>},
    {"image shift front down (0.1 mm)", ShiftMm, Between<GetImgShiftFrontVMin, GetImgShiftFrontVMax>},
    {"image shift back across (0.1 mm)", ShiftMm, Between<GetImgShiftBackHMin, GetImgShiftBackHMax>},
    {"image shift back down (0.1 mm)", ShiftMm, Between<GetImgShiftBackVMin, GetImgShiftBackVMax>},
    {"image shift front across (0.001 inch)", ShiftInch, ShiftInchBounds<GetImgShiftFrontHMin, GetImgShiftFrontHMax>},
    {"image shift front down (0.001 inch)", ShiftInch, ShiftInchBounds<GetImgShiftFrontVMin, GetImgShiftFrontVMax>},
    {"image shift back across (0.001 inch)", ShiftInch, ShiftInchBounds<GetImgShiftBackHMin, GetImgShiftBackHMax>},
    {"image shift back down (0.001 inch)", ShiftInch, ShiftInchBounds<GetImgShiftBackVMin, GetImgShiftBackVMax>},
    {"colour adjustment brightness", nullptr, Between<GetColAdjBrightnessMin, GetColAdjBrightnessMax>},
    {"colour adjustment contrast", nullptr, Between<GetColAdjContrastMin, GetColAdjContrastMax>},
    {"colour adjustment saturation", nullptr, Between<GetColAdjSaturationMin, GetColAdjSaturationMax>},
    {"colour balance", nullptr, Between<BalanceMin, BalanceMax>},
};

// The dialog of a Limits rule; null for a name no row has.
const LimitSource* LimitOf(const char* name)
{
    for (const LimitSource& l : kLimitSources) {
        if (name && std::strcmp(l.name, name) == 0) {
            return &l;
        }
    }
    return nullptr;
}

void Judge(std::vector<SettingsRangeProblem>& problems, const std::string& field, int64_t value, const Bounds& b)
{
    if (b.known && b.lower <= b.upper && (value < b.lower || value > b.upper)) {
        problems.push_back(
            {field, std::to_string(value), Range(static_cast<LONG>(b.lower), static_cast<LONG>(b.upper))});
    }
}

// Whether `value` is the id of a row of `list` (rows of any size, each beginning with an
// OPTIONHEAD, ended by an empty key); true for a list the model leaves empty.
bool InList(const OPTIONHEAD* list, LONG value, std::vector<LONG>* ids)
{
    if (!list) {
        return true;
    }
    bool any = false;
    for (LONG pos = 0; const OPTIONHEAD* o = OptionAt(list, pos); ++pos) {
        any = true;
        if (o->nId == value) {
            return true;
        }
        ids->push_back(o->nId);
    }
    return !any;
}

bool InTable(OptionTableId table, LONG value, std::vector<LONG>* ids)
{
    const DWORD rows = OptionTableRowCount(table);
    for (DWORD i = 0; i < rows; ++i) {
        if (OptionTableRowId(table, i) == value) {
            return true;
        }
        ids->push_back(OptionTableRowId(table, i));
    }
    return rows == 0;
}

// Whether a field's rule needs the feature table (the lists the controls offer).
bool NeedsFeatureTable(const SettingRule& r)
{
    return r.values == SettingValues::Feature || r.values == SettingValues::List;
}

// Whether a field's rule judges a number.
bool JudgesNumber(const SettingRule& r)
{
    switch (r.values) {
    case SettingValues::Range:
    case SettingValues::Feature:
    case SettingValues::List:
    case SettingValues::Limits:
        return true;
    default:
        return false;
    }
}

// What a field's rule makes of its number `value` in `settings` (`initial` the template's): why it
// is not taken (empty when it is), and what it becomes before a job. Needs the feature table for a
// feature's or a list's rule.
Verdict JudgeNumber(const SettingsField& f, LONG value, LONG initial, const OEMDEV& settings,
                    const CUSTOMPAPERDATA* papers)
{
    const SettingRule& r = f.rule;
    const auto between = [value](const Bounds& b) -> Verdict {
        if (!b.known || b.lower > b.upper || (value >= b.lower && value <= b.upper)) {
            return {{}, value};
        }
        return {Range(static_cast<LONG>(b.lower), static_cast<LONG>(b.upper)),
                static_cast<LONG>(value < b.lower ? b.lower : b.upper)};
    };
    switch (r.values) {
    case SettingValues::Range:
        return between({r.min, r.max});
    case SettingValues::Feature:
        return Assess(r.source, value, initial, papers);
    case SettingValues::List: {
        const std::vector<LONG> ids = ListIdsOf(r.source);
        if (ids.empty() || Contains(ids, value)) {
            return {{}, value};
        }
        return {OneOf(ids), Contains(ids, initial) ? initial : ids.front()};
    }
    case SettingValues::Limits: {
        const LimitSource* l = LimitOf(r.source);
        if (!l || (l->applies && !l->applies(settings))) {
            // The other unit's twin of a shift: nothing but the dialog reads it, and the dialog
            // takes it only when its unit is chosen again, within its limits; it is carried.
            return {{}, value};
        }
        return between(l->bounds(settings));
    }
    default:
        return {{}, value};
    }
}

// A text field's text as UTF-8 (at most its width), as a problem shows it.
std::string FieldTextUtf8(const SettingsField& f, const BYTE* at)
{
    WCHAR wide[512] = {};
    if (f.type == SettingsFieldType::Text16) {
        GetFieldTextW(at, f.width, wide, 512);
    } else {
        CHAR narrow[512] = {};
        GetFieldTextA(at, f.width, narrow, sizeof narrow);
        MultiByteToWideChar(CP_ACP, 0, narrow, -1, wide, 511);
    }
    char utf8[1536] = {};
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8, sizeof utf8 - 1, nullptr, nullptr);
    return utf8;
}

// Whether a page list is one the Layout page's chapter edit takes: the page-range grammar, pages up
// to kChapterMaxPage, at most kChapterMaxTotal pages in all, none claimed twice.
bool IsPageListText(const WCHAR* text)
{
    WCHAR copy[kChapterTextBytes + 1] = {};
    if (lstrlenW(text) > static_cast<int>(kChapterTextBytes)) {
        return false;
    }
    lstrcpynW(copy, text, kChapterTextBytes + 1);
    SetPageRangeMaxPage(kChapterMaxPage);
    SetPageRangeMaxTotal(kChapterMaxTotal);
    return NormalizePageRangeText(copy, kChapterTextBytes + 1, 0, 0x7FFF, nullptr) == PGR_OK;
}

// Why the text of a Text or Pages field of a block is not taken: unterminated in its field, longer
// than its rule allows or a page list the editor would refuse (`allowed`: what the field takes); a
// character its way to the job cannot carry (`refused`, as RefusedSettingsCarry words it), or a text
// its dialog's input rule refuses (`refused`: "takes" and what the rule takes); a refusal does not
// repeat the text. Both empty when it is taken.
struct TextVerdict {
    std::string allowed;
    std::string refused;
};

TextVerdict JudgeText(const SettingsField& f, const BYTE* at)
{
    const SettingRule& r = f.rule;
    if (r.values != SettingValues::Text && r.values != SettingValues::Pages) {
        return {};
    }
    const size_t chars = SettingsFieldChars(f);
    std::u16string text;
    size_t n = 0;
    if (f.type == SettingsFieldType::Text16) {
        for (; n < chars; ++n) {
            WCHAR c;
            std::memcpy(&c, at + n * sizeof c, sizeof c);
            if (c == 0) {
                break;
            }
            text.push_back(c);
        }
    } else {
        for (; n < chars && at[n]; ++n) {}
        if (n < chars) {
            WCHAR wide[512] = {};
            const int m = MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<LPCSTR>(at), static_cast<int>(n), wide, 511);
            text.assign(wide, m > 0 ? static_cast<size_t>(m) : 0);
        }
    }
    if (n >= chars) {
        return {"a text ended within its " + std::to_string(chars) + " characters"};
    }
    if (n > static_cast<size_t>(r.max)) {
        return {"at most " + std::to_string(r.max) + " characters"};
    }
    if (r.values == SettingValues::Pages && !text.empty() && !IsPageListText(text.c_str())) {
        return {"a page list such as \"1-3,5,8\" (pages 1 to " + std::to_string(kChapterMaxPage) + ", " +
                std::to_string(kChapterMaxTotal) + " in all, none twice)"};
    }
    if (std::string refused = RefusedSettingsCarry(f, text); !refused.empty()) {
        return {{}, std::move(refused)};
    }
    // The input rule of the dialog's edit (names, ids, numbers a user logs in or files a job
    // with): the refusal names what the rule takes, never the text.
    if (r.values == SettingValues::Text && r.source && !text.empty() &&
        !CheckNamedInputValue(r.source, text.c_str(), static_cast<int>(r.max))) {
        return {{}, "takes " + DescribeNamedInputRule(r.source, static_cast<int>(r.max))};
    }
    return {};
}

// A shift in the two units of its dialog: the millimetre field, the inch field, whether the inch
// unit is in use, and the dialog's conversions.
struct ShiftTwin {
    const char* mm;
    const char* inch;
    bool (*inchInUse)(const OEMDEV&);
    int64_t (*toInch)(int64_t);
    int64_t (*toMm)(int64_t);
};

int64_t BindToInch(int64_t mm) { return BindShiftMmToInch(mm); }
int64_t BindToMm(int64_t hundredths) { return BindShiftInchToMm(hundredths); }
int64_t ShiftToInch(int64_t tenths) { return ImgShiftMmToInch(tenths); }
int64_t ShiftToMm(int64_t thousandths) { return ImgShiftInchToMm(thousandths); }

const ShiftTwin kShiftTwins[] = {
    {"nBindingUp", "nBindingUp_Inch", BindInch, BindToInch, BindToMm},
    {"nBindingDown", "nBindingDown_Inch", BindInch, BindToInch, BindToMm},
    {"ImgShiftFronSide.nX", "ImgShiftFronSide.nX_Inch", ShiftInch, ShiftToInch, ShiftToMm},
    {"ImgShiftFronSide.nY", "ImgShiftFronSide.nY_Inch", ShiftInch, ShiftToInch, ShiftToMm},
    {"ImgShiftBackSide.nX", "ImgShiftBackSide.nX_Inch", ShiftInch, ShiftToInch, ShiftToMm},
    {"ImgShiftBackSide.nY", "ImgShiftBackSide.nY_Inch", ShiftInch, ShiftToInch, ShiftToMm},
};

// The number a field holds in a block.
LONG NumberOf(const BYTE* block, const SettingsField& f)
{
    LONG value = 0;
    ReadSettingsFieldNumber(block + f.offset, f.type, &value);
    return value;
}

// The feature table, asked for at its first use and once only (its first build loads the pages'
// option texts): whether it can be had.
class FeatureTableOnDemand {
public:
    bool Ready()
    {
        if (state_ == State::Unknown) {
            state_ = GetFeatureItemTbl() ? State::Ready : State::Missing;
        }
        return state_ == State::Ready;
    }

private:
    enum class State { Unknown, Ready, Missing };
    State state_ = State::Unknown;
};

// The text of a UTF-16 field of a packed record (`bytes` long), up to its terminator or its end.
std::u16string FieldText(const void* field, size_t bytes)
{
    std::u16string text(bytes / sizeof(char16_t) + 1, u'\0');
    text.resize(GetFieldTextW(field, bytes, text.data(), text.size()));
    return text;
}

}  // namespace

std::vector<SettingsRangeProblem> FindOutOfRangeSettings(const OEMDEV& settings, const CUSTOMPAPERDATA* papers)
{
    std::vector<SettingsRangeProblem> problems;
    if (!GetModelInfo()) {
        return problems;
    }
    // Only values other than the template's are judged (the settings the sheet starts from are what
    // it offers too: a combo box may show no item for its default, which stands for "none"); the
    // feature table (its first build loads the pages' option texts) is asked for when the first of
    // them needs it. Without the table no number is named, as when it is asked for first; texts need
    // no table and are judged all the same.
    FeatureTableOnDemand table;
    bool numbers = true;
    std::vector<bool> isNumber;
    const auto* block = reinterpret_cast<const BYTE*>(&settings);
    const auto* defaults = reinterpret_cast<const BYTE*>(GetSettingsTemplate());
    for (const SettingsField& f : SettingsFieldTable()) {
        if (!f.name[0] || (defaults && std::memcmp(block + f.offset, defaults + f.offset, f.width) == 0)) {
            continue;
        }
        if (!JudgesNumber(f.rule)) {
            if (TextVerdict v = JudgeText(f, block + f.offset); !v.refused.empty()) {
                problems.push_back({f.name, "", "", std::move(v.refused)});
                isNumber.push_back(false);
            } else if (!v.allowed.empty()) {
                problems.push_back({f.name, "\"" + FieldTextUtf8(f, block + f.offset) + "\"", std::move(v.allowed)});
                isNumber.push_back(false);
            }
            continue;
        }
        if (!numbers || (NeedsFeatureTable(f.rule) && !table.Ready())) {
            numbers = false;
            continue;
        }
        const LONG value = NumberOf(block, f);
        const Verdict v = JudgeNumber(f, value, defaults ? NumberOf(defaults, f) : value, settings, papers);
        if (!v.allowed.empty()) {
            problems.push_back({f.name, std::to_string(value), v.allowed});
            isNumber.push_back(true);
        }
    }
    if (!numbers) {
        std::vector<SettingsRangeProblem> texts;
        for (size_t i = 0; i < problems.size(); ++i) {
            if (!isNumber[i]) {
                texts.push_back(std::move(problems[i]));
            }
        }
        return texts;
    }
    return problems;
}

std::string SettingsFieldRangeSource(const char* field)
{
    const SettingsField* f = FindSettingsField(field);
    if (!f || !GetModelInfo() || !GetFeatureItemTbl()) {
        return {};
    }
    const SettingRule& r = f->rule;
    switch (r.values) {
    case SettingValues::Range:
        return "fixed " + Range(r.min, r.max);
    case SettingValues::Feature: {
        const LONG kind = KindOf(r.source);
        if (kind == kFeatureCheck) {
            return std::string("check box ") + r.source;
        }
        if (kind == kFeatureEdit) {
            for (const EditLimit& e : kEditLimits) {
                if (std::strcmp(e.feature, r.source) == 0) {
                    return std::string("edit ") + r.source + " (" + Range(e.min(), e.max()) + ")";
                }
            }
        }
        for (const FixedChoice& c : kFixedChoices) {
            if (std::strcmp(c.feature, r.source) == 0 && !OptionsOf(r.source)) {
                return std::string("choices of ") + r.source + " (" + Range(c.min, c.max) + ")";
            }
        }
        return std::string("list of ") + r.source;
    }
    case SettingValues::List:
        return std::string("list of ") + r.source;
    case SettingValues::Limits:
        return std::string("the dialog's limits (") + r.source + ")";
    case SettingValues::Any:
        return "any value of its type";
    case SettingValues::Text:
        if (r.source) {
            return "a text of at most " + std::to_string(r.max) + " characters, as input rule " + r.source +
                   " takes it (" + DescribeNamedInputRule(r.source, static_cast<int>(r.max)) + ")";
        }
        return "a text of at most " + std::to_string(r.max) + " characters";
    case SettingValues::Pages:
        return "a page list of at most " + std::to_string(r.max) + " characters";
    case SettingValues::Secret:
        return "a password set by its dialog";
    default:
        return "not taken from outside";
    }
}

std::string SettingsFieldAllowed(const SettingsField& field, const OEMDEV& settings)
{
    long long low = 0, high = 0;
    if (!SettingsTypeBounds(field.type, &low, &high)) {
        return {};
    }
    for (const long long end : {high, low}) {
        OEMDEV probe = settings;
        WriteSettingsFieldNumber(reinterpret_cast<BYTE*>(&probe) + field.offset, field.type, static_cast<LONG>(end));
        for (const SettingsRangeProblem& p : FindOutOfRangeSettings(probe, nullptr)) {
            if (p.field == field.name) {
                return p.allowed;
            }
        }
    }
    return SettingsNumberAllowed(field.type);
}

bool SettingsRuleHasSource(const SettingsField& field)
{
    const SettingRule& r = field.rule;
    switch (r.values) {
    case SettingValues::Feature:
        return KindOf(r.source) != 0;
    case SettingValues::List: {
        const bool own = std::any_of(std::begin(kListSources), std::end(kListSources),
                                     [&](const ListSource& l) { return std::strcmp(l.name, r.source) == 0; });
        bool colour = false;
        for (int c = 0; c < CL_Count; ++c) {
            colour = colour || std::strcmp(GetColorListName(static_cast<ColorListId>(c)), r.source) == 0;
        }
        return own || colour || OptionsOf(r.source) || FindOptionTable(r.source) != OT_Count;
    }
    case SettingValues::Limits:
        return LimitOf(r.source) != nullptr;
    case SettingValues::Text:
        return !r.source || !DescribeNamedInputRule(r.source, static_cast<int>(r.max)).empty();
    default:
        return true;
    }
}

std::vector<SettingsListField> SettingsListFields()
{
    std::vector<SettingsListField> lists;
    if (!GetModelInfo() || !GetFeatureItemTbl()) {
        return lists;
    }
    for (const SettingsField& f : SettingsFieldTable()) {
        const SettingRule& r = f.rule;
        std::vector<LONG> ids;
        if (r.values == SettingValues::Feature && !IsPaperFeature(r.source) && std::strcmp(r.source, "WM_Color") != 0 &&
            SettingsFieldRangeSource(f.name) == std::string("list of ") + r.source) {
            ids = FeatureIds(r.source);
        } else if (r.values == SettingValues::List) {
            ids = ListIdsOf(r.source);
        }
        if (!ids.empty()) {
            lists.push_back({f.name, std::move(ids)});
        }
    }
    return lists;
}

std::vector<SettingsRangeProblem> FindOutOfRangeWatermarks(const std::string& where, const WMINFO* marks, DWORD count)
{
    std::vector<SettingsRangeProblem> problems;
    for (DWORD i = 0; marks && i < count; ++i) {
        const WMINFO& w = marks[i];
        const std::string n = where + " WMInfo" + std::to_string(i + 1) + ".";
        Judge(problems, n + "nStyle", w.nStyle, {1, kWmkStyles});
        Judge(problems, n + "wSize", w.wSize, {kWmkSizeMin, kWmkSizeMax});
        Judge(problems, n + "nAngle", w.nAngle, {-kWmkAngleLimit, kWmkAngleLimit});
        Judge(problems, n + "ptWmkPos.x", w.ptWmkPos.x, {-kWmkPosLimit, kWmkPosLimit});
        Judge(problems, n + "ptWmkPos.y", w.ptWmkPos.y, {-kWmkPosLimit, kWmkPosLimit});
        Judge(problems, n + "wFrame", w.wFrame, {1, kWmkFrames});
        Judge(problems, n + "bBkGrnd", w.bBkGrnd, Flag());
        Judge(problems, n + "bFstPg", w.bFstPg, Flag());
        Judge(problems, n + "bMultiStamp", w.bMultiStamp, Flag());
        const COLORREF color = w.crColor;
        if (!GoodWatermarkColor(color)) {
            problems.push_back({n + "crColor", std::to_string(static_cast<LONG>(color)), "a colour"});
        }
        // The text is drawn on the page as it is.
        if (const std::string refused =
                RefusedTextCharacter(FieldText(w.szWmkStr, sizeof w.szWmkStr), TextCarry::Drawn);
            !refused.empty()) {
            problems.push_back({n + "szWmkStr", "", "", "holds " + refused + ", which the page cannot carry"});
        }
    }
    return problems;
}

std::vector<SettingsRangeProblem> FindOutOfRangePerPageList(const std::string& where, const INTERSHEETLIST& list)
{
    std::vector<SettingsRangeProblem> problems;
    if (!GetModelInfo()) {
        return problems;
    }
    const DWORD count = list.dwCount;
    if (count > kMaxInterSheetRows) {
        problems.push_back({where + " ISPerPageNum", std::to_string(count), Range(0, kMaxInterSheetRows)});
    }
    const ISPERPAGE& fresh = GetDefaultPerPageEntry();
    const ISPERPAGE* rows = list.pPages;
    for (DWORD i = 0; rows && i < count && i < kMaxInterSheetRows; ++i) {
        ISPERPAGE row;
        std::memcpy(&row, &rows[i], sizeof row);
        const std::string n = where + " ISPerPage" + std::to_string(i + 1) + ".";
        // The attributes the editor's list offers, each from its value list (a new row's value too).
        size_t attrs = 0;
        const PERPAGEATTR* table = GetPerPageAttrTable(&attrs);
        for (size_t a = 0; table && a < attrs; ++a) {
            const LONG id = table[a].id;
            const LONG value = GetPerPageAttrValue(row, id);
            std::vector<LONG> ids;
            if (value != GetPerPageAttrValue(fresh, id) && !InList(GetPerPageAttrList(id), value, &ids)) {
                static constexpr const char* kNames[] = {
                    "", "nPrintType", "nPaperSource", "nStaple", "fgStapleEnd", "nHolePunch", "fgUseTabPaper"};
                const char* name = id > 0 && id < static_cast<LONG>(std::size(kNames)) ? kNames[id] : "value";
                problems.push_back({n + name, std::to_string(value), OneOf(ids)});
            }
        }
        // The tab text details dialog: its choices, its size, and the tab it is printed on.
        const TABTEXT& t = row.TabText;
        const struct {
            const char* name;
            OptionTableId table;
            LONG value;
            LONG fresh;
        } choices[] = {
            {"TabText.nOrient", OT_TabTextOrientation, t.nOrient, fresh.TabText.nOrient},
            {"TabText.nPositionV", OT_TabTextPositionV, t.nPositionV, fresh.TabText.nPositionV},
            {"TabText.nPositionH", OT_TabTextPositionH, t.nPositionH, fresh.TabText.nPositionH},
            {"TabText.nStyle", OT_TabTextFontStyle, t.nStyle, fresh.TabText.nStyle},
        };
        for (const auto& c : choices) {
            std::vector<LONG> ids;
            if (c.value != c.fresh && !InTable(c.table, c.value, &ids)) {
                problems.push_back({n + c.name, std::to_string(c.value), OneOf(ids)});
            }
        }
        Judge(problems, n + "TabText.dwSize", static_cast<LONG>(t.dwSize), {kTabTextSizeMin, kTabTextSizeMax});
        Judge(problems, n + "TabText.nTabPos", t.nTabPos, {0, kMaxTabsPerBank});
        // The row's number, 1 to the count of rows as the editor numbers them, and the tab text's
        // tab as its dialog sets it; a new row's values are taken.
        if (row.nIndex != fresh.nIndex) {
            Judge(problems, n + "nIndex", row.nIndex, {1, std::min<int64_t>(count, kMaxInterSheetRows)});
        }
        if (t.nRealTabPos != fresh.TabText.nRealTabPos) {
            Judge(problems, n + "TabText.nRealTabPos", t.nRealTabPos, {kRealTabPos, kRealTabPos});
        }
        // The tab's text is drawn as it is, its lines separated by CR LF.
        if (const std::string refused =
                RefusedTextCharacter(FieldText(t.szText, sizeof t.szText), TextCarry::DrawnLines);
            !refused.empty()) {
            problems.push_back({n + "TabText.szText", "", "", "holds " + refused + ", which the page cannot carry"});
        }
    }
    // The page numbers as the editor takes them at OK: each row's list in the page-range grammar,
    // pages 1 to kPerPageMaxPage, no page claimed by two rows of one class.
    const DWORD counted = std::min<DWORD>(count, kMaxInterSheetRows);
    if (rows && CheckPerPageNumbers(rows, counted) != PGR_OK) {
        // The first row the editor would name, else the rows' pages claimed twice.
        std::string field = where + " ISPerPage*.szPageNumber";
        std::string value = "pages claimed twice";
        for (DWORD i = 0; i < counted; ++i) {
            WCHAR text[kPerPageNumberChars + 1] = {};
            std::memcpy(text, rows[i].szPageNumber, sizeof rows[i].szPageNumber);
            if (CheckPerPageNumbers(&rows[i], 1) != PGR_OK) {
                field = where + " ISPerPage" + std::to_string(i + 1) + ".szPageNumber";
                value = "\"" + SettingsValueForMessage(std::u16string_view(text)) + "\"";
                break;
            }
        }
        problems.push_back(
            {field, value,
             "page lists such as \"1-3,5\", pages 1 to " + std::to_string(kPerPageMaxPage) + ", none twice"});
    }
    // The tab paper settings dialog: a size of the model's tab papers with that size's figures (or
    // the default tab paper's, or none chosen), at most a bank of tabs, its four edits.
    const TABPAPER tab = list.TabPaper;
    const TABPAPER def = GetDefTabPaper();
    const auto sameSize = [&](const TABPAPER& other) {
        return tab.nPaperSize == other.nPaperSize && tab.sizPaper_cx == other.sizPaper_cx &&
               tab.sizPaper_cy == other.sizPaper_cy && tab.ofsHorzTab == other.ofsHorzTab;
    };
    bool sizeKnown = sameSize(def) || sameSize(TABPAPER{});
    const MODELINFO* mi = GetModelInfo();
    for (const TABPAPERROW* r = mi->pTabPaperSize; !sizeKnown && r && r->hd.szKey[0] != '\0'; ++r) {
        TABPAPER row{};
        row.nPaperSize = r->hd.nId;
        row.sizPaper_cx = r->aValue[0];
        row.sizPaper_cy = r->aValue[1];
        row.ofsHorzTab = r->aValue[2];
        sizeKnown = sameSize(row);
    }
    if (!sizeKnown) {
        problems.push_back({where + " TabPaper.nPaperSize",
                            std::to_string(tab.nPaperSize) + " (" + std::to_string(tab.sizPaper_cx) + " x " +
                                std::to_string(tab.sizPaper_cy) + ", " + std::to_string(tab.ofsHorzTab) + ")",
                            "one of the model's tab papers with its size"});
    }
    Judge(problems, where + " TabPaper.nNumberOfTab", tab.nNumberOfTab, {0, kMaxTabsPerBank});
    Judge(problems, where + " TabPaper.nSpaceAbove", tab.nSpaceAbove, {0, kTabSpaceMax});
    Judge(problems, where + " TabPaper.nSpaceBelow", tab.nSpaceBelow, {0, kTabSpaceMax});
    Judge(problems, where + " TabPaper.nGap", tab.nGap, {0, GetMaxTabGap(tab)});
    Judge(problems, where + " TabPaper.nTextPosition", tab.nTextPosition,
          {-kTabTextPositionLimit, kTabTextPositionLimit});
    return problems;
}

std::vector<SettingsRangeProblem> FindOutOfRangeDevOptions(const DEVOPTION& options)
{
    std::vector<SettingsRangeProblem> problems;
    const DEVOPTIONDEF* defs = GetDevOptionDefs();
    if (!defs) {
        return problems;
    }
    for (DevOptionProblem& p : FindBadDevOption(options, defs, GetModelInfo(), GetMediaListSet())) {
        problems.push_back({std::move(p.field), std::move(p.value), std::move(p.allowed)});
    }
    return problems;
}

std::vector<SettingsRangeProblem> FindBadCustomPapers(const CUSTOMPAPERDATA& papers)
{
    std::vector<SettingsRangeProblem> problems;
    SHORT raw = 0;
    std::memcpy(&raw, &papers.nPaperCount, sizeof raw);
    if (raw < 0 || raw > kCustomPaperRecords) {
        problems.push_back({"CustomPaper PaperCount", std::to_string(raw), Range(0, kCustomPaperRecords)});
    }
    const MODELINFO* mi = GetModelInfo();
    const int count = CustomPaperCount(&papers);
    for (int i = 0; i < count; ++i) {
        const CUSTOMPAPER& paper = papers.Papers[i];
        const std::string n = std::to_string(i + 1);
        const SHORT code = paper.nPaperCode;
        bool codeTaken = false;
        WCHAR name[kCustomPaperNameChars + 1];
        RecordName(paper, name);
        bool nameTaken = false;
        for (int j = 0; j < i; ++j) {
            WCHAR other[kCustomPaperNameChars + 1];
            RecordName(papers.Papers[j], other);
            codeTaken = codeTaken || papers.Papers[j].nPaperCode == code;
            nameTaken = nameTaken || (name[0] && lstrcmpiW(name, other) == 0);
        }
        if (code < 512 || code > 522) {
            problems.push_back({"CustomPaper paper" + n, std::to_string(code), "512 to 522"});
        } else if (codeTaken) {
            problems.push_back({"CustomPaper paper" + n, std::to_string(code), "a code no other custom paper has"});
        }
        if (!name[0]) {
            problems.push_back({"CustomPaper name" + n, "\"\"", "a name"});
        } else if (const std::string refused = RefusedTextCharacter(name, TextCarry::PjlString); !refused.empty()) {
            // The name stands in the papers' lists and names a form: as a text of a job's line.
            problems.push_back(
                {"CustomPaper name" + n, "", "", "holds " + refused + ", which a paper's name cannot carry"});
        } else if (nameTaken) {
            problems.push_back({"CustomPaper name" + n, Printable(name), "a name no other custom paper has"});
        } else if (IsModelPaperName(mi, name)) {
            problems.push_back({"CustomPaper name" + n, Printable(name), "a name no paper of the model has"});
        }
        const CustomPaperSizeCheck size = CheckCustomPaperSize(paper);
        if (size != CustomPaperSizeCheck::Ok) {
            problems.push_back({"CustomPaper width" + n + "/length" + n,
                                std::to_string(paper.nWidth) + " x " + std::to_string(paper.nLength),
                                size == CustomPaperSizeCheck::OutsideExtents ? "a size within the model's paper extents"
                                                                             : "an imageable area within the paper"});
        }
    }
    return problems;
}

std::vector<SettingsRangeProblem> TakeSettingsValue(OEMDEV* settings, const SettingsField& field,
                                                    std::u16string_view text)
{
    OEMDEV probe = *settings;
    auto* block = reinterpret_cast<BYTE*>(&probe);
    if (std::string allowed = StoreSettingsText(field, text, block); !allowed.empty()) {
        return {{field.name, SettingsValueForMessage(text), std::move(allowed)}};
    }
    std::vector<SettingsRangeProblem> problems = FindOutOfRangeSettings(probe, nullptr);
    std::erase_if(problems, [&](const SettingsRangeProblem& p) { return p.field != field.name; });
    if (problems.empty()) {
        std::memcpy(reinterpret_cast<BYTE*>(settings) + field.offset, block + field.offset, field.width);
    }
    return problems;
}

void DropTextsTheSectionDoesNotCarry(std::vector<SettingsRangeProblem>& problems)
{
    std::erase_if(problems, [](const SettingsRangeProblem& p) {
        const SettingsField* f = FindSettingsField(p.field.c_str());
        return f && !f->inSettingsFile &&
               (f->rule.values == SettingValues::Text || f->rule.values == SettingValues::Pages);
    });
}

std::string DescribeRangeProblem(const SettingsRangeProblem& problem)
{
    if (!problem.refused.empty()) {
        return problem.field + " " + problem.refused;
    }
    return problem.field + " " + problem.value + " is out of range (" + problem.allowed + ")";
}

BOOL BringSettingsIntoRange(OEMDEV* settings)
{
    if (!settings || !GetModelInfo()) {
        return FALSE;
    }
    // A value the template also holds is taken as it is: only the others are judged, by the same
    // rules FindOutOfRangeSettings names them by, and the feature table (the lists the controls
    // offer) is asked for when the first of them is. Papers are the public part's merge's, which
    // knows the printer's forms; texts are carried as they are.
    FeatureTableOnDemand table;
    BOOL changed = FALSE;
    auto* block = reinterpret_cast<BYTE*>(settings);
    const OEMDEV* start = GetSettingsTemplate();
    const auto* defaults = reinterpret_cast<const BYTE*>(start);
    for (const SettingsField& f : SettingsFieldTable()) {
        if (!f.name[0] || !JudgesNumber(f.rule) ||
            (f.rule.values == SettingValues::Feature && IsPaperFeature(f.rule.source))) {
            continue;
        }
        const LONG value = NumberOf(block, f);
        const LONG initial = defaults ? NumberOf(defaults, f) : value;
        if (value == initial) {
            continue;
        }
        if (NeedsFeatureTable(f.rule) && !table.Ready()) {
            return changed;  // nothing is written before the first judgement that needs the table
        }
        const Verdict v = JudgeNumber(f, value, initial, *settings, nullptr);
        if (!v.allowed.empty() && v.fix != value) {
            WriteSettingsFieldNumber(block + f.offset, f.type, v.fix);
            changed = TRUE;
        }
    }
    // The other unit's twin of a shift, out of its unit's limits: the value of the unit in use in
    // the twin's unit (what the dialog shows when that unit is chosen again), within its limits.
    for (const ShiftTwin& t : kShiftTwins) {
        const bool inch = t.inchInUse(*settings);
        const SettingsField* used = FindSettingsField(inch ? t.inch : t.mm);
        const SettingsField* twin = FindSettingsField(inch ? t.mm : t.inch);
        const LimitSource* limits = twin ? LimitOf(twin->rule.source) : nullptr;
        if (!used || !limits) {
            continue;
        }
        const Bounds bounds = limits->bounds(*settings);
        const LONG value = NumberOf(block, *twin);
        if (!bounds.known || bounds.lower > bounds.upper || (value >= bounds.lower && value <= bounds.upper)) {
            continue;
        }
        const int64_t derived = inch ? t.toMm(NumberOf(block, *used)) : t.toInch(NumberOf(block, *used));
        const int64_t within = derived < bounds.lower ? bounds.lower : derived > bounds.upper ? bounds.upper : derived;
        if (within != value) {
            WriteSettingsFieldNumber(block + twin->offset, twin->type, static_cast<LONG>(within));
            changed = TRUE;
        }
    }
    return changed;
}

namespace {

// The model's resolutions.
std::vector<const RESOLUTIONROW*> Resolutions()
{
    std::vector<const RESOLUTIONROW*> rows;
    const MODELINFO* mi = GetModelInfo();
    for (const RESOLUTIONROW* r = mi ? mi->pResolution : nullptr; r && r->hd.szKey[0] && rows.size() < 64; ++r) {
        rows.push_back(r);
    }
    return rows;
}

// The first resolution of an id, as the Quality page takes it; null when there is none.
const RESOLUTIONROW* ResolutionOfId(LONG id)
{
    for (const RESOLUTIONROW* r : Resolutions()) {
        if (r->hd.nId == id) {
            return r;
        }
    }
    return nullptr;
}

std::string ResolutionList()
{
    std::string text;
    for (const RESOLUTIONROW* r : Resolutions()) {
        const std::string one = std::to_string(r->nResoH) + " x " + std::to_string(r->nResoV);
        if (text.find(one) == std::string::npos) {
            text += (text.empty() ? "" : ", ") + one;
        }
    }
    return text;
}

bool Named(const std::vector<std::string>& changed, const char* field)
{
    return std::find(changed.begin(), changed.end(), field) != changed.end();
}

// The resolution's id and numbers, as the Quality page sets them together.
void BringResolutionTogether(OEMDEV& s, const std::vector<std::string>& changed,
                             std::vector<SettingsRangeProblem>& problems)
{
    const bool id = Named(changed, "byResolution");
    const bool numbers = Named(changed, "nResoH") || Named(changed, "nResoV") || Named(changed, "nResoBit");
    if (!id && !numbers) {
        return;
    }
    const RESOLUTIONROW* row = nullptr;
    if (!numbers) {
        row = ResolutionOfId(s.byResolution);
    } else {
        // The row with the numbers given: the one of the id given or held, else the first.
        for (const RESOLUTIONROW* r : Resolutions()) {
            const bool same = r->nResoH == s.nResoH && r->nResoV == s.nResoV &&
                              (!Named(changed, "nResoBit") || r->nResoBit == s.nResoBit);
            if (same && (!row || r->hd.nId == s.byResolution)) {
                row = r;
            }
        }
        if (id && row && row->hd.nId != s.byResolution) {
            problems.push_back({"nResoH/nResoV", std::to_string(s.nResoH) + " x " + std::to_string(s.nResoV),
                                "the resolution of byResolution " + std::to_string(s.byResolution)});
            return;
        }
    }
    if (!row) {
        if (numbers) {
            problems.push_back({"nResoH/nResoV", std::to_string(s.nResoH) + " x " + std::to_string(s.nResoV),
                                "a resolution of the printer: " + ResolutionList()});
        }
        return;  // an id of no row is the list's to name
    }
    s.byResolution = static_cast<BYTE>(row->hd.nId);
    s.nResoH = row->nResoH;
    s.nResoV = row->nResoV;
    s.nResoBit = row->nResoBit;
}

// The paper's size and margins: the paper's own, but for the custom size, whose size the user paper
// dialog sets (the size in its unit's fields too).
void BringPaperTogether(OEMDEV& s, const std::vector<std::string>& changed, std::vector<SettingsRangeProblem>& problems)
{
    for (const char* margin : {"rcMargin.left", "rcMargin.top", "rcMargin.right", "rcMargin.bottom"}) {
        if (Named(changed, margin)) {
            const SettingsField* f = FindSettingsField(margin);
            problems.push_back({margin, std::to_string(NumberOf(reinterpret_cast<const BYTE*>(&s), *f)),
                                "the margins follow the paper (nPaperSize)"});
        }
    }
    const bool width = Named(changed, "sizPaper.cx");
    const bool length = Named(changed, "sizPaper.cy");
    if (!width && !length) {
        return;
    }
    if (s.nPaperSize != kPaperUserDefined) {
        problems.push_back({width ? "sizPaper.cx" : "sizPaper.cy",
                            std::to_string(width ? s.sizPaper.cx : s.sizPaper.cy),
                            "a size of the custom paper only (nPaperSize " + std::to_string(kPaperUserDefined) +
                                "); paper " + std::to_string(s.nPaperSize) + " has its own"});
        return;
    }
    const Bounds w = UserWidthMm(s), l = UserLengthMm(s);
    const size_t before = problems.size();
    Judge(problems, "sizPaper.cx", s.sizPaper.cx, w);
    Judge(problems, "sizPaper.cy", s.sizPaper.cy, l);
    if (problems.size() != before) {
        return;
    }
    const MODELINFO* mi = GetModelInfo();
    const UserPaperFigures figures = UserPaperFiguresOf(mi && mi->nPaperFigure ? TRUE : FALSE);
    s.sizInUserDefPaperMM.cx = s.sizPaper.cx;
    s.sizInUserDefPaperMM.cy = s.sizPaper.cy;
    s.sizInUserDefPaperIN.cx = TenthsToInch(figures, s.sizPaper.cx);
    s.sizInUserDefPaperIN.cy = TenthsToInch(figures, s.sizPaper.cy);
}

}  // namespace

std::vector<SettingsRangeProblem> BringSettingsTogether(OEMDEV* settings, const std::vector<std::string>& changed)
{
    std::vector<SettingsRangeProblem> problems;
    if (!settings || !GetModelInfo()) {
        return problems;
    }
    BringResolutionTogether(*settings, changed, problems);
    BringPaperTogether(*settings, changed, problems);
    return problems;
}

std::vector<SettingsRangeProblem> FindSettingsApart(const OEMDEV& settings)
{
    std::vector<SettingsRangeProblem> problems;
    const OEMDEV* start = GetSettingsTemplate();
    if (!GetModelInfo() || (start && start->byResolution == settings.byResolution && start->nResoH == settings.nResoH &&
                            start->nResoV == settings.nResoV)) {
        return problems;
    }
    const RESOLUTIONROW* row = ResolutionOfId(settings.byResolution);
    if (row && (row->nResoH != settings.nResoH || row->nResoV != settings.nResoV)) {
        problems.push_back({"nResoH/nResoV", std::to_string(settings.nResoH) + " x " + std::to_string(settings.nResoV),
                            "the resolution of byResolution " + std::to_string(settings.byResolution) + ": " +
                                std::to_string(row->nResoH) + " x " + std::to_string(row->nResoV)});
    }
    return problems;
}
