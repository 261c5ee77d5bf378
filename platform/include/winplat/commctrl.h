// The common controls of the platform (comctl32): up-down controls, tool tips, image lists,
// header and list-view controls (report view), tab controls, trackbars and progress bars.
//
// They are window classes of the platform, there from the start (InitCommonControls and
// InitCommonControlsEx only check their argument), and notify their parents with WM_NOTIFY and
// the NMHDR codes below. A parent that is a dialog answers a notification that asks for an answer
// (LVN_ITEMCHANGING, TCN_SELCHANGING, UDN_DELTAPOS) through DWLP_MSGRESULT (winplat/user.h).
// Their styles are in winplat/rcdefs.h, so resource scripts can use them.
#pragma once

#include "winplat/user.h"

// ---------------------------------------------------------------- start-up

typedef struct tagINITCOMMONCONTROLSEX {
    DWORD dwSize;
    // A combination of the ICC_ bits below; a bit outside them makes InitCommonControlsEx fail.
    DWORD dwICC;
} INITCOMMONCONTROLSEX, *LPINITCOMMONCONTROLSEX;

#define ICC_LISTVIEW_CLASSES 0x00000001
#define ICC_TREEVIEW_CLASSES 0x00000002
#define ICC_BAR_CLASSES 0x00000004
#define ICC_TAB_CLASSES 0x00000008
#define ICC_UPDOWN_CLASS 0x00000010
#define ICC_PROGRESS_CLASS 0x00000020
#define ICC_HOTKEY_CLASS 0x00000040
#define ICC_ANIMATE_CLASS 0x00000080
// The union of the eight flags above it: 0x01 through 0x80 add up to 0xFF. The later classes each
// have a bit of their own above that byte.
#define ICC_WIN95_CLASSES 0x000000FF
#define ICC_DATE_CLASSES 0x00000100
#define ICC_USEREX_CLASSES 0x00000200
#define ICC_COOL_CLASSES 0x00000400
#define ICC_INTERNET_CLASSES 0x00000800
#define ICC_PAGESCROLLER_CLASS 0x00001000
#define ICC_NATIVEFNTCTL_CLASS 0x00002000
#define ICC_STANDARD_CLASSES 0x00004000
#define ICC_LINK_CLASS 0x00008000

WINBASEAPI void InitCommonControls();
// FALSE (ERROR_INVALID_PARAMETER) unless dwSize is 8 and dwICC names only known classes.
WINBASEAPI BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce);

// ---------------------------------------------------------------- class names

#define UPDOWN_CLASSW u"msctls_updown32"
// The u prefix gives 16-bit code units whatever the width of wchar_t, so these names fit the
// wide-character window functions on any compiler.
#define TOOLTIPS_CLASSW u"tooltips_class32"
#define WC_HEADERW u"SysHeader32"
#define WC_LISTVIEWW u"SysListView32"
#define WC_TABCONTROLW u"SysTabControl32"
#define TRACKBAR_CLASSW u"msctls_trackbar32"
#define PROGRESS_CLASSW u"msctls_progress32"

// ---------------------------------------------------------------- common to the controls

#define CLR_NONE 0xFFFFFFFFL
// Like CLR_NONE, this has a non-zero top byte, which a colour built with RGB() does not. The two
// can therefore share a COLORREF with real colours, but must be tested for before the value is
// used as a colour.
#define CLR_DEFAULT 0xFF000000L

// Unsigned on purpose: the codes count down from zero and wrap, so NM_CLICK is 0xFFFFFFFE. Each
// control starts its own block further down (list view at 100, header at 300, tool tips at 520,
// tabs at 550, up-down at 721), which keeps the codes in this header distinct. Compare them as
// UINT, since a signed or 64-bit negative number may not match.
#define NM_FIRST 0U
#define NM_OUTOFMEMORY (NM_FIRST - 1)
#define NM_CLICK (NM_FIRST - 2)
#define NM_DBLCLK (NM_FIRST - 3)
#define NM_RETURN (NM_FIRST - 4)
#define NM_RCLICK (NM_FIRST - 5)
#define NM_RDBLCLK (NM_FIRST - 6)
#define NM_SETFOCUS (NM_FIRST - 7)
#define NM_KILLFOCUS (NM_FIRST - 8)

#define CCM_FIRST 0x2000
#define CCM_SETBKCOLOR (CCM_FIRST + 1)

// ---------------------------------------------------------------- image lists

struct _IMAGELIST;
// The structure is only declared here, so callers can hold and pass the pointer but not look
// inside. Having its own type also stops another kind of handle from being passed by mistake.
typedef struct _IMAGELIST* HIMAGELIST;

