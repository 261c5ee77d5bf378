/*
 * Moves single fields, entry counts and record arrays between a settings document and packed
 * records in memory. A caller hands over a table of keys; each row's pattern becomes a key, its
 * offset becomes an address, and the value is written or read by field type. Failures gather in a
 * SectionStatus, which remembers the thread's last error while the remaining keys are still tried.
 * Reads first consult the thread's current SettingValueCheck, if there is one: a refused value is
 * noted there and the read reports success. Integers pass through a signed 32-bit value in both
 * directions.
 */
#include "dproc/settings_file/section_io.h"

#include <cstdint>
#include <cstring>

#include "common/settings/settings_value.h"
#include "common/system/byte_order.h"
#include "common/system/field_text.h"
#include "common/system/heap_block.h"

// Copies the pattern character by character and replaces "%d" with the decimal number:
// "Form%d.nKind" with 12 gives "Form12.nKind". A '%' before any other character is copied as it
// stands.
KeyName::KeyName(const char* pattern, DWORD number)
{
    // A key that does not fit is empty (text_ was zeroed).
    size_t n = 0;
    for (const char* p = pattern; *p; ++p) {
        if (p[0] == '%' && p[1] == 'd') {
            // Ten digits hold the largest DWORD, 4294967295. They are produced lowest first and
            // copied out in reverse below.
            char digits[10];
            size_t count = 0;
            DWORD v = number;
            do {
                digits[count++] = static_cast<char>('0' + v % 10);
                v /= 10;
            } while (v != 0);
            // The digits and the terminator must both fit: with n at 60, three digits end at 63
            // and leave the last place for the terminator, while four empty the key.
            if (n + count >= kKeyNameChars) {
                text_[0] = 0;
                return;
            }
            while (count != 0) {
                text_[n++] = static_cast<WCHAR>(digits[--count]);
            }
            // Steps onto the 'd'; the loop's own increment then passes it.
            ++p;
            continue;
        }
        if (n + 1 >= kKeyNameChars) {
            text_[0] = 0;
            return;
        }
        text_[n++] = static_cast<WCHAR>(static_cast<unsigned char>(*p));
    }
    text_[n] = 0;
}

namespace {

// The innermost check living on this thread. Each check keeps the one before it in outer_, so they
// form a stack.
thread_local SettingValueCheck* t_check = nullptr;

std::string Narrow(LPCWSTR text)
{
    std::string out;
    for (; text && *text; ++text) {
        out.push_back(*text < 0x80 ? static_cast<char>(*text) : '?');
    }
    return out;
}

}  // namespace

SettingValueCheck::SettingValueCheck() : outer_(t_check) { t_check = this; }

// Puts the enclosing check back, which is right only if checks end in the reverse order of their
// creation and on the thread that made them.
SettingValueCheck::~SettingValueCheck() { t_check = outer_; }

SettingValueCheck* SettingValueCheck::Current() { return t_check; }

void SettingValueCheck::Note(LPCWSTR section, LPCWSTR key, std::u16string_view value, std::string allowed, bool text)
{
    const std::string name = Narrow(section) == "OEMDEV" ? Narrow(key) : Narrow(section) + " " + Narrow(key);
    const std::string shown = SettingsValueForMessage(value);
    bad_.push_back({name, text ? "\"" + shown + "\"" : shown, std::move(allowed)});
}

// Must run straight after the failed call, before anything else can change the thread's last
// error.
void SectionStatus::Fail()
{
    ok_ = false;
    error_ = GetLastError();
}

BOOL SectionStatus::Result() const
{
    if (ok_) {
        return TRUE;
    }
    // Keys tried after the failure may have changed the last error, so the remembered one is set
    // again.
    SetLastError(error_);
    return FALSE;
}

