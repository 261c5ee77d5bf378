// Drawing services of the platform: device contexts, bitmaps and DIBs, palettes, pens, brushes,
// regions, paths, mapping modes, bit-block transfers, gradients and text.
//
// Every device context draws into a bitmap: a memory DC into the bitmap selected into it, the
// display DC into the platform's screen bitmap. The user-interface drawing helpers that work on a
// DC (FillRect, FrameRect, InvertRect, DrawFocusRect, DrawTextW) are declared here too.
#pragma once

#include "winplat/errors.h"
#include "winplat/kernel.h"
#include "winplat/types.h"

// Defined with the job settings (winplat/devmode.h); CreateDCW only passes it on.
typedef struct _devicemodeW DEVMODEW;

// ---------------------------------------------------------------- colours

#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define PALETTEINDEX(i) ((COLORREF)(0x01000000 | (DWORD)(WORD)(i)))
#define PALETTERGB(r, g, b) (0x02000000 | RGB(r, g, b))
#define GetRValue(rgb) (LOBYTE(rgb))
#define GetGValue(rgb) (LOBYTE(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) (LOBYTE((rgb) >> 16))
#ifndef ERROR_CAN_NOT_COMPLETE
#define ERROR_CAN_NOT_COMPLETE 1003L
#endif

#define CLR_INVALID 0xFFFFFFFF
#define GDI_ERROR 0xFFFFFFFFL
#define HGDI_ERROR ((HANDLE)(LONG_PTR)-1)

// ---------------------------------------------------------------- object types and stock objects

#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_METADC 4
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_METAFILE 9
#define OBJ_MEMDC 10
#define OBJ_EXTPEN 11
#define OBJ_ENHMETADC 12
#define OBJ_ENHMETAFILE 13

#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17
#define DC_BRUSH 18
#define DC_PEN 19

// ---------------------------------------------------------------- device capabilities

#define DRIVERVERSION 0
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMMARKERS 20
#define NUMFONTS 22
#define NUMCOLORS 24
#define PDEVICESIZE 26
#define CURVECAPS 28
#define LINECAPS 30
#define POLYGONALCAPS 32
#define TEXTCAPS 34
#define CLIPCAPS 36
#define RASTERCAPS 38
#define ASPECTX 40
#define ASPECTY 42
#define ASPECTXY 44
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define COLORRES 108
#define PHYSICALWIDTH 110
#define PHYSICALHEIGHT 111
#define PHYSICALOFFSETX 112
#define PHYSICALOFFSETY 113
#define SCALINGFACTORX 114
#define SCALINGFACTORY 115
#define VREFRESH 116
#define DESKTOPVERTRES 117
#define DESKTOPHORZRES 118
#define BLTALIGNMENT 119
#define SHADEBLENDCAPS 120
#define COLORMGMTCAPS 121

#define DT_PLOTTER 0
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2
#define DT_RASCAMERA 3
#define DT_CHARSTREAM 4
#define DT_METAFILE 5
#define DT_DISPFILE 6

#define CC_NONE 0
#define CC_CIRCLES 1
#define CC_PIE 2
#define CC_CHORD 4
#define CC_ELLIPSES 8
#define CC_WIDE 16
#define CC_STYLED 32
#define CC_WIDESTYLED 64
#define CC_INTERIORS 128
#define CC_ROUNDRECT 256
#define LC_NONE 0
#define LC_POLYLINE 2
#define LC_MARKER 4
#define LC_POLYMARKER 8
#define LC_WIDE 16
#define LC_STYLED 32
#define LC_WIDESTYLED 64
#define LC_INTERIORS 128
#define PC_NONE 0
#define PC_POLYGON 1
#define PC_RECTANGLE 2
#define PC_WINDPOLYGON 4
#define PC_SCANLINE 8
#define PC_WIDE 16
#define PC_STYLED 32
#define PC_WIDESTYLED 64
#define PC_INTERIORS 128
#define PC_POLYPOLYGON 256
#define PC_PATHS 512
#define CP_NONE 0
#define CP_RECTANGLE 1
#define CP_REGION 2
#define TC_OP_CHARACTER 0x00000001
#define TC_OP_STROKE 0x00000002
#define TC_CP_STROKE 0x00000004
#define TC_CR_90 0x00000008
#define TC_CR_ANY 0x00000010
#define TC_SF_X_YINDEP 0x00000020
#define TC_SA_DOUBLE 0x00000040
#define TC_SA_INTEGER 0x00000080
#define TC_SA_CONTIN 0x00000100
#define TC_EA_DOUBLE 0x00000200
#define TC_IA_ABLE 0x00000400
#define TC_UA_ABLE 0x00000800
#define TC_SO_ABLE 0x00001000
#define TC_RA_ABLE 0x00002000
#define TC_VA_ABLE 0x00004000
#define RC_BITBLT 1
#define RC_BANDING 2
#define RC_SCALING 4
#define RC_BITMAP64 8
#define RC_GDI20_OUTPUT 0x0010
#define RC_DI_BITMAP 0x0080
#define RC_PALETTE 0x0100
#define RC_DIBTODEV 0x0200
#define RC_STRETCHBLT 0x0800
#define RC_FLOODFILL 0x1000
#define RC_STRETCHDIB 0x2000
#define SB_NONE 0x00000000
#define SB_CONST_ALPHA 0x00000001
#define SB_PIXEL_ALPHA 0x00000002
#define SB_GRAD_RECT 0x00000010
#define SB_GRAD_TRI 0x00000020

