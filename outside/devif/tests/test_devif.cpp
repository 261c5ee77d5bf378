// The device-interface stand-in ZUNTAR_O called as the driver calls it: it fails whatever is not a
// device of its fixture or not in order, lays its replies out at the interface's offsets within
// the size asked, and records calls without any secret.
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "testkit/environment.h"
#include "testkit/testkit.h"

namespace {

using PfnConfigurationCheck = int(WINAPI*)(double, double, LPCSTR, BYTE*);
using PfnAccessInit = void*(WINAPI*)(double, DWORD, DWORD, LPCSTR, WORD, BYTE);
using PfnAccessEnd = int(WINAPI*)(void*);
using PfnGetErrorDetail = LPCSTR(WINAPI*)(void*);
using PfnGetAuthCapability = int(WINAPI*)(void*, BYTE*);
using PfnLogin = int(WINAPI*)(void*, const BYTE*, LPCSTR, const BYTE*);
using PfnGetEncryption = int(WINAPI*)(void*, BYTE*);
using PfnGetPermanent = int(WINAPI*)(void*, int, BYTE*);
using PfnGetFileInfo = int(WINAPI*)(void*, int, const BYTE*, BYTE*);
using PfnGetMsSetting = int(WINAPI*)(void*, const BYTE*, BYTE*);

constexpr char kAddress[] = "192.0.2.5";
// SHA-256 of "secret" and of "dept-pw".
constexpr char kSecretHash[] = "2bb80d537b1da3e38bd30361aa855686bde0eacd7162fef6a25fe97bf527a25b";
constexpr char kDeptHash[] = "8a85bc739a7951989261550818ca6c464b89d7deea2bfbc4618ea308781b64ba";

const std::string kDevice = std::string("[192.0.2.5]\n"
                                        "port = 50010\n"
                                        "auth = Device\n"
                                        "account-track = AccountPassword\n"
                                        "user = alice ") +
                            kSecretHash + "\naccount = dept01 " + kDeptHash +
                            "\n"
                            "encryption = UserDefined\n"
                            "passphrase = \"PASS PHRASE 01\"\n";

// A login record as the driver builds it.
struct LoginRecord {
    DWORD kind;
    LPCSTR user, password, account, accountPassword;
    WORD server;
    LPCSTR empty;
};
static_assert(sizeof(LoginRecord) == 56);

class DevifTest : public testkit::PlatformTest {
public:
    void SetUp() override
    {
        testkit::PlatformTest::SetUp();
        dir_ = testkit::MakeTempDir("devif");
        fixture_ = dir_ + "/fixture.txt";
        record_ = dir_ + "/record.txt";
        recordEnv_ = std::make_unique<testkit::ScopedEnvironment>("ZUNTAR_DEVIF_RECORD", record_);
        UseFixture(kDevice);
        lib_ = testkit::LoadDriverModule(u"ZUNTAR_O.DLL");
        ASSERT_NE(lib_, nullptr);
        config_ = Bind<PfnConfigurationCheck>("VLNTConfigurationCheck");
        init_ = Bind<PfnAccessInit>("VLNTAccessInit");
        end_ = Bind<PfnAccessEnd>("VLNTAccessEnd");
        detail_ = Bind<PfnGetErrorDetail>("VLNTGetErrorDetail");
        cap_ = Bind<PfnGetAuthCapability>("VLNTGetAuthCapability");
        login_ = Bind<PfnLogin>("VLNTLogin");
        encryption_ = Bind<PfnGetEncryption>("VLNTGetPrinterEncryptionSetting");
        permanent_ = Bind<PfnGetPermanent>("VLNTGetDevicePermanentSetting");
        fileInfo_ = Bind<PfnGetFileInfo>("VLNTGetFileInfo");
        msSetting_ = Bind<PfnGetMsSetting>("VLNTGetMiddleServerSetting");
        ASSERT_TRUE(config_ && init_ && end_ && detail_ && cap_ && login_ && encryption_ && permanent_ && fileInfo_ &&
                    msSetting_);
    }
    void TearDown() override
    {
        if (lib_) {
            FreeLibrary(lib_);
        }
        fixtureEnv_.reset();
        recordEnv_.reset();
        testkit::RemoveTree(dir_);
        testkit::PlatformTest::TearDown();
    }