// A separate bit beside the colour format, so it is combined with one of the values below, as in
// ILC_COLOR32 | ILC_MASK = 0x21.
#define ILC_MASK 0x00000001
#define ILC_COLOR 0x00000000
#define ILC_COLORDDB 0x000000FE
#define ILC_COLOR4 0x00000004
#define ILC_COLOR8 0x00000008
#define ILC_COLOR16 0x00000010
// The colour formats are numbers and not independent bits: 0x18 is also ILC_COLOR8 | ILC_COLOR16.
// Compare the whole field (flags & 0xFE) and do not test for a single bit.
#define ILC_COLOR24 0x00000018
#define ILC_COLOR32 0x00000020

#define ILD_NORMAL 0x00000000
#define ILD_TRANSPARENT 0x00000001
#define ILD_BLEND25 0x00000002
// The same bit as ILD_BLEND25; likewise ILD_SELECTED and ILD_BLEND are ILD_BLEND50. Code that gets
// a style cannot tell which of the names the caller wrote, and a switch cannot have a case for
// both.
#define ILD_FOCUS 0x00000002
#define ILD_BLEND50 0x00000004
#define ILD_SELECTED 0x00000004
#define ILD_BLEND 0x00000004
#define ILD_MASK 0x00000010
#define ILD_IMAGE 0x00000020

// Images are kept as 32-bit pixels with a mask (1 = transparent); an image list without ILC_MASK
// draws every pixel. cGrow is accepted and not needed.
WINBASEAPI HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow);
// Ends the life of the handle, so nothing may draw with it or change it afterwards.
WINBASEAPI BOOL ImageList_Destroy(HIMAGELIST himl);
WINBASEAPI int ImageList_GetImageCount(HIMAGELIST himl);
WINBASEAPI BOOL ImageList_SetImageCount(HIMAGELIST himl, UINT uNewCount);
// Adds the images of a bitmap as wide as a whole number of images (a narrower rest is dropped);
// the mask bitmap, when given, is monochrome with 1 for transparent pixels. The index of the
// first image added, -1 on failure.
WINBASEAPI int ImageList_Add(HIMAGELIST himl, HBITMAP hbmImage, HBITMAP hbmMask);
// The same with the pixels of colour crMask as the transparent ones.
WINBASEAPI int ImageList_AddMasked(HIMAGELIST himl, HBITMAP hbmImage, COLORREF crMask);
// Replaces image i with an icon (-1 appends); the index, -1 on failure.
WINBASEAPI int ImageList_ReplaceIcon(HIMAGELIST himl, int i, HICON hicon);
// Passes -1 as the index, which takes the appending path of ImageList_ReplaceIcon; the result is
// the index of the new image, or -1.
#define ImageList_AddIcon(himl, hicon) ImageList_ReplaceIcon(himl, -1, hicon)
WINBASEAPI BOOL ImageList_Remove(HIMAGELIST himl, int i);
// Index -1 stands for the whole list. A failed ImageList_Add also returns -1, so check its result
// before handing it to ImageList_Remove, or one failed addition empties the list.
#define ImageList_RemoveAll(himl) ImageList_Remove(himl, -1)
// Draws image i at (x, y): ILD_TRANSPARENT (and ILD_NORMAL while the background colour is
// CLR_NONE, the default) leaves the transparent pixels alone; ILD_NORMAL with a background
// colour fills them with it; ILD_MASK draws the mask (black opaque, white transparent).
WINBASEAPI BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, UINT fStyle);
WINBASEAPI BOOL ImageList_DrawEx(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, int dx, int dy, COLORREF rgbBk,
                                 COLORREF rgbFg, UINT fStyle);
WINBASEAPI BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy);
WINBASEAPI COLORREF ImageList_SetBkColor(HIMAGELIST himl, COLORREF clrBk);
WINBASEAPI COLORREF ImageList_GetBkColor(HIMAGELIST himl);

// ---------------------------------------------------------------- up-down control

#define UD_MAXVAL 0x7FFF
// The range is symmetric, -32767 to 32767, so -32768 is left out although it would fit in 16 bits.
#define UD_MINVAL (-UD_MAXVAL)

