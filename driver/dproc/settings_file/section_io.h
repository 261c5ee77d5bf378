// What every section serializer shares: the direction, the value of one field of a record under
// one key, tables of such keys, and the way a section goes on past a failed key and reports it.
//
// Integers are written as the signed decimal of the field (signed fields sign-extended, unsigned
// 8- and 16-bit fields zero-extended, 32-bit fields as the signed number with the same bits) and
// read with the default 0, stored in the field's width: a missing key sets the field to 0. Texts
// are quoted strings: a UTF-16 field read from a missing or empty value keeps what it held, an
// 8-bit field (ANSI code page) becomes empty, and an 8-bit text whose ANSI form does not fit its
// field fails the key. Fields may lie at any address (packed records).
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "dproc/settings_file/ini_doc.h"
#include "winplat/windows.h"

// The direction argument of the serializers.
constexpr int kIniRead = 0;
constexpr int kIniWrite = 1;

enum class FieldType : BYTE {
    U8,
    I8,
    U16,
    I16,
    I32,  // any 32-bit field, signed or not
    Text8,
    Text16,
};

// Whether a member of type T is a field of that type (any 32-bit integer is an I32 field).
template <class T>
constexpr bool FieldTypeFits(FieldType type)
{
    if constexpr (std::is_array_v<T>) {
        using Element = std::remove_extent_t<T>;
        return (type == FieldType::Text8 && std::is_same_v<Element, CHAR>) ||
               (type == FieldType::Text16 && std::is_same_v<Element, WCHAR>);
    } else {
        switch (type) {
        case FieldType::U8:
            return std::is_same_v<T, BYTE>;
        case FieldType::I8:
            return std::is_same_v<T, int8_t>;
        case FieldType::U16:
            return std::is_same_v<T, WORD>;
        case FieldType::I16:
            return std::is_same_v<T, SHORT>;
        case FieldType::I32:
            return std::is_integral_v<T> && sizeof(T) == 4;
        default:
            return false;
        }
    }
}

// The longest key, in characters, terminator included.
constexpr size_t kKeyNameChars = 64;

// A key as the serializers name it: an ASCII pattern in which "%d" (where it appears) stands for an
// entry number, in UTF-16. A key that does not fit kKeyNameChars is empty.
class KeyName {
public:
    KeyName(const char* pattern, DWORD number = 0);
    LPCWSTR get() const { return text_; }

private:
    WCHAR text_[kKeyNameChars] = {};
};

// The result of a section: every key is tried; a failed key marks the section failed and keeps the
// last error of the most recent failure.
class SectionStatus {
public:
    // Records a failure with the thread's last error.
    void Fail();
    // Fail() unless `ok`.
    void Check(BOOL ok)
    {
        if (!ok) {
            Fail();
        }
    }
    bool ok() const { return ok_; }
    // TRUE, or FALSE with the last error of the most recent failure.
    BOOL Result() const;

private:
    bool ok_ = true;
    DWORD error_ = ERROR_SUCCESS;
};

// One field of a record: its key pattern, where it lies, what it is and its size in bytes.
struct RecordKey {
    const char* key;
    WORD offset;
    FieldType type;
    WORD size;
    bool typeFits;  // the member is a field of that type (checked when compiled: AllKeysFit)
};

// The row of member `member` of record `Rec` under `key`, as a field of type `T`.
#define RECORD_KEY(key, Rec, member, T)                                                                                \
    RecordKey                                                                                                          \
    {                                                                                                                  \
        key, static_cast<WORD>(offsetof(Rec, member)), FieldType::T,                                                   \
            static_cast<WORD>(sizeof(std::declval<Rec&>().member)),                                                    \
            FieldTypeFits<std::remove_cvref_t<decltype(std::declval<Rec&>().member)>>(FieldType::T)                    \
    }

template <size_t N>
constexpr bool AllKeysFit(const RecordKey (&keys)[N])
{
    for (const RecordKey& k : keys) {
        if (!k.typeFits) {
            return false;
        }
    }
    return true;
}

// A value of a settings document that is not what the settings writer writes: where it is (the
// key alone in section "OEMDEV", else the section and the key), the value as the document has it
// (UTF-8, shortened for a message) and what the key takes.
struct BadSettingValue {
    std::string where;
    std::string value;
    std::string allowed;
};

// While one lives on a thread, ReadField and ReadCount check every value they read: a number must
// be a decimal integer as the writer writes it ("0", "-12": no "+", blank, other base or fraction)
// within its field's type, a text must fit its field whole (an 8-bit text in the ANSI code page).
// A value that is not is noted here instead of being taken as the settings text format reads it (a
// number's leading digits, a text cut to its field), and its key does not fail: the caller refuses
// the document with every value named. Checks nest: the innermost one notes.
class SettingValueCheck {
public:
    SettingValueCheck();
    ~SettingValueCheck();
    SettingValueCheck(const SettingValueCheck&) = delete;
    SettingValueCheck& operator=(const SettingValueCheck&) = delete;
    const std::vector<BadSettingValue>& bad() const { return bad_; }
    // The check of this thread, or null.
    static SettingValueCheck* Current();
    // A value refused (a text's shown in quotes).
    void Note(LPCWSTR section, LPCWSTR key, std::u16string_view value, std::string allowed, bool text = false);

private:
    SettingValueCheck* outer_;
    std::vector<BadSettingValue> bad_;
};

// Writes or reads one field under `key` of `section`: TRUE, or FALSE with the last error.
BOOL WriteField(INIDOC* doc, LPCWSTR section, LPCWSTR key, const void* field, FieldType type, size_t size);
BOOL ReadField(const INIDOC* doc, LPCWSTR section, LPCWSTR key, void* field, FieldType type, size_t size);

// Writes or reads every field of `keys` of the record at `record`, entry number `number` in the
// keys' patterns, into `status`.
void SerializeKeys(int direction, INIDOC* doc, LPCWSTR section, std::span<const RecordKey> keys, void* record,
                   DWORD number, SectionStatus& status);

// An integer key on its own: written from `value`, or read into it.
void SerializeInt(int direction, INIDOC* doc, LPCWSTR section, LPCWSTR key, LONG* value, SectionStatus& status);

// Reads the count of a list: FALSE, with ERROR_INVALID_DATA, when the value (taken as unsigned)
// is above `limit`.
BOOL ReadCount(const INIDOC* doc, LPCWSTR section, LPCWSTR key, DWORD limit, DWORD* count);

// A zero-filled GlobalAlloc array of `count` records of `size` bytes (null for none), the size
// worked out without overflow. FALSE when it cannot be had (count 0 gives TRUE and null).
BOOL AllocRecords(DWORD count, size_t size, void** out);
