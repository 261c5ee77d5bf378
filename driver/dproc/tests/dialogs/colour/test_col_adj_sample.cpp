// The colour adjustment sample pictures: the slider percents, the tone table against worked values,
// the median lightness, the saturation through the shell's HLS and through the driver's own HSV
// (each against a computation written here from the colour models' definitions), and pictures whose
// headers do not hold.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "dproc/dialogs/colour/col_adj_sample.h"
#include "platctl/control.h"
#include "testkit/pictures.h"
#include "testkit/testkit.h"
#include "winplat/commdlg.h"

namespace {

// A bitmap resource as bytes: a 40-byte header, `table` colours, then the rows bottom-up, padded to
// 4 bytes. `pixel(x, y)` gives a palette index (8 bits) or 0x00RRGGBB (24 bits).
template <class PixelFn>
std::vector<BYTE> MakeDib(int width, int height, int bits, const std::vector<COLORREF>& table, PixelFn pixel,
                          DWORD clrUsed)
{
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bits);
    h.biCompression = BI_RGB;
    // Taken as given and not compared with table.size(). The 8-bit callers here pass the size of
    // their table, the 24-bit ones an empty table and 0.
    h.biClrUsed = clrUsed;
    std::vector<BYTE> out(sizeof h);
    std::memcpy(out.data(), &h, sizeof h);
    for (COLORREF c : table) {
        // A colour table entry is blue, green, red, reserved, while a COLORREF keeps red in its
        // low byte: RGB(10, 20, 30) is written as 30, 20, 10, 0.
        out.insert(out.end(), {GetBValue(c), GetGValue(c), GetRValue(c), 0});
    }
    // Bits rounded up to whole 32-bit units, then to bytes: 6 pixels of 24 bits are 144 bits, (144
    // + 31) / 32 = 5 units, so 20 bytes, of which 18 hold pixels.
    const size_t stride = ((static_cast<size_t>(width) * static_cast<size_t>(bits) + 31) / 32) * 4;
    for (int y = height - 1; y >= 0; --y) {
        std::vector<BYTE> row(stride, 0);
        for (int x = 0; x < width; ++x) {
            const DWORD v = pixel(x, y);
            if (bits == 8) {
                row[static_cast<size_t>(x)] = static_cast<BYTE>(v);
            } else {
                // Low byte first puts blue, green, red in memory: 0x0A6414 is stored as 0x14,
                // 0x64, 0x0A, which is 20, 100, 10.
                row[static_cast<size_t>(x) * 3] = static_cast<BYTE>(v);
                row[static_cast<size_t>(x) * 3 + 1] = static_cast<BYTE>(v >> 8);
                row[static_cast<size_t>(x) * 3 + 2] = static_cast<BYTE>(v >> 16);
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// A 24-bit picture of one grey.
std::vector<BYTE> GreyDib(int w, int h, BYTE grey)
{
    // Multiplying by 0x010101 copies the grey into the three colour bytes: 100 becomes 0x646464.
    return MakeDib(
        w, h, 24, {}, [&](int, int) { return static_cast<DWORD>(grey * 0x010101); }, 0);
}

// An 8-bit picture showing every entry of `table` once, row by row.
std::vector<BYTE> TableDib(const std::vector<COLORREF>& table)
{
    const int n = static_cast<int>(table.size());
    // Column x holds index x. MakeDib casts the index to a byte, which limits a table to 256
    // entries; repeated colours count as separate pixels, which the median cases use.
    return MakeDib(
        n, 1, 8, table, [](int x, int) { return static_cast<DWORD>(x); }, static_cast<DWORD>(n));
}

// A checked copy, locked for the test's life.
class Copy {
public:
    explicit Copy(const std::vector<BYTE>& bytes) : mem_(CopyColAdjDib(bytes.data(), static_cast<DWORD>(bytes.size())))
    {
        // A refused picture leaves mem_ null; then nothing is locked and get() returns null.
        dib_ = mem_ ? static_cast<BITMAPINFOHEADER*>(GlobalLock(mem_)) : nullptr;
    }
    ~Copy()
    {
        // The object owns the block: unlocked, then freed once. Pointers from get() and table()
        // end here.
        if (mem_) {
            GlobalUnlock(mem_);
            GlobalFree(mem_);
        }
    }
    // Copying is ruled out because two objects would unlock and free the same block.
    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;
    BITMAPINFOHEADER* get() const { return dib_; }
    RGBQUAD* table() const { return reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(dib_) + 40); }

private:
    HGLOBAL mem_;
    BITMAPINFOHEADER* dib_ = nullptr;
};

class ColAdjSampleTest : public testkit::PlatformTest {};

TEST_F(ColAdjSampleTest, SliderValuesBecomeThePercentSequence)
{
    // v * 100 / 9 rounded to the nearest whole percent, alike on both sides of 0: 4 gives 44.4 and
    // so 44, 5 gives 55.6 and so 56, where truncation would give 55.
    const int expected[] = {-100, -89, -78, -67, -56, -44, -33, -22, -11, 0, 11, 22, 33, 44, 56, 67, 78, 89, 100};
    for (int v = -9; v <= 9; ++v) {
        EXPECT_EQ(ColAdjPercent(v, -9, 9), expected[v + 9]) << v;
    }
    EXPECT_EQ(ColAdjPercent(12, -9, 9), 100) << "clamped";
    EXPECT_EQ(ColAdjPercent(-30, -9, 9), -100);
    // With unequal ends the divisor is 10: 3 * 100 / 10 = 30. Dividing by the 5 of the lower end
    // would give 60.
    EXPECT_EQ(ColAdjPercent(3, -5, 10), 30) << "the larger end divides";
    // Both ends 0 would make the divisor 0; the result is 0 percent instead.
    EXPECT_EQ(ColAdjPercent(3, 0, 0), 0) << "an empty range";
}

// The table's three curves against the worked values of a picture whose median lightness is 128.
TEST_F(ColAdjSampleTest, ToneTableVectorsAroundTheMedian)
{
    // A picture of one grey puts the median at exactly 128, the point the contrast curves turn on.
    // The rows below mean nothing if that does not hold, so it is asserted.
    const Copy grey(GreyDib(8, 4, 128));
    ASSERT_NE(grey.get(), nullptr);
    ASSERT_EQ(ColAdjMedianLightness(grey.get()), 128);
    // Contrast is straight on either side of the median. At +33 the inputs that reach 0 and 255
    // move in to 128 * 0.33 = 42 and 255 - 127 * 0.33 = 213. At -33 these are the outputs for 0
    // and 255, so 64 gives 42 + 64 * 86 / 128 = 85. Brightness is added after contrast, and the
    // sum is held to 0..255: at 33 and 11, input 64 gives 33 + 11 = 44.
    const struct {
        const char* what;
        int contrast, brightness;
        std::vector<std::pair<int, int>> points;  // input, output
    } cases[] = {
        {"no change: the identity", 0, 0, {{0, 0}, {1, 1}, {128, 128}, {254, 254}, {255, 255}}},
        {"contrast +33", 33, 0, {{0, 0}, {42, 0}, {64, 33}, {128, 128}, {192, 224}, {213, 255}, {255, 255}}},
        {"contrast -33", -33, 0, {{0, 42}, {64, 85}, {128, 128}, {255, 213}}},
        {"contrast +100 thresholds at the median", 100, 0, {{0, 0}, {127, 0}, {128, 255}, {255, 255}}},
        {"contrast -100 is one flat level", -100, 0, {{0, 128}, {64, 128}, {200, 128}, {255, 128}}},
        {"brightness +100 saturates", 0, 100, {{0, 100}, {155, 255}, {200, 255}}},
        {"brightness -100 stops at 0", 0, -100, {{0, 0}, {100, 0}, {255, 155}}},
        {"out-of-range percents are clamped", 500, -500, {{0, 0}, {128, 155}, {255, 155}}},
        {"contrast and brightness together", 33, 11, {{0, 11}, {64, 44}, {213, 255}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The block belongs to the caller, who frees it with LocalFree at the end of the round.
        BYTE* table = BuildColAdjToneTable(c.contrast, c.brightness, grey.get());
        ASSERT_NE(table, nullptr);
        // Three runs of 256 bytes follow one another: red, green, blue. The tone curve is the same
        // for the three, so one expected output serves them.
        for (auto [in, out] : c.points) {
            EXPECT_EQ(table[in], out) << "red " << in;
            EXPECT_EQ(table[256 + in], out) << "green " << in;
            EXPECT_EQ(table[512 + in], out) << "blue " << in;
        }
        LocalFree(table);
    }
}

// The median is the first lightness whose running count is more than half; equality is not enough.
// Three black of four: 3 > 2 at 0, so it is 0. Two black and two white: 2 is not more than 2, and
// nothing is added before 255, so the upper limit 254 is returned. All white ends at 254 for the
// same reason.
TEST_F(ColAdjSampleTest, TheMedianIsTheLightnessPassingHalfThePixelsWith254Beyond)
{
    const struct {
        const char* what;
        std::vector<COLORREF> pixels;  // 8-bit: one pixel per entry
        int median;
    } cases[] = {
        {"three black of four", {RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0), RGB(255, 255, 255)}, 0},
        {"lightness is (max + min) / 2", {RGB(200, 100, 0), RGB(200, 100, 0), RGB(255, 255, 255)}, 100},
        {"half and half never passes half before 254",
         {RGB(0, 0, 0), RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 255, 255)},
         254},
        {"all white", {RGB(255, 255, 255), RGB(255, 255, 255)}, 254},
        {"all at 254", {RGB(254, 254, 254)}, 254},
        {"all at 253", {RGB(253, 253, 253)}, 253},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Copy dib(TableDib(c.pixels));
        ASSERT_NE(dib.get(), nullptr);
        EXPECT_EQ(ColAdjMedianLightness(dib.get()), c.median);
    }
    // The bins themselves, and an index past the colour table counted as black.
    const std::vector<BYTE> bytes = MakeDib(
        4, 1, 8, {RGB(10, 20, 30), RGB(0, 0, 250)}, [](int x, int) { return x == 3 ? 200u : x % 2u; }, 2);
    const Copy dib(bytes);
    ASSERT_NE(dib.get(), nullptr);
    // The bins are not cleared here, so exact counts need the call to zero them first. The row's
    // indices are 0, 1, 0, 200: lightness (30 + 10) / 2 = 20 twice, (250 + 0) / 2 = 125 once, and
    // one pixel without a table entry.
    LONG bins[kColAdjHistogramBins];
    ASSERT_TRUE(CalcLightnessHistogram(bins, dib.get()));
    EXPECT_EQ(bins[20], 2);
    EXPECT_EQ(bins[125], 1);
    EXPECT_EQ(bins[0], 1) << "pixel 200 of a two-colour table";
    EXPECT_EQ(bins[20] + bins[125] + bins[0], 4);
    EXPECT_FALSE(CalcLightnessHistogram(bins, nullptr));
}

TEST_F(ColAdjSampleTest, TheToneTableMapsAnEightBitTableAndTwentyFourBitPixels)
{
    // A different curve per channel makes a swapped channel order visible; one common curve would
    // hide it.
    BYTE table[kColAdjToneTableBytes];
    for (int i = 0; i < 256; ++i) {
        table[i] = static_cast<BYTE>(255 - i);      // red inverted
        table[256 + i] = static_cast<BYTE>(i / 2);  // green halved
        table[512 + i] = static_cast<BYTE>(i);      // blue as it is
    }
    const Copy eight(TableDib({RGB(10, 100, 200), RGB(0, 255, 7)}));
    // The picture is changed in place, an 8-bit one through its colour table. Entry 0 is (10, 100,
    // 200): red 255 - 10 = 245, green 100 / 2 = 50, blue unchanged.
    ASSERT_TRUE(ApplyColAdjToneTable(table, eight.get()));
    EXPECT_EQ(eight.table()[0].rgbRed, 245);
    EXPECT_EQ(eight.table()[0].rgbGreen, 50);
    EXPECT_EQ(eight.table()[0].rgbBlue, 200);
    EXPECT_EQ(eight.table()[1].rgbRed, 255);
    EXPECT_EQ(eight.table()[1].rgbGreen, 127);
    const Copy rgb(MakeDib(
        3, 2, 24, {}, [](int, int) { return 0x0A6414u; }, 0));  // R 10, G 100, B 20
    ASSERT_TRUE(ApplyColAdjToneTable(table, rgb.get()));
    // This 24-bit picture has no colour table, so its pixels begin right after the header, with
    // the bottom row first.
    const BYTE* px = reinterpret_cast<BYTE*>(rgb.get()) + 40;
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(px[k * 3], 20) << "blue";
        EXPECT_EQ(px[k * 3 + 1], 50) << "green";
        EXPECT_EQ(px[k * 3 + 2], 245) << "red";
    }
    EXPECT_FALSE(ApplyColAdjToneTable(nullptr, rgb.get()));
}

// HLS from RGB on the 0..240 scale as the colour model defines it (lightness (max + min) / 2,
// saturation the chroma over 1 - |2L - 1|), and back; for the expectations below.
void RefRGBToHLS(COLORREF c, double* l, double* s)
{
    // The channels are turned into fractions, so l and s come out in 0..1 and the tolerances below
    // are fractions too. For (200, 100, 50): l = 250 / 510 = 0.49, s = 0.588 / 0.980 = 0.60.
    const double r = GetRValue(c) / 255.0, g = GetGValue(c) / 255.0, b = GetBValue(c) / 255.0;
    // Equal extremes mean a grey, whose saturation is set to 0 without dividing; for black and
    // white the divisor 1 - |2L - 1| would itself be 0.
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    *l = (mx + mn) / 2;
    *s = mx == mn ? 0 : (mx - mn) / (1 - std::fabs(2 * *l - 1));
}

TEST_F(ColAdjSampleTest, ShellSaturationStaysBetweenOneAnd240)
{
    // A negative percent takes that share off, a positive one goes that share of the way to 240:
    // 100 at -50 gives 50, 100 at 50 gives 100 + 140 / 2 = 170. The result is held to 1..240, so 1
    // at -11, which is 0.89, stays 1.
    const struct {
        WORD s;
        int percent;
        WORD out;
    } rows[] = {
        {120, -100, 1}, {0, -100, 1}, {240, -100, 1}, {120, 100, 240}, {0, 100, 240},  {100, -50, 50},  {100, 50, 170},
        {1, -11, 1},    {0, 0, 1},    {240, 0, 240},  {239, 11, 239},  {500, -100, 1}, {500, 100, 240},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(ColAdjHLSSaturation(r.s, r.percent), r.out) << r.s << " at " << r.percent;
    }

    // Through the shell library: -100 leaves a grey of the same lightness (saturation 1, never 0),
    // +100 the fully saturated colour of that lightness.
    ASSERT_TRUE(IsShellHLSAvailable());
    const std::vector<COLORREF> colours = {RGB(200, 100, 50), RGB(30, 60, 90), RGB(10, 200, 40)};
    for (int percent : {-100, 100}) {
        const Copy dib(TableDib(colours));
        ScaleColAdjSaturation(dib.get(), percent);
        for (size_t i = 0; i < colours.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "entry " << i << " at " << percent);
            const RGBQUAD q = dib.table()[i];
            const COLORREF out = RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
            double l0 = 0, s0 = 0, l1 = 0, s1 = 0;
            RefRGBToHLS(colours[i], &l0, &s0);
            RefRGBToHLS(out, &l1, &s1);
            // The shell's HLS works in whole steps of 0..240 and the result in whole bytes, so the
            // lightness may shift slightly; 2.5 levels are allowed for it.
            EXPECT_NEAR(l1, l0, 2.5 / 255) << "the lightness stays";
            if (percent < 0) {
                EXPECT_LE(s1, 0.02) << "greyed";
                EXPECT_NE(out, colours[i]);
            } else {
                EXPECT_GE(s1, 0.97) << "saturated";
            }
        }
    }
}

TEST_F(ColAdjSampleTest, WithoutTheShellLibraryTheOwnHsvRouteRuns)
{
    // One missing conversion function must count like a missing library, since scaling needs both
    // directions.
    for (const char* absent : {static_cast<const char*>(nullptr), "ColorHLSToRGB", "ColorRGBToHLS"}) {
        SCOPED_TRACE(absent ? absent : "the whole library");
        // The absence stays in force until it is taken back at the end of the round; the next
        // round and the last check rely on that.
        ASSERT_TRUE(ZPlat_SetSystemModuleAbsent(u"shlwapi.dll", absent, TRUE));
        EXPECT_FALSE(IsShellHLSAvailable());
        COLORREF unused = 0;
        const bool convert = ShellHLSToRGB(0, 120, 120, &unused);
        // ShellHLSToRGB still succeeds when just ColorRGBToHLS is missing, as it does not need
        // that one. The null test comes first because strcmp must not get a null pointer.
        EXPECT_EQ(convert, absent && std::strcmp(absent, "ColorRGBToHLS") == 0);
        // (200, 100, 50): value 200, saturation 191.25, hue 20 degrees.
        const std::vector<COLORREF> colours = {RGB(200, 100, 50), RGB(0, 0, 0), RGB(90, 90, 90)};
        const struct {
            int percent;
            COLORREF first;
        } cases[] = {
            {-100, RGB(200, 200, 200)},  // no saturation: the value's grey
            {100, RGB(200, 66, 0)},      // full: V (1, 1/3, 0) at 20 degrees, 66.67 truncated
            {-50, RGB(200, 150, 125)},   // s' = 95.625: lo = 125, delta 75, G = 125 + 75 / 3
        };
        for (const auto& c : cases) {
            const Copy dib(TableDib(colours));
            ScaleColAdjSaturation(dib.get(), c.percent);
            const RGBQUAD q = dib.table()[0];
            EXPECT_EQ(RGB(q.rgbRed, q.rgbGreen, q.rgbBlue), c.first) << c.percent;
            EXPECT_EQ(dib.table()[1].rgbRed, 0) << "black stays black";
            const RGBQUAD grey = dib.table()[2];
            // A grey has hue 0: raised saturation tints it red, as the colour model has it.
            EXPECT_EQ(RGB(grey.rgbRed, grey.rgbGreen, grey.rgbBlue), c.percent > 0 ? RGB(90, 0, 0) : RGB(90, 90, 90));
        }
        ASSERT_TRUE(ZPlat_SetSystemModuleAbsent(u"shlwapi.dll", absent, FALSE));
    }
    // The first answer in this test was false, so a result remembered from then would fail here.
    EXPECT_TRUE(IsShellHLSAvailable());
}

// The own conversion against HSV as defined (V = max, S = chroma / max, H by the sector of the
// largest component), and back within the truncation.
TEST_F(ColAdjSampleTest, OwnHsvConversionAgreesWithTheDefinitionAndComesBack)
{
    // Steps of 17 reach 255 exactly (15 * 17), giving 16 levels per channel and 4096 colours,
    // black, white and greys among them.
    for (int r = 0; r < 256; r += 17) {
        for (int g = 0; g < 256; g += 17) {
            for (int b = 0; b < 256; b += 17) {
                const ColAdjHSV hsv = ColAdjRGBToHSV(static_cast<BYTE>(r), static_cast<BYTE>(g), static_cast<BYTE>(b));
                const double mx = std::max({r, g, b}), mn = std::min({r, g, b}), c = mx - mn;
                double hue = 0;
                if (c > 0) {
                    if (mx == r) {
                        // Adding 6 before the remainder keeps the hue positive where blue exceeds
                        // green: (255, 0, 51) gives -0.2 + 6 = 5.8, or 348 degrees.
                        hue = 60 * std::fmod((g - b) / c + 6, 6.0);
                    } else if (mx == g) {
                        hue = 60 * ((b - r) / c + 2);
                    } else {
                        hue = 60 * ((r - g) / c + 4);
                    }
                }
                SCOPED_TRACE(testing::Message() << r << "," << g << "," << b);
                EXPECT_DOUBLE_EQ(hsv.value, mx);
                EXPECT_NEAR(hsv.saturation, mx > 0 ? 255 * c / mx : 0, 1e-9);
                // A grey has no defined hue, so none is compared. The remainder by 360 accepts 360
                // and 0 as the same red.
                if (c > 0) {
                    EXPECT_NEAR(std::fmod(hsv.hue, 360.0), hue, 1e-9);
                }
                BYTE back[3] = {};
                ColAdjHSVToRGB(hsv, back);
                EXPECT_NEAR(back[0], r, 1);
                EXPECT_NEAR(back[1], g, 1);
                EXPECT_NEAR(back[2], b, 1);
            }
        }
    }
    // The driver's own scale runs to 255: 100 + (255 - 100) * 0.5 = 177.5, kept as a fraction,
    // unlike the shell's whole steps.
    EXPECT_DOUBLE_EQ(ColAdjScaleSaturation(100, 50), 177.5);
    EXPECT_DOUBLE_EQ(ColAdjScaleSaturation(100, -50), 50);
    EXPECT_DOUBLE_EQ(ColAdjScaleSaturation(100, 0), 100);
    BYTE out[3] = {};
    ColAdjHSVToRGB({400, 999, 300}, out);  // nonsense in: bytes still in range
    EXPECT_LE(out[0], 255);
}

// Headers that do not hold are refused before anything is sized; the sample draws nothing.
TEST_F(ColAdjSampleTest, HostileHeadersDrawNothing)
{
    // The two unchanged pictures must pass first, with 40 + 4 * 20 = 120 bytes and 40 + 2 * 4 + 4
    // = 52; otherwise a refusal below could come from the base picture and not from the changed
    // field.
    const std::vector<BYTE> good = GreyDib(6, 4, 100);
    ASSERT_EQ(CheckColAdjDib(good.data(), static_cast<DWORD>(good.size())), good.size());
    const std::vector<BYTE> eight = TableDib({RGB(1, 2, 3), RGB(4, 5, 6)});
    ASSERT_EQ(CheckColAdjDib(eight.data(), static_cast<DWORD>(eight.size())), eight.size());
    // The vector is taken by value, so the original stays valid. Offsets into BITMAPINFOHEADER: 0
    // size, 4 width, 8 height, 16 compression, 32 colours used.
    auto with = [](std::vector<BYTE> b, size_t at, LONG v) {
        std::memcpy(b.data() + at, &v, sizeof v);
        return b;
    };
    // The bit count at offset 14 is two bytes wide; writing four would also overwrite the
    // compression at 16.
    auto withWord = [](std::vector<BYTE> b, size_t at, WORD v) {
        std::memcpy(b.data() + at, &v, sizeof v);
        return b;
    };
    // Height 5 needs 40 + 100 = 140 bytes of the 120 there are, and 200 colours need 800 bytes in
    // a resource of 52. The huge values give sizes that do not fit 32 bits, where a product that
    // wrapped round could look small enough.
    const struct {
        const char* what;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"a top-down height", with(good, 8, -4)},
        {"a zero height", with(good, 8, 0)},
        {"a zero width", with(good, 4, 0)},
        {"a negative width", with(good, 4, -6)},
        {"a height past the resource", with(good, 8, 5)},
        {"a huge height", with(good, 8, 0x7FFFFFFF)},
        {"a huge width", with(good, 4, 0x40000000)},
        {"1 bit", withWord(good, 14, 1)},
        {"4 bits", withWord(good, 14, 4)},
        {"16 bits", withWord(good, 14, 16)},
        {"32 bits", withWord(good, 14, 32)},
        {"257 colours", with(eight, 32, 257)},
        {"a colour table past the resource", with(eight, 32, 200)},
        {"a huge colour count", with(eight, 32, static_cast<LONG>(0xFFFFFFFF))},
        {"a 12-byte header", with(good, 0, 12)},
        {"a 124-byte header", with(good, 0, 124)},
        {"run-length compressed", with(eight, 16, BI_RLE8)},
        {"cut short", std::vector<BYTE>(good.begin(), good.end() - 1)},
        {"a header alone", std::vector<BYTE>(good.begin(), good.begin() + 40)},
        {"shorter than a header", std::vector<BYTE>(good.begin(), good.begin() + 30)},
    };
    // This mask holds, so an undrawn sample is down to the image alone.
    const std::vector<BYTE> mask = MakeDib(
        6, 4, 8, {RGB(0, 0, 0)}, [](int, int) { return 0u; }, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CheckColAdjDib(c.bytes.data(), static_cast<DWORD>(c.bytes.size())), 0u);
        EXPECT_EQ(CopyColAdjDib(c.bytes.data(), static_cast<DWORD>(c.bytes.size())), nullptr);
        testkit::Canvas canvas(20, 20);
        const testkit::Picture before = canvas.Pixels();
        const RECT r{0, 0, 20, 20};
        DrawColAdjSampleDib(canvas.dc(), r, c.bytes.data(), static_cast<DWORD>(c.bytes.size()), mask.data(),
                            static_cast<DWORD>(mask.size()), 3, 3, 3);
        EXPECT_TRUE(canvas.Pixels() == before) << "nothing drawn";
    }
    EXPECT_EQ(CheckColAdjDib(nullptr, 100), 0u);
    // The other way round: the image holds and the mask does not, so the mask has to pass the
    // check too.
    const std::vector<BYTE> topDownMask = with(mask, 8, -4);
    testkit::Canvas canvas(20, 20);
    const testkit::Picture before = canvas.Pixels();
    DrawColAdjSampleDib(canvas.dc(), RECT{0, 0, 20, 20}, good.data(), static_cast<DWORD>(good.size()),
                        topDownMask.data(), static_cast<DWORD>(topDownMask.size()), 0, 0, 0);
    EXPECT_TRUE(canvas.Pixels() == before) << "a top-down mask";
}

