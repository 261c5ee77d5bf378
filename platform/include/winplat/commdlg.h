// Common dialogs: the open and save file dialogs and the colour dialog, and the shell's colour
// conversions.
//
// The dialogs are real modal dialogs, answered by the platform's driver (the test script types a
// path into the file name edit and presses Open, or Cancel; see platctl/comctl_control.h for the
// control ids and the pseudo template ids). The file dialog is always laid out in the Explorer
// manner: a hook (OFN_ENABLEHOOK) is the dialog procedure of a child dialog (the caller's
// template with OFN_ENABLETEMPLATE or OFN_ENABLETEMPLATEHANDLE, else an empty one) placed below
// the standard controls; it gets the caller's OPENFILENAMEW as WM_INITDIALOG's lParam and the
// file dialog's notifications (OFNOTIFYW, from the file dialog's window), and sends it CDM_*
// messages (to its parent). CDN_FILEOK answered nonzero through DWLP_MSGRESULT keeps the dialog
// open.
#pragma once

#include "winplat/user.h"

typedef UINT_PTR(CALLBACK* LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
typedef UINT_PTR(CALLBACK* LPCCHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagOFNW {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCWSTR lpstrFilter;
    LPWSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPWSTR lpstrFile;
    DWORD nMaxFile;
    LPWSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCWSTR lpstrInitialDir;
    LPCWSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCWSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCWSTR lpTemplateName;
    void* pvReserved;
    DWORD dwReserved;
    DWORD FlagsEx;
} OPENFILENAMEW, *LPOPENFILENAMEW;

// The size of the structure without the last three members, which callers of old may give.
#define OPENFILENAME_SIZE_VERSION_400W 136

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_SHOWHELP 0x00000010
#define OFN_ENABLEHOOK 0x00000020
#define OFN_ENABLETEMPLATE 0x00000040
#define OFN_ENABLETEMPLATEHANDLE 0x00000080
#define OFN_NOVALIDATE 0x00000100
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_EXTENSIONDIFFERENT 0x00000400
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_SHAREAWARE 0x00004000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_NOTESTFILECREATE 0x00010000
#define OFN_NONETWORKBUTTON 0x00020000
#define OFN_NOLONGNAMES 0x00040000
#define OFN_EXPLORER 0x00080000
#define OFN_NODEREFERENCELINKS 0x00100000
#define OFN_LONGNAMES 0x00200000
#define OFN_ENABLEINCLUDENOTIFY 0x00400000
#define OFN_ENABLESIZING 0x00800000
#define OFN_DONTADDTORECENT 0x02000000
#define OFN_FORCESHOWHIDDEN 0x10000000

typedef struct _OFNOTIFYW {
    NMHDR hdr;
    LPOPENFILENAMEW lpOFN;
    LPWSTR pszFile;
} OFNOTIFYW, *LPOFNOTIFYW;

#define CDN_FIRST (0U - 601)
#define CDN_INITDONE (CDN_FIRST - 0)
#define CDN_SELCHANGE (CDN_FIRST - 1)
#define CDN_FOLDERCHANGE (CDN_FIRST - 2)
#define CDN_SHAREVIOLATION (CDN_FIRST - 3)
#define CDN_HELP (CDN_FIRST - 4)
#define CDN_FILEOK (CDN_FIRST - 5)
#define CDN_TYPECHANGE (CDN_FIRST - 6)

#define CDM_FIRST (WM_USER + 100)
#define CDM_GETSPEC (CDM_FIRST + 0x0000)
#define CDM_GETFILEPATH (CDM_FIRST + 0x0001)
#define CDM_GETFOLDERPATH (CDM_FIRST + 0x0002)
#define CDM_SETCONTROLTEXT (CDM_FIRST + 0x0004)
#define CDM_HIDECONTROL (CDM_FIRST + 0x0005)
#define CDM_SETDEFEXT (CDM_FIRST + 0x0006)

typedef struct tagCHOOSECOLORW {
    DWORD lStructSize;
    HWND hwndOwner;
    HWND hInstance;
    COLORREF rgbResult;
    COLORREF* lpCustColors;
    DWORD Flags;
    LPARAM lCustData;
    LPCCHOOKPROC lpfnHook;
    LPCWSTR lpTemplateName;
} CHOOSECOLORW, *LPCHOOSECOLORW;

#define CC_RGBINIT 0x00000001
#define CC_FULLOPEN 0x00000002
#define CC_PREVENTFULLOPEN 0x00000004
#define CC_SHOWHELP 0x00000008
#define CC_ENABLEHOOK 0x00000010
#define CC_ENABLETEMPLATE 0x00000020
#define CC_ENABLETEMPLATEHANDLE 0x00000040
#define CC_SOLIDCOLOR 0x00000080
#define CC_ANYCOLOR 0x00000100

// CommDlgExtendedError codes.
#define CDERR_DIALOGFAILURE 0xFFFF
#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define CDERR_NOTEMPLATE 0x0003
#define CDERR_NOHINSTANCE 0x0004
#define CDERR_FINDRESFAILURE 0x0006
#define CDERR_NOHOOK 0x000B
#define FNERR_INVALIDFILENAME 0x3002
#define FNERR_BUFFERTOOSMALL 0x3003

// TRUE when the user confirmed a file: lpstrFile holds its full path (nFileOffset, nFileExtension,
// lpstrFileTitle, nFilterIndex and OFN_READONLY filled in). FALSE for Cancel (CommDlgExtendedError
// 0) or a failure: a path longer than nMaxFile gives FNERR_BUFFERTOOSMALL with the size needed, in
// characters with the terminator, in the first 16 bits of lpstrFile.
WINBASEAPI BOOL GetOpenFileNameW(LPOPENFILENAMEW lpofn);
WINBASEAPI BOOL GetSaveFileNameW(LPOPENFILENAMEW lpofn);
// TRUE when the user confirmed a colour (rgbResult); custom colours the user added are written
// into lpCustColors (16 entries, required). A caller's template (CC_ENABLETEMPLATE) is not used.
WINBASEAPI BOOL ChooseColorW(LPCHOOSECOLORW lpcc);
// The reason the last common dialog returned FALSE (0 when the user cancelled).
WINBASEAPI DWORD CommDlgExtendedError();

// The shell's conversions between RGB and hue, luminance and saturation, each on a 0 to 240
// scale (hue 160 for greys). Also the exports of the system library "shlwapi.dll".
WINBASEAPI void ColorRGBToHLS(COLORREF clrRGB, WORD* pwHue, WORD* pwLuminance, WORD* pwSaturation);
WINBASEAPI COLORREF ColorHLSToRGB(WORD wHue, WORD wLuminance, WORD wSaturation);

static_assert(sizeof(OPENFILENAMEW) == 152 && offsetof(OPENFILENAMEW, lpstrFile) == 48 &&
              offsetof(OPENFILENAMEW, Flags) == 96 && offsetof(OPENFILENAMEW, nFileOffset) == 100 &&
              offsetof(OPENFILENAMEW, lpstrDefExt) == 104 && offsetof(OPENFILENAMEW, lpfnHook) == 120 &&
              offsetof(OPENFILENAMEW, pvReserved) == OPENFILENAME_SIZE_VERSION_400W);
static_assert(sizeof(OFNOTIFYW) == 40);
static_assert(sizeof(CHOOSECOLORW) == 72 && offsetof(CHOOSECOLORW, rgbResult) == 24 &&
              offsetof(CHOOSECOLORW, lpfnHook) == 56);
