/*
 * Turns a spooled job back into the printer's stream: the header record, an optional overlay
 * stream, the pages, then the trailer record. Replay_Document works out the covers and hands
 * ranges of page records to Replay_Body, which cuts them into booklet and non-booklet runs;
 * Replay_Sheets prints the latter face by face. Helpers read the current page from the PDEV
 * settings, so a record's attributes must be applied before its geometry, N-up cells or overlay
 * are used. Failures collect in one job flag that the loops and return values test.
 */
#include "drender/job/replay.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/model/option_lists.h"
#include "common/system/heap_block.h"
#include "drender/ddi/render_model.h"
#include "drender/job/imposition.h"
#include "drender/job/job_engine.h"
#include "drender/job/nup_layout.h"
#include "drender/job/overlay_form.h"
#include "drender/job/page_fit.h"
#include "drender/job/page_geom.h"
#include "drender/job/page_ops.h"
#include "drender/job/tab_record.h"
#include "drender/out/byte_sink.h"
#include "drender/out/prn_out.h"
#include "drender/text/font_cache.h"
#include "drender/xl/xl_encoder.h"

namespace {

constexpr DWORD kReplayBufferSize = 65536;

// Null means that Replay_Document falls back to Ovl_LoadSelectedForm.
OverlayFormLoader g_loadForm = nullptr;

bool Failed(const PDEV* pdev) { return (pdev->dwJobFlags & kJobWriteFailed) != 0; }

// Ends the replay: nothing more reaches the printer and the job is not reported as printed.
BOOL FailReplay(PDEV* pdev)
{
    pdev->dwJobFlags |= kJobWriteFailed;
    // A failed allocation and a missing trailer end here too, so they report the same code as an
    // unreadable record.
    SetLastError(ERROR_READ_FAULT);
    return FALSE;
}

// Makes a record the current page. The sheet geometry is derived from the settings, so both change
// together; code that needs a record's settings merely for a comparison calls PageAttr_ToSettings
// alone and leaves the geometry of the open face as it is.
void ApplyAttr(PDEV* pdev, const PAGEATTR& attr)
{
    OEMDEV& s = PdevSettings(pdev);
    PageAttr_ToSettings(&s, &attr);
    ComputeSheetGeometry(&pdev->sheetGeom, &s, s.nOrientation == 2 ? 2 : 1, pdev);
}

bool IsPoster(const OEMDEV& s) { return s.bNup && (s.nNup == 7 || s.nNup == 8 || s.nNup == 9); }

// The name must be the same when the stream is defined and when it is run; list position 3 gives
// "O3" in both places.
void OverlayName(const OEMDEV& s, char (&name)[16]) { std::snprintf(name, sizeof name, "O%d", s.nFormListPos); }

bool OverlaySelected(const OEMDEV& s) { return s.bOverlay == 1 && s.nFormListPos != -1 && s.bCreateForm != 1; }

// A record of a store's whole content.
PAGEREC WholeStore(SPOOLSTORE* store)
{
    // A null store gives a record of length 0.
    PAGEREC rec;
    PageRec_Init(&rec, 0, store, 0, store ? store->dwDataSize : 0, nullptr);
    return rec;
}

// The end of a sheet face: the overlay over the page, the tab step, EndPage and the tab page.
void EndFace(PDEV* pdev, WORD copies, BYTE tab)
{
    // Form laying 1 puts the overlay on top, so it is drawn after the page content; form laying 0
    // is handled right after XL_BeginPage, beneath the content.
    if (PdevSettings(pdev).nFormLaying == 1) {
        Ovl_ApplyIfDue(pdev);
    }
    // The tab step writes into the page that is still open, so it comes before XL_EndPage; the tab
    // page is a separate one and follows it.
    Replay_TabStep(pdev, tab);
    XL_EndPage(pdev, copies);
    pdev->bSheetOpen = 0;
    pdev->bNewSheet = 0;
    Replay_TabPage(pdev, tab);
}

// The tiles of a poster page collected in the page store.
BOOL PrintPosterTiles(PDEV* pdev, const PAGEREC& rec, DWORD index, WORD copies)
{
    char name[16];
    // The record index makes the name distinct within the job: record 0 becomes "P1".
    std::snprintf(name, sizeof name, "P%lu", static_cast<unsigned long>(index + 1));
    const PAGEREC collected = WholeStore(pdev->pPageStore);
    if (!Replay_DefineStream(pdev, &collected, name)) {
        return FALSE;
    }
    const OEMDEV& s = PdevSettings(pdev);
    const int tiles = PosterTilesPerSide(pdev);
    LONG x = 0, y = 0, w = 0, h = 0;
    CalcFitPageOffset(pdev, &x, &y, &w, &h);
    // Tiles go out row by row, each as a page of its own: 2 per side gives 4 pages that run the
    // same stream.
    for (int row = 0; row < tiles; ++row) {
        for (int column = 0; column < tiles; ++column) {
            // A fresh copy for each tile, so that changes made through the pointer do not carry
            // over to the next one.
            PAGEATTR attr = rec.attr;
            XL_BeginPage(pdev, &attr);
            if (s.nFormLaying == 0) {
                Ovl_ApplyIfDue(pdev);
            }
            pdev->bSheetOpen = 1;
            PlacePage(pdev, pdev->wPageNumber);
            if (tiles > 1) {
                Poster_PlaceTile(pdev, name, tiles, w, h, column, row);
            } else {
                XL_ExecStream(pdev, name);
            }
            if (s.nPosterMarginLine) {
                Poster_DrawMarginFrame(pdev);
            }
            if (row == tiles - 1 && column == tiles - 1) {
                // A stream is removed inside a page: the last tile's page, once it has run.
                XL_RemoveStream(pdev, name);
            }
            EndFace(pdev, copies, rec.attr.byTab);
            XL_ResetPageCache(pdev);
        }
    }
    return !Failed(pdev);
}

}  // namespace

