// The connections that the rest of the driver asks for: the authentication capability with the
// middle-server cache kept current, and the logins with the credentials of the private settings.
#include <cstring>

#include "common/crypto/cipher.h"
#include "common/crypto/password_protect.h"
#include "common/model/dev_options.h"
#include "common/system/field_text.h"
#include "common/system/heap_block.h"
#include "common/system/key_compare.h"
#include "common/system/port_address.h"
#include "dproc/auth/middle_server_cache.h"
#include "dproc/auth/vlnt_client.h"
#include "dproc/exports.h"
#include "dproc/library/model_record.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/sheet/sheet_context.h"

namespace {

constexpr int kMsgAuthCaption = 8;
constexpr int kMsgLoginFailed = 441;

// The credentials of the private settings as a login sends them: UTF-8 plain texts that live only
// as long as this record and are wiped with it.
struct LoginCredentials {
    BYTE userType = 0;
    WORD serverNo = 0;
    char user[243] = {};
    char password[243] = {};
    char account[27] = {};
    char accountPassword[219] = {};

    LoginCredentials() = default;
    LoginCredentials(const LoginCredentials&) = delete;
    LoginCredentials& operator=(const LoginCredentials&) = delete;
    ~LoginCredentials() { WipeSecret(this, sizeof *this); }
};

// An ANSI text of at most `ansiBytes` bytes as UTF-8 in `out` (zeroed first), through a wide buffer
// of this call that is wiped. The buffers of the credentials hold three bytes for each ANSI byte.
void AnsiToUtf8Wiped(const char* ansi, size_t ansiBytes, char* out, size_t outSize)
{
    std::memset(out, 0, outSize);
    WCHAR wide[256] = {};
    const int length = static_cast<int>(TextLengthA(ansi, ansiBytes < 255 ? ansiBytes : 255));
    const int units = length ? MultiByteToWideChar(CP_ACP, 0, ansi, length, wide, 255) : 0;
    if (units > 0) {
        WideCharToMultiByte(CP_UTF8, 0, wide, units, out, static_cast<int>(outSize - 1), nullptr, nullptr);
    }
    out[outSize - 1] = 0;
    WipeSecret(wide, sizeof wide);
}

// A stored password of the settings deciphered into `plain` (its field's size) and converted.
void TakePassword(HANDLE printer, const BYTE* stored, UINT fieldBytes, WORD storedLen, char* out, size_t outSize)
{
    char plain[81] = {};
    std::memcpy(plain, stored, fieldBytes);
    DecryptDModePassword(printer, plain, storedLen, fieldBytes);
    AnsiToUtf8Wiped(plain, fieldBytes, out, outSize);
    WipeSecret(plain, sizeof plain);
}

void PrepareCredentials(HANDLE printer, const OEMDEV* oem, LoginCredentials* c)
{
    c->userType = oem->byUserType;
    c->serverNo = static_cast<WORD>(oem->nServerSetting);
    // The user name goes to the device as the job carries it (in UTF-8, from the settings' UTF-16).
    // The dialogs and every other road take only names whose characters the ANSI code page holds,
    // for which this is the UTF-8 of their ANSI form; a name from elsewhere (an application's
    // settings) is never sent as another name, its characters lost in the code page.
    WCHAR name[81] = {};
    GetFieldTextW(oem->szUserName, sizeof oem->szUserName, name, 81);
    WideCharToMultiByte(CP_UTF8, 0, name, -1, c->user, sizeof c->user - 1, nullptr, nullptr);
    WipeSecret(name, sizeof name);
    TakePassword(printer, oem->szUserPass, sizeof oem->szUserPass, oem->wUserPassLen, c->password, sizeof c->password);
    AnsiToUtf8Wiped(oem->szDepartmentName, sizeof oem->szDepartmentName, c->account, sizeof c->account);
    TakePassword(printer, oem->szDepartmentPass, sizeof oem->szDepartmentPass, oem->wDepartmentPassLen,
                 c->accountPassword, sizeof c->accountPassword);
}

// The login with the user's credentials: with the middle-server values when asked and the item
// list can be built (its text the values' tail text, the head text sent as the middle-server text),
// else with the login record.
bool LoginUser(VLNTCONN* conn, HANDLE printer, const OEMDEV* oem, const LoginCredentials& c, BYTE userType,
               int sendMiddleServerValues)
{
    const MSLOGINVALUES* values = MsLoginValuesOf(oem);
    VLNTLOGINITEMS* items = sendMiddleServerValues ? VLNT_BuildLoginItems(printer, values) : nullptr;
    char head[sizeof values->szHead] = {};
    CopyTextCut(head, sizeof head, values->szHead, sizeof values->szHead);
    const bool in = VLNT_ConnLogin(conn, userType, c.user, c.password, c.account, c.accountPassword, c.serverNo,
                                   items ? head : nullptr, items);
    VLNT_FreeLoginItems(items);
    return in;
}

const MODELINFO* Model() { return GetModelInfo(); }

bool InterimAllowed()
{
    const MODELINFO* mi = Model();
    return mi && mi->aFeature[MF_InterimAuthenticSetting];
}

// Keeps the printer's middle-server cache current for a device that authenticates through a
// middle server: fetched only when the cached id differs from the device's; a failed fetch deletes
// the cache. False when the setting's buffer cannot be had.
bool RefreshMiddleServerCache(VLNTCONN* conn, HANDLE printer)
{
    DWORD cachedId = 0;
    const bool cached = ReadControlInfo(printer, &cachedId, nullptr);
    if (cached && cachedId == conn->AuthCap.dwMsSettingId) {
        return true;
    }
    LocalBlock<MSSETTING> setting;
    if (!setting.Allocate(1)) {
        return false;
    }
    if (VLNT_GetMiddleServerSetting(conn, setting.Get())) {
        WriteControlInfo(printer, conn->AuthCap.dwMsSettingId, setting.Get());
    } else {
        DeleteControlInfo(printer);
    }
    return true;
}

// Which option values the device's types select.
LPCSTR UserAuthValue(WORD type)
{
    switch (type) {
    case kVlntAuthNone:
        return "DevUserAuthentic_Dis";
    case kVlntAuthServer:
        return "DevUserAuthentic_GeneralSV";
    case kVlntAuthDevice:
        return "DevUserAuthentic_Engin";
    case kVlntAuthMiddleServer:
        return InterimAllowed() ? kDevUserAuthInterimValue : "DevUserAuthentic_Dis";
    default:
        return nullptr;
    }
}

LPCSTR AccountTrackValue(WORD type)
{
    return type == 0 ? nullptr : type == kVlntTrackNone ? "DevAccountTrack_Dis" : "DevAccountTrack_Ena";
}

// Selects `valueKey` of option `optionKey` in the block; true when that changed it.
bool SelectOptionValue(DEVOPTION* devOption, const DEVOPTIONDEF* options, LPCSTR optionKey, LPCSTR valueKey)
{
    const DEVOPTIONDEF* option = valueKey ? FindDevOption(options, optionKey) : nullptr;
    const OPTIONROW* value = option ? FindDevOptionValue(option, valueKey) : nullptr;
    const size_t index = option ? static_cast<size_t>(option - options) : 0;
    if (!value || index >= static_cast<size_t>(kDevOptionValues)) {
        return false;
    }
    const DWORD v = static_cast<DWORD>(value - option->pValues);
    if (devOption->OptionValue[index] == v) {
        return false;
    }
    devOption->OptionValue[index] = v;
    return true;
}

}  // namespace

