// The language of the middle-server setting: the device takes its own language names.
#include <cstring>
#include <iterator>

#include "common/system/field_text.h"
#include "common/system/key_compare.h"
#include "dproc/auth/vlnt_client.h"

namespace {

// clang-format off
constexpr const char* kLanguages[] = {
    "Ja", "En", "De", "Fr", "It", "Nl", "Es", "Da", "Cs", "Pt", "Sv", "No", "Fi", "Hu", "El", "Tr", "Zh_Tw",
    "Zh_Cn", "Ko", "Ru", "Hr", "Uk", "Ro", "Sl", "Ar", "Th", "Ms", "Pl",
    "aa", "ab", "af", "am", "as", "ay", "az", "ba", "be", "bg", "bh", "bi", "bn", "bo", "br", "ca", "co", "cy",
    "dz", "eo", "et", "eu", "fa", "fj", "fo", "fy", "ga", "gd", "gl", "gn", "gu", "ha", "he", "hi", "hy", "ia",
    "id", "ie", "ik", "is", "iu", "jw", "ka", "kk", "kl", "km", "kn", "ks", "ku", "ky", "la", "ln", "lo", "lt",
    "lv", "mg", "mi", "mk", "ml", "mn", "mo", "mr", "mt", "my", "na", "ne", "oc", "om", "or", "pa", "ps", "qu",
    "rm", "rn", "rw", "sa", "sd", "sg", "sh", "si", "sk", "sm", "sn", "so", "sq", "sr", "ss", "st", "su", "sw",
    "ta", "te", "tg", "ti", "tk", "tl", "tn", "to", "ts", "tt", "tw", "ug", "ur", "uz", "vi", "vo", "wo", "xh",
    "yi", "yo", "za", "zu",
    "Other",
};
// clang-format on
static_assert(std::size(kLanguages) == kVlntLanguageCount);

// Tags whose device name the table cannot give by equality.
struct TagName {
    // Compared without regard to case, so "zh-tw" finds "ZH-TW".
    const char* tag;
    const char* name;
};
// The device spells these two with an underscore where the tag has a hyphen, so comparing without
// case alone would never match them.
constexpr TagName kChinese[] = {{"ZH-TW", "Zh_Tw"}, {"ZH-CN", "Zh_Cn"}};

}  // namespace

// An index outside the table gives an empty text, not null, so the result can be used as a string
// without a check.
LPCSTR VlntLanguageEntry(int i) { return i >= 0 && i < kVlntLanguageCount ? kLanguages[i] : ""; }

// The tag goes through two lookups, first the Chinese pairs and then the whole table. A tag found
// in neither is sent as it came.
void BuildVlntMsRequest(LPCSTR tag, VLNTMSREQ* out)
{
    LPCSTR send = tag ? tag : "";
    for (const TagName& t : kChinese) {
        if (SameKeyNoCase(send, t.tag)) {
            send = t.name;
        }
    }
    // Replaces the caller's spelling by the table's: "JA" goes out as "Ja" and "AF" as "af".
    for (const char* name : kLanguages) {
        if (SameKeyNoCase(send, name)) {
            send = name;
            break;
        }
    }
    // Clears the whole record first, so no stale bytes are left around the language text.
    std::memset(out, 0, sizeof *out);
    CopyTextCut(out->szLanguage, sizeof out->szLanguage, send, sizeof out->szLanguage - 1);
}
