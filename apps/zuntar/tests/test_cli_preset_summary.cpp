// zuntar settings presets: the printer's preset list, and the summary of a preset compared with
// golden text that was read by eye against the summary's row tables.
#include <string>

#include "zuntar/tests/cli_test.h"

namespace {

using clitest::CliTest;
using clitest::Result;

// Each test adds its own "Office" printer first, because the commands under test look presets up
// by printer name.
class CliPresetSummaryTest : public CliTest {
protected:
    // The bytes come back unaltered, so a comparison with them also covers spacing and the final
    // newline.
    std::string Golden(const std::string& name)
    {
        return testkit::ReadFileBytes(testkit::SourceDir() + "/apps/zuntar/tests/golden/" + name);
    }
};

TEST_F(CliPresetSummaryTest, ListsThePresetsWithTheirKind)
{
    ASSERT_EQ(Run({"printer", "add", "Office"}).status, 0);
    const Result r = Run({"settings", "presets", "Office"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The whole output is compared, which pins the order and the padding: "built-in" plus 2 spaces
    // and "shared" plus 4 both put the name at column 10.
    EXPECT_EQ(r.out, "built-in  Factory Defaults  (protected)\n"
                     "shared    Standard  (protected)\n"
                     "shared    2 pages per sheet  (protected)\n");
}

TEST_F(CliPresetSummaryTest, ShowsABuiltInPresetAsItsGoldenText)
{
    ASSERT_EQ(Run({"printer", "add", "Office"}).status, 0);
    const Result r = Run({"settings", "presets", "Office", "--show", "2 pages per sheet"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, Golden("preset_two_up.txt"));
}

TEST_F(CliPresetSummaryTest, ErrorsNameWhatIsMissing)
{
    // With "Office" present, the "Nothing" case can fail only on the preset's name, not on the
    // printer's.
    ASSERT_EQ(Run({"printer", "add", "Office"}).status, 0);
    struct Case {
        std::vector<std::string> args;
        const char* err;
    } cases[] = {
        {{"settings", "presets", "Office", "--show", "Nothing"}, "zuntar: \"Office\" has no preset \"Nothing\"\n"},
        {{"settings", "presets", "Nobody"}, "zuntar: no printer \"Nobody\"\n"},
        {{"settings", "presets"}, "zuntar: usage: zuntar settings presets PRINTER [--show NAME]\n"},
        {{"settings", "presets", "Office", "--show"}, "zuntar: usage: zuntar settings presets PRINTER [--show NAME]\n"},
        {{"settings"},
         "zuntar: usage: zuntar settings presets PRINTER [--show NAME] | zuntar settings export PRINTER FILE "
         "[--force] | zuntar settings import|defaults|personal|check PRINTER FILE\n"},
    };
    // EXPECT checks let the remaining cases run after one fails.
    for (const Case& c : cases) {
        const Result r = Run(c.args);
        // Any non-zero status passes; the exact message tells the refusals apart.
        EXPECT_NE(r.status, 0);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace
