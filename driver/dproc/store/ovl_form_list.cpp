/*
 * Keeps a printer's overlay lists as doubly linked nodes in memory and as numbered entries in a
 * per-user store, either a registry key or a section of a settings file. A loader opens the store,
 * turns its entries into nodes and hands the open key to the list, which holds it until the list
 * is freed. Adding and removing touch only memory and set bChanged; a save then rewrites the
 * numbered entries from the nodes and clears the flag. Form files and device overlays share the
 * same templates for appending, unlinking, saving and freeing, and differ in how a node becomes
 * text. Device nodes can also come from a query of the printer, and those reach the store only
 * once they are marked as taken.
 */
#include "dproc/store/ovl_form_list.h"

#include <cstring>
#include <new>

#include "common/device/mib_records.h"
#include "common/settings/form_file.h"
#include "common/system/field_text.h"
#include "common/system/file_problem.h"
#include "common/system/host_info.h"
#include "common/system/port_address.h"
#include "common/system/user_registry.h"
#include "ddproc/exports.h"
#include "dproc/sheet/text_utils.h"
#include "dproc/startup/devproc_binding.h"
#include "dproc/startup/model_settings.h"
#include "dproc/store/driver_facts.h"
#include "dproc/store/ovl_store.h"
#include "winplat/desktop.h"

