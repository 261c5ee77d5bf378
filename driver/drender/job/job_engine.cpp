/*
 * Carries a print job from its first page to the document end, writing pages straight out or
 * recording them for replay. Job_FirstPage chooses between the two and opens the session,
 * Job_PageBegin and Job_PageEnd bracket the pages, and Job_DocumentEnd closes the session, replays
 * a spooled job and frees its records. The PDEV holds the shared state: wPageNumber modulo the
 * cells per face tells when a face starts or is full, and the side count tells front from back.
 * Job_ResetPDEV moves that state to a new PDEV in mid-job.
 */
#include "drender/job/job_engine.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>

#include "common/settings/value_facts.h"
#include "common/system/file_problem.h"
#include "common/system/heap_block.h"
#include "drender/ddi/render_model.h"
#include "drender/draw/clip.h"
#include "drender/job/nup_layout.h"
#include "drender/job/overlay_form.h"
#include "drender/job/page_attr.h"
#include "drender/job/page_geom.h"
#include "drender/job/page_ops.h"
#include "drender/job/pjl_header.h"
#include "drender/job/replay.h"
#include "drender/job/tab_record.h"
#include "drender/job/writer_reset.h"
#include "drender/out/byte_sink.h"
#include "drender/out/spool_store.h"
#include "drender/text/font_cache.h"
#include "drender/xl/xl_encoder.h"

namespace {

bool Spooling(const PDEV* pdev) { return pdev->bSpooling != 0; }

// The spool decision of the first page: blank-page suppression, booklet, form creation, overlays
// and posters need the whole job before anything is printed; so do the covers the driver makes: a
// blank sheet from the cover tray (mode 1), or the job's own first or last pages (modes 2 and 3)
// sent to the cover trays (without the spool they would print from the job's tray, as if no cover
// had been asked for).
bool NeedsSpooling(const PDEV* pdev)
{
    const OEMDEV& s = PdevSettings(pdev);
    const auto coverPages = [](bool byDriver, LONG mode) { return byDriver && mode >= 1 && mode <= 3; };
    // An overlay counts only when a form is actually selected, so bOverlay 1 with list position -1
    // does not force the spool by itself.
    return s.bStopBlankPaper || IsBookletPrint(pdev) || s.bCreateForm || (s.bOverlay == 1 && s.nFormListPos != -1) ||
           PrintsPoster(s) || coverPages(IsFrontCoverByDriver(pdev), s.nFrontCoverMode) ||
           coverPages(IsBackCoverByDriver(pdev), s.nBackCoverMode);
}

// The TABPROC step of a sheet end: a tab page's stream runs on it.
void TabStep(PDEV* pdev)
{
    // Both flags are needed. The downloaded fonts are removed before the stream runs.
    if (pdev->nPageFlagB && pdev->nPageFlagC) {
        XL_RemoveDownloadedFonts(pdev);
        XL_ExecStream(pdev, "TABPROC");
    }
}

void EndSheet(PDEV* pdev)
{
    // The tab stream has to run while the page is still open, hence before the page is ended.
    TabStep(pdev);
    XL_EndPageWithCopies(pdev);
    pdev->bSheetOpen = 0;
    pdev->bNewSheet = 0;
}

// The binding groups: 1 and 3, 4 and 6, 5 and 7, 0 and 2; values above 7 only themselves.
int BindingGroup(LONG v)
{
    switch (v) {
    case 0:
    case 2:
        return 0;
    case 1:
    case 3:
        return 1;
    case 4:
    case 6:
        return 4;
    case 5:
    case 7:
        return 5;
    default:
        // Marks a value without a group. Callers must test for it, or two unrelated values would
        // compare as the same group.
        return -1;
    }
}

bool SameGroup(LONG a, LONG b, const LONG (*groups)[2], size_t count)
{
    // Equal values match even when they appear in no group. Otherwise both must sit in the same
    // pair, in either order.
    if (a == b) {
        return true;
    }
    for (size_t i = 0; i < count; ++i) {
        const bool inA = a == groups[i][0] || a == groups[i][1];
        const bool inB = b == groups[i][0] || b == groups[i][1];
        if (inA && inB) {
            return true;
        }
    }
    return false;
}

// The page store and the job store of a spooled job. A layout that needs the whole job first
// (booklet, poster, overlay, form creation, blank-page suppression) cannot be printed without
// them: the job is then marked failed, so that nothing of it is written, with a line in the log
// saying why and the store's error left as the last error.
bool MakeSpoolStores(PDEV* pdev)
{
    // A store that the PDEV already holds is kept, and the job store is tried only once there is a
    // page store.
    if (!pdev->pPageStore) {
        pdev->pPageStore = Spool_Create(pdev->dwJobNumber, kSpoolMemory);
    }
    if (pdev->pPageStore && !pdev->pJobStore) {
        pdev->pJobStore = Spool_Create(pdev->dwJobNumber, kSpoolFile);
    }
    if (pdev->pPageStore && pdev->pJobStore) {
        return true;
    }
    // Saved before the calls below, which may change the last error, and restored at the end. A
    // failure that left no error code is reported as lack of memory.
    const DWORD error = GetLastError() ? GetLastError() : ERROR_NOT_ENOUGH_MEMORY;
    WCHAR folder[MAX_PATH] = {};
    const DWORD length = GetTempPathW(MAX_PATH, folder);
    char problem[80];
    std::snprintf(problem, sizeof problem, "the job's spool cannot be made there (error %lu)",
                  static_cast<unsigned long>(error));
    // GetTempPathW returns 0 on failure and the needed size when the buffer is too short. In both
    // cases the folder text is not usable and a fixed description is logged instead.
    LogFileProblem(length > 0 && length < MAX_PATH ? folder : u"the user's temporary folder", problem,
                   "the job is not printed, as its layout needs the whole job before its first page");
    // One of the two may have been made. Both are dropped and spooling is switched off, so that no
    // later step works with half a spool.
    Spool_Delete(pdev->pPageStore);
    Spool_Delete(pdev->pJobStore);
    pdev->pPageStore = nullptr;
    pdev->pJobStore = nullptr;
    pdev->bSpooling = 0;
    pdev->dwJobFlags |= kJobWriteFailed;
    SetLastError(error);
    return false;
}

// Copies a field by its bytes, so the same call serves numbers, structures and character arrays,
// which cannot be assigned. T is deduced as the whole array type, so sizeof(T) covers all of it.
template <typename T>
void CopyField(OEMDEV& to, const OEMDEV& from, T OEMDEV::*field)
{
    std::memcpy(&(to.*field), &(from.*field), sizeof(T));
}

}  // namespace

