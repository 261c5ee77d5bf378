// The picture lists of ZUNTAR_R: each line form and what it lists, the lines that are refused with
// their place and reason, ids listed twice across files, and the generator writing nothing for a
// faulty list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "bmpgen/picture_list.h"

namespace {

namespace fs = std::filesystem;
using bmpgen::ListedPicture;

// Checks the list reader directly on short texts and on files in a temporary directory, then runs
// the generator program and reads its bitmaps back byte by byte. The parsing tests reduce each
// record to the five fields of Expected, so that a whole result can be compared and printed at
// once. The file tests share a fixture that makes a fresh directory for each test and removes it
// afterwards. Pixels are read by a small decoder in this file, which keeps the checks independent
// of the generator's own code.
struct Expected {
    int image, mask, width, height;
    uint32_t colour;
};

// Drops the options and the place of each picture, so tests that care about those call
// ParsePictureList themselves.
std::vector<Expected> Parse(const std::string& text, std::vector<std::string>& errors)
{
    std::vector<ListedPicture> pictures;
    bmpgen::ParsePictureList(text, "a.list", pictures, errors);
    std::vector<Expected> out;
    for (const auto& p : pictures) {
        out.push_back({p.image, p.mask, p.width, p.height, p.colour});
    }
    return out;
}

// EXPECT_EQ on two vectors compares their elements with this operator, found because it stands in
// the same namespace as Expected.
bool operator==(const Expected& a, const Expected& b)
{
    return a.image == b.image && a.mask == b.mask && a.width == b.width && a.height == b.height && a.colour == b.colour;
}

// GoogleTest finds this by its name and argument type and uses it in failure messages; without it
// an Expected would show as raw bytes.
void PrintTo(const Expected& e, std::ostream* os)
{
    *os << e.image << "/" << e.mask << " " << e.width << "x" << e.height << " " << std::hex << e.colour;
}

TEST(PictureList, EachLineFormListsItsPictures)
{
    // The rows include the limits that must still pass: id 65535, a width of 3 and a height of
    // 1024. Tabs, leading blanks and lower-case colour digits count as well, and a comment or
    // empty line gives neither a picture nor an error.
    const struct {
        const char* line;
        std::vector<Expected> pictures;
    } cases[] = {
        {"192 193 32 40 3A7BD5   # a pair", {{192, 193, 32, 40, 0x3A7BD5}}},
        {"\t10034\t10035 15 45 5d6d7e", {{10034, 10035, 15, 45, 0x5D6D7E}}},
        {"  # a comment line", {}},
        {"", {}},
        {"767-772 pairs 32 30 34495E",
         {{767, 768, 32, 30, 0x34495E}, {769, 770, 32, 30, 0x34495E}, {771, 772, 32, 30, 0x34495E}}},
        {"403-404 pairs 3 1024 000000", {{403, 404, 3, 1024, 0}}},
        {"500-502 single 16 16 FFFFFF",
         {{500, 0, 16, 16, 0xFFFFFF}, {501, 0, 16, 16, 0xFFFFFF}, {502, 0, 16, 16, 0xFFFFFF}}},
        {"65535 single 8 8 123456", {{65535, 0, 8, 8, 0x123456}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> errors;
        EXPECT_EQ(Parse(c.line, errors), c.pictures);
        // GoogleTest evaluates the streamed message only when the check fails, so front() is not
        // called on an empty vector.
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
}

TEST(PictureList, RefusesFaultyLinesWithPlaceAndReason)
{
    // Some rows fail in a way that is not obvious. In "#3A7BD5" the # starts a comment and leaves
    // only four fields; "flat" is no known form and so is read as a mask id; "+5" and "0x10" fail
    // because an id is made of decimal digits alone; 1-1001 is 1001 ids, one more than a run may
    // hold.
    const struct {
        const char* line;
        const char* reason;
    } cases[] = {
        {"192 193 32 40", "a line is IMAGE MASK"},
        {"192 193 32 40 3A7BD5 extra", "an option is bits=N, maskbits=N, at=X,Y,W,H, fill=spectrum, draw=KIND, n=N or"},
        {"192 193 32 40 3A7BD5 draw=picture", "draw= is one of the kinds of picture_draw.h"},
        {"192 193 32 40 3A7BD5 draw=", "draw= is one of the kinds of picture_draw.h"},
        {"192 193 32 40 3A7BD5 n=100", "n= is 0 to 99"},
        {"192 193 32 40 3A7BD5 n=-1", "n= is 0 to 99"},
        {"192 193 32 40 3A7BD5 grid=2", "grid= is CxR, 1 to 16 each"},
        {"192 193 32 40 3A7BD5 grid=0x2", "grid= is CxR, 1 to 16 each"},
        {"192 193 32 40 3A7BD5 grid=2x17", "grid= is CxR, 1 to 16 each"},
        {"192 193 32 40 3A7BD5 maskbits=2", "maskbits= is 1, 4, 8 or 24"},
        {"192 193 32 40 3A7BD5 bits=16", "bits= is 1, 4, 8 or 24"},
        {"192 193 32 40 3A7BD5 bits=", "bits= is 1, 4, 8 or 24"},
        {"192 193 32 40 3A7BD5 at=0,0,2,2", "at= is X,Y,W,H: a plate of at least 3 x 3 pixels inside"},
        {"192 193 32 40 3A7BD5 at=30,0,3,3", "at= is X,Y,W,H: a plate of at least 3 x 3 pixels inside"},
        {"192 193 32 40 3A7BD5 at=1,2,3", "at= is X,Y,W,H"},
        {"192 193 32 40 3A7BD5 at=1,2,3,4,5", "at= is X,Y,W,H"},
        {"101 flat 32 40 3A7BD5", "an id is a number"},
        {"0 1 32 40 3A7BD5", "an id is a number from 1 to 65535"},
        {"65536 1 32 40 3A7BD5", "an id is a number from 1 to 65535"},
        {"+5 6 32 40 3A7BD5", "an id is a number from 1 to 65535"},
        {"0x10 0x11 32 40 3A7BD5", "an id is a number from 1 to 65535"},
        {"192 192 32 40 3A7BD5", "the mask needs an id of its own"},
        {"192 193 2 40 3A7BD5", "width and height are 3 to 1024 pixels"},
        {"192 193 32 1025 3A7BD5", "width and height are 3 to 1024 pixels"},
        {"192 193 -32 40 3A7BD5", "width and height are 3 to 1024 pixels"},
        {"192 193 32 40 3A7BD", "the colour is RRGGBB"},
        {"192 193 32 40 3A7BDG", "the colour is RRGGBB"},
        {"192 193 32 40 #3A7BD5", "a line is IMAGE MASK"},
        {"770-767 pairs 32 32 34495E", "a run goes up"},
        {"767-769 pairs 32 32 34495E", "a run of pairs holds an even number of ids"},
        {"767 pairs 32 32 34495E", "a run of pairs holds an even number of ids"},
        {"1-1001 single 8 8 000000", "a run goes up, with at most 1000 ids"},
        {"767- single 8 8 000000", "a run is FIRST-LAST"},
        {"767-x single 8 8 000000", "a run is FIRST-LAST"},
        {"767-768-769 single 8 8 000000", "a run is FIRST-LAST"},
        {"0-3 single 8 8 000000", "a run is FIRST-LAST"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> errors;
        // The comment and the blank line in front put the faulty line third, which proves that
        // skipped lines are counted. The result must be empty, since a faulty line adds no
        // picture.
        EXPECT_TRUE(Parse(std::string("# head\n\n") + c.line + "\n", errors).empty());
        ASSERT_EQ(errors.size(), 1u);
        // rfind with position 0 matches only at the start, so a row needs to give just the
        // beginning of its reason.
        EXPECT_EQ(errors[0].rfind(std::string("a.list:3: ") + c.reason, 0), 0u) << errors[0];
    }
}

class PictureFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = (fs::temp_directory_path() / "picture-list-XXXXXX").string();
        // mkdtemp replaces the six X in place and creates the directory, so it needs a writable
        // buffer; tmpl holds the real name afterwards. dir_ is set only after that succeeded.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Write(const std::string& name, const std::string& text)
    {
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the path goes to the reader or to another process. Binary mode keeps the line
        // ends as given.
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return (dir_ / name).string();
    }
    fs::path dir_;
};

// An id belongs to one picture of all the lists, whether it is an image or a mask, and the
// lists are read in the order given.
TEST_F(PictureFiles, AnIdListedTwiceIsAnErrorAcrossFiles)
{
    const std::string a = Write("a.list", "198 199 12 12 E67E22\n767-770 pairs 32 32 34495E\n");
    const std::string b = Write("b.list", "\n\n192 193 32 40 3A7BD5\n769 single 8 8 000000\n");
    const std::string c = Write("c.list", "");
    std::vector<std::string> errors;
    auto pictures = bmpgen::ReadPictureLists({a, b, c}, errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], b + ":4: id 769 is listed already, at " + a + ":2");
    // The pair and the two pairs of a.list make three pictures, b.list adds two and the empty
    // c.list none. The repeated id stays in the result, so callers have to look at `errors`. Index
    // 3 is the first picture of b.list, which shows the order of reading.
    ASSERT_EQ(pictures.size(), 5u);
    EXPECT_EQ(pictures[3].image, 192);

    errors.clear();
    // Here 199 is a mask in both files, and 200 is new, so exactly one error is expected.
    bmpgen::ReadPictureLists({a, Write("d.list", "200 199 8 8 000000\n")}, errors);
    ASSERT_EQ(errors.size(), 1u) << "a mask's id too";

    errors.clear();
    // Changing the last letter of b's path gives a file that was never written. The three pictures
    // of a.list are still returned beside the error.
    EXPECT_TRUE(bmpgen::ReadPictureLists({a, b.substr(0, b.size() - 1) + "x"}, errors).size() == 3u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("cannot read the picture list"), std::string::npos);
}

// The generator draws every picture and names them in the resource script; a faulty list stops
// it before anything is written.
// The options: the depth and the plate's place are kept with each picture of the line, and a layer
// is a single picture.
TEST(PictureList, OptionsAndLayers)
{
    std::vector<ListedPicture> pictures;
    std::vector<std::string> errors;
    // The plate fits the picture: 48 + 104 = 152 and 120 + 12 = 132, both within 200. The layer
    // run gives two pictures, so three are expected in all.
    bmpgen::ParsePictureList("111 112 200 200 F1C40F bits=8 at=48,120,104,12\n131-132 layer 200 200 5D6D7E bits=4\n",
                             "a.list", pictures, errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(pictures[0].bits, 8);
    EXPECT_FALSE(pictures[0].layer);
    EXPECT_EQ(pictures[0].plateX, 48);
    EXPECT_EQ(pictures[0].plateY, 120);
    EXPECT_EQ(pictures[0].plateW, 104);
    EXPECT_EQ(pictures[0].plateH, 12);
    EXPECT_FALSE(pictures[0].spectrum);
    // The index doubles as the id's offset: pictures 1 and 2 are ids 131 and 132. Both carry the
    // line's options, and plateW stays 0 because no at= was given.
    for (int k : {1, 2}) {
        EXPECT_EQ(pictures[k].image, 130 + k);
        EXPECT_EQ(pictures[k].mask, 0);
        EXPECT_TRUE(pictures[k].layer);
        EXPECT_EQ(pictures[k].bits, 4);
        EXPECT_EQ(pictures[k].plateW, 0);
    }
}

// What a plate shows: the kind, its count and its grid are kept with each picture of the line.
TEST(PictureList, DrawKinds)
{
    std::vector<ListedPicture> pictures;
    std::vector<std::string> errors;
    bmpgen::ParsePictureList(
        "307-310 pairs 12 12 1F618D draw=badge n=13\n217 single 66 100 5DADE2 draw=page grid=2x3\n", "a.list", pictures,
        errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(pictures[1].draw, "badge");
    EXPECT_EQ(pictures[1].count, 13);
    EXPECT_EQ(pictures[2].draw, "page");
    EXPECT_EQ(pictures[2].columns, 2);
    EXPECT_EQ(pictures[2].rows, 3);
    EXPECT_EQ(pictures[0].columns * pictures[0].rows, 1) << "one cell by default";
}

// A palettised picture: its header, a whole colour table and the pixel at a point, read back.
struct ReadBack {
    int bits = 0;
    uint32_t tableEntries = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> file;
    uint32_t Pixel(int x, int y) const  // 0xRRGGBB, (0, 0) the top-left corner
    {
        // Joins four bytes, lowest first, as BMP files store numbers. The top byte is made
        // unsigned before the shift, since a set high bit would not fit a signed int.
        auto u32 = [this](size_t at) {
            return static_cast<uint32_t>(file[at] | file[at + 1] << 8 | file[at + 2] << 16 |
                                         static_cast<uint32_t>(file[at + 3]) << 24);
        };
        const size_t offset = u32(10);
        // BMP rows are padded to a multiple of 4 bytes. A row of 39 pixels at 4 bits has 156 bits:
        // (156 + 31) / 32 = 5 words, so 20 bytes.
        const size_t stride = ((static_cast<size_t>(width) * static_cast<size_t>(bits) + 31) / 32) * 4;
        // Rows are stored from the bottom up, so y = 0 is the last row in the file.
        const size_t row = offset + stride * static_cast<size_t>(height - 1 - y);
        if (bits == 24) {
            const size_t at = row + static_cast<size_t>(x) * 3;
            // The bytes of a pixel are blue, green and red in that order, which gives 0xRRGGBB
            // when read lowest first.
            return static_cast<uint32_t>(file[at] | file[at + 1] << 8 | file[at + 2] << 16);
        }
        const size_t bit = static_cast<size_t>(x) * static_cast<size_t>(bits);
        // The leftmost pixel sits in the highest bits of its byte. At 4 bits, x = 3 starts at bit
        // 12: byte 1, shift 8 - 4 - 4 = 0, the low half. At 8 bits the shift is 0 and the whole
        // byte is the index.
        const uint32_t index = (file[row + bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        // The colour table follows the 14-byte file header and the 40-byte info header, four bytes
        // an entry; the mask drops the unused fourth byte.
        return u32(54 + index * 4) & 0xFFFFFF;
    }
};

ReadBack Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    ReadBack r;
    r.file.assign(std::istreambuf_iterator<char>(in), {});
    // A missing or short file leaves the depth and size at 0, so checks against the expected
    // values fail.
    if (r.file.size() < 54) {
        return r;
    }
    // Two bytes are enough for each size, as a listed picture has at most 1024 pixels a side.
    r.width = r.file[18] | r.file[19] << 8;
    r.height = r.file[22] | r.file[23] << 8;
    r.bits = r.file[28];
    // The number of colours used, from the info header; 256 needs the second byte.
    r.tableEntries = static_cast<uint32_t>(r.file[46] | r.file[47] << 8);
    return r;
}

// The depths of bits=, whole colour tables, the plate at its place: an image black outside it, a
// mask and a layer white outside it.
TEST_F(PictureFiles, GeneratorWritesDepthsAndPlates)
{
    const std::string list = Write("depths.list", "111 112 40 30 F1C40F bits=8 maskbits=8 at=10,5,20,10\n"
                                                  "201 layer 39 17 1E8449 bits=4\n"
                                                  "205 single 12 10 2E86C1 bits=24\n"
                                                  "207 208 12 10 2E86C1 bits=4\n");
    const std::string cmd =
        std::string(BMPGEN_PROGRAM) + " list " + dir_.string() + " " + (dir_ / "p.rc").string() + " " + list;
    // A result of 0 means that the shell ran and the program exited with 0. The test stops here
    // otherwise, since the pictures it goes on to read may not exist.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    // For 111 and 112 the plate covers x 10 to 29 and y 5 to 14, so (12, 7) is inside and (2, 2)
    // outside. In the others it fills the picture, and only its cut corner at (0, 0) counts as
    // outside. Mask 208 has no maskbits= and is expected at 1 bit with 2 colours, although its
    // image has 4 bits.
    const struct {
        int id, bits, width, height;
        uint32_t entries;
        struct {
            int x, y;
        } inside, outside;
        uint32_t outsideColour;
    } cases[] = {
        {111, 8, 40, 30, 256, {12, 7}, {2, 2}, 0x000000}, {112, 8, 40, 30, 256, {12, 7}, {2, 2}, 0xFFFFFF},
        {201, 4, 39, 17, 16, {2, 2}, {0, 0}, 0xFFFFFF},   {205, 24, 12, 10, 0, {2, 2}, {0, 0}, 0x000000},
        {207, 4, 12, 10, 16, {2, 2}, {0, 0}, 0x000000},   {208, 1, 12, 10, 2, {2, 2}, {0, 0}, 0xFFFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const ReadBack r = Read(dir_ / ("pic_" + std::to_string(c.id) + ".bmp"));
        EXPECT_EQ(r.bits, c.bits);
        EXPECT_EQ(r.width, c.width);
        EXPECT_EQ(r.height, c.height);
        EXPECT_EQ(r.tableEntries, c.entries);
        EXPECT_EQ(r.Pixel(c.outside.x, c.outside.y), c.outsideColour);
        const bool mask = c.id == 112 || c.id == 208;
        // Only a difference from the surroundings is asked for, so the tint of the plate may
        // change without breaking this test.
        EXPECT_NE(r.Pixel(c.inside.x, c.inside.y), mask ? 0xFFFFFFu : c.outsideColour) << "the plate";
    }
}

// The drawn kinds, each read back where it shows itself: a sheet with its shadow, a page with its
// heading and a text line, a badge with its number in white (upside down when turned), punch holes
// in their cells, staples down a side, a printer body with its drawers; around each, the image is
// black and the mask white.
TEST_F(PictureFiles, GeneratorDrawsEachKind)
{
    const std::string list = Write("kinds.list", "213 214 84 118 FDFEFE draw=sheet\n"
                                                 "217 single 66 100 5DADE2 draw=page\n"
                                                 "307 308 12 12 1F618D draw=badge n=1\n"
                                                 "509 510 12 12 1F618D draw=turned-badge n=1\n"
                                                 "10010 10011 10 10 17202A draw=holes grid=1x2\n"
                                                 "9998 9999 10 10 B03A2E draw=staple grid=1x2\n"
                                                 "101 layer 120 92 A6ACAF draw=body n=2\n");
    const std::string cmd =
        std::string(BMPGEN_PROGRAM) + " list " + dir_.string() + " " + (dir_ / "p.rc").string() + " " + list;
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    // The picture is read again from disk on each call, which is why the loops over pixels below
    // keep their pictures in variables.
    auto pic = [&](int id) { return Read(dir_ / ("pic_" + std::to_string(id) + ".bmp")); };
    const struct {
        const char* what;
        int id;
        int x, y;
        uint32_t colour;
    } points[] = {
        {"the paper", 213, 40, 60, 0xFDFEFE},         {"its edge", 213, 0, 60, 0x9AA0A6},
        {"the shadow", 213, 82, 60, 0x6B7177},        {"nothing beyond the shadow's corner", 213, 1, 116, 0},
        {"the heading", 217, 12, 8, 0x5DADE2},        {"white paper around it", 217, 1, 1, 0xFFFFFF},
        {"the badge", 307, 6, 2, 0x1F618D},           {"the digit 1's stem", 307, 6, 8, 0xFFFFFF},
        {"outside the round", 307, 0, 0, 0},          {"the upper hole", 10010, 5, 2, 0x17202A},
        {"between the holes", 10010, 0, 5, 0},        {"the lower hole", 10010, 5, 7, 0x17202A},
        {"the upper staple", 9998, 5, 2, 0xB03A2E},   {"the staples run down", 9998, 2, 2, 0},
        {"a drawer's handle", 101, 60, 63, 0x47494A}, {"the body's rim", 101, 0, 0, 0x6C7072},
    };
    for (const auto& p : points) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(pic(p.id).Pixel(p.x, p.y), p.colour) << std::hex << pic(p.id).Pixel(p.x, p.y);
    }
    // The turned badge is the badge upside down; each mask is white exactly where its image is black.
    const ReadBack badge = pic(307), turned = pic(509);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            // Upside down means turned by 180 degrees, not mirrored: (0, 0) is compared with (11,
            // 11), and (0, 11) with (11, 0).
            ASSERT_EQ(turned.Pixel(x, y), badge.Pixel(11 - x, 11 - y)) << x << "," << y;
        }
    }
    // Only ids listed as pairs stand here, because the mask is looked up as id + 1; a single
    // picture or a layer has none.
    for (int id : {213, 307, 10010, 9998}) {
        const ReadBack image = pic(id), mask = pic(id + 1);
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                // SRCAND with white keeps what lies beneath, and SRCINVERT with black then leaves
                // it as it is. Any other image colour under a white mask would change the
                // background around the shape.
                if (mask.Pixel(x, y) == 0xFFFFFF) {
                    ASSERT_EQ(image.Pixel(x, y), 0u) << id << " " << x << "," << y;
                }
            }
        }
    }
}

// A chart of colours: an 8-bit picture whose plate holds many colours, dark at the top and light at
// the bottom, with the usual rim and black outside.
TEST_F(PictureFiles, GeneratorWritesAColourChart)
{
    std::vector<ListedPicture> parsed;
    std::vector<std::string> errors;
    // The same line is parsed here and then given to the program, so a failure shows whether the
    // reader or the drawing is at fault.
    bmpgen::ParsePictureList("485 486 64 48 808080 bits=8 fill=spectrum\n", "a.list", parsed, errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(parsed.size(), 1u);
    EXPECT_TRUE(parsed[0].spectrum);
    const std::string list = Write("chart.list", "485 486 64 48 808080 bits=8 fill=spectrum\n");
    const std::string cmd =
        std::string(BMPGEN_PROGRAM) + " list " + dir_.string() + " " + (dir_ / "p.rc").string() + " " + list;
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const ReadBack r = Read(dir_ / "pic_485.bmp");
    ASSERT_EQ(r.bits, 8);
    EXPECT_EQ(r.tableEntries, 256u);
    std::set<uint32_t> colours;
    // Leaves out the outermost pixel on each side, so that the rim and the cut corners do not add
    // to the count of colours.
    for (int y = 1; y < 47; ++y) {
        for (int x = 1; x < 63; ++x) {
            colours.insert(r.Pixel(x, y));
        }
    }
    EXPECT_GT(colours.size(), 150u);
    // The sum of the three channels, 0 for black to 765 for white, is enough to compare two
    // pixels.
    auto light = [](uint32_t c) { return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF); };
    // Both points lie in the same column, so they differ in their place from dark to light and not
    // in hue. The last check stays in one row for the same reason.
    EXPECT_LT(light(r.Pixel(5, 2)), light(r.Pixel(5, 45))) << "dark at the top, light at the bottom";
    EXPECT_EQ(r.Pixel(0, 0), 0x000000u) << "the cut corner";
    EXPECT_NE(r.Pixel(2, 20), r.Pixel(60, 20)) << "hues across";
}

TEST_F(PictureFiles, GeneratorWritesEverythingOrNothing)
{
    const std::string good = Write("good.list", "300-303 pairs 12 10 2980B9\n310 single 9 9 F1C40F\n");
    const std::string rc = (dir_ / "pictures.rc").string();
    const std::string cmd = std::string(BMPGEN_PROGRAM) + " list " + dir_.string() + " " + rc + " " + good;
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(rc);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // One search for the whole block checks the order of the entries as well, and that each mask
    // directly follows its image.
    EXPECT_NE(text.find("300 BITMAP \"pic_300.bmp\"\n301 BITMAP \"pic_301.bmp\"\n302 BITMAP \"pic_302.bmp\"\n"
                        "303 BITMAP \"pic_303.bmp\"\n310 BITMAP \"pic_310.bmp\"\n"),
              std::string::npos)
        << text;
    for (int id : {300, 301, 302, 303, 310}) {
        EXPECT_TRUE(fs::is_regular_file(dir_ / ("pic_" + std::to_string(id) + ".bmp"))) << id;
    }
    EXPECT_FALSE(fs::exists(dir_ / "pic_311.bmp")) << "a single picture has no mask";

    // A directory of its own, because dir_ already holds the lists and the pictures of the good
    // run, and the last check needs it to be empty.
    const fs::path out = dir_ / "out";
    fs::create_directory(out);
    const std::string bad = Write("bad.list", "320 321 12 10 2980B9\n330 331 12 10 nocolour\n");
    // The error output goes to dir_ and not to `out`, where the file itself would make the
    // directory non-empty.
    const std::string badCmd = std::string(BMPGEN_PROGRAM) + " list " + out.string() + " " + (out / "p.rc").string() +
                               " " + bad + " 2>" + (dir_ / "err").string();
    const int status = std::system(badCmd.c_str());
    // std::system returns a wait status here and not the plain exit code, so it has to be taken
    // apart before it is compared with 1.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream err(dir_ / "err");
    std::string message((std::istreambuf_iterator<char>(err)), {});
    // The whole output is compared, so anything else printed as an error would fail the test too.
    EXPECT_EQ(message, bad + ":2: the colour is RRGGBB, six hexadecimal digits\n");
    EXPECT_TRUE(fs::is_empty(out)) << "nothing drawn, no script";
}

}  // namespace
