// The device-interface client against the device simulator: what the device's texts map to, the
// order of the logins and what they send, the messages, the device options and the encryption
// setting, and replies that try to overrun their buffers.
#include <cstring>
#include <string>
#include <vector>

#include "common/model/dev_options.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/tests/auth/vlnt_fixture.h"

namespace dproctest {
namespace {

// Fixture lines for one user and one department. Tests append them straight to their device text,
// so that text must already end in a newline.
const std::string kCredentials = std::string("user = alice ") + kSecretHash + "\naccount = dept01 " + kDeptHash + "\n";

// The comparison heeds case and takes the text whole: "None" gives 1 while "none" gives 0, and
// "Password " with its trailing space gives 0 where "Password" gives 3. The type 0 stands for a
// text the client does not know.
TEST_F(VlntTest, DeviceTextsMapToTypesOnlyWhenExact)
{
    struct Case {
        std::string lines;
        WORD auth;
        WORD track;
    } const cases[] = {
        {"auth = None\naccount-track = None\n", 1, 1},
        {"auth = none\naccount-track = none\n", 0, 0},
        {"auth = Server\naccount-track = AccountPassword\n", 2, 2},
        {"auth = Device\naccount-track = Password\n", 3, 3},
        {"auth = MiddleServer\naccount-track = OnWithUserAuthentication\n", 4, 4},
        {"auth = middleserver\naccount-track = \"Password \"\n", 0, 0},
        // Texts that fill their 32 bytes without a terminator are read within them.
        {"auth = MiddleServer\naccount-track = None\nfull-width = yes\n", 0, 0},
    };
    SetInterim(false);  // no middle-server cache to fetch: the texts alone
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        Device(c.lines);
        VLNTCONN* conn = VLNT_StartupAndGetAuth(printer_, kDeviceAddress);
        ASSERT_NE(conn, nullptr);
        EXPECT_EQ(VLNT_GetAuthType(conn), c.auth);
        EXPECT_EQ(VLNT_GetAccountTrackType(conn), c.track);
        // An unknown text is no failure: the result stays kVlntOk even in the cases where both
        // types are 0, so callers must look at the types themselves.
        EXPECT_EQ(conn->dwResult, kVlntOk);
        VLNT_Cleanup(conn);
    }
    // Without a connection the type is 0, the same answer as for an unknown text.
    EXPECT_EQ(VLNT_GetAuthType(nullptr), 0);
    VLNT_Cleanup(nullptr);  // tolerated: nothing to do
}

// Each entry point that has to reach the device is tried against each way of not reaching it. All
// must give null or 0, and the outputs checked here must be cleared.
TEST_F(VlntTest, NoDeviceNoConnection)
{
    struct Case {
        const char* what;
        std::string fixture;  // the file's text; "-" leaves the setting empty
        const char* address;
        bool library;  // ZUNTAR_O beside the library
    } const cases[] = {
        {"an address the simulator does not know", "[192.0.2.5]\n", "192.0.2.9", true},
        {"no fixture", "-", kDeviceAddress, true},
        {"a malformed fixture", "[192.0.2.5]\nauth = None\nbogus\n", kDeviceAddress, true},
        {"the service switched off", "[192.0.2.5]\ndisabled = yes\n", kDeviceAddress, true},
        {"the configuration check failing", "[192.0.2.5]\nfail = VLNTConfigurationCheck\n", kDeviceAddress, true},
        {"no device-interface library", "[192.0.2.5]\n", kDeviceAddress, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool none = c.fixture == "-";
        // Set on each pass, so that the case after "no fixture" gets the path back.
        SetFixtureSetting(none ? "" : fixture_);
        if (!none) {
            testkit::WriteFileBytes(fixture_, c.fixture);
        }
        // Nothing in the loop puts the library back, so the case that removes it has to stay the
        // last one; a case added after it would fail for the wrong reason.
        if (!c.library) {
            Remove("ZUNTAR_O.DLL");
        }
        EXPECT_EQ(VLNT_StartupAndGetAuth(printer_, c.address), nullptr);
        EXPECT_EQ(VLNT_StartupAndConnect(nullptr, printer_, oem_.get(), c.address, 0), nullptr);
        EXPECT_EQ(VLNT_Hidden_StartupAndConnect(printer_, oem_.get(), c.address, 0), nullptr);
        auto dev = std::make_unique<DEVOPTION>();
        // A start value of 7 shows that the call itself writes the 0 expected below, though it
        // returns early without a device; the same goes for "got" further down.
        int changed = 7;
        EXPECT_EQ(VLNT_GetAuthDevOption(printer_, c.address, dev.get(), &changed), 0);
        EXPECT_EQ(changed, 0);
        VLNTENCSETTING record = {};
        int got = 7;
        EXPECT_EQ(VLNT_GetEncryption(nullptr, printer_, c.address, dev.get(), oem_.get(), &got, &record), 0);
        EXPECT_EQ(got, 0);
        // Nothing of ZUNTAR_O stays bound, and no message was shown.
        for (FARPROC fn : GetVlntApiTbl()->fn) {
            EXPECT_EQ(fn, nullptr);
        }
    }
    // Not even the visible login speaks up when there is no device; a message is shown when a
    // device was reached and refused the login.
    EXPECT_TRUE(ui_->MessageBoxes().empty());
}

// With both a user and an account in the settings, the client first sends the account with an
// empty user (kind 2). If the device refuses that with result 4, it logs in again with user and
// account together (kind 0). The exact list of logins pins the order and that no further attempt
// follows a success.
TEST_F(VlntTest, TheAccountAloneIsTriedFirst)
{
    // The visible login with the settings' credentials, as the device records its logins.
    struct Case {
        const char* what;
        std::string device;
        std::vector<std::string> logins;
    } const cases[] = {
        {"a device without user authentication takes the account alone: no user is sent",
         "auth = None\naccount-track = AccountPassword\n",
         {"VLNTLogin \"192.0.2.5\" result=0 kind=2 user=\"\" password=empty account=\"dept01\" "
          "account-password=given server=0"}},
        {"a device that authenticates users refuses it, then takes the user",
         "auth = Device\naccount-track = AccountPassword\n",
         {"VLNTLogin \"192.0.2.5\" result=4 kind=2 user=\"\" password=empty account=\"dept01\" "
          "account-password=given server=0",
          "VLNTLogin \"192.0.2.5\" result=0 kind=0 user=\"alice\" password=given account=\"dept01\" "
          "account-password=given server=0"}},
    };
    SetCredentials("alice", "secret", "dept01", "dept-pw");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Device(c.device + kCredentials);
        VLNTCONN* conn = VLNT_StartupAndConnect(nullptr, printer_, oem_.get(), kDeviceAddress, 0);
        ASSERT_NE(conn, nullptr);
        // The value is 1 in both cases, although the second one needed two logins to get there.
        EXPECT_EQ(conn->dwLoggedIn, 1u);
        VLNT_Cleanup(conn);
        // The whole list is compared, so the logins of the previous case must be gone from the
        // record by the time the next one is checked.
        EXPECT_EQ(Calls(TakeRecord(), "VLNTLogin"), c.logins);
    }
    EXPECT_TRUE(ui_->MessageBoxes().empty());
}

TEST_F(VlntTest, RefusedLoginShowsItsMessageAndGivesNoConnection)
{
    // Account tracking is off here, so it is the user's password that decides the login.
    Device("auth = Device\naccount-track = None\n" + kCredentials);
    // The wrong password contains the word "secret" itself, so the search of the record below
    // would find it as well as the right one.
    SetCredentials("alice", "not the secret", "dept01", "dept-pw");
    // A refused visible login returns null, which leaves the caller nothing to clean up; the
    // client has to end the device connection itself, as the record shows below.
    EXPECT_EQ(VLNT_StartupAndConnect(nullptr, printer_, oem_.get(), kDeviceAddress, 0), nullptr);
    const auto boxes = ui_->MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, u"Authentication");
    EXPECT_EQ(boxes[0].text, u"The printer did not accept the login. Check the user name, the password and the "
                             u"department.");
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
    // Read before the silent login starts, so the VLNTAccessEnd found in it can come only from the
    // visible one.
    const std::string record = testkit::ReadFileBytes(record_);
    EXPECT_EQ(record.find("secret"), std::string::npos);
    EXPECT_NE(record.find("VLNTAccessEnd"), std::string::npos);  // the connection was ended

