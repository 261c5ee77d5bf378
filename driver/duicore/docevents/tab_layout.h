// Where the tab text of a per-page setting list goes, worked out without a device context: which
// list row applies to a page, the tab paper's geometry (tab cells, their positions and the shifts
// between them) and where each line of a tab text starts. Lengths are 0.1 mm unless stated.
#pragma once

#include <string>
#include <vector>

#include "common/settings/per_page_list.h"
#include "winplat/windows.h"

// ---------------------------------------------------------------- the list row of a page

// How a page list such as "1-3,5" stands to page `page`.
enum class PageListMatch {
    kCovers,
    kMisses,
    kUnusable,  // an item with three numbers ("1-3-5"): the row ends the search
};
PageListMatch MatchPageList(const WCHAR* text, size_t cch, long long page);

// The first row at or after `start` whose szPageNumber covers `page`, with its index in *index
// (when given); null when none does, or when a row met on the way has an unusable page list.
const ISPERPAGE* FindPerPageRow(const INTERSHEETLIST* list, DWORD start, long long page, DWORD* index);

// True when the row asks for tab paper and holds a tab text.
bool RowHasTabText(const ISPERPAGE& row);

// The number of pages that share one sheet under N-up: nNup 1, 2, 3, 4, 5 give 2, 4, 6, 9, 16 while
// bNup is set; 1 otherwise.
int NupFactor(BYTE bNup, BYTE nNup);

// ---------------------------------------------------------------- the tab paper

// A point in 0.1 mm, wide enough for any tab number a row may name.
struct TabPoint {
    long long x = 0;
    long long y = 0;
};

// The tab paper of a list with the values derived from it, for one page orientation.
struct TabGeometry {
    TABPAPER paper{};
    bool portrait = true;
    bool rot = true;      // landscape turned by 270 degrees (bLandscape270 0)
    long long tabW = 0;   // width of the tab strip: sizPaper.cx - ofsHorzTab
    long long tabH = 0;   // length of one tab cell along the strip
    long long pitch = 0;  // from one tab cell to the next: tabH + the gap
};

// Largest value of a tab-paper field that describes a sheet (10 m in 0.1 mm).
constexpr LONG kTabPaperFieldMax = 100000;

// Derives the geometry. False (and *out untouched) when the tab paper cannot hold a tab: a tab
// count below 1, a field below 0 or above kTabPaperFieldMax, or no room left for the strip or a
// cell (tabW or tabH not above 0). Stored lists are outside input, so this is checked before any
// division by the tab count.
bool MakeTabGeometry(const TABPAPER& paper, bool portrait, bool rot, TabGeometry* out);

// Where the page's drawing is moved so that the tab strip lands on the sheet's tab edge, from the
// printable-area margins (left, top, right, bottom) of the page's paper and the width of the body
// (the document's paper, whose printable area is the surface the strip is drawn on): what the
// application draws lies on that surface, so the strip is drawn at the surface's far edge and
// moved out to the tab sheet's (a width of 0 or less: not known, no move).
TabPoint TabOrigin(const TabGeometry& g, const LONG margins[4], LONG bodyWidth);
// The corner of tab cell `t` (1-based) where its text is anchored; v: the text runs along the
// strip (nOrient 1). Tab numbers past the last cell share the last cell's position + 1 pitch.
TabPoint TabPosition(const TabGeometry& g, long long t, bool v);
// How far tab `t`'s drawing is shifted on the page: it grows with t without bound.
TabPoint TabSpan(const TabGeometry& g, long long t);
// The tab number of a row: nTabPos, or for 0 the next one after `current` in turn.
long long NextTabNumber(const TabGeometry& g, LONG nTabPos, long long current);

// The strip blanked before the tab texts, in device pixels.
RECT BlankTabRect(const TabGeometry& g, int dpiX, int dpiY);

// ---------------------------------------------------------------- the tab text

// The lines of a tab text, split at CR LF (a text ending in CR LF has an empty last line).
std::vector<std::u16string> SplitTabLines(const WCHAR* text, size_t cch);

// The size of one line of text, in the units it is drawn in.
struct TabLineSize {
    LONG width = 0;
    LONG height = 0;
};

// Escapement and orientation of the tab font, in tenths of a degree.
LONG TabEscapement(LONG nOrient, bool portrait, bool rot);
// The turn (0 to 3) from offsets along and across the tab to drawing coordinates, and its use:
// 0: (p, q), 1: (q, -p), 2: (-p, -q), 3: (-q, p).
int TabTurn(bool v, bool portrait, bool rot);
POINT TurnTabOffset(int turn, LONG along, LONG across);

// The start of each line (TextOutW position, relative to the cell's anchor) for lines of the given
// sizes, placed by nPositionH (across the tab) and nPositionV (along it) with the list's
// nTextPosition (whole mm) as an extra distance from the edge.
std::vector<POINT> PlaceTabLines(const TabGeometry& g, const std::vector<TabLineSize>& lines, LONG nPositionH,
                                 LONG nPositionV, bool v);
