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
    pdev->pSelfDMode = &pdev->selfDMode;
}
