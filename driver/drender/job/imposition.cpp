/*
 * Lays out recorded pages as booklet faces and poster tiles and writes them through the XL
 * encoder. For booklets, SheetOrderSource gives the folding order, and PrintFaces replays the
 * records in that order, two to a face. Booklet_Impose feeds it a padded run of the job, and
 * Booklet_CoverSheet feeds it four entries of its own. Both share the PDEV's settings, which are
 * overwritten record by record, and wPageNumber, which serves as the cell index on the face. The
 * poster functions instead run one stream repeatedly at a larger scale and a shifted origin.
 */
#include "drender/job/imposition.h"

#include <algorithm>

#include "common/paper/paper_geometry.h"
#include "common/system/heap_block.h"
#include "drender/ddi/render_model.h"
#include "drender/draw/path_out.h"
#include "drender/draw/pen_brush.h"
#include "drender/job/job_engine.h"
#include "drender/job/nup_layout.h"
#include "drender/job/page_fit.h"
#include "drender/job/page_geom.h"
#include "drender/job/page_ops.h"
#include "drender/job/replay.h"
#include "drender/xl/xl_encoder.h"

namespace {

bool Failed(const PDEV* pdev) { return (pdev->dwJobFlags & kJobWriteFailed) != 0; }

SHORT Clamp16(long long v) { return static_cast<SHORT>(std::clamp<long long>(v, -32768, 32767)); }

// Loads a record's attributes into the PDEV's settings and recomputes the sheet geometry from
// them. The two must change together, as later placement works from both.
void ApplyAttr(PDEV* pdev, const PAGEATTR& attr)
{
    OEMDEV& s = PdevSettings(pdev);
    PageAttr_ToSettings(&s, &attr);
    ComputeSheetGeometry(&pdev->sheetGeom, &s, s.nOrientation == 2 ? 2 : 1, pdev);
}

// A blank record: no bytes, the given attributes.
PAGEREC BlankRecord(const PAGEATTR& attr)
{
    PAGEREC rec;
    PageRec_Init(&rec, 0, nullptr, 0, 0, &attr);
    return rec;
}

// Where the record at place i of count records (a multiple of 4) in sheet order comes from in page
// order: four at a time from both ends, (last, first, first + 1, last - 1), or (first, last, last -
// 1, first + 1) when the booklet order is 2 or 4.
DWORD SheetOrderSource(DWORD i, DWORD count, LONG bookletOrder)
{
    // With 8 records the sources are 7, 0, 1, 6 and then, with k = 1, 5, 2, 3, 4. With the
    // reversed order they are 0, 7, 6, 1 and 2, 5, 4, 3. Each group of four is one sheet, two
    // records to a face.
    const DWORD k = i / 4, first = 2 * k, last = count - 1 - 2 * k;
    const bool reversed = bookletOrder == 2 || bookletOrder == 4;
    switch (i % 4) {
    case 0:
        return reversed ? first : last;
    case 1:
        return reversed ? last : first;
    case 2:
        return reversed ? last - 1 : first + 1;
    default:
        return reversed ? first + 1 : last - 1;
    }
}

// Prints count records in sheet order two to a face, record i being at(i); flip inverts every
// face's rotate-180.
template <class At>
BOOL PrintFaces(PDEV* pdev, BYTE* buffer, DWORD size, WORD copies, At at, DWORD count, BOOL flip)
{
    if (count == 0) {
        return TRUE;
    }
    // Holds the settings of the record placed last, against which the next one is tested for a
    // face break.
    LocalBlock<OEMDEV> previous;
    if (!previous.Allocate(1)) {
        pdev->dwJobFlags |= kJobWriteFailed;
        return FALSE;
    }
    OEMDEV& s = PdevSettings(pdev);
    const MODELINFO* mi = GetRenderModel();
    ApplyAttr(pdev, at(0).attr);
    BYTE previousOrientation = at(0).attr.nOrientation;
    BYTE parity = 0;
    DWORD c = 0;
    while (c < count && !Failed(pdev)) {
        ApplyAttr(pdev, at(c).attr);
        PAGEATTR face = at(c).attr;
        // The parity flips at each change of orientation between faces and holds otherwise:
        // orientations 1, 2, 2, 1 give 0, 1, 1, 0. The back-side and flip turns are applied to a
        // copy, so they do not carry over to the next face.
        if (face.nOrientation != previousOrientation) {
            parity ^= 1;
        }
        BYTE rotate = parity;
        if (IsBackSide(pdev) && IsLongEdgeBinding(mi, GetPhysicalOrientation(mi, face.nOrientation, &s), &s)) {
            rotate ^= 1;
        }
        if (flip) {
            rotate ^= 1;
        }
        // Has to be set before the two calls below, which work from this face's attributes.
        face.bRotate180 = rotate;
        previousOrientation = face.nOrientation;
        Nup_SheetAttr(pdev, &face);
        XL_BeginPage(pdev, &face);
        DWORD i = c;
        for (; i < count && i < c + 2; ++i) {
            if (i > c) {
                // The second record's settings must be in place for the comparison. If it breaks
                // the face, it is not consumed: c becomes its index, and the next round applies
                // its attributes again with the geometry.
                PageAttr_ToSettings(&s, &at(i).attr);
                if (Replay_IsFaceBreak(pdev, previous.Get(), &s)) {
                    break;
                }
            }
            ResetPageDrawState(pdev);
            // The cell index is used before it is incremented, while the border call below gets
            // the number after it.
            Nup_PlacePage(pdev, &s, pdev->wPageNumber);
            ++pdev->wPageNumber;
            if (!Replay_CopyRecord(pdev, &at(i), buffer, size)) {
                return FALSE;
            }
            if (s.bBookletBorder) {
                Nup_DrawCellBorder(pdev, &s, pdev->wPageNumber);
            }
            if (pdev->wPageNumber % 2 == 0) {
                pdev->bSheetOpen = 0;
            }
            XL_ResetPageCache(pdev);
            *previous.Get() = s;
        }
        XL_EndPage(pdev, copies);
        pdev->bSheetOpen = 0;
        pdev->bNewSheet = 0;
        // This also holds when the records run out after the first cell. Without the reset, the
        // next face would begin in its second cell.
        if (i < c + 2) {
            pdev->wPageNumber = 0;  // a face ended early: the next one starts at its first cell
        }
        // Moves on by one or two records. The break needs i > c, so a face takes at least one
        // record and the loop advances.
        c = i;
    }
    return !Failed(pdev);
}

}  // namespace