    // The silent login hands the refused connection back with the device's result and detail,
    // copied into the connection.
    VLNTCONN* conn = VLNT_Hidden_StartupAndConnect(printer_, oem_.get(), kDeviceAddress, 0);
    // Unlike the visible login, this one returns a connection even when refused. The caller must
    // check dwLoggedIn or dwResult rather than for null, and must still clean it up.
    ASSERT_NE(conn, nullptr);
    EXPECT_EQ(conn->dwResult, kVlntFailedWithDetail);
    // The detail points into the connection's own buffer, so it has to be read before the cleanup.
    EXPECT_EQ(conn->pszErrorText, conn->szErrorText);
    EXPECT_STREQ(conn->pszErrorText, "AuthIllegalPassword");
    EXPECT_EQ(conn->dwLoggedIn, 0u);
    VLNT_Cleanup(conn);
    // Still the one message of the visible login: the silent one added none.
    EXPECT_EQ(ui_->MessageBoxes().size(), 1u);
}

// The cases share one set of options and build on each other, so their order matters. The second
// repeats the first device and reports changed 0, because the options already match. In the fifth
// the unknown "Other" leaves user authentication at the Dis of the fourth, while the track goes
// from Dis to Ena, hence changed 1. The last keeps both values and returns 0.
TEST_F(VlntTest, DeviceOptionsFollowTheDevice)
{
    struct Case {
        std::string lines;
        const char* userAuth;  // expected value of "DevUserAuthentication"
        const char* track;     // of "DevAccountTrack"
        int result, changed;
    } const cases[] = {
        {"auth = Server\naccount-track = Password\n", "DevUserAuthentic_GeneralSV", "DevAccountTrack_Ena", 1, 1},
        {"auth = Server\naccount-track = Password\n", "DevUserAuthentic_GeneralSV", "DevAccountTrack_Ena", 1, 0},
        {"auth = Device\naccount-track = None\n", "DevUserAuthentic_Engin", "DevAccountTrack_Dis", 1, 1},
        // Middle-server authentication where the model does not allow it: off.
        {"auth = MiddleServer\naccount-track = None\n", "DevUserAuthentic_Dis", "DevAccountTrack_Dis", 1, 1},
        // A type the driver does not know leaves its option; neither known: nothing done.
        {"auth = Other\naccount-track = Password\n", "DevUserAuthentic_Dis", "DevAccountTrack_Ena", 1, 1},
        {"auth = Other\naccount-track = Other\n", "DevUserAuthentic_Dis", "DevAccountTrack_Ena", 0, 0},
    };
    SetInterim(false);  // a model without middle-server authentication
    auto dev = std::make_unique<DEVOPTION>();
    // Reset once, outside the loop, so that what one case sets is the starting point of the next.
    Prc_ResetDevOption(dev.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        Device(c.lines);
        // The value -1 is neither of the expected ones, so a call that leaves it unwritten fails
        // even where 0 is expected.
        int changed = -1;
        EXPECT_EQ(VLNT_GetAuthDevOption(printer_, kDeviceAddress, dev.get(), &changed), c.result);
        EXPECT_EQ(changed, c.changed);
        EXPECT_TRUE(IsDevOptionValue(dev.get(), kDevUserAuthOption, c.userAuth));
        EXPECT_TRUE(IsDevOptionValue(dev.get(), "DevAccountTrack", c.track));
    }
}

