// The device-communication library ZUNTAR_B as this library binds and calls it: its 21 function
// slots, the records exchanged with it (byte for byte; what is not named here is never read or
// written) and the context of one request. The callers' tray record is common/device's.
#pragma once

#include <cstddef>

#include "common/device/device_requests.h"
#include "winplat/windows.h"

// The slots of the bound library, in the order of its export names (qdc_binding.cpp).
enum QdcSlot : int {
    kQdcGetLibVersion,
    kQdcGetDevIpAddress,
    kQdcGetDevCommInfo,
    kQdcGetDevName,
    kQdcGetDevMemoryCapacity,
    kQdcGetDevFirmwareVersion,
    kQdcGetDevOptionInfo,
    kQdcGetDevInputTrayInfo,
    kQdcGetDevInputTrayInfoEx,
    kQdcGetDevOutputTrayInfo,
    kQdcGetDevMediaPathInfo,
    kQdcGetDevFinisherInfo,
    kQdcGetDevStatus,
    kQdcBeginDevEventNotify,
    kQdcEndDevEventNotify,
    kQdcBeginNotifyPrint,
    kQdcGetDevJobHistoryList,
    kQdcEndNotifyPrint,
    kQdcBeginNotifyJobCompletion,
    kQdcGetReceiveAddress,
    kQdcEndNotifyJobCompletion,
    kQdcSlotCount
};

// The bound library: its module and every export, all present.
struct QDCFUNCS {
    HMODULE module;
    FARPROC fn[kQdcSlotCount];
};

// The device address handed to every device call (428 bytes).
struct QDCADDRESS {
    DWORD dwWord0;  // 1
    DWORD dwWord1;  // 1
    CHAR szHost[64];
    DWORD dwCommValue;  // the communication info's +72, once known
    CHAR szReserved[256];
    CHAR szSecond[64];
    CHAR szCommunity[32];
};
static_assert(sizeof(QDCADDRESS) == 428 && offsetof(QDCADDRESS, dwCommValue) == 72 &&
              offsetof(QDCADDRESS, szSecond) == 332 && offsetof(QDCADDRESS, szCommunity) == 396);

struct QDCCOMMINFO {
    BYTE abReserved0[72];
    DWORD dwCommValue;
    BYTE abReserved76[260];
};
static_assert(sizeof(QDCCOMMINFO) == 336);

struct QDCDEVNAME {
    DWORD dwReserved0;
    CHAR szFirstName[256];
    CHAR szSecondName[64];
};
static_assert(sizeof(QDCDEVNAME) == 324 && offsetof(QDCDEVNAME, szSecondName) == 260);

struct QDCMEMORY {
    BYTE abReserved0[8];
    LONG nType;  // 3: hard disk
};
static_assert(sizeof(QDCMEMORY) == 12);

struct QDCFIRMWARE {
    BYTE abReserved0[132];
};

struct QDCOPTION {
    DWORD dwReserved0;
    LONG nType;
    CHAR szProductCode[64];
};
static_assert(sizeof(QDCOPTION) == 72);

struct QDCINTRAY {
    DWORD dwReserved0;
    LONG nTrayNumber;
    DWORD dwReserved8;
    WORD wPaperSize;
    WORD wReserved14;
    LONG nMediaType;
    WORD wValue;
    BYTE abReserved22[66];
    LONG nOrientation;
    LONG nWeight;
    LONG nColor;
    LONG nPunch;
    LONG nSecondSide;
};
static_assert(sizeof(QDCINTRAY) == 108 && offsetof(QDCINTRAY, wPaperSize) == 12 &&
              offsetof(QDCINTRAY, nMediaType) == 16 && offsetof(QDCINTRAY, wValue) == 20 &&
              offsetof(QDCINTRAY, nOrientation) == 88 && offsetof(QDCINTRAY, nSecondSide) == 104);

struct QDCOUTTRAY {
    BYTE abReserved0[144];
};

struct QDCMEDIAPATH {
    DWORD dwReserved0;
    LONG nCode;
};
static_assert(sizeof(QDCMEDIAPATH) == 8);

struct QDCFINISHER {
    BYTE abReserved0[136];
    DWORD dwCapabilities;
};
static_assert(sizeof(QDCFINISHER) == 140);

// One list as the device answered it: its entries (a block of the global heap) and their count,
// and whether the device answered at all (a list it answered empty is answered).
template <class T>
struct QdcList {
    T* entries;
    DWORD count;
    BOOL answered;
};

constexpr int kQdcAcceptedNames = 10;

// The context of one request, zero-filled from the global heap.
struct QDCDEVICE {
    QDCFUNCS* funcs;
    DWORD firstNameCount;
    CHAR firstNames[kQdcAcceptedNames][256];
    DWORD secondNameCount;
    CHAR secondNames[kQdcAcceptedNames][64];
    DWORD status;  // passed in to every call
    DWORD addressWord0;
    DWORD addressWord1;
    CHAR host[64];
    CHAR second[64];
    CHAR community[32];
    QDCADDRESS address;
    BOOL hasVersion;
    DWORD version[4];
    BOOL hasCommInfo;
    QDCCOMMINFO commInfo;
    BOOL hasName;
    QDCDEVNAME name;
    QdcList<QDCFIRMWARE> firmware;
    QdcList<QDCMEMORY> memory;
    QdcList<QDCOPTION> options;
    QdcList<QDCINTRAY> inTrays;
    QdcList<QDCOUTTRAY> outTrays;
    BOOL hasMediaPath;
    QDCMEDIAPATH mediaPath;
    QdcList<QDCFINISHER> finishers;
    DWORD lastStatus;
};
