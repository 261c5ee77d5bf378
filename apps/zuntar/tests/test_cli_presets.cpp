// zuntar printer add installs the model's factory presets once: the printer's shared presets are
// the files that pass the checks, and the first default settings are the default preset's.
#include <cstdio>
#include <string>
#include <vector>

#include "zuntar/tests/cli_test.h"

namespace {

using clitest::CliTest;
using clitest::Result;

uint32_t U32(const std::string& b, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    }
    return v;
}

std::u16string Wide(const std::string& b, size_t at, size_t chars)
{
    std::u16string s;
    for (size_t i = 0; i < chars; ++i) {
        const char16_t c = static_cast<char16_t>(static_cast<unsigned char>(b[at + 2 * i]) |
                                                 (static_cast<unsigned char>(b[at + 2 * i + 1]) << 8));
        if (c == 0) {
            break;
        }
        s.push_back(c);
    }
    return s;
}

class CliPresetsTest : public CliTest {
protected:
    // The bytes of a printer data value, through zuntar printer data get --out.
    std::string Data(const std::string& value)
    {
        const std::string file = root_ + "/" + value + ".bin";
        Result r = Run({"printer", "data", "get", "Office", value, "--out", file, "--force"});
        return r.status == 0 ? testkit::ReadFileBytes(file) : "(none)";
    }
};

TEST_F(CliPresetsTest, PrinterAddInstallsTheFactoryPresetsOnce)
{
    ASSERT_EQ(Run({"printer", "add", "Office"}).status, 0);
    EXPECT_EQ(Data("SetEasySetPreset"), std::string("\1\0\0\0", 4));
    // The shared store, its chunks joined and read by the header's layout: name at 8, protected
    // flag at 768, text length at 776.
    const std::string count = Data("EasySetDataCnt");
    ASSERT_EQ(count.size(), 4u);
    std::string store;
    for (uint32_t n = 1; n <= U32(count, 0); ++n) {
        char value[32];
        std::snprintf(value, sizeof value, "EasySetData%04u", n);
        const std::string chunk = Data(value);
        EXPECT_LE(chunk.size(), 16384u);
        store += chunk;
    }
    std::vector<std::u16string> names;
    for (size_t at = 0; at + 780 <= store.size(); at += 780 + U32(store, at + 776)) {
        ASSERT_EQ(store.substr(at, 4), "VXES");
        names.push_back(Wide(store, at + 8, 32));
        EXPECT_EQ(store[at + 768], 1) << "protected";
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Standard", u"2 pages per sheet"}));
    // The default preset named the first default settings.
    Result r = Run({"printer", "defaults", "Office", "--all"});
    EXPECT_NE(r.out.find("\"Standard\""), std::string::npos) << r.out;

    // Installed once: what the store holds now stays.
    ASSERT_EQ(Run({"printer", "data", "set", "Office", "EasySetDataCnt", "--dword", "0"}).status, 0);
    ASSERT_EQ(Run({"printer", "defaults", "Office"}).status, 0);
    EXPECT_EQ(Data("EasySetDataCnt"), std::string(4, '\0'));
}

}  // namespace