void Job_FreeRecords(PDEV* pdev)
{
    if (pdev->pJobRecs) {
        GlobalFree(pdev->pJobRecs);
    }
    if (pdev->pPageRecs) {
        GlobalFree(pdev->pPageRecs);
    }
    // The pointers and counts are cleared together, so a repeated call frees nothing twice and no
    // count outlives its array.
    pdev->pJobRecs = nullptr;
    pdev->pPageRecs = nullptr;
    pdev->nJobRecs = 0;
    pdev->nPageRecs = 0;
}

DWORD GetSideCount(const PDEV* pdev) { return pdev->nSides; }
void SetSideCount(PDEV* pdev, DWORD sides) { pdev->nSides = sides; }
void AddSideCount(PDEV* pdev, DWORD sides) { pdev->nSides += sides; }
// nSides counts the sides already produced, so an odd count means the next one is a back: after 1
// side comes the back of the first sheet.
bool IsBackSide(const PDEV* pdev) { return (pdev->nSides & 1) != 0; }
void AddSideCopyCount(PDEV* pdev, DWORD copies) { pdev->nSideCopies += copies; }
void SetSideCopyCount(PDEV* pdev, DWORD copies) { pdev->nSideCopies = copies; }

bool Job_FirstPage(PDEV* pdev)
{
    if (!IsValidPdev(pdev)) {
        return false;
    }
    // Spooling is only switched on here, never off: a PDEV that took it over from an earlier one
    // in Job_ResetPDEV keeps it, whatever its own settings ask for.
    if (NeedsSpooling(pdev)) {
        pdev->bSpooling = 1;
        pdev->bPerPageFontRemoval = 1;
    }
    // The stores must exist before the header is written, since a spooled job commits that header
    // to them.
    if (Spooling(pdev) && !MakeSpoolStores(pdev)) {
        return false;
    }
    pdev->ptPageOrigin[0] = 0;
    pdev->ptPageOrigin[1] = 0;
    XL_EnsureFontCacheBlock(pdev);
    // A repeated call on a started session gets no further than the origin and the font cache, so
    // the header is not sent twice.
    if (pdev->bySessionStarted) {
        return true;
    }
    Pjl_SendJobHeader(pdev);
    const MODELINFO* mi = GetRenderModel();
    char header[64];
    // Without a model both version numbers are written as 0. A model with 3 and 0 gives ") HP-PCL
    // XL;3;0;" and a line end.
    const int n =
        std::snprintf(header, sizeof header, ") HP-PCL XL;%d;%d;\n", mi ? mi->nPdlMajor : 0, mi ? mi->nPdlMinor : 0);
    XL_Write(pdev, header, static_cast<DWORD>(n));
    XL_BeginSession(pdev);
    XL_OpenDataSource(pdev);
    // The opening output becomes a record of its own, ahead of the pages, as Job_DocumentEnd makes
    // one of the closing output.
    if (Spooling(pdev)) {
        Spool_CommitJobRecord(pdev, kJobHeaderRecord);
    }
    pdev->bySessionStarted = 1;
    return true;
}

