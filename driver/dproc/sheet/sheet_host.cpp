/*
 * Finds a host's option items by public DEVMODE id or by name and changes them through one update
 * path, UpdateHostItem, which makes the change and reports it to the host. On top of that, two
 * passes carry the installable options between the model's DEVOPTION block and the host's items:
 * SyncHostDevOptionItems writes the items, ReadHostDevOptionItems reads them back. Both match
 * items by level and name prefix and use an option's position in the model's table as its index in
 * the block. Everything starts from the hosted record of the context; without one, nothing is
 * changed.
 */
#include "dproc/sheet/sheet_host.h"

#include "common/model/dev_options.h"
#include "common/system/field_text.h"
#include "common/system/key_compare.h"
#include "dproc/library/model_record.h"
#include "dproc/sheet/res_texts.h"
#include "dproc/sheet/sheet_context.h"

namespace {

constexpr WCHAR kFreeMemValue[] = u"FreeMem";
constexpr BYTE kInstallableItemLevel = 2;

// ZUNTAR_R's strings that begin the names of the host's installable-option items.
constexpr UINT kStrMemory = 9002;
constexpr UINT kStrMemoryCard = 9062;
constexpr UINT kStrInTray1 = 9950;
constexpr UINT kStrInTray2 = 9951;
constexpr UINT kStrInTray3 = 9952;
constexpr UINT kStrInTray4 = 9953;
constexpr UINT kStrInTray5 = 9955;
constexpr UINT kStrDuplexUnit = 9004;
constexpr UINT kStrManualFeed = 9005;
constexpr UINT kStrHardDisk = 9006;

// Each installable option and the string its host item is named after.
struct HostOptionItem {
    LPCSTR optionKey;
    UINT nameString;
};
// The key finds the option in the model's table, and the string's loaded text is the prefix that
// item names are tested against, so one row can match several items. Memory carries a value index;
// the other rows are on/off options.
const HostOptionItem kHostOptionItems[] = {
    {"OpMemory", kStrMemory},   {"OpMemoryCard1", kStrMemoryCard}, {"OpInTray1", kStrInTray1},
    {"OpInTray2", kStrInTray2}, {"OpInTray3", kStrInTray3},        {"OpInTray4", kStrInTray4},
    {"OpInTray5", kStrInTray5}, {"OpDuplex", kStrDuplexUnit},      {"OpManualFeed", kStrManualFeed},
    {"OpHDD", kStrHardDisk},
};

// A pointer value below 0x10000 is a resource id, not an address, so this test has to come before
// any character is read. Null counts as id 0, which is why callers rule out null names first.
bool IsStringId(LPCWSTR p) { return reinterpret_cast<ULONG_PTR>(p) < 0x10000; }

// Two names of the host: texts compared exactly, string ids by value; a text and an id never match.
bool SameHostName(LPCWSTR a, LPCWSTR b)
{
    // A mixed pair must end here, since lstrcmpW would read the id as an address.
    if (IsStringId(a) || IsStringId(b)) {
        return IsStringId(a) && IsStringId(b) && a == b;
    }
    return lstrcmpW(a, b) == 0;
}

// Null for a context without a hosted record, which the callers turn into FALSE, null or no
// action.
OEMCUIPPARAM* HostParam(const UICONTEXT* ctx)
{
    HostedRecord* rec = GetHostedRecord(ctx);
    return rec ? rec->pParam : nullptr;
}

OPTITEM* FindItemByPubId(const UICONTEXT* ctx, BYTE dmPubId)
{
    OEMCUIPPARAM* param = HostParam(ctx);
    if (!param || !param->pDrvOptItems) {
        return nullptr;
    }
    for (DWORD i = 0; i < param->cDrvOptItems; ++i) {
        if (param->pDrvOptItems[i].DMPubID == dmPubId) {
            return &param->pDrvOptItems[i];
        }
    }
    return nullptr;
}

// The hosted item update: shown and changed while the host is told, hidden again afterwards.
template <class Change>
BOOL UpdateHostItem(const UICONTEXT* ctx, OPTITEM* item, DWORD mode, Change change)
{
    if (!item) {
        return FALSE;
    }
    HostedRecord* rec = GetHostedRecord(ctx);
    // The host is told the old selection along with the changed item, so it is saved before
    // `change` runs.
    const LONG previous = item->Sel;
    item->Flags = (item->Flags & ~static_cast<DWORD>(OPTIF_HIDE)) | OPTIF_CHANGED;
    change(*item);
    // Without the host's interface the item is still changed and the result is still TRUE; only
    // the report is left out.
    if (rec && rec->pDriverUI && rec->pParam) {
        rec->pDriverUI->DrvUpdateUISetting(rec->pParam->poemuiobj, item, static_cast<DWORD>(previous), mode);
    }
    item->Flags |= OPTIF_HIDE;
    return TRUE;
}

BOOL SetItemSel(const UICONTEXT* ctx, OPTITEM* item, LONG value, DWORD mode)
{
    return UpdateHostItem(ctx, item, mode, [&](OPTITEM& it) { it.Sel = value; });
}

// Whether `name` begins with `prefix` (both texts).
bool BeginsWith(LPCWSTR name, LPCWSTR prefix)
{
    // An empty prefix would match every text name, so it matches none.
    if (IsStringId(name) || !prefix[0]) {
        return false;
    }
    // A name shorter than the prefix fails at its terminator, which differs from the prefix's next
    // character, so nothing is read past its end.
    for (; *prefix; ++prefix, ++name) {
        if (*name != *prefix) {
            return false;
        }
    }
    return true;
}

// The free memory the host shows for a memory option value.
LONG FreeMemFor(DWORD memoryIndex)
{
    // Index 0 gives 11534, indexes 1 to 8 give 12582, and 9 or more gives 0.
    if (memoryIndex == 0) {
        return kFreeMemNone;
    }
    return memoryIndex <= 8 ? kFreeMemInstalled : 0;
}

// The value key the option selects in `devOption`, or null.
LPCSTR SelectedValueKey(const DEVOPTIONDEF* options, DWORD index, const DEVOPTION* devOption)
{
    // The same index is used for OptionValue below, so an option past that array's end has no
    // value.
    if (index >= static_cast<DWORD>(kDevOptionValues)) {
        return nullptr;
    }
    // The block holds the index of the option's value in its value list.
    const OPTIONROW* values = options[index].pValues;
    // An empty key ends the value list. A stored 1 returns the second key; a stored index at or
    // past the end returns null.
    for (DWORD v = 0; values && values[v].hd.szKey[0]; ++v) {
        if (v == devOption->OptionValue[index]) {
            return values[v].hd.szKey;
        }
    }
    return nullptr;
}

}  // namespace

