/*
 * Turns a job's settings into the PJL lines that open and close the job. The model's start table
 * gives the commands and their order. For each one, a chooser reads the settings and names the
 * keys of the items wanted; ExpandItems looks these up among the command's items and
 * Pjl_ExpandLine writes them out. The colour-detail commands also draw on g_colorSets, which
 * Pjl_LoadColorSettingCommands must have filled beforehand. Pjl_SendJobHeader clears the PDEV's
 * copy count and the per-page list before writing, because the Collate and Chapter commands set
 * them along the way. The trailer is one fixed item of the end table.
 */
#include "drender/job/pjl_header.h"

#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "common/model/color_lists.h"
#include "common/model/model_info.h"
#include "common/model/option_lists.h"
#include "common/paper/paper_geometry.h"
#include "common/system/key_compare.h"
#include "common/system/module_path.h"
#include "drender/ddi/render_model.h"
#include "drender/job/pjl_expand.h"
#include "drender/job/pjl_perpage.h"
#include "drender/job/pjl_templates.h"
#include "drender/job/pjl_values.h"
#include "drender/xl/xl_encoder.h"

namespace {

// Owned here: Pjl_LoadColorSettingCommands replaces it and Pjl_FreeColorSettingCommands releases
// it. The array ends at a row with an empty name. Null when nothing was loaded; FindColorRow then
// finds no row, and the colour-detail commands write lines for the custom colour setting (8)
// alone. A header being written holds a pointer into it, so it must not be reloaded meanwhile.
PJLCOLORSET* g_colorSets = nullptr;

using Items = std::vector<std::string>;

// What a chooser gets to see. The PDEV, settings, model and colour row stay the same for the whole
// header, while `command` and `items` are changed by Pjl_WriteJobHeader for each table row, so
// helpers such as HasItem answer for the current command. `mi` may be null, and `s` refers to the
// PDEV's settings without copying them.
struct HeaderContext {
    PDEV* pdev;
    const OEMDEV& s;
    const MODELINFO* mi;
    const PJLCOLORSET* colorRow;  // the row of the job's colour setting, or null
    const char* command;
    const PJLTEMPLATEITEM* items;  // the items of the command being written
};

// Without a model each feature reads 0, so lines that depend on a feature being present are left
// out instead of failing.
LONG Feature(const HeaderContext& c, ModelFeature f) { return c.mi ? c.mi->aFeature[f] : 0; }

// Asks about the devmode carried by this PDEV, so the answer follows the device options the job
// was made with.
bool DeviceOption(const HeaderContext& c, const char* option, const char* value)
{
    return IsDeviceOptionValue(&c.pdev->selfDMode.devDMode.DevOption, GetRenderDevOptions(), option, value);
}

const char* OnOff(bool on, const char* yes, const char* no) { return on ? yes : no; }

// The first matching pair wins, and a value that is not listed gives `other`, so a setting outside
// its range still names an item. The names passed in are string literals: the returned pointer
// stays good after the list of choices is gone.
const char* Pick(int value, std::initializer_list<std::pair<int, const char*>> choices, const char* other)
{
    for (const auto& [v, name] : choices) {
        if (v == value) {
            return name;
        }
    }
    return other;
}

// Code 1 and unknown codes give "TopLeft". The result is the tail of an item key: code 5 for the
// date becomes "DPE_DateTimeCenter", for the page number "DPE_PageNumCenter".
const char* Position(int code)
{
    return Pick(code,
                {{2, "Top"},
                 {3, "TopRight"},
                 {4, "Left"},
                 {5, "Center"},
                 {6, "Right"},
                 {7, "BottomLeft"},
                 {8, "Bottom"},
                 {9, "BottomRight"}},
                "TopLeft");
}

// Also the tail of an item key: code 7 gives "HFE_TextColorCyan". Code 1 and unknown codes give
// "Black".
const char* Colour(int code)
{
    return Pick(code, {{2, "Red"}, {3, "Green"}, {4, "Blue"}, {5, "Yellow"}, {6, "Magenta"}, {7, "Cyan"}}, "Black");
}

// Returns -1 when the table has no such key. The cover commands compare their tray with the id of
// "PITray2", so where that tray is unknown, an ordinary tray id does not match and the item of
// tray 1 is taken.
SHORT TrayIdOf(const char* key)
{
    for (const ALLINTRAYROW* row = AllInTrayTable(); row && row->szKey[0]; ++row) {
        if (SameKeyFieldNoCase(row->szKey, sizeof row->szKey, key)) {
            return row->nTrayId;
        }
    }
    return -1;
}

// True when the command being written has an item of that key.
bool HasItem(const HeaderContext& c, const char* key)
{
    // Pjl_FindItem yields an index even for a key that is not there; the empty key at that index
    // is what tells "not found". Callers use this test to fall back to another key, since
    // ExpandItems would silently skip an unknown one.
    return c.items && c.items[Pjl_FindItem(c.items, key)].szKey[0];
}

// The resolution's item: the key of the model's resolution row that byResolution names, where the
// command has that item (so that 1200 dpi asks for 1200 dpi); else 600 dpi with 4 or 1 bit.
std::string ResolutionItem(const HeaderContext& c)
{
    // Works on the current command's items, so it must be called from a chooser. With byResolution
    // 0 and no item for the row's key the result is "600dpi_4bit"; with any other value it is
    // "600dpi_1bit".
    const RESOLUTIONROW* rows = c.mi ? c.mi->pResolution : nullptr;
    for (int i = 0; rows && rows[i].hd.szKey[0]; ++i) {
        if (rows[i].hd.nId == c.s.byResolution) {
            // The length is bounded by the field because a key may fill it completely and then has
            // no terminating NUL.
            const std::string key(rows[i].hd.szKey, strnlen(rows[i].hd.szKey, sizeof rows[i].hd.szKey));
            if (HasItem(c, key.c_str())) {
                return key;
            }
            // The first row with the id decides. When the command lacks its item, the search ends
            // and the 600 dpi names are used.
            break;
        }
    }
    return c.s.byResolution == 0 ? "600dpi_4bit" : "600dpi_1bit";
}

// The weight or colour of the job tray's media: the item of its row's key in the model's list
// where the command has one (so a model can leave the usual media to the device), else the item
// named like the command.
std::string MediaDetailItem(const HeaderContext& c, const char* command)
{
    // Any command name other than "MediaWeight" is treated as the colour, which selects both the
    // model list and the media field to compare. Without media for the tray, without a list or
    // without a row of that id, the command's own name is returned.
    const bool weight = std::strcmp(command, "MediaWeight") == 0;
    const PTINFO* media = Pjl_TrayMedia(c.s, c.s.nDefaultSource);
    const MEDIAROW* rows = c.mi ? (weight ? c.mi->pMediaWeight : c.mi->pMediaColor) : nullptr;
    for (int i = 0; media && rows && rows[i].hd.szKey[0]; ++i) {
        if (rows[i].hd.nId == (weight ? media->nPaperWeight : media->nPaperColor)) {
            const std::string key(rows[i].hd.szKey, strnlen(rows[i].hd.szKey, sizeof rows[i].hd.szKey));
            return HasItem(c, key.c_str()) ? key : command;
        }
    }
    return command;
}

// The colour profiles of each object are the job's when the custom colour settings are chosen or
// the colour adjustment treats each object apart (where its profile page chooses them).
bool ObjectProfilesChosen(const OEMDEV& s) { return s.nColorMatch == 8 || s.ColorAdjustMFP.nMatchSettings == 1; }

// A printer-resident destination or simulation profile: 128 + its place in the printer's list.
bool IsResidentProfile(LONG id) { return id >= 128 && id < 256; }

// The switch alone is not enough: at least one of the five things to print must be chosen too. The
// commands for the pattern, date, start number and stamp text ask the same question, so the header
// cannot say "CopyProtectOFF" and still send their details.
bool CopyProtectActive(const OEMDEV& s)
{
    return s.bCopyProtect && (s.bStamp || s.bTimeDate || s.bSerialNo || s.bDistributionNumber || s.bJobNumber);
}

// True when duplex value 3 is left to the device because the driver does not arrange the booklet
// itself. Duplex and Layout both rely on it and must agree: with bLayout off, the device's booklet
// goes out as "DuplexOFF" with "LayoutBooklet4in1", while a booklet made by the driver goes out as
// "DuplexON" with a plain layout.
bool BookletByDevice(const HeaderContext& c) { return c.s.nDuplex == 3 && !IsBookletPrint(c.pdev); }

// Returned as a string because callers append "1" for text or "2" for photo when each object is
// set apart.
std::string MatchType(int type)
{
    return Pick(type, {{1, "CM_TypeVivid"}, {2, "CM_TypePhoto"}, {3, "CM_TypeColor"}}, "CM_TypeAuto");
}

// Expands the items of the keys; the bytes of the lines written.
DWORD ExpandItems(PDEV* pdev, const PJLTEMPLATEITEM* items, const Items& keys)
{
    // Lines go out in the order of the keys. The total counts what was really written, which is
    // how Pjl_WriteJobHeader learns whether the collate line reached the job.
    DWORD total = 0;
    for (const std::string& key : keys) {
        const PJLTEMPLATEITEM& item = items[Pjl_FindItem(items, key.c_str())];
        DWORD written = 0;
        // A key the model's command does not have is skipped, so choosers may name items that only
        // some models define. A line that is dropped or empty adds nothing to the total and does
        // not hold back the lines after it.
        if (item.szKey[0] && Pjl_ExpandLine(pdev, item.szText, &written)) {
            total += written;
        }
    }
    return total;
}

// The user authentication lines, by the device's authentication setting.
void UserAuthentication(const HeaderContext& c, Items& out)
{
    // Puts keys into `out` for the caller to expand, except with the "InterSV" setting, where most
    // lines must be written from inside this function. The device settings are tested in turn, and
    // each branch that settles the matter returns.
    const OEMDEV& s = c.s;
    const bool dis = DeviceOption(c, "DevUserAuthentication", "DevUserAuthentic_Dis");
    const bool inter = DeviceOption(c, "DevUserAuthentication", "DevUserAuthentic_InterSV");
    const bool engin = DeviceOption(c, "DevUserAuthentication", "DevUserAuthentic_Engin");
    const bool general = DeviceOption(c, "DevUserAuthentication", "DevUserAuthentic_GeneralSV");
    // The "InterSV" setting counts as disabled on a model without MF_InterimAuthenticSetting,
    // since its control lines could not be used there.
    if (dis || (inter && !Feature(c, MF_InterimAuthenticSetting))) {
        // Output methods 3, 9 and 10 (SecurePrint, WaitMode and ProofAndPrint in the OutputMethod
        // command) get no authentication line at all, not even the OFF one.
        if (s.nOutputMethod != 3 && s.nOutputMethod != 9 && s.nOutputMethod != 10) {
            out.push_back("UserAuthenticationOFF");
        }
        return;
    }
    // Any user type but 1 prints as the public user, and no name or password is sent.
    if (s.byUserType != 1) {
        out.insert(out.end(), {"PublicUser", "UserAuthSVType_None"});
        return;
    }
    out.push_back("RecipientUser");
    // With "InterSV" the user is described by the control lines further down, so the fixed name
    // and password lines are left out.
    if (!inter) {
        out.insert(out.end(), {"RecipientUserName", "RecipientPassword"});
    }
    if (engin) {
        out.push_back("UserAuthSVType_None");
        return;
    }
    if (general) {
        out.insert(out.end(), {"UserAuthSVType_Numb", "ServerSetting"});
        return;
    }
    // A device setting that is none of the four known ones ends here, with just the recipient
    // user's three lines.
    if (!inter) {
        return;
    }
    out.insert(out.end(), {"Interim_SelectType_Flex", "Interim_ControlCount"});
    // The keys gathered so far are expanded now because the controls write their lines directly,
    // while the caller expands `out` only after the return. Clearing it afterwards keeps the
    // caller from writing the same lines twice. The bytes written here are missing from the
    // caller's total, which matters to the Collate command alone.
    ExpandItems(c.pdev, c.items, out);  // the lines so far, before the controls'
    out.clear();
    // Capped at kInterimControls so that a larger count in the settings cannot lead past the
    // InterimCtrl array. With a count of 0 the loop is skipped and the screen id follows directly.
    const int count = s.nInterimCtrlCount < kInterimControls ? s.nInterimCtrlCount : kInterimControls;
    for (int i = 0; i < count; ++i) {
        // The control's lines are written at once, while nInterimItem names it.
        c.pdev->nInterimItem = static_cast<SHORT>(i);
        Items control = {"Interim_ControlID", "Interim_ControlType"};
        // Byte 32 of a control decides which value lines it gets, and byte 34 divides type 4
        // further. A type not handled below sends the id and type lines alone.
        const BYTE type = s.InterimCtrl[i][32];
        const BYTE kind = s.InterimCtrl[i][34];
        static constexpr const char* kDate[] = {"Interim_Year", "Interim_Month", "Interim_Day"};
        static constexpr const char* kTime[] = {"Interim_Hour", "Interim_Minute"};
        if (type == 1 || type == 9 || type == 10) {
            control.push_back("Interim_String");
        } else if (type == 2) {
            control.push_back("Interim_Numeric");
        } else if (type == 3) {
            control.push_back("Interim_Toggle");
        } else if (type == 6) {
            control.push_back("Interim_Select");
        } else if (type == 4) {
            // Kind 1 sends date and time, 2 the date, 3 the time, and 4 date, time and time zone.
            // A control of type 4 and kind 4 thus asks for nine lines: id, type, three for the
            // date, two for the time and two for the zone.
            if (kind == 1 || kind == 2 || kind == 4) {
                control.insert(control.end(), std::begin(kDate), std::end(kDate));
            }
            if (kind == 1 || kind == 3 || kind == 4) {
                control.insert(control.end(), std::begin(kTime), std::end(kTime));
            }
            if (kind == 4) {
                control.insert(control.end(), {"Interim_TimeZoneHour", "Interim_TimeZoneMinute"});
            }
        }
        // Must run before the loop moves on: the value behind a placeholder is fetched during the
        // expansion, and nInterimItem is what tells the controls apart, as the keys are the same
        // for each of them.
        ExpandItems(c.pdev, c.items, control);
    }
    // Left in `out` for the caller, which writes it after the last control.
    out.push_back("Interim_ScreenID");
}

using Chooser = void (*)(const HeaderContext&, Items&);

// Ties a PJL command name, compared exactly and with regard to case, to the function that picks
// its items. The chooser is a plain function pointer, so all it needs has to come through the
// HeaderContext.
struct CommandRow {
    const char* name;
    Chooser choose;
};

// Builds one row of kCommands. The body is variadic because the preprocessor splits it at commas
// that stand inside braces but outside parentheses, as in the name arrays. The lambda must capture
// nothing, or it would not convert to the Chooser pointer. The two void casts quiet warnings in
// rows that use neither `s` nor `out`.
#define CMD(name, ...)                                                                                                 \
    {                                                                                                                  \
        name, [](const HeaderContext& c, Items& out) {                                                                 \
            const OEMDEV& s = c.s;                                                                                     \
            (void)s;                                                                                                   \
            (void)out;                                                                                                 \
            __VA_ARGS__                                                                                                \
        }                                                                                                              \
    }
// For commands that put exactly one key whatever the settings are; use CMD where a line may be
// left out or several are needed.
#define ONE(name, ...) CMD(name, out.push_back(__VA_ARGS__);)

// clang-format off
const CommandRow kCommands[] = {
    CMD("NonUI1", out.insert(out.end(), {"StartJob", "Comment", "UserName", "VXCOE", "DriverJobId", "StringCodeSet"});),
    ONE("JobName", "JobNameAuto"),
    ONE("VxDriver", "VxDriver"),
    CMD("JobRetention", static constexpr const char* kNames[] = {"NormalPrint", "StoreJob", "PrintHold", "SecurePrint",
                                                                 "ProofPrint", "SaveBox", "SaveBoxAndPrint"};
        if (s.nOutputMethod <= 6) { out.push_back(kNames[s.nOutputMethod]); }),
    CMD("OutputMethod", switch (s.nOutputMethod) {
        // Methods 1, 2, 4, 5 and 6 put no line here; the JobRetention command is the one that
        // names them. Secure print adds its id and password lines, and the box methods 7 and 8 get
        // their box number and file name from the BoxHold command.
        case 0: out.push_back("NormalPrint"); break;
        case 3: out.insert(out.end(), {"SecurePrint", "SecurePrintId", "SecPassword"}); break;
        case 7: out.push_back("SaveBox"); break;
        case 8: out.push_back("SaveBoxAndPrint"); break;
        case 9: out.push_back("WaitMode"); break;
        case 10: out.push_back("ProofAndPrint"); break;
        default: break;
    }),
    CMD("BoxHold", if (s.nOutputMethod == 7 || s.nOutputMethod == 8) { out.insert(out.end(), {"BoxNum", "BoxFileName"}); }),
    ONE("HostName", "HostName"),
    ONE("EmailNotify", OnOff(s.bEmailNotify, "EmailNotifyON", "EmailNotifyOFF")),
    CMD("AccessNumber", if (Feature(c, MF_AccountTrackSetting) && !Feature(c, MF_MultiDepartmentMng)) { out.push_back("AccessNumber"); }),
    ONE("Collate", OnOff(s.bCollate, "CollateON", "CollateOFF")),
    CMD("UserAuthentication", UserAuthentication(c, out);),
    CMD("AccountTrack", if (!DeviceOption(c, "DevAccountTrack", "DevAccountTrack_Dis")) { out.insert(out.end(), {"DepartmentName", "DepartmentPassword"}); }),
    ONE("SelectColor", (s.nColorMode == 0 || s.nColorMode == 2) ? "Color" : "GrayScale"),
    ONE("SelectColorMFP", s.nColorMode == 2 ? "2Color" : s.nColorMode == 0 ? "Color" : "GrayScale"),
    CMD("TwoColors", if (s.nColorMode == 2) {
        // Reached in colour mode 2, for which SelectColor still says "Color" and SelectColorMFP
        // says "2Color". Selection 0 and unknown ones mean "BlackRed".
        out.push_back(Pick(s.nSelectTwoColors, {{1, "BlackGreen"}, {2, "BlackBlue"}, {3, "BlackCyan"}, {4, "BlackMagenta"}, {5, "BlackYellow"}}, "BlackRed")); }),
    CMD("Resolution", out.push_back(ResolutionItem(c));),
    ONE("ColorSeparation", OnOff(s.bColorSeparation, "ColorSeparationON", "ColorSeparationOFF")),
    ONE("TonerSave", s.bTonerSave ? "TonerSaveON" : s.bDraftPrint ? "DraftPrintON" : "TonerSaveOFF"),
    ONE("Point4Character", OnOff(s.bPoint4Char, "Point4CharacterON", "Point4CharacterOFF")),
    ONE("DiminBarcode", OnOff(s.bDiminBarcode, "DiminBarcodeON", "DiminBarcodeOFF")),
    CMD("ColorSetting", static constexpr const char* kNames[] = {"Color_Auto", "Color_Doc", "Color_Photo", "Color_Presen",
            "Color_DTP", "Color_Web", "Color_CAD", "Color_ICM", "Color_Custom", "Color_Disable"};
        if (s.nColorMatch <= 9) { out.push_back(kNames[s.nColorMatch]); }),
    // The profiles chosen for the job (custom colour settings, or each object's colour adjustment):
    // printer-resident ones by their names on the device, the built-in simulations by their keys.
    CMD("DestinationProf", if (ObjectProfilesChosen(s) && IsResidentProfile(s.nDestProfileMode)) { out.push_back("DestProf_Resident"); }),
    CMD("SimulationProf", if (ObjectProfilesChosen(s)) {
        // An id from 128 to 255 is resident in the printer: 130 gives "SimProf_Resident", 3 gives
        // "Simu_CommercialPress", and 0 gives "Simu_None". DestinationProf differs in that it
        // writes no line at all for a profile that is not resident.
        if (IsResidentProfile(s.nSimProfileMode)) { out.push_back("SimProf_Resident"); }
        else { out.push_back(Pick(s.nSimProfileMode, {{1, "Simu_SWOP"}, {2, "Simu_Euroscale"}, {3, "Simu_CommercialPress"},
                                                      {4, "Simu_TOYO"}, {5, "Simu_DIC"}}, "Simu_None")); } }),
    CMD("Simu_CMYKGray", if (ObjectProfilesChosen(s)) {
        out.push_back(Pick(s.nSimCMYKGray, {{1, "Simu_BandG"}, {2, "Simu_BlackOnly"}}, "Simu_4Color")); }),
    CMD("MatchPaperColor", if (ObjectProfilesChosen(s)) { out.push_back(OnOff(s.bMatchPaperColor, "MatchPaperColorON", "MatchPaperColorOFF")); }),
    CMD("Text_Destination", if (ObjectProfilesChosen(s) && IsResidentProfile(s.nCharDestColor)) { out.push_back("Text_DestResident"); }),
    CMD("Img_Destination", if (ObjectProfilesChosen(s) && IsResidentProfile(s.nImageDestColor)) { out.push_back("Img_DestResident"); }),
    CMD("Graph_Destination", if (ObjectProfilesChosen(s) && IsResidentProfile(s.nGraphDestColor)) { out.push_back("Graph_DestResident"); }),
    // Host colour management (the ICM colour setting): its method and rendering intent.
    CMD("ICM", if (s.nColorMatch == 7) {
        // Two keys, the method first and then the intent. Methods other than 3 and 4 mean
        // "ICM_Host", and intents other than 1, 3 and 4 mean "ICM_Pictures".
        out.push_back(Pick(s.ColorICM.nMethod, {{3, "ICM_Printer"}, {4, "ICM_PrinterCalib"}}, "ICM_Host"));
        out.push_back(Pick(s.ColorICM.nIntent, {{1, "ICM_Graphics"}, {3, "ICM_Proof"}, {4, "ICM_Match"}}, "ICM_Pictures")); }),
    CMD("HPProfile", const int m = s.nColorMatch;
        if (m == 0 || m == 2 || m == 3) { out.push_back("HPProfile_sRGB"); }
        else if (m == 8) { out.push_back(s.nCommonRGBColor == 0 ? "HPProfile_None" : "HPProfile_sRGB"); }),
    ONE("QualityAdjustMode", s.ColorAdjustMFP.nMatchSettings == 1 ? "QAM_Detail" : "QAM_Simple"),
    CMD("Smoothing", out.push_back(Pick(s.nSmoothing, {{1, "SmoothingAuto"}, {2, "SmoothingType1"}, {3, "SmoothingType2"}, {4, "SmoothingType3"}}, "SmoothingOFF"));),
    CMD("LowDensity", const int d = s.nLowDensity;
        out.push_back(d <= 4 ? "LowDensityLevel" + std::to_string(d + 1) : d == 6 ? "LowDensityLevel7" : "LowDensityLevel6");),
    CMD("PaperOption1", if (Feature(c, MF_PaperOption1)) { out.push_back(OnOff(s.bPaperOption1, "PaperOption1ON", "PaperOption1OFF")); }),
    CMD("WithHeaderPage", ;),
    ONE("TrayChain", s.nDefaultSource == AllInTrayTable()[0].nTrayId ? "TrayChainYES" : "TrayChainNO"),
    ONE("TrayMapping", "TrayMappingOFF"),
    ONE("Orientation", s.nOrientation == 2 ? "Landscape" : "Portrait"),
    CMD("OutPaperSize", const LONG code = GetOutPaperSizeOfOEMDev(c.mi, &s);
        const bool custom = code == 256 || (code >= 512 && code <= 522) || (code & 0x1000) != 0;
        out.push_back(!custom ? "OutPaperSize" : Feature(c, MF_ColorSetting) == 2 ? "OutPaperCustomXYI"
                      : s.byUnitInUserDefPaper == 0 ? "OutPaperCustomM" : "OutPaperCustomI");),
    CMD("PrintPositionSetting", if (Feature(c, MF_PrintPosition) && IsOutPaperRowFlagged(c.mi, s.nPaperSize, s.nOutPaperSize)) {
        // Sent only when the model has the feature and its output paper row for this pair of
        // original and output size is flagged. Any position but 1 and 2 means the top edge.
        out.push_back(s.nPrintPosition == 1 ? "PrnPos_Center" : s.nPrintPosition == 2 ? "PrnPos_BackEdge" : "PrnPos_TopEdge"); }),
    CMD("MediaType_cb", SHORT index = 0;
        if (GetJobMediaTypeIndex(c.mi, &s, &index)) {
            const MEDIAROW& row = c.mi->pMediaType[index];
            // The key is built from pointer and length, since a key that fills its field has no
            // terminating NUL.
            out.emplace_back(row.hd.szKey, strnlen(row.hd.szKey, sizeof row.hd.szKey));
        }),
    CMD("MediaPrepunched", if (Feature(c, MF_MediaTypeDetail)) {
        out.push_back(Pjl_JobMediaPrePunched(&s) ? "Punch_ON" : "Punch_OFF"); }),
    ONE("InTray", "InTray"), ONE("MediaType", "MediaType"),
    CMD("MediaWeight", out.push_back(MediaDetailItem(c, "MediaWeight"));),
    CMD("MediaColor", out.push_back(MediaDetailItem(c, "MediaColor"));),
    ONE("OutputTray", "OutputTray"),
    CMD("Nup", static constexpr const char* kNames[] = {"", "2up", "4up", "6up", "9up", "16up"};
        if (s.bNup && s.nNup >= 1 && s.nNup <= 5) { out.push_back(kNames[s.nNup]); }),
    // The edge of the paper: the long edge (on the far side "RightBinding") or the short edge, as
    // the sheet binds in both orientations.
    CMD("BindingEdge", out.push_back(!IsLongEdgeBinding(c.mi, s.nOrientation, &s) ? "TopBinding"
                                     : IsFarLongEdgeBinding(c.mi, s.nOrientation, &s) ? "RightBinding" : "LeftBinding");),
    ONE("Duplex", s.nDuplex == 1 || BookletByDevice(c) ? "DuplexOFF" : "DuplexON"),
    CMD("Layout", if (!s.bLayout) {
            // The device's booklet is tested first, so it wins over bMusenToji when both are set.
            out.push_back(BookletByDevice(c) ? "LayoutBooklet4in1" : s.bMusenToji ? "LayoutAdhesive" : "LayoutNormal");
        } else {
            // Modes 2 and 5 share one item, and so do 3 and 4. Every other mode, 0 included, falls
            // back to "LayoutNormal2in1".
            out.push_back(Pick(s.nLayoutMode, {{1, "LayoutRpt2in1"}, {2, "LayoutRpt2in1Rev2"}, {5, "LayoutRpt2in1Rev2"},
                                               {3, "LayoutRpt2in1Rev1"}, {4, "LayoutRpt2in1Rev1"}}, "LayoutNormal2in1"));
        }),
    CMD("Finish", if (!s.bStaple) { out.push_back(s.bCenterStapleFold ? "CenterStaple" : "FinishNone"); }
        else { out.push_back(Pick(s.nStapleMode, {{3, "FinishLeft1Point"}, {4, "FinishRight1Point"}, {5, "FinishAny2Point"},
                                                  {6, "FinishAny2Point"}, {7, "FinishAny2Point"}, {8, "CenterStaple"}}, "FinishNone")); }),
    CMD("HolePunch", out.push_back(!s.bPunch ? "HolePunchOFF" : Pick(s.nPunchNum, {{1, "TwoHoles"}, {4, "TwoHoles"}, {5, "TwoHoles"},
        {6, "TwoHoles"}, {2, "ThreeHoles"}, {7, "ThreeHoles"}, {8, "ThreeHoles"}, {9, "ThreeHoles"}, {3, "FourHoles"},
        {10, "FourHoles"}, {11, "FourHoles"}, {12, "FourHoles"}}, "HolePunchOFF"));),
    CMD("Folding", if (!s.bFolding) { out.push_back(s.bCenterStapleFold ? "FoldCntrFoldIn" : "FoldingOFF"); }
        else { out.push_back(Pick(s.nFoldingMode, {{1, "Z_Fold2"}, {2, "Z_Fold1"}, {3, "FoldCntrFoldIn"}, {4, "HalfFoldOut"},
            {5, "LetterFoldIn"}, {6, "LetterFoldOut"}, {7, "ZigZagFoldIn"}, {8, "ZigZagFoldOut"}, {9, "DParallelFoldIn"},
            {10, "DParallelFoldOut"}, {11, "GateFoldIn"}, {12, "GateFoldOut"}, {13, "MLetterFoldIn"}, {14, "MLetterFoldOut"},
            {15, "MHalfFold"}}, "HalfFoldIn")); }),
    ONE("Trim", OnOff(s.bTrim, "TrimON", "TrimOFF")),
    CMD("PaperArrangement", if (Feature(c, MF_PaperArrangement)) { out.push_back("PaperArrangement"); }),
    ONE("PileMode", OnOff(s.bPileMode, "PileModeON", "PileModeOFF")),
    ONE("JobOffset", OnOff(s.bJobOffset, "JobOffsetON", "JobOffsetOFF")),
    CMD("OutputOrder", out.push_back(Pick(s.nOutputMode, {{1, "FaceDownNOne"}, {2, "FaceUpNOne"}, {3, "FaceUpOneN"}}, "FaceDownOneN"));),
    ONE("CenterErase", s.bCenterErase == 1 ? "CenterEraseON" : "CenterEraseOFF"),
    ONE("GlossyMode", OnOff(s.bGlossyMode, "GlossyModeON", "GlossyModeOFF")),
    CMD("FrontCover", out.push_back(!s.bFrontCover || IsFrontCoverByDriver(c.pdev) ? "FrontCoverOFF"
        : Pick(s.nFrontCoverMode, {{4, "Blank_Fcover_PJL"}, {5, "Print_Fcover_PJL"}}, "FrontCoverOFF"));),
    CMD("BackCover", out.push_back(!s.bBackCover || IsBackCoverByDriver(c.pdev) ? "BackCoverOFF"
        : Pick(s.nBackCoverMode, {{4, "Blank_Bcover_PJL"}, {5, "Print_Bcover_PJL"}}, "BackCoverOFF"));),
    CMD("PIFrontCover", out.push_back(!s.CoverMFP.bPIFCover ? "PIFrontCoverOFF"
        : s.CoverMFP.nPIFCoverTray == TrayIdOf("PITray2") ? "PIFTray2" : "PIFTray1");),
    CMD("PIBackCover", out.push_back(!s.CoverMFP.bPIBCover ? "PIBackCoverOFF"
        : s.CoverMFP.nPIBCoverTray == TrayIdOf("PITray2") ? "PIBTray2" : "PIBTray1");),
    CMD("OHP_Interleave", out.push_back(!s.bOHP || IsOHPInterleave(c.pdev) ? "OHP_InterleaveOFF"
        : Pick(s.nOHPMode, {{1, "Blank_OHPInt"}, {2, "Duplicate_OHPInt"}}, "OHP_InterleaveOFF"));),
    CMD("ImageShift", if (!GetModelDriverFeature(1)) {
        // A model whose driver feature 1 is set gets no line. Otherwise nImgShiftSetting counts
        // only where the model has MF_ImageShift_SwitchSetup; without that feature an active shift
        // goes out as "ImgShiftMFP_Driver" whatever the setting says.
        out.push_back(!s.bImgShift ? "ImageShiftOFF" : !Feature(c, MF_ImageShift_SwitchSetup) ? "ImgShiftMFP_Driver"
                      : s.nImgShiftSetting == 1 ? "ImgShiftMFP_Printer" : "ImgShiftMFP_Driver"); }),
    CMD("Chapter", if (s.bChapterMode && s.szChapterPage[0]) {
            // This chooser does more than name a key: it also hands the PDEV's sheet list to the
            // per-page code. Pjl_SendJobHeader has cleared that list beforehand, so a job without
            // chapters does not take over the list of an earlier one.
            Pjl_SetPerPageList(static_cast<const INTERSHEETLIST*>(c.pdev->pInterSheetList));
            out.push_back("ChapterON");
        } else {
            out.push_back("ChapterOFF");
        }),
    CMD("DivideFinish", if (s.bPageLoop) { out.push_back("DivideFinish"); }),
    // An overlay the device keeps is named in the job (form files of the computer are sent as
    // streams with the pages instead).
    CMD("Overlay", if (s.bOverlay == 1 && !Feature(c, MF_Overlay) && s.szOvlFname_PS[0]) { out.push_back("DeviceOverlay"); }),
    ONE("Tandem", OnOff(s.bTandem, "TandemON", "TandemOFF")),
    ONE("DateStamp", !s.bHeadFooter || !s.bDateStamp ? "DateStampNone" : s.nDateStampMode == 2 ? "DateStampFrntCvr" : "DateStampAllPages"),
    ONE("DPE_DateTime", OnOff(s.DateTimePageNo.bDateTime, "DPE_DateTimeON", "DPE_DateTimeOFF")),
    CMD("DPE_DateTimeDate", if (s.DateTimePageNo.bDateTime) { out.push_back("DPE_DateTimeDate"); }),
    CMD("DPE_DateTimeTime", if (s.DateTimePageNo.bDateTime) { out.push_back("DPE_DateTimeTime"); }),
    CMD("DPE_DateTimePagetoPrint", if (s.DateTimePageNo.bDateTime) {
        out.push_back(s.DateTimePageNo.nDT_PagetoPrint == 2 ? "DPE_DateTime1stPageOnly" : "DPE_DateTimeAllPages"); }),
    CMD("DPE_DateTimePosition", if (s.DateTimePageNo.bDateTime) { out.push_back(std::string("DPE_DateTime") + Position(s.DateTimePageNo.nDT_Position)); }),
    CMD("DPE_DateTimeColor", if (s.DateTimePageNo.bDateTime) { out.push_back(std::string("DPE_DateTime") + Colour(s.DateTimePageNo.nDT_Color)); }),
    ONE("PageStamp", !s.bHeadFooter || !s.bPageStamp ? "PageStampNone" : s.nPageStampMode == 1 ? "PageStampNoFrntCvr"
        : s.nPageStampMode == 2 ? "PageStampNoCvr" : "PageStampAllPages"),
    ONE("DPE_PageNumber", !s.DateTimePageNo.bPageNo ? "DPE_PageNumberOFF" : !s.DateTimePageNo.bPN_PrintCoverCK ? "DPE_PageNumPrintNotCover"
        : s.DateTimePageNo.nPN_PrintCover == 2 ? "DPE_PageNumPrintBCover" : "DPE_PageNumPrintFBCover"),
    CMD("DPE_PageNumPosition", if (s.DateTimePageNo.bPageNo) { out.push_back(std::string("DPE_PageNum") + Position(s.DateTimePageNo.nPN_PrintNumPos)); }),
    CMD("DPE_PageNumColor", if (s.DateTimePageNo.bPageNo) { out.push_back(std::string("DPE_PageNum") + Colour(s.DateTimePageNo.nPN_PrintNumColor)); }),
    ONE("Numbering", !s.bHeadFooter || !s.bNumbering ? "NumberingNone" : s.nNumberingType != 0 ? "WatermarkNumber"
        : s.nNumberingMode == 1 ? "NumberingFrntCvr" : "NumberingAllPages"),
    ONE("CopyProtect", OnOff(CopyProtectActive(s), "CopyProtectON", "CopyProtectOFF")),
    CMD("CPE_CompositeMethod", if (CopyProtectActive(s)) { out.push_back(s.bCompositeMethod ? "CPE_CopyProtect" : "CPE_Stamp"); }),
    CMD("CP_Pattern", if (CopyProtectActive(s)) { out.push_back("CP_PatternON"); }),
    CMD("CP_PatternIndex", if (CopyProtectActive(s) && s.bStamp) { out.push_back("CP_PatternIndex"); }),
    CMD("CP_DateTime", if (CopyProtectActive(s)) { out.push_back(s.bTimeDate ? "CP_DateTimeON" : "CP_DateTimeOFF"); }),
    CMD("StartNumber", if (CopyProtectActive(s) && s.bDistributionNumber) {
        // A bDigit of 0 asks for the number at a fixed eight digits, any other value for just the
        // digits it needs.
        out.push_back(s.bDigit == 0 ? "StartNumber8DigitFix" : "StartNumberRequireDigit"); }),
    CMD("CP_StampText", if (CopyProtectActive(s)) { out.push_back("CP_StampTextON"); }),
    CMD("CPE_CP_Pattern", if (CopyProtectActive(s) && s.bCompositeMethod) {
        // Patterns 2 to 8 carry their number in the key, so 5 gives "CPE_CP_Pattern5". Values
        // outside that range, such as 0 or 9, use pattern 1.
        out.push_back(s.nBackPattern >= 2 && s.nBackPattern <= 8 ? "CPE_CP_Pattern" + std::to_string(s.nBackPattern) : "CPE_CP_Pattern1"); }),
    ONE("HeaderFooter", OnOff(s.bHeadFooter, "HeaderFooterON", "HeaderFooterOFF")),
    CMD("HFE_SelectDevSetting", if (s.bHeadFooter) { out.push_back("HFE_SelectDevSetting"); }),
    CMD("HFE_HeadDistNum", if (s.bHeadFooter) { out.push_back(!s.bHFE_PrintHeader ? "HFE_HeadDistNumOFF" : !s.bHFE_Digit ? "HFE_HeadDistNumFixed" : "HFE_HeadDistNumNumOnly"); }),
    CMD("HFE_HeadStartNum", if (s.bHeadFooter && s.bHFE_PrintHeader) { out.push_back("HFE_HeadStartNum"); }),
    CMD("HFE_FootDistNum", if (s.bHeadFooter) { out.push_back(!s.bHFE_PrintFooter ? "HFE_FootDistNumOFF" : !s.bHFE_Digit ? "HFE_FootDistNumFixed" : "HFE_FootDistNumNumOnly"); }),
    CMD("HFE_FootStartNum", if (s.bHeadFooter && s.bHFE_PrintFooter) { out.push_back("HFE_FootStartNum"); }),
    CMD("HFE_PagetoPrint", if (s.bHeadFooter) { out.push_back(s.nHFE_PagetoPrint == 1 ? "HFE_PagetoPrintFirstPage" : "HFE_PagetoPrintAllPages"); }),
    CMD("HFE_TextColor", if (s.bHeadFooter) { out.push_back(std::string("HFE_TextColor") + Colour(s.nHFE_TextColor)); }),
    ONE("NonUI2", "EnterLang"),
};
// clang-format on
#undef ONE
#undef CMD

// The colour adjustment commands: one item for the whole page, or a text and a photo item.
void ColourAdjustment(const HeaderContext& c, Items& out)
{
    // nMatchSettings is 0 for the whole page and 1 for text and photo apart. The groups below
    // treat other values differently: brightness, contrast and saturation then write the text and
    // photo items, the match type writes nothing, and colour balance, black, screen and smoothing
    // use the whole-page value.
    const COLORADJUSTMFP a = c.s.ColorAdjustMFP;
    const std::string name = c.command;
    const bool apart = a.nMatchSettings == 1;
    // An all-object value that adjusts nothing (0) writes no line: the device keeps its own.
    const auto allObjects = [&](int8_t value) {
        if (value != 0) {
            out.push_back(name);
        }
    };
    if (name == "ColAdj_Brightness" || name == "ColAdj_Contrast" || name == "ColAdj_Saturation") {
        if (a.nMatchSettings == 0) {
            allObjects(name == "ColAdj_Brightness" ? a.MatchAll.nBrightness
                       : name == "ColAdj_Contrast" ? a.MatchAll.nContrast
                                                   : a.MatchAll.nSaturation);
        } else {
            // Unlike the whole-page item, the text and photo items are written even when their
            // value is 0.
            out.insert(out.end(), {name + "Text", name + "Photo"});
        }
    } else if (name == "ColAdj_Cyan" || name == "ColAdj_Magenta" || name == "ColAdj_Yellow" || name == "ColAdj_Black") {
        if (apart) {
            out.insert(out.end(), {name + "Text", name + "Photo"});
        } else {
            allObjects(name == "ColAdj_Cyan"      ? a.BalanceAll.nCyan
                       : name == "ColAdj_Magenta" ? a.BalanceAll.nMagenta
                       : name == "ColAdj_Yellow"  ? a.BalanceAll.nYellow
                                                  : a.BalanceAll.nBlack);
        }
    } else if (name == "ColAdj_ColorMatchType") {
        if (a.nMatchSettings == 0) {
            out.push_back(MatchType(a.MatchAll.nType));
        } else if (apart) {
            // The digit at the end tells the objects apart, 1 for text and 2 for photo. Text type
            // 2 with photo type 0 gives "CM_TypePhoto1" and "CM_TypeAuto2".
            out.insert(out.end(), {MatchType(a.EachText.Match.nType) + "1", MatchType(a.EachPhoto.Match.nType) + "2"});
        }
    } else if (name == "ColAdj_PureBlack") {
        auto pick = [](int v) {
            return std::string(Pick(v, {{1, "OT_PureBlack_OFF"}, {2, "OT_PureBlack_ON"}}, "OT_Auto"));
        };
        if (apart) {
            out.insert(out.end(),
                       {pick(a.EachText.Others.nPureBlack) + "1", pick(a.EachPhoto.Others.nPureBlack) + "2"});
        } else {
            out.push_back(pick(a.OthersAll.nPureBlack));
        }
    } else if (name == "ColAdj_Screen") {
        auto pick = [](int v) {
            return std::string(
                Pick(v, {{1, "OT_ScreenGrad"}, {2, "OT_ScreenReso"}, {3, "OT_ScreenHiRes"}}, "OT_ScreenAuto"));
        };
        if (apart) {
            out.insert(out.end(), {pick(a.EachText.Others.nScreen) + "1", pick(a.EachPhoto.Others.nScreen) + "2"});
        } else {
            out.push_back(pick(a.OthersAll.nScreen));
        }
    } else if (name == "ColAdj_Smoothing") {
        auto pick = [](int v) {
            return std::string(
                Pick(v, {{1, "OT_Smooth_OFF"}, {2, "OT_SmoothDark"}, {3, "OT_SmoothMedium"}, {4, "OT_SmoothLight"}},
                     "OT_SmoothAuto"));
        };
        // Smoothing has no text item: with the objects apart, the photo value alone goes out, as
        // in "OT_SmoothDark2".
        out.push_back(apart ? pick(a.EachPhoto.Others.nSmoothing) + "2" : pick(a.OthersAll.nSmoothing));
    } else if (name == "ColAdj_MatchBalance" && apart) {
        // This command and ColAdj_ScreenSmooth write a line only when the objects are treated
        // apart. Values other than 1 and 3 mean the text item.
        out.push_back(Pick(a.EachEtc.nMatchBalance, {{1, "Each_MB_Auto"}, {3, "Each_MB_Photo"}}, "Each_MB_Text"));
    } else if (name == "ColAdj_ScreenSmooth" && apart) {
        out.push_back(Pick(a.EachEtc.nScreenSmooth, {{1, "Each_SS_Auto"}, {3, "Each_SS_Photo"}}, "Each_SS_Text"));
    }
}

// Must name the same commands as the branches of ColourAdjustment. One missing here would be
// looked up in ColourDetail and kCommands instead, which do not know it, and its line would be
// lost without notice.
bool IsColourAdjustment(const char* name)
{
    static constexpr const char* kNames[] = {
        "ColAdj_Brightness", "ColAdj_Contrast",     "ColAdj_Saturation",     "ColAdj_Cyan",      "ColAdj_Magenta",
        "ColAdj_Yellow",     "ColAdj_Black",        "ColAdj_ColorMatchType", "ColAdj_PureBlack", "ColAdj_Screen",
        "ColAdj_Smoothing",  "ColAdj_MatchBalance", "ColAdj_ScreenSmooth"};
    for (const char* n : kNames) {
        if (std::strcmp(n, name) == 0) {
            return true;
        }
    }
    return false;
}

// The thirteen colour-detail commands: from the custom colour settings, or from the colour-setting row.
bool ColourDetail(const HeaderContext& c, Items& out)
{
    // One row per command. `object` selects which of the job's colour sets is read, `kind` which
    // of its fields becomes the item, and `prefix` starts the fallback names. A kind outside 0 to
    // 3 takes the graphics branch.
    struct Detail {
        const char* command;
        const char* prefix;
        int kind;    // 0 profile, 1 match, 2 gray, 3 halftone, 4 graphics
        int object;  // 0 image, 1 text, 2 graphics
    };
    static constexpr Detail kDetails[] = {
        {"Img_RGBProf", "Img_", 0, 0},
        {"Img_RGBColorMatch", "Img_", 1, 0},
        {"Img_RGBGray", "Img_", 2, 0},
        {"Img_Halftone", "Img_", 3, 0},
        {"Text_RGBProf", "Text_", 0, 1},
        {"Text_RGBColorMatch", "Text_", 1, 1},
        {"Text_RGBGray", "Text_", 2, 1},
        {"Text_Halftone", "Text_", 3, 1},
        {"Graphics", "Graph_", 4, 2},
        {"Graph_RGBProf", "Graph_", 0, 2},
        {"Graph_RGBColorMatch", "Graph_", 1, 2},
        {"Graph_RGBGray", "Graph_", 2, 2},
        {"Graph_Halftone", "Graph_", 3, 2},
    };
    for (const Detail& d : kDetails) {
        if (std::strcmp(d.command, c.command) != 0) {
            continue;
        }
        const OEMDEV& s = c.s;
        // Outside the custom setting (8) the item comes from the loaded colour-setting row,
        // whatever the job's individual colour fields hold.
        if (s.nColorMatch != 8) {
            if (c.colorRow && c.colorRow->pPairs) {
                const PJLCOLORPAIR& pair = c.colorRow->pPairs[Pjl_FindColorPair(c.colorRow->pPairs, d.command)];
                // A command the row does not mention leads to the empty pair that ends the list,
                // and then no line is written.
                if (pair.szItem[0]) {
                    out.emplace_back(pair.szItem, strnlen(pair.szItem, sizeof pair.szItem));
                }
            }
            // True means the command is one of the thirteen, not that a key was put. The caller
            // must not go on to kCommands in either case.
            return true;
        }
        const OBJCOLORSET set = d.object == 0 ? s.ColorImage : d.object == 1 ? s.ColorChar : s.ColorGraphics;
        const SHORT rgb = d.object == 0 ? s.nImageRGBColor : d.object == 1 ? s.nCharRGBColor : s.nGraphicsRGBColor;
        const std::string p = d.prefix;
        // The option the field names, by the key the colour lists give its id, where the command
        // has an item of that key (Img_AdobeRGB1998, Text_Proof, Graph_HalftoneText, ...).
        const auto listed = [&](ColorKeyMapId map, LONG id) -> std::string {
            // The key lists order their columns text, image, graphics, while `object` counts
            // image, text, graphics, so the first two are swapped here. Object 0 (image) reads
            // column 1.
            const int column = d.object == 0 ? 1 : d.object == 1 ? 0 : 2;
            for (const COLORKEYMAP* r = GetColorKeyMap(map); r && r->nId != -1; ++r) {
                const CHAR* key = column == 0 ? r->szTextKey : column == 1 ? r->szImageKey : r->szGraphKey;
                if (r->nId == id && key[0]) {
                    const std::string item(key, strnlen(key, 32));
                    // The first row with this id and a key for the object decides. If the command
                    // has no item of that key, the empty result sends the caller to its built-in
                    // name.
                    return HasItem(c, item.c_str()) ? item : std::string();
                }
            }
            return {};
        };
        std::string item;
        switch (d.kind) {
        case 0:
            // A printer-resident RGB source profile is 256 + its place in the printer's list.
            item = rgb >= 256 ? p + "RGBResident" : listed(CKM_RGBProf, rgb);
            // Not reached by a resident profile, whose name is already set: for images, 260 gives
            // "Img_RGBResident". An id without a usable listed key gives "Img_DeviceRGB" when it
            // is 0 and "Img_sRGB" otherwise.
            if (item.empty()) {
                item = p + (rgb == 0 ? "DeviceRGB" : "sRGB");
            }
            break;
        case 1:
            item = listed(CKM_ColorMatch, set.nColorChg);
            if (item.empty()) {
                // Fallback for an id the lists cannot name: 0 is vivid, all others photographic.
                item = p + (set.nColorChg == 0 ? "Vivid" : "Photographic");
            }
            break;
        case 2:
            // The gray treatment has fixed names and does not consult the key lists; values other
            // than 0 and 1 mean black only.
            item = p + (set.nMkBlack == 0 ? "4Color" : set.nMkBlack == 1 ? "BandG" : "BlackOnly");
            break;
        case 3:
            item = listed(CKM_Halftone, set.nScreen);
            if (item.empty()) {
                // Fallback as for the profile: screen 1 is "Detail", any other "Smooth".
                item = p + (set.nScreen == 1 ? "Detail" : "Smooth");
            }
            break;
        default:
            // Says whether graphics follow the text or the image settings; these two keys are
            // complete and take no prefix.
            item = s.nColorGraphics == 0 ? "Graph_MatchText" : "Graph_MatchImage";
            break;
        }
        out.push_back(item);
        return true;
    }
    return false;
}

// Compares within the size of the name field. The result points into g_colorSets and is valid
// until the sets are loaded again or freed; it is null when no sets are loaded or none has the
// name.
const PJLCOLORSET* FindColorRow(const char* name)
{
    for (const PJLCOLORSET* r = g_colorSets; r && r->szName[0]; ++r) {
        if (std::strncmp(r->szName, name, sizeof r->szName) == 0) {
            return r;
        }
    }
    return nullptr;
}

// The pairs are released before the array whose rows point to them. Null is accepted for the sets
// and for a row's pairs.
void FreeColorSets(PJLCOLORSET* sets)
{
    for (PJLCOLORSET* r = sets; r && r->szName[0]; ++r) {
        delete[] r->pPairs;
    }
    delete[] sets;
}

}  // namespace