void Replay_SetOverlayFormLoader(OverlayFormLoader loader) { g_loadForm = loader; }

// Copies a record in pieces of at most `size` bytes: 150000 bytes with a 65536-byte buffer go out
// as 65536, 65536 and 18928. Short reads are fine because the offset advances by what was read,
// and an empty record succeeds without output.
BOOL Replay_CopyRecord(PDEV* pdev, const PAGEREC* rec, BYTE* buffer, DWORD size)
{
    DWORD done = 0;
    while (done < rec->dwLength) {
        const DWORD want = std::min(rec->dwLength - done, size);
        DWORD got = 0;
        // A read of 0 bytes has to count as a failure, or the loop would not advance and would
        // never end.
        if (!rec->pStore || !Spool_ReadAt(rec->pStore, rec->dwOffset + done, buffer, want, &got) || got == 0) {
            return FailReplay(pdev);  // a record that cannot be read back is a lost page
        }
        if (!XL_Write(pdev, buffer, got)) {
            return FALSE;
        }
        done += got;
    }
    return TRUE;
}

BOOL Replay_DefineStream(PDEV* pdev, const PAGEREC* rec, const char* name)
{
    if (!DefineUserStream(pdev, name, rec->pStore, rec->dwOffset, rec->dwLength)) {
        return FailReplay(pdev);  // the stream stays open: the job is failed and written no further
    }
    return !Failed(pdev);
}

// Tells whether `next` must start a new face after `prev`. A paper change is tested first because
// it also raises bNewSheet, which a mere layout change does not. The two comparisons take their
// arguments in opposite order.
bool Replay_IsFaceBreak(PDEV* pdev, const OEMDEV* prev, const OEMDEV* next)
{
    if (IsPaperChanged(prev, next)) {
        pdev->bNewSheet = 1;
        return true;
    }
    return IsLayoutChanged(next, prev);
}

