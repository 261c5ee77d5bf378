// The interpreter's text against a real writer: Ghostscript prints a PostScript page of text with
// its pxlmono and pxlcolor devices (text in downloaded bitmap fonts) and renders the same page
// itself to a gray picture; the job rendered by the interpreter must match that picture. Ghostscript
// is installed by scripts/deps; without it the test fails.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "pxl/pxl_reader.h"
#include "pxl/pxl_render.h"
#include "testkit/pictures.h"
#include "testkit/testkit.h"

namespace {

const char kTextPage[] = R"(%!PS
/Helvetica findfont 24 scalefont setfont
72 700 moveto (Hello PCL XL) show
/Times-Roman findfont 12 scalefont setfont
72 650 moveto (Second line of text, 0123456789) show
/Courier-Bold findfont 18 scalefont setfont
72 600 moveto (Fixed pitch: MMM iii) show
gsave 300 400 translate 30 rotate
/Helvetica-Oblique findfont 20 scalefont setfont
0 0 moveto (Turned thirty degrees) show grestore
showpage
)";

// A pixel outside the picture counts as blank, so callers may probe past the edges. The mask drops
// the high byte of the colour, and whatever is not pure white is ink, so a faint gray glyph rim
// counts too.
bool Inked(const testkit::Picture& p, int x, int y)
{
    return x >= 0 && y >= 0 && x < p.width && y < p.height && (p.At(x, y) & 0xFFFFFF) != 0xFFFFFF;
}

// True when the pixel itself or one of its eight neighbours has ink; this gives the comparison
// below its tolerance of one pixel.
bool InkNear(const testkit::Picture& p, int x, int y)
{
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (Inked(p, x + dx, y + dy)) {
                return true;
            }
        }
    }
    return false;
}

class GhostscriptText : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        ASSERT_EQ(std::system("gs --version >/dev/null 2>&1"), 0)
            << "Ghostscript (gs) is not installed; scripts/deps installs it";
        dir_ = testkit::MakeTempDir("zuntar-pxl-gs-text-");
    }
    void TearDown() override { testkit::RemoveTree(dir_); }

    // Runs Ghostscript on the page with a device; the output file.
    std::string Run(const std::string& device, const std::string& out)
    {
        const std::string ps = dir_ + "/page.ps";
        testkit::WriteFileBytes(ps, kTextPage);
        // Resolution and paper are the same for both devices, because the test compares the two
        // pictures pixel by pixel and needs them equal in size.
        const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -r300 -sPAPERSIZE=letter -sDEVICE=" + device +
                                    " -sOutputFile='" + dir_ + "/" + out + "' '" + ps + "' >/dev/null 2>&1";
        // A fatal ASSERT cannot stand in a function that returns a value, so a failed run is
        // recorded here and the caller still gets the path.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return dir_ + "/" + out;
    }

    std::string dir_;
};

TEST_P(GhostscriptText, TextMatchesGhostscriptsOwnPicture)
{
    const testkit::Picture expected = testkit::LoadPicture(Run("pnggray", "page.png"));
    ASSERT_GT(expected.width, 0);
    pxl::Job job;
    const pxl::Result parsed = pxl::ParseJob(testkit::ReadFileBytes(Run(GetParam(), "page.pxl")), job);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    ASSERT_FALSE(job.stream.All("ReadChar").empty()) << "the text goes in downloaded characters";

    testkit::Picture page;
    pxl::RenderOptions options;
    options.dpi = 300;
    // The callback overwrites one picture for each page it is given; the check that r.pages is 1
    // makes sure this picture is the whole job.
    const pxl::RenderResult r = pxl::Render(job.stream, options, [&](int, HDC dc) { page = testkit::Capture(dc); });
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.pages, 1);
    ASSERT_EQ(page.width, expected.width);
    ASSERT_EQ(page.height, expected.height);

    const RECT a = testkit::InkBox(page), b = testkit::InkBox(expected);
    EXPECT_LE(std::abs(a.left - b.left), 1);
    EXPECT_LE(std::abs(a.top - b.top), 1);
    EXPECT_LE(std::abs(a.right - b.right), 1);
    EXPECT_LE(std::abs(a.bottom - b.bottom), 1);
    long ink = 0, differ = 0;
    for (int y = b.top; y < b.bottom; ++y) {
        for (int x = b.left; x < b.right; ++x) {
            ink += Inked(expected, x, y);
            // A differing pixel counts only when one picture has no ink within a pixel of it. If
            // the page inks x = 10 and the expected stroke starts at x = 11, nothing is counted;
            // if the stroke starts at x = 12, the pixel at 10 counts.
            differ += Inked(page, x, y) != Inked(expected, x, y) && (!InkNear(page, x, y) || !InkNear(expected, x, y));
        }
    }
    EXPECT_GT(ink, 5000);
    // Integer division: 5,001 inked pixels give a limit of 50, so at most 49 may differ. The
    // minimum of ink above keeps a nearly blank page from making this check meaningless.
    EXPECT_LT(differ, ink / 100) << "pixels more than a pixel away from the other's ink, of " << ink;
}

INSTANTIATE_TEST_SUITE_P(Devices, GhostscriptText, ::testing::Values("pxlmono", "pxlcolor"));

}  // namespace
