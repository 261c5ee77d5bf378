// DoConstraints on the sample model and its rules: what is refused, forced, asked, restricted and
// greyed, seen through the settings and the recorded list of effects; bind-only calls, set-up
// calls (control 0), DisplayConstMsg, the user-paper second pass and empty value keys on rule
// files of their own.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/model/dev_options.h"
#include "dproc/sheet/cst_effects.h"
#include "dproc/constraints/cst_eval.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/constraints/pps_lists.h"
#include "dproc/constraints/pps_slots.h"
#include "dproc/exports.h"
#include "dproc/presets/easyset_list.h"
#include "dproc/sheet/page_services.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/sheet_host.h"
#include "dproc/sheet/stop_icons.h"
#include "dproc/startup/model_loader.h"
#include "dproc/store/ovl_form_list.h"
#include "dproc/store/watermark_store.h"
#include "dproc/tests/devmode_fixture.h"
#include "dproc/texts/hint_list.h"
#include "dproc/texts/option_texts.h"
#include "testkit/testkit.h"
#include "testkit/ui.h"
#include "testsupport/device_options.h"
#include "vpdc/vpdc.h"
#include "winplat/commctrl.h"

namespace {

// Option ids of the sample model.
constexpr SHORT kMediaPlain = 256;
constexpr SHORT kMediaOHP = 270;
constexpr SHORT kMediaLabels = 271;
constexpr SHORT kMediaEnvelope = 277;
constexpr BYTE kStapleOff = 0;
constexpr BYTE kOneStapleLeftTop = 3;
constexpr BYTE kPunchOff = 0;
constexpr BYTE kTwoHolesLeft = 4;
constexpr BYTE kSimplex = 1;
constexpr BYTE kDuplex = 2;
constexpr BYTE kBooklet = 3;
constexpr BYTE kOutputPrint = 0;
constexpr BYTE kOutputSecurePrint = 3;
constexpr SHORT kA4 = 9;
constexpr SHORT kA3 = 8;
constexpr LONG kAutoTray = 7;

// Pages and controls the rules of the sample model reach.
constexpr LONG kBasicPage = 100;
constexpr LONG kLayoutPage = 101;
constexpr LONG kFinishingPage = 110;
constexpr UINT kPaperSizeCtrl = 1000;
constexpr UINT kMediaTypeCtrl = 1003;
constexpr UINT kDoubleSidesCtrl = 1286;
constexpr UINT kStapleCtrl = 1047;
constexpr UINT kNupCtrl = 1025;
constexpr UINT kInTrayCtrl = 1006;
// The per-tray media dialog and its tray list.
constexpr LONG kTrayMediaDialog = 130;
constexpr UINT kTrayMediaListCtrl = 1848;

const std::u16string kChgHeader = u"To use this setting, the following settings will be changed:";
// The per-page question's first line (ChgMessageStr 147), which ends in a backslash-n of its own.
const std::u16string kPpsHeader =
    u"To use these settings for the selected pages, the following settings will be changed:";
// The per-page information box (MessageStr 400, caption 8).
const std::u16string kPpsInfo = u"The settings of some pages of the per-page settings list were changed to fit the "
                                u"other settings. \nCheck the per-page settings.";

// Option lists the sample's feature table lacks, hung on a row for one test: the orientations, the
// N-up layouts with the posters, and print types that carry a display item id and a shown flag.
const OPTIONROW kOrientations[] = {OptionRow("Portrait", 1), OptionRow("Landscape", 2), OptionEndRow()};
const OPTIONROW kNupLayouts[] = {OptionRow("2up", 1), OptionRow("4up", 2), OptionRow("2x2", 7),
                                 OptionRow("3x3", 8), OptionRow("4x4", 9), OptionEndRow()};
struct PrintTypeRow {
    OPTIONHEAD hd;
    LONG nItem;  // the combo item that shows the option
    BYTE bShown;
    BYTE abPad[3];
};
constexpr PrintTypeRow PrintType(const char* key, LONG id, LONG item, BYTE shown)
{
    PrintTypeRow r = OptionRow<PrintTypeRow>(key, id);
    r.nItem = item;
    r.bShown = shown;
    return r;
}

std::vector<uint8_t> CompileRules(const std::string& body)
{
    vpdc::CompileResult r = vpdc::CompileText("container rules\nversion \"7\"\n" + body, "rules.vpds");
    for (const auto& e : r.errors) {
        ADD_FAILURE() << e.Text();
    }
    return r.bytes;
}

std::string Key(const WCHAR* k)
{
    std::string s;
    for (int i = 0; i < kCstKeyChars && k[i]; ++i) {
        s += static_cast<char>(k[i]);
    }
    return s;
}

class DoConstraintsTest : public dproctest::DevModeTest {
protected:
    void TearDown() override
    {
        if (dlg_) {
            DestroyWindow(dlg_);
        }
        SetCstEffectRecording(false);
        ui_.reset();
        GetTrayMediaEditState() = TrayMediaEditState{};
        GetPerPageEditState() = PerPageEditState{};
        GetCstCallContext().ppsColumn = -2;
        for (INTERSHEETLIST* l : lists_) {
            FreeInterSheetList(l);
        }
        DevModeTest::TearDown();
    }

    // A sheet hosted by another program (a plug-in page) on this sheet's printer and settings.
    struct PlugInHost {
        HostedSheet sheet{};
        DEVMODEW publicDm{};
        OEMCUIPPARAM param{};
        LPARAM Context() { return reinterpret_cast<LPARAM>(&sheet); }
    };
    std::unique_ptr<PlugInHost> HostOnOwnSettings()
    {
        auto h = std::make_unique<PlugInHost>();
        h->param.hPrinter = printer_;
        h->param.pPublicDM = &h->publicDm;
        h->param.pOEMDM = &Oem();
        h->sheet.byForm = 1;
        h->sheet.byKind = kHostPlugIn;
        h->sheet.record.pParam = &h->param;
        return h;
    }

