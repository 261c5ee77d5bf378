// The Device Options page end to end against the device stand-ins: the real device sheet (the
// spooler and the driver folder's modules, ZUNTAR_D with the device-communication library ZUNTAR_B
// and ZUNTAR_U with the device interface ZUNTAR_O, each playing the device of its fixture file at
// 127.0.0.1). The administrator gives the device's address, presses "Refresh", puts a tray on and
// confirms: the stored device settings take the device's options, tray media and passphrase (only
// enciphered), DeviceCapabilities and the document sheet's Basic page offer the new tray, and a job
// printed from it carries its media source. The consumables dialog against net-snmp's agent.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/crypto/cipher.h"
#include "common/settings/devmode_records.h"
#include "dproc/dialogs/consumables/consumables_ids.h"
#include "dproc/dialogs/paper/acquisition_ids.h"
#include "dproc/pages/basic/basic_ids.h"
#include "dproc/pages/device_options/device_options_ids.h"
#include "dproc/tests/pages/device_options/device_sheet_kit.h"
#include "platctl/control.h"
#include "snmpd/snmpd_agent.h"
#include "testkit/environment.h"
#include "testsupport/sheet_session.h"
#include "winplat/commctrl.h"

namespace {

using sheettest::SheetKind;
using sheettest::SheetSession;

using namespace devsheettest;

// The device's passphrase: never in clear in printer data, records or the page's controls.
constexpr char kDevicePassphrase[] = "Dev-Phrase-42";

// The device as device communication meets it: the supported model with the paper feed unit
// (VR-744) and a hard disk; tray 3 holds A4 (code 260) landscape (3) plain paper (1).
constexpr char kDeviceFixture[] = "[127.0.0.1]\n"
                                  "name = VORANTHEX quilla M720\n"
                                  "option = 3 VR-744\n"
                                  "memory = 3\n"
                                  "media-path = 0\n"
                                  "input-tray = number=1 size=260 orientation=1 media=1\n"
                                  "input-tray = number=3 size=260 orientation=3 media=1\n";
// The same device's interface: no authentication, a passphrase of the user's.
const std::string kInterfaceFixture =
    std::string("[127.0.0.1]\nauth = None\naccount-track = None\nencryption = UserDefined\npassphrase = \"") +
    kDevicePassphrase + "\"\n";

std::u16string CellText(HWND list, int item, int column)
{
    WCHAR text[64] = {};
    LVITEMW cell{};
    cell.iSubItem = column;
    cell.pszText = text;
    cell.cchTextMax = 64;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&cell));
    return text;
}

class DeviceSheetDeviceTest : public sheettest::SheetSessionTest {
protected:
    void SetUp() override
    {
        SheetSessionTest::SetUp();
        devices_ = StateDir() + "/devices.txt";
        interface_ = StateDir() + "/interface.txt";
        record_ = StateDir() + "/interface-record.txt";
        testkit::WriteFileBytes(devices_, kDeviceFixture);
        testkit::WriteFileBytes(interface_, kInterfaceFixture);
        env_.push_back(std::make_unique<testkit::ScopedEnvironment>("ZUNTAR_DEVICE_FIXTURE", devices_));
        env_.push_back(std::make_unique<testkit::ScopedEnvironment>("ZUNTAR_DEVIF_FIXTURE", interface_));
        env_.push_back(std::make_unique<testkit::ScopedEnvironment>("ZUNTAR_DEVIF_RECORD", record_));
    }
    void TearDown() override
    {
        env_.clear();
        SheetSessionTest::TearDown();
    }