// The control messages based on WM_USER are only meaningful together with the window class.
// WM_USER + 1, for example, is TTM_ACTIVATE, TBM_GETRANGEMIN and PBM_SETRANGE, so a message sent
// to the wrong control does something else instead of failing.
#define UDM_SETRANGE (WM_USER + 101)
#define UDM_GETRANGE (WM_USER + 102)
#define UDM_SETPOS (WM_USER + 103)
#define UDM_GETPOS (WM_USER + 104)
#define UDM_SETBUDDY (WM_USER + 105)
#define UDM_GETBUDDY (WM_USER + 106)
#define UDM_SETACCEL (WM_USER + 107)
#define UDM_GETACCEL (WM_USER + 108)
#define UDM_SETBASE (WM_USER + 109)
#define UDM_GETBASE (WM_USER + 110)
// The messages ending in 32 carry full 32-bit values. UDM_SETRANGE and UDM_SETPOS pack theirs into
// 16-bit halves, so anything beyond UD_MAXVAL needs this set.
#define UDM_SETRANGE32 (WM_USER + 111)
#define UDM_GETRANGE32 (WM_USER + 112)
#define UDM_SETPOS32 (WM_USER + 113)
#define UDM_GETPOS32 (WM_USER + 114)

// One step of an acceleration table: once the button has been held for nSec seconds, the position
// moves by nInc at a time. With {0, 1} and {2, 5} it moves by 1 at first and by 5 after two
// seconds.
typedef struct _UDACCEL {
    UINT nSec;
    UINT nInc;
} UDACCEL, *LPUDACCEL;

#define UDN_FIRST (0U - 721)
#define UDN_DELTAPOS (UDN_FIRST - 1)

// The NMHDR comes first, as in the other notification structures here, so the lParam of WM_NOTIFY
// can be read as an NMHDR and cast to the full type once the code is known.
typedef struct _NM_UPDOWN {
    NMHDR hdr;
    int iPos;
    // The change about to be made, not one already made: the position would become iPos + iDelta.
    // The parent may alter it before it answers.
    int iDelta;
} NMUPDOWN, *LPNMUPDOWN;

// ---------------------------------------------------------------- tool tips

typedef struct tagTOOLINFOW {
    UINT cbSize;
    UINT uFlags;
    HWND hwnd;
    // With TTF_IDISHWND this is the window handle of the tool; without it, a number chosen by the
    // caller, and rect gives the area. Together with hwnd it identifies the tool in later
    // messages.
    UINT_PTR uId;
    RECT rect;
    HINSTANCE hinst;
    LPWSTR lpszText;
    LPARAM lParam;
    void* lpReserved;
} TTTOOLINFOW, *LPTTTOOLINFOW, TOOLINFOW, *LPTOOLINFOW;

// The sizes a caller may give in cbSize: up to lpszText, up to lParam, the whole.
#define TTTOOLINFOW_V1_SIZE 56
// Each size is the end of a field: lpszText ends at 48 + 8 = 56, lParam at 56 + 8 = 64, lpReserved
// at 64 + 8 = 72. Code that receives the structure must not touch a field beyond cbSize, because
// the caller's memory may end there.
#define TTTOOLINFOW_V2_SIZE 64
#define TTTOOLINFOW_V3_SIZE 72

#define TTF_IDISHWND 0x0001
#define TTF_CENTERTIP 0x0002
#define TTF_RTLREADING 0x0004
#define TTF_SUBCLASS 0x0010
#define TTF_TRACK 0x0020
#define TTF_ABSOLUTE 0x0080
#define TTF_TRANSPARENT 0x0100
#define TTF_PARSELINKS 0x1000

#define TTDT_AUTOMATIC 0
#define TTDT_RESHOW 1
#define TTDT_AUTOPOP 2
#define TTDT_INITIAL 3

// A marker and not an address: it must be compared for before the pointer is followed. The text is
// then asked for with TTN_GETDISPINFOW when the tip needs it.
#define LPSTR_TEXTCALLBACKW ((LPWSTR)-1L)

#define TTM_ACTIVATE (WM_USER + 1)
#define TTM_SETDELAYTIME (WM_USER + 3)
#define TTM_RELAYEVENT (WM_USER + 7)
#define TTM_GETTOOLCOUNT (WM_USER + 13)
#define TTM_TRACKACTIVATE (WM_USER + 17)
#define TTM_TRACKPOSITION (WM_USER + 18)
#define TTM_SETTIPBKCOLOR (WM_USER + 19)
#define TTM_SETTIPTEXTCOLOR (WM_USER + 20)
#define TTM_GETDELAYTIME (WM_USER + 21)
#define TTM_GETTIPBKCOLOR (WM_USER + 22)
#define TTM_GETTIPTEXTCOLOR (WM_USER + 23)
#define TTM_SETMAXTIPWIDTH (WM_USER + 24)
#define TTM_GETMAXTIPWIDTH (WM_USER + 25)
#define TTM_POP (WM_USER + 28)
#define TTM_UPDATE (WM_USER + 29)
#define TTM_ADDTOOLW (WM_USER + 50)
#define TTM_DELTOOLW (WM_USER + 51)
#define TTM_NEWTOOLRECTW (WM_USER + 52)
#define TTM_GETTOOLINFOW (WM_USER + 53)
#define TTM_SETTOOLINFOW (WM_USER + 54)
#define TTM_GETTEXTW (WM_USER + 56)
#define TTM_UPDATETIPTEXTW (WM_USER + 57)
#define TTM_ENUMTOOLSW (WM_USER + 58)

