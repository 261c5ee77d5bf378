/*
 * Carries a preset header and the private settings block to or from a settings document, with one
 * path for both directions. Each function refuses a null document or structure first, then gathers
 * the outcome of its keys in one SectionStatus, so a failed key does not stop later ones. The
 * header goes through two small tables, the block through the slots of OemDevKeyOrder.
 */
#include "dproc/settings_file/oemdev_section.h"

#include <cstddef>

#include "dproc/settings_file/oemdev_keys.h"
#include "dproc/settings_file/section_io.h"

namespace {

// Output paper sizes that follow the document paper.
constexpr SHORT kOutPaperAsDocument1 = 356;
constexpr SHORT kOutPaperAsDocument2 = 357;

// clang-format off
constexpr RecordKey kDriverInfoKeys[] = {
    RECORD_KEY("model", EASYSETHDR, szModel, Text16),
    RECORD_KEY("version", EASYSETHDR, szVersion, Text16),
    RECORD_KEY("versionnum", EASYSETHDR, dwVersionNum, I32),
    RECORD_KEY("system", EASYSETHDR, szSystem, Text16),
    RECORD_KEY("language", EASYSETHDR, szLanguage, Text16),
};

constexpr RecordKey kEasySetNameKeys[] = {
    RECORD_KEY("name", EASYSETHDR, szName, Text16),
    RECORD_KEY("comment", EASYSETHDR, szComment, Text16),
};
// clang-format on

static_assert(AllKeysFit(kDriverInfoKeys) && AllKeysFit(kEasySetNameKeys));

// Null `flags` gate nothing, and kNoContentGate (0xFF) is ruled out before it could index far
// beyond the eight flags.
bool Gated(const OemDevKey& row, const BYTE* flags)
{
    return flags && row.gate != kNoContentGate && flags[row.gate] == 0;
}

}  // namespace

BOOL IniSect_DriverInfo(int direction, INIDOC* doc, EASYSETHDR* hdr)
{
    if (!doc || !hdr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    SectionStatus status;
    SerializeKeys(direction, doc, u"DriverInfo", kDriverInfoKeys, hdr, 0, status);
    SerializeKeys(direction, doc, u"EasySetName", kEasySetNameKeys, hdr, 0, status);
    return status.Result();
}

BOOL IniSect_OEMDEV(int direction, INIDOC* doc, OEMDEV* oem, const BYTE* flags)
{
    if (!doc || !oem) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    constexpr LPCWSTR kSection = u"OEMDEV";
    BYTE* block = reinterpret_cast<BYTE*>(oem);
    SectionStatus status;
    for (const OemDevKeySlot& slot : OemDevKeyOrder()) {
        const OemDevKey& row = *slot.row;
        // A skipped key keeps the value already in the block and does not count as a failure.
        if (direction == kIniRead && Gated(row, flags)) {
            continue;
        }
        const KeyName key(row.key, slot.index);
        BYTE* field = block + slot.offset;
        status.Check(direction == kIniWrite ? WriteField(doc, kSection, key.get(), field, row.type, row.size)
                                            : ReadField(doc, kSection, key.get(), field, row.type, row.size));
    }
    // Done after the loop, when both the size code and sizPaper are final; any sizOutPaper just
    // read is overwritten. If the paper keys were gated, the block's earlier sizPaper is copied.
    if (direction == kIniRead &&
        (oem->nOutPaperSize == kOutPaperAsDocument1 || oem->nOutPaperSize == kOutPaperAsDocument2)) {
        oem->sizOutPaper.cx = oem->sizPaper.cx;
        oem->sizOutPaper.cy = oem->sizPaper.cy;
    }
    return status.Result();
}
