/*
 * Reads the three command tables out of the VPD file and answers lookups in them. A load follows
 * file offsets from section to entry block to command to item chain and copies the texts to the
 * heap, so the file is closed again before anyone looks anything up. Lookups go from Pjl_GetTable
 * to Pjl_FindCommand to Pjl_FindItem, and Pjl_UnescapeText turns the found text into bytes. The
 * tables are shared by the registered users, so a pointer into them must not be kept past the last
 * user's free.
 */
#include "drender/job/pjl_templates.h"

#include <cstring>
#include <mutex>
#include <new>
#include <set>

#include "common/system/key_compare.h"
#include "common/system/module_path.h"
#include "drender/ddi/render_model.h"
#include "drender/job/pjl_crypt.h"
#include "drender/job/pjl_header.h"

namespace {

// Indexed by PjlTable: the order here must stay that of the enumerators, since the load stores
// section i in g_tables[i].
constexpr const char* kSectionNames[] = {"BeginPage", "PJL_StartCommand", "PJL_EndCommand"};
// Both limits cap counts read from the file before they size an allocation.
constexpr DWORD kMaxCommands = 4096;
constexpr DWORD kMaxItems = 4096;

// Guards g_tables and g_users. The file itself is read without it, so the lock is held only for
// registering and for swapping the tables in.
std::mutex g_lock;
PJLTEMPLATE* g_tables[3] = {};
// The PDEVs whose documents use the tables: read when the first starts, freed when the last ends or
// goes away, so that one device context's end does not take them from another's job.
std::set<const void*> g_users;

void FreeTable(PJLTEMPLATE* t)
{
    // Stops at the first row without a name. That works because a table is allocated zeroed with
    // one row more than it can fill.
    for (PJLTEMPLATE* r = t; r && r->szName[0]; ++r) {
        delete[] r->pItems;
    }
    delete[] t;
}

template <typename T>
bool ReadAt(VPDFILE* vf, DWORD offset, T* out)
{
    // Zeroing first leaves no stale bytes after a short read. Offset 0 counts as absent and fails.
    std::memset(out, 0, sizeof *out);
    return offset != 0 && Vpd_Read(vf, out, sizeof *out, offset) == static_cast<int>(sizeof *out);
}

PJLTEMPLATEITEM* ReadItems(VPDFILE* vf, const VPDCOMMAND& cmd)
{
    const DWORD count = cmd.dwCount < kMaxItems ? cmd.dwCount : kMaxItems;
    auto* items = new (std::nothrow) PJLTEMPLATEITEM[count + 1]();
    if (!items) {
        return nullptr;
    }
    DWORD at = cmd.dwFirst;
    for (DWORD i = 0; i < count; ++i) {
        VPDTEMPLATEITEM item;
        if (!ReadAt(vf, at, &item)) {
            break;
        }
        std::memcpy(items[i].szKey, item.szKey, 31);
        // A text of 512 bytes or more is cut to 511, which keeps room for the terminator.
        DWORD length = item.dwLength < sizeof items[i].szText ? item.dwLength : sizeof items[i].szText - 1;
        if (length > 0 && item.dwText) {
            const int got = Vpd_Read(vf, items[i].szText, length, item.dwText);
            items[i].szText[got > 0 ? got : 0] = 0;
        }
        items[i].szText[sizeof items[i].szText - 1] = 0;
        // The chain may only move forward in the file. An item at 400 naming 400 or 380 as its
        // successor ends the list, so a chain cannot loop.
        if (item.dwNextItem <= at) {
            break;
        }
        at = item.dwNextItem;
    }
    return items;
}

PJLTEMPLATE* ReadSection(VPDFILE* vf, DWORD section)
{
    VPDENTRYBLOCK block;
    if (!ReadAt(vf, section + sizeof(VPDSHORTSECTION), &block)) {
        return nullptr;
    }
    const DWORD count = block.dwCount < kMaxCommands ? block.dwCount : kMaxCommands;
    auto* table = new (std::nothrow) PJLTEMPLATE[count + 1]();
    if (!table) {
        return nullptr;
    }
    // Counts the rows filled, not the entries read. A skipped entry must leave no gap, because
    // lookups and FreeTable end at the first empty name.
    DWORD rows = 0;
    for (DWORD i = 0; i < count; ++i) {
        DWORD entry = 0;
        VPDCOMMAND cmd;
        if (!ReadAt(vf, block.dwEntryArray + i * 4, &entry) || !ReadAt(vf, entry, &cmd) || !cmd.szName[0]) {
            continue;
        }
        std::memcpy(table[rows].szName, cmd.szName, 31);
        table[rows].pItems = ReadItems(vf, cmd);
        ++rows;
    }
    return table;
}

}  // namespace

