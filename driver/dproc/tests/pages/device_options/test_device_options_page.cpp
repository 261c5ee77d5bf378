// The Device Options page through the real device sheet (the spooler, ZUNTAR_C, ZUNTAR_U and the
// templates), driven by the script as a user drives it, ending in the device settings the sheet
// stores as printer data.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/settings/devmode_records.h"
#include "common/sheet/common_ids.h"
#include "dproc/dialogs/consumables/consumables_ids.h"
#include "dproc/dialogs/paper/acquisition_ids.h"
#include "dproc/pages/device_options/device_options_ids.h"
#include "dproc/tests/pages/device_options/device_sheet_kit.h"
#include "testkit/ui.h"
#include "testsupport/sample_model_edits.h"
#include "testsupport/sheet_session.h"
#include "vpdc/vpdc.h"
#include "winplat/commctrl.h"

namespace {

using sheettest::SheetKind;
using sheettest::SheetSession;

using namespace devsheettest;

// Runs scripted user actions on the open page and its child dialogs, then checks the device
// settings stored by the sheet. Each test gives RunSheet a lambda that works on the controls and
// puts what it reads into locals captured by reference, because the windows can be read only while
// the sheet is up. Answers to dialogs and message boxes are registered before the click that opens
// them. Tests that store pass PSBTN_OK and decode the result with StoredDevOption. Sheets opened
// within one test build on the same stored settings, so the table cases depend on their order. A
// second fixture repeats the address dialog on a model with changed rules.
class DeviceOptionsPageTest : public sheettest::SheetSessionTest {
protected:
    // One user action on the page: pick the option row `option`, choose value `value` of the
    // combo (by its text).
    struct Choice {
        const char16_t* option;
        const char16_t* value;
    };
    // Finds the row by its option text, selects it, and then picks the value in the one combo that
    // serves all the options, so the selection has to come first. A failing ASSERT returns from
    // this helper alone: the failure is recorded, but the caller goes on with its next choice.
    void ChooseValue(SheetSession& s, HWND page, const Choice& c)
    {
        HWND list = GetDlgItem(page, IDC_DEVOPT_OPTION_LIST);
        const int row = FindRow(list, c.option);
        // A negative row means the option text was not found. The message narrows the UTF-16 text
        // one unit at a time, which suits the plain ASCII option names used here.
        ASSERT_GE(row, 0) << "option row "
                          << std::string(c.option, c.option + std::char_traits<char16_t>::length(c.option));
        ASSERT_TRUE(s.Ui().Select(list, row));
        ASSERT_TRUE(s.Ui().ChooseText(GetDlgItem(page, IDC_DEVOPT_VALUE_COMBO), c.value));
    }
};

TEST_F(DeviceOptionsPageTest, OptionListShowsValues)
{
    std::vector<std::u16string> rows;
    const auto r = RunSheet(SheetKind::Device, [&](SheetSession& s) {
        HWND page = s.Page(IDD_DEVICE_OPTIONS_PAGE);
        ASSERT_NE(page, nullptr);
        HWND list = GetDlgItem(page, IDC_DEVOPT_OPTION_LIST);
        for (int i = 0; i < static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0)); ++i) {
            rows.push_back(ListText(list, i));
        }
        testkit::SaveWindowPicture(s.Sheet(), "device_options", "page");
    });
    ASSERT_TRUE(r.shown);
    // An empty list would let the loop below pass without checking a single row.
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        EXPECT_NE(row.find(u'\t'), std::u16string::npos) << "option text, a TAB, the value";
    }
    EXPECT_NE(std::find(rows.begin(), rows.end(), u"Tray 3\tInstalled"), rows.end());
}