    // The user gives the device's address in the acquisition-setting dialog (automatic
    // acquisition off).
    static void GiveAddress(SheetSession& s, HWND page)
    {
        s.Ui().AnswerDialog(IDD_ACQUISITION_SETTING, [&](HWND dlg) {
            if (IsDlgButtonChecked(dlg, IDC_ACQ_AUTO) == BST_CHECKED) {
                s.Ui().Click(dlg, IDC_ACQ_AUTO);
            }
            s.Ui().Click(dlg, IDC_ACQ_CUSTOM);
            s.Ui().Type(dlg, IDC_ACQ_ADDRESS, u"127.0.0.1");
            s.Ui().Click(dlg, IDOK);
        });
        ASSERT_TRUE(s.Ui().Click(page, IDC_DEVOPT_ACQUISITION));
    }
    static void Choose(SheetSession& s, HWND page, const std::u16string& option, const std::u16string& value)
    {
        HWND list = GetDlgItem(page, IDC_DEVOPT_OPTION_LIST);
        const int row = FindRow(list, option);
        ASSERT_GE(row, 0);
        ASSERT_TRUE(s.Ui().Select(list, row));
        ASSERT_TRUE(s.Ui().ChooseText(GetDlgItem(page, IDC_DEVOPT_VALUE_COMBO), value));
    }

    // The tray names DeviceCapabilities gives for the printer.
    std::vector<std::u16string> BinNames()
    {
        std::u16string name = kPrinter;
        const int n = DeviceCapabilitiesW(name.data(), nullptr, DC_BINNAMES, nullptr, nullptr);
        std::vector<WCHAR> names(static_cast<size_t>(n > 0 ? n : 0) * 24 + 1);
        DeviceCapabilitiesW(name.data(), nullptr, DC_BINNAMES, names.data(), nullptr);
        std::vector<std::u16string> out;
        for (int i = 0; i < n; ++i) {
            out.emplace_back(names.data() + i * 24, strnlen16(names.data() + i * 24, 24));
        }
        return out;
    }
    static size_t strnlen16(const WCHAR* s, size_t max)
    {
        size_t n = 0;
        while (n < max && s[n]) {
            ++n;
        }
        return n;
    }
    static bool Has(const std::vector<std::u16string>& v, const std::u16string& s)
    {
        return std::find(v.begin(), v.end(), s) != v.end();
    }

    std::string devices_, interface_, record_;
    std::vector<std::u16string> percents_;
    std::vector<std::unique_ptr<testkit::ScopedEnvironment>> env_;
};

