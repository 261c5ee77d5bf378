#include "dproc/presets/easyset_oemdev.h"

#include <cstddef>
#include <cstring>

#include "dproc/settings_file/settings_docs.h"

namespace {

// bUserAuth, nBoxHoldType, szVXUserName, szVXUserKey, bAccountTrack, szVXSectionName and
// szVXSectionKey lie back to back.
constexpr size_t kCarriedFirst = offsetof(OEMDEV, bUserAuth);
constexpr size_t kCarriedEnd = offsetof(OEMDEV, szVXSectionKey) + sizeof(OEMDEV::szVXSectionKey);
static_assert(offsetof(OEMDEV, nBoxHoldType) == kCarriedFirst + 1 &&
              offsetof(OEMDEV, szVXUserName) == kCarriedFirst + 2);
static_assert(offsetof(OEMDEV, szVXUserKey) == offsetof(OEMDEV, szVXUserName) + sizeof(OEMDEV::szVXUserName));
static_assert(offsetof(OEMDEV, bAccountTrack) == offsetof(OEMDEV, szVXUserKey) + sizeof(OEMDEV::szVXUserKey));
static_assert(offsetof(OEMDEV, szVXSectionName) == offsetof(OEMDEV, bAccountTrack) + 1);
static_assert(offsetof(OEMDEV, szVXSectionKey) == offsetof(OEMDEV, szVXSectionName) + sizeof(OEMDEV::szVXSectionName));

}  // namespace

void ClearCarriedOnlyFields(OEMDEV* oem)
{
    if (oem) {
        std::memset(reinterpret_cast<BYTE*>(oem) + kCarriedFirst, 0, kCarriedEnd - kCarriedFirst);
    }
}

void ClearCredentialFields(OEMDEV* oem)
{
    if (!oem) {
        return;
    }
    ClearCarriedOnlyFields(oem);
    std::memset(oem->szUserPass, 0, sizeof oem->szUserPass);
    oem->wUserPassLen = 0;
    std::memset(oem->szDepartmentPass, 0, sizeof oem->szDepartmentPass);
    oem->wDepartmentPassLen = 0;
    std::memset(oem->szSecurePrintKey, 0, sizeof oem->szSecurePrintKey);
    oem->wSecurePrintKeyLen = 0;
    std::memset(oem->szExpenseCodeKey, 0, sizeof oem->szExpenseCodeKey);
    oem->wExpenseCodeKeyLen = 0;
}

BOOL BlankCarriedOnlyKeys(INIDOC* doc)
{
    static constexpr const WCHAR* kKeys[] = {u"bUserAuth",     u"nBoxHoldType",    u"szVXUserName",  u"szVXUserKey",
                                             u"bAccountTrack", u"szVXSectionName", u"szVXSectionKey"};
    BOOL ok = TRUE;
    for (const WCHAR* key : kKeys) {
        if (doc && Ini_HasValue(doc, u"OEMDEV", key)) {
            ok = ok &&
                 (key[0] == u's' ? Ini_SetString(doc, u"OEMDEV", key, u"") : Ini_SetRaw(doc, u"OEMDEV", key, u"0"));
        }
    }
    return ok;
}

void KeepCarriedOnlyFields(const OEMDEV& from, OEMDEV* to)
{
    if (to) {
        std::memcpy(reinterpret_cast<BYTE*>(to) + kCarriedFirst, reinterpret_cast<const BYTE*>(&from) + kCarriedFirst,
                    kCarriedEnd - kCarriedFirst);
    }
}

BOOL HasEasySetOEMDev(const EASYSETNODE* node)
{
    INIDOC* doc = node ? Ini_ParseBuffer(node->pText, node->hdr.dwTextLen) : nullptr;
    const bool has = doc && Ini_FindSection(doc, u"OEMDEV");
    Ini_Free(doc);
    if (!has) {
        SetLastError(ERROR_INVALID_DATA);
    }
    return has ? TRUE : FALSE;
}

BOOL ReadEasySetOEMDev(const EASYSETNODE* node, OEMDEV* oem)
{
    if (!node || !oem) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    INIDOC* doc = Ini_ParseBuffer(node->pText, node->hdr.dwTextLen);
    if (!doc) {
        return FALSE;
    }
    if (!Ini_FindSection(doc, u"OEMDEV")) {
        Ini_Free(doc);
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    OEMDEV work = *oem;
    const BOOL ok = ReadPresetDocOEMDev(doc, &work, node->hdr.byContent);
    const DWORD error = GetLastError();
    Ini_Free(doc);
    if (!ok) {
        SetLastError(error);
        return FALSE;
    }
    KeepCarriedOnlyFields(*oem, &work);
    *oem = work;
    return TRUE;
}
