// The middle-server login end to end, on a printer whose device (the device-interface simulator)
// authenticates through a middle server with items of every kind: the login typed in the document
// sheet (DocumentPropertiesW, Basic page, button 2170) and kept enciphered in the DEVMODE, the
// device's setting cached for the user, and `zuntar print --login FILE` answering the same dialog at
// print time so that the job carries the values enciphered; without --login the job is cancelled
// and the command names the items nobody answered.
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/settings/devmode_records.h"
#include "dproc/auth/middle_server_cache.h"
#include "dproc/auth/ms_cipher_fields.h"
#include "dproc/auth/ms_login_values.h"
#include "dproc/auth/ms_records.h"
#include "dproc/pages/basic/basic_ids.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/tests/auth/middle_server_device.h"
#include "testkit/environment.h"
#include "testkit/pictures.h"
#include "testsupport/layout_check.h"
#include "testsupport/sample_model_edits.h"
#include "testsupport/sheet_session.h"

namespace {

constexpr char16_t kAddress[] = u"192.0.2.5";
constexpr DWORD kSettingId = 31;

// The device: middle-server authentication with ten items, one of every kind.
const char kDevice[] =
    "[192.0.2.5]\nauth = MiddleServer\nms-id = 31\nms-head = SITE LOGIN\nms-tail = SCREEN 7\n"
    "ms-item = kind=1 number=1 key=user title=User style=1 max=20 display=1 input=3\n"
    "ms-item = kind=1 number=2 key=pin title=PIN style=2 class=3 display=1 input=3\n"
    "ms-item = kind=2 number=3 key=cost title=\"Cost centre\" default=5 style=1 min=1 max=999 display=1 input=3\n"
    "ms-item = kind=3 number=4 key=colour title=Colour yes=Yes no=No display=1 input=3\n"
    "ms-item = kind=4 number=5 key=when title=Deadline year=2026 month=1 day=2 hour=3 minute=4 tz-hour=1 "
    "tz-minute=0 format=4 display=1 input=3\n"
    "ms-item = kind=5 number=6 key=note title=Note text=FIXED display=1 input=3\n"
    "ms-item = kind=6 number=7 key=proj title=Project display=1 input=3\n"
    "ms-choice = P1 \"Project one\"\nms-choice = P2 \"Project two\"\n"
    "ms-item = kind=9 number=8 key=nine title=Nine display=1 input=1\n"
    "ms-item = kind=10 number=9 key=ten title=Ten display=1 input=1\n"
    "ms-item = kind=7 number=10 key=seven title=Seven first=1 second=2 display=1 input=1\nms-text = \"Seven\"\n";

// The job header's middle-server lines, every value enciphered for the device.
const char kInterimTemplates[] =
    "        + Interim_SelectType_Flex '\"@PJL SET INTERIMMODE=FLEX\\r\\n\"'\n"
    "        + Interim_ControlCount '\"@PJL SET INTERIMCOUNT=%s{InpControlCount(InpControlCount),4,,}\\r\\n\"'\n"
    "        + Interim_ControlID '\"@PJL SET INTERIMID=\\\"%s{InpControlID(InpControlID),32,,}\\\"\\r\\n\"'\n"
    "        + Interim_ControlType '\"@PJL SET INTERIMTYPE=%s{InpControlType(InpControlType),16,,}\\r\\n\"'\n"
    "        + Interim_String '\"@PJL SET INTERIMVALUE=\\\"%s{InpStringValue(InpStringValue),166,,AES}\\\"\\r\\n\"'\n"
    "        + Interim_Numeric '\"@PJL SET "
    "INTERIMVALUE=\\\"%s{InpNumericValue(InpNumericValue),166,,AES}\\\"\\r\\n\"'\n"
    "        + Interim_Toggle '\"@PJL SET INTERIMVALUE=\\\"%s{InpToggleValue(InpToggleValue),166,,AES}\\\"\\r\\n\"'\n"
    "        + Interim_Select '\"@PJL SET INTERIMVALUE=\\\"%s{InpSelectionID(InpSelectionID),166,,AES}\\\"\\r\\n\"'\n"
    "        + Interim_Year '\"@PJL SET INTERIMVALUE=\\\"%s{InpDateTimeYear(InpDateTimeYear),166,,AES}\\\"\\r\\n\"'\n"
    "        + Interim_Hour '\"@PJL SET INTERIMVALUE=\\\"%s{InpDateTimeHour(InpDateTimeHour),166,,AES}\\\"\\r\\n\"'\n"
    "        + Interim_ScreenID '\"@PJL SET INTERIMSCREEN=\\\"%s{InterimScreenID(InterimScreenID),32,,}\\\"\\r\\n\"'\n";

constexpr char kRecipientPassword[] =
    "        + RecipientPassword '\"@PJL SET AUTHPASSWORD=\\\"%s{RecipientPassword(RecipientPassword),166,,AES}"
    "\\\"\\r\\n\"/OMIT'\n";

// The values typed in the sheet and given to --login: none of them may stand in the clear anywhere.
const std::u16string kSheetUser = u"alice";
const std::u16string kSheetPin = u"Pin4711";
const std::string kPrintUser = "bob-the-user";
const std::string kPrintPin = "Pw93517";

bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

std::string Narrow(const std::u16string& w) { return std::string(w.begin(), w.end()); }

class MiddleServerEndToEndTest : public sheettest::SheetSessionTest {
protected:
    void SetUp() override
    {
        SetUpOnModel("middle_server_driver", [&](const std::string& vpd) {
            sampletest::WriteSampleModel({}, vpd);  // with middle-server authentication
            WritePjlModel(std::filesystem::path(vpd).parent_path().string() + "/ZUNTAR_M.VPD");
        });
        fixture_ = StateDir() + "/device.txt";
        testkit::WriteFileBytes(fixture_, kDevice);
        fixtureEnv_ = std::make_unique<testkit::ScopedEnvironment>("ZUNTAR_DEVIF_FIXTURE", fixture_);
        ASSERT_NO_FATAL_FAILURE(UseMiddleServerDevice());
    }
    void TearDown() override
    {
        fixtureEnv_.reset();
        sheettest::SheetSessionTest::TearDown();
    }

