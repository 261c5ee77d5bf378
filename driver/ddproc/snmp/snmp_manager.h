// The library's own SNMP v1 manager: the nine entry points that stand in for the system's SNMP
// management libraries where those are missing, with the same signatures and records.
//
// A request is one GetRequest datagram over UDP to port 161 of the agent, sent again while no
// reply comes: the session's time-out (milliseconds, at least 1) is the wait after each send and
// its retry count the number of further sends (0 to 10 are taken; the caller's values are kept
// within that). Replies are untrusted input (ParseSnmpReply).
#pragma once

#include "ddproc/snmp/snmp_records.h"

// The last error of a request that had no reply after its last send.
constexpr DWORD kSnmpErrorNoResponse = 4102;
// The last error after five replies that carried another request id.
constexpr DWORD kSnmpErrorWrongIds = ERROR_PATH_NOT_FOUND;
// The last error of a request whose reply could not be received (the network refused the request
// or reported another error for it).
constexpr DWORD kSnmpErrorReceive = 0xFFFFFFFFu;
// Replies with another request id that a request drops before it fails.
constexpr int kSnmpMaxWrongIds = 5;
// Arcs and digits per arc that Snmp_StrToOid takes.
constexpr UINT kSnmpMaxTextArcs = 128;
constexpr int kSnmpMaxArcDigits = 15;

// A zero-filled LocalAlloc block; Snmp_MemFree frees one (null is ignored).
LPVOID Snmp_MemAlloc(UINT bytes);
void Snmp_MemFree(LPVOID block);
// Frees the arcs (when any) and zeroes the identifier.
void Snmp_OidFree(SNMPOID* oid);
// Frees the name's arcs and the value's bytes (types 0x04, 0x30, 0x40, 0x44 when dynamic) or arcs
// (0x06), zeroing what it frees; the value becomes NULL (0x05).
void Snmp_VarBindFree(SNMPVARBIND* bind);
// Every binding as above, then the array; pointer and count zeroed. A null array does nothing.
void Snmp_VarBindListFree(SNMPVARBINDLIST* list);
// A dotted text (".1.3.6.1" or "1.3.6.1") into a new arc array: digits collect into the current
// arc; a dot closes it (a leading dot opens the first arc only), so an empty arc counts 0. FALSE for
// any other character, fewer than two arcs, a first arc of 3 or more, a second of 40 or more, more
// than 128 arcs, an arc of more than 15 digits or one beyond 32 bits.
BOOL Snmp_StrToOid(LPSTR text, SNMPOID* oid);
// Opens a session with agent `agent` (dotted IPv4 address or host name) on UDP port 161; the
// community text is kept by pointer and must outlive the session. Null with the last error: 1 no
// memory, 30 a sockets version other than 1.1, or the sockets error.
LPSNMP_MGR_SESSION Snmp_MgrOpen(LPSTR agent, LPSTR community, INT timeout, INT retries);
// Closes the session (null does nothing). TRUE.
BOOL Snmp_MgrClose(LPSNMP_MGR_SESSION session);
// One request of PDU type `pduType` for the bindings of `list` (names with NULL values); the
// reply's value goes into the first binding, its error status and index into the pointers that are
// not null. The session's request id counts up first (257 for the first request). FALSE with the
// last error: the sockets error of a failed send; kSnmpErrorNoResponse; kSnmpErrorReceive for a
// failed receive; ERROR_ACCESS_DENIED for another community; kSnmpErrorWrongIds; ERROR_BAD_FORMAT for a
// malformed reply; ERROR_INVALID_PARAMETER for a null session or list.
BOOL Snmp_MgrRequest(LPSNMP_MGR_SESSION session, BYTE pduType, SNMPVARBINDLIST* list, LONG* errorStatus,
                     LONG* errorIndex);