TEST_F(DeviceSheetDeviceTest, RefreshTakesTheDeviceAndTheNewTrayReachesAJob)
{
    // The printer as it was set up before the paper feed unit came: the unit and trays 3 and 4
    // not installed.
    auto before = RunSheet(
        SheetKind::Device,
        [&](SheetSession& s) {
            HWND page = s.Page(IDD_DEVICE_OPTIONS_PAGE);
            ASSERT_NE(page, nullptr);
            Choose(s, page, u"Paper Feed Unit", u"Not Installed");
            Choose(s, page, u"Tray 3", u"Not Installed");
        },
        PSBTN_OK);
    ASSERT_TRUE(before.shown);
    ASSERT_EQ(StoredDevOption(before).OptionValue[kOpInTray3], kDis);
    EXPECT_FALSE(Has(BinNames(), u"Tray 3"));

    // Refresh against the device, tray 3 chained on, OK (the device sheet has no Apply button: OK
    // applies).
    std::u16string passphraseShown;
    std::u16string tray3Size, tray3Orientation;
    bool keyTicked = false;
    const auto r = RunSheet(
        SheetKind::Device,
        [&](SheetSession& s) {
            HWND page = s.Page(IDD_DEVICE_OPTIONS_PAGE);
            ASSERT_NE(page, nullptr);
            GiveAddress(s, page);
            s.Ui().AnswerMessageBox(u"device information from the printer now", IDYES);
            ASSERT_TRUE(s.Ui().Click(page, IDC_DEVOPT_REFRESH));
            EXPECT_EQ(s.Ui().PendingAnswers(), 0u) << "one question, no warning";
            Choose(s, page, u"Tray 3", u"Installed");
            HWND trays = GetDlgItem(page, IDC_DEVOPT_TRAY_LIST);
            const int rows = static_cast<int>(SendMessageW(trays, LVM_GETITEMCOUNT, 0, 0));
            for (int i = 0; i < rows; ++i) {
                if (CellText(trays, i, 0) == u"Tray 3") {
                    tray3Size = CellText(trays, i, 1);
                    tray3Orientation = CellText(trays, i, 2);
                }
            }
            WCHAR text[80] = {};
            GetDlgItemTextW(page, IDC_DEVOPT_PASSPHRASE, text, 80);
            passphraseShown = text;
            keyTicked = IsDlgButtonChecked(page, IDC_DEVOPT_USER_KEY) == BST_CHECKED;
            testkit::SaveWindowPicture(s.Sheet(), "device_options", "refreshed");
        },
        PSBTN_OK);
    ASSERT_TRUE(r.shown);
    EXPECT_TRUE(r.result);
    EXPECT_EQ(tray3Size, u"A4");
    EXPECT_EQ(tray3Orientation, u"Landscape");
    EXPECT_TRUE(keyTicked) << "a passphrase of the user's on the device";
    EXPECT_EQ(passphraseShown, u"********************") << "the device's passphrase is never shown";

    const DEVOPTION dev = StoredDevOption(r);
    EXPECT_EQ(dev.OptionValue[kOpInTrayUnit], kEna) << "the device's paper feed unit";
    EXPECT_EQ(dev.OptionValue[kOpInTray3], kEna);
    EXPECT_EQ(dev.OptionValue[kOpInTray4], kDis);
    EXPECT_EQ(std::u16string(dev.IPAddress), u"127.0.0.1");
    bool tray3Seen = false;
    for (const SOURCETRAY& tray : dev.SourceTray) {
        if (std::string(tray.szKey, strnlen(tray.szKey, sizeof tray.szKey)) == "InTray3") {
            tray3Seen = true;
            EXPECT_EQ(tray.PaperDir, 2) << "landscape";
        }
    }
    EXPECT_TRUE(tray3Seen);
    // The passphrase: enciphered in the printer data, in clear nowhere.
    EXPECT_EQ(dev.EncryptionKey, 1);
    EXPECT_GT(dev.wDevPassphraseLen, 0);
    const std::string all = r.devMode01 + r.devMode02;
    EXPECT_EQ(all.find(kDevicePassphrase), std::string::npos);
    const std::string record = testkit::ReadFileBytes(record_);
    EXPECT_NE(record.find("VLNTGetPrinterEncryptionSetting \"127.0.0.1\" result=0"), std::string::npos) << record;
    EXPECT_EQ(record.find(kDevicePassphrase), std::string::npos);
    // What the printer data holds is the device's passphrase: the sheet opened again (no device
    // asked) puts it, deciphered, into its password edit.
    std::u16string stored;
    RunSheet(SheetKind::Device, [&](SheetSession& s) {
        HWND page = s.Page(IDD_DEVICE_OPTIONS_PAGE);
        ASSERT_NE(page, nullptr);
        WCHAR text[80] = {};
        GetDlgItemTextW(page, IDC_DEVOPT_PASSPHRASE, text, 80);
        stored = text;
        WipeSecret(text, sizeof text);
    });
    EXPECT_TRUE(stored == u"Dev-Phrase-42");
    WipeSecret(stored.data(), stored.size() * sizeof(char16_t));

    // The new tray: DeviceCapabilities and the document sheet's Basic page offer it.
    EXPECT_TRUE(Has(BinNames(), u"Tray 3"));
    std::vector<std::u16string> sources;
    const auto doc = RunSheet(
        SheetKind::Document,
        [&](SheetSession& s) {
            HWND page = s.Page(IDD_BASIC_PAGE);
            ASSERT_NE(page, nullptr);
            HWND combo = GetDlgItem(page, IDC_BASIC_PAPER_SOURCE);
            for (LRESULT i = 0; i < SendMessageW(combo, CB_GETCOUNT, 0, 0); ++i) {
                WCHAR text[64] = {};
                SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
                sources.emplace_back(text);
            }
            ASSERT_TRUE(s.Ui().ChooseText(combo, u"Tray 3"));
        },
        PSBTN_OK);
    ASSERT_EQ(doc.result, IDOK);
    EXPECT_TRUE(Has(sources, u"Tray 3"));

    // A job from tray 3: the PCL XL stream's first page is fed from the third cassette
    // (eThirdCassette, 7).
    const std::string listing = PrintTwoPages(doc.devMode, ZUNTAR_EXE, PXLDUMP_EXE);
    const size_t page = listing.find("BeginPage");
    ASSERT_NE(page, std::string::npos) << listing;
    const std::string line = listing.substr(page, listing.find('\n', page) - page);
    EXPECT_NE(line.find("MediaSource=ubyte(7) "), std::string::npos) << line;
}

