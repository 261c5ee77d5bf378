// The watermark at the end of a page, drawn on a printer DC of the recording test driver: the
// renderer's side of the escapes (the PDEV copy, the drawing bracket) is answered by the driver's
// hook, and the GDI calls the page receives are read back from the platform's call recorder.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/model/model_info.h"
#include "common/settings/oemdev.h"
#include "common/system/render_escapes.h"
#include "duicore/docevents/watermark.h"
#include "duicore/docevents/watermark_draw.h"
#include "platctl/gdi_control.h"
#include "testkit/recdrv.h"
#include "testkit/testkit.h"

namespace {

// ---------------------------------------------------------------- colours and centres

TEST(WmkColour, GreyscaleWeighsTheChannels)
{
    // The weights apply to the sum of the channels before the division: white gives 255 x (30 + 59
    // + 11) / 100 = 255, while truncating each channel first would give 76 + 150 + 28 = 254. Of
    // the modes tried here, 1 turns the colour grey; 0 and 2 keep its channels.
    struct Case {
        COLORREF color;
        BYTE mode;
        COLORREF expected;
    };
    const Case cases[] = {
        {RGB(255, 0, 0), 1, RGB(76, 76, 76)},         // 30 % of 255
        {RGB(0, 255, 0), 1, RGB(150, 150, 150)},      // 59 %
        {RGB(0, 0, 255), 1, RGB(28, 28, 28)},         // 11 %
        {RGB(255, 255, 255), 1, RGB(255, 255, 255)},  //
        {RGB(0, 0, 0), 1, RGB(0, 0, 0)},              //
        {0xFF0000FF, 1, RGB(76, 76, 76)},             // the chooser's top byte plays no part
        {0xFF0000FF, 0, RGB(255, 0, 0)},              // colour: the top byte is dropped
        {RGB(12, 34, 56), 2, RGB(12, 34, 56)},        //
    };
    for (const Case& c : cases) {
        // The mode is cast to int because a BYTE would be streamed as a character.
        EXPECT_EQ(WmkTextColor(c.color, c.mode), c.expected) << std::hex << c.color << " mode " << int{c.mode};
    }
}

TEST(WmkCentre, PercentOfHalfThePageYUpwards)
{
    // The centre is half the page plus that percentage of the half, with y subtracted: (50, -50)
    // on 2000 x 1000 gives 1000 + 500 = 1500 and 500 + 250 = 750. Both inputs are signed, and 100
    // percent puts the centre on the page's edge, so half of the stamp lies beyond it.
    struct Case {
        LONG px, py, w, h, x, y;
    };
    const Case cases[] = {
        {0, 0, 2000, 1000, 1000, 500},      //
        {100, 100, 2000, 1000, 2000, 0},    // right edge, top
        {-100, -100, 2000, 1000, 0, 1000},  // left edge, bottom
        {50, -50, 2000, 1000, 1500, 750},   //
        {100, 100, 2001, 1001, 2000, 0},    // half an odd page is truncated
        {33, 0, 1000, 1000, 665, 500},      // 33 x 500 / 100 = 165
    };
    for (const Case& c : cases) {
        const POINT p = WmkSingleCentre(POINT{c.px, c.py}, c.w, c.h);
        EXPECT_EQ(p.x, c.x) << c.px << ", " << c.py;
        EXPECT_EQ(p.y, c.y) << c.px << ", " << c.py;
    }
}

TEST(WmkTiles, CellIsTheTurnedBoxPlusAMargin)
{
    // Each expected side is twice the turned box's half side plus 200. At 45 degrees the farthest
    // corner is (200 + 100) x 0.707 = 212, so 2 x 212 + 200 = 624. With a frame, (400 + 20) x 0.75
    // = 315 gives 2 x 315 + 200 = 830; the 20 is half the pen of 40, which adds nothing when there
    // is no frame.
    struct Case {
        int angle;
        LONG width, height;
        WORD frame, pen;
        LONG cx, cy;
    };
    const Case cases[] = {
        {0, 400, 200, 0, 40, 600, 400},   // half sides 200 x 100
        {90, 400, 200, 0, 40, 400, 600},  //
        {45, 400, 200, 0, 0, 624, 624},   // corners at (-70, 212), (212, -70), (70, -212), (-212, 70)
        {0, 400, 200, 3, 40, 830, 530},   // framed: (400 + 20) x 0.75 and (200 + 20) x 0.75
        {0, 400, 200, 2, 40, 830, 530},   //
        {0, 100, 200, 3, 0, 500, 500},    // a narrow text takes the height's half side both ways
        {0, 100, 200, 1, 0, 400, 400},    // frame 1 is no frame
    };
    for (const Case& c : cases) {
        WmkStamp s;
        s.angle = c.angle;
        // The stamp carries the angle and the turn derived from it, and both must describe the
        // same direction.
        s.turn = WmkTurnOf(c.angle);
        s.width = c.width;
        s.height = c.height;
        s.frame = c.frame;
        s.penWidth = c.pen;
        const SIZE cell = WmkTileCell(s);
        EXPECT_EQ(cell.cx, c.cx) << c.angle << " frame " << c.frame;
        EXPECT_EQ(cell.cy, c.cy) << c.angle << " frame " << c.frame;
    }
}

// ---------------------------------------------------------------- a page of the recording driver

const char16_t kPrinter[] = u"Watermark recorder";
// Has a bold face of its own, so the bold styles draw it with a single text call.
const char16_t kArial[] = u"Arial";
// A face with no bold of its own (the bold is simulated by the platform).
const char16_t kGothic[] = u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF";

// One call of the page as the recorder saw it.
struct Call {
    // Held by value, so calls kept from one recording can still be compared after the next one
    // starts, as the bold test does with its plain stroke.
    std::string name;
    RECT bounds;
    COLORREF textColor;
    // Characters for a text call (5 for DRAFT), points for a Polyline.
    int count;
};

// Gives each test an open page on the recording printer and a PDEV image to edit. A test changes
// the image through Oem() and PdevSet(), calls EndPageWatermark, which fetches the image through
// the hook, and then reads the page's calls with Calls() and the drawing switch's values from
// bracket. Tests of DrawWmkSingle and DrawWmkTiled pass a stamp from SelectStamp() directly and
// need no PDEV.
class WatermarkPageTest : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        ASSERT_TRUE(driver.Loaded());
        // The options are read, changed and written back, so those not named here keep their
        // values.
        RECDRV_OPTIONS o = driver.Options();
        o.dpi = 600;
        o.width = 2400;
        o.height = 1800;
        driver.SetOptions(o);
        // The printer has to exist before CreateDCW can open it by name.
        ASSERT_FALSE(testkit::MakeRecordingPrinter(kPrinter).empty());
        driver.SetHook([this](RECDRV_CALL& c) { Answer(c); });
        // Sized before Oem() is used, since that reference points into this buffer. Zero is the
        // starting value of whatever is not set below: angle 0, position (0, 0), no N-up, colour
        // mode 0 and no first-page limit.
        pdev.assign(kPdevCopyBytes, 0);
        OEMDEV& oem = Oem();
        oem.bWmk = 1;
        oem.nResoV = 600;
        WMINFO& wm = oem.WmkInfo;
        SetText(wm.szWmkStr, u"DRAFT");
        SetText(wm.szFontName, kArial);
        wm.nStyle = 1;
        // Points become pixels through nResoV: 36 x 600 / 72 = 300.
        wm.wSize = 36;  // 300 pixels
        wm.crColor = RGB(0, 0, 255);
        // Frame 1 draws no outline, so a page has just its text call unless a test picks another
        // frame.
        wm.wFrame = 1;
        // The printable area is smaller than the 2400 x 1800 surface, so a stamp centred on the
        // surface by mistake would land at (1200, 900) instead of (1000, 700).
        PdevSet<LONG>(kPdevPrintableWidth, 2000);
        PdevSet<LONG>(kPdevPrintableHeight, 1400);
        PdevSet<WORD>(kPdevPageNumber, 1);
        dc = CreateDCW(nullptr, kPrinter, nullptr, nullptr);
        ASSERT_NE(dc, nullptr);
        DOCINFOW di{sizeof(DOCINFOW), u"Watermark", nullptr, nullptr, 0};
        ASSERT_GT(StartDocW(dc, &di), 0);
        ASSERT_GT(StartPage(dc), 0);
        // Recording begins once the page is open. Starting it again empties the record, which is
        // how the loops below count the calls of one case at a time.
        ZPlat_GdiRecord(dc, TRUE);
    }
    void TearDown() override
    {
        // SetUp can stop at a failed assertion before the DC exists.
        if (dc) {
            EndPage(dc);
            EndDoc(dc);
            DeleteDC(dc);
        }
        // The hook captures this fixture, so it is removed once the DC's last calls have gone
        // through it.
        driver.SetHook({});
        PlatformTest::TearDown();
    }

    template <size_t N>
    static void SetText(WCHAR (&field)[N], const char16_t* text)
    {
        // Cases reuse the same field, and the loop below does not copy the terminator. Without the
        // clearing, "Arial" written over "No Such Face" would read "Arialch Face".
        std::memset(field, 0, sizeof field);
        // Stops one short of the array's size, so a text that is too long is cut and still ends in
        // a zero.
        for (size_t i = 0; text[i] && i + 1 < N; ++i) {
            field[i] = text[i];
        }
    }
    // A live view into the image: writes take effect at the next ESC_GETPDEV. The reference is
    // valid until pdev is resized or reassigned.
    OEMDEV& Oem() { return *reinterpret_cast<OEMDEV*>(pdev.data() + kPdevOemDev); }
    // Callers name T, because the type sets how many bytes are written: a plain 1 would be stored
    // as a four-byte int even where the field is a WORD. Copying bytes also leaves the offset free
    // of alignment needs.
    template <class T>
    void PdevSet(size_t offset, T value)
    {
        std::memcpy(pdev.data() + offset, &value, sizeof value);
    }

    // The renderer's side: the PDEV copy and the drawing bracket.
    void Answer(RECDRV_CALL& c)
    {
        if (c.index != INDEX_DrvEscape) {
            return;
        }
        if (static_cast<ULONG>(c.iEsc) == ESC_GETPDEV) {
            // An unreadable PDEV or a buffer that is too small leaves the output and the result as
            // they came, which is how the failure case makes the read fail.
            if (pdevReadable && c.pvOut && c.cjOut >= kPdevCopyBytes) {
                std::memcpy(c.pvOut, pdev.data(), kPdevCopyBytes);
                c.result = 1;
            }
        } else if (static_cast<ULONG>(c.iEsc) == ESC_SETWMARKDRAW && c.pvIn && c.cjIn >= 4) {
            LONG v = 0;
            std::memcpy(&v, c.pvIn, sizeof v);
            // Noted before the answer is chosen, so a refused value is in the list too: a refused
            // open leaves {1}.
            bracket.push_back(v);
            // 1 opens the bracket and another value closes it; each has its own refusal flag, and
            // a result of 0 is the refusal.
            c.result = (v == 1 ? refuseOpen : refuseClose) ? 0 : 1;
        }
    }

    // Keeps the order in which the calls were made, which the bold test relies on when it matches
    // strokes by index.
    std::vector<Call> Calls(const std::string& name) const
    {
        std::vector<Call> out;
        const int n = ZPlat_GdiRecordCount(dc);
        for (int i = 0; i < n; ++i) {
            ZPLAT_GDI_RECORD r{};
            ZPlat_GdiGetRecord(dc, i, &r);
            if (name == r.call) {
                out.push_back(Call{r.call, r.bounds, r.textColor, r.count});
            }
        }
        return out;
    }
    // The middle of a call's box.
    static POINT Middle(const Call& c)
    {
        // Integer division can lose half a pixel, which is one reason ExpectNear allows a
        // difference of one.
        return POINT{(c.bounds.left + c.bounds.right) / 2, (c.bounds.top + c.bounds.bottom) / 2};
    }
    void ExpectNear(POINT p, LONG x, LONG y, const std::string& what) const
    {
        EXPECT_NEAR(p.x, x, 1) << what;
        EXPECT_NEAR(p.y, y, 1) << what;
    }

    // A stamp of the selected font (Arial, 300 pixels) with the given box, at angle 0.
    WmkStamp SelectStamp(LONG width, LONG height, int angle = 0)
    {
        // The negative height asks for a character height of 300 pixels rather than a cell height,
        // and GDI takes angles in tenths of a degree. The font stays selected until
        // DeselectStamp(); a second SelectStamp() before that would overwrite the handles and lose
        // the first font.
        font = CreateFontW(-300, 0, angle * 10, angle * 10, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, kArial);
        oldFont = SelectObject(dc, font);
        SetTextAlign(dc, TA_LEFT | TA_BASELINE);
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        WmkStamp s;
        // The stamp points at the fixture's own array, so it must not outlive the fixture.
        s.text = text;
        s.length = 5;
        s.angle = angle;
        s.turn = WmkTurnOf(angle);
        // The box is the caller's and not the measured text's, so the expected frames and cells
        // can be worked out from round numbers.
        s.width = width;
        s.height = height;
        s.descent = tm.tmDescent;
        s.penWidth = 1;
        return s;
    }
    void DeselectStamp()
    {
        // A font must be out of the DC before it is deleted.
        SelectObject(dc, oldFont);
        DeleteObject(font);
    }

    testkit::RecordingDriver driver;
    std::vector<BYTE> pdev;
    bool pdevReadable = true;
    bool refuseOpen = false;
    bool refuseClose = false;
    // The values sent with ESC_SETWMARKDRAW, in order; a page drawn normally leaves {1, 0}.
    std::vector<LONG> bracket;
    HDC dc = nullptr;
    HFONT font = nullptr;
    HGDIOBJ oldFont = nullptr;
    const WCHAR text[6] = u"DRAFT";
};

