// Vector drawing through a printer DC on a printer of the sample model: a page of 10,000 paths
// (lines and curves) and a page of 1,000 polygons under changing clips, each printed as a one-page
// document, from CreateDCW to the job's bytes in the port file. Reported as pages per second and
// bytes a page, with the ratio of those bytes to the same page written by Ghostscript's pxlcolor
// device from an equivalent PostScript page (generated here, printed at 600 dpi in the same run).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "platctl/control.h"
#include "platctl/store_control.h"
#include "winplat/windows.h"

namespace {

constexpr int kPaths = 10000;
constexpr int kPolygons = 1000;
constexpr int kPolygonsPerClip = 100;
constexpr char16_t kPrinter[] = u"Bench printer";
// The drawing stays inside a letter page's printable area at 600 dpi.
constexpr int kWidth = 4800, kHeight = 6200;

std::string g_dir;
std::string g_portFile;

// The same pseudo-random points on every run.
struct Points {
    uint32_t state = 12345;
    int Next(int range)
    {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 8) % static_cast<uint32_t>(range));
    }
    POINT At() { return POINT{Next(kWidth), Next(kHeight)}; }
};

// What a page draws, in device dots with y down: GDI draws it as it stands, the PostScript page
// at 72 / 600 with y up.
struct Shape {
    enum Kind { Line, Curve, Polygon, RectClip, EllipseClip } kind;
    std::vector<POINT> p;
};

std::vector<Shape> PathPage()
{
    Points r;
    std::vector<Shape> page;
    for (int i = 0; i < kPaths; ++i) {
        if (i % 2 == 0) {
            page.push_back({Shape::Line, {r.At(), r.At(), r.At()}});
        } else {
            page.push_back({Shape::Curve, {r.At(), r.At(), r.At(), r.At()}});
        }
    }
    return page;
}

std::vector<Shape> ClippedPolygonPage()
{
    Points r;
    std::vector<Shape> page;
    for (int i = 0; i < kPolygons; ++i) {
        if (i % kPolygonsPerClip == 0) {
            const POINT a = r.At();
            const POINT b{a.x + 400 + r.Next(1200), a.y + 400 + r.Next(1200)};
            page.push_back({(i / kPolygonsPerClip) % 2 ? Shape::EllipseClip : Shape::RectClip, {a, b}});
        }
        const POINT c = r.At();
        std::vector<POINT> poly;
        for (int k = 0; k < 5; ++k) {
            poly.push_back(POINT{c.x + r.Next(600) - 300, c.y + r.Next(600) - 300});
        }
        page.push_back({Shape::Polygon, poly});
    }
    return page;
}

bool DrawPage(HDC dc, const std::vector<Shape>& page)
{
    SelectObject(dc, GetStockObject(BLACK_PEN));
    HBRUSH brush = CreateSolidBrush(RGB(40, 90, 200));
    HGDIOBJ old = SelectObject(dc, brush);
    bool ok = true;
    for (const Shape& s : page) {
        switch (s.kind) {
        case Shape::Line:
            ok = ok && Polyline(dc, s.p.data(), static_cast<int>(s.p.size())) != FALSE;
            break;
        case Shape::Curve:
            ok = ok && PolyBezier(dc, s.p.data(), static_cast<DWORD>(s.p.size())) != FALSE;
            break;
        case Shape::Polygon:
            ok = ok && Polygon(dc, s.p.data(), static_cast<int>(s.p.size())) != FALSE;
            break;
        case Shape::RectClip:
        case Shape::EllipseClip: {
            HRGN rgn = s.kind == Shape::RectClip ? CreateRectRgn(s.p[0].x, s.p[0].y, s.p[1].x, s.p[1].y)
                                                 : CreateEllipticRgn(s.p[0].x, s.p[0].y, s.p[1].x, s.p[1].y);
            ok = ok && rgn && SelectClipRgn(dc, rgn) != ERROR;
            DeleteObject(rgn);
            break;
        }
        }
    }
    SelectObject(dc, old);
    DeleteObject(brush);
    return ok;
}

bool PrintPage(const std::vector<Shape>& page)
{
    HDC dc = CreateDCW(nullptr, kPrinter, nullptr, nullptr);
    if (!dc) {
        return false;
    }
    DOCINFOW di{sizeof(DOCINFOW), u"Benchmark", nullptr, nullptr, 0};
    bool ok = StartDocW(dc, &di) > 0 && StartPage(dc) > 0;
    ok = ok && DrawPage(dc, page);
    ok = ok && EndPage(dc) > 0 && EndDoc(dc) > 0;
    DeleteDC(dc);
    return ok;
}

