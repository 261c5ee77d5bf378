// The sample pictures of the colour matching page: the tone table of brightness and contrast, the
// saturation of the colour table (shell HLS or the driver's own HSV), and the drawing through the
// mask.
#include "dproc/dialogs/colour/col_adj_sample.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "dproc/exports.h"
#include "dproc/preview/quality/quality_view.h"
#include "dproc/sheet/owner_draw.h"
#include "dproc/store/edit_limits.h"
#include "winplat/commdlg.h"

namespace {

// With at most 3 bytes a pixel, this side limit keeps the rows within 12,288 * 4,096 = 50,331,648
// bytes, so DWORD size sums cannot wrap.
constexpr LONG kMaxSide = 4096;
constexpr DWORD kMaxColours = 256;
constexpr WORD kHLSMax = 240;
constexpr LPCWSTR kShellLibrary = u"shlwapi.dll";

using RGBToHLSFn = void(WINAPI*)(COLORREF, WORD*, WORD*, WORD*);
using HLSToRGBFn = COLORREF(WINAPI*)(WORD, WORD, WORD);

int Clamp(int v, int low, int high) { return std::min(std::max(v, low), high); }

// The first test is written as a negation because every comparison with NaN is false; casting NaN
// or an out-of-range double to BYTE would be undefined.
BYTE ClampByte(double v)
{
    if (!(v > 0)) {  // also NaN
        return 0;
    }
    return v >= 255 ? 255 : static_cast<BYTE>(v);  // truncated toward zero
}

// Rounds the row's bits up to whole 32-bit units. A 24-bit row 5 pixels wide has 120 bits: (120 +
// 31) / 32 = 4 units, so 16 bytes, of which 15 hold pixels.
DWORD RowBytes(const BITMAPINFOHEADER* h) { return ((static_cast<DWORD>(h->biWidth) * h->biBitCount + 31) / 32) * 4; }

// The fixed 40 is the header size that CheckColAdjDib insists on; a longer header would put the
// table elsewhere.
RGBQUAD* ColourTable(BITMAPINFOHEADER* h) { return reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(h) + 40); }
const RGBQUAD* ColourTable(const BITMAPINFOHEADER* h)
{
    return reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(h) + 40);
}
// The rows start right after the colour table. A 24-bit picture may carry a table too when
// biClrUsed is set, and the count skips it.
BYTE* Pixels(BITMAPINFOHEADER* h) { return reinterpret_cast<BYTE*>(ColourTable(h) + GetDibColorCount(h)); }
const BYTE* Pixels(const BITMAPINFOHEADER* h)
{
    return reinterpret_cast<const BYTE*>(ColourTable(h) + GetDibColorCount(h));
}

// The red, green and blue of one pixel of row `row` at column `x`.
void PixelRGB(const BITMAPINFOHEADER* h, const BYTE* row, LONG x, int* r, int* g, int* b)
{
    *r = *g = *b = 0;
    if (h->biBitCount == 8) {
        const BYTE index = row[x];
        // A table may be shorter than 256 entries, so an index past its end would read pixel bytes
        // as a colour; such a pixel stays black.
        if (index < GetDibColorCount(h)) {
            const RGBQUAD& q = ColourTable(h)[index];
            *r = q.rgbRed;
            *g = q.rgbGreen;
            *b = q.rgbBlue;
        }
    } else if (h->biBitCount == 24) {
        *b = row[x * 3];
        *g = row[x * 3 + 1];
        *r = row[x * 3 + 2];
    }
}

// The shell library's two conversions, looked up for one call; the library is freed by the caller.
struct ShellHLS {
    // Both function pointers point into this library and are valid only while the object lives, so
    // callers must finish the call before it goes out of scope.
    HMODULE library = nullptr;
    RGBToHLSFn toHLS = nullptr;
    HLSToRGBFn toRGB = nullptr;
    ShellHLS() : library(LoadLibraryW(kShellLibrary))
    {
        // Either lookup may fail on its own and leave its pointer null, hence the separate tests
        // in the callers.
        if (library) {
            toHLS = reinterpret_cast<RGBToHLSFn>(GetProcAddress(library, "ColorRGBToHLS"));
            toRGB = reinterpret_cast<HLSToRGBFn>(GetProcAddress(library, "ColorHLSToRGB"));
        }
    }
    ~ShellHLS()
    {
        if (library) {
            FreeLibrary(library);
        }
    }
    // A copy would hold the same handle and release the library a second time.
    ShellHLS(const ShellHLS&) = delete;
    ShellHLS& operator=(const ShellHLS&) = delete;
};

// Rewrites the table in place, entry by entry. An entry for which either conversion fails keeps
// its old colour, so a failure never leaves a half-written entry.
void SaturateThroughShell(BITMAPINFOHEADER* dib, int percent)
{
    RGBQUAD* table = ColourTable(dib);
    const DWORD count = GetDibColorCount(dib);
    for (DWORD i = 0; i < count; ++i) {
        WORD hue = 0, luminance = 0, saturation = 0;
        if (!ShellRGBToHLS(RGB(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue), &hue, &luminance, &saturation)) {
            continue;
        }
        COLORREF out = 0;
        if (ShellHLSToRGB(hue, luminance, ColAdjHLSSaturation(saturation, percent), &out)) {
            table[i].rgbRed = GetRValue(out);
            table[i].rgbGreen = GetGValue(out);
            table[i].rgbBlue = GetBValue(out);
        }
    }
}

// The driver's own route: every entry to HSV, the saturation moved, back to RGB. The four arrays of
// the Windows driver are kept as one block of doubles; without memory nothing changes.
void SaturateThroughHSV(BITMAPINFOHEADER* dib, int percent)
{
    const DWORD count = GetDibColorCount(dib);
    if (count == 0) {
        return;
    }
    // LMEM_FIXED makes the returned handle a usable pointer, so no lock is needed before the
    // entries are written.
    auto* values = static_cast<ColAdjHSV*>(LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, count * sizeof(ColAdjHSV)));
    if (!values) {
        return;
    }
    RGBQUAD* table = ColourTable(dib);
    for (DWORD i = 0; i < count; ++i) {
        values[i] = ColAdjRGBToHSV(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue);
        values[i].saturation = ColAdjScaleSaturation(values[i].saturation, percent);
    }
    for (DWORD i = 0; i < count; ++i) {
        BYTE rgb[3] = {};
        ColAdjHSVToRGB(values[i], rgb);
        table[i].rgbRed = rgb[0];
        table[i].rgbGreen = rgb[1];
        table[i].rgbBlue = rgb[2];
    }
    LocalFree(values);
}

// A bitmap resource of ZUNTAR_R as bytes, or null.
const void* FindImgDib(UINT id, DWORD* size)
{
    // The returned bytes belong to the loaded module: callers must not free or change them, which
    // is why the adjustments work on a copy.
    HINSTANCE lib = GetImgResInst();
    HRSRC res = lib ? FindResourceW(lib, MAKEINTRESOURCEW(id), RT_BITMAP) : nullptr;
    if (!res) {
        return nullptr;
    }
    *size = SizeofResource(lib, res);
    return LockResource(LoadResource(lib, res));
}

}  // namespace

int ColAdjPercent(int value, int minimum, int maximum)
{
    // Taking the larger magnitude keeps zero at 0 percent even for uneven ends. MulDiv rounds to
    // nearest: 5 in -9..9 gives 500 / 9 = 55.6, so 56.
    const int d = std::max(std::abs(minimum), std::abs(maximum));
    if (d == 0) {
        return 0;
    }
    return Clamp(MulDiv(value, 100, d), -100, 100);
}

DWORD GetDibColorCount(const BITMAPINFOHEADER* header)
{
    if (!header) {
        return 0;
    }
    // The count is returned as the header gives it, without a limit; CheckColAdjDib is what holds
    // it to kMaxColours before the table is walked.
    if (header->biClrUsed) {
        return header->biClrUsed;
    }
    switch (header->biBitCount) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

DWORD CheckColAdjDib(const void* data, DWORD size)
{
    // The size must be tested first, since the copy below reads a whole header from the data.
    if (!data || size < sizeof(BITMAPINFOHEADER)) {
        return 0;
    }
    BITMAPINFOHEADER h;
    std::memcpy(&h, data, sizeof h);  // the resource need not be aligned
    if (h.biSize != sizeof(BITMAPINFOHEADER) || h.biCompression != BI_RGB ||
        (h.biBitCount != 8 && h.biBitCount != 24) || h.biWidth < 1 || h.biWidth > kMaxSide || h.biHeight < 1 ||
        h.biHeight > kMaxSide || h.biClrUsed > kMaxColours) {
        return 0;
    }
    // Every factor is bounded above, so the sums below stay far inside 32 bits.
    const DWORD table = GetDibColorCount(&h) * sizeof(RGBQUAD);
    // For an 8-bit picture of 5 by 2 with biClrUsed 0, the table takes 256 * 4 = 1,024 bytes and
    // the rows 8 * 2 = 16, so the total is 40 + 1,024 + 16 = 1,080.
    const DWORD rows = RowBytes(&h) * static_cast<DWORD>(h.biHeight);
    const DWORD total = sizeof(BITMAPINFOHEADER) + table + rows;
    return total <= size ? total : 0;
}

HGLOBAL CopyColAdjDib(const void* data, DWORD size)
{
    const DWORD bytes = CheckColAdjDib(data, size);
    if (!bytes) {
        return nullptr;
    }
    // Only the checked length is allocated and copied; bytes after the last row are dropped. The
    // block is also suitably aligned for the header to be read in place, which the resource need
    // not be.
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    if (!copy) {
        return nullptr;
    }
    void* p = GlobalLock(copy);
    if (!p) {
        GlobalFree(copy);
        return nullptr;
    }
    std::memcpy(p, data, bytes);
    GlobalUnlock(copy);
    return copy;
}

BOOL CalcLightnessHistogram(LONG bins[kColAdjHistogramBins], const BITMAPINFOHEADER* dib)
{
    if (!bins || !dib) {
        return FALSE;
    }
    std::fill(bins, bins + kColAdjHistogramBins, 0);
    const DWORD stride = RowBytes(dib);
    const BYTE* rows = Pixels(dib);
    for (LONG y = 0; y < dib->biHeight; ++y) {
        // Rows are stepped by the padded stride, not by the width, or every row after the first
        // would start at the wrong byte.
        const BYTE* row = rows + static_cast<size_t>(y) * stride;
        for (LONG x = 0; x < dib->biWidth; ++x) {
            int r = 0, g = 0, b = 0;
            PixelRGB(dib, row, x, &r, &g, &b);
            // Red 200, green 100 and blue 50 count in bin (200 + 50) / 2 = 125. The result cannot
            // exceed 255, so it fits the 256 bins.
            ++bins[(std::max({r, g, b}) + std::min({r, g, b})) / 2];
        }
    }
    return TRUE;
}

int ColAdjMedianLightness(const BITMAPINFOHEADER* dib)
{
    auto* bins = static_cast<LONG*>(LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, kColAdjHistogramBins * sizeof(LONG)));
    if (!bins) {
        return 128;
    }
    int median = 128;
    if (CalcLightnessHistogram(bins, dib)) {
        // The product fits a LONG because both sides are at most 4,096. For 10 by 10 pixels half
        // is 50, and the running count must reach 51 to stop the search.
        const LONG half = dib->biWidth * dib->biHeight / 2;
        LONG sum = 0;
        median = 254;
        for (int i = 0; i <= 253; ++i) {
            sum += bins[i];
            if (sum > half) {
                median = i;
                break;
            }
        }
    }
    LocalFree(bins);
    return median;
}

BYTE* BuildColAdjToneTable(int contrastPercent, int brightnessPercent, const BITMAPINFOHEADER* dib)
{
    // Contrast is a curve around the median lightness and brightness is a shift added afterwards.
    // The median must come from the unadjusted picture, so the table is built before anything is
    // mapped.
    const int c = Clamp(contrastPercent, -100, 100);
    const int b = Clamp(brightnessPercent, -100, 100);
    auto* table = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, kColAdjToneTableBytes));
    if (!table) {
        return nullptr;
    }
    int curve[256];
    if (c == 0) {
        for (int i = 0; i < 256; ++i) {
            curve[i] = i;
        }
    } else {
        // Lower contrast squeezes the output into f..h; higher contrast stretches the input range
        // low..high over 0..255. With m = 128, -50 gives f = 64 and h = 191, while 50 gives low =
        // 64 and high = 191.
        const int m = ColAdjMedianLightness(dib);
        int f = 0, h = 255, low = 0, high = 255;
        if (c < 0) {
            f = MulDiv(m, -c, 100);
            h = 255 - MulDiv(255 - m, -c, 100);
        } else {
            low = MulDiv(m, c, 100);
            high = 255 - MulDiv(255 - m, c, 100);
        }
        for (int i = 0; i < 256; ++i) {
            // At 100 percent low and high both equal the median, so the line becomes a step, which
            // also avoids dividing by zero. Otherwise inputs outside low..high fall outside 0..255
            // and are clamped below: with low 64 and high 191, input 64 gives 0 and 191 gives 255.
            const int v = high == low ? (i < low ? 0 : 255) : MulDiv(h - f, i - low, high - low) + f;
            curve[i] = Clamp(v, 0, 255);
        }
    }
    for (int i = 0; i < 256; ++i) {
        // The brightness percent is added directly as levels, so 100 lifts a curve value of 120 to
        // 220 and one of 200 to 255.
        const auto v = static_cast<BYTE>(Clamp(curve[i] + b, 0, 255));
        table[i] = table[256 + i] = table[512 + i] = v;
    }
    return table;
}

BOOL ApplyColAdjToneTable(const BYTE* table, BITMAPINFOHEADER* dib)
{
    if (!table || !dib) {
        return FALSE;
    }
    const BYTE* red = table;
    const BYTE* green = table + 256;
    const BYTE* blue = table + 512;
    if (dib->biBitCount == 8) {
        RGBQUAD* entries = ColourTable(dib);
        const DWORD count = GetDibColorCount(dib);
        // Changing the table recolours every pixel that uses the entry, so the pixel indices stay
        // as they are.
        for (DWORD i = 0; i < count; ++i) {
            entries[i].rgbBlue = blue[entries[i].rgbBlue];
            entries[i].rgbGreen = green[entries[i].rgbGreen];
            entries[i].rgbRed = red[entries[i].rgbRed];
        }
        return TRUE;
    }
    if (dib->biBitCount == 24) {
        const DWORD stride = RowBytes(dib);
        BYTE* rows = Pixels(dib);
        for (LONG y = 0; y < dib->biHeight; ++y) {
            BYTE* p = rows + static_cast<size_t>(y) * stride;
            // The pixel bytes are stored blue, green, red. Only biWidth pixels are mapped, so the
            // padding at the end of a row is left alone.
            for (LONG x = 0; x < dib->biWidth; ++x, p += 3) {
                p[0] = blue[p[0]];
                p[1] = green[p[1]];
                p[2] = red[p[2]];
            }
        }
        return TRUE;
    }
    return FALSE;
}

void ScaleColAdjSaturation(BITMAPINFOHEADER* dib, int percent)
{
    // Zero percent must return here: a trip through the 0..240 HLS scale rounds colours, and
    // ColAdjHLSSaturation never gives less than 1, so the table could change without any
    // adjustment asked for.
    if (!dib || dib->biBitCount != 8 || percent == 0) {
        return;
    }
    // The route is chosen once for the whole table, so entries of one picture are not split
    // between the two colour models.
    if (IsShellHLSAvailable()) {
        SaturateThroughShell(dib, percent);
    } else {
        SaturateThroughHSV(dib, percent);
    }
}

bool IsShellHLSAvailable()
{
    const ShellHLS shell;
    return shell.toHLS && shell.toRGB;
}

bool ShellRGBToHLS(COLORREF rgb, WORD* hue, WORD* luminance, WORD* saturation)
{
    const ShellHLS shell;
    if (!shell.toHLS) {
        return false;
    }
    shell.toHLS(rgb, hue, luminance, saturation);
    return true;
}

