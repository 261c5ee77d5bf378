// The PCL XL operator writers: one per operator, each appending its attributes in a fixed order
// and then the operator byte through the byte sink (binary, low byte first). Cached writers compare
// with the PDEV's state cache first and write nothing when the device already has the value.
//
// Every writer returns FALSE when the sink refused its bytes (the job is then marked failed, see
// XL_Write) or when its input cannot be encoded, in which case it writes nothing. Scale factors are
// given in millionths (1,000,000 = 1.0).
#pragma once

#include "drender/ddi/pdev.h"
#include "winplat/windows.h"

// A device coordinate in the 16-bit range of the protocol's points: clamped, never wrapped.
inline SHORT XlClamp16(long long v) { return static_cast<SHORT>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v)); }

// ---------------------------------------------------------------- session, streams, page set-up

BOOL XL_BeginSession(PDEV* pdev);
BOOL XL_EndSession(PDEV* pdev);
BOOL XL_OpenDataSource(PDEV* pdev);
BOOL XL_CloseDataSource(PDEV* pdev);

// Stream names are 8-bit texts, written without their terminator.
BOOL XL_BeginStream(PDEV* pdev, const char* name);
// ReadStream for length bytes of stream data, which follow through XL_WriteRaw.
BOOL XL_ReadStream(PDEV* pdev, DWORD length);
BOOL XL_WriteRaw(PDEV* pdev, const void* bytes, DWORD length);
BOOL XL_EndStream(PDEV* pdev);
BOOL XL_ExecStream(PDEV* pdev, const char* name);
BOOL XL_RemoveStream(PDEV* pdev, const char* name);

// The page-origin pair kept in the PDEV (ptPageOrigin).
BOOL XL_SetPageOrigin(PDEV* pdev);
// SetPageOrigin to (x, y) of the current user space, leaving the escape's pair as it is.
BOOL XL_SetPageOriginAt(PDEV* pdev, SHORT x, SHORT y);
BOOL XL_SetPageRotation(PDEV* pdev, SHORT angle);
BOOL XL_SetPageScale(PDEV* pdev, LONG scaleX, LONG scaleY);
BOOL XL_SetPageDefaultCTM(PDEV* pdev);
BOOL XL_PushGS(PDEV* pdev);
BOOL XL_PopGS(PDEV* pdev);

// ---------------------------------------------------------------- graphics state

BOOL XL_SetClipToPage(PDEV* pdev);
BOOL XL_SetClipMode(PDEV* pdev, BYTE mode);  // cached
BOOL XL_SetClipRectangleS16(PDEV* pdev, SHORT left, SHORT top, SHORT right, SHORT bottom, BYTE region);
BOOL XL_SetClipRectangleU16(PDEV* pdev, WORD left, WORD top, WORD right, WORD bottom, BYTE region);
// SetPaintTxMode and SetSourceTxMode (opaque) once after each reset, then SetROP (cached).
BOOL XL_SetROP(PDEV* pdev, BYTE rop3);
BOOL XL_SetPenWidth(PDEV* pdev, WORD width);  // cached
BOOL XL_SetFillMode(PDEV* pdev, BYTE mode);   // cached
// A dash array of count 16-bit entries; no array (or count 0) is a solid line. Cached.
BOOL XL_SetLineDash(PDEV* pdev, const WORD* dashes, WORD count);
// A given array as it stands; otherwise the style's preset dashes (1 to 4), any other style solid.
BOOL XL_SetLineDashPreset(PDEV* pdev, int style, const WORD* dashes, WORD count);
// A colour space with or without a palette (8-bit entries). Cached.
BOOL XL_SetColorSpace(PDEV* pdev, BYTE colorSpace, const BYTE* palette, WORD paletteLength);
// The null pen, or the grey level (monochrome settings) or the RGB colour. Cached.
BOOL XL_SetPenSource(PDEV* pdev, BOOL nullPen, BYTE gray, BYTE red, BYTE green, BYTE blue);
// The brush by raster pattern. Cached.
BOOL XL_SetBrushPattern(PDEV* pdev, SHORT patternId);

// ---------------------------------------------------------------- raster patterns and images

// bitsPerPixel: 1, 4, 8 or 24 (8 and 24 both give 8-bit depth); anything else writes nothing.
BOOL XL_BeginRastPattern(PDEV* pdev, BYTE colorMapping, int bitsPerPixel, WORD sourceWidth, WORD sourceHeight,
                         WORD destWidth, WORD destHeight, SHORT patternId);
// For the current pattern id; the destination is the source, four times it with colour patterns.
BOOL XL_BeginRastPatternCur(PDEV* pdev, BYTE colorMapping, int bitsPerPixel, WORD sourceWidth, WORD sourceHeight);
// Delta-row compressed pattern rows.
BOOL XL_ReadRastPattern(PDEV* pdev, WORD startLine, WORD blockHeight, const BYTE* data, WORD length);
// EndRastPattern, then the current pattern as the brush.
BOOL XL_EndRastPatternSelect(PDEV* pdev);
// One uncompressed 1-bit pattern of height rows of rowBytes bytes each. Each row is padded to a
// multiple of 4 bytes; the padded pattern must stay below 256 bytes and rowBytes must hold width
// bits, else nothing is written and FALSE is returned.
BOOL XL_DefineRastPattern(PDEV* pdev, SHORT patternId, WORD width, WORD height, const BYTE* rows, WORD rowBytes);
BOOL XL_BeginImage(PDEV* pdev, BYTE colorMapping, WORD sourceWidth, WORD sourceHeight, int bitsPerPixel,
                   const RECTL* destination);
