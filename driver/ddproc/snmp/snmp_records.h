// The SNMP records shared with the system's SNMP management libraries, with their 4-byte packing,
// so that memory made by either side can be freed by either side's free functions.
#pragma once

#include <cstddef>

#include "winplat/windows.h"

// BER tags of SNMP values.
enum SnmpTag : BYTE {
    kAsnInteger = 0x02,
    kAsnBitString = 0x03,
    kAsnOctetString = 0x04,
    kAsnNull = 0x05,
    kAsnObjectId = 0x06,
    kAsnSequence = 0x30,
    kAsnIpAddress = 0x40,
    kAsnCounter = 0x41,
    kAsnGauge = 0x42,
    kAsnTimeTicks = 0x43,
    kAsnOpaque = 0x44,
    kAsnUnsigned32 = 0x47,  // from the system libraries only
};

// PDU tags.
constexpr BYTE kSnmpPduGetRequest = 0xA0;
constexpr BYTE kSnmpPduGetResponse = 0xA2;

#pragma pack(push, 4)
struct SNMPOID {
    UINT idLength;
    UINT* ids;
};
struct SNMPOCTETS {
    BYTE* stream;
    UINT length;
    BOOL dynamic;  // the bytes belong to the value
};
struct SNMPVALUE {
    BYTE asnType;
    union {
        LONG number;
        SNMPOCTETS string;
        SNMPOID object;
    } asnValue;
};
struct SNMPVARBIND {
    SNMPOID name;
    SNMPVALUE value;
};
struct SNMPVARBINDLIST {
    SNMPVARBIND* list;
    UINT len;
};
#pragma pack(pop)
static_assert(sizeof(SNMPOID) == 12 && offsetof(SNMPOID, ids) == 4);
static_assert(offsetof(SNMPVARBIND, value) + offsetof(SNMPVALUE, asnType) == 12);
static_assert(offsetof(SNMPVARBIND, value) + offsetof(SNMPVALUE, asnValue) == 16);
static_assert(sizeof(SNMPVARBIND) == 32);

// A session of a manager: the system's, or the own manager's SNMPSESSION.
typedef void* LPSNMP_MGR_SESSION;