void NotifyHostCallback(const UICONTEXT* ctx, WORD reason)
{
    HostedRecord* rec = GetHostedRecord(ctx);
    if (!rec || !rec->pParam) {
        return;
    }
    OEMCUIPPARAM* param = rec->pParam;
    // The callback is optional. The parameter block names the host's first item as the current
    // one, whatever was changed.
    if (param->OEMCUIPCallback) {
        CPSUICBPARAM cb{};
        cb.cbSize = sizeof cb;
        cb.Reason = reason;
        cb.pOptItem = param->pDrvOptItems;
        cb.cOptItem = static_cast<WORD>(param->cDrvOptItems);
        cb.pCurItem = param->pDrvOptItems;
        param->OEMCUIPCallback(&cb, param);
    }
    // Checked even when there was no callback to call.
    if (rec->nHostFlag) {
        SetSheetChanged(ctx);
    }
}

BOOL SetHostItemSel(const UICONTEXT* ctx, BYTE dmPubId, LONG value)
{
    return SetItemSel(ctx, FindItemByPubId(ctx, dmPubId), value, OEMCUIP_DOCPROP);
}

BOOL SetHostItemSelByParam(const UICONTEXT* ctx, BYTE dmPubId, LPCWSTR param)
{
    OPTITEM* item = FindItemByPubId(ctx, dmPubId);
    // A `param` that matches nothing gives index 0, so the item then moves to its first parameter
    // and the result is still TRUE.
    return item ? SetItemSel(ctx, item, SelectHostItemParam(item, param), OEMCUIP_DOCPROP) : FALSE;
}

