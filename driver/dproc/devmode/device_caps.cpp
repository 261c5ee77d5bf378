// Prc_DeviceCapabilities: the answers to the spooler's DC_* queries (exports.h), after ZUNTAR_D's
// device-dependent answer when that library is bound.
#include <algorithm>
#include <cstring>

#include "common/model/dev_options.h"
#include "common/model/model_read.h"
#include "common/settings/devmode_records.h"
#include "common/system/heap_block.h"
#include "common/system/host_info.h"
#include "ddproc/exports.h"
#include "dproc/devmode/paper_list.h"
#include "dproc/exports.h"
#include "dproc/library/model_record.h"
#include "dproc/startup/devproc_binding.h"
#include "dproc/store/edit_limits.h"

namespace {

constexpr DWORD kUnsupported = 0xFFFFFFFF;
constexpr DWORD kNameSlotChars = 64;  // DC_PAPERNAMES, DC_MEDIAREADY, DC_MEDIATYPENAMES

// ZUNTAR_D's answer for the capabilities that follow the installed options (slot 13).
// The settings go as the untyped context ZUNTAR_D's export takes.

template <class T>
void Put(void* output, DWORD index, T value)
{
    std::memcpy(static_cast<BYTE*>(output) + static_cast<size_t>(index) * sizeof(T), &value, sizeof value);
}

// A text into slot `index` of `cchSlot` characters, cut to cchSlot - 1 and terminated.
void PutSlot(void* output, DWORD index, DWORD cchSlot, const WCHAR* text)
{
    SetFieldTextW(static_cast<BYTE*>(output) + static_cast<size_t>(index) * cchSlot * sizeof(WCHAR),
                  cchSlot * sizeof(WCHAR), text, TextCut::Units);
}

// The paper-list queries: the count, and with `output` that many entries.
DWORD PaperQuery(WORD capability, const OEMDEV* oem, const DEVDMODE* devDMode, void* output)
{
    PAPERLIST list;
    BuildPaperList(&list, GetModelInfo(), oem, devDMode ? &devDMode->DevOption : nullptr);
    const DWORD count = PaperListCount(&list);
    for (DWORD i = 0; output && i < count; ++i) {
        switch (capability) {
        case DC_PAPERS:
            Put<WORD>(output, i, static_cast<WORD>(PaperListCode(&list, i)));
            break;
        case DC_PAPERSIZE: {
            LONG size[2] = {};
            PaperListSize(&list, i, &size[0], &size[1]);
            Put<LONG>(output, 2 * i, size[0]);
            Put<LONG>(output, 2 * i + 1, size[1]);
            break;
        }
        default: {  // DC_PAPERNAMES, DC_MEDIAREADY
            WCHAR name[kNameSlotChars];
            PaperListName(&list, i, name, kNameSlotChars);
            PutSlot(output, i, kNameSlotChars, name);
            break;
        }
        }
    }
    FreePaperList(&list);
    return count;
}

DWORD EnumResolutions(const MODELINFO* mi, void* output)
{
    const DWORD rows = GetResolutionCount(mi);
    LocalBlock<LONG> h;
    LocalBlock<LONG> v;
    const bool allocated = h.Allocate(rows) && v.Allocate(rows);
    DWORD kept = 0;
    if (allocated) {
        for (DWORD r = 0; r < rows; ++r) {
            const LONG x = mi->pResolution[r].nResoH;
            const LONG y = mi->pResolution[r].nResoV;
            bool seen = false;
            for (DWORD k = 0; k < kept && !seen; ++k) {
                seen = h[k] == x && v[k] == y;
            }
            if (!seen) {
                h[kept] = x;
                v[kept] = y;
                ++kept;
            }
        }
        for (DWORD k = 0; output && k < kept; ++k) {
            Put<LONG>(output, 2 * k, h[k]);
            Put<LONG>(output, 2 * k + 1, v[k]);
        }
    }
    return allocated ? kept : 0;
}

// The machine row that the installed "OpMachine" option names, walked entry by entry: `take` is
// called with each key and value of every row whose name matches (over the shorter of the two
// lengths, without regard to case) and returns true when the entry counted; the walk ends after the
// first such row in which an entry counted.
template <class Take>
void WalkMachineEntries(const MODELINFO* mi, const DEVOPTION* devOption, Take take)
{
    const DEVOPTIONDEF* defs = GetDevOptionDefs();
    if (!mi || !devOption || !defs || !mi->pMachineInfo) {
        return;
    }
    const DEVOPTIONDEF* option = FindDevOption(defs, "OpMachine");
    if (!option || option->hd.nId < 0 || option->hd.nId >= kDevOptionValues) {
        return;
    }
    DWORD valueIndex = 0;
    std::memcpy(&valueIndex,
                reinterpret_cast<const BYTE*>(devOption) + offsetof(DEVOPTION, OptionValue) +
                    static_cast<size_t>(option->hd.nId) * sizeof(DWORD),
                sizeof valueIndex);
    // The block may come from stored printer data: an index past the option's values names nothing.
    if (valueIndex >= CountOptionRows(option->pValues)) {
        return;
    }
    const char* machine = option->pValues[valueIndex].hd.szKey;
    const size_t machineLen = std::strlen(machine);
    for (LONG r = 0; r < mi->nMachineRows; ++r) {
        const MACHINEROW& row = mi->pMachineInfo[r];
        char name[sizeof row.szName + 1] = {};
        CopyTextCut(name, sizeof name, row.szName, sizeof row.szName);
        const size_t n = std::min(std::strlen(name), machineLen);
        if (!SameTextNoCase(name, n, machine, n)) {
            continue;
        }
        bool counted = false;
        for (LONG e = 0; e < row.nPairs && row.pPairs; ++e) {
            char key[sizeof row.pPairs[e].szKey + 1] = {};
            char value[sizeof row.pPairs[e].szValue + 1] = {};
            CopyTextCut(key, sizeof key, row.pPairs[e].szKey, sizeof row.pPairs[e].szKey);
            CopyTextCut(value, sizeof value, row.pPairs[e].szValue, sizeof row.pPairs[e].szValue);
            if (take(static_cast<LPCSTR>(key), static_cast<LPCSTR>(value), &counted)) {
                return;
            }
        }
        if (counted) {
            return;
        }
    }
}

// DC_PRINTRATE (rate) and DC_PRINTRATEUNIT (unit).
void PrintRate(const MODELINFO* mi, const DEVOPTION* devOption, LONG* rate, LONG* unit)
{
    *rate = mi ? mi->nPrintRate : 0;
    const BYTE u = mi ? mi->byPrintRateUnit : 0;
    *unit = (u == kPrintRateCPS || u == kPrintRateLPM || u == kPrintRateIPM) ? u : kPrintRateOther;
    WalkMachineEntries(mi, devOption, [&](LPCSTR key, LPCSTR value, bool* counted) {
        if (SameKeyNoCase(key, "PrintRate")) {
            *rate = AtoiSigned(value);
            *counted = true;
        } else if (SameKeyNoCase(key, "PrintRateUnit")) {
            *counted = true;
            if (SameKeyNoCase(value, "CPS")) {
                *unit = kPrintRateCPS;
            } else if (SameKeyNoCase(value, "LPM")) {
                *unit = kPrintRateLPM;
            } else if (SameKeyNoCase(value, "IPM")) {
                *unit = kPrintRateIPM;
            } else if (SameKeyNoCase(value, "PPM")) {
                *unit = kPrintRateOther;
            }
        }
        return false;
    });
}

LONG PagesPerMinute(const MODELINFO* mi, const DEVOPTION* devOption)
{
    LONG ppm = mi ? mi->nPrintRatePPM : 0;
    WalkMachineEntries(mi, devOption, [&](LPCSTR key, LPCSTR value, bool* counted) {
        if (SameKeyNoCase(key, "PrintRatePPM")) {
            ppm = AtoiSigned(value);
            *counted = true;
            return true;
        }
        return false;
    });
    return ppm;
}

}  // namespace

