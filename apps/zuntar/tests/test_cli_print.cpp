// zuntar print: each option reaches the job (PJL header and BeginPage attributes read back with
// the stream reader), text files become the pages they should, refused options and files give the
// documented exit status and message and print nothing, --output is written whole and owner-only,
// and progress shows only on a terminal. Jobs are also read by pxldump and drawn by pxlrender.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <cstdio>

#include <csignal>

#include <dirent.h>
#include <jpeglib.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "pxl/pxl_reader.h"
#include "testkit/pictures.h"
#include "zuntar/tests/cli_test.h"

namespace {

using clitest::CliTest;
using clitest::Result;

constexpr const char* kPrinter = "VORANTHEX QLM720_2ND";
const std::string kHello = "Hello\tworld\nline 2\fpage two\n";

long long Attr(const pxl::Operator* op, const char* name)
{
    const pxl::Attribute* a = op ? op->Find(pxl::AttributeId(name)) : nullptr;
    return a ? a->value.Int() : -1;
}

bool Exists(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> Names(const std::string& dir)
{
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    while (dirent* e = d ? readdir(d) : nullptr) {
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") {
            names.push_back(e->d_name);
        }
    }
    if (d) {
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A program of the build run through the shell with its output kept; its exit status.
int RunTool(const std::string& commandLine, std::string& output, const std::string& outputFile)
{
    const int status = std::system((commandLine + " >'" + outputFile + "' 2>&1").c_str());
    output = testkit::ReadFileBytes(outputFile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A binary PPM of one colour.
std::string Ppm(int width, int height, const unsigned char (&rgb)[3])
{
    std::string pixels;
    for (int i = 0; i < width * height; ++i) {
        pixels.append(reinterpret_cast<const char*>(rgb), 3);
    }
    return "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n" + pixels;
}

// A JPEG file of one colour written by libjpeg-turbo, its resolution in dots an inch.
std::string Jpeg(int width, int height, int dpi, const unsigned char (&rgb)[3])
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    cinfo.density_unit = 1;
    cinfo.X_density = cinfo.Y_density = static_cast<UINT16>(dpi);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(size_t(width) * 3);
    for (int x = 0; x < width; ++x) {
        std::copy(rgb, rgb + 3, row.begin() + x * 3);
    }
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::string file(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return file;
}

class CliPrintTest : public CliTest {
protected:
    std::string At(const std::string& name) const { return root_ + "/" + name; }
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        testkit::WriteFileBytes(At(name), bytes);
        return At(name);
    }
    std::string PortFile() const { return state_ + "/output/" + kPrinter + ".prn"; }
    pxl::Job Parse(const std::string& bytes) const
    {
        pxl::Job job;
        const pxl::Result r = pxl::ParseJob(bytes, job);
        EXPECT_TRUE(r.ok) << r.error;
        return job;
    }
    // Draws the pages of the port file's job with pxlrender as page-1.png, ... beside the state.
    void Render(int dpi) const
    {
        std::string rendered;
        ASSERT_EQ(RunTool(std::string("'") + PXLRENDER_EXE + "' '" + PortFile() + "' -o '" + At("page-%d.png") +
                              "' --dpi " + std::to_string(dpi),
                          rendered, At("render.txt")),
                  0)
            << rendered;
    }
    // The texts of the Text operators, in order.
    static std::vector<std::string> Texts(const pxl::Job& job)
    {
        std::vector<std::string> texts;
        for (const pxl::Operator* op : job.stream.All("Text")) {
            texts.push_back(op->Find(pxl::AttributeId("TextData"))->value.bytes);
        }
        return texts;
    }
};

TEST_F(CliPrintTest, EachOptionReachesTheJob)
{
    const std::string file = Write("hello.txt", kHello);
    struct Case {
        const char* what;
        std::vector<std::string> options;
        std::vector<std::string> pjl;           // lines the PJL header holds
        std::map<std::string, long long> page;  // attributes of the first BeginPage
        size_t pages;                           // BeginPage operators
        long long pageCopies;                   // of every EndPage
        const char* counts;                     // in the report line
        long long colorSpace = 2;               // of every SetColorSpace: eRGB
    };
    const Case cases[] = {
        {"the printer's defaults",
         {},
         {"@PJL SET DUPLEX=OFF", "@PJL SET QTY=1", "@PJL SET RENDERMODE=COLOR"},
         {{"Orientation", 0}, {"MediaSize", 0}, {"SimplexPageMode", 0}},
         2,
         1,
         "2 pages, 2 sheets"},
        {"two-sided, long edge",
         {"-o", "sides=two-sided-long-edge"},
         {"@PJL SET DUPLEX=ON", "@PJL SET BINDING=LONGEDGE"},
         {{"DuplexPageMode", 1}},
         2,
         1,
         "2 pages, 1 sheet"},
        {"two-sided, short edge",
         {"-o", "sides=two-sided-short-edge"},
         {"@PJL SET DUPLEX=ON", "@PJL SET BINDING=SHORTEDGE"},
         {{"DuplexPageMode", 0}},
         2,
         1,
         "2 pages, 1 sheet"},
        {"one-sided",
         {"-o", "sides=one-sided"},
         {"@PJL SET DUPLEX=OFF"},
         {{"SimplexPageMode", 0}},
         2,
         1,
         "2 pages, 2 sheets"},
        {"A4 in any case", {"-o", "media=a4"}, {}, {{"MediaSize", 2}}, 2, 1, "2 pages, 2 sheets"},
        {"Legal", {"-o", "media=LEGAL"}, {}, {{"MediaSize", 1}}, 2, 1, "2 pages, 2 sheets"},
        {"landscape", {"-o", "orientation-requested=landscape"}, {}, {{"Orientation", 1}}, 2, 1, "2 pages, 2 sheets"},
        {"2-up: portrait pages side by side on a landscape sheet",
         {"-o", "number-up=2"},
         {},
         {{"Orientation", 1}},
         1,
         1,
         "2 pages, 1 sheet"},
        {"4-up", {"-o", "number-up=4"}, {}, {{"Orientation", 0}}, 1, 1, "2 pages, 1 sheet"},
        {"monochrome",
         {"-o", "print-color-mode=monochrome"},
         {"@PJL SET RENDERMODE=GRAYSCALE"},
         {},
         2,
         1,
         "2 pages, 2 sheets",
         1},
        {"colour", {"-o", "print-color-mode=color"}, {"@PJL SET RENDERMODE=COLOR"}, {}, 2, 1, "2 pages, 2 sheets"},
        // Copies are asked for once: collated through the job count, each page once; uncollated
        // through each page's copies, with a job count of 1.
        {"copies, collated by the device",
         {"-n", "3", "-o", "collate=true"},
         {"@PJL SET QTY=3"},
         {},
         2,
         1,
         "2 pages, 6 sheets"},
        {"copies of each page", {"-n", "3", "-o", "collate=false"}, {"@PJL SET QTY=1"}, {}, 2, 3, "2 pages, 6 sheets"},
        {"copies two-sided",
         {"-n", "2", "-o", "sides=two-sided-long-edge"},
         {"@PJL SET QTY=2"},
         {},
         2,
         1,
         "2 pages, 2 sheets"},
        {"the job's name",
         {"-o", "job-name=Quarterly report"},
         {"@PJL SET JOBNAME=\"Quarterly report\""},
         {},
         2,
         1,
         "2 pages, 2 sheets"},
        {"a private setting",
         {"-o", "bTonerSave=1", "-o", "nColorMode=1"},
         {"@PJL SET RENDERMODE=GRAYSCALE"},
         {},
         2,
         1,
         "2 pages, 2 sheets",
         1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string output = At("job-" + std::to_string(++n) + ".prn");
        std::vector<std::string> args = {"print"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {"--output", output, file});
        const Result r = Run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string bytes = testkit::ReadFileBytes(output);
        EXPECT_EQ(r.out, "\"" + std::string(kPrinter) + "\": " + c.counts + ", " + std::to_string(bytes.size()) +
                             " bytes: " + output + "\n");
        const pxl::Job job = Parse(bytes);
        const std::vector<std::string> lines = pxl::PjlLines(job.pjlHeader);
        for (const std::string& line : c.pjl) {
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
        }
        const auto begins = job.stream.All("BeginPage");
        ASSERT_EQ(begins.size(), c.pages);
        for (const auto& [name, value] : c.page) {
            EXPECT_EQ(Attr(begins[0], name.c_str()), value) << name;
        }
        for (const pxl::Operator* end : job.stream.All("EndPage")) {
            EXPECT_EQ(Attr(end, "PageCopies"), c.pageCopies);
        }
        for (const pxl::Operator* space : job.stream.All("SetColorSpace")) {
            EXPECT_EQ(Attr(space, "ColorSpace"), c.colorSpace);
        }
        EXPECT_FALSE(Exists(PortFile())) << "--output keeps the job from the port";
    }
}

// The options meet the model's rules between settings and the printer's stored settings as the
// sheet would: two-sided on the short edge over a printer that prints two-sided on the long edge
// moves the binding (in both orientations the PJL binding names the edge the pages turn on); a
// booklet on A3 is refused whichever option names which (nothing printed, the conflict named); a
// booklet turns N-up off and stapling without a finisher is turned off, each said on stderr, and
// the job carries neither.
TEST_F(CliPrintTest, OptionsMeetTheModelsRules)
{
    const std::string file = Write("hello.txt", kHello);
    const Result stored = Run({"printer", "settings", kPrinter, "--set", "nDuplex=2"});
    ASSERT_EQ(stored.status, 0) << stored.err;
    struct Case {
        const char* what;
        std::vector<std::string> options;
        int status;
        std::string err;                  // what stderr holds (after "zuntar: ")
        std::vector<std::string> pjl;     // lines the PJL header holds
        std::vector<std::string> absent;  // lines it does not hold
        long long duplexPageMode;         // of the first BeginPage; -1 not looked at
    };
    const Case cases[] = {
        {"the stored long edge", {}, 0, "", {"@PJL SET BINDING=LONGEDGE"}, {"@PJL SET BINDING=SHORTEDGE"}, 1},
        {"the short edge over it",
         {"-o", "sides=two-sided-short-edge"},
         0,
         "",
         {"@PJL SET DUPLEX=ON", "@PJL SET BINDING=SHORTEDGE"},
         {"@PJL SET BINDING=LONGEDGE"},
         0},
        {"landscape, the long edge: the pages' top",
         {"-o", "orientation-requested=landscape"},
         0,
         "",
         {"@PJL SET BINDING=LONGEDGE"},
         {"@PJL SET BINDING=SHORTEDGE"},
         0},
        {"landscape, the short edge: the pages' left",
         {"-o", "orientation-requested=landscape", "-o", "sides=two-sided-short-edge"},
         0,
         "",
         {"@PJL SET BINDING=SHORTEDGE"},
         {"@PJL SET BINDING=LONGEDGE"},
         1},
        {"A3, then a booklet",
         {"-o", "media=A3", "-o", "nDuplex=3"},
         1,
         "the model's rules refuse the options: This setting cannot be used together with: Paper Size (a booklet is "
         "printed on A4, A5, Letter or Statement paper): nothing is printed",
         {},
         {},
         -1},
        {"a booklet, then A3",
         {"-o", "nDuplex=3", "-o", "media=A3"},
         1,
         "the model's rules refuse the options: This setting cannot be used together with: Paper Size",
         {},
         {},
         -1},
        {"a booklet with N-up",
         {"-o", "nDuplex=3", "-o", "number-up=2"},
         0,
         "note: the job has bNup 0, not 1 as asked: To use this setting, the following settings will be changed: N-up "
         "will be set to Off.",
         {"@PJL SET DUPLEX=ON"},
         {"@PJL SET NUP=2"},
         -1},
        {"stapling without a finisher",
         {"-o", "bStaple=1", "-o", "nStapleMode=5"},
         0,
         "note: the job has bStaple 0, not 1 as asked: To use this setting, the following settings will be changed: "
         "Staple will be set to Off.",
         {},
         {"@PJL SET STAPLE=ANY2POINT"},
         -1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string output = At("rules-" + std::to_string(++n) + ".prn");
        std::vector<std::string> args = {"print"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {"--output", output, file});
        const Result r = Run(args);
        ASSERT_EQ(r.status, c.status) << r.err;
        if (c.err.empty()) {
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_NE(r.err.find("zuntar: " + c.err), std::string::npos) << r.err;
        }
        if (c.status != 0) {
            EXPECT_FALSE(Exists(output));
            continue;
        }
        const pxl::Job job = Parse(testkit::ReadFileBytes(output));
        const std::vector<std::string> lines = pxl::PjlLines(job.pjlHeader);
        for (const std::string& line : c.pjl) {
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
        }
        for (const std::string& line : c.absent) {
            EXPECT_EQ(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
        }
        if (c.duplexPageMode >= 0) {
            const auto begins = job.stream.All("BeginPage");
            ASSERT_FALSE(begins.empty());
            EXPECT_EQ(Attr(begins[0], "DuplexPageMode"), c.duplexPageMode);
        }
    }
}

TEST_F(CliPrintTest, ATextFileWithAFormFeedPrintsTwoPages)
{
    const Result r = Run({"print", Write("hello.txt", kHello)});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string bytes = testkit::ReadFileBytes(PortFile());
    EXPECT_EQ(r.out, "\"" + std::string(kPrinter) + "\": 2 pages, 2 sheets, " + std::to_string(bytes.size()) +
                         " bytes: " + PortFile() + "\n");
    const pxl::Job job = Parse(bytes);
    EXPECT_EQ(job.stream.All("BeginPage").size(), 2u);
    // The tab after "Hello" reaches column 8; each line is drawn at its own place.
    EXPECT_EQ(Texts(job), (std::vector<std::string>{"Hello   world", "line 2", "page two"}));
    const auto cursors = job.stream.All("SetCursor");
    ASSERT_EQ(cursors.size(), 3u);
    const pxl::Value& first = cursors[0]->Find(pxl::AttributeId("Point"))->value;
    const pxl::Value& second = cursors[1]->Find(pxl::AttributeId("Point"))->value;
    EXPECT_EQ(first.Int(0), 0) << "at the printable area's left edge";
    EXPECT_EQ(second.Int(1) - first.Int(1), 100) << "6 lines an inch at 600 dots an inch";
    const std::vector<std::string> lines = pxl::PjlLines(job.pjlHeader);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "@PJL SET JOBNAME=\"hello.txt\""), lines.end());

    // The same job through the tools: listed by pxldump, drawn by pxlrender with the text at the
    // top left of the first page and nothing else on it.
    std::string listing;
    ASSERT_EQ(RunTool(std::string("'") + PXLDUMP_EXE + "' '" + PortFile() + "'", listing, At("dump.txt")), 0)
        << listing;
    EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n') > 10, true);
    EXPECT_NE(listing.find("Text TextData=ubyte_array(\"Hello   world\")"), std::string::npos) << listing;
    Render(75);
    const testkit::Picture page1 = testkit::LoadPicture(At("page-1.png"));
    const testkit::Picture page2 = testkit::LoadPicture(At("page-2.png"));
    EXPECT_FALSE(Exists(At("page-3.png")));
    ASSERT_EQ(page1.width, 638) << "Letter at 75 dots an inch";
    ASSERT_EQ(page2.width, 638);
    // The printable area starts 99 dots (12 at 75 dpi) in; "Hello   world" is 13 characters of a
    // tenth of an inch, "line 2" is on the second line, a sixth of an inch further down.
    const RECT ink = testkit::InkBox(page1);
    EXPECT_GE(ink.left, 12);
    EXPECT_LT(ink.left, 20);
    EXPECT_GE(ink.top, 12);
    EXPECT_GT(ink.right, 12 + 90);
    EXPECT_LT(ink.right, 12 + 100);
    EXPECT_GT(ink.bottom, 12 + 13);
    EXPECT_LT(ink.bottom, 12 + 2 * 13);
    const RECT ink2 = testkit::InkBox(page2);
    EXPECT_LT(ink2.right, 12 + 62) << "\"page two\": 8 characters";
    EXPECT_LT(ink2.bottom, 12 + 16);
}

// Greek and Cyrillic, which the resident Courier's code page 1252 lacks, print as letters under
// both ANSI code pages: the job's text holds them (the face's own glyphs downloaded), and pxlrender
// draws the page as it draws the same file printed with the resident fonts switched off.
TEST_F(CliPrintTest, GreekAndCyrillicTextPrintsItsLetters)
{
    const std::vector<std::string> lines = {
        "\xCE\x91\xCE\xBB\xCF\x86\xCE\xAC\xCE\xB2\xCE\xB7\xCF\x84\xCE\xBF: "
        "\xCE\xB1\xCE\xB2\xCE\xB3\xCE\xB4 \xCE\xA9\xCE\xA8\xCE\xA6",  // Αλφάβητο: αβγδ ΩΨΦ
        "\xD0\x9A\xD0\xB8\xD1\x80\xD0\xB8\xD0\xBB\xD0\xBB\xD0\xB8\xD1\x86\xD0\xB0: "
        "\xD0\xB0\xD0\xB1\xD0\xB2 \xD0\x96\xD0\xA9\xD0\xAF"};  // Кириллица: абв ЖЩЯ
    const std::string file = Write("letters.txt", lines[0] + "\n" + lines[1] + "\n");
    // The page as pxlrender draws it at 150 dots an inch.
    const auto page = [&](const std::string& job) {
        std::string output;
        EXPECT_EQ(RunTool(std::string("'") + PXLRENDER_EXE + "' '" + job + "' -o '" + At("page-%d.png") + "' --dpi 150",
                          output, At("render.txt")),
                  0)
            << output;
        return testkit::LoadPicture(At("page-1.png"));
    };
    for (const char* codePage : {"1252", "932"}) {
        SCOPED_TRACE(codePage);
        clitest::RunOptions options;
        options.env = {std::string("ZUNTAR_ACP=") + codePage};
        Result r = Run({"print", "--output", At("letters.prn"), "--force", file}, options);
        ASSERT_EQ(r.status, 0) << r.err;
        const pxl::Job job = Parse(testkit::ReadFileBytes(At("letters.prn")));
        std::vector<std::string> texts;
        for (const pxl::Operator* op : job.stream.All("Text")) {
            std::u16string codes;
            for (double c : op->Find(pxl::AttributeId("TextData"))->value.elements) {
                codes.push_back(static_cast<char16_t>(c));
            }
            texts.push_back(testkit::U8(codes));
        }
        EXPECT_EQ(texts, lines);
        const testkit::Picture printed = page(At("letters.prn"));

        r = Run({"print", "-o", "nTTFont=1", "--output", At("downloaded.prn"), "--force", file}, options);
        ASSERT_EQ(r.status, 0) << r.err;
        const testkit::Picture downloaded = page(At("downloaded.prn"));
        ASSERT_GT(printed.width, 0);
        const RECT ink = testkit::InkBox(printed);
        EXPECT_GT(ink.right - ink.left, 15 * 15) << "lines of 18 characters of 15 dots each";
        EXPECT_TRUE(printed == downloaded) << "the page differs from the one printed in the downloaded face";
    }
}

// Letter at 600 dots an inch has a printable area of 4,902 x 6,402 dots: at 10 characters an inch
// (60 dots each) 81 fit a line, at 20 (30 dots) 163; at 6 lines an inch 64 lines fit a page, at 12
// lines 128.
TEST_F(CliPrintTest, LinesWrapAtThePrintableWidthAndPagesHoldWhatFits)
{
    std::string text(200, 'x');
    text += "\n";
    for (int i = 0; i < 130; ++i) {
        text += "line\n";
    }
    const std::string file = Write("long.txt", text);
    struct Case {
        std::vector<std::string> options;
        std::vector<size_t> firstLines;  // lengths of the first Text operators
        size_t pages;
    };
    const Case cases[] = {
        {{}, {81, 81, 38, 4}, 3},                             // 3 + 130 lines: 64, 64, 5
        {{"-o", "cpi=20"}, {163, 37, 4}, 3},                  // 2 + 130 lines: 64, 64, 4
        {{"-o", "lpi=12"}, {81, 81, 38, 4}, 2},               // 133 lines: 128, 5
        {{"-o", "cpi=20", "-o", "lpi=12"}, {163, 37, 4}, 2},  // 132 lines: 128, 4
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.empty() ? "defaults" : c.options.back());
        std::vector<std::string> args = {"print"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(file);
        const Result r = Run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const pxl::Job job = Parse(testkit::ReadFileBytes(PortFile()));
        EXPECT_EQ(job.stream.All("BeginPage").size(), c.pages);
        const std::vector<std::string> texts = Texts(job);
        ASSERT_GE(texts.size(), c.firstLines.size());
        for (size_t i = 0; i < c.firstLines.size(); ++i) {
            EXPECT_EQ(texts[i].size(), c.firstLines[i]) << "line " << i + 1;
        }
    }
}

TEST_F(CliPrintTest, SeveralFilesAndPageRangesMakeOneJob)
{
    const std::string a = Write("a.txt", "a1\fa2\fa3\n");
    const std::string b = Write("b.txt", "b1\fb2\n");
    struct Case {
        std::vector<std::string> options;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {{}, {"a1", "a2", "a3", "b1", "b2"}},
        {{"-o", "page-ranges=2-3,5"}, {"a2", "a3", "b2"}},
        {{"-o", "page-ranges=4-"}, {"b1", "b2"}},
        {{"-o", "page-ranges=1,9-12"}, {"a1"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"print"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {a, b});
        const Result r = Run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const pxl::Job job = Parse(testkit::ReadFileBytes(PortFile()));
        EXPECT_EQ(Texts(job), c.texts);
        EXPECT_EQ(job.stream.All("BeginPage").size(), c.texts.size());
        const std::string count = std::to_string(c.texts.size()) + (c.texts.size() == 1 ? " page," : " pages,");
        EXPECT_NE(r.out.find(": " + count), std::string::npos) << r.out;
    }
}

// A picture is centred on the printable area (4,902 x 6,402 dots of Letter at 600 dots an inch):
// fitted keeping its aspect ratio when it names no resolution or with fit-to-page, else at the size
// its resolution gives it.
TEST_F(CliPrintTest, PicturesAreFittedToThePrintableArea)
{
    const unsigned char red[3] = {255, 0, 0};
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::string> options;
        long long x, y, width, height;  // of the image on the page
    };
    const Case cases[] = {
        {"a wide picture on portrait paper: as wide as the area", Ppm(300, 100, red), {}, 0, 2384, 4902, 1634},
        {"a tall picture: as high as the area", Ppm(200, 400, red), {}, 850, 0, 3201, 6402},
        {"300 dots an inch: an inch by half an inch", Jpeg(300, 150, 300, red), {}, 2151, 3051, 600, 300},
        {"fit-to-page fills the area all the same",
         Jpeg(300, 150, 300, red),
         {"-o", "fit-to-page"},
         0,
         1975,
         4902,
         2451},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = Write("picture-" + std::to_string(++n), c.file);
        std::vector<std::string> args = {"print"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(file);
        const Result r = Run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(": 1 page, 1 sheet, "), std::string::npos) << r.out;
        const pxl::Job job = Parse(testkit::ReadFileBytes(PortFile()));
        const auto images = job.stream.All("BeginImage");
        ASSERT_EQ(images.size(), 1u) << pxl::Listing(job.stream);
        const pxl::Value& size = images[0]->Find(pxl::AttributeId("DestinationSize"))->value;
        EXPECT_EQ(size.Int(0), c.width);
        EXPECT_EQ(size.Int(1), c.height);
        // The cursor set last before the image is its top left corner.
        const pxl::Operator* cursor = nullptr;
        for (const pxl::Operator& op : job.stream.ops) {
            if (&op == images[0]) {
                break;
            }
            cursor = op.Name() == "SetCursor" ? &op : cursor;
        }
        ASSERT_NE(cursor, nullptr);
        EXPECT_EQ(cursor->Find(pxl::AttributeId("Point"))->value.Int(0), c.x);
        EXPECT_EQ(cursor->Find(pxl::AttributeId("Point"))->value.Int(1), c.y);
    }
}

// The report counts the sheets the job holds, whatever the layout made of its pages: a booklet's
// sheets, a poster's tiles, a cover the driver adds. The job is drawn by pxlrender, one picture a
// sheet face.
TEST_F(CliPrintTest, TheReportCountsTheSheetsOfTheJob)
{
    std::string tenPages = "1";
    for (int page = 2; page <= 10; ++page) {
        tenPages += "\f" + std::to_string(page);
    }
    const std::string ten = Write("ten.txt", tenPages + "\n");
    const std::string three = Write("three.txt", "1\f2\f3\n");
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* counts;
        int faces;  // pictures pxlrender draws
    };
    const Case cases[] = {
        {"a booklet of 10 pages: 12 pages on 3 sheets", {"-o", "nDuplex=3", ten}, "10 pages, 3 sheets", 6},
        {"a 2 x 2 poster of 3 pages", {"-o", "bNup=1", "-o", "nNup=7", three}, "3 pages, 12 sheets", 12},
        {"a blank front cover before 3 pages",
         {"-o", "bFrontCover=1", "-o", "nFrontCoverMode=1", three},
         "3 pages, 4 sheets",
         4},
        {"two copies of the poster, collated by the printer",
         {"-n", "2", "-o", "collate=true", "-o", "bNup=1", "-o", "nNup=7", three},
         "3 pages, 24 sheets",
         12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {"print"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = Run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(std::string(": ") + c.counts + ", "), std::string::npos) << r.out;
        Render(10);
        EXPECT_TRUE(Exists(At("page-" + std::to_string(c.faces) + ".png")));
        EXPECT_FALSE(Exists(At("page-" + std::to_string(c.faces + 1) + ".png")));
        for (int page = 1; page <= c.faces; ++page) {
            std::remove(At("page-" + std::to_string(page) + ".png").c_str());
        }
    }
}

// Text and pictures in one job, each file from a new page; the job drawn by pxlrender shows the
// picture where the stream puts it.
TEST_F(CliPrintTest, TextAndPicturesMakeOneJob)
{
    const std::string text = Write("notes.txt", "first\fsecond\n");
    const unsigned char blue[3] = {0, 0, 255};
    const std::string picture = Write("photo.ppm", Ppm(300, 100, blue));
    const Result r = Run({"print", text, picture, text});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(": 5 pages, 5 sheets, "), std::string::npos) << r.out;
    const pxl::Job job = Parse(testkit::ReadFileBytes(PortFile()));
    EXPECT_EQ(job.stream.All("BeginPage").size(), 5u);
    EXPECT_EQ(job.stream.All("BeginImage").size(), 1u);
    EXPECT_EQ(Texts(job), (std::vector<std::string>{"first", "second", "first", "second"}));

    Render(75);
    // Page 3 at 75 dots an inch: the blue picture 613 x 204 dots from (12, 310), nothing else.
    const testkit::Picture page = testkit::LoadPicture(At("page-3.png"));
    ASSERT_EQ(page.width, 638);
    const RECT ink = testkit::InkBox(page);
    EXPECT_NEAR(ink.left, 12, 1);
    EXPECT_NEAR(ink.right, 12 + 613, 2);
    EXPECT_NEAR(ink.top, 12 + 298, 2);
    EXPECT_NEAR(ink.bottom, 12 + 298 + 204, 2);
    EXPECT_EQ(page.At(320, 410), RGB(0, 0, 255));
}

// A picture larger than a band (here 1500 x 1500, 6.4 MiB of pixels) is drawn as bands, each its
// own image, that tile the picture's rectangle without a gap or an overlap; pxlrender draws it as
// one block of its colour.
TEST_F(CliPrintTest, APictureOfSeveralBandsTilesItsRectangle)
{
    const unsigned char green[3] = {0, 160, 0};
    const Result r = Run({"print", Write("large.ppm", Ppm(1500, 1500, green))});
    ASSERT_EQ(r.status, 0) << r.err;
    const pxl::Job job = Parse(testkit::ReadFileBytes(PortFile()));
    const auto images = job.stream.All("BeginImage");
    ASSERT_EQ(images.size(), 2u) << pxl::Listing(job.stream);
    long long rows = 0, height = 0, y = -1;
    for (const pxl::Operator* image : images) {
        rows += Attr(image, "SourceHeight");
        const pxl::Value& size = image->Find(pxl::AttributeId("DestinationSize"))->value;
        EXPECT_EQ(size.Int(0), 4902);
        // The cursor set last before the image is its top left corner.
        const pxl::Operator* cursor = nullptr;
        for (const pxl::Operator& op : job.stream.ops) {
            if (&op == image) {
                break;
            }
            cursor = op.Name() == "SetCursor" ? &op : cursor;
        }
        ASSERT_NE(cursor, nullptr);
        const long long top = cursor->Find(pxl::AttributeId("Point"))->value.Int(1);
        if (y >= 0) {
            EXPECT_EQ(top, y) << "each band starts where the last one ends";
        }
        y = top + size.Int(1);
        height += size.Int(1);
    }
    EXPECT_EQ(rows, 1500);
    EXPECT_EQ(height, 4902);

    Render(75);
    const testkit::Picture page = testkit::LoadPicture(At("page-1.png"));
    const RECT ink = testkit::InkBox(page);
    for (int x = ink.left + 2; x < ink.right - 2; x += 7) {
        for (int row = ink.top + 2; row < ink.bottom - 2; ++row) {
            ASSERT_EQ(page.At(x, row), RGB(0, 160, 0)) << x << ", " << row;
        }
    }
}

// A picture whose damage lies past its first band fails the job once the band that reaches it is
// decoded: status 2, the file and what is wrong named, and no job file where the port's or
// --output's would be.
TEST_F(CliPrintTest, APictureDamagedInALaterBandPrintsNothing)
{
    const unsigned char blue[3] = {0, 0, 255};
    const std::string jpeg = Jpeg(1500, 1500, 72, blue);
    const std::string cut = Write("cut.jpg", jpeg.substr(0, jpeg.size() * 9 / 10));
    Run({"printer", "list"});
    for (const bool toFile : {false, true}) {
        std::vector<std::string> args = {"print", Write("notes.txt", kHello), cut};
        if (toFile) {
            args.insert(args.begin() + 1, {"--output", At("job.prn")});
        }
        const Result r = Run(args);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(r.err, "zuntar: " + cut + ": truncated JPEG file\n");
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(Exists(PortFile()));
        EXPECT_EQ(Names(root_), (std::vector<std::string>{"cli.err", "cli.out", "cut.jpg", "notes.txt", "state"}));
        EXPECT_EQ(Names(state_ + "/jobs"), std::vector<std::string>{});
    }
}

// An 8-bit RGB or grey PNG, whose pixels the PNG reader inflates and unfilters itself, prints the
// job its pixels print from a PNM file, which no PNG code reads: the same operators with the same
// attributes and the same image data. The PNG is written by libpng with every filter
// on offer (it picks one a row) in IDAT chunks of 4096 bytes.
TEST_F(CliPrintTest, APngPrintsTheJobItsPixelsPrintFromAPnm)
{
    const int w = 701, h = 467;
    for (const int channels : {3, 1}) {
        SCOPED_TRACE(channels == 3 ? "RGB" : "grey");
        std::string pixels(std::size_t(w) * h * channels, '\0');
        unsigned seed = 3;
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            seed = seed * 1103515245 + 12345;
            const std::size_t x = i / channels % w, y = i / channels / w;
            const int sample = x / 50 % 3 == 0 ? int(seed >> 16) & 0xFF : x / 50 % 3 == 1 ? int(x + 2 * y) : 200;
            pixels[i] = char(sample + int(i % channels) * 40);
        }
        std::string png;
        png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(writer);
        ASSERT_TRUE(writer && info);
        png_set_write_fn(
            writer, &png,
            [](png_structp p, png_bytep data, std::size_t length) {
                static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), length);
            },
            nullptr);
        png_set_compression_buffer_size(writer, 4096);
        png_set_filter(writer, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
        png_set_IHDR(writer, info, w, h, 8, channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(writer, info);
        for (int y = 0; y < h; ++y) {
            png_write_row(writer, reinterpret_cast<png_const_bytep>(pixels.data() + std::size_t(y) * w * channels));
        }
        png_write_end(writer, info);
        png_destroy_write_struct(&writer, &info);
        const std::string pnm =
            (channels == 3 ? "P6\n" : "P5\n") + std::to_string(w) + " " + std::to_string(h) + "\n255\n" + pixels;

        std::vector<pxl::Job> jobs;
        for (const std::string& file : {Write("picture.png", png), Write("picture.pnm", pnm)}) {
            const Result r = Run({"print", file});
            ASSERT_EQ(r.status, 0) << r.err;
            jobs.push_back(Parse(testkit::ReadFileBytes(PortFile())));
        }
        const std::vector<pxl::Operator>& fromPng = jobs[0].stream.ops;
        const std::vector<pxl::Operator>& fromPnm = jobs[1].stream.ops;
        ASSERT_EQ(jobs[0].stream.Names(), jobs[1].stream.Names());
        ASSERT_EQ(jobs[0].stream.All("BeginImage").size(), 1u);
        for (std::size_t i = 0; i < fromPng.size(); ++i) {
            SCOPED_TRACE(fromPng[i].Name());
            ASSERT_EQ(fromPng[i].attributes.size(), fromPnm[i].attributes.size());
            for (std::size_t a = 0; a < fromPng[i].attributes.size(); ++a) {
                EXPECT_EQ(fromPng[i].attributes[a].id, fromPnm[i].attributes[a].id);
                EXPECT_EQ(fromPng[i].attributes[a].value.elements, fromPnm[i].attributes[a].value.elements);
                EXPECT_EQ(fromPng[i].attributes[a].value.bytes, fromPnm[i].attributes[a].value.bytes);
            }
            EXPECT_TRUE(fromPng[i].data == fromPnm[i].data) << "image data differs";
        }
    }
}

// Every refusal is one line naming what is wrong, with the documented exit status, and nothing is
// printed.
TEST_F(CliPrintTest, RefusedOptionsAndFilesPrintNothing)
{
    const std::string text = Write("hello.txt", kHello);
    const std::string binary = Write("program.bin", std::string("\x7F"
                                                                "ELF\x02\x01\x01\0\0\0",
                                                                10));
    const std::string empty = Write("empty.txt", "");
    // Text of no page, found so only once the job has started (no page range asks for a count).
    const std::string blank = Write("form-feed.txt", "\f");
    const std::string truncated = Write("cut.png", "\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR");
    // Pictures cut inside their signatures: damaged pictures, not text.
    const std::string cutPng = Write("cut-signature.png", "\x89PNG\r\n\x1A");
    const std::string cutJpeg = Write("start-marker.jpg", "\xFF\xD8");
    mkdir(At("folder").c_str(), 0700);
    mkdir(At("open").c_str(), 0700);
    chmod(At("open").c_str(), 0777);
    Write("existing.prn", "keep me");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {{"print"}, 1, "no file to print"},
        {{"print", "-o", "colour=yes", text}, 1, "unknown option colour"},
        {{"print", "-o", "sides=both", text},
         1,
         "option sides takes one-sided|two-sided-long-edge|two-sided-short-edge, not \"both\""},
        {{"print", "-o", "number-up=5", text}, 1, "option number-up takes 1|2|4|6|9|16"},
        {{"print", "-n", "0", text}, 1, "option -n takes a number of copies from 1 to 9999"},
        {{"print", "-o", "media=B9", text},
         1,
         "option media takes one of the papers of \"VORANTHEX QLM720_2ND\" (A4, "},
        {{"print", "-o", "nNup=300", text}, 1, "option nNup 300 is out of range (a decimal integer from 0 to 255)"},
        {{"print", "-o", "szVXUserKey=secret", text}, 1, "option szVXUserKey cannot be set here"},
        {{"print", "-o", "szEmailAddress=\"a\"@example.com", text},
         1,
         "option szEmailAddress holds a quotation mark (\"), which its PJL line cannot carry"},
        {{"print", "-P", "No such printer", text}, 1, "printer \"No such printer\": no such printer"},
        {{"print", "-o", "page-ranges=7-9", text}, 1, "option page-ranges selects none of the job's 2 pages"},
        {{"print", blank}, 1, "option page-ranges selects none of the job's 0 pages"},
        {{"print", "--output", At("existing.prn"), text},
         1,
         "--output " + At("existing.prn") + " exists (--force replaces it)"},
        {{"print", "--output", At("folder"), "--force", text}, 1, "cannot write " + At("folder") + ": it is a folder"},
        {{"print", At("missing.txt")}, 2, "cannot read " + At("missing.txt") + ": No such file or directory"},
        {{"print", text, At("folder")}, 2, "cannot read " + At("folder") + ": it is a folder"},
        {{"print", empty}, 2, empty + ": the file is empty"},
        {{"print", truncated}, 2, truncated + ": "},
        {{"print", cutPng}, 2, cutPng + ": truncated PNG file"},
        {{"print", cutJpeg}, 2, cutJpeg + ": truncated JPEG file"},
        {{"print", "--output", At("open/job.prn"), text},
         1,
         "cannot write " + At("open/job.prn") + ": its folder " + At("open") +
             " can be written by other users (mode 0777)"},
        {{"print", text, binary},
         2,
         binary + ": not a file zuntar print reads (it reads text files and PNG, JPEG and PNM pictures)"},
    };
    for (const Case& c : cases) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.back() << ": " << r.err;
        EXPECT_NE(r.err.find("zuntar: " + c.message), std::string::npos) << "got: " << r.err << "wanted: " << c.message;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'),
                  r.err.find("made the default") == std::string::npos ? 1 : 2)
            << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(Exists(PortFile())) << c.args.back();
    }
    EXPECT_EQ(testkit::ReadFileBytes(At("existing.prn")), "keep me");
    EXPECT_EQ(Names(root_), (std::vector<std::string>{"cli.err", "cli.out", "cut-signature.png", "cut.png", "empty.txt",
                                                      "existing.prn", "folder", "form-feed.txt", "hello.txt", "open",
                                                      "program.bin", "start-marker.jpg", "state"}))
        << "no temporary file or folder left";
    EXPECT_EQ(Names(At("open")), std::vector<std::string>{}) << "nothing made in a folder others can write";
}

