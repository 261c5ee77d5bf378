// The registry: error codes and the size protocol, exact values, names without regard to case,
// enumeration, access rights and per-user hives.
#include <vector>

#include "platctl/store_control.h"
#include "testkit/testkit.h"

namespace {

using testkit::W;

// Holds the helpers the tests share. A test starts as a user who may write HKEY_LOCAL_MACHINE and
// HKEY_CURRENT_USER, and some then move to a plain user or an administrator with SwitchUser.
// Handles are raw HKEYs with no owner object, so a test closes what it opens.
class RegistryTest : public testkit::PlatformTest {
protected:
    // Opens the key when it is there already, so it also serves to get a fresh handle with more
    // rights. It uses EXPECT because an ASSERT cannot return from a function with a value; after a
    // failure the caller goes on with whatever is in key, normally nullptr.
    HKEY Create(HKEY root, const std::u16string& path, REGSAM sam = KEY_ALL_ACCESS)
    {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, sam, nullptr, &key, nullptr), ERROR_SUCCESS)
            << testkit::U8(path);
        return key;
    }
    // Stores exactly bytes.size() bytes and adds no terminator: "old" becomes 3 bytes, while
    // Bytes(u"x") becomes 4, its terminator included.
    static LONG SetBytes(HKEY key, const char16_t* name, DWORD type, const std::string& bytes)
    {
        return RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                              static_cast<DWORD>(bytes.size()));
    }
    // The bool counts as 0 or 1 extra character: u"abc" gives (3 + 1) * 2 = 8 bytes terminated and
    // 6 without. The terminator can be read because c_str() always ends in one.
    static std::string Bytes(const std::u16string& text, bool terminated = true)
    {
        return std::string(reinterpret_cast<const char*>(text.c_str()), (text.size() + terminated) * 2);
    }
};

