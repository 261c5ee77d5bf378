// The reader on jobs of an outside producer: Ghostscript's pxlmono and pxlcolor devices print
// PostScript pages that this test writes (text in downloaded fonts, vector shapes, an image), and
// every job must read whole. Ghostscript is installed by scripts/deps; without it the tests fail.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "pxl/pxl_reader.h"
#include "testkit/testkit.h"

namespace {

const char kTextPage[] = R"(%!PS
/Helvetica findfont 24 scalefont setfont
72 700 moveto (Hello PCL XL) show
/Times-Roman findfont 12 scalefont setfont
72 650 moveto (Second line of text) show
showpage
)";

const char kShapesPage[] = R"(%!PS
1 0 0 setrgbcolor 100 100 200 150 rectfill
0 0 1 setrgbcolor 3 setlinewidth
newpath 300 300 moveto 400 500 lineto 500 300 lineto closepath stroke
0 1 0 setrgbcolor newpath 300 600 80 0 360 arc fill
0 setgray 1 setlinewidth newpath 50 50 moveto 100 300 400 200 550 700 curveto stroke
showpage
)";

// An 8 x 8 RGB picture scaled to 200 x 200 points at (100, 100).
const char kImagePage[] = R"(%!PS
100 100 translate 200 200 scale
8 8 8 [8 0 0 -8 0 8]
{<ff000000ff000000ffffff00ff00ff00ffff000000ff000000ffffff00ff00ff00
  00ffffff0000ff00ff00ff00ffff0000ff000000ffff00ff00ff00ffff00000000ff
  ff00ff00ff00ff00ffff0000ff000000ffffff00ff00ff00ff00ff000000ffffff00
  ff0000ff00ffff0000ff00ff00ff00ffff00ff00ff000000ffff0000ff00ff00ffff
  ff000000ff000000ffffff00ff00ff00ffff000000ff000000ffffff00ff00ff00
  00ffffff0000ff00ff00ff00ffff0000ff000000ffff00ff00ff00ffff00000000ff
  ff00ff00ff00ff00ffff0000ff000000ffffff00ff00ff00ff00ff000000ffffff00
  ff0000ff00ffff0000ff00ff00ff00ffff00ff00ff000000ffff0000ff00ff00ffff>}
false 3 colorimage
showpage
)";

class GhostscriptJobs : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        ASSERT_EQ(std::system("gs --version >/dev/null 2>&1"), 0)
            << "Ghostscript (gs) is not installed; scripts/deps installs it";
        dir_ = testkit::MakeTempDir("zuntar-pxl-gs-");
    }
    void TearDown() override { testkit::RemoveTree(dir_); }

    // The job that the device of this test prints from `page`, parsed.
    pxl::Job Print(const std::string& name, const std::string& page)
    {
        const std::string ps = dir_ + "/" + name + ".ps";
        const std::string out = dir_ + "/" + name + ".pxl";
        testkit::WriteFileBytes(ps, page);
        const std::string command = std::string("gs -q -dSAFER -dBATCH -dNOPAUSE -r300 -sDEVICE=") + GetParam() +
                                    " -sOutputFile='" + out + "' '" + ps + "' >/dev/null 2>&1";
        pxl::Job job;
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        const std::string bytes = testkit::ReadFileBytes(out);
        EXPECT_FALSE(bytes.empty()) << name;
        const pxl::Result r = pxl::ParseJob(bytes, job);
        EXPECT_TRUE(r.ok) << name << ": " << r.error;
        return job;
    }

    bool Color() const { return std::string(GetParam()) == "pxlcolor"; }

    std::string dir_;
};

// A whole session around one page, whatever the page holds.
void ExpectOnePageSession(const pxl::Job& job)
{
    const auto& ops = job.stream.ops;
    ASSERT_GE(ops.size(), 5u);
    EXPECT_EQ(ops.front().Name(), "BeginSession");
    const pxl::Attribute* units = ops.front().Find(pxl::AttributeId("UnitsPerMeasure"));
    ASSERT_NE(units, nullptr);
    EXPECT_EQ(units->value.elements, (std::vector<double>{300, 300}));
    EXPECT_EQ(ops.back().Name(), "EndSession");
    EXPECT_EQ(job.stream.All("BeginPage").size(), 1u);
    EXPECT_EQ(job.stream.All("EndPage").size(), 1u);
    EXPECT_EQ(job.pjlTrailer.compare(0, 9, "\x1B%-12345X"), 0);
}

