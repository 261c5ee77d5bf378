#include <cstring>
#include <string>
#include <vector>

#include "common/settings/devmode_records.h"
#include "common/settings/settings_fields.h"
#include "common/settings/settings_template.h"
#include "common/tests/settings/settings_layout_cases.h"
#include "testkit/testkit.h"

namespace {

class SettingsTemplateTest : public testkit::PlatformTest {};

void PutNumber(std::vector<BYTE>& image, int offset, int width, long long value)
{
    for (int i = 0; i < width; ++i) {
        image[offset + i] = static_cast<BYTE>(static_cast<unsigned long long>(value) >> (8 * i));
    }
}

std::string Cp932(const char16_t* text)
{
    char out[64] = {};
    const int n = WideCharToMultiByte(932, 0, text, -1, out, sizeof(out), nullptr, nullptr);
    EXPECT_GT(n, 0);
    return out;
}

// The block as the built-in column of the layout describes it, every other byte zero.
std::vector<BYTE> ExpectedTemplate()
{
    std::vector<BYTE> image(sizeof(OEMDEV), 0);
    for (const layout::Row& row : layout::kRows) {
        for (int i = 0; i < row.count; ++i) {
            const int offset = row.offset + i * row.stride;
            if (row.builtin.text != nullptr) {
                std::memcpy(&image[offset], row.builtin.text, std::strlen(row.builtin.text));
            } else if (row.builtin.wide != nullptr) {
                for (int k = 0; row.builtin.wide[k] != u'\0'; ++k) {
                    PutNumber(image, offset + 2 * k, 2, row.builtin.wide[k]);
                }
            } else if (row.builtin.number != 0) {
                PutNumber(image, offset, layout::ElementWidth(row), row.builtin.number);
            }
        }
    }
    int entry = 0;
    for (const layout::Font& font : layout::kFonts) {
        const std::string trueType = Cp932(font.trueTypeName);
        std::memcpy(&image[3542 + 32 * entry], trueType.data(), trueType.size());
        image[4406 + entry] = static_cast<BYTE>(font.residentIndex);
        std::memcpy(&image[4433 + 32 * entry], font.residentName, std::strlen(font.residentName));
        long long sum = 0;
        for (int k = 0; k < 32; ++k) {
            sum += image[3542 + 32 * entry + k];
        }
        PutNumber(image, 5300 + 4 * entry, 4, sum);
        ++entry;
    }
    PutNumber(image, 5298, 2, entry);
    return image;
}

std::string FieldAt(size_t offset)
{
    for (const SettingsField& field : SettingsFieldTable()) {
        if (offset >= field.offset && offset < static_cast<size_t>(field.offset + field.width)) {
            return field.name[0] != '\0' ? field.name : "(padding)";
        }
    }
    return "?";
}

TEST_F(SettingsTemplateTest, HoldsTheBuiltinValueOfEveryFieldAndZeroElsewhere)
{
    const std::vector<BYTE> expected = ExpectedTemplate();
    const BYTE* actual = reinterpret_cast<const BYTE*>(&BuiltinSettingsTemplate());
    int differences = 0;
    for (size_t i = 0; i < expected.size() && differences < 20; ++i) {
        if (actual[i] != expected[i]) {
            ADD_FAILURE() << "byte " << i << " (" << FieldAt(i) << "): " << int(actual[i]) << ", expected "
                          << int(expected[i]);
            ++differences;
        }
    }
}

TEST_F(SettingsTemplateTest, FontSubstitutionEntriesCarryTheByteSumOfTheirTrueTypeName)
{
    const OEMDEV& t = BuiltinSettingsTemplate();
    EXPECT_EQ(t.SubTTFontNameNumber[0], 489);  // "Arial"
    ASSERT_EQ(t.SubFontEntryNum, 9);
    for (int i = 0; i < kFontSubstitutionSlots; ++i) {
        LONG sum = 0;
        for (CHAR c : t.SubTTFontName[i]) {
            sum += static_cast<unsigned char>(c);
        }
        EXPECT_EQ(t.SubTTFontNameNumber[i], sum) << i;
    }
    // The Japanese names read back as their UTF-16 forms through code page 932.
    WCHAR wide[32];
    ASSERT_GT(MultiByteToWideChar(932, 0, t.SubTTFontName[5], -1, wide, 32), 0);
    EXPECT_EQ(std::u16string(wide), u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF");
}

TEST(DevHtInfo, FixedValuesInFieldOrder)
{
    const LONG expected[] = {
        2,     7,     0,                         // flags, pattern size, device dpi
        6810,  3050,  0,     2260, 6550, 0,      // red, green
        1810,  500,   0,     2000, 2450, 65534,  // blue, cyan
        5210,  2100,  0,     4750, 5100, 0,      // magenta, yellow
        3324,  3474,  10000,                     // alignment white
        10000, 10000, 10000,                     // gammas
        1422,  952,   787,   495,  324,  248,    // dyes
    };
    static_assert(sizeof(expected) == sizeof(DEVHTINFO));
    EXPECT_EQ(std::memcmp(&kFixedDevHtInfo, expected, sizeof(expected)), 0);
}

}  // namespace
