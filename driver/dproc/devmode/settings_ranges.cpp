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

#include "common/model/color_lists.h"
#include "common/model/option_lists.h"
#include "common/paper/paper_geometry.h"
#include "common/settings/settings_defaults.h"
#include "common/settings/settings_fields.h"
#include "common/settings/settings_ranges.h"
#include "common/settings/text_carry.h"
#include "common/system/field_text.h"
#include "dproc/constraints/cst_eval.h"
#include "dproc/constraints/feature_defs.h"
#include "dproc/devmode/settings_defaults.h"
#include "dproc/dialogs/colour/res_profiles.h"
#include "dproc/dialogs/layout/layout_dialogs.h"
#include "dproc/dialogs/paper/user_paper.h"
#include "dproc/dialogs/per_page/per_page_dialogs.h"
#include "dproc/dialogs/per_page/per_page_editor.h"
#include "dproc/dialogs/per_page/per_page_lists.h"
#include "dproc/dialogs/stamps/stamp_formats.h"
#include "dproc/dialogs/watermark/watermark_dialog.h"
#include "dproc/sheet/edit_limits.h"
#include "dproc/startup/model_loader.h"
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

// Fields no control edits: the values the job writer tells apart (any other prints as one of
// them).
template <LONG First, LONG Last>
std::vector<LONG> Values()
{
    std::vector<LONG> ids;
    AddRange(ids, First, Last);
    return ids;
}

// Fields that no binding's control judges but that a control edits with a list: the list of a
// feature (the tray's media type; the colour adjustment's matching type, pure black, screen and
// smoothing for all objects and for text and photo; the two colours; the weight and colour of the
// trays' media records), or a dialog's built-in table (the copy protect's placements, pattern and
// colours, the date and time formats of the copy protect and the date stamp, the stamp's positions
// and cover choice, the header and footer's pages). Fields whose list the page shows changes with
// the model's features, the printer or the device have the union of every list they can show
// (`ids`, named by `name`); fields no control edits, the values the job writer tells apart. Judged
// at import and brought back into the list before a job, as the bound fields are.
struct ListField {
    const char* field;    // "[*]" stands for every index
    const char* feature;  // null: the table's or the ids'
    OptionTableId table;  // OT_Count: the feature's or the ids'
    const char* name;     // what the list is called, with `ids`
    std::vector<LONG> (*ids)();
};

#define FEATURE_LIST(field, feature)                                                                                   \
    {                                                                                                                  \
        field, feature, OT_Count, nullptr, nullptr                                                                     \
    }
#define TABLE_LIST(field, table)                                                                                       \
    {                                                                                                                  \
        field, nullptr, OT_##table, nullptr, nullptr                                                                   \
    }
#define IDS_LIST(field, name, ids)                                                                                     \
    {                                                                                                                  \
        field, nullptr, OT_Count, name, ids                                                                            \
    }