// ---------------------------------------------------------------- DC attributes

#define TRANSPARENT 1
#define OPAQUE 2

#define R2_BLACK 1
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16

#define ALTERNATE 1
#define WINDING 2

#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
#define STRETCH_ANDSCANS BLACKONWHITE
#define STRETCH_ORSCANS WHITEONBLACK
#define STRETCH_DELETESCANS COLORONCOLOR
#define STRETCH_HALFTONE HALFTONE

#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24
#define TA_RTLREADING 256
#define TA_MASK (TA_BASELINE + TA_CENTER + TA_UPDATECP + TA_RTLREADING)

#define AD_COUNTERCLOCKWISE 1
#define AD_CLOCKWISE 2

#define GM_COMPATIBLE 1
#define GM_ADVANCED 2

#define MM_TEXT 1
#define MM_LOMETRIC 2
#define MM_HIMETRIC 3
#define MM_LOENGLISH 4
#define MM_HIENGLISH 5
#define MM_TWIPS 6
#define MM_ISOTROPIC 7
#define MM_ANISOTROPIC 8

#define MWT_IDENTITY 1
#define MWT_LEFTMULTIPLY 2
#define MWT_RIGHTMULTIPLY 3

typedef struct tagXFORM {
    FLOAT eM11;
    FLOAT eM12;
    FLOAT eM21;
    FLOAT eM22;
    FLOAT eDx;
    FLOAT eDy;
} XFORM, *PXFORM, *LPXFORM;

// ---------------------------------------------------------------- raster operations

#define SRCCOPY (DWORD)0x00CC0020
#define MAKEROP4(fore, back) (DWORD)((((back) << 8) & 0xFF000000) | (fore))
#define SRCPAINT (DWORD)0x00EE0086
#define SRCAND (DWORD)0x008800C6
#define SRCINVERT (DWORD)0x00660046
#define SRCERASE (DWORD)0x00440328
#define NOTSRCCOPY (DWORD)0x00330008
#define NOTSRCERASE (DWORD)0x001100A6
#define MERGECOPY (DWORD)0x00C000CA
#define MERGEPAINT (DWORD)0x00BB0226
#define PATCOPY (DWORD)0x00F00021
#define PATPAINT (DWORD)0x00FB0A09
#define PATINVERT (DWORD)0x005A0049
#define DSTINVERT (DWORD)0x00550009
#define BLACKNESS (DWORD)0x00000042
#define WHITENESS (DWORD)0x00FF0062
#define NOMIRRORBITMAP (DWORD)0x80000000
#define CAPTUREBLT (DWORD)0x40000000

// ---------------------------------------------------------------- bitmaps and DIBs

typedef struct tagBITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
} BITMAP, *PBITMAP, *LPBITMAP;

typedef struct tagRGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD, *LPRGBQUAD;

typedef struct tagBITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER, *PBITMAPINFOHEADER, *LPBITMAPINFOHEADER;

typedef struct tagBITMAPCOREHEADER {
    DWORD bcSize;
    WORD bcWidth;
    WORD bcHeight;
    WORD bcPlanes;
    WORD bcBitCount;
} BITMAPCOREHEADER, *PBITMAPCOREHEADER;

typedef struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
} BITMAPINFO, *PBITMAPINFO, *LPBITMAPINFO;

#pragma pack(push, 2)
typedef struct tagBITMAPFILEHEADER {
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
} BITMAPFILEHEADER, *PBITMAPFILEHEADER;
#pragma pack(pop)

typedef struct tagDIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
} DIBSECTION, *PDIBSECTION, *LPDIBSECTION;

#define BI_RGB 0L
#define BI_RLE8 1L
#define BI_RLE4 2L
#define BI_BITFIELDS 3L
#define BI_JPEG 4L
#define BI_PNG 5L

#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1
#define CBM_INIT 0x04L

// ---------------------------------------------------------------- palettes

typedef struct tagPALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
} PALETTEENTRY, *PPALETTEENTRY, *LPPALETTEENTRY;

typedef struct tagLOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
} LOGPALETTE, *PLOGPALETTE, *LPLOGPALETTE;

#define PC_RESERVED 0x01
#define PC_EXPLICIT 0x02
#define PC_NOCOLLAPSE 0x04

// ---------------------------------------------------------------- pens and brushes

typedef struct tagLOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;
    COLORREF lopnColor;
} LOGPEN, *PLOGPEN, *LPLOGPEN;