TEST_F(DeviceOptionsPageTest, TrayChainStoredOnOk)
{
    // Each case: the user's choices in order (on the settings the case before stored), then the
    // stored values of the unit and trays 1-4.
    const struct {
        const char* name;
        std::vector<Choice> choices;
        // Expected values in the order they are compared after OK. The third case, for example,
        // starts with the unit and trays 2 to 4 at kDis. Installing tray 3 brings trays 1 to 3 to
        // kEna, while tray 4 and the unit stay at kDis.
        DWORD unit, t1, t2, t3, t4;
    } cases[] = {
        // The paper feed unit brings trays 3 and 4: it stands between trays 2 and 3 in the chain.
        {"Dis on the unit disables trays 3 and 4 only",
         {{u"Paper Feed Unit", u"Not Installed"}},
         kDis,
         kEna,
         kEna,
         kDis,
         kDis},
        {"Dis on tray 2 disables trays 3 and 4", {{u"Tray 2", u"Not Installed"}}, kDis, kEna, kDis, kDis, kDis},
        // The unit's installed value is not an "Ena" value: the chain leaves the unit as it is.
        {"then Ena on tray 3 enables trays 1 and 2",
         {{u"Paper Feed Unit", u"Not Installed"}, {u"Tray 3", u"Installed"}},
         kDis,
         kEna,
         kEna,
         kEna,
         kDis},
    };
    // The order of the cases matters: tray 2 is off at the start of the third case only because
    // the second case stored it so, and that is what makes its return to kEna a result of the
    // chain.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled inside the lambda and compared after the sheet has closed. If the lambda returns
        // early it stays 0, and the lower bound checked below then fails.
        int trayRows = 0;
        const auto r = RunSheet(
            SheetKind::Device,
            [&](SheetSession& s) {
                HWND page = s.Page(IDD_DEVICE_OPTIONS_PAGE);
                // A fatal assertion inside the lambda leaves only the lambda, so the checks after
                // RunSheet still run.
                ASSERT_NE(page, nullptr);
                for (const Choice& choice : c.choices) {
                    ChooseValue(s, page, choice);
                }
                trayRows = static_cast<int>(SendDlgItemMessageW(page, IDC_DEVOPT_TRAY_LIST, LVM_GETITEMCOUNT, 0, 0));
            },
            PSBTN_OK);
        ASSERT_TRUE(r.shown);
        EXPECT_TRUE(r.result);
        // The block is decoded from the printer data in the result, so the checks below see what
        // OK wrote and not what the controls showed.
        const DEVOPTION dev = StoredDevOption(r);
        EXPECT_EQ(dev.OptionValue[kOpInTrayUnit], c.unit);
        EXPECT_EQ(dev.OptionValue[kOpInTray1], c.t1);
        EXPECT_EQ(dev.OptionValue[kOpInTray2], c.t2);
        EXPECT_EQ(dev.OptionValue[kOpInTray3], c.t3);
        EXPECT_EQ(dev.OptionValue[kOpInTray4], c.t4);
        // The tray media list: one row per tray of the model but the automatic one, whose keys
        // the block's tray rows take.
        EXPECT_GE(trayRows, 1);
        EXPECT_LE(trayRows, kSourceTrayRows);
        for (int t = 0; t < kSourceTrayRows; ++t) {
            // The keys have to fill the block from row 0 without gaps. With trayRows at 4, rows 0
            // to 3 must have a key and every later row must start with a null byte.
            EXPECT_EQ(dev.SourceTray[t].szKey[0] != '\0', t < trayRows) << "tray row " << t;
            // The length is bounded at 32 so that a key without a terminator is not read past that
            // point.
            EXPECT_NE(std::string(dev.SourceTray[t].szKey, strnlen(dev.SourceTray[t].szKey, 32)), "InTrayAuto");
        }
    }
}

