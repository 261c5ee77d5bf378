// Binding ZUNTAR_O, the connection steps and the reads over a connection.
#include "dproc/auth/vlnt_client.h"

#include <cstring>
#include <iterator>

#include "common/system/field_text.h"
#include "common/system/module_path.h"
#include "dproc/exports.h"
#include "dproc/library/module_handles.h"
#include "dproc/store/driver_facts.h"

namespace {

// The order must follow VlntSlot: VLNT_BindApi stores the address of name i in fn[i], so two
// swapped names would still bind and then be called through the wrong signature.
const char* const kSlotNames[VLS_Count] = {
    "VLNTConfigurationCheck",
    "VLNTAccessInit",
    "VLNTAccessEnd",
    "VLNTGetErrorDetail",
    "VLNTGetAuthCapability",
    "VLNTLogin",
    "VLNTLogout",
    "VLNTGetDeviceInfo",
    "VLNTGetDeviceInfoDetail",
    "VLNTGetPrinterEncryptionSetting",
    "VLNTGetDevicePermanentSetting",
    "VLNTGetFileInfo",
    "VLNTGetMiddleServerSetting",
};

constexpr WCHAR kDeviceLibraryName[] = u"ZUNTAR_O.DLL";

VlntApiTbl g_api = {};

// ZUNTAR_O's functions as the driver calls them.
using PfnConfigurationCheck = int(WINAPI*)(double api, double config, LPCSTR address, VLNTCONFIG* out);
using PfnAccessInit = void*(WINAPI*)(double api, DWORD reserved1, DWORD reserved2, LPCSTR address, WORD port, BYTE ssl);
using PfnAccessEnd = int(WINAPI*)(void* access);
using PfnGetErrorDetail = LPCSTR(WINAPI*)(void* access);
using PfnGetAuthCapability = int(WINAPI*)(void* access, VLNTAUTHCAP* out);
using PfnLogin = int(WINAPI*)(void* access, VLNTLOGINREC* record, LPCSTR text, VLNTLOGINITEMS* items);
using PfnLogout = int(WINAPI*)(void* access);
using PfnGetPrinterEncryptionSetting = int(WINAPI*)(void* access, VLNTENCSETTING* out);
using PfnGetDevicePermanentSetting = int(WINAPI*)(void* access, int kind, void* out);
using PfnGetFileInfo = int(WINAPI*)(void* access, int kind, VLNTFILEREQ* request, void* out);
using PfnGetMiddleServerSetting = int(WINAPI*)(void* access, VLNTMSREQ* request, void* out);

// The cast is unchecked, so Fn must be the signature that belongs to the slot. An unbound slot
// gives a null pointer, which callers test before the call.
template <class Fn>
Fn Api(VlntSlot slot)
{
    return reinterpret_cast<Fn>(g_api.fn[slot]);
}

// pszErrorText points into the connection itself, so it is valid only as long as the connection,
// and a bytewise copy of the record would still point at the first one's buffer.
void SetErrorText(VLNTCONN* conn, LPCSTR text)
{
    CopyTextCut(conn->szErrorText, sizeof conn->szErrorText, text, sizeof conn->szErrorText - 1);
    conn->pszErrorText = conn->szErrorText;
}

// Keeps a call's result: the detail text for result 4 (copied, as ZUNTAR_O owns it), else empty.
bool Keep(VLNTCONN* conn, DWORD result)
{
    conn->dwResult = result;
    auto detail = Api<PfnGetErrorDetail>(VLS_GetErrorDetail);
    SetErrorText(conn, result == kVlntFailedWithDetail && detail ? detail(conn->hAccess) : "");
    return result == kVlntOk;
}

// A call over the access handle: made only while the function is bound and the handle exists.
template <class Fn, class Call>
bool CallAccess(VLNTCONN* conn, VlntSlot slot, Call call)
{
    if (!conn) {
        return false;
    }
    auto fn = Api<Fn>(slot);
    // The missing function or handle is recorded as kVlntFailed, so dwResult does not go on
    // showing the result of an earlier call.
    if (!fn || !conn->hAccess) {
        return Keep(conn, kVlntFailed);
    }
    // A negative result turns into a large DWORD (-1 becomes 0xFFFFFFFF), which Keep still treats
    // as a failure.
    return Keep(conn, static_cast<DWORD>(call(fn)));
}

// The library gets the number of entries but no buffer size, so out must have room for the reply
// to exactly this kind and count. A null out returns before Keep, leaving the last result and
// error text as they were.
BOOL FileInfo(VLNTCONN* conn, int kind, DWORD entries, BYTE* out)
{
    if (!out) {
        return FALSE;
    }
    VLNTFILEREQ request = {0, 1, entries, 0};
    return CallAccess<PfnGetFileInfo>(conn, VLS_GetFileInfo,
                                      [&](PfnGetFileInfo fn) { return fn(conn->hAccess, kind, &request, out); });
}

// Here too no size is passed: the kind alone tells how much is written, and the caller must pair
// it with the right buffer.
BOOL PermanentSetting(VLNTCONN* conn, int kind, BYTE* out)
{
    if (!out) {
        return FALSE;
    }
    return CallAccess<PfnGetDevicePermanentSetting>(
        conn, VLS_GetDevicePermanentSetting,
        [&](PfnGetDevicePermanentSetting fn) { return fn(conn->hAccess, kind, out); });
}

struct TypeRow {
    const char* text;
    WORD type;
};

// The type whose text fills the field exactly (with regard to case); 0 for none.
WORD TypeOf(const char* field, size_t fieldBytes, const TypeRow* rows, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (FieldTextEqualsA(field, fieldBytes, rows[i].text)) {
            return rows[i].type;
        }
    }
    return 0;
}

