// JPEG pictures through libjpeg-turbo. Its errors end in a long jump back to the function that
// armed it (ReadJpeg), which like the error handlers holds only plain data, so no destructor is
// skipped; a warning that the data is cut short or that decoding lost its place is treated as an
// error, and any other warning (extra bytes between markers, say) is kept with the picture so that
// the command can say that the file is damaged.
#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
// The message codes, to tell which warnings mean the data is cut short or corrupt.
#include <jerror.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <new>

#include "zuntar/print/picture_decode.h"
#include "zuntar/print/picture_libraries.h"

namespace zuntar {
namespace {

// What libjpeg-turbo may take for the arrays of one picture (a progressive picture's coefficients,
// 2 bytes a sample, are made whole before its first scan is read, whatever the file holds): 1 GiB,
// a progressive picture of some 178 million pixels in full colour, of all 268 million with 2 x 2
// chroma sampling. A file that declares more is refused as too large before any is taken.
constexpr long kMaxDecoderMemory = 1L << 30;

struct JpegError {
    jpeg_error_mgr manager;  // first, so libjpeg's pointer to it is a pointer to this
    std::jmp_buf jump;
    bool truncated;
    char message[JMSG_LENGTH_MAX];
    int warnings;  // warnings the decoding went past, the first one's text in `warning`
    char warning[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr info)
{
    auto* error = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->jump, 1);
}

// Level -1 is a warning about the data: the ones that say it is cut short or corrupt end the
// decoding; the rest (extra bytes between markers, unknown versions) pass. Trace messages are
// dropped.
void OnJpegMessage(j_common_ptr info, int level)
{
    if (level >= 0) {
        return;
    }
    const int code = info->err->msg_code;
    if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_MUST_RESYNC || code == JWRN_HUFF_BAD_CODE ||
        code == JWRN_NOT_SEQUENTIAL || code == JWRN_BOGUS_PROGRESSION) {
        auto* error = reinterpret_cast<JpegError*>(info->err);
        // The data ends (or meets the next marker) before the rows the frame declares.
        error->truncated = code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER;
        OnJpegError(info);
    }
    auto* error = reinterpret_cast<JpegError*>(info->err);
    if (error->warnings++ == 0) {
        (*info->err->format_message)(info, error->warning);
    }
}

// Where decoded rows go: top-down, appended as they come (so that a file cut short never costs the
// memory of the size it declares); the caller turns them bottom-up.
struct RowSink {
    Picture* picture;
    std::size_t rowBytes;
    JSAMPLE* line;  // one row as libjpeg gives it
    int outOfMemory;
};

// Appends one decoded row in BGR. Returns 0 when memory runs out. Not called across a long jump.
int AppendRow(RowSink* sink, const jpeg_decompress_struct* info)
{
    std::vector<std::uint8_t>& bits = sink->picture->bits;
    const std::size_t at = bits.size();
    try {
        bits.resize(at + sink->rowBytes);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    std::uint8_t* to = bits.data() + at;
    const JSAMPLE* from = sink->line;
    const JDIMENSION width = info->output_width;
    switch (info->out_color_space) {
    case JCS_GRAYSCALE:
        for (JDIMENSION x = 0; x < width; ++x, to += 3) {
            to[0] = to[1] = to[2] = from[x];
        }
        break;
    case JCS_CMYK:
        // Files with an Adobe marker hold the inks inverted (0 = full ink); the others as they are.
        for (JDIMENSION x = 0; x < width; ++x, to += 3, from += 4) {
            unsigned c = from[0], m = from[1], y = from[2], k = from[3];
            if (!info->saw_Adobe_marker) {
                c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
            }
            to[0] = static_cast<std::uint8_t>((y * k + 127) / 255);
            to[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
            to[2] = static_cast<std::uint8_t>((c * k + 127) / 255);
        }
        break;
    default:  // JCS_EXT_BGR
        std::memcpy(to, from, std::size_t(width) * 3);
        break;
    }
    return 1;
}

// Reads the markers up to the first scan and picks the colours to decode to. 0 when libjpeg
// reported an error.
int ReadJpegHeader(jpeg_decompress_struct* info, JpegError* error, const std::uint8_t* data, std::size_t size)
{
    if (setjmp(error->jump)) {
        return 0;
    }
    Jpeg().CreateDecompress(info, JPEG_LIB_VERSION, sizeof(jpeg_decompress_struct));
    info->mem->max_memory_to_use = kMaxDecoderMemory;
    Jpeg().mem_src(info, data, static_cast<unsigned long>(size));
    Jpeg().read_header(info, TRUE);
    if (info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK) {
        info->out_color_space = JCS_CMYK;
    } else if (info->num_components == 1) {
        info->out_color_space = JCS_GRAYSCALE;
    } else {
        info->out_color_space = JCS_EXT_BGR;
    }
    return 1;
}

// Decodes every row into `sink`. 0 when libjpeg reported an error or `sink->outOfMemory` is set.
int ReadJpegRows(jpeg_decompress_struct* info, JpegError* error, RowSink* sink)
{
    if (setjmp(error->jump)) {
        return 0;
    }
    Jpeg().start_decompress(info);
    sink->line = static_cast<JSAMPLE*>((*info->mem->alloc_large)(
        reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE, std::size_t(info->output_width) * info->output_components));
    while (info->output_scanline < info->output_height) {
        JSAMPROW row = sink->line;
        Jpeg().read_scanlines(info, &row, 1);
        if (!AppendRow(sink, info)) {
            sink->outOfMemory = 1;
            return 0;
        }
    }
    Jpeg().finish_decompress(info);
    return 1;
}

// Owns the decompressor from its creation on.
struct JpegDecoder {
    jpeg_decompress_struct info;
    ~JpegDecoder() { Jpeg().destroy_decompress(&info); }
};

// Bytes of rows reserved up front for each byte of the file: JPEG photos rarely compress more than
// this, and a file cut short does not make the whole declared size be reserved.
constexpr std::size_t kReserveRatio = 64;

}  // namespace

bool DecodeJpeg(const std::uint8_t* data, std::size_t size, Picture& out, std::string& reason)
{
    if (!LoadJpeg(&reason)) {
        return false;
    }
    JpegDecoder decoder;
    JpegError error;
    std::memset(&decoder.info, 0, sizeof decoder.info);
    std::memset(&error, 0, sizeof error);
    decoder.info.err = Jpeg().std_error(&error.manager);
    error.manager.error_exit = OnJpegError;
    error.manager.emit_message = OnJpegMessage;
    const auto failed = [&] {
        if (error.manager.msg_code == JERR_NO_BACKING_STORE) {
            // Its arrays would pass kMaxDecoderMemory.
            reason = "JPEG picture too large to decode in memory (" + std::to_string(decoder.info.image_width) + " x " +
                     std::to_string(decoder.info.image_height) + " pixels)";
        } else {
            reason = error.truncated ? std::string("truncated JPEG file")
                                     : std::string("damaged JPEG file (") + error.message + ")";
        }
        return false;
    };

    jpeg_decompress_struct* info = &decoder.info;
    if (!ReadJpegHeader(info, &error, data, size)) {
        return failed();
    }
    const std::uint32_t width = info->image_width, height = info->image_height;
    if (std::string sizeError = CheckPictureSize(width, height); !sizeError.empty()) {
        reason = "JPEG picture " + sizeError;
        return false;
    }
    const std::size_t rowBytes = PictureRowBytes(width);
    try {
        out.bits.reserve(std::min(rowBytes * height, size * kReserveRatio));
    } catch (const std::bad_alloc&) {}
    RowSink sink{&out, rowBytes, nullptr, 0};
    if (!ReadJpegRows(info, &error, &sink)) {
        if (sink.outOfMemory) {
            reason =
                "too large to hold in memory (" + std::to_string(width) + " x " + std::to_string(height) + " pixels)";
            return false;
        }
        return failed();
    }
    if (info->output_width != width || info->output_height != height) {
        reason = "damaged JPEG file (its size changed while decoding)";
        return false;
    }
    // The rows came top-down: the DIB holds the last one first.
    out.width = width;
    out.height = height;
    for (std::uint32_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(out.bits.begin() + std::ptrdiff_t(top * rowBytes),
                         out.bits.begin() + std::ptrdiff_t((top + 1) * rowBytes),
                         out.bits.begin() + std::ptrdiff_t(bottom * rowBytes));
    }
    if (info->density_unit == 1) {
        out.dpiX = info->X_density, out.dpiY = info->Y_density;
    } else if (info->density_unit == 2) {
        out.dpiX = info->X_density * 2.54, out.dpiY = info->Y_density * 2.54;
    }
    if (error.warnings > 0) {
        out.warning = "damaged JPEG file (" + std::string(error.warning) + ")";
        if (error.warnings > 1) {
            out.warning += " and " + std::to_string(error.warnings - 1) + " more faults";
        }
    }
    return true;
}

}  // namespace zuntar
