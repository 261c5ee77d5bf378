// The common property-sheet UI host (compstui.dll): it asks a caller's PFNPROPSHEETUI for the
// pages of a sheet and shows them as one property sheet.
//
// CommonPropertySheetUIW calls the caller's function with, in order:
// - PROPSHEETUI_REASON_INIT (lParam: the caller's lParam, also in lParamInit): the function adds
//   pages through pfnComPropSheet (CPSFUNC_ADD_HPROPSHEETPAGE, CPSFUNC_ADD_PROPSHEETPAGEW, or a
//   nested PFNPROPSHEETUI with CPSFUNC_ADD_PFNPROPSHEETUIW) and answers > 0; otherwise nothing is
//   shown, the pages it added are destroyed and the call fails;
// - PROPSHEETUI_REASON_GET_INFO_HEADER (lParam: PROPSHEETUI_INFO_HEADER): the sheet's title
//   (text, or a string id of hInst or of the host's own strings), PSUIHDRF_* flags and owner;
// - the sheet, modal, answered by the platform's driver;
// - PROPSHEETUI_REASON_SET_RESULT (lParam: SETRESULT_INFO with CPSUI_OK or CPSUI_CANCEL);
// - PROPSHEETUI_REASON_DESTROY (lParam: TRUE after OK).
// Nested functions hear the same reasons, before their parent. The function keeps its own state
// in UserData and reports in Result: *pResult receives the top function's Result at the end.
// The host is found by LoadLibraryW("compstui.dll") and GetProcAddress("CommonPropertySheetUIW")
// (the library can be made absent for tests, platctl/control.h).
#pragma once

#include "winplat/prsht.h"

struct _PROPSHEETUI_INFO;
typedef LONG(CALLBACK* PFNPROPSHEETUI)(struct _PROPSHEETUI_INFO* pPSUIInfo, LPARAM lParam);
typedef LONG_PTR(CALLBACK* PFNCOMPROPSHEET)(HANDLE hComPropSheet, UINT Function, LPARAM lParam1, LPARAM lParam2);

typedef struct _PROPSHEETUI_INFO {
    WORD cbSize;
    WORD Version;
    WORD Flags;
    WORD Reason;
    HANDLE hComPropSheet;
    PFNCOMPROPSHEET pfnComPropSheet;
    LPARAM lParamInit;
    ULONG_PTR UserData;
    ULONG_PTR Result;
} PROPSHEETUI_INFO, *PPROPSHEETUI_INFO;

#define PROPSHEETUI_INFO_VERSION 0x0100
#define PSUIINFO_UNICODE 0x0001

#define PROPSHEETUI_REASON_INIT 0
#define PROPSHEETUI_REASON_GET_INFO_HEADER 1
#define PROPSHEETUI_REASON_DESTROY 2
#define PROPSHEETUI_REASON_SET_RESULT 3
#define PROPSHEETUI_REASON_GET_ICON 4
#define PROPSHEETUI_REASON_BEFORE_INIT 5

typedef struct _PROPSHEETUI_INFO_HEADER {
    WORD cbSize;
    WORD Flags;
    LPWSTR pTitle;
    HWND hWndParent;
    HINSTANCE hInst;
    union {
        HICON hIcon;
        ULONG_PTR IconID;
    };
} PROPSHEETUI_INFO_HEADER, *PPROPSHEETUI_INFO_HEADER;

#define PSUIHDRF_OBSOLETE 0x0001
#define PSUIHDRF_NOAPPLYNOW 0x0002
#define PSUIHDRF_PROPTITLE 0x0004
#define PSUIHDRF_USEHICON 0x0008
#define PSUIHDRF_DEFTITLE 0x0010
#define PSUIHDRF_EXACT_PTITLE 0x0020

typedef struct _SETRESULT_INFO {
    WORD cbSize;
    WORD wReserved;
    HANDLE hSetResult;
    LRESULT Result;
} SETRESULT_INFO, *PSETRESULT_INFO;

// Functions of pfnComPropSheet; each answers 0 on failure.
#define CPSFUNC_ADD_HPROPSHEETPAGE 0    // lParam1: HPROPSHEETPAGE; answers a handle of the added page
#define CPSFUNC_ADD_PROPSHEETPAGEW 1    // lParam1: PROPSHEETPAGEW*; answers a handle of the added page
#define CPSFUNC_ADD_PFNPROPSHEETUIW 5   // lParam1: PFNPROPSHEETUI, lParam2: its lParam; answers its hComPropSheet
#define CPSFUNC_DELETE_HCOMPROPSHEET 6  // lParam1: a handle an ADD function gave
#define CPSFUNC_SET_HSTARTPAGE 7        // lParam1: a page handle: the page the sheet opens with
#define CPSFUNC_GET_PAGECOUNT 8         // the pages under hComPropSheet
#define CPSFUNC_SET_RESULT 9            // lParam1: hSetResult, lParam2: result, handed to the parent function

#define CPSUI_CANCEL 0
#define CPSUI_OK 1
#define CPSUI_RESTARTWINDOWS 2
#define CPSUI_REBOOTSYSTEM 3