BOOL SetHostNamedItemSel(const UICONTEXT* ctx, LPCWSTR name, LONG value)
{
    OEMCUIPPARAM* param = HostParam(ctx);
    OPTITEM* item = param ? FindHostItem(param->pDrvOptItems, param->cDrvOptItems, name) : nullptr;
    return SetItemSel(ctx, item, value, OEMCUIP_DOCPROP);
}

BOOL SetHostItemSelLast(const UICONTEXT* ctx, BYTE dmPubId)
{
    OPTITEM* item = FindItemByPubId(ctx, dmPubId);
    // With no parameters, Count - 1 would store -1 as the selection; with a Count of 4 the item
    // gets 3.
    if (!item || !item->pOptType || item->pOptType->Count == 0) {
        return FALSE;
    }
    return SetItemSel(ctx, item, item->pOptType->Count - 1, OEMCUIP_DOCPROP);
}

BOOL SetHostItemExtChecked(const UICONTEXT* ctx, BYTE dmPubId, BOOL flag)
{
    // Only the flag changes here. Sel stays as it is, so the previous selection passed to the host
    // equals the current one.
    return UpdateHostItem(ctx, FindItemByPubId(ctx, dmPubId), OEMCUIP_DOCPROP, [&](OPTITEM& it) {
        if (flag) {
            it.Flags |= OPTIF_ECB_CHECKED;
        } else {
            it.Flags &= ~static_cast<DWORD>(OPTIF_ECB_CHECKED);
        }
    });
}

LONG SelectHostItemParam(const OPTITEM* item, LPCWSTR param)
{
    // The result 0 is also the index of the first parameter, so a caller cannot tell a missing
    // list or match from a match there.
    if (!item || !item->pOptType || !item->pOptType->pOptParam || !param) {
        return 0;
    }
    const OPTTYPE* type = item->pOptType;
    for (WORD i = 0; i < type->Count; ++i) {
        const LPCWSTR data = type->pOptParam[i].pData;
        // Null data is skipped first, because SameHostName would take it for string id 0.
        if (data && SameHostName(data, param)) {
            return i;
        }
    }
    return 0;
}

OPTITEM* FindHostItem(OPTITEM* items, DWORD count, LPCWSTR name)
{
    if (!items || !name) {
        return nullptr;
    }
    for (DWORD i = 0; i < count; ++i) {
        if (items[i].pName && SameHostName(items[i].pName, name)) {
            return &items[i];
        }
    }
    return nullptr;
}

BOOL StoreHostFreeMem(const UICONTEXT* ctx)
{
    OEMCUIPPARAM* param = HostParam(ctx);
    if (!param) {
        return FALSE;
    }
    // The name is a string id, so it matches only an item whose pName is that same id, not one
    // named by a text.
    const OPTITEM* item = FindHostItem(param->pDrvOptItems, param->cDrvOptItems, MAKEINTRESOURCEW(kHostItemFreeMem));
    if (!item) {
        return FALSE;
    }
    DWORD value = static_cast<DWORD>(item->Sel);
    return SetPrinterDataW(param->hPrinter, const_cast<LPWSTR>(kFreeMemValue), REG_DWORD,
                           reinterpret_cast<BYTE*>(&value), sizeof value) == ERROR_SUCCESS;
}

