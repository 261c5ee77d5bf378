// Writes small pictures for resource scripts and tests. Every picture is made here; none is
// taken from elsewhere.
//
//   zuntar_bmpgen OUT.bmp WIDTH HEIGHT FILL BORDER [BITS]
//       FILL with a one-pixel BORDER frame and a BORDER diagonal from the top-left corner, so
//       orientation and size can be checked. BITS is 24 (default) or 8 (a palette of the two
//       colours).
//   zuntar_bmpgen list OUT_DIR RC_FILE LIST...
//       Every picture of the picture lists (bmpgen/picture_list.h) as an image/mask pair as the
//       driver draws them (the mask with SRCAND, then the image with SRCINVERT; a single picture
//       is the image alone) into OUT_DIR/pic_<id>.bmp, and the resource script RC_FILE naming each
//       by its id: the image shows what the list's draw= asks for (bmpgen/picture_draw.h; a quiet
//       plate of the colour without it) and is black around it; the mask is a 1-bit picture,
//       black on what is drawn and white around it. A faulty list is reported as "file:line:
//       reason" lines and nothing is written. A list's `bits=` option writes palettised pictures
//       with a whole colour table, `at=` places the plate, a `layer` is white around what it
//       draws, and `fill=spectrum` fills the plate with a chart of colours.
//   zuntar_bmpgen icon OUT.ico SIZE COLOR
//       An icon file with one SIZE x SIZE image: a COLOR disc on a transparent square.
//
// Colours are RRGGBB in hex.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bmpgen/picture_draw.h"
#include "bmpgen/picture_list.h"
#include "outfile/output_file.h"

