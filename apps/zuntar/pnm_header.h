// The header of the pictures `zuntar jpeg` reads: binary PGM (P5) and PPM (P6) files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zuntar {

// How much of the file's start the header must fit in.
constexpr size_t kPnmHeaderLimit = 64 * 1024;

struct PnmHeader {
    uint32_t width = 0, height = 0;
    int channels = 0;         // 1 (P5) or 3 (P6)
    uint32_t maxval = 0;      // 1..65535: samples of two bytes (big-endian) above 255
    size_t sampleOffset = 0;  // where the samples start
};

// Parses the header at the start of `data` (the first `size` bytes of the file). Returns an empty
// string, or what is wrong with the header.
std::string ParsePnmHeader(const uint8_t* data, size_t size, PnmHeader* header);

}  // namespace zuntar