TEST_F(DeviceOptionsPageTest, PassphraseStoredEncipheredOnly)
{
    // The same text as the UTF-16 literal typed below. The two have to be changed together, or the
    // comparison at the end of the test fails.
    const char kSecret[] = "Secret-Pass-1";
    std::u16string shown;
    const auto r = RunSheet(
        SheetKind::Device,
        [&](SheetSession& s) {
            HWND page = s.Page(IDD_DEVICE_OPTIONS_PAGE);
            ASSERT_NE(page, nullptr);
            // A click toggles the box, so clicking one that is already ticked would switch the
            // user's key off. The passphrase edit has to be enabled before anything is typed into
            // it.
            if (IsDlgButtonChecked(page, IDC_DEVOPT_USER_KEY) != BST_CHECKED) {
                ASSERT_TRUE(s.Ui().Click(page, IDC_DEVOPT_USER_KEY));
            }
            ASSERT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_DEVOPT_PASSPHRASE)));
            ASSERT_TRUE(s.Ui().Type(page, IDC_DEVOPT_PASSPHRASE, u"Secret-Pass-1"));
            testkit::SaveWindowPicture(s.Sheet(), "device_options", "passphrase");
        },
        PSBTN_OK);
    ASSERT_TRUE(r.shown);
    const DEVOPTION dev = StoredDevOption(r);
    EXPECT_EQ(dev.EncryptionKey, 1);
    // A length above zero shows that something was stored. Without it, the search for clear text
    // below would also succeed if the passphrase had simply been dropped.
    EXPECT_GT(dev.wDevPassphraseLen, 0);
    // Both stored blocks are joined so that one search covers them. Looking for the first word
    // alone also finds a passphrase that was stored only in part.
    const std::string all = r.devMode01 + r.devMode02;
    EXPECT_EQ(all.find("Secret"), std::string::npos) << "the passphrase is never stored in clear";

    // Shown again from the stored form when the sheet opens next (the edit's own text, masked).
    RunSheet(SheetKind::Device, [&](SheetSession& s) {
        HWND page = s.Page(IDD_DEVICE_OPTIONS_PAGE);
        ASSERT_NE(page, nullptr);
        WCHAR text[80] = {};
        GetDlgItemTextW(page, IDC_DEVOPT_PASSPHRASE, text, 80);
        shown = text;
        // The password style changes only how the edit draws its text, and reading the text still
        // gives the real characters. That is why the style and the content are checked separately.
        EXPECT_NE(GetWindowLongW(GetDlgItem(page, IDC_DEVOPT_PASSPHRASE), GWL_STYLE) & ES_PASSWORD, 0);
    });
    EXPECT_EQ(shown, std::u16string(kSecret, kSecret + std::strlen(kSecret)));
}

TEST_F(DeviceOptionsPageTest, AcquisitionSettingsDialog)
{
    // {what the user does in dialog 154 (on the settings the case before stored), the stored
    // address kind and address}
    const std::u16string longAddress(63, u'a');
    const struct {
        const char* name;
        // True selects the typed address and enters the text of the next field, and false selects
        // the port's address and types nothing.
        bool custom;
        std::u16string typed;
        bool ok;       // OK (else Cancel)
        int refusals;  // message boxes refusing the address before the fix
        // Compared with CustomAcquisition: 0 goes with the port's address and 2 with a typed one.
        BYTE storedKind;
        std::u16string stored;
    } cases[] = {
        {"port address kept", false, u"", true, 0, 0, u""},
        {"typed address", true, u"127.0.0.2", true, 0, 2, u"127.0.0.2"},
        {"empty typed address refused", true, u"", true, 1, 2, u"localhost"},
        {"a slash refused", true, u"host/x", true, 1, 2, u"localhost"},
        {"a quote refused", true, u"host\"x", true, 1, 2, u"localhost"},
        {"63 characters cut to the field's 62", true, longAddress, true, 0, 2, std::u16string(62, u'a')},
        {"Cancel restores", false, u"", false, 0, 2, std::u16string(62, u'a')},
        {"Cancel restores a typed address too", true, u"127.0.0.9", false, 0, 2, std::u16string(62, u'a')},
    };
    // The last three cases belong together: the 63-character address is stored as 62 characters,
    // and both Cancel cases expect to find exactly that value again. The sheet itself is closed
    // with OK even then, so a change that leaked out of the cancelled dialog would be stored and
    // noticed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int boxes = 0;
        const auto r = RunSheet(
            SheetKind::Device,
            [&](SheetSession& s) {
                HWND page = s.Page(IDD_DEVICE_OPTIONS_PAGE);
                ASSERT_NE(page, nullptr);
                // Registered before the click on the acquisition button further down, since the
                // script runs while that click has the dialog open.
                s.Ui().AnswerDialog(IDD_ACQUISITION_SETTING, [&](HWND dlg) {
                    // No automatic acquisition afterwards: the test asks no device.
                    if (IsDlgButtonChecked(dlg, IDC_ACQ_AUTO) == BST_CHECKED) {
                        s.Ui().Click(dlg, IDC_ACQ_AUTO);
                    }
                    if (c.custom) {
                        s.Ui().Click(dlg, IDC_ACQ_CUSTOM);
                        s.Ui().Type(dlg, IDC_ACQ_ADDRESS, c.typed);
                        // Typing an empty text sends no characters, so the old address would stay
                        // in the edit without the extra key press.
                        if (c.typed.empty()) {
                            s.Ui().Press(VK_DELETE);  // the selected old address removed
                        }
                    } else {
                        s.Ui().Click(dlg, IDC_ACQ_PORT);
                    }
                    // The refusal path: the first OK brings the message box and leaves the dialog
                    // open, so the script can go on using it. The bad address is then replaced
                    // with "localhost", which is why the refused cases expect that text as the
                    // stored address.
                    if (c.ok && c.refusals) {
                        s.Ui().AnswerMessageBox(u"", IDOK);
                        s.Ui().Click(dlg, IDOK);
                        boxes = 1;
                        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_ACQ_ADDRESS)) << "the focus on the address";
                        s.Ui().Type(dlg, IDC_ACQ_ADDRESS, u"localhost");
                    }
                    s.Ui().Click(dlg, c.ok ? IDOK : IDCANCEL);
                });
                ASSERT_TRUE(s.Ui().Click(page, IDC_DEVOPT_ACQUISITION));
                // The name is a plain char pointer, and comparing it with a std::string compares
                // the characters and not the pointers.
                if (c.name == std::string("port address kept")) {
                    testkit::SaveWindowPicture(s.Sheet(), "device_options", "after-acquisition-dialog");
                }
            },
            PSBTN_OK);
        ASSERT_TRUE(r.shown);
        EXPECT_EQ(boxes, c.refusals);
        const DEVOPTION dev = StoredDevOption(r);
        EXPECT_EQ(dev.CustomAcquisition, c.storedKind);
        EXPECT_EQ(std::u16string(dev.IPAddress), c.stored);
    }
}

