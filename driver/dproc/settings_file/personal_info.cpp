// SPRINST_PersonalInfoImport: one user's credentials and job identities from section
// "PersonalInfo" of a profile file into the user's default DEVMODE.
//
// The section is read in one call of the profile reader (one read of the file, through the reader
// of files users name: a FIFO, a device or a folder is refused at once, and so is a file above
// 1 MiB); a file that cannot be read is refused with 7 and a line in the log saying why.
//
// Every text (and the server number) is taken into its field as every other road takes a value
// from outside (TakeSettingsValue: the field table's rule, its way to the job, the model's lists
// and its dialog's input rule), so it gets the verdict printer settings --set gives it; a password
// is checked against its dialog's input rule. A value that fails is not stored, its key is named in
// the log with the reason (never the value) and the result becomes 14, the other values still
// going in. Passwords are enciphered as the private settings keep them the moment they are read,
// and every buffer that held one in clear is wiped; a model that keeps passwords in clear refuses
// them (14). Only the user's default DEVMODE changes.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "common/crypto/cipher.h"
#include "common/crypto/password_protect.h"
#include "common/settings/settings_fields.h"
#include "common/system/file_problem.h"
#include "common/system/heap_block.h"
#include "dproc/devmode/settings_ranges.h"
#include "dproc/settings_file/sprinst_work.h"
#include "dproc/sheet/input_rules.h"
#include "dproc/startup/model_loader.h"
#include "winplat/desktop.h"

namespace {

constexpr WCHAR kSection[] = u"PersonalInfo";
// The section's entries are read in one call into a buffer of this many characters; a section that
// does not fit is refused (real ones take some hundred characters).
constexpr DWORD kSectionChars = 65536;

enum class Kind { UserName, Text, Password, ServerSetting };

struct PersonalKey {
    const WCHAR* key;
    // A password's input rule and the most bytes it takes (it reaches its field enciphered, so no
    // judge of the field sees it); a text's input rule is its field's in the field table.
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
    {u"VXUserName", nullptr, 0, Kind::UserName, FIELD(szUserName), 0, -1},
    {u"VXUserKey", "RecipientPassword", 64, Kind::Password, FIELD(szUserPass), offsetof(OEMDEV, wUserPassLen), -1},
    {u"VXSectionName", nullptr, 0, Kind::Text, FIELD(szDepartmentName), 0, -1},
    {u"VXSectionKey", "DepartmentPassword", 8, Kind::Password, FIELD(szDepartmentPass),
     offsetof(OEMDEV, wDepartmentPassLen), -1},
    {u"ServerSetting", nullptr, 0, Kind::ServerSetting, FIELD(nServerSetting), 0, -1},
    {u"TreeDomainName", nullptr, 0, Kind::Text, FIELD(szTreeDomainName), 0, MF_TreeDomainName},
    {u"ExpenseCode", nullptr, 0, Kind::Text, FIELD(szExpenseCode), 0, MF_ExpenseCode},
    {u"ExpenseCodePassword", "ExpenseCodePassword", 8, Kind::Password, FIELD(szExpenseCodeKey),
     offsetof(OEMDEV, wExpenseCodeKeyLen), MF_ExpenseCodePassword},
    {u"SecurePrintId", nullptr, 0, Kind::Text, FIELD(szSecurePrintID), 0, -1},
    {u"SecPassword", "SecPassword", 16, Kind::Password, FIELD(szSecurePrintKey), offsetof(OEMDEV, wSecurePrintKeyLen),
     -1},
    {u"BoxFileName", nullptr, 0, Kind::Text, FIELD(szBoxFileName), 0, -1},
    {u"BoxNum", nullptr, 0, Kind::Text, FIELD(szBoxNum), 0, -1},
};
#undef FIELD
constexpr size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];
enum : size_t { kUserName = 0, kUserKey = 1, kSectionName = 2, kSectionKey = 3 };