// A sample drawn through its mask: the adjusted picture where the mask is black, the background
// where it is white; the picture is centred.
TEST_F(ColAdjSampleTest, TheSampleIsDrawnAdjustedThroughItsMask)
{
    const std::vector<BYTE> image = GreyDib(6, 4, 100);
    // An 8-bit mask: black (0) on the left half, white (1) on the right.
    const std::vector<BYTE> mask = MakeDib(
        6, 4, 8, {RGB(0, 0, 0), RGB(255, 255, 255)}, [](int x, int) { return x < 3 ? 0u : 1u; }, 2);
    // The slider value becomes a percent that is added to grey 100: 9 gives +100 and 200, 3 gives
    // +33 and 133, -9 gives -100 and stops at 0.
    const struct {
        int brightness;
        COLORREF shown;
    } cases[] = {{0, RGB(100, 100, 100)}, {9, RGB(200, 200, 200)}, {-9, RGB(0, 0, 0)}, {3, RGB(133, 133, 133)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.brightness);
        testkit::Canvas canvas(16, 12);  // white
        DrawColAdjSampleDib(canvas.dc(), RECT{0, 0, 16, 12}, image.data(), static_cast<DWORD>(image.size()),
                            mask.data(), static_cast<DWORD>(mask.size()), c.brightness, 0, 0);
        // Of the points sampled below, (6, 5) lies under mask column 1, which is black, and (9, 5)
        // under column 4, which is white.
        const testkit::Picture p = canvas.Pixels();
        // Centre (8, 6): the picture covers x 5..10, y 4..7.
        EXPECT_EQ(p.At(6, 5), c.shown) << "the picture under the mask's black";
        EXPECT_EQ(p.At(9, 5), RGB(255, 255, 255)) << "the background under the mask's white";
        EXPECT_EQ(p.At(1, 1), RGB(255, 255, 255)) << "outside";
    }
}

}  // namespace
