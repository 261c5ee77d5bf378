// DIBs reach the platform from resources, files and applications: the header reader must stay
// inside the data it is given, and a DIB it accepts must be drawable without reading past it.
#include <cstring>
#include <vector>

#include "gdi/gdi_internal.h"

using namespace zplat::gdi;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) {
        return 0;
    }
    const UINT usage = data[0] & 1;
    std::vector<uint8_t> copy(data + 1, data + size);  // exact size, so overreads are caught
    PaletteObj pal;
    pal.entries.resize(data[0] >> 1);
    DibInfo info;
    if (!ParseDibHeader(copy.data(), copy.size(), usage, &pal, info)) {
        return 0;
    }
    if (info.headerSize > copy.size() || copy.size() - info.headerSize < info.imageSize ||
        info.imageSize > (size_t(1) << 24)) {
        return 0;
    }
    auto src = DibSurface(info, copy.data() + info.headerSize);
    Surface dst;
    dst.Allocate(8, 8, 32, 4);
    BltArgs a;
    a.dst = &dst;
    a.src = src.get();
    a.dstRect = RECT{0, 0, 8, 8};
    a.srcRect = RECT{0, 0, info.width, info.height};
    a.stretchMode = HALFTONE;
    StretchBlt(a);
    return 0;
}