bool ShellHLSToRGB(WORD hue, WORD luminance, WORD saturation, COLORREF* out)
{
    const ShellHLS shell;
    if (!shell.toRGB) {
        return false;
    }
    *out = shell.toRGB(hue, luminance, saturation);
    return true;
}

WORD ColAdjHLSSaturation(WORD saturation, int percent)
{
    // Saturation 120 becomes 120 + 60 = 180 at 50 percent and 60 at -50 percent. The input is
    // capped first so that the distance to kHLSMax cannot be negative.
    const int s = std::min<int>(saturation, kHLSMax);
    const int p = Clamp(percent, -100, 100);
    int scaled = s;
    if (p < 0) {
        scaled = MulDiv(s, p + 100, 100);
    } else if (p > 0) {
        scaled = s + MulDiv(kHLSMax - s, p, 100);
    }
    return static_cast<WORD>(Clamp(scaled, 1, kHLSMax));
}

ColAdjHSV ColAdjRGBToHSV(BYTE red, BYTE green, BYTE blue)
{
    const double r = red, g = green, b = blue;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double diff = max - min;
    ColAdjHSV out;
    // Grey has no hue and would divide by zero, so it keeps hue 0. For 200, 100, 50 red is largest
    // and blue smallest: hue 60 * 50 / 150 = 20, saturation 255 * 150 / 200 = 191.25, value 200.
    if (diff > 0) {
        if (g == max) {
            // Green is tested first, so a tie of red and green gives 60 and a tie of green and
            // blue gives 180. The exact comparisons hold because the doubles are unchanged byte
            // values.
            out.hue = b == min ? 60 + 60 * (max - r) / diff : 120 + 60 * (b - min) / diff;
        } else if (b == max) {
            out.hue = r == min ? 180 + 60 * (max - g) / diff : 240 + 60 * (r - min) / diff;
        } else {
            out.hue = b == min ? 60 * (g - min) / diff : 300 + 60 * (max - b) / diff;
        }
    }
    out.saturation = max > 0 ? 255 * diff / max : 0;
    out.value = max;
    return out;
}

double ColAdjScaleSaturation(double saturation, int percent)
{
    const double q = Clamp(percent, -100, 100) / 100.0;
    if (q > 0) {
        return saturation + (255 - saturation) * q;
    }
    if (q < 0) {
        return saturation + saturation * q;
    }
    return saturation;
}

void ColAdjHSVToRGB(const ColAdjHSV& hsv, BYTE rgb[3])
{
    const double hi = hsv.value;
    // Reverses the saturation formula to recover the smallest component; each 60-degree sector
    // then has one component at hi, one at lo and one between. Hue 20, saturation 191.25 and value
    // 200 give lo 50 and a green of 50 + 150 * 20 / 60 = 100.
    const double lo = hsv.value - hsv.value * hsv.saturation / 255;
    const double delta = hi - lo;
    const double x = hsv.hue;
    double r = 0, g = 0, b = 0;
    if (x < 60) {
        r = hi, g = lo + delta * x / 60, b = lo;
    } else if (x < 120) {
        r = hi - delta * (x - 60) / 60, g = hi, b = lo;
    } else if (x < 180) {
        r = lo, g = hi, b = lo + delta * (x - 120) / 60;
    } else if (x < 240) {
        r = lo, g = hi - delta * (x - 180) / 60, b = hi;
    } else if (x < 300) {
        r = lo + delta * (x - 240) / 60, g = lo, b = hi;
    } else {
        r = hi, g = lo, b = hi - delta * (x - 300) / 60;
    }
    rgb[0] = ClampByte(r);
    rgb[1] = ClampByte(g);
    rgb[2] = ClampByte(b);
}