#define TTN_FIRST (0U - 520)
#define TTN_GETDISPINFOW (TTN_FIRST - 10)
#define TTN_SHOW (TTN_FIRST - 1)
#define TTN_POP (TTN_FIRST - 2)

// Set by the parent in uFlags while it answers TTN_GETDISPINFOW, so that the tip keeps the text
// and does not ask again for that tool.
#define TTF_DI_SETITEM 0x8000

typedef struct tagNMTTDISPINFOW {
    NMHDR hdr;
    LPWSTR lpszText;
    // Room for 79 characters and the terminating null. Longer text goes through lpszText, and that
    // buffer must still be there after the handler has returned, so it cannot be a local array of
    // the handler.
    WCHAR szText[80];
    HINSTANCE hinst;
    UINT uFlags;
    LPARAM lParam;
} NMTTDISPINFOW, *LPNMTTDISPINFOW;

// ---------------------------------------------------------------- header control

#define HDM_FIRST 0x1200
#define HDM_GETITEMCOUNT (HDM_FIRST + 0)
#define HDM_DELETEITEM (HDM_FIRST + 2)
#define HDM_GETITEMRECT (HDM_FIRST + 7)
#define HDM_INSERTITEMW (HDM_FIRST + 10)
#define HDM_GETITEMW (HDM_FIRST + 11)
#define HDM_SETITEMW (HDM_FIRST + 12)
#define HDM_SETBITMAPMARGIN (HDM_FIRST + 20)
#define HDM_GETBITMAPMARGIN (HDM_FIRST + 21)

typedef struct _HD_ITEMW {
    // The HDI_ bits say which fields count. When setting, a field without its bit is ignored; when
    // getting, it is not filled in.
    UINT mask;
    int cxy;
    LPWSTR pszText;
    HBITMAP hbm;
    int cchTextMax;
    int fmt;
    LPARAM lParam;
    int iImage;
    int iOrder;
    UINT type;
    void* pvFilter;
    UINT state;
} HDITEMW, *LPHDITEMW;

#define HDI_WIDTH 0x0001
// Shares a bit with HDI_WIDTH because both refer to the one field cxy.
#define HDI_HEIGHT HDI_WIDTH
#define HDI_TEXT 0x0002
#define HDI_FORMAT 0x0004
#define HDI_LPARAM 0x0008
#define HDI_BITMAP 0x0010
#define HDI_IMAGE 0x0020
#define HDI_ORDER 0x0080

#define HDF_LEFT 0x0000
#define HDF_RIGHT 0x0001
#define HDF_CENTER 0x0002
// Covers the two alignment bits. HDF_LEFT is zero and cannot be tested with &, so mask first and
// then compare: 0x4002 & 0x0003 = 2 is HDF_CENTER, with HDF_STRING set aside.
#define HDF_JUSTIFYMASK 0x0003
#define HDF_STRING 0x4000

#define HDN_FIRST (0U - 300)
#define HDN_ITEMCLICKW (HDN_FIRST - 22)

typedef struct tagNMHEADERW {
    NMHDR hdr;
    int iItem;
    int iButton;
    HDITEMW* pitem;
} NMHEADERW, *LPNMHEADERW;

// ---------------------------------------------------------------- list view

