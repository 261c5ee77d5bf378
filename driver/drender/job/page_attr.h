// The page attribute record: the settings that decide a page's sheet, its placement and its page
// decorations, copied from the private settings block for every page the job engine frames or
// spools, so that a replay can lay out each page with the settings it was printed with.
#pragma once

#include <cstddef>

#include "common/settings/oemdev.h"
#include "winplat/windows.h"

// 516 bytes, fields at their natural alignment. The printer interface reads the session byte and
// the tab byte of the current page through a copy of the PDEV, so their places are fixed.
struct PAGEATTR {
    SHORT nPaperSize;
    SHORT sizPaperCx;
    SHORT sizPaperCy;
    SHORT nOutPaperSize;
    SHORT sizOutPaperCx;
    SHORT sizOutPaperCy;
    SHORT nMediaType;
    SHORT nDefaultSource;
    BYTE nOrientation;
    SHORT nScale;
    BYTE nBinding;
    BYTE bBinding;
    SHORT nBindingUp;
    SHORT nBindingDown;
    BYTE bNup;
    BYTE nNup;
    BYTE nDuplex;
    BYTE bRotate180;
    BYTE nPageLayout;
    BYTE bPageBorder;
    BYTE bImgShift;
    BYTE bWmk;
    WORD wWmkListPos;
    WMINFO WmkInfo;
    BYTE bHeadFooter;
    BYTE bNumbering;
    BYTE nNumberingType;
    BYTE nNumberingDensity;
    BYTE nNumberingColor;
    BYTE nNumberingMode;
    SHORT nNumberingStartNum;
    BYTE bDateStamp;
    BYTE nDateStampType;
    BYTE nDateStampMode;
    BYTE bPageStamp;
    BYTE nPageStampMode;
    SHORT nPageStampStartPage;
    WORD nPageStampStartNum;
    BYTE byReserved[10];
    BYTE bySessionStarted;  // the PDEV's session-started flag when the record was filled
    BYTE byTab;             // kPageTabNone, kPageTabExecStream or kPageTabSeparatePage
};

// The tab byte: no tab action; run the tab stream on this page; print a separate tab page after it.
constexpr BYTE kPageTabNone = 0xFF;
constexpr BYTE kPageTabExecStream = 1;
constexpr BYTE kPageTabSeparatePage = 0;

static_assert(sizeof(PAGEATTR) == 516 && alignof(PAGEATTR) == 2);
static_assert(offsetof(PAGEATTR, nPaperSize) == 0 && offsetof(PAGEATTR, nDefaultSource) == 14);
static_assert(offsetof(PAGEATTR, nOrientation) == 16 && offsetof(PAGEATTR, nScale) == 18);
static_assert(offsetof(PAGEATTR, nBinding) == 20 && offsetof(PAGEATTR, nBindingDown) == 24);
static_assert(offsetof(PAGEATTR, bNup) == 26 && offsetof(PAGEATTR, bWmk) == 33);
static_assert(offsetof(PAGEATTR, wWmkListPos) == 34 && offsetof(PAGEATTR, WmkInfo) == 36);
static_assert(offsetof(PAGEATTR, bHeadFooter) == 485 && offsetof(PAGEATTR, nNumberingStartNum) == 492);
static_assert(offsetof(PAGEATTR, bDateStamp) == 494 && offsetof(PAGEATTR, nPageStampStartPage) == 500);
static_assert(offsetof(PAGEATTR, nPageStampStartNum) == 502);
static_assert(offsetof(PAGEATTR, bySessionStarted) == 514 && offsetof(PAGEATTR, byTab) == 515);

// Copies the page fields of a settings block into a page attribute record (the two bytes of its
// own and the reserved bytes become 0), and back.
void PageAttr_FromSettings(const OEMDEV* settings, PAGEATTR* attr);
void PageAttr_ToSettings(OEMDEV* settings, const PAGEATTR* attr);