    // The sample's job header templates with the middle-server lines after the user's password.
    static void WritePjlModel(const std::string& path)
    {
        const std::string models = testkit::SourceDir() + "/models";
        std::string source = testkit::ReadFileBytes(models + "/ZUNTAR_M.vpds");
        const size_t at = source.find(kRecipientPassword);
        ASSERT_NE(at, std::string::npos);
        source.insert(at + std::strlen(kRecipientPassword), kInterimTemplates);
        vpdc::CompileResult r = vpdc::CompileText(source, "ZUNTAR_M.vpds", models);
        for (const auto& e : r.errors) {
            ADD_FAILURE() << e.Text();
        }
        testkit::WriteFileBytes(path, std::string(r.bytes.begin(), r.bytes.end()));
    }

    // The printer's device settings: middle-server authentication asked at print time, the device
    // at the simulator's address, no automatic acquisition.
    void UseMiddleServerDevice() { authtest::UseMiddleServerDevice(printer_, kAddress, true); }

    // Prints one page with `devMode` as the printer's settings through `zuntar print`, with
    // `--login <file>` when `login` is not empty (the file owner-only); its exit status, its
    // standard error in `err`.
    int Print(std::vector<BYTE> devMode, const std::string& login, std::string* err)
    {
        UsePrinterDevMode(devMode);
        const std::string page = StateDir() + "/page.txt";
        testkit::WriteFileBytes(page, "one page\n");
        std::string args;
        if (!login.empty()) {
            const std::string file = StateDir() + "/login.txt";
            testkit::WriteFileBytes(file, login);
            EXPECT_TRUE(testkit::SetFileMode(file, 0600));
            args = " --login '" + file + "'";
        }
        const std::string out = StateDir() + "/print.err";
        const std::string status = StateDir() + "/print.status";
        const std::string run = "ZUNTAR_STATE_DIR='" + StateDir() + "' '" + ZUNTAR_EXE + "' --driver-dir '" +
                                testkit::DriverDir() + "' print -P '" + testkit::U8(printerName_) + "'" + args + " '" +
                                page + "' >/dev/null 2>'" + out + "'; echo $? >'" + status + "'";
        EXPECT_EQ(std::system(run.c_str()), 0);
        *err = testkit::ReadFileBytes(out);
        std::remove((StateDir() + "/login.txt").c_str());  // the user's own file, not the driver's
        return std::atoi(testkit::ReadFileBytes(status).c_str());
    }
    std::string PortFile()
    {
        std::u16string windows;
        return testkit::TestPrinterFile(printerName_, &windows);
    }

