// The built-in feature definitions (one row per control that the rules can name) and the fixed
// bindings of features to fields of the private settings block. Both are data, checked when the
// library is compiled: 355 rows, keys that fit, radio rows with their option, fixed bindings that
// lie inside the field they name.
#include "dproc/constraints/feature_defs.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "dproc/constraints/cst_eval.h"

namespace {

// Short names for the kind codes, so that each table row fits on one line. The codes themselves
// come from the header, and RowsAreWellFormed accepts a kind only if it lies between kFeatureCombo
// and kFeatureTrayMedia, so a new kind added outside that range would make the compile-time check
// refuse its rows.
constexpr DWORD kCombo = kFeatureCombo;
constexpr DWORD kList = kFeatureList;
// A radio group takes several rows under one key, one for each button: "Zoom" appears with
// "ZoomAuto" on control 1227 and again with "ZoomManual" on control 1228. Code that looks up a
// radio row therefore needs the option name as well as the key.
constexpr DWORD kRadio = kFeatureRadio;
constexpr DWORD kEdit = kFeatureEdit;
constexpr DWORD kCheck = kFeatureCheck;
constexpr DWORD kButton = kFeatureButton;
// The rows of this kind all belong to dialog 137. One of them, "PerPageListStaple", carries the
// same control id 1610 as the combo row "PerPageSettingChange", so a control id alone does not
// identify one row.
constexpr DWORD kPerPage = kFeaturePerPage;
// This kind serves a single row, "MediaTypeList_Tray", and it is also the upper bound of the range
// test in RowsAreWellFormed. A kind with a larger code would have to take its place there.
constexpr DWORD kTrayMedia = kFeatureTrayMedia;

// Copies the characters of a key but not its terminator, so the destination must already be all
// zeros; D guarantees this by value-initialising the row first. Taking the destination as a
// reference to an array of the exact size makes the compiler refuse a buffer of another length.
// The throw may stand in a constexpr function because it matters only when it is reached: the
// table is constexpr, so reaching it there is a compile error and not a run-time exception.
constexpr void CopyKey(CHAR (&out)[kFeatureKeyChars], const char* key)
{
    int i = 0;
    for (; key[i] != '\0'; ++i) {
        // The test comes before the write and runs only for a character that is not the
        // terminator. With the 31-character limit that the message states, a key of exactly 31
        // characters fills slots 0 to 30 and the loop then ends at its terminator; a 32nd
        // character arrives with i at 31 and is refused.
        if (i == kFeatureKeyChars - 1) {
            throw "a feature key longer than 31 characters";  // stops the compilation
        }
        // Writes stop at the last slot but one, so the final character of the array keeps its zero
        // and the key is terminated even at full length. "Zoom" fills slots 0 to 3 and slot 4
        // onwards stays zero; an empty key writes nothing.
        out[i] = key[i];
    }
}

// Fills the list from the front and leaves the remaining slots as they were, which is zero for a
// row made by D. For "ColAdj_Brightness" the six related ids take slots 0 to 5 and slots 6 to 9
// stay zero. A list with all ten slots taken has no zero behind it, so a reader must also stop at
// kFeatureListLen.
constexpr void CopyList(DWORD (&out)[kFeatureListLen], std::initializer_list<DWORD> ids)
{
    // A list of exactly kFeatureListLen ids is accepted; one more is refused before anything is
    // written. As in CopyKey, the throw turns into a compile error when the table is built.
    if (ids.size() > kFeatureListLen) {
        throw "more than ten dialogs or related controls";
    }
    int i = 0;
    // The order of the ids is kept, and it counts: FinishingAndOtherRowsNameControls looks only at
    // the first dialog of a row to decide which page it belongs to. Swapping the ids in a row can
    // take it out of that check.
    for (DWORD id : ids) {
        out[i++] = id;
    }
}

// Builds one table row; the arguments are the columns of the table in order. The option name is
// empty except for radio rows, a control id of 0 means that the row names no control, and a stop
// icon of 0 that it names none. For example, the "ZoomAuto" row holds control 1227, stop icon
// 1115, dialog 100 and related control 1178. Neighbouring ids have the same type, so the compiler
// cannot notice two of them exchanged; the assertions below the table catch only part of such
// slips.
constexpr FEATUREDEF D(const char* key, const char* value, DWORD ctrl, DWORD kind, DWORD stop,
                       std::initializer_list<DWORD> dialogs, std::initializer_list<DWORD> related)
{
    // The braces set every member to zero, and the helpers depend on it: CopyKey writes no
    // terminator and CopyList does not clear unused slots. Without them the function would also
    // leave bytes with no defined value, which constant evaluation does not allow to be read.
    FEATUREDEF d{};
    CopyKey(d.szFeature, key);
    // For a row that is not a radio row the text is empty, so nothing is copied and the first
    // character stays zero. RowsAreWellFormed tests exactly that character to tell whether an
    // option was given.
    CopyKey(d.szValue, value);
    // The id need not be unique in the table: 1003 serves both "MediaType" and "MediaType_Paper".
    // Where it is 0, as for "UserPaper_Length", there is no control to find through this row.
    d.nCtrlId = ctrl;
    d.nKind = kind;
    // Rows may share one icon: both "Zoom" options and "ZoomValue" name 1115. Changing the id in
    // one of them leaves the others pointing at the old icon.
    d.nStopIconCtrl = stop;
    // An empty list is allowed and leaves the first slot at zero, as in the "BindShift_" rows.
    // Such a row matches no page number in the checks below.
    CopyList(d.aDialogs, dialogs);
    // These ids are further controls that go with the main one, such as 1001 for "PaperSize". A
    // related id can itself be the main control of another row: "PerPageSetting" lists 1222, which
    // is the control of "PerPageSetting_op".
    CopyList(d.aRelated, related);
    return d;
}

// clang-format off
constexpr FEATUREDEF kFeatureDefs[] = {
    D("OutputMethod", "", 1138, kCombo, 1140, {100}, {1136}),
    D("UserSetting", "", 1285, kButton, 0, {100}, {}),
    D("Orientation", "Portrait", 1020, kRadio, 0, {100}, {1063}),
    D("Orientation", "Landscape", 1023, kRadio, 0, {100}, {1063}),
    D("PaperSize", "", 1000, kCombo, 0, {100}, {1001}),
    D("OutPaperSize", "", 1040, kCombo, 0, {100}, {1036}),
    D("Zoom", "ZoomAuto", 1227, kRadio, 1115, {100}, {1178}),
    D("Zoom", "ZoomManual", 1228, kRadio, 1115, {100}, {1178}),
    D("ZoomValue", "", 1033, kEdit, 1115, {100}, {1206, 1067}),
    D("Copies", "", 1011, kEdit, 0, {100}, {1012, 1064, 1126, 2260}),
    D("Collate", "", 1014, kCheck, 1111, {100}, {}),
    D("JobOffset", "", 1018, kCheck, 2242, {100}, {}),
    D("InTray", "", 1006, kCombo, 1110, {100}, {1008}),
    D("PaperSettingAuto", "", 0, kButton, 0, {100}, {}),
    D("PaperSourceTraySetting", "", 1287, kButton, 0, {100}, {}),
    D("MediaType", "", 1003, kCombo, 1108, {100, 130, 164}, {1005}),
    D("MediaType_Tray1", "", 0, kCombo, 0, {130}, {}),
    D("MediaType_Tray2", "", 0, kCombo, 0, {130}, {}),
    D("MediaType_Tray3", "", 0, kCombo, 0, {130}, {}),
    D("MediaType_Tray4", "", 0, kCombo, 0, {130}, {}),
    D("MediaType_LCT", "", 0, kCombo, 0, {130}, {}),
    D("MediaType_Manual", "", 0, kCombo, 0, {130}, {}),
    D("PaperOption1", "", 1193, kCheck, 1195, {100}, {}),
    D("PaperOption2", "", 1194, kCheck, 1196, {100}, {}),
    D("AuthenticationSetting", "", 2170, kButton, 0, {100}, {}),
    D("UserPaper_Width", "", 1336, kEdit, 0, {151}, {1338, 1379, 1273}),
    D("UserPaper_Length", "", 0, kEdit, 0, {151}, {}),
    D("OutUserPaper_Width", "", 0, kEdit, 0, {151}, {}),
    D("OutUserPaper_Length", "", 0, kEdit, 0, {151}, {}),
    D("UserPaper_Unit", "UserPaper_MM", 1240, kRadio, 0, {151}, {}),
    D("UserPaper_Unit", "UserPaper_Inch", 1241, kRadio, 0, {151}, {}),
    D("MediaWeight", "", 0, kCombo, 0, {164}, {}),
    D("MediaColor", "", 0, kCombo, 0, {164}, {}),
    D("MediaPrePunched", "", 0, kCheck, 0, {164}, {}),
    D("DevStatusCopy", "", 0, kCheck, 0, {132}, {}),
    D("SecPassword", "", 0, kButton, 0, {132}, {}),
    D("SecurePrintId", "", 0, kButton, 0, {132}, {}),
    D("BoxFileName", "", 0, kButton, 0, {132}, {}),
    D("BoxNum", "", 0, kButton, 0, {132}, {}),
    D("AuthenticationSVSetting", "", 0, kButton, 0, {132}, {}),
    D("Verify", "", 0, kCheck, 0, {132}, {}),
    D("ServerSetting", "", 0, kCombo, 0, {132}, {}),
    D("TreeDomainName", "", 0, kButton, 0, {132}, {}),
    D("ExpenseCode", "", 0, kButton, 0, {132}, {}),
    D("ExpenseCodePassword", "", 0, kButton, 0, {132}, {}),
    D("Nup", "", 1779, kCheck, 0, {101}, {}),
    D("Nup_op", "", 1025, kCombo, 1112, {101, 116}, {1022}),
    D("SetNupStyle", "", 0, kButton, 0, {101}, {}),
    D("Combination", "", 0, kCheck, 0, {101}, {}),
    D("Combination_op", "", 0, kCombo, 0, {101}, {}),
    D("Rotate180", "", 0, kCheck, 0, {101}, {}),
    D("SaveBlankPaper", "", 0, kCheck, 0, {101}, {}),
    D("Chapter", "", 0, kCheck, 0, {101}, {}),
    D("DoubleSides", "", 1286, kCombo, 1113, {101}, {1065}),
    D("DriverBooklet", "", 0, kCheck, 0, {101}, {}),
    D("BindingEdge", "", 1046, kCombo, 2224, {101}, {1049}),
    D("BindingShift", "", 0, kCheck, 0, {101}, {}),
    D("SetBindingShift", "", 0, kButton, 0, {101}, {}),
    D("ImageShift", "", 0, kCheck, 0, {101}, {}),
    D("SetImageShift", "", 0, kButton, 0, {101}, {}),
    D("PrintPositionSetting", "", 0, kButton, 0, {101}, {}),
    D("NupStyle", "", 0, kCombo, 0, {116}, {}),
    D("BorderLine", "", 0, kCheck, 0, {101}, {}),
    D("BorderLine_op", "", 0, kCombo, 0, {101}, {}),
    D("PosterMarginLine", "", 0, kCheck, 0, {101}, {}),
    D("BookletBinding", "", 0, kCombo, 0, {101}, {}),
    D("BookletBorder", "", 0, kCheck, 0, {101}, {}),
    D("BindShift_Mode", "BindShift_Parallel", 0, kRadio, 0, {}, {}),
    D("BindShift_Mode", "BindShift_Auto", 0, kRadio, 0, {}, {}),
    D("BindShift_Front", "", 0, kEdit, 0, {}, {}),
    D("BindShift_Back", "", 0, kEdit, 0, {}, {}),
    D("BindShift_Same", "", 0, kCheck, 0, {}, {}),
    D("BindShift_Unit", "BindShift_MM", 0, kRadio, 0, {}, {}),
    D("BindShift_Unit", "BindShift_Inch", 0, kRadio, 0, {}, {}),
    D("ImgShiftMFP_Unit", "ImgShiftMFP_MM", 0, kRadio, 0, {}, {}),
    D("ImgShiftMFP_Unit", "ImgShiftMFP_Inch", 0, kRadio, 0, {}, {}),
    D("ImgShiftMFP_Setup", "ImgShiftMFP_Driver", 0, kRadio, 0, {}, {}),
    D("ImgShiftMFP_Setup", "ImgShiftMFP_Printer", 0, kRadio, 0, {}, {}),
    D("ImgShiftMFP_FrontH_op", "ImgShiftMFP_FrontL", 0, kRadio, 0, {}, {}),
    D("ImgShiftMFP_FrontH_op", "ImgShiftMFP_FrontR", 0, kRadio, 0, {}, {}),
    D("ImgShiftMFP_FrontH", "", 0, kEdit, 0, {}, {}),
    D("ImgShiftMFP_FrontV_op", "ImgShiftMFP_FrontT", 0, kRadio, 0, {}, {}),
    D("ImgShiftMFP_FrontV_op", "ImgShiftMFP_FrontB", 0, kRadio, 0, {}, {}),
    D("ImgShiftMFP_FrontV", "", 0, kEdit, 0, {}, {}),
    D("ImgShiftMFP_FrontI", "", 0, kEdit, 0, {}, {}),
    D("ImgShiftMFP_FrontO", "", 0, kEdit, 0, {}, {}),
    D("ImgShiftMFP_BackH_op", "ImgShiftMFP_BackL", 0, kRadio, 0, {}, {}),
    D("ImgShiftMFP_BackH_op", "ImgShiftMFP_BackR", 0, kRadio, 0, {}, {}),
    D("ImgShiftMFP_BackH", "", 0, kEdit, 0, {}, {}),
    D("ImgShiftMFP_BackV_op", "ImgShiftMFP_BackT", 0, kRadio, 0, {}, {}),
    D("ImgShiftMFP_BackV_op", "ImgShiftMFP_BackB", 0, kRadio, 0, {}, {}),
    D("ImgShiftMFP_BackV", "", 0, kEdit, 0, {}, {}),
    D("ImgShiftMFP_BackI", "", 0, kEdit, 0, {}, {}),
    D("ImgShiftMFP_BackO", "", 0, kEdit, 0, {}, {}),
    D("ImgShiftMFP_Auto", "", 0, kCheck, 0, {}, {}),
    D("PrintPosition", "PrnPos_TopEdge", 1892, kRadio, 1891, {163}, {}),
    D("PrintPosition", "PrnPos_Center", 1893, kRadio, 1891, {163}, {}),
    D("PrintPosition", "PrnPos_BackEdge", 1894, kRadio, 1891, {163}, {}),
    D("Staple", "", 1026, kCheck, 2197, {110}, {}),
    D("Staple_op", "", 1047, kCombo, 0, {110}, {}),
    D("HolePunch", "", 1029, kCheck, 2198, {110}, {}),
    D("HolePunch_op", "", 1050, kCombo, 0, {110}, {}),
    D("CenterStaple", "", 1780, kCheck, 2200, {110}, {}),
    D("CenterErase", "", 1781, kCheck, 2201, {110}, {}),
    D("OutputTray", "", 1179, kCombo, 2204, {110}, {1177}),
    D("OutputOrder", "", 1144, kCombo, 2205, {110}, {1142}),
    D("Folding", "", 1037, kCheck, 2199, {110}, {}),
    D("Folding_op", "", 1053, kCombo, 0, {110}, {}),
    D("AdhesiveBind", "", 1230, kCheck, 2209, {110}, {}),
    D("Trim", "", 1044, kCheck, 2202, {110}, {}),
    D("DivideOutput", "", 1182, kCheck, 2203, {110}, {}),
    D("DivideFinish", "", 1184, kEdit, 0, {110}, {1021, 1185, 1186}),
    D("PileMode", "", 1183, kCheck, 2207, {110}, {}),
    D("Tandem", "", 1055, kCheck, 2208, {110}, {}),
    D("PaperArrangement", "", 2118, kCombo, 2206, {110}, {2117}),
    D("FrontCover", "", 1148, kCheck, 1217, {113}, {}),
    D("FrontCover_op", "", 1305, kCombo, 0, {113}, {}),
    D("FCoverTray", "", 1311, kCombo, 1151, {113}, {1308}),
    D("BackCover", "", 1150, kCheck, 1152, {113}, {}),
    D("BackCover_op", "", 1314, kCombo, 0, {113}, {}),
    D("BCoverTray", "", 1316, kCombo, 1153, {113}, {1315}),
    D("OHP_Interleave", "", 1214, kCheck, 1154, {113}, {}),
    D("OHP_Interleave_op", "", 1320, kCombo, 0, {113}, {}),
    D("OHPIntTray", "", 1322, kCombo, 1155, {113}, {1321}),
    D("PerPageSetting", "", 1159, kCheck, 2214, {113}, {1222}),
    D("PerPageSetting_op", "", 1222, kCombo, 0, {113}, {}),
    D("PerPageEdit", "", 1215, kButton, 0, {113}, {}),
    D("PIFrontCover", "", 1216, kCheck, 2277, {113}, {}),
    D("PIFrontCover_op", "", 1325, kCombo, 0, {113}, {}),
    D("PIBackCover", "", 1157, kCheck, 2278, {113}, {}),
    D("PIBackCover_op", "", 1328, kCombo, 0, {113}, {}),
    D("PerPageListName", "", 0, kCombo, 0, {137}, {}),
    D("PerPageListNameEdit", "", 0, kButton, 0, {137}, {}),
    D("PerPageListAdd", "", 0, kButton, 0, {137}, {}),
    D("PerPageListDelete", "", 0, kButton, 0, {137}, {}),
    D("PerPageTabPaperSetting", "", 0, kButton, 0, {137}, {}),
    D("PerPageNumber", "", 0, kEdit, 0, {137}, {}),
    D("PerPagePunchSetting", "", 0, kButton, 0, {137}, {}),
    D("PerPageStapleSetting", "", 0, kButton, 0, {137}, {}),
    D("PerPageSettingChange", "", 1610, kCombo, 0, {137}, {1616}),
    D("PerPageTabPosition", "", 0, kCombo, 0, {137}, {}),
    D("PerPageCaption", "", 0, kButton, 0, {137}, {}),
    D("PerPageCaptionDetail", "", 0, kButton, 0, {137}, {}),
    D("PerPageEditListName", "", 0, kButton, 0, {137}, {}),
    D("PerPagePunch", "", 0, kCombo, 0, {139}, {}),
    D("PerPageStaple", "", 0, kCombo, 0, {153}, {}),
    D("TabPaperPaperSize", "", 0, kCombo, 0, {}, {}),
    D("TabPaperNumofTab", "", 0, kCombo, 0, {}, {}),
    D("TabPaperSpaceAbove", "", 0, kEdit, 0, {}, {}),
    D("TabPaperSpaceBelow", "", 0, kEdit, 0, {}, {}),
    D("TabPaperGap", "", 0, kEdit, 0, {}, {}),
    D("TabPaperTextPosition", "", 0, kCombo, 0, {}, {}),
    D("TabTextOrientation", "", 0, kCombo, 0, {}, {}),
    D("TabTextPositionV", "", 0, kCombo, 0, {}, {}),
    D("TabTextPositionH", "", 0, kCombo, 0, {}, {}),
    D("TabTextFontName", "", 0, kButton, 0, {}, {}),
    D("TabTextFontStyle", "", 0, kCombo, 0, {}, {}),
    D("TabTextFontSize", "", 0, kEdit, 0, {}, {}),
    D("PerPageSettingList", "", 1539, kPerPage, 0, {137}, {}),
    D("PerPageListPrintType", "", 0, kPerPage, 0, {137}, {}),
    D("PerPageListTabPaper", "", 0, kPerPage, 0, {137}, {}),
    D("PerPageListPaperSrc", "", 0, kPerPage, 0, {137}, {}),
    D("PerPageListStaple", "", 1610, kPerPage, 0, {137}, {1616}),
    D("PerPageListStapleEnd", "", 0, kPerPage, 0, {137}, {}),
    D("PerPageListHolePunch", "", 0, kPerPage, 0, {137}, {}),
    D("Watermark", "", 1208, kCheck, 0, {104}, {}),
    D("Watermark_op", "", 1280, kList, 0, {104}, {}),
    D("WM_AddEdit", "", 1255, kButton, 0, {104}, {}),
    D("WM_Transparent", "", 0, kCheck, 0, {104}, {}),
    D("WM_FirstPage", "", 0, kCheck, 0, {104}, {}),
    D("WM_Repeat", "", 0, kCheck, 0, {104}, {}),
    D("HeaderFooter", "", 1202, kCheck, 0, {104}, {}),
    D("HeaderFooterDetail", "", 1162, kButton, 0, {104}, {}),
    D("CopyProtect", "", 1164, kCheck, 0, {104}, {}),
    D("CopyProtectDetail", "", 1166, kButton, 0, {104}, {}),
    D("Overlay", "", 1205, kCheck, 0, {104}, {}),
    D("Overlay_op", "", 1326, kCombo, 0, {104}, {}),
    D("Ovl_Create", "", 1276, kCheck, 0, {104}, {}),
    D("Ovl_Browse", "", 1277, kButton, 0, {104}, {}),
    D("Ovl_Info", "", 1279, kButton, 0, {104}, {}),
    D("Ovl_Del", "", 1278, kButton, 0, {104}, {}),
    D("Ovl_Pages", "", 1272, kCombo, 0, {104}, {}),
    D("Ovl_Placement", "", 1275, kCombo, 0, {104}, {}),
    D("WM_Name", "", 0, kButton, 0, {111}, {}),
    D("WM_String", "", 0, kButton, 0, {111}, {}),
    D("WM_Add", "", 0, kButton, 0, {111}, {}),
    D("WM_Delete", "", 0, kButton, 0, {111}, {}),
    D("WM_Font", "", 0, kButton, 0, {111}, {}),
    D("WM_Style", "", 0, kCombo, 0, {111}, {}),
    D("WM_Color", "", 0, kCombo, 0, {111}, {}),
    D("WM_Size", "", 0, kEdit, 0, {111}, {}),
    D("WM_Box", "", 0, kCombo, 0, {111}, {}),
    D("WM_Pos_X", "", 0, kEdit, 0, {111}, {}),
    D("WM_Pos_Y", "", 0, kEdit, 0, {111}, {}),
    D("WM_Pos_Center", "", 0, kButton, 0, {111}, {}),
    D("WM_Angle", "", 0, kEdit, 0, {111}, {}),
    D("WM_Sharing", "", 0, kCheck, 0, {111}, {}),
    D("HF_Numbering", "", 0, kCheck, 0, {}, {}),
    D("HF_Type", "", 0, kCombo, 0, {}, {}),
    D("HF_PagetoPrint", "", 0, kCombo, 0, {}, {}),
    D("HF_StartNumber", "", 0, kEdit, 0, {}, {}),
    D("HF_Color", "", 0, kCombo, 0, {}, {}),
    D("HFE_PrintHeader", "", 2247, kCheck, 2283, {185}, {}),
    D("HFE_PrintFooter", "", 2248, kCheck, 2284, {185}, {}),
    D("HFE_TextColor", "", 2255, kCombo, 2285, {185}, {2254}),
    D("CP_StampText", "", 0, kCheck, 0, {}, {}),
    D("CP_StampType", "CP_FixedStamp", 0, kRadio, 0, {}, {}),
    D("CP_StampType", "CP_RecordStamp", 0, kRadio, 0, {}, {}),
    D("CP_FixedStamp_op", "", 0, kCombo, 0, {}, {}),
    D("CP_RegistStamp_op", "", 0, kCombo, 0, {}, {}),
    D("CP_DateTime", "", 0, kCheck, 0, {}, {}),
    D("CP_SerialNumber", "", 0, kCheck, 0, {}, {}),
    D("CP_Color", "", 0, kCombo, 0, {}, {}),
    D("CP_Pattern", "", 0, kCombo, 0, {}, {}),
    D("CP_PatternSize", "", 0, kCombo, 0, {}, {}),
    D("CP_PatternOverWrite", "", 0, kCheck, 0, {}, {}),
    D("CP_Angle", "", 0, kCombo, 0, {}, {}),
    D("OvlForm_Add", "", 0, kButton, 0, {127}, {}),
    D("OvlForm_AddAll", "", 0, kButton, 0, {127}, {}),
    D("OvlForm_Remove", "", 0, kButton, 0, {127}, {}),
    D("OvlForm_New", "", 0, kButton, 0, {127}, {}),
    D("OvlForm_FileName", "", 0, kButton, 0, {127}, {}),
    D("OvlForm_FormName", "", 0, kButton, 0, {127}, {}),
    D("OvlForm_Location", "", 0, kList, 0, {127}, {}),
    // The Quality page (105): its controls, their stop icons and labels.
    D("SelectColor", "", 1833, kCombo, 2280, {105}, {1832}),
    D("TwoColors", "", 1835, kCombo, 2220, {105}, {1834}),
    D("SelectColor_RB", "FullColor", 1060, kRadio, 0, {105}, {1292}),
    D("SelectColor_RB", "Grayscale", 1061, kRadio, 0, {105}, {1292}),
    D("ColorAdjustment", "", 1295, kButton, 0, {105}, {}),
    D("ColorSetting", "", 1028, kList, 1117, {105}, {1019}),
    D("Color_Detail", "", 1007, kButton, 1119, {105}, {}),
    D("Resolution", "", 1013, kCombo, 1297, {105}, {1165}),
    D("Pattern", "", 1307, kCombo, 0, {105}, {1304}),
    D("ImageCompression", "", 1300, kCombo, 0, {105}, {1299}),
    D("GlossyMode", "", 1298, kCheck, 2213, {105}, {}),
    D("TonerSave", "", 1009, kCheck, 1167, {105}, {}),
    D("Point4Character", "", 2256, kCheck, 2257, {105}, {}),
    D("DiminBarcode", "", 2258, kCheck, 2259, {105}, {}),
    D("ColorSeparation", "", 1310, kCheck, 1168, {105}, {}),
    D("FontSetting", "", 1301, kButton, 0, {105}, {}),
    D("ColAdj_Brightness", "", 1453, kEdit, 2231, {147}, {1452, 1733, 1454, 1456, 1457, 1455}),
    D("ColAdj_Contrast", "", 1459, kEdit, 2232, {147}, {1458, 1734, 1460, 1462, 1463, 1461}),
    D("ColAdj_Saturation", "", 1478, kEdit, 2233, {147}, {1470, 1472, 1479, 1474, 1476, 1480}),
    D("ColAdj_Object", "ColAdj_AllObject", 1740, kRadio, 0, {146}, {}),
    D("ColAdj_Object", "ColAdj_EachObject", 1741, kRadio, 0, {146}, {}),
    D("ColAdj_EachObject_op", "", 1739, kList, 0, {146}, {}),
    D("ColAdj_ColorMatchType", "", 1744, kCombo, 2281, {147}, {1742}),
    D("ColAdj_Cyan", "", 1756, kEdit, 2226, {148}, {1757, 1758, 1754, 1755, 1774, 1775}),
    D("ColAdj_Magenta", "", 1761, kEdit, 0, {148}, {1762, 1763, 1759, 1760, 1764, 1765}),
    D("ColAdj_Yellow", "", 1771, kEdit, 0, {148}, {1772, 1773, 1766, 1767, 1768, 1770}),
    D("ColAdj_Black", "", 1487, kEdit, 0, {148}, {1488, 1489, 1481, 1483, 1484, 1485}),
    D("ColAdj_PureBlack", "", 1777, kCombo, 2282, {149}, {1776}),
    D("ColAdj_Screen", "", 1748, kCombo, 0, {149}, {1746}),
    D("ColAdj_Smoothing", "", 1752, kCombo, 2221, {149}, {1750}),
    D("ColAdj_MatchBalance", "", 1887, kCombo, 0, {162}, {1883}),
    D("ColAdj_ScreenSmooth", "", 1889, kCombo, 0, {162}, {1885}),
    D("RGBProf", "", 0, kCombo, 0, {147}, {}),
    D("Img_RGBProf", "", 0, kCombo, 0, {147}, {}),
    D("Img_RGBColorMatch", "", 0, kCombo, 0, {147}, {}),
    D("Img_RGBGray", "", 0, kCombo, 0, {147}, {}),
    D("Img_Destination", "", 0, kCombo, 0, {147}, {}),
    D("Img_Halftone", "", 0, kCombo, 0, {147}, {}),
    D("Text_RGBProf", "", 0, kCombo, 0, {147}, {}),
    D("Text_RGBColorMatch", "", 0, kCombo, 0, {147}, {}),
    D("Text_RGBGray", "", 0, kCombo, 0, {147}, {}),
    D("Text_Destination", "", 0, kCombo, 0, {147}, {}),
    D("Text_Halftone", "", 0, kCombo, 0, {147}, {}),
    D("Graphics", "Graph_MatchImage", 0, kRadio, 0, {147}, {}),
    D("Graphics", "Graph_MatchText", 0, kRadio, 0, {147}, {}),
    D("Graph_RGBProf", "", 0, kCombo, 0, {147}, {}),
    D("Graph_RGBColorMatch", "", 0, kCombo, 0, {147}, {}),
    D("Graph_RGBGray", "", 0, kCombo, 0, {147}, {}),
    D("Graph_Destination", "", 0, kCombo, 0, {147}, {}),
    D("Graph_Halftone", "", 0, kCombo, 0, {147}, {}),
    // The ICM dialog (129) and the font settings dialog (121).
    D("ICM_Method", "ICM_Host", 1355, kRadio, 1464, {129, 147}, {1381}),
    D("ICM_Method", "ICM_Printer", 1356, kRadio, 1464, {129, 147}, {1381}),
    D("ICM_Method", "ICM_PrinterCalib", 1357, kRadio, 1464, {129, 147}, {1381}),
    D("ICM_Intent", "ICM_Pictures", 1358, kRadio, 0, {129, 147}, {1382}),
    D("ICM_Intent", "ICM_Graphics", 1359, kRadio, 0, {129, 147}, {1382}),
    D("ICM_Intent", "ICM_Proof", 1360, kRadio, 0, {129, 147}, {1382}),
    D("ICM_Intent", "ICM_Match", 1361, kRadio, 0, {129, 147}, {1382}),
    D("FontDownload", "", 1491, kCombo, 0, {121}, {1490}),
    D("FontSubstitute", "", 1492, kCombo, 0, {121}, {}),
    D("TrueTypeFont", "", 0, kButton, 0, {}, {}),
    D("PrinterFont", "", 0, kButton, 0, {}, {}),
    D("UserAuthentication", "", 0, kCheck, 0, {161}, {}),
    D("UserAuthenticationSetting", "", 0, kButton, 0, {161}, {}),
    D("AccountTrack", "", 0, kCheck, 0, {161}, {}),
    D("AccountTrackSetting", "", 0, kButton, 0, {161}, {}),
    D("DepartmentPassword", "", 0, kButton, 0, {161}, {}),
    D("EmailNotify", "", 0, kCheck, 0, {161}, {}),
    D("EmailNotificationSetting", "", 0, kButton, 0, {161}, {}),
    D("UserAuthentication_RB", "PublicUser", 0, kRadio, 0, {158}, {}),
    D("UserAuthentication_RB", "RecipientUser", 0, kRadio, 0, {158}, {}),
    D("RecipientUserName", "", 0, kButton, 0, {158}, {}),
    D("RecipientPassword", "", 0, kButton, 0, {158}, {}),
    D("DepartmentName", "", 0, kButton, 0, {160}, {}),
    D("DepartmentPassword", "", 0, kButton, 0, {160}, {}),
    D("EmailAddress", "", 0, kButton, 0, {159}, {}),
    D("OptionSetting", "", 1081, kCombo, 2288, {156}, {1079}),
    D("MediaTypeList_Tray", "", 1844, kTrayMedia, 0, {156}, {}),
    D("MediaTypeInfoSetting", "", 0, kButton, 0, {156}, {}),
    D("RefreshOption", "", 0, kButton, 0, {156}, {}),
    D("AcquisitionSetting", "", 0, kButton, 0, {156}, {}),
    D("EncryptionKey", "", 2187, kCheck, 0, {156}, {2188}),
    D("EncryptionKey_op", "", 0, kCombo, 0, {156}, {}),
    D("Marvisto", "", 0, kCombo, 0, {156}, {}),
    D("StartUp", "", 0, kButton, 0, {156}, {}),
    // The combo boxes of the paper-source-tray setting dialog (ZUNTAR_D's templates 155, 165 and 166),
    // bound to the selected tray's media (feature_binding.cpp).
    D("MediaType_Size", "", 1860, kCombo, 0, {156, 155, 165, 166}, {1859}),
    D("MediaType_Orientation", "", 1862, kCombo, 0, {156, 155, 165, 166}, {1861}),
    D("MediaType_Paper", "", 1003, kCombo, 1108, {156, 155, 165, 166}, {1005}),
    D("MediaType_Weight", "", 1086, kCombo, 0, {156, 155}, {1084}),
    D("MediaType_Color", "", 1091, kCombo, 0, {156, 155, 165}, {1089}),
    D("MediaType_Hole", "", 1094, kCombo, 0, {156, 155, 165}, {1097}),
    D("AutoAcquisition", "", 1851, kCheck, 0, {156, 154}, {}),
    D("OverlayForPPT", "", 2261, kCheck, 2262, {187}, {}),
    D("DestCustomize", "DestPrinterPort", 1852, kRadio, 0, {156, 154}, {}),
    D("DestCustomize", "DestPrinterName", 1855, kRadio, 0, {156, 154}, {}),
    D("DestPrinterName_op", "", 0, kCombo, 0, {156}, {}),
    D("DisplayConstMsg", "", 1106, kCheck, 0, {157}, {}),
    D("UseServerForm", "", 0, kCheck, 0, {157}, {}),
    D("FirstSheetAll", "", 0, kCheck, 0, {157}, {}),
    D("HardSecurityMode", "", 0, kCheck, 0, {157}, {}),
    D("VerifyAuthentic", "", 0, kCheck, 0, {157}, {}),
    D("PopupAuthenticDlg", "", 0, kCheck, 0, {157}, {}),
    D("CustomPaperList", "", 1547, kList, 0, {115}, {1546}),
    D("Paper_Add", "", 0, kButton, 0, {115}, {}),
    D("Paper_Del", "", 0, kButton, 0, {115}, {}),
    D("Paper_Name", "", 0, kButton, 0, {115}, {}),
    D("Paper_Width", "", 0, kEdit, 0, {115}, {}),
    D("Paper_Length", "", 0, kEdit, 0, {115}, {}),
    D("Paper_Unit", "Paper_MM", 0, kRadio, 0, {115}, {}),
    D("Paper_Unit", "Paper_Inch", 0, kRadio, 0, {115}, {}),
    D("EditEasy_Sharing", "", 0, kCheck, 0, {168}, {}),
    D("EditEasy_Import", "", 0, kButton, 0, {168}, {}),
    D("SaveEasy_Sharing", "", 0, kCheck, 0, {}, {}),
    D("CPE_CompositeMethod", "CPE_CopyProtect", 2147, kRadio, 0, {2145}, {}),
    D("CPE_CompositeMethod", "CPE_Stamp", 2148, kRadio, 0, {2145}, {}),
    D("CPE_SS_Color", "", 2105, kCombo, 0, {2103, 2145}, {2104, 2162}),
    D("DateTime", "", 2113, kCheck, 0, {104}, {}),
    D("PageNumber", "", 2114, kCheck, 0, {104}, {}),
    D("DPE_DateTimeColor", "", 2064, kCombo, 0, {2055}, {2063}),
    D("DPE_PageNumStartPage", "", 2240, kEdit, 2236, {2055}, {1376, 1604, 1390}),
    D("DPE_PageNumStartNum", "", 2241, kEdit, 0, {2055}, {1378, 1606, 1392}),
    D("DPE_DateTime", "", 2237, kCheck, 2195, {2055}, {}),
    D("DPE_DateTimePagetoPrint", "", 2238, kCombo, 0, {2055}, {1041}),
    D("DPE_PageNumber", "", 2239, kCheck, 2196, {2055}, {}),
    D("DPE_PageNumColor", "", 2080, kCombo, 0, {2055}, {2079}),
    D("CPE_DistributionNumber", "", 2135, kCheck, 2230, {2126}, {2136, 2137, 2138}),
    D("ColAdj_RGBProf", "", 2268, kCombo, 2271, {189}, {2267}),
    D("ColAdj_DestinationProf", "", 2270, kCombo, 2290, {189}, {2269}),
    D("ColAdj_SimulationProf", "", 2273, kCombo, 2291, {189}, {2272}),
    D("ColAdj_MatchPaperColor", "", 2274, kCheck, 2292, {189}, {}),
    D("ColAdj_Simu_CMYKGray", "", 2276, kCombo, 2293, {189}, {2275}),
    D("EMFSpool", "", 2266, kCheck, 2289, {157}, {}),
    FEATUREDEF{},
};
// clang-format on

constexpr bool RowsAreWellFormed()
{
    // The last element is the empty end row and must be left out, since it has no key and would
    // fail the test. With 356 elements i runs from 0 to 354. Adding on the left side instead of
    // subtracting on the right keeps the unsigned arithmetic clear of wrapping below zero.
    for (size_t i = 0; i + 1 < std::size(kFeatureDefs); ++i) {
        const FEATUREDEF& d = kFeatureDefs[i];
        // An empty key is refused here because it marks the end of the table: a reader that walks
        // to the first empty key would lose the rows behind it. The kind test assumes that the
        // kind codes form one unbroken range with kFeatureCombo lowest and kFeatureTrayMedia
        // highest.
        if (d.szFeature[0] == '\0' || d.nKind < kFeatureCombo || d.nKind > kFeatureTrayMedia) {
            return false;
        }
        // A radio row stands for one option; any other row for the whole feature.
        if ((d.nKind == kFeatureRadio) != (d.szValue[0] != '\0')) {
            // Reached when the two conditions disagree. "Orientation" with "Portrait" gives true
            // and true and passes, "Copies" with no option gives false and false and passes. A
            // combo row with an option gives false and true, a radio row without one gives true
            // and false, and both are refused.
            return false;
        }
    }
    // The end row has to stay last. GetFeatureDefTbl hands out a bare pointer without a length, so
    // this empty key is the mark in the data itself that tells a reader where to stop.
    return kFeatureDefs[std::size(kFeatureDefs) - 1].szFeature[0] == '\0';
}

// std::size counts the end row too, hence the one added to kFeatureDefRows: 355 and 1 make 356.
// Whoever adds or removes a row must change that constant with it; a row dropped by accident stops
// the build here.
static_assert(std::size(kFeatureDefs) == kFeatureDefRows + 1, "355 feature rows and the end row");
// Forces the check to run during compilation, so it costs nothing when the library is loaded. One
// message covers all of its conditions, so after a failure look at the key, the kind and the
// option of the row last edited, and at the end row.
static_assert(RowsAreWellFormed(), "a feature row without key, of an unknown kind, or a radio row without option");

// The rows of the Quality page, the ICM and the font settings dialogs name their controls.
constexpr bool RowNamesControl(const char* key, const char* value, DWORD ctrl)
{
    // The first row with the wanted key and option decides, and later ones are not looked at. The
    // pair is not unique throughout the table: "DepartmentPassword" stands in it twice, for
    // dialogs 161 and 160, both times with an empty option. For such a feature this function would
    // check the first row only.
    for (const FEATUREDEF& d : kFeatureDefs) {
        // The string views make the comparison go by content. The bare arrays would decay to
        // pointers, and comparing those with the arguments would test addresses instead of text.
        // Both parts are needed for radio rows: "SelectColor_RB" alone would stop at "FullColor"
        // with 1060 and never get to "Grayscale" with 1061.
        if (std::string_view(d.szFeature) == key && std::string_view(d.szValue) == value) {
            return d.nCtrlId == ctrl;
        }
    }
    // A missing row counts as a failure, just like a wrong control id. Renaming a key or an option
    // in the table therefore breaks the assertion below until it is changed there as well.
    return false;
}
// These ids are deliberately written a second time, apart from the table, so that a changed number
// in either place is noticed. When a control of one of these rows gets a new id, both the row and
// this list have to be edited. The list is a selection: a row of these dialogs that is not named
// here, such as "TonerSave", is not covered by it.
static_assert(RowNamesControl("SelectColor", "", 1833) && RowNamesControl("TwoColors", "", 1835) &&
                  RowNamesControl("SelectColor_RB", "FullColor", 1060) &&
                  RowNamesControl("SelectColor_RB", "Grayscale", 1061) && RowNamesControl("ColorSetting", "", 1028) &&
                  RowNamesControl("Resolution", "", 1013) && RowNamesControl("Pattern", "", 1307) &&
                  RowNamesControl("ImageCompression", "", 1300) && RowNamesControl("ICM_Method", "ICM_Host", 1355) &&
                  RowNamesControl("ICM_Intent", "ICM_Match", 1361) && RowNamesControl("FontDownload", "", 1491) &&
                  RowNamesControl("FontSubstitute", "", 1492),
              "a row of the Quality page or its dialogs without its control");
// Every row of the Finishing page (110) and of the Other page (187) names its control: the rules
// reach those pages' controls through them.
constexpr bool FinishingAndOtherRowsNameControls()
{
    // Leaves out the empty end row as in RowsAreWellFormed. Here that row would pass anyway,
    // because its first dialog is 0 and so matches neither page.
    for (size_t i = 0; i + 1 < std::size(kFeatureDefs); ++i) {
        const FEATUREDEF& d = kFeatureDefs[i];
        // Only the first dialog of a row is looked at, so a row that named one of these pages in a
        // later slot would not be checked. "OverlayForPPT" is the row that has 187 in first place.
        // For instance, "Staple" with dialog 110 and control 1026 passes, and the same row with
        // control 0 would be refused.
        if ((d.aDialogs[0] == 110 || d.aDialogs[0] == 187) && d.nCtrlId == 0) {
            return false;
        }
    }
    return true;
}
// A new row for dialog 110 or 187 needs its control id from the start; the value 0, which rows of
// other dialogs may carry, does not compile for these two.
static_assert(FinishingAndOtherRowsNameControls(), "a feature row of the Finishing or Other page without its control");
// Every row of the colour adjustment dialog and its pages names its control: a rule that refuses a
// mode, an object or a choice there finds the control that changed.
constexpr bool ColourAdjustRowsNameControls()
{
    // Runs over the same range as the checks before it. The rows are picked by the prefix of their
    // key and not by their dialog, because dialog 147 is also listed by rows with control 0, such
    // as "RGBProf" and "Img_Halftone", which a test by dialog would refuse.
    for (size_t i = 0; i + 1 < std::size(kFeatureDefs); ++i) {
        const FEATUREDEF& d = kFeatureDefs[i];
        // The underscore belongs to the prefix, and "ColorAdjustment", the button on dialog 105,
        // does not match it. A row for these pages whose key starts differently slips past the
        // check, so the prefix is part of what a new row has to keep to.
        if (std::string_view(d.szFeature).starts_with("ColAdj_") && d.nCtrlId == 0) {
            return false;
        }
    }
    return true;
}
// Covers the rows of dialogs 146, 147, 148, 149, 162 and 189 that carry the prefix, from
// "ColAdj_Brightness" with control 1453 to "ColAdj_Simu_CMYKGray" with control 2276.
static_assert(ColourAdjustRowsNameControls(), "a feature row of the colour adjustment dialog without its control");

// Makes one binding out of a feature key, a field of OEMDEV and a width code. Offset and size are
// taken from the structure itself, so they follow when fields move or change type; the code is
// written by hand and does not, which is why BindingsAreSound compares the two. The field may be
// nested, as in ColorAdjustMFP.EachEtc.nMatchBalance, and the offset still counts from the start
// of OEMDEV. std::declval stands inside sizeof and is not evaluated, so no object is needed. The
// casts to WORD require offsets below 65536, since larger ones would lose their upper bits without
// a message.
#define B(key, member, code)                                                                                           \
    FixedBinding                                                                                                       \
    {                                                                                                                  \
        key, static_cast<WORD>(offsetof(OEMDEV, member)), static_cast<WORD>(sizeof(std::declval<OEMDEV&>().member)),   \
            code                                                                                                       \
    }

// clang-format off
constexpr FixedBinding kFixedBindings[] = {
    B("OverlayForPPT", bPPTRmvWhiteBkg, 3),
    B("Orientation", nOrientation, 4),
    B("Zoom", bScaleAuto, 4),
    B("Collate", bCollate, 4),
    B("JobOffset", bJobOffset, 4),
    B("OutputMethod", nOutputMethod, 4),
    B("PaperOption1", bPaperOption1, 4),
    B("PaperOption2", bPaperOption2, 4),
    B("Nup", bNup, 4),
    B("Nup_op", nNup, 4),
    B("Combination", bLayout, 4),
    B("Combination_op", nLayoutMode, 4),
    B("Rotate180", bRotate180, 4),
    B("SaveBlankPaper", bStopBlankPaper, 4),
    B("Chapter", bChapterMode, 4),
    B("DoubleSides", nDuplex, 4),
    B("BindingShift", bBinding, 4),
    B("ImageShift", bImgShift, 4),
    B("NupStyle", nPageLayout, 4),
    B("BorderLine", bNupBorder_ui, 4),
    B("BorderLine_op", bPageBorder, 4),
    B("PosterMarginLine", nPosterMarginLine, 4),
    B("BookletBinding", nBookletOrder, 4),
    B("BookletBorder", bBookletBorder, 4),
    B("BindShift_Mode", nBindingMode, 4),
    B("BindShift_Same", bBindingSame, 4),
    B("BindShift_Unit", byBindingUnit, 4),
    B("ImgShiftMFP_Unit", byImageShiftUnit, 4),
    B("ImgShiftMFP_Setup", nImgShiftSetting, 4),
    B("ImgShiftMFP_FrontH_op", ImgShiftFronSide.byHShift, 4),
    B("ImgShiftMFP_FrontV_op", ImgShiftFronSide.byVShift, 4),
    B("ImgShiftMFP_BackH_op", ImgShiftBackSide.byHShift, 4),
    B("ImgShiftMFP_BackV_op", ImgShiftBackSide.byVShift, 4),
    B("ImgShiftMFP_Auto", bImgShiftBackAuto, 4),
    B("PrintPosition", nPrintPosition, 4),
    B("Staple", bStaple, 4),
    B("Staple_op", nStapleMode, 4),
    B("HolePunch", bPunch, 4),
    B("HolePunch_op", nPunchNum, 4),
    B("CenterStaple", bCenterStapleFold, 4),
    B("CenterErase", bCenterErase, 4),
    B("OutputOrder", nOutputMode, 4),
    B("Folding", bFolding, 4),
    B("Folding_op", nFoldingMode, 4),
    B("AdhesiveBind", bMusenToji, 4),
    B("Trim", bTrim, 4),
    B("DivideOutput", bPageLoop, 4),
    B("PileMode", bPileMode, 4),
    B("Tandem", bTandem, 4),
    B("PaperArrangement", bPaperArrangement, 4),
    B("FrontCover", bFrontCover, 4),
    B("FrontCover_op", nFrontCoverMode, 4),
    B("BackCover", bBackCover, 4),
    B("BackCover_op", nBackCoverMode, 4),
    B("OHP_Interleave", bOHP, 4),
    B("OHP_Interleave_op", nOHPMode, 4),
    B("PerPageSetting", CoverMFP.bUsePerPageSet, 4),
    B("PerPagePunch", nPunchNum, 4),
    B("PerPageStaple", nStapleMode, 4),
    B("Watermark", bWmk, 4),
    B("HeaderFooter", bHeadFooter, 4),
    B("CopyProtect", bCopyProtect, 4),
    B("Overlay", bOverlay, 4),
    B("Ovl_Create", bCreateForm, 4),
    B("Ovl_Pages", nOverlay, 4),
    B("Ovl_Placement", nFormLaying, 4),
    B("DateTime", DateTimePageNo.bDateTime, 4),
    B("PageNumber", DateTimePageNo.bPageNo, 4),
    B("DPE_DateTimeColor", DateTimePageNo.nDT_Color, 4),
    B("DPE_PageNumColor", DateTimePageNo.nPN_PrintNumColor, 4),
    B("WM_Transparent", WmkInfo.bBkGrnd, 4),
    B("WM_FirstPage", WmkInfo.bFstPg, 4),
    B("WM_Repeat", WmkInfo.bMultiStamp, 4),
    B("HF_Numbering", bNumbering, 4),
    B("HF_Type", nNumberingType, 4),
    B("HF_PagetoPrint", nNumberingMode, 4),
    B("HF_Color", nNumberingColor, 4),
    B("HFE_PrintHeader", bHFE_PrintHeader, 4),
    B("HFE_PrintFooter", bHFE_PrintFooter, 4),
    B("CP_StampText", bStamp, 4),
    B("CP_StampType", nStampType, 4),
    B("CP_FixedStamp_op", nFixedStamp, 4),
    B("CP_RegistStamp_op", nRecordStamp, 4),
    B("CP_DateTime", bTimeDate, 4),
    B("CP_SerialNumber", bSerialNo, 4),
    B("CP_Pattern", nPattern, 4),
    B("CP_PatternSize", nPatternSize, 4),
    B("CP_Angle", nAngle, 4),
    B("CPE_DistributionNumber", bDistributionNumber, 4),
    B("CPE_JobNumber", bJobNumber, 4),
    B("CPE_CompositeMethod", bCompositeMethod, 4),
    B("CPE_CP_Pattern", nBackPattern, 4),
    B("CPE_CP_Placement", nCPE_CP_Placement, 4),
    B("CPE_CP_Color", nCPE_CP_Color, 4),
    B("CPE_SS_Placement", nCPE_SS_Placement, 4),
    B("CPE_SS_Color", nCPE_SS_Color, 4),
    B("DPE_DateTime", DateTimePageNo.bDateTime, 4),
    B("DPE_PageNumber", DateTimePageNo.bPageNo, 4),
    B("ColorSetting", nColorMatch, 4),
    B("Resolution", byResolution, 4),
    B("Pattern", nColorPattern, 4),
    B("ImageCompression", nCompressMode, 4),
    B("GlossyMode", bGlossyMode, 4),
    B("TonerSave", bTonerSave, 4),
    B("Point4Character", bPoint4Char, 4),
    B("DiminBarcode", bDiminBarcode, 4),
    B("ColorSeparation", bColorSeparation, 4),
    B("ColAdj_Object", ColorAdjustMFP.nMatchSettings, 4),
    B("ColAdj_EachObject_op", ColorAdjustMFP.nMatchType, 4),
    B("ColAdj_MatchBalance", ColorAdjustMFP.EachEtc.nMatchBalance, 4),
    B("ColAdj_ScreenSmooth", ColorAdjustMFP.EachEtc.nScreenSmooth, 4),
    B("Img_RGBColorMatch", ColorImage.nColorChg, 4),
    B("Img_RGBGray", ColorImage.nMkBlack, 4),
    B("Img_Halftone", ColorImage.nScreen, 4),
    B("Text_RGBColorMatch", ColorChar.nColorChg, 4),
    B("Text_RGBGray", ColorChar.nMkBlack, 4),
    B("Text_Halftone", ColorChar.nScreen, 4),
    B("Graphics", nColorGraphics, 4),
    B("Graph_RGBColorMatch", ColorGraphics.nColorChg, 4),
    B("Graph_RGBGray", ColorGraphics.nMkBlack, 4),
    B("Graph_Halftone", ColorGraphics.nScreen, 4),
    B("ICM_Method", ColorICM.nMethod, 4),
    B("ICM_Intent", ColorICM.nIntent, 4),
    B("FontDownload", nFontDownLoad, 4),
    B("FontSubstitute", nTTFont, 4),
    B("UserAuthentication", bInitUserAuth, 4),
    B("AccountTrack", bInitAccountTrack, 4),
    B("EmailNotify", bEmailNotify, 4),
    B("UserAuthentication_RB", byUserType, 4),
    B("PaperSize", nPaperSize, 5),
    B("OutPaperSize", nOutPaperSize, 5),
    B("ZoomValue", nScale, 5),
    B("InTray", nDefaultSource, 5),
    B("UserPaper_Width", sizInUserDefPaperMM.cx, 5),
    B("UserPaper_Length", sizInUserDefPaperMM.cy, 5),
    B("OutUserPaper_Width", sizOutUserDefPaperMM.cx, 5),
    B("OutUserPaper_Length", sizOutUserDefPaperMM.cy, 5),
    B("ServerSetting", nServerSetting, 5),
    B("OutputTray", nOutBin, 5),
    B("DivideFinish", nPageLoopNum, 5),
    B("FCoverTray", nFrontCoverTray, 5),
    B("BCoverTray", nBackCoverTray, 5),
    B("OHPIntTray", nOHPTray, 5),
    B("PerPageSetting_op", CoverMFP.nPerPageList, 5),
    B("PerPageListName", CoverMFP.nPerPageList, 5),
    B("Overlay_op", nFormListPos, 5),
    B("WM_Style", WmkInfo.nStyle, 5),
    B("WM_Angle", WmkInfo.nAngle, 5),
    B("HF_StartNumber", nNumberingStartNum, 5),
    B("HFE_TextColor", nHFE_TextColor, 5),
    B("DPE_DateTimePagetoPrint", DateTimePageNo.nDT_PagetoPrint, 5),
    B("RGBProf", nCommonRGBColor, 5),
    B("Copies", nCopies, 6),
    B("Watermark_op", wWmkListPos, 6),
    B("WM_Size", WmkInfo.wSize, 6),
    B("WM_Box", WmkInfo.wFrame, 6),
    B("DPE_PageNumStartPage", DateTimePageNo.nPN_StartPage, 8),
    B("DPE_PageNumStartNum", DateTimePageNo.nPN_StartNum, 8),
    B("WM_Pos_X", WmkInfo.ptWmkPos.x, 8),
    B("WM_Pos_Y", WmkInfo.ptWmkPos.y, 8),
    B("CPE_CP_Density", nCPE_CP_Density, 9),
    B("CPE_SS_Density", nCPE_SS_Density, 9),
    B("WM_Color", WmkInfo.crColor, 10),
};
// clang-format on

#undef B

// Compares each hand-written width code with the size that the macro took from the structure.
// Changing the type of a bound field to a smaller one thus stops the build until the code in its
// row is adapted. The keys are not checked here, so a misspelt one compiles and simply matches no
// feature.
constexpr bool BindingsAreSound()
{
    for (const FixedBinding& b : kFixedBindings) {
        // WidthCodeBytes has to be usable in constant expressions, because this loop runs while
        // compiling. A result of 0 is treated as a code that has no width.
        const int bytes = WidthCodeBytes(b.width);
        // An access wider than the field would reach into its neighbour in the settings block: a
        // code of four bytes on a two-byte field is refused, since 4 is greater than 2. A code
        // narrower than the field passes, so choosing one that covers the whole value remains the
        // duty of whoever writes the row.
        if (bytes == 0 || bytes > b.memberBytes) {
            return false;
        }
    }
    return true;
}

// A binding may name a feature without a row of its own (the copy-protect edit dialog's fields):
// such a binding is never used, but it is kept with the others of its dialog.
static_assert(BindingsAreSound(), "a fixed binding wider than the field it names");

// The writable copy that the rest of the program works on, while kFeatureDefs stays constant as
// the pattern for ResetFeatureDefs. Its initial value is a constant expression, so it is in place
// before any dynamic initialisation runs. It is one table for the whole process and nothing here
// locks it: callers that change or reset rows must keep other threads from reading them meanwhile.
// The bindings need no such copy, as they are handed out read-only.
std::array<FEATUREDEF, std::size(kFeatureDefs)> g_defs = std::to_array(kFeatureDefs);

}  // namespace

