// What an import would change, as text for `zuntar settings check`.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "common/settings/text_carry.h"
#include "common/system/heap_block.h"
#include "dproc/settings_file/oemdev_section.h"
#include "dproc/settings_file/sprinst_work.h"

namespace {

using DocHold = std::unique_ptr<INIDOC, void (*)(INIDOC*)>;

// Builds a text diff of two private settings blocks by writing each into an in-memory settings
// document and comparing the documents key by key. Counts from the file's record follow, and the
// result is cut to the caller's buffer at a line end. If the copy cannot be allocated, the
// document comes back without its section, so callers must expect a missing section as well as a
// null document.
DocHold SettingsDoc(const OEMDEV& oem)
{
    DocHold doc(Ini_New(), Ini_Free);
    GlobalBlock<OEMDEV> copy;
    if (doc && copy.Allocate(1)) {
        *copy.Get() = oem;
        IniSect_OEMDEV(kIniWrite, doc.get(), copy.Get(), nullptr);
    }
    return doc;
}

}  // namespace

std::string ShownSettingsValue(const WCHAR* text)
{
    std::u16string shown;
    for (; text && *text; ++text) {
        const char16_t c = *text;
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        // Reading one unit ahead stays in bounds, as the terminator is the last it can meet. A
        // valid pair is copied whole; a lone 0xD83D before "A" gives "?A".
        if (high && text[1] >= 0xDC00 && text[1] <= 0xDFFF) {
            shown += c;
            shown += *++text;
            continue;
        }
        shown += IsTextControlCharacter(c) || high || (c >= 0xDC00 && c <= 0xDFFF) ? u'?' : c;
    }
    // The explicit length keeps the terminator out of the count; empty text yields 0 and so an
    // empty result.
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, shown.c_str(), static_cast<int>(shown.size()), nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) {
        WideCharToMultiByte(CP_UTF8, 0, shown.c_str(), static_cast<int>(shown.size()), out.data(), n, nullptr, nullptr);
    }
    return out;
}

// Needs a non-null `report` and `bytes` of at least 1; SprinstCheckImport returns before the call
// otherwise.
void SprinstReportChanges(const OEMDEV& before, const OEMDEV& after, const SETTINGREC& rec, DWORD overlays,
                          LPSTR report, DWORD bytes)
{
    std::string text;
    DocHold a = SettingsDoc(before);
    DocHold b = SettingsDoc(after);
    const INISECTION* sa = a ? Ini_FindSection(a.get(), u"OEMDEV") : nullptr;
    const INISECTION* sb = b ? Ini_FindSection(b.get(), u"OEMDEV") : nullptr;
    // The keys of `after` drive the comparison; one that `before` lacks shows "-" as its old
    // value.
    for (const INILINE* line = sb ? sb->pFirst : nullptr; line; line = line->pNext) {
        if (line->nKind != INILINE_KEY) {
            continue;
        }
        const INILINE* old = Ini_FindKey(sa, line->pszKey);
        if (!old || lstrcmpW(old->pszValue, line->pszValue) != 0) {
            text += "OEMDEV " + ShownSettingsValue(line->pszKey) + ": " +
                    (old ? ShownSettingsValue(old->pszValue) : std::string("-")) + " -> " +
                    ShownSettingsValue(line->pszValue) + "\n";
        }
    }
    // Three ten-digit watermark counts and two overlay counts take 107 characters, so the longest
    // text fits.
    char line[160];
    for (int n = 0; n < kInterSheetLists; ++n) {
        std::snprintf(line, sizeof line, "per-page list %d: %lu rows\n", n + 1,
                      static_cast<unsigned long>(rec.apInterSheet[n] ? rec.apInterSheet[n]->dwCount : 0));
        text += line;
    }
    std::snprintf(line, sizeof line, "overlays: %lu of %lu\nwatermarks: %lu shared, %lu personal, %lu in order\n",
                  static_cast<unsigned long>(overlays), static_cast<unsigned long>(rec.dwOverlayCount),
                  static_cast<unsigned long>(rec.dwPublicWMarkCount),
                  static_cast<unsigned long>(rec.dwPrivateWMarkCount),
                  static_cast<unsigned long>(rec.dwWMarkOrderCount));
    text += line;
    std::snprintf(line, sizeof line, "custom papers: %d\n", static_cast<int>(rec.customPapers.nPaperCount));
    text += line;
    // Whole lines only.
    size_t keep = text.size();
    // Starting at keep - 2 skips the newline that ends the kept text. With "abcd\nefgh\n" and 10
    // bytes, keep drops from 10 to 5, leaving "abcd\n" and room for the terminator.
    while (keep >= bytes) {
        const size_t end = keep >= 2 ? text.rfind('\n', keep - 2) : std::string::npos;
        keep = end == std::string::npos ? 0 : end + 1;
    }
    std::memcpy(report, text.data(), keep);
    report[keep] = 0;
}
