// The near-white tests of images and raster patterns: a page whose only images are white counts as
// blank when the settings suppress blank pages. A three-byte pixel or palette entry is near-white
// when it is one of FF FF FF, FE FE FE, FF FE FF, FE FE FF, FF FF FE and FE FF FE (FE FF FF and
// FF FE FE are not); a 16-bit pixel when it is 0x7FFF.
#pragma once

#include "drender/ddi/pdev.h"
#include "ljpeg/exports.h"
#include "winplat/windows.h"

// The page mark of images (dwObjectMask).
constexpr DWORD kXlMarkImage = 0x2;

// Palette kinds of IsIndexedRowNonWhite.
constexpr int kPaletteGray = 1;
constexpr int kPaletteRgb = 2;

bool IsNearWhite3(const BYTE* pixel);

// 1 when the row holds a pixel that is not near-white, else 0. depth below 16: every one of
// bits / depth bytes must be FE or FF; 16: bits / 16 values of 0x7FFF; 24: bits / 24 three-byte
// pixels; 32: bits / 32 four-byte pixels, the first three bytes tested.
int IsRowNonWhite(PDEV* pdev, const BYTE* row, int depth, DWORD bits);

// 1 when an indexed row shows a colour that is not white: at once when the page already has an
// image mark; 0 when every palette entry is white, 1 when none is, else 1 only when a pixel uses a
// non-white entry. depthCode 1, 2, 3: 1, 4 or 8 bits per pixel (most significant first); bits is
// the row's pixel count times the bits per pixel.
int IsIndexedRowNonWhite(PDEV* pdev, const BYTE* row, DWORD rowBytes, int paletteKind, const BYTE* palette,
                         DWORD paletteBytes, int depthCode, DWORD bits);

// TRUE at the first pixel of the block (nHeight rows of nWidth pixels from pPixels, |lStride| bytes
// apart) that is not near-white; FALSE when there is none or for a depth other than 16, 24, 32.
BOOL IsPixelBlockNonWhite(PDEV* pdev, const JPEGENCDESC* desc, int bitsPerPixel);