VLNTCONN* WINAPI VLNT_StartupAndGetAuth(HANDLE printer, LPCSTR address)
{
    VLNTCONN* conn = VLNT_NewConn();
    if (!conn) {
        return nullptr;
    }
    if (!VLNT_ConnConfigCheck(conn, address, kVlntDefaultPort, kVlntDefaultSsl) ||
        !VLNT_ConnAccessInit(conn, address)) {
        VLNT_Cleanup(conn);
        return nullptr;
    }
    if (!InterimAllowed()) {
        return conn;
    }
    if (VLNT_GetAuthType(conn) != kVlntAuthMiddleServer) {
        DeleteControlInfo(printer);
        return conn;
    }
    if (!RefreshMiddleServerCache(conn, printer)) {
        VLNT_Cleanup(conn);
        return nullptr;
    }
    return conn;
}

namespace {

// The connection of both logins, with the credentials of the settings prepared; null without
// settings or connection, and for an address that is not a host name or an IP literal: credentials
// go to nothing else.
VLNTCONN* StartupWithCredentials(HANDLE printer, const OEMDEV* oem, LPCSTR address, LoginCredentials* c)
{
    VLNTCONN* conn = oem && IsValidDeviceAddress(address) ? VLNT_StartupAndGetAuth(printer, address) : nullptr;
    if (conn) {
        PrepareCredentials(printer, oem, c);
    }
    return conn;
}

}  // namespace

