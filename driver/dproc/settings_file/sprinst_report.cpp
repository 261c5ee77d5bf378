// What an import would change, as text for `zuntar settings check`.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "common/system/heap_block.h"
#include "dproc/settings_file/oemdev_section.h"
#include "dproc/settings_file/sprinst_work.h"

namespace {

using DocHold = std::unique_ptr<INIDOC, void (*)(INIDOC*)>;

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

// A value as the report shows it: UTF-8, control characters as '?'.
std::string Shown(const WCHAR* text)
{
    std::u16string shown;
    for (; text && *text; ++text) {
        shown.push_back(*text < 0x20 || *text == 0x7F || (*text >= 0x80 && *text < 0xA0) ? u'?' : *text);
    }
    if (shown.empty()) {
        return {};
    }
    std::string out(shown.size() * 3, '\0');
    const int n = WideCharToMultiByte(CP_UTF8, 0, shown.data(), static_cast<int>(shown.size()), out.data(),
                                      static_cast<int>(out.size()), nullptr, nullptr);
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

}  // namespace

void SprinstReportChanges(const OEMDEV& before, const OEMDEV& after, const SETTINGREC& rec, DWORD overlays,
                          LPSTR report, DWORD bytes)
{
    std::string text;
    DocHold a = SettingsDoc(before);
    DocHold b = SettingsDoc(after);
    const INISECTION* sa = a ? Ini_FindSection(a.get(), u"OEMDEV") : nullptr;
    const INISECTION* sb = b ? Ini_FindSection(b.get(), u"OEMDEV") : nullptr;
    for (const INILINE* line = sb ? sb->pFirst : nullptr; line; line = line->pNext) {
        if (line->nKind != INILINE_KEY) {
            continue;
        }
        const INILINE* old = Ini_FindKey(sa, line->pszKey);
        if (!old || lstrcmpW(old->pszValue, line->pszValue) != 0) {
            text += "OEMDEV " + Shown(line->pszKey) + ": " + (old ? Shown(old->pszValue) : std::string("-")) + " -> " +
                    Shown(line->pszValue) + "\n";
        }
    }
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
    while (keep >= bytes) {
        const size_t end = keep >= 2 ? text.rfind('\n', keep - 2) : std::string::npos;
        keep = end == std::string::npos ? 0 : end + 1;
    }
    std::memcpy(report, text.data(), keep);
    report[keep] = 0;
}
