// The value rules the tab builders share: list and table texts by option id, labels, numbers in the
// code's own formats, 8-bit texts of the settings, and rows made of them.
#pragma once

#include <string>

#include "dproc/presets/summary/easyset_summary.h"

namespace summary {

// The display text of the first row of a model list (rows of any kind, walked by their row size
// up to the first empty key) whose option id is `id`; empty for a null list or no such row.
std::u16string ListText(const void* list, LONG id);
// The same in the built-in option table named `table` (the first of that name); empty when the
// driver has no such table.
std::u16string TableText(LPCSTR table, LONG id);
// The first of the tables named `a` and `b` whose first row's key is `firstKey` (the two front-cover
// and back-cover tables); OT_Count-like "none" gives empty texts.
std::u16string TableTextByFirstRow(LPCSTR a, LPCSTR b, LPCSTR firstKey, LONG id);

// A label of the label table.
inline std::u16string Label(LPCSTR key) { return EasyShowSettingText(key); }

// Numbers in the code's own formats: "%d", "%u", "%08d", "%08u", "%d%%".
std::u16string Num(long long value);
std::u16string Fmt(const char* format, long long value);
// Fixed decimals of tenths, hundredths, thousandths.
std::u16string Dec(LONG value, int places);
// An 8-bit text of `bytes` bytes at most (the field's size; terminated or not) in the system code
// page, as UTF-16, at most 259 characters.
std::u16string Ansi(const char* text, size_t bytes);
// A UTF-16 text of `chars` characters at most (terminated or not).
std::u16string Wide(const WCHAR* text, size_t chars);
// `text` into `out` (`size` characters, zero-filled first), at most size - 1 characters; nothing for
// a null output.
void CopyOut(const std::u16string& text, LPWSTR out, int size);
// UTF-16 as UTF-8.
std::string Utf8(const std::u16string& text);

// Rows: a key's row (with its label), with a state or without.
inline EasySummaryRow Row(LPCSTR key, int indent, std::u16string v1 = {}, std::u16string v2 = {})
{
    EasySummaryRow r;
    r.key = key;
    r.label = Label(key);
    r.indent = indent;
    r.value1 = std::move(v1);
    r.value2 = std::move(v2);
    return r;
}
inline EasySummaryRow StateRow(LPCSTR key, int indent, long long state, std::u16string v1 = {}, std::u16string v2 = {})
{
    EasySummaryRow r = Row(key, indent, std::move(v1), std::move(v2));
    r.hasState = true;
    r.state = state != 0;
    return r;
}
// A row labelled by a text of the preset or the model (no key).
inline EasySummaryRow TextRow(std::u16string label, int indent, std::u16string v1 = {}, std::u16string v2 = {})
{
    EasySummaryRow r;
    r.label = std::move(label);
    r.indent = indent;
    r.value1 = std::move(v1);
    r.value2 = std::move(v2);
    return r;
}
inline EasySummaryRow SeparatorRow()
{
    EasySummaryRow r;
    r.separator = true;
    return r;
}

// A model feature switch (0 without a model record).
inline LONG Feature(const EasySummaryEnv& env, ModelFeature f) { return env.mi ? env.mi->aFeature[f] : 0; }

// The date/time text of a stamp group (at most 63 characters).
std::u16string DateTimeText(WORD dateFormat, LONG timeOn, WORD timeFormat);
// The marked list text of a stamp-string or pattern table: the first row of `registered` kind (flag
// byte 1: 1 registered, 0 fixed) whose option id is `id` (at most 47 characters).
std::u16string MarkedListText(LPCSTR table, bool registered, LONG id);

// The name and extension of a path (after its last "\" or "/").
std::u16string FileNamePart(const std::u16string& path);
// The form name of a form file's 96-byte header: empty when the file is not a form file the
// renderer prints (common/settings/form_file.h: read once through the reader of files users name,
// its header and its drawing checked).
std::u16string FormFileFormName(const WCHAR* path, size_t chars);

}  // namespace summary