void Job_PageBegin(PDEV* pdev)
{
    if (!IsValidPdev(pdev)) {
        return;
    }
    // Starts the page as blank. Job_SpooledPageEnd reads this mask to decide whether the page had
    // any content.
    pdev->dwObjectMask = 0;
    if (Spooling(pdev)) {
        // Nothing is placed: the replay writes BeginPage and the placement before the page's bytes.
        pdev->xl.byBrushWhite = 0;
        pdev->xl.byPenWhite = 0;
        XL_ForgetPatternIds(pdev);
        // Captured now because the page's record is built from these attributes only at its end,
        // in Job_SpooledPageEnd.
        FillCurPageAttr(pdev, &pdev->curPageAttr);
        pdev->byLastDuplex =
            IsPageDuplexCapable(pdev, &pdev->curPageAttr) ? PdevSettings(pdev).nDuplex : static_cast<BYTE>(1);
        // No cell is placed in this branch. The count advances only so that the page end can tell
        // when a face is full.
        if (IsNupOrBooklet(pdev)) {
            ++pdev->wPageNumber;
        }
        // Marking the clip as changed before the call makes it count as out of date, so the page's
        // own stream does not rely on a clip set in an earlier one.
        pdev->draw.iPageClipState = kPageClipChanged;
        XL_EnsurePageClip(pdev);
    } else if (IsNupOrBooklet(pdev)) {
        // wPageNumber is the number of cells used so far, so with 4 cells a face a page is begun
        // at 0, 4, 8. The pages between share the one already open.
        if (pdev->wPageNumber % NupCellsPerFace(pdev) == 0) {
            FillCurPageAttr(pdev, &pdev->curPageAttr);
            Nup_SheetAttr(pdev, &pdev->curPageAttr);
            XL_BeginPage(pdev, &pdev->curPageAttr);
        }
        // Placement takes the index of the cell about to be filled, so the increment comes after
        // it.
        Nup_PlacePage(pdev, &PdevSettings(pdev), pdev->wPageNumber);
        ++pdev->wPageNumber;
        std::memset(&pdev->curPageAttr, 0, sizeof pdev->curPageAttr);
    } else {
        XL_BeginPageFromSettings(pdev);
        pdev->bSheetOpen = 1;
        PlacePage(pdev);
        std::memset(&pdev->curPageAttr, 0, sizeof pdev->curPageAttr);
    }
    // Comes after the page is begun and placed, so each page starts from the same drawing state in
    // all three branches.
    ResetPageDrawState(pdev);
    XL_SetClipMode(pdev, 0);
    XL_SetFillMode(pdev, 0);
    XL_SetROP(pdev, 204);
}

