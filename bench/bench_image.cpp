// Images through a printer DC on a printer of the sample model, on A4 paper at 600 dpi: a page
// holding one photo over the whole printable area (a 4960 x 7016 picture, about 35 MP, of smooth
// gradients with noise, so that JPEG and delta-row coding meet what they meet on photos) and a page
// of 100 small icons in 1, 4, 8 and 24 bits a pixel, each drawn with StretchDIBits and printed as a
// one-page document, from CreateDCW to the job's bytes in the port file, under the image compression
// settings that fit each page (the photo: none, delta row, JPEG; the icons, narrower than JPEG's
// least width: none, run-length, delta row). Reported as seconds a
// page and bytes a page, with the ratios of both to the same page written by Ghostscript's pxlcolor
// device from an equivalent PostScript page (generated here, drawing the same pixels with
// colorimage and image, printed at 600 dpi in the same run).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "common/settings/devmode_records.h"
#include "platctl/control.h"
#include "platctl/store_control.h"
#include "winplat/windows.h"

namespace {

constexpr char16_t kPrinter[] = u"Bench printer";
// A4 at 600 dpi.
constexpr int kPhotoWidth = 4960, kPhotoHeight = 7016;
constexpr int kIcons = 100;
constexpr int kIconSize = 64;  // source pixels; every depth's rows fill whole 32-bit words
constexpr int kIconScale = 4;  // drawn at 256 x 256 dots

std::string g_dir;
std::string g_portFile;
std::vector<BYTE> g_devMode;  // the printer's DEVMODE set to A4
// The printable area in dots, and its corner's offset on the sheet.
int g_width = 0, g_height = 0, g_offsetX = 0, g_offsetY = 0;

// The same pseudo-random numbers on every run.
struct Noise {
    uint32_t state = 12345;
    int Next(int range)
    {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 8) % static_cast<uint32_t>(range));
    }
};

// A DIB: its header with the palette, and its rows bottom-up as GDI stores them.
struct Dib {
    std::vector<BYTE> header;
    std::vector<BYTE> bits;
    int width = 0, height = 0, bitCount = 0;
    const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(header.data()); }
    int Stride() const { return ((width * bitCount + 31) / 32) * 4; }
    const RGBQUAD* Palette() const
    {
        return reinterpret_cast<const RGBQUAD*>(header.data() + sizeof(BITMAPINFOHEADER));
    }
};

Dib NewDib(int width, int height, int bitCount)
{
    Dib d;
    d.width = width;
    d.height = height;
    d.bitCount = bitCount;
    const int colors = bitCount <= 8 ? 1 << bitCount : 0;
    d.header.assign(sizeof(BITMAPINFOHEADER) + colors * sizeof(RGBQUAD), 0);
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(d.header.data());
    h->biSize = sizeof(BITMAPINFOHEADER);
    h->biWidth = width;
    h->biHeight = height;
    h->biPlanes = 1;
    h->biBitCount = static_cast<WORD>(bitCount);
    h->biCompression = BI_RGB;
    h->biClrUsed = static_cast<DWORD>(colors);
    d.bits.assign(static_cast<size_t>(d.Stride()) * height, 0);
    return d;
}