// The consumables dialog of the device sheet asks the device's SNMP agent for its supplies: a level
// as a bar and its "%d%%" text, a state as its text, a label alone, a hidden slot; without an
// address nothing is asked.
TEST_F(DeviceSheetDeviceTest, ConsumablesFromTheAgent)
{
    const std::string level = ".1.3.6.1.2.1.43.11.1.1.9.1.";
    const std::string maximum = ".1.3.6.1.2.1.43.11.1.1.8.1.";
    SnmpdAgent agent;
    ASSERT_TRUE(agent.Start("kestra", ".1.3.6.1.4.1.47163.1.2.720",
                            {{maximum + "1", "integer", "1000"},
                             {level + "1", "integer", "255"},
                             {maximum + "2", "integer", "-2"},
                             {level + "2", "integer", "40"},
                             {maximum + "3", "integer", "10"},
                             {level + "3", "integer", "-3"},
                             {maximum + "4", "integer", "1000"},
                             {level + "4", "integer", "-3"},
                             {maximum + "8", "integer", "100"},
                             {level + "8", "integer", "1"}}))
        << agent.Error();
    ZPlat_SetPortMap(161, agent.Port());

    struct Slot {
        int k;
        bool label, status, bar;
        const char16_t* percent;  // null: not checked
        int position;
    };
    // What the supply table makes of the agent's rows (ZUNTAR_D's table: slot 1 a label, 2 a level
    // of 255/1000, 3 "some left" at full, 4 a label for an unknown level, 5 an unknown level of a
    // known maximum, 6 hidden, 11 a receptacle nearly full).
    const Slot asked[] = {
        {1, true, false, false, nullptr, 0}, {2, true, false, true, u"26%", 26}, {3, true, false, true, u"100%", 100},
        {4, true, false, false, nullptr, 0}, {5, true, false, true, u"0%", 0},   {6, false, false, false, nullptr, 0},
        {11, true, true, false, nullptr, 0},
    };
    for (const bool withAddress : {false, true}) {
        SCOPED_TRACE(withAddress ? "the agent's device" : "no address");
        std::vector<Slot> seen;
        std::u16string status11;
        const auto r = RunSheet(SheetKind::Device, [&](SheetSession& s) {
            HWND page = s.Page(IDD_DEVICE_OPTIONS_PAGE);
            ASSERT_NE(page, nullptr);
            if (withAddress) {
                GiveAddress(s, page);
            }
            s.Ui().AnswerDialog(IDD_CONSUMABLES, [&](HWND dlg) {
                for (const Slot& a : asked) {
                    auto shown = [&](int id) { return IsWindowVisible(GetDlgItem(dlg, id)) != FALSE; };
                    WCHAR text[32] = {};
                    GetDlgItemTextW(dlg, IDC_CONSUM_PERCENT(a.k), text, 32);
                    const int pos = static_cast<int>(SendDlgItemMessageW(dlg, IDC_CONSUM_BAR(a.k), PBM_GETPOS, 0, 0));
                    percents_.push_back(text);
                    seen.push_back({a.k, shown(IDC_CONSUM_LABEL(a.k)), shown(IDC_CONSUM_STATUS(a.k)),
                                    shown(IDC_CONSUM_BAR(a.k)), nullptr, pos});
                }
                WCHAR text[64] = {};
                GetDlgItemTextW(dlg, IDC_CONSUM_STATUS(11), text, 64);
                status11 = text;
                if (withAddress) {
                    testkit::SaveWindowPicture(dlg, "device_options", "consumables-agent");
                }
                s.Ui().Click(dlg, IDCANCEL);
            });
            ASSERT_TRUE(s.Ui().Click(page, IDC_DEVOPT_CONSUMABLES));
        });
        ASSERT_TRUE(r.shown);
        ASSERT_EQ(seen.size(), std::size(asked));
        for (size_t i = 0; i < seen.size(); ++i) {
            SCOPED_TRACE(asked[i].k);
            const std::u16string percent = percents_[percents_.size() - seen.size() + i];
            if (!withAddress) {
                // The template's slots, untouched: every bar visible and empty.
                EXPECT_TRUE(seen[i].label);
                EXPECT_TRUE(seen[i].bar);
                EXPECT_EQ(seen[i].position, 0);
                EXPECT_EQ(percent.find(u'%'), std::u16string::npos);
                continue;
            }
            EXPECT_EQ(seen[i].label, asked[i].label);
            EXPECT_EQ(seen[i].status, asked[i].status);
            EXPECT_EQ(seen[i].bar, asked[i].bar);
            if (asked[i].percent) {
                EXPECT_EQ(percent, asked[i].percent);
                EXPECT_EQ(seen[i].position, asked[i].position);
            }
        }
        if (withAddress) {
            EXPECT_EQ(status11, u"Nearly full");
        }
    }
}

