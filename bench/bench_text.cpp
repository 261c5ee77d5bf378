// Text through a printer DC on a printer of the sample model: a page of 5,000 words set in two
// TrueType faces (Arial and Times New Roman, line by line) and a page of Japanese text in the IPA
// faces (ＭＳ 明朝 and ＭＳ ゴシック), each printed as a one-page document, from CreateDCW to the job's
// bytes in the port file. Reported as pages per second and bytes a page, with the number of Text
// operators in the job (the label says when a page carried none, so that a page whose text the
// driver did not write is never taken for a fast one) and the ratio of the bytes to the same page
// written by Ghostscript's pxlcolor device from an equivalent PostScript page (generated here,
// printed at 600 dpi in the same run).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "platctl/control.h"
#include "platctl/store_control.h"
#include "pxl/pxl_reader.h"
#include "winplat/windows.h"

namespace {

constexpr int kWords = 5000;
constexpr char16_t kPrinter[] = u"Bench printer";
// Letter at 600 dpi: the text starts at the printable area's corner plus a margin, in dots.
constexpr int kLeft = 100, kTop = 100;
// The Latin page: an em of 37 dots (4.4 points), lines 44 dots apart of at most 230 characters.
constexpr int kLatinEm = 37, kLatinPitch = 44, kLatinLineChars = 230;
// The Japanese page: an em of 88 dots (10.5 points), 54 lines 110 dots apart of 50 characters.
constexpr int kJapaneseEm = 88, kJapanesePitch = 110, kJapaneseLines = 54, kJapaneseLineChars = 50;

std::string g_dir;
std::string g_portFile;

struct Line {
    std::u16string text;
    int face;  // index into the page's faces
};

struct TextPage {
    const char16_t* faces[2];
    const char* psFonts[2];  // the PostScript fonts standing in for the faces
    BYTE charset;
    int em, pitch;
    std::vector<Line> lines;
};

// 5,000 words, the same on every run, in lines that alternate between the two faces.
TextPage LatinPage()
{
    static const char16_t* const kVocabulary[] = {
        u"printer", u"driver",  u"page",    u"colour", u"paper",     u"tray",    u"document", u"network",
        u"the",     u"of",      u"and",     u"to",     u"settings",  u"device",  u"font",     u"text",
        u"output",  u"duplex",  u"staple",  u"job",    u"queue",     u"toner",   u"margin",   u"layout",
        u"image",   u"quality", u"booklet", u"poster", u"watermark", u"overlay", u"finish",   u"sheet",
        u"a",       u"in",      u"is",      u"for",    u"with",      u"on",      u"that",     u"by",
    };
    TextPage page{
        {u"Arial", u"Times New Roman"}, {"Helvetica", "Times-Roman"}, ANSI_CHARSET, kLatinEm, kLatinPitch, {}};
    uint32_t state = 12345;
    std::u16string line;
    for (int i = 0; i < kWords; ++i) {
        state = state * 1103515245u + 12345u;
        const std::u16string word = kVocabulary[(state >> 8) % (sizeof kVocabulary / sizeof kVocabulary[0])];
        if (!line.empty() && line.size() + 1 + word.size() > kLatinLineChars) {
            page.lines.push_back({line, static_cast<int>(page.lines.size() % 2)});
            line.clear();
        }
        line += (line.empty() ? u"" : u" ") + word;
    }
    page.lines.push_back({line, static_cast<int>(page.lines.size() % 2)});
    return page;
}

// Lines of a Japanese passage (kanji, kana, full-width punctuation), Mincho and Gothic by turns.
TextPage JapanesePage()
{
    const std::u16string passage =
        u"本日は晴天なり。印刷の品質を確かめるため、この文章を何度も繰り返して紙面に並べます。"
        u"ひらがな、カタカナ、漢字を混ぜた日本語の文は、縦にも横にも書くことができます。"
        u"用紙の大きさ、余白、文字の大きさを変えて、出力の速さと量を測ります。";
    TextPage page{{u"ＭＳ 明朝", u"ＭＳ ゴシック"},
                  {"Japanese-Mincho-Regular-UniJIS-UTF16-H", "Japanese-Gothic-Regular-UniJIS-UTF16-H"},
                  SHIFTJIS_CHARSET,
                  kJapaneseEm,
                  kJapanesePitch,
                  {}};
    size_t at = 0;
    for (int i = 0; i < kJapaneseLines; ++i) {
        std::u16string line;
        for (int k = 0; k < kJapaneseLineChars; ++k) {
            line += passage[at++ % passage.size()];
        }
        page.lines.push_back({line, i % 2});
    }
    return page;
}

// Draws the page's lines; returns how many TextOutW calls failed (a driver that writes no text
// refuses them, and the page is still printed and measured).
int DrawPage(HDC dc, const TextPage& page)
{
    HFONT fonts[2];
    for (int k = 0; k < 2; ++k) {
        fonts[k] = CreateFontW(-page.em, 0, 0, 0, FW_NORMAL, 0, 0, 0, page.charset, 0, 0, 0, 0, page.faces[k]);
    }
    HGDIOBJ old = SelectObject(dc, fonts[0]);
    SetBkMode(dc, TRANSPARENT);
    int failed = 0;
    int y = kTop + page.em;
    for (const Line& l : page.lines) {
        SelectObject(dc, fonts[l.face]);
        failed += TextOutW(dc, kLeft, y, l.text.c_str(), static_cast<int>(l.text.size())) ? 0 : 1;
        y += page.pitch;
    }
    SelectObject(dc, old);
    for (HFONT f : fonts) {
        DeleteObject(f);
    }
    return failed;
}

// Prints the page as a one-page document; `failedLines` receives the lines whose TextOutW failed.
bool PrintPage(const TextPage& page, int& failedLines)
{
    HDC dc = CreateDCW(nullptr, kPrinter, nullptr, nullptr);
    if (!dc) {
        return false;
    }
    DOCINFOW di{sizeof(DOCINFOW), u"Benchmark", nullptr, nullptr, 0};
    bool ok = StartDocW(dc, &di) > 0 && StartPage(dc) > 0;
    SetTextAlign(dc, TA_BASELINE | TA_LEFT);
    failedLines = ok ? DrawPage(dc, page) : 0;
    ok = ok && EndPage(dc) > 0 && EndDoc(dc) > 0;
    DeleteDC(dc);
    return ok;
}

// The Text operators of the job in the port file; -1 when the stream reader refuses it.
long long TextOperators(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    pxl::Job job;
    const std::string bytes = all.str();
    if (!pxl::ParseJob(bytes, job).ok) {
        return -1;
    }
    return static_cast<long long>(job.stream.All("Text").size());
}

// A PostScript string: Latin text as a literal, Japanese text as UTF-16 (big-endian) in hex.
std::string PsString(const std::u16string& s, bool utf16)
{
    std::string out;
    if (utf16) {
        out = "<";
        char hex[8];
        for (char16_t c : s) {
            std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(c));
            out += hex;
        }
        return out + ">";
    }
    out = "(";
    for (char16_t c : s) {
        if (c == u'(' || c == u')' || c == u'\\') {
            out += '\\';
        }
        out += static_cast<char>(c < 0x80 ? c : u'?');
    }
    return out + ")";
}

