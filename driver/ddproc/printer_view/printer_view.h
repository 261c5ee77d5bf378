// The printer view: a picture of the device with its installed option units and, on the document
// pages, the chosen input tray and output destination lit up, composed from 200 x 200 bitmaps of
// this library all centred on the same point (masks with SRCAND, highlights as a mask and a colour
// layer with SRCAND then SRCINVERT); and the logos of the dialogs.
//
// The installed options come from the option list and the device option block that the caller's
// PRNVIEWINFO points to; an option's value index outside its value list counts as its first value
// and nothing past the list is read. Stateless: every call loads, draws and frees its bitmaps.
#pragma once

#include "common/sheet/prn_view_info.h"
#include "winplat/windows.h"

// The installed options the picture shows (all 0 when the option is absent).
struct PRNVIEWOPTIONS {
    int bodyPrinter;  // "OpBody" is "OpBodyPrinter"
    int inputUnit;    // "OpInTrayUnit" is "OpInTrayUnit1"
    int outputUnit;   // "OpOutTrayUnit" is "OpOutTrayUnit1" .. "OpOutTrayUnit4": 1 .. 4
    int punchKit;     // "OpPunchKit" is "EnaOpPunchKit"
    int coverSheetUnit;
    int zFoldUnit;
    int faxUnit;
    int hardDisk;   // "OpHDD" is "EnaOpHDD"
    int mailBin;    // "OpMailBinKit" is "EnaOpMailBinKit"
    int saddleKit;  // "OpSaddleKit" is "EnaSaddleKit"
};

// The options of `info` (keys compared without regard to case).
PRNVIEWOPTIONS GetPrnViewOptions(const PRNVIEWINFO& info);
// The current value row of the option `key` of `info`, or null when the option or its values are
// absent. `valueCount`, when given, receives the number of rows of its value list.
const OPTIONROW* GetPrnViewOptionValue(const PRNVIEWINFO& info, LPCSTR key, int* valueCount);

// Draws the picture of `info` into `rect` of `dc` without an off-screen bitmap (DrawPrinterView
// composes off-screen through it).
void DrawPrinterViewDirect(HDC dc, const RECT& rect, const PRNVIEWINFO& info);

// Where the bitmaps come from: this library by default; a test hands its own loader (null: back to
// the library). The caller deletes what it returns.
using PrinterViewBitmapLoader = HBITMAP (*)(int id);
void SetPrinterViewBitmapLoader(PrinterViewBitmapLoader loader);