    // Attaches on the sample model with its own rules, or with `rules` as the rule file.
    void Start(const std::string* rules = nullptr)
    {
        if (rules) {
            Populate({"ZUNTAR_D.VPD", "ZUNTAR_C.VPD"}, nullptr);
            Write("ZUNTAR_D.VPD", dproctest::CompileSampleModel({}));
            Write("ZUNTAR_C.VPD", CompileRules(*rules));
            Attach();
        } else {
            AttachModel(edits_);
        }
        bundle_ = NewBundle();
        session_ = std::make_unique<SHEETINSTANCE>();
        session_->pCurBundle = bundle_.get();
        session_->hPrinter = printer_;
        ctx_.lParam = reinterpret_cast<LPARAM>(session_.get());
        testkit::DialogTemplate tmpl(WS_POPUP, 300, 200);
        std::vector<UINT> ids = {1000u, 1003u, 1006u, 1020u, 1023u, 1025u, 1046u, 1047u, 1050u, 1138u, 1286u};
        ids.insert(ids.end(), extraCtrls_.begin(), extraCtrls_.end());
        for (UINT id : ids) {
            tmpl.Control(u"BUTTON", u"", id, WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0, 0, 10, 10);
        }
        dlg_ = CreateDialogIndirectParamW(
            nullptr, tmpl.Get(), nullptr, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
        ASSERT_NE(dlg_, nullptr);
        SetWindowLongPtrW(dlg_, DWLP_USER, reinterpret_cast<LONG_PTR>(&ctx_));
        Page(kBasicPage);
        OEMDEV& o = Oem();
        o.nDefaultSource = static_cast<SHORT>(kAutoTray);
        o.PTInfoAuto.nPaperType2 = kMediaPlain;
        o.nPaperSize = kA4;
        o.nOrientation = 1;
        o.bNup = 0;
        o.nDuplex = kSimplex;
        o.nStapleMode = kStapleOff;
        o.nPunchNum = kPunchOff;
        o.nOutputMethod = kOutputPrint;
        Dev().DisplayConstMsg = 1;
        // The booklet finisher and the punch kit installed: the finishing rules of the media and
        // the binding edge act alone.
        if (!rules) {
            SelectOption("OpOutTrayUnit", "OpOutTrayUnit2");
            SelectOption("OpPunchKit", "OpPunchKit1");
        }
        SetCstEffectRecording(true);
        ui_ = std::make_unique<testkit::UiScript>();
    }
    // The value of an installable option, as the Device Options page stores it.
    void SelectOption(const char* option, const char* value)
    {
        sampletest::SelectDeviceOption(Dev(), GetDevOptionDefs(), option, value);
    }
    void Page(LONG id) { SetWindowLongPtrW(dlg_, GWLP_ID, id); }
    OEMDEV& Oem() { return bundle_->docDMode.oemDev; }
    DEVOPTION& Dev() { return bundle_->devDMode.DevOption; }
    LONG Call(UINT ctrl, BOOL bindOnly = FALSE) { return DoConstraints(bindOnly, dlg_, nullptr, ctrl, -1); }

    LONG RowOf(const char* key, const char* value = nullptr) const
    {
        const FEATUREITEM* t = GetFeatureItemTbl();
        for (LONG k = 0; t && t[k].szFeature[0]; ++k) {
            if (Key(t[k].szFeature) == key && (!value || Key(t[k].szValue) == value)) {
                return k;
            }
        }
        ADD_FAILURE() << "no row " << key;
        return -1;
    }
    std::vector<CstEffect> Effects(CstEffectKind kind) const
    {
        std::vector<CstEffect> out;
        for (const CstEffect& e : GetCstEffects()) {
            if (e.kind == kind) {
                out.push_back(e);
            }
        }
        return out;
    }
    // The last enable effect of a row: 1 enabled, 0 disabled, -1 none.
    LONG EnableOf(LONG row) const
    {
        LONG state = -1;
        for (const CstEffect& e : GetCstEffects()) {
            if (e.kind == CstEffectKind::Enable && e.row == row) {
                state = e.value;
            }
        }
        return state;
    }
    LONG GreyedFlag(const char* key, LONG optionId) const
    {
        const FEATUREITEM& r = GetFeatureItemTbl()[RowOf(key)];
        for (LONG pos = 0;; ++pos) {
            const OPTIONHEAD* o = OptionAt(r.pOptions, pos);
            if (!o) {
                ADD_FAILURE() << key << " has no option " << optionId;
                return -1;
            }
            if (o->nId == optionId) {
                return o->nFlag;
            }
        }
    }

    // A per-page list of rows with the given staple codes (and media-free defaults otherwise), kept
    // until the end of the test.
    INTERSHEETLIST* PerPageList(const std::vector<SHORT>& staples)
    {
        auto* list = static_cast<INTERSHEETLIST*>(GlobalAlloc(GPTR, sizeof(INTERSHEETLIST)));
        for (SHORT st : staples) {
            ISPERPAGE row{};
            row.nPrintType = 1;
            row.nStaple = st;
            EXPECT_TRUE(AddInterSheetPage(list, &row));
        }
        lists_.push_back(list);
        return list;
    }
    // The row as the rules would correct it.
    ISPERPAGE SlotRow(int list, int row)
    {
        ISPERPAGE out{};
        const PPSCSTSLOT* slot = GetPpsCstSlot(list, row);
        EXPECT_NE(slot, nullptr);
        if (slot && slot->hRow) {
            std::memcpy(&out, GlobalLock(slot->hRow), sizeof out);
            GlobalUnlock(slot->hRow);
        }
        return out;
    }
    std::vector<LONG> SlotNumbers(int list, int row)
    {
        const PPSCSTSLOT* slot = GetPpsCstSlot(list, row);
        return slot ? std::vector<LONG>(slot->pMsgNumbers, slot->pMsgNumbers + slot->nMsgCount) : std::vector<LONG>{};
    }

    // The next message box whose text holds `match` is answered with `button` (unanswered boxes
    // take their default button, Yes).
    void Answer(const std::u16string& match, int button) { ui_->AnswerMessageBox(match, button); }

    std::unique_ptr<testkit::UiScript> ui_;
    std::vector<INTERSHEETLIST*> lists_;
    std::vector<UINT> extraCtrls_;  // controls the window has besides the common ones
    dproctest::Edits edits_;        // changes to the sample model
    std::unique_ptr<SELFDMODE> bundle_;
    std::unique_ptr<SHEETINSTANCE> session_;
    UICONTEXT ctx_{};
    HWND dlg_ = nullptr;
};

// In the per-tray media dialog a change of its tray, or of the media type of a tray other than the
// job's input tray, is judged with the media type being edited there; the media type of the job's
// own tray and other controls are judged with the settings' media type. The settings' media type is
// the same after the call.
TEST_F(DoConstraintsTest, TrayMediaDialogJudgesTheEditedMedia)
{
    extraCtrls_ = {kTrayMediaListCtrl};
    Start();
    Page(kTrayMediaDialog);
    struct Case {
        const char* name;
        UINT ctrl;
        WORD editTray;
        SHORT editMedia;
        SHORT settingsMedia;
        BYTE wantStaple;
        bool asked;
    };
    const Case cases[] = {
        {"tray changed, transparency edited", kInTrayCtrl, 1, kMediaOHP, kMediaPlain, kStapleOff, true},
        {"tray changed, plain paper edited", kInTrayCtrl, 1, kMediaPlain, kMediaOHP, kOneStapleLeftTop, false},
        {"media of another tray", kMediaTypeCtrl, 1, kMediaOHP, kMediaPlain, kStapleOff, true},
        {"media of another tray, plain paper", kMediaTypeCtrl, 2, kMediaPlain, kMediaOHP, kOneStapleLeftTop, false},
        {"media of the job's tray", kMediaTypeCtrl, kAutoTray, kMediaOHP, kMediaPlain, kOneStapleLeftTop, false},
        {"media of the job's tray, settings on transparency", kMediaTypeCtrl, kAutoTray, kMediaPlain, kMediaOHP,
         kStapleOff, true},
        {"another control", kNupCtrl, 1, kMediaOHP, kMediaPlain, kOneStapleLeftTop, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearCstEffects();
        GetTrayMediaEditState() = TrayMediaEditState{c.editTray, static_cast<WORD>(c.editMedia)};
        Oem().PTInfoAuto.nPaperType2 = c.settingsMedia;
        Oem().nStapleMode = kOneStapleLeftTop;
        EXPECT_EQ(Call(c.ctrl), CST_DONE);
        EXPECT_EQ(Oem().nStapleMode, c.wantStaple);
        EXPECT_EQ(Oem().PTInfoAuto.nPaperType2, c.settingsMedia);
        const auto questions = Effects(CstEffectKind::Question);
        ASSERT_EQ(questions.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(questions[0].text, kChgHeader + u"Staple will be set to Off.");
        }
    }
}

// In the per-tray media dialog, after its tray changed, a control rule is judged whatever control
// it names, and is skipped when the table has no "MediaType" row.
TEST_F(DoConstraintsTest, TrayMediaDialogWithoutMediaTypeRow)
{
    const std::string rules = "rule control\n"
                              "    target Staple_op StapleOff\n"
                              "    value Staple_op StapleOff\n"
                              "    if Staple_op StapleOff ne\n"
                              "    expr 0 end\n"
                              "    action guard\n";
    extraCtrls_ = {kTrayMediaListCtrl};
    Start(&rules);
    Page(kTrayMediaDialog);
    GetTrayMediaEditState() = TrayMediaEditState{1, static_cast<WORD>(kMediaPlain)};
    FEATUREITEM& media = GetFeatureItemTbl()[RowOf("MediaType")];
    struct Case {
        const char* name;
        WCHAR keyEnd;  // the character after "MediaType" in the row's key
        BYTE wantStaple;
    };
    const Case cases[] = {
        {"with the row", 0, kStapleOff},
        {"without the row", u'X', kOneStapleLeftTop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        media.szFeature[9] = c.keyEnd;
        Oem().nStapleMode = kOneStapleLeftTop;
        EXPECT_EQ(Call(kInTrayCtrl), CST_DONE);
        EXPECT_EQ(Oem().nStapleMode, c.wantStaple);
    }
    media.szFeature[9] = 0;
}

// Outside the per-tray media dialog the edited media type plays no part.
TEST_F(DoConstraintsTest, EditedMediaOutsideTheTrayMediaDialog)
{
    Start();
    for (UINT ctrl : {kInTrayCtrl, kMediaTypeCtrl}) {
        SCOPED_TRACE(ctrl);
        ClearCstEffects();
        GetTrayMediaEditState() = TrayMediaEditState{1, static_cast<WORD>(kMediaOHP)};
        Oem().PTInfoAuto.nPaperType2 = kMediaPlain;
        Oem().nStapleMode = kOneStapleLeftTop;
        EXPECT_EQ(Call(ctrl), CST_DONE);
        EXPECT_EQ(Oem().nStapleMode, kOneStapleLeftTop);
        EXPECT_TRUE(Effects(CstEffectKind::Question).empty());
    }
}

// A bind-only call binds every feature to the window's settings and returns CST_NONE: no rule is
// evaluated, nothing is forced, no effect reaches the window.
TEST_F(DoConstraintsTest, BindOnlyBindsAndDoesNothingElse)
{
    Start();
    Oem().PTInfoAuto.nPaperType2 = kMediaOHP;
    Oem().nStapleMode = kOneStapleLeftTop;
    const OEMDEV before = Oem();
    EXPECT_EQ(Call(kMediaTypeCtrl, TRUE), CST_NONE);
    EXPECT_EQ(Call(0, TRUE), CST_NONE);
    EXPECT_EQ(std::memcmp(&before, &Oem(), sizeof before), 0);
    EXPECT_TRUE(GetCstEffects().empty());
    const FEATUREITEM* t = GetFeatureItemTbl();
    EXPECT_EQ(t[RowOf("PaperSize")].pField, &Oem().nPaperSize);
    EXPECT_EQ(t[RowOf("DisplayConstMsg")].pField, &Dev().DisplayConstMsg);
    EXPECT_EQ(t[RowOf("Staple_op")].nForced, -1);
}

// A window without page context gets CST_NONE and binds nothing.
TEST_F(DoConstraintsTest, WindowWithoutContext)
{
    Start();
    Call(0, TRUE);
    SetWindowLongPtrW(dlg_, DWLP_USER, 0);
    Oem().PTInfoAuto.nPaperType2 = kMediaOHP;
    Oem().nStapleMode = kOneStapleLeftTop;
    EXPECT_EQ(Call(kMediaTypeCtrl), CST_NONE);
    EXPECT_EQ(Oem().nStapleMode, kOneStapleLeftTop);
    EXPECT_TRUE(GetCstEffects().empty());
    EXPECT_EQ(DoConstraints(FALSE, nullptr, nullptr, 0, -1), CST_NONE);
}

// Staple and hole punch on transparencies and envelopes: the change of media asks first (the
// question names every setting that changes, the header once), then forces them off; the staple
// and punch controls are disabled while the media is chosen.
TEST_F(DoConstraintsTest, NoStapleOrPunchOnTransparenciesAndEnvelopes)
{
    Start();
    struct Case {
        const char* name;
        SHORT media;
        BYTE staple;
        BYTE punch;
        std::u16string question;
    };
    const Case cases[] = {
        {"staple on transparency", kMediaOHP, kOneStapleLeftTop, kPunchOff, kChgHeader + u"Staple will be set to Off."},
        {"punch on envelope", kMediaEnvelope, kStapleOff, kTwoHolesLeft,
         kChgHeader + u"Hole Punch will be set to Off."},
        {"both on transparency", kMediaOHP, kOneStapleLeftTop, kTwoHolesLeft,
         kChgHeader + u"Staple will be set to Off.\r\nHole Punch will be set to Off."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearCstEffects();
        Oem().PTInfoAuto.nPaperType2 = c.media;
        Oem().nStapleMode = c.staple;
        Oem().nPunchNum = c.punch;
        EXPECT_EQ(Call(kMediaTypeCtrl), CST_DONE);
        const auto questions = Effects(CstEffectKind::Question);
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0].text, c.question);
        EXPECT_EQ(Oem().nStapleMode, kStapleOff);
        EXPECT_EQ(Oem().nPunchNum, kPunchOff);
        EXPECT_EQ(EnableOf(RowOf("Staple_op")), 0);
        EXPECT_EQ(EnableOf(RowOf("HolePunch_op")), 0);
    }
    // Back on plain paper the controls are enabled again and nothing is asked.
    ClearCstEffects();
    Oem().PTInfoAuto.nPaperType2 = kMediaPlain;
    Oem().nStapleMode = kOneStapleLeftTop;
    EXPECT_EQ(Call(kMediaTypeCtrl), CST_DONE);
    EXPECT_TRUE(Effects(CstEffectKind::Question).empty());
    EXPECT_EQ(Oem().nStapleMode, kOneStapleLeftTop);
    EXPECT_EQ(EnableOf(RowOf("Staple_op")), 1);
}

// The sample model's finisher rules: staple, hole punch and folding that the installed options
// cannot do are turned off (set up silently, as the sheet opens) and their lists disabled; what the
// options can do is kept.
TEST_F(DoConstraintsTest, FinishingTheInstalledOptionsCannotDoIsTurnedOff)
{
    extraCtrls_ = {1053};  // the folding list
    Start();
    constexpr BYTE kHalfFold = 3;
    struct Case {
        const char* name;
        const char* outTray;  // OpOutTrayUnit's value
        const char* punchKit;
        BYTE staple, punch, fold;  // kept (else turned off)
    };
    const Case cases[] = {
        {"no finisher", "DisOpOutTrayUnit", "OpPunchKit1", 0, 0, 0},
        {"the inner tray only", "OpOutTrayUnit4", "OpPunchKit1", 0, 0, 0},
        {"a staple finisher without the punch kit", "OpOutTrayUnit1", "DisOpPunchKit", 1, 0, 0},
        {"a staple finisher with the punch kit", "OpOutTrayUnit1", "OpPunchKit1", 1, 1, 0},
        {"the booklet finisher with the punch kit", "OpOutTrayUnit2", "OpPunchKit1", 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectOption("OpOutTrayUnit", c.outTray);
        SelectOption("OpPunchKit", c.punchKit);
        Page(kFinishingPage);
        ClearCstEffects();
        Oem().bStaple = 1;
        Oem().nStapleMode = kOneStapleLeftTop;
        Oem().bPunch = 1;
        Oem().nPunchNum = kTwoHolesLeft;
        Oem().bFolding = 1;
        Oem().nFoldingMode = kHalfFold;
        EXPECT_EQ(Call(0), CST_DONE);
        EXPECT_EQ(Oem().nStapleMode, c.staple ? kOneStapleLeftTop : kStapleOff);
        EXPECT_EQ(Oem().nPunchNum, c.punch ? kTwoHolesLeft : kPunchOff);
        EXPECT_EQ(Oem().nFoldingMode, c.fold ? kHalfFold : 0);
        EXPECT_EQ(EnableOf(RowOf("Staple_op")), c.staple ? 1 : 0);
        EXPECT_EQ(EnableOf(RowOf("HolePunch_op")), c.punch ? 1 : 0);
        EXPECT_EQ(EnableOf(RowOf("Folding_op")), c.fold ? 1 : 0);
    }
}

// No to the question: nothing is forced and the caller is told to undo the change; the staple and
// punch values do not stay pending.
TEST_F(DoConstraintsTest, DeclinedQuestion)
{
    Start();
    Answer(kChgHeader, IDNO);
    Oem().PTInfoAuto.nPaperType2 = kMediaOHP;
    Oem().nStapleMode = kOneStapleLeftTop;
    EXPECT_EQ(Call(kMediaTypeCtrl), CST_DECLINED);
    EXPECT_EQ(Oem().nStapleMode, kOneStapleLeftTop);
    EXPECT_EQ(Effects(CstEffectKind::Question).size(), 1u);
    EXPECT_TRUE(Effects(CstEffectKind::ForcedValue).empty());
    EXPECT_EQ(GetFeatureItemTbl()[RowOf("Staple_op")].nForced, -1);
}

// Forced values without a question: at set-up (control 0) and with DisplayConstMsg off.
TEST_F(DoConstraintsTest, SilentForcing)
{
    Start();
    struct Case {
        const char* name;
        UINT ctrl;
        SHORT displayConstMsg;
    };
    for (const Case& c : {Case{"set-up call", 0, 1}, Case{"messages off", kMediaTypeCtrl, 0}}) {
        SCOPED_TRACE(c.name);
        ClearCstEffects();
        Dev().DisplayConstMsg = c.displayConstMsg;
        Oem().PTInfoAuto.nPaperType2 = kMediaOHP;
        Oem().nStapleMode = kOneStapleLeftTop;
        EXPECT_EQ(Call(c.ctrl), CST_DONE);
        EXPECT_EQ(Oem().nStapleMode, kStapleOff);
        EXPECT_TRUE(Effects(CstEffectKind::Question).empty());
        EXPECT_TRUE(Effects(CstEffectKind::Warning).empty());
        const auto forced = Effects(CstEffectKind::ForcedValue);
        ASSERT_EQ(forced.size(), 1u);
        EXPECT_EQ(forced[0].row, RowOf("Staple_op"));
        EXPECT_EQ(forced[0].value, kStapleOff);
    }
}

// Forcing rules without a question of their own: labels and transparencies print one-sided; a
// secure print on labels is printed at once. A rule whose condition does not hold forces nothing.
TEST_F(DoConstraintsTest, ForcedWithoutQuestion)
{
    Start();
    struct Case {
        const char* name;
        SHORT media;
        BYTE duplex;
        BYTE output;
        BYTE wantDuplex;
        BYTE wantOutput;
    };
    const Case cases[] = {
        {"duplex on labels", kMediaLabels, kDuplex, kOutputPrint, kSimplex, kOutputPrint},
        {"duplex on transparency", kMediaOHP, kDuplex, kOutputPrint, kSimplex, kOutputPrint},
        {"duplex on plain paper", kMediaPlain, kDuplex, kOutputPrint, kDuplex, kOutputPrint},
        {"secure print on labels", kMediaLabels, kSimplex, kOutputSecurePrint, kSimplex, kOutputPrint},
        {"secure print on plain paper", kMediaPlain, kSimplex, kOutputSecurePrint, kSimplex, kOutputSecurePrint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearCstEffects();
        Oem().PTInfoAuto.nPaperType2 = c.media;
        Oem().nDuplex = c.duplex;
        Oem().nOutputMethod = c.output;
        EXPECT_EQ(Call(kMediaTypeCtrl), CST_DONE);
        EXPECT_EQ(Oem().nDuplex, c.wantDuplex);
        EXPECT_EQ(Oem().nOutputMethod, c.wantOutput);
        EXPECT_TRUE(Effects(CstEffectKind::Question).empty());
    }
}

// A booklet disables the N-up choice; leaving the booklet enables it again.
TEST_F(DoConstraintsTest, BookletRestrictsNup)
{
    Start();
    Page(kLayoutPage);
    Oem().nDuplex = kBooklet;
    EXPECT_EQ(Call(kDoubleSidesCtrl), CST_DONE);
    EXPECT_EQ(EnableOf(RowOf("Nup_op")), 0);
    EXPECT_EQ(GetFeatureItemTbl()[RowOf("Nup_op")].bRestricted, 1);
    ClearCstEffects();
    Oem().nDuplex = kDuplex;
    EXPECT_EQ(Call(kDoubleSidesCtrl), CST_DONE);
    EXPECT_EQ(EnableOf(RowOf("Nup_op")), 1);
    EXPECT_EQ(GetFeatureItemTbl()[RowOf("Nup_op")].bRestricted, 0);
}

// A printer that spools RAW only has no booklet in a hosted sheet. What the check asks of the
// sheet's printer (its attributes, whether the user may administer it) is asked at the sheet's first
// check and kept in the sheet's work area: a change of the printer meanwhile reaches the next sheet,
// whose work area starts empty.
TEST_F(DoConstraintsTest, ThePrinterIsAskedOncePerSheet)
{
    Start();
    Page(kLayoutPage);
    auto host = HostOnOwnSettings();
    ctx_.lParam = host->Context();
    auto rawOnly = [](bool on) {
        HANDLE admin = testkit::OpenTestPrinter(kPrinter, PRINTER_ALL_ACCESS);
        ASSERT_NE(admin, nullptr);
        DWORD needed = 0;
        GetPrinterW(admin, 2, nullptr, 0, &needed);
        std::vector<BYTE> info(needed);
        ASSERT_TRUE(GetPrinterW(admin, 2, info.data(), needed, &needed));
        auto* p2 = reinterpret_cast<PRINTER_INFO_2W*>(info.data());
        p2->Attributes = on ? (p2->Attributes | 0x1000) : (p2->Attributes & ~DWORD{0x1000});  // RAW only
        ASSERT_TRUE(SetPrinterW(admin, 2, info.data(), 0));
        ClosePrinter(admin);
    };
    rawOnly(true);
    EXPECT_EQ(Call(0), CST_DONE);
    EXPECT_EQ(GreyedFlag("DoubleSides", kBooklet), 1);
    rawOnly(false);
    EXPECT_EQ(Call(0), CST_DONE);
    EXPECT_EQ(GreyedFlag("DoubleSides", kBooklet), 1) << "the sheet keeps its first answer";
    GetSheetWork(&ctx_)->nCstPrinterFacts = 0;  // the work area of a new sheet
    EXPECT_EQ(Call(0), CST_DONE);
    EXPECT_EQ(GreyedFlag("DoubleSides", kBooklet), 0);
    // A sheet without a printer has nothing to ask, whatever the work area holds.
    rawOnly(true);
    GetSheetWork(&ctx_)->nCstPrinterFacts = 0;
    EXPECT_EQ(Call(0), CST_DONE);
    host->param.hPrinter = nullptr;
    EXPECT_EQ(Call(0), CST_DONE);
    EXPECT_EQ(GreyedFlag("DoubleSides", kBooklet), 0);
    host->param.hPrinter = printer_;
    rawOnly(false);
}

// Option rules grey their option while they hold: booklet outside the A4 and Letter family,
// saddle stitch without booklet, top binding with hole punching, stapling on transparencies.
TEST_F(DoConstraintsTest, OptionRulesGreyTheirOption)
{
    Start();
    struct Case {
        const char* name;
        void (*set)(OEMDEV&);
        const char* key;
        LONG option;
        LONG greyed;
    };
    const Case cases[] = {
        {"booklet on A3", [](OEMDEV& o) { o.nPaperSize = kA3; }, "DoubleSides", kBooklet, 1},
        {"booklet on A4", [](OEMDEV& o) { o.nPaperSize = kA4; }, "DoubleSides", kBooklet, 0},
        {"saddle stitch without booklet", [](OEMDEV& o) { o.nDuplex = kDuplex; }, "Staple_op", 8, 1},
        {"saddle stitch with booklet", [](OEMDEV& o) { o.nDuplex = kBooklet; }, "Staple_op", 8, 0},
        {"top binding with punching", [](OEMDEV& o) { o.nPunchNum = kTwoHolesLeft; }, "BindingEdge_PRN_Portrait", 6, 1},
        {"top binding without punching", [](OEMDEV& o) { o.nPunchNum = kPunchOff; }, "BindingEdge_PRN_Portrait", 6, 0},
        {"staple on transparency", [](OEMDEV& o) { o.PTInfoAuto.nPaperType2 = kMediaOHP; }, "Staple_op",
         kOneStapleLeftTop, 1},
        {"staple on plain paper", [](OEMDEV& o) { o.PTInfoAuto.nPaperType2 = kMediaPlain; }, "Staple_op",
         kOneStapleLeftTop, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set(Oem());
        EXPECT_EQ(Call(0), CST_DONE);
        EXPECT_EQ(GreyedFlag(c.key, c.option), c.greyed);
        // A greyed option carries the rule's tip as its item tip.
        const LPWSTR tip = FindComboTipText(GetFeatureItemTbl()[RowOf(c.key)].nCtrlId, c.option);
        EXPECT_EQ(tip ? std::u16string(tip) : std::u16string(u"(none)"),
                  c.greyed ? u"This setting is not available with the current settings." : u"(none)");
    }
}

// Picking a greyed option is refused with the rule's warning (the header, then the message); the
// settings are left to the caller to undo. A booklet on A3 is refused in either order, each time
// naming the setting it conflicts with.
TEST_F(DoConstraintsTest, GreyedChoiceIsRefused)
{
    Start();
    struct Order {
        const char* name;
        int page;
        UINT ctrl;
        SHORT paper;
        BYTE printType;
        std::u16string warning;
    };
    const Order orders[] = {
        {"A3, then Booklet", kLayoutPage, kDoubleSidesCtrl, kA3, kBooklet,
         u"This setting cannot be used together with:Paper Size (a booklet is printed on A4, A5, Letter or "
         u"Statement paper)"},
        {"Booklet, then A3", kBasicPage, kPaperSizeCtrl, kA3, kBooklet,
         u"This setting cannot be used together with:Booklet"},
    };
    for (const Order& o : orders) {
        SCOPED_TRACE(o.name);
        Page(o.page);
        Oem().nPaperSize = o.ctrl == kPaperSizeCtrl ? kA4 : o.paper;
        Oem().nDuplex = o.ctrl == kPaperSizeCtrl ? o.printType : kDuplex;
        EXPECT_EQ(Call(0), CST_DONE);
        ClearCstEffects();
        Oem().nPaperSize = o.paper;
        Oem().nDuplex = o.printType;
        EXPECT_EQ(Call(o.ctrl), CST_REFUSED);
        const auto warnings = Effects(CstEffectKind::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].text, o.warning);
    }
    Page(kLayoutPage);
    Oem().nPaperSize = kA3;
    Oem().nDuplex = kDuplex;
    EXPECT_EQ(Call(0), CST_DONE);

    // Another choice of the same control stands.
    ClearCstEffects();
    Oem().nDuplex = kDuplex;
    EXPECT_EQ(Call(kDoubleSidesCtrl), CST_DONE);
    EXPECT_TRUE(Effects(CstEffectKind::Warning).empty());

    // Stapling on a transparency, from the finishing page.
    Page(kFinishingPage);
    Oem().PTInfoAuto.nPaperType2 = kMediaOHP;
    EXPECT_EQ(Call(0), CST_DONE);
    ClearCstEffects();
    Oem().nStapleMode = kOneStapleLeftTop;
    EXPECT_EQ(Call(kStapleCtrl), CST_REFUSED);
    ASSERT_EQ(Effects(CstEffectKind::Warning).size(), 1u);
    EXPECT_EQ(Effects(CstEffectKind::Warning)[0].text, u"This setting cannot be used together with:Staple");
}

// Hint rules add their hint numbers for the first condition's feature while they hold: the
// Finishing page says why stapling (2) and punching (3) are not offered while the installed
// options lack their units, whatever the settings (the rules have turned them off).
TEST_F(DoConstraintsTest, HintRules)
{
    Start();
    struct Case {
        const char* name;
        const char* outTray;
        const char* punchKit;
        std::vector<std::vector<LONG>> hints;
    };
    const Case cases[] = {
        {"the booklet finisher and the punch kit", "OpOutTrayUnit2", "OpPunchKit1", {}},
        {"a staple finisher without the punch kit", "OpOutTrayUnit1", "DisOpPunchKit", {{3}}},
        {"the inner tray only", "OpOutTrayUnit4", "OpPunchKit1", {{2}, {3}}},
        {"no finisher", "DisOpOutTrayUnit", "DisOpPunchKit", {{2}, {3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectOption("OpOutTrayUnit", c.outTray);
        SelectOption("OpPunchKit", c.punchKit);
        ClearCstEffects();
        Oem().nStapleMode = kOneStapleLeftTop;
        Oem().nPunchNum = kTwoHolesLeft;
        EXPECT_EQ(Call(0), CST_DONE);
        std::vector<std::vector<LONG>> hints;
        std::vector<DWORD> finishing;  // what the Finishing page's hint line will show
        for (const CstEffect& e : Effects(CstEffectKind::Hints)) {
            hints.push_back(e.numbers);
            finishing.insert(finishing.end(), e.numbers.begin(), e.numbers.end());
        }
        EXPECT_EQ(hints, c.hints);
        const HINTLIST* row = FindHintRow(kFinishingPage);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->bHasHints, finishing.empty() ? 0 : 1);
        ASSERT_EQ(row->nCount, static_cast<LONG>(finishing.size()));
        const auto* numbers = static_cast<const DWORD*>(GlobalLock(row->hNumbers));
        EXPECT_EQ(std::vector<DWORD>(numbers, numbers + row->nCount), finishing);
        GlobalUnlock(row->hNumbers);
    }
}

// An empty value key compares as 65532: with "ne" the rule always holds, with "eq" never; a rule
// naming a feature the table does not know is ignored in every phase.
TEST_F(DoConstraintsTest, EmptyValueKeysAndUnknownFeatures)
{
    const std::string rules = "rule control\n"
                              "    target Staple_op StapleOff\n"
                              "    value Staple_op StapleOff\n"
                              "    if MediaType \"\" ne\n"
                              "    expr 0 end\n"
                              "    action guard\n"
                              "rule control\n"
                              "    target HolePunch_op PunchOff\n"
                              "    value HolePunch_op PunchOff\n"
                              "    if MediaType \"\" eq\n"
                              "    expr 0 end\n"
                              "    action guard\n"
                              "rule control\n"
                              "    target DoubleSides Simplex\n"
                              "    value DoubleSides Simplex\n"
                              "    if NoSuchFeature On eq\n"
                              "    if MediaType MediaPlain eq\n"
                              "    expr 0 1 or end\n"
                              "    action guard\n"
                              "    action restrict\n";
    Start(&rules);
    Oem().nStapleMode = kOneStapleLeftTop;
    Oem().nPunchNum = kTwoHolesLeft;
    Oem().nDuplex = kDuplex;
    EXPECT_EQ(Call(0), CST_DONE);
    EXPECT_EQ(Oem().nStapleMode, kStapleOff) << "1006 with an empty key always holds";
    EXPECT_EQ(Oem().nPunchNum, kTwoHolesLeft) << "1005 with an empty key never holds";
    EXPECT_EQ(Oem().nDuplex, kDuplex) << "a rule with an unknown feature is ignored";
    EXPECT_EQ(EnableOf(RowOf("DoubleSides")), -1);
    LONG truth = 7;
    EXPECT_EQ(EvaluateRule(dlg_, 0, 2, 2, FALSE, nullptr, &truth), VK_UNKNOWN);
    EXPECT_EQ(truth, 7);
}

// A paper rule that is false in the first pass is tried again once the sheet's paper lists are
// built: a custom paper of the list counts as the user paper, and its size decides the size
// conditions.
TEST_F(DoConstraintsTest, UserPaperSecondPass)
{
    const std::string rules = "rule control\n"
                              "    target Staple_op StapleOff\n"
                              "    value Staple_op StapleOff\n"
                              "    if PaperSize UserPaper eq\n"
                              "    expr 0 end\n"
                              "    action guard\n"
                              "rule control\n"
                              "    target HolePunch_op PunchOff\n"
                              "    value HolePunch_op PunchOff\n"
                              "    if UserPaper_Width 2000 gt\n"
                              "    expr 0 end\n"
                              "    action guard\n";
    Start(&rules);
    // A custom paper in the model's paper list, as the pages add them when they fill the list.
    PAPERSIZEROW* list = GetModelInfo()->pPaperSize;
    ASSERT_NE(list, nullptr);
    PAPERSIZEROW saved = list[1];
    list[1].hd.nId = 515;
    list[1].nWidth = 2500;
    list[1].nLength = 3000;
    struct Case {
        const char* name;
        LONG listsBuilt;
        SHORT paper;
        LONG width;
        BYTE wantStaple;
        BYTE wantPunch;
    };
    const Case cases[] = {
        {"lists not built", 0, 515, 2500, kOneStapleLeftTop, kTwoHolesLeft},
        {"custom paper, wide", 1, 515, 2500, kStapleOff, kPunchOff},
        {"custom paper, narrow", 1, 515, 1500, kStapleOff, kTwoHolesLeft},
        {"a standard paper", 1, kA4, 2500, kOneStapleLeftTop, kTwoHolesLeft},
        {"custom code not in the list", 1, 516, 2500, kOneStapleLeftTop, kTwoHolesLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetSheetWork(&ctx_)->bPaperListsBuilt = c.listsBuilt;
        list[1].nWidth = c.width;
        Oem().nPaperSize = c.paper;
        Oem().sizInUserDefPaperMM.cx = 1000;
        Oem().nStapleMode = kOneStapleLeftTop;
        Oem().nPunchNum = kTwoHolesLeft;
        EXPECT_EQ(Call(0), CST_DONE);
        EXPECT_EQ(Oem().nStapleMode, c.wantStaple);
        EXPECT_EQ(Oem().nPunchNum, c.wantPunch);
    }
    list[1] = saved;
}

// Per-page lists outside the per-page dialog: the per-page rule (no staple on transparencies) marks
// every row it holds for, in every list and however long the list, writes the corrected staple into
// the rows' slot copies with the rule's message, marks the lists, and tells the user once when the
// changed control is one of the rule's earlier conditions.
TEST_F(DoConstraintsTest, PerPageRuleCorrectsEveryMatchingRow)
{
    Start();
    Oem().CoverMFP.bUsePerPageSet = 1;
    Oem().CoverMFP.nPerPageList = 2;
    std::vector<SHORT> staples(25, 0);
    for (int r : {0, 21, 24}) {
        staples[static_cast<size_t>(r)] = 1;
    }
    INTERSHEETLIST* longList = PerPageList(staples);
    INTERSHEETLIST* other = PerPageList({0, 1});
    GetSheetWork(&ctx_)->apPerPageLists[2] = longList;
    GetSheetWork(&ctx_)->apPerPageLists[5] = other;
    struct Case {
        const char* name;
        SHORT media;
        UINT ctrl;
        bool corrected;
        size_t infoBoxes;
    };
    const Case cases[] = {
        {"transparency, media changed", kMediaOHP, kMediaTypeCtrl, true, 1},
        {"transparency, set-up call", kMediaOHP, 0, true, 0},
        {"transparency, another control", kMediaOHP, kDoubleSidesCtrl, true, 0},
        {"plain paper", kMediaPlain, kMediaTypeCtrl, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearCstEffects();
        ui_->Forget();
        Oem().PTInfoAuto.nPaperType2 = c.media;
        EXPECT_EQ(Call(c.ctrl), CST_DONE);
        for (DWORD r = 0; r < longList->dwCount; ++r) {
            SCOPED_TRACE(r);
            const bool stapled = staples[r] != 0;
            EXPECT_EQ(longList->pPages[r].nCorrected, c.corrected && stapled ? 1 : 0);
            EXPECT_EQ(longList->pPages[r].nStaple, staples[r]);  // the row itself keeps its staple
            EXPECT_EQ(SlotRow(2, static_cast<int>(r)).nStaple, c.corrected ? 0 : staples[r]);
            EXPECT_EQ(SlotNumbers(2, static_cast<int>(r)),
                      (c.corrected && stapled ? std::vector<LONG>{2} : std::vector<LONG>{}));
        }
        EXPECT_EQ(other->pPages[0].nCorrected, 0);
        EXPECT_EQ(other->pPages[1].nCorrected, c.corrected ? 1 : 0);
        EXPECT_EQ(GreyedFlag("PerPageListName", 2), c.corrected ? 1 : 0);
        EXPECT_EQ(GreyedFlag("PerPageListName", 5), c.corrected ? 1 : 0);
        EXPECT_EQ(GreyedFlag("PerPageListName", 0), 0);
        EXPECT_EQ(Effects(CstEffectKind::PerPageInfo).size(), c.infoBoxes);
        EXPECT_TRUE(Effects(CstEffectKind::Question).empty());
        // The information box: MessageStr 400 with its line break, captioned by entry 8.
        const auto boxes = ui_->MessageBoxes();
        ASSERT_EQ(boxes.size(), c.infoBoxes);
        if (c.infoBoxes) {
            EXPECT_EQ(boxes[0].text, kPpsInfo);
            EXPECT_EQ(boxes[0].caption, u"Authentication");
            EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_ICONINFORMATION));
        }
    }
}

// In the per-page settings dialog a corrected current row is taken only when the user agrees: Yes
// puts the corrected row into the buffer (103), No marks the row declined (104).
TEST_F(DoConstraintsTest, PerPageQuestionInTheDialog)
{
    extraCtrls_ = {kPerPageListCtrl, kPerPageChangeCtrl};
    Start();
    Oem().PTInfoAuto.nPaperType2 = kMediaOHP;
    struct Case {
        const char* name;
        int answer;
        LONG result;
        SHORT bufferStaple;
        SHORT declined;
    };
    const Case cases[] = {
        {"yes", IDYES, CST_PPS_APPLIED, 0, 0},
        {"no", IDNO, CST_PPS_DECLINED, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearCstEffects();
        INTERSHEETLIST* list = PerPageList({1, 0});
        PerPageEditState& e = GetPerPageEditState();
        e = PerPageEditState{};
        e.workLists[0] = list;
        e.curList = 0;
        e.curRow = 1;
        e.buffer = list->pPages[0];
        Answer(u"Staple will be set to Off.", c.answer);
        // The set-up call corrects the row and leaves the correction pending.
        EXPECT_EQ(Call(0), CST_DONE);
        EXPECT_EQ(list->pPages[0].nCorrected, 1);
        EXPECT_EQ(list->pPages[1].nCorrected, 0);
        EXPECT_EQ(e.correctionPending, 1);
        EXPECT_TRUE(Effects(CstEffectKind::PerPageQuestion).empty());
        ClearCstEffects();
        ui_->Forget();
        EXPECT_EQ(Call(kPerPageListCtrl), c.result);
        const auto asked = Effects(CstEffectKind::PerPageQuestion);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, kPpsHeader + u" \nStaple will be set to Off.\n");
        // The box: the header's backslash-n turned into a line break, the caption of the table.
        const auto boxes = ui_->MessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, u"VORANTHEX QLM720 Series");
        EXPECT_EQ(boxes[0].text, kPpsHeader + u" \nStaple will be set to Off.\n");
        EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_ICONQUESTION | MB_YESNO));
        EXPECT_EQ(e.buffer.nStaple, c.bufferStaple);
        EXPECT_EQ(list->pPages[0].nDeclined, c.declined);
        EXPECT_EQ(e.declined, c.declined);
    }
}

// A change of a per-page setting in the dialog (control 1610) that breaks a per-page rule goes
// through the ordinary question and, on Yes, writes the value into the buffer and the working row.
TEST_F(DoConstraintsTest, PerPageChangeIsForcedInTheBuffer)
{
    extraCtrls_ = {kPerPageListCtrl, kPerPageChangeCtrl};
    Start();
    Oem().PTInfoAuto.nPaperType2 = kMediaOHP;
    INTERSHEETLIST* list = PerPageList({0, 0});
    PerPageEditState& e = GetPerPageEditState();
    e.workLists[0] = list;
    e.curList = 0;
    e.curRow = 2;
    e.buffer = list->pPages[1];
    e.buffer.nStaple = 1;  // the user just chose to staple this row
    GetCstCallContext().ppsColumn = 3;
    EXPECT_EQ(Call(kPerPageChangeCtrl), CST_DONE);
    const auto questions = Effects(CstEffectKind::Question);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].text, kChgHeader + u"Staple will be set to Off.");
    EXPECT_EQ(e.buffer.nStaple, 0);
    EXPECT_EQ(list->pPages[1].nStaple, 0);
    EXPECT_EQ(list->pPages[0].nStaple, 0);
}

// A per-page staple that the binding edge does not allow: the row's slot copy gets staple 255 and
// message 148; staples the edge allows, codes without a staple option and PerPageSetting off are
// left alone. A change of the binding edge that causes the correction tells the user.
TEST_F(DoConstraintsTest, PerPageStapleAgainstTheBindingEdge)
{
    Start();
    Dev().EMFSpool = 0;  // spooling EMF turns the per-page settings off
    constexpr BYTE kLeftEdge = 15;
    constexpr BYTE kRightEdge = 16;
    struct Case {
        const char* name;
        SHORT staple;
        BYTE edge;
        BYTE perPageSetting;
        bool corrected;
    };
    const Case cases[] = {
        {"top right staple, left edge", 262, kLeftEdge, 1, true},
        {"top left staple, right edge", 261, kRightEdge, 1, true},
        {"top left staple, left edge", 261, kLeftEdge, 1, false},
        {"code 259", 259, kLeftEdge, 1, false},
        {"code 260", 260, kRightEdge, 1, false},
        {"per-page settings off", 262, kLeftEdge, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearCstEffects();
        INTERSHEETLIST* list = PerPageList({c.staple});
        GetSheetWork(&ctx_)->apPerPageLists[0] = list;
        Oem().nBinding = c.edge;
        Oem().CoverMFP.bUsePerPageSet = c.perPageSetting;
        EXPECT_EQ(Call(kBindingEdgeCtrl), CST_DONE);
        EXPECT_EQ(list->pPages[0].nCorrected, c.corrected ? 1 : 0);
        EXPECT_EQ(SlotRow(0, 0).nStaple, c.corrected ? 255 : c.staple);
        EXPECT_EQ(SlotNumbers(0, 0), (c.corrected ? std::vector<LONG>{148} : std::vector<LONG>{}));
        EXPECT_EQ(Effects(CstEffectKind::PerPageInfo).size(), c.corrected ? 1u : 0u);
    }
}

// The binding edge replaces a staple or punch position it does not allow: asked first while
// stapling or punching is on (the header on a line of its own), silently while it is off; No keeps
// the settings. Positions the edge allows are left alone.
TEST_F(DoConstraintsTest, BindingEdgeReplacesStapleAndPunch)
{
    Start();
    Dev().EMFSpool = 0;
    constexpr BYTE kLeftEdge = 15;
    constexpr BYTE kRightEdge = 16;
    constexpr BYTE kOneStapleRightTop = 4;
    constexpr BYTE kTwoHolesRight = 5;
    struct Case {
        const char* name;
        BYTE edge;
        BYTE staple;
        BYTE punch;
        BYTE on;
        int answer;
        LONG result;
        size_t questions;
        BYTE wantStaple;
        BYTE wantPunch;
    };
    const Case cases[] = {
        {"staple at the right edge", kRightEdge, kOneStapleLeftTop, kPunchOff, 1, IDYES, CST_DONE, 1,
         kOneStapleRightTop, kPunchOff},
        {"punch at the right edge", kRightEdge, kStapleOff, kTwoHolesLeft, 1, IDYES, CST_DONE, 1, kStapleOff,
         kTwoHolesRight},
        {"both, answered No", kRightEdge, kOneStapleLeftTop, kTwoHolesLeft, 1, IDNO, CST_DECLINED, 1, kOneStapleLeftTop,
         kTwoHolesLeft},
        {"stapling off: no question", kRightEdge, kOneStapleLeftTop, kTwoHolesLeft, 0, IDYES, CST_DONE, 0,
         kOneStapleRightTop, kTwoHolesRight},
        {"allowed at the left edge", kLeftEdge, kOneStapleLeftTop, kTwoHolesLeft, 1, IDYES, CST_DONE, 0,
         kOneStapleLeftTop, kTwoHolesLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearCstEffects();
        if (c.questions) {
            Answer(kChgHeader, c.answer);
        }
        Oem().nBinding = c.edge;
        Oem().nStapleMode = c.staple;
        Oem().nPunchNum = c.punch;
        Oem().bStaple = c.on;
        Oem().bPunch = c.on;
        EXPECT_EQ(Call(kBindingEdgeCtrl), c.result);
        const auto questions = Effects(CstEffectKind::Question);
        ASSERT_EQ(questions.size(), c.questions);
        if (c.questions) {
            EXPECT_EQ(questions[0].text.substr(0, kChgHeader.size() + 2), kChgHeader + u"\r\n");
        }
        EXPECT_EQ(Oem().nStapleMode, c.wantStaple);
        EXPECT_EQ(Oem().nPunchNum, c.wantPunch);
    }
}

// Spooling EMF while the sheet verifies the user: the change asks and turns spooling off.
TEST_F(DoConstraintsTest, AuthenticationTurnsSpoolingOff)
{
    Start();
    struct Case {
        const char* name;
        SHORT verify;
        size_t questions;
        SHORT wantSpool;
    };
    const Case cases[] = {
        {"verified user", 1, 1, 0},
        {"no authentication", 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearCstEffects();
        Oem().nBinding = 15;
        Dev().EMFSpool = 1;
        Dev().VerifyAuthentic = c.verify;
        EXPECT_EQ(Call(kBindingEdgeCtrl), CST_DONE);
        const auto questions = Effects(CstEffectKind::Question);
        ASSERT_EQ(questions.size(), c.questions);
        if (c.questions) {
            // The header without its last two characters (the sample's header has no line break to
            // drop), then entry 149 on a line of its own.
            EXPECT_EQ(questions[0].text, u"To use this setting, the following settings will be change\r\n"
                                         u"Spool Print Data as EMF will be turned off: it cannot be used with user "
                                         u"authentication or account tracking.");
        }
        EXPECT_EQ(Dev().EMFSpool, c.wantSpool);
    }
}

// The greyed flag of a feature's option, by keys; -1 when the option is missing.
LONG OptionFlag(const char16_t* feature, const char* option)
{
    const OPTIONHEAD* o = FindFeatureOption(GetFeatureItemTbl(), feature, option);
    EXPECT_NE(o, nullptr) << option;
    return o ? o->nFlag : -1;
}

// In a sheet hosted by another program: a host that forbids posters refuses a poster layout and
// greys the booklet; otherwise a manual zoom refuses and greys the booklet. The UI core's own
// sheets have none of these limits. The poster layouts are greyed where posters are ruled out and
// offered again in other hosted sheets (the sample's N-up row has no list: the test hangs one on it).
TEST_F(DoConstraintsTest, HostLimits)
{
    Start();
    std::vector<OPTIONROW> layouts(std::begin(kNupLayouts), std::end(kNupLayouts));
    GetFeatureItemTbl()[RowOf("Nup_op")].pOptions = &layouts[0].hd;
    constexpr BYTE kPoster3x3 = 8;
    struct Case {
        const char* name;
        bool hosted;
        LONG hostItem;
        BYTE zoomAuto;
        UINT ctrl;
        BYTE nup;
        BYTE duplex;
        LONG result;
        LONG booklet;
        LONG posters;             // the greyed flag of each poster layout (all greyed before the call)
        const char16_t* warning;  // the refusal's text
    };
    const char16_t* none = u"";
    const Case cases[] = {
        {"host forbids posters, poster chosen", true, 1, 1, kNupCtrl, kPoster3x3, kSimplex, CST_REFUSED, 1, 1,
         u"This application does not allow poster printing."},
        {"host forbids posters, booklet chosen", true, 1, 1, kDoubleSidesCtrl, 0, kBooklet, CST_REFUSED, 1, 1,
         u"This setting cannot be used together with:\r\nPrinting from this application (it does not allow "
         u"booklets)"},
        {"host forbids posters, another control", true, 1, 1, kMediaTypeCtrl, kPoster3x3, kSimplex, CST_DONE, 1, 1,
         none},
        {"manual zoom, booklet chosen", true, 0, 0, kDoubleSidesCtrl, 0, kBooklet, CST_REFUSED, 1, 0,
         u"This setting cannot be used together with:\r\nManual zoom (set Zoom to Auto to print a booklet)"},
        {"manual zoom, poster chosen", true, 0, 0, kNupCtrl, kPoster3x3, kSimplex, CST_DONE, 1, 0, none},
        {"automatic zoom", true, 0, 1, kDoubleSidesCtrl, 0, kBooklet, CST_DONE, 0, 0, none},
        {"own sheet", false, 1, 0, kNupCtrl, kPoster3x3, kSimplex, CST_DONE, 0, 1, none},
    };
    const LPARAM own = ctx_.lParam;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto host = std::make_unique<HostedSheet>();
        OPTITEM item{};
        item.pName = MAKEINTRESOURCEW(419);
        item.Sel = c.hostItem;
        DEVMODEW publicDm{};
        auto hostOem = std::make_unique<OEMDEV>(Oem());
        OEMCUIPPARAM param{};
        param.hPrinter = printer_;
        param.pPublicDM = &publicDm;
        param.pOEMDM = hostOem.get();
        param.pDrvOptItems = &item;
        param.cDrvOptItems = 1;
        host->byForm = 1;
        host->byKind = kHostPlugIn;
        host->record.pParam = &param;
        OEMDEV& oem = c.hosted ? *hostOem : Oem();
        oem.bNup = c.nup ? 1 : 0;
        oem.nNup = c.nup;
        oem.nDuplex = c.duplex;
        oem.bScaleAuto = c.zoomAuto;
        ctx_.lParam = c.hosted ? reinterpret_cast<LPARAM>(host.get()) : own;
        FindFeatureOption(GetFeatureItemTbl(), u"DoubleSides", "Booklet")->nFlag = 0;
        for (size_t k = 2; k < 5; ++k) {
            layouts[k].hd.nFlag = 1;
        }
        ClearCstEffects();
        EXPECT_EQ(Call(c.ctrl), c.result);
        const auto warnings = Effects(CstEffectKind::Warning);
        ASSERT_EQ(warnings.size(), c.result == CST_REFUSED ? 1u : 0u);
        if (!warnings.empty()) {
            EXPECT_EQ(warnings[0].text, c.warning);
        }
        EXPECT_EQ(OptionFlag(u"DoubleSides", "Booklet"), c.booklet);
        for (const char* poster : {"2x2", "3x3", "4x4"}) {
            EXPECT_EQ(OptionFlag(u"Nup_op", poster), c.posters) << poster;
        }
        EXPECT_EQ(OptionFlag(u"Nup_op", "2up"), 0);
        ctx_.lParam = own;
    }
}

// While a list of device options is edited (list index set), a restriction rule marks its target
// only when the target is the device option whose id is the list index.
TEST_F(DoConstraintsTest, RestrictionWhileEditingADeviceOption)
{
    const std::string rules = "rule control\n"
                              "    target OpPunchKit\n"
                              "    if OpOutTrayUnit DisOpOutTrayUnit eq\n"
                              "    expr 0 end\n"
                              "    action restrict\n"
                              "rule control\n"
                              "    target OpPostInserter\n"
                              "    if OpOutTrayUnit DisOpOutTrayUnit eq\n"
                              "    expr 0 end\n"
                              "    action restrict\n";
    constexpr UINT kDevOptionValueCtrl = 1081;
    extraCtrls_ = {kDevOptionValueCtrl};
    Start(&rules);
    auto idOf = [](const char* key) {
        const DEVOPTIONDEF* o = FindDevOption(GetDevOptionDefs(), key);
        EXPECT_NE(o, nullptr) << key;
        return o ? o->hd.nId : -2;
    };
    const LONG punch = idOf("OpPunchKit");
    const LONG inserter = idOf("OpPostInserter");
    const LONG disk = idOf("OpHDD");
    ASSERT_NE(punch, inserter);
    LONG unknown = 1000;
    while (unknown == punch || unknown == inserter || unknown == disk) {
        ++unknown;
    }
    struct Case {
        const char* name;
        LONG listIndex;
        LONG punchRestricted;
        LONG inserterRestricted;
    };
    const Case cases[] = {
        {"the settings", -1, 1, 1},
        {"editing the punch unit", punch, 1, 0},
        {"editing the post inserter", inserter, 0, 1},
        {"editing another option", disk, 0, 0},
        {"no option has the index", unknown, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DoConstraints(FALSE, dlg_, nullptr, 0, c.listIndex), CST_DONE);
        EXPECT_EQ(GetFeatureItemTbl()[RowOf("OpPunchKit")].bRestricted, c.punchRestricted);
        EXPECT_EQ(GetFeatureItemTbl()[RowOf("OpPostInserter")].bRestricted, c.inserterRestricted);
    }
}

// ---------------------------------------------------------------- pages made from their templates

constexpr LONG kFinishingPageId = 110;
constexpr int kCopiesCtrl = 1011;
constexpr int kZoomCtrl = 1033;

// A stand-in page procedure with what a real page does around the engine: its lists filled with
// the option ids as item data, and each user change written into the settings and passed to
// DoConstraints with the control's id (a refused or declined change is put back).
void FillRuleLists(HWND h)
{
    const struct {
        int ctrl;
        const char16_t* text;
        LONG id;
    } items[] = {
        {kMediaTypeCtrl, u"Plain Paper", kMediaPlain},
        {kMediaTypeCtrl, u"Transparency", kMediaOHP},
        {kStapleCtrl, u"Off", kStapleOff},
        {kStapleCtrl, u"1 Staple (Top Left)", kOneStapleLeftTop},
    };
    for (const auto& it : items) {
        if (GetDlgItem(h, it.ctrl) && SendDlgItemMessageW(h, it.ctrl, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                          reinterpret_cast<LPARAM>(it.text)) == CB_ERR) {
            const LRESULT i = SendDlgItemMessageW(h, it.ctrl, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(it.text));
            SendDlgItemMessageW(h, it.ctrl, CB_SETITEMDATA, static_cast<WPARAM>(i), it.id);
        }
    }
}

INT_PTR CALLBACK RulePageProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_INITDIALOG) {
        SetWindowLongPtrW(h, DWLP_USER, l);
        FillRuleLists(h);
        return FALSE;
    }
    if (m != WM_COMMAND) {
        return FALSE;
    }
    const UICONTEXT* ctx = GetDlgUIContext(h);
    OEMDEV* oem = GetSheetOEMDev(ctx);
    const int id = LOWORD(w);
    const OEMDEV before = *oem;
    if (HIWORD(w) == CBN_SELCHANGE && (id == kMediaTypeCtrl || id == kStapleCtrl)) {
        const LRESULT sel = SendMessageW(reinterpret_cast<HWND>(l), CB_GETCURSEL, 0, 0);
        const LRESULT data = SendMessageW(reinterpret_cast<HWND>(l), CB_GETITEMDATA, static_cast<WPARAM>(sel), 0);
        if (id == kMediaTypeCtrl) {
            oem->PTInfoAuto.nPaperType2 = static_cast<SHORT>(data);
        } else {
            oem->nStapleMode = static_cast<BYTE>(data);
        }
    } else if (HIWORD(w) == EN_CHANGE && id == kCopiesCtrl) {
        BOOL ok = FALSE;
        oem->nCopies = static_cast<WORD>(GetDlgItemInt(h, id, &ok, FALSE));
    } else {
        return FALSE;
    }
    const LONG r = DoConstraints(FALSE, h, nullptr, static_cast<UINT>(id), -1);
    if (r == CST_REFUSED || r == CST_DECLINED) {
        *oem = before;
    }
    return TRUE;
}

// The Basic and Finishing pages from the template library, bound to the engine through the feature
// table: the user's change on one page shows the rules' effects on both (the question answered by
// the script, the forced value shown, the target disabled with its control, an edit set to a
// negative number), and a picture of both pages is left for people to look at.
TEST_F(DoConstraintsTest, PagesFromTemplatesShowTheEffects)
{
    const std::string rules = "rule control\n"
                              "    target Staple_op StapleOff\n"
                              "    value Staple_op StapleOff\n"
                              "    if MediaType MediaOHP eq\n"
                              "    if Staple_op StapleOff ne\n"
                              "    expr 0 1 and end\n"
                              "    action guard\n"
                              "    action restrict\n"
                              "    action change 2\n"
                              "rule control\n"
                              "    target ZoomValue\n"
                              "    value ZoomValue -5\n"
                              "    if Copies 3 eq\n"
                              "    expr 0 end\n"
                              "    action guard\n"
                              "    action change 4\n"
                              "rule control\n"
                              "    target MediaType\n"
                              "    value MediaType MediaPlain\n"
                              "    if Copies 7 eq\n"
                              "    expr 0 end\n"
                              "    action guard\n";
    Start(&rules);
    Oem().nStapleMode = kOneStapleLeftTop;
    Oem().nCopies = 1;
    HMODULE templates = testkit::LoadDriverModule(u"ZUNTAR_S.DLL");
    ASSERT_NE(templates, nullptr);
    const LPARAM context = reinterpret_cast<LPARAM>(&ctx_);
    // The two pages side by side in one window, as children the way a sheet holds its pages.
    HWND sheet =
        CreateWindowExW(WS_EX_CONTROLPARENT, u"#32770", u"Printing Preferences", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0,
                        0, 940, 530, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(sheet, nullptr);
    HWND basic = CreateDialogParamW(templates, MAKEINTRESOURCEW(kBasicPage), sheet, RulePageProc, context);
    HWND finishing = CreateDialogParamW(templates, MAKEINTRESOURCEW(kFinishingPageId), sheet, RulePageProc, context);
    ASSERT_NE(basic, nullptr);
    ASSERT_NE(finishing, nullptr);
    SetWindowLongPtrW(basic, GWLP_ID, kBasicPage);
    SetWindowLongPtrW(finishing, GWLP_ID, kFinishingPageId);
    SetWindowPos(finishing, nullptr, 470, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(basic, SW_SHOW);
    ShowWindow(finishing, SW_SHOW);
    // The Finishing template holds no controls yet: its staple list is added here where the page
    // will have it.
    ASSERT_NE(CreateWindowExW(0, u"COMBOBOX", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 20, 40, 200,
                              120, finishing, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kStapleCtrl)), nullptr,
                              nullptr),
              nullptr);
    FillRuleLists(finishing);
    SendDlgItemMessageW(finishing, kStapleCtrl, CB_SETCURSEL, 1, 0);
    EXPECT_EQ(DoConstraints(FALSE, finishing, nullptr, 0, -1), CST_DONE);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(finishing, kStapleCtrl)));