DWORD WINAPI Prc_DeviceCapabilities(DEVMODEW* dm, OEMDEV* oem, DEVDMODE* devDMode, ULONG_PTR, WORD capability,
                                    void* output)
{
    if (!dm || !oem) {
        return kUnsupported;
    }
    const MODELINFO* mi = GetModelInfo();
    const DEVOPTION* devOption = devDMode ? &devDMode->DevOption : nullptr;
    if (auto dd = GetDevProcFn<PfnDDProc_DeviceCapabilities>(DPS_DDProc_DeviceCapabilities)) {
        DWORD result = kUnsupported;
        if (dd(mi, GetDevOptionDefs(), oem, devOption, capability, output, &result)) {
            return result;
        }
    }
    const bool win2000 = GetOSVersionClass() >= 1;
    switch (capability) {
    case DC_FIELDS:
        return dm->dmFields;
    case DC_PAPERS:
    case DC_PAPERSIZE:
    case DC_PAPERNAMES:
    case DC_MEDIAREADY:
        return PaperQuery(capability, oem, devDMode, output);
    case DC_MINEXTENT:
    case DC_MAXEXTENT: {
        const WORD w = capability == DC_MINEXTENT ? GetExtentWidthMin() : GetExtentWidthMax();
        const WORD l = capability == DC_MINEXTENT ? GetExtentLengthMin() : GetExtentLengthMax();
        if (output) {
            Put<LONG>(output, 0, w);
            Put<LONG>(output, 1, l);
        }
        return static_cast<DWORD>(w) | (static_cast<DWORD>(l) << 16);
    }
    case DC_DUPLEX:
        return 1;
    case DC_SIZE:
        return dm->dmSize;
    case DC_EXTRA:
        return dm->dmDriverExtra;
    case DC_VERSION:
        return dm->dmSpecVersion;
    case DC_DRIVER:
        return dm->dmDriverVersion;
    case DC_ENUMRESOLUTIONS:
        return EnumResolutions(mi, output);
    case DC_TRUETYPE:
        return oem->nTTFont == 0 ? 4 : oem->nTTFont == 1 ? 2 : 0;
    case DC_ORIENTATION:
        return oem->bLandscape270 ? 270 : 90;
    case DC_COPIES:
        return static_cast<DWORD>(GetCopiesMax(nullptr));
    case DC_COLLATE:
        return 0;
    case DC_PRINTRATE:
    case DC_PRINTRATEUNIT: {
        if (!win2000) {
            return kUnsupported;
        }
        LONG rate = 0;
        LONG unit = 0;
        PrintRate(mi, devOption, &rate, &unit);
        return static_cast<DWORD>(capability == DC_PRINTRATE ? rate : unit);
    }
    case DC_PRINTRATEPPM:
        return win2000 ? static_cast<DWORD>(PagesPerMinute(mi, devOption)) : kUnsupported;
    case DC_STAPLE:
        return (win2000 && mi && mi->bStaple) ? 1 : 0;
    case DC_COLORDEVICE:
        return (win2000 && mi && mi->bColorDevice) ? 1 : 0;
    case DC_MEDIATYPENAMES:
    case DC_MEDIATYPES: {
        const DWORD count = GetMediaTypeCount(mi);
        for (DWORD i = 0; output && i < count; ++i) {
            if (capability == DC_MEDIATYPES) {
                Put<DWORD>(output, i, static_cast<DWORD>(mi->pMediaType[i].hd.nId));
            } else {
                PutSlot(output, i, kNameSlotChars, mi->pMediaType[i].szText);
            }
        }
        return count;
    }
    default:
        return kUnsupported;
    }
}