// Reads the section "ColorSettingCommand" of ZUNTAR_D.VPD, which lies in the render module's
// directory. The old sets are freed first, so it may be called again, but pointers taken from
// Pjl_GetColorSettings before that are dead afterwards. If the file, the section or its item table
// cannot be read, g_colorSets stays null.
void Pjl_LoadColorSettingCommands()
{
    Pjl_FreeColorSettingCommands();
    WCHAR path[MAX_PATH];
    VPDFILE* vf = BuildModuleDirPath(GetRenderModule(), u"ZUNTAR_D.VPD", path, MAX_PATH) ? Vpd_Open(path) : nullptr;
    const DWORD section = vf ? Vpd_FindSection(vf, "ColorSettingCommand") : 0;
    VPDITEMTABLE table;
    if (!section || !Vpd_ReadItemTable(vf, section + kVpdItemTableOffset, &table)) {
        Vpd_Close(vf);
        return;
    }
    // Upper limits for the counts found in the file, so that a damaged count cannot ask for a huge
    // allocation. Entries beyond them are ignored: a count of 100 loads 64 rows.
    constexpr DWORD kMaxRows = 64;
    constexpr DWORD kMaxPairs = 256;
    const DWORD count = table.dwCount < kMaxRows ? table.dwCount : kMaxRows;
    // One row more than needed, and all of them zeroed by the trailing parentheses: the empty name
    // of the extra row ends the list for the loops that walk it. If the memory is not there, the
    // loop is skipped and g_colorSets ends up null.
    auto* sets = new (std::nothrow) PJLCOLORSET[count + 1]();
    for (DWORD i = 0; sets && i < count; ++i) {
        DWORD entry = 0;
        // Mirrors a row's head as stored in the file, 40 bytes read in one piece, so the order and
        // sizes of the fields must not change.
        struct {
            CHAR szName[32];
            DWORD dwCount;
            DWORD dwFirst;
        } head{};
        // The item array holds 4-byte file offsets: the one for row 3 lies 12 bytes in, and the
        // row's head is then read from where it points.
        if (!Vpd_ReadDword(vf, table.dwItemArray + i * 4, &entry) || !Vpd_ReadBytes(vf, entry, sizeof head, &head)) {
            continue;
        }
        // 31 of the 32 bytes are copied, so the zeroed last byte keeps the name terminated even if
        // the file's field is full. The same holds for the pair texts below.
        std::memcpy(sets[i].szName, head.szName, 31);
        const DWORD pairs = head.dwCount < kMaxPairs ? head.dwCount : kMaxPairs;
        // Again one zeroed element more, which Pjl_FindColorPair needs as the end of its search.
        sets[i].pPairs = new (std::nothrow) PJLCOLORPAIR[pairs + 1]();
        for (DWORD j = 0; sets[i].pPairs && j < pairs; ++j) {
            PJLCOLORPAIR raw{};
            // Pairs lie 64 bytes apart in the file, so pair 2 starts 128 bytes after dwFirst. A
            // failed read ends the list early; the pairs read so far stay usable because the rest
            // is still zero.
            if (!Vpd_ReadBytes(vf, head.dwFirst + j * 64, sizeof raw, &raw)) {
                break;
            }
            std::memcpy(sets[i].pPairs[j].szCommand, raw.szCommand, 31);
            std::memcpy(sets[i].pPairs[j].szItem, raw.szItem, 31);
        }
    }
    Vpd_Close(vf);
    // The new sets become visible only now, when they are complete and the file is closed.
    g_colorSets = sets;
}