void Replay_TabStep(PDEV* pdev, BYTE tab)
{
    if (tab == kPageTabExecStream) {
        XL_RemoveDownloadedFonts(pdev);
        XL_ExecStream(pdev, "TABPROC");
    }
}

void Replay_TabPage(PDEV* pdev, BYTE tab)
{
    if (tab == kPageTabSeparatePage) {
        Tab_PrintTabPage(pdev);
    }
}

// Decides from the side count whether the overlay belongs on this page, numbered k from 1. With
// nDuplex 1 a page advances the count by two sides, so 4 sides done give k = 3; otherwise they
// give k = 5. nOverlay 2 takes all pages, 3 the first, 4 the even and 5 the odd ones.
void Ovl_ApplyIfDue(PDEV* pdev)
{
    const OEMDEV& s = PdevSettings(pdev);
    if (!OverlaySelected(s)) {
        return;
    }
    const LONG sides = static_cast<LONG>(GetSideCount(pdev));
    LONG k = s.nDuplex == 1 ? sides / 2 + 1 : sides + 1;
    if (IsFrontCoverByDriver(pdev) && s.nFrontCoverMode == 1) {
        // A blank front cover is not counted, so the body starts at 1: with nDuplex 1 and 2 sides
        // done, k is 2 - 1 = 1. On the cover itself k drops to 0 or below and nothing is drawn.
        k -= s.nDuplex == 1 ? 1 : 2;
    }
    if (k <= 0) {
        return;
    }
    const bool due = s.nOverlay == 2 || (s.nOverlay == 3 && k == 1) || (s.nOverlay == 4 && k % 2 == 0) ||
                     (s.nOverlay == 5 && k % 2 == 1);
    if (due) {
        Ovl_ExecOverlay(pdev);
    }
}

void Ovl_ExecOverlay(PDEV* pdev)
{
    // Set once the overlay stream has been defined in this replay; without it there is no stream
    // to run.
    if (!pdev->nReplayOverlayState) {
        return;
    }
    const OEMDEV& s = PdevSettings(pdev);
    // The push and the pop at the end keep the overlay's origin, scale and clip out of the page's
    // own graphics state.
    XL_PushGS(pdev);
    XL_SetPageDefaultCTM(pdev);
    if (s.nFormLaying == 1) {
        XL_SetClipToPage(pdev);
    }
    LONG x = 0, y = 0;
    // In N-up the page number has already been raised past the current cell, so one is taken off;
    // 0 stays 0.
    CalcPageOrigin(pdev, pdev->wPageNumber > 0 ? pdev->wPageNumber - 1 : 0, &x, &y);
    // Clamped before the cast, since 40000 would otherwise wrap to a negative SHORT.
    XL_SetPageOriginAt(pdev, static_cast<SHORT>(std::clamp<LONG>(x, -32768, 32767)),
                       static_cast<SHORT>(std::clamp<LONG>(y, -32768, 32767)));
    if (s.nBindingMode == 1) {
        // The scale is in millionths: 95 percent becomes 950000.
        const LONG shrink = CalcBindingShrinkPercent(pdev) * 10000;
        XL_SetPageScale(pdev, shrink, shrink);
    }
    char name[16];
    OverlayName(s, name);
    XL_ExecStream(pdev, name);
    XL_PopGS(pdev);
}