typedef struct tagLOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    ULONG_PTR lbHatch;
} LOGBRUSH, *PLOGBRUSH, *LPLOGBRUSH;

// What GetObjectW gives for a pen made by ExtCreatePen: elpNumEntries style entries follow.
typedef struct tagEXTLOGPEN {
    DWORD elpPenStyle;
    DWORD elpWidth;
    UINT elpBrushStyle;
    COLORREF elpColor;
    ULONG_PTR elpHatch;
    DWORD elpNumEntries;
    DWORD elpStyleEntry[1];
} EXTLOGPEN, *PEXTLOGPEN;

#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
#define PS_USERSTYLE 7
#define PS_ALTERNATE 8
#define PS_STYLE_MASK 0x0000000F
#define PS_ENDCAP_ROUND 0x00000000
#define PS_ENDCAP_SQUARE 0x00000100
#define PS_ENDCAP_FLAT 0x00000200
#define PS_ENDCAP_MASK 0x00000F00
#define PS_JOIN_ROUND 0x00000000
#define PS_JOIN_BEVEL 0x00001000
#define PS_JOIN_MITER 0x00002000
#define PS_JOIN_MASK 0x0000F000
#define PS_COSMETIC 0x00000000
#define PS_GEOMETRIC 0x00010000
#define PS_TYPE_MASK 0x000F0000

#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3
#define BS_INDEXED 4
#define BS_DIBPATTERN 5
#define BS_DIBPATTERNPT 6
#define BS_PATTERN8X8 7
#define BS_DIBPATTERN8X8 8

#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5

// ---------------------------------------------------------------- regions

#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_ERROR ERROR

#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

// ---------------------------------------------------------------- gradients

typedef USHORT COLOR16;

typedef struct _TRIVERTEX {
    LONG x;
    LONG y;
    COLOR16 Red;
    COLOR16 Green;
    COLOR16 Blue;
    COLOR16 Alpha;
} TRIVERTEX, *PTRIVERTEX;

typedef struct _GRADIENT_TRIANGLE {
    ULONG Vertex1;
    ULONG Vertex2;
    ULONG Vertex3;
} GRADIENT_TRIANGLE, *PGRADIENT_TRIANGLE;

typedef struct _GRADIENT_RECT {
    ULONG UpperLeft;
    ULONG LowerRight;
} GRADIENT_RECT, *PGRADIENT_RECT;

#define GRADIENT_FILL_RECT_H 0x00000000
#define GRADIENT_FILL_RECT_V 0x00000001
#define GRADIENT_FILL_TRIANGLE 0x00000002
#define GRADIENT_FILL_OP_FLAG 0x000000ff

// ---------------------------------------------------------------- fonts

#define LF_FACESIZE 32
#define LF_FULLFACESIZE 64

typedef struct tagLOGFONTW {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
} LOGFONTW, *PLOGFONTW, *LPLOGFONTW;

typedef struct tagTEXTMETRICW {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
} TEXTMETRICW, *PTEXTMETRICW, *LPTEXTMETRICW;

typedef struct tagNEWTEXTMETRICW {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
    DWORD ntmFlags;
    UINT ntmSizeEM;
    UINT ntmCellHeight;
    UINT ntmAvgWidth;
} NEWTEXTMETRICW, *PNEWTEXTMETRICW;

typedef struct tagFONTSIGNATURE {
    DWORD fsUsb[4];
    DWORD fsCsb[2];
} FONTSIGNATURE, *PFONTSIGNATURE;

typedef struct tagNEWTEXTMETRICEXW {
    NEWTEXTMETRICW ntmTm;
    FONTSIGNATURE ntmFontSig;
} NEWTEXTMETRICEXW;

typedef struct tagENUMLOGFONTW {
    LOGFONTW elfLogFont;
    WCHAR elfFullName[LF_FULLFACESIZE];
    WCHAR elfStyle[LF_FACESIZE];
} ENUMLOGFONTW, *LPENUMLOGFONTW;

typedef struct tagENUMLOGFONTEXW {
    LOGFONTW elfLogFont;
    WCHAR elfFullName[LF_FULLFACESIZE];
    WCHAR elfStyle[LF_FACESIZE];
    WCHAR elfScript[LF_FACESIZE];
} ENUMLOGFONTEXW, *LPENUMLOGFONTEXW;

typedef struct tagPANOSE {
    BYTE bFamilyType;
    BYTE bSerifStyle;
    BYTE bWeight;
    BYTE bProportion;
    BYTE bContrast;
    BYTE bStrokeVariation;
    BYTE bArmStyle;
    BYTE bLetterform;
    BYTE bMidline;
    BYTE bXHeight;
} PANOSE;

