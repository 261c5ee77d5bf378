// The JPEG path of the image writer: one direct-colour image encoded by ZUNTAR_J (loaded from the
// rendering core's own folder for the image and freed again) and sent as a single JPEG-compressed
// ReadImage block. Nothing is written unless the encoding succeeded, so a failure leaves the
// stream ready for the delta-row image the caller then writes.
#pragma once

#include "drender/ddi/pdev.h"
#include "winplat/winddi.h"

// The file name of the encoder library, beside the rendering core.
constexpr const char16_t* kJpegLibraryName = u"ZUNTAR_J.DLL";

// TRUE when the encoder reads the source's pixels with the right colours: 24 or 32 bits without a
// translation, with red and blue swapped, or taken as they are; 16 bits in 5-5-5.
bool JpegTakesPixels(XLATEOBJ* pxlo, int bits, int xlateKind);

// Encodes the rectangle (x, y, width, height) of a 16-, 24- or 32-bit source and writes BeginImage,
// one ReadImage block and EndImage for the destination. 1 when written, 0 when nothing was written
// (library or export missing, an allocation failed, the encoder reported a failure).
int XL_WriteJpegImage(PDEV* pdev, SURFOBJ* source, LONG x, LONG y, LONG width, LONG height, int bits, int depthCode,
                      BYTE colorMapping, const RECTL* dest, int rowFlags, LONG quality, LONG sampling);