    // The user picks transparencies on the Basic page and says Yes to the question.
    ui_->Forget();
    ASSERT_TRUE(ui_->Choose(basic, kMediaTypeCtrl, 1));
    const auto boxes = ui_->MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, u"VORANTHEX QLM720 Series");
    EXPECT_EQ(boxes[0].text, kChgHeader + u"Staple will be set to Off.");
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_ICONQUESTION | MB_YESNO));
    EXPECT_EQ(Oem().PTInfoAuto.nPaperType2, kMediaOHP);
    EXPECT_EQ(Oem().nStapleMode, kStapleOff);

    // The Finishing page, shown next, has its staple list disabled.
    EXPECT_EQ(DoConstraints(FALSE, finishing, nullptr, 0, -1), CST_DONE);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(finishing, kStapleCtrl)));

    // Three copies force the zoom edit to -5, marked as set by the engine.
    GetSheetWork(&ctx_)->bEditState = 0;
    ASSERT_TRUE(ui_->Type(basic, kCopiesCtrl, u"3"));
    WCHAR text[16] = {};
    GetDlgItemTextW(basic, kZoomCtrl, text, 16);
    EXPECT_EQ(std::u16string(text), u"-5");
    EXPECT_EQ(Oem().nScale, -5);
    EXPECT_EQ(GetSheetWork(&ctx_)->bEditState & 0x80, 0x80);

    // Seven copies force plain paper, shown in the media list without a question; the staple list
    // is enabled again.
    ui_->Forget();
    ASSERT_TRUE(ui_->Type(basic, kCopiesCtrl, u"7"));
    EXPECT_TRUE(ui_->MessageBoxes().empty());
    EXPECT_EQ(Oem().PTInfoAuto.nPaperType2, kMediaPlain);
    EXPECT_EQ(SendDlgItemMessageW(basic, kMediaTypeCtrl, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(DoConstraints(FALSE, finishing, nullptr, 0, -1), CST_DONE);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(finishing, kStapleCtrl)));

    // One copy and transparencies again; the Finishing page, shown, puts its list at the settings'
    // staple.
    ASSERT_TRUE(ui_->Type(basic, kCopiesCtrl, u"1"));
    ASSERT_TRUE(ui_->Choose(basic, kMediaTypeCtrl, 1));
    EXPECT_EQ(Oem().PTInfoAuto.nPaperType2, kMediaOHP);
    SendDlgItemMessageW(finishing, kStapleCtrl, CB_SETCURSEL, 0, 0);
    EXPECT_EQ(DoConstraints(FALSE, finishing, nullptr, 0, -1), CST_DONE);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(finishing, kStapleCtrl)));
    EXPECT_FALSE(testkit::SaveWindowPicture(sheet, "constraints", "basic_finishing_rule_effects").empty());
    DestroyWindow(sheet);
    FreeLibrary(templates);
}

