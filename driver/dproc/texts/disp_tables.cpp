#include "dproc/texts/disp_tables.h"

#include <cstring>
#include <iterator>

#include "dproc/texts/option_texts.h"
#include "dproc/texts/vpd_items.h"

namespace {

// ---------------------------------------------------------------- the tables
//
// Rows: {control ids}, text (empty until loaded), key. A page or dialog adds the rows of its
// controls to its own table; every table ends with an empty row.

constexpr LONG T = kDispTextOnly;

DISPSTRING g_Property_0[] = {
    {{1130}, {}, "ViewPrinter"},  // rows 0 to 5: the view button's captions
    {{1130}, {}, "ViewPaper"},
    {{1130}, {}, "ViewCover"},
    {{1130}, {}, "ViewOverlay"},
    {{1130}, {}, "ViewWatermark"},
    {{1130}, {}, "ViewQuality"},
    {{1201}, {}, "PrinterInfoBT"},
    {{T}, {}, "EasySetDefaults"},
    {{T}, {}, "EasySetUntitled"},
    {},
};
DISPSTRING g_Dlg_SaveEasySet[] = {{}};
DISPSTRING g_Dlg_EditEasySet[] = {{}};
DISPSTRING g_Dlg_EasySetOpt[] = {{}};
DISPSTRING g_Dlg_ImportEasySet[] = {{}};
DISPSTRING g_Dlg_ExportEasySet[] = {{}};
DISPSTRING g_Property_1[] = {{}};
DISPSTRING g_Dlg_UserPaper[] = {{}};
DISPSTRING g_Dlg_MediaTypeAuto[] = {{}};
DISPSTRING g_Dlg_MediaType[] = {{}};
DISPSTRING g_Dlg_UserSetting[] = {{}};
DISPSTRING g_Dlg_AuthenticationSetting[] = {{}};
DISPSTRING g_Dlg_AuthenticationSVSetting[] = {{}};
DISPSTRING g_Dlg_InterimAuthenticSetting[] = {{}};
DISPSTRING g_Property_2[] = {{}};
DISPSTRING g_Dlg_SetNupStyle[] = {{}};
DISPSTRING g_Dlg_SetBookletStyle[] = {{}};
DISPSTRING g_Dlg_SetBindShift[] = {{}};
DISPSTRING g_Dlg_SetImgShiftMFP[] = {{}};
DISPSTRING g_Dlg_PrintPosition[] = {{}};
DISPSTRING g_Property_12[] = {{}};
DISPSTRING g_Property_3[] = {{}};
DISPSTRING g_Dlg_PerPageSetting[] = {
    {{137}, {}, "Dlg_PerPageSetting"},
    {{T}, {}, "PerPageListNum"},
    {{T}, {}, "PerPageListPrintType"},
    {{T}, {}, "PerPageListTabPaper"},
    {{T}, {}, "PerPageListPaperSrc"},
    {{T}, {}, "PerPageListStaple"},
    {{T}, {}, "PerPageListHolePunch"},
    {{T}, {}, "PerPageListStapleEnd"},
    {{T}, {}, "PerPageListCaption"},
    {{T}, {}, "PerPageListCapPos"},
    {{T}, {}, "PPList_PrintTypeStart"},
    {{T}, {}, "PPList_PrintTypeEnd"},
    {{T}, {}, "PPView_PrintType"},
    {{T}, {}, "PPView_TabPosition"},
    {{T}, {}, "PPView_PageNumber"},
    {},
};
DISPSTRING g_Dlg_PerPageEditListName[] = {{}};
DISPSTRING g_Dlg_PerPagePunch[] = {{}};
DISPSTRING g_Dlg_PerPageStaple[] = {{}};
DISPSTRING g_Dlg_TabPaperSettings[] = {
    {{T}, {}, "TabPaperViewTopSpace"},
    {{T}, {}, "TabPaperViewBtmSpace"},
    {{T}, {}, "TabPaperViewGap"},
    {{T}, {}, "TabPaperViewTextPos"},
    {{T}, {}, "PPView_TabPositionNUM"},
    {},
};
DISPSTRING g_Dlg_TabTextDetails[] = {{}};
DISPSTRING g_Property_4[] = {{}};
DISPSTRING g_Dlg_HeaderFooter[] = {{}};
DISPSTRING g_Dlg_HeaderFooterDevice[] = {{}};
DISPSTRING g_Dlg_HeaderFooterEdit[] = {{}};
DISPSTRING g_Dlg_CopyProtect[] = {{}};
DISPSTRING g_Dlg_CopyProtectEdit[] = {{}};
DISPSTRING g_Dlg_CreateOvlForm[] = {
    {{T}, {}, "Dlg_CreateOvlForm"},  // the file dialog's title
    {},
};
DISPSTRING g_Dlg_ImportOvlForm[] = {
    {{T}, {}, "Dlg_ImportOvlForm"},
    {},
};
DISPSTRING g_Dlg_ManageOvlForm[] = {
    {{T}, {}, "OvlForm_FileNameList"},
    {{T}, {}, "OvlForm_FormNameList"},
    {{T}, {}, "OvlForm_LocationList"},
    {},
};
DISPSTRING g_Dlg_OverlayInfo[] = {
    {{T}, {}, "OvlInfo_FormName"},
    {{T}, {}, "OvlInfo_FileName"},
    {{T}, {}, "OvlInfo_Folder"},
    {{T}, {}, "OvlInfo_Paper"},
    {{T}, {}, "OvlInfo_Orientation"},
    {{T}, {}, "OvlInfo_Color"},
    {{T}, {}, "OvlInfo_Resolution"},
    {},
};
DISPSTRING g_Dlg_Watermark[] = {
    {{111}, {}, "Dlg_Watermark"},
    {{1450}, {}, "WM_Current"},
    {{1682}, {}, "WM_Name"},
    {{1683}, {}, "WM_String"},
    {{1602}, {}, "WM_Add"},
    {{1684}, {}, "WM_Delete"},
    {{1441}, {}, "WM_Position"},
    {{1442}, {}, "WM_Pos_X"},
    {{1446}, {}, "WM_Pos_Y"},
    {{1342}, {}, "WM_Pos_Center"},
    {{1383}, {}, "WM_Angle"},
    {{1384}, {}, "WM_AngleDegree"},
    {{1685}, {}, "WM_Font"},
    {{1686}, {}, "WM_Style"},
    {{1687}, {}, "WM_Color"},
    {{1688}, {}, "WM_Size"},
    {{1690}, {}, "WM_SizePointRange"},
    {{1691}, {}, "WM_Box"},
    {{1385}, {}, "WM_TextDensity"},
    {{1694}, {}, "WM_DensityLight"},
    {{1695}, {}, "WM_DensityThick"},
    {{1581}, {}, "WM_Sharing"},
    {{1679}, {}, "WM_Up"},
    {{1680}, {}, "WM_Down"},
    {{1056}, {}, "WM_Transparent"},
    {{1054}, {}, "WM_FirstPage"},
    {{1234}, {}, "WM_Repeat"},
    {},
};
DISPSTRING g_Dlg_DateTimeFormat[] = {{}};
DISPSTRING g_Dlg_DateTimePageEdit[] = {{}};
DISPSTRING g_Dlg_CPE_CP_ColorSetting[] = {{}};
DISPSTRING g_Dlg_CPE_SS_ColorSetting[] = {{}};
DISPSTRING g_Dlg_DistributionNumEdit[] = {{}};
DISPSTRING g_Property_6[] = {{}};
DISPSTRING g_Dlg_ColorAdjust[] = {
    {{146}, {}, "Dlg_ColorAdjust"},
    {{1740}, {}, "ColAdj_AllObject"},
    {{1741}, {}, "ColAdj_EachObject"},
    {{1528}, {}, "ColAdj_ManageProfile"},
    {{1393}, {}, "ColAdj_Profile_Download"},
    {},
};
DISPSTRING g_Dlg_ColorAdjust_Matching[] = {
    {{147}, {}, "ColAdj_ColMatching"},
    {{1742}, {}, "ColAdj_ColorMatchType"},
    {{1452}, {}, "ColAdj_Brightness"},
    {{1458}, {}, "ColAdj_Contrast"},
    {{1470}, {}, "ColAdj_Saturation"},
    {},
};
DISPSTRING g_Dlg_ColorAdjust_Balance[] = {
    {{148}, {}, "ColAdj_ColBalance"},
    {{1754}, {}, "ColAdj_Cyan"},
    {{1759}, {}, "ColAdj_Magenta"},
    {{1766}, {}, "ColAdj_Yellow"},
    {{1481}, {}, "ColAdj_Black"},
    {},
};
DISPSTRING g_Dlg_ColorAdjust_Other[] = {
    {{149}, {}, "ColAdj_ColOther"},
    {{1776}, {}, "ColAdj_PureBlack"},
    {{1746}, {}, "ColAdj_Screen"},
    {{1750}, {}, "ColAdj_Smoothing"},
    {},
};
DISPSTRING g_Dlg_ColorAdjust_Figure[] = {
    {{162}, {}, "Dummy"},
    {{1883}, {}, "ColAdj_MatchBalance"},
    {{1885}, {}, "ColAdj_ScreenSmooth"},
    {},
};
DISPSTRING g_Dlg_ColorAdjust_IccProf[] = {
    {{189}, {}, "ColAdj_IccProf"},
    {{2267}, {}, "ColAdj_RGBProf"},
    {{2269}, {}, "ColAdj_DestinationProf"},
    {{2272}, {}, "ColAdj_SimulationProf"},
    {{2274}, {}, "ColAdj_MatchPaperColor"},
    {{2275}, {}, "ColAdj_Simu_CMYKGray"},
    {},
};
DISPSTRING g_Dlg_ICM[] = {{}};
DISPSTRING g_Dlg_ColorSetting[] = {{}};
DISPSTRING g_Dlg_ManageProfile[] = {
    {{T}, {}, "Prof_RGBColor"},
    {{T}, {}, "Prof_Simulation"},
    {{T}, {}, "Prof_Destination"},
    {{T}, {}, "Prof_FileNameList"},
    {{T}, {}, "Prof_ProfNameList"},
    {{T}, {}, "Prof_LocationList"},
    {},
};
DISPSTRING g_Dlg_FontSetting[] = {
    {{T}, {}, "PrinterFontNotUse"},
    {},
};
DISPSTRING g_Property_Other[] = {
    {{187}, {}, "Prop_Other"},
    {},
};
DISPSTRING g_Dlg_VersionInfo[] = {
    {{186}, {}, "Dlg_VersionInfo"},
    {{T}, {}, "Version_Driver"},
    {{T}, {}, "Version_Core"},
    {{T}, {}, "Version_Sub"},
    {{T}, {}, "Version_VPD"},
    {{T}, {}, "Copyright1"},
    {{T}, {}, "Copyright2"},
    {{T}, {}, "Copyright3"},
    {},
};
DISPSTRING g_Property_13[] = {{}};
DISPSTRING g_Dlg_UserAuthenticationSetting[] = {{}};
DISPSTRING g_Dlg_AccountTrackSetting[] = {{}};
DISPSTRING g_Dlg_EmailAddressSetting[] = {{}};
DISPSTRING g_Property_10[] = {{}};
DISPSTRING g_Dlg_PaperSourceTraySetting[] = {
    {{T}, {}, "MediaTypeList_Tray"},
    {{T}, {}, "MediaTypeList_Size"},
    {{T}, {}, "MediaTypeList_Orient"},
    {{T}, {}, "MediaTypeList_Type"},
    {{T}, {}, "MediaTypeList_Weight"},
    {{T}, {}, "MediaTypeList_Color"},
    {{T}, {}, "MediaTypeList_Hole"},
    {},
};
DISPSTRING g_Dlg_AcquisitionSetting[] = {{}};
DISPSTRING g_Property_11[] = {{}};
DISPSTRING g_Dlg_CustomPaper[] = {{}};
DISPSTRING g_Dlg_Consumables[] = {{}};
DISPSTRING g_Prop_Version[] = {{}};

#define DISP_TABLE(name, section) {#name, section, g_##name}

// In DispTableId order.
const DISPTABLEINFO kDispTables[] = {
    DISP_TABLE(Property_0, "Property_0"),
    DISP_TABLE(Dlg_SaveEasySet, "Dlg_SaveEasySet"),
    DISP_TABLE(Dlg_EditEasySet, "Dlg_EditEasySet"),
    DISP_TABLE(Dlg_EasySetOpt, "Dlg_EasySetOpt"),
    DISP_TABLE(Dlg_ImportEasySet, "Dlg_ImportEasySet"),
    DISP_TABLE(Dlg_ExportEasySet, "Dlg_ExportEasySet"),
    DISP_TABLE(Property_1, "Property_1"),
    DISP_TABLE(Dlg_UserPaper, "Dlg_UserPaper"),
    DISP_TABLE(Dlg_MediaTypeAuto, "Dlg_MediaTypeAuto"),
    DISP_TABLE(Dlg_MediaType, "Dlg_MediaType"),
    DISP_TABLE(Dlg_UserSetting, "Dlg_UserSetting"),
    DISP_TABLE(Dlg_AuthenticationSetting, "Dlg_AuthenticationSetting"),
    DISP_TABLE(Dlg_AuthenticationSVSetting, "Dlg_AuthenticationSVSetting"),
    DISP_TABLE(Dlg_InterimAuthenticSetting, "Dlg_InterimAuthenticSetting"),
    DISP_TABLE(Property_2, "Property_2"),
    DISP_TABLE(Dlg_SetNupStyle, "Dlg_SetNupStyle"),
    DISP_TABLE(Dlg_SetBookletStyle, "Dlg_SetBookletStyle"),
    DISP_TABLE(Dlg_SetBindShift, "Dlg_SetBindShift"),
    DISP_TABLE(Dlg_SetImgShiftMFP, "Dlg_SetImgShiftMFP"),
    DISP_TABLE(Dlg_PrintPosition, "Dlg_PrintPosition"),
    DISP_TABLE(Property_12, "Property_12"),
    DISP_TABLE(Property_3, "Property_3"),
    DISP_TABLE(Dlg_PerPageSetting, "Dlg_PerPageSetting"),
    DISP_TABLE(Dlg_PerPageEditListName, "Dlg_PerPageEditListName"),
    DISP_TABLE(Dlg_PerPagePunch, "Dlg_PerPagePunch"),
    DISP_TABLE(Dlg_PerPageStaple, "Dlg_PerPageStaple"),
    DISP_TABLE(Dlg_TabPaperSettings, "Dlg_TabPaperSettings"),
    DISP_TABLE(Dlg_TabTextDetails, "Dlg_TabTextDetails"),
    DISP_TABLE(Property_4, "Property_4"),
    DISP_TABLE(Dlg_HeaderFooter, "Dlg_HeaderFooter"),
    DISP_TABLE(Dlg_HeaderFooterDevice, "Dlg_HeaderFooter"),
    DISP_TABLE(Dlg_HeaderFooterEdit, "Dlg_HeaderFooterEdit"),
    DISP_TABLE(Dlg_CopyProtect, "Dlg_CopyProtect"),
    DISP_TABLE(Dlg_CopyProtectEdit, "Dlg_CopyProtectEdit"),
    DISP_TABLE(Dlg_CreateOvlForm, "Dlg_CreateOvlForm"),
    DISP_TABLE(Dlg_ImportOvlForm, "Dlg_ImportOvlForm"),
    DISP_TABLE(Dlg_ManageOvlForm, "Dlg_ManageOvlForm"),
    DISP_TABLE(Dlg_OverlayInfo, "Dlg_OverlayInfo"),
    DISP_TABLE(Dlg_Watermark, "Dlg_Watermark"),
    DISP_TABLE(Dlg_DateTimeFormat, "Dlg_DateTimeFormat"),
    DISP_TABLE(Dlg_DateTimePageEdit, "Dlg_DateTimePageEdit"),
    DISP_TABLE(Dlg_CPE_CP_ColorSetting, "Dlg_CPE_CP_ColorSetting"),
    DISP_TABLE(Dlg_CPE_SS_ColorSetting, "Dlg_CPE_SS_ColorSetting"),
    DISP_TABLE(Dlg_DistributionNumEdit, "Dlg_DistributionNumEdit"),
    DISP_TABLE(Property_6, "Property_6"),
    DISP_TABLE(Dlg_ColorAdjust, "Dlg_ColorAdjust"),
    DISP_TABLE(Dlg_ColorAdjust_Matching, "Dlg_ColorAdjust"),
    DISP_TABLE(Dlg_ColorAdjust_Balance, "Dlg_ColorAdjust"),
    DISP_TABLE(Dlg_ColorAdjust_Other, "Dlg_ColorAdjust"),
    DISP_TABLE(Dlg_ColorAdjust_Figure, "Dlg_ColorAdjust"),
    DISP_TABLE(Dlg_ColorAdjust_IccProf, "Dlg_ColorAdjust"),
    DISP_TABLE(Dlg_ICM, "Dlg_ICM"),
    DISP_TABLE(Dlg_ColorSetting, "Dlg_ColorSetting"),
    DISP_TABLE(Dlg_ManageProfile, "Dlg_ManageProfile"),
    DISP_TABLE(Dlg_FontSetting, "Dlg_FontSetting"),
    DISP_TABLE(Property_Other, "Property_Other"),
    DISP_TABLE(Dlg_VersionInfo, "Dlg_VersionInfo"),
    DISP_TABLE(Property_13, "Property_13"),
    DISP_TABLE(Dlg_UserAuthenticationSetting, "Dlg_UserAuthenticationSetting"),
    DISP_TABLE(Dlg_AccountTrackSetting, "Dlg_AccountTrackSetting"),
    DISP_TABLE(Dlg_EmailAddressSetting, "Dlg_EmailAddressSetting"),
    DISP_TABLE(Property_10, "Property_10"),
    DISP_TABLE(Dlg_PaperSourceTraySetting, "Dlg_PaperSourceTraySetting"),
    DISP_TABLE(Dlg_AcquisitionSetting, "Dlg_AcquisitionSetting"),
    DISP_TABLE(Property_11, "Property_11"),
    DISP_TABLE(Dlg_CustomPaper, "Dlg_CustomPaper"),
    DISP_TABLE(Dlg_Consumables, nullptr),
    DISP_TABLE(Prop_Version, nullptr),
};
static_assert(std::size(kDispTables) == DT_Count);

// ---------------------------------------------------------------- texts handed on

struct UITEXTDEF {
    DispTableId owner;  // the table that hands the text on
    LPCSTR key;
    LPCWSTR builtin;
    DWORD cch;  // capacity with the terminator
};

// In UiText order.
const UITEXTDEF kUiTexts[] = {
    {DT_Property_0, "EasySetDefaults", u"Default", 32},
    {DT_Property_0, "EasySetUntitled", u"Untitled", 32},
    {DT_Dlg_PerPageSetting, "PPList_PrintTypeStart", u"", kDispTextChars},
    {DT_Dlg_PerPageSetting, "PPList_PrintTypeEnd", u"", kDispTextChars},
    {DT_Dlg_PerPageSetting, "PPView_PrintType", u"", kDispTextChars},
    {DT_Dlg_PerPageSetting, "PPView_TabPosition", u"", kDispTextChars},
    {DT_Dlg_PerPageSetting, "PPView_PageNumber", u"", kDispTextChars},
    {DT_Dlg_TabPaperSettings, "PPView_TabPositionNUM", u"", kDispTextChars},
    {DT_Dlg_CreateOvlForm, "Dlg_CreateOvlForm", u"Create New Overlay Form File", 64},
    {DT_Dlg_ImportOvlForm, "Dlg_ImportOvlForm", u"Import Overlay Form File", 64},
    {DT_Dlg_FontSetting, "PrinterFontNotUse", u"<Not use>", kDispTextChars},
    {DT_Dlg_VersionInfo, "Version_Driver", u"Version", kDispTextChars},
    {DT_Dlg_VersionInfo, "Copyright1", u"", kDispTextChars},
    {DT_Dlg_VersionInfo, "Copyright2", u"", kDispTextChars},
    {DT_Dlg_VersionInfo, "Copyright3", u"", kDispTextChars},
};
static_assert(std::size(kUiTexts) == UT_Count);

constexpr DWORD kUiTextMaxChars = 64;
WCHAR g_uiTexts[UT_Count][kUiTextMaxChars];

struct CAPTIONDEF {
    LPCSTR key;
    LPCWSTR builtin;
};

const CAPTIONDEF kPerPageHeaders[] = {
    {"PerPageListNum", u""},      {"PerPageListPrintType", u""}, {"PerPageListTabPaper", u""},
    {"PerPageListPaperSrc", u""}, {"PerPageListStaple", u""},    {"PerPageListHolePunch", u""},
    {"PerPageListStapleEnd", u""}, {"PerPageListCaption", u""},  {"PerPageListCapPos", u""},
};
const CAPTIONDEF kTabPaperView[] = {
    {"TabPaperViewTopSpace", u""}, {"TabPaperViewBtmSpace", u""}, {"TabPaperViewGap", u""},
    {"TabPaperViewTextPos", u""},
};
const CAPTIONDEF kOvlFormList[] = {
    {"OvlForm_FileNameList", u"File Name"}, {"OvlForm_FormNameList", u"Form Name"},
    {"OvlForm_LocationList", u"Location"},
};
const CAPTIONDEF kOvlInfo[] = {
    {"OvlInfo_FormName", u"Overlay Name:"}, {"OvlInfo_FileName", u"File Name:"},
    {"OvlInfo_Folder", u"Folder:"},         {"OvlInfo_Paper", u"Paper Size:"},
    {"OvlInfo_Orientation", u"Orientation:"}, {"OvlInfo_Color", u"Color:"},
    {"OvlInfo_Resolution", u"Resolution:"},
};
const CAPTIONDEF kProfKinds[] = {
    {"Prof_RGBColor", u"RGB Color"}, {"Prof_Simulation", u"Simulation"}, {"Prof_Destination", u"Destination"},
};
const CAPTIONDEF kProfList[] = {
    {"Prof_FileNameList", u""}, {"Prof_ProfNameList", u""}, {"Prof_LocationList", u""},
};
const CAPTIONDEF kTrayMediaList[] = {
    {"MediaTypeList_Tray", u""},   {"MediaTypeList_Size", u""},  {"MediaTypeList_Orient", u""},
    {"MediaTypeList_Type", u""},   {"MediaTypeList_Weight", u""}, {"MediaTypeList_Color", u""},
    {"MediaTypeList_Hole", u""},
};

struct CAPTIONTABLEDEF {
    const CAPTIONDEF* rows;
    size_t count;
};
#define CAPTION_TABLE(t) {t, std::size(t)}
// In CaptionTableId order.
const CAPTIONTABLEDEF kCaptionTables[] = {
    CAPTION_TABLE(kPerPageHeaders), CAPTION_TABLE(kTabPaperView), CAPTION_TABLE(kOvlFormList),
    CAPTION_TABLE(kOvlInfo),        CAPTION_TABLE(kProfKinds),    CAPTION_TABLE(kProfList),
    CAPTION_TABLE(kTrayMediaList),
};
static_assert(std::size(kCaptionTables) == CT_Count);

constexpr size_t kCaptionRowsMax = 16;  // rows of the largest caption table and its end row
CAPTIONROW g_captions[CT_Count][kCaptionRowsMax];

// Which rows of a loaded table are scanned, and where their texts go.
enum class Scan { AllWithText, TextOnlyRows };
enum class Target { UiTexts, Captions, PerPageColumns };

struct HANDON {
    DispTableId from;
    Scan scan;
    Target target;
    CaptionTableId captions;  // for Target::Captions
};

const HANDON kHandOns[] = {
    {DT_Property_0, Scan::AllWithText, Target::UiTexts, CT_Count},
    {DT_Dlg_PerPageSetting, Scan::TextOnlyRows, Target::Captions, CT_PerPageListHeaders},
    {DT_Dlg_PerPageSetting, Scan::TextOnlyRows, Target::PerPageColumns, CT_Count},
    {DT_Dlg_PerPageSetting, Scan::TextOnlyRows, Target::UiTexts, CT_Count},
    {DT_Dlg_TabPaperSettings, Scan::TextOnlyRows, Target::Captions, CT_TabPaperView},
    {DT_Dlg_TabPaperSettings, Scan::TextOnlyRows, Target::UiTexts, CT_Count},
    {DT_Dlg_CreateOvlForm, Scan::AllWithText, Target::UiTexts, CT_Count},
    {DT_Dlg_ImportOvlForm, Scan::AllWithText, Target::UiTexts, CT_Count},
    {DT_Dlg_ManageOvlForm, Scan::TextOnlyRows, Target::Captions, CT_OvlFormList},
    {DT_Dlg_OverlayInfo, Scan::AllWithText, Target::Captions, CT_OvlInfo},
    {DT_Dlg_ManageProfile, Scan::TextOnlyRows, Target::Captions, CT_ProfKinds},
    {DT_Dlg_ManageProfile, Scan::TextOnlyRows, Target::Captions, CT_ProfList},
    {DT_Dlg_FontSetting, Scan::AllWithText, Target::UiTexts, CT_Count},
    {DT_Dlg_VersionInfo, Scan::AllWithText, Target::UiTexts, CT_Count},
    {DT_Dlg_PaperSourceTraySetting, Scan::TextOnlyRows, Target::Captions, CT_TrayMediaList},
};

void HandOnRow(const HANDON& h, const DISPSTRING& row)
{
    switch (h.target) {
    case Target::UiTexts:
        for (int t = 0; t < UT_Count; ++t) {
            if (kUiTexts[t].owner == h.from && SameKeyExact(row.szKey, kUiTexts[t].key)) {
                CopyWideCut(g_uiTexts[t], kUiTexts[t].cch, row.szText);
            }
        }
        break;
    case Target::Captions:
        for (CAPTIONROW* c = g_captions[h.captions]; c->szKey[0] != '\0'; ++c) {
            if (SameKeyExact(c->szKey, row.szKey)) {
                CopyWideCut(c->szText, kDispTextChars, row.szText);
                break;
            }
        }
        break;
    case Target::PerPageColumns:
        SetPerPageColumnText(row.szKey, row.szText);
        break;
    }
}

bool ValidTable(DispTableId id) { return id >= 0 && id < DT_Count; }

}  // namespace

