// The range table that outside settings are held to: every numeric field of the private settings
// has a range, from the control that edits it, the dialog's own limits, or a fixed range of the
// settings core; a value outside it is named.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/settings/settings_fields.h"
#include "common/settings/settings_ranges.h"
#include "dproc/devmode/settings_ranges.h"
#include "dproc/tests/devmode_fixture.h"

namespace {

using dproctest::DevModeTest;

bool IsNumber(SettingsFieldType t) { return t <= SettingsFieldType::U32; }

// A field's name and the pattern the range and list tables name its row by, built into the object
// or taken as it stands: each index in brackets written "*", nothing else changed.
TEST(SettingsFieldPatternTest, IndexesInBracketsBecomeStars)
{
    const std::string longName = std::string(70, 'a') + "[12].b[3]";
    const std::string longPattern = std::string(70, 'a') + "[*].b[*]";
    const struct {
        const char* field;
        std::string pattern;
        bool differs;
    } kCases[] = {
        {"nCopies", "nCopies", false},
        {"PTInfoEach[3].nPaperWeight", "PTInfoEach[*].nPaperWeight", true},
        {"a[10].b[2].c", "a[*].b[*].c", true},
        {"a[]", "a[]", false},
        {"a[3", "a[3", false},
        {"a[3]x[", "a[*]x[", true},
        {"[7]", "[*]", true},
        {"", "", false},
        {longName.c_str(), longPattern, true},
    };
    for (const auto& c : kCases) {
        const SettingsFieldPatternOf pattern(c.field);
        EXPECT_EQ(pattern.view(), c.pattern) << c.field;
        EXPECT_EQ(pattern.differs(), c.differs) << c.field;
        EXPECT_EQ(SettingsFieldPattern(c.field), c.pattern) << c.field;
    }
    EXPECT_EQ(SettingsFieldPatternOf(nullptr).view(), "");
    EXPECT_EQ(SettingsFieldPattern(nullptr), "");
}

// Every numeric field of the layout but the block's header (its size, version and private size,
// which the DEVMODE services check as a whole) has a range: a field added to the layout without
// one fails here.
TEST_F(DevModeTest, EveryNumericSettingsFieldHasARange)
{
    AttachModel();
    std::vector<std::string> without;
    size_t numeric = 0;
    for (const SettingsField& f : SettingsFieldTable()) {
        const std::string name = f.name;
        if (name.empty() || !IsNumber(f.type) || name == "dwSize" || name == "dwVersion" || name == "dwOEMDevSize") {
            continue;
        }
        ++numeric;
        if (SettingsFieldRangeSource(f.name).empty()) {
            without.push_back(name);
        }
    }
    EXPECT_GT(numeric, 400u);
    std::string list;
    for (const std::string& n : without) {
        list += n + "\n";
    }
    EXPECT_TRUE(without.empty()) << without.size() << " numeric fields without a range:\n" << list;
    // Every fixed range is a range.
    for (const SettingsField& f : SettingsFieldTable()) {
        LONG min = 0, max = 0;
        if (FixedSettingsBounds(f, &min, &max)) {
            EXPECT_LE(min, max) << f.name;
        }
    }
}

// Where some fields take their range from: the control's list or choices, the page's edit limits,
// the dialog's own limits, the fixed table.
TEST_F(DevModeTest, RangesComeFromTheControlThatEditsTheField)
{
    AttachModel();
    const std::pair<const char*, const char*> cases[] = {
        {"nOrientation", "choices of Orientation (1 to 2)"},
        {"bScaleAuto", "choices of Zoom (0 to 1)"},
        {"bCollate", "check box Collate"},
        {"nPaperSize", "list of PaperSize"},
        {"nMediaType", "list of MediaType"},
        {"ColorAdjustMFP.OthersAll.nScreen", "list of ColAdj_Screen"},
        {"WmkInfo.wSize", "fixed 7 to 600"},
        {"ColorAdjustMFP.MatchAll.nBrightness", "the dialog's limits (colour adjustment brightness)"},
        {"sizInUserDefPaperMM.cx", "the dialog's limits (user paper width (0.1 mm))"},
        {"nColorMatch", "list of ColorSetting"},
        {"bPassthruOff", "any value of its type"},
        {"nCPE_CP_Contrast", "fixed -2 to 2"},
        {"nPageStampStartPage", "fixed 1 to 32767"},
        {"nNumberingStartNum", "fixed 1 to 32767"},
        {"SubTTFontNameNumber[26]", "fixed 0 to 8160"},
        {"nInterimCtrlCount", "fixed 0 to 10"},
        {"nJpegSamplingRate", "fixed 0 to 2"},
        {"ImgShiftBackSide.nOffset_Inch", "any value of its type"},
        {"szEmailAddress", "a text of at most 128 characters"},
        {"szUserName", "a text of at most 80 characters, as input rule RecipientUserName takes it (letters, digits, "
                       "other characters only, at most 32 bytes of the system code page)"},
        {"szSecurePrintID", "a text of at most 16 characters, as input rule SecurePrintId takes it (digits only, at "
                            "most 8 bytes of the system code page)"},
        {"szChapterPage", "a page list of at most 160 characters"},
        {"szSecurePrintKey", "a password set by its dialog"},
        {"dwOEMDevSize", "not taken from outside"},
    };
    for (const auto& [field, source] : cases) {
        EXPECT_EQ(SettingsFieldRangeSource(field), source) << field;
    }
    EXPECT_EQ(SettingsFieldRangeSource("noSuchField"), "");
}

// Writes `value` into the numeric field `name` of `oem` as its type holds it.
void SetNumber(OEMDEV& oem, const char* name, LONG value)
{
    const SettingsField* f = FindSettingsField(name);
    ASSERT_NE(f, nullptr) << name;
    auto* at = reinterpret_cast<BYTE*>(&oem) + f->offset;
    if (f->width == 1) {
        *at = static_cast<BYTE>(value);
    } else if (f->width == 2) {
        const WORD v = static_cast<WORD>(value);
        std::memcpy(at, &v, sizeof v);
    } else {
        std::memcpy(at, &value, sizeof value);
    }
}

// A value of a field: the import's problem text (null: taken), and what a bringing into range
// makes of it.
struct RangeCase {
    const char* field;
    LONG value;
    const char* named;
    LONG brought;
};

// `start` with the case's value: named (or not) by FindOutOfRangeSettings, and `bring` changes
// exactly that field, to the case's result.
void ExpectNamedAndBrought(const OEMDEV& start, const RangeCase& c, BOOL (*bring)(OEMDEV*))
{
    SCOPED_TRACE(std::string(c.field) + "=" + std::to_string(c.value));
    OEMDEV oem = start;
    SetNumber(oem, c.field, c.value);
    std::string named;
    for (const SettingsRangeProblem& p : FindOutOfRangeSettings(oem, nullptr)) {
        named += DescribeRangeProblem(p) + "\n";
    }
    if (c.named) {
        EXPECT_NE(named.find(c.named), std::string::npos) << named;
    } else {
        EXPECT_EQ(named, "");
    }
    EXPECT_EQ(bring(&oem), c.brought != c.value ? TRUE : FALSE);
    OEMDEV expected = start;
    SetNumber(expected, c.field, c.brought);
    EXPECT_EQ(std::memcmp(&oem, &expected, sizeof oem), 0) << "only the field changed, to " << c.brought;
}

// Values outside the fixed ranges are named (and a value at the edge is taken); a stored block is
// brought into the ranges before a job takes it.
TEST_F(DevModeTest, ValuesOutsideTheFixedRangesAreNamedAndClamped)
{
    AttachModel();
    auto bundle = NewBundle();
    const OEMDEV start = bundle->docDMode.oemDev;
    const RangeCase cases[] = {
        {"nCPE_CP_Contrast", 3, "nCPE_CP_Contrast 3 is out of range (-2 to 2)", 2},
        {"nCPE_CP_Contrast", -2, nullptr, -2},
        {"nCPE_SS_Density", -2, "nCPE_SS_Density -2 is out of range (-1 to 1)", -1},
        {"nJpegSamplingRate", 3, "nJpegSamplingRate 3 is out of range (0 to 2)", 2},
        {"nJpegCompressRatio", 100, nullptr, 100},
        {"nJpegCompressRatio", 101, "nJpegCompressRatio 101 is out of range (0 to 100)", 100},
        {"SubFontEntryNum", 28, "SubFontEntryNum 28 is out of range (0 to 27)", 27},
        {"SubTTFontNameNumber[5]", -1, "SubTTFontNameNumber[5] -1 is out of range (0 to 8160)", 0},
        {"nInterimCtrlCount", 11, "nInterimCtrlCount 11 is out of range (0 to 10)", 10},
        {"wUserPassLen", 82, "wUserPassLen 82 is out of range (0 to 81)", 81},
        {"bJobNumber", 2, "bJobNumber 2 is out of range (0 to 1)", 1},
        {"CP_DateTime.bTimeFormat", -1, "CP_DateTime.bTimeFormat -1 is out of range (0 to 1)", 0},
        {"nNumberingStartNum", 0, "nNumberingStartNum 0 is out of range (1 to 32767)", 1},
        {"nPageStampStartNum", -5, "nPageStampStartNum -5 is out of range (1 to 32767)", 1},
        {"rcMargin.bottom", -1, "rcMargin.bottom -1 is out of range (0 to 32767)", 0},
        {"sizOutPaper.cx", 32767, nullptr, 32767},
    };
    for (const RangeCase& c : cases) {
        ExpectNamedAndBrought(start, c, ClampSettingsRanges);
    }
    // The settings the sheet starts from are in range: nothing named, nothing clamped.
    OEMDEV oem = start;
    EXPECT_TRUE(FindOutOfRangeSettings(oem, nullptr).empty());
    EXPECT_EQ(ClampSettingsRanges(&oem), FALSE);
}

// A binding or image shift is held to the dialog's limits in the unit the settings use; the other
// unit's twin is carried as it is (nothing but the dialog reads it, when that unit is chosen again).
TEST_F(DevModeTest, AShiftIsHeldToItsLimitsInTheUnitInUse)
{
    AttachModel();
    auto bundle = NewBundle();
    const OEMDEV start = bundle->docDMode.oemDev;
    struct Case {
        const char* unit;
        LONG unitValue;  // 0 millimetres, 1 inches
        const char* field;
        LONG value;
        bool named;
    };
    const Case cases[] = {
        {"byBindingUnit", 0, "nBindingUp", 30000, true},
        {"byBindingUnit", 1, "nBindingUp", 30000, false},
        {"byBindingUnit", 1, "nBindingDown_Inch", -30000, true},
        {"byBindingUnit", 0, "nBindingDown_Inch", -30000, false},
        {"byImageShiftUnit", 0, "ImgShiftFronSide.nX", -30000, true},
        {"byImageShiftUnit", 1, "ImgShiftFronSide.nX", -30000, false},
        {"byImageShiftUnit", 1, "ImgShiftBackSide.nY_Inch", 30000, true},
        {"byImageShiftUnit", 0, "ImgShiftBackSide.nY_Inch", 30000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + "=" + std::to_string(c.value) + " unit " + std::to_string(c.unitValue));
        OEMDEV oem = start;
        SetNumber(oem, c.unit, c.unitValue);
        SetNumber(oem, c.field, c.value);
        bool named = false;
        for (const SettingsRangeProblem& p : FindOutOfRangeSettings(oem, nullptr)) {
            named = named || p.field == c.field;
        }
        EXPECT_EQ(named, c.named);
    }
}

// The other unit's twin of a shift is not judged; before a job, a twin out of its unit's limits is
// the value of the unit in use converted as the dialog converts it, and a twin within them stays.
TEST_F(DevModeTest, AShiftsOtherUnitIsDerivedFromTheUnitInUse)
{
    AttachModel();
    auto bundle = NewBundle();
    const OEMDEV start = bundle->docDMode.oemDev;
    struct Case {
        const char* unit;
        LONG unitValue;  // 0 millimetres, 1 inches
        const char* used;
        LONG usedValue;
        const char* twin;
        LONG twinValue;
        LONG brought;  // the twin after BringSettingsIntoRange
    };
    const Case cases[] = {
        {"byBindingUnit", 1, "nBindingUp_Inch", 100, "nBindingUp", 30000, 25},      // 1.00 in: 25 mm
        {"byBindingUnit", 1, "nBindingUp_Inch", 100, "nBindingUp", 3, 3},           // within: kept
        {"byBindingUnit", 0, "nBindingDown", 10, "nBindingDown_Inch", -30000, 39},  // 10 mm: 0.39 in
        {"byImageShiftUnit", 1, "ImgShiftFronSide.nX_Inch", 1000, "ImgShiftFronSide.nX", -30000, 254},
        {"byImageShiftUnit", 0, "ImgShiftBackSide.nY", -100, "ImgShiftBackSide.nY_Inch", 30000, -394},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.twin) + "=" + std::to_string(c.twinValue));
        OEMDEV oem = start;
        SetNumber(oem, c.unit, c.unitValue);
        SetNumber(oem, c.used, c.usedValue);
        SetNumber(oem, c.twin, c.twinValue);
        EXPECT_TRUE(FindOutOfRangeSettings(oem, nullptr).empty()) << "a twin is not judged";
        OEMDEV expected = oem;
        SetNumber(expected, c.twin, c.brought);
        EXPECT_EQ(BringSettingsIntoRange(&oem), c.brought != c.twinValue ? TRUE : FALSE);
        EXPECT_EQ(std::memcmp(&oem, &expected, sizeof oem), 0) << "only the twin changed, to " << c.brought;
    }
}

