/*
 * Fills one process-wide table, g_snmp, with the SNMP functions to call: those of the two system
 * libraries or this library's own. Snmp_BindFunctions has to succeed before GetSnmpFunctions
 * returns a table. The pointer it returns leads into g_snmp itself, so Snmp_UnbindFunctions
 * empties the slots for every holder. Library handles stay set only while the system's functions
 * are in use, and IsSnmpSystemBound relies on that.
 */
#include "ddproc/snmp/snmp_binding.h"

#include <string>

#include "ddproc/snmp/snmp_manager.h"

namespace {

struct SnmpBinding {
    SnmpFunctions fn;
    HMODULE mgmtApi;
    HMODULE snmpApi;
    bool bound;
};

SnmpBinding g_snmp = {};

template <class Fn>
bool Take(HMODULE lib, const char* name, Fn& slot)
{
    slot = reinterpret_cast<Fn>(GetProcAddress(lib, name));
    return slot != nullptr;
}

void FreeLibraries()
{
    if (g_snmp.mgmtApi) {
        FreeLibrary(g_snmp.mgmtApi);
    }
    if (g_snmp.snmpApi) {
        FreeLibrary(g_snmp.snmpApi);
    }
    // Nulling the handles keeps a second call from freeing them again and makes IsSnmpSystemBound
    // report FALSE.
    g_snmp.mgmtApi = nullptr;
    g_snmp.snmpApi = nullptr;
}

}  // namespace

BOOL Snmp_BindFunctions()
{
    if (g_snmp.bound) {
        return TRUE;
    }
    OSVERSIONINFOW v{};
    v.dwOSVersionInfoSize = sizeof v;
    const bool nt = GetVersionExW(&v) && v.dwPlatformId == VER_PLATFORM_WIN32_NT;
    if (nt) {
        g_snmp.mgmtApi = LoadSystemLibrary(u"MGMTAPI.DLL");
        g_snmp.snmpApi = LoadSystemLibrary(u"SNMPAPI.DLL");
    }
    if (g_snmp.mgmtApi && g_snmp.snmpApi) {
        SnmpFunctions& f = g_snmp.fn;
        HMODULE u = g_snmp.snmpApi;
        HMODULE m = g_snmp.mgmtApi;
        bool all = Take(u, "SnmpUtilMemAlloc", f.memAlloc) && Take(u, "SnmpUtilMemFree", f.memFree) &&
                   Take(u, "SnmpUtilOidFree", f.oidFree) && Take(u, "SnmpUtilVarBindFree", f.varBindFree) &&
                   Take(u, "SnmpUtilVarBindListFree", f.varBindListFree) && Take(m, "SnmpMgrOpen", f.mgrOpen) &&
                   Take(m, "SnmpMgrClose", f.mgrClose) && Take(m, "SnmpMgrRequest", f.mgrRequest);
        if (all) {
            if (v.dwMajorVersion >= 5) {
                all = Take(m, "SnmpMgrStrToOid", f.strToOid);
            } else {
                f.strToOid = &Snmp_StrToOid;
            }
        }
        // The chain of Take calls stops at the first missing export, which leaves the table partly
        // filled, so it is reset as a whole. bound stays false, and a later call tries again.
        if (!all) {
            FreeLibraries();
            g_snmp.fn = SnmpFunctions{};
            return FALSE;
        }
        g_snmp.bound = true;
        return TRUE;
    }
    // Either library missing: the own manager, and no system library kept.
    FreeLibraries();
    g_snmp.fn =
        SnmpFunctions{&Snmp_MemAlloc, &Snmp_MemFree,  &Snmp_OidFree,    &Snmp_VarBindFree, &Snmp_VarBindListFree,
                      &Snmp_MgrOpen,  &Snmp_MgrClose, &Snmp_MgrRequest, &Snmp_StrToOid};
    g_snmp.bound = true;
    return TRUE;
}

void Snmp_UnbindFunctions()
{
    FreeLibraries();
    g_snmp.fn = SnmpFunctions{};
    g_snmp.bound = false;
}

const SnmpFunctions* GetSnmpFunctions()
{
    const SnmpFunctions& f = g_snmp.fn;
    const bool all = f.memAlloc && f.memFree && f.oidFree && f.varBindFree && f.varBindListFree && f.mgrOpen &&
                     f.mgrClose && f.mgrRequest && f.strToOid;
    return all ? &f : nullptr;
}

BOOL IsSnmpSystemBound() { return g_snmp.bound && g_snmp.mgmtApi != nullptr; }

HMODULE LoadSystemLibrary(LPCWSTR fileName)
{
    WCHAR path[MAX_PATH];
    const UINT n = GetSystemDirectoryW(path, MAX_PATH);
    // On success n excludes the terminator. For a buffer that is too small it is the size needed,
    // and path cannot be used.
    if (n == 0 || n >= MAX_PATH) {
        return nullptr;
    }
    std::u16string full(path, n);
    full += u"\\";
    full += fileName;
    // The strict comparison leaves room for the terminator within MAX_PATH. A full path keeps
    // LoadLibraryW from searching other directories for the file.
    return full.size() < MAX_PATH ? LoadLibraryW(full.c_str()) : nullptr;
}
