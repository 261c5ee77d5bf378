// The calling user's registry key: SID texts (the system's and the built-in form), the key of an
// impersonated client against the process's own user, and a named account's key.
#include <string>
#include <vector>

#include "common/system/user_registry.h"
#include "testkit/testkit.h"

namespace {

using testkit::U8;

// A SID from its parts, as it lies in memory.
std::vector<BYTE> MakeSid(std::vector<BYTE> authority, std::vector<DWORD> subs)
{
    std::vector<BYTE> b{SID_REVISION, static_cast<BYTE>(subs.size())};
    b.insert(b.end(), authority.begin(), authority.end());
    for (DWORD s : subs) {
        for (int i = 0; i < 4; ++i) {
            b.push_back(static_cast<BYTE>(s >> (8 * i)));
        }
    }
    return b;
}

TEST(SidTextTest, BuiltInFormFollowsTheAuthority)
{
    const struct {
        std::vector<BYTE> authority;
        std::vector<DWORD> subs;
        const char* text;
    } cases[] = {
        {{0, 0, 0, 0, 0, 5}, {21, 1000, 4294967295u}, "S-1-5-21-1000-4294967295"},
        {{0, 0, 0x12, 0x34, 0x56, 0x78}, {7}, "S-1-305419896-7"},
        {{0, 1, 0, 0, 0, 0}, {}, "S-1-0x000100000000"},
        {{0xAB, 0, 0, 0, 0, 0xFF}, {1, 2}, "S-1-0xab00000000ff-1-2"},
    };
    for (const auto& c : cases) {
        std::vector<BYTE> sid = MakeSid(c.authority, c.subs);
        EXPECT_EQ(U8(FormatSidString(sid.data())), c.text);
    }
    std::vector<BYTE> bad = MakeSid({0, 0, 0, 0, 0, 5}, {1});
    bad[0] = 2;
    EXPECT_TRUE(FormatSidString(bad.data()).empty()) << "an invalid SID has no text";
}

class UserRegistryTest : public testkit::PlatformTest {
protected:
    void TearDown() override
    {
        RevertToSelf();
        ZPlat_SetSystemModuleAbsent(u"advapi32.dll", nullptr, FALSE);
        ZPlat_SetSystemModuleAbsent(u"advapi32.dll", "ConvertSidToStringSidW", FALSE);
        PlatformTest::TearDown();
    }
    // A plain user "alice" made, the administrator current again; alice's SID text and the machine.
    std::u16string MakeAlice(std::u16string* machine = nullptr)
    {
        admin_ = testkit::CurrentUserSid();
        EXPECT_TRUE(testkit::SwitchUser("alice", false));
        const std::u16string sid = testkit::CurrentUserSid();
        EXPECT_TRUE(testkit::SwitchUser("root-admin", true));
        if (machine) {
            BYTE buf[SECURITY_MAX_SID_SIZE];
            WCHAR domain[64];
            DWORD cbSid = sizeof buf;
            DWORD cchDomain = 64;
            SID_NAME_USE use{};
            EXPECT_TRUE(LookupAccountNameW(nullptr, u"alice", buf, &cbSid, domain, &cchDomain, &use));
            *machine = domain;
        }
        return sid;
    }
    // The DWORD value "Mark" of a key, or -1 when the key or the value is missing.
    static LONG Mark(HKEY root, const std::u16string& path)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
            return -1;
        }
        DWORD v = 0;
        DWORD size = sizeof v;
        const LONG rc = RegQueryValueExW(key, u"Mark", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size);
        RegCloseKey(key);
        return rc == ERROR_SUCCESS ? static_cast<LONG>(v) : -1;
    }
    static void SetMark(HKEY key, DWORD v)
    {
        EXPECT_EQ(RegSetValueExW(key, u"Mark", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    std::u16string admin_;
};

// The token's SID through ConvertSidToStringSidW, and the same text from the built-in form when
// ADVAPI32.DLL or its export is missing; the size protocol of the string.
TEST_F(UserRegistryTest, TokenSidTextAndItsSizeProtocol)
{
    HANDLE token = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    const std::u16string sid = testkit::CurrentUserSid();
    DWORD cch = 0;
    EXPECT_EQ(GetTokenUserSidString(token, nullptr, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(GetTokenUserSidString(token, nullptr, &cch), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(cch, sid.size() + 1);
    std::vector<WCHAR> buf(cch + 4, u'#');
    DWORD small = cch - 1;
    EXPECT_EQ(GetTokenUserSidString(token, buf.data(), &small), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(small, cch);
    EXPECT_EQ(buf[0], u'#') << "nothing written";
    EXPECT_EQ(GetTokenUserSidString(token, buf.data(), &cch), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(buf.data()), sid);

    const struct {
        const char* exportName;
        DWORD error;
    } missing[] = {{nullptr, ERROR_MOD_NOT_FOUND}, {"ConvertSidToStringSidW", ERROR_PROC_NOT_FOUND}};
    for (const auto& m : missing) {
        ASSERT_TRUE(ZPlat_SetSystemModuleAbsent(u"advapi32.dll", m.exportName, TRUE));
        LPWSTR text = nullptr;
        EXPECT_FALSE(SidToStringSid(nullptr, &text));
        EXPECT_EQ(GetLastError(), m.error);
        cch = static_cast<DWORD>(buf.size());
        EXPECT_EQ(GetTokenUserSidString(token, buf.data(), &cch), ERROR_SUCCESS);
        EXPECT_EQ(std::u16string(buf.data()), sid) << "the built-in form";
        ASSERT_TRUE(ZPlat_SetSystemModuleAbsent(u"advapi32.dll", m.exportName, FALSE));
    }
    CloseHandle(token);
}

// A thread that impersonates a client reaches the client's hive under HKEY_USERS; without
// impersonation the key is HKEY_CURRENT_USER's. The built-in SID form finds the same hive.
TEST_F(UserRegistryTest, ImpersonatedClientGetsItsOwnHive)
{
    const std::u16string alice = MakeAlice();
    const std::u16string sub = u"Software\\ZuntarTest";
    HKEY key = nullptr;
    ASSERT_EQ(OpenCurrentUserKey(TRUE, sub.c_str(), &key), ERROR_SUCCESS);
    SetMark(key, 1);
    EXPECT_EQ(Mark(HKEY_CURRENT_USER, sub), 1);
    EXPECT_EQ(Mark(HKEY_USERS, alice + u"\\" + sub), -1);

    ASSERT_TRUE(testkit::ImpersonateUser("alice"));
    ASSERT_EQ(OpenCurrentUserKey(TRUE, sub.c_str(), &key), ERROR_SUCCESS);
    SetMark(key, 2);
    ASSERT_TRUE(ZPlat_SetSystemModuleAbsent(u"advapi32.dll", nullptr, TRUE));
    ASSERT_EQ(OpenCurrentUserKey(FALSE, sub.c_str(), &key), ERROR_SUCCESS);
    SetMark(key, 3);
    ASSERT_TRUE(ZPlat_SetSystemModuleAbsent(u"advapi32.dll", nullptr, FALSE));
    EXPECT_EQ(OpenCurrentUserKey(FALSE, u"Software\\Missing", &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(OpenCurrentUserKey(TRUE, sub.c_str(), nullptr), ERROR_INVALID_PARAMETER);
    ASSERT_TRUE(RevertToSelf());

    EXPECT_EQ(Mark(HKEY_USERS, alice + u"\\" + sub), 3);
    EXPECT_EQ(Mark(HKEY_CURRENT_USER, sub), 1) << "the administrator's own key is untouched";
}

// A named account's key: by the user name alone or qualified with the machine; a missing account
// or missing names are errors, and without ConvertSidToStringSidW there is no key (no built-in
// form here).
TEST_F(UserRegistryTest, NamedAccountKey)
{
    std::u16string machine;
    const std::u16string alice = MakeAlice(&machine);
    ASSERT_FALSE(machine.empty());
    const std::u16string sub = u"Software\\ZuntarTest";
    HKEY key = nullptr;
    ASSERT_EQ(OpenUserKeyByAccount(u"alice", machine.c_str(), TRUE, sub.c_str(), &key, FALSE), ERROR_SUCCESS);
    SetMark(key, 5);
    EXPECT_EQ(Mark(HKEY_USERS, alice + u"\\" + sub), 5);
    ASSERT_EQ(OpenUserKeyByAccount(u"alice", machine.c_str(), FALSE, sub.c_str(), &key, TRUE), ERROR_SUCCESS);
    SetMark(key, 6);
    EXPECT_EQ(Mark(HKEY_USERS, alice + u"\\" + sub), 6);

    EXPECT_EQ(OpenUserKeyByAccount(u"nobody", machine.c_str(), TRUE, sub.c_str(), &key, FALSE), ERROR_NONE_MAPPED);
    EXPECT_EQ(OpenUserKeyByAccount(u"", machine.c_str(), TRUE, sub.c_str(), &key, FALSE), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(OpenUserKeyByAccount(u"alice", nullptr, TRUE, sub.c_str(), &key, FALSE), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(OpenUserKeyByAccount(u"alice", machine.c_str(), TRUE, sub.c_str(), nullptr, FALSE),
              ERROR_INVALID_PARAMETER);
    ASSERT_TRUE(ZPlat_SetSystemModuleAbsent(u"advapi32.dll", "ConvertSidToStringSidW", TRUE));
    EXPECT_EQ(OpenUserKeyByAccount(u"alice", machine.c_str(), TRUE, sub.c_str(), &key, FALSE), ERROR_PROC_NOT_FOUND);
}

}  // namespace