// ---------------------------------------------------------------- which pages and sheets

TEST_F(WatermarkPageTest, FirstPageOnlyFollowsTheSheetOrTheSide)
{
    // One page a sheet is judged by the sides already done: page 3 of a device booklet with none
    // done still counts as first. N-up and the driver's booklet are judged by the page number
    // instead: page 1 is drawn with 3 sides done, and page 5 is not with 0.
    struct Case {
        const char* what;
        BYTE nup, nupCode, duplex;
        bool driverBooklet;
        WORD page;
        DWORD sides;
        BYTE firstOnly;
        bool drawn;
    };
    const Case cases[] = {
        {"first side", 0, 0, 1, false, 1, 0, 1, true},
        {"second side", 0, 0, 1, false, 2, 1, 1, false},
        {"second side, every page", 0, 0, 1, false, 2, 1, 0, true},
        {"4-up, the sheet with page 1", 1, 2, 1, false, 1, 3, 1, true},
        {"4-up, the sheet with page 5", 1, 2, 1, false, 5, 0, 1, false},
        {"4-up, page 2 of the first sheet", 1, 2, 1, false, 2, 0, 1, false},
        {"driver booklet, page 1", 0, 0, 3, true, 1, 4, 1, true},
        {"driver booklet, page 3", 0, 0, 3, true, 3, 0, 1, false},
        {"device booklet counts sides", 0, 0, 3, false, 3, 0, 1, true},
    };
    // The driver's booklet takes both duplex 3 and a model with this feature. The device booklet
    // cases use the same duplex value with no model.
    MODELINFO booklet{};
    booklet.aFeature[MF_BookletPrint] = 1;
    for (const Case& c : cases) {
        OEMDEV& oem = Oem();
        oem.bNup = c.nup;
        oem.nNup = c.nupCode;
        oem.nDuplex = c.duplex;
        oem.WmkInfo.bFstPg = c.firstOnly;
        PdevSet<WORD>(kPdevPageNumber, c.page);
        PdevSet<DWORD>(kPdevSides, c.sides);
        bracket.clear();
        ZPlat_GdiRecord(dc, TRUE);
        // A page passed over is a success as well: the result is 0, and the bracket is not opened.
        EXPECT_EQ(EndPageWatermark(dc, c.driverBooklet ? &booklet : nullptr), 0) << c.what;
        EXPECT_EQ(Calls("ExtTextOutW").size(), c.drawn ? 1u : 0u) << c.what;
        EXPECT_EQ(bracket, c.drawn ? std::vector<LONG>({1, 0}) : std::vector<LONG>()) << c.what;
    }
}