void SyncHostDevOptionItems(const UICONTEXT* ctx, const DEVOPTION* devOption)
{
    OEMCUIPPARAM* param = HostParam(ctx);
    const DEVOPTIONDEF* options = GetDevOptionDefs();
    if (!param || !param->pDrvOptItems || !devOption || !options) {
        return;
    }
    for (const HostOptionItem& row : kHostOptionItems) {
        const DEVOPTIONDEF* option = FindDevOption(options, row.optionKey);
        WCHAR name[64];
        // A row is skipped when the model lacks the option or its name string cannot be loaded, as
        // there is then no prefix to look for.
        if (!option || LoadImgResString(row.nameString, name, 64) == 0) {
            continue;
        }
        // The distance from the start of the table is the option's index, which also selects its
        // entry in OptionValue.
        const DWORD index = static_cast<DWORD>(option - options);
        const LPCSTR valueKey = SelectedValueKey(options, index, devOption);
        for (DWORD i = 0; i < param->cDrvOptItems; ++i) {
            OPTITEM& item = param->pDrvOptItems[i];
            // The search goes on after a match, so all items at this level whose names begin with
            // the text are set.
            if (item.Level != kInstallableItemLevel || !item.pName || !BeginsWith(item.pName, name)) {
                continue;
            }
            if (row.nameString == kStrMemory) {
                const DWORD chosen = index < static_cast<DWORD>(kDevOptionValues) ? devOption->OptionValue[index] : 0;
                SetItemSel(ctx, &item, static_cast<LONG>(chosen), OEMCUIP_PRNPROP);
                OPTITEM* freeMem =
                    FindHostItem(param->pDrvOptItems, param->cDrvOptItems, MAKEINTRESOURCEW(kHostItemFreeMem));
                // Free memory follows the chosen memory index: 3 sets it to 12582. A host without
                // that item gives null here, and SetItemSel then does nothing.
                SetItemSel(ctx, freeMem, FreeMemFor(chosen), OEMCUIP_PRNPROP);
            } else {
                // The length is checked before three characters are compared. "Enabled" gives 1;
                // "Disabled", "En" or a missing value key gives 0.
                const bool enabled =
                    valueKey && TextLengthA(valueKey, kOptionKeyBytes) >= 3 && SameTextNoCase(valueKey, 3, "Ena", 3);
                SetItemSel(ctx, &item, enabled ? 1 : 0, OEMCUIP_PRNPROP);
            }
        }
    }
}

void ReadHostDevOptionItems(const UICONTEXT* ctx, DEVOPTION* devOption)
{
    OEMCUIPPARAM* param = HostParam(ctx);
    const DEVOPTIONDEF* options = GetDevOptionDefs();
    if (IsUICoreInstance(ctx) || !param || !param->pDrvOptItems || !devOption || !options) {
        return;
    }
    for (const HostOptionItem& row : kHostOptionItems) {
        const DEVOPTIONDEF* option = FindDevOption(options, row.optionKey);
        WCHAR name[64];
        if (!option || row.nameString == kStrMemoryCard || LoadImgResString(row.nameString, name, 64) == 0) {
            continue;
        }
        const DWORD index = static_cast<DWORD>(option - options);
        if (index >= static_cast<DWORD>(kDevOptionValues)) {
            continue;
        }
        // Counted up to the empty key that ends the list. The count limits both the memory
        // selection and the search for a key below.
        DWORD count = 0;
        while (option->pValues && option->pValues[count].hd.szKey[0]) {
            ++count;
        }
        for (DWORD i = 0; i < param->cDrvOptItems; ++i) {
            const OPTITEM& item = param->pDrvOptItems[i];
            if (item.Level != kInstallableItemLevel || !item.pName || IsStringId(item.pName) || !item.pName[0] ||
                !BeginsWith(item.pName, name)) {
                continue;
            }
            if (row.nameString == kStrMemory) {
                // With four values, selections 0 to 3 are stored; a negative or larger one leaves
                // the option as it was. If several items match, the last valid one decides.
                if (item.Sel >= 0 && static_cast<DWORD>(item.Sel) < count) {
                    devOption->OptionValue[index] = static_cast<DWORD>(item.Sel);
                }
                continue;
            }
            // Any selection other than 1 is read as disabled.
            const char* prefix = item.Sel == 1 ? "Ena" : "Dis";
            for (DWORD v = 0; v < count; ++v) {
                const LPCSTR key = option->pValues[v].hd.szKey;
                if (TextLengthA(key, kOptionKeyBytes) >= 3 && SameTextNoCase(key, 3, prefix, 3)) {
                    // With the keys "Disable" and "Enable", a selection of 1 stores index 1. When
                    // no key has the wanted beginning, the option keeps its value.
                    devOption->OptionValue[index] = v;
                    break;
                }
            }
        }
    }
}

bool HostForbidsPosters(const UICONTEXT* ui)
{
    HostedRecord* rec = GetHostedRecord(ui);
    if (!rec || !rec->pParam) {
        return false;
    }
    const OPTITEM* item =
        FindHostItem(rec->pParam->pDrvOptItems, rec->pParam->cDrvOptItems, MAKEINTRESOURCEW(kHostItemNoPoster));
    // A host that lacks the item does not forbid posters.
    return item && item->Sel == 1;
}