// A forced colour balance reaches every colour-adjustment block while all objects share it.
TEST_F(DoConstraintsTest, ForcedColourBalanceReachesEveryBlock)
{
    const std::string rules = "rule control\n"
                              "    target ColAdj_Cyan\n"
                              "    value ColAdj_Cyan -3\n"
                              "    if Copies 3 eq\n"
                              "    expr 0 end\n"
                              "    action guard\n";
    Start(&rules);
    Oem().nCopies = 3;
    EXPECT_EQ(Call(0), CST_DONE);
    const auto* blocks = reinterpret_cast<const BYTE*>(&Oem().ColorAdjustMFP.MatchAll);
    const LONG row = RowOf("ColAdj_Cyan");
    const FEATUREITEM& r = GetFeatureItemTbl()[row];
    const size_t at = static_cast<const BYTE*>(r.pField) - blocks;
    for (size_t b = 0; b < 3; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(ReadBoundValue(blocks + at + 11 * b, &r), -3);
    }
}

// Forcing one orientation checks its button and unchecks the other, whichever row the rule names.
TEST_F(DoConstraintsTest, ForcedOrientationFlipsTheRadioPair)
{
    const std::string rules = "rule control\n"
                              "    target Orientation Landscape\n"
                              "    value Orientation Landscape\n"
                              "    if Copies 3 eq\n"
                              "    expr 0 end\n"
                              "    action guard\n"
                              "rule control\n"
                              "    target Orientation Portrait\n"
                              "    value Orientation Portrait\n"
                              "    if Copies 4 eq\n"
                              "    expr 0 end\n"
                              "    action guard\n";
    Start(&rules);
    std::vector<OPTIONROW> list(std::begin(kOrientations), std::end(kOrientations));
    for (const char* value : {"Portrait", "Landscape"}) {
        GetFeatureItemTbl()[RowOf("Orientation", value)].pOptions = &list[0].hd;
    }
    constexpr int kPortraitCtrl = 1020;
    constexpr int kLandscapeCtrl = 1023;
    struct Case {
        const char* name;
        WORD copies;
        BYTE before;
        BYTE after;
    };
    const Case cases[] = {
        {"landscape forced", 3, 1, 2},
        {"portrait forced", 4, 2, 1},
        {"no rule holds", 5, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Oem().nOrientation = c.before;
        Oem().nCopies = c.copies;
        CheckDlgButton(dlg_, kPortraitCtrl, c.before == 1 ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dlg_, kLandscapeCtrl, c.before == 2 ? BST_CHECKED : BST_UNCHECKED);
        EXPECT_EQ(Call(0), CST_DONE);
        EXPECT_EQ(Oem().nOrientation, c.after);
        EXPECT_EQ(IsDlgButtonChecked(dlg_, kPortraitCtrl), c.after == 1 ? BST_CHECKED : BST_UNCHECKED);
        EXPECT_EQ(IsDlgButtonChecked(dlg_, kLandscapeCtrl), c.after == 2 ? BST_CHECKED : BST_UNCHECKED);
    }
}

// A forced print type selects the combo item its shown option row names; an option whose row is not
// shown selects the item of the option id itself.
TEST_F(DoConstraintsTest, ForcedPrintTypeSelectsItsDisplayItem)
{
    const std::string rules = "rule control\n"
                              "    target DoubleSides\n"
                              "    value DoubleSides Duplex\n"
                              "    if Copies 3 eq\n"
                              "    expr 0 end\n"
                              "    action guard\n"
                              "rule control\n"
                              "    target DoubleSides\n"
                              "    value DoubleSides Simplex\n"
                              "    if Copies 4 eq\n"
                              "    expr 0 end\n"
                              "    action guard\n";
    Start(&rules);
    std::vector<PrintTypeRow> list = {PrintType("Simplex", 1, 11, 0), PrintType("Duplex", 2, 12, 0),
                                      PrintType("Duplex", 2, 22, 1), OptionEndRow<PrintTypeRow>()};
    GetFeatureItemTbl()[RowOf("DoubleSides")].pOptions = &list[0].hd;
    DestroyWindow(GetDlgItem(dlg_, kDoubleSidesCtrl));
    HWND combo = CreateWindowExW(0, u"COMBOBOX", u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 0, 0, 100, 100, dlg_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kDoubleSidesCtrl)), nullptr, nullptr);
    ASSERT_NE(combo, nullptr);
    for (LONG data : {1, 2, 12, 22}) {
        const LRESULT i = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"item"));
        SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(i), data);
    }
    struct Case {
        const char* name;
        WORD copies;
        BYTE duplex;
        LRESULT item;
    };
    const Case cases[] = {
        {"duplex: the shown row's item", 3, kDuplex, 3},
        {"simplex: no shown row, the id's item", 4, kSimplex, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SendMessageW(combo, CB_SETCURSEL, 2, 0);
        Oem().nCopies = c.copies;
        EXPECT_EQ(Call(0), CST_DONE);
        EXPECT_EQ(Oem().nDuplex, c.duplex);
        EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), c.item);
    }
}

