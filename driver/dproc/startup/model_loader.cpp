/*
 * Fills the driver's tables from the model file in two passes over one ordered list of steps.
 * LoadModelRecord builds the model record and the defaults, then runs the steps that TextStep
 * turns down; LoadModelTexts runs the remaining ones and adds the message tables. The record has
 * to be in place before either pass walks the list, since steps fetch it through GetModelInfo. The
 * order of the list therefore holds within a pass, not across the two. The reset functions clear
 * the tables, differing in how they treat the option tables.
 */
#include "dproc/startup/model_loader.h"

#include <cstring>
#include <iterator>

#include "common/crypto/password_protect.h"
#include "common/model/auth_result_msgs.h"
#include "common/model/color_lists.h"
#include "common/model/vpd_check.h"
#include "common/system/file_problem.h"
#include "dproc/constraints/feature_table.h"
#include "dproc/devmode/settings_defaults.h"
#include "dproc/library/lazy_tables.h"
#include "dproc/sheet/page_services.h"
#include "dproc/sheet/tab_tips.h"
#include "dproc/startup/model_settings.h"
#include "dproc/store/edit_limits.h"
#include "dproc/texts/disp_tables.h"
#include "dproc/texts/msg_tables.h"
#include "dproc/texts/option_texts.h"
#include "dproc/texts/sprinst_errmsg.h"
#include "dproc/texts/watermark_lists.h"