constexpr TypeRow kAuthTypes[] = {
    {"None", kVlntAuthNone},
    {"Server", kVlntAuthServer},
    {"Device", kVlntAuthDevice},
    {"MiddleServer", kVlntAuthMiddleServer},
};
constexpr TypeRow kTrackTypes[] = {
    {"None", kVlntTrackNone},
    {"AccountPassword", 2},
    {"Password", 3},
    {"OnWithUserAuthentication", 4},
};

}  // namespace

// A slot out of range, VLS_Count included, answers an empty string and not null.
LPCSTR VlntSlotName(VlntSlot slot) { return slot >= 0 && slot < VLS_Count ? kSlotNames[slot] : ""; }

const VlntApiTbl* GetVlntApiTbl() { return &g_api; }

HMODULE VLNT_BindApi()
{
    WCHAR path[MAX_PATH];
    if (!BuildSiblingPath(GetPrcModuleInst(), kDeviceLibraryName, path, MAX_PATH)) {
        return nullptr;
    }
    HMODULE lib = LoadLibraryW(path);
    if (!lib) {
        return nullptr;
    }
    // Filled locally and copied to g_api only once all the names are found, so the process-wide
    // table is never half bound.
    VlntApiTbl table = {};
    for (int i = 0; i < VLS_Count; ++i) {
        table.fn[i] = GetProcAddress(lib, kSlotNames[i]);
        if (!table.fn[i]) {
            // One missing export refuses the whole library. The table is cleared as well, so that
            // no pointers from an earlier binding remain in it.
            g_api = VlntApiTbl{};
            FreeLibrary(lib);
            return nullptr;
        }
    }
    g_api = table;
    return lib;
}

VLNTCONN* VLNT_NewConn()
{
    auto* conn = static_cast<VLNTCONN*>(LocalAlloc(LPTR, sizeof(VLNTCONN)));
    if (!conn) {
        return nullptr;
    }
    // The zero-filled block has a null pszErrorText; this points it at the empty buffer before
    // anything can read it.
    SetErrorText(conn, "");
    conn->hModule = VLNT_BindApi();
    // The block is all there is to release here, because VLNT_BindApi has already freed the
    // library when it fails.
    if (!conn->hModule) {
        LocalFree(conn);
        return nullptr;
    }
    return conn;
}

