// What the text output keeps in the PDEV between calls: the downloaded-font cache's position and
// current font, and the font and character-download state of the text writers. The PDEV is handed
// out byte for byte, so the layout is fixed.
#pragma once

#include "winplat/windows.h"

// No current slot or record.
constexpr WORD kFontCacheNone = 0xFFFF;

struct TEXTSTATE {
    WORD wSlotCount;      // slots in use, 0 to 200
    WORD wNextSlot;       // next ring position, 0 to 199
    WORD wCurSlot;        // the font the text being printed uses, or kFontCacheNone
    WORD wCurRecord;      // its record in that slot, or kFontCacheNone
    DWORD dwFontId;       // font id of the last SetFont (0: none)
    LONG bCharDownload;   // 1 between BeginChar and EndChar
    CHAR szFontName[64];  // name of the last SetFont, NUL-terminated
    BYTE byReserved[176];
};
static_assert(sizeof(TEXTSTATE) == 256);
