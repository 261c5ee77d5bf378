// Texts of the settings-export and import status codes (section DDZEB_ErrMsg of ZUNTAR_D.VPD), in
// the system code page: codes 0 to 14 ("ERMSG_00" to "ERMSG_14") and a general text ("ERMSG_XX").
#pragma once

#include "common/model/vpd_reader.h"
#include "winplat/windows.h"

constexpr DWORD kSprinstErrMsgBytes = 290;  // 289 characters and the terminator

// For each string item of the section whose name equals (without regard to case) the key of a
// row that has no text yet, that row's text (a value of 290 characters or more is not taken).
void LoadSprinstErrMsg(VPDFILE* vf);
// Frees every text.
void FreeSprinstErrMsg();
// The text of status code `code` (0 to 14) when the table has one, else the general text; null
// when that is missing too.
LPCSTR GetSprinstErrMsgText(int code);