typedef struct _OUTLINETEXTMETRICW {
    UINT otmSize;
    TEXTMETRICW otmTextMetrics;
    BYTE otmFiller;
    PANOSE otmPanoseNumber;
    UINT otmfsSelection;
    UINT otmfsType;
    int otmsCharSlopeRise;
    int otmsCharSlopeRun;
    int otmItalicAngle;
    UINT otmEMSquare;
    int otmAscent;
    int otmDescent;
    UINT otmLineGap;
    UINT otmsCapEmHeight;
    UINT otmsXHeight;
    RECT otmrcFontBox;
    int otmMacAscent;
    int otmMacDescent;
    UINT otmMacLineGap;
    UINT otmusMinimumPPEM;
    POINT otmptSubscriptSize;
    POINT otmptSubscriptOffset;
    POINT otmptSuperscriptSize;
    POINT otmptSuperscriptOffset;
    UINT otmsStrikeoutSize;
    int otmsStrikeoutPosition;
    int otmsUnderscoreSize;
    int otmsUnderscorePosition;
    PSTR otmpFamilyName;
    PSTR otmpFaceName;
    PSTR otmpStyleName;
    PSTR otmpFullName;
} OUTLINETEXTMETRICW, *POUTLINETEXTMETRICW, *LPOUTLINETEXTMETRICW;

typedef int(CALLBACK* FONTENUMPROCW)(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM);

#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_EXTRALIGHT 200
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_REGULAR 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_EXTRABOLD 800
#define FW_HEAVY 900

#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define SHIFTJIS_CHARSET 128
#define HANGEUL_CHARSET 129
#define GB2312_CHARSET 134
#define CHINESEBIG5_CHARSET 136
#define OEM_CHARSET 255

#define OUT_DEFAULT_PRECIS 0
#define OUT_STRING_PRECIS 1
#define OUT_CHARACTER_PRECIS 2
#define OUT_STROKE_PRECIS 3
#define OUT_TT_PRECIS 4
#define OUT_DEVICE_PRECIS 5
#define OUT_RASTER_PRECIS 6
#define OUT_TT_ONLY_PRECIS 7
#define OUT_OUTLINE_PRECIS 8

#define CLIP_DEFAULT_PRECIS 0
#define CLIP_CHARACTER_PRECIS 1
#define CLIP_STROKE_PRECIS 2
#define CLIP_LH_ANGLES (1 << 4)

#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
#define CLEARTYPE_QUALITY 5

#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE (0 << 4)
#define FF_ROMAN (1 << 4)
#define FF_SWISS (2 << 4)
#define FF_MODERN (3 << 4)
#define FF_SCRIPT (4 << 4)
#define FF_DECORATIVE (5 << 4)

// tmPitchAndFamily bits (note: TMPF_FIXED_PITCH set means a variable-pitch font).
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_DEVICE 0x08
#define TMPF_TRUETYPE 0x04

#define RASTER_FONTTYPE 0x0001
#define DEVICE_FONTTYPE 0x0002
#define TRUETYPE_FONTTYPE 0x0004

#define NTM_REGULAR 0x00000040L
#define NTM_BOLD 0x00000020L
#define NTM_ITALIC 0x00000001L
#define NTM_PS_OPENTYPE 0x00020000
#define NTM_TT_OPENTYPE 0x00040000

// ---------------------------------------------------------------- text output and DrawText

#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004
#define ETO_GLYPH_INDEX 0x0010
#define ETO_RTLREADING 0x0080
#define ETO_IGNORELANGUAGE 0x1000
#define ETO_PDY 0x2000
#define GGI_MARK_NONEXISTING_GLYPHS 0x0001

#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_TABSTOP 0x00000080
#define DT_NOCLIP 0x00000100
#define DT_EXTERNALLEADING 0x00000200
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_INTERNAL 0x00001000
#define DT_EDITCONTROL 0x00002000
#define DT_PATH_ELLIPSIS 0x00004000
#define DT_END_ELLIPSIS 0x00008000
#define DT_MODIFYSTRING 0x00010000
#define DT_RTLREADING 0x00020000
#define DT_WORD_ELLIPSIS 0x00040000
#define DT_NOFULLWIDTHCHARBREAK 0x00080000
#define DT_HIDEPREFIX 0x00100000
#define DT_PREFIXONLY 0x00200000

// ---------------------------------------------------------------- device contexts

WINBASEAPI HDC CreateDCW(LPCWSTR pwszDriver, LPCWSTR pwszDevice, LPCWSTR pszPort, const DEVMODEW* pdm);
WINBASEAPI HDC CreateCompatibleDC(HDC hdc);
WINBASEAPI BOOL DeleteDC(HDC hdc);
// DCs of windows. GetDC(NULL) gives a DC on the whole screen; a window's DC draws into the
// window's own surface (the window manager supplies it); an unknown window fails.
WINBASEAPI HDC GetDC(HWND hWnd);
WINBASEAPI HDC GetWindowDC(HWND hWnd);
WINBASEAPI int ReleaseDC(HWND hWnd, HDC hDC);
WINBASEAPI int SaveDC(HDC hdc);
WINBASEAPI BOOL RestoreDC(HDC hdc, int nSavedDC);
WINBASEAPI int GetDeviceCaps(HDC hdc, int index);
WINBASEAPI HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h);
WINBASEAPI BOOL DeleteObject(HGDIOBJ ho);
WINBASEAPI int GetObjectW(HANDLE h, int c, LPVOID pv);
WINBASEAPI DWORD GetObjectType(HGDIOBJ h);
WINBASEAPI HGDIOBJ GetStockObject(int i);
WINBASEAPI HGDIOBJ GetCurrentObject(HDC hdc, UINT type);
WINBASEAPI BOOL GdiFlush();