// A restrict and tool-tip rule on the Basic page: while it holds the media list and its label are
// disabled and the media's stop icon is shown with its tip (the header joined to the first entry,
// a number given twice shown once), and the icon's tooltip window holds that tip as its one tool;
// the next evaluation where it does not hold enables them, moves the icon out of sight (disabled,
// not hidden) and empties its tip.
TEST_F(DoConstraintsTest, StopIconWithItsTip)
{
    const std::string rules = "rule control\n"
                              "    target MediaType MediaPlain\n"
                              "    value MediaType MediaPlain\n"
                              "    if Copies 3 eq\n"
                              "    if MediaType MediaPlain ne\n"
                              "    expr 0 1 and end\n"
                              "    action guard\n"
                              "    action restrict\n"
                              "    action tip 66\n"
                              "    action tip 132\n"
                              "    action tip 66\n";
    Start(&rules);
    HMODULE templates = testkit::LoadDriverModule(u"ZUNTAR_S.DLL");
    ASSERT_NE(templates, nullptr);
    HWND sheet =
        CreateWindowExW(WS_EX_CONTROLPARENT, u"#32770", u"Printing Preferences", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0,
                        0, 470, 530, nullptr, nullptr, nullptr, nullptr);
    HWND basic = CreateDialogParamW(templates, MAKEINTRESOURCEW(kBasicPage), sheet, RulePageProc,
                                    reinterpret_cast<LPARAM>(&ctx_));
    ASSERT_NE(basic, nullptr);
    SetWindowLongPtrW(basic, GWLP_ID, kBasicPage);
    ShowWindow(basic, SW_SHOW);
    constexpr int kMediaStop = 1108;
    constexpr int kMediaLabel = 1005;
    STOPICONINFO* slot = GetStopIconTbl();
    while (slot && slot->nCtrlID && slot->nCtrlID != kMediaStop) {
        ++slot;
    }
    ASSERT_TRUE(slot && slot->nCtrlID == kMediaStop);
    CreateStopIconTips(basic);
    StoreStopIconRect(basic, GetStopIconTbl());
    ASSERT_NE(slot->hToolWnd, nullptr);
    HWND icon = GetDlgItem(basic, kMediaStop);
    const RECT placed = slot->rcIcon;
    ASSERT_FALSE(IsRectEmpty(&placed));
    // Where the icon stands now, in the page's coordinates.
    auto where = [&]() {
        RECT r{};
        GetWindowRect(icon, &r);
        MapWindowPoints(nullptr, basic, reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    // The tip the slot's tooltip window holds for the icon, and how many tools it has.
    auto registered = [&]() {
        WCHAR text[kStopIconTipChars] = {};
        TTTOOLINFOW ti{};
        ti.cbSize = sizeof ti;
        ti.hwnd = icon;
        ti.uId = 0;
        if (!SendMessageW(slot->hToolWnd, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&ti))) {
            return std::u16string(u"<no tool>");
        }
        EXPECT_EQ(ti.uFlags & TTF_SUBCLASS, static_cast<UINT>(TTF_SUBCLASS));
        ti.lpszText = text;
        SendMessageW(slot->hToolWnd, TTM_GETTEXTW, kStopIconTipChars, reinterpret_cast<LPARAM>(&ti));
        return std::u16string(text);
    };
    struct Case {
        const char* name;
        const char16_t* copies;
        bool holds;
    };
    const Case cases[] = {{"three copies", u"3", true}, {"one copy", u"1", false}, {"three again", u"3", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ui_->Type(basic, kCopiesCtrl, c.copies));
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(basic, kMediaTypeCtrl)), c.holds ? FALSE : TRUE);
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(basic, kMediaLabel)), c.holds ? FALSE : TRUE);
        // Shown: on its place and enabled; otherwise on an empty rectangle at (0, 0) and disabled,
        // never hidden.
        const RECT at = where();
        const RECT none{0, 0, 0, 0};
        EXPECT_TRUE(EqualRect(&at, c.holds ? &placed : &none));
        EXPECT_EQ(IsWindowEnabled(icon), c.holds ? TRUE : FALSE);
        EXPECT_TRUE(IsWindowVisible(icon));
        EXPECT_EQ(slot->bShown, c.holds ? 1 : 0);
        EXPECT_EQ(std::u16string(slot->szText),
                  c.holds ? u"This setting is not available with the current settings."
                            u"The printer prints its own header and footer.\r\n"
                            u"Transparency interleaving is not available for the selected media."
                          : u"");
        EXPECT_EQ(registered(), std::u16string(slot->szText));
        EXPECT_EQ(SendMessageW(slot->hToolWnd, TTM_GETTOOLCOUNT, 0, 0), 1);
        EXPECT_EQ(SendMessageW(slot->hToolWnd, TTM_GETMAXTIPWIDTH, 0, 0), 1024);
        EXPECT_EQ(SendMessageW(slot->hToolWnd, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 0);
        EXPECT_EQ(SendMessageW(slot->hToolWnd, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 30000);
    }
    EXPECT_FALSE(testkit::SaveWindowPicture(sheet, "constraints", "basic_page_stop_icon").empty());
    // The detach's clean-up destroys the tooltip windows of the table that was built.
    const HWND tip = slot->hToolWnd;
    EXPECT_EQ(FindStopIconTbl(), GetStopIconTbl());
    DestroyStopIconTips();
    EXPECT_EQ(slot->hToolWnd, nullptr);
    EXPECT_FALSE(IsWindow(tip));
    DestroyWindow(sheet);
    FreeLibrary(templates);
}