void DrawColAdjSampleDib(HDC dc, const RECT& rect, const void* image, DWORD imageSize, const void* mask, DWORD maskSize,
                         int brightness, int contrast, int saturation)
{
    CheckedDib maskDib;
    // Both pictures are checked before the device context is touched, so a refusal needs no
    // clean-up. The height test also turns away a top-down mask.
    if (!dc || !CheckColAdjDib(image, imageSize) || !CheckDib(mask, maskSize, &maskDib) ||
        maskDib.info->bmiHeader.biHeight < 1) {
        return;
    }
    const int saved = SaveDC(dc);
    const int b = ColAdjPercent(brightness, GetColAdjBrightnessMin(), GetColAdjBrightnessMax());
    const int c = ColAdjPercent(contrast, GetColAdjContrastMin(), GetColAdjContrastMax());
    const int s = ColAdjPercent(saturation, GetColAdjSaturationMin(), GetColAdjSaturationMax());
    HGLOBAL copy = CopyColAdjDib(image, imageSize);
    auto* dib = copy ? static_cast<BITMAPINFOHEADER*>(GlobalLock(copy)) : nullptr;
    if (dib) {
        // When the table cannot be allocated, the tone step is skipped and the picture is still
        // drawn.
        if (BYTE* table = BuildColAdjToneTable(c, b, dib)) {
            ApplyColAdjToneTable(table, dib);
            LocalFree(table);
        }
        // Saturation works on the colours the tone table has already changed; swapping the two
        // steps would give different results.
        ScaleColAdjSaturation(dib, s);
        // Picture and mask are centred on the same point, so they line up even if their sizes
        // differ.
        const int cx = rect.left + (rect.right - rect.left) / 2;
        const int cy = rect.top + (rect.bottom - rect.top) / 2;
        const int x = cx - dib->biWidth / 2;
        const int y = cy - dib->biHeight / 2;
        const int mx = cx - maskDib.width / 2;
        const int my = cy - maskDib.height / 2;
        HPALETTE palette = CreateDibPalette(dib);
        // TRUE selects the palette as a background one, so painting the sample does not take over
        // the system palette.
        HPALETTE old = palette ? SelectPalette(dc, palette, TRUE) : nullptr;
        if (palette) {
            RealizePalette(dc);
        }
        SetStretchBltMode(dc, COLORONCOLOR);
        const auto* info = reinterpret_cast<const BITMAPINFO*>(dib);
        // First of three passes that need no extra bitmap: XOR the picture in, AND the mask, XOR
        // the picture again. Where the mask is white the two XORs cancel and the background
        // returns; where it is black the AND leaves 0 and the last XOR writes the picture.
        StretchDIBits(dc, x, y, dib->biWidth, dib->biHeight, 0, 0, dib->biWidth, dib->biHeight, Pixels(dib), info,
                      DIB_RGB_COLORS, SRCINVERT);
        StretchDIBits(dc, mx, my, maskDib.width, maskDib.height, 0, 0, maskDib.width, maskDib.height, maskDib.bits,
                      maskDib.info, DIB_RGB_COLORS, SRCAND);
        // Must repeat the first pass exactly, with the same position, size and pixels, or the
        // background under the white mask areas would not come back.
        StretchDIBits(dc, x, y, dib->biWidth, dib->biHeight, 0, 0, dib->biWidth, dib->biHeight, Pixels(dib), info,
                      DIB_RGB_COLORS, SRCINVERT);
        // The old palette goes back in before the new one is deleted, because a palette must not
        // be deleted while selected into a device context.
        if (palette) {
            SelectPalette(dc, old, TRUE);
            RealizePalette(dc);
            DeleteObject(palette);
        }
        GlobalUnlock(copy);
    }
    // Stands outside the block above so that a copy that was made but could not be locked is freed
    // as well.
    if (copy) {
        GlobalFree(copy);
    }
    // Undoes the stretch mode and any other state changed since SaveDC, so the caller gets its
    // device context back as it was.
    RestoreDC(dc, saved);
}

void DrawColAdjSample(HDC dc, const RECT& rect, UINT imageId, UINT maskId, int brightness, int contrast, int saturation)
{
    DWORD imageSize = 0;
    DWORD maskSize = 0;
    const void* image = FindImgDib(imageId, &imageSize);
    const void* mask = FindImgDib(maskId, &maskSize);
    // Both sizes are set only when the matching lookup finds its resource, so a missing picture or
    // mask ends the drawing here.
    if (image && mask) {
        DrawColAdjSampleDib(dc, rect, image, imageSize, mask, maskSize, brightness, contrast, saturation);
    }
}
