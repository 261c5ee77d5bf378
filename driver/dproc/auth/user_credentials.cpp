/*
 * Carries the credentials between the settings and the per-user store through a local CREDINFO,
 * which both directions wipe before returning.
 */
#include "dproc/auth/user_credentials.h"

#include "common/crypto/cipher.h"
#include "common/settings/cred_store.h"

namespace {

constexpr SHORT kFirstServer = 1;

}  // namespace

BOOL LoadUserCredentials(HANDLE printer, LPCWSTR vendor, OEMDEV* oem)
{
    if (!oem) {
        return FALSE;
    }
    // A user without stored values gets the public user type, the first server and empty fields.
    CREDINFO cred{};
    cred.byUserType = 0;
    cred.nServerSetting = kFirstServer;
    // The three loads run before their results are combined; chaining the calls with && would skip
    // the later parts after one failure.
    const BOOL auth = LoadAuthCredentials(printer, vendor, &cred);
    const BOOL account = LoadAccountTrackCredentials(printer, vendor, &cred);
    const BOOL secure = LoadSecurePrintCredentials(printer, vendor, &cred);
    // Applied even when a load answered FALSE, so a FALSE return with non-null settings does not
    // mean that oem is unchanged.
    ApplyCredInfo(oem, &cred);
    WipeSecret(&cred, sizeof cred);
    return auth && account && secure;
}

BOOL SaveUserCredentials(HANDLE printer, LPCWSTR vendor, const OEMDEV* oem)
{
    if (!oem) {
        return FALSE;
    }
    CREDINFO cred{};
    ExtractCredInfo(&cred, oem);
    const BOOL auth = SaveAuthCredentials(printer, vendor, &cred);
    const BOOL account = SaveAccountTrackCredentials(printer, vendor, &cred);
    const BOOL secure = SaveSecurePrintCredentials(printer, vendor, &cred);
    WipeSecret(&cred, sizeof cred);
    return auth && account && secure;
}
