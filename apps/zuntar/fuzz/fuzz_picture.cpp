// The pictures zuntar print reads are outside input: the decoders must stay inside the bytes they
// are given and allocate no more than a picture's declared size allows, and a picture they take
// must be whole (a size within the limits, every row's bits there), a refusal a one-line reason
// with nothing kept.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "zuntar/print/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::uint8_t> file(data, data + size);
    zuntar::Picture picture;
    std::string reason;
    if (zuntar::DecodePicture(file, picture, reason)) {
        if (picture.width == 0 || picture.height == 0 || picture.width > zuntar::kMaxPictureSide ||
            picture.height > zuntar::kMaxPictureSide ||
            std::uint64_t(picture.width) * picture.height > zuntar::kMaxPicturePixels ||
            picture.bits.size() != zuntar::PictureRowBytes(picture.width) * picture.height || picture.dpiX < 0 ||
            picture.dpiY < 0) {
            std::abort();
        }
    } else if (reason.empty() || reason.find('\n') != std::string::npos || !picture.bits.empty() ||
               picture.width != 0) {
        std::abort();
    }
    return 0;
}
