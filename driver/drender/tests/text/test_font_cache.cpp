// The downloaded-font cache: names, look-up and registration, code sets, the ring of 200 fonts and
// the removal of downloaded fonts by the job.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "drender/job/job_engine.h"
#include "drender/job/writer_reset.h"
#include "drender/tests/xl_test_kit.h"
#include "drender/text/font_cache.h"
#include "drender/xl/xl_encoder.h"
#include "drender/xl/xl_tables.h"
#include "pxl/pxl_reader.h"

namespace {

using xltest::Hex;

// Each test drives the cache through pdev and checks two things: the slot state in pdev->text and
// the RemoveFont operators in the output. Reading the output consumes it, so a check covers just
// what was written since the one before.
class FontCache : public xltest::PdevTest {
protected:
    using Names = std::vector<std::string>;

    pxl::Stream Parsed()
    {
        pxl::Stream s;
        const std::string out = TakePrinted();
        pxl::Result r = pxl::ParseOperators(out, s);
        EXPECT_TRUE(r.ok) << r.error << " in " << Hex(out);
        return s;
    }
    // The font names of the RemoveFont operators written since the last call.
    Names Removed()
    {
        // An operator without a FontName becomes "(none)", so a comparison of names fails instead
        // of a null attribute being read.
        Names names;
        const pxl::Stream s = Parsed();
        for (const pxl::Operator* op : s.All("RemoveFont")) {
            const pxl::Attribute* name = op->Find(pxl::AttributeId("FontName"));
            names.push_back(name ? name->value.bytes : "(none)");
        }
        return names;
    }
    // The cache block is read as an array of DLFONTSLOT. Neither the index nor the block is
    // checked, so call this only while pFontCacheBlock exists.
    const DLFONTSLOT* Slot(WORD i) const { return reinterpret_cast<const DLFONTSLOT*>(pdev->xl.pFontCacheBlock) + i; }
    // Registers an outline font of family "F" and font id `id`.
    int Outline(LONG id, BYTE style = 0, LONG glyphIndex = 0)
    {
        // A result of 0 means the font was not found and is now registered and current; 1 means it
        // was found and made current. The final FALSE selects an outline font; the bitmap tests
        // pass TRUE.
        return FontCache_Find(pdev, "F", id, style, glyphIndex, FALSE);
    }
};

TEST(FontCacheName, DeviceNames)
{
    struct Case {
        LONG id;
        const char* family;
        std::string name;
    };
    const std::string longFamily(80, 'x');
    // The id is padded to eight characters. A sign takes one of them, so -5 gives -0000005, while
    // a nine-digit id is kept whole. The prefix for id 7 is 10 characters long, so 53 characters
    // of the 80-character family remain, 63 in all.
    const Case cases[] = {
        {123, "Arial", "BP00000123Arial"},
        {0, "", "BP00000000"},
        {932 + 77, "MS Mincho", "BP00001009MS Mincho"},
        {123456789, "A", "BP123456789A"},
        {-5, "A", "BP-0000005A"},
        {7, longFamily.c_str(), "BP00000007" + std::string(53, 'x')},
    };
    for (const Case& c : cases) {
        char name[kFontNameSize];
        FontCache_FontName(c.id, c.family, name);
        EXPECT_EQ(std::string(name), c.name);
    }
}

TEST_F(FontCache, OutlineFontsFoundByStyleAndGlyphIndexFlag)
{
    // The look-up registers the font as it misses, which is why the slot count and the current
    // slot and record are already set after this one call.
    EXPECT_EQ(Outline(10), 0) << "new: the caller downloads the header";
    EXPECT_EQ(pdev->text.wSlotCount, 1);
    EXPECT_EQ(pdev->text.wCurSlot, 0);
    EXPECT_EQ(pdev->text.wCurRecord, 0);
    EXPECT_EQ(std::string(Slot(0)->szName), "BP00000010F");
    EXPECT_EQ(Outline(11), 0);
    EXPECT_EQ(pdev->text.wCurSlot, 1);
    EXPECT_EQ(Outline(10), 1) << "on the device";
    EXPECT_EQ(pdev->text.wCurSlot, 0);
    // Two misses and a hit under distinct names write no removal; only a clash of names or an
    // eviction does.
    EXPECT_EQ(Removed(), Names{});

    // Glyph-index text after character text in the same font makes a second slot of that name; the
    // device's font of that name is removed first, so the name is never defined twice.
    EXPECT_EQ(Outline(10, 0, 1), 0);
    // Slot 0 has been emptied, yet the new record goes to slot 2: the freed place is not reused
    // here, and the count rises from 2 to 3.
    EXPECT_EQ(pdev->text.wSlotCount, 3);
    EXPECT_EQ(pdev->text.wCurSlot, 2);
    EXPECT_EQ(std::string(Slot(2)->szName), "BP00000010F");
    EXPECT_EQ(Slot(0)->wRecords, 0) << "the first one is forgotten";
    EXPECT_EQ(Removed(), Names{"BP00000010F"});
    EXPECT_EQ(Outline(10, 0, 1), 1);
    EXPECT_EQ(Outline(10, 0, 0), 0) << "the character-text variant was removed";
    EXPECT_EQ(Removed(), Names{"BP00000010F"});
    EXPECT_EQ(Outline(10, 2, 0), 0) << "another style";
    EXPECT_EQ(Removed(), Names{"BP00000010F"});
    EXPECT_EQ(Outline(11), 1) << "other fonts stay";
}

TEST_F(FontCache, BitmapFontsFoundByFontId)
{
    EXPECT_EQ(FontCache_Find(pdev, "F", 20, 0, 0, TRUE), 0);
    // For a bitmap font the id decides the match: style 4 and flag 1 still find the record that
    // was made with 0 and 0.
    EXPECT_EQ(FontCache_Find(pdev, "F", 20, 4, 1, TRUE), 1) << "style and flag do not matter";
    EXPECT_EQ(Slot(0)->ppRecords[0]->lFontId, 20);
    EXPECT_EQ(FontCache_Find(pdev, "F", 21, 0, 0, TRUE), 0);
    EXPECT_EQ(pdev->text.wSlotCount, 2);

    // An outline font of the same name: the bitmap font leaves the device before it is defined.
    EXPECT_EQ(Outline(20), 0);
    EXPECT_EQ(Removed(), Names{"BP00000020F"});
    EXPECT_EQ(FontCache_Find(pdev, "F", 20, 0, 0, TRUE), 0);
    EXPECT_EQ(Removed(), Names{"BP00000020F"});
    // Fonts 20 and 21 made the count 2. The outline font and then the returning bitmap font are
    // two more registrations under one name, but they add just one slot between them.
    EXPECT_EQ(pdev->text.wSlotCount, 3) << "the emptied slot's name takes the record";
    EXPECT_EQ(pdev->text.wCurSlot, 2);
    EXPECT_EQ(Slot(2)->wRecords, 1);

    // No slot array: nothing registered, nothing current.
    XL_FreeFontCacheBlock(pdev);
    EXPECT_EQ(FontCache_Find(pdev, "F", 30, 0, 0, TRUE), 0);
    EXPECT_EQ(FontCache_Register(pdev, "F", 30, 0, 0, kFontCacheNone, TRUE), 0);
    EXPECT_TRUE(XL_EnsureFontCacheBlock(pdev));
    // The count was 3 before the block was freed. It is 0 after the block is made again, so the
    // old counters do not outlive the array and the two calls in between left nothing behind.
    EXPECT_EQ(pdev->text.wSlotCount, 0);
    EXPECT_EQ(pdev->text.wCurSlot, kFontCacheNone);
}

TEST_F(FontCache, CodesAreMarkedOncePerRecord)
{
    EXPECT_EQ(XLFont_TestAndSetDownloaded(pdev, nullptr, "x", 65), 0) << "no font: nothing marked";
    // The repeated call still returns 0, which shows that the first one recorded nothing while no
    // font was current.
    EXPECT_EQ(XLFont_TestAndSetDownloaded(pdev, nullptr, "x", 65), 0);
    Outline(1);
    struct Case {
        WORD code;
        WORD word;
        DWORD bit;
    };
    // A code's word is code / 32, and its bit is counted from the top of that word. Code 33 is
    // word 1, bit 1, so 0x80000000 >> 1 = 0x40000000; code 0xFFFF is the lowest bit of word 2047.
    const Case cases[] = {{0, 0, 0x80000000}, {31, 0, 0x00000001}, {33, 1, 0x40000000}, {0xFFFF, 2047, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(XLFont_TestAndSetDownloaded(pdev, nullptr, "x", c.code), 0) << c.code;
        EXPECT_EQ(XLFont_TestAndSetDownloaded(pdev, nullptr, "x", c.code), 1) << c.code;
        EXPECT_TRUE(Slot(0)->ppRecords[0]->adwCodes[c.word] & c.bit) << c.code;
    }
    // Codes 0 and 31 share word 0, so marking the second must keep the bit of the first.
    EXPECT_EQ(Slot(0)->ppRecords[0]->adwCodes[0], 0x80000001u);
    Outline(2);
    EXPECT_EQ(XLFont_TestAndSetDownloaded(pdev, nullptr, "x", 0), 0) << "each font has its own codes";
    // Marks go to the current record, so font 1 has to be looked up again before its code 0 is
    // tested.
    Outline(1);
    EXPECT_EQ(XLFont_TestAndSetDownloaded(pdev, nullptr, "x", 0), 1);
}

TEST_F(FontCache, TheTwoHundredAndFirstFontEvictsTheFirst)
{
    for (LONG id = 1; id <= 200; ++id) {
        ASSERT_EQ(Outline(id), 0) << id;
    }
    EXPECT_EQ(pdev->text.wSlotCount, 200);
    EXPECT_EQ(pdev->text.wNextSlot, 0) << "the ring wrapped";
    EXPECT_EQ(Removed(), Names{});
    // This hit does not renew font 1's place in the ring: it is still the first to go when font
    // 201 arrives, because eviction follows the order of registration and not of use.
    EXPECT_EQ(Outline(1), 1);
    EXPECT_EQ(Outline(200), 1);
    EXPECT_EQ(pdev->text.wCurSlot, 199);

    EXPECT_EQ(Outline(201), 0);
    EXPECT_EQ(Removed(), Names{"BP00000001F"});
    EXPECT_EQ(pdev->text.wSlotCount, 200);
    EXPECT_EQ(pdev->text.wCurSlot, 0) << "the first one's slot";
    EXPECT_EQ(std::string(Slot(0)->szName), "BP00000201F");
    EXPECT_EQ(Outline(202), 0);
    EXPECT_EQ(Removed(), Names{"BP00000002F"});
    // Font 1 comes back as a new font in the next slot of the ring, number 2, which held font 3.
    // Font 4 is then the oldest one left.
    EXPECT_EQ(Outline(1), 0) << "gone: sent again, evicting the third";
    EXPECT_EQ(Removed(), Names{"BP00000003F"});
    EXPECT_EQ(Outline(4), 1);
}

TEST_F(FontCache, RemovalWritesRemoveFontPerRecordAndForgetsEverything)
{
    FontCache_Find(pdev, "F", 5, 0, 0, TRUE);
    // The slot index 0 puts font id 6 into the slot named for font 5. Both records therefore leave
    // under the name BP00000005F, which appears twice in the expected list.
    ASSERT_EQ(FontCache_Register(pdev, "F", 6, 0, 0, 0, TRUE), 1) << "a second record in slot 0";
    EXPECT_EQ(pdev->text.wCurRecord, 1);
    Outline(7);
    XLFont_TestAndSetDownloaded(pdev, nullptr, "x", 65);
    // The writer's remembered font, character scale and angle are set beforehand, so that the
    // checks after the removal can tell a reset from values that were empty all along.
    pdev->text.dwFontId = 7;
    std::strcpy(pdev->text.szFontName, "BP00000007F");
    XL_SetCharScale(pdev, 1000000, 1000000);
    XL_SetCharAngle(pdev, 90);
    TakePrinted();

    XL_RemoveDownloadedFonts(pdev);
    EXPECT_EQ(Removed(), (Names{"BP00000005F", "BP00000005F", "BP00000007F"}));
    EXPECT_EQ(pdev->text.wSlotCount, 0);
    EXPECT_EQ(pdev->text.wNextSlot, 0);
    EXPECT_EQ(pdev->text.wCurSlot, kFontCacheNone);
    EXPECT_EQ(pdev->text.wCurRecord, kFontCacheNone);
    EXPECT_EQ(pdev->text.dwFontId, 0u);
    EXPECT_EQ(pdev->text.szFontName[0], 0);
    EXPECT_NE(pdev->xl.pFontCacheBlock, nullptr) << "the slot array stays";
    XL_SetCharScale(pdev, 1000000, 1000000);
    XL_SetCharAngle(pdev, 90);
    // The scale and angle equal the ones set before the removal. They are written again only
    // because the removal made the writer forget them.
    EXPECT_EQ(Parsed().Names(), (Names{"SetCharScale", "SetCharAngle"}));

    EXPECT_EQ(Outline(7), 0) << "the header goes again";
    EXPECT_EQ(XLFont_TestAndSetDownloaded(pdev, nullptr, "x", 65), 0) << "and every character";
    XL_RemoveDownloadedFonts(pdev);
    XL_RemoveDownloadedFonts(pdev);
    EXPECT_EQ(Removed(), Names{"BP00000007F"}) << "once only";
    // A null device must be accepted; the test only needs the call to return.
    XL_RemoveDownloadedFonts(nullptr);
}

// The job removes the downloaded fonts at the page reset of bitmap download and at the document's
// end, before EndSession; the slot array goes with the document.
TEST_F(FontCache, JobRemovesDownloadedFonts)
{
    settings->nFontDownLoad = kFontDownloadBitmap;
    Job_FirstPage(pdev);
    Job_PageBegin(pdev);
    FontCache_Find(pdev, "F", 8, 0, 0, TRUE);
    // Whatever the page start and the registration wrote is dropped, so the RemoveFont seen next
    // comes from Job_PageEnd.
    TakePrinted();
    Job_PageEnd(pdev);
    EXPECT_EQ(Removed(), Names{"BP00000008F"});
    EXPECT_EQ(pdev->text.wSlotCount, 0);

    settings->nFontDownLoad = 0;
    Job_PageBegin(pdev);
    Outline(9);
    Job_PageEnd(pdev);
    EXPECT_EQ(Removed(), Names{}) << "outline fonts stay for the next page";
    Job_PageBegin(pdev);
    EXPECT_EQ(Outline(9), 1);
    Job_PageEnd(pdev);
    TakePrinted();
    Job_DocumentEnd(pdev);
    const Names ops = Parsed().Names();
    const auto remove = std::find(ops.begin(), ops.end(), "RemoveFont");
    const auto end = std::find(ops.begin(), ops.end(), "EndSession");
    // RemoveFont has to be present before its position is compared, since a missing one would give
    // the end of the list.
    ASSERT_NE(remove, ops.end()) << testing::PrintToString(ops);
    EXPECT_LT(remove - ops.begin(), end - ops.begin()) << testing::PrintToString(ops);
    EXPECT_EQ(pdev->xl.pFontCacheBlock, nullptr);
}

// The writer state's resets: a new surface replaces the slot array (its fonts forgotten, nothing
// written), a disabled surface frees it.
TEST_F(FontCache, SurfaceResetsReplaceAndFreeTheSlots)
{
    for (LONG id = 1; id <= 25; ++id) {
        Outline(id);
    }
    pdev->text.dwFontId = 3;
    XL_ResetWriterState(pdev, nullptr, kXlPhaseEnableSurface);
    EXPECT_EQ(pdev->text.wSlotCount, 0);
    EXPECT_EQ(pdev->text.wCurSlot, kFontCacheNone);
    EXPECT_EQ(pdev->text.dwFontId, 0u);
    // The result 0 shows that the old font 1 is forgotten, and the registration also shows that a
    // usable slot array is in place after the reset.
    EXPECT_EQ(Outline(1), 0);
    EXPECT_EQ(Removed(), Names{});
    XL_ResetWriterState(pdev, nullptr, kXlPhaseDisableSurface);
    EXPECT_EQ(pdev->xl.pFontCacheBlock, nullptr);
}

}  // namespace