TEST_F(CliPrintTest, OutputIsOwnerOnlyAndReplacedOnlyWithForce)
{
    const std::string text = Write("hello.txt", kHello);
    const std::string out = At("job.prn");
    const mode_t oldMask = umask(022);
    ASSERT_EQ(Run({"print", "--output", out, text}).status, 0);
    umask(oldMask);
    EXPECT_EQ(testkit::FileMode(out) & 0777, 0600u);
    const std::string first = testkit::ReadFileBytes(out);
    Parse(first);

    EXPECT_EQ(Run({"print", "--output", out, "-n", "2", text}).status, 1);
    EXPECT_EQ(testkit::ReadFileBytes(out), first);
    const Result forced = Run({"print", "--output", out, "--force", "-n", "2", text});
    ASSERT_EQ(forced.status, 0) << forced.err;
    const pxl::Job job = Parse(testkit::ReadFileBytes(out));
    const std::vector<std::string> lines = pxl::PjlLines(job.pjlHeader);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "@PJL SET QTY=2"), lines.end());

    // A link in the way is refused even with --force, and what it points to stays as it was.
    Write("victim", "precious");
    ASSERT_EQ(symlink(At("victim").c_str(), At("link.prn").c_str()), 0);
    const Result linked = Run({"print", "--output", At("link.prn"), "--force", text});
    EXPECT_EQ(linked.status, 1);
    EXPECT_NE(linked.err.find("symbolic link"), std::string::npos) << linked.err;
    EXPECT_EQ(testkit::ReadFileBytes(At("victim")), "precious");
    EXPECT_EQ(Names(root_),
              (std::vector<std::string>{"cli.err", "cli.out", "hello.txt", "job.prn", "link.prn", "state", "victim"}));
}