TEST_F(DeviceOptionsPageTest, ConsumablesWithoutAddress)
{
    // Without a device address nothing is asked: the slots keep their template state, the labels
    // come from the model's "Dlg_Consumables" table and the supplies button opens the model's
    // supplies page.
    std::u16string caption, label1, label2, label11, opened;
    // Both flags start false and the texts start empty, so a dialog that never opened fails the
    // expectations below.
    bool barShown = false;
    bool supplies = false;
    const auto r = RunSheet(SheetKind::Device, [&](SheetSession& s) {
        HWND page = s.Page(IDD_DEVICE_OPTIONS_PAGE);
        ASSERT_NE(page, nullptr);
        s.Ui().AnswerDialog(IDD_CONSUMABLES, [&](HWND dlg) {
            WCHAR text[80] = {};
            GetWindowTextW(dlg, text, 80);
            caption = text;
            GetDlgItemTextW(dlg, IDC_CONSUM_LABEL(1), text, 80);
            label1 = text;
            GetDlgItemTextW(dlg, IDC_CONSUM_LABEL(2), text, 80);
            label2 = text;
            GetDlgItemTextW(dlg, IDC_CONSUM_LABEL(11), text, 80);
            label11 = text;
            barShown = IsWindowVisible(GetDlgItem(dlg, IDC_CONSUM_BAR(2))) != FALSE;
            supplies = IsWindowEnabled(GetDlgItem(dlg, IDC_CONSUM_SUPPLIES)) != FALSE;
            // The labels, the bar and the state of the supplies button have been read by now, so
            // the expectations on them describe the dialog as it opened.
            s.Ui().Click(dlg, IDC_CONSUM_REFRESH);
            s.Ui().Click(dlg, IDC_CONSUM_SUPPLIES);
            const auto calls = s.Ui().ShellCalls();
            // The file is taken only when there was exactly one shell call. With none or several,
            // the text stays empty and the comparison at the end fails.
            if (calls.size() == 1) {
                opened = calls[0].file;
            }
            testkit::SaveWindowPicture(dlg, "device_options", "consumables");
            s.Ui().Click(dlg, IDCANCEL);
        });
        ASSERT_TRUE(s.Ui().Click(page, IDC_DEVOPT_CONSUMABLES));
        s.Ui().AnswerDialog(IDD_ACQUISITION_SETTING, [&](HWND dlg) {
            testkit::SaveWindowPicture(dlg, "device_options", "acquisition");
            s.Ui().Click(dlg, IDCANCEL);
        });
        ASSERT_TRUE(s.Ui().Click(page, IDC_DEVOPT_ACQUISITION));
    });
    ASSERT_TRUE(r.shown);
    EXPECT_EQ(caption, u"Consumables");
    EXPECT_EQ(label1, u"Toner");
    EXPECT_EQ(label2, u"    Cyan") << "indented as ZUNTAR_D's supply table asks";
    EXPECT_EQ(label11, u"Waste Toner Box");
    EXPECT_TRUE(barShown) << "the template state is kept";
    EXPECT_TRUE(supplies);
    EXPECT_EQ(opened, u"https://supplies.voranthex.example/order?model=QLM720_2ND");
}