// One entry of the section: its key and its value as the profile reader gives a value (one pair
// of enclosing quotes removed).
struct Entry {
    const WCHAR* value = nullptr;
    size_t valueChars = 0;
};

// The first entry of each key of the table in the section's entries ("key=value", each ended by a
// null, the list by another); keys compared without case.
void FindKeys(const WCHAR* entries, Entry (&found)[kKeyCount], bool (&present)[kKeyCount])
{
    for (const WCHAR* e = entries; *e; e += lstrlenW(e) + 1) {
        const size_t chars = static_cast<size_t>(lstrlenW(e));
        size_t eq = 0;
        while (eq < chars && e[eq] != u'=') {
            ++eq;
        }
        WCHAR key[32] = {};
        if (eq >= std::size(key)) {
            continue;  // longer than every key of the table
        }
        std::copy_n(e, eq, key);
        for (size_t k = 0; k < kKeyCount; ++k) {
            if (present[k] || lstrcmpiW(key, kKeys[k].key) != 0) {
                continue;
            }
            present[k] = true;
            Entry& entry = found[k];
            entry.value = eq < chars ? e + eq + 1 : e + chars;
            entry.valueChars = eq < chars ? chars - eq - 1 : 0;
            if (entry.valueChars >= 2 && (entry.value[0] == u'"' || entry.value[0] == u'\'') &&
                entry.value[entry.valueChars - 1] == entry.value[0]) {
                ++entry.value;
                entry.valueChars -= 2;
            }
        }
    }
}

// Whether the text takes at most `longest` bytes in the system code page.
bool WithinLongest(const WCHAR* text, int longest)
{
    const int bytes = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    return bytes > 0 && bytes - 1 <= longest;
}

// The field of the private settings a key goes into.
const SettingsField* FieldOf(const PersonalKey& k)
{
    for (const SettingsField& f : SettingsFieldTable()) {
        if (f.offset == k.field && f.name[0]) {
            return &f;
        }
    }
    return nullptr;
}

