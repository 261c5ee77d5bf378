#include "gdi/freetype_calls.h"

#include "kernel/internal.h"
#include "kernel/system_library.h"

namespace zplat::gdi {
namespace {

constexpr char kFreeTypeLibrary[] = "libfreetype.so.6";

#define ZPLAT_FREETYPE_ENTRY(name) ZPLAT_SYSTEM_FUNCTION(FreeTypeCalls, "FT_", name)
constexpr SystemFunction<FreeTypeCalls> kFunctions[] = {ZPLAT_FREETYPE_FUNCTIONS(ZPLAT_FREETYPE_ENTRY)};
#undef ZPLAT_FREETYPE_ENTRY

const LoadedTable<FreeTypeCalls>& Load()
{
    return LoadSystemLibraryOnce(kFreeTypeLibrary, kFunctions, [](const LoadedTable<FreeTypeCalls>& l) {
        if (!l.ok) {
            Log("fonts: " + l.error + "; text uses the box font");
        }
    });
}

}  // namespace

const FreeTypeCalls* FreeType() { return Load().Calls(); }

const std::string& FreeTypeError() { return Load().error; }

}  // namespace zplat::gdi
