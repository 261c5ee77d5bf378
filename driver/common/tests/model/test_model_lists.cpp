// The model's option lists: row layouts, terminating rows, texts cut to their fields, the trays
// and their lookups, the media list set.
#include <cstring>
#include <string>

#include "common/model/option_lists.h"
#include "testsupport/model_test_files.h"
#include "vpdc/damage.h"

namespace {

using modeltest::ModelFiles;
using modeltest::U8;

class ModelListsTest : public ModelFiles {};

const std::string kLong60 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz01234567";  // 60 characters

TEST_F(ModelListsTest, PaperSizeRowsAndTerminator)
{
    MODELINFO* mi = Build(
        "section PaperSize records PaperSize620 default=A4\n"
        "    A4 \"A4\" id=9 width=2100 length=2970 margins_on=1 margin_left=42 margin_top=43 margin_right=44 "
        "margin_bottom=45 pixels_on=1 px1_res=600 px1_width=4961 px1_length=7016 text2=\"A4 (210 x 297 mm)\" "
        "info=\"A4\" rotated_feed=1 value444=7\n"
        "    A3 \"A3\" id=8 width=2970 length=4200 margin_left=42 res_margins_on=0 rm1_res=600 mapped_key=A4 "
        "mapped_id=9 mapped_width=2100 mapped_length=2970 mapped_text=\"A4\"\n"
        "    Half \"Half\" id=300 width=1 length=2 mapped_key=A4 mapped_id=9 mapped_width=2100 mapped_length=2970\n");
    ASSERT_NE(mi, nullptr);
    const PAPERSIZEROW* rows = mi->pPaperSize;
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(CountOptionRows(rows), 3u);
    const PAPERSIZEROW& a4 = rows[0];
    EXPECT_EQ(a4.hd.cbRow, 1004u);
    EXPECT_STREQ(a4.hd.szKey, "A4");
    EXPECT_EQ(a4.hd.nId, 9);
    EXPECT_EQ(a4.hd.nFlag, 0);
    EXPECT_EQ(a4.hd.dwIconId, kOptionIconId);
    EXPECT_EQ(U8(a4.szText), "A4");
    EXPECT_EQ(U8(a4.szText2), "A4");
    EXPECT_EQ(U8(a4.szSubText), "A4 (210 x 297 mm)");
    EXPECT_EQ(U8(a4.szSubText2), "A4 (210 x 297 mm)");
    EXPECT_STREQ(a4.szInfo, "A4");
    EXPECT_EQ(a4.nWidth, 2100);
    EXPECT_EQ(a4.nLength, 2970);
    EXPECT_EQ(a4.bPixelSize, 1);
    EXPECT_EQ(a4.aPixels[0].nResolution, 600);
    EXPECT_EQ(a4.aPixels[0].nLength, 7016);
    EXPECT_EQ(a4.bMargins, 1);
    EXPECT_EQ(a4.aMargin[1], 43);
    EXPECT_EQ(a4.aMargin[3], 45);
    EXPECT_EQ(a4.bRotatedFeed, 1);
    EXPECT_EQ(a4.nValue444, 7);
    EXPECT_EQ(a4.bMapped, 0);

    // Margins and per-resolution margins are copied only under their flags.
    const PAPERSIZEROW& a3 = rows[1];
    EXPECT_EQ(a3.aMargin[0], 0);
    EXPECT_EQ(a3.aResMargin[0].nResolution, 0);
    EXPECT_EQ(a3.bMapped, 1);
    EXPECT_STREQ(a3.szMappedKey, "A4");
    EXPECT_EQ(a3.nMappedId, 9);
    EXPECT_EQ(a3.nMappedWidth, 2100);
    EXPECT_STREQ(a3.szMappedText, "A4");
    EXPECT_EQ(rows[2].bMapped, 0);  // the mapped paper has no text
    EXPECT_EQ(rows[2].nMappedId, 9);

    // The terminating row carries only the row size.
    const PAPERSIZEROW& end = rows[3];
    EXPECT_EQ(end.hd.cbRow, 1004u);
    EXPECT_EQ(end.hd.szKey[0], '\0');
    EXPECT_EQ(end.hd.nId, 0);
    EXPECT_EQ(end.hd.dwIconId, 0u);
    EXPECT_EQ(+mi->nCustomWidthMax, 0);  // no "UserPaper" row
}

TEST_F(ModelListsTest, UserPaperRowSetsTheCustomLimits)
{
    MODELINFO* mi =
        Build("section PaperSize records PaperSize620\n"
              "    userpaper \"Custom\" id=256 width=900 length=1480 max_width=3200 max_length=12000 margins_on=1 "
              "margin_left=41 margin_bottom=44 res_margins_on=1 rm1_res=600 rm1_left=100 rm6_bottom=9 extra_on=1 "
              "extra1=5 extra4=8\n");
    ASSERT_NE(mi, nullptr);
    EXPECT_EQ(+mi->nCustomWidthMin, 900);
    EXPECT_EQ(+mi->nCustomWidthMax, 3200);
    EXPECT_EQ(+mi->nCustomLengthMin, 1480);
    EXPECT_EQ(+mi->nCustomLengthMax, 12000);
    EXPECT_EQ(+mi->aCustomMargin[0], 41);
    EXPECT_EQ(+mi->aCustomMargin[3], 44);
    EXPECT_EQ(+mi->aCustomResMargin[0].nResolution, 600);
    EXPECT_EQ(+mi->aCustomResMargin[0].nLeft, 100);
    EXPECT_EQ(+mi->aCustomResMargin[5].nBottom, 9);
    EXPECT_EQ(+mi->aCustomExtra[0], 5);
    EXPECT_EQ(+mi->aCustomExtra[3], 8);
}

// A record without a name ends the paper list; a "UserPaper" record after it still gives the
// custom limits.
TEST_F(ModelListsTest, NamelessPaperEndsTheListButNotTheCustomLimits)
{
    auto r = CompileModel("section PaperSize records PaperSize620\n"
                          "    A4 \"A4\" id=9 width=2100 length=2970\n"
                          "    Gone \"Gone\" id=10 width=1 length=1\n"
                          "    userpaper \"Custom\" id=256 width=900 length=1480 max_width=3200 max_length=12000\n");
    const vpdc::EntryLayout* gone = r.layout.Section("PaperSize")->Entry("Gone");
    ASSERT_NE(gone, nullptr);
    vpdc::damage::PutU32(r.bytes, gone->offset, 0);  // its name
    MODELINFO* mi = Keep(BuildModelInfo(OpenBytes(r.bytes)));
    ASSERT_NE(mi, nullptr);
    const PAPERSIZEROW* rows = mi->pPaperSize;
    ASSERT_NE(rows, nullptr);
    EXPECT_STREQ(rows[0].hd.szKey, "A4");
    EXPECT_EQ(CountOptionRows(rows), 1u);
    ASSERT_EQ(LocalSize(const_cast<PAPERSIZEROW*>(rows)), 2 * sizeof(PAPERSIZEROW));
    EXPECT_EQ(rows[1].hd.cbRow, sizeof(PAPERSIZEROW));
    EXPECT_EQ(+mi->nCustomWidthMin, 900);
    EXPECT_EQ(+mi->nCustomLengthMax, 12000);
}

// Texts longer than their field are cut to it: keys to 31 characters, display texts to 31 or 47.
TEST_F(ModelListsTest, TextsAreCutToTheirFields)
{
    const std::string longKey = "KeyOfFortyCharactersXXXXXXXXXXXXXXXXXXXX";
    MODELINFO* mi = Build("section MediaType records Tray156\n    " + longKey + " \"" + kLong60 + "\" id=256 info=\"" +
                          std::string(127, 'i') +
                          "\"\n"
                          "section OutputTray records Option148\n    Out \"" +
                          kLong60 +
                          "\" id=1\n"
                          "section FCoverTray strings\n    FCover_Tray1 \"" +
                          kLong60 + "\"\n");
    ASSERT_NE(mi, nullptr);
    EXPECT_EQ(std::string(mi->pMediaType[0].hd.szKey), longKey.substr(0, 31));
    EXPECT_EQ(U8(mi->pMediaType[0].szText), kLong60.substr(0, 31));
    EXPECT_EQ(std::string(mi->pMediaType[0].szInfo), std::string(127, 'i'));
    EXPECT_EQ(U8(mi->pOutputTray[0].szText), kLong60.substr(0, 47));
    EXPECT_EQ(U8(mi->pFCoverTray[0].szText), kLong60.substr(0, 47));
}

// A tray marked as not shown gets no key, id, icon or display text, so the list ends there for
// every reader; its 8-bit text is still copied.
TEST_F(ModelListsTest, HiddenInputTrayEndsTheList)
{
    MODELINFO* mi = Build("section InTray records Tray156\n"
                          "    InTray1 \"Tray 1\" id=257 shown=0 info=\"hidden\"\n"
                          "    InTray2 \"Tray 2\" id=258 info=\"second\"\n");
    ASSERT_NE(mi, nullptr);
    const INTRAYROW* rows = mi->pInTray;
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(CountOptionRows(rows), 0u);
    EXPECT_EQ(rows[0].hd.cbRow, 256u);
    EXPECT_EQ(rows[0].hd.nId, 0);
    EXPECT_EQ(rows[0].hd.dwIconId, 0u);
    EXPECT_EQ(rows[0].szText[0], 0);
    EXPECT_STREQ(rows[0].szInfo, "hidden");
    EXPECT_STREQ(rows[1].hd.szKey, "InTray2");
    // The media-per-tray list follows what the readers see: no trays.
    ASSERT_NE(+mi->pMediaPerTray, nullptr);
    EXPECT_EQ(CountOptionRows(mi->pMediaPerTray), 0u);
    EXPECT_EQ(mi->pMediaPerTray[0].hd.cbRow, 112u);
}

TEST_F(ModelListsTest, MediaPerTray)
{
    MODELINFO* mi = Build("section InTray records Tray156\n"
                          "    InTrayAuto \"Auto\" id=7\n    InTray1 \"Tray 1\" id=257\n    InTray2 \"Tray 2\" id=258\n"
                          "section MediaTypeList_Tray strings\n"
                          "    InTray1 \"exactly the key\"\n"
                          "    MediaTypeList_intray1 \"Tray 1 Media\"\n"
                          "    MediaTypeList_Bypass \"no such tray\"\n");
    ASSERT_NE(mi, nullptr);
    const MEDIATRAYROW* rows = mi->pMediaPerTray;
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(CountOptionRows(rows), 3u);
    EXPECT_STREQ(rows[0].hd.szKey, "InTrayAuto");
    EXPECT_EQ(rows[0].szText[0], 0);
    EXPECT_STREQ(rows[1].hd.szKey, "MediaTypeList_intray1");
    EXPECT_EQ(rows[1].hd.nId, 257);
    EXPECT_EQ(rows[1].hd.cbRow, 112u);
    EXPECT_EQ(U8(rows[1].szText), "Tray 1 Media");
    EXPECT_STREQ(rows[2].hd.szKey, "InTray2");  // no item ends with its key
    EXPECT_EQ(rows[3].hd.cbRow, 112u);

    // Without input trays there is no media-per-tray list.
    MODELINFO* none = Build("section MediaTypeList_Tray strings\n    MediaTypeList_InTray1 \"x\"\n");
    EXPECT_EQ(+none->pMediaPerTray, nullptr);
}

// Cover and insert tray lists take their ids from the all-tray table, which the model's
// ALL_InTray records update; a key in no column gets 0.
TEST_F(ModelListsTest, TrayOptionListsAndTheAllTrayTable)
{
    MODELINFO* mi =
        Build("section ALL_InTray records Tray156\n"
              "    InTray2 \"Tray 2\" id=302 info=\"TRAY2\"\n"
              "    NotABuiltInTray \"x\" id=9\n"
              "section FCoverTray strings\n"
              "    FCover_Auto \"Same as Body\"\n    fcover_tray2 \"Tray 2\"\n    FCover_Tray7 \"no such tray\"\n"
              "section PerPageListPaperSrc strings\n    PPSLCT \"LCT\"\n    PPSPITray2 \"Inserter\"\n"
              "section PIBackCover strings\n    PIBTray1 \"Inserter\"\n");
    ASSERT_NE(mi, nullptr);
    const OPTIONROW* front = mi->pFCoverTray;
    ASSERT_EQ(CountOptionRows(front), 3u);
    EXPECT_EQ(front[0].hd.nId, kTrayIdSameAsBody);
    EXPECT_EQ(front[1].hd.nId, 302);
    EXPECT_EQ(front[2].hd.nId, 0);
    EXPECT_EQ(front[1].hd.cbRow, 144u);
    EXPECT_EQ(front[1].hd.dwIconId, kOptionIconId);
    EXPECT_EQ(U8(front[1].szText), "Tray 2");
    EXPECT_EQ(mi->pPerPagePaperSrc[0].hd.nId, 1000);
    EXPECT_EQ(mi->pPerPagePaperSrc[1].hd.nId, 1002);
    EXPECT_EQ(mi->pPIBackCover[0].hd.nId, 1001);
    EXPECT_EQ(+mi->pBCoverTray, nullptr);

    EXPECT_STREQ(AllInTrayTable()[3].szText, "TRAY2");
    LONG id = -1;
    EXPECT_FALSE(FindTrayIdForKey("CoverTray", "FCover_Tray1", &id));
    EXPECT_FALSE(FindTrayIdForKey("FCoverTray", "PPSTray1", &id));
    EXPECT_EQ(id, -1);
    EXPECT_TRUE(FindTrayIdForKey("perpagelistpapersrc", "ppstray1", &id));
    EXPECT_EQ(id, 257);
    EXPECT_FALSE(FindTrayIdForKey("OHPIntTray", "", &id));  // empty columns match nothing

    // The next model starts again from the built-in ids.
    MODELINFO* next = Build("section FCoverTray strings\n    FCover_Tray2 \"Tray 2\"\n");
    EXPECT_EQ(next->pFCoverTray[0].hd.nId, 258);
    EXPECT_EQ(AllInTrayTable()[3].szText[0], '\0');
}

TEST_F(ModelListsTest, ResolutionRows)
{
    MODELINFO* mi = Build("section Resolution records Resolution32\n"
                          "    600dpi_4bit \"600 dpi\" id=50 horizontal=600 vertical=600 third=4\n"
                          "    1200dpi_1bit \"1200 dpi\" id=60 horizontal=1200 vertical=1200 third=1\n"
                          "    fast \"Fast\" id=70 horizontal=300 vertical=300\n");
    ASSERT_NE(mi, nullptr);
    const RESOLUTIONROW* rows = mi->pResolution;
    ASSERT_EQ(CountOptionRows(rows), 3u);
    for (LONG i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i].hd.nId, i);
        EXPECT_EQ(rows[i].hd.cbRow, 120u);
    }
    EXPECT_EQ(rows[0].nResoH, 600);
    EXPECT_EQ(rows[0].nResoHV, 4);
    EXPECT_EQ(rows[0].nResoBit, 4);
    EXPECT_EQ(rows[1].nResoV, 1200);
    EXPECT_EQ(rows[1].nResoBit, 1);  // the digits of "1200" lie before the sixth character
    EXPECT_EQ(rows[2].nResoBit, 0);
    EXPECT_EQ(U8(rows[1].szText), "1200 dpi");
}