// A job that makes an overlay form prints nothing: --form-file answers the driver's file dialog and
// the job's first page goes into that form file, listed as the printer's form; a later job prints
// it. Without --form-file the job is refused before anything prints, and so is --form-file without a
// form to make, an existing file without --force and a name the form's header cannot hold. The
// port keeps the last job throughout.
TEST_F(CliPrintTest, AJobThatMakesAFormWritesTheFormFileOnly)
{
    const std::string text = Write("letter.txt", "Letterhead\fsecond page\n");
    ASSERT_EQ(Run({"print", text}).status, 0);
    const std::string lastJob = testkit::ReadFileBytes(PortFile());
    const struct {
        const char* what;
        std::vector<std::string> args;
        int status;
        const char* err;
    } refused[] = {
        {"no file for the form", {"-o", "bCreateForm=1"}, 1, "give --form-file PATH"},
        {"no form to make", {"--form-file", At("form.vfo")}, 1, "give -o bCreateForm=1"},
        {"a name of 31 characters",
         {"-o", "bCreateForm=1", "--form-file", At("form.vfo"), "--form-name", std::string(31, 'n')},
         1,
         "longer than the 30 characters"},
        {"a name the code page lacks",
         {"-o", "bCreateForm=1", "--form-file", At("form.vfo"), "--form-name", "\u65E5"},
         1,
         "code page lacks"},
        {"a job file as well",
         {"-o", "bCreateForm=1", "--form-file", At("f.vfo"), "--output", At("j.prn")},
         1,
         "do not go together"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {"print"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(text);
        const Result r = Run(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // Made: ".VFO" added to a name without an extension.
    const Result made =
        Run({"print", "-o", "bCreateForm=1", "--form-file", At("letterhead"), "--form-name", "Letterhead", text});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.out, "\"" + std::string(kPrinter) + "\": overlay form \"Letterhead\" made of page 1 of 2 pages: " +
                            At("letterhead.VFO") + "\n");
    const std::string form = testkit::ReadFileBytes(At("letterhead.VFO"));
    ASSERT_GT(form.size(), 96u);
    EXPECT_EQ(form.substr(0, 4), "VFO1");
    EXPECT_EQ(form.substr(16, 11), std::string("Letterhead\0", 11));
    EXPECT_EQ(testkit::FileMode(At("letterhead.VFO")) & 0777, 0600u);
    pxl::Stream drawing;
    ASSERT_TRUE(pxl::ParseOperators(form.substr(96), drawing).ok);
    const std::vector<std::string> texts = [&] {
        std::vector<std::string> t;
        for (const pxl::Operator* op : drawing.All("Text")) {
            t.push_back(op->Find(pxl::AttributeId("TextData"))->value.bytes);
        }
        return t;
    }();
    EXPECT_EQ(texts, std::vector<std::string>{"Letterhead"}) << "the first page only";
    EXPECT_EQ(testkit::ReadFileBytes(PortFile()), lastJob);
    // Made again: only with --force.
    const Result again = Run({"print", "-o", "bCreateForm=1", "--form-file", At("letterhead.VFO"), text});
    EXPECT_EQ(again.status, 1) << again.err;
    EXPECT_NE(again.err.find("exists (--force replaces it)"), std::string::npos) << again.err;
    EXPECT_EQ(testkit::ReadFileBytes(At("letterhead.VFO")), form);
    ASSERT_EQ(Run({"print", "-o", "bCreateForm=1", "--form-file", At("letterhead.VFO"), "--force", text}).status, 0);
    // The form is the printer's: a job that chooses it prints it on its pages.
    const Result printed = Run({"print", "-o", "bOverlay=1", "-o", "nFormListPos=0", Write("body.txt", "Body\n")});
    ASSERT_EQ(printed.status, 0) << printed.err;
    const pxl::Job job = Parse(testkit::ReadFileBytes(PortFile()));
    EXPECT_EQ(job.stream.All("ExecStream").size(), 1u);
    EXPECT_EQ(Texts(job), (std::vector<std::string>{"Body"}));  // the form's text is inside its stream
    Render(20);
}

// A job the spooler cannot deliver (its port's folder went missing) fails with status 3 and leaves
// no file where the port's is expected.
TEST_F(CliPrintTest, AFailedJobLeavesNoFileBehind)
{
    const std::string port = At("missing/port.prn");
    ASSERT_EQ(mkdir(At("missing").c_str(), 0700), 0);
    ASSERT_EQ(Run({"printer", "add", "Broken", "--file", port}).status, 0);
    ASSERT_EQ(rmdir(At("missing").c_str()), 0);
    const Result r = Run({"print", "-P", "Broken", Write("hello.txt", kHello)});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_NE(r.err.find("zuntar: the job did not end: "), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(Exists(port));
    EXPECT_FALSE(Exists(At("missing")));
}

// A layout that needs the whole job first (here a booklet) cannot print without its spool file:
// with the user's temporary folder refused, the job fails with status 3, says why, and leaves no
// file, rather than coming out in another layout.
TEST_F(CliPrintTest, ALayoutWithoutItsSpoolFileFails)
{
    const std::string text = Write("four.txt", "1\f2\f3\f4\n");
    ASSERT_EQ(Run({"printer", "list"}).status, 0);
    ASSERT_EQ(mkdir((state_ + "/temp").c_str(), 0700), 0);
    ASSERT_TRUE(testkit::SetFileMode(state_ + "/temp", 0777));  // others may write to it: refused
    const Result r = Run({"print", "-o", "nDuplex=3", "-o", "nBookletOrder=1", "--output", At("job.prn"), text});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_NE(r.err.find("the job's spool cannot be made there (error 5); the job is not printed"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("zuntar: the driver failed page 1: access denied"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Names(root_), (std::vector<std::string>{"cli.err", "cli.out", "four.txt", "state"}));
    EXPECT_FALSE(Exists(PortFile()));
    EXPECT_EQ(Names(state_ + "/jobs"), std::vector<std::string>{});
}

// Tab stops follow what the text before the tab measures: after three Japanese characters (some
// 1.67 columns each at 10 characters an inch) a tab reaches column 8 as it does after "abc", so the
// two X's print one above the other (drawn by pxlrender at 150 dots an inch).
TEST_F(CliPrintTest, TabsStopWhereTheTextBeforeThemEnds)
{
    const Result r = Run({"print", Write("tabs.txt", "abc\tX\n\u65E5\u672C\u8A9E\tX\n")});
    ASSERT_EQ(r.status, 0) << r.err;
    Render(150);
    const testkit::Picture page = testkit::LoadPicture(At("page-1.png"));
    ASSERT_EQ(page.width, 1275) << "Letter at 150 dots an inch";
    // The rightmost ink of a line: its X. Lines are 100 dots (25 here) apart from the printable
    // area's top, 99 dots (24.75) in.
    const auto rightmost = [&](int line) {
        int right = -1;
        for (int y = 25 + 25 * line; y < 25 + 25 * (line + 1); ++y) {
            for (int x = 0; x < page.width; ++x) {
                if (page.At(x, y) != RGB(255, 255, 255)) {
                    right = std::max(right, x);
                }
            }
        }
        return right;
    };
    const int first = rightmost(0), second = rightmost(1);
    EXPECT_NEAR(first, (99 + 540) / 4, 6) << "the X's cell ends at column 9, 540 dots in";
    EXPECT_NEAR(second, first, 1) << "the X after the Japanese text stands at the same stop";
}

// A face the system does not have is stood in for by another: the job prints, and the command
// names the face used. A face it has (in any case) and a job without text say nothing.
TEST_F(CliPrintTest, AFaceTheSystemLacksIsNamedWithTheFaceUsed)
{
    const std::string text = Write("hello.txt", kHello);
    const unsigned char red[3] = {255, 0, 0};
    const std::string picture = Write("red.ppm", Ppm(4, 4, red));
    Run({"printer", "list"});  // the default printer is made before the runs compared here
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{"print", "-o", "font=No Such Face", text},
         "zuntar: note: the system has no face \"No Such Face\": text is printed in \"Courier New\"\n"},
        {{"print", "-o", "font=courier new", text}, ""},
        {{"print", "-o", "font=Arial", text}, ""},
        {{"print", "-o", "font=No Such Face", picture}, ""},
    };
    for (const Case& c : cases) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, c.err) << c.args[2];
    }
}

// Text of every script prints as it reads: Hebrew and Arabic in the file and in the watermark,
// Hangul and an emoji from the faces that have them, with exit status 0 and nothing said (the page,
// drawn by pxlrender, is left as scripts-1.png). A character that no face of the machine has prints
// as an empty box: the job is whole, each such character is named once on stderr, and the exit
// status is 4. Controls and invisible characters are never named.
TEST_F(CliPrintTest, CharactersNoFaceHasAreNamedAndTheJobPrints)
{
    Run({"printer", "list"});  // the default printer is made before the runs compared here
    // Hello shalom 2024 / salam kataba / Hangul, thumbs up
    const std::string scripts = Write("scripts.txt", "Hello \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 2024\n"
                                                     "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 \xD9\x83\xD8\xAA\xD8\xA8\n"
                                                     "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 \xF0\x9F\x91\x8D\n");
    Result r = Run({"print", "-o", "bWmk=1", "-o",
                    "WmkInfo.szWmkStr=\xD7\x98\xD7\x99\xD7\x95\xD7\x98\xD7\x94",  // "draft"
                    "-o", "WmkInfo.szFontName=Arial", "--output", At("scripts.prn"), scripts});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::string output;
    ASSERT_EQ(RunTool(std::string("'") + PXLRENDER_EXE + "' '" + At("scripts.prn") + "' -o '" + At("scripts-%d.png") +
                          "' --dpi 100",
                      output, At("render.txt")),
              0)
        << output;
    const testkit::Picture page = testkit::LoadPicture(At("scripts-1.png"));
    ASSERT_GT(page.width, 0);
    EXPECT_GT(testkit::InkBox(page).bottom, page.height / 2) << "the watermark in the middle of the page";

    // An Egyptian hieroglyph (twice), an unassigned Greek code, a zero-width joiner and a tab.
    const std::string missing = Write("missing.txt", "A \xF0\x93\x80\x80 \xCD\xB8 \xF0\x93\x80\x80\xE2\x80\x8D\tB\n");
    r = Run({"print", "--output", At("missing.prn"), missing});
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.err,
              "zuntar: warning: no installed face has the characters U+0378 (\xCD\xB8), U+13000 (\xF0\x93\x80\x80): "
              "they are drawn as empty boxes\n");
    EXPECT_EQ(r.out.rfind("\"VORANTHEX QLM720_2ND\": 1 page, 1 sheet, ", 0), 0u) << r.out;
    const pxl::Job job = Parse(testkit::ReadFileBytes(At("missing.prn")));
    EXPECT_FALSE(job.stream.All("Text").empty());
}

// A JPEG whose data the decoder goes past (bytes between its markers) prints, with a warning line
// that names the file.
TEST_F(CliPrintTest, AJpegWithCorruptDataPrintsWithAWarning)
{
    const unsigned char blue[3] = {0, 0, 255};
    std::string jpeg = Jpeg(64, 32, 72, blue);
    // Three bytes after the JFIF segment, before the next marker (a quantization table's).
    ASSERT_EQ(jpeg.substr(2, 2), "\xFF\xE0");
    const size_t end = 4 + (size_t(static_cast<unsigned char>(jpeg[4])) << 8 | static_cast<unsigned char>(jpeg[5]));
    ASSERT_EQ(jpeg.substr(end, 2), "\xFF\xDB");
    jpeg.insert(end, "\x12\x34\x56");
    const std::string file = Write("damaged.jpg", jpeg);
    Run({"printer", "list"});
    const Result r = Run({"print", file});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "zuntar: warning: " + file +
                         ": damaged JPEG file (Corrupt JPEG data: 3 extraneous bytes before marker 0xdb); printed as "
                         "far as it decodes\n");
    EXPECT_NE(r.out.find(": 1 page, 1 sheet, "), std::string::npos) << r.out;
}

