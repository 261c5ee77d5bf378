// DDProc_DeviceCapabilities: bins and bin names by installed trays, duplex, stapling by the output
// tray unit, and the capabilities it leaves to ZUNTAR_U.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/model/model_info.h"
#include "common/settings/devmode_records.h"
#include "ddproc/exports.h"
#include "testkit/testkit.h"

namespace {

// One input tray of the model: its option-matching key, its bin number and its display text.
struct Tray {
    const char* key;
    LONG bin;
    std::u16string text;
};

// The position in `values` is the index that DEVOPTION's OptionValue selects.
struct Option {
    const char* key;
    std::vector<const char*> values;
};

// A model record with the given trays and a device-option list, the block choosing value indexes.
class DDCapsTest : public ::testing::Test {
protected:
    // Lays out the records by hand, each array one zeroed row longer than its content to mark its
    // end. The records point into the fixture's vectors, so these must not be resized outside this
    // method. A second call replaces everything, the option block included, so a test sets
    // OptionValue after it.
    void Build(const std::vector<Tray>& trays, const std::vector<Option>& options)
    {
        trays_.assign(trays.size() + 1, INTRAYROW{});
        for (size_t i = 0; i < trays.size(); ++i) {
            std::strcpy(trays_[i].hd.szKey, trays[i].key);
            trays_[i].hd.nId = trays[i].bin;
            // No terminator is copied; the zeroed row supplies it for a text shorter than the
            // field.
            std::memcpy(trays_[i].szText, trays[i].text.data(),
                        std::min(trays[i].text.size(), std::size(trays_[i].szText)) * sizeof(WCHAR));
        }
        std::memset(&model_, 0, sizeof model_);
        model_.pInTray = trays_.data();
        // The outer vector gets its final size first, so the inner data pointers stored in defs_
        // stay good.
        values_.assign(options.size(), {});
        defs_.assign(options.size() + 1, DEVOPTIONDEF{});
        for (size_t i = 0; i < options.size(); ++i) {
            std::strcpy(defs_[i].hd.szKey, options[i].key);
            values_[i].assign(options[i].values.size() + 1, OPTIONROW{});
            for (size_t v = 0; v < options[i].values.size(); ++v) {
                std::strcpy(values_[i][v].hd.szKey, options[i].values[v]);
            }
            defs_[i].pValues = values_[i].data();
        }
        // All zero means that each option has its first value chosen.
        std::memset(&dev_, 0, sizeof dev_);
    }
    DWORD Ask(WORD capability, void* out = nullptr)
    {
        // The preset value shows up when the call succeeds without writing a result, which the
        // stapling test relies on. Declined capabilities cannot be asked here, since success is
        // expected.
        DWORD result = 0xFFFFFFFF;
        EXPECT_TRUE(DDProc_DeviceCapabilities(&model_, defs_.data(), nullptr, &dev_, capability, out, &result));
        return result;
    }
    std::vector<WORD> Bins()
    {
        // The first call, without a buffer, gives the count; the buffer then gets one spare
        // element whose marker must survive the second call.
        std::vector<WORD> bins(Ask(DC_BINS) + 1, 0xEEEE);
        EXPECT_EQ(Ask(DC_BINS, bins.data()), bins.size() - 1);
        EXPECT_EQ(bins.back(), 0xEEEE);  // nothing past the count
        bins.pop_back();
        return bins;
    }
    std::vector<std::u16string> Names()
    {
        const DWORD n = Ask(DC_BINNAMES);
        // Each name takes a fixed slot of 24 characters, and one more slot of '#' guards the end.
        std::vector<WCHAR> buf((n + 1) * 24, u'#');
        EXPECT_EQ(Ask(DC_BINNAMES, buf.data()), n);
        EXPECT_EQ(buf[n * 24], u'#');
        std::vector<std::u16string> out;
        for (DWORD i = 0; i < n; ++i) {
            // Reads up to the terminator, so a name that lacked one would run on into the next
            // slot and fail the comparison.
            out.emplace_back(buf.data() + i * 24);
        }
        return out;
    }