BOOL Booklet_OrderRecords(PAGEREC* records, DWORD count, LONG bookletOrder)
{
    if (count == 0) {
        return TRUE;
    }
    LocalBlock<PAGEREC> copy;
    if (!copy.Allocate(count)) {
        return FALSE;
    }
    // The reordering reads from a copy, since writing in place would destroy sources still needed:
    // records[0] takes the last record before records[1] asks for the first.
    std::copy(records, records + count, copy.Get());
    for (DWORD i = 0; i < count / 4 * 4; ++i) {
        records[i] = copy[SheetOrderSource(i, count, bookletOrder)];
    }
    return TRUE;
}

BOOL Booklet_PrintSheets(PDEV* pdev, BYTE* buffer, DWORD size, WORD copies, const PAGEREC* records, DWORD count,
                         BOOL flip)
{
    return PrintFaces(
        pdev, buffer, size, copies, [records](DWORD i) -> const PAGEREC& { return records[i]; }, count, flip);
}

BOOL Booklet_Impose(PDEV* pdev, BYTE* buffer, DWORD size, WORD copies, DWORD jobCount, DWORD first, DWORD end,
                    const PAGEATTR* saved)
{
    if (end <= first) {
        return TRUE;
    }
    const PAGEREC* recs = pdev->pPageRecs;
    ApplyAttr(pdev, recs[first].attr);
    const DWORD n = end - first;
    // Rounds up to whole sheets of four sides: 5 becomes 8, and 8 stays 8. The result is below n
    // only when n + 3 wraps around a DWORD.
    const DWORD padded = (n + 3) / 4 * 4;
    if (padded < n) {
        pdev->dwJobFlags |= kJobWriteFailed;
        return FALSE;
    }
    // The run in sheet order, each record found where it lies: the pages of the run, then the blank
    // ones that pad it, which carry its last page's attributes.
    const PAGEREC blank = BlankRecord(recs[end - 1].attr);
    // Read after ApplyAttr, so it is the order in force with the run's first record applied.
    const LONG order = PdevSettings(pdev).nBookletOrder;
    // Sources from n upward are padding. A run of 5 padded to 8 prints blank, 0, 1, blank, then
    // blank, 2, 3, 4. The records themselves stay in page order, and blank must outlive the
    // PrintFaces call, which takes it by reference.
    const auto ordered = [&](DWORD i) -> const PAGEREC& {
        const DWORD source = SheetOrderSource(i, padded, order);
        return source < n ? recs[first + source] : blank;
    };
    // Only a run that leaves out some of the job's records can be flipped, and then only if its
    // first printed side differs in orientation from the saved attributes.
    const bool partOfJob = first > 0 || end < jobCount;
    const BOOL flip = partOfJob && saved && saved->nOrientation != ordered(0).attr.nOrientation;
    return PrintFaces(pdev, buffer, size, copies, ordered, padded, flip);
}

