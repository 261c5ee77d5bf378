// Password protection: the model's settings, the per-printer key material, the stored forms of
// each mode (through the settings fields, as the pages store and read them) and the failures.
// Passwords and keys are compared without printing them: failures name the case only.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/crypto/password_protect.h"
#include "common/settings/devmode_records.h"
#include "common/settings/oemdev.h"
#include "testkit/testkit.h"
#include "vpdc/vpdc.h"

namespace {

using testkit::W;

// Gives a bare true or false, so a failing check reports the expression and not the bytes. Both
// sides must have n readable bytes. Callers often count one more than the text, such as 15 for
// "under material" (14 characters), so that the terminator is compared too.
bool SameBytes(const void* a, const void* b, size_t n) { return std::memcmp(a, b, n) == 0; }

// A range of length 0 counts as zero, so a tail check still passes when the data fills its buffer
// to the last byte.
bool AllZero(const char* p, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        if (p[i]) {
            return false;
        }
    }
    return true;
}

// Whether `text` (3 characters or more) appears anywhere in the stored bytes.
bool Contains(const BYTE* field, size_t n, const std::string& text)
{
    // The string is built with an explicit length, so the search runs past zero bytes inside the
    // field. Texts under 3 characters give false at once, because one or two bytes can turn up in
    // enciphered data by chance.
    return text.size() >= 3 && std::string(reinterpret_cast<const char*>(field), n).find(text) != std::string::npos;
}

// The DES key the cipher gets for (keyId, modelId), arranged as the key schedule takes it.
void ArrangedDesKey(LONG keyId, LONG modelId, BYTE key[kDesKeyBytes])
{
    DESKEYROW row{};
    ASSERT_TRUE(SelectDesKey(keyId, modelId, &row));
    ASSERT_TRUE(ArrangeDesKey(row.key, row.nibbleOrder, key));
}

// A 64-byte "InitDataBackup" of known bytes, and the material its first 42 bytes and all 64 give.
std::vector<BYTE> CraftedMaterialBytes()
{
    std::vector<BYTE> d(kInitDataBackupBytes);
    for (size_t i = 0; i < d.size(); ++i) {
        // The cast keeps the low 8 bits: i = 0, 1, 2 give 5, 15, 39, and i = 6 gives 275, stored
        // as 19. The expected texts below belong to exactly this sequence, so a change to the
        // formula makes both of them wrong.
        d[i] = BYTE(i * i * 7 + 3 * i + 5);
    }
    return d;
}
// The two texts differ although the shorter value is a prefix of the longer one, so the result
// depends on how many bytes are stored as well as on the leading ones.
constexpr char kCraftedMaterial64[] = "4EEAA27666729ADE3EBA";
constexpr char kCraftedMaterial42[] = "7C4C384064A400780CBC";

// Runs each password test with the key settings file loaded and gives it printers with administer
// access. The encryption mode and the loaded key settings live outside the fixture object, so
// TearDown resets both; otherwise one test's choice would carry over into the next.
class PasswordTest : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        testkit::PlatformTest::SetUp();
        ASSERT_EQ(LoadKeySettingsFile((testkit::DriverDirW() + kKeySettingsFileName).c_str()), DWORD(ERROR_SUCCESS));
    }
    void TearDown() override
    {
        // Handles collected by NewPrinter are closed here, before the base class tears down its
        // part. A test must not close them itself, or they would be closed twice.
        for (HANDLE h : printers_) {
            ClosePrinter(h);
        }
        SetUIEncryptionSettings(nullptr);
        FreeKeySettings();
        testkit::PlatformTest::TearDown();
    }

    // Sets the mode directly, without a model file. The default key id of 0 matters in AES mode:
    // only then does the printer's own material come into play, while a nonzero id selects a row
    // of the key table.
    static void SetMode(LONG mode, LONG keyId = 0, LONG modelId = 0)
    {
        UIENCRYPTION s{mode, keyId, modelId};
        SetUIEncryptionSettings(&s);
    }

    // A new printer on the sample model, opened with administer access.
    HANDLE NewPrinter(const std::u16string& name)
    {
        // Failures are recorded but do not stop the test, and a null handle can come back, so
        // callers assert on the result before using it.
        EXPECT_FALSE(testkit::MakeSamplePrinter(name).empty());
        HANDLE h = testkit::OpenTestPrinter(name, PRINTER_ALL_ACCESS);
        EXPECT_NE(h, nullptr);
        if (h) {
            printers_.push_back(h);
        }
        return h;
    }

    static DWORD SetMaterialBytes(HANDLE printer, const std::vector<BYTE>& bytes)
    {
        // Writes the value straight into the printer data, past WriteNewKeyMaterial, so a test can
        // choose the bytes and also store a value that is too short.
        return SetPrinterDataW(printer, const_cast<LPWSTR>(kInitDataBackupValue), REG_BINARY,
                               const_cast<BYTE*>(bytes.data()), DWORD(bytes.size()));
    }

    static std::vector<BYTE> MaterialBytes(HANDLE printer, DWORD* type = nullptr)
    {
        // Larger than the 64 bytes the driver writes, so an overlong value would show up in the
        // size checks. The vector is cut to the reported size afterwards.
        std::vector<BYTE> out(256);
        DWORD size = 0;
        DWORD t = 0;
        // Any read failure gives an empty vector and leaves *type untouched. The tests use the
        // empty result to show that no value is stored.
        if (GetPrinterDataW(printer, const_cast<LPWSTR>(kInitDataBackupValue), &t, out.data(), DWORD(out.size()),
                            &size) != ERROR_SUCCESS) {
            return {};
        }
        if (type) {
            *type = t;
        }
        out.resize(size);
        return out;
    }

private:
    std::vector<HANDLE> printers_;
};

// ---------------------------------------------------------------- the model's settings

class UIEncryptionModelTest : public testkit::PlatformTest {
protected:
    void TearDown() override
    {
        SetUIEncryptionSettings(nullptr);
        testkit::PlatformTest::TearDown();
    }

