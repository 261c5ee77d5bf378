// The dialog frame of the kit (dialogs/kit/sub_dlg_frame.h) on a small fixture dialog opened from a
// page: for each user action, what the dialog receives from WM_INITDIALOG to its end (one table per
// action, compared whole) and what the frame did with it: the settings backup taken at
// WM_INITDIALOG, kept by OK and put back by Cancel; OK's check and store, a refused OK keeping the
// dialog open with its message shown and the focus on the control it names; the Default button;
// help through the map and the Help button; the device hook before everything. Then the options of
// the dialogs with a start of their own: row heights held back, the init's own backup push, the
// steps before the hook and the hook's template, the dialog's own messages; the dialogs with a state of
// their own: readiness of their own, the hint icon left undrawn.
#include <functional>
#include <string>
#include <vector>

#include "common/sheet/common_ids.h"
#include "dproc/dialogs/kit/sub_dlg_frame.h"
#include "dproc/dialogs/sub_dialogs.h"
#include "dproc/pages/other/other_ids.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/sheet/my_dialog_box.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/tests/page_fixture.h"
#include "dproc/texts/msg_tables.h"

namespace {

using testkit::AnyOf;
using testkit::Command;
using testkit::ExpectedMsg;
using testkit::MsgRecord;
using testkit::UiScript;

// The fixture's template in ZTEST_DLGS.DLL and its controls.
constexpr UINT kKitTemplate = 500;
constexpr int kScaleEdit = 1011;
constexpr int kDefaultButton = 1012;
constexpr UINT kHelpContext = 4200;
constexpr DWORD kScaleTopic = 4242;
constexpr int kRefusalEntry = 2;  // the MessageStr entry a refused OK names
constexpr DWORD kHelpMap[] = {kScaleEdit, kScaleTopic, kDefaultButton, kNoHelpTopic, 0, 0};

OEMDEV* SettingsOf(HWND dialog) { return GetSheetOEMDev(GetDlgUIContext(dialog)); }

// The fixture: the scale in an edit, stored as it is typed; OK takes 25 to 400.
BOOL OnInit(HWND dialog, const UICONTEXT* ctx)
{
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(ctx));
    SetDlgItemInt(dialog, kScaleEdit, static_cast<UINT>(GetSheetOEMDev(ctx)->nScale), TRUE);
    return TRUE;
}

BOOL OnCommand(HWND dialog, WORD id, WORD code)
{
    if (id != kScaleEdit || code != EN_CHANGE) {
        return FALSE;
    }
    BOOL ok = FALSE;
    const int typed = static_cast<int>(GetDlgItemInt(dialog, kScaleEdit, &ok, TRUE));
    if (ok) {
        SettingsOf(dialog)->nScale = static_cast<SHORT>(typed);
    }
    return TRUE;
}

OkRefusal OnOk(HWND dialog)
{
    const SHORT scale = SettingsOf(dialog)->nScale;
    return scale >= 25 && scale <= 400 ? kOkAccepted : OkRefusal{kScaleEdit, kRefusalEntry};
}

void OnDefault(HWND dialog, const OEMDEV& defaults)
{
    SettingsOf(dialog)->nScale = defaults.nScale;
    SetDlgItemInt(dialog, kScaleEdit, static_cast<UINT>(defaults.nScale), TRUE);
}

const SubDlgClass kKitFixture = {
    .frame = {.templateId = kKitTemplate},
    .onInit = OnInit,
    .helpContext = kHelpContext,
    .onCommand = OnCommand,
    .helpMap = kHelpMap,
    .onOk = OnOk,
    .defaultId = kDefaultButton,
    .onDefault = OnDefault,
};

INT_PTR CALLBACK KitFixtureProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kKitFixture, dialog, message, wParam, lParam);
}

// One user action on the open dialog; it ends the dialog (OK or Cancel) when the case says so.
struct KitCase {
    const char* name;
    std::function<void(HWND dialog, UiScript& ui)> action;
    std::vector<ExpectedMsg> expected;                     // what the dialog receives from its opening to its end
    INT_PTR result;                                        // what MyDialogBox gives
    SHORT scaleAfter;                                      // the settings' scale afterwards (kOpened, kDefault: those)
    std::function<void(UiScript& ui, HWND dialog)> check;  // what else the action showed; may be null
};
constexpr SHORT kOpened = -1;
constexpr SHORT kDefault = -2;
constexpr SHORT kOpenedScale = 120;

class DialogKitTest : public dproctest::PageTest {
protected:
    void SetUp() override
    {
        dproctest::PageTest::SetUp();
        module_ = LoadLibraryW(u"" ZTEST_DLGS_PATH);
        ASSERT_NE(module_, nullptr);
    }
    void TearDown() override
    {
        if (module_) {
            FreeLibrary(module_);
        }
        dproctest::PageTest::TearDown();
    }

