// The page paper lists of a sheet on the sample model (12 paper sizes, 11 output sizes) and the
// printer's custom papers and server forms.
#include <cstring>
#include <string>

#include "common/system/field_text.h"
#include "dproc/constraints/feature_table.h"
#include "dproc/sheet/paper_opt_lists.h"
#include "dproc/startup/model_loader.h"
#include "dproc/tests/devmode_fixture.h"

namespace {

using dproctest::DevModeTest;
using testkit::U8;

// A row as its fields read, for comparing with a line of expected values.
struct Row {
    std::string key, text;
    LONG id, flag;
    DWORD icon;
    LONG code, width, length, margins[4];
    SHORT unit;
};

Row Read(const PAPEROPT& r)
{
    Row out{std::string(r.hd.szKey, FieldTextLengthA(r.hd.szKey, sizeof r.hd.szKey)),
            U8(r.szText),
            r.hd.nId,
            r.hd.nFlag,
            r.hd.dwIconId,
            r.nPaperCode,
            r.nWidth,
            r.nLength,
            {r.aMargin[0], r.aMargin[1], r.aMargin[2], r.aMargin[3]},
            r.nUnit};
    EXPECT_EQ(r.hd.cbRow, 176u) << out.key << " " << out.text;
    return out;
}

void ExpectRow(const PAPEROPT& r, const Row& want)
{
    const Row got = Read(r);
    const std::string label = want.key + " " + want.text;
    EXPECT_EQ(got.key, want.key) << label;
    EXPECT_EQ(got.text, want.text) << label;
    EXPECT_EQ(got.id, want.id) << label;
    EXPECT_EQ(got.flag, want.flag) << label;
    EXPECT_EQ(got.icon, want.icon) << label;
    EXPECT_EQ(got.code, want.code) << label;
    EXPECT_EQ(got.width, want.width) << label;
    EXPECT_EQ(got.length, want.length) << label;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(got.margins[i], want.margins[i]) << label << " margin " << i;
    }
    EXPECT_EQ(got.unit, want.unit) << label;
}

bool IsZeroRow(const PAPEROPT& r)
{
    const auto* b = reinterpret_cast<const BYTE*>(&r);
    for (size_t i = 0; i < sizeof r; ++i) {
        if (b[i]) {
            return false;
        }
    }
    return true;
}

class PaperOptListTest : public DevModeTest {
protected:
    void SetUp() override
    {
        DevModeTest::SetUp();
        AttachModel();
    }
    void TearDown() override
    {
        FreePaperOptLists(&lists_);
        DevModeTest::TearDown();
    }
    PaperOptSheet Sheet(BOOL uiCore, BOOL hostFlag, SHORT useServerForm)
    {
        devOption_.UseServerForm = useServerForm;
        return PaperOptSheet{printer_, uiCore, hostFlag, &devOption_};
    }

    DEVOPTION devOption_{};
    PaperOptLists lists_{};
};

constexpr DWORD kIcon = 32515;