namespace {

// The field's value widened to 32 bits as the file shows it.
LONG LoadInt(const void* field, FieldType type)
{
    const BYTE* p = static_cast<const BYTE*>(field);
    switch (type) {
    case FieldType::U8:
        return p[0];
    case FieldType::I8:
        // The signed cast decides the sign: a byte 0xFF reads as -1 here but as 255 for U8.
        return static_cast<int8_t>(p[0]);
    case FieldType::U16:
        return LoadLe16(p);
    case FieldType::I16:
        return static_cast<int16_t>(LoadLe16(p));
    default:
        return static_cast<LONG>(LoadLe32(p));
    }
}

// The low bytes of `value` into the field.
void StoreInt(void* field, FieldType type, LONG value)
{
    // Narrow fields take the value modulo their width: 300 stored in an 8-bit field leaves 44.
    // While a check is active, CheckedValue refuses such a number before it gets here.
    const auto bits = static_cast<uint32_t>(value);
    switch (type) {
    case FieldType::U8:
    case FieldType::I8:
        *static_cast<BYTE*>(field) = static_cast<BYTE>(bits);
        break;
    case FieldType::U16:
    case FieldType::I16:
        StoreLe16(field, static_cast<uint16_t>(bits));
        break;
    default:
        StoreLe32(field, bits);
        break;
    }
}

}  // namespace

BOOL WriteField(INIDOC* doc, LPCWSTR section, LPCWSTR key, const void* field, FieldType type, size_t size)
{
    switch (type) {
    case FieldType::Text8: {
        LocalBlock<CHAR> text;
        // One byte more than the field, so a text that fills it completely still gets a
        // terminator.
        if (!text.Allocate(size + 1)) {
            return FALSE;
        }
        GetFieldTextA(field, size, text.Get(), size + 1);
        return Ini_SetStringA(doc, section, key, text.Get());
    }
    case FieldType::Text16: {
        const size_t chars = size / sizeof(WCHAR);
        LocalBlock<WCHAR> text;
        if (!text.Allocate(chars + 1)) {
            return FALSE;
        }
        GetFieldTextW(field, size, text.Get(), chars + 1);
        return Ini_SetString(doc, section, key, text.Get());
    }
    default: {
        // The longest number, "-2147483648", takes 12 characters with its terminator.
        WCHAR digits[16];
        wsprintfW(digits, u"%d", LoadInt(field, type));
        return Ini_SetRaw(doc, section, key, digits);
    }
    }
}

namespace {

// The field table's type of a field of the settings document.
SettingsFieldType TableType(FieldType type)
{
    switch (type) {
    case FieldType::U8:
        return SettingsFieldType::U8;
    case FieldType::I8:
        return SettingsFieldType::I8;
    case FieldType::U16:
        return SettingsFieldType::U16;
    case FieldType::I16:
        return SettingsFieldType::I16;
    default:
        return SettingsFieldType::I32;
    }
}

// For a check on the thread: whether the value under `key` is one the writer writes for a field of
// `type` and `size` (a missing or empty value is, as it reads as 0 or empty); a value that is not
// is noted.
bool CheckedValue(const INIDOC* doc, LPCWSTR section, LPCWSTR key, FieldType type, size_t size)
{
    SettingValueCheck* check = SettingValueCheck::Current();
    if (!check || !Ini_HasValue(doc, section, key)) {
        return true;
    }
    if (type == FieldType::Text8 || type == FieldType::Text16) {
        WCHAR text[kIniStringChars] = {};
        if (!Ini_GetString(doc, section, key, text, kIniStringChars)) {
            return true;  // the read itself fails the key
        }
        const std::u16string_view value(text);
        if (type == FieldType::Text16) {
            // The field's last character is kept for the terminator: 64 bytes allow 31 characters.
            const size_t most = size / sizeof(WCHAR) - 1;
            if (value.size() > most) {
                check->Note(section, key, value, "at most " + std::to_string(most) + " characters", true);
                return false;
            }
            return true;
        }
        BOOL lossy = FALSE;
        CHAR narrow[kIniStringChars * 2] = {};
        // An empty text skips the conversion, because WideCharToMultiByte treats a length of 0 as
        // an error. For other texts a result of 0 means failure.
        const int n = value.empty() ? 0
                                    : WideCharToMultiByte(CP_ACP, 0, value.data(), static_cast<int>(value.size()),
                                                          narrow, sizeof narrow, nullptr, &lossy);
        if (lossy || (!value.empty() && n <= 0)) {
            check->Note(section, key, value, "a text of the system code page (" + std::to_string(GetACP()) + ")", true);
            return false;
        }
        // The length was passed explicitly, so n leaves out the terminator; a 16-byte field takes
        // at most 15 bytes.
        if (static_cast<size_t>(n) >= size) {
            check->Note(section, key, value, "at most " + std::to_string(size - 1) + " bytes of the system code page",
                        true);
            return false;
        }
        return true;
    }
    WCHAR raw[kIniIntChars] = {};
    Ini_GetRaw(doc, section, key, u"", raw, kIniIntChars);
    long long v = 0, min = 0, max = 0;
    SettingsTypeBounds(TableType(type), &min, &max);
    // Both the form and the range must hold: for a U8 field "255" passes and "256" is noted.
    if (!ParseSettingsNumber(std::u16string_view(raw), &v) || v < min || v > max) {
        check->Note(section, key, raw, SettingsNumberAllowed(TableType(type)));
        return false;
    }
    return true;
}

}  // namespace

