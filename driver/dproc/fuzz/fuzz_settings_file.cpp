// Settings files and preset texts from anywhere. The first byte chooses the path: UTF-8 bytes as
// a file holds them (parsed, rendered, read as a full settings document and changed in place), or
// UTF-16 text as a stored preset holds it, read under the content flags of the second byte. Read
// or not, every count stays within its array and its limit; a preset that does not read leaves the
// caller's settings as they were.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/system/heap_block.h"
#include "dproc/settings_file/record_sections.h"
#include "dproc/settings_file/settings_docs.h"

namespace {

void CheckCounts(const SETTINGREC& rec)
{
    for (const INTERSHEETLIST* list : rec.apInterSheet) {
        if (list && (list->dwCount > kMaxPerPageRows || (list->dwCount != 0) != (list->pPages != nullptr))) {
            std::abort();
        }
    }
    if (rec.dwPublicWMarkCount > kMaxPublicWMarks || rec.dwPrivateWMarkCount > kMaxPrivateWMarks ||
        rec.dwWMarkOrderCount > kMaxWMarkOrder || rec.dwOverlayCount > kMaxOverlays ||
        rec.devOption.OptionCount > static_cast<DWORD>(kDevOptionValues) || rec.customPapers.nPaperCount < 0 ||
        rec.customPapers.nPaperCount > kCustomPaperRecords) {
        std::abort();
    }
}

void FileBytes(const uint8_t* data, size_t size)
{
    INIDOC* doc = Ini_ParseUtf8(data, size);
    if (!doc) {
        return;
    }
    DWORD bytes = 0;
    GlobalBlock<WCHAR> text;
    text.Adopt(Ini_BuildText(doc, &bytes));
    OEMDEV oem{};
    SETTINGREC rec{};
    rec.pOemDev = &oem;
    SerializeFullSettingDoc(0, doc, &rec);
    CheckCounts(rec);
    // The lists and blocks read written back over what was read: their keys are replaced in place
    // or added. (The private settings section is left out: writing its 508 keys would take most of
    // each run.)
    IniSect_InterSheet(1, doc, &rec, nullptr);
    IniSect_OverlayForms(1, doc, &rec, nullptr, OverlayForms::Device);
    IniSect_Watermark(0, 1, doc, &rec, nullptr);
    IniSect_Watermark(1, 1, doc, &rec, nullptr);
    IniSect_WatermarkOrder(1, doc, &rec, nullptr);
    IniSect_DeviceOption(1, doc, &rec);
    IniSect_CustomPaper(1, doc, &rec);
    FreeSettingRecLists(&rec);
    EASYSETHDR hdr{};
    ReadPresetDocHeader(doc, &hdr);
    Ini_Free(doc);
}

void PresetText(const uint8_t* data, size_t size)
{
    EASYSETHDR hdr{};
    const BYTE flags = size ? data[0] : 0;
    for (int i = 0; i < kContentFlags; ++i) {
        hdr.byContent[i] = (flags >> i) & 1;
    }
    data += size ? 1 : 0;
    size -= size ? 1 : 0;
    hdr.dwTextLen = static_cast<DWORD>(size);
    OEMDEV oem{};
    std::memset(&oem, 0x3C, sizeof oem);
    OEMDEV before;
    std::memcpy(&before, &oem, sizeof oem);
    SETTINGREC* rec = ReadPresetDoc(&hdr, data, &oem);
    if (!rec) {
        if (std::memcmp(&oem, &before, sizeof oem) != 0) {
            std::abort();
        }
        return;
    }
    CheckCounts(*rec);
    FreeSettingRec(rec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    if (data[0] & 1) {
        PresetText(data + 1, size - 1);
    } else {
        FileBytes(data + 1, size - 1);
    }
    return 0;
}