// The other record lists, each with its own tail.
TEST_F(ModelListsTest, RecordListLayouts)
{
    MODELINFO* mi = Build(
        "section OutPaperSize records OutPaperSize320\n"
        "    Same \"Same as Paper\" id=357 text2=\"second\" value312=5 value316=6\n"
        "section TabPaperPaperSize records Option28\n    TabA4 \"A4 Tab\" id=9 value1=2225 value2=2970 value3=125\n"
        "section Collate records Collate156\n    On \"On\" id=1 value=7 info=\"ON\" info2=\"COLLATED\"\n"
        "section Combination records Option148\n    Off \"Off\" id=0 info=\"OFF\"\n    Booklet \"Booklet\" id=1\n"
        "section Folding records Option148\n    Half \"Half\" id=1\n"
        "section Staple records Option148\n    TwoStaplesLeft \"2 Staples\" id=3 info=\"LEFT2\"\n"
        "section OHP_Interleave records Option148\n    Blank \"Blank\" id=1 info=\"BLANK\"\n");
    ASSERT_NE(mi, nullptr);
    const OUTPAPERROW& out = mi->pOutPaperSize[0];
    EXPECT_EQ(out.hd.nId, 357);
    EXPECT_EQ(U8(out.szText2), "Same as Paper");
    EXPECT_EQ(U8(out.szSubText), "second");
    EXPECT_EQ(U8(out.szSubText2), "second");
    EXPECT_EQ(out.nValue312, 5);
    EXPECT_EQ(out.nValue316, 6);
    EXPECT_EQ(mi->pOutPaperSize[1].hd.cbRow, 440u);

    const TABPAPERROW& tab = mi->pTabPaperSize[0];
    EXPECT_EQ(tab.hd.nId, 9);
    EXPECT_EQ(tab.aValue[0], 2225);
    EXPECT_EQ(tab.aValue[2], 125);
    EXPECT_EQ(U8(tab.szText), "A4 Tab");

    const COLLATEROW& collate = mi->pCollate[0];
    EXPECT_EQ(collate.hd.nId, 1);
    EXPECT_EQ(collate.nValue, 7);
    EXPECT_STREQ(collate.szInfo, "ON");
    EXPECT_STREQ(collate.szInfo2, "COLLATED");
    EXPECT_EQ(mi->pCollate[1].hd.cbRow, 180u);

    EXPECT_EQ(mi->pCombination[1].hd.dwIconId, 0u);  // combination and folding rows have no icon
    EXPECT_EQ(mi->pFolding[0].hd.dwIconId, 0u);
    EXPECT_EQ(mi->pCombination[2].hd.cbRow, 240u);
    EXPECT_EQ(mi->pStaple[0].hd.cbRow, 288u);
    EXPECT_STREQ(mi->pStaple[0].szInfo, "LEFT2");
    EXPECT_EQ(mi->pStaple[0].aEdge[0], 0);
    EXPECT_EQ(mi->pOHPInterleave[0].hd.cbRow, 272u);
    EXPECT_STREQ(mi->pOHPInterleave[0].szInfo, "BLANK");
}

