// The drawing of an overlay form, checked before it is listed or joins a job: what the renderer
// records for a page is taken; anything a printer could read differently (a UEL, PJL, a page or
// stream of its own, a stream cut short or out of step) is refused with the byte where it stopped.
// Every drawing taken is also walked to its end by the project's own PCL XL reader.
#include <string>

#include "common/settings/form_body.h"
#include "pxl/pxl_reader.h"
#include "testkit/testkit.h"

namespace {

// The bytes of a literal, embedded nulls included.
template <size_t N>
std::string B(const char (&text)[N])
{
    return std::string(text, N - 1);
}

const std::string kRectangle =
    B("\x61"                                              // PushGS
      "\xC8\xC0\x03\x00\x00\x00\xF8\x0B\x63"              // RGBColor [0 0 0], SetBrushSource
      "\x85"                                              // NewPath
      "\xE1\x64\x00\x64\x00\xD0\x07\x58\x02\xF8\x42\xA1"  // BoundingBox 100 100 2000 600, RectanglePath
      "\x86\x60");                                        // PaintPath, PopGS
// BeginImage, ReadImage with 8 bytes of data, EndImage.
const std::string kImage =
    B("\xC0\x00\xF8\x64\xC0\x03\xF8\x62\xC1\x02\x00\xF8\x6C\xC1\x01\x00\xF8\x6B\xD1\x20\x00\x10\x00\xF8\x67\xB0"
      "\xC1\x00\x00\xF8\x6D\xC1\x01\x00\xF8\x63\xC0\x00\xF8\x65\xB1\xFB\x08"
      "\x01\x02\x03\x04\x05\x06\x07\x08"
      "\xB2");
// The header of a downloaded font named by four bytes: BeginFontHeader (FontName, FontFormat 0),
// ReadFontHeader with 4 bytes, EndFontHeader.
std::string FontHeader(const std::string& name)
{
    return B("\xC8\xC0\x04") + name + B("\xF8\xA8\xC0\x00\xF8\xA9\x4F") +
           B("\xC1\x04\x00\xF8\xA7\x50\xFB\x04\x00\x01\x02\x03") + B("\x51");
}
// A character of that font: BeginChar, ReadChar (CharCode 0x41, CharDataSize 4) with 4 bytes, EndChar.
std::string Character(const std::string& name)
{
    return B("\xC8\xC0\x04") + name + B("\xF8\xA8\x52") +
           B("\xC1\x41\x00\xF8\xA2\xC1\x04\x00\xF8\xA3\x53\xFB\x04\x00\x00\x00\x00") + B("\x54");
}
std::string RemoveFont(const std::string& name) { return B("\xC8\xC0\x04") + name + B("\xF8\xA8\x55"); }
// SetFont (FontName, CharSize 12, SymbolSet 629), then Text "AB".
std::string TextIn(const std::string& name)
{
    return B("\xC8\xC0\x04") + name + B("\xF8\xA8\xC1\x0C\x00\xF8\xA6\xC1\x75\x02\xF8\xAA\x6F") +
           B("\xC8\xC0\x02"
             "AB"
             "\xF8\xAB\xA8");
}
// A font downloaded, text in it, the font removed: what the renderer records for a page with text.
const std::string kText = FontHeader("FONT") + Character("FONT") + TextIn("FONT") + RemoveFont("FONT");

struct Case {
    const char* name;
    std::string drawing;
    bool ok;
    size_t offset;        // where a refused drawing stopped
    const char* problem;  // part of the reason
};

TEST(FormBodyTest, TakesWhatAPageHoldsAndNothingElse)
{
    const size_t rect = kRectangle.size();
    const Case cases[] = {
        {"no drawing at all", "", true, 0, nullptr},
        {"a filled rectangle", kRectangle, true, 0, nullptr},
        {"an image with its data", kImage, true, 0, nullptr},
        {"a downloaded font and text", kText, true, 0, nullptr},
        {"all three", kRectangle + kImage + kText, true, 0, nullptr},
        // What a printer would read as a job of its own.
        {"a UEL in the image data", kImage.substr(0, 43) + "\x1B%-12345X" + kImage.substr(51), false, 43, "UEL"},
        {"PJL in a text", B("\xC8\xC0\x0F@PJL SET COPIES\xF8\xAB\xA8"), false, 3, "PJL command"},
        {"a page of its own", kRectangle + "\x43" + kRectangle, false, rect, "may not hold"},
        {"the session's end", kRectangle + "\x42", false, rect, "may not hold"},
        {"a stream run from the form", B("\x5E"), false, 0, "may not hold"},
        {"pass-through data", B("\xBF\xFB\x02\x1B\x45"), false, 0, "may not hold"},
        // Out of step: a printer would read the rest as something else.
        {"image data cut short", kImage.substr(0, 47), false, 43, "embedded data cut short"},
        {"an attribute without its operator", kRectangle + B("\xC0\x01\xF8\x2C"), false, rect + 4,
         "without their operator"},
        {"a value without its attribute id", B("\xC0\x01\x7B"), false, 2, "without an attribute id"},
        {"an attribute id without a value", B("\xF8\x2C\x7B"), false, 0, "without a value"},
        {"an attribute its operator does not take", B("\xC0\x01\xF8\x2C\x85"), false, 4, "does not take"},
        {"an attribute of a type it does not take", B("\xC1\x01\x00\xF8\x2C\x7B"), false, 3,
         "type the attribute does not take"},
        {"an attribute a drawing does not have", B("\xC0\x01\xF8\x28\x7B"), false, 2, "does not have"},
        {"data after an operator that takes none", B("\x85\xFB\x01\x00"), false, 4, "takes none"},
        {"ReadImage without its data", B("\xC1\x00\x00\xF8\x6D\xC1\x01\x00\xF8\x63\xC0\x00\xF8\x65\xB1"), false, 15,
         "without its embedded data"},
        {"an array without a length", B("\xC8\x05\x01\xF8\x0B\x63"), false, 0, "length"},
        {"a byte that is nothing", B("\x85\x00"), false, 1, "no operator"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FormBodyCheck check = CheckFormBody(reinterpret_cast<const BYTE*>(c.drawing.data()), c.drawing.size());
        EXPECT_EQ(check.ok, c.ok);
        if (c.ok) {
            pxl::Stream stream;
            const pxl::Result walked = pxl::ParseOperators(c.drawing, stream);
            EXPECT_TRUE(walked.ok) << walked.error;
            continue;
        }
        EXPECT_EQ(check.offset, c.offset);
        ASSERT_NE(check.problem, nullptr);
        EXPECT_NE(std::string(check.problem).find(c.problem), std::string::npos) << check.problem;
    }
}

// The form runs inside the job's pages: it pops no graphics state it did not push, leaves none
// pushed, touches no font but its own and leaves none behind, and feeds each block (font header,
// character, image, raster pattern, scan line run) only its own data.
TEST(FormBodyTest, LeavesTheJobsStateAsItFoundIt)
{
    const size_t rect = kRectangle.size();
    const std::string header = FontHeader("FONT");
    const std::string image = kImage.substr(0, kImage.size() - 1);  // without EndImage
    const std::string jobFont = "BP00";                             // a name the job's own fonts have
    const Case cases[] = {
        {"graphics states pushed and popped in pairs", B("\x61") + kRectangle + kRectangle + B("\x60"), true, 0,
         nullptr},
        {"fonts downloaded, used and removed in turn",
         kText + kText + header + FontHeader("TWO2") + RemoveFont("FONT") + RemoveFont("TWO2"), true, 0, nullptr},
        {"text in a font the form does not download (a resident one)", TextIn("Aria"), true, 0, nullptr},
        {"a comment inside an image", image + B("\xC8\xC0\x01x\xF8\x81\x47\xB2"), true, 0, nullptr},
        // The graphics state.
        {"a PopGS of the job's graphics state", B("\x60") + kRectangle, false, 0, "PopGS without a PushGS"},
        {"fifty of them after the drawing", kRectangle + std::string(50, '\x60'), false, rect,
         "PopGS without a PushGS"},
        {"a graphics state left pushed", B("\x61") + kRectangle, false, rect + 1, "PushGS without its PopGS"},
        // Fonts.
        {"RemoveFont of the job's font", kRectangle + RemoveFont(jobFont), false, rect + 9,
         "RemoveFont of a font the form did not download"},
        {"a font removed twice", kText + RemoveFont("FONT"), false, kText.size() + 9,
         "RemoveFont of a font the form did not download"},
        {"a character for the job's font", Character(jobFont), false, 9, "character for a font the form did not"},
        {"a font downloaded twice", header + header, false, header.size() + 13, "downloaded already"},
        {"a font left downloaded", header + TextIn("FONT"), false, header.size() + TextIn("FONT").size(),
         "does not remove"},
        {"RemoveFont without a name", B("\x55"), false, 0, "without its FontName"},
        // Blocks.
        {"image data outside an image", kImage.substr(26), false, 14, "image data outside an image"},
        {"an image without its end", image, false, image.size(), "an image without its end"},
        {"drawing inside an image", image + B("\x85\xB2"), false, image.size(), "inside a block"},
        {"an image begun inside a font header",
         B("\xC8\xC0\x04"
           "FONT\xF8\xA8\xC0\x00\xF8\xA9\x4F") +
             kImage,
         false, 14 + 25, "inside a block"},
        {"the end of a scan line run not begun", B("\xB8"), false, 0, "scan line run that was not begun"},
        {"a scan line outside a run", B("\xB9"), false, 0, "scan line outside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FormBodyCheck check = CheckFormBody(reinterpret_cast<const BYTE*>(c.drawing.data()), c.drawing.size());
        ASSERT_EQ(check.ok, c.ok) << (check.problem ? check.problem : "");
        pxl::Stream stream;
        EXPECT_TRUE(pxl::ParseOperators(c.drawing, stream).ok);  // each one is a well-formed stream
        if (c.ok) {
            continue;
        }
        EXPECT_EQ(check.offset, c.offset);
        EXPECT_NE(std::string(check.problem).find(c.problem), std::string::npos) << check.problem;
    }
}

}  // namespace
