// Property sheets: pages made from dialog templates, shown one at a time under the tabs of a
// sheet with OK, Cancel, Apply and Help buttons.
//
// PropertySheetW runs modally and synchronously: the platform's driver (the test script) presses
// the buttons and picks the tabs. A page's window is made when the page is first shown; its
// dialog procedure gets the page's own copy of the PROPSHEETPAGEW (all dwSize bytes of it) as
// WM_INITDIALOG's lParam. Pages hear the sheet through WM_NOTIFY with PSHNOTIFY and answer through
// DWLP_MSGRESULT:
// - PSN_KILLACTIVE when the user leaves the page (another tab, OK, Apply): TRUE keeps the page;
// - PSN_SETACTIVE when the page comes to the front (and again after Apply);
// - PSN_APPLY (lParam TRUE for OK, FALSE for Apply) to every page that was made, in page order:
//   PSNRET_INVALID brings that page to the front and keeps the sheet open,
//   PSNRET_INVALID_NOCHANGEPAGE keeps the sheet open as it is;
// - PSN_QUERYCANCEL to the current page on Cancel (TRUE keeps the sheet open), then PSN_RESET to
//   every page that was made; PSN_HELP to the current page for the Help button.
#pragma once

#include "winplat/commctrl.h"

struct _PSP;
typedef struct _PSP* HPROPSHEETPAGE;

struct _PROPSHEETPAGEW;
typedef UINT(CALLBACK* LPFNPSPCALLBACKW)(HWND hwnd, UINT uMsg, struct _PROPSHEETPAGEW* ppsp);
typedef int(CALLBACK* PFNPROPSHEETCALLBACK)(HWND hwnd, UINT uMsg, LPARAM lParam);

typedef struct _PROPSHEETPAGEW {
    DWORD dwSize;
    DWORD dwFlags;
    HINSTANCE hInstance;
    union {
        LPCWSTR pszTemplate;
        LPCDLGTEMPLATEW pResource;
    };
    union {
        HICON hIcon;
        LPCWSTR pszIcon;
    };
    LPCWSTR pszTitle;
    DLGPROC pfnDlgProc;
    LPARAM lParam;
    LPFNPSPCALLBACKW pfnCallback;
    UINT* pcRefParent;
    LPCWSTR pszHeaderTitle;
    LPCWSTR pszHeaderSubTitle;
    HANDLE hActCtx;
    union {
        HBITMAP hbmHeader;
        LPCWSTR pszbmHeader;
    };
} PROPSHEETPAGEW, *LPPROPSHEETPAGEW;
typedef const PROPSHEETPAGEW* LPCPROPSHEETPAGEW;

// The sizes a caller may give in dwSize: the first form (up to pcRefParent), with the header
// texts, with the activation context, the whole. Larger sizes carry the caller's own data, which
// the page's copy keeps.
#define PROPSHEETPAGEW_V1_SIZE 72
#define PROPSHEETPAGEW_V2_SIZE 88
#define PROPSHEETPAGEW_V3_SIZE 96
#define PROPSHEETPAGEW_V4_SIZE 104

#define PSP_DEFAULT 0x00000000
#define PSP_DLGINDIRECT 0x00000001
#define PSP_USEHICON 0x00000002
#define PSP_USEICONID 0x00000004
#define PSP_USETITLE 0x00000008
#define PSP_RTLREADING 0x00000010
#define PSP_HASHELP 0x00000020
#define PSP_USEREFPARENT 0x00000040
#define PSP_USECALLBACK 0x00000080
#define PSP_PREMATURE 0x00000400
#define PSP_HIDEHEADER 0x00000800
#define PSP_USEHEADERTITLE 0x00001000
#define PSP_USEHEADERSUBTITLE 0x00002000

#define PSPCB_ADDREF 0
#define PSPCB_RELEASE 1
#define PSPCB_CREATE 2

typedef struct _PROPSHEETHEADERW {
    DWORD dwSize;
    DWORD dwFlags;
    HWND hwndParent;
    HINSTANCE hInstance;
    union {
        HICON hIcon;
        LPCWSTR pszIcon;
    };
    LPCWSTR pszCaption;
    UINT nPages;
    union {
        UINT nStartPage;
        LPCWSTR pStartPage;
    };
    union {
        LPCPROPSHEETPAGEW ppsp;
        HPROPSHEETPAGE* phpage;
    };
    PFNPROPSHEETCALLBACK pfnCallback;
    union {
        HBITMAP hbmWatermark;
        LPCWSTR pszbmWatermark;
    };
    HPALETTE hplWatermark;
    union {
        HBITMAP hbmHeader;
        LPCWSTR pszbmHeader;
    };
} PROPSHEETHEADERW, *LPPROPSHEETHEADERW;
typedef const PROPSHEETHEADERW* LPCPROPSHEETHEADERW;

#define PROPSHEETHEADERW_V1_SIZE 72
#define PROPSHEETHEADERW_V2_SIZE 96