#define LVM_FIRST 0x1000
#define LVM_GETBKCOLOR (LVM_FIRST + 0)
#define LVM_SETBKCOLOR (LVM_FIRST + 1)
#define LVM_GETIMAGELIST (LVM_FIRST + 2)
#define LVM_SETIMAGELIST (LVM_FIRST + 3)
#define LVM_GETITEMCOUNT (LVM_FIRST + 4)
#define LVM_DELETEITEM (LVM_FIRST + 8)
#define LVM_DELETEALLITEMS (LVM_FIRST + 9)
#define LVM_GETCALLBACKMASK (LVM_FIRST + 10)
#define LVM_SETCALLBACKMASK (LVM_FIRST + 11)
#define LVM_GETNEXTITEM (LVM_FIRST + 12)
#define LVM_GETITEMRECT (LVM_FIRST + 14)
#define LVM_HITTEST (LVM_FIRST + 18)
#define LVM_ENSUREVISIBLE (LVM_FIRST + 19)
#define LVM_SCROLL (LVM_FIRST + 20)
#define LVM_REDRAWITEMS (LVM_FIRST + 21)
#define LVM_DELETECOLUMN (LVM_FIRST + 28)
#define LVM_GETCOLUMNWIDTH (LVM_FIRST + 29)
#define LVM_SETCOLUMNWIDTH (LVM_FIRST + 30)
#define LVM_GETHEADER (LVM_FIRST + 31)
#define LVM_GETTEXTCOLOR (LVM_FIRST + 35)
#define LVM_SETTEXTCOLOR (LVM_FIRST + 36)
#define LVM_GETTEXTBKCOLOR (LVM_FIRST + 37)
#define LVM_SETTEXTBKCOLOR (LVM_FIRST + 38)
#define LVM_GETTOPINDEX (LVM_FIRST + 39)
#define LVM_GETCOUNTPERPAGE (LVM_FIRST + 40)
#define LVM_UPDATE (LVM_FIRST + 42)
#define LVM_SETITEMSTATE (LVM_FIRST + 43)
#define LVM_GETITEMSTATE (LVM_FIRST + 44)
#define LVM_SETITEMCOUNT (LVM_FIRST + 47)
#define LVM_GETSELECTEDCOUNT (LVM_FIRST + 50)
// Takes a mask in wParam and the new bits in lParam. The LVS_EX_ styles are set this way and do
// not belong in the extended style given to CreateWindowExW, where the same bits mean other
// things.
#define LVM_SETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 54)
#define LVM_GETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 55)
#define LVM_GETSUBITEMRECT (LVM_FIRST + 56)
#define LVM_SUBITEMHITTEST (LVM_FIRST + 57)
#define LVM_GETSELECTIONMARK (LVM_FIRST + 66)
#define LVM_SETSELECTIONMARK (LVM_FIRST + 67)
#define LVM_GETITEMW (LVM_FIRST + 75)
#define LVM_SETITEMW (LVM_FIRST + 76)
#define LVM_INSERTITEMW (LVM_FIRST + 77)
#define LVM_FINDITEMW (LVM_FIRST + 83)
#define LVM_GETSTRINGWIDTHW (LVM_FIRST + 87)
#define LVM_GETCOLUMNW (LVM_FIRST + 95)
#define LVM_SETCOLUMNW (LVM_FIRST + 96)
#define LVM_INSERTCOLUMNW (LVM_FIRST + 97)
#define LVM_GETITEMTEXTW (LVM_FIRST + 115)
#define LVM_SETITEMTEXTW (LVM_FIRST + 116)

#define LVS_EX_GRIDLINES 0x00000001
#define LVS_EX_SUBITEMIMAGES 0x00000002
#define LVS_EX_CHECKBOXES 0x00000004
#define LVS_EX_TRACKSELECT 0x00000008
#define LVS_EX_HEADERDRAGDROP 0x00000010
#define LVS_EX_FULLROWSELECT 0x00000020
#define LVS_EX_ONECLICKACTIVATE 0x00000040
#define LVS_EX_TWOCLICKACTIVATE 0x00000080
#define LVS_EX_INFOTIP 0x00000400
#define LVS_EX_LABELTIP 0x00004000
#define LVS_EX_DOUBLEBUFFER 0x00010000

#define LVSIL_NORMAL 0
#define LVSIL_SMALL 1
#define LVSIL_STATE 2

typedef struct tagLVCOLUMNW {
    UINT mask;
    int fmt;
    int cx;
    LPWSTR pszText;
    // The size of the pszText buffer in characters, including the null. It matters when text is
    // read; when text is set, the string ends at its null.
    int cchTextMax;
    int iSubItem;
    int iImage;
    int iOrder;
    int cxMin;
    int cxDefault;
    int cxIdeal;
} LVCOLUMNW, *LPLVCOLUMNW;

#define LVCF_FMT 0x0001
#define LVCF_WIDTH 0x0002
#define LVCF_TEXT 0x0004
#define LVCF_SUBITEM 0x0008
#define LVCF_IMAGE 0x0010
#define LVCF_ORDER 0x0020

#define LVCFMT_LEFT 0x0000
#define LVCFMT_RIGHT 0x0001
#define LVCFMT_CENTER 0x0002
#define LVCFMT_JUSTIFYMASK 0x0003

// Negative values stand in for a width in LVM_SETCOLUMNWIDTH: this one fits the column to its
// items, the next one takes the header text into account as well.
#define LVSCW_AUTOSIZE (-1)
#define LVSCW_AUTOSIZE_USEHEADER (-2)