// A count that says more than the item array holds gives rows from whatever the offsets read,
// never a read outside the file, and the list stays terminated; only the array slots that lie
// inside the file make rows, so a count of two billion makes a short list, not one as long as
// the file has 4-byte words.
// A damaged entry count does not size the list: the rows end at the first entry that gives no
// name (here the word after the two real entries), whose keyless row ends the list, however many
// entries the count claims.
TEST_F(ModelListsTest, DamagedCountKeepsTheListTerminated)
{
    for (const uint32_t count : {2u, 3u, 5u, 40u, 0x7FFFFFFFu}) {
        auto r =
            CompileModel("section MediaWeight records Option148\n    W1 \"Light\" id=257\n    W2 \"Heavy\" id=258\n");
        const vpdc::SectionLayout& section = *r.layout.Section("MediaWeight");
        vpdc::damage::SetCount(r.bytes, section, count);
        MODELINFO* mi = Keep(BuildModelInfo(OpenBytes(r.bytes)));
        ASSERT_NE(mi, nullptr);
        const MEDIAROW* rows = mi->pMediaWeight;
        ASSERT_NE(rows, nullptr);
        EXPECT_STREQ(rows[0].hd.szKey, "W1") << count;
        EXPECT_STREQ(rows[1].hd.szKey, "W2") << count;
        EXPECT_EQ(CountOptionRows(rows), 2u) << count;
        ASSERT_EQ(LocalSize(const_cast<MEDIAROW*>(rows)), 3 * sizeof(MEDIAROW)) << count;
        EXPECT_EQ(rows[2].hd.cbRow, 240u) << count;
        EXPECT_EQ(rows[2].hd.szKey[0], '\0') << count;
    }
}

