/*
 * Binds three text libraries at run time rather than at link time. The function lists of the
 * header are expanded into one table per library, and each Load function passes its table to
 * LoadSystemLibraryOnce. The public accessors read either the calls or the error from that one
 * result. A failed load is logged together with what it means for the text.
 */
#include "gdi/shaping_calls.h"

#include "kernel/internal.h"
#include "kernel/system_library.h"

namespace zplat::gdi {
namespace {

// The number in each name is the library's binary interface version, which has to fit the headers
// that the slot types come from.
constexpr char kHarfBuzzLibrary[] = "libharfbuzz.so.0";
constexpr char kFriBidiLibrary[] = "libfribidi.so.0";
constexpr char kFontconfigLibrary[] = "libfontconfig.so.1";

// Puts back the prefix that the list leaves out, so shape is looked up as hb_shape.
#define ZPLAT_HARFBUZZ_ENTRY(name) ZPLAT_SYSTEM_FUNCTION(HarfBuzzCalls, "hb_", name)
constexpr SystemFunction<HarfBuzzCalls> kHarfBuzz[] = {ZPLAT_HARFBUZZ_FUNCTIONS(ZPLAT_HARFBUZZ_ENTRY)};
#undef ZPLAT_HARFBUZZ_ENTRY
#define ZPLAT_FRIBIDI_ENTRY(name) ZPLAT_SYSTEM_FUNCTION(FriBidiCalls, "fribidi_", name)
constexpr SystemFunction<FriBidiCalls> kFriBidi[] = {ZPLAT_FRIBIDI_FUNCTIONS(ZPLAT_FRIBIDI_ENTRY)};
#undef ZPLAT_FRIBIDI_ENTRY
#define ZPLAT_FONTCONFIG_ENTRY(name) ZPLAT_SYSTEM_FUNCTION(FontconfigCalls, "Fc", name)
constexpr SystemFunction<FontconfigCalls> kFontconfig[] = {ZPLAT_FONTCONFIG_FUNCTIONS(ZPLAT_FONTCONFIG_ENTRY)};
#undef ZPLAT_FONTCONFIG_ENTRY

const LoadedTable<HarfBuzzCalls>& LoadHarfBuzz()
{
    return LoadSystemLibraryOnce(kHarfBuzzLibrary, kHarfBuzz, [](const LoadedTable<HarfBuzzCalls>& l) {
        if (!l.ok) {
            Log("fonts: " + l.error + "; text is not shaped");
        }
    });
}

const LoadedTable<FriBidiCalls>& LoadFriBidi()
{
    return LoadSystemLibraryOnce(kFriBidiLibrary, kFriBidi, [](const LoadedTable<FriBidiCalls>& l) {
        if (!l.ok) {
            Log("fonts: " + l.error + "; text is drawn in the order it is given");
        }
    });
}

const LoadedTable<FontconfigCalls>& LoadFontconfig()
{
    return LoadSystemLibraryOnce(kFontconfigLibrary, kFontconfig, [](const LoadedTable<FontconfigCalls>& l) {
        if (!l.ok) {
            Log("fonts: " + l.error + "; characters only the linked faces lack are not looked for elsewhere");
        }
    });
}

}  // namespace

const HarfBuzzCalls* HarfBuzz() { return LoadHarfBuzz().Calls(); }
const FriBidiCalls* FriBidi() { return LoadFriBidi().Calls(); }
const FontconfigCalls* Fontconfig() { return LoadFontconfig().Calls(); }
// Asking for the error also triggers the load, so it needs no earlier call to HarfBuzz().
const std::string& HarfBuzzError() { return LoadHarfBuzz().error; }
const std::string& FriBidiError() { return LoadFriBidi().error; }
const std::string& FontconfigError() { return LoadFontconfig().error; }

}  // namespace zplat::gdi
