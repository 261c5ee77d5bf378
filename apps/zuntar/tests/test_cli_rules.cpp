// The constraint rules behind zuntar printer settings and zuntar model show --rules, with rule files
// of the tests' own making in a driver folder of their own: refused rules are reported with the
// reason, and the rules are judged against the printer's own device settings.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "vpdc/damage.h"
#include "vpdc/vpdc.h"
#include "zuntar/tests/cli_test.h"

namespace {

using clitest::CliTest;
using clitest::Result;
using clitest::RunOptions;

// The build's driver folder copied to `dir`, with `rules` as its constraint file.
RunOptions DriverFolderWithRules(const std::string& dir, const std::vector<uint8_t>& rules)
{
    testkit::CopyFolderFiles(testkit::DriverDir(), dir);
    testkit::WriteFileBytes(dir + "/ZUNTAR_C.VPD", std::string(rules.begin(), rules.end()));
    RunOptions options;
    options.driverDir = dir;
    return options;
}

std::vector<uint8_t> SampleRules()
{
    const std::string bytes = testkit::ReadFileBytes(testkit::DriverDir() + "/ZUNTAR_C.VPD");
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// A rule file whose condition, token or action pool is damaged gives no rules: the command that
// loads the driver says so with the reason (and the log keeps it), so that a change the rules
// would refuse, stapling on transparencies, is not stored without a word; model show --rules says
// that the rules are refused and why.
TEST_F(CliTest, RefusedRulesAreReportedWithTheReason)
{
    const std::vector<uint8_t> sample = SampleRules();
    ASSERT_GT(sample.size(), 240u);
    const uint32_t tokens = vpdc::damage::GetU32(sample, 24);
    const uint32_t actions = vpdc::damage::GetU32(sample, 36);
    struct Case {
        const char* what;
        uint32_t at, value;
        std::string reason;
    };
    const Case cases[] = {
        {"the token pool cut short", 24, 3,
         "the rules claim " + std::to_string(tokens) + " tokens, but the file holds 3"},
        {"the condition pool past the end", 16, static_cast<uint32_t>(sample.size()),
         "the header's conditions (" + std::to_string(vpdc::damage::GetU32(sample, 12)) + " at offset " +
             std::to_string(sample.size()) + ") lie outside the file of " + std::to_string(sample.size()) + " bytes"},
        {"more actions than the file holds", 36, actions + 1000,
         "the header's actions (" + std::to_string(actions + 1000) + " at offset " +
             std::to_string(vpdc::damage::GetU32(sample, 40)) + ") lie outside the file of " +
             std::to_string(sample.size()) + " bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> rules = sample;
        vpdc::damage::PutU32(rules, c.at, c.value);
        const std::string dir = root_ + "/driver";
        testkit::RemoveTree(dir);
        testkit::RemoveTree(state_);
        const RunOptions options = DriverFolderWithRules(dir, rules);
        ASSERT_EQ(Run({"printer", "add", "Office"}, options).status, 0);

        Result r =
            Run({"printer", "settings", "Office", "--set", "PTInfoAuto.nPaperType2=270", "--set", "nStapleMode=3"},
                options);
        EXPECT_EQ(r.status, 0) << r.err;
        const std::string said =
            "ZUNTAR_C.VPD: its rules are refused: " + c.reason + "; no rules between settings are checked\n";
        EXPECT_NE(r.err.find(said), std::string::npos) << r.err;
        EXPECT_NE(testkit::ReadFileBytes(state_ + "/zuntar.log").find(said), std::string::npos);

        r = Run({"model", "show", "--rules"}, options);
        EXPECT_NE(r.status, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "zuntar: ZUNTAR_C.VPD: its rules are refused (ZUNTAR_U then checks no rules between "
                         "settings): " +
                             c.reason + "\n");
    }
}

// zuntar printer settings judges a change by the printer's own device settings (printer data
// "Private DevMode01" and "02"), as the printer's sheet does, not by the model's defaults: a rule
// that turns stapling off without the staple finisher forces it off on a printer without one (its
// stored settings, or the defaults it is added with) and lets it through on a printer whose stored
// settings have the finisher installed.
TEST_F(CliTest, SettingsChangesAreJudgedByThePrintersDeviceSettings)
{
    const vpdc::CompileResult compiled = vpdc::CompileText("container rules\n"
                                                           "version \"9\"\n"
                                                           "rule control\n"
                                                           "    target Staple_op StapleOff\n"
                                                           "    value Staple_op StapleOff\n"
                                                           "    if OpOutTrayUnit DisOpOutTrayUnit eq\n"
                                                           "    if Staple_op StapleOff ne\n"
                                                           "    expr 0 1 and end\n"
                                                           "    action guard\n"
                                                           "    action restrict\n"
                                                           "    action change 2\n"
                                                           "    action tip 1\n",
                                                           "finisher.vpds");
    ASSERT_TRUE(compiled.ok());
    const RunOptions options = DriverFolderWithRules(root_ + "/driver", compiled.bytes);
    // The finisher's entry in the device option block of the stored device settings: its value's
    // index (0 "DisOpOutTrayUnit", 1 "OpOutTrayUnit1"), the fourth option of the model.
    constexpr size_t kFinisher = 132 + 696 + 3 * 4;
    const std::string file = root_ + "/devmode01.bin";
    struct Case {
        const char* name;
        int finisher;  // -1: the device settings the printer is added with
        bool stored;   // stapling stored as asked, not forced off
    };
    const Case cases[] = {{"Defaults", -1, false}, {"Without", 0, false}, {"With", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.finisher < 0) {
            ASSERT_EQ(Run({"printer", "add", c.name}, options).status, 0);
        } else {
            ASSERT_EQ(Run({"printer", "add", c.name, "--ip", "192.0.2.5"}, options).status, 3)
                << "added; no device answers there";
            std::remove(file.c_str());
            ASSERT_EQ(Run({"printer", "data", "get", c.name, "Private DevMode01", "--out", file}, options).status, 0);
            std::string bytes = testkit::ReadFileBytes(file);
            ASSERT_EQ(bytes.size(), 1024u);
            ASSERT_EQ(bytes[kFinisher], 0) << "the model's default: no finisher";
            bytes[kFinisher] = static_cast<char>(c.finisher);
            testkit::WriteFileBytes(file, bytes);
            ASSERT_EQ(Run({"printer", "data", "set", c.name, "Private DevMode01", "--file", file}, options).status, 0);
        }
        Result r = Run({"printer", "settings", c.name, "--set", "nStapleMode=3"}, options);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.find("forced by the model's rules: nStapleMode 0\n") == std::string::npos, c.stored) << r.out;
        r = Run({"printer", "settings", c.name}, options);
        EXPECT_EQ(r.out.find("nStapleMode                      3\n") != std::string::npos, c.stored) << r.out;
    }
}

}  // namespace