namespace {

// ---------------------------------------------------------------- the loading order
//
// Display-string tables, option tables and the steps that hand texts on or rebuild lists, in the
// order the pages' tables are filled.

enum class Step { Disp, Option, ModelList, Hook };

using HookFn = void (*)(VPDFILE*);

// One entry of the loading order. `kind` decides which of the other fields count; the builders
// below leave the rest zero, and RunStep reads only those of its kind.
struct LOADSTEP {
    Step kind;
    int id;               // DispTableId or OptionTableId
    HookFn hook;          // Step::Hook
    LPCSTR section;       // Step::ModelList
    // An offset instead of a pointer, because the table is constant while the record is built at
    // run time.
    size_t listOffset;    // Step::ModelList: the list pointer's offset in MODELINFO
    DWORD rowSize;        // Step::ModelList
    OptionKind listKind;  // Step::ModelList
};

constexpr LOADSTEP D(DispTableId id) { return {Step::Disp, id, nullptr, nullptr, 0, 0, OptionKind{}}; }
constexpr LOADSTEP O(OptionTableId id) { return {Step::Option, id, nullptr, nullptr, 0, 0, OptionKind{}}; }
constexpr LOADSTEP H(HookFn fn) { return {Step::Hook, 0, fn, nullptr, 0, 0, OptionKind{}}; }
constexpr LOADSTEP M(LPCSTR section, size_t offset, DWORD rowSize, OptionKind kind)
{
    return {Step::ModelList, 0, nullptr, section, offset, rowSize, kind};
}

// These wrappers give functions without a file argument the HookFn signature. Their addresses also
// serve as identities: TextStep recognises the text hooks by comparing pointers.
void NupCopies(VPDFILE*) { CopyNupRows(); }
void NupStyleCopies(VPDFILE*) { CopyNupStyleTexts(); }
// The record is fetched when the step runs, so the hook works on whichever one is current then.
void PerPageColumns(VPDFILE*) { SetPerPageColumnLists(GetModelInfo()); }
// Property_2 again into the N-up style dialog's table, so that its items win.
void NupStyleDialogOverride(VPDFILE* vf) { LoadDispStrings(vf, "Property_2", GetDispTable(DT_Dlg_SetNupStyle)); }
// TextStep does not name this hook, so it runs with the record, although the display tables listed
// around it wait for the text pass.
void ColorAndWatermarkLists(VPDFILE* vf)
{
    RebuildColorLists(vf);
    LoadWatermarkFonts(vf);
    LoadDefaultWatermarks(vf, GetModelInfo());
    LoadNoOverlayText(vf);
}
// Also a step of the record pass: the definitions are built even when no page ever asks for texts.
void DeviceOptions(VPDFILE* vf) { SetDevOptionDefs(BuildDevOptionDefs(vf, GetModelInfo())); }

// clang-format off
const LOADSTEP kLoadOrder[] = {
    // Common table and presets.
    D(DT_Property_0), D(DT_Dlg_SaveEasySet), D(DT_Dlg_EditEasySet), D(DT_Dlg_EasySetOpt), D(DT_Dlg_ImportEasySet),
    D(DT_Dlg_ExportEasySet),
    // Basic page.
    D(DT_Property_1), D(DT_Dlg_UserPaper), D(DT_Dlg_MediaTypeAuto), D(DT_Dlg_MediaType), D(DT_Dlg_UserSetting),
    D(DT_Dlg_AuthenticationSetting), D(DT_Dlg_AuthenticationSVSetting), D(DT_Dlg_InterimAuthenticSetting),
    O(OT_ServerSetting),
    // Layout page.
    D(DT_Property_2), O(OT_Nup), H(NupCopies), O(OT_NupStyle), H(NupStyleCopies), D(DT_Dlg_SetNupStyle),
    H(NupStyleDialogOverride), O(OT_DoubleSides), O(OT_BindingEdge_PRN_Portrait), O(OT_BindingEdge_PRN_Landscape),
    O(OT_BindingEdge_MFP), O(OT_BindingEdge_PS), O(OT_BorderLine), D(DT_Dlg_SetBookletStyle),
    O(OT_BookletBinding_Port), O(OT_BookletBinding_Land), H(LoadBindShiftRanges), H(LoadImgShiftRanges),
    D(DT_Dlg_SetBindShift), D(DT_Dlg_SetImgShiftMFP), D(DT_Dlg_PrintPosition), D(DT_Property_12),
    // Finishing page.
    D(DT_Property_3), M("HolePunch", offsetof(MODELINFO, pHolePunch), sizeof(FINISHROW), OptionKind::HolePunch),
    M("Folding", offsetof(MODELINFO, pFolding), sizeof(MEDIAROW), OptionKind::Folding),
    M("Combination", offsetof(MODELINFO, pCombination), sizeof(MEDIAROW), OptionKind::Combination),
    M("OutputOrder", offsetof(MODELINFO, pOutputOrder), sizeof(MEDIAROW), OptionKind::OutputOrder),
    H(LoadDivideFinishRange),
    O(OT_FrontCover), O(OT_FrontCover2), O(OT_BackCover), O(OT_BackCover2), O(OT_SeparatePage),
    // Per-page settings.
    D(DT_Dlg_PerPageSetting), O(OT_PerPageSetting), H(PerPageColumns), O(OT_PerPageListStapleEnd),
    O(OT_PerPageListHolePunch), O(OT_PerPageListTabPaper), D(DT_Dlg_PerPageEditListName), D(DT_Dlg_PerPagePunch),
    D(DT_Dlg_PerPageStaple), D(DT_Dlg_TabPaperSettings), O(OT_TabPaperNumofTab), O(OT_PerPageTabPosition),
    D(DT_Dlg_TabTextDetails), O(OT_TabTextOrientation), O(OT_TabTextPositionV), O(OT_TabTextPositionH),
    O(OT_TabTextFontStyle),
    // Watermarks/Forms page.
    D(DT_Property_4), D(DT_Dlg_HeaderFooter), D(DT_Dlg_HeaderFooterDevice), O(OT_HFE_SelectDevSetting),
    D(DT_Dlg_HeaderFooterEdit), O(OT_HFE_PagetoPrint), O(OT_HFE_TextColor), D(DT_Dlg_CopyProtect),
    D(DT_Dlg_CopyProtectEdit), D(DT_Dlg_CreateOvlForm), D(DT_Dlg_ImportOvlForm), D(DT_Dlg_ManageOvlForm),
    D(DT_Dlg_OverlayInfo), O(OT_Ovl_Pages), O(OT_Ovl_Placement), D(DT_Dlg_Watermark), O(OT_WM_Style),
    O(OT_WM_Color), O(OT_WM_Box), O(OT_HF_Type), O(OT_HF_PagetoPrint), O(OT_HF_Color), O(OT_HF_DatePagetoPrint),
    O(OT_HF_PrintPage), O(OT_CP_FixedStamp), O(OT_CP_RecordStamp), O(OT_CP_Date), O(OT_CP_Time), O(OT_CP_Color),
    O(OT_CP_Pattern), O(OT_CP_PatternSize), O(OT_CP_PatternOverWrite), O(OT_CP_Angle), D(DT_Dlg_DateTimeFormat),
    O(OT_DateFormat), O(OT_TimeFormat), D(DT_Dlg_DateTimePageEdit), O(OT_DPE_DateTimePagetoPrint),
    O(OT_DPE_DateTimeColor), O(OT_DPE_DateTimePosition), O(OT_DPE_PageNumPrintCover), O(OT_DPE_PageNumColor),
    O(OT_DPE_PageNumPosition), D(DT_Dlg_CPE_CP_ColorSetting), O(OT_CPE_CP_Color), D(DT_Dlg_CPE_SS_ColorSetting),
    O(OT_CPE_SS_Color), O(OT_CPE_String), O(OT_CPE_TextSize), O(OT_CPE_TextAngle), O(OT_CPE_CP_Effect),
    O(OT_CPE_CP_Placement), O(OT_CPE_CP_Pattern), O(OT_CPE_CP_Color2), O(OT_CPE_SS_Placement), O(OT_CPE_SS_Color2),
    D(DT_Dlg_DistributionNumEdit),
    // Quality page.
    D(DT_Property_6), D(DT_Dlg_ColorAdjust), D(DT_Dlg_ColorAdjust_Matching), D(DT_Dlg_ColorAdjust_Balance),
    D(DT_Dlg_ColorAdjust_Other), D(DT_Dlg_ColorAdjust_Figure), D(DT_Dlg_ColorAdjust_IccProf), O(OT_ColAdj_RGBProf),
    O(OT_ColAdj_DestinationProf), O(OT_ColAdj_SimulationProf), O(OT_ColAdj_Simu_CMYKGray), O(OT_ColAdj_EachObject),
    O(OT_ColAdj_ColorMatchType), O(OT_ColAdj_PureBlack), O(OT_ColAdj_Screen), O(OT_ColAdj_Smoothing),
    O(OT_ColAdj_MatchBalance), O(OT_ColAdj_ScreenSmooth), D(DT_Dlg_ICM), D(DT_Dlg_ColorSetting),
    H(ColorAndWatermarkLists), D(DT_Dlg_ManageProfile), D(DT_Dlg_FontSetting), O(OT_SelectColor), O(OT_TwoColors),
    O(OT_Pattern), O(OT_ImageCompression), O(OT_FontDownload),
    // Other page, version, cover page.
    D(DT_Property_Other), D(DT_Dlg_VersionInfo), D(DT_Prop_Version), D(DT_Property_13), D(DT_Dlg_UserAuthenticationSetting),
    D(DT_Dlg_AccountTrackSetting), D(DT_Dlg_EmailAddressSetting),
    // Device sheet.
    D(DT_Property_10), D(DT_Dlg_PaperSourceTraySetting), D(DT_Dlg_PaperSourceTraySetting), D(DT_Dlg_AcquisitionSetting),
    H(DeviceOptions), O(OT_Marvisto), D(DT_Property_11), D(DT_Dlg_CustomPaper), D(DT_Dlg_Consumables),
};
// clang-format on

// Whether a step only gives the pages and dialogs their texts (the display and option tables and the
// hooks that hand their texts on), which a caller that shows no page never reads: those steps run
// when the texts are first read (EnsureModelTexts), the others at attach.
bool TextStep(const LOADSTEP& s)
{
    // A hook that is not named here runs in the record pass, before any display or option table is
    // read from the file. One that copies texts out of those tables must therefore be added to
    // this list, or it would copy them too early. ModelList steps are never text steps, since they
    // write into rows that hang on the record.
    return s.kind == Step::Disp || s.kind == Step::Option ||
           (s.kind == Step::Hook && (s.hook == NupCopies || s.hook == NupStyleCopies ||
                                     s.hook == NupStyleDialogOverride || s.hook == PerPageColumns));
}

void RunStep(VPDFILE* vf, const LOADSTEP& s)
{
    switch (s.kind) {
    case Step::Disp: {
        const DISPTABLEINFO& t = DispTableInfo(static_cast<DispTableId>(s.id));
        // A table without a section has nothing to read from the file, so its rows are neither
        // loaded nor handed on.
        if (t.section) {
            LoadDispStrings(vf, t.section, t.rows);
            // Must follow the load, as it passes on the texts just read.
            HandOnDispTexts(static_cast<DispTableId>(s.id));
        }
        break;
    }
    case Step::Option:
        LoadOptionTable(vf, static_cast<OptionTableId>(s.id));
        break;
    case Step::ModelList: {
        void* rows = nullptr;
        // Copies the list pointer out of the record by its byte offset, so that one step kind
        // serves lists of different row types, such as FINISHROW and MEDIAROW. The record must
        // exist here; LoadModelRecord returns before walking the steps when there is none.
        std::memcpy(&rows, reinterpret_cast<const BYTE*>(GetModelInfo()) + s.listOffset, sizeof rows);
        // A null pointer means that the record has no such list, and the step does nothing.
        if (rows) {
            LoadOptionTexts(vf, s.section, rows, s.rowSize, s.listKind);
        }
        break;
    }
    case Step::Hook:
        s.hook(vf);
        break;
    }
}

}  // namespace

