// The six numbered message tables: message boxes, constraint questions and warnings, stop-icon
// tool tips, preview-panel tips and hint lines.
//
// Each table is one movable global block of kMsgEntries entries of kMsgEntryChars UTF-16 units;
// entry n begins at unit n * kMsgEntryChars and holds a terminated text or nothing. A reader locks
// the block, takes its entry and unlocks it. The blocks live from attach to detach.
#pragma once

#include "common/model/vpd_reader.h"
#include "winplat/windows.h"

constexpr int kMsgEntries = 999;
constexpr int kMsgEntryChars = 290;
constexpr SIZE_T kMsgTableBytes = static_cast<SIZE_T>(kMsgEntries) * kMsgEntryChars * sizeof(WCHAR);
static_assert(kMsgTableBytes == 579420);

// The tables, in the order they are allocated, filled and freed.
enum MsgTable {
    MSGT_MessageStr,
    MSGT_ChgMessageStr,
    MSGT_CstMessageStr,
    MSGT_ToolChipStr,
    MSGT_ViewTipsStr,
    MSGT_HintStr,
    MSGT_Count
};

// Section name of a table ("MessageStr", ...).
LPCSTR MsgTableSection(MsgTable t);

// The block handles; null before attach, after detach, or when the block could not be had.
HGLOBAL GetMessageStrBlock();
HGLOBAL GetChgMessageStrBlock();
HGLOBAL GetCstMessageStrBlock();
HGLOBAL GetToolChipStrBlock();
HGLOBAL GetViewTipsStrBlock();
HGLOBAL GetHintStrBlock();
HGLOBAL GetMsgTableBlock(MsgTable t);

// Allocates each table that does not exist yet (zero-filled), in table order. A block that cannot
// be had stays null; the others are still allocated.
void AllocMsgTables();
// Frees each table that exists, in table order, clearing its handle.
void FreeMsgTables();
// Allocates the tables as AllocMsgTables does and empties every entry that a load since the tables
// were allocated (or last emptied) has written, so that each table reads as a freshly allocated
// one without clearing all of its 580 KB.
void ClearMsgTables();

// Fills one table from the section of its name: entry n takes the UTF-16 value of the item whose
// name carries the number n (NumberInName; a name without digits names entry 0). Later items of
// the same number overwrite earlier ones; items numbered kMsgEntries or more, and empty values,
// are dropped; a text longer than an entry is cut to kMsgEntryChars - 1 characters.
void LoadMsgTable(VPDFILE* vf, MsgTable t);
// The six tables, in table order.
void LoadMsgTables(VPDFILE* vf);

// Entry n of a table into `out` (cchOut characters, cut and terminated): its length, 0 when the
// table, the entry or the text is missing (`out` then empty).
int GetMsgText(MsgTable t, int n, LPWSTR out, DWORD cchOut);

// Entry n used as a format text with `args`: always through the platform's checked formatter, so
// that a format from the model file that does not match its arguments prints nothing for them and
// never reads or writes out of bounds. The length written into `out` (cut to cchOut - 1).
template <class... A>
int FormatMsgText(MsgTable t, int n, LPWSTR out, int cchOut, const A&... args)
{
    if (!out || cchOut <= 0) {
        return 0;
    }
    WCHAR format[kMsgEntryChars];
    if (GetMsgText(t, n, format, kMsgEntryChars) == 0) {
        out[0] = 0;
        return 0;
    }
    return wnsprintfW(out, cchOut, format, args...);
}

// Turns every backslash-"n" pair of the text into a blank and a line feed, in place.
void TurnMsgLineBreaks(LPWSTR text);
