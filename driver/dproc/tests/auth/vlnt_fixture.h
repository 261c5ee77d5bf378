// The device-interface client against the device simulator ZUNTAR_O: a driver folder of its own
// with the simulator beside the library, the sample printer, a fixture file and a record file per
// test, and the user's credentials in the private settings.
#pragma once

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/crypto/password_protect.h"
#include "common/model/model_info.h"
#include "common/settings/oemdev.h"
#include "dproc/auth/vlnt_client.h"
#include "dproc/exports.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/startup/model_loader.h"
#include "dproc/startup/ui_startup.h"
#include "dproc/tests/dproc_fixture.h"
#include "testkit/environment.h"
#include "testkit/ui.h"

namespace dproctest {

constexpr char kDeviceAddress[] = "192.0.2.5";
// SHA-256 of "secret" and of "dept-pw", the passwords the devices below accept.
constexpr char kSecretHash[] = "2bb80d537b1da3e38bd30361aa855686bde0eacd7162fef6a25fe97bf527a25b";
constexpr char kDeptHash[] = "8a85bc739a7951989261550818ca6c464b89d7deea2bfbc4618ea308781b64ba";

// A sheet's device: the simulator's device at kDeviceAddress, and the user "alice" with `password`
// (kept encrypted) in the sheet's settings.
inline void UseSheetDevice(const UICONTEXT* ctx, const char* password)
{
    DEVOPTION* opt = GetSheetDevOption(ctx);
    ASSERT_NE(opt, nullptr);
    opt->CustomAcquisition = 2;
    std::memset(opt->IPAddress, 0, sizeof opt->IPAddress);
    for (size_t i = 0; kDeviceAddress[i]; ++i) {
        opt->IPAddress[i] = static_cast<WCHAR>(kDeviceAddress[i]);
    }
    OEMDEV* oem = GetSheetOEMDev(ctx);
    oem->byUserType = 1;
    std::memset(oem->szUserName, 0, sizeof oem->szUserName);
    std::memcpy(oem->szUserName, u"alice", 5 * sizeof(WCHAR));
    char buf[81] = {};
    std::strncpy(buf, password, 80);
    oem->wUserPassLen = static_cast<WORD>(EncryptDModePassword(GetSheetPrinter(ctx), buf, sizeof buf));
    std::memcpy(oem->szUserPass, buf, sizeof oem->szUserPass);
}

class VlntTest : public DriverFolderTest {
protected:
    void SetUp() override
    {
        DriverFolderTest::SetUp();
        ui_ = std::make_unique<testkit::UiScript>();
        Populate();
        CopyIn(testkit::DriverDir() + "/ZUNTAR_O.DLL", "ZUNTAR_O.DLL");
        fixture_ = Path("device.txt");
        record_ = Path("record.txt");
        recordEnv_ = std::make_unique<testkit::ScopedEnvironment>("ZUNTAR_DEVIF_RECORD", record_);
        fixtureEnv_ = std::make_unique<testkit::ScopedEnvironment>("ZUNTAR_DEVIF_FIXTURE", fixture_);
        ASSERT_FALSE(testkit::MakeSamplePrinter().empty());
        printer_ = testkit::OpenTestPrinter();
        ASSERT_NE(printer_, nullptr);
        Attach();
        oem_ = std::make_unique<OEMDEV>();
    }
    void TearDown() override
    {
        if (printer_) {
            ClosePrinter(printer_);
        }
        fixtureEnv_.reset();
        recordEnv_.reset();
        ui_.reset();
        DriverFolderTest::TearDown();
    }

    // The fixture setting (empty: none), the old one restored first, so that its end does not undo
    // the new one.
    void SetFixtureSetting(const std::string& value)
    {
        fixtureEnv_.reset();
        fixtureEnv_ = std::make_unique<testkit::ScopedEnvironment>("ZUNTAR_DEVIF_FIXTURE", value);
    }
    // The device at kDeviceAddress: its fixture section's lines.
    void Device(const std::string& lines)
    {
        testkit::WriteFileBytes(fixture_, std::string("[") + kDeviceAddress + "]\n" + lines);
    }
    // The record's lines since the last call.
    std::vector<std::string> TakeRecord()
    {
        const std::string all = testkit::ReadFileBytes(record_);
        std::vector<std::string> lines;
        size_t from = 0;
        for (size_t nl; (nl = all.find('\n', from)) != std::string::npos; from = nl + 1) {
            lines.push_back(all.substr(from, nl - from));
        }
        std::remove(record_.c_str());
        return lines;
    }
    // The record's lines of one call.
    static std::vector<std::string> Calls(const std::vector<std::string>& lines, const std::string& call)
    {
        std::vector<std::string> out;
        for (const std::string& l : lines) {
            if (l.rfind(call + " ", 0) == 0) {
                out.push_back(l);
            }
        }
        return out;
    }
    // The model's switch for middle-server authentication.
    void SetInterim(bool on) { GetModelInfo()->aFeature[MF_InterimAuthenticSetting] = on ? 1 : 0; }

    // The settings' credentials: a named user with a password, the account and its password, each
    // password in the settings form.
    void SetCredentials(const char* user, const char* password, const char* account, const char* accountPassword)
    {
        oem_->byUserType = 1;
        for (size_t i = 0; i < 80 && user[i]; ++i) {
            oem_->szUserName[i] = static_cast<WCHAR>(user[i]);
        }
        char buf[81] = {};
        std::strncpy(buf, password, 80);
        oem_->wUserPassLen = static_cast<WORD>(EncryptDModePassword(printer_, buf, sizeof buf));
        std::memcpy(oem_->szUserPass, buf, sizeof oem_->szUserPass);
        std::strncpy(oem_->szDepartmentName, account, sizeof oem_->szDepartmentName - 1);
        char dept[73] = {};
        std::strncpy(dept, accountPassword, 72);
        oem_->wDepartmentPassLen = static_cast<WORD>(EncryptDModePassword(printer_, dept, sizeof dept));
        std::memcpy(oem_->szDepartmentPass, dept, sizeof oem_->szDepartmentPass);
    }

    std::unique_ptr<testkit::UiScript> ui_;
    std::string fixture_, record_;
    std::unique_ptr<testkit::ScopedEnvironment> fixtureEnv_, recordEnv_;
    HANDLE printer_ = nullptr;
    std::unique_ptr<OEMDEV> oem_;
};

}  // namespace dproctest