BOOL XL_ReadImage(PDEV* pdev, WORD startLine, WORD blockHeight, BYTE compressMode, const void* data, DWORD length);

// ---------------------------------------------------------------- cursor and paths

// SetCursor, or for a point beyond the 16-bit range SetCursor to the nearest point in range
// followed by SetCursorRel by the rest.
BOOL XL_SetCursor(PDEV* pdev, LONG x, LONG y);
// XL_SetCursor when move is set and a point is given; TRUE when there is nothing to write.
BOOL XL_SetCursorAt(PDEV* pdev, BOOL move, const POINTL* point);
BOOL XL_NewPath(PDEV* pdev);
BOOL XL_CloseSubPath(PDEV* pdev);
BOOL XL_PaintPath(PDEV* pdev);
// One point as EndPoint; several as embedded 16-bit pairs.
BOOL XL_LinePath(PDEV* pdev, const POINTS* points, WORD count);
// Points as pairs of pointType (kXlPointSInt16: 16-bit pairs, kXlPointSByte: 8-bit pairs).
BOOL XL_BezierRelPath(PDEV* pdev, BYTE pointType, const void* points, WORD count);
// Records a visible mark of a path (kXlMark*) unless the page's pens and brushes cannot leave one.
void XL_RecordPathMark(PDEV* pdev, DWORD mark);

// ---------------------------------------------------------------- fonts and text

BOOL XL_RemoveFont(PDEV* pdev, const BYTE* name, WORD length);
BOOL XL_ReadFontHeader(PDEV* pdev, const BYTE* header, WORD length);
BOOL XL_SetCharScale(PDEV* pdev, LONG scaleX, LONG scaleY);  // cached; forgets the char angle
BOOL XL_SetCharShear(PDEV* pdev, LONG shearX, LONG shearY);  // cached
BOOL XL_SetCharBoldValue(PDEV* pdev, LONG bold);             // cached
BOOL XL_SetCharAngle(PDEV* pdev, SHORT angle);               // cached
// FontName (the name's `length` bytes), CharSize and SymbolSet, then SetFont.
BOOL XL_SetFont(PDEV* pdev, const BYTE* name, WORD length, WORD charSize, WORD symbolSet);

// XL_Text flags: 16-bit characters; double-byte text (the codes 0x8140 and 0x0D0A leave no
// mark); record the text mark whatever the characters; send XSpacingData for more than one
// character even when every advance is 0 (a downloaded font, whose metrics the device may lack).
constexpr DWORD kXlTextWide = 0x1;
constexpr DWORD kXlTextDoubleByte = 0x2;
constexpr DWORD kXlTextForceMark = 0x4;
constexpr DWORD kXlTextKeepSpacing = 0x8;
// count characters (16-bit with kXlTextWide, else 8-bit) with optional advances; zero advances are
// left out unless kXlTextKeepSpacing asks for the x advances.
BOOL XL_Text(PDEV* pdev, const void* text, WORD count, const SHORT* dx, const SHORT* dy, DWORD flags);

// VendorUnique from a model-file text "VDU/code_value/code_value/..." (codes 194 uint32, 200 ubyte
// array, 248 attribute identifier). A text that does not have this form writes nothing.
BOOL XL_VendorUniqueFromTemplate(PDEV* pdev, const char* text);
// Model-file digit strings (at most 10 characters are read).
LONG DecimalStrToInt(const char* text);

// ---------------------------------------------------------------- the state cache

// Cache-only operations: nothing is written. The Cache functions return FALSE when the copy could
// not be kept (the entry is then forgotten).
BOOL XL_CacheBrushSource(PDEV* pdev, BYTE kind, const BYTE* data, DWORD length);
BOOL XL_CacheColorSpace(PDEV* pdev, BYTE kind, BYTE colorSpace, const BYTE* palette, DWORD length);
BOOL XL_CacheLineDash(PDEV* pdev, BYTE kind, const WORD* dashes, DWORD count);
void XL_ForgetBrushSource(PDEV* pdev);
void XL_ForgetPenSource(PDEV* pdev);
void XL_ForgetColorSpace(PDEV* pdev);
void XL_ForgetLineDash(PDEV* pdev);
void XL_ForgetPatternIds(PDEV* pdev);
// Adds a pattern id to the list of patterns without ink (add set) or removes it; id 0 is ignored.
// FALSE only when the list could not be rebuilt.
BOOL XL_TrackPatternId(PDEV* pdev, SHORT id, BOOL add);
// TRUE when some palette entry is not white (RGB triples for eRGB, bytes otherwise).
BOOL XL_PaletteHasInk(BYTE colorSpace, const BYTE* palette, DWORD length);

// The path buffers, and the brush, pen, colour space, dash and pattern-list copies the cache owns,
// freed (the writer's resets, drender/job/writer_reset.h).
void XL_FreePathBuffers(PDEV* pdev);
void XL_ForgetOwnedSources(PDEV* pdev);
// Clears the page-has-drawing flag and the text-state words.
void ResetPageDrawState(PDEV* pdev);