    // Runs each case on the fixture opened afresh from `page`, the scale set to kOpenedScale.
    void Run(HWND page, const std::vector<KitCase>& cases)
    {
        OEMDEV defaults{};
        ASSERT_TRUE(GetSheetDefaultOEMDev(&ctx_, &defaults));
        ASSERT_NE(defaults.nScale, kOpenedScale) << "Default must show a change";
        for (const KitCase& c : cases) {
            SCOPED_TRACE(c.name);
            Oem().nScale = kOpenedScale;
            ui_->Forget();
            HWND shown = nullptr;
            std::vector<MsgRecord> received;
            testkit::MessageLog log;
            ui_->AnswerDialog(kKitTemplate, [&](HWND d) {
                shown = d;
                EXPECT_EQ(CountSubDlgBackups(&ctx_), 1u) << "the backup taken at WM_INITDIALOG";
                c.action(d, *ui_);
                if (c.check) {
                    c.check(*ui_, d);
                }
                if (IsWindow(d)) {
                    ui_->Press(VK_ESCAPE);
                }
            });
            EXPECT_EQ(MyDialogBox(module_, page, kKitTemplate, KitFixtureProc, reinterpret_cast<LPARAM>(&ctx_)),
                      c.result);
            for (const MsgRecord& m : log.Significant({DM_GETDEFID, WM_NCDESTROY})) {
                if (m.hwnd == shown) {
                    received.push_back(m);
                }
            }
            EXPECT_TRUE(testkit::SameMessages(received, c.expected));
            const SHORT want = c.scaleAfter == kOpened    ? kOpenedScale
                               : c.scaleAfter == kDefault ? defaults.nScale
                                                          : c.scaleAfter;
            EXPECT_EQ(Oem().nScale, want);
            EXPECT_EQ(CountSubDlgBackups(&ctx_), 0u) << "the backup dropped at the end";
        }
    }

    HMODULE module_ = nullptr;
};

// The help the script saw, as (command, context) pairs.
std::vector<std::pair<UINT, INT_PTR>> HelpShown(const UiScript& ui)
{
    std::vector<std::pair<UINT, INT_PTR>> shown;
    for (const testkit::HelpRecord& h : ui.HelpCalls()) {
        shown.emplace_back(h.command, h.context);
    }
    return shown;
}

TEST_F(DialogKitTest, EachUserActionFromOpeningToEnd)
{
    StartPages();
    HWND page = OpenPage(IDD_OTHER_PAGE, Prc_DocOtherProc);
    ASSERT_NE(page, nullptr);
    WCHAR refusal[kMsgBoxTextChars] = {};
    GetMessageStr(kRefusalEntry, refusal, kMsgBoxTextChars);
    TurnMsgLineBreaks(refusal);
    ASSERT_NE(refusal[0], 0);

    // What every opening brings: the window made, WM_INITDIALOG, the edit filled, the first focus.
    const std::vector<ExpectedMsg> opening = {AnyOf(WM_NCCREATE),
                                              AnyOf(WM_CREATE),
                                              AnyOf(WM_SETFONT),
                                              AnyOf(WM_INITDIALOG),
                                              Command(kScaleEdit, EN_UPDATE),
                                              Command(kScaleEdit, EN_CHANGE),
                                              Command(kScaleEdit, EN_SETFOCUS)};
    auto life = [&](std::initializer_list<ExpectedMsg> rest) {
        std::vector<ExpectedMsg> all = opening;
        all.insert(all.end(), rest);
        all.push_back(AnyOf(WM_DESTROY));
        return all;
    };
    const ExpectedMsg update = Command(kScaleEdit, EN_UPDATE);
    const ExpectedMsg change = Command(kScaleEdit, EN_CHANGE);
    const ExpectedMsg leave = Command(kScaleEdit, EN_KILLFOCUS);
    // clang-format off
    const std::vector<KitCase> cases = {
        {"OK with the value as opened",
         [](HWND d, UiScript& u) { EXPECT_TRUE(u.Click(d, IDOK)); },
         life({leave, Command(IDOK, BN_CLICKED)}), IDOK, kOpened, nullptr},
        {"a value typed, then OK: stored",
         [](HWND d, UiScript& u) {
             EXPECT_TRUE(u.Type(d, kScaleEdit, u"150"));
             EXPECT_TRUE(u.Click(d, IDOK));
         },
         life({update, change, update, change, update, change, leave, Command(IDOK, BN_CLICKED)}), IDOK, 150, nullptr},
        {"a value typed, then Cancel: the backup put back",
         [](HWND d, UiScript& u) {
             EXPECT_TRUE(u.Type(d, kScaleEdit, u"150"));
             EXPECT_EQ(SettingsOf(d)->nScale, 150);
             EXPECT_TRUE(u.Click(d, IDCANCEL));
         },
         life({update, change, update, change, update, change, leave, Command(IDCANCEL, BN_CLICKED)}), IDCANCEL,
         kOpened, nullptr},
        {"a value typed, then Esc: the backup put back",
         [](HWND d, UiScript& u) {
             EXPECT_TRUE(u.Type(d, kScaleEdit, u"90"));
             u.Press(VK_ESCAPE);
         },
         life({update, change, update, change, Command(IDCANCEL, BN_CLICKED), leave}), IDCANCEL, kOpened, nullptr},
        {"a refused OK: its message shown, the dialog open, the focus back on the value",
         [](HWND d, UiScript& u) {
             EXPECT_TRUE(u.Type(d, kScaleEdit, u"999"));
             EXPECT_TRUE(u.Click(d, IDOK));
             EXPECT_TRUE(IsWindow(d)) << "still open";
             EXPECT_EQ(GetFocus(), GetDlgItem(d, kScaleEdit));
         },
         life({update, change, update, change, update, change, leave, Command(IDOK, BN_CLICKED), AnyOf(WM_NEXTDLGCTL),
               Command(kScaleEdit, EN_SETFOCUS), Command(IDCANCEL, BN_CLICKED), leave}),
         IDCANCEL, kOpened,
         [&](UiScript& u, HWND) {
             const auto boxes = u.MessageBoxes();
             ASSERT_EQ(boxes.size(), 1u);
             EXPECT_EQ(boxes[0].text, std::u16string(refusal));
             EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
         }},
        {"Default: the defaults shown and kept by OK",
         [](HWND d, UiScript& u) {
             EXPECT_TRUE(u.Click(d, kDefaultButton));
             EXPECT_EQ(GetFocus(), GetDlgItem(d, kDefaultButton));
             EXPECT_TRUE(u.Click(d, IDOK));
         },
         life({leave, Command(kDefaultButton, BN_CLICKED), update, change, Command(IDOK, BN_CLICKED)}), IDOK, kDefault,
         nullptr},
        {"Default, then Cancel: the opening put back",
         [](HWND d, UiScript& u) {
             EXPECT_TRUE(u.Click(d, kDefaultButton));
             EXPECT_TRUE(u.Click(d, IDCANCEL));
         },
         life({leave, Command(kDefaultButton, BN_CLICKED), update, change, Command(IDCANCEL, BN_CLICKED)}), IDCANCEL,
         kOpened, nullptr},
        {"F1 on the value: its topic from the map",
         [](HWND d, UiScript&) { dproctest::AskHelp(d, WM_HELP, kScaleEdit); },
         life({AnyOf(WM_HELP), Command(IDCANCEL, BN_CLICKED), leave}), IDCANCEL, kOpened,
         [](UiScript& u, HWND) {
             EXPECT_EQ(HelpShown(u), (std::vector<std::pair<UINT, INT_PTR>>{{HELP_WM_HELP, kScaleTopic}}));
         }},
        {"the context menu on Default: a control without a topic",
         [](HWND d, UiScript&) { dproctest::AskHelp(d, WM_CONTEXTMENU, kDefaultButton); },
         life({AnyOf(WM_CONTEXTMENU), Command(IDCANCEL, BN_CLICKED), leave}), IDCANCEL, kOpened,
         [](UiScript& u, HWND) {
             EXPECT_EQ(HelpShown(u), (std::vector<std::pair<UINT, INT_PTR>>{{HELP_CONTEXTMENU, -1}}));
         }},
        {"the Help button: the dialog's context",
         [](HWND d, UiScript& u) { EXPECT_TRUE(u.Click(d, IDHELP)); },
         life({leave, Command(IDHELP, BN_CLICKED), Command(IDCANCEL, BN_CLICKED)}), IDCANCEL, kOpened,
         [](UiScript& u, HWND) {
             EXPECT_EQ(HelpShown(u), (std::vector<std::pair<UINT, INT_PTR>>{{HELP_CONTEXT, kHelpContext}}));
         }},
    };
    // clang-format on
    Run(page, cases);
    DestroyWindow(page);
}

