// The header/footer presets that the device keeps (up to twenty: name, header and footer texts,
// which of user name, date/time, serial number and job number each prints, date and time formats),
// read from the device's permanent setting kind 5 through the device-interface client and kept for
// the process. A job only names one of them (OEMDEV::nHFE_DevSetting).
//
// The reply comes from a network peer: every text is read within its field and its record's size,
// the count is held at 20, and what the reply does not cover keeps what an earlier reply gave.
// The table, the preset rows' texts and the two flags are used from the property sheet's thread
// only (dialog and page procedures), so nothing guards them.
#pragma once

#include <array>
#include <string>

#include "common/auth/vlnt_records.h"
#include "common/sheet/sheet_instance.h"
#include "winplat/windows.h"

constexpr int kHFDevPresets = 20;
constexpr size_t kHFDevEntryBytes = 1000;  // one preset in the reply, from byte 4
constexpr size_t kHFDevNameChars = 32;     // with the terminator
constexpr size_t kHFDevTextChars = 128;    // header and footer texts, with the terminator

// One device preset as the driver keeps it.
struct HFDEVPRESET {
    BYTE bOn;
    WCHAR szName[kHFDevNameChars];
    WORD wDateCode;  // 0-4: the date format rows' option ids
    WORD wTimeCode;  // 0 no time, 1-2: the time format rows' option ids
    WCHAR szHeader[kHFDevTextChars];
    BYTE bHeaderUser, bHeaderDateTime, bHeaderSerial, bHeaderJob;
    WCHAR szFooter[kHFDevTextChars];
    BYTE bFooterUser, bFooterDateTime, bFooterSerial, bFooterJob;
};

// Preset i (0-19) of the process's table; null past it.
HFDEVPRESET* GetHFDevPreset(int index);
// The last query succeeded, and it found no preset.
BOOL IsHFDevFetched();
BOOL IsHFDevNone();
void SetHFDevQueryState(BOOL fetched, BOOL none);

// Entry `entry` (kHFDevEntryBytes) of a reply into `out`: the name, header and footer texts from
// UTF-8 within their fields, the date code ("Date1".."Date5" give 0-4, anything else 0), the time
// code ("Time1" 1, "Time2" 2, anything else 0), the eight print flags (a field that holds exactly
// "On"). The on flag is the caller's.
void ParseHFDevPreset(const BYTE* entry, HFDEVPRESET* out);

// Applies a kind-5 reply of kVlntHeaderFooterBytes: for each preset below its count (held at 20),
// the record's on flag follows the entry's state; an entry that is on is parsed and names its
// preset row ("*" and the name in the lists), until a preset row with an empty key is met. Records
// and rows past the count keep what they held. Sets bHFDevNone (count <= 0).
void ApplyHFDevReply(const BYTE* reply);

// Takes a kind-5 reply (null: the device gave none): both flags cleared, then the reply applied and
// the presets fetched. Whether a reply was taken.
BOOL TakeHFDevReply(const BYTE* reply);

// Reads the presets over an open connection: 1 when the device answered (and the reply was
// applied), else 0; sets both flags as the result says (cleared first).
BOOL GetHFDevSettings(VLNTCONN* conn);

// The presets of the sheet's device as its one login read them (dproc/auth/sheet_login.h: the
// sheet's first request logs in with the settings' stored credentials, a refused login showing its
// message owned by `owner`; later ones take what it read): the result of TakeHFDevReply.
BOOL QueryHFDevSettings(HWND owner, const UICONTEXT* ctx);

// The detail cells of the header and footer dialog for the preset that `setting` (an option id of
// the preset rows) names, the first preset when no row has that id: for the rows String, DateTime,
// SerialNum, JobNum and UserName, the header column and the footer column.
enum HFDetailRow { HFD_String, HFD_DateTime, HFD_SerialNum, HFD_JobNum, HFD_UserName, HFD_Count };
struct HFDetailTexts {
    std::u16string on, off, unknown;  // the texts of "HFE_Detail_ON", "_OFF" and "_Unknown"
};
using HFDetailCells = std::array<std::array<std::u16string, 2>, HFD_Count>;
HFDetailCells BuildHFDetailCells(LONG setting, const HFDetailTexts& texts);

// The index in the preset table of the row whose option id is `setting`; -1 when none.
int FindHFDevSettingRow(LONG setting);
