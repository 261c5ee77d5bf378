// The field table of the private settings block: one row per field, padding and reserved bytes
// included, in byte order, so the rows tile the 7,808 bytes without gap or overlap. Array elements
// and the fields of sub-records have a row each, named as the settings file names them
// ("PTInfoEach[3].nValue", "SubTTFontName[26]", "WmkInfo.ptWmkPos.x").
//
// The settings-file section "OEMDEV" is the rows with `inSettingsFile`, in table order (which is
// also the order the section is written in). The feature binding finds its fields here by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

#include "winplat/windows.h"

enum class SettingsFieldType : BYTE {
    U8,
    I8,
    U16,
    I16,
    I32,
    U32,
    Text8,     // CHAR[width], NUL-terminated within the field when well formed
    Text16,    // WCHAR[width / 2], likewise
    Bytes,     // raw bytes: a password in stored form, the signature, interim control records
    Handle,    // the printer handle slot (never stored, never carried)
    Reserved,  // padding and reserved bytes: zero in the template, carried unchanged
};

constexpr size_t kSettingsFieldNameMax = 48;

// What values a field takes when they come from outside the sheet: a settings file, a preset, a
// command's FIELD=VALUE, an application's DEVMODE, data stored by hand. The field table is the one
// place where a field's values are declared; the value the settings template gives a field (what
// the sheet starts from) is always taken besides.
enum class SettingValues : BYTE {
    Fixed,    // never taken from outside: the block's header, the printer handle, padding, and the
              // values a job's start or the Initialize page fills in; a block keeps its own
    Any,      // every value its type holds: carried as it is, read by nothing or read as a switch
    Range,    // from `min` to `max`
    Feature,  // what the control of feature `source` offers: its list's ids (a paper also the
              // printer's custom papers and the server's forms), a check box's 0 or 1, an edit's
              // limits, a radio group's buttons
    List,     // an id of the list that `source` names (a model list, a dialog's table)
    Limits,   // within the limits that the dialog named by `source` puts on it (the model's); within
              // `min` to `max` whatever the model says, when they are not both 0
    Text,     // a text of at most `max` characters that converts to the field's code page whole
    Pages,    // a page list as the page-range editor takes it, at most `max` characters
    Secret,   // a password in its stored form: only its dialog sets it
};

// How the text of a text field reaches a job or a device: which characters it can carry there
// (common/settings/text_carry.h holds what each way takes).
enum class TextCarry : BYTE {
    None,        // neither printed nor sent: any text its field holds
    PjlString,   // between the quotes of a PJL line: no quotation mark, no control character
    Device,      // sent to the device in a login, enciphered in the job: no control character
    Drawn,       // drawn on the page in one line: no control character
    DrawnLines,  // drawn on the page in lines: as Drawn, lines separated by CR LF
};

// A field's values and the job command that carries it.
struct SettingRule {
    SettingValues values = SettingValues::Fixed;
    LONG min = 0;
    LONG max = 0;                       // Range, Limits: the highest value; Text and Pages: the most characters
    const char* source = nullptr;       // Feature, List, Limits: the feature, list or dialog; Text: the model's
                                        // input rule of the dialog's edit that enters it ("BoxNum"), if it has one
    const char* job = nullptr;          // "@PJL SET COPIES", "BeginPage Orientation", ...; "-": no job command
    TextCarry carry = TextCarry::None;  // Text, Pages: the way of the text to the job or the device
    bool throughCodePage = false;       // Text: the device's login takes it through the ANSI code page
};

struct SettingsField {
    char name[kSettingsFieldNameMax];  // empty for padding and reserved bytes
    WORD offset;                       // from the start of the block
    WORD width;                        // in bytes
    SettingsFieldType type;
    bool inSettingsFile;  // the settings file carries it under `name`
    SettingRule rule;
};

// Type of a field from its declared member type; a member of any other type does not compile.
template <typename T>
constexpr SettingsFieldType SettingsFieldTypeOf()
{
    using Element = std::remove_extent_t<T>;
    if constexpr (std::is_array_v<T> && std::is_same_v<Element, CHAR>) {
        return SettingsFieldType::Text8;
    } else if constexpr (std::is_array_v<T> && std::is_same_v<Element, WCHAR>) {
        return SettingsFieldType::Text16;
    } else if constexpr (std::is_array_v<T> && std::is_same_v<Element, BYTE>) {
        return SettingsFieldType::Bytes;
    } else if constexpr (std::is_same_v<T, BYTE>) {
        return SettingsFieldType::U8;
    } else if constexpr (std::is_same_v<T, int8_t>) {
        return SettingsFieldType::I8;
    } else if constexpr (std::is_same_v<T, WORD>) {
        return SettingsFieldType::U16;
    } else if constexpr (std::is_same_v<T, SHORT>) {
        return SettingsFieldType::I16;
    } else if constexpr (std::is_same_v<T, LONG>) {
        return SettingsFieldType::I32;
    } else {
        static_assert(std::is_same_v<T, DWORD>, "a settings field of a type the table does not know");
        return SettingsFieldType::U32;
    }
}

// Every row of the table.
std::span<const SettingsField> SettingsFieldTable();

// The row of the field with exactly this name (case-sensitive); null when there is none.
const SettingsField* FindSettingsField(const char* name);

// What `find` gives for the name of each field of SettingsFieldTable(), by the field's place in it
// (null for a field without a name): a table of some other constant table's rows, built once by
// whoever keeps it.
template <typename Row, typename Find>
std::vector<const Row*> RowsOfEveryField(Find find)
{
    std::vector<const Row*> rows;
    for (const SettingsField& f : SettingsFieldTable()) {
        rows.push_back(f.name[0] ? find(f.name) : nullptr);
    }
    return rows;
}

// Number of characters a text field holds, its terminator included (0 for other types).
size_t SettingsFieldChars(const SettingsField& field);

// True for the fields that hold a password in its stored form (the secure-print, user, account,
// expense-code and interim credential passwords, whether their type is text or bytes): whatever
// shows a settings block shows only whether they are set, never their bytes.
bool IsPasswordSettingsField(const SettingsField& field);
