// Users, tokens, SIDs and impersonation, as the driver reaches the caller's own registry hive.
#include <vector>

#include "testkit/testkit.h"

namespace {

using testkit::W;

// Both helpers are static and keep no state, so a result depends only on the token passed in or on
// the user the calling thread acts as.
class UserTest : public testkit::PlatformTest {
protected:
    // The string SID of a token, through the calls the driver makes.
    static std::u16string TokenSid(HANDLE token)
    {
        // The first call passes no buffer and must fail, leaving the needed size in need. The
        // second offers one byte less and must fail too, which shows that the size is exact and
        // not merely large enough.
        DWORD need = 0;
        EXPECT_FALSE(GetTokenInformation(token, TokenUser, nullptr, 0, &need));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
        std::vector<BYTE> buf(need);
        DWORD again = 0;
        EXPECT_FALSE(GetTokenInformation(token, TokenUser, buf.data(), need - 1, &again));
        EXPECT_TRUE(GetTokenInformation(token, TokenUser, buf.data(), need, &again));
        // The Sid pointer leads into buf, so the text has to be made before buf goes out of scope.
        // The sum checked below leaves no room for padding between TOKEN_USER and the SID bytes.
        PSID sid = reinterpret_cast<TOKEN_USER*>(buf.data())->User.Sid;
        EXPECT_TRUE(IsValidSid(sid));
        EXPECT_EQ(sizeof(TOKEN_USER) + GetLengthSid(sid), need);
        LPWSTR text = nullptr;
        EXPECT_TRUE(ConvertSidToStringSidW(sid, &text));
        // If the conversion fails, text stays null, and the empty string makes the caller's
        // comparison fail instead of reading through a null pointer.
        std::u16string out = text ? text : u"";
        LocalFree(text);
        return out;
    }
    static std::u16string UserName()
    {
        WCHAR name[64];
        DWORD cch = 64;
        return GetUserNameW(name, &cch) ? std::u16string(name) : std::u16string();
    }
};

TEST_F(UserTest, TheProcessRunsAsTheCurrentUser)
{
    ASSERT_TRUE(testkit::SwitchUser("alice", false));
    HANDLE token = nullptr;
    EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_TOKEN)) << "no impersonation, no thread token";
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    std::u16string sid = TokenSid(token);
    EXPECT_EQ(sid, testkit::CurrentUserSid());
    // With start position 0, rfind can match only at index 0, so this is a prefix test.
    EXPECT_EQ(sid.rfind(u"S-1-5-21-", 0), 0u);
    EXPECT_TRUE(CloseHandle(token));

    // Five characters hold "alice" but not its terminator. The failed call writes 6 into cch, and
    // the second call relies on that value to succeed.
    WCHAR name[6];
    DWORD cch = 5;
    EXPECT_FALSE(GetUserNameW(name, &cch));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(cch, 6u) << "characters with the terminator";
    EXPECT_TRUE(GetUserNameW(name, &cch));
    EXPECT_EQ(std::u16string(name), u"alice");
    EXPECT_EQ(cch, 6u);

    // One name for each rule: empty, a forbidden slash, 25 characters where 20 are allowed, and a
    // forbidden @.
    for (const char16_t* bad : {u"", u"a/b", u"much-too-long-a-user-name", u"x@y"}) {
        EXPECT_FALSE(ZPlat_AddUser(bad, FALSE)) << testkit::U8(bad);
    }
    EXPECT_FALSE(ZPlat_SetCurrentUser(u"nobody"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NONE_MAPPED));
}

TEST_F(UserTest, AnImpersonatingThreadReachesTheClientsHive)
{
    // Each SID is read while its user is the current one. The switch to alice comes last, so that
    // during the impersonation the process user is someone other than bob.
    ASSERT_TRUE(testkit::SwitchUser("bob", false));
    std::u16string bob = testkit::CurrentUserSid();
    ASSERT_TRUE(testkit::SwitchUser("alice", false));
    std::u16string alice = testkit::CurrentUserSid();

    // As a driver running for a client: the client's SID names its hive under HKEY_USERS.
    ASSERT_TRUE(testkit::ImpersonateUser("bob"));
    HANDLE token = nullptr;
    ASSERT_TRUE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token));
    std::u16string sid = TokenSid(token);
    // Closing the token does not end the impersonation, because the thread keeps its own copy of
    // the SID. The checks that follow still see bob.
    CloseHandle(token);
    EXPECT_EQ(sid, bob);
    EXPECT_EQ(UserName(), u"bob");
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_USERS, (sid + u"\\Software\\VORANTHEX").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(RegCreateKeyExW(HKEY_USERS, (alice + u"\\Software\\VORANTHEX").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_ACCESS_DENIED)
        << "bob's rights, not the process user's";

    // The spooler's pair: step out of the impersonation and back in.
    HANDLE saved = RevertToPrinterSelf();
    // The saved token carries bob's SID out of the thread. Until it is handed back, the thread has
    // no token and the process user's name applies.
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(UserName(), u"alice");
    EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token));
    ASSERT_TRUE(ImpersonatePrinterClient(saved));
    EXPECT_EQ(UserName(), u"bob");
    EXPECT_FALSE(CloseHandle(saved)) << "ImpersonatePrinterClient closed the token";
    EXPECT_TRUE(RevertToSelf());
    EXPECT_EQ(UserName(), u"alice");
    // The key exists, since it was created above as bob, so the refusal comes from the thread
    // being alice again.
    EXPECT_EQ(RegOpenKeyExW(HKEY_USERS, (bob + u"\\Software\\VORANTHEX").c_str(), 0, KEY_READ, &key),
              ERROR_ACCESS_DENIED);
}