uint8_t Clamp(double v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// Smooth colour waves over the page with a little noise on every pixel.
Dib Photo(int width, int height)
{
    Dib d = NewDib(width, height, 24);
    Noise n;
    for (int y = 0; y < height; ++y) {
        BYTE* row = d.bits.data() + static_cast<size_t>(d.Stride()) * (height - 1 - y);
        const double sy = std::sin(y / 900.0), cy = std::cos(y / 1300.0);
        for (int x = 0; x < width; ++x) {
            const double sx = std::sin(x / 700.0), cx = std::cos(x / 1100.0);
            row[x * 3 + 2] = Clamp(128 + 100 * sx * cy + n.Next(13) - 6);
            row[x * 3 + 1] = Clamp(128 + 90 * sy * cx + n.Next(13) - 6);
            row[x * 3 + 0] = Clamp(128 + 80 * sx * sy + 30 * cx + n.Next(13) - 6);
        }
    }
    return d;
}

// Icon `i`: a ring and a diagonal band over a flat background, in 1, 4, 8 or 24 bits by turns, the
// palettes differing from icon to icon.
Dib Icon(int i)
{
    static constexpr int kDepths[] = {1, 4, 8, 24};
    const int bits = kDepths[i % 4];
    Dib d = NewDib(kIconSize, kIconSize, bits);
    if (bits <= 8) {
        auto* pal = reinterpret_cast<RGBQUAD*>(d.header.data() + sizeof(BITMAPINFOHEADER));
        for (int c = 0; c < (1 << bits); ++c) {
            pal[c] = RGBQUAD{static_cast<BYTE>((c * 37 + i * 11) & 255), static_cast<BYTE>((c * 71 + i * 29) & 255),
                             static_cast<BYTE>((c * 113 + i * 53) & 255), 0};
        }
    }
    const int levels = bits <= 8 ? 1 << bits : 256;
    for (int y = 0; y < kIconSize; ++y) {
        BYTE* row = d.bits.data() + static_cast<size_t>(d.Stride()) * (kIconSize - 1 - y);
        for (int x = 0; x < kIconSize; ++x) {
            const int dx = x - 32, dy = y - 32, r2 = dx * dx + dy * dy;
            int v = 0;
            if (r2 > 18 * 18 && r2 < 28 * 28) {
                v = levels - 1;
            } else if (std::abs(x - y) < 8) {
                v = (x * levels) / kIconSize;
            } else if (r2 <= 18 * 18) {
                v = (levels / 2 + y) % levels;
            }
            switch (bits) {
            case 1:
                row[x / 8] |= static_cast<BYTE>(v << (7 - x % 8));
                break;
            case 4:
                row[x / 2] |= static_cast<BYTE>(v << (x % 2 ? 0 : 4));
                break;
            case 8:
                row[x] = static_cast<BYTE>(v);
                break;
            default:
                row[x * 3 + 0] = static_cast<BYTE>((v + i * 7) & 255);
                row[x * 3 + 1] = static_cast<BYTE>((x * 4 + i) & 255);
                row[x * 3 + 2] = static_cast<BYTE>((y * 4 + v / 2) & 255);
                break;
            }
        }
    }
    return d;
}

// Where a page draws a picture, in dots of the printable area.
struct Placed {
    Dib dib;
    RECT to;
};

// The sheet's picture fitted to the printable area (the driver reduces it), and one of the printable
// area's own size, drawn dot for dot.
std::vector<Placed> PhotoPage() { return {{Photo(kPhotoWidth, kPhotoHeight), RECT{0, 0, g_width, g_height}}}; }

std::vector<Placed> UnscaledPhotoPage() { return {{Photo(g_width, g_height), RECT{0, 0, g_width, g_height}}}; }

std::vector<Placed> IconPage()
{
    std::vector<Placed> page;
    const int size = kIconSize * kIconScale;
    const int stepX = (g_width - size) / 9, stepY = (g_height - size) / 9;
    for (int i = 0; i < kIcons; ++i) {
        const int x = (i % 10) * stepX, y = (i / 10) * stepY;
        page.push_back({Icon(i), RECT{x, y, x + size, y + size}});
    }
    return page;
}

// The job's DEVMODE: A4 with the image compression setting `compress` (0 none, the default; 2
// run-length; 3 delta row; 4 JPEG).
std::vector<BYTE> DevModeWith(int compress)
{
    std::vector<BYTE> dm = g_devMode;
    reinterpret_cast<DOCDMODE*>(dm.data())->oemDev.nCompressMode = static_cast<BYTE>(compress);
    return dm;
}

bool PrintPage(const std::vector<Placed>& page, const std::vector<BYTE>& devMode)
{
    HDC dc = CreateDCW(nullptr, kPrinter, nullptr, reinterpret_cast<const DEVMODEW*>(devMode.data()));
    if (!dc) {
        return false;
    }
    DOCINFOW di{sizeof(DOCINFOW), u"Benchmark", nullptr, nullptr, 0};
    bool ok = StartDocW(dc, &di) > 0 && StartPage(dc) > 0;
    for (const Placed& p : page) {
        ok = ok &&
             StretchDIBits(dc, p.to.left, p.to.top, p.to.right - p.to.left, p.to.bottom - p.to.top, 0, 0, p.dib.width,
                           p.dib.height, p.dib.bits.data(), p.dib.info(), DIB_RGB_COLORS, SRCCOPY) > 0;
    }
    ok = ok && EndPage(dc) > 0 && EndDoc(dc) > 0;
    DeleteDC(dc);
    return ok;
}

// The page as PostScript, the printable area's corner at the origin of GDI's dots: each picture's
// rows top-down as binary data after its colorimage or image operator.
void WritePostScriptPage(const std::string& path, const std::vector<Placed>& page)
{
    std::ofstream ps(path, std::ios::binary);
    ps << "%!PS\n<< /PageSize [595 842] >> setpagedevice\n";
    ps << "0 842 translate 0.12 -0.12 scale " << g_offsetX << ' ' << g_offsetY << " translate\n";
    std::vector<char> row;
    for (const Placed& p : page) {
        const Dib& d = p.dib;
        ps << "gsave " << p.to.left << ' ' << p.to.top << " translate " << p.to.right - p.to.left << ' '
           << p.to.bottom - p.to.top << " scale\n";
        if (d.bitCount == 24) {
            ps << d.width << ' ' << d.height << " 8 [" << d.width << " 0 0 " << d.height
               << " 0 0] currentfile false 3 colorimage\n";
        } else {
            const int colors = 1 << d.bitCount;
            ps << "[/Indexed /DeviceRGB " << colors - 1 << " <";
            static const char kHex[] = "0123456789abcdef";
            for (int c = 0; c < colors; ++c) {
                for (const BYTE v : {d.Palette()[c].rgbRed, d.Palette()[c].rgbGreen, d.Palette()[c].rgbBlue}) {
                    ps << kHex[v >> 4] << kHex[v & 15];
                }
            }
            ps << ">] setcolorspace\n<< /ImageType 1 /Width " << d.width << " /Height " << d.height
               << " /BitsPerComponent " << d.bitCount << " /Decode [0 " << colors - 1 << "] /ImageMatrix [" << d.width
               << " 0 0 " << d.height << " 0 0] /DataSource currentfile >> image\n";
        }
        const size_t bytes = (static_cast<size_t>(d.width) * d.bitCount + 7) / 8;
        row.resize(bytes);
        for (int y = 0; y < d.height; ++y) {
            const BYTE* src = d.bits.data() + static_cast<size_t>(d.Stride()) * (d.height - 1 - y);
            if (d.bitCount == 24) {
                for (int x = 0; x < d.width; ++x) {
                    row[x * 3] = static_cast<char>(src[x * 3 + 2]);
                    row[x * 3 + 1] = static_cast<char>(src[x * 3 + 1]);
                    row[x * 3 + 2] = static_cast<char>(src[x * 3]);
                }
            } else {
                std::memcpy(row.data(), src, bytes);
            }
            ps.write(row.data(), static_cast<std::streamsize>(bytes));
        }
        ps << "\ngrestore\n";
    }
    ps << "showpage\n";
}

// Ghostscript's pxlcolor job of the PostScript page at 600 dpi: its size in bytes (-1 when gs
// failed), and in `seconds` the time it took.
long long GhostscriptBytes(const std::string& name, double& seconds)
{
    const std::string in = g_dir + "/" + name + ".ps", out = g_dir + "/" + name + ".pxl";
    const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -r600 -sDEVICE=pxlcolor -sOutputFile='" + out + "' '" +
                                in + "' >/dev/null 2>&1";
    const auto start = std::chrono::steady_clock::now();
    const int rc = std::system(command.c_str());
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return rc == 0 ? FileBytes(out) : -1;
}

void RunPage(benchmark::State& state, const char* name, const std::vector<Placed>& page)
{
    const std::vector<BYTE> devMode = DevModeWith(static_cast<int>(state.range(0)));
    long long bytes = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!PrintPage(page, devMode)) {
            state.SkipWithError("the page did not print");
            return;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        bytes = FileBytes(g_portFile);
    }
    const double perPage = seconds / static_cast<double>(state.iterations());
    state.counters["seconds_per_page"] = perPage;
    state.counters["bytes_per_page"] = static_cast<double>(bytes);
    WritePostScriptPage(g_dir + "/" + name + ".ps", page);
    double gsSeconds = 0;
    const long long gs = GhostscriptBytes(name, gsSeconds);
    if (gs <= 0) {
        state.SkipWithError("Ghostscript (gs, installed by scripts/deps) did not print the page");
        return;
    }
    state.counters["gs_seconds_per_page"] = gsSeconds;
    state.counters["gs_pxlcolor_bytes"] = static_cast<double>(gs);
    state.counters["time_ratio_to_gs"] = perPage / gsSeconds;
    state.counters["bytes_ratio_to_gs"] = static_cast<double>(bytes) / static_cast<double>(gs);
}