// The device sheet's "Acquire Device Information" and `zuntar printer configure` ask the same device
// (device communication, and net-snmp's agent for the tray options) and store the same settings:
// tray 4, missing from the agent's input table, is no longer installed on either road, and the
// media the device leaves unreported (weight, colour, pre-punching) keep their values on both.
TEST_F(DeviceSheetDeviceTest, TheSheetAndConfigureStoreTheSameSettings)
{
    const std::string input = ".1.3.6.1.2.1.43.8.2.1.2.1.";
    SnmpdAgent agent;
    ASSERT_TRUE(
        agent.Start("kestra", ".1.3.6.1.4.1.47163.1.2.720",
                    {{input + "1", "integer", "4"}, {input + "2", "integer", "4"}, {input + "3", "integer", "4"}}))
        << agent.Error();
    ZPlat_SetPortMap(161, agent.Port());

    // The device's address given, automatic acquisition off: the settings both roads start from.
    const auto start = RunSheet(
        SheetKind::Device, [&](SheetSession& s) { GiveAddress(s, s.Page(IDD_DEVICE_OPTIONS_PAGE)); }, PSBTN_OK);
    ASSERT_TRUE(start.shown);
    const DEVOPTION before = StoredDevOption(start);
    ASSERT_EQ(before.OptionValue[kOpInTray4], kEna);

    // The sheet's road.
    const auto sheet = RunSheet(
        SheetKind::Device,
        [&](SheetSession& s) {
            HWND page = s.Page(IDD_DEVICE_OPTIONS_PAGE);
            ASSERT_NE(page, nullptr);
            s.Ui().AnswerMessageBox(u"device information from the printer now", IDYES);
            ASSERT_TRUE(s.Ui().Click(page, IDC_DEVOPT_REFRESH));
            EXPECT_EQ(s.Ui().PendingAnswers(), 0u);
        },
        PSBTN_OK);
    ASSERT_TRUE(sheet.shown);
    const DEVOPTION bySheet = StoredDevOption(sheet);

    // The command's road, from the same stored settings.
    for (const auto& [name, bytes] :
         {std::pair{u"Private DevMode01", start.devMode01}, std::pair{u"Private DevMode02", start.devMode02}}) {
        std::u16string value = name;
        ASSERT_EQ(SetPrinterDataW(printer_, value.data(), REG_BINARY,
                                  reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                                  static_cast<DWORD>(bytes.size())),
                  static_cast<DWORD>(ERROR_SUCCESS));
    }
    const std::string run = "ZUNTAR_STATE_DIR='" + StateDir() +
                            "' ZUNTAR_TEST_PORT_MAP=161=" + std::to_string(agent.Port()) + " '" + ZUNTAR_EXE +
                            "' --driver-dir '" + testkit::DriverDir() + "' printer configure '" +
                            testkit::U8(kPrinter) + "' >'" + StateDir() + "/configure.out' 2>&1";
    ASSERT_EQ(std::system(run.c_str()), 0) << testkit::ReadFileBytes(StateDir() + "/configure.out");
    sheettest::SheetResult stored;
    stored.devMode01 = PrinterData(u"Private DevMode01");
    stored.devMode02 = PrinterData(u"Private DevMode02");
    const DEVOPTION byCommand = StoredDevOption(stored);

    EXPECT_EQ(bySheet.OptionValue[kOpInTray4], kDis) << "the agent's input table lacks tray 4";
    EXPECT_EQ(bySheet.OptionValue[kOpInTray3], kEna);
    EXPECT_EQ(bySheet.OptionValue[kOpInTrayUnit], kEna);
    EXPECT_EQ(bySheet.OptionCount, byCommand.OptionCount);
    for (int i = 0; i < kDevOptionValues; ++i) {
        EXPECT_EQ(bySheet.OptionValue[i], byCommand.OptionValue[i]) << "option " << i;
    }
    for (int t = 0; t < kSourceTrayRows; ++t) {
        SCOPED_TRACE(t);
        const SOURCETRAY& a = bySheet.SourceTray[t];
        const SOURCETRAY& b = byCommand.SourceTray[t];
        EXPECT_EQ(std::string(a.szKey, strnlen(a.szKey, 32)), std::string(b.szKey, strnlen(b.szKey, 32)));
        EXPECT_EQ(a.nTrayId, b.nTrayId);
        EXPECT_EQ(a.PaperSize, b.PaperSize);
        EXPECT_EQ(a.PaperDir, b.PaperDir);
        EXPECT_EQ(a.PaperType, b.PaperType);
        EXPECT_EQ(a.PaperWeight, b.PaperWeight);
        EXPECT_EQ(a.PaperColor, b.PaperColor);
        EXPECT_EQ(a.PaperPrePunched, b.PaperPrePunched);
        // Of the trays it holds, the device reports no weight, colour or pre-punching: those stay.
        const std::string key(a.szKey, strnlen(a.szKey, 32));
        if (key == "InTray1" || key == "InTray3") {
            EXPECT_EQ(a.PaperWeight, before.SourceTray[t].PaperWeight);
            EXPECT_EQ(a.PaperColor, before.SourceTray[t].PaperColor);
            EXPECT_EQ(a.PaperPrePunched, before.SourceTray[t].PaperPrePunched);
        }
    }
    EXPECT_EQ(bySheet.AutoAcquisition, byCommand.AutoAcquisition);
    EXPECT_EQ(bySheet.CustomAcquisition, byCommand.CustomAcquisition);
    EXPECT_EQ(std::u16string(bySheet.IPAddress), std::u16string(byCommand.IPAddress));
    EXPECT_EQ(bySheet.EncryptionKey, byCommand.EncryptionKey);
}

}  // namespace