// The device-dependent hook is the frame's first step: a message it takes reaches neither the
// backup nor the dialog's handlers.
TEST_F(DialogKitTest, TheDeviceHookComesFirst)
{
    StartPages();
    HWND page = OpenPage(IDD_OTHER_PAGE, Prc_DocOtherProc);
    ASSERT_NE(page, nullptr);
    ConsumeInHook(WM_HELP, TRUE);
    const std::vector<KitCase> cases = {
        {"F1 taken by the hook: no help",
         [](HWND d, UiScript&) { dproctest::AskHelp(d, WM_HELP, kScaleEdit); },
         {AnyOf(WM_NCCREATE), AnyOf(WM_CREATE), AnyOf(WM_SETFONT), AnyOf(WM_INITDIALOG), Command(kScaleEdit, EN_UPDATE),
          Command(kScaleEdit, EN_CHANGE), Command(kScaleEdit, EN_SETFOCUS), AnyOf(WM_HELP),
          Command(IDCANCEL, BN_CLICKED), Command(kScaleEdit, EN_KILLFOCUS), AnyOf(WM_DESTROY)},
         IDCANCEL,
         kOpened,
         [](UiScript& u, HWND) { EXPECT_TRUE(u.HelpCalls().empty()); }},
    };
    Run(page, cases);
    ConsumeInHook(0, 0);
    DestroyWindow(page);
}

// A sheet without settings (a context without a session): the frame passes no command on, Help
// button included, unless the dialog takes its commands without them (`commandsWithoutSettings`);
// a dialog whose Help button is its own (`ownHelpButton`) gets that click as a command.
std::vector<std::pair<WORD, WORD>> g_commandsSeen;

BOOL OnInitWithout(HWND, const UICONTEXT*) { return TRUE; }
BOOL RecordCommand(HWND, WORD id, WORD code)
{
    g_commandsSeen.emplace_back(id, code);
    return TRUE;
}

constexpr SubDlgClass kWithoutSettings = {
    .frame = {.templateId = kKitTemplate},
    .onInit = OnInitWithout,
    .helpContext = kHelpContext,
    .onCommand = RecordCommand,
    .helpMap = kHelpMap,
};
constexpr SubDlgClass kTakesCommandsWithout = {
    .frame = {.templateId = kKitTemplate},
    .onInit = OnInitWithout,
    .helpContext = kHelpContext,
    .onCommand = RecordCommand,
    .helpMap = kHelpMap,
    .commandsWithoutSettings = true,
};

// Its Help button is one of its commands (`ownHelpButton`): the frame shows no help for it.
constexpr SubDlgClass kOwnHelpButton = {
    .frame = {.templateId = kKitTemplate},
    .onInit = OnInitWithout,
    .helpContext = kHelpContext,
    .onCommand = RecordCommand,
    .helpMap = kHelpMap,
    .commandsWithoutSettings = true,
    .ownHelpButton = true,
};

INT_PTR CALLBACK WithoutSettingsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kWithoutSettings, dialog, message, wParam, lParam);
}
INT_PTR CALLBACK TakesCommandsWithoutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kTakesCommandsWithout, dialog, message, wParam, lParam);
}