typedef struct tagLVITEMW {
    UINT mask;
    // iItem and iSubItem have no LVIF_ bit because they address the cell and do not describe it.
    // Sub-item 0 is the item itself, so a structure must be zeroed or filled in here even if mask
    // is small.
    int iItem;
    int iSubItem;
    UINT state;
    // Only the bits set here are changed or reported. state = 0 with stateMask = LVIS_SELECTED
    // deselects the item and leaves LVIS_FOCUSED as it was.
    UINT stateMask;
    LPWSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
    int iIndent;
    int iGroupId;
    UINT cColumns;
    PUINT puColumns;
    int* piColFmt;
    int iGroup;
} LVITEMW, *LPLVITEMW;

#define LVIF_TEXT 0x00000001
#define LVIF_IMAGE 0x00000002
#define LVIF_PARAM 0x00000004
#define LVIF_STATE 0x00000008
#define LVIF_INDENT 0x00000010
#define LVIF_NORECOMPUTE 0x00000800

#define LVIS_FOCUSED 0x0001
#define LVIS_SELECTED 0x0002
#define LVIS_CUT 0x0004
#define LVIS_DROPHILITED 0x0008
#define LVIS_OVERLAYMASK 0x0F00
#define LVIS_STATEIMAGEMASK 0xF000
// Moves an index into the four bits of LVIS_STATEIMAGEMASK: 2 becomes 0x2000. The field holds 1 to
// 15, with 0 for no state image; 16 would give 0x10000, outside the mask.
#define INDEXTOSTATEIMAGEMASK(i) ((i) << 12)

#define I_IMAGECALLBACK (-1)
// Negative like I_IMAGECALLBACK, so neither can be mistaken for an index into the image list.
// Check for both before drawing.
#define I_IMAGENONE (-2)

#define LVNI_ALL 0x0000
// The four state filters have the same values as LVIS_FOCUSED to LVIS_DROPHILITED; the direction
// bits start above them at 0x0100.
#define LVNI_FOCUSED 0x0001
#define LVNI_SELECTED 0x0002
#define LVNI_CUT 0x0004
#define LVNI_DROPHILITED 0x0008
#define LVNI_ABOVE 0x0100
#define LVNI_BELOW 0x0200
#define LVNI_TOLEFT 0x0400
#define LVNI_TORIGHT 0x0800

// The LVIR_ code goes into the left field of the very RECT that receives the answer. It has to be
// set again before each LVM_GETITEMRECT, since the previous call overwrote it.
#define LVIR_BOUNDS 0
#define LVIR_ICON 1
#define LVIR_LABEL 2
#define LVIR_SELECTBOUNDS 3

typedef struct tagLVHITTESTINFO {
    // The only input, in client coordinates; the fields after it are the result.
    POINT pt;
    UINT flags;
    int iItem;
    int iSubItem;
    int iGroup;
} LVHITTESTINFO, *LPLVHITTESTINFO;

#define LVHT_NOWHERE 0x0001
#define LVHT_ONITEMICON 0x0002
#define LVHT_ONITEMLABEL 0x0004
#define LVHT_ONITEMSTATEICON 0x0008
#define LVHT_ONITEM (LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON)
// The same bit as LVHT_ONITEMSTATEICON, and so part of LVHT_ONITEM too. The flags alone do not
// separate a point above the list from one on a state image; iItem does, being -1 when no item was
// hit.
#define LVHT_ABOVE 0x0008
#define LVHT_BELOW 0x0010
#define LVHT_TORIGHT 0x0020
#define LVHT_TOLEFT 0x0040

typedef struct tagLVFINDINFOW {
    // Chooses what is compared: lParam with LVFI_PARAM, psz with the string flags.
    UINT flags;
    LPCWSTR psz;
    LPARAM lParam;
    POINT pt;
    UINT vkDirection;
} LVFINDINFOW, *LPFINDINFOW;

#define LVFI_PARAM 0x0001
#define LVFI_STRING 0x0002
#define LVFI_SUBSTRING 0x0004
#define LVFI_PARTIAL 0x0008
#define LVFI_WRAP 0x0020

#define LVN_FIRST (0U - 100)
#define LVN_ITEMCHANGING (LVN_FIRST - 0)
#define LVN_ITEMCHANGED (LVN_FIRST - 1)
#define LVN_INSERTITEM (LVN_FIRST - 2)
#define LVN_DELETEITEM (LVN_FIRST - 3)
#define LVN_DELETEALLITEMS (LVN_FIRST - 4)
#define LVN_COLUMNCLICK (LVN_FIRST - 8)
#define LVN_ITEMACTIVATE (LVN_FIRST - 14)
#define LVN_KEYDOWN (LVN_FIRST - 55)

typedef struct tagNMLISTVIEW {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    // Compare with uOldState to find what really changed: old 0x0001 and new 0x0003 means that a
    // focused item became selected. uChanged holds LVIF_ bits, and the states only count when
    // LVIF_STATE is among them.
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
} NMLISTVIEW, *LPNMLISTVIEW;

