// Middle-server text values of every length their field holds, end to end: typed into the login at
// print time (`zuntar print --login FILE`), kept enciphered in the settings, written by the sample
// model's job header as AUTHITEM1VALUE (the device's cipher, in hexadecimal) and deciphered back as
// the device deciphers it. The field holds 112 bytes; the login takes 111 of them (under the
// model's AES protection of stored values the padded cipher text of 111 bytes is what fits), and a
// value of all 112 bytes, as settings stored in the plain form hold it, goes out whole too.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/crypto/key_settings.h"
#include "common/crypto/password_protect.h"
#include "common/settings/devmode_records.h"
#include "dproc/tests/auth/middle_server_device.h"
#include "testkit/environment.h"
#include "testsupport/sample_model_edits.h"
#include "testsupport/sheet_session.h"

namespace {

constexpr char16_t kAddress[] = u"192.0.2.5";

// The device: a middle-server login of one text item that takes up to 112 characters.
const char kDevice[] = "[192.0.2.5]\nauth = MiddleServer\nms-id = 31\nms-head = SITE LOGIN\nms-tail = SCREEN 7\n"
                       "ms-item = kind=1 number=1 key=room title=Room style=1 max=112 display=1 input=3\n";

// The sample model's protection of stored values, and the same model storing them as they are.
const sampletest::Edits kAesStore = {};
const sampletest::Edits kPlainStore = {{"    Encryption          \"AES\"\n", "    Encryption          \"None\"\n"}};

std::string FromHex(const std::string& hex)
{
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return out;
}

// A value of `n` letters and digits.
std::string ValueOf(size_t n)
{
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string v;
    for (size_t i = 0; i < n; ++i) {
        v += kChars[(i * 7) % (sizeof kChars - 1)];
    }
    return v;
}

struct LengthCase {
    size_t length;
    size_t hexChars;  // the padded cipher text in hexadecimal: 32 characters a 16-byte block
};

class MiddleServerLongValueTest : public sheettest::SheetSessionTest {
protected:
    void SetUp() override {}
    void Start(const sampletest::Edits& edits, bool popup = true)
    {
        // The device's key table, to decipher what the job carries as the device does.
        ASSERT_EQ(LoadKeySettingsFile(testkit::W(testkit::DriverDir() + "/ZUNTAR_K.KEY").c_str()),
                  static_cast<DWORD>(ERROR_SUCCESS));
        keys_ = true;
        SetUpOnModel("long_values_driver", [&](const std::string& vpd) { sampletest::WriteSampleModel(edits, vpd); });
        const std::string fixture = StateDir() + "/device.txt";
        testkit::WriteFileBytes(fixture, kDevice);
        fixtureEnv_ = std::make_unique<testkit::ScopedEnvironment>("ZUNTAR_DEVIF_FIXTURE", fixture);
        ASSERT_NO_FATAL_FAILURE(authtest::UseMiddleServerDevice(printer_, kAddress, popup));
    }
    void TearDown() override
    {
        fixtureEnv_.reset();
        if (keys_) {
            FreeKeySettings();
        }
        sheettest::SheetSessionTest::TearDown();
    }

    // Prints one page with `--login` answering the room item; the exit status, the job (empty
    // when none was written) and the command's standard error.
    int Print(const std::string& value, std::string* job, std::string* err, bool login = true)
    {
        std::u16string windows;
        const std::string port = testkit::TestPrinterFile(printerName_, &windows);
        std::remove(port.c_str());
        const std::string page = StateDir() + "/page.txt";
        testkit::WriteFileBytes(page, "one page\n");
        const std::string loginFile = StateDir() + "/login.txt";
        testkit::WriteFileBytes(loginFile, "item.1=" + value + "\n");
        EXPECT_TRUE(testkit::SetFileMode(loginFile, 0600));
        const std::string out = StateDir() + "/print.err";
        const std::string status = StateDir() + "/print.status";
        const std::string run = "ZUNTAR_STATE_DIR='" + StateDir() + "' '" + ZUNTAR_EXE + "' --driver-dir '" +
                                testkit::DriverDir() + "' print -P '" + testkit::U8(printerName_) + "'" +
                                (login ? " --login '" + loginFile + "'" : std::string()) + " '" + page +
                                "' >/dev/null 2>'" + out + "'; echo $? >'" + status + "'";
        EXPECT_EQ(std::system(run.c_str()), 0);
        std::remove(loginFile.c_str());
        *err = testkit::ReadFileBytes(out);
        *job = std::filesystem::exists(port) ? testkit::ReadFileBytes(port) : std::string();
        return std::atoi(testkit::ReadFileBytes(status).c_str());
    }