TEST_F(WatermarkPageTest, PagesAcrossTheSheetSwapWidthAndHeight)
{
    // The printable area is 2000 x 1400; the stamp is centred on the page.
    struct Case {
        const char* what;
        BYTE nup, nupCode, duplex;
        bool driverBooklet;
        LONG x, y;
    };
    // The first row has an N-up code but N-up switched off, so the code must have no effect. The
    // rows that swap are centred in 1400 x 2000, at (700, 1000).
    const Case cases[] = {
        {"one page a sheet", 0, 1, 1, false, 1000, 700},
        {"2-up", 1, 1, 1, false, 700, 1000},
        {"4-up", 1, 2, 1, false, 1000, 700},
        {"6-up", 1, 3, 1, false, 700, 1000},
        {"driver booklet", 0, 0, 3, true, 700, 1000},
        {"device booklet", 0, 0, 3, false, 1000, 700},
    };
    MODELINFO booklet{};
    booklet.aFeature[MF_BookletPrint] = 1;
    for (const Case& c : cases) {
        Oem().bNup = c.nup;
        Oem().nNup = c.nupCode;
        Oem().nDuplex = c.duplex;
        ZPlat_GdiRecord(dc, TRUE);
        EXPECT_EQ(EndPageWatermark(dc, c.driverBooklet ? &booklet : nullptr), 0) << c.what;
        const std::vector<Call> texts = Calls("ExtTextOutW");
        ASSERT_EQ(texts.size(), 1u) << c.what;
        ExpectNear(Middle(texts[0]), c.x, c.y, c.what);
    }
}

