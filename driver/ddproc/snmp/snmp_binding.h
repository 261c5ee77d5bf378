// The nine SNMP function slots that the device queries call: the system's SNMP management
// libraries (MGMTAPI.DLL and SNMPAPI.DLL of the system directory) where both are present, else the
// library's own manager (snmp_manager.h). Filled at process attach, emptied at detach.
#pragma once

#include "ddproc/snmp/snmp_records.h"

struct SnmpFunctions {
    LPVOID (*memAlloc)(UINT bytes);
    void (*memFree)(LPVOID block);
    void (*oidFree)(SNMPOID* oid);
    void (*varBindFree)(SNMPVARBIND* bind);
    void (*varBindListFree)(SNMPVARBINDLIST* list);
    LPSNMP_MGR_SESSION (*mgrOpen)(LPSTR agent, LPSTR community, INT timeout, INT retries);
    BOOL (*mgrClose)(LPSNMP_MGR_SESSION session);
    BOOL(*mgrRequest)
    (LPSNMP_MGR_SESSION session, BYTE pduType, SNMPVARBINDLIST* list, LONG* errorStatus, LONG* errorIndex);
    BOOL (*strToOid)(LPSTR text, SNMPOID* oid);
};

// Fills the slots (once; TRUE at once while bound). On the NT platform both system libraries are
// loaded from the system directory; when both load, every function is taken from them (the text
// parser from MGMTAPI.DLL on major version 5 or later, else the own one), and the first one missing
// frees both libraries and leaves the slots empty: FALSE. When either library is missing, or on
// another platform, the own manager fills all nine slots: TRUE.
BOOL Snmp_BindFunctions();
// Frees the system libraries and empties the slots.
void Snmp_UnbindFunctions();
// The slots when all nine are set, else null.
const SnmpFunctions* GetSnmpFunctions();
// Whether the slots hold the system libraries' functions.
BOOL IsSnmpSystemBound();

// A system library by its file name in the system directory (never by its bare name), or null.
HMODULE LoadSystemLibrary(LPCWSTR fileName);