TEST_F(VlntTest, EncryptionSettingAfterTheLogin)
{
    Device("auth = Device\n" + kCredentials + "encryption = UserDefined\npassphrase = \"ABCDEFGHIJ 1234567890\"\n");
    SetCredentials("alice", "secret", "", "");
    auto dev = std::make_unique<DEVOPTION>();
    VLNTENCSETTING record = {};
    // The pointer that receives the "got" value may be null; the return value and the record still
    // tell the outcome.
    EXPECT_EQ(VLNT_GetEncryption(nullptr, printer_, kDeviceAddress, dev.get(), oem_.get(), nullptr, &record), 1);
    EXPECT_STREQ(record.szKeyState, "UserDefined");
    EXPECT_STREQ(record.szPassphrase, "ABCDEFGHIJ 1234567890");
    EXPECT_EQ(ParseEncKeyState(record.szKeyState), 2);
    const std::string log = testkit::ReadFileBytes(record_);
    EXPECT_NE(log.find("VLNTGetPrinterEncryptionSetting \"192.0.2.5\" result=0"), std::string::npos) << log;
    // The passphrase reaches the caller's record but must stay out of the log. Searching for its
    // first ten characters also catches a shortened copy.
    EXPECT_EQ(log.find("ABCDEFGHIJ"), std::string::npos);
}