// A dialog's tooltip windows: CreateToolWnd gives each stop icon of the dialog a new window owned by
// its icon (the old ones destroyed) and returns a window of the dialog's own; RecreateStopIconTip
// renews one slot's window and leaves the others alone.
TEST_F(DoConstraintsTest, ToolWindowsOfADialog)
{
    constexpr LONG kMediaStop = 1108;
    constexpr LONG kColourStop = 1119;
    constexpr LONG kCoversStop = 1153;  // a slot whose icon this dialog lacks
    extraCtrls_ = {kMediaStop, kColourStop};
    Start();
    STOPICONINFO* table = GetStopIconTbl();
    auto slotOf = [&](LONG ctrl) {
        STOPICONINFO* s = table;
        while (s->nCtrlID && s->nCtrlID != ctrl) {
            ++s;
        }
        return s;
    };
    auto isTip = [](HWND w) {
        WCHAR name[64] = {};
        GetClassNameW(w, name, 64);
        return std::u16string(name) == TOOLTIPS_CLASSW;
    };
    HWND own = CreateToolWnd(dlg_);
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(isTip(own));
    EXPECT_EQ(GetWindow(own, GW_OWNER), dlg_);
    for (LONG ctrl : {kMediaStop, kColourStop}) {
        SCOPED_TRACE(ctrl);
        HWND tip = slotOf(ctrl)->hToolWnd;
        ASSERT_NE(tip, nullptr);
        EXPECT_TRUE(isTip(tip));
        // Owned by the icon, which makes the icon's top-level window, the dialog, its owner.
        EXPECT_EQ(GetWindow(tip, GW_OWNER), dlg_);
        EXPECT_NE(tip, own);
    }
    EXPECT_EQ(slotOf(kCoversStop)->hToolWnd, nullptr);
    // A second call replaces the slots' windows and makes another of the dialog's own.
    HWND mediaTip = slotOf(kMediaStop)->hToolWnd;
    HWND own2 = CreateToolWnd(dlg_);
    EXPECT_NE(own2, own);
    EXPECT_FALSE(IsWindow(mediaTip));
    EXPECT_TRUE(IsWindow(own));
    DestroyWindow(own);
    struct Case {
        const char* name;
        LONG ctrl;
        bool renewed;
    };
    const Case cases[] = {
        {"an icon of the dialog", kMediaStop, true},
        {"a slot whose icon the dialog lacks", kCoversStop, false},
        {"a control without a slot", 1000, false},
        {"control 0", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND before = slotOf(kMediaStop)->hToolWnd;
        HWND colour = slotOf(kColourStop)->hToolWnd;
        HWND got = RecreateStopIconTip(dlg_, c.ctrl, table);
        EXPECT_EQ(got != nullptr, c.renewed);
        if (c.renewed) {
            EXPECT_EQ(slotOf(c.ctrl)->hToolWnd, got);
            EXPECT_FALSE(IsWindow(before));
            EXPECT_EQ(GetWindow(got, GW_OWNER), dlg_);
        } else {
            EXPECT_EQ(slotOf(kMediaStop)->hToolWnd, before);
            EXPECT_TRUE(IsWindow(before));
        }
        EXPECT_EQ(slotOf(kColourStop)->hToolWnd, colour);
        EXPECT_TRUE(IsWindow(colour));
    }
    EXPECT_EQ(slotOf(kCoversStop)->hToolWnd, nullptr);
}

// The tip text's backslash-n pairs become a blank and a line feed, in the slot's text and in the
// registered tip; a slot without a tooltip window or without its icon in the dialog is left alone.
TEST_F(DoConstraintsTest, StopIconTipLineBreaks)
{
    constexpr UINT kMediaStop = 1108;
    extraCtrls_ = {kMediaStop};
    Start();
    STOPICONINFO* table = GetStopIconTbl();
    int index = 0;
    while (table[index].nCtrlID && table[index].nCtrlID != static_cast<LONG>(kMediaStop)) {
        ++index;
    }
    ASSERT_EQ(table[index].nCtrlID, static_cast<LONG>(kMediaStop));
    HWND tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, dlg_, nullptr, nullptr, nullptr);
    ASSERT_NE(tip, nullptr);
    struct Case {
        const char16_t* text;
        const char16_t* shown;
    };
    const Case cases[] = {
        {u"one\\ntwo\\n", u"one \ntwo \n"}, {u"a\\\\nb", u"a\\ \nb"}, {u"no break \\", u"no break \\"}, {u"", u""}};
    for (size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(k);
        WCHAR text[kStopIconTipChars] = {};
        std::char_traits<char16_t>::copy(text, c.text, std::char_traits<char16_t>::length(c.text));
        SetStopIconTip(dlg_, tip, text, table, index);
        EXPECT_EQ(std::u16string(text), c.shown);
        WCHAR back[kStopIconTipChars] = {};
        TTTOOLINFOW ti{};
        ti.cbSize = sizeof ti;
        ti.hwnd = GetDlgItem(dlg_, static_cast<int>(kMediaStop));
        ti.uId = 0;
        ti.lpszText = back;
        SendMessageW(tip, TTM_GETTEXTW, kStopIconTipChars, reinterpret_cast<LPARAM>(&ti));
        EXPECT_EQ(std::u16string(back), c.shown);
        EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    }
    // No tooltip window, or an icon the dialog does not have: the text stays as it is.
    WCHAR text[] = u"x\\ny";
    SetStopIconTip(dlg_, nullptr, text, table, index);
    EXPECT_EQ(std::u16string(text), u"x\\ny");
    int absent = 0;
    while (table[absent].nCtrlID && GetDlgItem(dlg_, static_cast<int>(table[absent].nCtrlID))) {
        ++absent;
    }
    ASSERT_NE(table[absent].nCtrlID, 0);
    SetStopIconTip(dlg_, tip, text, table, absent);
    EXPECT_EQ(std::u16string(text), u"x\\ny");
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    DestroyWindow(tip);
}

