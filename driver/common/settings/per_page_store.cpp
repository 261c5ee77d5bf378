/*
 * Loads and saves a per-page list as values of one registry key: its name, a row count, one binary
 * value per row and the tab-paper block. The Ex functions open the key for a given account and
 * machine, the plain ones pass null for both and get the current user's, and all of them end in
 * the two functions that work on an open key. Reading takes missing values as empty, checks the
 * size of each binary value and brings the rows into range before handing the list to the caller,
 * who frees it with FreeInterSheetList.
 */
#include "common/settings/per_page_store.h"

#include <cstring>
#include <string>

#include "common/system/field_text.h"
#include "common/system/heap_block.h"
#include "common/system/scoped_handle.h"
#include "common/system/user_registry.h"

namespace {

constexpr WCHAR kListName[] = u"InterSheetListName";
constexpr WCHAR kRowCount[] = u"ISPageListNum";
constexpr WCHAR kTabSetting[] = u"TabSettingData";

// "ISPageListData<i>".
std::u16string RowValueName(DWORD i)
{
    // The longest result, 14 letters, 10 digits and the terminator, takes 25 of the 32 places.
    WCHAR name[32];
    wsprintfW(name, u"ISPageListData%u", i);
    return name;
}

// A value that is exactly `size` bytes of type `type`, into `out`.
bool ReadExact(HKEY key, LPCWSTR name, DWORD type, void* out, DWORD size)
{
    DWORD got = 0;
    DWORD have = size;
    // A longer value fails the query itself, and a shorter one fails the size test after its bytes
    // have reached `out`. Callers must therefore ignore `out` when this returns false.
    return RegQueryValueExW(key, name, nullptr, &got, static_cast<BYTE*>(out), &have) == ERROR_SUCCESS && got == type &&
           have == size;
}

// Whether the value exists at all (whatever its type and size).
bool ValueExists(HKEY key, LPCWSTR name)
{
    DWORD size = 0;
    return RegQueryValueExW(key, name, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS;
}

// The list's name: a REG_SZ value, cut to the field.
void ReadListName(HKEY key, INTERSHEETLIST* list)
{
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key, kListName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ ||
        size == 0) {
        return;
    }
    LocalBlock<WCHAR> text;
    // The extra WCHAR leaves room for a terminator, which a stored REG_SZ may lack: 10 bytes give
    // 6 places. If the value outgrows `size` between the two queries, the second fails and the
    // name stays as it was.
    if (!text.Allocate(size / sizeof(WCHAR) + 1) ||
        RegQueryValueExW(key, kListName, nullptr, &type, reinterpret_cast<BYTE*>(text.Get()), &size) != ERROR_SUCCESS) {
        return;
    }
    SetFieldTextW(list->szListName, sizeof(list->szListName), text.Get());
}

// The rows that are stored: 1 up to `count`, up to the first row that is missing.
DWORD CountStoredRows(HKEY key, DWORD count)
{
    DWORD n = 0;
    // Probing the values keeps the later allocation to what is really there: a count of 1000000
    // with three rows stored gives 3.
    while (n < count && ValueExists(key, RowValueName(n + 1).c_str())) {
        ++n;
    }
    return n;
}

// The bytes of a stored row may lack terminators, so each text is ended within its own field
// before anyone reads it as a string.
void TerminateRowTexts(ISPERPAGE& row)
{
    TerminateFieldTextW(row.szPageNumber, sizeof(row.szPageNumber));
    TerminateFieldTextW(row.TabText.szText, sizeof(row.TabText.szText));
    TerminateFieldTextW(row.TabText.szFontName, sizeof(row.TabText.szFontName));
}

// Rows 1 to `stored` into `rows`: the number read.
DWORD ReadRows(HKEY key, DWORD stored, BOOL compact, ISPERPAGE* rows)
{
    DWORD kept = 0;
    for (DWORD i = 1; i <= stored; ++i) {
        ISPERPAGE row{};
        // Reading into a local row keeps a partly filled one out of `rows`. With row 2 of 3
        // unreadable, `compact` keeps rows 1 and 3 side by side; without it, reading ends after
        // row 1.
        if (!ReadExact(key, RowValueName(i).c_str(), REG_BINARY, &row, sizeof row)) {
            if (compact) {
                continue;
            }
            break;
        }
        TerminateRowTexts(row);
        std::memcpy(&rows[kept++], &row, sizeof row);
    }
    return kept;
}

}  // namespace

// Creates the key when it does not exist yet. The caller closes the handle.
HKEY OpenInterSheetListKeyUnder(HKEY printerKey, int number)
{
    if (!printerKey) {
        return nullptr;
    }
    WCHAR name[32];
    wsprintfW(name, u"InterSheetList%d", number);
    HKEY key = nullptr;
    return RegCreateKeyExW(printerKey, name, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                           nullptr) == ERROR_SUCCESS
               ? key
               : nullptr;
}