DWORD Pjl_FindSection(VPDFILE* vf, LPCSTR name)
{
    VPDHEADER header;
    if (!vf || !name || Vpd_Read(vf, &header, sizeof header, 0) != static_cast<int>(sizeof header)) {
        return 0;
    }
    DWORD at = 8;
    while (at != 0 && at < header.dwSectionEnd) {
        VPDSHORTSECTION s;
        if (!ReadAt(vf, at, &s)) {
            return 0;
        }
        s.szName[sizeof s.szName - 1] = 0;
        if (SameKeyNoCase(s.szName, name)) {
            return at;
        }
        if (s.dwNextSection <= at) {
            return 0;
        }
        at = s.dwNextSection;
    }
    return 0;
}

void Pjl_LoadTemplates(const void* user)
{
    {
        std::lock_guard<std::mutex> hold(g_lock);
        const bool first = g_users.empty();
        g_users.insert(user);
        if (!first) {
            return;
        }
    }
    WCHAR path[MAX_PATH];
    // Without a path or a file `vf` stays null, the three tables stay null, and the colour-setting
    // commands are still loaded.
    VPDFILE* vf = BuildModuleDirPath(GetRenderModule(), u"ZUNTAR_M.VPD", path, MAX_PATH) ? Vpd_Open(path) : nullptr;
    PJLTEMPLATE* tables[3] = {};
    for (int i = 0; vf && i < 3; ++i) {
        const DWORD section = Pjl_FindSection(vf, kSectionNames[i]);
        tables[i] = section ? ReadSection(vf, section) : nullptr;
    }
    if (vf) {
        Pjl_LoadEncryptionIds(vf);
    }
    Vpd_Close(vf);
    Pjl_LoadColorSettingCommands();
    std::lock_guard<std::mutex> hold(g_lock);
    for (int i = 0; i < 3; ++i) {
        FreeTable(g_tables[i]);
        g_tables[i] = tables[i];
    }
}

void Pjl_FreeTemplates(const void* user)
{
    std::lock_guard<std::mutex> hold(g_lock);
    // The set holds a user once however often it loaded, so one free releases it.
    if (g_users.erase(user) == 0 || !g_users.empty()) {
        return;
    }
    for (PJLTEMPLATE*& t : g_tables) {
        FreeTable(t);
        t = nullptr;
    }
    Pjl_FreeColorSettingCommands();
}

const PJLTEMPLATE* Pjl_GetTable(PjlTable table)
{
    // The lock covers fetching the pointer, not its use: the caller must be a registered user
    // while it reads the table.
    std::lock_guard<std::mutex> hold(g_lock);
    return g_tables[table];
}

const PJLTEMPLATEITEM* Pjl_FindCommand(const PJLTEMPLATE* table, LPCSTR name)
{
    for (const PJLTEMPLATE* r = table; r && r->szName[0]; ++r) {
        if (SameKeyExact(r->szName, name)) {
            return r->pItems;
        }
    }
    return nullptr;
}

int Pjl_FindItem(const PJLTEMPLATEITEM* items, LPCSTR key)
{
    // For null `items` the result is 0, so the caller has to test the pointer before it indexes.
    int i = 0;
    for (; items && items[i].szKey[0]; ++i) {
        if (SameKeyExact(items[i].szKey, key)) {
            return i;
        }
    }
    return i;
}

DWORD Pjl_UnescapeText(LPCSTR text, BYTE* out, DWORD capacity)
{
    if (!text || !out) {
        return 0;
    }
    const char* p = text;
    if (*p == '"') {
        ++p;
    }
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return 0;
    };
    DWORD n = 0;
    // Ends at the closing quote, the end of the text or a full buffer. For example "A\x42\n" in
    // quotes gives the three bytes 0x41, 0x42 and 0x0A, and \" gives a plain quote without ending
    // the text.
    while (*p && *p != '"' && n < capacity) {
        char c = *p++;
        if (c == '\\' && *p) {
            const char e = *p++;
            switch (e) {
            case 'n':
                c = '\n';
                break;
            case 'r':
                c = '\r';
                break;
            case 'x': {
                int v = 0;
                for (int k = 0; k < 2 && *p; ++k) {
                    v = v * 16 + hex(*p++);
                }
                c = static_cast<char>(v);
                break;
            }
            default:
                c = e;
                break;
            }
        }
        out[n++] = static_cast<BYTE>(c);
    }
    return n;
}
