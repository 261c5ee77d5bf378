#include "zuntar/pnm_header.h"

#include <cctype>

namespace zuntar {
namespace {

// Reads the next header number, skipping white space and comments.
bool ReadNumber(const uint8_t* data, size_t size, size_t& pos, uint64_t& value)
{
    pos = SkipPnmSpace(data, size, pos);
    if (pos >= size || !std::isdigit(data[pos])) {
        return false;
    }
    value = 0;
    while (pos < size && std::isdigit(data[pos])) {
        value = value * 10 + static_cast<uint64_t>(data[pos++] - '0');
        if (value > 0xFFFFFFFFull) {
            return false;
        }
    }
    return true;
}

}  // namespace

size_t SkipPnmSpace(const uint8_t* data, size_t size, size_t pos)
{
    while (pos < size) {
        if (data[pos] == '#') {
            while (pos < size && data[pos] != '\n') {
                ++pos;
            }
        } else if (std::isspace(data[pos])) {
            ++pos;
        } else {
            break;
        }
    }
    return pos;
}

std::string ParsePnmHeader(const uint8_t* data, size_t size, PnmHeader* header, PnmKinds kinds)
{
    const char lowest = kinds == PnmKinds::All ? '1' : '5';
    if (size < 2 || data[0] != 'P' || data[1] < lowest || data[1] > '6') {
        return kinds == PnmKinds::All ? "not a PNM (P1 to P6) file" : "not a binary PGM (P5) or PPM (P6) file";
    }
    const char kind = static_cast<char>(data[1]);
    const bool bitmap = kind == '1' || kind == '4';
    size_t pos = 2;
    uint64_t w = 0, h = 0, maxval = 1;
    if (!ReadNumber(data, size, pos, w) || !ReadNumber(data, size, pos, h) ||
        (!bitmap && !ReadNumber(data, size, pos, maxval)) || pos >= size || !std::isspace(data[pos])) {
        return "bad header";
    }
    if (w == 0 || h == 0 || maxval == 0 || maxval > 65535) {
        return "bad header (size or maximum value)";
    }
    header->width = static_cast<uint32_t>(w);
    header->height = static_cast<uint32_t>(h);
    header->channels = kind == '3' || kind == '6' ? 3 : 1;
    header->kind = kind;
    header->maxval = static_cast<uint32_t>(maxval);
    header->sampleOffset = pos + 1;  // after the single white-space character
    return {};
}

}  // namespace zuntar