TEST_F(WatermarkPageTest, PositionAtFullPercentIsTheRightEdgeAndTop)
{
    // Worked from the 2000 x 1400 area: 1000 + 1000 = 2000 across and 700 - 700 = 0 down.
    Oem().WmkInfo.ptWmkPos = POINT{100, 100};
    EXPECT_EQ(EndPageWatermark(dc, nullptr), 0);
    const std::vector<Call> texts = Calls("ExtTextOutW");
    ASSERT_EQ(texts.size(), 1u);
    ExpectNear(Middle(texts[0]), 2000, 0, "(100, 100)");
    EXPECT_EQ(texts[0].textColor, RGB(0, 0, 255));
    EXPECT_EQ(texts[0].count, 5);
}

// A right-to-left watermark reads right: the page gets the Hebrew text's glyphs in visual order
// (the last letter leftmost) and the Arabic text's in their joined forms (dal and teh marbuta,
// which follow letters that join to neither side, in their own forms), centred as any text is.
TEST_F(WatermarkPageTest, RightToLeftTextIsDrawnInVisualOrder)
{
    struct Case {
        const char16_t* text;
        const char16_t* face;
        std::u16string shown;  // characters whose glyphs in the face are the ones drawn, left to right
    };
    const Case cases[] = {
        {u"\u05D8\u05D9\u05D5\u05D8\u05D4", kArial, u"\u05D4\u05D8\u05D5\u05D9\u05D8"},     // "draft"
        {u"\u0645\u0633\u0648\u062F\u0629", u"Tahoma", u"\u0629\u062F\uFEEE\uFEB4\uFEE3"},  // "draft"
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testkit::U8(k.text));
        SetText(Oem().WmkInfo.szWmkStr, k.text);
        SetText(Oem().WmkInfo.szFontName, k.face);
        ZPlat_GdiRecord(dc, TRUE);
        EXPECT_EQ(EndPageWatermark(dc, nullptr), 0);
        // Whole records are kept here because Call does not carry the glyphs.
        std::vector<ZPLAT_GDI_RECORD> texts;
        for (int i = 0; i < ZPlat_GdiRecordCount(dc); ++i) {
            ZPLAT_GDI_RECORD r{};
            ZPlat_GdiGetRecord(dc, i, &r);
            if (std::string(r.call) == "ExtTextOutW") {
                texts.push_back(r);
            }
        }
        ASSERT_EQ(texts.size(), 1u);
        ExpectNear(Middle(Call{"", texts[0].bounds, 0, 0}), 1000, 700, "the centre");
        HFONT f = CreateFontW(-300, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, k.face);
        HGDIOBJ old = SelectObject(dc, f);
        std::vector<WORD> glyphs(k.shown.size());
        // The flag marks a character the face lacks with 0xFFFF instead of the default glyph, so a
        // missing form cannot pass as a match by way of that glyph.
        ASSERT_EQ(GetGlyphIndicesW(dc, reinterpret_cast<LPCWSTR>(k.shown.c_str()), static_cast<int>(glyphs.size()),
                                   glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS),
                  glyphs.size());
        SelectObject(dc, old);
        DeleteObject(f);
        EXPECT_EQ(std::vector<WORD>(texts[0].glyphs, texts[0].glyphs + texts[0].glyphCount), glyphs);
    }
}