// The acquisition settings dialog's own parts: the address group, Default (the printer's default
// device options: automatic acquisition, the port's address, no typed address) and Help (its topic,
// and each control's through F1), all through the real device sheet.
TEST_F(DeviceOptionsPageTest, AcquisitionDialogDefaultAndHelp)
{
    // The calls of the Help button and those of the single controls are kept apart, because they
    // are expected to use different commands and topics.
    std::vector<testkit::HelpRecord> button, mapped;
    const auto r = RunSheet(
        SheetKind::Device,
        [&](SheetSession& s) {
            HWND page = s.Page(IDD_DEVICE_OPTIONS_PAGE);
            ASSERT_NE(page, nullptr);
            s.Ui().AnswerDialog(IDD_ACQUISITION_SETTING, [&](HWND dlg) {
                for (int id : {IDC_ACQ_GROUP, IDC_PAGE_DEFAULT, IDHELP}) {
                    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, id))) << id;
                }
                WCHAR group[64] = {};
                GetDlgItemTextW(dlg, IDC_ACQ_GROUP, group, 64);
                EXPECT_EQ(std::u16string(group), u"Device address");
                // A precondition: automatic acquisition has to be on for the next click to switch
                // it off. The steps that follow move all three settings away from their defaults,
                // so that the Default button has something to undo.
                ASSERT_EQ(IsDlgButtonChecked(dlg, IDC_ACQ_AUTO), BST_CHECKED);
                s.Ui().Click(dlg, IDC_ACQ_AUTO);
                s.Ui().Click(dlg, IDC_ACQ_CUSTOM);
                s.Ui().Type(dlg, IDC_ACQ_ADDRESS, u"192.0.2.44");
                EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_ACQ_ADDRESS)));
                testkit::SaveWindowPicture(dlg, "device_options", "acquisition-typed");
                // Drops the help calls recorded so far, so that the list read next holds only what
                // follows. The second call does the same after the Help button, which is why one
                // call is expected in the first list and two in the second.
                s.Ui().Forget();
                s.Ui().Click(dlg, IDHELP);
                button = s.Ui().HelpCalls();
                s.Ui().Forget();
                // The F1 request is built by hand and sent straight to the dialog. With
                // HELPINFO_WINDOW the item handle is the window handle of the control that help is
                // wanted for.
                HELPINFO info{};
                info.cbSize = sizeof info;
                info.iContextType = HELPINFO_WINDOW;
                info.iCtrlId = IDC_ACQ_ADDRESS;
                info.hItemHandle = GetDlgItem(dlg, IDC_ACQ_ADDRESS);
                SendMessageW(dlg, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
                // For a context menu request the first parameter is the window that was clicked,
                // here the group and not the address edit, so the two requests must lead to
                // different topics.
                SendMessageW(dlg, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(GetDlgItem(dlg, IDC_ACQ_GROUP)), 0);
                mapped = s.Ui().HelpCalls();
                s.Ui().Click(dlg, IDC_PAGE_DEFAULT);
                EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_ACQ_AUTO), BST_CHECKED);
                EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_ACQ_PORT), BST_CHECKED);
                EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_ACQ_CUSTOM), BST_UNCHECKED);
                WCHAR address[64] = {};
                GetDlgItemTextW(dlg, IDC_ACQ_ADDRESS, address, 64);
                EXPECT_EQ(std::u16string(address), u"");
                // The address edit is of use only with the typed address, so going back to the
                // port's address has to empty it and disable it.
                EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_ACQ_ADDRESS)));
                testkit::SaveWindowPicture(dlg, "device_options", "acquisition-default");
                s.Ui().Click(dlg, IDOK);
            });
            ASSERT_TRUE(s.Ui().Click(page, IDC_DEVOPT_ACQUISITION));
        },
        PSBTN_OK);
    ASSERT_TRUE(r.shown);
    const DEVOPTION dev = StoredDevOption(r);
    // The stored values show that Default reaches the printer data through both OK buttons, and
    // not just the dialog's controls.
    EXPECT_EQ(dev.AutoAcquisition, 1);
    EXPECT_EQ(dev.CustomAcquisition, 0);
    EXPECT_EQ(std::u16string(dev.IPAddress), u"");
    ASSERT_EQ(button.size(), 1u);
    EXPECT_EQ(button[0].command, UINT(HELP_CONTEXT));
    EXPECT_EQ(button[0].context, 14000);
    // The size is asserted before the elements are read. They stand in the order the messages were
    // sent: first F1 on the address, then the context menu on the group.
    ASSERT_EQ(mapped.size(), 2u);
    EXPECT_EQ(mapped[0].command, UINT(HELP_WM_HELP));
    EXPECT_EQ(mapped[0].context, 14070);
    EXPECT_EQ(mapped[1].command, UINT(HELP_CONTEXTMENU));
    EXPECT_EQ(mapped[1].context, 14020);
}

