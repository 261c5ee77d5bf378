#include "drender/job/tab_record.h"

#include "common/system/heap_block.h"
#include "drender/job/job_engine.h"
#include "drender/job/page_ops.h"
#include "drender/job/writer_reset.h"
#include "drender/text/font_cache.h"
#include "drender/xl/xl_encoder.h"

BOOL DefineUserStream(PDEV* pdev, const char* name, SPOOLSTORE* source, DWORD offset, DWORD length)
{
    if (!IsValidPdev(pdev) || !name || (length && !source)) {
        return FALSE;
    }
    constexpr DWORD kHeaderBytes = sizeof kUserStreamHeader - 1;
    if (length > 0xFFFFFFFFu - kHeaderBytes) {
        return FALSE;
    }
    LocalBlock<BYTE> buffer;
    if (length && !buffer.Allocate(kSpoolBlockSize)) {
        return FALSE;
    }
    if (!XL_BeginStream(pdev, name) || !XL_ReadStream(pdev, kHeaderBytes + length) ||
        !XL_WriteRaw(pdev, kUserStreamHeader, kHeaderBytes)) {
        return FALSE;
    }
    DWORD done = 0;
    while (done < length) {
        const DWORD want = length - done < kSpoolBlockSize ? length - done : kSpoolBlockSize;
        DWORD got = 0;
        if (!Spool_ReadAt(source, offset + done, buffer.Get(), want, &got) || got == 0) {
            pdev->dwJobFlags |= kJobWriteFailed;  // the stream stays open: nothing more may be written
            return FALSE;
        }
        if (!XL_WriteRaw(pdev, buffer.Get(), got)) {
            return FALSE;
        }
        done += got;
    }
    return XL_EndStream(pdev);
}

void Tab_BeginRecord(PDEV* pdev)
{
    if (!IsValidPdev(pdev) || pdev->bTabRecording) {
        return;
    }
    SPOOLSTORE* recording = Spool_Create(pdev->dwJobNumber, kSpoolMemory);
    if (!recording) {
        return;  // the tab text is then drawn where it is, without a stream
    }
    XL_RemoveDownloadedFonts(pdev);
    XL_PushGS(pdev);
    XL_ResetPageCache(pdev);
    pdev->bSavedSpooling = pdev->bSpooling;
    pdev->bSpooling = 1;
    pdev->nPageFlagC = 1;
    pdev->pSavedPageStore = pdev->pPageStore;
    pdev->pPageStore = recording;
    pdev->bTabRecording = 1;
}

namespace {

// Puts back the page store and the spooling flag of the job; the recording store.
SPOOLSTORE* StopRecording(PDEV* pdev)
{
    SPOOLSTORE* recording = pdev->pPageStore;
    pdev->pPageStore = pdev->pSavedPageStore;
    pdev->bSpooling = pdev->bSavedSpooling;
    pdev->pSavedPageStore = nullptr;
    pdev->bSavedSpooling = 0;
    pdev->bTabRecording = 0;
    return recording;
}

}  // namespace

void Tab_DropRecord(PDEV* pdev)
{
    if (IsValidPdev(pdev) && pdev->bTabRecording) {
        Spool_Delete(StopRecording(pdev));
    }
}

void Tab_EndRecord(PDEV* pdev)
{
    if (!IsValidPdev(pdev) || !pdev->bTabRecording) {
        return;
    }
    XL_RemoveDownloadedFonts(pdev);
    SPOOLSTORE* recording = StopRecording(pdev);
    DefineUserStream(pdev, "TABPROC", recording, 0, recording ? recording->dwDataSize : 0);
    XL_PopGS(pdev);
    XL_ResetPageCache(pdev);
    Spool_Delete(recording);
}

void Tab_PrintTabPage(PDEV* pdev)
{
    if (!IsValidPdev(pdev)) {
        return;
    }
    const DWORD sides = GetSideCount(pdev);
    pdev->bTabDraw = 1;
    XL_BeginPageFromSettings(pdev);
    ResetPageDrawState(pdev);
    XL_RemoveDownloadedFonts(pdev);
    XL_ExecStream(pdev, "TABPROC");
    XL_EndPageWithCopies(pdev);
    XL_ResetPageCache(pdev);
    pdev->bTabDraw = 0;
    SetSideCount(pdev, sides);
}