TEST_F(WatermarkPageTest, GreyscaleDrawsRedAsGrey76)
{
    // Mode 1 reaches the text colour through the PDEV: 255 x 30 / 100 = 76 in each channel.
    Oem().nColorMode = 1;
    Oem().WmkInfo.crColor = RGB(255, 0, 0);
    EXPECT_EQ(EndPageWatermark(dc, nullptr), 0);
    const std::vector<Call> texts = Calls("ExtTextOutW");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].textColor, RGB(76, 76, 76));
}

TEST_F(WatermarkPageTest, AnglesOfOneDirectionDrawTheSame)
{
    // Each pair differs by whole turns, including the ends of the SHORT range: -32768 + 92 x 360 =
    // 352 and 32767 - 91 x 360 = 7.
    const std::pair<SHORT, SHORT> pairs[] = {{0, 360},      {-180, -540}, {-180, 180},
                                             {-32768, 352}, {32767, 7},   {-90, 270}};
    Oem().WmkInfo.wFrame = kWmkFrameRect;
    auto draw = [this](SHORT angle) {
        Oem().WmkInfo.nAngle = angle;
        ZPlat_GdiRecord(dc, TRUE);
        EXPECT_EQ(EndPageWatermark(dc, nullptr), 0) << angle;
        std::vector<RECT> boxes;
        // Collected by name and not by drawing order, so index 0 is the text and index 1 the
        // frame.
        for (const char* name : {"ExtTextOutW", "Polyline"}) {
            for (const Call& c : Calls(name)) {
                boxes.push_back(c.bounds);
            }
        }
        return boxes;
    };
    for (const auto& [a, b] : pairs) {
        const std::vector<RECT> first = draw(a);
        const std::vector<RECT> second = draw(b);
        ASSERT_EQ(first.size(), 2u) << a;
        ASSERT_EQ(second.size(), 2u) << b;
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(first[i].left, second[i].left) << a << " and " << b;
            EXPECT_EQ(first[i].top, second[i].top) << a << " and " << b;
            EXPECT_EQ(first[i].right, second[i].right) << a << " and " << b;
            EXPECT_EQ(first[i].bottom, second[i].bottom) << a << " and " << b;
        }
    }
    // A quarter turn stands the frame on its end: taller than wide, about the same centre.
    const std::vector<RECT> flat = draw(0);
    const std::vector<RECT> upright = draw(90);
    // The frame is compared, not the text, because its box is centred on the stamp, whatever the
    // shape of the letters.
    EXPECT_GT(flat[1].right - flat[1].left, flat[1].bottom - flat[1].top);
    EXPECT_GT(upright[1].bottom - upright[1].top, upright[1].right - upright[1].left);
    EXPECT_NEAR((upright[1].left + upright[1].right) / 2, 1000, 1);
    EXPECT_NEAR((upright[1].top + upright[1].bottom) / 2, 700, 1);
}

