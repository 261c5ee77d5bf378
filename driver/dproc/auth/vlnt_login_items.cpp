// The middle-server login item list: the values of the private settings deciphered and written as
// the device takes them.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/crypto/cipher.h"
#include "common/model/vpd_reader.h"
#include "common/system/field_text.h"
#include "dproc/auth/ms_login_values.h"
#include "dproc/auth/vlnt_client.h"

namespace {

// A movable global block holding `text` and two zero bytes, locked for the list; null when memory
// runs out.
LPSTR NewGlobalText(const char* text, size_t length)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, length + 2);
    auto* p = block ? static_cast<char*>(GlobalLock(block)) : nullptr;
    if (!p) {
        if (block) {
            GlobalFree(block);
        }
        return nullptr;
    }
    std::memcpy(p, text, length);
    return p;
}

// Wipes and frees a block of NewGlobalText (or of the list).
void FreeGlobalText(void* p)
{
    HGLOBAL block = p ? GlobalHandle(p) : nullptr;
    if (!block) {
        return;
    }
    WipeSecret(p, GlobalSize(block));
    GlobalUnlock(block);
    GlobalFree(block);
}

// The longest value text: a deciphered field of a value, or a date.
constexpr size_t kValueChars = 128;

// The plain text of the value's field `index` into `out`; false when it cannot be read back.
bool FieldText(HANDLE printer, const MSLOGINVALUE& value, size_t index, char (&out)[kValueChars])
{
    return GetCipherText(printer, reinterpret_cast<const BYTE*>(&value), MsValueFields(value.byKind)[index], out,
                         sizeof out) != FALSE;
}

// The value text of one item as the device takes it; false when a field cannot be read back. Kinds
// without a value leave *hasValue false.
bool ValueText(HANDLE printer, const MSLOGINVALUE& value, char (&out)[kValueChars], bool* hasValue)
{
    std::memset(out, 0, sizeof out);
    *hasValue = !MsValueFields(value.byKind).empty();
    switch (value.byKind) {
    case MSK_Text:
    case MSK_Fixed:
    case MSK_List:
    case MSK_Text9:
    case MSK_Text10:
        return FieldText(printer, value, 0, out);
    case MSK_Number:
    case MSK_YesNo: {
        char text[kValueChars];
        const bool read = FieldText(printer, value, 0, text);
        const long number = AtoiSigned(text);
        WipeSecret(text, sizeof text);
        if (value.byKind == MSK_Number) {
            std::snprintf(out, sizeof out, "%ld", number);
        } else {
            std::snprintf(out, sizeof out, "%s", number != 0 ? "true" : "false");
        }
        return read;
    }
    case MSK_Date: {
        int f[7] = {};
        bool read = true;
        for (size_t i = 0; i < 7; ++i) {
            char text[kValueChars];
            read = FieldText(printer, value, i, text) && read;
            f[i] = AtoiSigned(text);
            WipeSecret(text, sizeof text);
        }
        switch (reinterpret_cast<const BYTE*>(&value)[kMsValueFormatAt]) {
        case 1:
            std::snprintf(out, sizeof out, "%04d,%02d,%02d,%02d,%02d", f[0], f[1], f[2], f[3], f[4]);
            break;
        case 2:
            std::snprintf(out, sizeof out, "%04d,%02d,%02d", f[0], f[1], f[2]);
            break;
        case 3:
            std::snprintf(out, sizeof out, "%02d,%02d", f[3], f[4]);
            break;
        case 4:
            std::snprintf(out, sizeof out, "%04d,%02d,%02d,%02d,%02d,%+02d,%02d", f[0], f[1], f[2], f[3], f[4], f[5],
                          f[6]);
            break;
        default:
            break;
        }
        return read;
    }
    default:
        return true;
    }
}

}  // namespace

VLNTLOGINITEMS* VLNT_BuildLoginItems(HANDLE printer, const MSLOGINVALUES* values)
{
    if (!values) {
        return nullptr;
    }
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(VLNTLOGINITEMS));
    auto* list = block ? static_cast<VLNTLOGINITEMS*>(GlobalLock(block)) : nullptr;
    if (!list) {
        if (block) {
            GlobalFree(block);
        }
        return nullptr;
    }
    list->pszText = NewGlobalText(values->Tail, TextLengthA(values->Tail, sizeof values->Tail));
    if (!list->pszText) {
        VLNT_FreeLoginItems(list);
        return nullptr;
    }
    const int count = std::clamp<int>(values->nCount, 0, kVlntMaxLoginItems);
    for (int i = 0; i < count; ++i) {
        char text[kValueChars];
        bool hasValue = false;
        const bool read = ValueText(printer, values->Values[i], text, &hasValue);
        LPSTR copy = read && hasValue ? NewGlobalText(text, TextLengthA(text, sizeof text)) : nullptr;
        WipeSecret(text, sizeof text);
        if (!read || (hasValue && !copy)) {
            // A value that cannot be read back is not sent as an empty one.
            const DWORD error = read ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INVALID_DATA;
            VLNT_FreeLoginItems(list);
            SetLastError(error);
            return nullptr;
        }
        list->nItems = static_cast<SHORT>(i + 1);
        if (copy) {
            list->Items[i].nValues = 1;
            list->Items[i].apszValues[0] = copy;
        }
    }
    return list;
}

void VLNT_FreeLoginItems(VLNTLOGINITEMS* items)
{
    if (!items) {
        return;
    }
    const int count = std::clamp<int>(items->nItems, 0, kVlntMaxLoginItems);
    for (int i = 0; i < count; ++i) {
        const int values = std::clamp<int>(items->Items[i].nValues, 0, kVlntMaxItemValues);
        for (int v = 0; v < values; ++v) {
            FreeGlobalText(items->Items[i].apszValues[v]);
        }
    }
    FreeGlobalText(items->pszText);
    FreeGlobalText(items);
}
