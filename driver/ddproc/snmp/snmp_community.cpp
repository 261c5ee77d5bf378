/*
 * Holds the read community in one process-wide buffer, which SetSnmpReadCommunity fills after
 * checking the text. GetSnmpReadCommunity returns that buffer itself, so a pointer taken earlier
 * shows later changes. LoadSnmpReadCommunity sets the default first, so each of its early returns
 * leaves the default in force.
 */
#include "ddproc/snmp/snmp_community.h"

#include <cstring>

#include "common/system/scoped_handle.h"

namespace {

char g_community[kSnmpCommunityChars + 1] = "kestra";

bool Valid(LPCSTR text)
{
    const size_t n = std::strlen(text);
    if (n == 0 || n > kSnmpCommunityChars) {
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        if (text[i] < 0x21 || text[i] > 0x7E) {
            return false;
        }
    }
    return true;
}

}  // namespace

LPSTR GetSnmpReadCommunity() { return g_community; }

BOOL SetSnmpReadCommunity(LPCSTR community)
{
    if (!community) {
        community = kDefaultSnmpReadCommunity;
    }
    if (!Valid(community)) {
        return FALSE;
    }
    std::memset(g_community, 0, sizeof g_community);
    std::memcpy(g_community, community, std::strlen(community));
    return TRUE;
}

void LoadSnmpReadCommunity()
{
    SetSnmpReadCommunity(nullptr);
    ScopedKey key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Zuntar\\ZUNTAR_D", 0, KEY_READ, key.put()) != ERROR_SUCCESS) {
        return;
    }
    WCHAR value[kSnmpCommunityChars + 2] = {};
    DWORD type = 0;
    // One WCHAR is held back and stays zero, so the text ends even when the stored data has no
    // terminator.
    DWORD size = sizeof(value) - sizeof(WCHAR);
    if (RegQueryValueExW(key.get(), u"SnmpReadCommunity", nullptr, &type, reinterpret_cast<BYTE*>(value), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ) {
        return;
    }
    char text[kSnmpCommunityChars + 2] = {};
    for (size_t i = 0; i <= kSnmpCommunityChars && value[i]; ++i) {
        // Checked before the cast, which would cut 0x0141 to 0x41, an acceptable letter A.
        if (value[i] > 0x7E) {
            return;
        }
        text[i] = static_cast<char>(value[i]);
    }
    SetSnmpReadCommunity(text);
}