BOOL ReadField(const INIDOC* doc, LPCWSTR section, LPCWSTR key, void* field, FieldType type, size_t size)
{
    if (!CheckedValue(doc, section, key, type, size)) {
        return TRUE;  // noted: the document is refused, the field keeps what it held
    }
    switch (type) {
    case FieldType::Text8:
        return Ini_GetStringA(doc, section, key, static_cast<CHAR*>(field), static_cast<DWORD>(size));
    case FieldType::Text16: {
        if (!Ini_HasValue(doc, section, key)) {
            return TRUE;  // missing or empty: the field keeps what it held
        }
        WCHAR text[kIniStringChars] = {};
        const size_t chars = size / sizeof(WCHAR);
        if (!Ini_GetString(doc, section, key, text,
                           static_cast<DWORD>(chars < kIniStringChars ? chars : kIniStringChars))) {
            return FALSE;
        }
        SetFieldTextW(field, size, text);
        return TRUE;
    }
    default: {
        LONG value = 0;
        if (!Ini_GetInt(doc, section, key, &value)) {
            return FALSE;
        }
        // Reached only after a successful read, so a failed key leaves the field unchanged.
        StoreInt(field, type, value);
        return TRUE;
    }
    }
}

// Any direction other than kIniWrite reads. The record must be the type the table's offsets were
// taken from, as nothing here can verify it.
void SerializeKeys(int direction, INIDOC* doc, LPCWSTR section, std::span<const RecordKey> keys, void* record,
                   DWORD number, SectionStatus& status)
{
    BYTE* base = static_cast<BYTE*>(record);
    for (const RecordKey& k : keys) {
        const KeyName key(k.key, number);
        BYTE* field = base + k.offset;
        status.Check(direction == kIniWrite ? WriteField(doc, section, key.get(), field, k.type, k.size)
                                            : ReadField(doc, section, key.get(), field, k.type, k.size));
    }
}

void SerializeInt(int direction, INIDOC* doc, LPCWSTR section, LPCWSTR key, LONG* value, SectionStatus& status)
{
    status.Check(direction == kIniWrite ? WriteField(doc, section, key, value, FieldType::I32, sizeof *value)
                                        : ReadField(doc, section, key, value, FieldType::I32, sizeof *value));
}

// The count is zeroed first, so a caller that goes on after a failed or noted value sees an empty
// list.
BOOL ReadCount(const INIDOC* doc, LPCWSTR section, LPCWSTR key, DWORD limit, DWORD* count)
{
    LONG value = 0;
    *count = 0;
    if (!CheckedValue(doc, section, key, FieldType::I32, sizeof value)) {
        return TRUE;  // noted: no entries are read
    }
    if (!Ini_GetInt(doc, section, key, &value)) {
        return FALSE;
    }
    // The cast lets one comparison cover negative counts too: with a limit of 20, 20 passes, while
    // 21 and -1 (4294967295) do not.
    if (static_cast<DWORD>(value) > limit) {
        if (SettingValueCheck* check = SettingValueCheck::Current()) {
            WCHAR raw[kIniIntChars] = {};
            Ini_GetRaw(doc, section, key, u"", raw, kIniIntChars);
            check->Note(section, key, raw, "0 to " + std::to_string(limit));
            return TRUE;  // noted: no entries are read
        }
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    *count = static_cast<DWORD>(value);
    return TRUE;
}

BOOL AllocRecords(DWORD count, size_t size, void** out)
{
    *out = nullptr;
    if (count == 0) {
        return TRUE;
    }
    GlobalBlock<BYTE> block;
    // Dividing the largest size by the record size finds an overflow before the multiplication
    // could wrap; testing for size 0 first keeps that division valid.
    if (size == 0 || count > static_cast<size_t>(-1) / size || !block.Allocate(count * size)) {
        // Set here because the size tests fail without any system call that would leave an error.
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    *out = block.Release();
    return TRUE;
}