// Prints records [first, end), one face per round: b is the face's first record and j runs up to n
// cells further. With 5 records and n = 2 the faces hold records 0-1, 2-3 and 4. A paper or layout
// change ends a face early.
BOOL Replay_Sheets(PDEV* pdev, BYTE* buffer, DWORD size, WORD copies, DWORD first, DWORD end)
{
    // Holds the settings of the record drawn last, against which the next record is tested for a
    // face break.
    LocalBlock<OEMDEV> previous;
    if (!previous.Allocate(1)) {
        return FailReplay(pdev);
    }
    OEMDEV& s = PdevSettings(pdev);
    PAGEREC* recs = pdev->pPageRecs;
    DWORD b = first;
    while (b < end && !Failed(pdev)) {
        ApplyAttr(pdev, recs[b].attr);
        // Read after ApplyAttr, because the cell count depends on this record's settings.
        const DWORD n = static_cast<DWORD>(NupCellsPerFace(pdev));
        const bool nup = IsNupOrBooklet(pdev);
        const bool poster = IsPoster(s);
        if (poster) {
            // The page is collected in the page store and printed as tiles of its stream.
            pdev->bSpooling = 1;
            Spool_Reset(pdev->pPageStore, TRUE);
        } else {
            PAGEATTR attr = recs[b].attr;
            // Works on a copy; the record's own attributes are applied again when the face ends.
            Nup_SheetAttr(pdev, &attr);
            XL_BeginPage(pdev, &attr);
            if (s.nFormLaying == 0) {
                Ovl_ApplyIfDue(pdev);
            }
            if (!nup) {
                pdev->bSheetOpen = 1;
                PlacePage(pdev, pdev->wPageNumber);
            }
        }
        DWORD j = b;
        for (; j < end && j < b + n; ++j) {
            if (j > b) {
                PageAttr_ToSettings(&s, &recs[j].attr);
                if (Replay_IsFaceBreak(pdev, previous.Get(), &s)) {
                    // The record that caused the break opens the next face, so its cell numbering
                    // restarts.
                    pdev->wPageNumber = 0;
                    break;
                }
            }
            ResetPageDrawState(pdev);
            if (nup) {
                Nup_PlacePage(pdev, &s, pdev->wPageNumber);
                // The cell is placed by its number from 0; the border and the overlay then see the
                // number from 1.
                ++pdev->wPageNumber;
            }
            if (!Replay_CopyRecord(pdev, &recs[j], buffer, size)) {
                // Collecting must be switched off on this exit too, as a poster page may have
                // turned it on.
                pdev->bSpooling = 0;
                return FALSE;
            }
            if (nup) {
                Nup_DrawCellBorder(pdev, &s, pdev->wPageNumber);
                // The face is full at a multiple of n, such as 4 or 8 for n = 4; a partly filled
                // face is closed by EndFace.
                if (pdev->wPageNumber % n == 0) {
                    pdev->bSheetOpen = 0;
                }
            } else {
                pdev->bSheetOpen = 0;
            }
            XL_ResetPageCache(pdev);
            *previous.Get() = s;
        }
        // A full face ends the loop before its successor is compared, so the break is tested here.
        // The check against `end` keeps the read inside the range.
        if (j == b + n && j < end) {
            PageAttr_ToSettings(&s, &recs[j].attr);
            if (Replay_IsFaceBreak(pdev, previous.Get(), &s)) {
                pdev->wPageNumber = 0;
            }
        }
        // The break tests may have loaded a later record's settings; the end of the face needs
        // those of its first record.
        ApplyAttr(pdev, recs[b].attr);
        if (poster) {
            // Must come before the tiles, which go to the printer and not into the page store.
            pdev->bSpooling = 0;
            if (!PrintPosterTiles(pdev, recs[b], b, copies)) {
                return FALSE;
            }
        } else {
            EndFace(pdev, copies, recs[b].attr.byTab);
        }
        // With n = 0 the loop draws nothing and j stays at b; stepping by one still brings the
        // loop to its end.
        b = j > b ? j : b + 1;
    }
    return !Failed(pdev);
}