WINBASEAPI COLORREF SetBkColor(HDC hdc, COLORREF color);
WINBASEAPI COLORREF GetBkColor(HDC hdc);
WINBASEAPI int SetBkMode(HDC hdc, int mode);
WINBASEAPI int GetBkMode(HDC hdc);
WINBASEAPI COLORREF SetTextColor(HDC hdc, COLORREF color);
WINBASEAPI COLORREF GetTextColor(HDC hdc);
WINBASEAPI UINT SetTextAlign(HDC hdc, UINT align);
WINBASEAPI UINT GetTextAlign(HDC hdc);
WINBASEAPI int SetROP2(HDC hdc, int rop2);
WINBASEAPI int GetROP2(HDC hdc);
WINBASEAPI int SetPolyFillMode(HDC hdc, int mode);
WINBASEAPI int GetPolyFillMode(HDC hdc);
WINBASEAPI int SetStretchBltMode(HDC hdc, int mode);
WINBASEAPI int GetStretchBltMode(HDC hdc);
WINBASEAPI int SetArcDirection(HDC hdc, int dir);
WINBASEAPI int GetArcDirection(HDC hdc);
WINBASEAPI BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
WINBASEAPI BOOL GetBrushOrgEx(HDC hdc, LPPOINT lppt);
WINBASEAPI COLORREF SetDCBrushColor(HDC hdc, COLORREF color);
WINBASEAPI COLORREF GetDCBrushColor(HDC hdc);
WINBASEAPI COLORREF SetDCPenColor(HDC hdc, COLORREF color);
WINBASEAPI COLORREF GetDCPenColor(HDC hdc);
WINBASEAPI int SetTextCharacterExtra(HDC hdc, int extra);
WINBASEAPI int GetTextCharacterExtra(HDC hdc);
WINBASEAPI BOOL GetCurrentPositionEx(HDC hdc, LPPOINT lppt);

// ---------------------------------------------------------------- mapping modes and transforms

WINBASEAPI int SetMapMode(HDC hdc, int mode);
WINBASEAPI int GetMapMode(HDC hdc);
WINBASEAPI BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
WINBASEAPI BOOL GetWindowOrgEx(HDC hdc, LPPOINT lppt);
WINBASEAPI BOOL SetWindowExtEx(HDC hdc, int x, int y, LPSIZE lpsz);
WINBASEAPI BOOL GetWindowExtEx(HDC hdc, LPSIZE lpsz);
WINBASEAPI BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
WINBASEAPI BOOL GetViewportOrgEx(HDC hdc, LPPOINT lppt);
WINBASEAPI BOOL SetViewportExtEx(HDC hdc, int x, int y, LPSIZE lpsz);
WINBASEAPI BOOL GetViewportExtEx(HDC hdc, LPSIZE lpsz);
WINBASEAPI BOOL OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
WINBASEAPI BOOL OffsetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
WINBASEAPI BOOL DPtoLP(HDC hdc, LPPOINT lppt, int c);
WINBASEAPI BOOL LPtoDP(HDC hdc, LPPOINT lppt, int c);
WINBASEAPI int SetGraphicsMode(HDC hdc, int mode);
WINBASEAPI int GetGraphicsMode(HDC hdc);
WINBASEAPI BOOL SetWorldTransform(HDC hdc, const XFORM* lpxf);
WINBASEAPI BOOL GetWorldTransform(HDC hdc, LPXFORM lpxf);
WINBASEAPI BOOL ModifyWorldTransform(HDC hdc, const XFORM* lpxf, DWORD mode);
WINBASEAPI BOOL CombineTransform(LPXFORM lpxfOut, const XFORM* lpxf1, const XFORM* lpxf2);

// ---------------------------------------------------------------- bitmaps

WINBASEAPI HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits);
WINBASEAPI HBITMAP CreateBitmapIndirect(const BITMAP* pbm);
WINBASEAPI HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy);
WINBASEAPI HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection,
                                    DWORD offset);
WINBASEAPI HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* pbmih, DWORD flInit, const void* pjBits,
                                  const BITMAPINFO* pbmi, UINT iUsage);
WINBASEAPI int GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, LPBITMAPINFO lpbmi, UINT usage);
WINBASEAPI int SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, const void* lpBits, const BITMAPINFO* lpbmi,
                         UINT ColorUse);
