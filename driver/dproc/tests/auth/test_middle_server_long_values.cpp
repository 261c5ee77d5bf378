// Middle-server text values of every length their field holds, end to end: typed into the login at
// print time (`zuntar print --login FILE`), kept enciphered in the settings, written by the sample
// model's job header as AUTHITEM1VALUE (the device's cipher, in hexadecimal) and deciphered back as
// the device deciphers it. The field holds 112 bytes; under the model's AES protection of stored
// values 111 of them (the padded cipher text must fit the field), in the plain form all 112.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/crypto/password_protect.h"
#include "common/settings/devmode_records.h"
#include "testkit/environment.h"
#include "testsupport/sample_model_edits.h"
#include "testsupport/sheet_session.h"

namespace {

constexpr DWORD kUserAuthOption = 7;  // "DevUserAuthentication" among the model's installable options
constexpr DWORD kMiddleServer = 1;    // its value "DevUserAuthentic_InterSV"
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
    void Start(const sampletest::Edits& edits)
    {
        SetUpOnModel("long_values_driver", [&](const std::string& vpd) { sampletest::WriteSampleModel(edits, vpd); });
        const std::string fixture = StateDir() + "/device.txt";
        testkit::WriteFileBytes(fixture, kDevice);
        fixtureEnv_ = std::make_unique<testkit::ScopedEnvironment>("ZUNTAR_DEVIF_FIXTURE", fixture);
        const std::string first = PrinterData(u"Private DevMode01");
        const std::string second = PrinterData(u"Private DevMode02");
        std::string all = first + second;
        ASSERT_GE(all.size(), sizeof(DEVDMODE));
        DEVDMODE dm{};
        std::memcpy(&dm, all.data(), sizeof dm);
        DEVOPTION& dev = dm.DevOption;
        dev.OptionValue[kUserAuthOption] = kMiddleServer;
        dev.PopupAuthenticDlg = 1;
        dev.VerifyAuthentic = 0;
        dev.AutoAcquisition = 0;
        dev.CustomAcquisition = 2;
        std::memset(dev.IPAddress, 0, sizeof dev.IPAddress);
        std::memcpy(dev.IPAddress, kAddress, sizeof kAddress);
        std::memcpy(all.data(), &dm, sizeof dm);
        std::u16string one = u"Private DevMode01";
        std::u16string two = u"Private DevMode02";
        ASSERT_EQ(SetPrinterDataW(printer_, one.data(), REG_BINARY, reinterpret_cast<BYTE*>(all.data()),
                                  static_cast<DWORD>(first.size())),
                  ERROR_SUCCESS);
        ASSERT_EQ(SetPrinterDataW(printer_, two.data(), REG_BINARY, reinterpret_cast<BYTE*>(all.data() + first.size()),
                                  static_cast<DWORD>(second.size())),
                  ERROR_SUCCESS);
    }
    void TearDown() override
    {
        fixtureEnv_.reset();
        sheettest::SheetSessionTest::TearDown();
    }

    // Prints one page with `--login` answering the room item; the exit status, the job (empty
    // when none was written) and the command's standard error.
    int Print(const std::string& value, std::string* job, std::string* err)
    {
        std::u16string windows;
        const std::string port = testkit::TestPrinterFile(printerName_, &windows);
        std::remove(port.c_str());
        const std::string page = StateDir() + "/page.txt";
        testkit::WriteFileBytes(page, "one page\n");
        const std::string login = StateDir() + "/login.txt";
        testkit::WriteFileBytes(login, "item.1=" + value + "\n");
        EXPECT_TRUE(testkit::SetFileMode(login, 0600));
        const std::string out = StateDir() + "/print.err";
        const std::string status = StateDir() + "/print.status";
        const std::string run = "ZUNTAR_STATE_DIR='" + StateDir() + "' '" + ZUNTAR_EXE + "' --driver-dir '" +
                                testkit::DriverDir() + "' print -P '" + testkit::U8(printerName_) + "' --login '" +
                                login + "' '" + page + "' >/dev/null 2>'" + out + "'; echo $? >'" + status + "'";
        EXPECT_EQ(std::system(run.c_str()), 0);
        std::remove(login.c_str());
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
    void ExpectSentWhole(const LengthCase& c)
    {
        SCOPED_TRACE("a value of " + std::to_string(c.length) + " bytes");
        const std::string value = ValueOf(c.length);
        std::string job, err;
        ASSERT_EQ(Print(value, &job, &err), 0) << err;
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
        EXPECT_EQ(job.find(value), std::string::npos) << "the value in the clear";
    }

    std::unique_ptr<testkit::ScopedEnvironment> fixtureEnv_;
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

TEST_F(MiddleServerLongValueTest, AllOfThePlainFieldIsSentWhole)
{
    ASSERT_NO_FATAL_FAILURE(Start(kPlainStore));
    for (const LengthCase& c : {LengthCase{79, 160}, LengthCase{80, 192}, LengthCase{112, 256}}) {
        ExpectSentWhole(c);
    }
}

}  // namespace