    template <class Fn>
    Fn Bind(const char* name)
    {
        return reinterpret_cast<Fn>(GetProcAddress(lib_, name));
    }
    void UseFixture(const std::string& text)
    {
        testkit::WriteFileBytes(fixture_, text);
        SetFixtureSetting(fixture_);
    }
    // The setting restored first, so that the old setting's end does not undo the new one.
    void SetFixtureSetting(const std::string& value)
    {
        fixtureEnv_.reset();
        fixtureEnv_ = std::make_unique<testkit::ScopedEnvironment>("ZUNTAR_DEVIF_FIXTURE", value);
    }
    // An access to the fixture's device, or null.
    void* Open(WORD port = 50010)
    {
        BYTE config[4];
        if (config_(3.1, 31.06, kAddress, config) != 0) {
            return nullptr;
        }
        return init_(3.1, 0, 0, kAddress, port, 0);
    }
    int LoginUser(void* access, LPCSTR password)
    {
        LoginRecord r = {0, "alice", password, "dept01", "dept-pw", 0, ""};
        return login_(access, reinterpret_cast<const BYTE*>(&r), nullptr, nullptr);
    }

    std::string dir_, fixture_, record_;
    std::unique_ptr<testkit::ScopedEnvironment> fixtureEnv_, recordEnv_;
    HMODULE lib_ = nullptr;
    PfnConfigurationCheck config_ = nullptr;
    PfnAccessInit init_ = nullptr;
    PfnAccessEnd end_ = nullptr;
    PfnGetErrorDetail detail_ = nullptr;
    PfnGetAuthCapability cap_ = nullptr;
    PfnLogin login_ = nullptr;
    PfnGetEncryption encryption_ = nullptr;
    PfnGetPermanent permanent_ = nullptr;
    PfnGetFileInfo fileInfo_ = nullptr;
    PfnGetMsSetting msSetting_ = nullptr;
};

TEST_F(DevifTest, StrictAboutDevicesAndOrder)
{
    // Each case sets its fixture up and makes the one call that must fail: a nonzero result, or
    // no access handle (reported as 1). Where the fixture serves the device, an access to it is
    // made first, so that only the call itself can be what fails.
    struct Case {
        const char* what;
        std::string fixture;  // empty: no fixture setting at all
        std::function<int(DevifTest&)> call;
    };
    auto configCheck = [](DevifTest& t) {
        BYTE config[4];
        return t.config_(3.1, 31.06, kAddress, config);
    };
    const std::string oversized = kDevice + "#" + std::string((1 << 20) - kDevice.size() - 1, 'x') + "\n";
    const Case cases[] = {
        {"an address the fixture does not hold", kDevice,
         [](DevifTest& t) {
             BYTE config[4];
             return t.config_(3.1, 31.06, "192.0.2.9", config);
         }},
        {"no access for an unknown address", kDevice,
         [](DevifTest& t) { return t.init_(3.1, 0, 0, "192.0.2.9", 50010, 0) ? 0 : 1; }},
        {"no fixture", "", configCheck},
        {"a fixture of 1 MiB and one byte", oversized, configCheck},
        {"one malformed line", kDevice + "colour = blue\n", configCheck},
        {"a line without '='", kDevice + "[192.0.2.6]\nnonsense\n", configCheck},
        {"an unreachable device", kDevice + "reachable = no\n", configCheck},
        {"another interface version", kDevice,
         [](DevifTest& t) {
             BYTE config[4];
             return t.config_(3.2, 31.06, kAddress, config);
         }},
        {"access on another port", kDevice, [](DevifTest& t) { return t.Open(50001) ? 0 : 1; }},
        {"a login before the access", kDevice, [](DevifTest& t) { return t.LoginUser(nullptr, "secret"); }},
        {"a login with a handle it never gave", kDevice,
         [](DevifTest& t) {
             int bogus = 0;
             return t.LoginUser(&bogus, "secret");
         }},
        {"a login after the access ended", kDevice,
         [](DevifTest& t) {
             void* a = t.Open();
             t.end_(a);
             return t.LoginUser(a, "secret");
         }},
        {"a read before the login", kDevice,
         [](DevifTest& t) {
             BYTE out[64];
             void* a = t.Open();
             const int r = t.encryption_(a, out);
             t.end_(a);
             return r;
         }},
        {"a wrong password", kDevice,
         [](DevifTest& t) {
             void* a = t.Open();
             const int r = t.LoginUser(a, "Secret");
             t.end_(a);
             return r;
         }},
        {"a file request it does not take", kDevice,
         [](DevifTest& t) {
             void* a = t.Open();
             t.LoginUser(a, "secret");
             const DWORD request[4] = {0, 1, 0, 0};  // no entries asked
             BYTE out[388];
             const int r = t.fileInfo_(a, 6, reinterpret_cast<const BYTE*>(request), out);
             t.end_(a);
             return r;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.fixture.empty()) {
            SetFixtureSetting("");
        } else {
            UseFixture(c.fixture);
        }
        if (c.fixture == kDevice) {
            void* control = Open();
            EXPECT_NE(control, nullptr);
            end_(control);
        }
        EXPECT_NE(c.call(*this), 0);
    }
}

TEST_F(DevifTest, RefusedLoginsCarryTheirDetail)
{
    struct Case {
        const char* password;
        int result;
        const char* detail;
    } const cases[] = {
        {"secret", 0, ""},
        {"wrong", 4, "AuthIllegalPassword"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        void* a = Open();
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(LoginUser(a, c.password), c.result);
        EXPECT_STREQ(detail_(a), c.detail);
        end_(a);
    }
}

TEST_F(DevifTest, RepliesLieAtTheirOffsetsWithinTheSizeAsked)
{
    UseFixture(kDevice +
               "server = 3 \"Main Server\"\n"
               "server-count = 25\n"
               "ms-id = 77\n"
               "no-record = 1\n"
               "stamp = 1 First\n"
               "stamp = 0 Second\n"
               "stamp = 1 Third\nstamp = 1 Fourth\nstamp = 1 Fifth\nstamp = 1 Sixth\nstamp = 1 Seventh\n"
               "stamp = 1 \"An eighth stamp whose text is longer than its room in the reply\"\n"
               "profile-fill = yes\n"
               "profile = state=On name=Photo download=PHOTO.ICC storage=DownloadFlashRom class=Prtr space=CMYK\n"
               "kind4 = date-time=1 page-number=1 copy-protect=On header-footer=On\n"
               "hf-preset = state=On name=Weekly date=Date2 time=Time1 header=\"Top text\" header-user=On\n");
    void* a = Open();
    ASSERT_NE(a, nullptr);

    std::vector<BYTE> cap(768, 0xEE);
    ASSERT_EQ(cap_(a, cap.data()), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(&cap[16]), "Device");
    EXPECT_EQ(cap[48] | cap[49] << 8, 25);  // the count as stated, beyond the 20 servers there is room for
    EXPECT_EQ(cap[50] | cap[51] << 8, 3);
    EXPECT_STREQ(reinterpret_cast<const char*>(&cap[52]), "Main Server");
    EXPECT_STREQ(reinterpret_cast<const char*>(&cap[730]), "AccountPassword");
    EXPECT_EQ(cap[762], 1);
    EXPECT_EQ(cap[764], 77);

    ASSERT_EQ(LoginUser(a, "secret"), 0);
    std::vector<BYTE> enc(64);
    ASSERT_EQ(encryption_(a, enc.data()), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(&enc[0]), "UserDefined");
    EXPECT_STREQ(reinterpret_cast<const char*>(&enc[32]), "PASS PHRASE 01");

    // Eight stamps in exactly 388 bytes: the last entry's text is cut at the reply's end.
    const DWORD stampRequest[4] = {0, 1, 8, 0};
    std::vector<BYTE> stamps(388);
    ASSERT_EQ(fileInfo_(a, 6, reinterpret_cast<const BYTE*>(stampRequest), stamps.data()), 0);
    EXPECT_EQ(stamps[0], 8);
    EXPECT_EQ(stamps[8], 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(&stamps[9]), "First");
    EXPECT_EQ(stamps[8 + 48], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&stamps[9 + 48 * 7]), 388 - 9 - 48 * 7),
              std::string("An eighth stamp whose text is longer than its room in the reply").substr(0, 43));

    // A profile reply filling all 20 records asked for is 8 + 20 x 268 bytes; two asked, two given.
    const DWORD profileRequest[4] = {0, 1, 20, 0};
    std::vector<BYTE> profiles(8 + 20 * 268);
    ASSERT_EQ(fileInfo_(a, 8, reinterpret_cast<const BYTE*>(profileRequest), profiles.data()), 0);
    EXPECT_EQ(profiles[0], 20);
    EXPECT_STREQ(reinterpret_cast<const char*>(&profiles[8 + 32]), "Photo");
    EXPECT_STREQ(reinterpret_cast<const char*>(&profiles[8 + 160]), "DownloadFlashRom");
    EXPECT_STREQ(reinterpret_cast<const char*>(&profiles[8 + 224]), "CMYK");
    const DWORD twoProfiles[4] = {0, 1, 2, 0};
    std::vector<BYTE> two(8 + 2 * 268);
    ASSERT_EQ(fileInfo_(a, 8, reinterpret_cast<const BYTE*>(twoProfiles), two.data()), 0);
    EXPECT_EQ(two[0], 2);

    std::vector<BYTE> kind4(2828);
    ASSERT_EQ(permanent_(a, 4, kind4.data()), 0);
    EXPECT_EQ(kind4[348], 1);
    EXPECT_EQ(kind4[624], 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(&kind4[1088]), "On");
    EXPECT_STREQ(reinterpret_cast<const char*>(&kind4[1652]), "On");

    std::vector<BYTE> hf(20004);
    ASSERT_EQ(permanent_(a, 5, hf.data()), 0);
    EXPECT_EQ(hf[0], 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(&hf[4 + 34]), "Weekly");
    EXPECT_STREQ(reinterpret_cast<const char*>(&hf[4 + 360]), "Date2");
    EXPECT_STREQ(reinterpret_cast<const char*>(&hf[4 + 424]), "Top text");
    EXPECT_STREQ(reinterpret_cast<const char*>(&hf[4 + 584]), "On");
    end_(a);
}

TEST_F(DevifTest, MiddleServerItemsOfEveryKindLieAtTheirOffsets)
{
    UseFixture("[192.0.2.5]\nport = 50010\nauth = MiddleServer\nms-id = 9\nms-head = HEAD\nms-tail = TAIL\n"
               "ms-item = kind=1 number=1 key=k1 title=\"Text\" default=abc style=2 class=3 min=1 max=20 input=3\n"
               "ms-item = kind=2 key=k2 default=-5 style=1 min=10 max=99\n"
               "ms-item = kind=3 key=k3 default=1 yes=Yes no=No\n"
               "ms-item = kind=4 key=k4 year=2024 month=07 tz-hour=9 format=4 previous=1\n"
               "ms-item = kind=5 key=k5 text=\"Fixed text\"\n"
               "ms-item = kind=6 key=k6 default=B carried=7\nms-choice = A \"Choice A\"\nms-choice = B \"Choice B\"\n"
               "ms-item = kind=7 key=k7 first=1 second=2\nms-text = \"Seven\"\nms-choice = X Ex\n"
               "ms-item = kind=8 key=k8\n"
               "ms-item = kind=9 key=k9 default=nine after=5 text32=t32 text16=t16 class=2 min=0 max=9\n"
               "ms-item = kind=10 key=k10 default=ten\n");
    void* a = Open();
    ASSERT_NE(a, nullptr);
    const char request[32] = "En";
    std::vector<BYTE> s(852572);
    ASSERT_EQ(msSetting_(a, reinterpret_cast<const BYTE*>(request), s.data()), 0);
    end_(a);
    auto text = [&](size_t at) { return std::string(reinterpret_cast<const char*>(&s[at])); };
    auto item = [](size_t i) { return 36 + 8516 * i; };
    EXPECT_EQ(text(0), "HEAD");
    EXPECT_EQ(s[32], 10);
    EXPECT_EQ(text(851636), "TAIL");
    // Kind 1 at 364: default, style, class, minimum, maximum.
    EXPECT_EQ(s[item(0)], 1);
    EXPECT_EQ(text(item(0) + 1), "Text");
    EXPECT_EQ(text(item(0) + 321), "k1");
    EXPECT_EQ(s[item(0) + 354], 3);
    EXPECT_EQ(s[item(0) + 363], 1);
    EXPECT_EQ(text(item(0) + 364), "abc");
    EXPECT_EQ(s[item(0) + 492], 2);
    EXPECT_EQ(s[item(0) + 495], 20);
    // Kind 2 at 496: i32 default, style, minimum at 504, maximum at 508.
    int32_t v = 0;
    std::memcpy(&v, &s[item(1) + 496], 4);
    EXPECT_EQ(v, -5);
    std::memcpy(&v, &s[item(1) + 508], 4);
    EXPECT_EQ(v, 99);
    // Kind 3 at 512; kind 4 at 578; kind 5 at 630.
    EXPECT_EQ(s[item(2) + 512], 1);
    EXPECT_EQ(text(item(2) + 545), "No");
    EXPECT_EQ(s[item(3) + 578] | s[item(3) + 579] << 8, 2024);
    EXPECT_EQ(text(item(3) + 580), "07");
    EXPECT_EQ(text(item(3) + 612), "9");
    EXPECT_EQ(s[item(3) + 628], 4);
    EXPECT_EQ(text(item(4) + 630), "Fixed text");
    // Kind 6 at 758: default key, carried byte, choices {count; key 32, text 128, 8}.
    EXPECT_EQ(text(item(5) + 758), "B");
    EXPECT_EQ(s[item(5) + 790], 7);
    EXPECT_EQ(s[item(5) + 791], 2);
    EXPECT_EQ(text(item(5) + 792 + 168), "B");
    EXPECT_EQ(text(item(5) + 792 + 168 + 32), "Choice B");
    // Kind 7 at 4152; kinds 9 and 10 at 8155 and 8335.
    EXPECT_EQ(text(item(6) + 4153), "Seven");
    EXPECT_EQ(s[item(6) + 4793], 2);
    EXPECT_EQ(s[item(6) + 4794], 1);
    EXPECT_EQ(text(item(8) + 8155), "nine");
    EXPECT_EQ(text(item(8) + 8284), "t32");
    EXPECT_EQ(text(item(8) + 8316), "t16");
    EXPECT_EQ(s[item(8) + 8334], 9);
    EXPECT_EQ(text(item(9) + 8335), "ten");
}

TEST_F(DevifTest, FullWidthTextsFillTheirFieldsUnterminated)
{
    UseFixture(kDevice + "full-width = yes\n");
    void* a = Open();
    ASSERT_NE(a, nullptr);
    std::vector<BYTE> cap(768);
    ASSERT_EQ(cap_(a, cap.data()), 0);
    end_(a);
    EXPECT_EQ(std::memchr(&cap[16], 0, 32), nullptr);
    EXPECT_EQ(std::memchr(&cap[730], 0, 32), nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&cap[16]), 6), "Device");
}

TEST_F(DevifTest, TheRecordNamesCallsButNoSecret)
{
    void* a = Open();
    ASSERT_NE(a, nullptr);
    LoginRecord r = {0, "alice", "secret", "dept01", "dept-pw", 2, ""};
    ASSERT_EQ(login_(a, reinterpret_cast<const BYTE*>(&r), nullptr, nullptr), 0);
    BYTE enc[64];
    ASSERT_EQ(encryption_(a, enc), 0);
    end_(a);
    const std::string record = testkit::ReadFileBytes(record_);
    EXPECT_NE(record.find("VLNTLogin \"192.0.2.5\" result=0 kind=0 user=\"alice\" password=given "
                          "account=\"dept01\" account-password=given server=2\n"),
              std::string::npos)
        << record;
    EXPECT_NE(record.find("VLNTGetPrinterEncryptionSetting \"192.0.2.5\" result=0\n"), std::string::npos) << record;
    for (const char* secret : {"secret", "dept-pw", "PASS PHRASE", kSecretHash}) {
        EXPECT_EQ(record.find(secret), std::string::npos) << secret;
    }
}

}  // namespace