WINBASEAPI LONG GetBitmapBits(HBITMAP hbit, LONG cb, LPVOID lpvBits);
WINBASEAPI LONG SetBitmapBits(HBITMAP hbm, DWORD cb, const void* pvBits);
WINBASEAPI UINT GetDIBColorTable(HDC hdc, UINT iStart, UINT cEntries, RGBQUAD* prgbq);
WINBASEAPI UINT SetDIBColorTable(HDC hdc, UINT iStart, UINT cEntries, const RGBQUAD* prgbq);
// A bitmap resource (RT_BITMAP) of a module: monochrome resources stay monochrome, others
// become bitmaps of the display's format.
WINBASEAPI HBITMAP LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName);

// ---------------------------------------------------------------- palettes

WINBASEAPI HPALETTE CreatePalette(const LOGPALETTE* plpal);
WINBASEAPI HPALETTE CreateHalftonePalette(HDC hdc);
WINBASEAPI HPALETTE SelectPalette(HDC hdc, HPALETTE hPal, BOOL bForceBkgd);
WINBASEAPI UINT RealizePalette(HDC hdc);
WINBASEAPI UINT GetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries, LPPALETTEENTRY pPalEntries);
// The fixed system palette of 256 entries (the default 8-bit colours); with null entries its size.
WINBASEAPI UINT GetSystemPaletteEntries(HDC hdc, UINT iStart, UINT cEntries, LPPALETTEENTRY pPalEntries);
WINBASEAPI UINT SetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries, const PALETTEENTRY* pPalEntries);
WINBASEAPI UINT GetNearestPaletteIndex(HPALETTE h, COLORREF color);
WINBASEAPI COLORREF GetNearestColor(HDC hdc, COLORREF color);

// ---------------------------------------------------------------- pens and brushes

WINBASEAPI HPEN CreatePen(int iStyle, int cWidth, COLORREF color);
WINBASEAPI HPEN ExtCreatePen(DWORD iPenStyle, DWORD cWidth, const LOGBRUSH* plbrush, DWORD cStyle, const DWORD* pstyle);
WINBASEAPI HPEN CreatePenIndirect(const LOGPEN* plpen);
WINBASEAPI HBRUSH CreateSolidBrush(COLORREF color);
WINBASEAPI HBRUSH CreateHatchBrush(int iHatch, COLORREF color);
WINBASEAPI HBRUSH CreatePatternBrush(HBITMAP hbm);
WINBASEAPI HBRUSH CreateDIBPatternBrushPt(const void* lpPackedDIB, UINT iUsage);
WINBASEAPI HBRUSH CreateBrushIndirect(const LOGBRUSH* plbrush);

// ---------------------------------------------------------------- drawing

WINBASEAPI BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT lppt);
WINBASEAPI BOOL LineTo(HDC hdc, int x, int y);
WINBASEAPI BOOL Polyline(HDC hdc, const POINT* apt, int cpt);
WINBASEAPI BOOL PolylineTo(HDC hdc, const POINT* apt, DWORD cpt);
WINBASEAPI BOOL PolyBezier(HDC hdc, const POINT* apt, DWORD cpt);
WINBASEAPI BOOL PolyBezierTo(HDC hdc, const POINT* apt, DWORD cpt);
WINBASEAPI BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
WINBASEAPI BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height);
WINBASEAPI BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
WINBASEAPI BOOL Arc(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
WINBASEAPI BOOL ArcTo(HDC hdc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2, int yr2);
WINBASEAPI BOOL Pie(HDC hdc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2, int yr2);
WINBASEAPI BOOL Chord(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
WINBASEAPI BOOL Polygon(HDC hdc, const POINT* apt, int cpt);
WINBASEAPI BOOL PolyPolygon(HDC hdc, const POINT* apt, const INT* asz, int csz);
WINBASEAPI COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
WINBASEAPI BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color);
WINBASEAPI COLORREF GetPixel(HDC hdc, int x, int y);

WINBASEAPI int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
WINBASEAPI int FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
WINBASEAPI BOOL InvertRect(HDC hDC, const RECT* lprc);
WINBASEAPI BOOL DrawFocusRect(HDC hDC, const RECT* lprc);

WINBASEAPI BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop);
WINBASEAPI BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop);
WINBASEAPI BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                           int wSrc, int hSrc, DWORD rop);
// The foreground ROP3 (where the mask's bits are 1) in bits 16-23 of the rop, the background
// ROP3 in bits 24-31; without a mask, the foreground ROP alone, as BitBlt.
WINBASEAPI BOOL MaskBlt(HDC hdcDest, int xDest, int yDest, int width, int height, HDC hdcSrc, int xSrc, int ySrc,
                        HBITMAP hbmMask, int xMask, int yMask, DWORD rop);
WINBASEAPI int StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc,
                             int SrcWidth, int SrcHeight, const void* lpBits, const BITMAPINFO* lpbmi, UINT iUsage,
                             DWORD rop);
WINBASEAPI int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT StartScan,
                                 UINT cLines, const void* lpvBits, const BITMAPINFO* lpbmi, UINT ColorUse);
WINBASEAPI BOOL GradientFill(HDC hdc, PTRIVERTEX pVertex, ULONG nVertex, PVOID pMesh, ULONG nMesh, ULONG ulMode);

