// The steps the setting exports share: names, the current DEVMODE, the header check, the stored
// device settings and the stored defaults.
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/settings/stored_dev_dmode.h"
#include "common/system/heap_block.h"
#include "dproc/exports.h"
#include "dproc/settings_file/oemdev_keys.h"
#include "dproc/settings_file/oemdev_section.h"
#include "dproc/settings_file/section_io.h"
#include "dproc/settings_file/sprinst.h"
#include "dproc/settings_file/sprinst_work.h"
#include "dproc/store/driver_facts.h"
#include "winplat/spooler.h"

namespace {

// The head of the private settings block: its size, "SPLX", its version.
constexpr BYTE kOemHead[12] = {0x80, 0x1E, 0, 0, 'S', 'P', 'L', 'X', 1, 0, 0, 0};
// The first four bytes of kOemHead are the block size in little-endian order: 0x1E80 is 7808. If
// OEMDEV changes size, those bytes must change with it or no block will be found.
static_assert(sizeof(OEMDEV) == 7808);

// A stored default DEVMODE (PRINTER_INFO_8 or 9) as it is now, to be put back.
struct SavedDefault {
    // Tells a failed read from a successful one that found nothing. PutBack leaves the printer
    // alone in the first case and writes a null DEVMODE in the second.
    bool read = false;
    std::vector<BYTE> bytes;  // empty: none stored
};

SavedDefault ReadDefault(HANDLE printer, DWORD level)
{
    SavedDefault saved;
    DWORD needed = 0;
    // Asked with no buffer, the call fails but reports the size needed; 0 means there is nothing
    // to fetch.
    GetPrinterW(printer, level, nullptr, 0, &needed);
    if (needed == 0) {
        return saved;
    }
    std::vector<BYTE> info(needed);
    if (!GetPrinterW(printer, level, info.data(), needed, &needed)) {
        return saved;
    }
    // Both levels hold only the DEVMODE pointer.
    const DEVMODEW* dm = reinterpret_cast<const PRINTER_INFO_9W*>(info.data())->pDevMode;
    saved.read = true;
    // dmSize must at least reach past dmSize and dmDriverExtra themselves, and the two together
    // must stay inside the returned buffer, before that many bytes are copied.
    if (dm && dm->dmSize >= offsetof(DEVMODEW, dmFields)) {
        const size_t size = static_cast<size_t>(dm->dmSize) + dm->dmDriverExtra;
        const BYTE* start = reinterpret_cast<const BYTE*>(dm);
        if (start + size <= info.data() + info.size()) {
            saved.bytes.assign(start, start + size);
        }
    }
    return saved;
}

BOOL WriteDefault(HANDLE printer, DWORD level, DEVMODEW* dm)
{
    PRINTER_INFO_9W info{dm};
    return SetPrinterW(printer, level, reinterpret_cast<LPBYTE>(&info), 0);
}

void PutBack(HANDLE printer, DWORD level, SavedDefault& saved)
{
    if (saved.read) {
        WriteDefault(printer, level, saved.bytes.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(saved.bytes.data()));
    }
}

}  // namespace

OEMDEV* FindOEMDevBlock(DEVMODEW* dm)
{
    if (!dm) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    BYTE* extra = reinterpret_cast<BYTE*>(dm) + dm->dmSize;
    // Computed as signed: with a dmDriverExtra of 12 or less the limit is zero or negative and the
    // loop does not run.
    const LONG limit = static_cast<LONG>(dm->dmDriverExtra) - static_cast<LONG>(sizeof kOemHead);
    for (LONG p = 0; p < limit; ++p) {
        // A matching header is not enough, the whole block must fit as well. With dmDriverExtra
        // 8000, p runs up to 7987, but a match counts only up to 192 (8000 - 7808). A match
        // further on is passed over and the search continues. The comparison goes byte by byte, so
        // the block may start at any offset.
        if (std::memcmp(extra + p, kOemHead, sizeof kOemHead) == 0 &&
            static_cast<size_t>(p) + sizeof(OEMDEV) <= dm->dmDriverExtra) {
            return reinterpret_cast<OEMDEV*>(extra + p);
        }
    }
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
}

bool SprinstWideName(LPCSTR text, WCHAR (&out)[kSprinstNameChars + 1])
{
    std::memset(out, 0, sizeof out);
    if (!text || !text[0]) {
        return false;
    }
    const int chars = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    // The count includes the terminator, because the length was passed as -1: 0 is a failed
    // conversion, 1 an empty text, and 260 the longest accepted, for 259 characters.
    if (chars <= 1 || chars > kSprinstNameChars + 1) {
        return false;
    }
    return MultiByteToWideChar(CP_ACP, 0, text, -1, out, kSprinstNameChars + 1) == chars;
}

