// PNG files of bitmaps and DCs, through libpng's simplified interface.
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "gdi/gdi_internal.h"
#include "kernel/internal.h"
#include "kernel/system_library.h"
#include "outfile/input_file.h"

using namespace zplat::gdi;

namespace {

// libpng's functions, loaded at the first PNG file (kernel/system_library.h): most processes read
// and write none. Each is named without its "png_image_".
#define ZPLAT_PNG_FUNCTIONS(X)                                                                                         \
    X(begin_read_from_memory)                                                                                          \
    X(finish_read)                                                                                                     \
    X(free)                                                                                                            \
    X(write_to_file)

struct PngCalls {
#define ZPLAT_PNG_SLOT(name) decltype(&::png_image_##name) name = nullptr;
    ZPLAT_PNG_FUNCTIONS(ZPLAT_PNG_SLOT)
#undef ZPLAT_PNG_SLOT
};

#define ZPLAT_PNG_ENTRY(name) ZPLAT_SYSTEM_FUNCTION(PngCalls, "png_image_", name)
constexpr zplat::SystemFunction<PngCalls> kPngFunctions[] = {ZPLAT_PNG_FUNCTIONS(ZPLAT_PNG_ENTRY)};
#undef ZPLAT_PNG_ENTRY

// The loaded functions; nullptr (logged once, with the reason) when libpng cannot be loaded, and
// the PNG calls then fail with ERROR_MOD_NOT_FOUND.
const PngCalls* Png()
{
    const PngCalls* calls =
        zplat::LoadSystemLibraryOnce("libpng16.so.16", kPngFunctions, [](const zplat::LoadedTable<PngCalls>& l) {
            if (!l.ok) {
                zplat::Log("PNG files: " + l.error);
            }
        }).Calls();
    if (!calls) {
        SetLastError(ERROR_MOD_NOT_FOUND);
    }
    return calls;
}

// PNG files read are no larger than the largest bitmap.
constexpr uint64_t kMaxPngFileBytes = uint64_t(kMaxBitmapBytes);

// The whole of a regular file of at most kMaxPngFileBytes; false when there is none such.
bool ReadPngFile(const char* posixPath, std::vector<uint8_t>& bytes)
{
    struct stat st {};
    infile::ReadResult refused;
    const int fd = infile::OpenFile(posixPath, {.maxBytes = kMaxPngFileBytes, .usersOwn = false}, st, refused);
    if (fd < 0) {
        return false;
    }
    bytes.resize(static_cast<size_t>(st.st_size));
    const ssize_t got = infile::ReadUpTo(fd, bytes.data(), bytes.size());
    close(fd);
    bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return got >= 0;
}

// Whether no chunk of a PNG file declares more data than the file holds after its header: libpng
// 1.6 takes memory for the whole declared length of some chunks before it reads them.
bool ChunksLieInTheFile(const std::vector<uint8_t>& file)
{
    constexpr size_t kSignature = 8, kHeader = 8;
    for (size_t at = kSignature; at + kHeader <= file.size();) {
        const uint32_t length = uint32_t(file[at]) << 24 | uint32_t(file[at + 1]) << 16 | uint32_t(file[at + 2]) << 8 |
                                uint32_t(file[at + 3]);
        if (length > file.size() - at - kHeader) {
            return false;
        }
        if (std::memcmp(&file[at + 4], "IEND", 4) == 0) {
            break;
        }
        at += kHeader + length + 4;  // and the chunk's CRC
    }
    return true;
}

}  // namespace

WINBASEAPI BOOL ZPlat_GdiSavePng(HGDIOBJ bitmapOrDc, const char* posixPath)
{
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    {
        ZGDI_LOCK;
        auto o = LookupObject(bitmapOrDc);
        const Surface* s = nullptr;
        COLORREF text = 0, bk = 0xFFFFFF;
        if (o && o->type == OBJ_BITMAP) {
            s = std::static_pointer_cast<BitmapObj>(o)->surf.get();
        } else if (o && (o->type == OBJ_DC || o->type == OBJ_MEMDC)) {
            s = std::static_pointer_cast<DcObj>(o)->Surf();
        }
        if (!s) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        if (!posixPath || !*posixPath) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        w = s->width;
        h = s->height;
        rgb.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
        size_t i = 0;
        // Rows of blue, green, red bytes (24 bits, or 32 bits with the usual masks) are read as
        // they lie; other depths pixel by pixel through the surface's colours.
        const bool bgr32 =
            !s->mono && s->bpp == 32 && s->masks[0] == 0xFF0000 && s->masks[1] == 0xFF00 && s->masks[2] == 0xFF;
        const bool bgr24 = !s->mono && s->bpp == 24 && !s->HasMasks();
        const int step = bgr32 ? 4 : 3;
        for (int y = 0; (bgr32 || bgr24) && y < h; ++y) {
            const uint8_t* row = s->Row(y);
            for (int x = 0; x < w; ++x, row += step) {
                rgb[i++] = row[2];
                rgb[i++] = row[1];
                rgb[i++] = row[0];
            }
        }
        for (int y = 0; !(bgr32 || bgr24) && y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                uint32_t v = s->Get(x, y);
                COLORREF c = s->mono ? (v ? bk : text) : s->ToColor(v);
                rgb[i++] = static_cast<uint8_t>(c & 0xFF);
                rgb[i++] = static_cast<uint8_t>((c >> 8) & 0xFF);
                rgb[i++] = static_cast<uint8_t>((c >> 16) & 0xFF);
            }
        }
    }
    const PngCalls* png = Png();
    if (!png) {
        return FALSE;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGB;
    // Written beside the target and renamed, so a failed write leaves no half file.
    std::string tmp = std::string(posixPath) + ".tmp" + std::to_string(getpid());
    if (!png->write_to_file(&image, tmp.c_str(), 0, rgb.data(), static_cast<png_int_32>(w * 3), nullptr)) {
        png->free(&image);
        std::remove(tmp.c_str());
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    if (std::rename(tmp.c_str(), posixPath) != 0) {
        std::remove(tmp.c_str());
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    return TRUE;
}

WINBASEAPI HBITMAP ZPlat_GdiLoadPng(const char* posixPath)
{
    if (!posixPath) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const PngCalls* png = Png();
    if (!png) {
        return nullptr;
    }
    std::vector<uint8_t> file;
    if (!ReadPngFile(posixPath, file) || !ChunksLieInTheFile(file)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png->begin_read_from_memory(&image, file.data(), file.size())) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    const uint64_t w = image.width, h = image.height;
    if (w == 0 || h == 0 || w > 0x7FFFFFF || h > 0x7FFFFFF || w * h * 4 > kMaxBitmapBytes) {
        png->free(&image);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    image.format = PNG_FORMAT_BGR;
    std::vector<uint8_t> bgr(static_cast<size_t>(w * h * 3));
    png_color white{255, 255, 255};
    if (!png->finish_read(&image, &white, bgr.data(), static_cast<png_int_32>(w * 3), nullptr)) {
        png->free(&image);
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    uint32_t* bits = nullptr;
    HBITMAP hbm = CreateDib32(static_cast<int>(w), static_cast<int>(h), &bits);
    if (!hbm) {
        return nullptr;
    }
    uint8_t* out = reinterpret_cast<uint8_t*>(bits);
    for (size_t i = 0; i < w * h; ++i) {
        out[4 * i] = bgr[3 * i];
        out[4 * i + 1] = bgr[3 * i + 1];
        out[4 * i + 2] = bgr[3 * i + 2];
        out[4 * i + 3] = 0;
    }
    return hbm;
}