// ---------------------------------------------------------------- the bracket and failures

TEST_F(WatermarkPageTest, BracketAndResultOfEachFailure)
{
    // Only a failed PDEV read or a refused bracket value gives -1; a watermark that is switched
    // off gives 0. A refused open draws nothing and sends no close, while a refused close comes
    // after the text is already on the page.
    struct Case {
        const char* what;
        bool readable, wmk, refuseOpen, refuseClose;
        const char16_t* face;
        int result;
        std::vector<LONG> bracket;
        size_t texts;
    };
    const Case cases[] = {
        {"drawn", true, true, false, false, kArial, 0, {1, 0}, 1},
        {"no watermark", true, false, false, false, kArial, 0, {}, 0},
        {"no PDEV copy", false, true, false, false, kArial, -1, {}, 0},
        {"bracket refused", true, true, true, false, kArial, -1, {1}, 0},
        {"missing face: the default face", true, true, false, false, u"No Such Face", 0, {1, 0}, 1},
        {"close refused", true, true, false, true, kArial, -1, {1, 0}, 1},
    };
    for (const Case& c : cases) {
        pdevReadable = c.readable;
        refuseOpen = c.refuseOpen;
        refuseClose = c.refuseClose;
        Oem().bWmk = c.wmk;
        SetText(Oem().WmkInfo.szFontName, c.face);
        bracket.clear();
        ZPlat_GdiRecord(dc, TRUE);
        EXPECT_EQ(EndPageWatermark(dc, nullptr), c.result) << c.what;
        EXPECT_EQ(bracket, c.bracket) << c.what;
        EXPECT_EQ(Calls("ExtTextOutW").size(), c.texts) << c.what;
    }
}

TEST_F(WatermarkPageTest, FailingTextIsTriedTenTimesWithPauses)
{
    // Makes the driver's text call fail while the page setup stays as it was.
    RECDRV_OPTIONS o = driver.Options();
    o.failIndex = INDEX_DrvTextOut;
    driver.SetOptions(o);
    const DWORD before = GetTickCount();
    EXPECT_EQ(EndPageWatermark(dc, nullptr), 0);
    // Ten tries have nine pauses between them, none after the last. The unsigned difference holds
    // even if the tick count wraps.
    EXPECT_EQ(GetTickCount() - before, 9 * kWmkRetryPauseMs);  // the test clock: no real wait
    // The recorder counts a text call even when the driver fails it. The event still returns 0,
    // and this path sends the closing value twice.
    EXPECT_EQ(Calls("ExtTextOutW").size(), 10u);
    EXPECT_EQ(bracket, std::vector<LONG>({1, 0, 0}));
}

