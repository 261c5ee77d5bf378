// Installable device options and the default image of the device option block.
#include <string>

#include "common/model/dev_options.h"
#include "testsupport/model_test_files.h"
#include "vpdc/damage.h"

namespace {

using modeltest::ModelFiles;
using modeltest::U8;

// Builds device option lists from small model texts and checks both the list and the default image
// that the build fills as a side effect. The fixture owns the current list in defs_ and frees it
// before each new build and at the end. The image is shared state outside the fixture, so it is
// reset before and after each test. Tests that need damaged bytes or model information build the
// list themselves, but still store it in defs_ so that it is freed.
class DevOptionsTest : public ModelFiles {
protected:
    void SetUp() override
    {
        ModelFiles::SetUp();
        ResetDevOptionDefaultImage();
    }
    void TearDown() override
    {
        FreeDevOptionDefs(defs_);
        ResetDevOptionDefaultImage();
        ModelFiles::TearDown();
    }
    DEVOPTIONDEF* BuildDefs(const std::string& body, const MODELINFO* mi = nullptr)
    {
        // Frees the list of the previous call, so pointers into it must not be used after another
        // BuildDefs. On the first call defs_ is still null.
        FreeDevOptionDefs(defs_);
        defs_ = BuildDevOptionDefs(OpenModel(body), mi);
        return defs_;
    }
    static DWORD OptionValue(int i) { return DevOptionDefaultImage()->OptionValue[i]; }
    static DWORD OptionCount() { return DevOptionDefaultImage()->OptionCount; }

    DEVOPTIONDEF* defs_ = nullptr;
};

// Options with two values each, the second the default.
std::string Options(int count)
{
    std::string s = "section DeviceOption records Option28\n";
    for (int i = 0; i < count; ++i) {
        s += "    Op" + std::to_string(i) + " \"Option " + std::to_string(i) + "\"\n";
    }
    // A second loop, because the option records must all stand in the DeviceOption section before
    // the first value section opens. Option 0 gets the section Op0 with Op0Off at index 0 and
    // Op0On, the default, at index 1.
    for (int i = 0; i < count; ++i) {
        const std::string key = "Op" + std::to_string(i);
        s +=
            "section " + key + " strings default=" + key + "On\n    " + key + "Off \"Off\"\n    " + key + "On \"On\"\n";
    }
    return s;
}

// 70 options: all listed with their values; the block records the count and defaults of the
// first 64 only.
TEST_F(DevOptionsTest, SeventyOptions)
{
    DEVOPTIONDEF* defs = BuildDefs(Options(70));
    ASSERT_NE(defs, nullptr);
    ASSERT_EQ(CountOptionRows(defs), 70u);
    EXPECT_EQ(OptionCount(), 64u);
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(OptionValue(i), 1u) << i;
    }
    const DEVOPTIONDEF& last = defs[69];
    EXPECT_STREQ(last.hd.szKey, "Op69");
    EXPECT_EQ(last.hd.nId, 69);
    EXPECT_EQ(last.hd.cbRow, 152u);
    EXPECT_EQ(last.hd.dwIconId, 0u);
    EXPECT_EQ(U8(last.szText), "Option 69");
    ASSERT_NE(last.pValues, nullptr);
    EXPECT_STREQ(last.pValues[1].hd.szKey, "Op69On");
    // The row after the last option closes the list: its key is empty, but its row size is still
    // filled in.
    EXPECT_EQ(defs[70].hd.cbRow, 152u);
    EXPECT_EQ(defs[70].hd.szKey[0], '\0');

    const DEVOPTIONDEF* found = FindDevOption(defs, "op12");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->hd.nId, 12);
    const OPTIONROW* value = FindDevOptionValue(found, "OP12ON");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->hd.nId, 1);
    EXPECT_EQ(value->hd.cbRow, 144u);
    EXPECT_EQ(value->hd.dwIconId, kOptionIconId);
    EXPECT_EQ(U8(value->szText), "On");
    EXPECT_EQ(FindDevOption(defs, "Op70"), nullptr);
    // The search stays within the option it is given: Op13On exists, but under Op13 and not Op12.
    EXPECT_EQ(FindDevOptionValue(found, "Op13On"), nullptr);
}