// The dialog's settings under the model's rules: a rule that asks before the typed address is taken
// while automatic acquisition is on (No puts the port's address back, Yes takes the typed one and
// switches automatic acquisition off), and the input rule of the address ("DestPrinterName", here
// 15 characters without letters: an IPv4 address).
class AcquisitionRulesTest : public sheettest::SheetSessionTest {
protected:
    // Prepares a model folder with two changes before the sheet is used: the sample model's
    // address line gets a shorter limit and a letters setting, and the common rules are compiled
    // again with kRule at their end.
    void SetUp() override
    {
        SetUpOnModel("acquisition_rules_driver", [](const std::string& vpd) {
            sampletest::WriteSampleModel({{"DestPrinterName     lenkind=101 maxlen=62 timing=111",
                                           "DestPrinterName     lenkind=101 maxlen=15 letters=106 timing=111"}},
                                         vpd);
            const std::string models = testkit::SourceDir() + "/models";
            // The rule is appended, so the existing rules stay in force. kRule begins with a line
            // break, which puts its first word on a line of its own.
            const std::string rules = testkit::ReadFileBytes(models + "/ZUNTAR_C.vpds") + kRule;
            vpdc::CompileResult c = vpdc::CompileText(rules, "ZUNTAR_C.vpds", models);
            // Each compile error is reported as a failure of its own and does not stop the loop,
            // so one run lists them all.
            for (const auto& e : c.errors) {
                ADD_FAILURE() << e.Text();
            }
            // The compiled rules go into the model's own folder: a path such as dir/model.vpd is
            // cut at its last slash and gives dir/ZUNTAR_C.VPD.
            testkit::WriteFileBytes(vpd.substr(0, vpd.rfind('/')) + "/ZUNTAR_C.VPD",
                                    std::string(c.bytes.begin(), c.bytes.end()));
        });
    }
    // The typed address takes automatic acquisition off, after a question.
    static constexpr char kRule[] = R"(
rule control
    target AutoAcquisition AutoAcqOff
    value AutoAcquisition AutoAcqOff
    if DestCustomize DestPrinterName eq
    if AutoAcquisition AutoAcqOff ne
    expr 0 1 and end
    action guard
    action change 2
)";
};

