#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/settings/devmode_records.h"
#include "common/settings/settings_fields.h"
#include "common/settings/settings_template.h"
#include "common/settings/settings_text.h"
#include "testkit/testkit.h"

namespace {

using std::string_literals::operator""s;

class SettingsTextTest : public testkit::PlatformTest {};

// A field that ends exactly where its heap block ends, so that reading past it is caught by the
// sanitizer build; `skew` bytes in front of it put a UTF-16 field at an odd address.
class HeapField {
public:
    HeapField(const void* bytes, size_t size, size_t skew = 0)
        : block_(new BYTE[size + skew]), field_(block_.get() + skew), size_(size)
    {
        std::memcpy(field_, bytes, size);
    }
    BYTE* data() { return field_; }
    size_t size() const { return size_; }

private:
    std::unique_ptr<BYTE[]> block_;
    BYTE* field_;
    size_t size_;
};

std::string Bytes8(const std::u16string& units)
{
    return std::string(reinterpret_cast<const char*>(units.data()), units.size() * sizeof(char16_t));
}

TEST_F(SettingsTextTest, ReadsEightBitTextsNeverPastTheField)
{
    struct Case {
        std::string field;
        size_t cchOut;
        size_t length;         // FieldTextLengthA
        std::string expected;  // what GetFieldTextA copies
    };
    const Case cases[] = {
        {"ABCD", 16, 4, "ABCD"},                        // no terminator: the whole field
        {"AB\0D"s, 16, 2, "AB"}, {"ABCD", 3, 4, "AB"},  // cut to the buffer
        {"ABCD", 1, 4, ""},      {"\0\0\0\0"s, 8, 0, ""},
    };
    for (const Case& c : cases) {
        HeapField field(c.field.data(), c.field.size());
        EXPECT_EQ(FieldTextLengthA(field.data(), field.size()), c.length) << c.field;
        char out[16];
        std::memset(out, 'x', sizeof(out));
        EXPECT_EQ(GetFieldTextA(field.data(), field.size(), out, c.cchOut), c.expected.size()) << c.field;
        EXPECT_EQ(std::string(out), c.expected) << c.field;
    }
    char untouched = 'x';
    EXPECT_EQ(GetFieldTextA("AB", 3, &untouched, 0), 0u);
    EXPECT_EQ(untouched, 'x');
}

TEST_F(SettingsTextTest, ReadsUtf16TextsAtAnyAddressNeverPastTheField)
{
    struct Case {
        std::u16string field;
        size_t cchOut;
        size_t length;
        std::u16string expected;
    };
    const Case cases[] = {
        {u"Host", 16, 4, u"Host"},
        {u"Ho\0t"s, 16, 2, u"Ho"},
        {u"Host", 3, 4, u"Ho"},
        // A surrogate pair is never split: the high half goes with the cut.
        {u"X\U0001F600", 3, 3, u"X"},
        {u"X\U0001F600", 4, 3, u"X\U0001F600"},
    };
    for (const Case& c : cases) {
        const std::string bytes = Bytes8(c.field);
        for (size_t skew : {0, 1}) {
            HeapField field(bytes.data(), bytes.size(), skew);
            EXPECT_EQ(FieldTextLengthW(field.data(), field.size()), c.length);
            WCHAR out[16];
            EXPECT_EQ(GetFieldTextW(field.data(), field.size(), out, c.cchOut), c.expected.size());
            EXPECT_EQ(std::u16string(out), c.expected);
        }
    }
}

TEST_F(SettingsTextTest, StoresTextsCutToTheFieldAndZeroFilled)
{
    struct Case {
        const char* text;
        size_t fieldBytes;
        bool fits;
        std::string stored;  // the whole field afterwards
    };
    const Case cases[] = {
        {"AB", 6, true, "AB\0\0\0\0"s},  {"ABCDE", 6, true, "ABCDE\0"s}, {"ABCDEF", 6, false, "ABCDE\0"s},
        {nullptr, 4, true, "\0\0\0\0"s}, {"", 4, true, "\0\0\0\0"s},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> field(c.fieldBytes, 0xEE);
        EXPECT_EQ(SetFieldTextA(field.data(), field.size(), c.text) != FALSE, c.fits);
        EXPECT_EQ(std::string(field.begin(), field.end()), c.stored);
    }

    // UTF-16 into a field at an odd address; a surrogate pair that does not fit whole is left out.
    struct WideCase {
        const char16_t* text;
        size_t units;
        bool fits;
        std::u16string stored;
    };
    const WideCase wideCases[] = {
        {u"Hi", 4, true, u"Hi\0\0"s},
        {u"Hello", 4, false, u"Hel\0"s},
        {u"AB\U0001F600", 4, false, u"AB\0\0"s},
        {u"AB\U0001F600", 5, true, u"AB\U0001F600\0"s},
    };
    for (const WideCase& c : wideCases) {
        std::vector<BYTE> block(1 + c.units * 2, 0xEE);
        EXPECT_EQ(SetFieldTextW(block.data() + 1, c.units * 2, c.text) != FALSE, c.fits);
        EXPECT_EQ(std::string(block.begin() + 1, block.end()), Bytes8(c.stored));
        EXPECT_EQ(block[0], 0xEE);
    }
}

TEST_F(SettingsTextTest, CutsDoubleByteTextsOnCharacterBoundaries)
{
    ASSERT_TRUE(ZPlat_SetAnsiCodePage(932));
    const std::string ms = "\x82\x6c\x82\x72";  // two double-byte characters

    std::vector<BYTE> field(4, 0xEE);
    EXPECT_FALSE(SetFieldTextA(field.data(), field.size(), ms.c_str()));
    EXPECT_EQ(std::string(field.begin(), field.end()), "\x82\x6c\0\0"s);

    HeapField unterminated(ms.data(), ms.size());
    char out[8];
    EXPECT_EQ(GetFieldTextA(unterminated.data(), unterminated.size(), out, 4), 2u);
    EXPECT_EQ(std::string(out), "\x82\x6c");
    // A lead byte whose trail byte lies beyond the field is dropped.
    HeapField dangling("A\x82", 2);
    EXPECT_EQ(GetFieldTextA(dangling.data(), dangling.size(), out, sizeof(out)), 1u);

    std::string text = "AB\x82\x6c";
    TerminateFieldTextA(text.data(), text.size());
    EXPECT_EQ(text, "AB\0\0"s);

    // Code page 1252 has no lead bytes: only the last byte goes.
    ASSERT_TRUE(ZPlat_SetAnsiCodePage(1252));
    text = "AB\x82\x6c";
    TerminateFieldTextA(text.data(), text.size());
    EXPECT_EQ(text, "AB\x82\0"s);
}

TEST_F(SettingsTextTest, ComparesTextsExactly)
{
    struct Case {
        std::string field;
        const char* text;
        bool equal;
    };
    const Case cases[] = {
        {"PCLXL\0\0\0"s, "PCLXL", true},  {"PCLXL\0ab"s, "PCLXL", true},
        {"PCLXLab\0"s, "PCLXL", false},   {"PCL\0\0\0\0\0"s, "PCLXL", false},
        {"PCLXLPCL"s, "PCLXLPCL", false},  // no room for the terminator
        {"\0\0\0\0"s, "", true},
    };
    for (const Case& c : cases) {
        HeapField field(c.field.data(), c.field.size());
        EXPECT_EQ(FieldTextEqualsA(field.data(), field.size(), c.text), c.equal) << c.field;
    }
    const std::string wide = Bytes8(u"sRGB\0\0"s);
    HeapField odd(wide.data(), wide.size(), 1);
    EXPECT_TRUE(FieldTextEqualsW(odd.data(), odd.size(), u"sRGB"));
    EXPECT_FALSE(FieldTextEqualsW(odd.data(), odd.size(), u"sRG"));
    EXPECT_FALSE(FieldTextEqualsW(odd.data(), odd.size(), u"sRGB12"));
}

TEST_F(SettingsTextTest, BlockFromOutsideGetsItsTextsTerminatedAndItsPrinterCleared)
{
    auto outside = std::make_unique<OEMDEV>();
    std::memset(outside.get(), 'A', sizeof(OEMDEV));

    // Expected: the same bytes, but every text ends in a terminator and the handle slot is zero.
    std::vector<BYTE> expected(sizeof(OEMDEV), 'A');
    for (const SettingsField& field : SettingsFieldTable()) {
        if (field.type == SettingsFieldType::Text8) {
            expected[field.offset + field.width - 1] = 0;
        } else if (field.type == SettingsFieldType::Text16) {
            expected[field.offset + field.width - 2] = 0;
            expected[field.offset + field.width - 1] = 0;
        } else if (field.type == SettingsFieldType::Handle) {
            std::memset(&expected[field.offset], 0, field.width);
        }
    }

    auto block = std::make_unique<OEMDEV>();
    TakeSettingsBlockFromOutside(block.get(), outside.get());
    EXPECT_EQ(std::memcmp(block.get(), expected.data(), sizeof(OEMDEV)), 0);
    EXPECT_EQ(GetSettingsPrinter(block.get()), nullptr);
    EXPECT_EQ(FieldTextLengthW(block->WmkInfo.szWmkStr, sizeof(block->WmkInfo.szWmkStr)), 128u);

    // In place as well.
    TakeSettingsBlockFromOutside(outside.get(), outside.get());
    EXPECT_EQ(std::memcmp(outside.get(), expected.data(), sizeof(OEMDEV)), 0);

    // A well-formed block comes through unchanged, apart from the handle slot.
    OEMDEV good = BuiltinSettingsTemplate();
    SetSettingsPrinter(&good, reinterpret_cast<HANDLE>(0x1234));
    TakeSettingsBlockFromOutside(block.get(), &good);
    EXPECT_EQ(std::memcmp(block.get(), &BuiltinSettingsTemplate(), sizeof(OEMDEV)), 0);
}

TEST_F(SettingsTextTest, DeviceDModeFromOutsideGetsItsTextsTerminated)
{
    auto dev = std::make_unique<DEVDMODE>();
    std::memset(dev.get(), 'A', sizeof(DEVDMODE));
    TerminateDevDModeTexts(dev.get());

    const DEVOPTION& option = dev->DevOption;
    for (const SOURCETRAY& tray : option.SourceTray) {
        EXPECT_EQ(FieldTextLengthA(tray.szKey, sizeof(tray.szKey)), 31u);
    }
    EXPECT_EQ(FieldTextLengthW(option.IPAddress, sizeof(option.IPAddress)), 62u);
    EXPECT_EQ(FieldTextLengthA(dev->UserInfo.szDevUserName, sizeof(dev->UserInfo.szDevUserName)), 80u);
    EXPECT_EQ(FieldTextLengthW(dev->UserInfo.szHostName, sizeof(dev->UserInfo.szHostName)), 16u);
    EXPECT_EQ(FieldTextLengthA(dev->UserInfo.szUserCode, sizeof(dev->UserInfo.szUserCode)), 4u);
    // Everything that is not a text is left alone.
    EXPECT_EQ(option.szDevPassphrase[72], 'A');
    EXPECT_EQ(option.OptionCount, 0x41414141u);
    EXPECT_EQ(dev->UserInfo.byReserved120[0], 'A');
}

TEST(SettingsPrinterSlot, HoldsTheHandleOfTheCurrentCallOnly)
{
    auto doc = std::make_unique<DOCDMODE>();
    std::memset(doc.get(), 0, sizeof(DOCDMODE));
    const HANDLE printer = reinterpret_cast<HANDLE>(0x0102030405060708ull);
    SetSettingsPrinter(&doc->oemDev, printer);
    EXPECT_EQ(GetSettingsPrinter(&doc->oemDev), printer);
    const BYTE* raw = reinterpret_cast<const BYTE*>(doc.get());
    EXPECT_EQ(raw[276], 0x08);
    EXPECT_EQ(raw[283], 0x01);
    ClearSettingsPrinter(&doc->oemDev);
    EXPECT_EQ(GetSettingsPrinter(&doc->oemDev), nullptr);
    EXPECT_EQ(GetSettingsPrinter(nullptr), nullptr);
}

}  // namespace