// The middle-server value of DevUserAuthentication is kept only when the model enables
// InterimAuthenticSetting; dropping it renumbers the values after it, and the default index
// follows that numbering.
TEST_F(DevOptionsTest, InterimAuthenticationValue)
{
    // The same value key stands under both options, and in lower case under the second, so the
    // filter has to look at the option as well as the key and ignore case. The default, Server, is
    // the fourth value: index 3 with the middle-server value kept, 2 with it dropped.
    const std::string body = "section DeviceOption records Option28\n    DevAccountTrack \"Account\"\n"
                             "    DevUserAuthentication \"User Authentication\"\n"
                             "section DevAccountTrack strings default=DevUserAuthentic_InterSV\n"
                             "    DevAccountTrack_Off \"Off\"\n    DevUserAuthentic_InterSV \"kept: another option\"\n"
                             "section DevUserAuthentication strings default=DevUserAuthentic_Server\n"
                             "    DevUserAuthentic_Off \"Off\"\n    devuserauthentic_intersv \"Middle Server\"\n"
                             "    DevUserAuthentic_Device \"Device\"\n    DevUserAuthentic_Server \"Server\"\n";
    struct Case {
        const char* feature;  // InterimAuthenticSetting value, null for none
        size_t values;
        DWORD defaultIndex;
        const char* secondKey;
    };
    const Case cases[] = {
        {nullptr, 3, 2, "DevUserAuthentic_Device"},
        {"Disable", 3, 2, "DevUserAuthentic_Device"},
        {"Enable", 4, 3, "devuserauthentic_intersv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.feature ? c.feature : "no flag");
        std::string model = body;
        if (c.feature) {
            model += std::string("section FeatureSetting table KeyValueTable64\n    InterimAuthenticSetting \"") +
                     c.feature + "\"\n";
        }
        VPDFILE* vf = OpenModel(model);
        MODELINFO* mi = Keep(BuildModelInfo(vf));
        // Not done through BuildDefs, because the model information and the options must come from
        // the same open file.
        FreeDevOptionDefs(defs_);
        defs_ = BuildDevOptionDefs(vf, mi);
        ASSERT_NE(defs_, nullptr);
        const OPTIONROW* values = defs_[1].pValues;
        ASSERT_EQ(CountOptionRows(values), c.values);
        for (size_t i = 0; i < c.values; ++i) {
            EXPECT_EQ(values[i].hd.nId, static_cast<LONG>(i));
        }
        EXPECT_STREQ(values[1].hd.szKey, c.secondKey);
        EXPECT_EQ(values[c.values].hd.cbRow, 144u);
        EXPECT_EQ(OptionValue(1), c.defaultIndex);
        // Other options keep the value whatever the flag.
        EXPECT_EQ(CountOptionRows(defs_[0].pValues), 2u);
        EXPECT_EQ(OptionValue(0), 1u);
    }
}

// One option without its value section leaves the model without device options; a default item
// that names no value leaves index 0.
TEST_F(DevOptionsTest, MissingValueSectionDisablesTheOptions)
{
    // A good build comes first so that the image holds values; the zeros checked below then prove
    // that a failed build clears them.
    ASSERT_NE(BuildDefs(Options(3)), nullptr);
    EXPECT_EQ(OptionCount(), 3u);
    EXPECT_EQ(OptionValue(2), 1u);

    std::string body = Options(3);
    // Inserting before the first value section makes this the fourth record of DeviceOption. The
    // three options ahead of it are complete, yet the whole build returns null.
    body.insert(body.find("section Op0 "), "    OpWithoutValues \"No values\"\n");
    EXPECT_EQ(BuildDefs(body), nullptr);
    EXPECT_EQ(OptionCount(), 0u);
    for (int i = 0; i < kDevOptionValues; ++i) {
        EXPECT_EQ(OptionValue(i), 0u) << i;
    }

    EXPECT_EQ(BuildDefs("section Other strings\n    x \"x\"\n"), nullptr);
    EXPECT_EQ(OptionCount(), 0u);

    // The default item of OpA pointed at an item of another section.
    auto r = CompileModel("section DeviceOption records Option28\n    OpA \"A\"\n"
                          "section OpA strings default=OpAOn\n    OpAOff \"Off\"\n    OpAOn \"On\"\n"
                          "section Nothing strings\n    Nothing \"x\"\n");
    // Overwrites the section's reference to its default item, 4 bytes into its table, with the
    // offset of an entry in another section. No value of OpA matches it, so the index is 0 and not
    // the 1 of OpAOn, while the option itself still counts.
    vpdc::damage::PutU32(r.bytes, r.layout.Section("OpA")->tableOffset + 4,
                         r.layout.Section("Nothing")->Entry("Nothing")->offset);
    FreeDevOptionDefs(defs_);
    defs_ = BuildDevOptionDefs(OpenBytes(r.bytes), nullptr);
    ASSERT_NE(defs_, nullptr);
    EXPECT_EQ(OptionValue(0), 0u);
    EXPECT_EQ(OptionCount(), 1u);
}

// A value without a name ends the option's value list, but the values after it still count for
// the default's index.
TEST_F(DevOptionsTest, NamelessValueEndsTheListButNotTheDefaultIndex)
{
    auto r = CompileModel("section DeviceOption records Option28\n    OpA \"A\"\n"
                          "section OpA strings default=OpAOn\n    OpAOff \"Off\"\n    OpAGone \"Gone\"\n"
                          "    OpAOn \"On\"\n");
    vpdc::damage::PutU32(r.bytes, r.layout.Section("OpA")->Entry("OpAGone")->offset, 0);  // its name
    FreeDevOptionDefs(defs_);
    defs_ = BuildDevOptionDefs(OpenBytes(r.bytes), nullptr);
    ASSERT_NE(defs_, nullptr);
    const OPTIONROW* values = defs_[0].pValues;
    ASSERT_NE(values, nullptr);
    EXPECT_STREQ(values[0].hd.szKey, "OpAOff");
    EXPECT_EQ(CountOptionRows(values), 1u);
    // The block has room for one value and the closing row only, not for all three values in the
    // file.
    EXPECT_EQ(LocalSize(const_cast<OPTIONROW*>(values)), 2 * sizeof(OPTIONROW));
    EXPECT_EQ(values[1].hd.cbRow, 144u);
    // Off is 0, Gone 1 and On 2, counted as in the file. The index can therefore lie beyond the
    // end of the list, which holds one value here; check it against the row count before using it
    // as a subscript.
    EXPECT_EQ(OptionValue(0), 2u);
}

TEST_F(DevOptionsTest, DefaultImage)
{
    const DEVOPTION* image = DevOptionDefaultImage();
    for (const SOURCETRAY& tray : image->SourceTray) {
        EXPECT_EQ(tray.szKey[0], '\0');
        // The unary plus hands EXPECT_EQ a promoted copy instead of a reference to the field,
        // which a packed or bit-field member could not give.
        EXPECT_EQ(+tray.nTrayId, 0);
        EXPECT_EQ(+tray.PaperSize, 9);
        EXPECT_EQ(+tray.PaperDir, 1);
        EXPECT_EQ(+tray.PaperType, 256);
        EXPECT_EQ(+tray.PaperWeight, 257);
        EXPECT_EQ(+tray.PaperColor, 257);
        EXPECT_EQ(+tray.PaperPrePunched, 0);
    }
    EXPECT_EQ(+image->AutoAcquisition, 1);
    EXPECT_EQ(+image->DisplayConstMsg, 1);
    EXPECT_EQ(+image->EMFSpool, 0);
    EXPECT_EQ(+image->EncryptionKey, 0);
}

// The tray media defaults come from the model's default records (the paper by the locale key when
// the file has that paper); zero or missing values leave the built-in ones.
TEST_F(DevOptionsTest, LoadDefaults)
{
    const std::string body =
        "section PaperSize records PaperSize620 default=A4\n    A4 \"A4\" id=9\n    Letter \"Letter\" id=1\n"
        "section MediaType records Tray156 default=Recycled\n    Plain \"Plain\" id=256\n    Recycled \"R\" id=257\n"
        "section MediaWeight records Option148 default=None\n    None \"None\" id=0\n"
        "section MediaPrePunched records Option148 default=Hole3\n    Hole3 \"3\" id=3\n"
        "section AutoAcquisition records Option28 default=Off\n    Off \"Off\" id=0\n"
        "section EncryptionKey records Option28 default=Enc\n    Enc \"Enc\" id=1\n";
    struct Case {
        const char* localeKey;
        SHORT paper;
    };
    // Letter is in the file and gives its id 1. Tabloid is not, and null names no paper, so both
    // end at 9, the id of the section's default A4.
    const Case cases[] = {{"letter", 1}, {"Tabloid", 9}, {nullptr, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.localeKey ? c.localeKey : "no key");
        // Needed in each round: a load leaves some fields untouched, so values from the round
        // before would otherwise remain.
        ResetDevOptionDefaultImage();
        LoadDevOptionDefaults(OpenModel(body), c.localeKey);
        const DEVOPTION* image = DevOptionDefaultImage();
        for (const SOURCETRAY& tray : image->SourceTray) {
            EXPECT_EQ(+tray.PaperSize, c.paper);
            EXPECT_EQ(+tray.PaperType, 257);
            EXPECT_EQ(+tray.PaperWeight, 257);  // model default 0
            EXPECT_EQ(+tray.PaperColor, 257);   // no section
            EXPECT_EQ(+tray.PaperPrePunched, 3);
            EXPECT_EQ(+tray.PaperDir, 1);
        }
        // Here a model default of 0 does count and replaces the built-in 1, unlike the paper
        // weight above, where 0 leaves 257 in place.
        EXPECT_EQ(+image->AutoAcquisition, 0);
        EXPECT_EQ(+image->EMFSpool, 0);
        EXPECT_EQ(+image->EncryptionKey, 1);
    }
}

}  // namespace