VLNTCONN* WINAPI VLNT_StartupAndConnect(HWND owner, HANDLE printer, const OEMDEV* oem, LPCSTR address,
                                        int sendMiddleServerValues)
{
    LoginCredentials c;
    VLNTCONN* conn = StartupWithCredentials(printer, oem, address, &c);
    if (!conn) {
        return nullptr;
    }
    if (VLNT_ConnLoginAccount(conn, c.account, c.accountPassword, c.serverNo) ||
        LoginUser(conn, printer, oem, c, c.userType, sendMiddleServerValues)) {
        return conn;
    }
    ShowMsgBoxNum(owner, kMsgAuthCaption, kMsgLoginFailed, 0, MB_OK | MB_ICONINFORMATION, 0, 0);
    VLNT_Cleanup(conn);
    return nullptr;
}

VLNTCONN* WINAPI VLNT_Hidden_StartupAndConnect(HANDLE printer, const OEMDEV* oem, LPCSTR address,
                                               int sendMiddleServerValues)
{
    LoginCredentials c;
    VLNTCONN* conn = StartupWithCredentials(printer, oem, address, &c);
    if (!conn) {
        return nullptr;
    }
    const WORD type = VLNT_GetAuthType(conn);
    const BYTE userType = type == kVlntAuthServer || type == kVlntAuthDevice ? c.userType : 1;
    LoginUser(conn, printer, oem, c, userType, sendMiddleServerValues);
    return conn;
}

int WINAPI VLNT_GetAuthDevOption(HANDLE printer, LPCSTR address, DEVOPTION* devOption, int* changed)
{
    if (changed) {
        *changed = 0;
    }
    if (!address || !devOption) {
        return 0;
    }
    VLNTCONN* conn = VLNT_StartupAndGetAuth(printer, address);
    if (!conn) {
        return 0;
    }
    LPCSTR userAuth = UserAuthValue(VLNT_GetAuthType(conn));
    LPCSTR track = AccountTrackValue(VLNT_GetAccountTrackType(conn));
    VLNT_Cleanup(conn);
    if (!userAuth && !track) {
        return 0;
    }
    const DEVOPTIONDEF* options = GetDevOptionDefs();
    const bool authChanged = SelectOptionValue(devOption, options, kDevUserAuthOption, userAuth);
    const bool trackChanged = SelectOptionValue(devOption, options, "DevAccountTrack", track);
    if (changed) {
        *changed = authChanged || trackChanged ? 1 : 0;
    }
    return 1;
}

int WINAPI VLNT_GetEncryption(HWND owner, HANDLE printer, LPCSTR address, DEVOPTION* devOption, const OEMDEV* oem,
                              int* gotIt, VLNTENCSETTING* record)
{
    if (gotIt) {
        *gotIt = 0;
    }
    if (!address || !devOption || !record) {
        return 0;
    }
    const int sendMiddle = IsDevOptInterimAuth(Model(), devOption, GetDevOptionDefs());
    VLNTCONN* conn = owner ? VLNT_StartupAndConnect(owner, printer, oem, address, sendMiddle)
                           : VLNT_Hidden_StartupAndConnect(printer, oem, address, sendMiddle);
    if (!conn) {
        return 0;
    }
    VLNTENCSETTING scratch = {};
    const BOOL read = VLNT_GetEncryptionSetting(conn, &scratch);
    if (read) {
        *record = scratch;
        if (gotIt) {
            *gotIt = 1;
        }
    }
    WipeSecret(&scratch, sizeof scratch);
    VLNT_Cleanup(conn);
    return read ? 1 : 0;
}

int IsDevOptInterimAuth(const MODELINFO* model, const DEVOPTION* devOption, const DEVOPTIONDEF* options)
{
    return model && model->aFeature[MF_InterimAuthenticSetting] &&
                   IsDevOptionValueInList(devOption, options, kDevUserAuthOption, kDevUserAuthInterimValue)
               ? 1
               : 0;
}

SHORT ParseEncKeyState(LPCSTR text)
{
    constexpr const char* kStates[] = {"FactoryDefault", "UserDefined", "Unidentified"};
    for (SHORT i = 0; text && i < 3; ++i) {
        if (SameKeyFieldNoCase(text, sizeof(VLNTENCSETTING::szKeyState), kStates[i])) {
            return static_cast<SHORT>(i + 1);
        }
    }
    return 0;
}

VlntVerifyExports VlntOwnExports() { return {&VLNT_Hidden_StartupAndConnect, &VLNT_Cleanup, &VLNT_GetAuthDevOption}; }