const char16_t kDLManagerKey[] = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\VxProfileManager.exe";

// The stop icons the engine shows by its built-in conditions, one row per condition: with the
// row's "off" state the icon is hidden, with its "on" state it is shown with the row's tip. The tip
// texts are "tN" for ToolChipStr entry N, and the header (entry 1) ends in a line break that the
// icons drop.
TEST_F(DoConstraintsTest, FixedStopIcons)
{
    std::string tips = "    Tip1    \"Not available:\\\\n\"\n";
    for (int n :
         {4,   20,  21,  22,  40,  41,  73,  74,  90,  91,  100, 101, 131, 151, 152, 153, 154, 155, 156, 157, 158,
          182, 183, 184, 185, 186, 205, 250, 251, 252, 253, 270, 282, 292, 302, 303, 304, 305, 306, 307, 308}) {
        tips += "    Tip" + std::to_string(n) + " \"t" + std::to_string(n) + "\"\n";
    }
    // The transparencies keyed as the transparency-interleave check knows them, on a model whose
    // driver makes the interleave sheets.
    edits_ = {{"    Tip1    \"This setting is not available with the current settings.\"\n", tips},
              {"    MediaOHP        \"Transparency\"", "    OHP             \"Transparency\""},
              {"OHPPrint                \"Device\"", "OHPPrint                \"Driver\""}};
    extraCtrls_ = {1108, 1119, 1153, 1154, 1192, 1219, 1297, 1399, 1425, 1530, 1548, 1927,
                   1929, 1995, 2191, 2192, 2193, 2194, 2195, 2196, 2214, 2215, 2216, 2217,
                   2218, 2219, 2220, 2221, 2222, 2223, 2224, 2260, 2262, 2264, 2288, 2289};
    Start();
    const OEMDEV oem0 = Oem();
    const DEVOPTION dev0 = Dev();
    const LPARAM own = ctx_.lParam;
    // A hosted sheet on the same settings, for the rows that need one.
    auto host = HostOnOwnSettings();
    auto set = [&](const char* key, LONG value) {
        Call(0, TRUE);
        FEATUREITEM& r = GetFeatureItemTbl()[RowOf(key)];
        ASSERT_NE(r.pField, nullptr) << key;
        WriteBoundValue(&r, r.pField, value);
    };
    auto hosted = [&] { ctx_.lParam = host->Context(); };
    auto notAdmin = [&] { session_->hPrinter = nullptr; };
    auto excel = [] { ZPlat_SetHostProgramPath(u"C:\\Program Files\\Office\\EXCEL.EXE"); };
    // The download manager the sample model names, installed in the folder its App Paths key names.
    auto installDLManager = [&] {
        Write("VxProfileManager.exe", std::string("program"));
        HKEY key = nullptr;
        ASSERT_EQ(
            RegCreateKeyExW(HKEY_LOCAL_MACHINE, kDLManagerKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        const std::u16string folder = PathW("");
        RegSetValueExW(key, u"Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                       static_cast<DWORD>((folder.size() + 1) * sizeof(WCHAR)));
        RegCloseKey(key);
    };
    // The device-option list with the option of that key selected, in a hosted sheet when asked.
    auto deviceOption = [&](const char* key, bool hostedSheet) {
        HWND list = CreateWindowExW(0, u"LISTBOX", u"", WS_CHILD, 0, 0, 50, 50, dlg_,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(1078)), nullptr, nullptr);
        const DEVOPTIONDEF* option = FindDevOption(GetDevOptionDefs(), key);
        ASSERT_NE(option, nullptr) << key;
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"option"));
        SendMessageW(list, LB_SETITEMDATA, 0, option->hd.nId);
        SendMessageW(list, LB_SETCURSEL, 0, 0);
        if (hostedSheet) {
            hosted();
        }
    };
    // The sheet's overlay forms: one form when asked.
    OvlFormNode form{};
    OvlFormList forms{&form};
    auto addForm = [&] { GetSheetWork(&ctx_)->pOvlForms = &forms; };
    // The preset edit dialog's list 1907: `personal` personal presets, then `shared` shared ones
    // (with `mark` as their protected flag), item `selected` selected in the dialog (-1: none).
    std::vector<EASYSETNODE> headers(64);
    auto presetList = [&](int personal, int shared, LONG selected, WORD mark = 0) {
        DestroyWindow(GetDlgItem(dlg_, 1907));
        HWND list = CreateWindowExW(0, u"LISTBOX", u"", WS_CHILD, 0, 0, 50, 50, dlg_,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(1907)), nullptr, nullptr);
        for (int k = 0; k < personal + shared; ++k) {
            EASYSETNODE& h = headers[static_cast<size_t>(k)];
            h = EASYSETNODE{};
            h.bPersonal = k < personal ? 1 : 0;
            h.hdr.wProtected = k < personal ? 0 : mark;
            SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"preset"));
            SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(&h));
        }
        EasySetSelectedIndex() = selected;
    };
    // The sheet's own preset list.
    std::vector<EASYSETNODE> nodes(64);
    EASYSETLIST sheetPresets{};
    auto sheetList = [&](int personal, int shared) {
        for (int k = 0; k < personal + shared; ++k) {
            nodes[static_cast<size_t>(k)] = EASYSETNODE{};
            nodes[static_cast<size_t>(k)].bPersonal = k < personal ? 1 : 0;
            nodes[static_cast<size_t>(k)].pNext =
                k + 1 < personal + shared ? &nodes[static_cast<size_t>(k) + 1] : nullptr;
        }
        sheetPresets.pHead = personal + shared ? &nodes[0] : nullptr;
        GetSheetWork(&ctx_)->pEasySets = &sheetPresets;
    };
    // The watermark lists: items whose records hold a first i32 and, at byte 4, 0 for a watermark
    // the user may change; the item `selected` selected (-1: none).
    struct WatermarkItem {
        LONG nFirst;
        BYTE bLocked;
        BYTE abPad[3];
    };
    std::vector<WatermarkItem> pageItems(4);
    std::vector<WatermarkItem> dialogItems(4);
    auto watermarkList = [&](int id, std::vector<WatermarkItem>& items, std::initializer_list<WatermarkItem> rows,
                             LRESULT selected) {
        DestroyWindow(GetDlgItem(dlg_, id));
        HWND list = CreateWindowExW(0, u"LISTBOX", u"", WS_CHILD, 0, 0, 50, 50, dlg_,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
        size_t k = 0;
        for (const WatermarkItem& row : rows) {
            items[k] = row;
            SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"watermark"));
            SendMessageW(list, LB_SETITEMDATA, k, reinterpret_cast<LPARAM>(&items[k]));
            ++k;
        }
        SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    };
    auto editState = [&](BYTE bits) { GetSheetWork(&ctx_)->bEditState = bits; };
    // The state every row starts from: no icon's condition holds but the download manager's and
    // the missing overlay forms'.
    auto reset = [&] {
        Oem() = oem0;
        Dev() = dev0;
        Dev().Marvisto = 1;
        ctx_.lParam = own;
        session_->hPrinter = printer_;
        GetWODeviceSettingFlags() = WODeviceSettingFlags{};
        GetWatermarkCounters() = WatermarkCounters{};
        GetSheetWork(&ctx_)->nExcelJobCtrl = 0;
        GetSheetWork(&ctx_)->pOvlForms = nullptr;
        GetSheetWork(&ctx_)->pEasySets = nullptr;
        GetSheetWork(&ctx_)->bEditState = 0;
        EasySetSelectedIndex() = -1;
        ZPlat_SetHostProgramPath(nullptr);
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, kDLManagerKey);
        set("DoubleSides", kDuplex);
        set("ColorSetting", 8);
        set("BindShift_Same", 0);
    };
    using Step = std::function<void()>;
    struct Row {
        const char* name;
        LONG ctrl;
        Step off;  // null: the condition cannot be made false here
        Step on;   // null: the condition cannot be made true here
        const char16_t* tip;
    };
    const Step none = [] {};
    const Row rows[] = {
        {"input tray not automatic", 1108, none, [&] { Oem().nDefaultSource = 1; }, u"t40"},
        {"hosted sheet, colour setting neither 7 nor 8", 1119,
         [&] {
             hosted();
             set("ColorSetting", 7);
         },
         [&] {
             hosted();
             set("ColorSetting", 2);
         },
         u"t251"},
        {"own sheet, colour setting not 8", 1119, none, [&] { set("ColorSetting", 7); }, u"t252"},
        {"booklet with both covers", 1153, [&] { set("DoubleSides", kBooklet); },
         [&] {
             set("DoubleSides", kBooklet);
             set("FrontCover", 1);
             set("BackCover", 1);
         },
         u"t131"},
        {"transparencies in uncollated copies in a hosted sheet", 1154,
         [&] {
             hosted();
             Oem().PTInfoAuto.nPaperType2 = kMediaOHP;
             Oem().nCopies = 3;
             Oem().bCollate = 1;
         },
         [&] {
             hosted();
             Oem().PTInfoAuto.nPaperType2 = kMediaOHP;
             Oem().nCopies = 3;
             Oem().bCollate = 0;
         },
         u"Transparency interleaving is not available for the selected media."},
        {"download manager missing (profiles)", 1192, installDLManager, none, u"t205"},
        {"download manager missing (profile list)", 1530, installDLManager, none, u"t205"},
        {"Excel job control (resolution)", 1297, [&] { GetSheetWork(&ctx_)->nExcelJobCtrl = 1; },
         [&] {
             excel();
             GetSheetWork(&ctx_)->nExcelJobCtrl = 1;
         },
         u"t253"},
        {"Excel job control", 2260, [&] { excel(); },
         [&] {
             excel();
             GetSheetWork(&ctx_)->nExcelJobCtrl = 1;
         },
         u"t41"},
        {"single-sided, binding shift", 1399, none, [&] { set("DoubleSides", kSimplex); }, u"t91"},
        {"binding shift on both sides", 1399, none, [&] { set("BindShift_Same", 1); }, u"t90"},
        {"single-sided, image shift", 1425, none, [&] { set("DoubleSides", kSimplex); }, u"t101"},
        {"automatic image shift", 1425, none, [&] { set("ImgShiftMFP_Auto", 1); }, u"t100"},
        {"ten custom papers", 1548,
         [&] {
             HWND list = CreateWindowExW(0, u"LISTBOX", u"", WS_CHILD, 0, 0, 50, 50, dlg_,
                                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(1547)), nullptr, nullptr);
             for (int k = 0; k < 9; ++k) {
                 SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"paper"));
             }
         },
         [&] { SendMessageW(GetDlgItem(dlg_, 1547), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"paper")); }, u"t292"},
        {"device copy protection", 2191, none, [] { GetWODeviceSettingFlags().bCopyProtect = 1; },
         u"The printer prints its own copy protection."},
        {"device date and time", 2192, none, [] { GetWODeviceSettingFlags().bDateTime = 1; },
         u"The printer prints its own date and time."},
        {"device date and time (second page)", 2195, none, [] { GetWODeviceSettingFlags().bDateTime = 1; },
         u"The printer prints its own date and time."},
        {"device page numbers", 2193, none, [] { GetWODeviceSettingFlags().bPageNumber = 1; },
         u"The printer prints its own page numbers."},
        {"device page numbers (second page)", 2196, none, [] { GetWODeviceSettingFlags().bPageNumber = 1; },
         u"The printer prints its own page numbers."},
        {"device header and footer", 2194, none, [] { GetWODeviceSettingFlags().bHeaderFooter = 1; },
         u"The printer prints its own header and footer."},
        {"spooling on in the own sheet", 2214,
         [&] {
             hosted();
             Dev().EMFSpool = 1;
         },
         [&] { Dev().EMFSpool = 1; }, u"Not available:\r\nt304"},
        {"booklet in a hosted sheet", 2216, [&] { hosted(); },
         [&] {
             hosted();
             set("DoubleSides", kBooklet);
         },
         u"t154"},
        // The sample model binds no colour selection: its two other conditions show nothing.
        {"colour selection 1", 2216, [&] { set("DoubleSides", kBooklet); }, nullptr, nullptr},
        {"administrator, both watermark counters full", 2217,
         [] {
             GetWatermarkCounters() = {20, 29};
         },
         [] {
             GetWatermarkCounters() = {20, 30};
         },
         u"t182"},
        {"user, first watermark counter full", 2217,
         [&] {
             notAdmin();
             GetWatermarkCounters() = {19, 30};
         },
         [&] {
             notAdmin();
             GetWatermarkCounters() = {20, 0};
         },
         u"t183"},
        // No colour selection in the sample model: the icon stays hidden.
        {"two-colour model, colour selection not 2", 2220, none, nullptr, nullptr},
        {"colour per object without object settings", 2221,
         [&] {
             set("ColAdj_Object", 1);
             set("ColAdj_EachObject_op", 1);
         },
         [&] {
             set("ColAdj_Object", 1);
             set("ColAdj_EachObject_op", 0);
         },
         u"t270"},
        {"no web utility and no device address", 2222, none, [&] { Dev().Marvisto = 0; }, u"t282"},
        {"driver booklet without an N-up booklet", 2223, none, [&] { set("DoubleSides", kBooklet); }, u"t73"},
        {"driver booklet without an N-up booklet (second)", 2224, none, [&] { set("DoubleSides", kBooklet); }, u"t74"},
        {"no overlay forms", 1219, addForm, none, u"t158"},
        {"overlay forms and the driver's booklet", 1219, addForm,
         [&] {
             addForm();
             set("DoubleSides", kBooklet);
         },
         u"t157"},
        // The sample model binds no colour selection: the colour conditions show nothing.
        {"colour selection with overlay forms", 1219, addForm, nullptr, nullptr},
        {"administrator, personal preset selected, 30 shared listed", 1927, [&] { presetList(1, 29, 0); },
         [&] { presetList(1, 30, 0); }, u"t22"},
        {"administrator, unprotected shared preset selected, 20 personal listed", 1927,
         [&] { presetList(20, 1, 20, 1); }, [&] { presetList(20, 1, 20, 0); }, u"t21"},
        {"user, personal preset selected", 1927,
         [&] {
             notAdmin();
             presetList(1, 1, 1);
         },
         [&] {
             notAdmin();
             presetList(1, 1, 0);
         },
         u"t20"},
        {"preset selected, 20 personal listed", 1929, [&] { presetList(20, 0, -1); }, [&] { presetList(20, 0, 3); },
         u"t4"},
        {"30 shared presets in the sheet", 1995, [&] { sheetList(0, 29); }, [&] { sheetList(0, 30); }, u"t22"},
        {"20 personal presets in the sheet", 1995, [&] { sheetList(19, 29); }, [&] { sheetList(20, 29); }, u"t21"},
        {"user, the page's watermark may be changed in the dialog", 2215,
         [&] {
             notAdmin();
             watermarkList(1280, pageItems, {{0, 0, {}}, {1, 0, {}}}, 1);
             watermarkList(1681, dialogItems, {{0, 0, {}}, {0, 1, {}}}, 0);
         },
         [&] {
             notAdmin();
             watermarkList(1280, pageItems, {{0, 0, {}}, {1, 0, {}}}, 1);
             watermarkList(1681, dialogItems, {{0, 1, {}}, {0, 0, {}}}, 0);
         },
         u"t151"},
        {"user editing a watermark that may be changed", 2218,
         [&] {
             notAdmin();
             editState(0x60);
             watermarkList(1681, dialogItems, {{0, 0, {}}}, 0);
         },
         [&] {
             notAdmin();
             editState(0x20);
             watermarkList(1681, dialogItems, {{0, 0, {}}}, 0);
         },
         u"t184"},
        {"a watermark selected that may not be changed", 2218,
         [&] {
             watermarkList(1681, dialogItems, {{0, 1, {}}}, -1);
         },
         [&] {
             watermarkList(1681, dialogItems, {{0, 1, {}}}, 0);
         },
         u"t185"},
        {"administrator editing a locked watermark", 2219,
         [&] {
             editState(0x20);
             set("Watermark_op", 1);
             watermarkList(1681, dialogItems, {{1, 1, {}}, {0, 1, {}}}, 0);
         },
         [&] {
             editState(0x20);
             set("Watermark_op", 1);
             watermarkList(1681, dialogItems, {{0, 0, {}}, {1, 1, {}}}, 0);
         },
         u"t186"},
        {"administrator editing, first watermark counter full", 2219,
         [&] {
             editState(0x20);
             set("Watermark_op", 0);
             GetWatermarkCounters() = {19, 0};
             watermarkList(1681, dialogItems, {{1, 0, {}}}, 0);
         },
         [&] {
             editState(0x20);
             set("Watermark_op", 0);
             GetWatermarkCounters() = {20, 0};
             watermarkList(1681, dialogItems, {{1, 0, {}}}, 0);
         },
         u"t21"},
        {"administrator, second watermark counter full", 2219,
         [&] {
             GetWatermarkCounters() = {0, 30};
             watermarkList(1681, dialogItems, {{1, 0, {}}}, -1);
         },
         [&] {
             GetWatermarkCounters() = {0, 30};
             watermarkList(1681, dialogItems, {{1, 0, {}}}, 0);
         },
         u"t22"},
        {"user in the watermark dialog", 2219, none, notAdmin, u"t20"},
        {"always (303)", 2262, nullptr, none, u"t303"},
        {"always (302)", 2264, nullptr, none, u"t302"},
        {"authentication option selected in the device options", 2288, [&] { deviceOption("DevAccountTrack", true); },
         [&] { deviceOption("DevUserAuthentication", false); }, u"Not available:\r\nt304"},
        {"account tracking selected in the device options", 2288, [&] { deviceOption("DevUserAuthentication", true); },
         [&] { deviceOption("DevAccountTrack", false); }, u"Not available:\r\nt304"},
        {"spooling with authentication in the own sheet", 2289,
         [&] {
             hosted();
             Dev().VerifyAuthentic = 1;
         },
         [&] { Dev().VerifyAuthentic = 1; }, u"Not available:\r\nt305\r\nt306\r\nt307\r\nt308"},
    };
    STOPICONINFO* table = GetStopIconTbl();
    auto slotOf = [&](LONG ctrl) {
        STOPICONINFO* s = table;
        while (s->nCtrlID && s->nCtrlID != ctrl) {
            ++s;
        }
        return s;
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        STOPICONINFO* slot = slotOf(r.ctrl);
        ASSERT_EQ(slot->nCtrlID, r.ctrl);
        for (const Step* step : {&r.off, &r.on}) {
            if (!*step) {
                continue;
            }
            reset();
            (*step)();
            Call(0);
            const bool shown = step == &r.on && r.tip;
            EXPECT_EQ(slot->bShown, shown ? 1 : 0) << (step == &r.on ? "on" : "off");
            EXPECT_EQ(std::u16string(slot->szText), shown ? r.tip : u"");
        }
        for (int id : {1078, 1547, 1280, 1681, 1907}) {
            while (HWND list = GetDlgItem(dlg_, id)) {
                DestroyWindow(list);
            }
        }
    }
    // Where the transparencies rule interleaving out it is turned off in the settings and no longer
    // offered; collated copies keep it.
    auto interleave = [&]() {
        const FEATUREITEM& r = GetFeatureItemTbl()[RowOf("OHP_Interleave")];
        return ReadBoundValue(r.pField, &r);
    };
    for (const BYTE collate : {BYTE{1}, BYTE{0}}) {
        SCOPED_TRACE(collate ? "collated" : "uncollated");
        reset();
        hosted();
        Oem().PTInfoAuto.nPaperType2 = kMediaOHP;
        Oem().nCopies = 3;
        Oem().bCollate = collate;
        set("OHP_Interleave", 1);
        Call(0);
        EXPECT_EQ(interleave(), collate ? 1 : 0);
        EXPECT_EQ(OhpInterleaveAvailable(), collate ? 1 : 0);
    }
    ctx_.lParam = own;
}

}  // namespace
