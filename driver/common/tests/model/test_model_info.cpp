// The model record: feature flags, ranges, device facts, machine variants, and a record without
// list sections.
#include <map>
#include <string>
#include <vector>

#include "common/model/option_lists.h"
#include "testsupport/model_test_files.h"
#include "vpdc/damage.h"

namespace {

using modeltest::ModelFiles;

// Adds nothing to the ModelFiles base. The tests below either pass source text to Build, or
// compile with CompileModel first when they need to change bytes before BuildModelInfo reads them.
class ModelInfoTest : public ModelFiles {};

// Writes the rows in the order given and keeps repeated keys, which the last-row-wins case depends
// on. Values go between quotes unescaped, so a value must not contain a quote itself.
std::string FeatureSection(const std::vector<std::pair<std::string, std::string>>& rows)
{
    std::string s = "section FeatureSetting table KeyValueTable64\n";
    for (const auto& [key, value] : rows) {
        s += "    " + key + " \"" + value + "\"\n";
    }
    return s;
}

// Each row of the section sets its flags by whole-text comparison without regard to case; the
// numbered features take "TYPE<n>"; a key given twice counts by its last row.
TEST_F(ModelInfoTest, FeatureFlags)
{
    struct Case {
        // Shown by SCOPED_TRACE when an expectation fails, so it should tell the cases apart.
        const char* name;
        std::vector<std::pair<std::string, std::string>> rows;
        std::map<int, LONG> expect;  // every other flag must be 0
    };
    // A numbered feature takes its number only from an exact "TYPE<n>" with n from 1 to 255. Other
    // texts still set the flag, but to 1: TYPE255 gives 255, while TYPE256, TYPE0, TYPE02 and
    // "Colour" give 1. Plain flags compare with their own value, which need not be "Enable":
    // BookletPrint is set by "Driver", and Overlay stays 0 although its row says "Enable".
    const Case cases[] = {
        {"Enable in lower case", {{"Staple", "enable"}}, {{MF_Staple, 1}}},
        {"Enabled is another value", {{"Staple", "Enabled"}}, {}},
        {"key in another case", {{"HOLEPUNCH", "Enable"}}, {{MF_HolePunch, 1}}},
        {"named value other than Enable",
         {{"BookletPrint", "Driver"}, {"BindingEdge", "4bind"}, {"Overlay", "Enable"}},
         {{MF_BookletPrint, 1}, {MF_BindingEdge, 1}}},
        {"TYPE2", {{"ColorSetting", "TYPE2"}}, {{MF_ColorSetting, 2}}},
        {"type3 in lower case", {{"ColorSetting", "type3"}}, {{MF_ColorSetting, 3}}},
        {"TYPE0", {{"ColorSetting", "TYPE0"}}, {{MF_ColorSetting, 1}}},
        {"a word", {{"ColorSetting", "Colour"}}, {{MF_ColorSetting, 1}}},
        {"TYPE255 and TYPE256",
         {{"ColorSetting", "TYPE255"}, {"Dlg_MediaType", "TYPE256"}},
         {{MF_ColorSetting, 255}, {MF_Dlg_MediaType, 1}}},
        {"TYPE02 is not TYPE2", {{"Dlg_MediaType", "TYPE02"}}, {{MF_Dlg_MediaType, 1}}},
        {"UserAuthentication fills two flags",
         {{"UserAuthentication", "Enable"}},
         {{MF_UserAuthentication, 1}, {MF_UserAuthentication2, 1}}},
        {"AccountTrackSetting alone", {{"AccountTrackSetting", "Enable"}}, {{MF_AccountTrackSetting, 1}}},
        {"last row wins",
         {{"Staple", "Enable"}, {"Staple", "Disable"}, {"Folding", "Disable"}, {"Folding", "Enable"}},
         {{MF_Folding, 1}}},
        {"unknown key", {{"StapleMode", "Enable"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MODELINFO* mi = Build(FeatureSection(c.rows));
        ASSERT_NE(mi, nullptr);
        // Goes through the whole flag array, so a row that also sets a flag it should not is
        // caught, not just a missing one.
        for (int f = 0; f < MF_Count; ++f) {
            auto it = c.expect.find(f);
            // The unary plus hands EXPECT_EQ a promoted copy of the value instead of a reference
            // to the record's field; the same form is used for the other fields below.
            EXPECT_EQ(+mi->aFeature[f], it == c.expect.end() ? 0 : it->second) << "flag " << f;
        }
    }
}

// The dialog type can switch media features off even when their own keys enable them. TYPE2
// removes weight alone, TYPE3 removes weight, color and pre-punched, and a missing type behaves
// like TYPE1.
TEST_F(ModelInfoTest, MediaDialogPredicates)
{
    struct Case {
        const char* dialogType;  // null: no Dlg_MediaType key
        BOOL weight, color, prePunched;
    };
    const Case cases[] = {
        {nullptr, TRUE, TRUE, TRUE},
        {"TYPE1", TRUE, TRUE, TRUE},
        {"TYPE2", FALSE, TRUE, TRUE},
        {"TYPE3", FALSE, FALSE, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialogType ? c.dialogType : "none");
        // All three media keys are enabled in each case, so a FALSE answer can come only from the
        // dialog type.
        std::vector<std::pair<std::string, std::string>> rows = {
            {"MediaWeight", "Enable"}, {"MediaColor", "Enable"}, {"MediaPrePunched", "Enable"}};
        if (c.dialogType) {
            rows.emplace_back("Dlg_MediaType", c.dialogType);
        }
        MODELINFO* mi = Build(FeatureSection(rows));
        ASSERT_NE(mi, nullptr);
        EXPECT_EQ(IsMediaWeightEnabled(mi), c.weight);
        EXPECT_EQ(IsMediaColorEnabled(mi), c.color);
        EXPECT_EQ(IsMediaPrePunchedEnabled(mi), c.prePunched);
    }
    // "Enabled" is not the value "Enable", so the color flag stays 0 although its key is present;
    // the weight key is absent altogether.
    MODELINFO* none = Build(FeatureSection({{"MediaColor", "Enabled"}}));
    EXPECT_FALSE(IsMediaWeightEnabled(none));
    EXPECT_FALSE(IsMediaColorEnabled(none));
    // The predicates accept a null model and answer FALSE, so callers need no check of their own.
    EXPECT_FALSE(IsMediaWeightEnabled(nullptr));
    EXPECT_FALSE(IsMediaColorEnabled(nullptr));
    EXPECT_FALSE(IsMediaPrePunchedEnabled(nullptr));
}

TEST_F(ModelInfoTest, DeviceFacts)
{
    struct Case {
        const char* name;
        std::string rows;
        LONG ppm, rate;
        BYTE unit;
        LONG staple, color;
        SHORT pdlMajor, pdlMinor;
        BYTE encryption;
    };
    // Numbers are read leniently: "  -12x" gives -12, since leading blanks are skipped and reading
    // stops at the x. PDLType "2.1" gives 2 and 1, "v3" gives 3 and 0, and "none" gives 0 and 0.
    // The switches accept "true" in either case but not "YES". The unit "ppm" is stored as
    // kPrintRateOther, and an unlisted cipher such as "DES" as kMachineEncryptionOther, whereas an
    // absent key leaves 0.
    const Case cases[] = {
        {"sample values",
         "PrintRatePPM \"45\"\n PrintRate \"  -12x\"\n PrintRateUnit \"ppm\"\n Staple \"true\"\n"
         " ColorDevice \"TRUE\"\n PDLType \"2.1\"\n MachineEncryption \"aes\"\n",
         45, -12, kPrintRateOther, 1, 1, 2, 1, kMachineEncryptionAES},
        {"other units and values",
         "PrintRateUnit \"lpm\"\n Staple \"YES\"\n PDLType \"v3\"\n MachineEncryption \"DES\"\n", 0, 0, kPrintRateLPM,
         0, 0, 3, 0, kMachineEncryptionOther},
        {"CPS, no numbers", "PrintRateUnit \"CPS\"\n PDLType \"none\"\n", 0, 0, kPrintRateCPS, 0, 0, 0, 0, 0},
        {"IPM", "PrintRateUnit \"IPM\"\n", 0, 0, kPrintRateIPM, 0, 0, 0, 0, 0},
        {"keys absent", "Other \"1\"\n", 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MODELINFO* mi = Build("section DevInfo table KeyValueTable64\n " + c.rows);
        ASSERT_NE(mi, nullptr);
        EXPECT_EQ(+mi->nPrintRatePPM, c.ppm);
        EXPECT_EQ(+mi->nPrintRate, c.rate);
        EXPECT_EQ(+mi->byPrintRateUnit, c.unit);
        EXPECT_EQ(+mi->bStaple, c.staple);
        EXPECT_EQ(+mi->bColorDevice, c.color);
        EXPECT_EQ(+mi->nPdlMajor, c.pdlMajor);
        EXPECT_EQ(+mi->nPdlMinor, c.pdlMinor);
        EXPECT_EQ(+mi->byMachineEncryption, c.encryption);
    }
}

TEST_F(ModelInfoTest, RangesFigureAndCountry)
{
    // The section name decides which limits a range fills; the width and length rows are simply
    // called W and L.
    MODELINFO* mi = Build("section Copies records Range\n    Copies min=1 max=999 default=1\n"
                          "section UserPaper_Width records Range\n    W min=900 max=3200 default=2100\n"
                          "section UserPaper_Length records Range\n    L min=1480 max=12000 default=2970\n"
                          "section PaperSizeFigure table KeyValueTable64\n    FigureType \"mfp\"\n"
                          "section Country records Country8\n    Country language=0x0411\n");
    ASSERT_NE(mi, nullptr);
    EXPECT_EQ(+mi->nCopiesMax, 999);
    EXPECT_EQ(+mi->nCopiesMin, 1);
    EXPECT_EQ(+mi->nUserWidthMin, 900);
    EXPECT_EQ(+mi->nUserWidthMax, 3200);
    EXPECT_EQ(+mi->nUserLengthMin, 1480);
    EXPECT_EQ(+mi->nUserLengthMax, 12000);
    EXPECT_EQ(+mi->nPaperFigure, 1);
    EXPECT_EQ(+mi->nUILanguage, 0x0411);

    // A figure type other than the "mfp" one gives 0, and the copy limits of the model built
    // before do not carry over.
    MODELINFO* other = Build("section PaperSizeFigure table KeyValueTable64\n    FigureType \"Printer\"\n");
    EXPECT_EQ(+other->nPaperFigure, 0);
    EXPECT_EQ(+other->nCopiesMax, 0);
}

TEST_F(ModelInfoTest, MachineVariants)
{
    auto r = CompileModel("section MachineInfo records MachineInfo24\n"
                          "    Model45\n        + PrintRate \"45\"\n        + PrintRateUnit \"PPM\"\n"
                          "    ModelWithLongNm\n        + ALongerKeyThanF \"0123456789abcde\"\n"
                          "    NoPairs\n");
    // Texts that fill their 16-byte fields without a terminator are cut to 15 characters.
    const vpdc::EntryLayout* longName = r.layout.Section("MachineInfo")->Entry("ModelWithLongNm");
    ASSERT_NE(longName, nullptr);
    ASSERT_EQ(longName->children.size(), 1u);
    // Each of the three texts is exactly 15 characters long, so byte 15 of its field is the
    // terminator. Overwriting it leaves 16 bytes with no end, and the builder has to supply the
    // terminator itself.
    r.bytes[longName->Field("name")->at + 15] = 'Z';
    r.bytes[longName->children[0].Field("name")->at + 15] = 'Z';
    r.bytes[longName->children[0].Field("text")->at + 15] = 'Z';
    MODELINFO* mi = Keep(BuildModelInfo(OpenBytes(r.bytes)));
    ASSERT_NE(mi, nullptr);
    // Three records plus the terminating row. Pair counts work the same way: Model45 has two pairs
    // but nPairs is 3, and NoPairs still has 1, its empty closing pair.
    ASSERT_EQ(+mi->nMachineRows, 4);
    const MACHINEROW* rows = mi->pMachineInfo;
    EXPECT_STREQ(rows[0].szName, "Model45");
    ASSERT_EQ(+rows[0].nPairs, 3);
    EXPECT_STREQ(rows[0].pPairs[0].szKey, "PrintRate");
    EXPECT_STREQ(rows[0].pPairs[0].szValue, "45");
    EXPECT_STREQ(rows[0].pPairs[1].szValue, "PPM");
    EXPECT_EQ(rows[0].pPairs[2].szKey[0], '\0');
    EXPECT_STREQ(rows[1].szName, "ModelWithLongNm");
    EXPECT_STREQ(rows[1].pPairs[0].szKey, "ALongerKeyThanF");
    EXPECT_STREQ(rows[1].pPairs[0].szValue, "0123456789abcde");
    EXPECT_EQ(+rows[2].nPairs, 1);
    EXPECT_EQ(rows[3].szName[0], '\0');
    EXPECT_EQ(+rows[3].pPairs, nullptr);

    // Without the section there is no array at all, not an array holding just a terminating row.
    MODELINFO* none = Build("section Other strings\n    A \"a\"\n");
    EXPECT_EQ(+none->nMachineRows, 0);
    EXPECT_EQ(+none->pMachineInfo, nullptr);
}

// A pair count the file cannot hold is cut to what it holds: nothing is asked of memory or of
// the file beyond it.
TEST_F(ModelInfoTest, MachinePairCountBoundedByTheFile)
{
    auto r = CompileModel("section MachineInfo records MachineInfo24\n    M\n        + K \"V\"\n");
    const vpdc::EntryLayout* entry = r.layout.Section("MachineInfo")->Entry("M");
    ASSERT_NE(entry, nullptr);
    vpdc::damage::PutU32(r.bytes, entry->Field("pairs")->at, 0xFFFFFFF0u);
    MODELINFO* mi = Keep(BuildModelInfo(OpenBytes(r.bytes)));
    ASSERT_NE(mi, nullptr);
    ASSERT_EQ(+mi->nMachineRows, 2);
    const DWORD pairsAt = vpdc::damage::GetU32(r.bytes, entry->Field("first")->at);
    // A pair takes 32 bytes, a 16-byte key and a 16-byte text, and "first" is its offset from the
    // start of the file. With 70 bytes left from there, 70 / 32 gives 2 whole pairs, and the
    // closing pair makes nPairs 3.
    EXPECT_EQ(static_cast<size_t>(+mi->pMachineInfo[0].nPairs), (r.bytes.size() - pairsAt) / 32 + 1);
    EXPECT_STREQ(mi->pMachineInfo[0].pPairs[0].szKey, "K");
}

// Rows that all point at one long run of pairs share the file's room: together they take no more
// pairs than the file can hold, the first row keeping its whole run.
TEST_F(ModelInfoTest, MachinePairsOfAllRowsBoundedByTheFile)
{
    auto r = CompileModel("section MachineInfo records MachineInfo24\n"
                          "    A\n        + K \"V\"\n    B\n        + K \"V\"\n    C\n        + K \"V\"\n");
    const vpdc::SectionLayout* section = r.layout.Section("MachineInfo");
    for (const char* name : {"A", "B", "C"}) {
        const vpdc::EntryLayout* entry = section->Entry(name);
        ASSERT_NE(entry, nullptr) << name;
        // Offset 8 lies near the start of the file, so each row's run could cover almost all of
        // it; without a shared limit, three rows would take about three times the file's size.
        vpdc::damage::PutU32(r.bytes, entry->Field("first")->at, 8);
        vpdc::damage::PutU32(r.bytes, entry->Field("pairs")->at, 0xFFFFFFF0u);
    }
    MODELINFO* mi = Keep(BuildModelInfo(OpenBytes(r.bytes)));
    ASSERT_NE(mi, nullptr);
    ASSERT_EQ(+mi->nMachineRows, 4);
    const size_t room = r.bytes.size() / 32;
    // The first row is limited only by the bytes after offset 8. In a file of 324 bytes the room
    // is 324 / 32 = 10 pairs and the first row gets 316 / 32 = 9, which leaves one for the later
    // rows.
    EXPECT_EQ(static_cast<size_t>(+mi->pMachineInfo[0].nPairs), (r.bytes.size() - 8) / 32 + 1);
    size_t total = 0;
    for (int i = 0; i < 3; ++i) {
        // Takes off the closing pair each row adds in memory, because it uses none of the file's
        // room. The loop stops before the fourth row, which ends the list and has no pairs.
        total += static_cast<size_t>(mi->pMachineInfo[i].nPairs - 1);
    }
    EXPECT_EQ(total, room);
}

// Without any list section every flag is 0 and every list null; freeing touches no list.
TEST_F(ModelInfoTest, RecordWithoutListSections)
{
    // A valid model whose one section feeds none of the lists, so the builder succeeds and still
    // leaves them null.
    MODELINFO* mi = Build("section Version strings\n    Ver_Basic \"7\"\n");
    ASSERT_NE(mi, nullptr);
    for (int f = 0; f < MF_Count; ++f) {
        EXPECT_EQ(+mi->aFeature[f], 0) << f;
    }
    const auto lists = ModelInfoLists(*mi);
    for (size_t i = 0; i < lists.size(); ++i) {
        EXPECT_EQ(lists[i], nullptr) << i;
    }
    const void* machineInfo = mi->pMachineInfo;
    EXPECT_EQ(machineInfo, nullptr);
    EXPECT_EQ(+mi->nCustomWidthMax, 0);
    // A null file gives a null record, and FreeModelInfo must accept that null; the call after it
    // passes simply by returning.
    EXPECT_EQ(BuildModelInfo(nullptr), nullptr);
    FreeModelInfo(nullptr);
}

}  // namespace
