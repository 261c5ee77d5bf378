// The functions of libpng, zlib and libjpeg-turbo that the picture decoders use, from the system's
// libraries loaded when the first picture of their kind is decoded: the decoders call them through
// Png(), Zlib() and Jpeg() instead of by their names, so a zuntar command that reads no picture
// never maps or links any of them.
#pragma once

#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <cstddef>
#include <string>

namespace zuntar {

// libpng's functions in use, each named without its "png_".
#define ZUNTAR_PNG_FUNCTIONS(X)                                                                                        \
    X(create_info_struct)                                                                                              \
    X(create_read_struct_2)                                                                                            \
    X(destroy_read_struct)                                                                                             \
    X(error)                                                                                                           \
    X(get_IHDR)                                                                                                        \
    X(get_error_ptr)                                                                                                   \
    X(get_io_ptr)                                                                                                      \
    X(get_pHYs)                                                                                                        \
    X(get_rowbytes)                                                                                                    \
    X(get_valid)                                                                                                       \
    X(longjmp)                                                                                                         \
    X(read_end)                                                                                                        \
    X(read_info)                                                                                                       \
    X(read_row)                                                                                                        \
    X(read_update_info)                                                                                                \
    X(set_background)                                                                                                  \
    X(set_bgr)                                                                                                         \
    X(set_chunk_cache_max)                                                                                             \
    X(set_chunk_malloc_max)                                                                                            \
    X(set_expand)                                                                                                      \
    X(set_gray_to_rgb)                                                                                                 \
    X(set_longjmp_fn)                                                                                                  \
    X(set_option)                                                                                                      \
    X(set_read_fn)                                                                                                     \
    X(set_scale_16)                                                                                                    \
    X(set_user_limits)

// zlib's functions in use (the PNG reader inflates the pixels of common pictures itself).
#define ZUNTAR_ZLIB_FUNCTIONS(X)                                                                                       \
    X(crc32)                                                                                                           \
    X(inflate)                                                                                                         \
    X(inflateEnd)                                                                                                      \
    X(inflateInit2_)                                                                                                   \
    X(inflateValidate)

// libjpeg-turbo's functions in use, each named without its "jpeg_".
#define ZUNTAR_JPEG_FUNCTIONS(X)                                                                                       \
    X(CreateDecompress)                                                                                                \
    X(destroy_decompress)                                                                                              \
    X(finish_decompress)                                                                                               \
    X(mem_src)                                                                                                         \
    X(read_header)                                                                                                     \
    X(read_scanlines)                                                                                                  \
    X(start_decompress)                                                                                                \
    X(std_error)

struct PngCalls {
#define ZUNTAR_PNG_SLOT(name) decltype(&::png_##name) name = nullptr;
    ZUNTAR_PNG_FUNCTIONS(ZUNTAR_PNG_SLOT)
#undef ZUNTAR_PNG_SLOT
};

struct ZlibCalls {
#define ZUNTAR_ZLIB_SLOT(name) decltype(&::name) name = nullptr;
    ZUNTAR_ZLIB_FUNCTIONS(ZUNTAR_ZLIB_SLOT)
#undef ZUNTAR_ZLIB_SLOT
};

struct JpegCalls {
#define ZUNTAR_JPEG_SLOT(name) decltype(&::jpeg_##name) name = nullptr;
    ZUNTAR_JPEG_FUNCTIONS(ZUNTAR_JPEG_SLOT)
#undef ZUNTAR_JPEG_SLOT
};

// One function of a library: its name there, and how its address is stored in a table of the
// library's functions (a function pointer of the function's own type).
template <class Table>
struct LibraryFunction {
    const char* name;
    void (*store)(Table& table, void* address);
};

// A table filled from a library, or why it could not be: `why` names the missing library or
// function, and `calls` is then all nullptr.
template <class Table>
struct LoadedLibrary {
    Table calls{};
    std::string why;
};

// Opens the library of `soname` for the rest of the process and fills a table with the addresses
// of `functions`; a library that lacks one of them is closed again.
void* OpenLibrary(const char* soname, std::string* why);
void* FindFunction(void* library, const char* soname, const char* name, std::string* why);
void CloseLibrary(void* library);

template <class Table, std::size_t N>
LoadedLibrary<Table> LoadLibraryTable(const char* soname, const LibraryFunction<Table> (&functions)[N])
{
    LoadedLibrary<Table> loaded;
    void* library = OpenLibrary(soname, &loaded.why);
    if (!library) {
        return loaded;
    }
    for (const LibraryFunction<Table>& f : functions) {
        void* address = FindFunction(library, soname, f.name, &loaded.why);
        if (!address) {
            loaded.calls = Table{};
            CloseLibrary(library);
            return loaded;
        }
        f.store(loaded.calls, address);
    }
    return loaded;
}

// The library's functions, loaded once per process at the first call (safe from any thread).
// nullptr when the library or one of its functions is missing; *why (when given) then says which.
const PngCalls* LoadPng(std::string* why);
const ZlibCalls* LoadZlib(std::string* why);
const JpegCalls* LoadJpeg(std::string* why);

// The loaded functions: only for code that runs after LoadPng(), LoadZlib() or LoadJpeg() succeeded.
inline const PngCalls& Png() { return *LoadPng(nullptr); }
inline const ZlibCalls& Zlib() { return *LoadZlib(nullptr); }
inline const JpegCalls& Jpeg() { return *LoadJpeg(nullptr); }

}  // namespace zuntar