const ListField kListFields[] = {
    FEATURE_LIST("nMediaType", "MediaType"),
    FEATURE_LIST("ColorAdjustMFP.MatchAll.nType", "ColAdj_ColorMatchType"),
    FEATURE_LIST("ColorAdjustMFP.EachText.Match.nType", "ColAdj_ColorMatchType"),
    FEATURE_LIST("ColorAdjustMFP.EachPhoto.Match.nType", "ColAdj_ColorMatchType"),
    FEATURE_LIST("ColorAdjustMFP.OthersAll.nPureBlack", "ColAdj_PureBlack"),
    FEATURE_LIST("ColorAdjustMFP.EachText.Others.nPureBlack", "ColAdj_PureBlack"),
    FEATURE_LIST("ColorAdjustMFP.EachPhoto.Others.nPureBlack", "ColAdj_PureBlack"),
    FEATURE_LIST("ColorAdjustMFP.OthersAll.nScreen", "ColAdj_Screen"),
    FEATURE_LIST("ColorAdjustMFP.EachText.Others.nScreen", "ColAdj_Screen"),
    FEATURE_LIST("ColorAdjustMFP.EachPhoto.Others.nScreen", "ColAdj_Screen"),
    FEATURE_LIST("ColorAdjustMFP.OthersAll.nSmoothing", "ColAdj_Smoothing"),
    FEATURE_LIST("ColorAdjustMFP.EachText.Others.nSmoothing", "ColAdj_Smoothing"),
    FEATURE_LIST("ColorAdjustMFP.EachPhoto.Others.nSmoothing", "ColAdj_Smoothing"),
    FEATURE_LIST("nSelectTwoColors", "TwoColors"),
    FEATURE_LIST("PTInfoAuto.nPaperWeight", "MediaWeight"),
    FEATURE_LIST("PTInfoAuto.nPaperColor", "MediaColor"),
    FEATURE_LIST("PTInfoEach[*].nPaperWeight", "MediaWeight"),
    FEATURE_LIST("PTInfoEach[*].nPaperColor", "MediaColor"),
    TABLE_LIST("nCPE_CP_Placement", CPE_CP_Placement),
    TABLE_LIST("nCPE_SS_Placement", CPE_SS_Placement),
    TABLE_LIST("nBackPattern", CPE_CP_Pattern),
    TABLE_LIST("nCPE_CP_Color", CPE_CP_Color),
    TABLE_LIST("nCPE_SS_Color", CPE_SS_Color),
    TABLE_LIST("CP_DateTime.wDateFormat", DateFormat),
    TABLE_LIST("CP_DateTime.wTimeFormat", TimeFormat),
    TABLE_LIST("DPE_DateTime.wDateFormat", DateFormat),
    TABLE_LIST("DPE_DateTime.wTimeFormat", TimeFormat),
    TABLE_LIST("DateTimePageNo.nDT_Position", DPE_DateTimePosition),
    TABLE_LIST("DateTimePageNo.nPN_PrintCover", DPE_PageNumPrintCover),
    TABLE_LIST("DateTimePageNo.nPN_PrintNumPos", DPE_PageNumPosition),
    TABLE_LIST("nHFE_PagetoPrint", HFE_PagetoPrint),
    // The device's header and footer presets: the model's list of them, as many as the device keeps.
    TABLE_LIST("nHFE_DevSetting", HFE_SelectDevSetting),
    IDS_LIST("nColorMode", "colour modes", ColourModeIds),
    IDS_LIST("nBinding", "binding edges", BindingEdgeIds),
    IDS_LIST("CoverMFP.nPIFCoverTray", "inserter trays", InserterTrayIds<kInserterFrontColumn>),
    IDS_LIST("CoverMFP.nPIBCoverTray", "inserter trays", InserterTrayIds<kInserterBackColumn>),
    IDS_LIST("PTInfoAuto.nValue", "input trays", MediaRecordTrayIds),
    IDS_LIST("PTInfoEach[*].nValue", "input trays", MediaRecordTrayIds),
    IDS_LIST("PTInfoAuto.nPaperType2", "media types", TrayMediaTypeIds),
    IDS_LIST("PTInfoEach[*].nPaperType2", "media types", TrayMediaTypeIds),
    IDS_LIST("PTInfoAuto.nPaperPrePunched", "pre-punched media", PrePunchedIds),
    IDS_LIST("PTInfoEach[*].nPaperPrePunched", "pre-punched media", PrePunchedIds),
    IDS_LIST("nCharDestColor", "destination profiles", DestinationProfileIds),
    IDS_LIST("nImageDestColor", "destination profiles", DestinationProfileIds),
    IDS_LIST("nGraphDestColor", "destination profiles", DestinationProfileIds),
    IDS_LIST("nDestProfileMode", "destination profiles", DestinationProfileIds),
    IDS_LIST("nCharRGBColor", "RGB source profiles", RGBSourceProfileIds),
    IDS_LIST("nImageRGBColor", "RGB source profiles", RGBSourceProfileIds),
    IDS_LIST("nGraphicsRGBColor", "RGB source profiles", RGBSourceProfileIds),
    IDS_LIST("nSimProfileMode", "simulation profiles", SimulationProfileIds),
    IDS_LIST("nSimCMYKGray", "simulation greys", SimulationGrayIds),
    IDS_LIST("SimProfile.dwSrcType", "profile locations", ProfileLocationIds),
    IDS_LIST("DestProfile.dwSrcType", "profile locations", ProfileLocationIds),
    IDS_LIST("CharDestSc.dwSrcType", "profile locations", ProfileLocationIds),
    IDS_LIST("CharRGBSc.dwSrcType", "profile locations", ProfileLocationIds),
    IDS_LIST("ImageDestSc.dwSrcType", "profile locations", ProfileLocationIds),
    IDS_LIST("ImageRGBSc.dwSrcType", "profile locations", ProfileLocationIds),
    IDS_LIST("GraphDestSc.dwSrcType", "profile locations", ProfileLocationIds),
    IDS_LIST("GraphRGBSc.dwSrcType", "profile locations", ProfileLocationIds),
    IDS_LIST("dwProfSrcType", "profile locations", ProfileLocationIds),
    IDS_LIST("dwOvlSrcType", "overlay form locations", OverlayLocationIds),
    IDS_LIST("bMatchPaperColor", "paper colour matching choices", (Values<0, 1>)),
    // No control edits these: the job writer's cases.
    IDS_LIST("nSmoothing", "smoothing choices", (Values<0, 4>)),
    IDS_LIST("nLowDensity", "low-density levels", (Values<0, 6>)),
    IDS_LIST("nDateFormat", "date formats", (Values<0, 4>)),
    IDS_LIST("nTimeFormat", "time formats", (Values<0, 2>)),
    IDS_LIST("nDateStampMode", "date stamp pages", (Values<1, 2>)),
    IDS_LIST("nPageStampMode", "page stamp pages", (Values<0, 2>)),
};
#undef FEATURE_LIST
#undef TABLE_LIST
#undef IDS_LIST