    MODELINFO model_;
    std::vector<INTRAYROW> trays_;
    std::vector<std::vector<OPTIONROW>> values_;
    std::vector<DEVOPTIONDEF> defs_;
    DEVOPTION dev_;
};

const std::vector<Tray> kFiveTrays = {{"InTray1", 257, u"Tray 1"},
                                      {"InTray2", 258, u"Tray 2"},
                                      {"InTray3", 259, u"Tray 3"},
                                      {"InTray4", 260, u"Tray 4"},
                                      {"InTrayManual", 4, u"Bypass Tray"}};

TEST_F(DDCapsTest, BinsFollowInstalledTrays)
{
    // The odd letter case and the trailing "x" are deliberate: keys and the installed prefix must
    // match regardless of case. The two value lists run in opposite order, so index 0 means tray 3
    // installed but tray 4 absent. Trays without an option of their own are always listed.
    Build(kFiveTrays, {{"OpMachine", {"OpMachine1"}},
                       {"opintray3", {"EnaOpInTray3", "DisOpInTray3"}},
                       {"OpInTray4", {"DisOpInTray4", "enaopintray4x"}}});
    struct Case {
        DWORD tray3;
        DWORD tray4;
        std::vector<WORD> bins;
        std::vector<std::u16string> names;
    };
    // In the third case index 1 picks "DisOpInTray3", which drops bin 259, and "enaopintray4x",
    // which keeps 260.
    const Case cases[] = {
        {0, 0, {257, 258, 259, 4}, {u"Tray 1", u"Tray 2", u"Tray 3", u"Bypass Tray"}},
        {1, 0, {257, 258, 4}, {u"Tray 1", u"Tray 2", u"Bypass Tray"}},
        {1, 1, {257, 258, 260, 4}, {u"Tray 1", u"Tray 2", u"Tray 4", u"Bypass Tray"}},
        {0, 1, {257, 258, 259, 260, 4}, {u"Tray 1", u"Tray 2", u"Tray 3", u"Tray 4", u"Bypass Tray"}},
        // An index outside the value list: the tray counts as not installed.
        {2, 7, {257, 258, 4}, {u"Tray 1", u"Tray 2", u"Bypass Tray"}},
    };
    for (const Case& c : cases) {
        // Indexed by the option's place in the Build list; place 0 is OpMachine and stays 0.
        dev_.OptionValue[1] = c.tray3;
        dev_.OptionValue[2] = c.tray4;
        EXPECT_EQ(Bins(), c.bins) << c.tray3 << "," << c.tray4;
        EXPECT_EQ(Names(), c.names) << c.tray3 << "," << c.tray4;
    }
    // Without device options every tray is installed.
    Build(kFiveTrays, {});
    EXPECT_EQ(Bins().size(), 5u);
}

TEST_F(DDCapsTest, BinNamesCutTo23Characters)
{
    const std::u16string longText = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ1234";  // 30 characters
    Build({{"InTray1", 257, longText}}, {});
    // 23 characters and a terminator fill the 24-character slot, so the name ends at "W".
    EXPECT_EQ(Names(), std::vector<std::u16string>{longText.substr(0, 23)});
}

TEST_F(DDCapsTest, StapleFollowsTheOutputTrayUnit)
{
    // Index 0 is the "Dis" value and gives no stapling; either unit gives 1.
    const Option unit = {"OpOutTrayUnit", {"DisOpOutTrayUnit", "OpOutTrayUnit1", "OpOutTrayUnit2"}};
    struct Case {
        std::vector<Option> options;
        DWORD index;  // of the unit, option 1
        DWORD staple;
    };
    const Case cases[] = {
        {{{"OpHDD", {"EnaOpHDD"}}, unit}, 0, 0},
        {{{"OpHDD", {"EnaOpHDD"}}, unit}, 1, 1},
        {{{"OpHDD", {"EnaOpHDD"}}, unit}, 2, 1},
        {{{"OpHDD", {"EnaOpHDD"}}, unit}, 9, 0},  // outside the list: not installed
        {{{"OpHDD", {"EnaOpHDD"}}}, 0, 0},        // no unit: the last option answered 0
    };
    for (const Case& c : cases) {
        Build(kFiveTrays, c.options);
        dev_.OptionValue[1] = c.index;
        EXPECT_EQ(Ask(DC_STAPLE), c.staple) << c.index;
    }
    Build(kFiveTrays, {});
    // The call still returns TRUE, so the preset of Ask is what comes back.
    EXPECT_EQ(Ask(DC_STAPLE), 0xFFFFFFFFu);  // an empty list writes nothing
}

TEST_F(DDCapsTest, DuplexAnsweredOthersDeclined)
{
    Build(kFiveTrays, {});
    EXPECT_EQ(Ask(DC_DUPLEX), 1u);
    // The casts give the list one element type, which the braced loop needs.
    for (WORD capability : {WORD(DC_COLLATE), WORD(DC_PRINTERMEM), WORD(DC_PAPERS), WORD(DC_COPIES)}) {
        // Recognisable presets prove that a declined capability touches neither the result nor the
        // output buffer.
        DWORD result = 77;
        WORD out = 55;
        EXPECT_FALSE(DDProc_DeviceCapabilities(&model_, defs_.data(), nullptr, &dev_, capability, &out, &result));
        EXPECT_EQ(result, 77u);
        EXPECT_EQ(out, 55u);
    }
}

}  // namespace