TEST_F(AcquisitionRulesTest, TheButtonsAndTheAddressFollowTheRules)
{
    struct Case {
        const char* name;
        int answer;
        bool typedTaken;  // the typed address chosen by the click the rule asked about
    } const cases[] = {
        {"No: the port's address stays", IDNO, false},
        {"Yes: the typed address, without automatic acquisition", IDYES, true},
    };
    // Both cases must end with the same stored settings. They differ only in the state right after
    // the question, which is why that state is captured separately from the final one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        size_t asked = 0;
        bool autoAfter = false, customAfter = false, portAfter = false;
        std::u16string filtered, cut;
        const auto r = RunSheet(
            SheetKind::Device,
            [&](SheetSession& s) {
                HWND page = s.Page(IDD_DEVICE_OPTIONS_PAGE);
                ASSERT_NE(page, nullptr);
                s.Ui().AnswerDialog(IDD_ACQUISITION_SETTING, [&](HWND dlg) {
                    // Puts the dialog into the same starting state for each case, since the first
                    // one stores a typed address without automatic acquisition. The port's address
                    // is chosen first, because ticking automatic acquisition while the typed
                    // address is still selected would meet both conditions of the rule.
                    s.Ui().Click(dlg, IDC_ACQ_PORT);
                    if (IsDlgButtonChecked(dlg, IDC_ACQ_AUTO) != BST_CHECKED) {
                        s.Ui().Click(dlg, IDC_ACQ_AUTO);
                    }
                    // Message boxes are counted as a difference, so any shown earlier do not count
                    // towards this click.
                    const size_t before = s.Ui().MessageBoxes().size();
                    s.Ui().AnswerMessageBox(u"", c.answer);
                    s.Ui().Click(dlg, IDC_ACQ_CUSTOM);
                    asked = s.Ui().MessageBoxes().size() - before;
                    // The three buttons are read straight after the answer, before the steps below
                    // change them again.
                    autoAfter = IsDlgButtonChecked(dlg, IDC_ACQ_AUTO) == BST_CHECKED;
                    customAfter = IsDlgButtonChecked(dlg, IDC_ACQ_CUSTOM) == BST_CHECKED;
                    portAfter = IsDlgButtonChecked(dlg, IDC_ACQ_PORT) == BST_CHECKED;
                    // After No the port's address is selected again, but the typing below needs
                    // the typed one. Switching automatic acquisition off first lets it be selected
                    // without a second question.
                    if (!c.typedTaken) {
                        s.Ui().Click(dlg, IDC_ACQ_AUTO);  // off: the rule holds no more
                        s.Ui().Click(dlg, IDC_ACQ_CUSTOM);
                    }
                    WCHAR text[64] = {};
                    s.Ui().Type(dlg, IDC_ACQ_ADDRESS, u"192.168.100.200.5");
                    GetDlgItemTextW(dlg, IDC_ACQ_ADDRESS, text, 64);
                    cut = text;
                    // With 13 characters this text is within the limit, so only the letter rule
                    // acts on it: "host" is dropped and the nine characters of the address remain.
                    s.Ui().Type(dlg, IDC_ACQ_ADDRESS, u"host192.0.2.7");
                    GetDlgItemTextW(dlg, IDC_ACQ_ADDRESS, text, 64);
                    filtered = text;
                    testkit::SaveWindowPicture(dlg, "device_options", "acquisition-rules");
                    s.Ui().Click(dlg, IDOK);
                });
                ASSERT_TRUE(s.Ui().Click(page, IDC_DEVOPT_ACQUISITION));
            },
            PSBTN_OK);
        ASSERT_TRUE(r.shown);
        EXPECT_EQ(asked, 1u) << "the rule's question";
        // One flag gives all three expectations: Yes leaves the typed address selected with
        // automatic acquisition off, and No leaves the port's address selected with automatic
        // acquisition on.
        EXPECT_EQ(customAfter, c.typedTaken);
        EXPECT_EQ(portAfter, !c.typedTaken);
        EXPECT_EQ(autoAfter, !c.typedTaken);
        EXPECT_EQ(cut, u"192.168.100.200") << "the rule's 15 characters";
        EXPECT_EQ(filtered, u"192.0.2.7") << "no letters";
        const DEVOPTION dev = StoredDevOption(r);
        // Automatic acquisition is off in both cases, through the rule after Yes and through the
        // script's own click after No.
        EXPECT_EQ(dev.AutoAcquisition, 0);
        EXPECT_EQ(dev.CustomAcquisition, 2);
        EXPECT_EQ(std::u16string(dev.IPAddress), u"192.0.2.7");
    }
}

}  // namespace