// A zuntar print killed while it spools leaves its job, its spool file and (with --output) its work
// folder behind; the next command that opens the state removes them, and counts no job.
TEST_F(CliPrintTest, AKilledPrintIsCleanedUpByTheNextCommand)
{
    std::string text;
    for (int page = 1; page <= 3000; ++page) {
        text += "page " + std::to_string(page) + "\f";
    }
    const std::string file = Write("long.txt", text);
    ASSERT_EQ(Run({"printer", "list"}).status, 0);
    const std::string jobs = state_ + "/jobs";
    const auto spooling = [&] {
        for (const std::string& name : Names(jobs)) {
            if (name.size() > 4 && name.substr(name.size() - 4) == ".spl") {
                return true;
            }
        }
        return false;
    };
    const auto workFolders = [&] {
        std::vector<std::string> found;
        for (const std::string& name : Names(root_)) {
            if (name.rfind(".zuntar-print-", 0) == 0 || name.find(".part") != std::string::npos) {
                found.push_back(name);
            }
        }
        return found;
    };
    for (const bool toFile : {false, true}) {
        SCOPED_TRACE(toFile ? "--output" : "to the port");
        std::vector<std::string> args = {"print", file};
        if (toFile) {
            args.insert(args.begin() + 1, {"--output", At("killed.prn")});
        }
        const pid_t pid = clitest::StartZuntar(state_, args);
        ASSERT_GT(pid, 0);
        // Until its spool file is there (the command ends by itself only if it is not caught).
        bool caught = false;
        for (int poll = 0; poll < 60000 && !caught; ++poll) {
            caught = spooling();
            if (!caught) {
                int status = 0;
                ASSERT_NE(waitpid(pid, &status, WNOHANG), pid) << "the command ended before it was caught spooling";
                usleep(1000);
            }
        }
        ASSERT_TRUE(caught);
        ASSERT_EQ(kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status));
        ASSERT_TRUE(spooling()) << "the killed command left its spool file";
        EXPECT_EQ(workFolders().empty(), !toFile);

        const Result shown = Run({"printer", "show"});
        ASSERT_EQ(shown.status, 0) << shown.err;
        EXPECT_NE(shown.out.find("jobs:         0\n"), std::string::npos) << shown.out;
        EXPECT_FALSE(spooling()) << ::testing::PrintToString(Names(jobs));
        EXPECT_EQ(workFolders(), std::vector<std::string>{});
        EXPECT_FALSE(Exists(At("killed.prn")));
    }
}