#define ERR_CPSUI_GETLASTERROR (-1)
#define ERR_CPSUI_ALLOCMEM_FAILED (-2)
#define ERR_CPSUI_INVALID_PDATA (-3)
#define ERR_CPSUI_INVALID_LPARAM (-4)
#define ERR_CPSUI_NULL_HINST (-5)
#define ERR_CPSUI_NULL_CALLERNAME (-6)
#define ERR_CPSUI_NULL_OPTITEMNAME (-7)
#define ERR_CPSUI_NO_PROPSHEETPAGE (-8)
#define ERR_CPSUI_TOO_MANY_PROPSHEETPAGES (-9)
#define ERR_CPSUI_CREATEPROPPAGE_FAILED (-10)

// CPSUI_OK (also after a successful Apply and Cancel), CPSUI_CANCEL, CPSUI_RESTARTWINDOWS or
// CPSUI_REBOOTSYSTEM; ERR_CPSUI_GETLASTERROR when the function's INIT failed or the sheet could
// not be made, ERR_CPSUI_NO_PROPSHEETPAGE when it added no page.
WINBASEAPI LONG CommonPropertySheetUIW(HWND hWndOwner, PFNPROPSHEETUI pfnPropSheetUI, LPARAM lParam, LPDWORD pResult);

static_assert(sizeof(PROPSHEETUI_INFO) == 48 && offsetof(PROPSHEETUI_INFO, hComPropSheet) == 8 &&
              offsetof(PROPSHEETUI_INFO, lParamInit) == 24 && offsetof(PROPSHEETUI_INFO, Result) == 40);
static_assert(sizeof(PROPSHEETUI_INFO_HEADER) == 40 && offsetof(PROPSHEETUI_INFO_HEADER, pTitle) == 8 &&
              offsetof(PROPSHEETUI_INFO_HEADER, IconID) == 32);
static_assert(sizeof(SETRESULT_INFO) == 24 && offsetof(SETRESULT_INFO, Result) == 16);

// ---------------------------------------------------------------- option items
//
// The option items of a common-UI sheet whose pages the host builds itself (declared for printer
// drivers that serve as plug-ins of such a host: they read and set the host's items; the
// platform's host shows no option-item pages of its own).

typedef struct _OPTPARAM {
    WORD cbSize;
    BYTE Flags;
    BYTE Style;
    LPWSTR pData;  // the parameter's text, or a string id below 0x10000
    ULONG_PTR IconID;
    LPARAM lParam;
    ULONG_PTR dwReserved[2];
} OPTPARAM, *POPTPARAM;

typedef struct _OPTTYPE {
    WORD cbSize;
    BYTE Type;
    BYTE Flags;
    WORD Count;  // parameters in pOptParam
    WORD BegCtrlID;
    POPTPARAM pOptParam;
    WORD Style;
    WORD wReserved[3];
    ULONG_PTR dwReserved[3];
} OPTTYPE, *POPTTYPE;

typedef struct _OPTITEM {
    WORD cbSize;
    BYTE Level;
    BYTE DlgPageIdx;
    DWORD Flags;  // OPTIF_*
    ULONG_PTR UserData;
    LPWSTR pName;  // the item's name, or a string id below 0x10000
    union {
        LONG Sel;
        LPWSTR pSel;
    };
    union {
        void* pExtChkBox;
        void* pExtPush;
    };
    POPTTYPE pOptType;
    DWORD HelpIndex;
    BYTE DMPubID;  // DMPUB_*: the public DEVMODE field the item stands for, 0 for none
    BYTE UserItemID;
    WORD wReserved;
    void* pOIExt;
    ULONG_PTR dwReserved[3];
} OPTITEM, *POPTITEM;

#define OPTIF_COLLAPSE 0x00000001
#define OPTIF_HIDE 0x00000002
#define OPTIF_CALLBACK 0x00000004
#define OPTIF_CHANGED 0x00000008
#define OPTIF_CHANGEONCE 0x00000010
#define OPTIF_DISABLED 0x00000020
#define OPTIF_ECB_CHECKED 0x00000040

// The parameter block of the host's callback.
typedef struct _CPSUICBPARAM {
    WORD cbSize;
    WORD Reason;  // CPSUICB_REASON_*
    HWND hDlg;
    POPTITEM pOptItem;
    WORD cOptItem;
    WORD Flags;
    POPTITEM pCurItem;
    union {
        LONG OldSel;
        LPWSTR pOldSel;
    };
    ULONG_PTR UserData;
    ULONG_PTR Result;
} CPSUICBPARAM, *PCPSUICBPARAM;

#define CPSUICB_REASON_SEL_CHANGED 0
#define CPSUICB_REASON_APPLYNOW 6

static_assert(sizeof(OPTPARAM) == 48 && offsetof(OPTPARAM, pData) == 8);
static_assert(sizeof(OPTTYPE) == 48 && offsetof(OPTTYPE, Count) == 4 && offsetof(OPTTYPE, pOptParam) == 8);
static_assert(sizeof(OPTITEM) == 88 && offsetof(OPTITEM, Flags) == 4 && offsetof(OPTITEM, pName) == 16);
static_assert(offsetof(OPTITEM, Sel) == 24 && offsetof(OPTITEM, pOptType) == 40 && offsetof(OPTITEM, DMPubID) == 52);
static_assert(sizeof(CPSUICBPARAM) == 64 && offsetof(CPSUICBPARAM, pOptItem) == 16 &&
              offsetof(CPSUICBPARAM, cOptItem) == 24 && offsetof(CPSUICBPARAM, Result) == 56);