bool VLNT_ConnConfigCheck(VLNTCONN* conn, LPCSTR address, WORD defaultPort, BYTE defaultSsl)
{
    if (!conn) {
        return false;
    }
    // Stored before the check, so that a failure on any path below leaves the defaults in place.
    conn->wPort = defaultPort;
    conn->bySsl = defaultSsl;
    auto check = Api<PfnConfigurationCheck>(VLS_ConfigurationCheck);
    VLNTCONFIG config = {};
    if (!address || !check ||
        !Keep(conn, static_cast<DWORD>(check(kVlntApiVersion, kVlntConfigVersion, address, &config)))) {
        return false;
    }
    conn->Config = config;
    conn->wPort = config.wPort;
    conn->bySsl = config.bySsl;
    // A disabled service fails the step although dwResult is kVlntOk and the reported port and SSL
    // flag have been kept.
    return config.byDisabled == 0;
}

bool VLNT_ConnAccessInit(VLNTCONN* conn, LPCSTR address)
{
    if (!conn) {
        return false;
    }
    auto init = Api<PfnAccessInit>(VLS_AccessInit);
    // Uses the port and SSL flag that VLNT_ConnConfigCheck stored, so that step has to come first;
    // in a new connection both are still zero.
    conn->hAccess = init && address ? init(kVlntApiVersion, 0, 0, address, conn->wPort, conn->bySsl) : nullptr;
    if (!conn->hAccess) {
        auto detail = Api<PfnGetErrorDetail>(VLS_GetErrorDetail);
        SetErrorText(conn, conn->dwResult == kVlntFailedWithDetail && detail ? detail(nullptr) : "");
        return false;
    }
    VLNTAUTHCAP cap = {};
    const bool read = CallAccess<PfnGetAuthCapability>(
        conn, VLS_GetAuthCapability, [&](PfnGetAuthCapability fn) { return fn(conn->hAccess, &cap); });
    // Stored whether or not the read succeeded, so a failed read cannot leave an earlier
    // capability behind. The access handle stays open in that case, and VLNT_Cleanup has to end
    // it.
    conn->AuthCap = cap;
    return read;
}

bool VLNT_ConnLogin(VLNTCONN* conn, BYTE userType, LPCSTR user, LPCSTR password, LPCSTR account, LPCSTR accountPassword,
                    WORD serverNo, LPCSTR text, VLNTLOGINITEMS* items)
{
    // The record holds pointers to the caller's texts, not copies, so they must stay alive until
    // the login returns. Null texts are replaced with empty strings.
    VLNTLOGINREC record = {userType == 1 ? kVlntUserNamed : kVlntUserNone,
                           user ? user : "",
                           password ? password : "",
                           account ? account : "",
                           accountPassword ? accountPassword : "",
                           serverNo,
                           ""};
    // A null conn needs no test of its own: CallAccess returns false before it runs the lambda,
    // and the flag below is then not touched.
    const bool in = CallAccess<PfnLogin>(conn, VLS_Login, [&](PfnLogin fn) {
        return items ? fn(conn->hAccess, nullptr, text, items) : fn(conn->hAccess, &record, nullptr, nullptr);
    });
    if (in) {
        conn->dwLoggedIn = 1;
    }
    return in;
}

bool VLNT_ConnLoginAccount(VLNTCONN* conn, LPCSTR account, LPCSTR accountPassword, WORD serverNo)
{
    // Tested here because AuthCap is read before CallAccess could reject a null connection.
    if (!conn) {
        return false;
    }
    VLNTLOGINREC record = {kVlntUserNone, "", "", account ? account : "", accountPassword ? accountPassword : "",
                           serverNo,      ""};
    // The flag is filled by VLNT_ConnAccessInit; before that step it is zero and the record would
    // be passed.
    VLNTLOGINREC* passed = conn->AuthCap.byNoRecord ? nullptr : &record;
    const bool in =
        CallAccess<PfnLogin>(conn, VLS_Login, [&](PfnLogin fn) { return fn(conn->hAccess, passed, nullptr, nullptr); });
    if (in) {
        conn->dwLoggedIn = 1;
    }
    return in;
}