void Job_SpooledPageEnd(PDEV* pdev)
{
    // Done before the page is recorded, so that the removal belongs to this page's bytes and not
    // to the next one's.
    if (pdev->bPerPageFontRemoval) {
        XL_RemoveDownloadedFonts(pdev);
    }
    const OEMDEV& s = PdevSettings(pdev);
    // A page with an empty mask is dropped when blank pages are suppressed: it adds no sides and
    // gets no record.
    if (!s.bStopBlankPaper || pdev->dwObjectMask != 0) {
        // Sides are counted by face, not by page: with 2 cells a face, only every second page adds
        // to them.
        if (!IsNupOrBooklet(pdev) || pdev->wPageNumber % NupCellsPerFace(pdev) == 0) {
            const DWORD c = Job_SideIncrement(pdev);
            AddSideCount(pdev, c);
            AddSideCopyCount(pdev, c * Job_PageCopies(pdev));
            pdev->bSheetOpen = 0;
            pdev->bNewSheet = 0;
        }
        // When a form is being made, only the job's first recorded page is kept.
        if (pdev->pJobStore && (!s.bCreateForm || pdev->nPageRecs == 0)) {
            PAGEREC rec;
            // Records are numbered from 1, so the first one, made while nPageRecs is 0, gets
            // number 1.
            PageRec_FromStore(&rec, static_cast<LONG>(pdev->nPageRecs + 1), pdev->pPageStore, &pdev->curPageAttr);
            // The array pointer is replaced only on success. After a failure pPageRecs still names
            // the old array, which Job_FreeRecords releases.
            if (PAGEREC* grown = PageRec_Append(pdev->pPageRecs, pdev->nPageRecs, &rec, pdev->pJobStore)) {
                pdev->pPageRecs = grown;
                ++pdev->nPageRecs;
            } else {
                pdev->dwJobFlags |= kJobWriteFailed;  // a page lost: the job must not look printed
            }
        }
    }
    // Runs for dropped and failed pages too, as their bytes would otherwise end up in the next
    // page's record.
    Spool_Reset(pdev->pPageStore, TRUE);
}

void Job_PageEnd(PDEV* pdev)
{
    if (!IsValidPdev(pdev)) {
        return;
    }
    if (Spooling(pdev)) {
        Job_SpooledPageEnd(pdev);
    } else if (IsNupOrBooklet(pdev)) {
        // The border is drawn before the face can be ended. Job_PageBegin has already advanced
        // wPageNumber, so a remainder of 0 here means the last cell has just been filled, not that
        // a face is about to start.
        Nup_DrawCellBorder(pdev, &PdevSettings(pdev), pdev->wPageNumber);
        if (pdev->wPageNumber % NupCellsPerFace(pdev) == 0) {
            EndSheet(pdev);
        }
    } else {
        EndSheet(pdev);
    }
    XL_ResetPageCache(pdev);
}

void Job_DocumentEnd(PDEV* pdev)
{
    if (!IsValidPdev(pdev)) {
        return;
    }
    Tab_EndRecord(pdev);  // a tab recording left open ends with the document
    if (Spooling(pdev)) {
        Spool_Reset(pdev->pPageStore, TRUE);
        if (!(pdev->dwJobFlags & kJobPageEnded)) {
            Job_SpooledPageEnd(pdev);
        }
    } else if (IsNupOrBooklet(pdev) && pdev->wPageNumber % NupCellsPerFace(pdev) != 0) {
        EndSheet(pdev);  // a sheet face partly filled
    } else if (!(pdev->dwJobFlags & kJobPageEnded)) {
        // Reached with no partly filled face left, so only a page that was begun and not yet ended
        // is closed here.
        EndSheet(pdev);
    }
    // Closing mirrors the opening in reverse: fonts, data source, session, then the job trailer.
    // The fonts must go while the data source is still open.
    XL_RemoveDownloadedFonts(pdev);
    XL_FreeFontCacheBlock(pdev);
    XL_CloseDataSource(pdev);
    XL_EndSession(pdev);
    Pjl_SendJobTrailer(pdev);
    // The replay below counts sides again from a front. A leftover odd count would make its first
    // face look like a back.
    SetSideCount(pdev, 0);
    pdev->bSheetOpen = 0;
    pdev->bNewSheet = 0;
    // A job that failed or was aborted is neither printed from its spool nor kept as a form.
    if (Spooling(pdev) && pdev->pJobStore && !(pdev->dwJobFlags & kJobWriteFailed)) {
        // The trailer output is committed before the replay, so that the job store is complete
        // when it is read.
        Spool_CommitJobRecord(pdev, kJobTrailerRecord);
        Spool_Reset(pdev->pPageStore, TRUE);
        if (PdevSettings(pdev).bCreateForm) {
            // The job's first page went into the form file, or the form was not made: either way
            // nothing of it is printed, and a form not made fails the job.
            pdev->dwJobFlags |= Ovl_RegisterCreatedForm(pdev) ? kJobFormOnly : kJobWriteFailed;
        } else {
            Replay_Document(pdev);
        }
    }
    // Only now may the records and stores go, as the replay above reads both. Clearing the
    // pointers and cell counters leaves the PDEV ready for another document.
    Job_FreeRecords(pdev);
    Spool_Delete(pdev->pPageStore);
    Spool_Delete(pdev->pJobStore);
    pdev->pPageStore = nullptr;
    pdev->pJobStore = nullptr;
    pdev->bHasHeaderRecord = 0;
    pdev->wPageNumber = 0;
    pdev->bNupCellsLaidOut = 0;
    ClearPageFrameState(pdev);
}

