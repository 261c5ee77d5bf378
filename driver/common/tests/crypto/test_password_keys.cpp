// The key setting: row selection, the file the project installs, and damaged or missing files.
// Keys are compared without printing them.
#include <cstring>
#include <string>
#include <vector>

#include "common/crypto/key_settings.h"
#include "testkit/testkit.h"

namespace {

// A small, well-formed key setting; the tests below change one line of it at a time.
// clang-format off
const char* const kSmallKeys[] = {
    "# a comment line",
    "ZUNTAR-KEYS 1",
    "DES-ORDER 15 14 13 12 11 10 9 8 7 6 5 4 3 2 1 0",
    "DES 1 0 0123456789ABCDEF",
    "DES 2 0 1111111111111111",
    "DES 2 5 2222222222222222",
    "DES-FALLBACK FEDCBA9876543210",
    "AES-ORDER 19 18 17 16 15 14 13 12 11 10 9 8 7 6 5 4 3 2 1 0",
    "AES 1 0 ABCDEFGHIJKLMNOPQRST",
    "AES 3 0 abcdefghijklmnopqrst",
    "AES-FALLBACK 01234567890123456789",
    "DEFAULT-KEY 98765432109876543210",
    "END",
};
// clang-format on
constexpr size_t kSmallKeyLines = sizeof(kSmallKeys) / sizeof(kSmallKeys[0]);

std::string JoinLines(const std::vector<std::string>& lines, const char* eol = "\n")
{
    std::string text;
    for (const auto& l : lines) {
        text += l + eol;
    }
    return text;
}

std::vector<std::string> SmallLines() { return std::vector<std::string>(kSmallKeys, kSmallKeys + kSmallKeyLines); }

DWORD LoadText(const std::string& text) { return LoadKeySettingsText(text.data(), DWORD(text.size())); }

std::u16string WindowsPath(const std::string& posix)
{
    WCHAR buf[1024];
    DWORD n = ZPlat_ToWindowsPath(posix.c_str(), buf, 1024);
    return std::u16string(buf, n);
}

bool SameBytes(const void* a, const void* b, size_t n) { return std::memcmp(a, b, n) == 0; }

class KeySettingsTest : public testkit::PlatformTest {
protected:
    void TearDown() override
    {
        FreeKeySettings();
        testkit::PlatformTest::TearDown();
    }
};

TEST_F(KeySettingsTest, SelectKeyRowFollowsKeyIdThenModelId)
{
    const KEYROWID rows[] = {{1, 0}, {2, 0}, {2, 1}, {2, 2}, {7, 3}, {7, 4}, {9, 2}, {kFallbackKeyId, 0}};
    const int fallback = 7;
    struct Case {
        LONG keyId, modelId;
        int row;
    };
    // clang-format off
    const Case cases[] = {
        {1, 0, 0},
        {2, 0, 1},
        {2, 2, 3},
        {2, 9, fallback},  // the key id matches, no row of it has the model id
        {7, 0, 4},         // model id 0: the first row of the key id, whatever its model id
        {7, 4, 5},
        {7, 5, fallback},  // key id 7 only for model ids 3 and 4
        {9, 0, 6},
        {1, 3, fallback},
        {42, 0, fallback},
        {kFallbackKeyId, 0, fallback},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(SelectKeyRow(rows, int(std::size(rows)), c.keyId, c.modelId), c.row) << c.keyId << "/" << c.modelId;
    }
    // The walk ends at the first fallback row; a table without one ends at its last row.
    const KEYROWID early[] = {{1, 0}, {kFallbackKeyId, 0}, {3, 0}};
    EXPECT_EQ(SelectKeyRow(early, 3, 3, 0), 1);
    const KEYROWID open[] = {{1, 0}, {2, 0}};
    EXPECT_EQ(SelectKeyRow(open, 2, 5, 0), 1);
    EXPECT_EQ(SelectKeyRow(open, 0, 1, 0), -1);
    EXPECT_EQ(SelectKeyRow(nullptr, 2, 1, 0), -1);
}

TEST_F(KeySettingsTest, RowsComeOutArrangedByTheOrders)
{
    ASSERT_EQ(LoadText(JoinLines(SmallLines(), "\r\n")), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(GetKeySettingsStatus(), DWORD(ERROR_SUCCESS));

    struct Des {
        LONG keyId, modelId;
        BYTE key[8];
    };
    // clang-format off
    const Des des[] = {
        {1, 0, {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef}},
        {2, 5, {0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22}},
        {2, 4, {0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10}},  // fallback
        {9, 0, {0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10}},
    };
    // clang-format on
    const BYTE reversed[16] = {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    for (const Des& d : des) {
        DESKEYROW row{};
        ASSERT_TRUE(SelectDesKey(d.keyId, d.modelId, &row));
        EXPECT_TRUE(SameBytes(row.key, d.key, 8)) << d.keyId << "/" << d.modelId;
        EXPECT_TRUE(SameBytes(row.nibbleOrder, reversed, 16));
    }

    // The key source is installed: the DES cipher by key id uses the row's key in its group
    // order (reversed groups of 0123456789ABCDEF are FEDCBA9876543210).
    BYTE byId[16] = "eight by";
    BYTE byKey[16] = "eight by";
    const BYTE arranged[8] = {0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10};
    int outId = 0;
    int outKey = 0;
    ASSERT_TRUE(DesCryptByKeyId(byId, 8, 16, TRUE, &outId, 1, 0));
    ASSERT_TRUE(DesCryptWithKey(byKey, 8, 16, TRUE, &outKey, arranged));
    EXPECT_EQ(outId, 16);
    EXPECT_TRUE(SameBytes(byId, byKey, 16));

    // AES rows: character i of the key text is character 19 - i of the row.
    struct Aes {
        LONG keyId, modelId;
        const char* text;
    };
    // clang-format off
    const Aes aes[] = {
        {1, 0, "TSRQPONMLKJIHGFEDCBA"},
        {3, 7, "98765432109876543210"},  // key id 3 has no row for model id 7: fallback, reversed
        {2, 0, "98765432109876543210"},
    };
    // clang-format on
    for (const Aes& a : aes) {
        char text[kKeyTextChars];
        ASSERT_TRUE(SelectAesKeyText(a.keyId, a.modelId, text));
        EXPECT_TRUE(SameBytes(text, a.text, kKeyTextChars)) << a.keyId << "/" << a.modelId;
    }
    char def[kKeyTextChars];
    ASSERT_TRUE(GetDefaultKeyText(def));
    EXPECT_TRUE(SameBytes(def, "98765432109876543210", kKeyTextChars));
}

TEST_F(KeySettingsTest, DamagedTextIsRefusedWholeAndDropsEarlierKeys)
{
    struct Case {
        const char* name;
        int line;          // the line of kSmallKeys that changes
        const char* text;  // its replacement; null removes the line
    };
    // clang-format off
    const Case cases[] = {
        {"no header", 1, nullptr},
        {"a row before the header", 0, "DES 50 0 0123456789ABCDEF"},
        {"other version", 1, "ZUNTAR-KEYS 2"},
        {"DES order missing", 2, nullptr},
        {"DES order repeats a group", 2, "DES-ORDER 15 14 13 12 11 10 9 8 7 6 5 4 3 2 1 1"},
        {"DES order too short", 2, "DES-ORDER 15 14 13 12 11 10 9 8 7 6 5 4 3 2 1"},
        {"DES order out of range", 2, "DES-ORDER 16 14 13 12 11 10 9 8 7 6 5 4 3 2 1 0"},
        {"DES key short", 3, "DES 1 0 0123456789ABCDE"},
        {"DES key not hex", 3, "DES 1 0 0123456789ABCDEG"},
        {"DES negative key id", 3, "DES -1 0 0123456789ABCDEF"},
        {"DES id not a number", 3, "DES 1x 0 0123456789ABCDEF"},
        {"DES pair twice", 4, "DES 2 5 1111111111111111"},
        {"DES key id split", 5, "DES 1 1 1111111111111111"},
        {"DES fallback missing", 6, nullptr},
        {"DES fallback twice", 5, "DES-FALLBACK FEDCBA9876543210"},
        {"AES order missing", 7, nullptr},
        {"AES material short", 8, "AES 1 0 ABCDEFGHIJKLMNOPQRS"},
        {"AES material long", 8, "AES 1 0 ABCDEFGHIJKLMNOPQRSTU"},
        {"AES material control character", 8, "AES 1 0 ABCDEFGHIJ\x01LMNOPQRST"},
        {"AES fallback missing", 10, nullptr},
        {"default key with a letter", 11, "DEFAULT-KEY 9876543210987654321A"},
        {"default key short", 11, "DEFAULT-KEY 9876543210"},
        {"default key missing", 11, nullptr},
        {"no END (cut short)", 12, nullptr},
        {"unknown statement", 12, "RSA 1 0 00"},
        {"extra token", 12, "END now"},
    };
    // clang-format on
    for (const Case& c : cases) {
        ASSERT_EQ(LoadText(JoinLines(SmallLines())), DWORD(ERROR_SUCCESS));
        std::vector<std::string> lines = SmallLines();
        if (c.text) {
            lines[size_t(c.line)] = c.text;
        } else {
            lines.erase(lines.begin() + c.line);
        }
        EXPECT_EQ(LoadText(JoinLines(lines)), DWORD(ERROR_INVALID_DATA)) << c.name;
        EXPECT_EQ(GetKeySettingsStatus(), DWORD(ERROR_INVALID_DATA)) << c.name;
        DESKEYROW row{};
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(SelectDesKey(1, 0, &row)) << c.name;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA)) << c.name;
    }

    // Whole-text damage: after END, a NUL byte, a long line, too many rows, too big, nothing.
    std::vector<std::string> after = SmallLines();
    after.push_back("DES 5 0 0123456789ABCDEF");
    std::string withNul = JoinLines(SmallLines());
    withNul[withNul.find("DES 1")] = '\0';
    std::vector<std::string> longLine = SmallLines();
    longLine.insert(longLine.begin() + 2, "# " + std::string(600, 'x'));
    std::vector<std::string> tooMany = SmallLines();
    for (int i = 0; i < kMaxKeyRows; ++i) {
        tooMany.insert(tooMany.begin() + 3, "DES " + std::to_string(100 + i) + " 0 0123456789ABCDEF");
    }
    // clang-format off
    const std::string texts[] = {
        JoinLines(after), withNul, JoinLines(longLine), JoinLines(tooMany), "", "\n\n# nothing\n",
        JoinLines(SmallLines()) + std::string(kMaxKeySettingsBytes, '#'),
    };
    // clang-format on
    for (size_t i = 0; i < std::size(texts); ++i) {
        ASSERT_EQ(LoadText(JoinLines(SmallLines())), DWORD(ERROR_SUCCESS));
        EXPECT_EQ(LoadText(texts[i]), DWORD(ERROR_INVALID_DATA)) << "text " << i;
        char def[kKeyTextChars];
        EXPECT_FALSE(GetDefaultKeyText(def)) << "text " << i;
    }
    // The most rows a table takes, beside its fallback row.
    std::vector<std::string> full = SmallLines();
    for (int i = 0; i < kMaxKeyRows - 4; ++i) {
        full.insert(full.begin() + 3, "DES " + std::to_string(100 + i) + " 0 0123456789ABCDEF");
    }
    EXPECT_EQ(LoadText(JoinLines(full)), DWORD(ERROR_SUCCESS));
}

TEST_F(KeySettingsTest, MissingFileAndNoLoadFailClearly)
{
    // Before any load and after FreeKeySettings: not loaded, and the DES cipher has no key source.
    EXPECT_EQ(GetKeySettingsStatus(), kKeySettingsNotLoaded);
    BYTE data[16] = "password";
    int out = 0;
    EXPECT_FALSE(DesCryptByKeyId(data, 8, 16, TRUE, &out, 1, 0));
    EXPECT_TRUE(SameBytes(data, "password", 9));

    std::string dir = testkit::MakeTempDir("keys");
    std::u16string missing = WindowsPath(dir + "/ZUNTAR_K.KEY");
    EXPECT_EQ(LoadKeySettingsFile(missing.c_str()), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(GetKeySettingsStatus(), DWORD(ERROR_FILE_NOT_FOUND));
    char text[kKeyTextChars];
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(SelectAesKeyText(1, 0, text));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(DesCryptByKeyId(data, 8, 16, TRUE, &out, 1, 0));

    // A file cut short, then the whole file.
    std::string whole = JoinLines(SmallLines());
    testkit::WriteFileBytes(dir + "/ZUNTAR_K.KEY", whole.substr(0, whole.size() / 2));
    ASSERT_TRUE(testkit::SetFileMode(dir + "/ZUNTAR_K.KEY", 0644));  // whatever the umask
    EXPECT_EQ(LoadKeySettingsFile(missing.c_str()), DWORD(ERROR_INVALID_DATA));
    testkit::WriteFileBytes(dir + "/ZUNTAR_K.KEY", whole);
    EXPECT_EQ(LoadKeySettingsFile(missing.c_str()), DWORD(ERROR_SUCCESS));
    EXPECT_TRUE(DesCryptByKeyId(data, 8, 16, TRUE, &out, 1, 0));

    FreeKeySettings();
    EXPECT_EQ(GetKeySettingsStatus(), kKeySettingsNotLoaded);
    EXPECT_FALSE(SelectAesKeyText(1, 0, text));
    testkit::RemoveTree(dir);
}

// The last event of the process's event record, as text ("" when there is none).
struct LastEvent {
    std::u16string source, text;
    WORD type = 0;
    DWORD id = 0;
};
LastEvent ReadLastEvent()
{
    LastEvent e;
    const DWORD n = ZPlat_EventCount();
    WCHAR source[64];
    WCHAR text[1024];
    if (n && ZPlat_GetEvent(n - 1, source, 64, &e.type, &e.id, text, 1024)) {
        e.source = source;
        e.text = text;
    }
    return e;
}

TEST_F(KeySettingsTest, FileThatOthersMayChangeIsRefusedWithAnEvent)
{
    std::string dir = testkit::MakeTempDir("keys");
    const std::string file = dir + "/ZUNTAR_K.KEY";
    const std::u16string path = WindowsPath(file);
    testkit::WriteFileBytes(file, JoinLines(SmallLines()));
    struct Case {
        unsigned mode;
        DWORD status;
        const char16_t* why;  // a part of the event's text; null: no event
    };
    const Case cases[] = {
        {0644, ERROR_SUCCESS, nullptr},          {0600, ERROR_SUCCESS, nullptr},
        {0444, ERROR_SUCCESS, nullptr},          {0664, ERROR_INVALID_ACL, u"S-1-22-2-"},  // the group may write it
        {0646, ERROR_INVALID_ACL, u"S-1-1-0"},                                             // everyone may write it
        {0666, ERROR_INVALID_ACL, u"S-1-22-2-"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(testkit::SetFileMode(file, c.mode));
        ZPlat_ClearEvents();
        EXPECT_EQ(LoadKeySettingsFile(path.c_str()), c.status) << std::oct << c.mode;
        EXPECT_EQ(GetKeySettingsStatus(), c.status) << std::oct << c.mode;
        DESKEYROW row{};
        EXPECT_EQ(SelectDesKey(1, 0, &row), c.status == ERROR_SUCCESS) << std::oct << c.mode;
        if (!c.why) {
            EXPECT_EQ(ZPlat_EventCount(), 0u) << std::oct << c.mode;
            continue;
        }
        const LastEvent e = ReadLastEvent();
        EXPECT_EQ(e.source, u"ZUNTAR");
        EXPECT_EQ(e.type, WORD(EVENTLOG_ERROR_TYPE));
        EXPECT_EQ(e.id, c.status);
        EXPECT_NE(e.text.find(path), std::u16string::npos) << std::oct << c.mode;
        EXPECT_NE(e.text.find(u"may be changed by users other than its owner"), std::u16string::npos);
        EXPECT_NE(e.text.find(c.why), std::u16string::npos) << std::oct << c.mode;
        EXPECT_NE(e.text.find(u"No keys are loaded"), std::u16string::npos);
    }

    // A file of another user (possible to make only as root): refused whatever its mode; a file of
    // root (an administrator) is trusted.
    if (testkit::RunningAsRoot()) {
        ASSERT_TRUE(testkit::SetFileMode(file, 0644));
        ASSERT_TRUE(testkit::SetFileOwner(file, 4242, 4242));
        ZPlat_ClearEvents();
        EXPECT_EQ(LoadKeySettingsFile(path.c_str()), DWORD(ERROR_INVALID_OWNER));
        EXPECT_EQ(GetKeySettingsStatus(), DWORD(ERROR_INVALID_OWNER));
        const LastEvent e = ReadLastEvent();
        EXPECT_EQ(e.id, DWORD(ERROR_INVALID_OWNER));
        EXPECT_NE(e.text.find(u"belongs to another user (S-1-22-1-4242)"), std::u16string::npos);
        ASSERT_TRUE(testkit::SetFileOwner(file, 0, 0));
        EXPECT_EQ(LoadKeySettingsFile(path.c_str()), DWORD(ERROR_SUCCESS));
    }
    testkit::RemoveTree(dir);
}

TEST_F(KeySettingsTest, InstalledFileIsFoundBesideTheModulesAndMarkedAsTestKeys)
{
    // A module of the driver folder finds the file beside itself.
    ZPlat_SetHostProgramPath((testkit::DriverDirW() + u"ZUNTAR_C.DLL").c_str());
    ASSERT_EQ(LoadKeySettings(nullptr), DWORD(ERROR_SUCCESS));

    std::string text = testkit::ReadFileBytes(testkit::DriverDir() + "/ZUNTAR_K.KEY");
    EXPECT_NE(text.find("TEST KEYS OF THIS PROJECT"), std::string::npos);
    // Installed readable by everyone and writable by its owner only, whatever the builder's umask.
    EXPECT_EQ(testkit::FileMode(testkit::DriverDir() + "/ZUNTAR_K.KEY"), 0644u);

    // Its tables: 13 DES rows and 11 AES rows beside their fallback rows, every row reachable.
    auto count = [&](const std::string& prefix) {
        size_t n = 0;
        for (size_t at = text.find("\n" + prefix); at != std::string::npos; at = text.find("\n" + prefix, at + 1)) {
            ++n;
        }
        return n;
    };
    EXPECT_EQ(count("DES "), 13u);
    EXPECT_EQ(count("AES "), 11u);
    DESKEYROW fallback{};
    ASSERT_TRUE(SelectDesKey(99, 0, &fallback));
    for (LONG keyId = 1; keyId <= 10; ++keyId) {
        DESKEYROW row{};
        ASSERT_TRUE(SelectDesKey(keyId, keyId == 7 ? 3 : 0, &row));
        EXPECT_FALSE(SameBytes(row.key, fallback.key, kDesKeyBytes)) << keyId;
    }
    char aesFallback[kKeyTextChars];
    ASSERT_TRUE(SelectAesKeyText(99, 0, aesFallback));
    for (LONG keyId = 1; keyId <= 11; ++keyId) {
        char row[kKeyTextChars];
        ASSERT_TRUE(SelectAesKeyText(keyId, 0, row));
        EXPECT_FALSE(SameBytes(row, aesFallback, kKeyTextChars)) << keyId;
    }

    // A module elsewhere, without the file, is left without keys.
    std::string dir = testkit::MakeTempDir("nokeys");
    ZPlat_SetHostProgramPath(WindowsPath(dir + "/ZUNTAR_C.DLL").c_str());
    EXPECT_EQ(LoadKeySettings(nullptr), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(SelectDesKey(1, 0, &fallback));
    testkit::RemoveTree(dir);
}

}  // namespace
