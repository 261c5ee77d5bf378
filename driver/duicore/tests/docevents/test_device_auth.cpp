// A job to a printer whose device demands authentication, through the built driver set with the
// device simulator ZUNTAR_O: at the start of the document ZUNTAR_C asks the device through
// ZUNTAR_U's device-interface exports, the device's record shows the login without its password,
// and the job header carries the user's credentials enciphered. A device the simulator does not
// know takes the path of an unreachable device: nothing is asked of the user and the job prints.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/crypto/password_protect.h"
#include "common/model/dev_options.h"
#include "common/model/model_info.h"
#include "common/settings/cred_store.h"
#include "common/settings/stored_dev_dmode.h"
#include "common/system/printer_info.h"
#include "common/system/user_registry.h"
#include "duicore/tests/docevents/sample_printer_job.h"
#include "platctl/control.h"
#include "testkit/environment.h"
#include "testkit/testkit.h"
#include "testkit/ui.h"

namespace {

// SHA-256 of "secret".
constexpr char kSecretHash[] = "2bb80d537b1da3e38bd30361aa855686bde0eacd7162fef6a25fe97bf527a25b";
constexpr WCHAR kDeviceAddress[] = u"192.0.2.5";

class DeviceAuthJobTest : public uicoretest::SamplePrinterJobTest {
protected:
    void SetUp() override
    {
        SetUpPrinter(true, PRINTER_ALL_ACCESS);
        ui_ = std::make_unique<testkit::UiScript>();
        dir_ = testkit::MakeTempDir("devauth");
        fixtureEnv_ = std::make_unique<testkit::ScopedEnvironment>("ZUNTAR_DEVIF_FIXTURE", dir_ + "/device.txt");
        recordEnv_ = std::make_unique<testkit::ScopedEnvironment>("ZUNTAR_DEVIF_RECORD", dir_ + "/record.txt");
    }
    void TearDown() override
    {
        fixtureEnv_.reset();
        recordEnv_.reset();
        ui_.reset();
        testkit::RemoveTree(dir_);
        uicoretest::SamplePrinterJobTest::TearDown();
    }

    // The user's stored credentials: a named user and the password in the registry form.
    void StoreCredentials(const std::u16string& user, const char* password)
    {
        WCHAR driver[MAX_PATH];
        ASSERT_TRUE(GetDriverNameByHandle(printer_, driver, MAX_PATH));
        const std::u16string path = u"Software\\VORANTHEX\\" + std::u16string(driver) + u"\\" +
                                    ZPLAT_SAMPLE_PRINTER_NAME + u"\\" + kCredAuthenticationKey;
        HKEY key = nullptr;
        ASSERT_EQ(OpenCurrentUserKey(TRUE, path.c_str(), &key), LONG(ERROR_SUCCESS));
        const DWORD named = 1;
        RegSetValueExW(key, u"UserType", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&named), sizeof named);
        RegSetValueExW(key, u"UserName", 0, REG_SZ, reinterpret_cast<const BYTE*>(user.c_str()),
                       static_cast<DWORD>((user.size() + 1) * sizeof(WCHAR)));
        char pass[81] = {};
        std::strncpy(pass, password, 80);
        const int n = EncryptRegPassword(printer_, pass, sizeof pass);
        ASSERT_GT(n, 0);
        RegSetValueExW(key, u"UserPass", 0, REG_BINARY, reinterpret_cast<const BYTE*>(pass), DWORD(n));
        RegCloseKey(key);
    }

