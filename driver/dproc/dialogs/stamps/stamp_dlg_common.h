// What the stamp dialogs' own handlers share (their frame is the kit's, kit/sub_dlg_frame.h): option
// lists filled from a table and read back, texts shown.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

#include "common/model/option_rows.h"
#include "common/settings/oemdev.h"
#include "dproc/texts/option_texts.h"
#include "winplat/windows.h"

// Fills combo `id` with the rows of `table` in table order (each row's text, item data the row).
void FillOptionCombo(HWND dialog, int id, OptionTableId table);
// Selects the item whose row has option id `value`; no selection when none has. 1 when found.
BOOL SelectOptionCombo(HWND dialog, int id, LONG value);
// The option id of the selected row; 0 (and *has = 0) without a selection.
LONG SelectedOptionId(HWND dialog, int id, BOOL* has);
// The text (at most 47 characters) and option id of the option row an owner-drawn item shows;
// false, both untouched, for the empty item.
bool GetDrawnOptionRow(const DRAWITEMSTRUCT* item, WCHAR (&text)[48], LONG* id);
// The selected row (the item's data), or null.
const OPTIONROW* SelectedOptionRow(HWND dialog, int id);

// A field of a packed record, read and written through its bytes (its address may be unaligned).
template <class T>
struct PackedField {
    BYTE* at;
    T Get() const
    {
        T v;
        std::memcpy(&v, at, sizeof v);
        return v;
    }
    void Set(T v) const { std::memcpy(at, &v, sizeof v); }
};
#define ZUNTAR_PACKED_FIELD(record, type, member)                                                                      \
    PackedField<decltype(type::member)> { reinterpret_cast<BYTE*>(&(record)) + offsetof(type, member) }

// The UTF-8 text in the `bytes` bytes at `field` (cut at its terminator, or at the field's end when
// the sender left none) as at most `chars` - 1 UTF-16 units and a terminator in `out`.
void Utf8FieldText(const BYTE* field, size_t bytes, WCHAR* out, size_t chars);

// The 16 x 16 swatch picture of a colour option id of the stamp dialogs' colour lists (1 black,
// 2 red, 3 green, 4 blue, 5 yellow, 6 magenta, 7 cyan); 0 for any other id. Drawn through
// kColourSwatchMask.
UINT ColourSwatchId(LONG colour);
constexpr UINT kColourSwatchMask = 1063;

// Shows `text` in control `id`.
void SetDlgItemU16(HWND dialog, int id, const std::u16string& text);