// Resetting the pointer makes a second call harmless and lets Pjl_LoadColorSettingCommands call
// this first without asking whether anything was loaded.
void Pjl_FreeColorSettingCommands()
{
    FreeColorSets(g_colorSets);
    g_colorSets = nullptr;
}

// The sets stay owned by this module: callers must not free them or keep the pointer across a
// reload. May be null.
const PJLCOLORSET* Pjl_GetColorSettings() { return g_colorSets; }

// For a command that is not listed it returns the index of the empty end element, so the caller
// can index without a check and test for an empty text. For null pairs it returns 0, which must
// not be used as an index; ColourDetail tests the pointer first.
int Pjl_FindColorPair(const PJLCOLORPAIR* pairs, LPCSTR command)
{
    int i = 0;
    for (; pairs && pairs[i].szCommand[0]; ++i) {
        if (SameKeyExact(pairs[i].szCommand, command)) {
            return i;
        }
    }
    return i;
}

// The entry point for a new job. Both resets have to come before the writing, since Collate may
// set wPjlCopies and Chapter may set the list while the header goes out. Calling
// Pjl_WriteJobHeader directly keeps whatever values an earlier header left.
void Pjl_SendJobHeader(PDEV* pdev)
{
    pdev->wPjlCopies = 0;
    Pjl_SetPerPageList(nullptr);
    Pjl_WriteJobHeader(pdev);
}

