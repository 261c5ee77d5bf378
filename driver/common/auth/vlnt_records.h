// The records of the device-interface library ZUNTAR_O and of the connections ZUNTAR_U keeps over
// it. ZUNTAR_O is outside the driver set: every offset below is part of its interface and is
// pinned by a static_assert. ZUNTAR_C reads the result code and the error text of the connections
// that ZUNTAR_U's exports hand it (VLNTCONN) and binds those exports with the types at the end.
//
// Texts exchanged with ZUNTAR_O are 8-bit; the capability's and the encryption setting's texts come
// from the device and need not be terminated: read them with their field's size.
#pragma once

#include <cstddef>

#include "winplat/windows.h"

struct OEMDEV;
struct DEVOPTION;

// The interface version the driver speaks and the configuration version it asks for.
constexpr double kVlntApiVersion = 3.1;
constexpr double kVlntConfigVersion = 31.06;

// Where a device listens when its configuration cannot be read.
constexpr WORD kVlntDefaultPort = 50001;
constexpr BYTE kVlntDefaultSsl = 0;

// Result codes of ZUNTAR_O's calls: 0 success; 4 failure with a detail text (VLNTGetErrorDetail);
// anything else failure. The connection steps of ZUNTAR_U report kVlntFailed when they cannot ask
// ZUNTAR_O at all (no function bound, no access handle).
constexpr DWORD kVlntOk = 0;
constexpr DWORD kVlntFailed = 1;
constexpr DWORD kVlntFailedWithDetail = 4;

#pragma pack(push, 1)

// Output of VLNTConfigurationCheck (4 bytes).
struct VLNTCONFIG {
    WORD wPort;       // port the device listens on
    BYTE bySsl;       // 1: SSL
    BYTE byDisabled;  // nonzero: the device-interface service is switched off
};

// One authentication server of the capability (34 bytes).
struct VLNTSERVER {
    SHORT nServerNo;
    CHAR szServerName[32];  // UTF-8
};

constexpr WORD kVlntMaxServers = 20;

// Output of VLNTGetAuthCapability (768 bytes). Bytes not named are not read.
struct VLNTAUTHCAP {
    BYTE byReserved0[16];
    CHAR szAuthType[32];  // "None", "Server", "Device" or "MiddleServer"
    WORD wServerCount;    // as the device states it: read at most kVlntMaxServers
    VLNTSERVER Servers[kVlntMaxServers];
    CHAR szAccountTrackType[32];  // "None", "AccountPassword", "Password" or "OnWithUserAuthentication"
    BYTE byNoRecord;              // nonzero: the account login passes no login record
    BYTE byReserved763;
    DWORD dwMsSettingId;  // changes whenever the device's middle-server setting changes
};

// Output of VLNTGetPrinterEncryptionSetting (64 bytes).
struct VLNTENCSETTING {
    CHAR szKeyState[32];    // "FactoryDefault", "UserDefined" or "Unidentified"
    CHAR szPassphrase[32];  // the device passphrase; callers use at most kVlntPassphraseChars of it
};

// Request of VLNTGetFileInfo (16 bytes): {0, 1, entries asked for, 0}.
struct VLNTFILEREQ {
    DWORD dwReserved0;
    DWORD dwOne;
    DWORD dwEntries;
    DWORD dwReserved3;
};

// Request of VLNTGetMiddleServerSetting (32 bytes): the language tag, at most 31 characters,
// NUL-padded.
struct VLNTMSREQ {
    CHAR szLanguage[32];
};

#pragma pack(pop)

static_assert(sizeof(VLNTCONFIG) == 4 && offsetof(VLNTCONFIG, bySsl) == 2 && offsetof(VLNTCONFIG, byDisabled) == 3);
static_assert(sizeof(VLNTSERVER) == 34);
static_assert(sizeof(VLNTAUTHCAP) == 768 && offsetof(VLNTAUTHCAP, szAuthType) == 16 &&
              offsetof(VLNTAUTHCAP, wServerCount) == 48 && offsetof(VLNTAUTHCAP, Servers) == 50 &&
              offsetof(VLNTAUTHCAP, szAccountTrackType) == 730 && offsetof(VLNTAUTHCAP, byNoRecord) == 762 &&
              offsetof(VLNTAUTHCAP, dwMsSettingId) == 764);
static_assert(sizeof(VLNTENCSETTING) == 64 && offsetof(VLNTENCSETTING, szPassphrase) == 32);
static_assert(sizeof(VLNTFILEREQ) == 16 && offsetof(VLNTFILEREQ, dwEntries) == 8);
static_assert(sizeof(VLNTMSREQ) == 32);

// The characters of the device passphrase that callers take.
constexpr DWORD kVlntPassphraseChars = 20;

// User kinds of the login record.
constexpr DWORD kVlntUserNamed = 0;  // a named user with a password
constexpr DWORD kVlntUserNone = 2;   // no user: the account alone

