// The client of the device-interface library ZUNTAR_O: it binds ZUNTAR_O's 13 functions, opens one
// short connection per request (configuration check, access, authentication capability, an
// optional login), answers what the rest of the driver asks the device and ends the connection.
//
// ZUNTAR_O is loaded for each connection from this library's own folder, by its full path, and
// freed by the connection's cleanup. Its functions are kept in one process-wide table, filled when a
// connection binds it and zeroed by every cleanup: a process holds one connection at a time, and a
// call whose function is no longer bound fails (result kVlntFailed) instead of being made.
//
// Every step stores the result code in the connection and, on failure, the error text: the
// device's detail text (copied into the connection, at most 255 bytes) for result 4, else empty.
// Credentials are deciphered only into buffers of the call that needs them, and those buffers are
// wiped before the call returns, on every path. The exports of ZUNTAR_U over connections are in
// exports.h.
#pragma once

#include "common/auth/auth_verify.h"
#include "common/auth/vlnt_records.h"
#include "common/model/model_info.h"
#include "common/model/option_rows.h"
#include "common/settings/devmode_records.h"
#include "dproc/auth/ms_records.h"
#include "winplat/windows.h"

// ZUNTAR_O's exports, in the order of the function table.
enum VlntSlot {
    VLS_ConfigurationCheck,
    VLS_AccessInit,
    VLS_AccessEnd,
    VLS_GetErrorDetail,
    VLS_GetAuthCapability,
    VLS_Login,
    VLS_Logout,
    VLS_GetDeviceInfo,
    VLS_GetDeviceInfoDetail,
    VLS_GetPrinterEncryptionSetting,
    VLS_GetDevicePermanentSetting,
    VLS_GetFileInfo,
    VLS_GetMiddleServerSetting,
    VLS_Count
};

// The function table (104 bytes of pointers).
struct VlntApiTbl {
    FARPROC fn[VLS_Count];
};
static_assert(sizeof(VlntApiTbl) == 104);

// The export name of a slot.
LPCSTR VlntSlotName(VlntSlot slot);
// The process's table (all null while no connection is bound).
const VlntApiTbl* GetVlntApiTbl();

// ---------------------------------------------------------------- connection steps

// Loads ZUNTAR_O from this library's folder and fills the table: the module, or null (table zero,
// nothing loaded) when the path cannot be built, the library is missing or any of the 13 exports is.
HMODULE VLNT_BindApi();
// A new zero-filled connection (LocalAlloc) with an empty error text and ZUNTAR_O bound; null when
// memory or the binding fails.
VLNTCONN* VLNT_NewConn();
// VLNTConfigurationCheck: on result 0 the connection keeps the port and SSL flag the device reports
// and the step succeeds unless the service is disabled; on failure it keeps the defaults.
bool VLNT_ConnConfigCheck(VLNTCONN* conn, LPCSTR address, WORD defaultPort, BYTE defaultSsl);
// VLNTAccessInit with the kept port and SSL flag, then VLNTGetAuthCapability into the connection.
bool VLNT_ConnAccessInit(VLNTCONN* conn, LPCSTR address);
// VLNTLogin: with `items` the middle-server item list and `text` (no login record), otherwise the
// login record (user kind 0 for user type 1, else 2). Sets the logged-in flag on success.
bool VLNT_ConnLogin(VLNTCONN* conn, BYTE userType, LPCSTR user, LPCSTR password, LPCSTR account, LPCSTR accountPassword,
                    WORD serverNo, LPCSTR text, VLNTLOGINITEMS* items);
// The account alone (user kind 2, empty user and password); no record at all when the capability's
// no-record flag is set. Sets the logged-in flag on success.
bool VLNT_ConnLoginAccount(VLNTCONN* conn, LPCSTR account, LPCSTR accountPassword, WORD serverNo);

// ---------------------------------------------------------------- reading the device

// Each: 1 when read into `out`, 0 otherwise (result code and error text kept in the connection).
// `out` must hold: kVlntStampReplyBytes (stamp strings, file information kind 6, 8 entries asked),
// kVlntProfileReplyBytes (profiles, kind 8, 20 entries asked), kVlntKind4Bytes (permanent setting
// kind 4), kVlntHeaderFooterBytes (kind 5), kVlntMsSettingBytes (the middle-server setting, asked
// in the user-interface language), sizeof(VLNTENCSETTING).
BOOL VLNT_GetStampStrings(VLNTCONN* conn, BYTE* out);
BOOL VLNT_GetProfileInfo(VLNTCONN* conn, BYTE* out);
BOOL VLNT_GetDevSettingKind4(VLNTCONN* conn, BYTE* out);
BOOL VLNT_GetHFDevSetting(VLNTCONN* conn, BYTE* out);
BOOL VLNT_GetMiddleServerSetting(VLNTCONN* conn, MSSETTING* out);
BOOL VLNT_GetEncryptionSetting(VLNTCONN* conn, VLNTENCSETTING* out);

// The account-track type of the capability: "None" 1, "AccountPassword" 2, "Password" 3,
// "OnWithUserAuthentication" 4, anything else (an unterminated field included) 0; case matters.
WORD VLNT_GetAccountTrackType(const VLNTCONN* conn);
// The number of authentication servers the capability lists, at most kVlntMaxServers.
WORD VLNT_GetServerCount(const VLNTCONN* conn);

// ---------------------------------------------------------------- the middle-server language

// Entries of the language table, in its order.
constexpr int kVlntLanguageCount = 141;
LPCSTR VlntLanguageEntry(int i);
// The request for a UI language tag (the ANSI form of GetUILangTag): "Zh_Tw" for ZH-TW, "Zh_Cn" for
// ZH-CN, else the table's entry that equals the tag without regard to case, else the tag itself;
// at most 31 characters, NUL-padded.
void BuildVlntMsRequest(LPCSTR tag, VLNTMSREQ* out);

// ---------------------------------------------------------------- support

// The middle-server login item list of the values block: at most 10 items in order, each with
// one value (none for kinds 7, 8 and unknown kinds) deciphered and written as the device takes it
// (texts as they are; numbers "%ld"; yes/no "true"/"false"; dates by the item's format), and the
// block's tail text. Null when memory runs out, or (last error ERROR_INVALID_DATA) when a value
// cannot be read back: it is never sent empty in its place. Deciphered texts live only in the list.
VLNTLOGINITEMS* VLNT_BuildLoginItems(HANDLE printer, const MSLOGINVALUES* values);
// Wipes and frees every value text of every counted item, the text and the list; null is ignored.
void VLNT_FreeLoginItems(VLNTLOGINITEMS* items);

// 1 when the model allows middle-server authentication (InterimAuthenticSetting) and the device
// option "DevUserAuthentication" selects "DevUserAuthentic_InterSV", else 0.
int IsDevOptInterimAuth(const MODELINFO* model, const DEVOPTION* devOption, const DEVOPTIONDEF* options);
// The encryption-key state text (read within 32 bytes, case ignored): "FactoryDefault" 1,
// "UserDefined" 2, "Unidentified" 3, anything else and null 0.
SHORT ParseEncKeyState(LPCSTR text);

// This library's own exports for the verification routines of common/auth/auth_verify.h.
VlntVerifyExports VlntOwnExports();