// Opens the file, runs the record pass only and closes it again. The display and option texts are
// left to LoadModelDescriptionTexts, which opens the file a second time.
void LoadModelDescription(HMODULE self)
{
    static const char kConsequence[] = "the driver runs without the model's papers, options and texts";
    VPDFILE* vf = Vpd_OpenBeside(self, u"ZUNTAR_D.VPD", Vpd_CheckLongSections, kConsequence);
    if (!vf) {
        return;
    }
    LoadModelRecord(vf, self);
    // Logged only when there is no record and the check returns nothing for the file either. It
    // has to come before Vpd_Close, because the path is taken from the open file.
    if (!GetModelInfo() && !Vpd_CheckLongSections(vf)) {
        LogFileProblem(vf->wszPath, "it holds no model record", kConsequence);
    }
    Vpd_Close(vf);
    // These defaults need just the record, so they can follow the closing of the file. They belong
    // to this entry alone: LoadModelFile does not set them.
    if (MODELINFO* model = GetModelInfo()) {
        SetLocalePaperDefaults(model);
        SetTabPaperDefaults(model);
    }
}

void LoadModelDescriptionTexts(HMODULE self)
{
    // Without a record the text pass must not run, because some of its hooks hand GetModelInfo()
    // on.
    if (!GetModelInfo()) {
        return;
    }
    VPDFILE* vf =
        Vpd_OpenBeside(self, u"ZUNTAR_D.VPD", Vpd_CheckLongSections, "the pages and dialogs show their built-in texts");
    // Returning here, as above, means that LoadModelTexts is not reached and so does not note the
    // texts as built.
    if (!vf) {
        return;
    }
    LoadModelTexts(vf);
    Vpd_Close(vf);
}