    // Compiles a model source with the given UI_Encryption rows (none: no section) and reads it.
    UIENCRYPTION Load(const std::string& rows)
    {
        std::string source = "include \"kinds.vpds\"\ncontainer long\nsection Version strings\n    Ver_Basic \"7\"\n";
        if (!rows.empty()) {
            source += "section UI_Encryption table KeyValueTable64\n" + rows;
        }
        vpdc::CompileResult r = vpdc::CompileText(source, "test.vpds", testkit::SourceDir() + "/models");
        EXPECT_TRUE(r.ok());
        std::string dir = testkit::MakeTempDir("uienc");
        std::string path = dir + "/ZUNTAR_D.VPD";
        testkit::WriteFileBytes(path, std::string(r.bytes.begin(), r.bytes.end()));
        WCHAR wpath[1024];
        ZPlat_ToWindowsPath(path.c_str(), wpath, 1024);
        // Values that no case expects are put in force first. A row set without EncKeyID must then
        // give 0 because the load resets it, not because 0 was there already.
        UIENCRYPTION garbage{9, 9, 9};
        SetUIEncryptionSettings(&garbage);
        VPDFILE* vf = Vpd_Open(wpath);
        EXPECT_NE(vf, nullptr);
        LoadUIEncryptionSettings(vf);
        // The model is closed and its directory removed before the settings are fetched, so the
        // load must have taken over everything it needs.
        Vpd_Close(vf);
        testkit::RemoveTree(dir);
        UIENCRYPTION s{};
        GetUIEncryptionSettings(&s);
        return s;
    }
};

TEST_F(UIEncryptionModelTest, ModeKeyIdAndModelIdFromTheSection)
{
    struct Case {
        const char* rows;
        LONG mode, keyId, modelId;
    };
    // Keys and values match without regard to case, and a value that is not a known mode name,
    // such as "AES256", means plain. Numbers skip leading blanks and stop at the first other
    // character, so " 12abc" reads as 12. An id without a row is 0.
    const Case cases[] = {
        {"    Encryption \"AES\"\n    EncKeyID \"0\"\n    ModelID \"0\"\n", kPasswordAes, 0, 0},
        {"    Encryption \"aes\"\n", kPasswordAes, 0, 0},
        {"    encryption \"Des\"\n    enckeyid \"7\"\n    MODELID \"5\"\n", kPasswordDes, 7, 5},
        {"    Encryption \"AES256\"\n", kPasswordPlain, 0, 0},
        {"    Encryption \"None\"\n    EncKeyID \" 12abc\"\n", kPasswordPlain, 12, 0},
        {"    Encryption \"\"\n", kPasswordPlain, 0, 0},
        {"    Encryption \"DES\"\n    Encryption \"AES\"\n", kPasswordAes, 0, 0},  // the last row wins
        {"    EncKeyIDs \"4\"\n    Other \"DES\"\n", kPasswordPlain, 0, 0},        // whole keys only
        {"", kPasswordPlain, 0, 0},                                                // no section
    };
    for (const Case& c : cases) {
        UIENCRYPTION s = Load(c.rows);
        EXPECT_EQ(s.nMode, c.mode) << c.rows;
        EXPECT_EQ(s.nKeyId, c.keyId) << c.rows;
        EXPECT_EQ(s.nModelId, c.modelId) << c.rows;
    }
    LoadUIEncryptionSettings(nullptr);
    UIENCRYPTION s{};
    GetUIEncryptionSettings(&s);
    EXPECT_EQ(s.nMode, kPasswordPlain);
}

TEST_F(UIEncryptionModelTest, SampleModelAsksForAesUnderPrinterMaterial)
{
    VPDFILE* vf = Vpd_Open((testkit::DriverDirW() + u"ZUNTAR_D.VPD").c_str());
    ASSERT_NE(vf, nullptr);
    LoadUIEncryptionSettings(vf);
    Vpd_Close(vf);
    UIENCRYPTION s{};
    GetUIEncryptionSettings(&s);
    EXPECT_EQ(s.nMode, kPasswordAes);
    // Key id 0 is what lets each printer's own material be used; with another id in the sample
    // model WriteNewKeyMaterial would write nothing.
    EXPECT_EQ(s.nKeyId, 0);
    EXPECT_EQ(s.nModelId, 0);
}

// ---------------------------------------------------------------- per-printer key material