// Unlike the authentication texts, key states match in any case: "userdefined" gives 2. The match
// still covers the whole text, so "UserDefined2" gives 0, as do an empty text and null.
TEST_F(VlntTest, EncryptionKeyStates)
{
    struct Case {
        const char* text;
        SHORT state;
    } const cases[] = {
        {"FactoryDefault", 1}, {"userdefined", 2}, {"UNIDENTIFIED", 3}, {"", 0}, {"UserDefined2", 0}, {nullptr, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseEncKeyState(c.text), c.state) << (c.text ? c.text : "(null)");
    }
    // No terminator in these 32 bytes: the parser must stop at the end of the field by itself.
    char unterminated[32];
    std::memset(unterminated, 'A', sizeof unterminated);
    EXPECT_EQ(ParseEncKeyState(unterminated), 0);
}

TEST_F(VlntTest, RepliesThatTryToOverrunStayInTheirBuffers)
{
    // Texts filling their fields, more servers than there is room for, a profile reply of all 20
    // records. Each buffer is exactly its reply's size, so the sanitizer sees any byte beyond.
    Device("auth = Device\naccount-track = None\n" + kCredentials +
           "full-width = yes\nserver-count = 25\nserver = 1 main\nprofile-fill = yes\nencryption = UserDefined\n"
           "passphrase = x\nstamp = 1 stamp\nhf-preset = state=On name=n\nkind4 = copy-protect=On\n");
    SetCredentials("alice", "secret", "", "");
    VLNTCONN* conn = VLNT_StartupAndConnect(nullptr, printer_, oem_.get(), kDeviceAddress, 0);
    ASSERT_NE(conn, nullptr);
    // The device claims 25 servers; the count is held to the room there is, so a loop over it
    // stays within the server list.
    EXPECT_EQ(VLNT_GetServerCount(conn), kVlntMaxServers);
    std::vector<BYTE> profiles(kVlntProfileReplyBytes);
    EXPECT_TRUE(VLNT_GetProfileInfo(conn, profiles.data()));
    EXPECT_EQ(profiles[0], 20);
    std::vector<BYTE> stamps(kVlntStampReplyBytes);
    EXPECT_TRUE(VLNT_GetStampStrings(conn, stamps.data()));
    std::vector<BYTE> kind4(kVlntKind4Bytes);
    EXPECT_TRUE(VLNT_GetDevSettingKind4(conn, kind4.data()));
    std::vector<BYTE> hf(kVlntHeaderFooterBytes);
    EXPECT_TRUE(VLNT_GetHFDevSetting(conn, hf.data()));
    VLNTENCSETTING enc;
    EXPECT_TRUE(VLNT_GetEncryptionSetting(conn, &enc));
    // The fixture says UserDefined, but full-width fills the field to its end, so the text no
    // longer matches and the state is 0 instead of 2.
    EXPECT_EQ(ParseEncKeyState(enc.szKeyState), 0);
    VLNT_Cleanup(conn);
}