// The row of kListFields of a field ("PTInfoEach[3].nPaperWeight" finds "PTInfoEach[*]...");
// null for any other field.
const ListField* ListFieldOf(const char* field)
{
    // The rows by their fields, the first of a field kept (the table is constant).
    static const std::unordered_map<std::string_view, const ListField*> byField = [] {
        std::unordered_map<std::string_view, const ListField*> rows;
        for (const ListField& l : kListFields) {
            rows.emplace(l.field, &l);
        }
        return rows;
    }();
    const auto it = byField.find(SettingsFieldPatternOf(field).view());
    return it != byField.end() ? it->second : nullptr;
}

// The row of kListFields of the field at `index` of SettingsFieldTable() (both tables are constant:
// each field's row is found by its name once a process).
const ListField* ListFieldAt(size_t index)
{
    static const std::vector<const ListField*> byField = RowsOfEveryField<ListField>(ListFieldOf);
    return index < byField.size() ? byField[index] : nullptr;
}

// What the settings file calls a list field's list: its feature, its table or its name.
std::string ListName(const ListField& l)
{
    return l.name ? l.name : l.feature ? l.feature : OptionTableInfo(l.table).name;
}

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

// The ids of a list field's list; empty when the model leaves it empty (the control is not shown,
// and the value is not judged).
std::vector<LONG> ListIds(const ListField& l)
{
    if (l.ids) {
        return l.ids();
    }
    if (l.feature) {
        return FeatureIds(l.feature);
    }
    std::vector<LONG> ids;
    AddTableIds(ids, l.table);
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
        return {{}, value};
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

// Why `value` is not what the feature's control offers; empty when it is.
std::string Judge(const char* feature, LONG value, const CUSTOMPAPERDATA* papers)
{
    return Assess(feature, value, value, papers).allowed;
}

// The name of the private settings field at `offset`, as the settings file names it.
std::string FieldName(WORD offset, const char* feature)
{
    for (const SettingsField& f : SettingsFieldTable()) {
        if (f.offset == offset && f.name[0]) {
            return f.name;
        }
    }
    return feature;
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

// A field of the private settings that a dialog edits with limits of its own: its settings-file
// name, its value, whether the dialog edits it in the block's present state (null: always), and
// the limits.
struct FieldRule {
    const char* name;
    LONG (*get)(const OEMDEV&);
    bool (*applies)(const OEMDEV&);
    Bounds (*bounds)(const OEMDEV&);
};

#define FIELD(expr) [](const OEMDEV& o) -> LONG { return static_cast<LONG>(o.expr); }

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

// The watermark dialog's limits (watermark_dialog.h) hold for the records of the watermark lists too.
template <LONG Lower, LONG Upper>
Bounds Fixed(const OEMDEV&)
{
    return {Lower, Upper};
}
Bounds FlagOf(const OEMDEV&) { return Flag(); }

const FieldRule kFieldRules[] = {
    {"byUnitInUserDefPaper", FIELD(byUnitInUserDefPaper), nullptr, FlagOf},
    {"sizInUserDefPaperMM.cx", FIELD(sizInUserDefPaperMM.cx), nullptr, UserWidthMm},
    {"sizInUserDefPaperMM.cy", FIELD(sizInUserDefPaperMM.cy), nullptr, UserLengthMm},
    {"sizInUserDefPaperIN.cx", FIELD(sizInUserDefPaperIN.cx), nullptr, UserWidthIn},
    {"sizInUserDefPaperIN.cy", FIELD(sizInUserDefPaperIN.cy), nullptr, UserLengthIn},
    {"byUnitOutUserDefPaper", FIELD(byUnitOutUserDefPaper), nullptr, FlagOf},
    {"sizOutUserDefPaperMM.cx", FIELD(sizOutUserDefPaperMM.cx), nullptr, UserWidthMm},
    {"sizOutUserDefPaperMM.cy", FIELD(sizOutUserDefPaperMM.cy), nullptr, UserLengthMm},
    {"sizOutUserDefPaperIN.cx", FIELD(sizOutUserDefPaperIN.cx), nullptr, UserWidthIn},
    {"sizOutUserDefPaperIN.cy", FIELD(sizOutUserDefPaperIN.cy), nullptr, UserLengthIn},
    {"byBindingUnit", FIELD(byBindingUnit), nullptr, FlagOf},
    {"bBindingSame", FIELD(bBindingSame), nullptr, FlagOf},
    {"nBindingMode", FIELD(nBindingMode), nullptr, FlagOf},
    {"nBindingUp", FIELD(nBindingUp), BindMm, BindFrontMm},
    {"nBindingDown", FIELD(nBindingDown), BindMm, BindBackMm},
    {"nBindingUp_Inch", FIELD(nBindingUp_Inch), BindInch, BindFrontIn},
    {"nBindingDown_Inch", FIELD(nBindingDown_Inch), BindInch, BindBackIn},
    {"byImageShiftUnit", FIELD(byImageShiftUnit), nullptr, FlagOf},
    {"bImgShiftBackAuto", FIELD(bImgShiftBackAuto), nullptr, FlagOf},
    {"ImgShiftFronSide.byHShift", FIELD(ImgShiftFronSide.byHShift), nullptr, FlagOf},
    {"ImgShiftFronSide.byVShift", FIELD(ImgShiftFronSide.byVShift), nullptr, FlagOf},
    {"ImgShiftBackSide.byHShift", FIELD(ImgShiftBackSide.byHShift), nullptr, FlagOf},
    {"ImgShiftBackSide.byVShift", FIELD(ImgShiftBackSide.byVShift), nullptr, FlagOf},
    {"ImgShiftFronSide.nX", FIELD(ImgShiftFronSide.nX), ShiftMm, Between<GetImgShiftFrontHMin, GetImgShiftFrontHMax>},
    {"ImgShiftFronSide.nY", FIELD(ImgShiftFronSide.nY), ShiftMm, Between<GetImgShiftFrontVMin, GetImgShiftFrontVMax>},
    {"ImgShiftBackSide.nX", FIELD(ImgShiftBackSide.nX), ShiftMm, Between<GetImgShiftBackHMin, GetImgShiftBackHMax>},
    {"ImgShiftBackSide.nY", FIELD(ImgShiftBackSide.nY), ShiftMm, Between<GetImgShiftBackVMin, GetImgShiftBackVMax>},
    {"ImgShiftFronSide.nX_Inch", FIELD(ImgShiftFronSide.nX_Inch), ShiftInch,
     ShiftInchBounds<GetImgShiftFrontHMin, GetImgShiftFrontHMax>},
    {"ImgShiftFronSide.nY_Inch", FIELD(ImgShiftFronSide.nY_Inch), ShiftInch,
     ShiftInchBounds<GetImgShiftFrontVMin, GetImgShiftFrontVMax>},
    {"ImgShiftBackSide.nX_Inch", FIELD(ImgShiftBackSide.nX_Inch), ShiftInch,
     ShiftInchBounds<GetImgShiftBackHMin, GetImgShiftBackHMax>},
    {"ImgShiftBackSide.nY_Inch", FIELD(ImgShiftBackSide.nY_Inch), ShiftInch,
     ShiftInchBounds<GetImgShiftBackVMin, GetImgShiftBackVMax>},
#define COLADJ(group, member, lower, upper)                                                                            \
    {                                                                                                                  \
        "ColorAdjustMFP." #group "." #member, FIELD(ColorAdjustMFP.group.member), nullptr, Between<lower, upper>       \
    }
    COLADJ(MatchAll, nBrightness, GetColAdjBrightnessMin, GetColAdjBrightnessMax),
    COLADJ(MatchAll, nContrast, GetColAdjContrastMin, GetColAdjContrastMax),
    COLADJ(MatchAll, nSaturation, GetColAdjSaturationMin, GetColAdjSaturationMax),
    COLADJ(EachText.Match, nBrightness, GetColAdjBrightnessMin, GetColAdjBrightnessMax),
    COLADJ(EachText.Match, nContrast, GetColAdjContrastMin, GetColAdjContrastMax),
    COLADJ(EachText.Match, nSaturation, GetColAdjSaturationMin, GetColAdjSaturationMax),
    COLADJ(EachPhoto.Match, nBrightness, GetColAdjBrightnessMin, GetColAdjBrightnessMax),
    COLADJ(EachPhoto.Match, nContrast, GetColAdjContrastMin, GetColAdjContrastMax),
    COLADJ(EachPhoto.Match, nSaturation, GetColAdjSaturationMin, GetColAdjSaturationMax),
    COLADJ(BalanceAll, nCyan, BalanceMin, BalanceMax),
    COLADJ(BalanceAll, nMagenta, BalanceMin, BalanceMax),
    COLADJ(BalanceAll, nYellow, BalanceMin, BalanceMax),
    COLADJ(BalanceAll, nBlack, BalanceMin, BalanceMax),
    COLADJ(EachText.Balance, nCyan, BalanceMin, BalanceMax),
    COLADJ(EachText.Balance, nMagenta, BalanceMin, BalanceMax),
    COLADJ(EachText.Balance, nYellow, BalanceMin, BalanceMax),
    COLADJ(EachText.Balance, nBlack, BalanceMin, BalanceMax),
    COLADJ(EachPhoto.Balance, nCyan, BalanceMin, BalanceMax),
    COLADJ(EachPhoto.Balance, nMagenta, BalanceMin, BalanceMax),
    COLADJ(EachPhoto.Balance, nYellow, BalanceMin, BalanceMax),
    COLADJ(EachPhoto.Balance, nBlack, BalanceMin, BalanceMax),
#undef COLADJ
    {"DateTimePageNo.nPN_StartPage", FIELD(DateTimePageNo.nPN_StartPage), nullptr, Fixed<1, kPageNumberStartMax>},
    {"DateTimePageNo.nPN_StartNum", FIELD(DateTimePageNo.nPN_StartNum), nullptr, Fixed<1, kPageNumberStartMax>},
    {"dwStartNumber", FIELD(dwStartNumber), nullptr, Fixed<kStartNumberMin, kStartNumberMax>},
    {"dwHFE_StartNumber", FIELD(dwHFE_StartNumber), nullptr, Fixed<kStartNumberMin, kStartNumberMax>},
    {"bDigit", FIELD(bDigit), nullptr, FlagOf},
    {"bHFE_Digit", FIELD(bHFE_Digit), nullptr, FlagOf},
    {"WmkInfo.nStyle", FIELD(WmkInfo.nStyle), nullptr, Fixed<1, kWmkStyles>},
    {"WmkInfo.wSize", FIELD(WmkInfo.wSize), nullptr, Fixed<kWmkSizeMin, kWmkSizeMax>},
    {"WmkInfo.nAngle", FIELD(WmkInfo.nAngle), nullptr, Fixed<-kWmkAngleLimit, kWmkAngleLimit>},
    {"WmkInfo.ptWmkPos.x", FIELD(WmkInfo.ptWmkPos.x), nullptr, Fixed<-kWmkPosLimit, kWmkPosLimit>},
    {"WmkInfo.ptWmkPos.y", FIELD(WmkInfo.ptWmkPos.y), nullptr, Fixed<-kWmkPosLimit, kWmkPosLimit>},
    {"WmkInfo.wFrame", FIELD(WmkInfo.wFrame), nullptr, Fixed<1, kWmkFrames>},
    {"WmkInfo.bBkGrnd", FIELD(WmkInfo.bBkGrnd), nullptr, FlagOf},
    {"WmkInfo.bFstPg", FIELD(WmkInfo.bFstPg), nullptr, FlagOf},
    {"WmkInfo.bMultiStamp", FIELD(WmkInfo.bMultiStamp), nullptr, FlagOf},
};

#undef FIELD

// The colour of a watermark: RGB, its top byte 0 or the colour chooser's mark 0xFF.
bool GoodWatermarkColor(COLORREF c) { return (c >> 24) == 0 || (c >> 24) == 0xFF; }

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

// The feature whose binding names the field at `offset` first (the control that shows it); null
// when none does.
const char* BoundFeature(WORD offset)
{
    for (const FixedBinding& b : FixedBindings()) {
        if (b.offset == offset) {
            return b.key;
        }
    }
    return nullptr;
}

// Whether a binding's control judges the field at `offset` (BindingSource names a source), found
// without the feature table: the list the table gives a feature only chooses between "choices of"
// and "list of".
bool HasBindingSource(WORD offset)
{
    const char* key = BoundFeature(offset);
    if (!key) {
        return false;
    }
    const LONG kind = KindOf(key);
    if (kind == kFeatureEdit) {
        return std::any_of(std::begin(kEditLimits), std::end(kEditLimits),
                           [key](const EditLimit& e) { return std::strcmp(e.feature, key) == 0; });
    }
    return kind == kFeatureCheck || kind == kFeatureCombo || kind == kFeatureList || kind == kFeatureRadio;
}

// Where the range of the field at `offset` comes from when a binding's control judges it ("check
// box F", "edit F (a to b)", "choices of F (a to b)", "list of F"); empty when no binding names the
// field or its control is of a kind that puts no limit the table knows.
std::string BindingSource(WORD offset)
{
    if (!HasBindingSource(offset)) {
        return {};
    }
    const char* key = BoundFeature(offset);
    const LONG kind = KindOf(key);
    if (kind == kFeatureCheck) {
        return std::string("check box ") + key;
    }
    if (kind == kFeatureEdit) {
        for (const EditLimit& e : kEditLimits) {
            if (std::strcmp(e.feature, key) == 0) {
                return std::string("edit ") + key + " (" + Range(e.min(), e.max()) + ")";
            }
        }
    }
    for (const FixedChoice& c : kFixedChoices) {
        if (std::strcmp(c.feature, key) == 0 && !OptionsOf(key)) {
            return std::string("choices of ") + key + " (" + Range(c.min, c.max) + ")";
        }
    }
    // The ids of the list the model gives the feature; a list the model leaves empty is a control
    // the page does not show, whose field keeps the value it was given.
    return std::string("list of ") + key;
}

// The dialog's rule of a field; null when it has none.
const FieldRule* RuleOf(const char* name)
{
    for (const FieldRule& r : kFieldRules) {
        if (std::strcmp(r.name, name) == 0) {
            return &r;
        }
    }
    return nullptr;
}

// Whether the sheet's own table judges the field: a binding whose control limits it, a list or a
// dialog's rule (SettingsFieldRangeSource names a source that is not a fixed range; with the
// feature table there, which the caller sees to).
bool JudgedBySheet(const SettingsField& f)
{
    const SettingsField* named = FindSettingsField(f.name);
    return named && (HasBindingSource(named->offset) || ListFieldOf(f.name) || RuleOf(f.name));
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

// Writes `value` into the numeric field `name` of `block`; TRUE when the field changed.
BOOL Put(BYTE* block, const char* name, LONG value)
{
    const SettingsField* f = FindSettingsField(name);
    LONG old = 0;
    if (!f || !ReadSettingsFieldNumber(block + f->offset, f->type, &old) || old == value) {
        return FALSE;
    }
    WriteSettingsFieldNumber(block + f->offset, f->type, value);
    return TRUE;
}

LONG Nearest(LONG value, const Bounds& b)
{
    return static_cast<LONG>(value < b.lower ? b.lower : value > b.upper ? b.upper : value);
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
    // Only values other than the template's are judged: the feature table (the lists the controls
    // offer; its first build loads the pages' option texts) is asked for when the first of them
    // needs it. Without the table nothing is named, as when it is asked for first.
    FeatureTableOnDemand table;
    const auto* block = reinterpret_cast<const BYTE*>(&settings);
    // The settings the sheet starts from are what it offers too (a combo box may show no item for
    // its default, which stands for "none").
    const auto* defaults = reinterpret_cast<const BYTE*>(GetSettingsTemplate());
    std::set<WORD> judged;
    for (const FixedBinding& b : FixedBindings()) {
        // A field bound to several features is judged by the first (the control that shows it).
        if (!judged.insert(b.offset).second) {
            continue;
        }
        FEATUREITEM form{};
        form.nWidth = b.width;
        const LONG value = ReadBoundValue(block + b.offset, &form);
        if (defaults && ReadBoundValue(defaults + b.offset, &form) == value) {
            continue;
        }
        if (!table.Ready()) {
            return {};
        }
        std::string allowed = Judge(b.key, value, papers);
        if (!allowed.empty()) {
            problems.push_back({FieldName(b.offset, b.key), std::to_string(value), std::move(allowed)});
        }
    }
    // The fields the dialogs edit with limits of their own; a field already named is not named
    // twice, and the template's value is taken as above.
    const OEMDEV* start = GetSettingsTemplate();
    for (const FieldRule& r : kFieldRules) {
        const LONG value = r.get(settings);
        if (start && r.get(*start) == value) {
            continue;
        }
        if (r.applies && !r.applies(settings)) {
            // The other unit's twin of a shift: nothing but the dialog reads it, and the dialog
            // takes it only when its unit is chosen again, within its limits; it is carried.
            continue;
        }
        const Bounds bounds = r.bounds(settings);
        const bool named = std::any_of(problems.begin(), problems.end(),
                                       [&](const SettingsRangeProblem& p) { return p.field == r.name; });
        if (!named) {
            Judge(problems, r.name, value, bounds);
        }
    }
    const COLORREF color = settings.WmkInfo.crColor;
    if (!GoodWatermarkColor(color) && !(start && start->WmkInfo.crColor == color)) {
        problems.push_back({"WmkInfo.crColor", std::to_string(static_cast<LONG>(color)), "a colour"});
    }
    // The fields a control edits with a list though no binding names them.
    const std::span<const SettingsField> fields = SettingsFieldTable();
    for (size_t i = 0; i < fields.size(); ++i) {
        const SettingsField& f = fields[i];
        const ListField* l = ListFieldAt(i);
        LONG value = 0, initial = 0;
        if (!l || !ReadSettingsFieldNumber(block + f.offset, f.type, &value) ||
            (start && ReadSettingsFieldNumber(reinterpret_cast<const BYTE*>(start) + f.offset, f.type, &initial) &&
             initial == value)) {
            continue;
        }
        if (HasBindingSource(f.offset)) {
            continue;
        }
        if (!table.Ready()) {
            return {};
        }
        const std::vector<LONG> ids = ListIds(*l);
        if (!ids.empty() && !Contains(ids, value)) {
            problems.push_back({f.name, std::to_string(value), OneOf(ids)});
        }
    }
    // Every other numeric field by its fixed range: the fields no page or dialog edits and those
    // whose control puts no limit of its own.
    const auto* startBytes = reinterpret_cast<const BYTE*>(start);
    for (size_t i = 0; i < fields.size(); ++i) {
        const SettingsField& f = fields[i];
        LONG value = 0, initial = 0;
        if (!ReadSettingsFieldNumber(block + f.offset, f.type, &value) ||
            (startBytes && ReadSettingsFieldNumber(startBytes + f.offset, f.type, &initial) && initial == value)) {
            continue;
        }
        const SettingsRange* r = SettingsRangeAt(i);
        if (!r || JudgedBySheet(f)) {
            continue;
        }
        Judge(problems, f.name, value, {r->min, r->max});
    }
    // The dialogs' limits, the watermark's colour and the fixed ranges need no table; still,
    // without it nothing is named.
    if (!problems.empty() && !table.Ready()) {
        return {};
    }
    return problems;
}

std::string SettingsFieldRangeSource(const char* field)
{
    const SettingsField* f = FindSettingsField(field);
    if (!f || !GetModelInfo() || !GetFeatureItemTbl()) {
        return {};
    }
    if (std::string source = BindingSource(f->offset); !source.empty()) {
        return source;
    }
    if (const ListField* l = ListFieldOf(field)) {
        return "list of " + ListName(*l);
    }
    for (const FieldRule& r : kFieldRules) {
        if (std::strcmp(r.name, field) == 0) {
            return "the dialog's limits";
        }
    }
    if (const SettingsRange* r = FindSettingsRange(field)) {
        return "fixed " + Range(r->min, r->max);
    }
    return {};
}

std::vector<SettingsListField> SettingsListFields()
{
    std::vector<SettingsListField> lists;
    if (!GetModelInfo() || !GetFeatureItemTbl()) {
        return lists;
    }
    const std::span<const SettingsField> fields = SettingsFieldTable();
    for (size_t i = 0; i < fields.size(); ++i) {
        const SettingsField& f = fields[i];
        if (!f.name[0]) {
            continue;
        }
        // As BringSettingsIntoRange judges them: a binding's control first (the watermark's colour,
        // any colour, is judged with the watermark), then the list table.
        const char* key = BoundFeature(f.offset);
        const std::string source = BindingSource(f.offset);
        std::vector<LONG> ids;
        if (key && !IsPaperFeature(key) && std::strcmp(key, "WM_Color") != 0 &&
            source == std::string("list of ") + key) {
            ids = FeatureIds(key);
        } else if (const ListField* l = ListFieldAt(i); l && source.empty()) {
            ids = ListIds(*l);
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
    DWORD count = 0;
    while (defs[count].hd.szKey[0]) {
        ++count;
    }
    if (options.OptionCount > count) {
        problems.push_back({"OptionCount", std::to_string(options.OptionCount), Range(0, static_cast<LONG>(count))});
    }
    for (DWORD i = 0; i < options.OptionCount && i < count && i < std::size(options.OptionValue); ++i) {
        DWORD values = 0;
        while (defs[i].pValues && defs[i].pValues[values].hd.szKey[0]) {
            ++values;
        }
        if (options.OptionValue[i] >= values) {
            problems.push_back({"Option" + std::to_string(i + 1) + " (" + defs[i].hd.szKey + ")",
                                std::to_string(options.OptionValue[i]),
                                values ? Range(0, static_cast<LONG>(values) - 1) : std::string("no value")});
        }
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
    // A value the template also holds is taken as it is: only the others are judged, and the
    // feature table (the lists the controls offer) is asked for when the first of them is.
    FeatureTableOnDemand table;
    BOOL changed = FALSE;
    auto* block = reinterpret_cast<BYTE*>(settings);
    const OEMDEV* start = GetSettingsTemplate();
    const auto* defaults = reinterpret_cast<const BYTE*>(start);
    // The fields the pages' controls bind, each by its first feature (the control that shows it);
    // papers are the public part's merge's, which knows the printer's forms.
    std::vector<bool> done(size_t{1} << (8 * sizeof(WORD)));
    for (const FixedBinding& b : FixedBindings()) {
        if (done[b.offset]) {
            continue;
        }
        done[b.offset] = true;
        FEATUREITEM form{};
        form.nWidth = b.width;
        const LONG value = ReadBoundValue(block + b.offset, &form);
        const LONG initial = defaults ? ReadBoundValue(defaults + b.offset, &form) : value;
        if (value == initial || IsPaperFeature(b.key)) {
            continue;
        }
        if (!table.Ready()) {
            return FALSE;  // nothing is written before the first judgement
        }
        const Verdict v = Assess(b.key, value, initial, nullptr);
        if (!v.allowed.empty() && v.fix != value) {
            WriteBoundValue(&form, block + b.offset, v.fix);
            changed = TRUE;
        }
    }
    // The fields the dialogs edit with limits of their own: to the nearest limit.
    for (const FieldRule& r : kFieldRules) {
        const LONG value = r.get(*settings);
        const Bounds bounds = r.bounds(*settings);
        if ((start && r.get(*start) == value) || (r.applies && !r.applies(*settings)) || !bounds.known ||
            bounds.lower > bounds.upper) {
            continue;
        }
        changed |= Put(block, r.name, Nearest(value, bounds));
    }
    // The fields a control edits with a list though no binding names them.
    const std::span<const SettingsField> fields = SettingsFieldTable();
    for (size_t i = 0; i < fields.size(); ++i) {
        const SettingsField& f = fields[i];
        LONG value = 0, initial = 0;
        if (!ReadSettingsFieldNumber(block + f.offset, f.type, &value)) {
            continue;
        }
        const bool hasInitial = defaults && ReadSettingsFieldNumber(defaults + f.offset, f.type, &initial);
        if (hasInitial && initial == value) {
            continue;
        }
        const ListField* l = ListFieldAt(i);
        if (!l) {
            continue;
        }
        if (!table.Ready()) {
            return changed;
        }
        if (HasBindingSource(f.offset)) {
            continue;
        }
        const std::vector<LONG> ids = ListIds(*l);
        if (ids.empty() || Contains(ids, value)) {
            continue;
        }
        WriteSettingsFieldNumber(block + f.offset, f.type,
                                 hasInitial && Contains(ids, initial) ? initial : ids.front());
        changed = TRUE;
    }
    // The other unit's twin of a shift, out of its unit's limits: the value of the unit in use in
    // the twin's unit (what the dialog shows when that unit is chosen again), within its limits.
    for (const ShiftTwin& t : kShiftTwins) {
        const bool inch = t.inchInUse(*settings);
        const FieldRule* used = RuleOf(inch ? t.inch : t.mm);
        const FieldRule* twin = RuleOf(inch ? t.mm : t.inch);
        if (!used || !twin) {
            continue;
        }
        const Bounds bounds = twin->bounds(*settings);
        const LONG value = twin->get(*settings);
        if (!bounds.known || bounds.lower > bounds.upper || (value >= bounds.lower && value <= bounds.upper)) {
            continue;
        }
        const int64_t derived = inch ? t.toMm(used->get(*settings)) : t.toInch(used->get(*settings));
        const int64_t within = derived < bounds.lower ? bounds.lower : derived > bounds.upper ? bounds.upper : derived;
        changed |= Put(block, twin->name, static_cast<LONG>(within));
    }
    return changed;
}