void BM_PhotoPage(benchmark::State& state)
{
    static const std::vector<Placed> page = PhotoPage();
    RunPage(state, "photo", page);
}
BENCHMARK(BM_PhotoPage)->ArgName("compress")->Arg(0)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnscaledPhotoPage(benchmark::State& state)
{
    static const std::vector<Placed> page = UnscaledPhotoPage();
    RunPage(state, "photo-unscaled", page);
}
BENCHMARK(BM_UnscaledPhotoPage)
    ->ArgName("compress")
    ->Arg(0)
    ->Arg(3)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_IconPage(benchmark::State& state)
{
    static const std::vector<Placed> page = IconPage();
    RunPage(state, "icons", page);
}
BENCHMARK(BM_IconPage)->ArgName("compress")->Arg(0)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The printer's DEVMODE with A4 paper, and the printable area it gives.
bool PrepareA4()
{
    std::u16string name = kPrinter;
    const LONG size = DocumentPropertiesW(nullptr, nullptr, name.data(), nullptr, nullptr, 0);
    if (size < static_cast<LONG>(sizeof(DOCDMODE))) {
        return false;
    }
    std::vector<BYTE> current(static_cast<size_t>(size));
    g_devMode.assign(static_cast<size_t>(size), 0);
    auto* in = reinterpret_cast<DEVMODEW*>(current.data());
    if (DocumentPropertiesW(nullptr, nullptr, name.data(), in, nullptr, DM_OUT_BUFFER) != IDOK) {
        return false;
    }
    in->dmFields |= DM_PAPERSIZE;
    in->dmPaperSize = DMPAPER_A4;
    if (DocumentPropertiesW(nullptr, nullptr, name.data(), reinterpret_cast<DEVMODEW*>(g_devMode.data()), in,
                            DM_IN_BUFFER | DM_OUT_BUFFER) != IDOK ||
        reinterpret_cast<DEVMODEW*>(g_devMode.data())->dmPaperSize != DMPAPER_A4) {
        return false;
    }
    HDC dc = CreateDCW(nullptr, kPrinter, nullptr, reinterpret_cast<const DEVMODEW*>(g_devMode.data()));
    if (!dc) {
        return false;
    }
    g_width = GetDeviceCaps(dc, HORZRES);
    g_height = GetDeviceCaps(dc, VERTRES);
    g_offsetX = GetDeviceCaps(dc, PHYSICALOFFSETX);
    g_offsetY = GetDeviceCaps(dc, PHYSICALOFFSETY);
    DeleteDC(dc);
    return g_width > 0 && g_height > 0;
}

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithTempState(argc, argv, [](const char* dir) {
        g_dir = dir;
        g_portFile = std::string(dir) + "/bench.prn";
        return AddSamplePrinter(kPrinter, g_portFile) && PrepareA4();
    });
}