// The fixture makes two device functions fail, one with result 4 and a detail, the other with
// result 6. A failed query leaves the connection usable, so one connection serves both.
TEST_F(VlntTest, FailedCallsKeepTheirResultAndDetail)
{
    Device("auth = Device\n" + kCredentials + "fail = VLNTGetDevicePermanentSetting 4 SettingBusy\n" +
           "fail = VLNTGetFileInfo 6\n");
    SetCredentials("alice", "secret", "", "");
    VLNTCONN* conn = VLNT_StartupAndConnect(nullptr, printer_, oem_.get(), kDeviceAddress, 0);
    ASSERT_NE(conn, nullptr);
    std::vector<BYTE> kind4(kVlntKind4Bytes);
    EXPECT_FALSE(VLNT_GetDevSettingKind4(conn, kind4.data()));
    EXPECT_EQ(conn->dwResult, 4u);
    EXPECT_STREQ(conn->pszErrorText, "SettingBusy");
    std::vector<BYTE> stamps(kVlntStampReplyBytes);
    EXPECT_FALSE(VLNT_GetStampStrings(conn, stamps.data()));
    EXPECT_EQ(conn->dwResult, 6u);
    // The earlier "SettingBusy" must not linger: the second failure replaces the result and
    // empties the detail.
    EXPECT_STREQ(conn->pszErrorText, "");  // a detail only for result 4
    VLNT_Cleanup(conn);
}

// Tags are looked up without regard to case, and a dash matches an underscore: "zh-cn" is sent as
// "Zh_Cn". A tag without an entry, such as "EN-US", goes out unchanged, dash included. The field
// has 32 bytes, so the 36 characters of the last case are cut to 31: 26 letters and 5 digits.
TEST(VlntLanguage, TheDeviceGetsItsOwnLanguageNames)
{
    struct Case {
        const char* tag;
        const char* sent;
    } const cases[] = {
        {"EN", "En"},
        {"JA", "Ja"},
        {"HE", "he"},
        {"MT", "mt"},
        {"PL", "Pl"},
        {"KM", "km"},
        {"EN-US", "EN-US"},
        {"ZH-TW", "Zh_Tw"},
        {"zh-cn", "Zh_Cn"},
        {"0409", "0409"},
        {"OTHER", "Other"},
        {"", ""},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"},
    };
    for (const Case& c : cases) {
        VLNTMSREQ request;
        // Filled with a nonzero byte first, so that any byte the builder leaves unset shows up in
        // the check of the tail.
        std::memset(&request, 0x55, sizeof request);
        BuildVlntMsRequest(c.tag, &request);
        EXPECT_STREQ(request.szLanguage, c.sent) << c.tag;
        EXPECT_EQ(request.szLanguage[31], 0);
        const size_t n = std::strlen(request.szLanguage);
        // The rest of the field must be zero to its last byte, not just terminated, so no stale
        // memory goes out with the request.
        for (size_t i = n; i < sizeof request.szLanguage; ++i) {
            EXPECT_EQ(request.szLanguage[i], 0) << c.tag;
        }
    }
    // These pin the table's order at its start, inside and at its end; inserting or moving an
    // entry before index 28 breaks them.
    EXPECT_STREQ(VlntLanguageEntry(0), "Ja");
    EXPECT_STREQ(VlntLanguageEntry(28), "aa");
    EXPECT_STREQ(VlntLanguageEntry(kVlntLanguageCount - 1), "Other");
}

}  // namespace
}  // namespace dproctest