// The page as PostScript: the printable area's corner at the origin of GDI's dots.
std::string PostScriptPage(const std::vector<Shape>& page)
{
    std::ostringstream ps;
    ps << "%!PS\n<< /PageSize [612 792] >> setpagedevice\n";
    ps << "0 792 translate 0.12 -0.12 scale 99 99 translate 1 setlinewidth\n";
    const auto pt = [&](const POINT& p) -> std::ostringstream& {
        ps << p.x << ' ' << p.y << ' ';
        return ps;
    };
    for (const Shape& s : page) {
        switch (s.kind) {
        case Shape::Line:
            pt(s.p[0]) << "moveto ";
            pt(s.p[1]) << "lineto ";
            pt(s.p[2]) << "lineto 0 setgray stroke\n";
            break;
        case Shape::Curve:
            pt(s.p[0]) << "moveto ";
            pt(s.p[1]);
            pt(s.p[2]);
            pt(s.p[3]) << "curveto 0 setgray stroke\n";
            break;
        case Shape::Polygon:
            pt(s.p[0]) << "moveto ";
            for (size_t k = 1; k < s.p.size(); ++k) {
                pt(s.p[k]) << "lineto ";
            }
            ps << "closepath gsave 0.157 0.353 0.784 setrgbcolor eofill grestore 0 setgray stroke\n";
            break;
        case Shape::RectClip:
            ps << "initclip " << s.p[0].x << ' ' << s.p[0].y << ' ' << s.p[1].x - s.p[0].x << ' ' << s.p[1].y - s.p[0].y
               << " rectclip\n";
            break;
        case Shape::EllipseClip:
            ps << "initclip newpath gsave " << (s.p[0].x + s.p[1].x) / 2.0 << ' ' << (s.p[0].y + s.p[1].y) / 2.0
               << " translate " << (s.p[1].x - s.p[0].x) / 2.0 << ' ' << (s.p[1].y - s.p[0].y) / 2.0
               << " scale 0 0 1 0 360 arc grestore clip newpath\n";
            break;
        }
    }
    ps << "showpage\n";
    return ps.str();
}

// Ghostscript's pxlcolor job of the page, at 600 dpi: its size in bytes (-1 when gs failed).
long long GhostscriptBytes(const std::string& name, const std::vector<Shape>& page)
{
    return GhostscriptPxlcolorBytes(g_dir, name, PostScriptPage(page));
}

void RunPage(benchmark::State& state, const char* name, const std::vector<Shape>& page)
{
    long long bytes = 0;
    for (auto _ : state) {
        if (!PrintPage(page)) {
            state.SkipWithError("the page did not print");
            return;
        }
        bytes = FileBytes(g_portFile);
    }
    ReportPages(state, bytes);
    ReportAgainstGhostscript(state, bytes, GhostscriptBytes(name, page));
}

void BM_PathPage(benchmark::State& state)
{
    static const std::vector<Shape> page = PathPage();
    RunPage(state, "paths", page);
}
BENCHMARK(BM_PathPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClippedPolygonPage(benchmark::State& state)
{
    static const std::vector<Shape> page = ClippedPolygonPage();
    RunPage(state, "polygons", page);
}
BENCHMARK(BM_ClippedPolygonPage)->Unit(benchmark::kMillisecond)->UseRealTime();

// Ghostscript on the same pages, for the time beside the bytes.
void RunGhostscript(benchmark::State& state, const char* name, const std::vector<Shape>& page)
{
    RunGhostscriptPages(state, [&] { return GhostscriptBytes(name, page); });
}

void BM_GhostscriptPathPage(benchmark::State& state) { RunGhostscript(state, "gs-paths", PathPage()); }
BENCHMARK(BM_GhostscriptPathPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GhostscriptClippedPolygonPage(benchmark::State& state)
{
    RunGhostscript(state, "gs-polygons", ClippedPolygonPage());
}
BENCHMARK(BM_GhostscriptClippedPolygonPage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithTempState(argc, argv, [](const char* dir) {
        g_dir = dir;
        g_portFile = std::string(dir) + "/bench.prn";
        return AddSamplePrinter(kPrinter, g_portFile);
    });
}