namespace {

constexpr const WCHAR* kFormCount = u"FormCount";
// Bounds a device entry in both directions: each part when an entry is split, and the whole text
// with its terminator when one is written.
constexpr DWORD kDevEntryChars = 260;

// Entries are numbered from 1. The longest name, "Form" and ten digits, takes 15 characters with
// its terminator, so 24 always suffice.
void EntryName(DWORD n, WCHAR (&name)[24]) { wsprintfW(name, u"Form%u", n); }

// ---------------------------------------------------------------- the store of one list

// The stored count, bounded; 0 when missing.
DWORD ReadCount(const OvlStore& s)
{
    DWORD count = 0;
    if (s.bIniMode) {
        const UINT n = GetPrivateProfileIntW(s.szIniSection, kFormCount, 0, s.szIniPath);
        // The profile call returns an unsigned value, so a stored "-1" arrives as a huge number;
        // seen as signed it is negative and counts as 0 instead of being bounded to 999.
        count = static_cast<DWORD>(static_cast<INT>(n) < 0 ? 0 : n);
    } else {
        DWORD type = 0;
        DWORD size = sizeof count;
        if (RegQueryValueExW(s.hKey, kFormCount, nullptr, &type, reinterpret_cast<BYTE*>(&count), &size) !=
                ERROR_SUCCESS ||
            type != REG_DWORD || size != sizeof count) {
            // A failed or mistyped read may have left bytes in count, so it is set back to 0
            // before it is bounded.
            count = 0;
        }
    }
    return count > kMaxOvlEntries ? kMaxOvlEntries : count;
}

// Entry n into `out` (room for cch characters), terminated at the size the store returned; FALSE
// when it is missing, of another type or longer than the buffer.
bool ReadEntry(const OvlStore& s, DWORD n, WCHAR* out, DWORD cch)
{
    WCHAR name[24];
    EntryName(n, name);
    std::memset(out, 0, cch * sizeof(WCHAR));
    if (s.bIniMode) {
        const DWORD got = GetPrivateProfileStringW(s.szIniSection, name, u"", out, cch, s.szIniPath);
        // A text that does not fit is cut by the call, which then returns cch - 1. A text of
        // exactly that length looks the same and is refused too; with cch 521 the longest accepted
        // text has 519 characters.
        return got > 0 && got + 1 < cch;
    }
    DWORD type = 0;
    // One character is held back so that the terminator written below has room even when the
    // stored value fills the rest.
    DWORD size = (cch - 1) * sizeof(WCHAR);
    if (RegQueryValueExW(s.hKey, name, nullptr, &type, reinterpret_cast<BYTE*>(out), &size) != ERROR_SUCCESS ||
        type != REG_SZ) {
        out[0] = 0;
        return false;
    }
    // The registry does not promise a terminated string. 20 bytes give 10 characters and a zero at
    // out[10]; if the stored text carried its own terminator, out[9] is already zero and the text
    // ends there.
    const DWORD chars = size / sizeof(WCHAR);
    out[chars < cch - 1 ? chars : cch - 1] = 0;
    return true;
}

bool WriteEntry(const OvlStore& s, DWORD n, LPCWSTR text)
{
    WCHAR name[24];
    EntryName(n, name);
    if (s.bIniMode) {
        return WritePrivateProfileStringW(s.szIniSection, name, text, s.szIniPath) != FALSE;
    }
    // The byte count includes the terminator: a text of 10 characters is stored as 22 bytes.
    return RegSetValueExW(s.hKey, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                          static_cast<DWORD>(lstrlenW(text) + 1) * sizeof(WCHAR)) == ERROR_SUCCESS;
}

bool WriteCount(const OvlStore& s, DWORD count)
{
    if (s.bIniMode) {
        WCHAR text[16];
        wsprintfW(text, u"%u", count);
        WritePrivateProfileStringW(s.szIniSection, kFormCount, nullptr, s.szIniPath);
        return WritePrivateProfileStringW(s.szIniSection, kFormCount, text, s.szIniPath) != FALSE;
    }
    return RegSetValueExW(s.hKey, kFormCount, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count) ==
           ERROR_SUCCESS;
}

void DeleteEntry(const OvlStore& s, DWORD n)
{
    WCHAR name[24];
    EntryName(n, name);
    if (s.bIniMode) {
        WritePrivateProfileStringW(s.szIniSection, name, nullptr, s.szIniPath);
    } else {
        RegDeleteValueW(s.hKey, name);
    }
}

// Entries 1..texts, then the count, then the stale entries: the order that keeps the old count
// naming written entries whatever write fails.
template <class Node, class TextOf>
BOOL SaveEntries(const OvlStore& s, Node* head, TextOf textOf)
{
    // The old count has to be read before WriteCount replaces it, because it tells how far the
    // stale entries reach.
    const DWORD old = ReadCount(s);
    DWORD n = 0;
    WCHAR text[kOvlPathChars + 1];
    for (Node* node = head; node; node = node->pNext) {
        // A node that textOf turns down takes no number, so the written entries stay numbered
        // without gaps.
        if (!textOf(node, text, static_cast<DWORD>(std::size(text)))) {
            continue;
        }
        // The limit is tested before n moves on: entry 999 is still written, while a further node
        // ends the save with FALSE and the count untouched.
        if (n == kMaxOvlEntries || !WriteEntry(s, ++n, text)) {
            return FALSE;
        }
    }
    if (!WriteCount(s, n)) {
        return FALSE;
    }
    // With an old count of 5 and 3 entries written, Form4 and Form5 go. A failed deletion is
    // ignored, since the new count already keeps readers from reaching them.
    for (DWORD stale = n + 1; stale <= old; ++stale) {
        DeleteEntry(s, stale);
    }
    return TRUE;
}

// Leaves bChanged alone: the loaders use it to build a list that counts as unchanged, and the
// functions that add a node set the flag themselves.
template <class List, class Node>
void Append(List* list, Node* node)
{
    node->pPrev = list->pTail;
    node->pNext = nullptr;
    if (list->pTail) {
        list->pTail->pNext = node;
    } else {
        list->pHead = node;
    }
    list->pTail = node;
}

// Unlinks and frees a node of the list (the list then counts as changed); FALSE for one not in it.
template <class List, class Node>
BOOL Unlink(List* list, Node* node)
{
    if (!list || !node) {
        return FALSE;
    }
    // The node is looked up by address before its links are read, so a pointer that is not in this
    // list is never followed. After a successful call the node's memory is gone and callers must
    // drop their pointers to it.
    Node* at = list->pHead;
    while (at && at != node) {
        at = at->pNext;
    }
    if (!at) {
        return FALSE;
    }
    (node->pPrev ? node->pPrev->pNext : list->pHead) = node->pNext;
    (node->pNext ? node->pNext->pPrev : list->pTail) = node->pPrev;
    delete node;
    list->bChanged = 1;
    return TRUE;
}

template <class List>
DWORD CountNodes(const List* list)
{
    DWORD n = 0;
    for (const auto* node = list ? list->pHead : nullptr; node; node = node->pNext) {
        ++n;
    }
    return n;
}

// Takes the nodes off the head one by one, reading pNext before each delete. The list owns its
// key, which is closed here; it is null in settings file mode and for the outer list of device
// mode.
template <class List>
BOOL FreeNodes(List* list)
{
    if (!list) {
        return TRUE;
    }
    while (auto* node = list->pHead) {
        list->pHead = node->pNext;
        delete node;
    }
    if (list->hKey) {
        RegCloseKey(list->hKey);
    }
    delete list;
    return TRUE;
}

// A path over 519 characters is refused rather than cut, because a cut path would name another
// file. The new node is zeroed and linked to nothing until Append.
OvlFormNode* NewFormNode(LPCWSTR path)
{
    if (!path || TextLengthW(path, kOvlPathChars + 1) > kOvlPathChars) {
        return nullptr;
    }
    auto* node = new (std::nothrow) OvlFormNode{};
    if (node) {
        CopyWideTextCut(node->szPath, std::size(node->szPath), path, kOvlPathChars);
    }
    return node;
}

// ---------------------------------------------------------------- device entries

bool IsLetter(WCHAR c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// The decimal value of a kind text as the stored form has it: an optional sign and digits.
LONG KindValue(const WCHAR* text)
{
    int64_t value = 0;
    bool negative = false;
    if (*text == u'-' || *text == u'+') {
        negative = *text++ == u'-';
    }
    for (; *text >= u'0' && *text <= u'9'; ++text) {
        value = value * 10 + (*text - u'0');
        // Held at the limit after each digit, so a long run of digits cannot overflow the 64-bit
        // value: "99999999999" gives 2147483647, and with a minus sign -2147483647. A text without
        // digits gives 0.
        if (value > 0x7FFFFFFF) {
            value = 0x7FFFFFFF;
        }
    }
    return static_cast<LONG>(negative ? -value : value);
}

// Converts the whole text first and cuts afterwards, so the field's limit is applied to ANSI bytes
// and not to wide characters. The buffer allows two bytes for each character of a part.
void ToAnsiField(const WCHAR* text, CHAR* field, size_t fieldBytes)
{
    CHAR ansi[2 * kDevEntryChars + 2] = {};
    WideCharToMultiByte(CP_ACP, 0, text, -1, ansi, sizeof ansi - 1, nullptr, nullptr);
    SetFieldTextA(field, fieldBytes, ansi, TextCut::Characters);
}

}  // namespace

// ---------------------------------------------------------------- the store's key

BOOL OpenOvlStore(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, BOOL allowIni, BOOL create, OvlStore* out)
{
    if (!out) {
        return FALSE;
    }
    *out = OvlStore{};
    // The store has been reset by now, so a failure from here on leaves a null key that
    // CloseOvlStore accepts.
    if (!vendor || !printerName || !driverName) {
        return FALSE;
    }
    // Nothing is opened in this mode: the store is just a file path and a section name, and hKey
    // stays null.
    if (allowIni && GetOSVersionClass() == 0) {
        WCHAR windows[MAX_PATH] = {};
        const UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
        // The 12 characters are the 11 of "\VXFORM.INI" and the terminator. A length of 247 still
        // fits in MAX_PATH; a folder longer than that is refused.
        if (n == 0 || n >= MAX_PATH - 12) {
            return FALSE;
        }
        // A Windows folder that is the root of a drive already ends in a backslash, and a second
        // one must not be added.
        const bool slash = windows[n - 1] == u'\\';
        wnsprintfW(out->szIniPath, MAX_PATH, slash ? u"%sVXFORM.INI" : u"%s\\VXFORM.INI", windows);
        CopyWideTextCut(out->szIniSection, MAX_PATH, printerName, MAX_PATH - 1);
        out->bIniMode = 1;
        return TRUE;
    }
    // A backslash separates keys in a registry path, so the leading ones would make empty levels.
    // "\\server\printer" becomes "server\printer", which puts the printer's key one level below
    // one for the server.
    while (*printerName == u'\\') {
        ++printerName;
    }
    WCHAR keyPath[3 * MAX_PATH];
    const int n = wnsprintfW(keyPath, 3 * MAX_PATH, u"Software\\%s\\%s\\%s", vendor, driverName, printerName);
    // A path that was cut would open the key of another name, so one that fills the buffer counts
    // as a failure.
    if (n <= 0 || n + 1 >= 3 * MAX_PATH) {
        return FALSE;
    }
    return OpenCurrentUserKey(create, keyPath, &out->hKey) == ERROR_SUCCESS;
}

// Clears the handle, so a second call does nothing. The list loaders below do not call this: their
// list keeps the key.
void CloseOvlStore(OvlStore* store)
{
    if (store && store->hKey) {
        RegCloseKey(store->hKey);
        store->hKey = nullptr;
    }
}

BOOL ReadOvlStoreEntry(const OvlStore& store, DWORD n, LPWSTR out, DWORD cch)
{
    // ReadEntry computes cch - 1, which would wrap around for 0 and leave no room for text for 1;
    // both are turned away here.
    return out && cch > 1 && ReadEntry(store, n, out, cch);
}

// ---------------------------------------------------------------- form files

OvlFormNode* GetOvlFormListHead(const OvlFormList* list) { return list ? list->pHead : nullptr; }

DWORD CountOvlForms(const OvlFormList* list) { return CountNodes(list); }

// Index 0 is the head and index 2 is two steps on. When the list ends first, the loop stops with a
// null pointer, which is then the result.
OvlFormNode* GetOvlFormAt(const OvlFormList* list, LONG index)
{
    OvlFormNode* f = index < 0 ? nullptr : GetOvlFormListHead(list);
    for (; f && index > 0; --index) {
        f = f->pNext;
    }
    return f;
}

LONG OvlFormIndexOf(const OvlFormList* list, const OvlFormNode* node)
{
    LONG i = 0;
    for (const OvlFormNode* f = GetOvlFormListHead(list); f; f = f->pNext, ++i) {
        if (f == node) {
            return i;
        }
    }
    return -1;
}

// Compares the path texts only, so two spellings of the same file, such as a drive letter and a
// network path, count as different.
OvlFormNode* FindOvlFormByPath(const OvlFormList* list, LPCWSTR path)
{
    for (OvlFormNode* f = GetOvlFormListHead(list); f && path; f = f->pNext) {
        if (lstrcmpiW(f->szPath, path) == 0) {
            return f;
        }
    }
    return nullptr;
}

BOOL IsOvlFormFile(LPCWSTR path, BYTE* buffer, DWORD size)
{
    if (!path || !buffer || !path[0] || size < 4 || size > kVfoHeaderBytes) {
        return FALSE;
    }
    // The header, and what the last whole check of this very file found: listing never reads a
    // form whole.
    FormHead head;
    if (ReadFormHead(path, GetVendorName(), &head, nullptr) != FormRefusal::None) {
        // The error is saved before logging, which may change it, and put back for the caller. A
        // missing file is an ordinary case for a listed form and is not logged.
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
            LogFileProblem(path, head.reason, "it is not taken as an overlay form");
        }
        SetLastError(error);
        return FALSE;
    }
    std::memcpy(buffer, head.header.bytes, size);
    return TRUE;
}