HKEY OpenInterSheetListKey(LPCWSTR user, LPCWSTR machine, LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName,
                           int number)
{
    if (!vendor || !printerName || !driverName) {
        return nullptr;
    }
    // A registry path splits at backslashes, so the leading ones of a name like \\server\printer
    // are dropped; the inner one remains and makes a further key level.
    while (*printerName == u'\\') {
        ++printerName;
    }
    WCHAR tail[32];
    wsprintfW(tail, u"\\InterSheetList%d", number);
    const std::u16string path =
        std::u16string(u"Software\\") + vendor + u"\\" + driverName + u"\\" + printerName + tail;
    HKEY key = nullptr;
    // Both the account and the machine must be given, otherwise the current user's key is opened.
    // The second attempt runs only when the first fails and differs only in its last argument.
    if (user && user[0] && machine && machine[0]) {
        if (OpenUserKeyByAccount(user, machine, TRUE, path.c_str(), &key, FALSE) != ERROR_SUCCESS &&
            OpenUserKeyByAccount(user, machine, TRUE, path.c_str(), &key, TRUE) != ERROR_SUCCESS) {
            return nullptr;
        }
        return key;
    }
    return OpenCurrentUserKey(TRUE, path.c_str(), &key) == ERROR_SUCCESS ? key : nullptr;
}

INTERSHEETLIST* ReadInterSheetListFromKey(HKEY key, BOOL compact)
{
    GlobalBlock<INTERSHEETLIST> list;
    if (!list.Allocate(1)) {
        return nullptr;
    }
    // Without a key the caller still gets an empty list; null is returned only when memory runs
    // out.
    if (!key) {
        return list.Release();
    }
    ReadListName(key, list.Get());
    DWORD count = 0;
    if (!ReadExact(key, kRowCount, REG_DWORD, &count, sizeof count)) {
        count = 0;
    }
    const DWORD stored = CountStoredRows(key, count);
    if (stored) {
        GlobalBlock<ISPERPAGE> rows;
        if (!rows.Allocate(stored)) {
            return nullptr;
        }
        const DWORD kept = ReadRows(key, stored, compact, rows.Get());
        // The row block is handed over only if at least one row was read, so an empty result has
        // no row pointer.
        if (kept) {
            list->pPages = rows.Release();
        }
        // Must be set before the range check, which measures each nIndex against it. If compacting
        // kept rows numbered 1 and 3, the count is 2, 3 is out of range, and they become 1 and 2.
        list->dwCount = kept;
        // Whatever stored the rows, the sheet and the job read them as the editor makes them.
        BringPerPageRowsIntoRange(list.Get());
    }
    // Read into a local so that a value of the wrong size leaves the list's own settings
    // untouched.
    TABPAPER tab{};
    if (ReadExact(key, kTabSetting, REG_BINARY, &tab, sizeof tab)) {
        list->TabPaper = tab;
    }
    return list.Release();
}

INTERSHEETLIST* ReadInterSheetListEx(LPCWSTR user, LPCWSTR machine, LPCWSTR vendor, LPCWSTR printerName,
                                     LPCWSTR driverName, int number, BOOL compact)
{
    // A key that can't be opened is passed on as null and so yields an empty list.
    ScopedKey key(OpenInterSheetListKey(user, machine, vendor, printerName, driverName, number));
    return ReadInterSheetListFromKey(key.get(), compact);
}

INTERSHEETLIST* ReadInterSheetList(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, int number, BOOL compact)
{
    return ReadInterSheetListEx(nullptr, nullptr, vendor, printerName, driverName, number, compact);
}

// Values are written one after another, and the first failure returns at once, leaving those
// already written in place.
BOOL WriteInterSheetListToKey(HKEY key, const INTERSHEETLIST* list)
{
    if (!list || !key) {
        return FALSE;
    }
    WCHAR name[kInterSheetListNameChars];
    const size_t len = GetFieldTextW(list->szListName, sizeof(list->szListName), name, kInterSheetListNameChars);
    // The stored size counts the terminator: a 4-character name takes 10 bytes.
    if (RegSetValueExW(key, kListName, 0, REG_SZ, reinterpret_cast<const BYTE*>(name),
                       static_cast<DWORD>((len + 1) * sizeof(WCHAR))) != ERROR_SUCCESS) {
        return FALSE;
    }
    const DWORD count = list->dwCount;
    const ISPERPAGE* rows = list->pPages;
    if (count && !rows) {
        return FALSE;
    }
    for (DWORD i = 0; i < count; ++i) {
        if (RegSetValueExW(key, RowValueName(i + 1).c_str(), 0, REG_BINARY, reinterpret_cast<const BYTE*>(&rows[i]),
                           sizeof(ISPERPAGE)) != ERROR_SUCCESS) {
            return FALSE;
        }
    }
    // Written after the rows, so a failed row write leaves the earlier count standing. Row values
    // beyond the count are not deleted; the count keeps the reader from them.
    if (RegSetValueExW(key, kRowCount, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count) !=
        ERROR_SUCCESS) {
        return FALSE;
    }
    const TABPAPER tab = list->TabPaper;
    return RegSetValueExW(key, kTabSetting, 0, REG_BINARY, reinterpret_cast<const BYTE*>(&tab), sizeof tab) ==
           ERROR_SUCCESS;
}

BOOL WriteInterSheetListEx(LPCWSTR user, LPCWSTR machine, LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName,
                           int number, const INTERSHEETLIST* list)
{
    // Tested before the key is opened, so a null list never touches the registry.
    if (!list) {
        return FALSE;
    }
    ScopedKey key(OpenInterSheetListKey(user, machine, vendor, printerName, driverName, number));
    return WriteInterSheetListToKey(key.get(), list);
}

BOOL WriteInterSheetList(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, int number,
                         const INTERSHEETLIST* list)
{
    return WriteInterSheetListEx(nullptr, nullptr, vendor, printerName, driverName, number, list);
}
