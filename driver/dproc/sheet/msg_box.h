// Message boxes of the pages and dialogs, with their texts from the model's MessageStr table
// (msg_tables.h). In those texts the two characters backslash and "n" stand for a line break; they
// become a blank and a line feed before a text is shown.
//
// A message text is used as a format with its two numbers or texts through the platform's checked
// formatter (wsprintfW): a text whose conversions do not match the arguments prints without the
// unmatched ones and never reads past the arguments or writes past its buffer.
#pragma once

#include "winplat/windows.h"

// Characters of a message box text: one MessageStr entry.
constexpr int kMsgBoxTextChars = 290;

// MessageStr entry `index` into `buf` (cut to count - 1 characters; the rest of `buf` zeroed), with
// its line breaks turned. A null buffer or count 0 does nothing.
void GetMessageStr(int index, LPWSTR buf, int count);

// A message box: caption entry `captionEntry`; text entry `textEntry` followed by entry
// `extraEntry` when that is above 0 (290 characters in all), formatted with the two numbers.
// MessageBoxW's result; IDCANCEL when the text buffers cannot be had.
int ShowMsgBoxNum(HWND owner, int captionEntry, int textEntry, int extraEntry, UINT type, LONG n1, LONG n2);
// The same with two texts (null prints "(null)").
int ShowMsgBoxStr(HWND owner, int captionEntry, int textEntry, int extraEntry, UINT type, LPCWSTR s1, LPCWSTR s2);

// A message box whose caption and text start at the given character offsets (entry x 290) of the
// MessageStr table, read no further than the table's end; shown only when both are non-empty.
// 1 when shown, else 0.
BOOL MsgBoxFromMsgBlock(HWND owner, DWORD captionOffset, DWORD textOffset, UINT type);