INT_PTR CALLBACK OwnHelpButtonProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kOwnHelpButton, dialog, message, wParam, lParam);
}

TEST_F(DialogKitTest, CommandsWhenTheSheetHasNoSettings)
{
    StartPages();
    HWND page = OpenPage(IDD_OTHER_PAGE, Prc_DocOtherProc);
    ASSERT_NE(page, nullptr);
    UICONTEXT bare{};
    bare.dwSize = ctx_.dwSize;
    ASSERT_EQ(GetSheetOEMDev(&bare), nullptr);
    using Seen = std::vector<std::pair<WORD, WORD>>;
    struct Case {
        const char* name;
        DLGPROC proc;
        Seen seen;                                   // the commands that reached the dialog's handler
        std::vector<std::pair<UINT, INT_PTR>> help;  // the help shown
    };
    const Case cases[] = {
        {"the frame's gate: nothing passed on", WithoutSettingsProc, {}, {}},
        {"taken without settings: typed, Help and OK reach the dialog",
         TakesCommandsWithoutProc,
         {{kScaleEdit, EN_UPDATE}, {kScaleEdit, EN_CHANGE}, {kScaleEdit, EN_KILLFOCUS}, {IDOK, BN_CLICKED}},
         {{HELP_CONTEXT, kHelpContext}}},
        {"its own Help button: the click reaches the dialog, the frame shows no help",
         OwnHelpButtonProc,
         {{kScaleEdit, EN_UPDATE},
          {kScaleEdit, EN_CHANGE},
          {kScaleEdit, EN_KILLFOCUS},
          {IDHELP, BN_CLICKED},
          {IDOK, BN_CLICKED}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui_->Forget();
        ui_->AnswerDialog(kKitTemplate, [&](HWND d) {
            g_commandsSeen.clear();  // what the opening sent
            EXPECT_TRUE(ui_->Type(d, kScaleEdit, u"7"));
            EXPECT_TRUE(ui_->Click(d, IDHELP));
            EXPECT_TRUE(ui_->Click(d, IDOK));
            EXPECT_TRUE(IsWindow(d)) << "OK has no handler of the frame here";
            ui_->Press(VK_ESCAPE);
        });
        EXPECT_EQ(MyDialogBox(module_, page, kKitTemplate, c.proc, reinterpret_cast<LPARAM>(&bare)), IDCANCEL);
        EXPECT_EQ(g_commandsSeen, c.seen);
        EXPECT_EQ(HelpShown(*ui_), c.help);
    }
    DestroyWindow(page);
}

// ---------------------------------------------------------------- dialogs with a start of their own

// Row heights held back until WM_INITDIALOG (`measureAfterInit`): an owner-drawn list measured as it
// is made, before WM_INITDIALOG, keeps its own height; without the option the frame answers it.
constexpr UINT kRowsTemplate = 540;
constexpr int kRowsList = 1013;
constexpr UINT kRowHeight = 30;

constexpr SubDlgClass kRowsAnswered = {
    .frame = {.templateId = kRowsTemplate},
    .onInit = OnInitWithout,
    .rowHeight = kRowHeight,
};
constexpr SubDlgClass kRowsAnsweredIdle = {
    .frame = {.templateId = kRowsTemplate, .idleUntilInit = true},
    .onInit = OnInitWithout,
    .rowHeight = kRowHeight,
};
constexpr SubDlgClass kRowsHeld = {
    .frame = {.templateId = kRowsTemplate, .measureAfterInit = true},
    .onInit = OnInitWithout,
    .rowHeight = kRowHeight,
};
constexpr SubDlgClass kRowsHeldIdle = {
    .frame = {.templateId = kRowsTemplate, .idleUntilInit = true, .measureAfterInit = true},
    .onInit = OnInitWithout,
    .rowHeight = kRowHeight,
};

template <const SubDlgClass& C>
INT_PTR CALLBACK ClassProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(C, dialog, message, wParam, lParam);
}

TEST_F(DialogKitTest, RowHeightsHeldBackUntilInit)
{
    StartPages();
    HWND page = OpenPage(IDD_OTHER_PAGE, Prc_DocOtherProc);
    ASSERT_NE(page, nullptr);
    struct Case {
        const char* name;
        DLGPROC proc;
        bool answered;  // the list's rows are kRowHeight high
    };
    const Case cases[] = {
        {"answered before WM_INITDIALOG", ClassProc<kRowsAnswered>, true},
        {"answered before WM_INITDIALOG, idle until then", ClassProc<kRowsAnsweredIdle>, true},
        {"held back", ClassProc<kRowsHeld>, false},
        {"held back, idle until WM_INITDIALOG", ClassProc<kRowsHeldIdle>, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui_->Forget();
        LRESULT height = 0;
        ui_->AnswerDialog(kRowsTemplate, [&](HWND d) {
            height = SendDlgItemMessageW(d, kRowsList, LB_GETITEMHEIGHT, 0, 0);
            ui_->Press(VK_ESCAPE);
        });
        EXPECT_EQ(MyDialogBox(module_, page, kRowsTemplate, c.proc, reinterpret_cast<LPARAM>(&ctx_)), IDCANCEL);
        EXPECT_GT(height, 0);
        EXPECT_EQ(height == static_cast<LRESULT>(kRowHeight), c.answered) << "height " << height;
    }
    DestroyWindow(page);
}

// The backup pushed by the dialog's own init (`pushesOwnBackup`): what the init corrects before it
// pushes stays at Cancel; the frame's backup, pushed before the init, puts the opening back.
size_t g_backupsAtInit = 0;
constexpr SHORT kCorrectedScale = 77;

BOOL OnInitCorrecting(HWND, const UICONTEXT* ctx)
{
    g_backupsAtInit = CountSubDlgBackups(ctx);
    GetSheetOEMDev(ctx)->nScale = kCorrectedScale;
    return TRUE;
}
BOOL OnInitCorrectingThenPushing(HWND dialog, const UICONTEXT* ctx)
{
    OnInitCorrecting(dialog, ctx);
    PushSubDlgBackup(dialog, ctx);
    return TRUE;
}

constexpr SubDlgClass kFramePushes = {
    .frame = {.templateId = kKitTemplate},
    .onInit = OnInitCorrecting,
};
constexpr SubDlgClass kInitPushes = {
    .frame = {.templateId = kKitTemplate, .pushesOwnBackup = true},
    .onInit = OnInitCorrectingThenPushing,
};

TEST_F(DialogKitTest, TheBackupPushedByTheDialogsOwnInit)
{
    StartPages();
    HWND page = OpenPage(IDD_OTHER_PAGE, Prc_DocOtherProc);
    ASSERT_NE(page, nullptr);
    struct Case {
        const char* name;
        DLGPROC proc;
        size_t backupsAtInit;
        SHORT scaleAfterCancel;
    };
    const Case cases[] = {
        {"the frame's push, before the init: the opening put back", ClassProc<kFramePushes>, 1, kOpenedScale},
        {"the init's own push, after its correction: the correction kept", ClassProc<kInitPushes>, 0, kCorrectedScale},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Oem().nScale = kOpenedScale;
        g_backupsAtInit = 99;
        ui_->Forget();
        ui_->AnswerDialog(kKitTemplate, [&](HWND d) {
            EXPECT_EQ(CountSubDlgBackups(&ctx_), 1u);
            EXPECT_TRUE(ui_->Click(d, IDCANCEL));
        });
        EXPECT_EQ(MyDialogBox(module_, page, kKitTemplate, c.proc, reinterpret_cast<LPARAM>(&ctx_)), IDCANCEL);
        EXPECT_EQ(g_backupsAtInit, c.backupsAtInit);
        EXPECT_EQ(Oem().nScale, c.scaleAfterCancel);
        EXPECT_EQ(CountSubDlgBackups(&ctx_), 0u);
    }
    DestroyWindow(page);
}

// The device hook's template and what comes before it: the context stored before the hook
// (`stepsBeforeHook`) is there even when the hook takes WM_INITDIALOG; the template chosen at each
// message (`hookTemplate`) is the one the hook gets; a frame without a template runs no hook.
constexpr UINT kChosenTemplate = 777;
UINT ChosenTemplate() { return kChosenTemplate; }

constexpr SubDlgClass kContextAfterHook = {
    .frame = {.templateId = kKitTemplate, .ownReadyState = true},
    .onInit = OnInitWithout,
};
constexpr SubDlgClass kContextBeforeHook = {
    .frame = {.templateId = kKitTemplate, .ownReadyState = true, .stepsBeforeHook = true},
    .onInit = OnInitWithout,
};
constexpr SubDlgClass kHookTemplateChosen = {
    .frame = {.templateId = kKitTemplate, .hookTemplate = ChosenTemplate},
    .onInit = OnInitWithout,
    .helpMap = kHelpMap,
};
constexpr SubDlgClass kHookOfTemplate = {
    .frame = {.templateId = kKitTemplate},
    .onInit = OnInitWithout,
    .helpMap = kHelpMap,
};
constexpr SubDlgClass kNoHook = {
    .frame = {},
    .onInit = OnInitWithout,
    .helpMap = kHelpMap,
};

void ConsumeFor(UINT templateId)
{
    using ConsumeForFn = void(WINAPI*)(UINT);
    auto consumeFor = reinterpret_cast<ConsumeForFn>(GetProcAddress(GetDevProcModule(), "DdHook_ConsumeFor"));
    ASSERT_NE(consumeFor, nullptr);
    consumeFor(templateId);
}

TEST_F(DialogKitTest, TheHooksTemplateAndTheStepsBeforeIt)
{
    StartPages();
    HWND page = OpenPage(IDD_OTHER_PAGE, Prc_DocOtherProc);
    ASSERT_NE(page, nullptr);

    ConsumeInHook(WM_INITDIALOG, TRUE);
    struct InitCase {
        const char* name;
        DLGPROC proc;
        bool stored;  // the context in DWLP_USER although the hook took WM_INITDIALOG
    };
    const InitCase inits[] = {
        {"the context stored by the frame's backup, after the hook", ClassProc<kContextAfterHook>, false},
        {"the context stored before the hook", ClassProc<kContextBeforeHook>, true},
    };
    for (const InitCase& c : inits) {
        SCOPED_TRACE(c.name);
        ui_->Forget();
        LONG_PTR stored = -1;
        ui_->AnswerDialog(kKitTemplate, [&](HWND d) {
            stored = GetWindowLongPtrW(d, DWLP_USER);
            EXPECT_TRUE(ui_->Click(d, IDCANCEL));
        });
        EXPECT_EQ(MyDialogBox(module_, page, kKitTemplate, c.proc, reinterpret_cast<LPARAM>(&ctx_)), IDCANCEL);
        EXPECT_EQ(stored, c.stored ? reinterpret_cast<LONG_PTR>(&ctx_) : 0);
    }

    ConsumeInHook(WM_HELP, TRUE);
    struct HookCase {
        const char* name;
        DLGPROC proc;
        UINT consumedFor;  // the template the hook takes F1 for (0: any)
        bool helpShown;    // F1 reached the dialog's help map
    };
    const HookCase hooks[] = {
        {"the dialog's template", ClassProc<kHookOfTemplate>, kKitTemplate, false},
        {"a template chosen at each message: the hook gets it", ClassProc<kHookTemplateChosen>, kChosenTemplate, false},
        {"a template chosen at each message: not the dialog's", ClassProc<kHookTemplateChosen>, kKitTemplate, true},
        {"no template: no hook", ClassProc<kNoHook>, 0, true},
    };
    for (const HookCase& c : hooks) {
        SCOPED_TRACE(c.name);
        ConsumeFor(c.consumedFor);
        ui_->Forget();
        ui_->AnswerDialog(kKitTemplate, [&](HWND d) {
            dproctest::AskHelp(d, WM_HELP, kScaleEdit);
            EXPECT_TRUE(ui_->Click(d, IDCANCEL));
        });
        EXPECT_EQ(MyDialogBox(module_, page, kKitTemplate, c.proc, reinterpret_cast<LPARAM>(&ctx_)), IDCANCEL);
        EXPECT_EQ(!HelpShown(*ui_).empty(), c.helpShown);
    }
    ConsumeFor(0);
    ConsumeInHook(0, 0);
    DestroyWindow(page);
}

// The dialog's own messages (`onMessage`): a message the frame has no step for gets the dialog's
// answer, and help the dialog answers its own way goes no further.
constexpr UINT kDialogMessage = WM_APP + 1;
constexpr INT_PTR kDialogAnswer = 42;

BOOL TakeDialogMessages(HWND, UINT message, WPARAM, LPARAM, INT_PTR* result)
{
    if (message != kDialogMessage && message != WM_HELP) {
        return FALSE;
    }
    *result = message == kDialogMessage ? kDialogAnswer : 0;
    return TRUE;
}

constexpr SubDlgClass kDialogMessages = {
    .frame = {.templateId = kKitTemplate},
    .onInit = OnInitWithout,
    .helpMap = kHelpMap,
    .onMessage = TakeDialogMessages,
};

TEST_F(DialogKitTest, TheDialogsOwnMessages)
{
    StartPages();
    HWND page = OpenPage(IDD_OTHER_PAGE, Prc_DocOtherProc);
    ASSERT_NE(page, nullptr);
    struct Case {
        const char* name;
        DLGPROC proc;
        INT_PTR answer;  // the procedure's answer to kDialogMessage
        bool helpShown;  // F1 reached the help map
    };
    const Case cases[] = {
        {"none of its own", ClassProc<kHookOfTemplate>, FALSE, true},
        {"its own message and help", ClassProc<kDialogMessages>, kDialogAnswer, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui_->Forget();
        INT_PTR answer = -1;
        ui_->AnswerDialog(kKitTemplate, [&](HWND d) {
            answer = c.proc(d, kDialogMessage, 0, 0);
            dproctest::AskHelp(d, WM_HELP, kScaleEdit);
            EXPECT_TRUE(ui_->Click(d, IDCANCEL));
        });
        EXPECT_EQ(MyDialogBox(module_, page, kKitTemplate, c.proc, reinterpret_cast<LPARAM>(&ctx_)), IDCANCEL);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(!HelpShown(*ui_).empty(), c.helpShown);
    }
    DestroyWindow(page);
}

// Dialogs with messages of their own: `onMessage` takes the messages the frame has no step for (here
// a message of the dialog's own, answered through DWLP_MSGRESULT) and may answer help its own way
// (here F1; the context menu is left to the help map); `onCommandWithoutSettings` answers the
// commands the gate would ignore (here OK ends the dialog, the rest is swallowed, Help included);
// `destroyBeforeHook` runs the clean-up before the device hook, so also when the hook takes
// WM_DESTROY.
constexpr UINT kOwnMessage = WM_APP + 7;
constexpr LONG_PTR kOwnAnswer = 42;
std::vector<UINT> g_ownSeen;

// The fixture of these cases: its help and nothing else, each case adding the option it shows.
constexpr SubDlgClass kBare = {
    .frame = {.templateId = kKitTemplate},
    .onInit = OnInitWithout,
    .helpContext = kHelpContext,
    .helpMap = kHelpMap,
};
template <const SubDlgClass& C>
INT_PTR CALLBACK ProcOf(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(C, dialog, message, wParam, lParam);
}

BOOL TakeOwnMessages(HWND dialog, UINT message, WPARAM, LPARAM, INT_PTR* result)
{
    if (message == kOwnMessage) {
        g_ownSeen.push_back(message);
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, kOwnAnswer);
        *result = TRUE;
        return TRUE;
    }
    if (message == WM_HELP) {
        g_ownSeen.push_back(message);
        *result = TRUE;
        return TRUE;
    }
    return FALSE;
}

constexpr SubDlgClass kOwnMessages = [] {
    SubDlgClass c = kBare;
    c.onMessage = TakeOwnMessages;
    return c;
}();

TEST_F(DialogKitTest, MessagesOfTheDialogsOwn)
{
    StartPages();
    HWND page = OpenPage(IDD_OTHER_PAGE, Prc_DocOtherProc);
    ASSERT_NE(page, nullptr);
    struct Case {
        const char* name;
        DLGPROC proc;
        LRESULT answer;                              // what sending its own message gives
        std::vector<UINT> seen;                      // what reached `onMessage`
        std::vector<std::pair<UINT, INT_PTR>> help;  // the help shown
    };
    const Case cases[] = {
        {"none of its own: the frame answers help through the map",
         ProcOf<kBare>,
         0,
         {},
         {{HELP_WM_HELP, kScaleTopic}, {HELP_CONTEXTMENU, kScaleTopic}}},
        {"its own message answered, F1 its own, the context menu through the map",
         ProcOf<kOwnMessages>,
         kOwnAnswer,
         {kOwnMessage, WM_HELP},
         {{HELP_CONTEXTMENU, kScaleTopic}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui_->Forget();
        g_ownSeen.clear();
        ui_->AnswerDialog(kKitTemplate, [&](HWND d) {
            EXPECT_EQ(SendMessageW(d, kOwnMessage, 0, 0), c.answer);
            dproctest::AskHelp(d, WM_HELP, kScaleEdit);
            dproctest::AskHelp(d, WM_CONTEXTMENU, kScaleEdit);
            ui_->Press(VK_ESCAPE);
        });
        EXPECT_EQ(MyDialogBox(module_, page, kKitTemplate, c.proc, reinterpret_cast<LPARAM>(&ctx_)), IDCANCEL);
        EXPECT_EQ(g_ownSeen, c.seen);
        EXPECT_EQ(HelpShown(*ui_), c.help);
    }
    DestroyWindow(page);
}

BOOL EndOkWithoutSettings(HWND dialog, WORD id, WORD code)
{
    g_commandsSeen.emplace_back(id, code);
    if (id == IDOK) {
        EndDialog(dialog, IDOK);
    }
    return TRUE;
}

constexpr SubDlgClass kOkEndsWithout = [] {
    SubDlgClass c = kBare;
    c.onCommand = RecordCommand;
    c.onCommandWithoutSettings = EndOkWithoutSettings;
    return c;
}();

TEST_F(DialogKitTest, CommandsAnsweredWithoutSettings)
{
    StartPages();
    HWND page = OpenPage(IDD_OTHER_PAGE, Prc_DocOtherProc);
    ASSERT_NE(page, nullptr);
    UICONTEXT bare{};
    bare.dwSize = ctx_.dwSize;
    ASSERT_EQ(GetSheetOEMDev(&bare), nullptr);
    ui_->Forget();
    ui_->AnswerDialog(kKitTemplate, [&](HWND d) {
        g_commandsSeen.clear();  // what the opening sent
        EXPECT_TRUE(ui_->Type(d, kScaleEdit, u"7"));
        EXPECT_TRUE(ui_->Click(d, IDHELP));
        EXPECT_TRUE(IsWindow(d));
        EXPECT_TRUE(ui_->Click(d, IDOK));
        ui_->Press(VK_ESCAPE);  // no answer of a dialog that OK ended
    });
    EXPECT_EQ(MyDialogBox(module_, page, kKitTemplate, ProcOf<kOkEndsWithout>, reinterpret_cast<LPARAM>(&bare)), IDOK);
    // Every command reached the answer without settings (none `onCommand`), Help with no help shown.
    EXPECT_EQ(g_commandsSeen, (std::vector<std::pair<WORD, WORD>>{{kScaleEdit, EN_UPDATE},
                                                                  {kScaleEdit, EN_CHANGE},
                                                                  {kScaleEdit, EN_KILLFOCUS},
                                                                  {IDHELP, BN_CLICKED},
                                                                  {IDOK, BN_CLICKED}}));
    EXPECT_TRUE(HelpShown(*ui_).empty());
    DestroyWindow(page);
}

int g_cleanUps = 0;
void CountCleanUp(HWND) { ++g_cleanUps; }

constexpr SubDlgClass kCleansAfterHook = [] {
    SubDlgClass c = kBare;
    c.frame.onDestroy = CountCleanUp;
    return c;
}();
constexpr SubDlgClass kCleansBeforeHook = [] {
    SubDlgClass c = kCleansAfterHook;
    c.frame.destroyBeforeHook = true;
    return c;
}();

TEST_F(DialogKitTest, CleanUpBeforeTheDeviceHook)
{
    StartPages();
    HWND page = OpenPage(IDD_OTHER_PAGE, Prc_DocOtherProc);
    ASSERT_NE(page, nullptr);
    struct Case {
        const char* name;
        DLGPROC proc;
        bool hookTakesDestroy;
        int cleanUps;  // how often `onDestroy` ran
    };
    const Case cases[] = {
        {"after the hook, the hook passing WM_DESTROY on", ProcOf<kCleansAfterHook>, false, 1},
        {"after the hook, the hook taking WM_DESTROY: no clean-up", ProcOf<kCleansAfterHook>, true, 0},
        {"before the hook, the hook passing WM_DESTROY on", ProcOf<kCleansBeforeHook>, false, 1},
        {"before the hook, the hook taking WM_DESTROY: cleaned up all the same", ProcOf<kCleansBeforeHook>, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui_->Forget();
        g_cleanUps = 0;
        ConsumeInHook(c.hookTakesDestroy ? WM_DESTROY : 0, 0);
        ui_->AnswerDialog(kKitTemplate, [&](HWND) { ui_->Press(VK_ESCAPE); });
        EXPECT_EQ(MyDialogBox(module_, page, kKitTemplate, c.proc, reinterpret_cast<LPARAM>(&ctx_)), IDCANCEL);
        EXPECT_EQ(g_cleanUps, c.cleanUps);
        EXPECT_EQ(CountSubDlgBackups(&ctx_), 0u) << "Cancel dropped the backup";
    }
    ConsumeInHook(0, 0);
    DestroyWindow(page);
}

// ---------------------------------------------------------------- dialogs with a state of their own

// The dialog's own readiness (`isReady`): while it says no, neither a command (the Help button
// included) nor a notification reaches a handler, and each is answered FALSE; Cancel still ends the
// dialog. The hint icon left undrawn (`noHintIcon`): WM_DRAWITEM for it unanswered, the stop icon
// still drawn.
bool g_dialogReady = false;
int g_notifiesSeen = 0;

BOOL ReadyFlag(HWND) { return g_dialogReady ? TRUE : FALSE; }
BOOL CountNotify(HWND, const NMHDR*)
{
    ++g_notifiesSeen;
    return TRUE;
}

constexpr SubDlgClass kReadyOfItsOwn = [] {
    SubDlgClass c = kBare;
    c.frame.ownReadyState = true;
    c.onCommand = RecordCommand;
    c.onNotify = CountNotify;
    c.isReady = ReadyFlag;
    return c;
}();

TEST_F(DialogKitTest, CommandsOnlyWhileTheDialogIsReady)
{
    StartPages();
    HWND page = OpenPage(IDD_OTHER_PAGE, Prc_DocOtherProc);
    ASSERT_NE(page, nullptr);
    using Seen = std::vector<std::pair<WORD, WORD>>;
    struct Case {
        const char* name;
        bool ready;
        Seen seen;                                   // the commands that reached `onCommand`
        std::vector<std::pair<UINT, INT_PTR>> help;  // the help shown
        INT_PTR notifyAnswer;
        int notifiesSeen;
    };
    const Case cases[] = {
        {"ready: typed, Help and OK reach the dialog, the notification its handler",
         true,
         {{kScaleEdit, EN_UPDATE}, {kScaleEdit, EN_CHANGE}, {kScaleEdit, EN_KILLFOCUS}, {IDOK, BN_CLICKED}},
         {{HELP_CONTEXT, kHelpContext}},
         TRUE,
         1},
        {"not ready: nothing passed on, no help", false, {}, {}, FALSE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui_->Forget();
        g_dialogReady = c.ready;
        g_notifiesSeen = 0;
        Oem().nScale = kOpenedScale;
        INT_PTR notifyAnswer = -1;
        ui_->AnswerDialog(kKitTemplate, [&](HWND d) {
            g_commandsSeen.clear();  // what the opening sent
            EXPECT_TRUE(ui_->Type(d, kScaleEdit, u"7"));
            EXPECT_TRUE(ui_->Click(d, IDHELP));
            EXPECT_TRUE(ui_->Click(d, IDOK));
            NMHDR hdr{GetDlgItem(d, kScaleEdit), static_cast<UINT_PTR>(kScaleEdit), NM_CLICK};
            notifyAnswer = ProcOf<kReadyOfItsOwn>(d, WM_NOTIFY, kScaleEdit, reinterpret_cast<LPARAM>(&hdr));
            EXPECT_TRUE(IsWindow(d));
            ui_->Press(VK_ESCAPE);
        });
        EXPECT_EQ(MyDialogBox(module_, page, kKitTemplate, ProcOf<kReadyOfItsOwn>, reinterpret_cast<LPARAM>(&ctx_)),
                  IDCANCEL);
        EXPECT_EQ(g_commandsSeen, c.seen);
        EXPECT_EQ(HelpShown(*ui_), c.help);
        EXPECT_EQ(notifyAnswer, c.notifyAnswer);
        EXPECT_EQ(g_notifiesSeen, c.notifiesSeen);
        EXPECT_EQ(Oem().nScale, kOpenedScale) << "Cancel put the opening back";
        EXPECT_EQ(CountSubDlgBackups(&ctx_), 0u);
    }
    g_dialogReady = false;
    DestroyWindow(page);
}

constexpr int kStopIcon = kDefaultButton;  // a control of the template drawn as the stop icon
constexpr SubDlgClass kDrawsIcons = [] {
    SubDlgClass c = kBare;
    c.stopIconId = kStopIcon;
    return c;
}();
constexpr SubDlgClass kNoHintIcon = [] {
    SubDlgClass c = kDrawsIcons;
    c.noHintIcon = true;
    return c;
}();

TEST_F(DialogKitTest, TheHintIconLeftUndrawn)
{
    StartPages();
    HWND page = OpenPage(IDD_OTHER_PAGE, Prc_DocOtherProc);
    ASSERT_NE(page, nullptr);
    struct Case {
        const char* name;
        DLGPROC proc;
        INT_PTR hintAnswer;  // WM_DRAWITEM of the hint icon
    };
    const Case cases[] = {
        {"the frame draws the hint icon", ProcOf<kDrawsIcons>, TRUE},
        {"the hint icon not the frame's", ProcOf<kNoHintIcon>, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui_->Forget();
        INT_PTR hintAnswer = -1;
        INT_PTR stopAnswer = -1;
        ui_->AnswerDialog(kKitTemplate, [&](HWND d) {
            DRAWITEMSTRUCT item{};
            item.CtlType = ODT_STATIC;
            item.CtlID = IDC_PAGE_HINT_ICON;
            hintAnswer = c.proc(d, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
            item.CtlID = kStopIcon;
            stopAnswer = c.proc(d, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
            ui_->Press(VK_ESCAPE);
        });
        EXPECT_EQ(MyDialogBox(module_, page, kKitTemplate, c.proc, reinterpret_cast<LPARAM>(&ctx_)), IDCANCEL);
        EXPECT_EQ(hintAnswer, c.hintAnswer);
        EXPECT_EQ(stopAnswer, TRUE) << "the stop icon drawn all the same";
    }
    DestroyWindow(page);
}

}  // namespace
