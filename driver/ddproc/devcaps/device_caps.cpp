// DDProc_DeviceCapabilities: the input bins, their names, duplex and stapling as the installed
// options allow; every other capability is left to ZUNTAR_U.
#include <cstring>

#include "common/model/model_info.h"
#include "common/model/option_rows.h"
#include "common/settings/devmode_records.h"
#include "common/system/field_text.h"
#include "common/system/key_compare.h"
#include "ddproc/exports.h"

namespace {

constexpr DWORD kBinNameChars = 24;
constexpr char kOutTrayUnitKey[] = "OpOutTrayUnit";
constexpr char kOutTrayUnitAbsent[] = "DisOpOutTrayUnit";
constexpr char kInTrayInstalledPrefix[] = "EnaOpInTray";

// The key of the option's current value, or empty when the block holds no value for it or its index
// lies outside the option's value list (a stored block may not fit the model): such an option
// counts as not installed.
void CurrentValueKey(const DEVOPTIONDEF* options, int index, const DEVOPTION* devOption, CHAR (&key)[kOptionKeyBytes])
{
    key[0] = 0;
    if (!devOption || index >= kDevOptionValues || !options[index].pValues) {
        return;
    }
    const DWORD want = devOption->OptionValue[index];
    for (DWORD i = 0; options[index].pValues[i].hd.szKey[0]; ++i) {
        if (i == want) {
            GetFieldTextA(options[index].pValues[i].hd.szKey, sizeof options[index].pValues[i].hd.szKey, key,
                          sizeof key, TextCut::Units);
            return;
        }
    }
}

// Whether the tray is installed: without an option "Op" + the tray's key it always is; with one,
// when that option's current value begins with "EnaOpInTray" (case ignored).
bool IsInTrayInstalled(const INTRAYROW& tray, const DEVOPTIONDEF* options, const DEVOPTION* devOption)
{
    CHAR optionKey[2 + kOptionKeyBytes] = "Op";
    GetFieldTextA(tray.hd.szKey, sizeof tray.hd.szKey, optionKey + 2, kOptionKeyBytes, TextCut::Units);
    for (int i = 0; options && options[i].hd.szKey[0]; ++i) {
        if (SameKeyFieldNoCase(options[i].hd.szKey, sizeof options[i].hd.szKey, optionKey)) {
            CHAR value[kOptionKeyBytes];
            CurrentValueKey(options, i, devOption, value);
            const size_t n = sizeof kInTrayInstalledPrefix - 1;
            return TextLengthA(value, sizeof value) >= n && SameTextNoCase(value, n, kInTrayInstalledPrefix, n);
        }
    }
    return true;
}

// DC_BINS and DC_BINNAMES: the installed trays in the model's order.
DWORD InstalledBins(const MODELINFO* model, const DEVOPTIONDEF* options, const DEVOPTION* devOption, WORD capability,
                    void* output)
{
    DWORD count = 0;
    for (int i = 0; model && model->pInTray && model->pInTray[i].hd.szKey[0]; ++i) {
        const INTRAYROW& tray = model->pInTray[i];
        if (!IsInTrayInstalled(tray, options, devOption)) {
            continue;
        }
        if (output && capability == DC_BINS) {
            const WORD bin = static_cast<WORD>(tray.hd.nId);
            std::memcpy(static_cast<BYTE*>(output) + count * sizeof bin, &bin, sizeof bin);
        } else if (output) {
            WCHAR name[kBinNameChars];
            GetFieldTextW(tray.szText, sizeof tray.szText, name, kBinNameChars, TextCut::Units);
            SetFieldTextW(static_cast<BYTE*>(output) + count * kBinNameChars * sizeof(WCHAR),
                          kBinNameChars * sizeof(WCHAR), name, TextCut::Units);
        }
        ++count;
    }
    return count;
}

// DC_STAPLE: each option before "OpOutTrayUnit" answers 0; that option answers whether its value
// is anything but "DisOpOutTrayUnit" and ends the walk. FALSE when the list is empty.
bool StapleAnswer(const DEVOPTIONDEF* options, const DEVOPTION* devOption, DWORD* result)
{
    bool answered = false;
    for (int i = 0; options && options[i].hd.szKey[0]; ++i) {
        answered = true;
        *result = 0;
        if (SameKeyFieldNoCase(options[i].hd.szKey, sizeof options[i].hd.szKey, kOutTrayUnitKey)) {
            CHAR value[kOptionKeyBytes];
            CurrentValueKey(options, i, devOption, value);
            *result = value[0] && !SameKeyNoCase(value, kOutTrayUnitAbsent) ? 1 : 0;
            break;
        }
    }
    return answered;
}

}  // namespace

BOOL WINAPI DDProc_DeviceCapabilities(const MODELINFO* model, const DEVOPTIONDEF* options, LPVOID,
                                      const DEVOPTION* devOption, WORD capability, LPVOID output, DWORD* result)
{
    if (!result) {
        return FALSE;
    }
    switch (capability) {
    case DC_BINS:
    case DC_BINNAMES:
        *result = InstalledBins(model, options, devOption, capability, output);
        return TRUE;
    case DC_DUPLEX:
        *result = 1;
        return TRUE;
    case DC_STAPLE:
        StapleAnswer(options, devOption, result);
        return TRUE;
    default:
        return FALSE;
    }
}
