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

// Turns one decoded row into BGR. A row in BGR is decoded where it goes and needs nothing.
void ConvertRow(const jpeg_decompress_struct* info, const JSAMPLE* from, std::uint8_t* to)
{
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
        break;
    }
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

// Starts decompressing, with a row buffer for colours other than BGR. 0 when libjpeg reported an
// error.
int StartJpegRows(jpeg_decompress_struct* info, JpegError* error, JSAMPLE** line)
{
    if (setjmp(error->jump)) {
        return 0;
    }
    Jpeg().start_decompress(info);
    if (info->out_color_space != JCS_EXT_BGR) {
        *line =
            static_cast<JSAMPLE*>((*info->mem->alloc_large)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE,
                                                            std::size_t(info->output_width) * info->output_components));
    }
    return 1;
}

// Decodes the next `rows` rows into a band (bottom-up DIB rows), then ends the decompression after
// the picture's last row. 0 when libjpeg reported an error.
int ReadJpegRows(jpeg_decompress_struct* info, JpegError* error, JSAMPLE* line, std::uint8_t* band, std::uint32_t rows)
{
    if (setjmp(error->jump)) {
        return 0;
    }
    for (std::uint32_t y = 0; y < rows; ++y) {
        std::uint8_t* to = BandRow(band, info->output_width, rows, y);
        JSAMPROW row = line ? line : to;
        if (Jpeg().read_scanlines(info, &row, 1) != 1) {
            error->truncated = true;
            std::snprintf(error->message, sizeof error->message, "no row decoded");
            return 0;
        }
        if (line) {
            ConvertRow(info, line, to);
        }
        ClearRowPadding(to, info->output_width);
    }
    if (info->output_scanline >= info->output_height) {
        Jpeg().finish_decompress(info);
    }
    return 1;
}

// The decompressor and its error state, from its creation on.
class JpegReader final : public PictureReader {
public:
    JpegReader()
    {
        std::memset(&info_, 0, sizeof info_);
        std::memset(&error_, 0, sizeof error_);
        info_.err = Jpeg().std_error(&error_.manager);
        error_.manager.error_exit = OnJpegError;
        error_.manager.emit_message = OnJpegMessage;
    }
    ~JpegReader() override { Jpeg().destroy_decompress(&info_); }

    bool Open(const std::uint8_t* data, std::size_t size, std::string& reason)
    {
        if (!ReadJpegHeader(&info_, &error_, data, size)) {
            reason = Failure();
            return false;
        }
        width = info_.image_width, height = info_.image_height;
        if (std::string sizeError = CheckPictureSize(width, height); !sizeError.empty()) {
            reason = "JPEG picture " + sizeError;
            return false;
        }
        if (!StartJpegRows(&info_, &error_, &line_)) {
            reason = Failure();
            return false;
        }
        if (info_.output_width != width || info_.output_height != height) {
            reason = "damaged JPEG file (its size changed while decoding)";
            return false;
        }
        if (info_.density_unit == 1) {
            dpiX = info_.X_density, dpiY = info_.Y_density;
        } else if (info_.density_unit == 2) {
            dpiX = info_.X_density * 2.54, dpiY = info_.Y_density * 2.54;
        }
        return true;
    }

    bool ReadBand(std::uint32_t rows, std::uint8_t* band, std::string& reason) override
    {
        rows = std::min(rows, height - std::min<std::uint32_t>(info_.output_scanline, height));
        if (failed_ || !ReadJpegRows(&info_, &error_, line_, band, rows)) {
            failed_ = true;
            reason = Failure();
            return false;
        }
        if (error_.warnings > 0) {
            warning = "damaged JPEG file (" + std::string(error_.warning) + ")";
            if (error_.warnings > 1) {
                warning += " and " + std::to_string(error_.warnings - 1) + " more faults";
            }
        }
        return true;
    }

private:
    std::string Failure() const
    {
        if (error_.manager.msg_code == JERR_NO_BACKING_STORE) {
            // Its arrays would pass kMaxDecoderMemory.
            return "JPEG picture too large to decode in memory (" + std::to_string(info_.image_width) + " x " +
                   std::to_string(info_.image_height) + " pixels)";
        }
        return error_.truncated ? std::string("truncated JPEG file")
                                : std::string("damaged JPEG file (") + error_.message + ")";
    }

    jpeg_decompress_struct info_;
    JpegError error_;
    JSAMPLE* line_ = nullptr;  // one row as libjpeg gives it, for colours other than BGR
    bool failed_ = false;
};

}  // namespace

std::unique_ptr<PictureReader> OpenJpeg(const std::uint8_t* data, std::size_t size, std::string& reason)
{
    if (!LoadJpeg(&reason)) {
        return nullptr;
    }
    auto reader = std::make_unique<JpegReader>();
    if (!reader->Open(data, size, reason)) {
        return nullptr;
    }
    return reader;
}

}  // namespace zuntar