    // The hexadecimal text of the job's AUTHITEM1VALUE line.
    static std::string ItemHex(const std::string& job)
    {
        const std::string head = "@PJL SET AUTHITEM1VALUE=\"";
        const size_t at = job.find(head);
        if (at == std::string::npos) {
            return {};
        }
        const size_t from = at + head.size();
        return job.substr(from, job.find('"', from) - from);
    }

    // Each value goes out whole: its cipher text as the device takes it (whole blocks, one more than
    // the text fills) and deciphered back to the value typed; nothing of it in the clear in the job.
    void ExpectSentWhole(const LengthCase& c, bool login = true)
    {
        SCOPED_TRACE("a value of " + std::to_string(c.length) + " bytes");
        const std::string value = ValueOf(c.length);
        std::string job, err;
        ASSERT_EQ(Print(value, &job, &err, login), 0) << err;
        EXPECT_NE(job.find("@PJL SET AUTHITEM1ID=\"room\""), std::string::npos) << job.substr(0, 1500);
        const std::string hex = ItemHex(job);
        ASSERT_EQ(hex.size(), c.hexChars) << job.substr(0, 1500);
        EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos) << hex;
        const std::string cipher = FromHex(hex);
        std::vector<char> plain(cipher.size() + 1, 0);
        std::memcpy(plain.data(), cipher.data(), cipher.size());
        // The device's key: the sample model's key id 1, model id 0 (the machine names no engine).
        EXPECT_EQ(DecryptPassAES(plain.data(), static_cast<UINT>(cipher.size()), static_cast<UINT>(plain.size()),
                                 nullptr, 1, 0),
                  static_cast<int>(c.length));
        EXPECT_EQ(std::string(plain.data()), value);
        if (value.size() >= 8) {
            EXPECT_EQ(job.find(value), std::string::npos) << "the value in the clear";
        }
    }

    std::unique_ptr<testkit::ScopedEnvironment> fixtureEnv_;
    bool keys_ = false;
};

TEST_F(MiddleServerLongValueTest, EveryLengthTheProtectedFieldHoldsIsSentWhole)
{
    ASSERT_NO_FATAL_FAILURE(Start(kAesStore));
    for (const LengthCase& c : {LengthCase{1, 32}, LengthCase{15, 32}, LengthCase{16, 64}, LengthCase{79, 160},
                                LengthCase{80, 192}, LengthCase{95, 192}, LengthCase{111, 224}}) {
        ExpectSentWhole(c);
    }
    // A value the protected field cannot hold is refused at the login, not cut or sent in the clear.
    std::string job, err;
    EXPECT_EQ(Print(ValueOf(112), &job, &err), 3) << err;
    EXPECT_NE(err.find("item.1 of --login"), std::string::npos) << err;
    EXPECT_EQ(job, "");
}

// A value of all 112 bytes the field holds, stored in the plain form (a model that asks for no
// protection of stored values; settings an older driver or another program stored), goes out whole.
TEST_F(MiddleServerLongValueTest, AllOfTheFieldIsSentWhole)
{
    ASSERT_NO_FATAL_FAILURE(Start(kPlainStore, false));
    // The settings as the login stores a middle-server value: the user's own login (type 1), one
    // control, its id, its kind (text), the value in the field at 34 and its length at 148.
    std::u16string name = printerName_;
    const LONG size = DocumentPropertiesW(nullptr, printer_, name.data(), nullptr, nullptr, 0);
    ASSERT_GE(size, static_cast<LONG>(sizeof(DOCDMODE)));
    std::vector<BYTE> dm(static_cast<size_t>(size));
    ASSERT_EQ(DocumentPropertiesW(nullptr, printer_, name.data(), reinterpret_cast<DEVMODEW*>(dm.data()), nullptr,
                                  DM_OUT_BUFFER),
              IDOK);
    OEMDEV& oem = reinterpret_cast<DOCDMODE*>(dm.data())->oemDev;
    const std::string value = ValueOf(112);
    oem.byUserType = 1;
    oem.nInterimCtrlCount = 1;
    BYTE* control = oem.InterimCtrl[0];
    std::memset(control, 0, kInterimControlSize);
    std::memcpy(control, "room", 4);
    control[32] = 1;
    std::memcpy(control + 34, value.data(), value.size());
    const SHORT length = static_cast<SHORT>(value.size());
    std::memcpy(control + 148, &length, sizeof length);
    UsePrinterDevMode(dm);
    ExpectSentWhole({112, 256}, false);
}

}  // namespace
