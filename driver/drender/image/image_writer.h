// The image writer: one rectangle of a GDI surface as one PCL XL image on the page. The source
// rectangle is cut to the bitmap, the colour space is set (a palette for indexed pixels), the
// compression chosen, every row converted into what the device reads (1, 4 or 8 bits indexed, or
// R, G, B), and SetCursor, BeginImage, ReadImage blocks and EndImage written. The printer scales
// the image to the destination rectangle.
#pragma once

#include "drender/ddi/pdev.h"
#include "winplat/winddi.h"

// Translation kinds of direct-colour sources (a bit set) and the row flag of a source that does
// not start on a byte.
constexpr int kXlateNone = 0;
constexpr int kXlateShift = 1;
constexpr int kXlateEach = 2;
constexpr int kXlateSwap = 4;
constexpr int kXlateDrop4th = 8;

// Compression choices (PDEV nImageCompression).
constexpr LONG kImageDeltaRow = 0;
constexpr LONG kImageRle = 1;
constexpr LONG kImageJpeg = 2;
constexpr LONG kImageDeltaRowChoice = 3;

// The device colours (COLORREF) of the `entries` indices of an indexed source: its translation
// table (entries past it black); without a table, the source palette through the translation
// object; without any translation, black and white for 2 entries and a gray ramp otherwise.
void IndexedSourceColors(XLATEOBJ* pxlo, DWORD entries, ULONG* colors);

// The kind of translation a direct-colour source needs: 0 without XLATEOBJ for 24 bits (or below 16
// bits), 8 for 32 bits without XLATEOBJ or with the identity, 6 for 24 or 32 bits whose
// translation swaps red and blue, 10 for 32 bits taken as they are (keep32), 2 otherwise.
int GetXlateKind(XLATEOBJ* pxlo, int bits, BOOL keep32);

// Writes ceil(n / 8) bytes of n bits taken from `source` starting at bit `shift` (1..7), most
// significant first; never reads a source byte that holds none of those bits.
void ShiftBitRow(const BYTE* source, BYTE* dest, DWORD n, int shift);

// Converts `pixels` pixels of a 16-, 24- or 32-bit row to R, G, B bytes by the translation kind.
void ConvertRowToRGB24(const BYTE* source, BYTE* dest, XLATEOBJ* pxlo, int kind, int bits, DWORD pixels);

// The compression an image gets, before anything is written: the choice from the settings, the
// JPEG size rule (at least 1,280 pixels wide and one MCU high; JPEG sampling code 0 has MCUs of
// 16 rows, the others 8; narrower images go delta row, lower ones run-length), delta row for
// bit-block transfers.
LONG EffectiveCompression(LONG choice, LONG sampling, LONG width, LONG height, BOOL bitBlt);

// The part of a transfer that the bitmap holds: the source rectangle (`extent` at `origin`) cut to
// a bitmap of `size`, and the destination rectangle (left <= right, top <= bottom) cut by the same
// share, to the destination pixels whose centres map onto the source pixels kept (as the engine
// maps a stretch). Nothing changes for a source inside the bitmap. false when nothing is left on
// either side.
bool CutToBitmap(SIZEL size, POINTL* origin, SIZEL* extent, RECTL* dest);

// Writes the rectangle (extent cx x cy at `origin`) of `source` as one image into the destination
// rectangle, both cut by CutToBitmap. pco: only its bounds are read. bitBlt: the call comes from a
// bit-block transfer (always delta row). keep32: 32-bit pixels are taken as they are. Every buffer
// is allocated before the first byte is written. 1 on success (also when nothing is to be drawn);
// 0 for an unsupported format, a failed allocation or an image the device cannot be given.
int XL_WriteImage(PDEV* pdev, CLIPOBJ* pco, SURFOBJ* source, LONG cx, LONG cy, POINTL origin, const RECTL* dest,
                  XLATEOBJ* pxlo, BOOL bitBlt, BOOL keep32);