// Runs both passes on a file that the caller has opened and still has to close. LoadModelRecord
// returns no result, so its success is read from GetModelInfo.
void LoadModelFile(VPDFILE* vf, HMODULE self)
{
    LoadModelRecord(vf, self);
    if (GetModelInfo()) {
        LoadModelTexts(vf);
    }
}

void LoadModelTexts(VPDFILE* vf)
{
    // Noted before the first step, so the texts already count as built while the steps are
    // running.
    NoteTableBuilt(LazyTable::Texts);
    // The same list with the opposite test to LoadModelRecord's, so each step belongs to exactly
    // one pass. Order matters within it: OT_Nup is loaded before NupCopies, and DT_Dlg_SetNupStyle
    // before the override that has to win over it.
    for (const LOADSTEP& s : kLoadOrder) {
        if (TextStep(s)) {
            RunStep(vf, s);
        }
    }
    // These four are not steps of the list and read the same open file after it.
    LoadMsgTables(vf);
    LoadTabHintTexts(vf);
    LoadSprinstErrMsg(vf);
    LoadAuthResultMsgs(vf);
}

void LoadModelRecord(VPDFILE* vf, HMODULE self)
{
    MODELINFO* const model = BuildModelInfo(vf);
    // Stored even when null, so that a failed build does not leave an earlier record current. It
    // is stored this early because the list steps and several hooks fetch it through GetModelInfo
    // rather than as an argument.
    SetModelInfo(model);
    if (!model) {
        return;
    }
    ReadModelVersions(vf);
    LoadInputRules(vf, model);

    // One paper key serves both the page defaults and the device option defaults below, so the two
    // start from the same paper.
    char paperKey[32];
    GetLocaleDefaultPaperKey(model, paperKey);
    LoadUiSettingDefaults(vf, model, paperKey, self, u"ZUNTAR_F.DLL");
    // The old image is reset before the new defaults are loaded, not after, which would undo the
    // load.
    ResetDevOptionDefaultImage();
    LoadDevOptionDefaults(vf, paperKey);
    InitBindingEdgeKey(model, GetSettingsTemplate());
    LoadStaplePunchPictures(model);

    // Runs the model lists and the hooks that are not text hooks, in list order. The list steps
    // find their rows through the record stored above.
    for (const LOADSTEP& s : kLoadOrder) {
        if (!TextStep(s)) {
            RunStep(vf, s);
        }
    }

    ReadModelSettings(vf);
    // The three colour destination tables, for text, images and graphics, are read only when this
    // feature has the value 3; with any other value this function loads none of them.
    if (model->aFeature[MF_ColorSetting] == 3) {
        LoadColorDestTable(vf, kColorKindText);
        LoadColorDestTable(vf, kColorKindImage);
        LoadColorDestTable(vf, kColorKindGraphics);
    }
    LoadUIEncryptionSettings(vf);
    // Built last, when the record is complete and the steps above have run.
    SetMediaListSet(BuildMediaListSet(vf, model));
}

namespace {

// The part common to both public resets. It does not call SetModelInfo; the record is replaced
// when LoadModelRecord stores the next one.
void ResetModelTablesBesideOptions()
{
    ResetDispTables();
    ResetColorLists();
    ResetWatermarkLists();
    ResetRangeLimits();
    ResetModelSettings();
    ResetUiSettingDefaults();
    ResetDevOptionDefaultImage();
    SetUIEncryptionSettings(nullptr);
}

}  // namespace

// Resets everything at once, the option tables included.
void ResetModelTables()
{
    ResetModelTablesBesideOptions();
    ResetOptionTables();
}

// Differs from ResetModelTables only in the last call, which leaves the option tables to be reset
// at their first use. This fits the loading, where option tables are filled by the text pass and
// not at attach.
void ResetModelTablesForAttach()
{
    ResetModelTablesBesideOptions();
    ResetOptionTablesAtFirstUse();
}