// The same for a tray list of strings.
TEST_F(ModelListsTest, DamagedCountKeepsTheTrayListTerminated)
{
    for (const uint32_t count : {2u, 3u, 5u, 40u, 0x7FFFFFFFu}) {
        auto r = CompileModel("section FCoverTray strings\n    FCover_Tray1 \"Tray 1\"\n    FCover_Tray2 \"Tray 2\"\n");
        vpdc::damage::SetCount(r.bytes, *r.layout.Section("FCoverTray"), count);
        MODELINFO* mi = Keep(BuildModelInfo(OpenBytes(r.bytes)));
        ASSERT_NE(mi, nullptr);
        const OPTIONROW* rows = mi->pFCoverTray;
        ASSERT_NE(rows, nullptr);
        EXPECT_EQ(rows[0].hd.nId, 257) << count;
        EXPECT_EQ(rows[1].hd.nId, 258) << count;
        EXPECT_EQ(CountOptionRows(rows), 2u) << count;
        ASSERT_EQ(LocalSize(const_cast<OPTIONROW*>(rows)), 3 * sizeof(OPTIONROW)) << count;
        EXPECT_EQ(rows[2].hd.cbRow, 144u) << count;
    }
}

TEST_F(ModelListsTest, ItemText)
{
    VPDFILE* vf = OpenModel("section Texts strings\n    First \"one\"\n    Empty \"\"\n    Long \"" + kLong60 + "\"\n");
    WCHAR out[8] = {u'x', u'x'};
    EXPECT_TRUE(Vpd_GetItemText(vf, "texts", "FIRST", out, 8));
    EXPECT_EQ(U8(out), "one");
    EXPECT_TRUE(Vpd_GetItemText(vf, "Texts", "Long", out, 8));
    EXPECT_EQ(U8(out), kLong60.substr(0, 7));
    EXPECT_FALSE(Vpd_GetItemText(vf, "Texts", "Empty", out, 8));
    EXPECT_EQ(out[0], 0);
    EXPECT_FALSE(Vpd_GetItemText(vf, "Texts", "Missing", out, 8));
    EXPECT_FALSE(Vpd_GetItemText(vf, "NoSection", "First", out, 8));
}

