// The header of PNM pictures: binary PGM (P5) and PPM (P6) files, which `zuntar jpeg` reads, and
// for `zuntar print` also the bitmaps (P1, P4) and the plain (text) forms (P1, P2, P3).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zuntar {

// How much of the file's start the header must fit in.
constexpr size_t kPnmHeaderLimit = 64 * 1024;

struct PnmHeader {
    uint32_t width = 0, height = 0;
    int channels = 0;         // 1 (P1, P2, P4, P5) or 3 (P3, P6)
    uint32_t maxval = 0;      // 1..65535: binary samples of two bytes (big-endian) above 255; 1 for bitmaps
    size_t sampleOffset = 0;  // where the samples start
    char kind = 0;            // the magic number's digit, '1' to '6'
};

// Which kinds of file a reader takes.
enum class PnmKinds {
    Binary,  // P5 and P6
    All,     // P1 to P6
};

// Parses the header at the start of `data` (the first `size` bytes of the file). Returns an empty
// string, or what is wrong with the header.
std::string ParsePnmHeader(const uint8_t* data, size_t size, PnmHeader* header, PnmKinds kinds = PnmKinds::Binary);

// Where the next item starts at or after `pos`: past white space and comments (from '#' to the end
// of the line). `size` when nothing follows.
size_t SkipPnmSpace(const uint8_t* data, size_t size, size_t pos);

}  // namespace zuntar