const DISPTABLEINFO& DispTableInfo(DispTableId id)
{
    static const DISPTABLEINFO none = {"", nullptr, nullptr};
    return ValidTable(id) ? kDispTables[id] : none;
}

DISPSTRING* GetDispTable(DispTableId id) { return DispTableInfo(id).rows; }

DISPSTRING* FindDispTable(LPCSTR name)
{
    for (const DISPTABLEINFO& t : kDispTables) {
        if (name && SameKeyExact(t.name, name)) {
            return t.rows;
        }
    }
    return nullptr;
}

LPCWSTR FindDispText(const DISPSTRING* table, LPCSTR key)
{
    for (const DISPSTRING* row = table; row && !IsDispTableEnd(*row); ++row) {
        if (SameKeyExact(row->szKey, key)) {
            return row->szText;
        }
    }
    return nullptr;
}

LPCWSTR GetUiText(UiText t) { return (t >= 0 && t < UT_Count) ? g_uiTexts[t] : u""; }

CAPTIONROW* GetCaptionTable(CaptionTableId id) { return (id >= 0 && id < CT_Count) ? g_captions[id] : nullptr; }

LPCWSTR FindCaptionText(CaptionTableId id, LPCSTR key)
{
    for (const CAPTIONROW* c = GetCaptionTable(id); c && c->szKey[0] != '\0'; ++c) {
        if (SameKeyExact(c->szKey, key)) {
            return c->szText;
        }
    }
    return nullptr;
}