// Gives direct access to the shared table: a write through the pointer changes the row for every
// user until ResetFeatureDefs is called. The pointer leads to 355 rows and the end row with its
// empty key, which must not be overwritten, because readers may rely on it to stop. The address
// stays the same while the module is loaded, also across a reset, which restores the rows in
// place.
FEATUREDEF* GetFeatureDefTbl() { return g_defs.data(); }

// Puts every changed row back to its built-in content, all members at once and not just the one
// that was altered. It allocates nothing and may be called repeatedly; a second call finds no
// difference and writes nothing. Pointers into the table stay valid, but whatever was changed
// through them is gone.
void ResetFeatureDefs()
{
    // The table starts as constant data of the module: rows that still hold their built-in bytes are
    // left unwritten, so a reset after no change (every detach of a process that never changed a
    // binding-edge key) copies no page of it.
    for (size_t i = 0; i < g_defs.size(); ++i) {
        // The whole row is compared, including the characters behind a key's terminator, so a key
        // replaced by a shorter one with a leftover tail is also found. Comparing bytes errs only
        // on the harmless side: rows with equal bytes hold equal values, and a difference without
        // meaning costs no more than one needless write.
        if (std::memcmp(&g_defs[i], &kFeatureDefs[i], sizeof(FEATUREDEF)) != 0) {
            // The index is the same in both arrays because g_defs was made from kFeatureDefs
            // element by element. Rows must therefore be edited where they stand; if they were
            // sorted or moved in g_defs, the reset would return them to their built-in places. The
            // end row is included and is restored too.
            g_defs[i] = kFeatureDefs[i];
        }
    }
}

// The span carries its own length, so this table has no end row. It refers to constant data that
// lasts as long as the module, and callers may keep it. Not every feature has an entry:
// "SelectColor" and "MediaType" have none, so a search must cope with finding nothing. Several
// keys may share one field, as "HolePunch_op" and "PerPagePunch" do with nPunchNum, and a value
// written for one is then read for the other.
std::span<const FixedBinding> FixedBindings() { return kFixedBindings; }