TEST_F(PasswordTest, KeyMaterialFromCraftedInitDataBackup)
{
    SetMode(kPasswordAes);
    HANDLE printer = NewPrinter(u"Material");
    ASSERT_NE(printer, nullptr);
    std::vector<BYTE> bytes = CraftedMaterialBytes();
    char material[kKeyTextChars + 1];

    struct Case {
        const char* name;
        size_t size;           // bytes of the crafted value written; 0 deletes the value
        const char* expected;  // null: no material
    };
    // The cases run in order on one printer, each replacing the value left by the one before. A
    // value of 41 bytes is present but too short, and is reported just like a missing one.
    const Case cases[] = {
        {"64 bytes", 64, kCraftedMaterial64},
        {"42 bytes, the fewest taken", 42, kCraftedMaterial42},
        {"41 bytes", 41, nullptr},
        {"no value", 0, nullptr},
    };
    for (const Case& c : cases) {
        if (c.size) {
            ASSERT_EQ(SetMaterialBytes(printer, std::vector<BYTE>(bytes.begin(), bytes.begin() + long(c.size))),
                      DWORD(ERROR_SUCCESS));
        } else {
            DeletePrinterDataW(printer, const_cast<LPWSTR>(kInitDataBackupValue));
        }
        // Cleared first so that an error left by an earlier call cannot satisfy the check below.
        SetLastError(ERROR_SUCCESS);
        BOOL got = GetPrinterKeyMaterial(printer, material);
        EXPECT_EQ(got != FALSE, c.expected != nullptr) << c.name;
        if (c.expected) {
            EXPECT_TRUE(SameBytes(material, c.expected, kKeyTextChars + 1)) << c.name;
        } else {
            EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND)) << c.name;
            // The buffer still holds the text from the 42-byte case when the 41-byte case runs, so
            // zeros here show that a failure wipes the output.
            EXPECT_TRUE(AllZero(material, sizeof(material))) << c.name;
        }
    }

    // The settings form keys AES with the material, or with the default key text without it.
    ASSERT_EQ(SetMaterialBytes(printer, bytes), DWORD(ERROR_SUCCESS));
    char buf[73] = "under material";
    int n = EncryptDModePassword(printer, buf, sizeof(buf));
    // Padding adds at least one byte and fills up to a whole 16-byte block: 14 characters take 16
    // * (14 / 16 + 1) = 16 bytes.
    ASSERT_EQ(n, 16);
    int len = 0;
    // Deciphering with the key text given by hand shows which key was used. A round trip through
    // DecryptDModePassword would also pass with a wrong key, as long as both directions chose the
    // same one.
    ASSERT_TRUE(AesDecryptText(reinterpret_cast<BYTE*>(buf), n, kCraftedMaterial64, &len));
    EXPECT_EQ(len, 14);
    EXPECT_TRUE(SameBytes(buf, "under material", 15));

    DeletePrinterDataW(printer, const_cast<LPWSTR>(kInitDataBackupValue));
    std::strcpy(buf, "under default");
    n = EncryptDModePassword(printer, buf, sizeof(buf));
    ASSERT_EQ(n, 16);
    char def[kKeyTextChars + 1] = {};
    ASSERT_TRUE(GetDefaultKeyText(def));
    ASSERT_TRUE(AesDecryptText(reinterpret_cast<BYTE*>(buf), n, def, &len));
    EXPECT_TRUE(SameBytes(buf, "under default", 14));

    // A key id in the model: no material is read, the key table decides.
    ASSERT_EQ(SetMaterialBytes(printer, bytes), DWORD(ERROR_SUCCESS));
    SetMode(kPasswordAes, 5, 0);
    EXPECT_FALSE(GetPrinterKeyMaterial(printer, material));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

TEST_F(PasswordTest, SetUIAesKeyInfoWritesFreshRandomMaterial)
{
    SetMode(kPasswordAes);
    HANDLE printer = NewPrinter(u"Fresh");
    ASSERT_NE(printer, nullptr);
    // A new printer starts without the value, so whatever is read further down was written by
    // WriteNewKeyMaterial.
    ASSERT_TRUE(MaterialBytes(printer).empty());

    ASSERT_EQ(WriteNewKeyMaterial(printer), DWORD(ERROR_SUCCESS));
    DWORD type = 0;
    std::vector<BYTE> first = MaterialBytes(printer, &type);
    EXPECT_EQ(first.size(), size_t(kInitDataBackupBytes));
    EXPECT_EQ(type, DWORD(REG_BINARY));
    char before[kKeyTextChars + 1];
    ASSERT_TRUE(GetPrinterKeyMaterial(printer, before));

    // Initialised again: new material, seen at once.
    ASSERT_EQ(WriteNewKeyMaterial(printer), DWORD(ERROR_SUCCESS));
    std::vector<BYTE> second = MaterialBytes(printer);
    EXPECT_EQ(second.size(), size_t(kInitDataBackupBytes));
    EXPECT_NE(first, second);
    char after[kKeyTextChars + 1];
    ASSERT_TRUE(GetPrinterKeyMaterial(printer, after));
    // The same handle must see the new key text, so a text remembered from the first call would
    // fail here. A password enciphered under the former material no longer reads back after such a
    // renewal.
    EXPECT_FALSE(SameBytes(before, after, kKeyTextChars));

    // Writing needs administer access; the status says so.
    HANDLE user = testkit::OpenTestPrinter(u"Fresh");
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(WriteNewKeyMaterial(user), DWORD(ERROR_ACCESS_DENIED));
    // This handle was not opened through NewPrinter, so TearDown does not know it.
    ClosePrinter(user);

    // With a key id in the model nothing is written.
    DeletePrinterDataW(printer, const_cast<LPWSTR>(kInitDataBackupValue));
    // The value is deleted first because the call reports success even when it writes nothing;
    // only the empty value afterwards tells the two apart.
    SetMode(kPasswordAes, 7, 0);
    EXPECT_EQ(WriteNewKeyMaterial(printer), DWORD(ERROR_SUCCESS));
    EXPECT_TRUE(MaterialBytes(printer).empty());
}

TEST_F(PasswordTest, TwoPrintersKeepTheirOwnMaterial)
{
    SetMode(kPasswordAes);
    HANDLE a = NewPrinter(u"Printer A");
    HANDLE b = NewPrinter(u"Printer B");
    ASSERT_TRUE(a && b);
    ASSERT_EQ(WriteNewKeyMaterial(a), DWORD(ERROR_SUCCESS));
    ASSERT_EQ(WriteNewKeyMaterial(b), DWORD(ERROR_SUCCESS));
    char ma[kKeyTextChars + 1];
    char mb[kKeyTextChars + 1];
    ASSERT_TRUE(GetPrinterKeyMaterial(a, ma));
    ASSERT_TRUE(GetPrinterKeyMaterial(b, mb));
    EXPECT_FALSE(SameBytes(ma, mb, kKeyTextChars));

    const std::string secret = "shared-word";
    // Clears all 73 bytes before copying the text, since the caller's array starts uninitialised
    // and the cipher call needs a terminated text. Returns the stored length, here 16 for 11
    // characters.
    auto store = [&](HANDLE printer, char* field) {
        std::memset(field, 0, 73);
        std::memcpy(field, secret.data(), secret.size());
        return EncryptDModePassword(printer, field, 73);
    };
    // Deciphering works in place, so it is done on a copy; the same stored field can then be tried
    // under both printers. Length and bytes are both compared, because a wrong key may fail
    // outright or give other bytes.
    auto readsBack = [&](HANDLE printer, const char* field, int n) {
        char copy[73];
        std::memcpy(copy, field, sizeof(copy));
        int len = DecryptDModePassword(printer, copy, UINT(n), sizeof(copy));
        return len == int(secret.size()) && SameBytes(copy, secret.data(), secret.size());
    };
    char fa[73];
    char fb[73];
    int na = store(a, fa);
    ASSERT_EQ(na, 16);
    int nb = store(b, fb);  // B after A: enciphered under B's material, not A's
    ASSERT_EQ(nb, 16);
    // The text is the same in both fields, so a difference in the 16 bytes can only come from the
    // key.
    EXPECT_FALSE(SameBytes(fa, fb, 16));
    EXPECT_TRUE(readsBack(a, fa, na));
    EXPECT_TRUE(readsBack(b, fb, nb));
    EXPECT_FALSE(readsBack(b, fa, na));
    EXPECT_FALSE(readsBack(a, fb, nb));
    int len = 0;
    char raw[73];
    std::memcpy(raw, fb, sizeof(raw));
    // Checks B's field against B's key text directly. This catches material of A being reused for
    // B, which calls that made the same mistake in both directions could hide.
    ASSERT_TRUE(AesDecryptText(reinterpret_cast<BYTE*>(raw), nb, mb, &len));
    EXPECT_EQ(len, int(secret.size()));
}