// Splits [first, end) into runs that are booklet or not throughout. With records 0 to 5 and a
// session starting at 3 that turns booklet on, 0-2 go to Replay_Sheets and 3-5 to Booklet_Impose.
BOOL Replay_Body(PDEV* pdev, BYTE* buffer, DWORD size, WORD copies, DWORD count, DWORD first, DWORD end,
                 const PAGEATTR* saved)
{
    PAGEREC* recs = pdev->pPageRecs;
    DWORD d = first;
    while (d < end) {
        ApplyAttr(pdev, recs[d].attr);
        const bool booklet = IsBookletPrint(pdev);
        DWORD j = d + 1;
        for (; j < end; ++j) {
            // The booklet state is tested just where a session starts; the other records stay in
            // the current run.
            if (recs[j].attr.bySessionStarted) {
                ApplyAttr(pdev, recs[j].attr);
                if (IsBookletPrint(pdev) != booklet) {
                    break;
                }
            }
        }
        pdev->wPageNumber = 0;
        // The search above left a later session's settings in place.
        ApplyAttr(pdev, recs[d].attr);
        BOOL ok = TRUE;
        if (booklet) {
            // A booklet starts on the front of a sheet.
            if (PdevSettings(pdev).nDuplex != 1 && IsBackSide(pdev)) {
                PAGEATTR attr = recs[d].attr;
                // The empty page uses up the back side, so the booklet's first face lands on a
                // front.
                Nup_SheetAttr(pdev, &attr);
                XL_BeginPage(pdev, &attr);
                XL_EndPage(pdev, copies);
            }
            ok = Booklet_Impose(pdev, buffer, size, copies, count, d, j, saved);
        } else {
            ok = Replay_Sheets(pdev, buffer, size, copies, d, j);
        }
        if (!ok || Failed(pdev)) {
            return FALSE;
        }
        d = j;
    }
    return TRUE;
}

