// The pictures zuntar jpeg reads are outside input: the header reader must stay inside the bytes it
// is given and, when it takes a header, give one the command can trust: a size of at least one
// pixel, one or three channels, a maximum value from 1 to 65535 and the samples' start inside the
// bytes read.
#include <cstdint>
#include <cstdlib>

#include "zuntar/pnm_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zuntar::PnmHeader header;
    if (zuntar::ParsePnmHeader(data, size, &header).empty()) {
        if (header.width == 0 || header.height == 0 || (header.channels != 1 && header.channels != 3) ||
            header.maxval == 0 || header.maxval > 65535 || header.sampleOffset > size) {
            std::abort();
        }
    }
    return 0;
}
