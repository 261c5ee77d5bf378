// Entry points exported by ZUNTAR_J.DLL (JPEG encoder) and the record its caller fills.
#pragma once

#include <cstddef>

#include "winplat/windows.h"

// One image to compress. The pixel block is a bottom-up DIB: pPixels is the image's bottom row,
// the rows follow upwards, each ((nWidth * wBitCount + 31) / 32) * 4 bytes long for 8, 16 and
// 24 bits and nWidth * 4 bytes for 32 bits. lStride is the caller's own stride and is not read.
struct JPEGENCDESC {
    const BYTE* pPixels;  // the pixel block (bottom row first)
    DWORD cbPixels;       // its byte count: no pixel outside it is read
    BYTE* pOutput;        // the output buffer (encoding call only)
    DWORD cbOutput;       // in: the buffer's capacity (encoding call); out: measured or written size
    DWORD nWidth;
    DWORD nHeight;
    LONG lStride;
    WORD wBitCount;    // 8 (gray), 16 (5-5-5), 24 or 32
    BYTE byQuality;    // 1..100
    BYTE bySampling;   // chroma sampling: 0 = 2 x 2, 1 = 2 x 1, 2 = 1 x 1
    BYTE byBlueFirst;  // 1: B, G, R bytes (16 bits: red in bits 10-14); other: R, G, B (red in bits 0-4)
};
static_assert(sizeof(JPEGENCDESC) == 48, "JPEGENCDESC layout");
static_assert(offsetof(JPEGENCDESC, cbPixels) == 8 && offsetof(JPEGENCDESC, pOutput) == 16 &&
                  offsetof(JPEGENCDESC, cbOutput) == 24 && offsetof(JPEGENCDESC, nWidth) == 28 &&
                  offsetof(JPEGENCDESC, nHeight) == 32 && offsetof(JPEGENCDESC, lStride) == 36 &&
                  offsetof(JPEGENCDESC, wBitCount) == 40 && offsetof(JPEGENCDESC, byQuality) == 42 &&
                  offsetof(JPEGENCDESC, bySampling) == 43 && offsetof(JPEGENCDESC, byBlueFirst) == 44,
              "JPEGENCDESC layout");

// Modes of Jpeg_EncodeStart.
#define JPEG_MODE_MEASURE 0  // cbOutput := the exact size of the file
#define JPEG_MODE_ENCODE 1   // write the file into pOutput (capacity cbOutput); cbOutput := bytes written

// Status values: 0 is success; every failure is JPEG_STATUS_BASE plus the cause.
#define JPEG_STATUS_OK 0x0000
#define JPEG_STATUS_BASE 0x2000
#define JPEG_STATUS_EMPTY_IMAGE 0x2030    // width or height 0
#define JPEG_STATUS_BAD_PARAMETER 0x2F00  // quality, sampling code or mode out of range
#define JPEG_STATUS_BAD_BIT_COUNT 0x21A0  // bits per pixel other than 8, 16, 24, 32
// Bits added to JPEG_STATUS_BASE when the encoding itself fails (several can add up).
#define JPEG_ERR_STREAM 0x05  // output full, or a pixel row outside the pixel block
#define JPEG_ERR_APP0 0x90
#define JPEG_ERR_DHT 0x40
#define JPEG_ERR_DQT 0x50
#define JPEG_ERR_SOF0 0x70  // also: width or height above 65535, which a JPEG frame cannot carry
#define JPEG_ERR_SCAN 0x80

// Compresses one image to a baseline JFIF file. Mode 0 measures (cbOutput := size), mode 1
// writes; both give the same bytes and agree on the size. The measuring call keeps what it coded,
// and an encoding call for the same picture (pixel block, its rows, size and settings) that
// follows it copies that instead of coding again. Returns 0 on success, else a status.
DLLEXPORT WORD WINAPI Jpeg_EncodeStart(JPEGENCDESC* desc, BYTE mode);
using PFN_JPEG_ENCODESTART = decltype(&Jpeg_EncodeStart);

// The same coding of a picture whose rows run top-down: pPixels is the top row and each row
// follows the one above it lStride bytes on (at least the row's pixel bytes; the rows need no
// padding, and the last row only its pixels within cbPixels). For a caller that holds the picture
// as read from a file. Nothing is kept between calls: an encoding call always codes, and a
// measuring call only counts. Returns what Jpeg_EncodeStart returns; JPEG_STATUS_BAD_PARAMETER
// also for a stride shorter than a row's pixels.
DLLEXPORT WORD WINAPI Jpeg_EncodeRows(JPEGENCDESC* desc, BYTE mode);
using PFN_JPEG_ENCODEROWS = decltype(&Jpeg_EncodeRows);

// Where Jpeg_EncodeBands takes the picture's rows from and gives the coded file to.
// pfnReadRows is asked, in order from the top, for the rows of each row of MCUs (8 or 16 rows, fewer
// at the bottom): rowCount rows from firstRow, top-down, each lStride bytes after the one before
// (the descriptor's lStride: at least a row's pixels, which only the last row needs to hold), *rows
// set to the first; what it handed out before may be gone by then. pfnWriteBytes takes the coded
// file in pieces, in order. Either one returning FALSE stops the call.
struct JPEGBANDIO {
    void* pContext;
    BOOL(WINAPI* pfnReadRows)(void* context, DWORD firstRow, DWORD rowCount, const BYTE** rows);
    BOOL(WINAPI* pfnWriteBytes)(void* context, const BYTE* bytes, DWORD count);
};

// The coding of Jpeg_EncodeRows (the same bytes) with the rows read and the file written a band at
// a time, for a caller that never holds the picture or the file whole: pPixels, cbPixels, pOutput
// are not read; cbOutput := bytes written. The mode is always encoding. Returns what
// Jpeg_EncodeRows returns; JPEG_STATUS_BAD_PARAMETER also without io or either function, and
// JPEG_STATUS_BASE + JPEG_ERR_STREAM (with the bit of the part of the file that was being made)
// when a function returns FALSE.
DLLEXPORT WORD WINAPI Jpeg_EncodeBands(JPEGENCDESC* desc, const JPEGBANDIO* io);
using PFN_JPEG_ENCODEBANDS = decltype(&Jpeg_EncodeBands);

// Module entry point: process attach and detach.
DLLEXPORT BOOL WINAPI DllMain(HINSTANCE hinst, DWORD reason, LPVOID reserved);
