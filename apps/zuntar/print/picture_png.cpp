// PNG pictures through libpng. libpng reports errors by a long jump; the functions that arm it
// (ReadPngHeader, ReadPngRows) hold nothing but plain pointers and numbers, and the callbacks it
// jumps from are C-style too, so the jump never skips a destructor.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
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

// Sets up the conversion to 8-bit BGR over white and reads every row (all passes of an interlaced
// picture) into `rows`, then the chunks after the pixels. 0 when libpng reported an error or a row
// is not `rowBytes` long.
int ReadPngRows(png_structp png, png_infop info, const PngHeader* header, png_bytepp rows, std::size_t rowBytes)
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
    Png().read_image(png, rows);
    Png().read_end(png, nullptr);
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

struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngReader() { Png().destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

}  // namespace

bool DecodePng(const std::uint8_t* data, std::size_t size, Picture& out, std::string& reason)
{
    if (!LoadPng(&reason)) {
        return false;
    }
    PngSource src{data, size, 0, false, {}};
    PngReader reader;
    reader.png = Png().create_read_struct_2(PNG_LIBPNG_VER_STRING, &src, OnPngError, OnPngWarning, nullptr,
                                            AllocateForPng, FreeForPng);
    if (reader.png) {
        reader.info = Png().create_info_struct(reader.png);
    }
    if (!reader.info) {
        reason = "out of memory reading the PNG file";
        return false;
    }
    // The sides are checked here against the picture limits, with a reason that says so.
    Png().set_user_limits(reader.png, 0x7FFFFFFF, 0x7FFFFFFF);
    Png().set_chunk_malloc_max(reader.png, kMaxChunkBytes);
    Png().set_chunk_cache_max(reader.png, kMaxKeptChunks);
    Png().set_read_fn(reader.png, &src, ReadFromMemory);
    const auto failed = [&](const char* when) {
        reason = src.truncated ? std::string("truncated PNG file")
                               : std::string("damaged PNG file (") + src.message + " " + when + ")";
        return false;
    };

    PngHeader header{};
    if (!ReadPngHeader(reader.png, reader.info, &header)) {
        return failed("in its header");
    }
    if (std::string error = CheckPictureSize(header.width, header.height); !error.empty()) {
        reason = "PNG picture " + error;
        return false;
    }
    // The compressed pixels cannot be shorter than the file allows: a file too short for its
    // declared size is refused before its pixels are allocated.
    const std::uint64_t rawRowBytes =
        1 + (std::uint64_t(header.width) * ChannelsOf(header.colorType) * header.bitDepth + 7) / 8;
    if (rawRowBytes * header.height > (std::uint64_t(size) + 1) * kMaxDeflateRatio) {
        reason = "truncated PNG file (too short for " + std::to_string(header.width) + " x " +
                 std::to_string(header.height) + " pixels)";
        return false;
    }
    if (!AllocatePictureBits(out, header.width, header.height, reason)) {
        return false;
    }
    std::vector<png_bytep> rows(header.height);
    for (png_uint_32 y = 0; y < header.height; ++y) {
        rows[y] = PictureRow(out, y);
    }
    if (!ReadPngRows(reader.png, reader.info, &header, rows.data(), std::size_t(header.width) * 3)) {
        return failed("in its pixels");
    }
    if (header.hasDpi) {
        out.dpiX = header.pixelsPerMeterX * 0.0254;
        out.dpiY = header.pixelsPerMeterY * 0.0254;
    }
    return true;
}

}  // namespace zuntar