// ---------------------------------------------------------------- bold

TEST_F(WatermarkPageTest, BoldOfAFaceWithoutOneIsEightStrokesPerStep)
{
    // Eight strokes are drawn for each step, and the number of steps is the ascent divided by 200,
    // with at least one. The sizes are points at 600 dpi: 12 gives 100 pixels, 36 gives 300 and 72
    // gives 600.
    struct Case {
        const char16_t* face;
        SHORT style;
        WORD size;
        size_t texts;
    };
    const Case cases[] = {
        {kArial, 3, 36, 1},    // a bold face of its own: drawn once
        {kArial, 4, 36, 1},    //
        {kGothic, 1, 36, 1},   // regular
        {kGothic, 3, 36, 8},   // 300 pixels: ascent below 200 x 2, one step
        {kGothic, 4, 72, 16},  // 600 pixels: two steps
        {kGothic, 3, 12, 8},   // 100 pixels: no whole step, one of a pixel
    };
    for (const Case& c : cases) {
        SetText(Oem().WmkInfo.szFontName, c.face);
        Oem().WmkInfo.nStyle = c.style;
        Oem().WmkInfo.wSize = c.size;
        ZPlat_GdiRecord(dc, TRUE);
        EXPECT_EQ(EndPageWatermark(dc, nullptr), 0);
        EXPECT_EQ(Calls("ExtTextOutW").size(), c.texts) << testkit::U8(c.face) << " style " << c.style;
    }
}

TEST_F(WatermarkPageTest, BoldStrokesSurroundThePositionInPairs)
{
    struct Offset {
        LONG dx, dy;
    };
    // Ascent 500: two steps of 2 pixels.
    const std::vector<Offset> upright = {{-2, 0},  {2, 0}, {-4, 0},  {4, 0}, {0, -2}, {0, 2},  {0, -4}, {0, 4},
                                         {-2, -2}, {2, 2}, {-4, -4}, {4, 4}, {2, -2}, {-2, 2}, {4, -4}, {-4, 4}};
    for (int angle : {0, 90}) {
        WmkStamp s = SelectStamp(900, 600, angle);
        // Replaces the measured descent so that the ascent is 600 - 100 = 500, whatever the font's
        // metrics, which gives 500 / 200 = 2 steps.
        s.descent = 100;
        ZPlat_GdiRecord(dc, TRUE);
        // The same stamp without bold marks the unshifted position from which the strokes' offsets
        // are measured.
        ASSERT_TRUE(DrawWmkSingle(dc, s, POINT{1000, 700}));
        const std::vector<Call> plain = Calls("ExtTextOutW");
        s.boldStrokes = true;
        ZPlat_GdiRecord(dc, TRUE);
        ASSERT_TRUE(DrawWmkSingle(dc, s, POINT{1000, 700}));
        const std::vector<Call> bold = Calls("ExtTextOutW");
        // Done before the checks on the counts, which leave the test when they fail and would keep
        // the font selected.
        DeselectStamp();
        ASSERT_EQ(plain.size(), 1u);
        ASSERT_EQ(bold.size(), upright.size()) << angle;
        for (size_t i = 0; i < bold.size(); ++i) {
            // Turned with the text: at 90 degrees (dx, dy) moves by (dy, -dx).
            const Offset want = angle == 0 ? upright[i] : Offset{upright[i].dy, -upright[i].dx};
            EXPECT_EQ(bold[i].bounds.left - plain[0].bounds.left, want.dx) << angle << " stroke " << i;
            EXPECT_EQ(bold[i].bounds.top - plain[0].bounds.top, want.dy) << angle << " stroke " << i;
        }
    }
}

// ---------------------------------------------------------------- frames and tiles