bool IsSameBindingGroup(LONG a, LONG b)
{
    // Values above 7 are compared only for equality. Below that, 1 and 3 match and 1 and 2 do not.
    if (a > 7 || b > 7) {
        return a == b;
    }
    // The >= 0 test keeps two different ungrouped values, which both give -1, from counting as a
    // match.
    return a == b || (BindingGroup(a) >= 0 && BindingGroup(a) == BindingGroup(b));
}

bool IsLayoutChanged(const OEMDEV* n, const OEMDEV* o)
{
    // N-up switched off counts as 0, so a leftover nNup value makes no difference while bNup is
    // off on both sides.
    const LONG nupNew = n->bNup ? n->nNup : 0;
    const LONG nupOld = o->bNup ? o->nNup : 0;
    if (nupNew != nupOld) {
        return true;
    }
    static const LONG kLayoutGroups[][2] = {{1, 3}, {0, 2}};
    static const LONG kBookletGroups[][2] = {{1, 3}, {2, 4}};
    // Moving within a pair is no change: layout 1 to 3 passes, 1 to 2 does not. Booklet orders are
    // paired differently, 1 with 3 and 2 with 4.
    if (n->nPageLayout != o->nPageLayout && !SameGroup(n->nPageLayout, o->nPageLayout, kLayoutGroups, 2)) {
        return true;
    }
    return n->nBookletOrder != o->nBookletOrder && !SameGroup(n->nBookletOrder, o->nBookletOrder, kBookletGroups, 2);
}

bool IsPaperChanged(const OEMDEV* a, const OEMDEV* b)
{
    const MODELINFO* mi = GetRenderModel();
    SHORT codeA = 0;
    SHORT codeB = 0;
    PAPERINFO infoA;
    PAPERINFO infoB;
    const bool foundA = FindPaperForSettings(mi, a, nullptr, &codeA, &infoA, nullptr);
    const bool foundB = FindPaperForSettings(mi, b, nullptr, &codeB, &infoB, nullptr);
    // The sizes are compared only when both lookups succeeded. If either paper is not found, the
    // paper counts as changed.
    const bool samePaper =
        foundA && foundB && codeA == codeB && infoA.nWidth == infoB.nWidth && infoA.nLength == infoB.nLength;
    // The test is not symmetric: media type 256 in b accepts whatever a holds, but not the other
    // way round. Job_ResetPDEV passes the new settings as a and the old as b, and swapping them
    // would change the result.
    return !(samePaper && (a->nMediaType == b->nMediaType || b->nMediaType == 256) &&
             a->nDefaultSource == b->nDefaultSource && a->nDuplex == b->nDuplex &&
             IsSameBindingGroup(a->nBinding, b->nBinding));
}

