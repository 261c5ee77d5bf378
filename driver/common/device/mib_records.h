// The records of the SNMP device queries that cross to the callers (ZUNTAR_U, ZUNTAR_C and the
// command line): the built-in query tables whose addresses the table getters hand out, the callers'
// option and supply records, and the overlay and profile lists of the table walks.
#pragma once

#include <cstddef>

#include "common/device/device_requests.h"
#include "winplat/windows.h"

// Comparison kinds of a condition.
enum MibCompareKind : INT {
    kMibCompareExists = 0,   // the reply's error status is 0
    kMibCompareInteger = 1,  // an integer value equal to the expected decimal text
    kMibCompareText = 2,     // a string value (first 255 octets) equal to the expected text
    kMibCompareOid = 3,      // an OBJECT IDENTIFIER value equal to the expected dotted text
};

struct MODELCHECKINFO {
    INT count;
    char oid[256];
    INT kind;
    char expected[256];
};

struct OPTIONREQCOND {
    char value[32];  // the answer when the condition holds
    char oid[256];   // empty: the condition holds without a query
    char suffix[32];
    INT kind;
    char expected[256];
};
static_assert(sizeof(OPTIONREQCOND) == 580);

struct OPTIONREQROW {
    char key[32];
    INT count;
    const OPTIONREQCOND* conds;
};

struct OPTIONREQINFO {
    INT count;
    const OPTIONREQROW* rows;
};

// The callers' option question (OPTIONREQITEM) is common/device's.

// Row types of the supply table.
enum MrkSupType : INT {
    kMrkSupLabel = 0,
    kMrkSupLevel = 1,   // level in percent
    kMrkSupStatus = 2,  // status code
    kMrkSupHidden = 3,  // not shown on the consumables page
    kMrkSupEnd = 999,
};

// Status codes of type-2 items.
enum MrkSupStatus : INT {
    kMrkSupNone = 0,
    kMrkSupEmpty = 1,
    kMrkSupNearEmpty = 2,
    kMrkSupNearFull = 3,
    kMrkSupFull = 4,
    kMrkSupReady = 5,
};

struct MRKSUPROW {
    char name[32];
    INT type;
    INT indent;
    INT receptacle;  // a container that fills up: a low level means full
    char suffix[32];
    COLORREF color;
};
static_assert(sizeof(MRKSUPROW) == 80);

struct MRKSUPREQINFO {
    char maxCapacityColumn[256];
    char levelColumn[256];
    INT count;
    const MRKSUPROW* rows;
};

// A caller's supply question: name in, type, value and colour out.
struct MRKSUPITEM {
    char name[32];
    INT type;
    INT value;
    COLORREF color;
};
static_assert(sizeof(MRKSUPITEM) == 44);

struct MIBSELECTOR {
    char column[256];
    INT count;
    const INT* values;
};

struct MIBLOCATION {
    char key[32];
    INT code;
};

struct OVLREQINFO {
    char nameColumn[256];
    char secondColumn[256];
    char thirdColumn[256];  // not read
    INT locationCount;
    const MIBLOCATION* locations;
    char answeredLocation[32];
    MIBSELECTOR kind0;
    MIBSELECTOR kind1;
};

struct PROFREQINFO {
    char profileNameColumn[256];
    char fileNameColumn[256];
    char locationColumn[256];
    INT locationCount;
    const MIBLOCATION* locations;
    char locationKey[32];  // not read
    MIBSELECTOR rgbSource;
    MIBSELECTOR simulation;
    MIBSELECTOR destination;
};

// Texts read from the device are kept to 127 characters.
constexpr size_t kMibItemTextChars = 127;

struct OVLITEM {
    char second[128];
    char name[128];
    char location[32];
};
static_assert(sizeof(OVLITEM) == 288);

// One LocalAlloc block: the head, then the items.
struct OVLINFO {
    DWORD count;
    OVLITEM* items;
};
static_assert(sizeof(OVLINFO) == 16);

struct PROFITEM {
    char profileName[128];
    char fileName[128];
    char location[32];
};
static_assert(sizeof(PROFITEM) == 288);

struct PROFLIST {
    DWORD count;
    PROFITEM* items;
};

// One LocalAlloc block: three list heads (RGB source, simulation, destination), then the items of
// the three lists in that order.
struct PROFINFO {
    PROFLIST lists[3];
};
static_assert(sizeof(PROFINFO) == 48);
