// Writes a small Windows bitmap file for resource scripts and tests:
//   zuntar_bmpgen OUT.bmp WIDTH HEIGHT FILL BORDER [BITS]
// FILL and BORDER are RRGGBB in hex; the picture is FILL with a one-pixel BORDER frame and a
// BORDER diagonal from the top-left corner, so orientation and size can be checked. BITS is 24
// (default) or 8 (a palette of the two colours).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

}  // namespace

int main(int argc, char** argv)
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
    std::vector<uint8_t> b;
    b.push_back('B');
    b.push_back('M');
    Put32(b, pixelOffset + stride * static_cast<uint32_t>(h));
    Put32(b, 0);
    Put32(b, pixelOffset);
    Put32(b, 40);
    Put32(b, static_cast<uint32_t>(w));
    Put32(b, static_cast<uint32_t>(h));  // bottom-up
    Put16(b, 1);
    Put16(b, static_cast<uint32_t>(bits));
    Put32(b, 0);
    Put32(b, stride * static_cast<uint32_t>(h));
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, bits == 8 ? 2 : 0);
    Put32(b, 0);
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
    FILE* f = std::fopen(argv[1], "wb");
    if (!f || std::fwrite(b.data(), 1, b.size(), f) != b.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "bmpgen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