// Begins with the same fields at the same offsets as NMLISTVIEW, so code that needs only those can
// read it as one. The reverse does not hold, because uKeyFlags lies at 64, just past the end of
// NMLISTVIEW.
typedef struct tagNMITEMACTIVATE {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
    UINT uKeyFlags;
} NMITEMACTIVATE, *LPNMITEMACTIVATE;

#define LVKF_ALT 0x0001
#define LVKF_CONTROL 0x0002
#define LVKF_SHIFT 0x0004

#pragma pack(push, 1)
// Packed to one byte, so flags follows wVKey directly at 26 and the size is 30; default alignment
// would give 28 and 32. flags is then not aligned to 4 bytes, so read it through the structure and
// not through a UINT pointer.
typedef struct tagLVKEYDOWN {
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
} NMLVKEYDOWN, *LPNMLVKEYDOWN;
#pragma pack(pop)

// Owner-drawn list views (LVS_OWNERDRAWFIXED, report view) get WM_MEASUREITEM and WM_DRAWITEM
// with this control type.
#define ODT_LISTVIEW 102

// ---------------------------------------------------------------- tab control

#define TCM_FIRST 0x1300
#define TCM_GETIMAGELIST (TCM_FIRST + 2)
#define TCM_SETIMAGELIST (TCM_FIRST + 3)
#define TCM_GETITEMCOUNT (TCM_FIRST + 4)
#define TCM_DELETEITEM (TCM_FIRST + 8)
#define TCM_DELETEALLITEMS (TCM_FIRST + 9)
#define TCM_GETITEMRECT (TCM_FIRST + 10)
#define TCM_GETCURSEL (TCM_FIRST + 11)
#define TCM_SETCURSEL (TCM_FIRST + 12)
#define TCM_HITTEST (TCM_FIRST + 13)
// Works in both directions on the RECT in lParam: wParam TRUE grows a page area to the whole
// control, FALSE shrinks the control's area to what is left for the page.
#define TCM_ADJUSTRECT (TCM_FIRST + 40)
#define TCM_SETITEMSIZE (TCM_FIRST + 41)
#define TCM_GETROWCOUNT (TCM_FIRST + 44)
#define TCM_GETTOOLTIPS (TCM_FIRST + 45)
#define TCM_SETTOOLTIPS (TCM_FIRST + 46)
#define TCM_GETCURFOCUS (TCM_FIRST + 47)
#define TCM_SETCURFOCUS (TCM_FIRST + 48)
#define TCM_GETITEMW (TCM_FIRST + 60)
#define TCM_SETITEMW (TCM_FIRST + 61)
#define TCM_INSERTITEMW (TCM_FIRST + 62)

typedef struct tagTCITEMW {
    UINT mask;
    DWORD dwState;
    DWORD dwStateMask;
    LPWSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
} TCITEMW, *LPTCITEMW;

#define TCIF_TEXT 0x0001
#define TCIF_IMAGE 0x0002
#define TCIF_RTLREADING 0x0004
#define TCIF_PARAM 0x0008
#define TCIF_STATE 0x0010

typedef struct tagTCHITTESTINFO {
    POINT pt;
    UINT flags;
} TCHITTESTINFO, *LPTCHITTESTINFO;

#define TCHT_NOWHERE 0x0001
#define TCHT_ONITEMICON 0x0002
#define TCHT_ONITEMLABEL 0x0004
#define TCHT_ONITEM (TCHT_ONITEMICON | TCHT_ONITEMLABEL)

#define TCN_FIRST (0U - 550)
#define TCN_KEYDOWN (TCN_FIRST - 0)
#define TCN_SELCHANGE (TCN_FIRST - 1)
// Comes before the selection moves, so TCM_GETCURSEL still gives the old tab; at TCN_SELCHANGE it
// gives the new one.
#define TCN_SELCHANGING (TCN_FIRST - 2)

#pragma pack(push, 1)
typedef struct tagTCKEYDOWN {
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
} NMTCKEYDOWN;
#pragma pack(pop)

// ---------------------------------------------------------------- trackbar