    // The files under the state folder that hold `needle`.
    std::string StateFilesHolding(const std::string& needle)
    {
        std::string files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(StateDir())) {
            if (e.is_regular_file() && testkit::ReadFileBytes(e.path().string()).find(needle) != std::string::npos) {
                files += e.path().string() + " ";
            }
        }
        return files;
    }

    std::string fixture_;
    std::unique_ptr<testkit::ScopedEnvironment> fixtureEnv_;
};

// The stored length of the first ciphertext field of a login value (0: nothing stored).
SHORT MsValueCipherLength(const MSLOGINVALUE& v)
{
    const auto fields = MsValueFields(v.byKind);
    SHORT length = 0;
    if (!fields.empty()) {
        std::memcpy(&length, reinterpret_cast<const BYTE*>(&v) + fields[0].lengthAt, sizeof length);
    }
    return length;
}

TEST_F(MiddleServerEndToEndTest, TheLoginIsKeptEncipheredAndAnsweredAtPrintTime)
{
    // The sheet: Basic page, the login button, every required item filled, OK, the sheet's OK.
    INT_PTR loginResult = 0;
    const auto sheet = RunSheet(
        sheettest::SheetKind::Document,
        [&](sheettest::SheetSession& s) {
            HWND page = s.Page(IDD_BASIC_PAGE);
            ASSERT_NE(page, nullptr);
            bool shown = false;
            s.Ui().AnswerDialog(0, [&](HWND d) {
                shown = true;
                // The settings start as the public user: every item is locked until the box is
                // cleared.
                EXPECT_FALSE(Enabled(d, 1500));
                EXPECT_TRUE(s.Ui().Click(d, 999));
                EXPECT_FALSE(Enabled(d, IDOK)) << "required items are empty";
                EXPECT_TRUE(s.Ui().Type(d, 1500, kSheetUser));
                EXPECT_TRUE(s.Ui().Type(d, 1501, kSheetPin));
                EXPECT_NE(SendDlgItemMessageW(d, 1501, EM_GETPASSWORDCHAR, 0, 0), 0) << "the PIN is masked";
                EXPECT_TRUE(s.Ui().Type(d, 2000, u"42"));
                EXPECT_TRUE(s.Ui().Click(d, 2501));
                const char16_t* date[] = {u"2027", u"12", u"24", u"18", u"30", u"-5", u"0"};
                for (int f = 0; f < 7; ++f) {
                    EXPECT_TRUE(s.Ui().Type(d, 3000 + f, date[f]));
                }
                EXPECT_TRUE(s.Ui().Choose(d, 3500, 1));
                EXPECT_TRUE(Enabled(d, IDOK));
                testkit::SaveWindowPicture(d, "middle_server", "login_from_basic_page");
                EXPECT_TRUE(uilayout::WholeLayout(d));
                EXPECT_TRUE(s.Ui().Click(d, IDOK));
            });
            SendMessageW(page, WM_COMMAND, MAKEWPARAM(IDC_BASIC_USER_AUTHENTICATION, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(page, IDC_BASIC_USER_AUTHENTICATION)));
            EXPECT_TRUE(shown) << "the middle-server login opened";
            loginResult = shown ? 1 : 0;
        },
        PSBTN_OK);
    ASSERT_EQ(sheet.result, IDOK);
    ASSERT_EQ(loginResult, 1);
    ASSERT_GE(sheet.devMode.size(), sizeof(DOCDMODE));
    const OEMDEV& oem = reinterpret_cast<const DOCDMODE*>(sheet.devMode.data())->oemDev;
    const MSLOGINVALUES* values = MsLoginValuesOf(&oem);
    EXPECT_EQ(oem.byUserType, 1);
    EXPECT_EQ(values->dwSettingId, kSettingId);
    EXPECT_STREQ(values->szHead, "SITE LOGIN");
    EXPECT_EQ(values->nCount, 10);
    // Every value the user typed is held as ciphertext only (their deciphering is the dialog
    // tests' part); the fixed and optional items have their kinds and keys.
    for (size_t i : {0u, 1u, 2u, 6u}) {
        SCOPED_TRACE(i);
        EXPECT_GT(MsValueCipherLength(values->Values[i]), 0);
    }
    EXPECT_STREQ(values->Values[0].szKey, "user");
    EXPECT_EQ(values->Values[9].byKind, MSK_Carried7);
    // The user's cache holds the device's setting: its record under the printer's key, the device's
    // setting id, the texts enciphered.
    HKEY key = nullptr;
    const std::u16string path =
        u"Software\\VORANTHEX\\" ZPLAT_SAMPLE_DRIVER_NAME u"\\" + printerName_ + u"\\Middle Server Setting";
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
    std::vector<BYTE> cache(sizeof(CONTROLINFO) + 16);
    DWORD size = static_cast<DWORD>(cache.size());
    EXPECT_EQ(RegQueryValueExW(key, u"ControlInfo", nullptr, nullptr, cache.data(), &size), ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_EQ(size, sizeof(CONTROLINFO));
    const auto* info = reinterpret_cast<const CONTROLINFO*>(cache.data());
    EXPECT_EQ(std::string(info->Magic, 4), "VXCI");
    EXPECT_EQ(info->dwSettingId, kSettingId);
    EXPECT_EQ(info->nCount, 10);
    const std::string cached(cache.begin(), cache.end());
    EXPECT_EQ(cached.find("Project two"), std::string::npos) << "choice texts enciphered";
    const std::string devMode(sheet.devMode.begin(), sheet.devMode.end());
    for (const std::string& typed : {Narrow(kSheetUser), Narrow(kSheetPin), std::string("2027")}) {
        EXPECT_EQ(devMode.find(typed), std::string::npos) << typed;
    }

    // Print time without --login: the dialog is cancelled, and with it the job; the items nobody
    // answered are named.
    std::string err;
    std::remove(PortFile().c_str());
    EXPECT_EQ(Print(sheet.devMode, "", &err), 3) << err;
    EXPECT_NE(err.find("asks for a login at print time and nobody answered it (no answer for item.1, item.2, "
                       "item.3, item.4, item.5"),
              std::string::npos)
        << err;
    EXPECT_FALSE(std::filesystem::exists(PortFile()));

    // A login that leaves a required item out is refused by the dialog's own checks.
    EXPECT_EQ(Print(sheet.devMode, "item.1=" + kPrintUser + "\n", &err), 3) << err;
    EXPECT_NE(err.find("did not accept the login that --login gave (no answer for item.2"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(PortFile()));

    // The whole login: typed into the dialog at print time, the job carries every value enciphered.
    const std::string login = "# site login\nitem.1=" + kPrintUser + "\nitem.2=" + kPrintPin +
                              "\nitem.3=77\nitem.4=Yes\nitem.5=2028,1,15,9,45,2,0\nitem.7=Project one\n";
    ASSERT_EQ(Print(sheet.devMode, login, &err), 0) << err;
    const std::string job = testkit::ReadFileBytes(PortFile());
    EXPECT_NE(job.find("@PJL SET INTERIMMODE=FLEX"), std::string::npos) << job.substr(0, 1200);
    EXPECT_NE(job.find("@PJL SET INTERIMCOUNT=10"), std::string::npos);
    EXPECT_NE(job.find("@PJL SET INTERIMID=\"user\""), std::string::npos);
    EXPECT_NE(job.find("@PJL SET INTERIMSCREEN=\"SCREEN 7\""), std::string::npos);
    size_t enciphered = 0;
    for (size_t at = job.find("@PJL SET INTERIMVALUE=\""); at != std::string::npos;
         at = job.find("@PJL SET INTERIMVALUE=\"", at + 1)) {
        const size_t from = at + std::strlen("@PJL SET INTERIMVALUE=\"");
        const std::string hex = job.substr(from, job.find('"', from) - from);
        if (hex.empty()) {
            continue;  // an optional item left empty: nothing to encipher
        }
        EXPECT_EQ(hex.size() % 32, 0u) << "whole cipher blocks, in hexadecimal";
        EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos) << hex;
        ++enciphered;
    }
    EXPECT_GE(enciphered, 6u) << "user, PIN, number, yes/no, date, choice";
    for (const std::string& secret : {kPrintUser, kPrintPin, Narrow(kSheetPin)}) {
        SCOPED_TRACE(secret);
        EXPECT_EQ(err.find(secret), std::string::npos);
        EXPECT_EQ(StateFilesHolding(secret), "");
    }
}

}  // namespace