// The progress line: on a terminal (a pseudo-terminal here) for a job of more than 3 pages only.
TEST_F(CliPrintTest, ProgressShowsOnlyOnATerminal)
{
    const std::string five = Write("five.txt", "1\f2\f3\f4\f5\n");
    const std::string three = Write("three.txt", "1\f2\f3\n");
    clitest::RunOptions terminal;
    terminal.stderrTerminal = true;
    Run({"printer", "list"});  // the default printer is made before the runs compared here

    const Result shown = Run({"print", five}, terminal);
    ASSERT_EQ(shown.status, 0) << shown.err;
    for (int page = 1; page <= 5; ++page) {
        EXPECT_NE(shown.err.find("\rzuntar: printing page " + std::to_string(page) + " of 5"), std::string::npos)
            << shown.err;
    }
    EXPECT_EQ(shown.err.substr(shown.err.size() - 4), "\r\033[K") << "the line is cleared at the end";
    EXPECT_NE(shown.out.find("5 pages"), std::string::npos);

    const Result small = Run({"print", three}, terminal);
    ASSERT_EQ(small.status, 0);
    EXPECT_EQ(small.err, "");
    const Result file = Run({"print", five});
    ASSERT_EQ(file.status, 0);
    EXPECT_EQ(file.err, "") << "standard error is a file";
}

TEST_F(CliPrintTest, HelpShowsTheOptionTable)
{
    const Result r = Run({"print", "--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* line : {"usage: zuntar print [-P PRINTER] [-n COPIES] [-o NAME=VALUE]... [--output PATH",
                             "-o sides=", "-o number-up=1|2|4|6|9|16", "-o cpi=1-100", "exit status: 0 printed"}) {
        EXPECT_NE(r.out.find(line), std::string::npos) << line;
    }
    EXPECT_FALSE(Exists(state_)) << "help touches no state";
}

}  // namespace