// Three custom papers, no server forms: the model's rows, then the custom papers in record order,
// each list ended by an all-zero row.
TEST_F(PaperOptListTest, ModelRowsThenCustomPapers)
{
    StoreCustomPapers({
        {u"Flyer A4", 210000, 297000, 4000, 5000, 206000, 292000, 512, 0},
        {u"Odd Card", 120050, 180099, 1999, 2001, 115999, 175000, 515, 1},
        {u"Long Name Of Nineteen", 300000, 450000, 0, 0, 300000, 450000, 513, 0},
    });
    ASSERT_TRUE(InitPaperOptLists(&lists_, Sheet(TRUE, FALSE, 0)));
    ASSERT_EQ(GetPaperOptCount(&lists_), 15u);
    const PAPEROPT* paper = GetPaperOptList(&lists_);
    ASSERT_NE(paper, nullptr);
    ExpectRow(paper[0], {"A4", "A4", 9, 0, kIcon, 9, 2100, 2970, {42, 42, 42, 42}, 0});
    ExpectRow(paper[6], {"Letter", "Letter", 1, 0, kIcon, 1, 2159, 2794, {42, 42, 42, 42}, 0});
    ExpectRow(paper[11], {"UserPaper", "Custom Size", 256, 0, kIcon, 256, 900, 1480, {42, 42, 42, 42}, 0});
    ExpectRow(paper[12], {"CustomPaper", "Flyer A4", 512, 0, kIcon, 512, 2100, 2970, {40, 50, 40, 50}, 0});
    // Every division truncates: 1200.5 -> 1200, (120050 - 115999) / 100 = 40.51 -> 40.
    ExpectRow(paper[13], {"CustomPaper", "Odd Card", 515, 0, kIcon, 515, 1200, 1800, {19, 20, 40, 50}, 1});
    ExpectRow(paper[14], {"CustomPaper", "Long Name Of Ninete", 513, 0, kIcon, 513, 3000, 4500, {0, 0, 0, 0}, 0});
    EXPECT_TRUE(IsZeroRow(paper[15]));

    ASSERT_EQ(GetOutPaperOptCount(&lists_), 14u);
    const PAPEROPT* out = GetOutPaperOptList(&lists_);
    ASSERT_NE(out, nullptr);
    // Output-paper rows of the model carry head, text and code only.
    ExpectRow(out[0], {"OutSameAsPaper", "Same as Paper Size", 357, 0, kIcon, 357, 0, 0, {0, 0, 0, 0}, 0});
    ExpectRow(out[3], {"OutA4", "A4", 9, 0, kIcon, 9, 0, 0, {0, 0, 0, 0}, 0});
    ExpectRow(out[10], {"OutUserPaper", "Custom Size", 256, 0, kIcon, 256, 0, 0, {0, 0, 0, 0}, 0});
    ExpectRow(out[11], {"OutCustomPaper", "Flyer A4", 512, 0, kIcon, 512, 2100, 2970, {40, 50, 40, 50}, 0});
    ExpectRow(out[13], {"OutCustomPaper", "Long Name Of Ninete", 513, 0, kIcon, 513, 3000, 4500, {0, 0, 0, 0}, 0});
    EXPECT_TRUE(IsZeroRow(out[14]));
}

