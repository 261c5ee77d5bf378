// PNG pictures through libpng. libpng reports errors by a long jump; the functions that arm it
// (ReadPngHeader, ReadPngRows) hold nothing but plain pointers and numbers, and the callbacks it
// jumps from are C-style too, so the jump never skips a destructor.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "zuntar/print/picture_decode.h"
#include "zuntar/print/picture_libraries.h"

namespace zuntar {
namespace {

// The most a deflate stream expands: 1032 to 1 (a 258-byte match in under two bits).
constexpr std::uint64_t kMaxDeflateRatio = 1032;

// What libpng may take for itself, whatever a chunk declares: one ancillary chunk's data (a colour
// profile, a text) and the ancillary chunks it keeps, and any one block it allocates (its rows of
// at most 65,535 pixels of 8 bytes, zlib's state and window, a chunk's data). A chunk whose
// declared length passes these is skipped (an ancillary one) or makes the file damaged.
constexpr png_alloc_size_t kMaxChunkBytes = 8u << 20;
constexpr png_uint_32 kMaxKeptChunks = 1000;
constexpr png_alloc_size_t kMaxBlockBytes = 16u << 20;

// The reader's state, reached by libpng's callbacks. Plain data only.
struct PngSource {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos;
    bool truncated;
    char message[160];
};

void ReadFromMemory(png_structp png, png_bytep into, std::size_t length)
{
    auto* src = static_cast<PngSource*>(Png().get_io_ptr(png));
    if (length > src->size - src->pos) {
        src->truncated = true;
        Png().error(png, "unexpected end of file");
    }
    std::memcpy(into, src->data + src->pos, length);
    src->pos += length;
}

void OnPngError(png_structp png, png_const_charp message)
{
    auto* src = static_cast<PngSource*>(Png().get_error_ptr(png));
    std::snprintf(src->message, sizeof src->message, "%s", message ? message : "unknown error");
    Png().longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// libpng's allocations, refused past kMaxBlockBytes: libpng 1.6 reads some ancillary chunks whole
// even when their declared length passes kMaxChunkBytes, which only draws a warning.
png_voidp AllocateForPng(png_structp, png_alloc_size_t size)
{
    return size <= kMaxBlockBytes ? std::malloc(size) : nullptr;
}

void FreeForPng(png_structp, png_voidp block) { std::free(block); }

// What the header says and the picture needs.
struct PngHeader {
    png_uint_32 width, height;
    int bitDepth, colorType, interlace;
    int hasTransparency;
    int hasDpi;
    png_uint_32 pixelsPerMeterX, pixelsPerMeterY;
};

// Reads the chunks up to the pixels. 0 when libpng reported an error.
int ReadPngHeader(png_structp png, png_infop info, PngHeader* header)
{
    if (setjmp(*Png().set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf)))) {
        return 0;
    }
    Png().read_info(png, info);
    Png().get_IHDR(png, info, &header->width, &header->height, &header->bitDepth, &header->colorType,
                   &header->interlace, nullptr, nullptr);
    header->hasTransparency = Png().get_valid(png, info, PNG_INFO_tRNS) != 0;
    int unit = 0;
    header->hasDpi = Png().get_pHYs(png, info, &header->pixelsPerMeterX, &header->pixelsPerMeterY, &unit) != 0 &&
                     unit == PNG_RESOLUTION_METER;
    return 1;
}

// Sets up the conversion to 8-bit BGR over white. 0 when libpng reported an error or a row is not
// `rowBytes` long.
int StartPngRows(png_structp png, png_infop info, const PngHeader* header, std::size_t rowBytes)
{
    if (setjmp(*Png().set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf)))) {
        return 0;
    }
    Png().set_expand(png);
    Png().set_scale_16(png);
    Png().set_gray_to_rgb(png);
    if ((header->colorType & PNG_COLOR_MASK_ALPHA) != 0 || header->hasTransparency) {
        png_color_16 white;
        white.index = 0;
        white.red = white.green = white.blue = white.gray = 255;
        Png().set_background(png, &white, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
    }
    Png().set_bgr(png);
    Png().set_interlace_handling(png);
    Png().read_update_info(png, info);
    if (Png().get_rowbytes(png, info) != rowBytes) {
        Png().error(png, "unexpected row size after conversion");
    }
    return 1;
}

// Reads every row (all passes of an interlaced picture) into `rows`, then the chunks after the
// pixels. 0 when libpng reported an error.
int ReadPngImage(png_structp png, png_bytepp rows)
{
    if (setjmp(*Png().set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf)))) {
        return 0;
    }
    Png().read_image(png, rows);
    Png().read_end(png, nullptr);
    return 1;
}

// Reads the next `count` rows of a picture that is not interlaced into `rows`, then the chunks after
// the pixels once `last`. 0 when libpng reported an error.
int ReadPngRows(png_structp png, png_bytepp rows, std::uint32_t count, int last)
{
    if (setjmp(*Png().set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf)))) {
        return 0;
    }
    for (std::uint32_t y = 0; y < count; ++y) {
        Png().read_row(png, rows[y], nullptr);
    }
    if (last) {
        Png().read_end(png, nullptr);
    }
    return 1;
}