BOOL Booklet_CoverSheet(PDEV* pdev, BYTE* buffer, DWORD size, WORD copies, DWORD count, DWORD frontCount, DWORD bodyEnd,
                        PAGEATTR* saved)
{
    if (count == 0) {
        return TRUE;
    }
    const OEMDEV& s = PdevSettings(pdev);
    // One tray serves the whole sheet: the front cover's when the driver makes a front cover,
    // otherwise the back cover's.
    const bool front = IsFrontCoverByDriver(pdev) && s.nFrontCoverMode != 0;
    const SHORT tray = front ? s.nFrontCoverTray : s.nBackCoverTray;
    const PAGEREC* recs = pdev->pPageRecs;
    PAGEREC entries[4];
    // The entries are in page order: outside front, inside front, inside back, outside back. Each
    // stays blank unless a record below qualifies.
    for (PAGEREC& e : entries) {
        e = BlankRecord(recs[0].attr);
    }
    if (frontCount >= 1) {
        entries[0] = recs[0];
    }
    if (frontCount >= 2 && count >= 2) {
        entries[1] = recs[1];
    }
    // The back takes only records outside both the body and the front. With 10 records, frontCount
    // 2 and bodyEnd 8, entries 2 and 3 are records 8 and 9; with bodyEnd 9 only record 9 is used
    // and the inside back stays blank. Testing count >= 2 first keeps count - 2 from wrapping.
    if (count >= 2 && bodyEnd < count - 1 && count - 2 >= frontCount) {
        entries[2] = recs[count - 2];
    }
    if (bodyEnd < count && count - 1 >= frontCount) {
        entries[3] = recs[count - 1];
    }
    // The whole cover sheet, blank sides included, comes from the cover tray.
    for (PAGEREC& e : entries) {
        e.attr.nDefaultSource = tray;
        e.attr.nDuplex = 3;
    }
    // Gives the entries as 3, 0, 1, 2, or 0, 3, 2, 1 for booklet orders 2 and 4, so the attributes
    // saved afterwards are those of the first side printed, not of the front cover as such.
    if (!Booklet_OrderRecords(entries, 4, s.nBookletOrder)) {
        pdev->dwJobFlags |= kJobWriteFailed;
        return FALSE;
    }
    *saved = entries[0].attr;
    pdev->wPageNumber = 0;
    return Booklet_PrintSheets(pdev, buffer, size, copies, entries, 4, FALSE);
}

int PosterTilesPerSide(const PDEV* pdev)
{
    const OEMDEV& s = PdevSettings(pdev);
    return s.bNup ? GetPosterTilesPerSide(&s) : 1;
}

int Poster_PlaceTile(PDEV* pdev, const char* name, int tiles, LONG width, LONG height, int column, int row)
{
    const OEMDEV& s = PdevSettings(pdev);
    // The push and the pop confine the scale and origin to this tile, so the next one starts from
    // the same state.
    XL_PushGS(pdev);
    XL_SetPageScale(pdev, tiles * 1000000, tiles * 1000000);
    long long x = 0, y = 0;
    if (s.bScaleAuto) {
        const long long a = tiles * (CalcFitScale(pdev, s.nOrientation) / 100LL);
        if (a > 0) {
            x = width * 1LL * column * 10000 / a;
            y = height * 1LL * row * 10000 / a;
        }
    } else {
        // The offset is divided by the total enlargement. With 2 tiles, nScale 100 and a fit zoom
        // of 100, a is 200, so column 1 of a 4800-dot page starts at 4800 * 100 / 200 = 2400. When
        // a is 0 the division is skipped and the offset stays 0.
        const long long a = tiles * (s.nScale * 100LL / CalcFitZoomPercent(pdev));
        if (a > 0) {
            x = width * 1LL * column * 100 / a;
            y = height * 1LL * row * 100 / a;
        }
    }
    // A negative origin shifts the enlarged page back by the tile's offset. Values outside the
    // SHORT range are clamped, not wrapped.
    XL_SetPageOriginAt(pdev, Clamp16(-x), Clamp16(-y));
    XL_ExecStream(pdev, name);
    XL_PopGS(pdev);
    return 1;
}

void Poster_DrawMarginFrame(PDEV* pdev)
{
    const OEMDEV& s = PdevSettings(pdev);
    LONG x = 0, y = 0, w = 0, h = 0;
    CalcFitPageOffset(pdev, &x, &y, &w, &h);
    XL_PushGS(pdev);
    XL_SetPageDefaultCTM(pdev);
    XL_SetPageOriginAt(pdev, Clamp16(x), Clamp16(y));
    XL_SetColorSpace(pdev, s.nColorMode == 1 ? 1 : 2, nullptr, 0);
    XL_SetFillMode(pdev, 0);
    XL_SetPenSource(pdev, FALSE, 0, 0, 0, 0);
    XL_SetLineDashPreset(pdev, 2, nullptr, 0);
    XL_SetBrushSource(pdev, nullptr, 0, 0, 0, 0, TRUE);
    XL_NewPath(pdev);
    // The box is relative to the origin set above and its corners are inclusive: a width of 100
    // runs from 0 to 99.
    const SHORT box[4] = {0, 0, Clamp16(w - 1LL), Clamp16(h - 1LL)};
    XL_Rectangle(pdev, 2, box, TRUE);
    XL_PaintPath(pdev);
    XL_PopGS(pdev);
}