LONG FetchCurrentDevMode(HANDLE printer, LPWSTR printerName, DEVMODEW** out, OEMDEV** oem)
{
    *out = nullptr;
    *oem = nullptr;
    // With mode 0 the call returns the buffer size it needs. The check that follows also
    // guarantees that dmSize and dmDriverExtra can be read from the block allocated below.
    const LONG size = DocumentPropertiesW(nullptr, printer, printerName, nullptr, nullptr, 0);
    if (size <= 0 || static_cast<size_t>(size) < sizeof(DEVMODEW)) {
        return SPRINST_NoDevMode;
    }
    LocalBlock<BYTE> block;
    if (!block.Allocate(static_cast<size_t>(size))) {
        return SPRINST_NoMemory;
    }
    auto* dm = reinterpret_cast<DEVMODEW*>(block.Get());
    if (DocumentPropertiesW(nullptr, printer, printerName, dm, nullptr, DM_OUT_BUFFER) != IDOK) {
        return SPRINST_NoDevMode;
    }
    // The printer interface fills what it said it would; a block must lie inside that.
    if (dm->dmSize < sizeof(DEVMODEW) ||
        static_cast<size_t>(dm->dmSize) + dm->dmDriverExtra > static_cast<size_t>(size)) {
        return SPRINST_NoDevMode;
    }
    // The result points into the DEVMODE block, so *oem needs no freeing of its own and is valid
    // only as long as *out is. Until Release, each failing return leaves the block to LocalBlock
    // and both outputs null.
    OEMDEV* found = FindOEMDevBlock(dm);
    if (!found) {
        return SPRINST_NoDevMode;
    }
    *oem = found;
    *out = reinterpret_cast<DEVMODEW*>(block.Release());
    return SPRINST_OK;
}

LONG CheckSettingFileHeader(HANDLE printer, const SETTINGREC* rec)
{
    if (rec->hdr.dwVersionNum != 1) {
        return SPRINST_BadVersion;
    }
    // The header fields may be filled to their last character without a terminator, so they are
    // copied and ended here before being compared as strings.
    WCHAR model[32];
    WCHAR language[8];
    std::memcpy(model, rec->hdr.szModel, sizeof model);
    std::memcpy(language, rec->hdr.szLanguage, sizeof language);
    model[31] = 0;
    language[7] = 0;
    if (lstrcmpW(model, GetPrinterDriverName(printer)) != 0) {
        return SPRINST_OtherModel;
    }
    if (lstrcmpiW(language, GetUILangTag()) != 0) {
        return SPRINST_OtherLanguage;
    }
    return SPRINST_OK;
}

LONG ReadDevDModeData(HANDLE printer, DEVDMODE* out, DWORD* error)
{
    std::memset(out, 0, sizeof *out);
    *error = ERROR_SUCCESS;
    if (ReadStoredDevDMode(printer, out)) {
        return SPRINST_OK;
    }
    // Absent or damaged: which one, from the first chunk.
    DWORD type = 0, needed = 0;
    BYTE probe[1];
    std::u16string name = DevDModeChunkName(0);
    // One byte is enough to tell the cases apart: a longer stored value gives ERROR_MORE_DATA, not
    // ERROR_FILE_NOT_FOUND. Whatever is not plainly absent counts as damaged, including a first
    // chunk whose second is missing.
    const DWORD rc = GetPrinterDataW(printer, name.data(), &type, probe, sizeof probe, &needed);
    *error = rc == ERROR_FILE_NOT_FOUND ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_DATA;
    return SPRINST_ReadDevDMode;
}

LONG ReadDevOptionOrDefault(HANDLE printer, DEVOPTION* out)
{
    DEVDMODE stored;
    DWORD error = 0;
    if (ReadDevDModeData(printer, &stored, &error) == SPRINST_OK) {
        *out = stored.DevOption;
        return SPRINST_OK;
    }
    // Defaults stand in only for settings that were never stored. Damaged ones are reported, so
    // that they are not silently replaced by the model's defaults.
    if (error == ERROR_FILE_NOT_FOUND) {
        Prc_ResetDevOption(out);
        return SPRINST_OK;
    }
    return SPRINST_ReadDevDMode;
}

