// The authentication result table: which message of the model file tells the user what the
// device answered to a login (result code and detail text). Its texts are loaded at attach from
// section MessageStr and freed at detach.
#pragma once

#include "common/model/vpd_reader.h"
#include "winplat/windows.h"

constexpr int kAuthResultRows = 22;
constexpr DWORD kAuthMsgChars = 290;

// Loads the text of every row from the MessageStr item that carries its message number (a
// backslash followed by "n" becomes a blank and a line feed). 1 on success or when the section
// has no items; 0 when the section is absent or a text block cannot be had (all texts freed).
BOOL LoadAuthResultMsgs(VPDFILE* vf);
// Frees every row's text.
void FreeAuthResultMsgs();
// The text of the first row that matches (code when the row tests the code, detail text without
// regard to case when it tests the text), or null when that row has no text.
LPCWSTR FindAuthResultMsg(int code, LPCSTR detail);
// The text of the first row with that message number, or null.
LPCWSTR FindAuthResultMsgByNum(int number);
