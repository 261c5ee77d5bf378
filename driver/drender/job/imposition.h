// Booklet and poster imposition, laid out from the spooled page records at the document end.
// Booklets that the driver imposes itself are reordered so that the folded stack of duplex sheets
// reads in order (two pages a face, layout row 6 of the N-up cells), padded with blank pages to a
// multiple of four, with an optional cover sheet; a poster page is enlarged over 2 x 2, 3 x 3 or
// 4 x 4 sheets, each tile running the page's recorded stream at its own origin.
#pragma once

#include "drender/ddi/pdev.h"
#include "drender/job/page_attr.h"
#include "drender/out/spool_store.h"
#include "winplat/windows.h"

// Rewrites count records (a multiple of 4) in sheet order: four at a time from both ends of the
// page order, (last, first, first + 1, last - 1), or (first, last, last - 1, first + 1) when the
// booklet order is 2 or 4. FALSE when the scratch copy cannot be allocated (records unchanged).
BOOL Booklet_OrderRecords(PAGEREC* records, DWORD count, LONG bookletOrder);
// A booklet run of the job's records first to end - 1.
BOOL Booklet_Impose(PDEV* pdev, BYTE* buffer, DWORD size, WORD copies, DWORD jobCount, DWORD first, DWORD end,
                    const PAGEATTR* saved);
// Prints count ordered records two to a face; flip inverts every face's rotate-180.
BOOL Booklet_PrintSheets(PDEV* pdev, BYTE* buffer, DWORD size, WORD copies, const PAGEREC* records, DWORD count,
                         BOOL flip);
// The cover sheet of a booklet from the cover tray: outside and inside front from the first
// frontCount records, inside and outside back from the records at bodyEnd and after. Its first
// entry's attributes are handed back in saved.
BOOL Booklet_CoverSheet(PDEV* pdev, BYTE* buffer, DWORD size, WORD copies, DWORD count, DWORD frontCount, DWORD bodyEnd,
                        PAGEATTR* saved);

// Tiles per side of a poster: 2, 3 or 4 for nNup 7, 8, 9; 1 otherwise.
int PosterTilesPerSide(const PDEV* pdev);
// Runs the stream `name` enlarged by `tiles`, moved so that tile (column, row) of the page of
// width x height dots lands on the sheet. Returns 1.
int Poster_PlaceTile(PDEV* pdev, const char* name, int tiles, LONG width, LONG height, int column, int row);
// The dashed frame of the fitted page, along which the tiles are trimmed.
void Poster_DrawMarginFrame(PDEV* pdev);