// Fields of a list, the model's or a dialog's, and of the model's or a dialog's limits: a value
// outside them is named at import, and a block that holds it anyway (stored by whatever bypassed
// the import) is brought back before a job: a list's value to the field's default, a limited value
// to the nearest limit. A value the control offers is neither named nor changed.
TEST_F(DevModeTest, StoredValuesOutsideTheirListsAreBroughtBack)
{
    AttachModel();
    auto bundle = NewBundle();
    const OEMDEV start = bundle->docDMode.oemDev;
    const RangeCase cases[] = {
        // Choices and check boxes of the pages, and the dialogs' limits: to the nearest limit.
        {"nOrientation", 77, "nOrientation 77 is out of range (1 to 2)", 2},
        {"bCollate", 2, "bCollate 2 is out of range (0 or 1)", 1},
        {"WmkInfo.wSize", 5, "WmkInfo.wSize 5 is out of range (7 to 600)", 7},
        // Lists of the model (through their features) and of the dialogs' tables: to the default.
        {"ColorAdjustMFP.OthersAll.nScreen", 99,
         "ColorAdjustMFP.OthersAll.nScreen 99 is out of range (one of 0, 1, 2, 3)", 0},
        {"nSelectTwoColors", 99, "nSelectTwoColors 99 is out of range (one of 0, 1, 2, 3, 4, 5)", 0},
        {"nCPE_CP_Placement", 99, "nCPE_CP_Placement 99 is out of range (one of 0, 1)", 0},
        {"nCPE_CP_Color", 99, "nCPE_CP_Color 99 is out of range (one of 1, 6, 7)", 1},
        {"nBackPattern", 0, "nBackPattern 0 is out of range (one of 1, 2, 3, 4, 5, 6, 7, 8)", 1},
        {"CP_DateTime.wDateFormat", 99, "CP_DateTime.wDateFormat 99 is out of range (one of 0, 3, 1, 4, 2)", 0},
        {"DPE_DateTime.wTimeFormat", 99, "DPE_DateTime.wTimeFormat 99 is out of range (one of 1, 2)", 1},
        {"DateTimePageNo.nDT_Position", 0,
         "DateTimePageNo.nDT_Position 0 is out of range (one of 1, 2, 3, 4, 5, 6, 7, 8, 9)", 1},
        {"DateTimePageNo.nPN_PrintCover", 99, "DateTimePageNo.nPN_PrintCover 99 is out of range (one of 1, 2)", 1},
        {"DateTimePageNo.nPN_PrintNumPos", -1, "DateTimePageNo.nPN_PrintNumPos -1 is out of range (one of 1, 2, ", 1},
        {"nHFE_PagetoPrint", 99, "nHFE_PagetoPrint 99 is out of range (one of 0, 1)", 0},
        // A tray's media weight: the model's weights (or 0, none), whether or not a control shows
        // them; back to the default weight.
        {"PTInfoEach[1].nPaperWeight", 99,
         "PTInfoEach[1].nPaperWeight 99 is out of range (one of 0, 257, 258, 259, 260)", 257},
        // Values the lists have: taken as they are.
        {"CP_DateTime.wDateFormat", 2, nullptr, 2},
        {"nCPE_CP_Color", 7, nullptr, 7},
        {"DateTimePageNo.nDT_Position", 9, nullptr, 9},
    };
    for (const RangeCase& c : cases) {
        ExpectNamedAndBrought(start, c, BringSettingsIntoRange);
    }
    // The settings the sheet starts from are what it offers: nothing changes.
    OEMDEV oem = start;
    EXPECT_EQ(BringSettingsIntoRange(&oem), FALSE);
}

