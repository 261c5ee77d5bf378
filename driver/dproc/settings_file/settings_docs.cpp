/*
 * Runs an ordered table of section handlers over an INIDOC and a SETTINGREC, one table serving
 * both writing and reading. Preset and full documents differ in how many entries run and in which
 * content flags go with them. Reading a preset builds a new record around the caller's OEMDEV,
 * which the record only borrows: freeing the record leaves that block alone. Failures travel as
 * FALSE or null plus the thread's last error, so cleanup that could overwrite the error saves it
 * first and sets it again afterwards.
 */
#include "dproc/settings_file/settings_docs.h"

#include <cstring>
#include <iterator>

#include "common/system/heap_block.h"
#include "dproc/settings_file/oemdev_section.h"
#include "dproc/settings_file/record_sections.h"
#include "dproc/settings_file/section_io.h"

namespace {

// One section of a document, in the document's order.
using DocStep = BOOL (*)(int direction, INIDOC* doc, SETTINGREC* rec, const BYTE* flags);

// clang-format off
constexpr DocStep kDocSteps[] = {
    [](int d, INIDOC* doc, SETTINGREC* r, const BYTE*) { return IniSect_DriverInfo(d, doc, &r->hdr); },
    [](int d, INIDOC* doc, SETTINGREC* r, const BYTE* f) { return IniSect_OEMDEV(d, doc, r->pOemDev, f); },
    IniSect_InterSheet,
    IniSect_Overlay,
    [](int d, INIDOC* doc, SETTINGREC* r, const BYTE* f) { return IniSect_Watermark(0, d, doc, r, f); },
    [](int d, INIDOC* doc, SETTINGREC* r, const BYTE* f) { return IniSect_Watermark(1, d, doc, r, f); },
    IniSect_WatermarkOrder,
    IniSect_ColorProfile,
    // Full settings documents only.
    [](int d, INIDOC* doc, SETTINGREC* r, const BYTE*) { return IniSect_DeviceOption(d, doc, r); },
    [](int d, INIDOC* doc, SETTINGREC* r, const BYTE*) { return IniSect_SourceTray(d, doc, r); },
    [](int d, INIDOC* doc, SETTINGREC* r, const BYTE*) { return IniSect_Acquisition(d, doc, r); },
    [](int d, INIDOC* doc, SETTINGREC* r, const BYTE*) { return IniSect_InitialSetting(d, doc, r); },
    [](int d, INIDOC* doc, SETTINGREC* r, const BYTE*) { return IniSect_Marvisto(d, doc, r); },
    [](int d, INIDOC* doc, SETTINGREC* r, const BYTE*) { return IniSect_CustomPaper(d, doc, r); },
};
// clang-format on

constexpr size_t kPresetDocSteps = 8;
// The preset document is the first eight entries, up to the colour profiles, and the full one adds
// the other six. Inserting a section shifts what that prefix selects, so the build stops here
// until the table length and kPresetDocSteps are looked at together.
static_assert(std::size(kDocSteps) == 14);

constexpr BYTE kAllContent[kContentFlags] = {1, 1, 1, 1, 1, 1, 1, 1};

// Runs the first `steps` sections. Reading, the private settings go into a copy that replaces the
// record's block only when every section read.
BOOL RunDoc(int direction, INIDOC* doc, SETTINGREC* rec, const BYTE* flags, size_t steps)
{
    if (!doc || !rec || (direction != kIniWrite && direction != kIniRead)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The sections reach the private settings through rec->pOemDev, so swapping that pointer is
    // enough to redirect a read. The copy starts from the present values, so a field that no
    // section touches comes back unchanged.
    OEMDEV* target = rec->pOemDev;
    LocalBlock<OEMDEV> copy;
    if (direction == kIniRead && target) {
        if (!copy.Allocate(1)) {
            return FALSE;
        }
        std::memcpy(copy.Get(), target, sizeof(OEMDEV));
        rec->pOemDev = copy.Get();
    }
    SectionStatus status;
    for (size_t i = 0; i < steps; ++i) {
        // Only the private settings are shielded by the copy. Lists go straight into the record,
        // so after a failed read it may hold some of them and the caller still has to free them.
        status.Check(kDocSteps[i](direction, doc, rec, flags));
    }
    // Restored whatever the outcome: the copy is released when this function returns, and the
    // record must not keep pointing at it.
    rec->pOemDev = target;
    if (copy.Get() && status.ok()) {
        std::memcpy(target, copy.Get(), sizeof(OEMDEV));
    }
    return status.Result();
}

}  // namespace

BOOL SerializePresetDoc(int direction, INIDOC* doc, SETTINGREC* rec)
{
    // The flags are taken from the record before RunDoc has checked it, hence the test for null.
    // They point into the record's own header, not at a copy, so a change to byContent during the
    // run is seen by the later sections.
    return RunDoc(direction, doc, rec, rec ? rec->hdr.byContent : nullptr, kPresetDocSteps);
}

BOOL WritePresetDoc(INIDOC* doc, SETTINGREC* rec) { return SerializePresetDoc(kIniWrite, doc, rec); }

BOOL SerializeFullSettingDoc(int direction, INIDOC* doc, SETTINGREC* rec)
{
    return RunDoc(direction, doc, rec, kAllContent, std::size(kDocSteps));
}

// Pointers are cleared and counts zeroed as each list goes, so the record can be filled again or
// passed here a second time. pOemDev is not touched, because the record does not own it.
void FreeSettingRecLists(SETTINGREC* rec)
{
    if (!rec) {
        return;
    }
    for (INTERSHEETLIST*& list : rec->apInterSheet) {
        FreeInterSheetList(list);
        list = nullptr;
    }
    const auto release = [](auto*& array, DWORD& count) {
        FreeGlobalBlock(array);
        array = nullptr;
        count = 0;
    };
    release(rec->pOverlays, rec->dwOverlayCount);
    release(rec->pPublicWMarks, rec->dwPublicWMarkCount);
    release(rec->pPrivateWMarks, rec->dwPrivateWMarkCount);
    release(rec->pWMarkOrder, rec->dwWMarkOrderCount);
    release(rec->pRGBSrcProfs, rec->dwRGBSrcProfCount);
    release(rec->pSimProfs, rec->dwSimProfCount);
    release(rec->pDestProfs, rec->dwDestProfCount);
}

void FreeSettingRec(SETTINGREC* rec)
{
    FreeSettingRecLists(rec);
    FreeGlobalBlock(rec);
}

SETTINGREC* ReadPresetDoc(const EASYSETHDR* hdr, const void* text, OEMDEV* oem)
{
    if (!hdr || !oem || !text) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    INIDOC* doc = Ini_ParseBuffer(text, hdr->dwTextLen);
    if (!doc) {
        return nullptr;
    }
    SETTINGREC* rec = ReadPresetDocFrom(hdr, doc, oem);
    // Taken before Ini_Free, which could change the last error of the failed read.
    const DWORD error = GetLastError();
    Ini_Free(doc);
    if (!rec) {
        SetLastError(error);
    }
    return rec;
}

SETTINGREC* ReadPresetDocFrom(const EASYSETHDR* hdr, INIDOC* doc, OEMDEV* oem)
{
    if (!hdr || !oem || !doc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    GlobalBlock<SETTINGREC> rec;
    if (!rec.Allocate(1)) {
        return nullptr;
    }
    std::memcpy(&rec->hdr, hdr, sizeof(EASYSETHDR));
    rec->pOemDev = oem;
    if (!SerializePresetDoc(kIniRead, doc, rec.Get())) {
        const DWORD error = GetLastError();
        // The failed read may have filled some lists, and this record holds the pointers to them,
        // so they go before it does. The error is set again only after both frees.
        FreeSettingRecLists(rec.Get());
        rec.Reset();
        SetLastError(error);
        return nullptr;
    }
    return rec.Release();
}

BOOL ReadPresetDocHeader(INIDOC* doc, EASYSETHDR* hdr)
{
    if (!doc || !hdr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The magic is not part of the text, so it is supplied here. The header is filled in place
    // with no working copy: after FALSE, hdr may be partly changed.
    std::memcpy(hdr->dwMagic, kEasySetMagic, sizeof kEasySetMagic);
    return IniSect_DriverInfo(kIniRead, doc, hdr);
}

BOOL WritePresetDocHeader(INIDOC* doc, const EASYSETHDR* hdr)
{
    if (!doc || !hdr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The section handler takes a writable header because it serves both directions; the copy
    // keeps the caller's const header out of its reach.
    EASYSETHDR copy;
    std::memcpy(&copy, hdr, sizeof copy);
    return IniSect_DriverInfo(kIniWrite, doc, &copy);
}

BOOL ReadPresetDocOEMDev(INIDOC* doc, OEMDEV* oem, const BYTE* flags)
{
    if (!doc || !oem || !flags) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The same copy-then-commit as RunDoc, for one section: the early return below leaves oem as
    // it was.
    LocalBlock<OEMDEV> copy;
    if (!copy.Allocate(1)) {
        return FALSE;
    }
    std::memcpy(copy.Get(), oem, sizeof(OEMDEV));
    if (!IniSect_OEMDEV(kIniRead, doc, copy.Get(), flags)) {
        return FALSE;
    }
    std::memcpy(oem, copy.Get(), sizeof(OEMDEV));
    return TRUE;
}
