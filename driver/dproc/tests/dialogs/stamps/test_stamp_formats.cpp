// The date and time sample, the two targets of the shared format and distribution number dialogs
// (pinned byte by byte), and the start number as shown and typed.
#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "dproc/store/stamp_formats.h"
#include "dproc/texts/option_texts.h"

namespace {

OPTIONROW Row(const char16_t* text)
{
    OPTIONROW r = OptionRow("X", 0);
    for (size_t i = 0; text[i] && i < 47; ++i) {
        r.szText[i] = text[i];
    }
    return r;
}

TEST(DateTimeSample, DropsTheEnclosingCharactersOfEachPicture)
{
    struct Case {
        const char16_t* date;
        const char16_t* time;
        bool timeOn;
        std::u16string sample;
    } const cases[] = {
        // A ten-character date picture and a five-character time picture: 16 characters, 10 alone.
        {u"[YYYY/MM/DD]", u"[HH:MM]", true, u"YYYY/MM/DD HH:MM"},
        {u"[YYYY/MM/DD]", u"[HH:MM]", false, u"YYYY/MM/DD"},
        // Texts too short to hold a picture give empty parts, never a wrapped length.
        {u"[", u"[HH:MM]", true, u" HH:MM"},
        {u"", u"[HH:MM]", false, u""},
        {u"[YY]", u"[", true, u"YY"},
        {u"[YY]", u"", true, u"YY"},
        {u"[]", u"[]", true, u""},
    };
    for (const Case& c : cases) {
        const OPTIONROW date = Row(c.date), time = Row(c.time);
        EXPECT_EQ(BuildDateTimeSample(&date, &time, c.timeOn), c.sample);
    }
    EXPECT_EQ(BuildDateTimeSample(nullptr, nullptr, 1), u"");
    // Two full texts (47 characters each) are cut to the 62 characters the sample holds.
    const std::u16string full(47, u'D');
    const OPTIONROW date = Row(full.c_str()), time = Row(full.c_str());
    EXPECT_EQ(BuildDateTimeSample(&date, &time, 1).size(), kDateTimeSampleChars);
}

TEST(StampTargets, EachTargetWritesItsOwnFieldsInTheirOwnWidths)
{
    auto oem = std::make_unique<OEMDEV>();
    auto* bytes = reinterpret_cast<BYTE*>(oem.get());
    std::memset(bytes, 0xAA, sizeof(OEMDEV));

    // The header/footer digit mode is one byte at 1980: its neighbours stay as they were.
    SetStartDigitMode(*oem, kTargetStamp, 1);
    EXPECT_EQ(bytes[1980], 1);
    EXPECT_EQ(bytes[1979], 0xAA);
    EXPECT_EQ(bytes[1981], 0xAA);
    SetStartDigitMode(*oem, kTargetStamp, 0);
    EXPECT_EQ(bytes[1980], 0);
    EXPECT_EQ(bytes[1981], 0xAA);
    // The copy protect digit mode is four bytes at 2060.
    SetStartDigitMode(*oem, kTargetCopyProtect, 1);
    EXPECT_EQ(std::memcmp(bytes + 2060, "\x01\x00\x00\x00", 4), 0);
    EXPECT_EQ(bytes[2064], 0xAA);

    SetStartNumber(*oem, kTargetStamp, 0x01020304);
    EXPECT_EQ(std::memcmp(bytes + 1976, "\x04\x03\x02\x01", 4), 0);
    SetStartNumber(*oem, kTargetCopyProtect, 123);
    EXPECT_EQ(std::memcmp(bytes + 2056, "\x7b\x00\x00\x00", 4), 0);
    EXPECT_EQ(GetStartNumber(*oem, kTargetCopyProtect), 123);
    EXPECT_EQ(GetStartNumber(*oem, 0), 0x01020304);  // any other target is the header and footer

    // The date/time targets: copy protect at 2037, the stamp (and any other value) at 2045.
    DateTimeTargetFields(*oem, kTargetCopyProtect).wDateFormat = 0x0102;
    DateTimeTargetFields(*oem, 7).wTimeFormat = 0x0304;
    EXPECT_EQ(std::memcmp(bytes + 2037, "\x02\x01", 2), 0);
    EXPECT_EQ(std::memcmp(bytes + 2051, "\x04\x03", 2), 0);
}

TEST(StartNumber, ShownAndTyped)
{
    EXPECT_EQ(FormatStartNumber(123, 0), u"00000123");
    EXPECT_EQ(FormatStartNumber(123, 1), u"123");
    EXPECT_EQ(FormatStartNumber(99999999, 0), u"99999999");
    struct Case {
        const char16_t* text;
        BOOL ok;
        LONG value;
    } const cases[] = {
        {u"123", 1, 123},     {u"  +42x", 1, 42}, {u"99999999", 1, 99999999},
        {u"100000000", 0, 0}, {u"0", 0, 0},       {u"", 0, 0},
        {u"-5", 0, 0},        {u"abc", 0, 0},     {u"99999999999999999999", 0, 0},
    };
    for (const Case& c : cases) {
        LONG v = -1;
        EXPECT_EQ(ParseRangedNumber(reinterpret_cast<LPCWSTR>(c.text), kStartNumberMin, kStartNumberMax, &v), c.ok)
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
        if (c.ok) {
            EXPECT_EQ(v, c.value);
        }
    }
}

}  // namespace