TEST_F(UserTest, AccountsAndSidTexts)
{
    ASSERT_TRUE(testkit::SwitchUser("alice", false));
    std::u16string alice = testkit::CurrentUserSid();
    BYTE sid[SECURITY_MAX_SID_SIZE];
    WCHAR domain[64];
    // Both sizes are too small, so the first call fails and replaces them with the needed ones,
    // which the second call passes back unchanged. Asking for ALICE also shows that the lookup
    // ignores case.
    DWORD cbSid = 4, cchDomain = 1;
    SID_NAME_USE use{};
    EXPECT_FALSE(LookupAccountNameW(nullptr, u"ALICE", sid, &cbSid, domain, &cchDomain, &use));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(cbSid, 28u) << "8 + 5 sub-authorities";
    ASSERT_GT(cchDomain, 1u);
    ASSERT_TRUE(LookupAccountNameW(nullptr, u"ALICE", sid, &cbSid, domain, &cchDomain, &use));
    EXPECT_EQ(use, SidTypeUser);
    EXPECT_EQ(std::u16string(domain).size(), cchDomain);
    LPWSTR text = nullptr;
    ASSERT_TRUE(ConvertSidToStringSidW(sid, &text));
    EXPECT_EQ(std::u16string(text), alice);
    LocalFree(text);
    std::u16string qualified = std::u16string(domain) + u"\\alice";
    // The sizes are in and out parameters, so they must be reset to the full buffers before each
    // further call.
    cbSid = sizeof sid;
    cchDomain = 64;
    // Here domain is both the system name and the output buffer. That works because the function
    // copies its text arguments into strings before it writes any result.
    EXPECT_TRUE(LookupAccountNameW(domain, qualified.c_str(), sid, &cbSid, domain, &cchDomain, &use));
    cbSid = sizeof sid;
    cchDomain = 64;
    EXPECT_FALSE(LookupAccountNameW(nullptr, u"nobody", sid, &cbSid, domain, &cchDomain, &use));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NONE_MAPPED));

    // SID texts both ways, with the hexadecimal authority form.
    const struct {
        const char16_t* in;
        const char16_t* out;
    } texts[] = {
        {u"S-1-5-18", u"S-1-5-18"},
        {u"S-1-5-21-1-2-3-1001", u"S-1-5-21-1-2-3-1001"},
        {u"S-1-0x010000000000-7", u"S-1-0x010000000000-7"},
        {u"S-1-0x000000000005-32-544", u"S-1-5-32-544"},
    };
    // An authority of 2^32 or more stays hexadecimal, while 0x000000000005 fits in 32 bits and
    // comes back as 5.
    for (const auto& t : texts) {
        PSID p = nullptr;
        ASSERT_TRUE(ConvertStringSidToSidW(t.in, &p)) << testkit::U8(t.in);
        ASSERT_TRUE(ConvertSidToStringSidW(p, &text));
        EXPECT_EQ(std::u16string(text), t.out);
        LocalFree(text);
        LocalFree(p);
    }
    // In order: revision 2, no sub-authority, a wrong first letter, a non-digit, and 2^32, which
    // is one more than a sub-authority can hold.
    for (const char16_t* bad : {u"S-2-5-18", u"S-1-5", u"X-1-5-18", u"S-1-5-x", u"S-1-5-4294967296"}) {
        PSID p = nullptr;
        EXPECT_FALSE(ConvertStringSidToSidW(bad, &p)) << testkit::U8(bad);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_SID));
    }
}

}  // namespace

namespace {

// ConvertSidToStringSidW, ConvertStringSidToSidW and LookupAccountNameW are exports of the system
// library ADVAPI32.DLL, loaded by name or from the system directory, and from nowhere else.
TEST_F(UserTest, SecurityCallsAreExportsOfTheSystemLibrary)
{
    WCHAR dir[MAX_PATH] = {};
    const UINT n = GetSystemDirectoryW(dir, MAX_PATH);
    EXPECT_EQ(std::u16string(dir), u"C:\\Windows\\System32");
    EXPECT_EQ(n, 19u);
    EXPECT_EQ(GetSystemDirectoryW(dir, 19), 20u) << "too small: the size with the terminator";

    const std::u16string path = std::u16string(dir) + u"\\ADVAPI32.DLL";
    HMODULE lib = LoadLibraryW(path.c_str());
    ASSERT_NE(lib, nullptr);
    // The exported address must equal that of the directly linked function, so that both ways of
    // calling run the same code.
    EXPECT_EQ(GetProcAddress(lib, "ConvertSidToStringSidW"), reinterpret_cast<FARPROC>(&ConvertSidToStringSidW));
    EXPECT_EQ(GetProcAddress(lib, "LookupAccountNameW"), reinterpret_cast<FARPROC>(&LookupAccountNameW));
    HMODULE byName = LoadLibraryW(u"advapi32");
    EXPECT_EQ(byName, lib);
    HMODULE otherForm = LoadLibraryW(u"C:/windows/system32/advapi32.dll");
    EXPECT_EQ(otherForm, lib) << "either separator, any case";
    // One FreeLibrary for each of the three successful loads, although they all returned the same
    // handle.
    FreeLibrary(otherForm);
    FreeLibrary(byName);
    FreeLibrary(lib);
    EXPECT_EQ(LoadLibraryW(u"C:\\Program Files\\ADVAPI32.DLL"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));

    // While the library is marked absent, even its full path must fail to load. The mark is taken
    // back so that the library is not left missing when the test ends.
    ASSERT_TRUE(ZPlat_SetSystemModuleAbsent(u"advapi32.dll", nullptr, TRUE));
    EXPECT_EQ(LoadLibraryW(path.c_str()), nullptr);
    ASSERT_TRUE(ZPlat_SetSystemModuleAbsent(u"advapi32.dll", nullptr, FALSE));
}

}  // namespace