// The option ids whose list the page shows depends on the model's features, the printer or the
// device, and the fields no control edits: held to every value a job or the sheet can take (the
// union of the lists; the printer's resident profiles at every place of its list; the job writer's
// own cases), each brought back to its default before a job.
TEST_F(DevModeTest, OptionIdsAreHeldToEveryValueAJobCanTake)
{
    AttachModel();
    auto bundle = NewBundle();
    const OEMDEV start = bundle->docDMode.oemDev;
    const RangeCase cases[] = {
        // The colour profiles: the lists' fixed choices and the printer's resident profiles.
        {"nCharDestColor", 140, "nCharDestColor 140 is out of range (one of 0, 128, 129, ", 0},
        {"nImageDestColor", 1, "nImageDestColor 1 is out of range (one of 0, 128, ", 0},
        {"nGraphDestColor", 255, "nGraphDestColor 255 is out of range (one of 0, 128, ", 0},
        {"nDestProfileMode", 5, "nDestProfileMode 5 is out of range (one of 0, 128, ", 0},
        {"nCharRGBColor", 2, "nCharRGBColor 2 is out of range (one of 0, 1, 128, 129, ", 1},
        {"nImageRGBColor", 268, "nImageRGBColor 268 is out of range (one of 0, 1, 128, ", 1},
        {"nGraphicsRGBColor", 142, "nGraphicsRGBColor 142 is out of range (one of 0, 1, 128, ", 1},
        {"nSimProfileMode", 6, "nSimProfileMode 6 is out of range (one of 0, 1, 2, 3, 4, 5, 128, ", 0},
        {"nSimCMYKGray", 3, "nSimCMYKGray 3 is out of range (one of 0, 1, 2)", 0},
        {"SimProfile.dwSrcType", 3, "SimProfile.dwSrcType 3 is out of range (one of 0, 1, 2)", 0},
        {"GraphRGBSc.dwSrcType", -1, "GraphRGBSc.dwSrcType -1 is out of range (one of 0, 1, 2)", 0},
        {"dwProfSrcType", 7, "dwProfSrcType 7 is out of range (one of 0, 1, 2)", 0},
        {"dwOvlSrcType", 2, "dwOvlSrcType 2 is out of range (one of 0, 1)", 0},
        // Lists that change with the model's features, the device or the tray.
        {"nHFE_DevSetting", 21, "nHFE_DevSetting 21 is out of range (one of 1, 2, 3, ", 1},
        {"nColorMode", 3, "nColorMode 3 is out of range (one of 0, 1, 2)", 0},
        {"nBinding", 12, "nBinding 12 is out of range (one of 0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 14, 15, ", 0},
        {"CoverMFP.nPIFCoverTray", 1000, "CoverMFP.nPIFCoverTray 1000 is out of range (one of 1001, 1002)", 1001},
        {"CoverMFP.nPIBCoverTray", 1003, "CoverMFP.nPIBCoverTray 1003 is out of range (one of 1001, 1002)", 1001},
        {"PTInfoEach[2].nValue", 262, "PTInfoEach[2].nValue 262 is out of range (one of 0, 4, 7, 257, ", 259},
        {"PTInfoAuto.nPaperType2", 258, "PTInfoAuto.nPaperType2 258 is out of range (one of 256, 257, 259, ", 256},
        {"PTInfoEach[9].nPaperPrePunched", 5, "PTInfoEach[9].nPaperPrePunched 5 is out of range (one of 0, 1, 2, ", 0},
        // No control edits these: the values the job writer tells apart.
        {"nSmoothing", 5, "nSmoothing 5 is out of range (one of 0, 1, 2, 3, 4)", 0},
        {"nLowDensity", 7, "nLowDensity 7 is out of range (one of 0, 1, 2, 3, 4, 5, 6)", 5},
        {"nDateFormat", 5, "nDateFormat 5 is out of range (one of 0, 1, 2, 3, 4)", 0},
        {"nTimeFormat", 3, "nTimeFormat 3 is out of range (one of 0, 1, 2)", 0},
        {"nDateStampMode", 0, "nDateStampMode 0 is out of range (one of 1, 2)", 1},
        {"nPageStampMode", 3, "nPageStampMode 3 is out of range (one of 0, 1, 2)", 0},
        {"bMatchPaperColor", 2, "bMatchPaperColor 2 is out of range (one of 0, 1)", 0},
        // What the lists hold is taken: the last resident profile of a full list, a colour mode and
        // a binding edge the page does not show on this model, the second inserter tray, a tray
        // record of no tray, the job writer's last cases.
        {"nCharDestColor", 139, nullptr, 139},
        {"nSimProfileMode", 5, nullptr, 5},
        {"nImageRGBColor", 267, nullptr, 267},
        {"nGraphicsRGBColor", 141, nullptr, 141},
        {"nColorMode", 2, nullptr, 2},
        {"nBinding", 17, nullptr, 17},
        {"nBinding", 11, nullptr, 11},
        {"nHFE_DevSetting", 20, nullptr, 20},
        {"CoverMFP.nPIFCoverTray", 1002, nullptr, 1002},
        {"PTInfoEach[2].nValue", 0, nullptr, 0},
        {"PTInfoEach[2].nPaperType2", 277, nullptr, 277},
        {"PTInfoAuto.nPaperPrePunched", 4, nullptr, 4},
        {"dwOvlSrcType", 1, nullptr, 1},
        {"nLowDensity", 6, nullptr, 6},
        {"nDateStampMode", 2, nullptr, 2},
        {"bMatchPaperColor", 1, nullptr, 1},
    };
    for (const RangeCase& c : cases) {
        ExpectNamedAndBrought(start, c, BringSettingsIntoRange);
    }
    const std::pair<const char*, const char*> sources[] = {
        {"nCharRGBColor", "list of RGB source profiles"},
        {"nHFE_DevSetting", "list of HFE_SelectDevSetting"},
        {"nBinding", "list of binding edges"},
        {"PTInfoEach[4].nPaperType2", "list of media types"},
        {"nLowDensity", "list of low-density levels"},
    };
    for (const auto& [field, source] : sources) {
        EXPECT_EQ(SettingsFieldRangeSource(field), source) << field;
    }
}

}  // namespace