TEST_F(ModelListsTest, MediaListSet)
{
    VPDFILE* vf = OpenModel(
        "section PaperSize records PaperSize620\n    A4 \"A4\" id=9\n    NoId \"No id\" id=0\n    A3 \"A3\" id=8\n"
        "section MediaType records Tray156\n    Plain \"Plain\" id=256\n"
        "section MediaPrePunched records Option148\n    None \"None\" id=1\n"
        "section MediaTypeList_Size strings\n    MediaTypeList_Size_Unknown \"Unknown size\"\n"
        "section MediaTypeList_Orient strings\n    MediaTypeList_Landscape \"Landscape\"\n"
        "    MediaTypeList_Orient_Unknown \"\"\n"
        "section MediaTypeList_Hole strings\n    MediaTypeList_Hole_Unknown \"Unknown\"\n"
        "section MediaTypeList_Type strings\n    MediaTypeList_Type_Unknown \"Unknown type\"\n");
    MODELINFO* mi = Keep(BuildModelInfo(vf));
    MEDIALISTSET* set = BuildMediaListSet(vf, mi);
    ASSERT_NE(set, nullptr);
    // Sizes: paper rows up to the first id 0, then the unknown row.
    ASSERT_EQ(CountOptionRows(set->pSizes), 2u);
    EXPECT_STREQ(set->pSizes[0].hd.szKey, "A4");
    EXPECT_EQ(set->pSizes[0].hd.nId, 9);
    EXPECT_EQ(set->pSizes[0].hd.cbRow, 144u);
    EXPECT_STREQ(set->pSizes[1].hd.szKey, "MediaTypeList_Size_Unknown");
    EXPECT_EQ(set->pSizes[1].hd.nId, -1);
    EXPECT_EQ(U8(set->pSizes[1].szText), "Unknown size");
    // Orientations: only the rows the section gives a text.
    ASSERT_EQ(CountOptionRows(set->pOrientations), 1u);
    EXPECT_EQ(set->pOrientations[0].hd.nId, 2);
    // Media types, pre-punched (unknown id 255), weights and colours without a model list.
    ASSERT_EQ(CountOptionRows(set->pTypes), 2u);
    EXPECT_EQ(set->pTypes[1].hd.nId, -1);
    ASSERT_EQ(CountOptionRows(set->pPrePunched), 2u);
    EXPECT_EQ(set->pPrePunched[1].hd.nId, 255);
    EXPECT_EQ(CountOptionRows(set->pWeights), 0u);
    EXPECT_EQ(set->pWeights[0].hd.cbRow, 144u);
    EXPECT_EQ(CountOptionRows(set->pColors), 0u);
    FreeMediaListSet(set);
    FreeMediaListSet(nullptr);
}

}  // namespace