// Runs one stored 12-byte value through the combinations of buffer and size pointer, checking the
// result code, the size handed back and the bytes touched.
TEST_F(RegistryTest, QueryFollowsTheSizeProtocol)
{
    HKEY key = Create(HKEY_CURRENT_USER, u"Software\\VORANTHEX\\Test");
    const std::string twelve = "0123456789AB";
    ASSERT_EQ(SetBytes(key, u"Blob", REG_BINARY, twelve), ERROR_SUCCESS);

    // One call and its outcome. sizeAfter counts only when withSize is set, and copied says
    // whether the first 12 bytes of the buffer must now hold the value.
    struct Case {
        const char* what;
        const char16_t* name;
        bool withData;
        DWORD bufferSize;
        bool withSize;
        LONG result;
        DWORD sizeAfter;
        bool copied;
    };
    // Where the value is found and a size pointer is given, the size comes back as 12, whether the
    // caller offered 0, 11 or 64. A value that does not exist leaves the caller's 64 as it was.
    const Case cases[] = {
        {"size query", u"Blob", false, 0, true, ERROR_SUCCESS, 12, false},
        {"buffer too small", u"Blob", true, 11, true, ERROR_MORE_DATA, 12, false},
        {"exact buffer", u"Blob", true, 12, true, ERROR_SUCCESS, 12, true},
        {"larger buffer", u"Blob", true, 64, true, ERROR_SUCCESS, 12, true},
        {"name without case", u"bLOB", true, 64, true, ERROR_SUCCESS, 12, true},
        {"data without a size", u"Blob", true, 0, false, ERROR_INVALID_PARAMETER, 0, false},
        {"existence only", u"Blob", false, 0, false, ERROR_SUCCESS, 0, false},
        {"missing value", u"Nothing", true, 64, true, ERROR_FILE_NOT_FOUND, 64, false},
    };
    for (const Case& c : cases) {
        // 0x5A is the letter Z, which the value does not contain, so a stray write shows. The
        // value can fill 12 of the 64 bytes and the other 52 act as a guard.
        std::string buf(64, '\x5A');
        DWORD size = c.bufferSize, type = 0;
        LONG rc =
            RegQueryValueExW(key, c.name, nullptr, &type, c.withData ? reinterpret_cast<BYTE*>(buf.data()) : nullptr,
                             c.withSize ? &size : nullptr);
        EXPECT_EQ(rc, c.result) << c.what;
        if (c.withSize) {
            EXPECT_EQ(size, c.sizeAfter) << c.what;
        }
        // In the "buffer too small" row 11 of the 12 bytes would have fitted, yet none may be
        // copied.
        EXPECT_EQ(buf.substr(0, 12), c.copied ? twelve : std::string(12, '\x5A')) << c.what;
        EXPECT_EQ(buf.substr(12), std::string(52, '\x5A')) << c.what << ": nothing written past the value";
    }
    // The reserved argument must be a null pointer: a pointer is refused even though it points to
    // a zero.
    DWORD reserved = 0, size = 64;
    EXPECT_EQ(RegQueryValueExW(key, u"Blob", &reserved, nullptr, nullptr, &size), ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
}

// Writes a set of values, closes the store, and compares type and bytes after reading them back
// through a new connection.
TEST_F(RegistryTest, ValuesComeBackByteForByte)
{
    HKEY key = Create(HKEY_CURRENT_USER, u"Software\\VORANTHEX\\Types");
    // Four different bytes, so a change of byte order on the way would show.
    DWORD dword = 0xA1B2C3D4;
    // The type is kept beside the bytes and does not shape them: REG_SZ may lack its terminator or
    // even hold 3 bytes, one and a half characters. "Multi" gives its length, 9 characters or 18
    // bytes, because the string would otherwise end at the first zero. The value with the empty
    // name is the key's default value.
    const struct {
        const char16_t* name;
        DWORD type;
        std::string bytes;
    } values[] = {
        {u"Text", REG_SZ, Bytes(u"Caf\u00e9 \u65e5\u672c")},
        {u"Unterminated", REG_SZ, Bytes(u"abc", false)},
        {u"Expand", REG_EXPAND_SZ, Bytes(u"%TEMP%\\x")},
        {u"Multi", REG_MULTI_SZ, Bytes(std::u16string(u"one\0two\0\0", 9), false)},
        {u"Dword", REG_DWORD, std::string(reinterpret_cast<const char*>(&dword), 4)},
        {u"Binary", REG_BINARY, std::string("\0\xFF\0\x01\x80", 5)},
        {u"Empty", REG_BINARY, std::string()},
        {u"", REG_SZ, Bytes(u"default value")},
        {u"Odd length", REG_SZ, std::string("abc", 3)},
    };
    for (const auto& v : values) {
        ASSERT_EQ(SetBytes(key, v.name, v.type, v.bytes), ERROR_SUCCESS) << testkit::U8(v.name);
    }
    RegCloseKey(key);
    ZPlat_StoreClose();  // read back through a new connection

    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"software\\voranthex\\TYPES", 0, KEY_READ, &key), ERROR_SUCCESS);
    for (const auto& v : values) {
        // Size query first, then a read into a buffer of just that size. For "Empty" the size is 0
        // and the second call must still succeed.
        DWORD size = 0, type = 0;
        ASSERT_EQ(RegQueryValueExW(key, v.name, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
        std::string got(size, '\0');
        ASSERT_EQ(RegQueryValueExW(key, v.name, nullptr, &type, reinterpret_cast<BYTE*>(got.data()), &size),
                  ERROR_SUCCESS);
        EXPECT_EQ(type, v.type) << testkit::U8(v.name);
        EXPECT_EQ(got, v.bytes) << testkit::U8(v.name);
    }
    // Rewriting keeps the value's place and the case of its first name.
    ASSERT_EQ(SetBytes(key, u"TEXT", REG_SZ, Bytes(u"x")), ERROR_ACCESS_DENIED) << "opened for reading only";
    RegCloseKey(key);
    // The read-only handle could not write, so the key is opened again through Create, which asks
    // for KEY_ALL_ACCESS.
    key = Create(HKEY_CURRENT_USER, u"Software\\VORANTHEX\\Types");
    ASSERT_EQ(SetBytes(key, u"TEXT", REG_SZ, Bytes(u"x")), ERROR_SUCCESS);
    WCHAR name[64];
    DWORD cch = 64;
    ASSERT_EQ(RegEnumValueW(key, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(name), u"Text");
    RegCloseKey(key);
}

// Follows a small tree under one base key from creation through enumeration and opening to
// deletion, and then checks how a handle to a deleted key behaves.
TEST_F(RegistryTest, KeysOpenCreateDeleteAndEnumerate)
{
    // A backslash at the end of the path is accepted, unlike one at its start or two in a row,
    // which the table of opens below refuses.
    HKEY base = Create(HKEY_CURRENT_USER, u"Software\\Zeta\\");
    DWORD disposition = 0;
    HKEY key = nullptr;
    // The names are made out of alphabetical order so that the enumeration has something to sort.
    // "gamma\\inner" makes both keys in one call, which is why gamma is listed later.
    for (const char16_t* name : {u"beta", u"Alpha", u"gamma\\inner"}) {
        ASSERT_EQ(RegCreateKeyExW(base, name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition),
                  ERROR_SUCCESS);
        EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
        RegCloseKey(key);
    }
    ASSERT_EQ(RegCreateKeyExW(base, u"ALPHA", 0, nullptr, 0, KEY_READ, nullptr, &key, &disposition), ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    RegCloseKey(key);

    // Subkeys in name order, each with the case it was made with.
    std::vector<std::u16string> names;
    // cch is set anew in each round because the call overwrites it: 32 goes in as the room, and 5
    // comes back for "Alpha", without the terminator.
    for (DWORD i = 0;; ++i) {
        WCHAR buf[32];
        DWORD cch = 32;
        LONG rc = RegEnumKeyExW(base, i, buf, &cch, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS) {
            break;
        }
        ASSERT_EQ(rc, ERROR_SUCCESS);
        EXPECT_EQ(cch, std::u16string(buf).size());
        names.push_back(buf);
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Alpha", u"beta", u"gamma"}));
    WCHAR small[5];
    DWORD cch = 5;
    EXPECT_EQ(RegEnumKeyExW(base, 0, small, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA)
        << "\"Alpha\" needs 6 characters";

    struct Case {
        const char* what;
        const char16_t* path;
        LONG open;
    };
    // The paths are relative to base. An empty path is valid and gives a further handle to base
    // itself.
    const Case opens[] = {
        {"missing key", u"delta", ERROR_FILE_NOT_FOUND},
        {"nested key", u"GAMMA\\Inner", ERROR_SUCCESS},
        {"leading backslash", u"\\Alpha", ERROR_BAD_PATHNAME},
        {"empty component", u"gamma\\\\inner", ERROR_BAD_PATHNAME},
        {"same key again", u"", ERROR_SUCCESS},
    };
    for (const Case& c : opens) {
        // Cleared before each open, so that a non-null key afterwards can only come from this
        // row's call.
        key = nullptr;
        EXPECT_EQ(RegOpenKeyExW(base, c.path, 0, KEY_READ, &key), c.open) << c.what;
        EXPECT_EQ(key != nullptr, c.open == ERROR_SUCCESS) << c.what;
        RegCloseKey(key);
    }

    // This handle stays open while its key is deleted, to show what later calls on it return.
    HKEY inner = nullptr;
    ASSERT_EQ(RegOpenKeyExW(base, u"gamma\\inner", 0, KEY_ALL_ACCESS, &inner), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(base, u"gamma"), ERROR_ACCESS_DENIED) << "a key with subkeys stays";
    EXPECT_EQ(RegDeleteKeyW(base, u"gamma\\inner"), ERROR_SUCCESS);
    // The handle outlives the key: a write reports ERROR_KEY_DELETED, while the first close still
    // succeeds and the second finds the handle invalid.
    EXPECT_EQ(RegSetValueExW(inner, u"v", 0, REG_DWORD, reinterpret_cast<const BYTE*>("abcd"), 4), ERROR_KEY_DELETED);
    EXPECT_EQ(RegDeleteKeyW(base, u"gamma"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(base, u"gamma"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValueW(base, u"none"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(inner), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(inner), ERROR_INVALID_HANDLE);
    RegCloseKey(base);
}

// An injected failure hits the next write of that value name only: it writes nothing, returns the
// error, and the write after it goes through; a cancelled failure never happens.
TEST_F(RegistryTest, AnInjectedWriteFailureHitsOnce)
{
    HKEY key = Create(HKEY_CURRENT_USER, u"Software\\VORANTHEX\\Fail");
    ASSERT_EQ(SetBytes(key, u"A", REG_BINARY, "old"), ERROR_SUCCESS);
    ZPlat_FailNextRegistryWrite(u"A", ERROR_DISK_FULL);
    // The pending failure is tied to the name "A", so this write neither fails nor uses it up.
    EXPECT_EQ(SetBytes(key, u"B", REG_BINARY, "b"), ERROR_SUCCESS) << "another name";
    EXPECT_EQ(SetBytes(key, u"A", REG_BINARY, "new"), ERROR_DISK_FULL);
    char got[8] = {};
    DWORD size = sizeof got;
    ASSERT_EQ(RegQueryValueExW(key, u"A", nullptr, nullptr, reinterpret_cast<BYTE*>(got), &size), ERROR_SUCCESS);
    // size went in as the 8 bytes of the buffer and came back as 3, so the old value is still
    // whole.
    EXPECT_EQ(std::string(got, size), "old");
    EXPECT_EQ(SetBytes(key, u"A", REG_BINARY, "new"), ERROR_SUCCESS);
    ZPlat_FailNextRegistryWrite(u"A", ERROR_DISK_FULL);
    // A null name withdraws the failure armed on the line before, and the next write to "A"
    // succeeds.
    ZPlat_FailNextRegistryWrite(nullptr, 0);
    EXPECT_EQ(SetBytes(key, u"A", REG_BINARY, "again"), ERROR_SUCCESS);
    RegCloseKey(key);
}

// Sets up a machine key with full rights, then tries reading and writing it as a plain user.
TEST_F(RegistryTest, PlainUsersReadTheMachineButDoNotWriteIt)
{
    // Must come before the switch of user, since alice may not create keys under
    // HKEY_LOCAL_MACHINE.
    HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\VORANTHEX");
    ASSERT_EQ(SetBytes(key, u"Installed", REG_SZ, Bytes(u"yes")), ERROR_SUCCESS);
    RegCloseKey(key);

    ASSERT_TRUE(testkit::SwitchUser("alice", false));
    // The right is checked when the key is opened: asking for KEY_ALL_ACCESS fails as a whole and
    // is not cut down to reading.
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\VORANTHEX", 0, KEY_ALL_ACCESS, &key), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Other", 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr),
              ERROR_ACCESS_DENIED);
    // The predefined root handle needs no open, so the refusal has to come from the write itself.
    EXPECT_EQ(SetBytes(HKEY_LOCAL_MACHINE, u"x", REG_SZ, Bytes(u"x")), ERROR_ACCESS_DENIED);
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\VORANTHEX", 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(key, u"Installed", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\VORANTHEX"), ERROR_ACCESS_DENIED);
    RegCloseKey(key);
    // What a plain user may have, RegOpenKeyW gives.
    ASSERT_EQ(RegOpenKeyW(HKEY_LOCAL_MACHINE, u"Software\\VORANTHEX", &key), ERROR_SUCCESS);
    EXPECT_EQ(SetBytes(key, u"x", REG_SZ, Bytes(u"x")), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegQueryValueExW(key, u"Installed", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    RegCloseKey(key);
}

// Alice writes a key, bob looks for it by both routes, and an administrator then reaches it
// through HKEY_USERS.
TEST_F(RegistryTest, EachUserHasAHiveOfHisOwn)
{
    ASSERT_TRUE(testkit::SwitchUser("alice", false));
    // Kept because HKEY_USERS names a hive by its user's SID, and bob and the administrator need
    // hers to build the path.
    std::u16string alice = testkit::CurrentUserSid();
    HKEY key = Create(HKEY_CURRENT_USER, u"Software\\VORANTHEX\\Printer");
    // The DWORD 1 in little-endian order. The length is given because the string holds zero bytes.
    ASSERT_EQ(SetBytes(key, u"ExcelJobCtrl", REG_DWORD, std::string("\1\0\0\0", 4)), ERROR_SUCCESS);
    RegCloseKey(key);

    ASSERT_TRUE(testkit::SwitchUser("bob", false));
    std::u16string bob = testkit::CurrentUserSid();
    EXPECT_NE(alice, bob);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\VORANTHEX\\Printer", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND)
        << "alice's keys are not bob's HKEY_CURRENT_USER";
    EXPECT_EQ(RegOpenKeyExW(HKEY_USERS, (alice + u"\\Software\\VORANTHEX\\Printer").c_str(), 0, KEY_READ, &key),
              ERROR_ACCESS_DENIED)
        << "nor can bob read them";
    // In his own hive bob gets "not found" and not "access denied": he may look, but has made no
    // Software key yet.
    EXPECT_EQ(RegOpenKeyExW(HKEY_USERS, (bob + u"\\Software").c_str(), 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(
        RegCreateKeyExW(HKEY_USERS, u"S-1-5-21-1-2-3-4444", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_ACCESS_DENIED)
        << "hives are not made by hand";

    // An administrator reaches every hive; HKEY_CURRENT_USER is the current user's.
    ASSERT_TRUE(testkit::SwitchUser("root-admin", true));
    ASSERT_EQ(RegOpenKeyExW(HKEY_USERS, (alice + u"\\Software\\VORANTHEX\\Printer").c_str(), 0, KEY_READ, &key),
              ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_TRUE(testkit::SwitchUser("alice", false));
    // Her value has outlived three changes of user, and HKEY_CURRENT_USER leads to her hive again.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\VORANTHEX\\Printer", 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD v = 0, size = 4;
    EXPECT_EQ(RegQueryValueExW(key, u"ExcelJobCtrl", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(v, 1u);
    RegCloseKey(key);
}

// Adding a printer and a port must also make their registry keys, readable by a plain user.
TEST_F(RegistryTest, PrinterAndPortKeysAreWhereTheDriverLooks)
{
    ASSERT_FALSE(testkit::MakeSamplePrinter().empty());
    ASSERT_TRUE(ZPlat_AddPort(u"IP_192.0.2.7", ZPLAT_MONITOR_TCPIP, u"192.0.2.7"));
    ASSERT_TRUE(testkit::SwitchUser("alice", false));
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                            u"System\\CurrentControlSet\\Control\\Print\\Printers\\VORANTHEX QLM720_2ND", 0, KEY_READ,
                            &key),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Print\\Printers\\Nobody", 0,
                            KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                            u"System\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports\\"
                            u"IP_192.0.2.7",
                            0, KEY_QUERY_VALUE, &key),
              ERROR_SUCCESS);
    WCHAR address[32] = {};
    // The size is in bytes, twice the 32 characters. The zeroed buffer makes sure that the text
    // read is terminated.
    DWORD size = sizeof address;
    EXPECT_EQ(RegQueryValueExW(key, u"IPAddress", nullptr, nullptr, reinterpret_cast<BYTE*>(address), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(address), u"192.0.2.7");
    RegCloseKey(key);
}

}  // namespace
