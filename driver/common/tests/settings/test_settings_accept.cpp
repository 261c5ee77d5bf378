#include <cstring>
#include <string>

#include "common/settings/settings_accept.h"
#include "common/settings/settings_template.h"
#include "testkit/testkit.h"

namespace {

TEST(SettingsAccept, TakesOnlyBlocksOfThisDriver)
{
    // Each case overwrites bytes of a copy of the template.
    struct Case {
        const char* what;
        size_t offset;
        std::string bytes;
        bool accepted;
    };
    using std::string_literals::operator""s;
    const Case cases[] = {
        {"the template itself", 0, "", true},
        // dwSize, dwSignature and dwVersion are not looked at.
        {"dwSize 0", 0, "\0\0\0\0"s, true},
        {"another signature", 4, "ABCD", true},
        {"dwVersion 7", 8, "\x07\0\0\0"s, true},
        // The size again must be 7,808 (0x1E80).
        {"dwOEMDevSize 7807", 12, "\x7F\x1E\0\0"s, false},
        {"dwOEMDevSize 7809", 12, "\x81\x1E\0\0"s, false},
        {"dwOEMDevSize 0", 12, "\0\0\0\0"s, false},
        {"dwOEMDevSize 7812", 12, "\x84\x1E\0\0"s, false},
        // Model code and PDL name: exactly the template's texts, byte for byte.
        {"bytes after the model code's terminator", 27, "junk!", true},
        {"bytes after the PDL name's terminator", 38, "XXXXXXXXXX", true},
        {"another model", 16, "QLM720_1ST", false},
        {"model code in lower case", 16, "qlm720_2nd", false},
        {"model code cut short", 22, "\0"s, false},
        {"model code with a trailing blank", 26, " ", false},
        {"model code without a terminator", 16, "QLM720_2NDxxxxxx", false},
        {"empty model code", 16, "\0"s, false},
        {"another PDL", 32, "PCL6\0"s, false},
        {"PDL name longer", 37, "2", false},
        {"PDL name without a terminator", 32, "PCLXLPCLXLPCLXLP", false},
    };
    for (const Case& c : cases) {
        OEMDEV block = BuiltinSettingsTemplate();
        std::memcpy(reinterpret_cast<BYTE*>(&block) + c.offset, c.bytes.data(), c.bytes.size());
        EXPECT_EQ(IsAcceptedSettingsBlock(&block) != FALSE, c.accepted) << c.what;
    }
    EXPECT_FALSE(IsAcceptedSettingsBlock(nullptr));
}

}  // namespace