// Samples in a pixel of the file's colour type.
int ChannelsOf(int colorType)
{
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    default:
        return 1;
    }
}

class PngReader final : public PictureReader {
public:
    PngReader(const std::uint8_t* data, std::size_t size) : src_{data, size, 0, false, {}} {}
    ~PngReader() override { Png().destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr); }

    bool Open(std::string& reason)
    {
        png_ = Png().create_read_struct_2(PNG_LIBPNG_VER_STRING, &src_, OnPngError, OnPngWarning, nullptr,
                                          AllocateForPng, FreeForPng);
        if (png_) {
            info_ = Png().create_info_struct(png_);
        }
        if (!info_) {
            reason = "out of memory reading the PNG file";
            return false;
        }
        // The sides are checked here against the picture limits, with a reason that says so.
        Png().set_user_limits(png_, 0x7FFFFFFF, 0x7FFFFFFF);
        Png().set_chunk_malloc_max(png_, kMaxChunkBytes);
        Png().set_chunk_cache_max(png_, kMaxKeptChunks);
        Png().set_read_fn(png_, &src_, ReadFromMemory);
        // Each IDAT chunk's CRC covers the compressed pixels already, so zlib's Adler-32 of the
        // inflated bytes (a tenth of the decoding) adds no check a damaged file would fail.
        Png().set_option(png_, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
        PngHeader header{};
        if (!ReadPngHeader(png_, info_, &header)) {
            reason = Failure("in its header");
            return false;
        }
        if (std::string error = CheckPictureSize(header.width, header.height); !error.empty()) {
            reason = "PNG picture " + error;
            return false;
        }
        // The compressed pixels cannot be shorter than the file allows: a file too short for its
        // declared size is refused before its pixels are allocated.
        const std::uint64_t rawRowBytes =
            1 + (std::uint64_t(header.width) * ChannelsOf(header.colorType) * header.bitDepth + 7) / 8;
        if (rawRowBytes * header.height > (std::uint64_t(src_.size) + 1) * kMaxDeflateRatio) {
            reason = "truncated PNG file (too short for " + std::to_string(header.width) + " x " +
                     std::to_string(header.height) + " pixels)";
            return false;
        }
        if (!StartPngRows(png_, info_, &header, std::size_t(header.width) * 3)) {
            reason = Failure("in its pixels");
            return false;
        }
        width = header.width;
        height = header.height;
        interlaced_ = header.interlace != PNG_INTERLACE_NONE;
        if (header.hasDpi) {
            dpiX = header.pixelsPerMeterX * 0.0254;
            dpiY = header.pixelsPerMeterY * 0.0254;
        }
        return true;
    }

    bool ReadBand(std::uint32_t rows, std::uint8_t* band, std::string& reason) override
    {
        rows = std::min(rows, height - next_);
        if (failed_) {
            reason = Failure("in its pixels");
            return false;
        }
        std::vector<png_bytep> pointers(rows);
        try {
            if (interlaced_ && whole_.empty()) {
                // Its passes each cover the whole picture: decoded whole on the first band.
                const std::size_t rowBytes = PictureRowBytes(width);
                whole_.resize(rowBytes * height);
                std::vector<png_bytep> all(height);
                for (std::uint32_t y = 0; y < height; ++y) {
                    all[y] = whole_.data() + std::size_t(y) * rowBytes;
                }
                if (!ReadPngImage(png_, all.data())) {
                    failed_ = true;
                    reason = Failure("in its pixels");
                    return false;
                }
            }
        } catch (const std::bad_alloc&) {
            failed_ = true;
            reason =
                "too large to hold in memory (" + std::to_string(width) + " x " + std::to_string(height) + " pixels)";
            return false;
        }
        for (std::uint32_t y = 0; y < rows; ++y) {
            pointers[y] = BandRow(band, width, rows, y);
        }
        if (interlaced_) {
            const std::size_t rowBytes = PictureRowBytes(width);
            for (std::uint32_t y = 0; y < rows; ++y) {
                std::memcpy(pointers[y], whole_.data() + std::size_t(next_ + y) * rowBytes, rowBytes);
            }
        } else if (!ReadPngRows(png_, pointers.data(), rows, next_ + rows == height)) {
            failed_ = true;
            reason = Failure("in its pixels");
            return false;
        }
        for (std::uint32_t y = 0; y < rows; ++y) {
            ClearRowPadding(pointers[y], width);
        }
        next_ += rows;
        return true;
    }

private:
    std::string Failure(const char* when) const
    {
        return src_.truncated ? std::string("truncated PNG file")
                              : std::string("damaged PNG file (") + src_.message + " " + when + ")";
    }

    PngSource src_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    bool interlaced_ = false;
    bool failed_ = false;
    std::uint32_t next_ = 0;           // the next row to read
    std::vector<std::uint8_t> whole_;  // an interlaced picture, top-down
};

}  // namespace

std::unique_ptr<PictureReader> OpenPng(const std::uint8_t* data, std::size_t size, std::string& reason)
{
    if (!LoadPng(&reason)) {
        return nullptr;
    }
    auto reader = std::make_unique<PngReader>(data, size);
    if (!reader->Open(reason)) {
        return nullptr;
    }
    return reader;
}

}  // namespace zuntar
