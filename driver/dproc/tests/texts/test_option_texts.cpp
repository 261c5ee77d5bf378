// Option tables: texts by key, the N-up, N-up style and per-page hand-ons, the preview pictures
// of the staple and hole-punch rows, and the edit limits of the range sections.
#include <cctype>
#include <cstring>
#include <string>

#include "common/system/key_compare.h"
#include "dproc/store/edit_limits.h"
#include "dproc/tests/model_text_fixture.h"
#include "dproc/texts/option_texts.h"
#include "vpdc/damage.h"

namespace {

using dproctest::ModelTextTest;
using testkit::U8;

std::string TableText(OptionTableId id, DWORD row) { return U8(OptionTableText(id, row)); }

class OptionTextsTest : public ModelTextTest {};

// Keys match without regard to case; an item no row names is ignored; texts are cut to the row's
// field: 47 characters in the 144-byte rows, 31 in the model's 288-byte rows, whose 8-bit text
// right behind stays as it was.
TEST_F(OptionTextsTest, TextsByKeyCutToTheField)
{
    VPDFILE* vf = Model(dproctest::Strings("DoubleSides", "    simplex \"One side\"\n"
                                                          "    Triplex \"nothing\"\n"
                                                          "    Booklet \"" +
                                                              std::string(60, 'b') + "\"\n"));
    EXPECT_TRUE(LoadOptionTable(vf, OT_DoubleSides));
    EXPECT_EQ(TableText(OT_DoubleSides, 0), "One side");
    EXPECT_EQ(TableText(OT_DoubleSides, 1), "");
    EXPECT_EQ(TableText(OT_DoubleSides, 2), std::string(47, 'b'));
    EXPECT_FALSE(LoadOptionTable(vf, OT_SelectColor));

    FINISHROW rows[2] = {};
    rows[0].hd.cbRow = sizeof(FINISHROW);
    std::strcpy(rows[0].hd.szKey, "TwoHolesLeft");
    std::strcpy(rows[0].szInfo, "LEFT2");
    rows[1].hd.cbRow = sizeof(FINISHROW);
    VPDFILE* punch = Model(dproctest::Strings("HolePunch", "    TwoHolesLeft \"" + std::string(40, 'p') + "\"\n"));
    EXPECT_TRUE(LoadOptionTexts(punch, "HolePunch", rows, sizeof(FINISHROW), OptionKind::HolePunch));
    EXPECT_EQ(U8(rows[0].szText), std::string(31, 'p'));
    EXPECT_STREQ(rows[0].szInfo, "LEFT2");
}

// A Nup section that names 2x2 fills the poster row of the two eight-row tables; the five-row
// tables end before it. Rows without a text in the file stay empty in every table.
TEST_F(OptionTextsTest, NupTables)
{
    VPDFILE* vf = Model(dproctest::Strings("Nup", "    2up \"2 in 1\"\n    2X2 \"Poster 2 x 2\"\n"));
    LoadOptionTable(vf, OT_Nup);
    CopyNupRows();
    for (OptionTableId id : {OT_Nup, OT_NupHosted}) {
        ASSERT_EQ(OptionTableRowCount(id), 8u);
        EXPECT_EQ(TableText(id, 0), "2 in 1");
        EXPECT_STREQ(OptionTableKey(id, 5), "2x2");
        EXPECT_EQ(OptionTableRowId(id, 5), 7);
        EXPECT_EQ(TableText(id, 5), "Poster 2 x 2");
        EXPECT_EQ(TableText(id, 6), "");
    }
    for (OptionTableId id : {OT_NupNoPoster, OT_NupNoPosterHosted}) {
        ASSERT_EQ(OptionTableRowCount(id), 5u);
        EXPECT_EQ(TableText(id, 0), "2 in 1");
        EXPECT_EQ(TableText(id, 4), "");
    }
}

// Each N-up style's text reaches the partial style list that holds its key.
TEST_F(OptionTextsTest, NupStyleTexts)
{
    VPDFILE* vf = Model(dproctest::Strings("NupStyle", "    righttoleft \"Right to Left\"\n"
                                                       "    UpperRight_Colum \"From Top Right, in Columns\"\n"));
    LoadOptionTable(vf, OT_NupStyle);
    CopyNupStyleTexts();
    EXPECT_EQ(TableText(OT_NupStyleHorz, 1), "Right to Left");
    EXPECT_EQ(TableText(OT_NupStyleHorz, 0), "");
    EXPECT_EQ(TableText(OT_NupStyleCorner, 3), "From Top Right, in Columns");
    EXPECT_EQ(TableText(OT_NupStyleVert, 0), "");
}

// The per-edge blocks go to the model's staple and hole-punch rows of the same key, compared with
// regard to case.
TEST_F(OptionTextsTest, StaplePunchPictures)
{
    MODELINFO* mi = Record(Model("section Staple records Option148\n"
                                 "    TwoStaplesLeft \"2 Staples\" id=3\n"
                                 "    onestaplelefttop \"1 Staple\" id=1\n"
                                 "section HolePunch records Option148\n"
                                 "    FourHolesTop \"4 Holes\" id=4\n"));
    ASSERT_NE(mi, nullptr);
    ASSERT_NE(+mi->pStaple, nullptr);
    EXPECT_TRUE(LoadStaplePunchPictures(mi));
    const LONG twoLeft[12] = {0, 0, 0, 0, 1, 112, 6, 112, 1, 112, 7, 113};
    const LONG fourTop[12] = {1, 114, 10, 120, 1, 114, 11, 123, 0, 0, 0, 0};
    const LONG none[12] = {};
    EXPECT_EQ(std::memcmp(mi->pStaple[0].aEdge, twoLeft, sizeof twoLeft), 0);
    EXPECT_EQ(std::memcmp(mi->pStaple[1].aEdge, none, sizeof none), 0);
    EXPECT_EQ(std::memcmp(mi->pHolePunch[0].aEdge, fourTop, sizeof fourTop), 0);
    EXPECT_TRUE(LoadStaplePunchPictures(nullptr));
}

// The per-page columns get the model's print-type, paper-source and staple lists and keep the
// built-in lists of the others; their texts come from the per-page dialog's table.
TEST_F(OptionTextsTest, PerPageColumns)
{
    MODELINFO* mi = Record(Model("section PerPageListPrintType records Option148\n"
                                 "    PPSPrintSimplex \"1-Sided\" id=1\n"));
    SetPerPageColumnLists(mi);
    SetPerPageColumnText("PerPageListPrintType", u"Print Type");
    auto* cols = GetOptionRows<PERPAGECOLROW>(OT_PerPageColumns);
    ASSERT_NE(cols, nullptr);
    EXPECT_EQ(cols[0].hd.nId, PPC_PrintType);
    EXPECT_EQ(cols[0].pList, +mi->pPerPagePrintType);
    EXPECT_EQ(U8(cols[0].szText), "Print Type");
    EXPECT_EQ(cols[2].pList, nullptr);  // the model has no per-page paper sources
    EXPECT_EQ(cols[1].hd.nId, PPC_TabPaper);
    EXPECT_EQ(cols[1].pList, GetOptionTable(OT_PerPageListTabPaper));
    ResetOptionTables();
    EXPECT_EQ(cols[0].pList, nullptr);
}

// A reset left to the first user (as at attach and detach) leaves the working copies alone until
// then; whichever call comes first, a reader of any table or a loader of texts, finds every table
// back at its built-in rows (texts empty, the per-page columns' built-in lists) before it reads
// or writes.
TEST_F(OptionTextsTest, AResetLeftToTheFirstUserIsDoneBeforeAnyUse)
{
    VPDFILE* vf = Model(dproctest::Strings("DoubleSides", "    simplex \"One side\"\n") +
                        dproctest::Strings("BorderLine", "    BorderLine_Frame \"Frame\"\n"));
    struct Case {
        const char* what;
        void (*use)(VPDFILE*);
        const char* borderLine;  // the border-line table's first text after the use
    };
    const Case cases[] = {
        {"a table's rows", [](VPDFILE*) { (void)GetOptionTable(OT_SelectColor); }, ""},
        {"a table's description", [](VPDFILE*) { (void)OptionTableInfo(OT_Nup); }, ""},
        {"a row", [](VPDFILE*) { (void)OptionTableRowCount(OT_Nup); }, ""},
        {"a load of texts", [](VPDFILE* f) { EXPECT_TRUE(LoadOptionTable(f, OT_BorderLine)); }, "Frame"},
    };
    auto* cols = GetOptionRows<PERPAGECOLROW>(OT_PerPageColumns);
    ASSERT_NE(cols, nullptr);
    const void* builtinStapleEnd = GetOptionTable(OT_PerPageListStapleEnd);
    for (const Case& c : cases) {
        ASSERT_TRUE(LoadOptionTable(vf, OT_DoubleSides));
        PERPAGECOLROW* stapleEnd = nullptr;
        for (PERPAGECOLROW* col = cols; col->hd.szKey[0] != '\0'; ++col) {
            if (col->hd.nId == PPC_StapleEnd) {
                stapleEnd = col;
            }
        }
        ASSERT_NE(stapleEnd, nullptr);
        stapleEnd->pList = nullptr;
        ResetOptionTablesAtFirstUse();
        // Not yet: the working copies stay as they are until used.
        EXPECT_EQ(stapleEnd->pList, nullptr) << c.what;
        c.use(vf);
        EXPECT_EQ(stapleEnd->pList, builtinStapleEnd) << c.what;
        EXPECT_EQ(TableText(OT_DoubleSides, 0), "") << c.what;
        EXPECT_EQ(TableText(OT_BorderLine, 0), c.borderLine) << c.what;
    }
}

// The range sections: the image shift is kept in tenths (0 to 250 mm gives 0 to 2,500), values
// that would not fit are held at the largest; a missing section or a range record cut by the end
// of the file keeps the built-in limits.
TEST_F(OptionTextsTest, RangeLimits)
{
    VPDFILE* vf = Model("section ImgShiftMFP_FrontH records Range\n    ImgShiftMFP_FrontH min=0 max=250\n"
                        "section ImgShiftMFP_BackV records Range\n    ImgShiftMFP_BackV min=-300000000 max=300000000\n"
                        "section BindShift_Front records Range\n    BindShift_Front min=5 max=20\n");
    LoadBindShiftRanges(vf);
    LoadImgShiftRanges(vf);
    LoadDivideFinishRange(vf);
    EXPECT_EQ(GetImgShiftFrontHMin(), 0);
    EXPECT_EQ(GetImgShiftFrontHMax(), 2500);
    EXPECT_EQ(GetImgShiftBackVMin(), -0x7FFFFFFF - 1);
    EXPECT_EQ(GetImgShiftBackVMax(), 0x7FFFFFFF);
    EXPECT_EQ(GetBindShiftFrontMin(), 5);
    EXPECT_EQ(GetBindShiftFrontMax(), 20);
    EXPECT_EQ(GetBindShiftBackMax(), 50);
    EXPECT_EQ(GetDivideFinishMin(), 1);
    EXPECT_EQ(GetDivideFinishMax(), 9999);

    ResetRangeLimits();
    auto r = Compile("section DivideFinish records Range\n    DivideFinish min=2 max=99\n");
    const auto* s = r.layout.Section("DivideFinish");
    ASSERT_NE(s, nullptr);
    vpdc::damage::Truncate(r.bytes, s->offset + kVpdRangeOffset + kVpdRangeSize - 4);
    LoadDivideFinishRange(Open(r.bytes, vpdtest::Mode::Buffered));
    EXPECT_EQ(GetDivideFinishMin(), 1);
    EXPECT_EQ(GetDivideFinishMax(), 9999);
}

// A table is found by its name in any case, as a scan of the tables in order with SameKeyNoCase
// finds it; a prefix, a longer name, an empty or null name finds none.
TEST(OptionTableNameTest, FoundAsAScanFindsIt)
{
    auto scan = [](const std::string& name) {
        for (int id = 0; id < OT_Count; ++id) {
            const OPTIONTABLEINFO& info = OptionTableInfo(static_cast<OptionTableId>(id));
            if (info.name && SameKeyNoCase(info.name, name.c_str())) {
                return static_cast<OptionTableId>(id);
            }
        }
        return OT_Count;
    };
    auto fold = [](std::string s, bool upper) {
        for (char& c : s) {
            c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c))
                                        : std::tolower(static_cast<unsigned char>(c)));
        }
        return s;
    };
    for (int id = 0; id < OT_Count; ++id) {
        const std::string name = OptionTableInfo(static_cast<OptionTableId>(id)).name;
        for (const std::string& asked : {name, fold(name, true), fold(name, false)}) {
            EXPECT_EQ(FindOptionTable(asked.c_str()), scan(asked)) << asked;
            EXPECT_EQ(FindOptionTable(asked.c_str()), static_cast<OptionTableId>(id)) << asked;
        }
        for (const std::string& asked : {name.substr(0, name.size() - 1), name + "_", name + " "}) {
            EXPECT_EQ(FindOptionTable(asked.c_str()), scan(asked)) << asked;
        }
    }
    EXPECT_EQ(FindOptionTable("PaperSize_Missing"), OT_Count);
    EXPECT_EQ(FindOptionTable(""), OT_Count);
    EXPECT_EQ(FindOptionTable(nullptr), OT_Count);
}

}  // namespace