BOOL VLNT_GetStampStrings(VLNTCONN* conn, BYTE* out) { return FileInfo(conn, kVlntFileStamps, kVlntStampEntries, out); }

BOOL VLNT_GetProfileInfo(VLNTCONN* conn, BYTE* out)
{
    return FileInfo(conn, kVlntFileProfiles, kVlntProfileEntries, out);
}

BOOL VLNT_GetDevSettingKind4(VLNTCONN* conn, BYTE* out) { return PermanentSetting(conn, kVlntSettingKind4, out); }

BOOL VLNT_GetHFDevSetting(VLNTCONN* conn, BYTE* out) { return PermanentSetting(conn, kVlntSettingHeaderFooter, out); }

BOOL VLNT_GetMiddleServerSetting(VLNTCONN* conn, MSSETTING* out)
{
    if (!out) {
        return FALSE;
    }
    WCHAR wide[MAX_PATH] = {};
    CopyWideCut(wide, MAX_PATH, GetUILangTag());
    char tag[MAX_PATH] = {};
    // The conversion may use one byte less than the buffer holds, which leaves the last byte for
    // the terminator set next. A tag too long to convert would otherwise end without one.
    WideCharToMultiByte(CP_ACP, 0, wide, -1, tag, MAX_PATH - 1, nullptr, nullptr);
    tag[MAX_PATH - 1] = 0;
    VLNTMSREQ request;
    BuildVlntMsRequest(tag, &request);
    return CallAccess<PfnGetMiddleServerSetting>(conn, VLS_GetMiddleServerSetting, [&](PfnGetMiddleServerSetting fn) {
        return fn(conn->hAccess, &request, out);
    });
}

BOOL VLNT_GetEncryptionSetting(VLNTCONN* conn, VLNTENCSETTING* out)
{
    if (!out) {
        return FALSE;
    }
    return CallAccess<PfnGetPrinterEncryptionSetting>(
        conn, VLS_GetPrinterEncryptionSetting,
        [&](PfnGetPrinterEncryptionSetting fn) { return fn(conn->hAccess, out); });
}

// A null connection answers kVlntAuthUnknown, while a text that matches no row of kAuthTypes, such
// as "server" in lower case, answers 0.
WORD WINAPI VLNT_GetAuthType(const VLNTCONN* conn)
{
    return conn ? TypeOf(conn->AuthCap.szAuthType, sizeof conn->AuthCap.szAuthType, kAuthTypes, std::size(kAuthTypes))
                : kVlntAuthUnknown;
}

WORD VLNT_GetAccountTrackType(const VLNTCONN* conn)
{
    return conn ? TypeOf(conn->AuthCap.szAccountTrackType, sizeof conn->AuthCap.szAccountTrackType, kTrackTypes,
                         std::size(kTrackTypes))
                : 0;
}

WORD VLNT_GetServerCount(const VLNTCONN* conn)
{
    return conn ? (conn->AuthCap.wServerCount < kVlntMaxServers ? conn->AuthCap.wServerCount : kVlntMaxServers) : 0;
}

// Works on a connection that stopped at any step, since each part is undone only if it was set up.
// The order matters: the logout needs the open access handle, and ending the access needs the
// library still loaded. The pointer is invalid afterwards.
void WINAPI VLNT_Cleanup(VLNTCONN* conn)
{
    if (!conn) {
        return;
    }
    if (conn->dwLoggedIn && conn->hAccess) {
        if (auto logout = Api<PfnLogout>(VLS_Logout)) {
            logout(conn->hAccess);
        }
    }
    if (conn->hAccess) {
        if (auto end = Api<PfnAccessEnd>(VLS_AccessEnd)) {
            end(conn->hAccess);
        }
    }
    if (conn->hModule) {
        // Cleared before the library is freed, so the table never points into unloaded code. Since
        // the table is shared by the process, this also unbinds any other connection still in use.
        g_api = VlntApiTbl{};
        FreeLibrary(conn->hModule);
    }
    LocalFree(conn);
}
