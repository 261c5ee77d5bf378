/*
 * Stamps a PDEV with its size and two signature words, checks those marks, and builds the current
 * page's record from the PDEV's settings.
 */
#include "drender/ddi/pdev.h"

bool IsValidPdev(const PDEV* pdev)
{
    return pdev && pdev->wSignature == kPdevSignature && pdev->dwPdevSize == kPdevSize &&
           pdev->wSignature2 == kPdevSignature;
}

void InitPdevSignature(PDEV* pdev)
{
    pdev->wSignature = kPdevSignature;
    pdev->dwPdevSize = kPdevSize;
    pdev->wSignature2 = kPdevSignature;
    // Points into this same PDEV, so a byte copy's pointer still refers to the original.
    pdev->pSelfDMode = &pdev->selfDMode;
}

void FillCurPageAttr(const PDEV* pdev, PAGEATTR* attr)
{
    if (!pdev || !attr) {
        return;
    }
    PageAttr_FromSettings(&pdev->selfDMode.docDMode.oemDev, attr);
    attr->bySessionStarted = pdev->bySessionStarted;
    attr->byTab = kPageTabNone;
}
