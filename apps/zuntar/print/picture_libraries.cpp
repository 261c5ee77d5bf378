/*
 * Loads libpng, zlib and libjpeg with dlopen at run time and gives callers a table of function
 * pointers for each. The header's name lists expand into arrays of entries, which LoadLibraryTable
 * walks, looking up each name and storing its address. The result, a full table or the reason for
 * failure, stays in a static of its loader, so a failed load is not tried again.
 */
#include "zuntar/print/picture_libraries.h"

#include <dlfcn.h>

namespace zuntar {
namespace {

// The libraries whose headers these are: libpng 1.6, zlib 1.2.9 or later (inflateValidate) and
// libjpeg's 6.2 interface.
static_assert(PNG_LIBPNG_VER_SONUM == 16, "the PNG decoder is written for libpng16.so.16");
static_assert(ZLIB_VERNUM >= 0x1290 && ZLIB_VER_MAJOR == 1, "the PNG decoder is written for libz.so.1 of 1.2.9 on");
static_assert(JPEG_LIB_VERSION == 62, "the JPEG decoder is written for libjpeg.so.62");
// The pointer types come from the headers checked above, so a soname must change together with its
// assertion.
constexpr char kPngLibrary[] = "libpng16.so.16";
constexpr char kZlibLibrary[] = "libz.so.1";
constexpr char kJpegLibrary[] = "libjpeg.so.62";

// For example, get_IHDR is looked up as "png_get_IHDR" and stored in t.get_IHDR, cast to that
// slot's own type.
#define ZUNTAR_PNG_ENTRY(name)                                                                                         \
    {"png_" #name, [](PngCalls& t, void* a) { t.name = reinterpret_cast<decltype(t.name)>(a); }},
constexpr LibraryFunction<PngCalls> kPngFunctions[] = {ZUNTAR_PNG_FUNCTIONS(ZUNTAR_PNG_ENTRY)};
#undef ZUNTAR_PNG_ENTRY

#define ZUNTAR_ZLIB_ENTRY(name) {#name, [](ZlibCalls& t, void* a) { t.name = reinterpret_cast<decltype(t.name)>(a); }},
constexpr LibraryFunction<ZlibCalls> kZlibFunctions[] = {ZUNTAR_ZLIB_FUNCTIONS(ZUNTAR_ZLIB_ENTRY)};
#undef ZUNTAR_ZLIB_ENTRY

#define ZUNTAR_JPEG_ENTRY(name)                                                                                        \
    {"jpeg_" #name, [](JpegCalls& t, void* a) { t.name = reinterpret_cast<decltype(t.name)>(a); }},
constexpr LibraryFunction<JpegCalls> kJpegFunctions[] = {ZUNTAR_JPEG_FUNCTIONS(ZUNTAR_JPEG_ENTRY)};
#undef ZUNTAR_JPEG_ENTRY

template <class Table>
const Table* Answer(const LoadedLibrary<Table>& loaded, std::string* why)
{
    // An empty reason marks success; the pointer returned leads into the caller's static, so it
    // outlives the call.
    if (loaded.why.empty()) {
        return &loaded.calls;
    }
    if (why) {
        *why = loaded.why;
    }
    return nullptr;
}

}  // namespace

// RTLD_NOW makes unresolved symbols fail here, not in the middle of decoding. `why` must not be
// null.
void* OpenLibrary(const char* soname, std::string* why)
{
    // opens by name: a system library by its soname, found by the dynamic linker in the system's folders
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // dlerror() clears its message when read, so it is called once and kept.
        const char* reason = dlerror();
        *why = std::string("cannot load ") + soname + (reason ? std::string(": ") + reason : std::string());
    }
    return library;
}

void* FindFunction(void* library, const char* soname, const char* name, std::string* why)
{
    void* address = dlsym(library, name);
    if (!address) {
        *why = std::string(soname) + " has no function " + name;
    }
    return address;
}

// Invalidates every address found in the library, so LoadLibraryTable empties its table first.
void CloseLibrary(void* library) { dlclose(library); }

const PngCalls* LoadPng(std::string* why)
{
    // Concurrent first callers wait here until one of them has finished loading.
    static const LoadedLibrary<PngCalls> loaded = LoadLibraryTable(kPngLibrary, kPngFunctions);
    return Answer(loaded, why);
}

const ZlibCalls* LoadZlib(std::string* why)
{
    static const LoadedLibrary<ZlibCalls> loaded = LoadLibraryTable(kZlibLibrary, kZlibFunctions);
    return Answer(loaded, why);
}

const JpegCalls* LoadJpeg(std::string* why)
{
    static const LoadedLibrary<JpegCalls> loaded = LoadLibraryTable(kJpegLibrary, kJpegFunctions);
    return Answer(loaded, why);
}

}  // namespace zuntar