// Walks the model's start table, so the order of the lines is the table's and not that of
// kCommands. Each row is tried as an embedded command, a colour adjustment, a colour detail and
// finally a row of kCommands; a name known to none of them writes nothing.
void Pjl_WriteJobHeader(PDEV* pdev)
{
    if (!IsValidPdev(pdev)) {
        return;
    }
    const OEMDEV& s = PdevSettings(pdev);
    // Only photo (2) and presentation (3) have a row of their own here. All other settings use the
    // "Color_Auto" row, so a job set to 5 (Color_Web) gets the automatic colour details. Setting 8
    // does not read the row at all.
    const char* colorName = s.nColorMatch == 2 ? "Color_Photo" : s.nColorMatch == 3 ? "Color_Presen" : "Color_Auto";
    HeaderContext c{pdev, s, GetRenderModel(), FindColorRow(colorName), nullptr, nullptr};
    for (const PJLTEMPLATE* row = Pjl_GetTable(kPjlStartCommand); row && row->szName[0]; ++row) {
        if (!row->pItems) {
            continue;
        }
        c.command = row->szName;
        c.items = row->pItems;
        Items keys;
        // The prefix is spelled as the table spells it; correcting it here would stop the rows
        // from matching.
        if (std::strncmp(row->szName, "Embeded", 7) == 0) {
            // Embedded commands: "Embeded_N"; N 1 and 2 write the per-page sets, 3 to 10 nothing.
            const char* underscore = std::strchr(row->szName, '_');
            // A name without an underscore gives 0 and so writes nothing. "Embeded_2" gives 2 and
            // writes the per-page sets.
            const int n = underscore ? static_cast<int>(DecimalStrToInt(underscore + 1) & 0xFF) : 0;
            if (n == 1 || n == 2) {
                Pjl_WritePerPageSets(pdev, row->pItems);
            }
            continue;
        }
        if (IsColourAdjustment(row->szName)) {
            ColourAdjustment(c, keys);
        } else if (!ColourDetail(c, keys)) {
            // Names in kCommands are expected to be unique: the search stops at the first match.
            for (const CommandRow& command : kCommands) {
                if (std::strcmp(command.name, row->szName) == 0) {
                    command.choose(c, keys);
                    break;
                }
            }
        }
        const DWORD written = ExpandItems(pdev, row->pItems, keys);
        // Collated copies are the device's: once the header has asked for them, each page is sent
        // once (a model whose collate line is missing or dropped gets its copies on the pages).
        if (s.bCollate && written > 0 && std::strcmp(row->szName, "Collate") == 0) {
            // Stays 0 from Pjl_SendJobHeader when the collate line was missing, dropped or empty,
            // which is why the written byte count is tested and not just the setting.
            pdev->wPjlCopies = s.nCopies;
        }
    }
}

// Depends on no job setting of its own: it writes the "EndJob" item of each "Trailer" row in the
// model's end table. A table without that row or item writes nothing, and a dropped line is not
// reported to the caller.
void Pjl_WriteJobTrailer(PDEV* pdev)
{
    if (!IsValidPdev(pdev)) {
        return;
    }
    for (const PJLTEMPLATE* row = Pjl_GetTable(kPjlEndCommand); row && row->szName[0]; ++row) {
        if (row->pItems && std::strcmp(row->szName, "Trailer") == 0) {
            const PJLTEMPLATEITEM& item = row->pItems[Pjl_FindItem(row->pItems, "EndJob")];
            if (item.szKey[0]) {
                Pjl_ExpandLine(pdev, item.szText);
            }
        }
    }
}

// The counterpart of Pjl_SendJobHeader; the trailer has no per-job state to reset first.
void Pjl_SendJobTrailer(PDEV* pdev) { Pjl_WriteJobTrailer(pdev); }