// Custom papers that the model cannot take are left out of both lists: a size outside the model's
// extents (as for server forms) or an imageable area that is not on the paper; the others keep
// their order and codes.
TEST_F(PaperOptListTest, CustomPapersTheModelCannotTakeAreLeftOut)
{
    StoreCustomPapers({
        {u"Flyer A4", 210000, 297000, 4000, 5000, 206000, 292000, 512, 0},
        {u"Too Wide", 320100, 400000, 0, 0, 320100, 400000, 513, 0},
        {u"Too Short", 100000, 147900, 0, 0, 100000, 147900, 514, 0},
        {u"Upside Down", 150000, 200000, 0, 5000, 150000, 4000, 515, 0},
        {u"Card", 120000, 180000, 0, 0, 120000, 180000, 516, 1},
    });
    ASSERT_TRUE(InitPaperOptLists(&lists_, Sheet(TRUE, FALSE, 0)));
    ASSERT_EQ(GetPaperOptCount(&lists_), 14u);
    const PAPEROPT* paper = GetPaperOptList(&lists_);
    ASSERT_NE(paper, nullptr);
    ExpectRow(paper[12], {"CustomPaper", "Flyer A4", 512, 0, kIcon, 512, 2100, 2970, {40, 50, 40, 50}, 0});
    ExpectRow(paper[13], {"CustomPaper", "Card", 516, 0, kIcon, 516, 1200, 1800, {0, 0, 0, 0}, 1});
    EXPECT_TRUE(IsZeroRow(paper[14]));
    ASSERT_EQ(GetOutPaperOptCount(&lists_), 13u);
    const PAPEROPT* out = GetOutPaperOptList(&lists_);
    ASSERT_NE(out, nullptr);
    ExpectRow(out[11], {"OutCustomPaper", "Flyer A4", 512, 0, kIcon, 512, 2100, 2970, {40, 50, 40, 50}, 0});
    ExpectRow(out[12], {"OutCustomPaper", "Card", 516, 0, kIcon, 516, 1200, 1800, {0, 0, 0, 0}, 1});
    EXPECT_TRUE(IsZeroRow(out[13]));

    const std::string log = testkit::ReadFileBytes(StateDir() + "/zuntar.log");
    for (const char* line : {"custom paper 2 \"Too Wide\" (320.1 x 400.0 mm) lies outside the paper sizes",
                             "custom paper 3 \"Too Short\" (100.0 x 147.9 mm) lies outside the paper sizes",
                             "custom paper 4 \"Upside Down\" (150.0 x 200.0 mm) has its imageable area outside"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    }
}

// With UseServerForm on: the accepted forms follow the custom papers, each coded by its position in
// the whole enumeration. "Letter" (1st), "Tabloid" (3rd) ... carry model names and "Ledger" (4th)
// is too wide, so the first accepted are "Letter Small" (2nd), "A4 Small" (10th) and "B6 (JIS)"
// (15th); "B4 (ISO)" (16th) is named like a custom paper and is left out, "Folio" (17th) follows.
TEST_F(PaperOptListTest, ServerFormsFollowWithTheirPositions)
{
    StoreCustomPapers({{u"B4 (ISO)", 250000, 353000, 0, 0, 250000, 353000, 514, 0}});
    ASSERT_TRUE(InitPaperOptLists(&lists_, Sheet(TRUE, FALSE, 1)));
    const PAPEROPT* paper = GetPaperOptList(&lists_);
    const DWORD count = GetPaperOptCount(&lists_);
    ASSERT_GT(count, 17u);
    ExpectRow(paper[12], {"CustomPaper", "B4 (ISO)", 514, 0, kIcon, 514, 2500, 3530, {0, 0, 0, 0}, 0});
    ExpectRow(paper[13], {"OutServerPaper", "Letter Small", 0x1002, 0, kIcon, 0x1002, 2159, 2794, {42, 42, 42, 42}, 0});
    ExpectRow(paper[14], {"OutServerPaper", "A4 Small", 0x100A, 0, kIcon, 0x100A, 2100, 2970, {42, 42, 42, 42}, 0});
    ExpectRow(paper[15], {"OutServerPaper", "B6 (JIS)", 0x100F, 0, kIcon, 0x100F, 1280, 1820, {42, 42, 42, 42}, 0});
    ExpectRow(paper[16], {"OutServerPaper", "Folio", 0x1011, 0, kIcon, 0x1011, 2159, 3302, {42, 42, 42, 42}, 0});
    EXPECT_TRUE(IsZeroRow(paper[count]));
    for (DWORD i = 0; i < count; ++i) {
        EXPECT_NE(U8(paper[i].szText), "Ledger");
    }

    // The output-paper list: model rows, the custom paper, then the same form rows, byte for byte.
    const PAPEROPT* out = GetOutPaperOptList(&lists_);
    const DWORD forms = count - 13;
    ASSERT_EQ(GetOutPaperOptCount(&lists_), 11u + 1u + forms);
    ExpectRow(out[11], {"OutCustomPaper", "B4 (ISO)", 514, 0, kIcon, 514, 2500, 3530, {0, 0, 0, 0}, 0});
    EXPECT_EQ(std::memcmp(&out[12], &paper[13], forms * sizeof(PAPEROPT)), 0);
    EXPECT_TRUE(IsZeroRow(out[12 + forms]));
}

// Who sees which papers: a sheet hosted by another program has no custom papers; the host flag or
// UseServerForm off keep the server forms out.
TEST_F(PaperOptListTest, HostedSheetsAndTheSwitchDecide)
{
    StoreCustomPapers({{u"Flyer", 150000, 200000, 0, 0, 150000, 200000, 512, 0}});
    struct Case {
        const char* name;
        BOOL uiCore, hostFlag;
        SHORT useServerForm;
        DWORD customs;
        bool forms;
    } cases[] = {
        {"own sheet, forms on", TRUE, FALSE, 1, 1, true},      {"own sheet, forms off", TRUE, FALSE, 0, 1, false},
        {"own sheet, host flag", TRUE, TRUE, 1, 1, false},     {"hosted sheet", FALSE, FALSE, 1, 0, true},
        {"hosted sheet, host flag", FALSE, TRUE, 1, 0, false},
    };
    for (const Case& c : cases) {
        PaperOptLists lists{};
        ASSERT_TRUE(InitPaperOptLists(&lists, Sheet(c.uiCore, c.hostFlag, c.useServerForm))) << c.name;
        const DWORD count = GetPaperOptCount(&lists);
        EXPECT_EQ(count > 12 + c.customs, c.forms) << c.name;
        EXPECT_EQ(GetOutPaperOptCount(&lists) - 11, count - 12) << c.name;
        if (c.customs) {
            EXPECT_EQ(U8(GetPaperOptList(&lists)[12].szText), "Flyer") << c.name;
        } else if (c.forms) {
            EXPECT_EQ(GetPaperOptList(&lists)[12].nPaperCode & 0x1000, 0x1000) << c.name;
        } else {
            EXPECT_TRUE(IsZeroRow(GetPaperOptList(&lists)[12])) << c.name;
        }
        FreePaperOptLists(&lists);
    }
    // Without a device option block there are no server forms either.
    PaperOptSheet noBlock = Sheet(TRUE, FALSE, 1);
    noBlock.devOption = nullptr;
    ASSERT_TRUE(InitPaperOptLists(&lists_, noBlock));
    EXPECT_EQ(GetPaperOptCount(&lists_), 13u);
}

// The lists are built once per sheet and live until freed; a build after the free reads the custom
// papers again.
TEST_F(PaperOptListTest, BuiltOnceUntilFreed)
{
    StoreCustomPapers({{u"Flyer", 150000, 200000, 0, 0, 150000, 200000, 512, 0}});
    ASSERT_TRUE(InitPaperOptLists(&lists_, Sheet(TRUE, FALSE, 0)));
    const PAPEROPT* first = GetPaperOptList(&lists_);
    StoreCustomPapers({});
    EXPECT_FALSE(InitPaperOptLists(&lists_, Sheet(TRUE, FALSE, 0))) << "a second page keeps the lists";
    EXPECT_EQ(GetPaperOptList(&lists_), first);
    EXPECT_EQ(GetPaperOptCount(&lists_), 13u);

    FreePaperOptLists(&lists_);
    EXPECT_FALSE(lists_.built);
    EXPECT_EQ(GetPaperOptList(&lists_), nullptr);
    EXPECT_EQ(GetOutPaperOptList(&lists_), nullptr);
    EXPECT_EQ(GetPaperOptCount(&lists_), 0u);
    EXPECT_EQ(GetOutPaperOptCount(&lists_), 0u);
    ASSERT_TRUE(InitPaperOptLists(&lists_, Sheet(TRUE, FALSE, 0)));
    EXPECT_EQ(GetPaperOptCount(&lists_), 12u) << "the custom papers are read again";
    EXPECT_EQ(GetOutPaperOptCount(&lists_), 11u);

    // No lists, no out pointer.
    EXPECT_FALSE(InitPaperOptLists(nullptr, Sheet(TRUE, FALSE, 0)));
    EXPECT_EQ(GetPaperOptList(nullptr), nullptr);
    EXPECT_EQ(GetOutPaperOptCount(nullptr), 0u);
    EXPECT_EQ(BuildPaperOptList(nullptr, nullptr, FALSE, nullptr), 0u);
    EXPECT_EQ(BuildOutPaperOptList(nullptr, nullptr, FALSE, nullptr, nullptr), 0u);
    // A printer that cannot be opened: the model rows only.
    PAPEROPT* list = nullptr;
    EXPECT_EQ(BuildPaperOptList(u"No Such Printer", nullptr, TRUE, &list), 12u);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(IsZeroRow(list[12]));
    LocalFree(list);
}

// The runtime rows of the two paper features show the sheet's lists while they are built, and the
// model's tables again after.
TEST_F(PaperOptListTest, FeatureRowsShowTheSheetsLists)
{
    StoreCustomPapers({{u"Flyer", 150000, 200000, 0, 0, 150000, 200000, 512, 0}});
    ASSERT_TRUE(InitPaperOptLists(&lists_, Sheet(TRUE, FALSE, 0)));
    FEATUREITEM* table = BuildFeatureItemTbl(GetFeatureDefTbl(), nullptr, GetModelInfo());
    ASSERT_NE(table, nullptr);
    const auto rowOf = [table](const char16_t* feature) -> FEATUREITEM* {
        for (size_t i = 0; table[i].szFeature[0]; ++i) {
            if (std::u16string(table[i].szFeature) == feature) {
                return &table[i];
            }
        }
        return nullptr;
    };
    FEATUREITEM* paper = rowOf(u"PaperSize");
    FEATUREITEM* out = rowOf(u"OutPaperSize");
    ASSERT_NE(paper, nullptr);
    ASSERT_NE(out, nullptr);
    RedirectPaperFeatureRows(&lists_);
    EXPECT_EQ(paper->pOptions, &lists_.paperList[0].hd);
    EXPECT_EQ(out->pOptions, &lists_.outPaperList[0].hd);
    EXPECT_NE(FindFeatureOption(table, u"PaperSize", "CustomPaper"), nullptr) << "the custom paper is an option";
    RedirectPaperFeatureRows(nullptr);
    EXPECT_EQ(paper->pOptions, &GetModelInfo()->pPaperSize[0].hd);
    EXPECT_EQ(out->pOptions, &GetModelInfo()->pOutPaperSize[0].hd);
    EXPECT_EQ(FindFeatureOption(table, u"PaperSize", "CustomPaper"), nullptr);
    FreeFeatureItemTbl();
}

}  // namespace
