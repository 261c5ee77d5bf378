// The tab text of the per-page setting list, drawn with GDI on the job's device context at page
// start, page end and document end.
#pragma once

#include "common/settings/per_page_list.h"
#include "winplat/windows.h"

// The handler of DOCUMENTEVENT_STARTPAGE (6), DOCUMENTEVENT_ENDPAGE (7) and
// DOCUMENTEVENT_ENDDOCPRE (8). Always 1.
int DrawTabText(HANDLE hPrinter, HDC hdc, int event);

// The font of a tab text on `dc`: the TrueType face szFontName (for text across the tab, nOrient 2,
// its at-sign variant "@face" when the DC has one), bold and italic by nStyle, dwSize points high
// in 0.1 mm units, turned to run along or across the strip of a portrait or landscape page (rot:
// landscape turned by 270 degrees). A face the DC lacks is asked for by name.
LOGFONTW TabTextFont(HDC dc, const TABTEXT& text, bool portrait, bool rot);