BOOL CheckOvlFormFileWhole(LPCWSTR path, WCHAR (&reason)[kFileProblemChars])
{
    reason[0] = 0;
    FormFile form;
    if (!path ||
        ReadFormFile(path, GetVendorName(), &form, "it is not taken as an overlay form") != FormRefusal::None) {
        lstrcpynW(reason, path ? form.reason : u"no file named", kFileProblemChars);
        return FALSE;
    }
    return TRUE;
}

// The header is read into a local and the node made before the list is touched, so a refused file
// or a lack of memory leaves the list and its flag as they were.
OvlFormNode* AddOvlFormFile(OvlFormList* list, LPCWSTR path)
{
    VFOHEADER header{};
    if (!list || !IsOvlFormFile(path, header.bytes, kVfoHeaderBytes)) {
        return nullptr;
    }
    OvlFormNode* node = NewFormNode(path);
    if (!node) {
        return nullptr;
    }
    node->header = header;
    node->bAvailable = 1;
    Append(list, node);
    list->bChanged = 1;
    return node;
}

BOOL RemoveOvlFormNode(OvlFormList* list, OvlFormNode* node) { return Unlink(list, node); }

OvlFormList* LoadOvlFormList(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName)
{
    auto* list = new (std::nothrow) OvlFormList{};
    if (!list) {
        return nullptr;
    }
    OvlStore store;
    // The key is created even though this only reads, because the same handle later serves
    // SaveOvlFormList.
    if (!OpenOvlStore(vendor, printerName, driverName, TRUE, TRUE, &store)) {
        delete list;
        return nullptr;
    }
    list->bIniMode = store.bIniMode;
    list->hKey = store.hKey;
    lstrcpynW(list->szIniPath, store.szIniPath, MAX_PATH);
    lstrcpynW(list->szIniSection, store.szIniSection, MAX_PATH);
    const DWORD count = ReadCount(store);
    // Two characters over the limit: ReadEntry keeps one back, which leaves 520 for a path of 519
    // and its stored terminator.
    WCHAR path[kOvlPathChars + 2];
    for (DWORD n = 1; n <= count; ++n) {
        // A registry entry that holds an empty string reads successfully, hence the separate test
        // for an empty path.
        if (!ReadEntry(store, n, path, static_cast<DWORD>(std::size(path))) || !path[0]) {
            continue;
        }
        OvlFormNode* node = NewFormNode(path);
        if (!node) {
            continue;
        }
        // A file out of reach keeps its entry (and its number), shown as unavailable.
        node->bAvailable = IsOvlFormFile(path, node->header.bytes, kVfoHeaderBytes);
        if (!node->bAvailable) {
            node->header = VFOHEADER{};
        }
        Append(list, node);
    }
    return list;
}

