// The SNMP read community of the device queries: a setting of this library, "kestra" unless the
// machine's registry value HKEY_LOCAL_MACHINE "Software\Zuntar\ZUNTAR_D" "SnmpReadCommunity"
// (REG_SZ, 1 to 31 printable ASCII characters) names another one; read at process attach. SNMP
// v1 carries the community in clear text.
#pragma once

#include "winplat/windows.h"

constexpr char kDefaultSnmpReadCommunity[] = "kestra";
constexpr size_t kSnmpCommunityChars = 31;

// The community in force (a process-wide buffer that stays valid).
LPSTR GetSnmpReadCommunity();
// Sets the community for this process: 1 to 31 printable ASCII characters; FALSE (unchanged)
// otherwise. Null restores the default.
BOOL SetSnmpReadCommunity(LPCSTR community);
// The default, then the registry value when it holds a valid community.
void LoadSnmpReadCommunity();