// ---------------------------------------------------------------- device forms and padding

TEST_F(PasswordTest, DesDeviceFormIsFilledWithPlusToSixtyFourCharacters)
{
    BYTE key[kDesKeyBytes];
    ArrangedDesKey(2, 1, key);

    struct Case {
        const char* name;
        std::string text;
        std::string plain;  // the 64 characters enciphered
    };
    // Runs A to Z over and over. The 64th character is 'L' (index 63, 63 % 26 = 11), so a cut at
    // 64 drops the last six, "MNOPQR".
    std::string seventy;
    for (int i = 0; i < 70; ++i) {
        seventy += char('A' + i % 26);
    }
    // The fill carries no length of its own: an empty text gives the same 64 characters as a text
    // of 64 plus signs would.
    const Case cases[] = {
        {"three characters", "abc", "abc" + std::string(61, '+')},
        {"empty", "", std::string(64, '+')},
        {"with a plus", "a+b", "a+b" + std::string(61, '+')},
        {"64 characters", seventy.substr(0, 64), seventy.substr(0, 64)},
        {"70 characters, cut at 64", seventy, seventy.substr(0, 64)},
    };
    for (const Case& c : cases) {
        char buf[81] = {};
        std::memcpy(buf, c.text.data(), c.text.size());
        // The result is 72 bytes whatever the text: 64 filled characters and 8 bytes of padding.
        // The 81-byte buffer leaves 9 bytes over, which must come back as zeros.
        ASSERT_EQ(EncryptPassDES(buf, sizeof(buf), 2, 1), 72) << c.name;
        EXPECT_TRUE(AllZero(buf + 72, sizeof(buf) - 72)) << c.name;
        int len = 0;
        ASSERT_TRUE(DesDecryptWithKey(reinterpret_cast<BYTE*>(buf), 72, FALSE, key, &len));
        EXPECT_TRUE(SameBytes(buf, c.plain.data(), 64)) << c.name;
        // 64 is already a whole number of 8-byte blocks, so the padding is a full extra block,
        // each byte holding its own count of 8.
        EXPECT_TRUE(SameBytes(buf + 64, "\x08\x08\x08\x08\x08\x08\x08\x08", 8)) << c.name;
    }

    // Too small a buffer: nothing done.
    char small[71] = "abc";
    SetLastError(ERROR_SUCCESS);
    // 71 bytes is one short of the fixed 72. Even three characters are refused, because the size
    // needed does not depend on the text.
    EXPECT_EQ(EncryptPassDES(small, sizeof(small), 2, 1), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_TRUE(SameBytes(small, "abc", 4));
}

TEST_F(PasswordTest, DesSettingsFormCarriesTheLengthOfATextWithPlus)
{
    SetMode(kPasswordDes, 2, 1);
    BYTE key[kDesKeyBytes];
    ArrangedDesKey(2, 1, key);

    // Without '+' the stored form is the device form, byte for byte.
    char settings[73] = "abc";
    char device[73] = "abc";
    // A null printer is accepted here: in DES mode the key comes from the table by key id and
    // model id, and no printer data is read.
    ASSERT_EQ(EncryptDModePassword(nullptr, settings, sizeof(settings)), 72);
    ASSERT_EQ(EncryptPassDES(device, sizeof(device), 2, 1), 72);
    EXPECT_TRUE(SameBytes(settings, device, sizeof(settings)));

    // With '+': the same text and fill, and a last block holding the length; the device form of
    // the same text is unchanged.
    char plus[73] = "a+b";
    ASSERT_EQ(EncryptDModePassword(nullptr, plus, sizeof(plus)), 72);
    int len = 0;
    ASSERT_TRUE(DesDecryptWithKey(reinterpret_cast<BYTE*>(plus), 72, FALSE, key, &len));
    EXPECT_TRUE(SameBytes(plus, ("a+b" + std::string(61, '+')).data(), 64));
    // The first byte is the text length, 3. After 64 + 1 bytes, 7 are missing to 72, so the
    // padding is seven bytes of 7. The reader can thus return "a+b" whole, where the fill alone
    // would end it at the first '+'.
    EXPECT_TRUE(SameBytes(plus + 64, "\x03\x07\x07\x07\x07\x07\x07\x07", 8));
    char plusDevice[73] = "a+b";
    ASSERT_EQ(EncryptPassDES(plusDevice, sizeof(plusDevice), 2, 1), 72);
    ASSERT_TRUE(DesDecryptWithKey(reinterpret_cast<BYTE*>(plusDevice), 72, FALSE, key, &len));
    EXPECT_TRUE(SameBytes(plusDevice + 64, "\x08\x08\x08\x08\x08\x08\x08\x08", 8));

    // A device-form text is read back up to its first '+', as it always was.
    char devForm[73] = "a+b";
    ASSERT_EQ(EncryptPassDES(devForm, sizeof(devForm), 2, 1), 72);
    // The last block of a device form holds only padding, so the first '+' is taken as the end:
    // "a+b" comes back as "a", length 1.
    EXPECT_EQ(DecryptDModePassword(nullptr, devForm, 72, sizeof(devForm)), 1);
    EXPECT_EQ(devForm[0], 'a');
    EXPECT_TRUE(AllZero(devForm + 1, sizeof(devForm) - 1));
}

TEST_F(PasswordTest, AesPaddingLengthsAndKeyChoice)
{
    struct Case {
        size_t len;
        int stored;  // 0: does not fit the 81-byte buffer
    };
    // The stored size is 16 * (len / 16 + 1). So 15 stays in one block, while 16 needs a second
    // one just for padding. 79 gives 80 and fits into 81 bytes; 80 would need 96 and is refused.
    const Case cases[] = {{0, 16},  {1, 16},  {15, 16}, {16, 32}, {17, 32}, {31, 32},
                          {32, 48}, {63, 64}, {64, 80}, {79, 80}, {80, 0}};
    for (const Case& c : cases) {
        char buf[81] = {};
        std::memset(buf, 'k', c.len);
        SetLastError(ERROR_SUCCESS);
        int n = EncryptPassAES(buf, sizeof(buf), "0123456789ABCDEFGHIJ", 0, 0);
        EXPECT_EQ(n, c.stored) << c.len;
        if (n == 0) {
            EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
            // A refused text stays in the buffer as it was, so the caller still holds what the
            // user typed.
            EXPECT_EQ(std::string(buf), std::string(c.len, 'k')) << c.len;
            continue;
        }
        EXPECT_TRUE(AllZero(buf + n, sizeof(buf) - size_t(n))) << c.len;
        EXPECT_EQ(DecryptPassAES(buf, UINT(n), sizeof(buf), "0123456789ABCDEFGHIJ", 0, 0), int(c.len)) << c.len;
        EXPECT_EQ(std::string(buf), std::string(c.len, 'k')) << c.len;
        // Deciphering must also clear the padding bytes it leaves behind, so that nothing but
        // zeros follows the text.
        EXPECT_TRUE(AllZero(buf + c.len, sizeof(buf) - c.len)) << c.len;
    }

    // Which key text: the key-table row for a key id (material ignored), else the material, else
    // the default key text (also for empty material).
    char row3[kKeyTextChars + 1] = {};
    char def[kKeyTextChars + 1] = {};
    ASSERT_TRUE(SelectAesKeyText(3, 0, row3));
    ASSERT_TRUE(GetDefaultKeyText(def));
    struct Key {
        const char* name;
        const char* material;
        LONG keyId;
        const char* keyText;
    };
    // The first row passes a key id and material together to show that the key id wins. Each
    // result is then deciphered with the expected key text itself, which proves the choice.
    const Key keys[] = {
        {"key id", "0123456789ABCDEFGHIJ", 3, row3},
        {"material", "0123456789ABCDEFGHIJ", 0, "0123456789ABCDEFGHIJ"},
        {"no material", nullptr, 0, def},
        {"empty material", "", 0, def},
    };
    for (const Key& k : keys) {
        // The text is exactly 16 characters, so it takes two blocks, 32 bytes; the 33rd byte of
        // the buffer stays free. The comparison of 17 bytes below includes the terminator.
        char buf[33] = "sixteen chars!!!";
        int n = EncryptPassAES(buf, sizeof(buf), k.material, k.keyId, 0);
        ASSERT_EQ(n, 32) << k.name;
        int len = 0;
        ASSERT_TRUE(AesDecryptText(reinterpret_cast<BYTE*>(buf), n, k.keyText, &len)) << k.name;
        EXPECT_EQ(len, 16) << k.name;
        EXPECT_TRUE(SameBytes(buf, "sixteen chars!!!", 17)) << k.name;
    }
}

// ---------------------------------------------------------------- the settings form, end to end

// One password field of the settings: its bytes, its size and its length word.
struct Field {
    const char* name;
    // Points into a settings structure owned by the test, which must outlive the Field. Storing
    // writes through this pointer and through len even when the Field itself is const.
    BYTE* bytes;
    UINT size;
    WORD* len;
};

// What a page does on OK: encipher the text in a zeroed buffer of the field's size, copy the
// result into the cleared field when there is one, record the length in every case.
int StorePassword(HANDLE printer, const Field& f, const std::string& text)
{
    // The text and f.size must both fit into these 128 bytes. The cipher call is given f.size and
    // not 128, so a result that would overrun the field is refused.
    char buf[128] = {};
    std::memcpy(buf, text.data(), text.size());
    int n = EncryptDModePassword(printer, buf, f.size);
    // Zero means a failure or, in plain mode, an empty text. The old bytes then stay in the field
    // and only the length word becomes 0, so readers must go by the length and never by the
    // field's contents.
    if (n) {
        std::memset(f.bytes, 0, f.size);
        std::memcpy(f.bytes, buf, size_t(n));
    }
    *f.len = WORD(n);
    return n;
}

// What a page does to fill its edit: decipher a copy of the field with the recorded length.
std::string ReadPassword(HANDLE printer, const Field& f, int* result)
{
    // The copy keeps the stored field intact, so a test can read it again with another length or
    // under another printer.
    char copy[128] = {};
    std::memcpy(copy, f.bytes, f.size);
    *result = DecryptDModePassword(printer, copy, *f.len, f.size);
    // Everything behind the returned text must be zero, up to the field's size. A result larger
    // than the field would break this count, so the returned length has to stay within f.size.
    EXPECT_TRUE(AllZero(copy + *result, f.size - size_t(*result))) << f.name;
    return std::string(copy, size_t(*result));
}

TEST_F(PasswordTest, SettingsFieldsRoundTripInEveryMode)
{
    HANDLE withMaterial = NewPrinter(u"With material");
    // This printer never gets material, which is what sends its AES case to the default key text.
    HANDLE without = NewPrinter(u"Without material");
    ASSERT_TRUE(withMaterial && without);
    SetMode(kPasswordAes);
    // Written once, while the key id is 0, since with a key id the call would write nothing. The
    // value stays in the printer data through all the mode changes below.
    ASSERT_EQ(WriteNewKeyMaterial(withMaterial), DWORD(ERROR_SUCCESS));

    auto oem = std::make_unique<OEMDEV>();
    auto opt = std::make_unique<DEVOPTION>();
    std::memset(oem.get(), 0, sizeof(OEMDEV));
    std::memset(opt.get(), 0, sizeof(DEVOPTION));
    // Each entry carries its field's own size, and the expected results are worked out from it, so
    // fields of different sizes can share the loop.
    const Field fields[] = {
        {"szSecurePrintKey", oem->szSecurePrintKey, sizeof(oem->szSecurePrintKey), &oem->wSecurePrintKeyLen},
        {"szExpenseCodeKey", oem->szExpenseCodeKey, sizeof(oem->szExpenseCodeKey), &oem->wExpenseCodeKeyLen},
        {"szUserPass", oem->szUserPass, sizeof(oem->szUserPass), &oem->wUserPassLen},
        {"szDepartmentPass", oem->szDepartmentPass, sizeof(oem->szDepartmentPass), &oem->wDepartmentPassLen},
        {"szDevPassphrase", opt->szDevPassphrase, sizeof(opt->szDevPassphrase), &opt->wDevPassphraseLen},
    };

    struct Mode {
        const char* name;
        LONG mode, keyId, modelId;
        HANDLE printer;
    };
    const Mode modes[] = {
        {"plain", kPasswordPlain, 0, 0, withMaterial},
        {"DES, no key id", kPasswordDes, 0, 0, withMaterial},
        {"DES, key id 2 model 1", kPasswordDes, 2, 1, withMaterial},
        {"AES, printer material", kPasswordAes, 0, 0, withMaterial},
        {"AES, default key text", kPasswordAes, 0, 0, without},
        {"AES, key id 3", kPasswordAes, 3, 0, without},
    };

    std::string sixtyFour;
    // Puts '+' at 4, 13, 22 and so on up to 58. A reader that stopped at the first '+' would
    // return only "abcd", so the DES length block is needed to get this text back.
    for (int i = 0; i < 64; ++i) {
        sixtyFour += (i % 9 == 4) ? '+' : char('a' + i % 26);
    }
    struct Password {
        const char* name;
        std::string text;
    };
    // The lengths sit on the edges: 15 and 16 around an AES block, 63 and 64 around the DES text
    // limit, and 72 beyond it. The plus cases check that fill characters belonging to the password
    // survive.
    const Password passwords[] = {
        {"empty", ""},
        {"short", "abc"},
        {"plus inside", "a+b"},
        {"plus only", "+"},
        {"plus at the end", "pass+"},
        {"a block of plus", "++++++++"},
        {"blanks", "pass word 1"},
        {"15 characters", "fifteen-chars-x"},
        {"16 characters", "sixteen-chars-xy"},
        {"code page 1252", "\xe9t\xe9+\xfc"},
        {"63 characters", sixtyFour.substr(0, 63)},
        {"64 characters ending in plus", sixtyFour.substr(0, 63) + "+"},
        {"72 characters", sixtyFour + "abcdefgh"},
    };

    for (const Mode& m : modes) {
        SetMode(m.mode, m.keyId, m.modelId);
        for (const Field& f : fields) {
            for (const Password& p : passwords) {
                const std::string label = std::string(m.name) + " / " + f.name + " / " + p.name;
                // What each mode can hold in the field; DES keeps the first 64 characters, as
                // the device form does.
                const std::string kept = m.mode == kPasswordDes ? p.text.substr(0, 64) : p.text;
                size_t len = kept.size();
                // Plain text needs one byte for its terminator, while AES needs whole blocks but
                // no terminator: a 17-byte field would take 16 plain characters but only 15 under
                // AES. DES counts as fitting each time, which holds only while every listed field
                // has at least 72 bytes.
                bool fits = m.mode == kPasswordPlain ? len < f.size
                            : m.mode == kPasswordDes ? true
                                                     : 16 * (len / 16 + 1) <= f.size;
                // A plain empty text fits and still gives 0, so 0 alone does not mean failure.
                // Under AES the empty text gives 16, one block of padding.
                int expected = !fits                      ? 0
                               : m.mode == kPasswordPlain ? int(len)
                               : m.mode == kPasswordDes   ? 72
                                                          : int(16 * (len / 16 + 1));
                // Old content and a wrong length are planted first, so a store that forgets to
                // clear the field or to record the length is noticed.
                std::memset(f.bytes, 0x5a, f.size);
                *f.len = 0xbeef;
                int n = StorePassword(m.printer, f, p.text);
                EXPECT_EQ(n, expected) << label;
                // Nothing can be read back from a refused text, but its length word must have been
                // set to 0, replacing the planted value.
                if (!fits) {
                    EXPECT_EQ(*f.len, 0) << label;
                    continue;
                }
                if (m.mode != kPasswordPlain) {
                    EXPECT_FALSE(Contains(f.bytes, f.size, p.text)) << label;
                }
                // A value no successful read can return.
                int result = -1;
                std::string back = ReadPassword(m.printer, f, &result);
                EXPECT_EQ(result, int(len)) << label;
                EXPECT_TRUE(back == kept) << label;
            }
        }
    }
}

TEST_F(PasswordTest, RegistryFormRoundTripsAndIsNeverDes)
{
    HANDLE printer = NewPrinter(u"Registry");
    ASSERT_NE(printer, nullptr);
    SetMode(kPasswordAes);
    ASSERT_EQ(WriteNewKeyMaterial(printer), DWORD(ERROR_SUCCESS));

    const LONG modes[] = {kPasswordPlain, kPasswordDes, kPasswordAes};
    // Each size is a number of whole AES blocks plus one byte: 1, 2 and 7 blocks.
    const UINT sizes[] = {17, 33, 113};
    const std::string texts[] = {"", "1", "a+b+", "fifteen-chars-x", "thirty-two-characters-of-text-xy"};
    for (LONG mode : modes) {
        SetMode(mode);
        for (UINT size : sizes) {
            for (const std::string& text : texts) {
                const std::string label = "mode " + std::to_string(mode) + " size " + std::to_string(size) +
                                          " length " + std::to_string(text.size());
                char buf[128] = {};
                std::memcpy(buf, text.data(), text.size());
                // The 32-character text shows the difference: in 33 bytes it fits as plain text,
                // but AES needs 48 and is refused. In 17 bytes it fits in neither mode.
                bool fits = mode == kPasswordPlain ? text.size() < size : 16 * (text.size() / 16 + 1) <= size;
                int n = EncryptRegPassword(printer, buf, size);
                // A plain empty text succeeds with 0, so that one case is accepted beside the
                // nonzero results.
                EXPECT_EQ(n != 0 || (mode == kPasswordPlain && text.empty()), fits) << label;
                if (!fits) {
                    continue;
                }
                if (mode == kPasswordDes) {
                    // The AES key-table row (1, 0).
                    char row[kKeyTextChars + 1] = {};
                    ASSERT_TRUE(SelectAesKeyText(1, 0, row));
                    char raw[128];
                    // The direct check works on a copy, because the round trip below still needs
                    // the enciphered bytes in buf.
                    std::memcpy(raw, buf, sizeof(raw));
                    int len = 0;
                    // A round trip would pass with either cipher. Deciphering with AES under this
                    // row shows that DES mode stores an AES form in the registry.
                    ASSERT_TRUE(AesDecryptText(reinterpret_cast<BYTE*>(raw), n, row, &len)) << label;
                    EXPECT_EQ(len, int(text.size())) << label;
                }
                EXPECT_EQ(DecryptRegPassword(printer, buf, UINT(n), size), int(text.size())) << label;
                EXPECT_TRUE(std::string(buf) == text) << label;
            }
        }
    }
}

// ---------------------------------------------------------------- damaged lengths and forms

TEST_F(PasswordTest, StoredLengthsAreClampedToTheField)
{
    HANDLE printer = NewPrinter(u"Clamp");
    ASSERT_NE(printer, nullptr);
    ASSERT_EQ(WriteNewKeyMaterial(printer), DWORD(ERROR_SUCCESS));
    auto oem = std::make_unique<OEMDEV>();
    std::memset(oem.get(), 0, sizeof(OEMDEV));
    const Field f{"szSecurePrintKey", oem->szSecurePrintKey, sizeof(oem->szSecurePrintKey), &oem->wSecurePrintKeyLen};
    int result = -1;

    // DES: a length beyond the field still reads the 72-byte form inside it.
    SetMode(kPasswordDes, 1, 0);
    ASSERT_EQ(StorePassword(printer, f, "secret7"), 72);
    *f.len = 0xffff;
    EXPECT_TRUE(ReadPassword(printer, f, &result) == "secret7");
    // Shorter than the form, or the form damaged: nothing comes back.
    *f.len = 8;
    // 8 is a whole DES block, yet it is refused: the form is read at its full 72 bytes or not at
    // all.
    EXPECT_TRUE(ReadPassword(printer, f, &result).empty());
    *f.len = 72;
    // Byte 70 lies in the last block, bytes 64 to 71, which holds the padding. A changed bit there
    // garbles the whole block, so the padding no longer checks out.
    f.bytes[70] ^= 0x40;
    SetLastError(ERROR_SUCCESS);
    EXPECT_TRUE(ReadPassword(printer, f, &result).empty());
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA));

    // Plain: an unterminated field with a huge length gives at most the field less its terminator.
    SetMode(kPasswordPlain);
    std::memset(f.bytes, 'x', f.size);
    *f.len = 0xffff;
    EXPECT_EQ(ReadPassword(printer, f, &result).size(), size_t(f.size - 1));
    // A cleared password (length 0) does not bring back the bytes left in the field.
    ASSERT_EQ(StorePassword(printer, f, "old-password"), 12);
    // The store returns 0 and leaves "old-password" in the field, so only the recorded length
    // keeps the old text from coming back.
    ASSERT_EQ(StorePassword(printer, f, ""), 0);
    EXPECT_TRUE(ReadPassword(printer, f, &result).empty());

    // AES: a length beyond the field is not a whole number of blocks inside it.
    SetMode(kPasswordAes);
    ASSERT_EQ(StorePassword(printer, f, "secret7"), 16);
    *f.len = 0xffff;
    // A DES form has one fixed size, so it can still be found under a length that is too large. An
    // AES form may be 16, 32 or more bytes, so its real length cannot be recovered once the word
    // is wrong.
    SetLastError(ERROR_SUCCESS);
    EXPECT_TRUE(ReadPassword(printer, f, &result).empty());
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA));
    *f.len = 16;
    EXPECT_TRUE(ReadPassword(printer, f, &result) == "secret7");
    // Under another printer's material the form reads back as something else, inside the buffer.
    HANDLE other = NewPrinter(u"Clamp 2");
    ASSERT_EQ(WriteNewKeyMaterial(other), DWORD(ERROR_SUCCESS));
    // A wrong key may give an empty result or other bytes, so only the difference from the
    // password is checked here. ReadPassword itself checks that the result stays inside the field.
    EXPECT_FALSE(ReadPassword(other, f, &result) == "secret7");

    // The registry form: the same clamp.
    char reg[17] = "short";
    ASSERT_EQ(EncryptRegPassword(printer, reg, sizeof(reg)), 16);
    // The length 1000 is cut to the buffer's 17 bytes, which is not a multiple of 16. The read
    // gives 0 and the whole buffer is cleared.
    EXPECT_EQ(DecryptRegPassword(printer, reg, 1000, sizeof(reg)), 0);
    EXPECT_TRUE(AllZero(reg, sizeof(reg)));
}