void CarryCredentials(const PDEV* oldPdev, PDEV* newPdev)
{
    // The old PDEV's option decides. When it is set, the user and department entries held there
    // replace those of the new PDEV, so the job goes on under the same ones.
    if (!oldPdev->selfDMode.devDMode.DevOption.PopupAuthenticDlg) {
        return;
    }
    const OEMDEV& o = PdevSettings(oldPdev);
    OEMDEV& n = PdevSettings(newPdev);
    CopyField(n, o, &OEMDEV::byUserType);
    CopyField(n, o, &OEMDEV::szUserName);
    CopyField(n, o, &OEMDEV::szUserPass);
    CopyField(n, o, &OEMDEV::wUserPassLen);
    CopyField(n, o, &OEMDEV::szDepartmentName);
    CopyField(n, o, &OEMDEV::szDepartmentPass);
    CopyField(n, o, &OEMDEV::wDepartmentPassLen);
    CopyField(n, o, &OEMDEV::nServerSetting);
    CopyField(n, o, &OEMDEV::szTreeDomainName);
    CopyField(n, o, &OEMDEV::szExpenseCode);
    CopyField(n, o, &OEMDEV::szExpenseCodeKey);
    CopyField(n, o, &OEMDEV::wExpenseCodeKeyLen);
}

