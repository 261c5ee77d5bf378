#include "gdi/freetype_calls.h"

#include "kernel/internal.h"
#include "kernel/system_library.h"

namespace zplat::gdi {
namespace {

constexpr char kFreeTypeLibrary[] = "libfreetype.so.6";

#define ZPLAT_FREETYPE_ENTRY(name)                                                                              \
    {"FT_" #name, [](FreeTypeCalls& calls, void* address) { calls.name = reinterpret_cast<decltype(calls.name)>(address); }},
constexpr SystemFunction<FreeTypeCalls> kFunctions[] = {ZPLAT_FREETYPE_FUNCTIONS(ZPLAT_FREETYPE_ENTRY)};
#undef ZPLAT_FREETYPE_ENTRY

struct Loaded {
    FreeTypeCalls calls;
    std::string error;
    bool ok = false;
};

const Loaded& Load()
{
    static const Loaded* loaded = [] {
        auto* l = new Loaded;
        l->ok = LoadSystemLibrary(kFreeTypeLibrary, kFunctions, &l->calls, &l->error);
        if (!l->ok) {
            Log("fonts: " + l->error + "; text uses the box font");
        }
        return l;
    }();
    return *loaded;
}

}  // namespace

const FreeTypeCalls* FreeType() { return Load().ok ? &Load().calls : nullptr; }

const std::string& FreeTypeError() { return Load().error; }

}  // namespace zplat::gdi