// ---------------------------------------------------------------- paths

WINBASEAPI BOOL BeginPath(HDC hdc);
WINBASEAPI BOOL EndPath(HDC hdc);
WINBASEAPI BOOL AbortPath(HDC hdc);
WINBASEAPI BOOL CloseFigure(HDC hdc);
WINBASEAPI BOOL StrokePath(HDC hdc);
WINBASEAPI BOOL FillPath(HDC hdc);
WINBASEAPI BOOL StrokeAndFillPath(HDC hdc);
WINBASEAPI BOOL SelectClipPath(HDC hdc, int mode);
WINBASEAPI HRGN PathToRegion(HDC hdc);

// ---------------------------------------------------------------- regions and clipping

WINBASEAPI HRGN CreateRectRgn(int x1, int y1, int x2, int y2);
WINBASEAPI HRGN CreateRectRgnIndirect(const RECT* lprect);
WINBASEAPI HRGN CreateEllipticRgn(int x1, int y1, int x2, int y2);
WINBASEAPI HRGN CreateRoundRectRgn(int x1, int y1, int x2, int y2, int w, int h);
WINBASEAPI HRGN CreatePolygonRgn(const POINT* pptl, int cPoint, int iMode);
WINBASEAPI int CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode);
WINBASEAPI BOOL SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom);
WINBASEAPI int OffsetRgn(HRGN hrgn, int x, int y);
WINBASEAPI int GetRgnBox(HRGN hrgn, LPRECT lprc);
WINBASEAPI BOOL PtInRegion(HRGN hrgn, int x, int y);
WINBASEAPI BOOL RectInRegion(HRGN hrgn, const RECT* lprect);
WINBASEAPI BOOL EqualRgn(HRGN hrgn1, HRGN hrgn2);
WINBASEAPI BOOL FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr);
WINBASEAPI BOOL PaintRgn(HDC hdc, HRGN hrgn);
WINBASEAPI BOOL InvertRgn(HDC hdc, HRGN hrgn);
WINBASEAPI BOOL FrameRgn(HDC hdc, HRGN hrgn, HBRUSH hbr, int w, int h);

WINBASEAPI int SelectClipRgn(HDC hdc, HRGN hrgn);
WINBASEAPI int ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode);
WINBASEAPI int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
WINBASEAPI int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
WINBASEAPI int OffsetClipRgn(HDC hdc, int x, int y);
WINBASEAPI int GetClipBox(HDC hdc, LPRECT lprect);
WINBASEAPI int GetClipRgn(HDC hdc, HRGN hrgn);
WINBASEAPI BOOL PtVisible(HDC hdc, int x, int y);
WINBASEAPI BOOL RectVisible(HDC hdc, const RECT* lprect);

// ---------------------------------------------------------------- fonts and text

WINBASEAPI HFONT CreateFontIndirectW(const LOGFONTW* lplf);
WINBASEAPI HFONT CreateFontW(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                             DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision,
                             DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily, LPCWSTR pszFaceName);
WINBASEAPI BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c);
WINBASEAPI BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCWSTR lpString, UINT c,
                            const INT* lpDx);
WINBASEAPI int DrawTextW(HDC hdc, LPCWSTR lpchText, int cchText, LPRECT lprc, UINT format);
WINBASEAPI BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl);
WINBASEAPI BOOL GetTextExtentPointW(HDC hdc, LPCWSTR lpString, int c, LPSIZE lpsz);
WINBASEAPI BOOL GetTextExtentExPointW(HDC hdc, LPCWSTR lpszString, int cchString, int nMaxExtent, LPINT lpnFit,
                                      LPINT lpnDx, LPSIZE lpSize);
WINBASEAPI BOOL GetTextMetricsW(HDC hdc, LPTEXTMETRICW lptm);
WINBASEAPI UINT GetOutlineTextMetricsW(HDC hdc, UINT cjCopy, LPOUTLINETEXTMETRICW potm);
WINBASEAPI BOOL GetCharWidth32W(HDC hdc, UINT iFirst, UINT iLast, LPINT lpBuffer);
WINBASEAPI DWORD GetGlyphIndicesW(HDC hdc, LPCWSTR lpstr, int c, LPWORD pgi, DWORD fl);
WINBASEAPI BOOL GetCharWidthW(HDC hdc, UINT iFirst, UINT iLast, LPINT lpBuffer);
WINBASEAPI int GetTextFaceW(HDC hdc, int c, LPWSTR lpName);
WINBASEAPI int EnumFontFamiliesExW(HDC hdc, LPLOGFONTW lpLogfont, FONTENUMPROCW lpProc, LPARAM lParam, DWORD dwFlags);
WINBASEAPI int EnumFontFamiliesW(HDC hdc, LPCWSTR lpLogfont, FONTENUMPROCW lpProc, LPARAM lParam);

// ---------------------------------------------------------------- printing