BOOL SaveOvlFormList(OvlFormList* list)
{
    if (!list) {
        return FALSE;
    }
    // Rebuilt from the list's own fields and only borrowing its key. It must not be closed here,
    // as the list needs the key for its next save.
    OvlStore store;
    store.bIniMode = list->bIniMode;
    store.hKey = list->hKey;
    lstrcpynW(store.szIniPath, list->szIniPath, MAX_PATH);
    lstrcpynW(store.szIniSection, list->szIniSection, MAX_PATH);
    // Availability plays no part here: a form whose file is out of reach is written like the
    // others, which is how it keeps its entry.
    const BOOL ok = SaveEntries(store, list->pHead, [](const OvlFormNode* f, WCHAR* out, DWORD cch) {
        lstrcpynW(out, f->szPath, static_cast<int>(cch));
        return f->szPath[0] != 0;
    });
    // After a failure the flag stays set, so the next SaveSheetOvlList tries again.
    if (ok) {
        list->bChanged = 0;
    }
    return ok;
}

// The device list has to go first, since FreeNodes deletes the structure that points to it.
BOOL FreeOvlFormList(OvlFormList* list)
{
    if (list) {
        FreeDevOvlList(list->pDevOvls);
    }
    return FreeNodes(list);
}

OvlFormList* LoadSheetOvlList(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, BOOL fileMode)
{
    if (fileMode) {
        return LoadOvlFormList(vendor, printerName, driverName);
    }
    // In device mode this outer list has no key and no nodes; the open key belongs to pDevOvls.
    auto* list = new (std::nothrow) OvlFormList{};
    if (list && !(list->pDevOvls = LoadDevOvlList(vendor, printerName, driverName))) {
        delete list;
        return nullptr;
    }
    return list;
}

