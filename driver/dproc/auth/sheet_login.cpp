#include "dproc/auth/sheet_login.h"

#include <cstring>
#include <new>
#include <vector>

#include "common/crypto/cipher.h"
#include "common/model/model_info.h"
#include "dproc/auth/ms_records.h"
#include "dproc/auth/vlnt_client.h"
#include "dproc/exports.h"
#include "dproc/pages/device_options/device_acquisition.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/startup/model_loader.h"

namespace {

// The digest of what a login sends (user type, names, stored passwords, server, the middle-server
// values and whether they are sent) and where: two sets of credentials are the same login only
// when every byte of them is. Nothing of the credentials is kept but the digest.
void CredentialsDigest(const OEMDEV* oem, int sendMiddle, LPCSTR address, BYTE (&out)[kSha256DigestBytes])
{
    std::vector<BYTE> bytes;
    auto add = [&bytes](const void* p, size_t n) {
        const auto* b = static_cast<const BYTE*>(p);
        bytes.insert(bytes.end(), b, b + n);
    };
    add(&oem->byUserType, sizeof oem->byUserType);
    add(&oem->nServerSetting, sizeof oem->nServerSetting);
    add(oem->szUserName, sizeof oem->szUserName);
    add(oem->szUserPass, sizeof oem->szUserPass);
    add(&oem->wUserPassLen, sizeof oem->wUserPassLen);
    add(oem->szDepartmentName, sizeof oem->szDepartmentName);
    add(oem->szDepartmentPass, sizeof oem->szDepartmentPass);
    add(&oem->wDepartmentPassLen, sizeof oem->wDepartmentPassLen);
    add(MsLoginValuesOf(oem), sizeof(MSLOGINVALUES));
    add(&sendMiddle, sizeof sendMiddle);
    add(address, std::strlen(address) + 1);
    Sha256(bytes.data(), bytes.size(), out);
    WipeSecret(bytes.data(), bytes.size());
}

// Everything the sheet reads over a login, read now over `conn`.
void ReadAll(VLNTCONN* conn, const UICONTEXT* ctx, SheetDevLogin* login)
{
    const MODELINFO* mi = GetModelInfo();
    if (!IsDocumentSheet(ctx)) {
        if (mi && mi->aFeature[MF_EncryptionKey]) {
            login->bEncRead = VLNT_GetEncryptionSetting(conn, &login->Enc);
        }
        return;
    }
    login->bHFRead = VLNT_GetHFDevSetting(conn, login->abHF);
    login->bKind4Read = VLNT_GetDevSettingKind4(conn, login->abKind4);
    if (mi && mi->aFeature[MF_CopyProtect]) {
        login->bStampsRead = VLNT_GetStampStrings(conn, login->abStamps);
    }
    if (mi && mi->aFeature[MF_ColorProfileSource]) {
        login->bProfilesRead = VLNT_GetProfileInfo(conn, login->abProfiles);
    }
}

void WipeAndFree(SheetDevLogin* login)
{
    if (login) {
        WipeSecret(login, sizeof *login);
        delete login;
    }
}

}  // namespace

const SheetDevLogin* SheetDeviceLogin(HWND owner, const UICONTEXT* ctx)
{
    SHEETWORK* work = GetSheetWork(ctx);
    const OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!work || !oem) {
        return nullptr;
    }
    StoreSheetDevAddress(owner, ctx);
    if (!work->szDevAddress[0] || !IsValidDeviceAddress(work->szDevAddress)) {
        return nullptr;
    }
    const int sendMiddle = IsDevOptInterimAuth(GetModelInfo(), GetSheetDevOption(ctx), GetDevOptionDefs());
    BYTE digest[kSha256DigestBytes] = {};
    CredentialsDigest(oem, sendMiddle, work->szDevAddress, digest);
    if (work->pDevLogin && std::memcmp(work->pDevLogin->abCredentials, digest, sizeof digest) == 0) {
        return work->pDevLogin;
    }
    auto* login = new (std::nothrow) SheetDevLogin{};
    if (!login) {
        return nullptr;
    }
    // A device that does not answer is kept as one too: the sheet's later pages do not wait for it
    // again.
    VLNTCONN* conn = VLNT_StartupAndConnect(owner, GetSheetPrinter(ctx), oem, work->szDevAddress, sendMiddle);
    std::memcpy(login->abCredentials, digest, sizeof digest);
    if (conn) {
        login->bLoggedIn = TRUE;
        ReadAll(conn, ctx, login);
        VLNT_Cleanup(conn);
    }
    WipeAndFree(work->pDevLogin);
    work->pDevLogin = login;
    return login;
}

void FreeSheetDeviceLogin(const UICONTEXT* ctx)
{
    if (SHEETWORK* work = GetSheetWork(ctx)) {
        WipeAndFree(work->pDevLogin);
        work->pDevLogin = nullptr;
    }
}
