// The page operators: BeginPage with the sheet's paper source, orientation, paper size, media type
// and duplex mode translated through the model's "BeginPage" templates, and EndPage with the page
// copies, which also counts the sides the page occupies.
#pragma once

#include "drender/ddi/pdev.h"
#include "drender/job/page_attr.h"
#include "winplat/windows.h"

// MediaSize for a paper without a template value (user sizes always).
constexpr BYTE kXlMediaSizeDefault = 50;
// CustomMediaSizeUnits of a page of its own size (eTenthsOfAMillimeter).
constexpr BYTE kXlTenthsOfAMillimeter = 2;

// Writes BeginPage for the page's attributes; may change attr's media type (from the tray).
BOOL XL_BeginPage(PDEV* pdev, PAGEATTR* attr);
// Counts the sides and writes PageCopies `copies` and EndPage.
BOOL XL_EndPage(PDEV* pdev, WORD copies);
// BeginPage for the current settings.
void XL_BeginPageFromSettings(PDEV* pdev);
// The copies each page asks for. The job's copies are asked for once: 1 when the PJL job header
// asked the device for collated copies of the whole job (wPjlCopies), else the settings' copies.
WORD Job_PageCopies(const PDEV* pdev);
// EndPage with the page copies of the job (Job_PageCopies).
void XL_EndPageWithCopies(PDEV* pdev);
// Forgets the last BeginPage's tray, media, duplex mode and orientation and both side counters, so
// that the next BeginPage states them all again.
void ClearPageFrameState(PDEV* pdev);
// The side increment of a page or sheet face that ends now (1, 2 or 3).
DWORD Job_SideIncrement(PDEV* pdev);
// Whether the binding lies on the long edge for the page's settings in that orientation.
bool IsSideEdgeBinding(const PDEV* pdev, BYTE orientation, const PAGEATTR* attr);

// Value names of the templates: MediaSource and MediaSize enumerations.
LONG XlMediaSourceByName(const char* name);
LONG XlMediaSizeByName(const char* name);
