/*
 * Reads a spooled job's records from their stores and sends them to the printer block by block.
 * The job records are searched first, so a job without its header or trailer record fails before a
 * byte is sent. kJobWriteFailed in dwJobFlags is the shared stop signal: a failed allocation or
 * read sets it, and PlayRecord sends nothing once it is set.
 */
#include "drender/job/job_stages.h"

#include "common/system/heap_block.h"
#include "drender/job/page_ops.h"
#include "drender/out/prn_out.h"
#include "drender/out/spool_store.h"
#include "drender/xl/xl_encoder.h"

namespace {

// Sends a record's bytes to the printer in steps of one store block.
void PlayRecord(PDEV* pdev, const PAGEREC& rec)
{
    LocalBlock<BYTE> buffer;
    if (!buffer.Allocate(kSpoolBlockSize)) {
        pdev->dwJobFlags |= kJobWriteFailed;
        return;
    }
    BYTE* chunk = buffer.Get();
    DWORD done = 0;
    while (done < rec.dwLength && !(pdev->dwJobFlags & kJobWriteFailed)) {
        // The last step is cut to what is left of the record, so bytes that follow it in the same
        // store are not read.
        const DWORD want = rec.dwLength - done < kSpoolBlockSize ? rec.dwLength - done : kSpoolBlockSize;
        DWORD got = 0;
        if (!Spool_ReadAt(rec.pStore, rec.dwOffset + done, chunk, want, &got) || got == 0) {
            pdev->dwJobFlags |= kJobWriteFailed;  // a record that cannot be read back is a lost page
            return;
        }
        PrnOut_Write(pdev, chunk, got);
        done += got;
    }
}

}  // namespace

void Replay_Document(PDEV* pdev)
{
    if (!IsValidPdev(pdev)) {
        return;
    }
    pdev->bSpooling = 0;
    ClearPageFrameState(pdev);
    const PAGEREC* header = nullptr;
    const PAGEREC* trailer = nullptr;
    for (DWORD i = 0; i < pdev->nJobRecs; ++i) {
        if (pdev->pJobRecs[i].nId == kJobHeaderRecord) {
            header = &pdev->pJobRecs[i];
        } else if (pdev->pJobRecs[i].nId == kJobTrailerRecord) {
            // Of several records with the same id, the last one found is played.
            trailer = &pdev->pJobRecs[i];
        }
    }
    if (!header || !trailer) {
        pdev->dwJobFlags |= kJobWriteFailed;
        return;
    }
    PlayRecord(pdev, *header);
    for (DWORD i = 0; i < pdev->nPageRecs; ++i) {
        PAGEREC& page = pdev->pPageRecs[i];
        XL_BeginPage(pdev, &page.attr);
        PlayRecord(pdev, page);
        XL_EndPageWithCopies(pdev);
    }
    PlayRecord(pdev, *trailer);
    PrnOut_Flush(pdev);
}