BOOL Replay_Document(PDEV* pdev)
{
    if (!IsValidPdev(pdev)) {
        return FALSE;
    }
    pdev->bSpooling = 0;
    // Each replay defines its own overlay stream: one of an earlier document is not there.
    pdev->nReplayOverlayState = 0;
    OEMDEV& s = PdevSettings(pdev);
    const WORD copies = Job_PageCopies(pdev);
    LocalBlock<BYTE> block;
    if (!block.Allocate(kReplayBufferSize)) {
        return FailReplay(pdev);
    }
    BYTE* buffer = block.Get();
    const PAGEREC* header = nullptr;
    const PAGEREC* trailer = nullptr;
    for (DWORD i = 0; i < pdev->nJobRecs; ++i) {
        if (pdev->pJobRecs[i].nId == kJobHeaderRecord && pdev->bHasHeaderRecord) {
            // A later record with the same id replaces an earlier one.
            header = &pdev->pJobRecs[i];
        } else if (pdev->pJobRecs[i].nId == kJobTrailerRecord) {
            trailer = &pdev->pJobRecs[i];
        }
    }
    // Checked before the first write, so a job without a trailer sends nothing from here.
    if (!trailer) {
        return FailReplay(pdev);
    }
    if (header && !Replay_CopyRecord(pdev, header, buffer, kReplayBufferSize)) {
        return FALSE;
    }
    if (OverlaySelected(s) && pdev->pPageStore) {
        const OverlayFormLoader load = g_loadForm ? g_loadForm : Ovl_LoadSelectedForm;
        // A form that does not load is no failure: the state stays 0 and the job prints without
        // its overlay.
        if (load(pdev, pdev->pPageStore)) {
            char name[16];
            OverlayName(s, name);
            const PAGEREC form = WholeStore(pdev->pPageStore);
            if (!Replay_DefineStream(pdev, &form, name)) {
                return FALSE;
            }
            pdev->nReplayOverlayState = 1;
        }
        // The store served as a holding place for the form; poster pages collect in it later.
        Spool_Reset(pdev->pPageStore, TRUE);
    }
    const DWORD count = pdev->nPageRecs;
    if (count > 0) {
        PAGEREC* recs = pdev->pPageRecs;
        pdev->wPageNumber = 0;
        // The side count is kept across the clearing, since duplex position and overlay numbering
        // depend on it.
        const DWORD sides = GetSideCount(pdev);
        ClearPageFrameState(pdev);
        SetSideCount(pdev, sides);
        // A copy, because the cover code below may change the trays in the records themselves.
        PAGEATTR saved = recs[0].attr;
        ApplyAttr(pdev, saved);

        // Covers: the leading records the front cover takes and where the back cover begins.
        DWORD f = 0;
        if (IsFrontCoverByDriver(pdev) && (s.nFrontCoverMode == 2 || s.nFrontCoverMode == 3)) {
            f = std::min<DWORD>(s.nFrontCoverMode == 2 ? 1 : 2, count);
        }
        LONG m = IsBackCoverByDriver(pdev) ? s.nBackCoverMode : 0;
        // A two-page back cover with one page left becomes a one-page cover: 3 records with 2 in
        // front leave record 2.
        if (m == 3 && count == f + 1) {
            m = 2;
        }
        DWORD e = count;
        if (m == 2) {
            // The lower limit f keeps a page from belonging to both covers: one record taken by
            // the front leaves e = 1 and an empty back cover.
            e = std::max(count - 1, f);
        } else if (m == 3) {
            // Ten records give e = 8. The test for 2 keeps the unsigned subtraction from wrapping.
            e = std::max(count >= 2 ? count - 2 : 0, f);
        }
        const bool frontCover = IsFrontCoverByDriver(pdev) && s.nFrontCoverMode != 0;
        const bool backCover = IsBackCoverByDriver(pdev) && m != 0;
        BOOL ok = TRUE;
        if (IsBookletPrint(pdev) && (frontCover || backCover)) {
            ok = Booklet_CoverSheet(pdev, buffer, kReplayBufferSize, copies, count, f, e, &saved);
            if (ok) {
                ok = Replay_Body(pdev, buffer, kReplayBufferSize, copies, count, f, e, &saved);
            }
        } else {
            // The cover pages of a job that is not a booklet are printed from the cover trays as
            // pages of their own sheets (the tray change starts a new sheet); a blank cover is an
            // empty sheet from its tray before or after the body. The tray "same as the body"
            // keeps the page's own.
            const auto coverTray = [](SHORT tray, SHORT body) { return tray == kTrayIdSameAsBody ? body : tray; };
            for (DWORD i = 0; i < count; ++i) {
                if (i < f) {
                    recs[i].attr.nDefaultSource = coverTray(s.nFrontCoverTray, recs[i].attr.nDefaultSource);
                } else if (i >= e) {
                    recs[i].attr.nDefaultSource = coverTray(s.nBackCoverTray, recs[i].attr.nDefaultSource);
                }
            }
            const auto blankCover = [&](const PAGEREC& like, SHORT tray) {
                PAGEATTR attr = like.attr;
                attr.nDefaultSource = coverTray(tray, attr.nDefaultSource);
                // Single-sided, so that the blank cover does not share its sheet with a body page.
                attr.nDuplex = 1;
                ApplyAttr(pdev, attr);
                XL_BeginPage(pdev, &attr);
                XL_EndPage(pdev, copies);
            };
            if (frontCover && s.nFrontCoverMode == 1) {
                blankCover(recs[0], s.nFrontCoverTray);
            }
            // Cover pages stay in the range here; their changed trays set them apart from the
            // body.
            ok = Replay_Body(pdev, buffer, kReplayBufferSize, copies, count, 0, count, &saved);
            if (ok && backCover && m == 1) {
                blankCover(recs[count - 1], s.nBackCoverTray);
            }
        }
        if (!ok) {
            return FALSE;
        }
    }
    if (!Replay_CopyRecord(pdev, trailer, buffer, kReplayBufferSize)) {
        return FALSE;
    }
    if (count > 0) {
        // Leaves the settings as the first page had them, not as the last record or cover set
        // them.
        ApplyAttr(pdev, pdev->pPageRecs[0].attr);
    }
    pdev->bNupCellsLaidOut = 0;
    PrnOut_Flush(pdev);
    // Read after the flush, so a failure flagged during it still counts.
    return !Failed(pdev);
}