#define PSH_DEFAULT 0x00000000
#define PSH_PROPTITLE 0x00000001
#define PSH_USEHICON 0x00000002
#define PSH_USEICONID 0x00000004
#define PSH_PROPSHEETPAGE 0x00000008
#define PSH_WIZARDHASFINISH 0x00000010
#define PSH_WIZARD 0x00000020
#define PSH_USEPSTARTPAGE 0x00000040
#define PSH_NOAPPLYNOW 0x00000080
#define PSH_USECALLBACK 0x00000100
#define PSH_HASHELP 0x00000200
#define PSH_MODELESS 0x00000400
#define PSH_RTLREADING 0x00000800
#define PSH_WIZARDCONTEXTHELP 0x00001000
#define PSH_WIZARD97 0x01000000
#define PSH_NOCONTEXTHELP 0x02000000

#define PSCB_INITIALIZED 1
#define PSCB_PRECREATE 2

#define PSN_FIRST (0U - 200)
#define PSN_SETACTIVE (PSN_FIRST - 0)
#define PSN_KILLACTIVE (PSN_FIRST - 1)
#define PSN_APPLY (PSN_FIRST - 2)
#define PSN_RESET (PSN_FIRST - 3)
#define PSN_HELP (PSN_FIRST - 5)
#define PSN_WIZBACK (PSN_FIRST - 6)
#define PSN_WIZNEXT (PSN_FIRST - 7)
#define PSN_WIZFINISH (PSN_FIRST - 8)
#define PSN_QUERYCANCEL (PSN_FIRST - 9)

typedef struct _PSHNOTIFY {
    NMHDR hdr;
    LPARAM lParam;
} PSHNOTIFY, *LPPSHNOTIFY;

#define PSNRET_NOERROR 0
#define PSNRET_INVALID 1
#define PSNRET_INVALID_NOCHANGEPAGE 2
#define PSNRET_MESSAGEHANDLED 3

#define PSM_SETCURSEL (WM_USER + 101)
#define PSM_REMOVEPAGE (WM_USER + 102)
#define PSM_ADDPAGE (WM_USER + 103)
#define PSM_CHANGED (WM_USER + 104)
#define PSM_RESTARTWINDOWS (WM_USER + 105)
#define PSM_REBOOTSYSTEM (WM_USER + 106)
#define PSM_CANCELTOCLOSE (WM_USER + 107)
#define PSM_QUERYSIBLINGS (WM_USER + 108)
#define PSM_UNCHANGED (WM_USER + 109)
#define PSM_APPLY (WM_USER + 110)
#define PSM_PRESSBUTTON (WM_USER + 113)
#define PSM_GETTABCONTROL (WM_USER + 116)
#define PSM_ISDIALOGMESSAGE (WM_USER + 117)
#define PSM_GETCURRENTPAGEHWND (WM_USER + 118)
#define PSM_SETTITLEW (WM_USER + 120)
#define PSM_HWNDTOINDEX (WM_USER + 129)
#define PSM_INDEXTOHWND (WM_USER + 130)
#define PSM_PAGETOINDEX (WM_USER + 131)
#define PSM_INDEXTOPAGE (WM_USER + 132)
#define PSM_GETRESULT (WM_USER + 135)

#define PSBTN_BACK 0
#define PSBTN_NEXT 1
#define PSBTN_FINISH 2
#define PSBTN_OK 3
#define PSBTN_APPLYNOW 4
#define PSBTN_CANCEL 5
#define PSBTN_HELP 6

#define ID_PSRESTARTWINDOWS 0x2
#define ID_PSREBOOTSYSTEM (ID_PSRESTARTWINDOWS | 0x1)

// NULL (ERROR_INVALID_PARAMETER) for a dwSize below PROPSHEETPAGEW_V1_SIZE or above 64 KB.
// PSP_USECALLBACK pages hear PSPCB_ADDREF now, PSPCB_CREATE before their window is made (0
// refuses it) and PSPCB_RELEASE when destroyed.
WINBASEAPI HPROPSHEETPAGE CreatePropertySheetPageW(LPCPROPSHEETPAGEW constPropSheetPagePointer);
WINBASEAPI BOOL DestroyPropertySheetPage(HPROPSHEETPAGE hPage);
// Modal: 1 when the sheet ended with OK or an Apply succeeded (ID_PSRESTARTWINDOWS or
// ID_PSREBOOTSYSTEM when a page asked for them), 0 when it was cancelled without a successful
// Apply, -1 when it could not be made (a page's template missing, no pages, a wizard). The sheet
// destroys its pages when it ends. With PSH_MODELESS: the sheet's window.
WINBASEAPI INT_PTR PropertySheetW(LPCPROPSHEETHEADERW lppsph);

static_assert(sizeof(PROPSHEETPAGEW) == 104 && offsetof(PROPSHEETPAGEW, pszTemplate) == 16 &&
              offsetof(PROPSHEETPAGEW, pszTitle) == 32 && offsetof(PROPSHEETPAGEW, pfnDlgProc) == 40 &&
              offsetof(PROPSHEETPAGEW, lParam) == 48 && offsetof(PROPSHEETPAGEW, pcRefParent) == 64 &&
              offsetof(PROPSHEETPAGEW, hActCtx) == 88);
static_assert(sizeof(PROPSHEETHEADERW) == 96 && offsetof(PROPSHEETHEADERW, pszCaption) == 32 &&
              offsetof(PROPSHEETHEADERW, nPages) == 40 && offsetof(PROPSHEETHEADERW, nStartPage) == 48 &&
              offsetof(PROPSHEETHEADERW, ppsp) == 56 && offsetof(PROPSHEETHEADERW, pfnCallback) == 64);
static_assert(sizeof(PSHNOTIFY) == 32);