void Job_ResetPDEV(PDEV* o, PDEV* n)
{
    if (!IsValidPdev(o) || !IsValidPdev(n)) {
        return;
    }
    Tab_EndRecord(o);  // a recording ends on the PDEV it began on
    // With neither a session nor a started document there is no running state to hand over, and
    // the new PDEV stays as it is.
    if (!o->bySessionStarted && o->dwStartDocJobId == 0) {
        return;
    }
    // The same document goes on, so what the old PDEV has produced is closed first: fonts removed,
    // then the page data committed. Both need the old PDEV's stores, hence before the move below.
    if (n->dwStartDocJobId == 0 && o->bySessionStarted) {
        XL_RemoveDownloadedFonts(o);
        if (Spooling(o)) {
            Spool_CommitPageData(o);
        }
    }
    // Carried over so that the next page takes the next cell of a face still open.
    n->wPageNumber = o->wPageNumber;
    n->bSheetOpen = o->bSheetOpen;
    std::memcpy(n->nupState, o->nupState, sizeof n->nupState);
    n->bSpooling = o->bSpooling;
    n->bPerPageFontRemoval = o->bPerPageFontRemoval;
    // The stores and records move: the old PDEV no longer owns them.
    n->pPageStore = o->pPageStore;
    n->pJobStore = o->pJobStore;
    n->pJobRecs = o->pJobRecs;
    n->nJobRecs = o->nJobRecs;
    n->pPageRecs = o->pPageRecs;
    n->nPageRecs = o->nPageRecs;
    n->bHasHeaderRecord = o->bHasHeaderRecord;
    // Cleared so that freeing through the old PDEV cannot release what the new one now uses.
    o->pPageStore = nullptr;
    o->pJobStore = nullptr;
    o->pJobRecs = nullptr;
    o->pPageRecs = nullptr;
    o->nJobRecs = 0;
    o->nPageRecs = 0;
    n->wLastMediaSource = o->wLastMediaSource;
    n->wLastMediaType = o->wLastMediaType;
    n->byLastDuplex = o->byLastDuplex;
    n->wSheetCopies = o->wSheetCopies;
    n->nSides = o->nSides;
    n->nSideCopies = o->nSideCopies;
    std::memcpy(n->sheetState, o->sheetState, sizeof n->sheetState);
    std::memcpy(n->sheetLayout, o->sheetLayout, sizeof n->sheetLayout);
    n->wLastPageOrientation = o->wLastPageOrientation;
    n->pJpegLibSlot = o->pJpegLibSlot;
    n->wPjlCopies = o->wPjlCopies;
    n->nTabNumber = o->nTabNumber;
    std::memcpy(n->szJobId, o->szJobId, sizeof n->szJobId);
    n->bCancel = o->bCancel;
    CarryCredentials(o, n);
    n->selfDMode.devDMode.DevOption = o->selfDMode.devDMode.DevOption;

    // A new document, or one whose session was not yet open, takes the new settings whole. Only a
    // job in mid-session goes on to the merge.
    if (n->dwStartDocJobId != 0 || !o->bySessionStarted) {
        return;
    }
    // The job keeps the settings it started with; only the page-level ones change.
    LocalBlock<OEMDEV> merged;
    // Both answers are taken before the merge overwrites the new PDEV's settings, since a setting
    // the merge resets to the job's value would no longer show as changed.
    const bool paperChanged = IsPaperChanged(&PdevSettings(n), &PdevSettings(o));
    const bool layoutChanged = IsLayoutChanged(&PdevSettings(n), &PdevSettings(o));
    // If the allocation fails, the merge is skipped and the new PDEV keeps its own settings. The
    // face handling below still runs.
    if (merged.Allocate(1)) {
        OEMDEV& m = *merged.Get();
        const OEMDEV& ns = PdevSettings(n);
        m = PdevSettings(o);
        CopyField(m, ns, &OEMDEV::nPaperSize);
        CopyField(m, ns, &OEMDEV::sizPaper);
        CopyField(m, ns, &OEMDEV::nOutPaperSize);
        CopyField(m, ns, &OEMDEV::sizOutPaper);
        CopyField(m, ns, &OEMDEV::nMediaType);
        CopyField(m, ns, &OEMDEV::nDefaultSource);
        CopyField(m, ns, &OEMDEV::nOrientation);
        CopyField(m, ns, &OEMDEV::nScale);
        // Everything from bBinding through nBindingMode is copied as one block, so the field order
        // in OEMDEV matters: a field inserted between them becomes a page-level setting.
        const size_t from = offsetof(OEMDEV, bBinding);
        const size_t to = offsetof(OEMDEV, nBindingMode) + sizeof ns.nBindingMode;
        std::memcpy(reinterpret_cast<BYTE*>(&m) + from, reinterpret_cast<const BYTE*>(&ns) + from, to - from);
        CopyField(m, ns, &OEMDEV::bNup);
        CopyField(m, ns, &OEMDEV::nNup);
        CopyField(m, ns, &OEMDEV::nDuplex);
        CopyField(m, ns, &OEMDEV::bRotate180);
        CopyField(m, ns, &OEMDEV::nPageLayout);
        CopyField(m, ns, &OEMDEV::bPageBorder);
        // Two bytes are copied starting at bImgShift, so this too depends on how OEMDEV is laid
        // out there.
        const size_t shift = offsetof(OEMDEV, bImgShift);
        std::memcpy(reinterpret_cast<BYTE*>(&m) + shift, reinterpret_cast<const BYTE*>(&ns) + shift, 2);
        CopyField(m, ns, &OEMDEV::bWmk);
        CopyField(m, ns, &OEMDEV::wWmkListPos);
        CopyField(m, ns, &OEMDEV::WmkInfo);
        PdevSettings(n) = m;
    }
    // No face is open at the printer while the job is spooled, so only the cell count starts over.
    if (Spooling(n)) {
        if (IsNupOrBooklet(n) && (paperChanged || layoutChanged)) {
            n->wPageNumber = 0;
        }
        return;
    }
    // Set just for the calls below. Each way out leaves it at 0: the early return is taken only
    // when the paper has not changed.
    n->bNewSheet = paperChanged ? 1 : 0;
    if (IsNupOrBooklet(o) || IsNupOrBooklet(n)) {
        if (!paperChanged && !layoutChanged) {
            return;
        }
        // The new paper or layout starts a new sheet face: a partly filled one ends here.
        if (IsNupOrBooklet(o) && n->wPageNumber % NupCellsPerFace(o) != 0) {
            // The open face was laid out by the old settings, so its cells per face decide whether
            // it is partly filled: 3 pages at 4 cells leave 3. It is ended through the new PDEV,
            // which now holds the sheet state.
            EndSheet(n);
        } else if (paperChanged && IsBackSide(n)) {
            // No face is open, but the last one was a front. The unused back is counted, taking
            // nSides from 3 to 4, so the new paper starts on a front.
            AddSideCopyCount(n, Job_PageCopies(n));
            AddSideCount(n, 1);
        }
        n->bNewSheet = 0;
        n->wPageNumber = 0;
        return;
    }
    // The same step for one page a side: different paper cannot use the back of the sheet before
    // it, so that side is counted as passed.
    if (paperChanged && IsBackSide(n)) {
        AddSideCopyCount(n, Job_PageCopies(n));
        AddSideCount(n, 1);
    }
    n->bNewSheet = 0;
}