#define TBM_GETPOS (WM_USER)
#define TBM_GETRANGEMIN (WM_USER + 1)
#define TBM_GETRANGEMAX (WM_USER + 2)
#define TBM_GETTIC (WM_USER + 3)
#define TBM_SETTIC (WM_USER + 4)
#define TBM_SETPOS (WM_USER + 5)
// Packs both ends into 16-bit halves of lParam. Larger ranges need TBM_SETRANGEMIN and
// TBM_SETRANGEMAX.
#define TBM_SETRANGE (WM_USER + 6)
#define TBM_SETRANGEMIN (WM_USER + 7)
#define TBM_SETRANGEMAX (WM_USER + 8)
#define TBM_CLEARTICS (WM_USER + 9)
#define TBM_GETNUMTICS (WM_USER + 16)
#define TBM_SETTICFREQ (WM_USER + 20)
#define TBM_SETPAGESIZE (WM_USER + 21)
#define TBM_GETPAGESIZE (WM_USER + 22)
#define TBM_SETLINESIZE (WM_USER + 23)
#define TBM_GETLINESIZE (WM_USER + 24)
#define TBM_GETTHUMBRECT (WM_USER + 25)
#define TBM_GETCHANNELRECT (WM_USER + 26)

// These arrive in the low word of wParam with WM_HSCROLL or WM_VSCROLL, not with WM_NOTIFY, and
// have the values of the SB_ scroll bar codes. For the two thumb codes the high word has the
// position, cut to 16 bits; TBM_GETPOS gives it in full.
#define TB_LINEUP 0
#define TB_LINEDOWN 1
#define TB_PAGEUP 2
#define TB_PAGEDOWN 3
#define TB_THUMBPOSITION 4
#define TB_THUMBTRACK 5
#define TB_TOP 6
#define TB_BOTTOM 7
#define TB_ENDTRACK 8

// ---------------------------------------------------------------- progress bar

#define PBM_SETRANGE (WM_USER + 1)
#define PBM_SETPOS (WM_USER + 2)
#define PBM_DELTAPOS (WM_USER + 3)
#define PBM_SETSTEP (WM_USER + 4)
#define PBM_STEPIT (WM_USER + 5)
// Takes the low end in wParam and the high end in lParam, where PBM_SETRANGE squeezes both into
// lParam as 16-bit values.
#define PBM_SETRANGE32 (WM_USER + 6)
#define PBM_GETRANGE (WM_USER + 7)
#define PBM_GETPOS (WM_USER + 8)
#define PBM_SETBARCOLOR (WM_USER + 9)
// The shared message 0x2001 and not a WM_USER number of its own, so handling CCM_SETBKCOLOR covers
// it.
#define PBM_SETBKCOLOR CCM_SETBKCOLOR

typedef struct {
    int iLow;
    int iHigh;
} PBRANGE, *PPBRANGE;

// ---------------------------------------------------------------- layouts of 64-bit Windows

static_assert(sizeof(INITCOMMONCONTROLSEX) == 8 && sizeof(NMUPDOWN) == 32);
// These checks hold only with 8-byte pointers, so a 32-bit build stops here. Adding, reordering or
// resizing a field that moves a checked offset or size fails at compile time, before callers and
// controls can disagree about the layout.
static_assert(sizeof(TTTOOLINFOW) == 72 && offsetof(TTTOOLINFOW, uId) == 16 && offsetof(TTTOOLINFOW, rect) == 24 &&
              offsetof(TTTOOLINFOW, hinst) == 40 && offsetof(TTTOOLINFOW, lpszText) == 48 &&
              offsetof(TTTOOLINFOW, lParam) == 56);
static_assert(sizeof(HDITEMW) == 72 && offsetof(HDITEMW, pszText) == 8 && offsetof(HDITEMW, lParam) == 32);
static_assert(sizeof(LVCOLUMNW) == 56 && offsetof(LVCOLUMNW, pszText) == 16 && offsetof(LVCOLUMNW, iSubItem) == 28);
// Four bytes of padding at 20 bring pszText to 24, four more at 60 bring puColumns to 64, and
// iGroup ends at 84, rounded up to 88.
static_assert(sizeof(LVITEMW) == 88 && offsetof(LVITEMW, pszText) == 24 && offsetof(LVITEMW, iImage) == 36 &&
              offsetof(LVITEMW, lParam) == 40 && offsetof(LVITEMW, iIndent) == 48);
static_assert(sizeof(NMLISTVIEW) == 64 && offsetof(NMLISTVIEW, iItem) == 24 && offsetof(NMLISTVIEW, ptAction) == 44 &&
              offsetof(NMLISTVIEW, lParam) == 56);
static_assert(sizeof(NMITEMACTIVATE) == 72 && offsetof(NMITEMACTIVATE, uKeyFlags) == 64);
static_assert(sizeof(NMLVKEYDOWN) == 30 && offsetof(NMLVKEYDOWN, flags) == 26);
static_assert(sizeof(LVHITTESTINFO) == 24 && sizeof(LVFINDINFOW) == 40);
static_assert(sizeof(TCITEMW) == 40 && offsetof(TCITEMW, pszText) == 16 && offsetof(TCITEMW, lParam) == 32);
static_assert(sizeof(NMHEADERW) == 40);