// `text` into the key's field as the judge of every road takes it: null when stored, else why not
// (`why` holds the reason, which names the field and never the value).
const char* TakeJudged(const PersonalKey& k, std::u16string_view text, BYTE* block, std::string& why)
{
    const SettingsField* f = FieldOf(k);
    if (!f) {
        return "it has no field";
    }
    const std::vector<SettingsRangeProblem> problems = TakeSettingsValue(reinterpret_cast<OEMDEV*>(block), *f, text);
    if (problems.empty()) {
        return nullptr;
    }
    const SettingsRangeProblem& p = problems.front();
    why = "its field " + p.field + (p.refused.empty() ? " takes " + p.allowed : " " + p.refused);
    return why.c_str();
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

// One value into the block: null when stored, else why it cannot be (nothing of it is then stored;
// `why` may hold the reason).
const char* StoreValue(HANDLE printer, const PersonalKey& k, const WCHAR* value, std::vector<char>& ansi, BYTE* block,
                       std::string& why)
{
    constexpr const char* kDoesNotFit = "it does not fit its field in the system code page";
    BYTE* field = block + k.field;
    switch (k.kind) {
    case Kind::UserName: {
        auto* oem = reinterpret_cast<OEMDEV*>(block);
        if (lstrcmpW(value, u"Public") == 0) {
            oem->byUserType = 0;
            return nullptr;
        }
        if (const char* refused = TakeJudged(k, value, block, why)) {
            return refused;
        }
        oem->byUserType = 1;
        return nullptr;
    }
    case Kind::ServerSetting: {
        SHORT v = 0;
        if (!ParseServerSetting(value, &v)) {
            return "it is not a server number from 1 to 20";
        }
        const std::string number = std::to_string(v);
        return TakeJudged(k, std::u16string(number.begin(), number.end()), block, why);
    }
    case Kind::Text:
        return TakeJudged(k, value, block, why);
    case Kind::Password: {
        UIENCRYPTION enc{};
        GetUIEncryptionSettings(&enc);
        if (enc.nMode == kPasswordPlain) {
            return "this model keeps passwords without protection, so none is stored";
        }
        std::memset(ansi.data(), 0, ansi.size());
        if (WideCharToMultiByte(CP_ACP, 0, value, -1, ansi.data(), static_cast<int>(ansi.size()), nullptr, nullptr) ==
            0) {
            return kDoesNotFit;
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
        return fits ? nullptr
                    : "it cannot be protected: it is too long once enciphered, or the printer's key is missing";
    }
    }
    return "it cannot be stored";
}

// Names a refused key in the log (never its value).
void LogRefusedKey(LPCWSTR file, const PersonalKey& k, const char* why)
{
    std::string problem = "the value of PersonalInfo key ";
    for (const WCHAR* c = k.key; *c; ++c) {
        problem += static_cast<char>(*c);
    }
    problem += " is refused: ";
    problem += why;
    LogFileProblem(file, problem.c_str(), "it was not imported; the other values were");
}

}  // namespace

LONG SprinstPersonalInfo(LPCSTR printerName, LPCSTR path)
{
    SprinstCall call;
    if (LONG rc = BeginSprinstCall(printerName, path, SPRINST_ReadFile, PRINTER_ACCESS_USE, 0, call);
        rc != SPRINST_OK) {
        return rc;
    }
    // The whole section in one read of the file (which must be a regular file the profile reader
    // takes: a FIFO or a device is refused at once).
    std::vector<WCHAR> entries(kSectionChars);
    SetLastError(ERROR_SUCCESS);
    const DWORD got = GetPrivateProfileSectionW(kSection, entries.data(), kSectionChars, call.file);
    if (const DWORD error = GetLastError(); error != ERROR_SUCCESS) {
        LogFileProblem(call.file, ReadProblem(error), "the personal information was not imported");
        return SPRINST_ReadFile;
    }
    if (got + 2 >= kSectionChars) {
        WipeSecret(entries.data(), entries.size() * sizeof(WCHAR));
        LogFileProblem(call.file, "its PersonalInfo section is larger than such a section may be",
                       "the personal information was not imported");
        return SPRINST_ReadFile;
    }
    bool present[kKeyCount] = {};
    Entry found[kKeyCount];
    FindKeys(entries.data(), found, present);
    const SprinstPrinter& printer = call.printer;
    OEMDEV* oem = call.oem;
    DEVMODEW* dm = call.Dm();
    std::vector<WCHAR> value(kSectionChars);
    std::vector<char> ansi(kSectionChars * 2);
    const MODELINFO* mi = GetModelInfo();
    LONG result = SPRINST_OK;
    for (size_t i = 0; i < kKeyCount; ++i) {
        const PersonalKey& k = kKeys[i];
        if (!present[i] || (k.feature >= 0 && !(mi && mi->aFeature[k.feature]))) {
            continue;
        }
        std::fill(value.begin(), value.end(), 0);
        std::copy_n(found[i].value, found[i].valueChars, value.begin());
        if (value[0] == 0) {
            continue;
        }
        // A password's rule, and its maximum whether or not the model has the rule.
        const bool passes = !k.rule || (WithinLongest(value.data(), k.longest) &&
                                        CheckNamedInputValue(k.rule, value.data(), k.longest));
        std::string why;
        const char* refused =
            !passes ? "it does not pass its input rule"
                    : StoreValue(printer.handle, k, value.data(), ansi, reinterpret_cast<BYTE*>(oem), why);
        if (refused) {
            LogRefusedKey(call.file, k, refused);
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
    WipeSecret(entries.data(), entries.size() * sizeof(WCHAR));
    PRINTER_INFO_9W info{dm};
    if (!SetPrinterW(printer.handle, 9, reinterpret_cast<LPBYTE>(&info), 0)) {
        result = SPRINST_StoreDevMode;
    }
    WipeSecret(oem, sizeof *oem);
    return result;
}