LONG WriteDevDModeData(HANDLE printer, const DEVDMODE* data)
{
    DEVDMODE old;
    // Read before the first write, since the rollback needs the old bytes. A stored value that
    // cannot be read as a whole counts as no old value, and the rollback then deletes what was
    // written.
    const bool hadOld = ReadStoredDevDMode(printer, &old);
    const BYTE* bytes = reinterpret_cast<const BYTE*>(data);
    DWORD at = 0;
    for (DWORD i = 0; i < kDevDModeChunkCount; ++i) {
        std::u16string name = DevDModeChunkName(i);
        const DWORD size = DevDModeChunkSize(i);
        if (SetPrinterDataW(printer, name.data(), REG_BINARY, const_cast<BYTE*>(bytes + at), size) != ERROR_SUCCESS) {
            // Both chunks or neither: what was written goes back as it was.
            for (DWORD j = 0, back = 0; j < i; back += DevDModeChunkSize(j), ++j) {
                // `back` is the offset of chunk j in the old data; the loop header adds the size
                // of chunk j before moving j on. If the second chunk fails (i = 1), only chunk 0
                // is put back, from offset 0; if the first fails, the loop does not run.
                std::u16string done = DevDModeChunkName(j);
                if (hadOld) {
                    SetPrinterDataW(printer, done.data(), REG_BINARY, reinterpret_cast<BYTE*>(&old) + back,
                                    DevDModeChunkSize(j));
                } else {
                    DeletePrinterDataW(printer, done.data());
                }
            }
            return SPRINST_WriteDevDMode;
        }
        at += size;
    }
    return SPRINST_OK;
}

LONG SetPrinterDevModes(HANDLE printer, BOOL admin, DEVMODEW* dm)
{
    // Level 9 is the user's default and level 8 the printer's. The user's is written first and
    // saved beforehand; the printer's comes last, so no later step can fail and require it to be
    // undone.
    SavedDefault user = ReadDefault(printer, 9);
    if (!WriteDefault(printer, 9, dm)) {
        return SPRINST_StoreDevMode;
    }
    if (admin && !WriteDefault(printer, 8, dm)) {
        PutBack(printer, 9, user);
        return SPRINST_StoreDevMode;
    }
    return SPRINST_OK;
}

namespace {

bool HasSections(const INIDOC* doc, std::initializer_list<const WCHAR*> names)
{
    for (const WCHAR* name : names) {
        if (!Ini_FindSection(doc, name)) {
            return false;
        }
    }
    return true;
}

// Every key of the private settings: a section cut short would read its missing keys as 0.
// The keys are those IniSect_OEMDEV writes: every slot of its write order, under its key name.
bool HasEveryOEMDevKey(const INIDOC* doc)
{
    // Callers must have established that "OEMDEV" exists. Both do, by testing HasSections first in
    // an && expression.
    const INISECTION* held = Ini_FindSection(doc, u"OEMDEV");
    for (const OemDevKeySlot& slot : OemDevKeyOrder()) {
        if (!Ini_FindKey(held, KeyName(slot.row->key, slot.index).get())) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool HasFullDocSections(const INIDOC* doc)
{
    // The names must match those the sections are written under, "AcquistionSetting" included:
    // correcting that spelling here alone would have every exported file refused. The colour
    // profiles have no name here because they write nothing.
    return HasSections(
               doc,
               {u"DriverInfo",       u"EasySetName",     u"OEMDEV",       u"InterSheet1",       u"InterSheet2",
                u"InterSheet3",      u"InterSheet4",     u"InterSheet5",  u"InterSheet6",       u"InterSheet7",
                u"InterSheet8",      u"InterSheet9",     u"InterSheet10", u"Overlay",           u"Watermark_Private",
                u"Watermark_Public", u"Watermark_Order", u"DeviceOption", u"SourceTraySetting", u"AcquistionSetting",
                u"InitialSetting",   u"Marvisto",        u"CustomPaper"}) &&
           HasEveryOEMDevKey(doc);
}

bool HasPresetDocSections(const INIDOC* doc)
{
    // "InterSheet1" to "InterSheet10" are not demanded here, unlike in a full document, so a
    // preset without them still passes.
    return HasSections(doc, {u"DriverInfo", u"EasySetName", u"OEMDEV", u"Overlay", u"Watermark_Private",
                             u"Watermark_Public", u"Watermark_Order"}) &&
           HasEveryOEMDevKey(doc);
}

LONG BeginSprinstCall(LPCSTR printerName, LPCSTR path, LONG pathCode, ACCESS_MASK access, ACCESS_MASK fallback,
                      SprinstCall& call)
{
    // The names are checked before the printer is opened. A bad path gives the caller's own
    // pathCode, because an export and an import report it differently.
    if (!SprinstWideName(printerName, call.names.printer)) {
        return SPRINST_NoPrinter;
    }
    if (!SprinstWideName(path, call.file)) {
        return pathCode;
    }
    // admin records only that the first access mask was granted. A caller that passes a lesser
    // right as `access`, as the export does, must not take it for administrator rights. A fallback
    // of 0 means there is no second attempt.
    call.admin = call.printer.Open(call.names, access);
    if (!call.admin && (fallback == 0 || !call.printer.Open(call.names, fallback))) {
        return SPRINST_NoPrinter;
    }
    DEVMODEW* dm = nullptr;
    const LONG rc = FetchCurrentDevMode(call.printer.handle, call.names.printer, &dm, &call.oem);
    // Adopted even on failure, when dm is null. call.oem points into this block, so the two must
    // live and die together.
    call.devMode.Adopt(reinterpret_cast<BYTE*>(dm));
    return rc;
}