BOOL SaveSheetOvlList(OvlFormList* list)
{
    if (!list) {
        return FALSE;
    }
    BOOL ok = TRUE;
    // A list with pDevOvls has a null key of its own, so the form save must not run for it. When
    // nothing has changed, the store is not touched and the result is TRUE.
    if (list->bChanged && !list->pDevOvls) {
        ok = SaveOvlFormList(list);
    }
    if (list->pDevOvls && list->pDevOvls->bChanged) {
        // The save stands to the left of "&& ok" so that it runs whatever ok holds, while an
        // earlier failure still shows in the result.
        ok = SaveDevOvlList(list->pDevOvls) && ok;
    }
    return ok;
}

// ---------------------------------------------------------------- device overlays

DevOvlNode* GetDevOvlListHead(const DevOvlList* list) { return list ? list->pHead : nullptr; }

DWORD CountDevOvls(const DevOvlList* list) { return CountNodes(list); }

DevOvlNode* GetTakenDevOvlAt(const DevOvlList* list, LONG index)
{
    for (DevOvlNode* d = index < 0 ? nullptr : GetDevOvlListHead(list); d; d = d->pNext) {
        // The index goes down only at taken nodes, because the right side is not evaluated for
        // others. With nodes taken, not taken, taken, index 1 passes the first, skips the second
        // and returns the third.
        if (d->bTaken && index-- == 0) {
            return d;
        }
    }
    return nullptr;
}