// The page as PostScript: the printable area's corner at the origin of GDI's dots, y down, the
// fonts flipped to stand upright.
std::string PostScriptPage(const TextPage& page)
{
    std::ostringstream ps;
    ps << "%!PS\n<< /PageSize [612 792] >> setpagedevice\n";
    ps << "0 792 translate 0.12 -0.12 scale 99 99 translate 0 setgray\n";
    for (int k = 0; k < 2; ++k) {
        ps << "/F" << k << " /" << page.psFonts[k] << " findfont [" << page.em << " 0 0 -" << page.em
           << " 0 0] makefont def\n";
    }
    int y = kTop + page.em;
    for (const Line& l : page.lines) {
        ps << "F" << l.face << " setfont " << kLeft << ' ' << y << " moveto "
           << PsString(l.text, page.charset == SHIFTJIS_CHARSET) << " show\n";
        y += page.pitch;
    }
    ps << "showpage\n";
    return ps.str();
}

// Ghostscript's pxlcolor job of the page, at 600 dpi: its size in bytes (-1 when gs failed).
long long GhostscriptBytes(const std::string& name, const TextPage& page)
{
    return GhostscriptPxlcolorBytes(g_dir, name, PostScriptPage(page));
}

void RunPage(benchmark::State& state, const char* name, const TextPage& page)
{
    long long bytes = 0;
    int failedLines = 0;
    for (auto _ : state) {
        if (!PrintPage(page, failedLines)) {
            state.SkipWithError("the page did not print");
            return;
        }
        bytes = FileBytes(g_portFile);
    }
    ReportPages(state, bytes);
    const long long texts = TextOperators(g_portFile);
    if (texts < 0) {
        state.SkipWithError("the stream reader refused the job");
        return;
    }
    state.counters["text_operators"] = static_cast<double>(texts);
    state.counters["lines_refused"] = static_cast<double>(failedLines);
    if (texts == 0) {
        state.SetLabel("no text operators: the driver wrote none of the page's text (TextOutW failed on " +
                       std::to_string(failedLines) + " of " + std::to_string(page.lines.size()) + " lines)");
    }
    ReportAgainstGhostscript(state, bytes, GhostscriptBytes(name, page));
}

void BM_LatinTextPage(benchmark::State& state)
{
    static const TextPage page = LatinPage();
    RunPage(state, "latin", page);
}
BENCHMARK(BM_LatinTextPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_JapaneseTextPage(benchmark::State& state)
{
    static const TextPage page = JapanesePage();
    RunPage(state, "japanese", page);
}
BENCHMARK(BM_JapaneseTextPage)->Unit(benchmark::kMillisecond)->UseRealTime();

// Ghostscript on the same pages, for the time beside the bytes.
void RunGhostscript(benchmark::State& state, const char* name, const TextPage& page)
{
    RunGhostscriptPages(state, [&] { return GhostscriptBytes(name, page); });
}

void BM_GhostscriptLatinTextPage(benchmark::State& state) { RunGhostscript(state, "gs-latin", LatinPage()); }
BENCHMARK(BM_GhostscriptLatinTextPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GhostscriptJapaneseTextPage(benchmark::State& state) { RunGhostscript(state, "gs-japanese", JapanesePage()); }
BENCHMARK(BM_GhostscriptJapaneseTextPage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithTempState(argc, argv, [](const char* dir) {
        g_dir = dir;
        g_portFile = std::string(dir) + "/bench.prn";
        return AddSamplePrinter(kPrinter, g_portFile);
    });
}