void HandOnDispTexts(DispTableId id)
{
    const DISPSTRING* rows = GetDispTable(id);
    for (const HANDON& h : kHandOns) {
        if (h.from != id) {
            continue;
        }
        for (const DISPSTRING* row = rows; row && !IsDispTableEnd(*row); ++row) {
            if (row->szText[0] == 0 || (h.scan == Scan::TextOnlyRows && row->anCtrlId[0] != kDispTextOnly)) {
                continue;
            }
            HandOnRow(h, *row);
        }
    }
}

void ResetDispTables()
{
    for (const DISPTABLEINFO& t : kDispTables) {
        ClearDispTexts(t.rows);
    }
    for (int t = 0; t < UT_Count; ++t) {
        CopyWideCut(g_uiTexts[t], kUiTextMaxChars, kUiTexts[t].builtin);
    }
    static_assert(kUiTextMaxChars >= 64);
    for (int c = 0; c < CT_Count; ++c) {
        std::memset(g_captions[c], 0, sizeof g_captions[c]);
        for (size_t r = 0; r < kCaptionTables[c].count && r + 1 < kCaptionRowsMax; ++r) {
            CopyTextCut(g_captions[c][r].szKey, sizeof g_captions[c][r].szKey, kCaptionTables[c].rows[r].key, 32);
            CopyWideCut(g_captions[c][r].szText, kDispTextChars, kCaptionTables[c].rows[r].builtin);
        }
    }
}
