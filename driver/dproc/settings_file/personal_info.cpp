// SPRINST_PersonalInfoImport: one user's credentials and job identities from section
// "PersonalInfo" of a profile file into the user's default DEVMODE.
//
// Every value is checked against its input rule before it is stored; a value that fails, or that
// does not fit its field once converted, is not stored and the result becomes 14, the other values
// still going in. Passwords are enciphered as the private settings keep them the moment they are
// read, and every buffer that held one in clear is wiped; a model that keeps passwords in clear
// refuses them (14). Only the user's default DEVMODE changes.
#include <algorithm>
#include <cstring>
#include <vector>

#include "common/crypto/cipher.h"
#include "common/crypto/password_protect.h"
#include "common/system/heap_block.h"
#include "dproc/settings_file/sprinst_work.h"
#include "dproc/sheet/input_rules.h"
#include "dproc/startup/model_loader.h"

namespace {

constexpr WCHAR kSection[] = u"PersonalInfo";
// The key-name list grows by this many characters while it fills its buffer, up to the cap.
constexpr DWORD kListStep = 260;
constexpr DWORD kListCap = 64 * kListStep;

enum class Kind { UserName, Text, Password, ServerSetting };

struct PersonalKey {
    const WCHAR* key;
    const char* rule;
    int longest;
    Kind kind;
    size_t field;   // offset of the target field in OEMDEV
    size_t size;    // its size in bytes
    size_t length;  // passwords: offset of the 16-bit length
    int feature;    // a model feature the key needs, or -1
};

#define FIELD(f) offsetof(OEMDEV, f), sizeof(OEMDEV::f)
constexpr PersonalKey kKeys[] = {
    {u"VXUserName", "RecipientUserName", 80, Kind::UserName, FIELD(szUserName), 0, -1},
    {u"VXUserKey", "RecipientPassword", 64, Kind::Password, FIELD(szUserPass), offsetof(OEMDEV, wUserPassLen), -1},
    {u"VXSectionName", "DepartmentName", 8, Kind::Text, FIELD(szDepartmentName), 0, -1},
    {u"VXSectionKey", "DepartmentPassword", 8, Kind::Password, FIELD(szDepartmentPass),
     offsetof(OEMDEV, wDepartmentPassLen), -1},
    {u"ServerSetting", nullptr, 0, Kind::ServerSetting, FIELD(nServerSetting), 0, -1},
    {u"TreeDomainName", "TreeDomainName", 80, Kind::Text, FIELD(szTreeDomainName), 0, MF_TreeDomainName},
    {u"ExpenseCode", "ExpenseCode", 8, Kind::Text, FIELD(szExpenseCode), 0, MF_ExpenseCode},
    {u"ExpenseCodePassword", "ExpenseCodePassword", 8, Kind::Password, FIELD(szExpenseCodeKey),
     offsetof(OEMDEV, wExpenseCodeKeyLen), MF_ExpenseCodePassword},
    {u"SecurePrintId", "SecurePrintId", 16, Kind::Text, FIELD(szSecurePrintID), 0, -1},
    {u"SecPassword", "SecPassword", 16, Kind::Password, FIELD(szSecurePrintKey), offsetof(OEMDEV, wSecurePrintKeyLen),
     -1},
    {u"BoxFileName", "BoxFileName", 30, Kind::Text, FIELD(szBoxFileName), 0, -1},
    {u"BoxNum", "BoxNum", 16, Kind::Text, FIELD(szBoxNum), 0, -1},
};
#undef FIELD
constexpr size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];
enum : size_t { kUserName = 0, kUserKey = 1, kSectionName = 2, kSectionKey = 3 };

// Which keys of the table the section holds (names compared without case). False when the list
// would pass its cap.
bool FindKeys(LPCWSTR file, bool (&present)[kKeyCount], DWORD* chars)
{
    std::vector<WCHAR> list;
    for (DWORD size = kListStep;; size += kListStep) {
        if (size > kListCap) {
            return false;
        }
        list.assign(size, 0);
        const DWORD got = GetPrivateProfileStringW(kSection, nullptr, u"", list.data(), size, file);
        if (got + 2 < size) {
            *chars = size;
            break;
        }
    }
    for (const WCHAR* name = list.data(); *name; name += lstrlenW(name) + 1) {
        for (size_t k = 0; k < kKeyCount; ++k) {
            if (lstrcmpiW(name, kKeys[k].key) == 0) {
                present[k] = true;
            }
        }
    }
    return true;
}

// Whether the text takes at most `longest` bytes in the system code page.
bool WithinLongest(const WCHAR* text, int longest)
{
    const int bytes = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    return bytes > 0 && bytes - 1 <= longest;
}

bool ParseServerSetting(const WCHAR* text, SHORT* value)
{
    int v = 0;
    int digits = 0;
    for (; *text; ++text, ++digits) {
        if (*text < u'0' || *text > u'9' || digits >= 3) {
            return false;
        }
        v = v * 10 + (*text - u'0');
    }
    if (digits == 0 || v < 1 || v > 20) {
        return false;
    }
    *value = static_cast<SHORT>(v);
    return true;
}