// Login record passed to VLNTLogin (56 bytes). Every text is UTF-8, terminated and in plain text,
// deciphered only for the call; the buffers behind it are wiped when the call returns.
struct VLNTLOGINREC {
    DWORD dwUserKind;
    LPCSTR pszUser;
    LPCSTR pszPassword;
    LPCSTR pszAccount;
    LPCSTR pszAccountPassword;
    WORD wServerNo;
    LPCSTR pszEmpty;
};
static_assert(sizeof(VLNTLOGINREC) == 56 && offsetof(VLNTLOGINREC, pszUser) == 8 &&
              offsetof(VLNTLOGINREC, pszPassword) == 16 && offsetof(VLNTLOGINREC, pszAccount) == 24 &&
              offsetof(VLNTLOGINREC, pszAccountPassword) == 32 && offsetof(VLNTLOGINREC, wServerNo) == 40 &&
              offsetof(VLNTLOGINREC, pszEmpty) == 48);

constexpr int kVlntMaxLoginItems = 10;
constexpr int kVlntMaxItemValues = 20;

// One middle-server login item (168 bytes): the number of values (0 or 1 as the driver builds them)
// and pointers to the UTF-8 value texts.
struct VLNTLOGINITEM {
    SHORT nValues;
    LPSTR apszValues[kVlntMaxItemValues];
};

// The middle-server login item list passed to VLNTLogin instead of a login record (1,696 bytes):
// the tail text of the values block, the item count (at most 10) and room for ten items. The list
// and every text in it are separate movable global memory blocks (VLNT_FreeLoginItems).
struct VLNTLOGINITEMS {
    LPSTR pszText;
    SHORT nItems;
    VLNTLOGINITEM Items[kVlntMaxLoginItems];
};
static_assert(sizeof(VLNTLOGINITEM) == 168 && offsetof(VLNTLOGINITEM, apszValues) == 8);
static_assert(sizeof(VLNTLOGINITEMS) == 1696 && offsetof(VLNTLOGINITEMS, nItems) == 8 &&
              offsetof(VLNTLOGINITEMS, Items) == 16);

// Replies that ZUNTAR_O lays out and the callers read (sizes of their buffers).
constexpr DWORD kVlntStampReplyBytes = 388;     // file information kind 6, 8 entries
constexpr DWORD kVlntStampEntries = 8;          // asked for in the kind 6 request
constexpr DWORD kVlntProfileEntries = 20;       // asked for in the kind 8 request
constexpr DWORD kVlntProfileRecordBytes = 268;  // one profile record, from byte 8
constexpr DWORD kVlntProfileReplyBytes = 8 + kVlntProfileEntries * kVlntProfileRecordBytes;  // 5,368
constexpr DWORD kVlntKind4Bytes = 2828;                                                      // permanent setting kind 4
constexpr DWORD kVlntHeaderFooterBytes = 20004;                                              // permanent setting kind 5
constexpr DWORD kVlntMsSettingBytes = 852572;  // the middle-server setting (MSSETTING)
static_assert(kVlntProfileReplyBytes == 5368);

// File information kinds and permanent setting kinds.
constexpr int kVlntFileStamps = 6;
constexpr int kVlntFileProfiles = 8;
constexpr int kVlntSettingKind4 = 4;
constexpr int kVlntSettingHeaderFooter = 5;

// Bytes of the device's detail text a connection keeps.
constexpr DWORD kVlntErrorTextBytes = 256;

// One connection to a device (VLNT_NewConn .. VLNT_Cleanup). The fields up to pszErrorText are
// read by ZUNTAR_C at fixed offsets; the detail text lives in the connection itself, so it stays
// readable after ZUNTAR_O is freed.
struct VLNTCONN {
    HMODULE hModule;      // ZUNTAR_O as loaded for this connection
    DWORD dwLoggedIn;     // 1 after a successful VLNTLogin: cleanup logs out
    void* hAccess;        // VLNTAccessInit's handle; null until then
    VLNTCONFIG Config;    // written by VLNTConfigurationCheck
    VLNTAUTHCAP AuthCap;  // written by VLNTGetAuthCapability
    WORD wPort;           // port used for VLNTAccessInit
    BYTE bySsl;           // SSL flag used for VLNTAccessInit
    DWORD dwResult;       // result of the last ZUNTAR_O call that returns one
    LPCSTR pszErrorText;  // szErrorText: the detail of the last failure, else empty; never null
    CHAR szErrorText[kVlntErrorTextBytes];
};
static_assert(offsetof(VLNTCONN, dwLoggedIn) == 8 && offsetof(VLNTCONN, hAccess) == 16 &&
              offsetof(VLNTCONN, Config) == 24 && offsetof(VLNTCONN, AuthCap) == 28 &&
              offsetof(VLNTCONN, wPort) == 796 && offsetof(VLNTCONN, bySsl) == 798 &&
              offsetof(VLNTCONN, dwResult) == 800 && offsetof(VLNTCONN, pszErrorText) == 808);

// Authentication types (VLNT_GetAuthType) and account-track types.
constexpr WORD kVlntAuthUnknown = 0;
constexpr WORD kVlntAuthNone = 1;
constexpr WORD kVlntAuthServer = 2;
constexpr WORD kVlntAuthDevice = 3;
constexpr WORD kVlntAuthMiddleServer = 4;
constexpr WORD kVlntTrackNone = 1;