// CreateDCW(NULL or the driver name, printer name, NULL, DEVMODE or NULL) makes a DC on a printer
// of the spooler; its drawing goes to the printer's graphics driver (winplat/winddi.h). CreateICW
// makes an information context: device capabilities and escapes only.
WINBASEAPI HDC CreateICW(LPCWSTR pszDriver, LPCWSTR pszDevice, LPCWSTR pszPort, const DEVMODEW* pdm);
// A new DEVMODE for a printer DC, between pages; the DC's attributes return to their defaults.
WINBASEAPI HDC ResetDCW(HDC hdc, const DEVMODEW* lpdm);

typedef BOOL(CALLBACK* ABORTPROC)(HDC, int);

typedef struct _DOCINFOW {
    int cbSize;
    LPCWSTR lpszDocName;
    LPCWSTR lpszOutput;  // a file for the job's bytes, or NULL
    LPCWSTR lpszDatatype;
    DWORD fwType;
} DOCINFOW, *LPDOCINFOW;

#define DI_APPBANDING 0x00000001
#define DI_ROPS_READ_DESTINATION 0x00000002

// StartDocW returns the job id (> 0); StartPage, EndPage, EndDoc and AbortDoc return > 0 on
// success; a failure returns SP_ERROR (or 0) with the last error set.
#define SP_ERROR (-1)
#define SP_APPABORT (-2)
#define SP_USERABORT (-3)
#define SP_OUTOFDISK (-4)
#define SP_OUTOFMEMORY (-5)

WINBASEAPI int StartDocW(HDC hdc, const DOCINFOW* lpdi);
WINBASEAPI int StartPage(HDC hdc);
WINBASEAPI int EndPage(HDC hdc);
WINBASEAPI int EndDoc(HDC hdc);
WINBASEAPI int AbortDoc(HDC hdc);
WINBASEAPI int SetAbortProc(HDC hdc, ABORTPROC proc);

// Escapes: ExtEscape hands the code and buffers to the driver (DrvEscape); Escape also takes the
// old job-control codes.
#define NEWFRAME 1
#define ABORTDOC 2
#define NEXTBAND 3
#define SETCOLORTABLE 4
#define GETCOLORTABLE 5
#define FLUSHOUTPUT 6
#define DRAFTMODE 7
#define QUERYESCSUPPORT 8
#define SETABORTPROC 9
#define STARTDOC 10
#define ENDDOC 11
#define GETPHYSPAGESIZE 12
#define GETPRINTINGOFFSET 13
#define GETSCALINGFACTOR 14
#define SETCOPYCOUNT 17
#define PASSTHROUGH 19
#define GETTECHNOLOGY 20

WINBASEAPI int ExtEscape(HDC hdc, int iEscape, int cjInput, LPCSTR lpInData, int cjOutput, LPSTR lpOutData);
WINBASEAPI int Escape(HDC hdc, int iEscape, int cjIn, LPCSTR pvIn, LPVOID pvOut);

// Colour adjustment of halftoned transfers.
typedef struct tagCOLORADJUSTMENT {
    WORD caSize;
    WORD caFlags;
    WORD caIlluminantIndex;
    WORD caRedGamma;
    WORD caGreenGamma;
    WORD caBlueGamma;
    WORD caReferenceBlack;
    WORD caReferenceWhite;
    SHORT caContrast;
    SHORT caBrightness;
    SHORT caColorfulness;
    SHORT caRedGreenTint;
} COLORADJUSTMENT, *PCOLORADJUSTMENT, *LPCOLORADJUSTMENT;

static_assert(sizeof(DOCINFOW) == 40 && sizeof(COLORADJUSTMENT) == 24);

static_assert(sizeof(BITMAP) == 32 && sizeof(BITMAPINFOHEADER) == 40 && sizeof(BITMAPFILEHEADER) == 14);
static_assert(sizeof(BITMAPINFO) == 44 && sizeof(BITMAPCOREHEADER) == 12 && sizeof(DIBSECTION) == 104);
static_assert(sizeof(EXTLOGPEN) == 32 && offsetof(EXTLOGPEN, elpHatch) == 16 &&
              offsetof(EXTLOGPEN, elpStyleEntry) == 28);
static_assert(sizeof(LOGPEN) == 16 && sizeof(LOGBRUSH) == 16 && sizeof(XFORM) == 24 && sizeof(TRIVERTEX) == 16);
static_assert(sizeof(LOGFONTW) == 92 && sizeof(TEXTMETRICW) == 60 && sizeof(NEWTEXTMETRICW) == 76);
static_assert(sizeof(NEWTEXTMETRICEXW) == 100 && sizeof(ENUMLOGFONTW) == 284 && sizeof(ENUMLOGFONTEXW) == 348);
static_assert(sizeof(OUTLINETEXTMETRICW) == 232 && offsetof(OUTLINETEXTMETRICW, otmrcFontBox) == 120);
static_assert(sizeof(PALETTEENTRY) == 4 && sizeof(LOGPALETTE) == 8 && sizeof(RGBQUAD) == 4);