TEST_F(WatermarkPageTest, FramesAreClosedOutlinesTurnedWithTheText)
{
    struct Case {
        WORD frame;
        int angle;
        // A closed outline repeats its first point: four corners make 5 points, and 360 segments
        // make 361.
        int points;
        RECT box;  // where the outline runs (the pen is one pixel)
    };
    // The frame is the text box times 1.5: 400 x 200 becomes 600 x 300 about (1000, 700), so it
    // runs from 700 to 1300 and from 550 to 850. The circle fills the same box as an ellipse, and
    // a quarter turn swaps the two sides.
    const Case cases[] = {
        {kWmkFrameRect, 0, 5, {700, 550, 1300, 850}},    // half sides 300 x 150
        {kWmkFrameRect, 90, 5, {850, 400, 1150, 1000}},  //
        {kWmkFrameCircle, 0, 361, {700, 550, 1300, 850}},
        {kWmkFrameCircle, 90, 361, {850, 400, 1150, 1000}},
    };
    for (const Case& c : cases) {
        WmkStamp s = SelectStamp(400, 200, c.angle);
        s.frame = c.frame;
        ZPlat_GdiRecord(dc, TRUE);
        EXPECT_TRUE(DrawWmkSingle(dc, s, POINT{1000, 700}));
        DeselectStamp();
        const std::vector<Call> lines = Calls("Polyline");
        ASSERT_EQ(lines.size(), 1u) << c.frame << " at " << c.angle;
        EXPECT_EQ(lines[0].count, c.points);
        EXPECT_NEAR(lines[0].bounds.left, c.box.left, 1) << c.frame << " at " << c.angle;
        EXPECT_NEAR(lines[0].bounds.top, c.box.top, 1) << c.frame << " at " << c.angle;
        EXPECT_NEAR(lines[0].bounds.right, c.box.right, 1) << c.frame << " at " << c.angle;
        EXPECT_NEAR(lines[0].bounds.bottom, c.box.bottom, 1) << c.frame << " at " << c.angle;
        EXPECT_EQ(Calls("ExtTextOutW").size(), 1u);
    }
}

TEST_F(WatermarkPageTest, TilesCoverThePageInRowsAndColumns)
{
    // Cells of 600 x 400 (a text box of 400 x 200 at 0 degrees).
    struct Case {
        // In tiling, px and py are percentages of a cell, not of half the page. (50, 50) on 2000 x
        // 1500 moves the grid from (1000, 750) by 300 right and 200 up, to (1300, 550). Whole
        // cells change nothing, so (-100, -100) gives the same grid as (0, 0), and 250 percent up
        // acts like half a cell: 500 - 1000 = -500 is in line with -100 and 300.
        LONG w, h, px, py;
        std::set<LONG> xs, ys;  // stamp centres
    };
    const Case cases[] = {
        {2000, 1500, 0, 0, {-200, 400, 1000, 1600, 2200}, {-50, 350, 750, 1150, 1550}},
        {2000, 1500, 50, 50, {-500, 100, 700, 1300, 1900}, {-250, 150, 550, 950, 1350}},
        {1000, 1000, 0, 0, {-100, 500, 1100}, {-300, 100, 500, 900}},
        {1000, 1000, -100, -100, {-100, 500, 1100}, {-300, 100, 500, 900}},
        {1000, 1000, 0, 250, {-100, 500, 1100}, {-100, 300, 700, 1100}},
        {1000, -1000, 0, 0, {}, {}},  // the first row starts below the page
        {-1000, 1000, 0, 0, {}, {}},  // so does the first column
    };
    for (const Case& c : cases) {
        WmkStamp s = SelectStamp(400, 200);
        // Where the box of a stamp centred on (0, 0) lies.
        ZPlat_GdiRecord(dc, TRUE);
        ASSERT_TRUE(DrawWmkSingle(dc, s, POINT{0, 0}));
        // The text's box is not centred on the stamp's centre, so centres are found as the
        // distance from this reference box.
        const RECT origin = Calls("ExtTextOutW").at(0).bounds;
        ZPlat_GdiRecord(dc, TRUE);
        // A page with a negative side takes no stamps, and that still counts as success.
        EXPECT_TRUE(DrawWmkTiled(dc, s, POINT{c.px, c.py}, c.w, c.h));
        DeselectStamp();
        const std::vector<Call> texts = Calls("ExtTextOutW");
        // The sets below drop repeated positions, so the number of calls is what shows a stamp
        // drawn twice or a gap in the grid.
        EXPECT_EQ(texts.size(), c.xs.size() * c.ys.size()) << c.w << " x " << c.h << " at " << c.px << ", " << c.py;
        std::set<LONG> xs, ys;
        for (const Call& t : texts) {
            xs.insert(t.bounds.left - origin.left);
            ys.insert(t.bounds.bottom - origin.bottom);
        }
        EXPECT_EQ(xs, c.xs) << c.w << " x " << c.h << " at " << c.px << ", " << c.py;
        EXPECT_EQ(ys, c.ys) << c.w << " x " << c.h << " at " << c.px << ", " << c.py;
    }
}

}  // namespace