// Text goes as downloaded fonts: a font header, characters, SetFont (whose CharSize the device
// writes as a ubyte) and Text.
TEST_P(GhostscriptJobs, TextInDownloadedFonts)
{
    const pxl::Job job = Print("text", kTextPage);
    ExpectOnePageSession(job);
    for (const char* name : {"BeginFontHeader", "ReadFontHeader", "EndFontHeader", "BeginChar", "ReadChar", "EndChar",
                             "SetFont", "Text"}) {
        EXPECT_FALSE(job.stream.All(name).empty()) << name;
    }
    for (const pxl::Operator* op : job.stream.All("SetFont")) {
        EXPECT_NE(op->Find(pxl::AttributeId("FontName")), nullptr);
        EXPECT_NE(op->Find(pxl::AttributeId("CharSize")), nullptr);
        EXPECT_NE(op->Find(pxl::AttributeId("SymbolSet")), nullptr);
    }
    for (const pxl::Operator* op : job.stream.All("ReadChar")) {
        EXPECT_TRUE(op->hasData);
        const pxl::Attribute* size = op->Find(pxl::AttributeId("CharDataSize"));
        ASSERT_NE(size, nullptr);
        EXPECT_EQ(static_cast<size_t>(size->value.Int()), op->data.size());
    }
}

// The red rectangle of 200 x 150 points at (100, 100) fills a box of device dots; the triangle,
// circle and curve are paths.
TEST_P(GhostscriptJobs, VectorShapes)
{
    const pxl::Job job = Print("shapes", kShapesPage);
    ExpectOnePageSession(job);
    for (const char* name : {"LinePath", "BezierPath", "CloseSubPath", "PaintPath", "SetPenWidth"}) {
        EXPECT_FALSE(job.stream.All(name).empty()) << name;
    }
    auto rectangles = job.stream.All("Rectangle");
    auto paths = job.stream.All("RectanglePath");
    rectangles.insert(rectangles.end(), paths.begin(), paths.end());
    ASSERT_FALSE(rectangles.empty());
    const pxl::Attribute* box = rectangles.front()->Find(pxl::AttributeId("BoundingBox"));
    ASSERT_NE(box, nullptr);
    // x from 100 pt to 300 pt at 300 dpi: 416.7 to 1250 dots.
    EXPECT_NEAR(box->value.At(0), 417, 1.5);
    EXPECT_NEAR(box->value.At(2), 1250, 1.5);
    EXPECT_NEAR(box->value.At(2) - box->value.At(0), 833, 2);
    EXPECT_NEAR(box->value.At(3) - box->value.At(1), 625, 2);
    bool red = false;
    for (const pxl::Operator* op : job.stream.All("SetBrushSource")) {
        const pxl::Attribute* rgb = op->Find(pxl::AttributeId("RGBColor"));
        red = red || (rgb && rgb->value.elements == std::vector<double>{255, 0, 0});
    }
    EXPECT_EQ(red, Color());
}

// The picture: 8 x 8 samples of 8 bits drawn 833 dots wide, its rows read in one block.
TEST_P(GhostscriptJobs, Image)
{
    const pxl::Job job = Print("image", kImagePage);
    ExpectOnePageSession(job);
    const auto begins = job.stream.All("BeginImage");
    ASSERT_EQ(begins.size(), 1u);
    const pxl::Operator& begin = *begins.front();
    EXPECT_EQ(begin.Find(pxl::AttributeId("SourceWidth"))->value.Int(), 8);
    EXPECT_EQ(begin.Find(pxl::AttributeId("SourceHeight"))->value.Int(), 8);
    EXPECT_EQ(begin.Find(pxl::AttributeId("ColorDepth"))->value.Int(), 2);  // e8Bit
    const pxl::Attribute* size = begin.Find(pxl::AttributeId("DestinationSize"));
    ASSERT_NE(size, nullptr);
    EXPECT_NEAR(size->value.At(0), 833, 2);
    const auto reads = job.stream.All("ReadImage");
    ASSERT_FALSE(reads.empty());
    long long rows = 0;
    for (const pxl::Operator* op : reads) {
        EXPECT_TRUE(op->hasData);
        rows += op->Find(pxl::AttributeId("BlockHeight"))->value.Int();
    }
    EXPECT_EQ(rows, 8);
    EXPECT_EQ(job.stream.All("EndImage").size(), 1u);
    // The colour space in force: eRGB on the colour device, eGray on the monochrome one.
    long long space = 0;
    for (const auto& op : job.stream.ops) {
        if (&op == &begin) {
            break;
        }
        if (op.Name() == "SetColorSpace") {
            space = op.Find(pxl::AttributeId("ColorSpace"))->value.Int();
        }
    }
    EXPECT_EQ(space, Color() ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Devices, GhostscriptJobs, ::testing::Values("pxlmono", "pxlcolor"));

}  // namespace
