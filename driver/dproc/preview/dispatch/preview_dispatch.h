// The preview's entry: which picture a page's preview shows (the printer view of ZUNTAR_D, the
// quality view or the paper view), the per-sheet switch to the printer view with the caption of its
// button, and the device web-page button.
//
// Everything runs on the sheet's user-interface thread inside window messages.
#pragma once

#include "common/sheet/prn_view_info.h"
#include "common/sheet/sheet_instance.h"
#include "dproc/preview/draw_3d_border.h"
#include "winplat/windows.h"

// Page ids the preview tells apart: the Quality page and the two device pages.
constexpr LONG kPreviewQualityPage = 105;
constexpr LONG kPreviewDeviceOptionsPage = 156;
constexpr LONG kPreviewPrinterSettingsPage = 157;
// Host characters of a device address the web-page button opens.
constexpr int kWebHostMaxChars = 64;

// Sets the text of the view button (IDC_PAGE_VIEW) from the common display table: "ViewPrinter"
// while the printer view is off; while it is on, "ViewQuality" on the Quality page and "ViewPaper"
// on every other page. The first row of control IDC_PAGE_VIEW with that key (exact) gives the text;
// the search stops at the first row without a key, and no match leaves the caption as it is.
void SetViewButtonCaption(LONG pageId, HWND page, BOOL printerViewOn);
// Enables the web-page button (IDC_PAGE_DEVICE_WEB_PAGE) when the sheet has a device address (a
// hidden button stays disabled), else disables it.
void EnableWebPageButton(HWND page, const UICONTEXT* ctx);

// True when `address` is a host name or IP address the web-page button may open: 1 to
// kWebHostMaxChars characters, each a letter, a digit, '.', '-', ':', '[' or ']'.
bool IsWebHostAddress(LPCSTR address);
// Opens "http://<address>/" for the sheet's device address through the shell (ShellOpen). An empty
// address, or one that IsWebHostAddress refuses, opens nothing: no text of a device or a settings
// value can make the shell run anything but that page. TRUE when the page was handed on.
BOOL OpenDeviceWebPage(HWND page, const UICONTEXT* ctx);

// Fills the zeroed `info` for the printer view: nothing without the sheet's device option block;
// else the show byte and the two pointers, and, when `showSelection` is nonzero, the job's input
// tray key, output tray flag, centre staple and fold and post-inserter cover trays, each setting
// taken from its preview hold slot while that is set.
void BuildPrnViewInfo(BYTE showSelection, const UICONTEXT* ctx, PRNVIEWINFO* info);