// One value into the block: false when it cannot be stored (nothing of it is then stored).
bool StoreValue(HANDLE printer, const PersonalKey& k, const WCHAR* value, std::vector<char>& ansi, BYTE* block)
{
    BYTE* field = block + k.field;
    switch (k.kind) {
    case Kind::UserName: {
        auto* oem = reinterpret_cast<OEMDEV*>(block);
        if (lstrcmpW(value, u"Public") == 0) {
            oem->byUserType = 0;
            return true;
        }
        if (lstrlenW(value) > 80) {
            return false;
        }
        oem->byUserType = 1;
        std::memset(oem->szUserName, 0, sizeof oem->szUserName);
        lstrcpynW(oem->szUserName, value, 81);
        return true;
    }
    case Kind::ServerSetting: {
        SHORT v = 0;
        if (!ParseServerSetting(value, &v)) {
            return false;
        }
        std::memcpy(field, &v, sizeof v);
        return true;
    }
    case Kind::Text: {
        char converted[96] = {};
        if (k.size > sizeof converted ||
            WideCharToMultiByte(CP_ACP, 0, value, -1, converted, static_cast<int>(k.size), nullptr, nullptr) == 0) {
            return false;  // does not fit: never cut
        }
        std::memset(field, 0, k.size);
        std::memcpy(field, converted, k.size);
        return true;
    }
    case Kind::Password: {
        UIENCRYPTION enc{};
        GetUIEncryptionSettings(&enc);
        if (enc.nMode == kPasswordPlain) {
            return false;  // a password is never kept in clear
        }
        std::memset(ansi.data(), 0, ansi.size());
        if (WideCharToMultiByte(CP_ACP, 0, value, -1, ansi.data(), static_cast<int>(ansi.size()), nullptr, nullptr) ==
            0) {
            return false;
        }
        const int n = EncryptDModePassword(printer, ansi.data(), static_cast<UINT>(ansi.size()));
        const bool fits = n > 0 && static_cast<size_t>(n) <= k.size;
        if (fits) {
            std::memset(field, 0, k.size);
            std::memcpy(field, ansi.data(), static_cast<size_t>(n));
            const WORD length = static_cast<WORD>(n);
            std::memcpy(block + k.length, &length, sizeof length);
        }
        WipeSecret(ansi.data(), ansi.size());
        return fits;
    }
    }
    return false;
}

}  // namespace

LONG SprinstPersonalInfo(LPCSTR printerName, LPCSTR path)
{
    SprinstCall call;
    if (LONG rc = BeginSprinstCall(printerName, path, SPRINST_ReadFile, PRINTER_ACCESS_USE, 0, call);
        rc != SPRINST_OK) {
        return rc;
    }
    bool present[kKeyCount] = {};
    DWORD chars = kListStep;
    if (!FindKeys(call.file, present, &chars)) {
        return SPRINST_ReadFile;
    }
    const SprinstPrinter& printer = call.printer;
    const LPCWSTR file = call.file;
    OEMDEV* oem = call.oem;
    DEVMODEW* dm = call.Dm();
    std::vector<WCHAR> value(chars);
    std::vector<char> ansi(std::max<size_t>(chars * 2, 256));
    const MODELINFO* mi = GetModelInfo();
    LONG result = SPRINST_OK;
    for (size_t i = 0; i < kKeyCount; ++i) {
        const PersonalKey& k = kKeys[i];
        if (!present[i] || (k.feature >= 0 && !(mi && mi->aFeature[k.feature]))) {
            continue;
        }
        std::fill(value.begin(), value.end(), 0);
        GetPrivateProfileStringW(kSection, k.key, u"", value.data(), chars, file);
        if (value[0] == 0) {
            continue;
        }
        // The field's rule, and its maximum whether or not the model has the rule.
        const bool passes = !k.rule || (WithinLongest(value.data(), k.longest) &&
                                        CheckNamedInputValue(k.rule, value.data(), k.longest));
        if (!passes || !StoreValue(printer.handle, k, value.data(), ansi, reinterpret_cast<BYTE*>(oem))) {
            result = SPRINST_BadValue;
        }
        WipeSecret(value.data(), value.size() * sizeof(WCHAR));
    }
    if (present[kUserName]) {
        if (oem->byUserType == 0) {
            oem->bInitUserAuth = 1;
        } else if (present[kUserKey]) {
            oem->bInitUserAuth = oem->szUserName[0] != 0 && oem->wUserPassLen > 0 ? 1 : 0;
        }
    }
    if (present[kSectionName] && present[kSectionKey]) {
        oem->bInitAccountTrack = oem->szDepartmentName[0] != 0 && oem->wDepartmentPassLen > 0 ? 1 : 0;
    }
    PRINTER_INFO_9W info{dm};
    if (!SetPrinterW(printer.handle, 9, reinterpret_cast<LPBYTE>(&info), 0)) {
        result = SPRINST_StoreDevMode;
    }
    WipeSecret(oem, sizeof *oem);
    return result;
}