// Identity is the id together with the kind, so the same id at two locations makes two nodes.
DevOvlNode* FindDevOvl(const DevOvlList* list, LPCSTR id, LONG kind)
{
    for (DevOvlNode* d = GetDevOvlListHead(list); d && id; d = d->pNext) {
        if (d->nKind == kind && lstrcmpiA(d->szId, id) == 0) {
            return d;
        }
    }
    return nullptr;
}

// Splits at the commas that are not escaped: "A.OVL,Big\, red,2" gives the id "A.OVL", the name
// "Big, red" and the kind 2. Parts that are missing come out empty, and an empty kind text gives
// 0.
void ParseDevOvlEntry(LPCWSTR text, CHAR (&id)[16], CHAR (&name)[64], LONG* kind)
{
    WCHAR part[3][kDevEntryChars] = {};
    const WCHAR* c = text ? text : u"";
    for (int p = 0; p < 3; ++p) {
        DWORD n = 0;
        while (*c && *c != u',') {
            // Names are written with "," and "\" escaped; any other backslash is an ordinary character.
            if (p == 1 && *c == u'\\' && (c[1] == u',' || c[1] == u'\\')) {
                ++c;
            }
            // Characters past the limit are dropped but still scanned, so the next part starts
            // after its comma all the same.
            if (n + 1 < kDevEntryChars) {
                part[p][n++] = *c;
            }
            ++c;
        }
        if (*c == u',') {
            ++c;
        } else {
            break;
        }
    }
    ToAnsiField(part[0], id, sizeof id);
    ToAnsiField(part[1], name, sizeof name);
    if (kind && !IsLetter(part[2][0])) {
        *kind = KindValue(part[2]);
    }
}