// ---------------------------------------------------------------- failures

TEST_F(PasswordTest, MissingOrDamagedKeySettingFailsClearly)
{
    HANDLE withMaterial = NewPrinter(u"Keys A");
    HANDLE without = NewPrinter(u"Keys B");
    ASSERT_TRUE(withMaterial && without);
    ASSERT_EQ(WriteNewKeyMaterial(withMaterial), DWORD(ERROR_SUCCESS));

    // Forms stored while the keys were there.
    SetMode(kPasswordDes);
    char desForm[73] = "stored";
    ASSERT_EQ(EncryptDModePassword(without, desForm, sizeof(desForm)), 72);

    std::string dir = testkit::MakeTempDir("keys");
    std::string damaged = testkit::ReadFileBytes(testkit::DriverDir() + "/ZUNTAR_K.KEY");
    // Cuts the sample key file off just before this text, so the load must notice that the rest is
    // gone. The sample file has to contain the text, or the resize would throw.
    damaged.resize(damaged.find("DEFAULT-KEY"));
    testkit::WriteFileBytes(dir + "/damaged.KEY", damaged);
    ASSERT_TRUE(testkit::SetFileMode(dir + "/damaged.KEY", 0644));  // whatever the umask
    WCHAR path[1024];

    struct Setting {
        const char* name;
        std::string file;  // empty: FreeKeySettings
        DWORD status;
    };
    const Setting settings[] = {
        {"not loaded", "", kKeySettingsNotLoaded},
        {"missing", dir + "/missing.KEY", ERROR_FILE_NOT_FOUND},
        {"damaged", dir + "/damaged.KEY", ERROR_INVALID_DATA},
    };
    struct Use {
        const char* name;
        LONG mode, keyId;
        HANDLE printer;
        bool registry;
    };
    // Each row needs the key settings. The last one uses a printer that has material, yet it still
    // fails, because a key id in the model sends the choice to the key table.
    const Use uses[] = {
        {"DES settings form", kPasswordDes, 0, without, false},
        {"DES mode registry form", kPasswordDes, 0, without, true},
        {"AES default key text", kPasswordAes, 0, without, false},
        {"AES key id", kPasswordAes, 4, withMaterial, false},
    };
    for (const Setting& s : settings) {
        if (s.file.empty()) {
            FreeKeySettings();
        } else {
            ZPlat_ToWindowsPath(s.file.c_str(), path, 1024);
            // The status of a failed load is kept: the cipher calls below report this same value
            // through GetLastError, so a page can tell a missing file from a damaged one. The
            // failed load must also not leave usable keys from before.
            ASSERT_EQ(LoadKeySettingsFile(path), s.status) << s.name;
        }
        for (const Use& u : uses) {
            const std::string label = std::string(s.name) + " / " + u.name;
            SetMode(u.mode, u.keyId);
            char buf[73] = "never plain";
            SetLastError(ERROR_SUCCESS);
            int n = u.registry ? EncryptRegPassword(u.printer, buf, sizeof(buf))
                               : EncryptDModePassword(u.printer, buf, sizeof(buf));
            EXPECT_EQ(n, 0) << label;
            EXPECT_EQ(GetLastError(), s.status) << label;
            // The text stays as typed, and the result of 0 tells the caller to store nothing, so
            // the password does not end up in the settings in plain form.
            EXPECT_TRUE(SameBytes(buf, "never plain", 12)) << label;
        }
        // A stored form cannot be read back without its key: nothing of it is shown.
        SetMode(kPasswordDes);
        char copy[73];
        std::memcpy(copy, desForm, sizeof(copy));
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(DecryptDModePassword(without, copy, 72, sizeof(copy)), 0) << s.name;
        EXPECT_EQ(GetLastError(), s.status) << s.name;
        // Reading differs from storing here: a failed store leaves the caller's text alone, while
        // a failed read wipes the buffer, so no enciphered bytes are shown as if they were a
        // password.
        EXPECT_TRUE(AllZero(copy, sizeof(copy))) << s.name;

        // The printer's own material needs no key setting; the plain mode needs none either.
        SetMode(kPasswordAes);
        char aes[73] = "material";
        EXPECT_EQ(EncryptDModePassword(withMaterial, aes, sizeof(aes)), 16) << s.name;
        SetMode(kPasswordPlain);
        char plain[73] = "as is";
        EXPECT_EQ(EncryptDModePassword(without, plain, sizeof(plain)), 5) << s.name;
    }
    testkit::RemoveTree(dir);
}