    // The printer's device settings with the device at kDeviceAddress and verification on, and a
    // DEVMODE of its own (without one the driver takes the default device settings).
    void StoreDeviceAddress()
    {
        std::u16string name = ZPLAT_SAMPLE_PRINTER_NAME;
        const LONG size = DocumentPropertiesW(nullptr, printer_, name.data(), nullptr, nullptr, 0);
        ASSERT_GT(size, 0);
        std::vector<BYTE> devmode(static_cast<size_t>(size));
        ASSERT_GE(DocumentPropertiesW(nullptr, printer_, name.data(), reinterpret_cast<DEVMODEW*>(devmode.data()),
                                      nullptr, DM_COPY),
                  0);
        DWORD needed = 0;
        GetPrinterW(printer_, 2, nullptr, 0, &needed);
        std::vector<BYTE> info(needed);
        ASSERT_TRUE(GetPrinterW(printer_, 2, info.data(), needed, &needed));
        reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pDevMode = reinterpret_cast<DEVMODEW*>(devmode.data());
        ASSERT_TRUE(SetPrinterW(printer_, 2, info.data(), 0));

        auto dm = std::make_unique<DEVDMODE>();
        ASSERT_TRUE(ReadStoredDevDMode(printer_, dm.get()));
        DEVOPTION& opt = dm->DevOption;
        opt.CustomAcquisition = 2;
        std::memset(opt.IPAddress, 0, sizeof opt.IPAddress);
        std::memcpy(opt.IPAddress, kDeviceAddress, sizeof kDeviceAddress);
        opt.AutoAcquisition = 1;
        opt.VerifyAuthentic = 1;
        opt.PopupAuthenticDlg = 0;
        const BYTE* bytes = reinterpret_cast<const BYTE*>(dm.get());
        DWORD at = 0;
        for (DWORD i = 0; i < kDevDModeChunkCount; ++i) {
            ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(DevDModeChunkName(i)), REG_BINARY,
                                      const_cast<BYTE*>(bytes + at), DevDModeChunkSize(i)),
                      DWORD(ERROR_SUCCESS));
            at += DevDModeChunkSize(i);
        }
    }

    // One page printed by an application; the job as the port file holds it.
    std::string Print()
    {
        return PrintOnePage(u"authenticated", [](HDC) {}) ? testkit::ReadFileBytes(output_) : std::string();
    }

    std::unique_ptr<testkit::UiScript> ui_;
    std::unique_ptr<testkit::ScopedEnvironment> fixtureEnv_, recordEnv_;
    std::string dir_;
};

TEST_F(DeviceAuthJobTest, TheDeviceIsAskedAndTheHeaderCarriesTheCredentials)
{
    struct Case {
        const char* what;
        std::string fixture;
        std::vector<std::string> inJob, notInJob;  // job lines (or texts)
        std::vector<std::string> recorded, notRecorded;
    };
    const Case cases[] = {
        {"a device that authenticates its users",
         std::string("[192.0.2.5]\nauth = Device\nuser = alice ") + kSecretHash + "\n",
         {"@PJL SET USERAUTH=USER\r\n", "@PJL SET AUTHUSER=\"alice\"\r\n", "@PJL SET AUTHPASSWORD=\""},
         {"secret", "USERAUTH=OFF"},
         {"VLNTGetAuthCapability \"192.0.2.5\" result=0",
          "VLNTLogin \"192.0.2.5\" result=0 kind=0 user=\"alice\" password=given account=\"\" "
          "account-password=empty",
          "VLNTGetPrinterEncryptionSetting \"192.0.2.5\" result=0"},
         {"secret", kSecretHash}},
        {"a device the simulator does not know",
         std::string("[192.0.2.9]\nauth = Device\nuser = alice ") + kSecretHash + "\n",
         {"@PJL SET USERAUTH=OFF\r\n"},
         {"AUTHUSER", "AUTHPASSWORD", "secret"},
         {"VLNTConfigurationCheck \"192.0.2.5\" result=1"},
         {"VLNTLogin", "VLNTAccessInit \"192.0.2.5\" result=0"}},
    };
    StoreCredentials(u"alice", "secret");
    StoreDeviceAddress();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testkit::WriteFileBytes(dir_ + "/device.txt", c.fixture);
        std::remove((dir_ + "/record.txt").c_str());
        const std::string job = Print();
        ASSERT_FALSE(job.empty());
        const std::string header = job.substr(0, job.find(") HP-PCL XL"));
        for (const std::string& line : c.inJob) {
            EXPECT_NE(header.find(line), std::string::npos) << line << "\n" << header;
        }
        for (const std::string& text : c.notInJob) {
            EXPECT_EQ(job.find(text), std::string::npos) << text << "\n" << header;
        }
        const std::string record = testkit::ReadFileBytes(dir_ + "/record.txt");
        for (const std::string& line : c.recorded) {
            EXPECT_NE(record.find(line), std::string::npos) << line << "\n" << record;
        }
        for (const std::string& text : c.notRecorded) {
            EXPECT_EQ(record.find(text), std::string::npos) << text << "\n" << record;
        }
        EXPECT_TRUE(ui_->MessageBoxes().empty());
    }
}

}  // namespace