// Does the reverse of ParseDevOvlEntry, so a change to the separator or the escaping has to be
// made in both.
void FormatDevOvlEntry(const DevOvlNode* node, LPWSTR out, DWORD cch)
{
    if (!out || cch == 0) {
        return;
    }
    out[0] = 0;
    if (!node) {
        return;
    }
    WCHAR id[32] = {};
    WCHAR name[80] = {};
    // With an explicit length the conversion writes no terminator. The zeroed arrays and the
    // limits of 31 and 79 characters provide it.
    MultiByteToWideChar(CP_ACP, 0, node->szId, static_cast<int>(FieldTextLengthA(node->szId, sizeof node->szId)), id,
                        31);
    MultiByteToWideChar(CP_ACP, 0, node->szName, static_cast<int>(FieldTextLengthA(node->szName, sizeof node->szName)),
                        name, 79);
    // Twice the size of the name, for the case that each character needs a backslash: 79
    // characters become 158 and the terminator still fits.
    WCHAR escaped[2 * std::size(name)] = {};
    DWORD n = 0;
    for (const WCHAR* c = name; *c; ++c) {
        if (*c == u',' || *c == u'\\') {
            escaped[n++] = u'\\';
        }
        escaped[n++] = *c;
    }
    wnsprintfW(out, static_cast<int>(cch), u"%s,%s,%d", id, escaped, node->nKind);
}

DevOvlList* LoadDevOvlList(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName)
{
    auto* list = new (std::nothrow) DevOvlList{};
    if (!list) {
        return nullptr;
    }
    OvlStore store;
    // Device overlays pass FALSE for the settings file, so they live in the registry on every
    // system.
    if (!OpenOvlStore(vendor, printerName, driverName, FALSE, TRUE, &store)) {
        delete list;
        return nullptr;
    }
    list->hKey = store.hKey;
    const DWORD count = ReadCount(store);
    // Declared outside the loop on purpose of its value: an entry whose kind text begins with a
    // letter takes the kind of the entry parsed before it, or 0 when there was none.
    LONG kind = 0;
    WCHAR text[kDevEntryChars + 1];
    for (DWORD n = 1; n <= count; ++n) {
        if (!ReadEntry(store, n, text, static_cast<DWORD>(std::size(text)))) {
            continue;
        }
        CHAR id[16];
        CHAR name[64];
        ParseDevOvlEntry(text, id, name, &kind);
        if (FindDevOvl(list, id, kind)) {
            continue;
        }
        auto* node = new (std::nothrow) DevOvlNode{};
        if (!node) {
            continue;
        }
        std::memcpy(node->szId, id, sizeof id);
        std::memcpy(node->szName, name, sizeof name);
        node->nKind = kind;
        // Being in the store is what marks an overlay as taken; bFound stays 0 until a query
        // reports it.
        node->bTaken = 1;
        Append(list, node);
    }
    return list;
}

BOOL SaveDevOvlList(DevOvlList* list)
{
    if (!list) {
        return FALSE;
    }
    OvlStore store;
    store.hKey = list->hKey;
    const BOOL ok = SaveEntries(store, list->pHead, [](const DevOvlNode* d, WCHAR* out, DWORD cch) {
        // Overlays that were only reported by the device stay out of the store and use up no entry
        // number.
        if (!d->bTaken) {
            return false;
        }
        // Keeps the text to 259 characters and a terminator, the most that LoadDevOvlList reads
        // back with its buffer of 261.
        FormatDevOvlEntry(d, out, cch < kDevEntryChars ? cch : kDevEntryChars);
        return true;
    });
    if (ok) {
        list->bChanged = 0;
    }
    return ok;
}

BOOL FreeDevOvlList(DevOvlList* list) { return FreeNodes(list); }