TEST_F(PasswordTest, UnreadableMaterialOrUnknownModeNeverFallsBack)
{
    // AES mode whose printer data cannot be read: no default key text, no plain text.
    SetMode(kPasswordAes);
    char buf[73] = "password";
    SetLastError(ERROR_SUCCESS);
    // Key id 0 makes the call read the printer's data, and a null handle cannot be read. That is
    // kept apart from a value that is merely absent, which does lead to the default key text.
    EXPECT_EQ(EncryptDModePassword(nullptr, buf, sizeof(buf)), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_TRUE(SameBytes(buf, "password", 9));

    // A mode the code does not know.
    SetMode(3);
    // An unknown number is refused, unlike an unknown mode name in a model, which the loader turns
    // into plain mode before it gets here.
    EXPECT_EQ(EncryptDModePassword(nullptr, buf, sizeof(buf)), 0);
    EXPECT_EQ(EncryptRegPassword(nullptr, buf, sizeof(buf)), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA));
    EXPECT_TRUE(SameBytes(buf, "password", 9));
    // Reading in an unknown mode also gives nothing and clears the buffer, although the 8 bytes in
    // it are readable text.
    EXPECT_EQ(DecryptDModePassword(nullptr, buf, 8, sizeof(buf)), 0);
    EXPECT_TRUE(AllZero(buf, sizeof(buf)));

    // Plain mode: a text that leaves no room for its terminator does not fit.
    SetMode(kPasswordPlain);
    char full[8];
    // All 8 bytes are used and there is no terminator, so the length scan must stop at the
    // buffer's size. 8 characters in 8 bytes are one too many.
    std::memset(full, 'p', sizeof(full));
    EXPECT_EQ(EncryptDModePassword(nullptr, full, sizeof(full)), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
}

}  // namespace