namespace {

void Put16(std::vector<uint8_t>& b, uint32_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

bool WriteFile(const char* path, const std::vector<uint8_t>& b)
{
    const std::string error =
        outfile::WriteWholeFile(path, std::string_view(reinterpret_cast<const char*>(b.data()), b.size()),
                                outfile::kReadableMode, outfile::Ownership::Any);
    if (!error.empty()) {
        std::fprintf(stderr, "bmpgen: %s\n", error.c_str());
    }
    return error.empty();
}

void InfoHeader(std::vector<uint8_t>& b, int w, int h, int bits, uint32_t imageBytes, uint32_t colors)
{
    Put32(b, 40);
    Put32(b, static_cast<uint32_t>(w));
    Put32(b, static_cast<uint32_t>(h));  // bottom-up
    Put16(b, 1);
    Put16(b, static_cast<uint32_t>(bits));
    Put32(b, 0);
    Put32(b, imageBytes);
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, colors);
    Put32(b, 0);
}

// A picture as rows of 0x00RRGGBB, top-down.
struct Pixels {
    int w, h;
    std::vector<uint32_t> px;
    Pixels(int width, int height, uint32_t fill) : w(width), h(height), px(static_cast<size_t>(width * height), fill) {}
    uint32_t& At(int x, int y) { return px[static_cast<size_t>(y * w + x)]; }
};

std::vector<uint8_t> Bmp24(const Pixels& p)
{
    const uint32_t stride = (static_cast<uint32_t>(p.w) * 3 + 3) & ~3u;
    std::vector<uint8_t> b{'B', 'M'};
    Put32(b, 54 + stride * static_cast<uint32_t>(p.h));
    Put32(b, 0);
    Put32(b, 54);
    InfoHeader(b, p.w, p.h, 24, stride * static_cast<uint32_t>(p.h), 0);
    for (int row = p.h - 1; row >= 0; --row) {
        size_t start = b.size();
        for (int x = 0; x < p.w; ++x) {
            uint32_t c = p.px[static_cast<size_t>(row * p.w + x)];
            b.push_back(static_cast<uint8_t>(c));
            b.push_back(static_cast<uint8_t>(c >> 8));
            b.push_back(static_cast<uint8_t>(c >> 16));
        }
        b.resize(start + stride, 0);
    }
    return b;
}

// 1 bit per pixel, palette black (0) and white (1); `white` says which pixels are white.
std::vector<uint8_t> Bmp1(int w, int h, const std::vector<bool>& white)
{
    const uint32_t stride = ((static_cast<uint32_t>(w) + 31) / 32) * 4;
    std::vector<uint8_t> b{'B', 'M'};
    Put32(b, 62 + stride * static_cast<uint32_t>(h));
    Put32(b, 0);
    Put32(b, 62);
    InfoHeader(b, w, h, 1, stride * static_cast<uint32_t>(h), 2);
    Put32(b, 0x000000);
    Put32(b, 0xFFFFFF);
    for (int row = h - 1; row >= 0; --row) {
        std::vector<uint8_t> line(stride, 0);
        for (int x = 0; x < w; ++x) {
            if (white[static_cast<size_t>(row * w + x)]) {
                line[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
            }
        }
        b.insert(b.end(), line.begin(), line.end());
    }
    return b;
}

// A picture at 1, 4 or 8 bits per pixel with a whole colour table (2^bits entries) of its own
// colours, or at 24 bits. Empty when it has more colours than the table holds.
std::vector<uint8_t> BmpAtDepth(const Pixels& p, int bits)
{
    if (bits == 24) {
        return Bmp24(p);
    }
    const uint32_t entries = 1u << bits;
    std::vector<uint32_t> table;
    for (uint32_t c : p.px) {
        if (std::find(table.begin(), table.end(), c) == table.end()) {
            table.push_back(c);
        }
    }
    if (table.size() > entries) {
        return {};
    }
    table.resize(entries, 0);
    const uint32_t stride = ((static_cast<uint32_t>(p.w) * static_cast<uint32_t>(bits) + 31) / 32) * 4;
    const uint32_t offset = 14 + 40 + entries * 4;
    std::vector<uint8_t> b{'B', 'M'};
    Put32(b, offset + stride * static_cast<uint32_t>(p.h));
    Put32(b, 0);
    Put32(b, offset);
    InfoHeader(b, p.w, p.h, bits, stride * static_cast<uint32_t>(p.h), entries);
    for (uint32_t c : table) {
        Put32(b, c);  // blue, green, red, 0
    }
    for (int row = p.h - 1; row >= 0; --row) {
        std::vector<uint8_t> line(stride, 0);
        for (int x = 0; x < p.w; ++x) {
            const uint32_t c = p.px[static_cast<size_t>(row * p.w + x)];
            const auto index = static_cast<uint32_t>(std::find(table.begin(), table.end(), c) - table.begin());
            const uint32_t bit = static_cast<uint32_t>(x) * static_cast<uint32_t>(bits);
            line[bit / 8] |= static_cast<uint8_t>(index << (8 - bits - bit % 8));
        }
        b.insert(b.end(), line.begin(), line.end());
    }
    return b;
}

// The image of a listed picture (what it draws, black outside it; a layer is white outside) and
// its mask (black on what is drawn, white outside); writes the mask only when `maskPath` is given.
bool WritePair(const std::string& imagePath, const std::string* maskPath, const bmpgen::ListedPicture& p)
{
    const int w = p.width, h = p.height;
    const int px = p.plateW ? p.plateX : 0;
    const int py = p.plateW ? p.plateY : 0;
    const int pw = p.plateW ? p.plateW : w;
    const int ph = p.plateW ? p.plateH : h;
    const uint32_t outsideColour = p.layer ? 0xFFFFFF : 0x000000;
    Pixels image(w, h, outsideColour);
    Pixels mask(w, h, 0xFFFFFF);
    std::vector<bool> outside(static_cast<size_t>(w * h), true);
    const bmpgen::Drawing plate = bmpgen::DrawPlate(p, pw, ph);
    for (int y = 0; y < ph; ++y) {
        for (int x = 0; x < pw; ++x) {
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(pw) + static_cast<size_t>(x);
            if (plate.shape[at]) {
                image.At(px + x, py + y) = plate.pixels[at];
                outside[static_cast<size_t>((py + y) * w + px + x)] = false;
                mask.At(px + x, py + y) = 0;
            }
        }
    }
    const std::vector<uint8_t> imageBytes = p.bits ? BmpAtDepth(image, p.bits) : Bmp24(image);
    if (imageBytes.empty()) {
        std::fprintf(stderr, "bmpgen: %s has more colours than %d bits hold\n", imagePath.c_str(), p.bits);
        return false;
    }
    if (!WriteFile(imagePath.c_str(), imageBytes)) {
        return false;
    }
    return !maskPath || WriteFile(maskPath->c_str(), p.maskBits ? BmpAtDepth(mask, p.maskBits) : Bmp1(w, h, outside));
}

// Every picture of the lists, as pic_<id>.bmp in OUT_DIR, then the resource script RC_FILE that
// names each by its id. A faulty list stops everything before a file is written.
int List(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s list OUT_DIR RC_FILE LIST...\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[2];
    std::vector<std::string> errors;
    const auto pictures = bmpgen::ReadPictureLists(std::vector<std::string>(argv + 4, argv + argc), errors);
    for (const std::string& e : errors) {
        std::fprintf(stderr, "%s\n", e.c_str());
    }
    if (!errors.empty()) {
        return 1;
    }
    std::string rc = "/* Generated from the picture lists: the pictures by id, an image's mask after it. */\n";
    for (const auto& p : pictures) {
        const std::string image = "pic_" + std::to_string(p.image) + ".bmp";
        const std::string mask = "pic_" + std::to_string(p.mask) + ".bmp";
        const std::string maskPath = dir + "/" + mask;
        if (!WritePair(dir + "/" + image, p.mask ? &maskPath : nullptr, p)) {
            return 1;
        }
        rc += std::to_string(p.image) + " BITMAP \"" + image + "\"\n";
        if (p.mask) {
            rc += std::to_string(p.mask) + " BITMAP \"" + mask + "\"\n";
        }
    }
    return WriteFile(argv[3], std::vector<uint8_t>(rc.begin(), rc.end())) ? 0 : 1;
}

int Icon(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s icon OUT.ico SIZE COLOR\n", argv[0]);
        return 2;
    }
    const int s = std::atoi(argv[3]);
    const uint32_t color = static_cast<uint32_t>(std::strtoul(argv[4], nullptr, 16)) & 0xFFFFFF;
    if (s < 4 || s > 128) {
        std::fprintf(stderr, "bmpgen: bad icon size\n");
        return 2;
    }
    const uint32_t xorStride = (static_cast<uint32_t>(s) * 3 + 3) & ~3u;
    const uint32_t andStride = ((static_cast<uint32_t>(s) + 31) / 32) * 4;
    const uint32_t imageBytes = 40 + (xorStride + andStride) * static_cast<uint32_t>(s);
    std::vector<uint8_t> b;
    Put16(b, 0);
    Put16(b, 1);
    Put16(b, 1);
    b.push_back(static_cast<uint8_t>(s));
    b.push_back(static_cast<uint8_t>(s));
    b.push_back(0);
    b.push_back(0);
    Put16(b, 1);
    Put16(b, 24);
    Put32(b, imageBytes);
    Put32(b, 22);
    InfoHeader(b, s, 2 * s, 24, (xorStride + andStride) * static_cast<uint32_t>(s), 0);
    const double c = (s - 1) / 2.0;
    auto inside = [&](int x, int y) { return (x - c) * (x - c) + (y - c) * (y - c) <= c * c; };
    for (int row = s - 1; row >= 0; --row) {
        size_t start = b.size();
        for (int x = 0; x < s; ++x) {
            uint32_t px = inside(x, row) ? color : 0;
            b.push_back(static_cast<uint8_t>(px));
            b.push_back(static_cast<uint8_t>(px >> 8));
            b.push_back(static_cast<uint8_t>(px >> 16));
        }
        b.resize(start + xorStride, 0);
    }
    for (int row = s - 1; row >= 0; --row) {
        std::vector<uint8_t> line(andStride, 0);
        for (int x = 0; x < s; ++x) {
            if (!inside(x, row)) {
                line[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
            }
        }
        b.insert(b.end(), line.begin(), line.end());
    }
    return WriteFile(argv[2], b) ? 0 : 1;
}

int Plain(int argc, char** argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s OUT.bmp WIDTH HEIGHT FILL BORDER [BITS]\n", argv[0]);
        return 2;
    }
    const int w = std::atoi(argv[2]);
    const int h = std::atoi(argv[3]);
    const uint32_t fill = static_cast<uint32_t>(std::strtoul(argv[4], nullptr, 16));
    const uint32_t border = static_cast<uint32_t>(std::strtoul(argv[5], nullptr, 16));
    const int bits = argc > 6 ? std::atoi(argv[6]) : 24;
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096 || (bits != 24 && bits != 8)) {
        std::fprintf(stderr, "bmpgen: bad size or depth\n");
        return 2;
    }
    const uint32_t stride = ((static_cast<uint32_t>(w) * bits / 8) + 3) & ~3u;
    const uint32_t paletteBytes = bits == 8 ? 256 * 4 : 0;
    const uint32_t pixelOffset = 14 + 40 + paletteBytes;
    std::vector<uint8_t> b{'B', 'M'};
    Put32(b, pixelOffset + stride * static_cast<uint32_t>(h));
    Put32(b, 0);
    Put32(b, pixelOffset);
    InfoHeader(b, w, h, bits, stride * static_cast<uint32_t>(h), bits == 8 ? 2 : 0);
    if (bits == 8) {
        for (int i = 0; i < 256; ++i) {
            uint32_t c = i == 0 ? fill : i == 1 ? border : 0;
            b.push_back(static_cast<uint8_t>(c));
            b.push_back(static_cast<uint8_t>(c >> 8));
            b.push_back(static_cast<uint8_t>(c >> 16));
            b.push_back(0);
        }
    }
    for (int row = h - 1; row >= 0; --row) {  // rows stored bottom-up
        std::vector<uint8_t> line;
        for (int x = 0; x < w; ++x) {
            bool edge = x == 0 || row == 0 || x == w - 1 || row == h - 1 || x == row;
            uint32_t c = edge ? border : fill;
            if (bits == 8) {
                line.push_back(edge ? 1 : 0);
            } else {
                line.push_back(static_cast<uint8_t>(c));
                line.push_back(static_cast<uint8_t>(c >> 8));
                line.push_back(static_cast<uint8_t>(c >> 16));
            }
        }
        line.resize(stride, 0);
        b.insert(b.end(), line.begin(), line.end());
    }
    return WriteFile(argv[1], b) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "list") == 0) {
        return List(argc, argv);
    }
    if (argc > 1 && std::strcmp(argv[1], "icon") == 0) {
        return Icon(argc, argv);
    }
    return Plain(argc, argv);
}
