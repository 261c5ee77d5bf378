// The pictures zuntar jpeg and zuntar print read are outside input: the header reader must stay
// inside the bytes it is given and, when it takes a header, give one the command can trust: a kind
// it was asked to read, a size of at least one pixel, one or three channels, a maximum value from 1
// to 65535 (1 for bitmaps) and the samples' start inside the bytes read.
#include <cstdint>
#include <cstdlib>

#include "zuntar/pnm_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const zuntar::PnmKinds kinds : {zuntar::PnmKinds::Binary, zuntar::PnmKinds::All}) {
        zuntar::PnmHeader header;
        if (zuntar::ParsePnmHeader(data, size, &header, kinds).empty()) {
            const char lowest = kinds == zuntar::PnmKinds::All ? '1' : '5';
            const bool bitmap = header.kind == '1' || header.kind == '4';
            if (header.width == 0 || header.height == 0 || (header.channels != 1 && header.channels != 3) ||
                header.maxval == 0 || header.maxval > 65535 || header.sampleOffset > size || header.kind < lowest ||
                header.kind > '6' || (bitmap && (header.maxval != 1 || header.channels != 1))) {
                std::abort();
            }
        }
    }
    return 0;
}