DevOvlNode* AddDevOvlNode(DevOvlList* list, LPCSTR id, LONG kind)
{
    if (!list) {
        return nullptr;
    }
    // The id is cut before the search, because the nodes hold cut ids; an uncut long id would miss
    // its own node and be added twice.
    CHAR cut[16] = {};
    SetFieldTextA(cut, sizeof cut, id, TextCut::Characters);
    if (id && FindDevOvl(list, cut, kind)) {
        return nullptr;
    }
    auto* node = new (std::nothrow) DevOvlNode{};
    if (!node) {
        return nullptr;
    }
    std::memcpy(node->szId, cut, sizeof cut);
    node->nKind = kind;
    Append(list, node);
    // The flag follows adding and removing here. The new node is not taken, so a save writes it
    // only after the caller sets bTaken.
    list->bChanged = 1;
    return node;
}

BOOL RemoveDevOvlNode(DevOvlList* list, DevOvlNode* node) { return Unlink(list, node); }

void PruneDevOvlList(DevOvlList* list)
{
    for (DevOvlNode* d = GetDevOvlListHead(list); d;) {
        // Read before the removal, which frees d.
        DevOvlNode* next = d->pNext;
        if (d->bFound && !d->bTaken) {
            RemoveDevOvlNode(list, d);
        }
        d = next;
    }
}

// Asks in steps, each a condition for the next: the three functions, the port's address, the model
// check, then the request. A return at any of them comes before the list is touched.
void QueryDeviceOverlays(DevOvlList* list, LPCWSTR printerName)
{
    auto isModelOK = GetDevProcFn<PfnMIB_IsModelOK>(DPS_MIB_IsModelOK);
    auto request = GetDevProcFn<PfnMIB_OverlayRequest>(DPS_MIB_OverlayRequest);
    auto release = GetDevProcFn<PfnMIB_FreeInfo>(DPS_MIB_FreeOverlayInfo);
    CHAR address[64] = {};
    DWORD needed = 0;
    if (!list || !printerName || !isModelOK || !request || !release ||
        !GetPrinterPortAddress(printerName, address, sizeof address, &needed) || !address[0]) {
        return;
    }
    address[sizeof address - 1] = 0;
    if (!isModelOK(address)) {
        return;
    }
    OVLINFO* info = request(address, 1);
    if (!info) {
        return;
    }
    // The device's own count is bounded before it is used as the limit of the loop.
    const DWORD count = info->count < kMaxOvlEntries ? info->count : kMaxOvlEntries;
    for (DWORD i = 0; i < count && info->items; ++i) {
        const OVLITEM& item = info->items[i];
        CHAR id[16] = {};
        // One byte longer than the field, so that a location filling the whole field still gets a
        // terminator.
        CHAR location[sizeof item.location + 1] = {};
        // The device's id must be a short file name whole: one that would be cut is refused.
        if (!SetFieldTextA(id, sizeof id, item.name[sizeof item.name - 1] ? "" : item.name) || !id[0]) {
            continue;
        }
        WCHAR wide[32] = {};
        MultiByteToWideChar(CP_ACP, 0, id, -1, wide, 31);
        if (!IsValid83FileName(wide)) {
            continue;
        }
        GetFieldTextA(item.location, sizeof item.location, location, sizeof location);
        // Starts at 0 for each item, so a location that the lookup does not set leaves the kind at
        // 0 and not at that of the item before.
        LONG kind = 0;
        GetOvlLocationIdByName(location, &kind);
        // A known overlay keeps its stored name and its taken mark, and bChanged is not set, since
        // bFound is never stored.
        if (DevOvlNode* known = FindDevOvl(list, id, kind)) {
            known->bFound = 1;
            continue;
        }
        // Duplicates were ruled out just above, so a null here means that memory ran out, and the
        // item is passed over.
        if (DevOvlNode* node = AddDevOvlNode(list, id, kind)) {
            node->bFound = 1;
            GetFieldTextA(item.second, sizeof item.second, node->szName, sizeof node->szName);
        }
    }
    // The loop leaves items with continue and never returns, so the device's data is released on
    // each path that obtained it.
    release(info);
}
