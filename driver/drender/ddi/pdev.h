// The PDEV: the rendering core's whole state for one device context, 25,024 bytes. The printer
// interface reads byte-for-byte copies of it (the private escape that hands out the PDEV) and
// interprets some of its fields, so every offset below is fixed. Pointers and handles inside it
// mean nothing outside this process. Bytes not named are reserved and zero.
#pragma once

#include <cstddef>

#include "common/settings/devmode_records.h"
#include "common/system/render_escapes.h"
#include "drender/draw/draw_state.h"
#include "drender/job/page_attr.h"
#include "drender/text/text_state.h"
#include "drender/xl/xl_state.h"
#include "winplat/windows.h"

struct SPOOLSTORE;
struct PAGEREC;
struct DEVFONTENTRY;

constexpr WORD kPdevSignature = 0x8940;
constexpr DWORD kPdevSize = 25024;

// Job flags (`dwJobFlags`).
constexpr DWORD kJobStarted = 0x1;
constexpr DWORD kJobPageOpen = 0x2;
constexpr DWORD kJobOutputWritten = 0x4;
constexpr DWORD kJobWriteFailed = 0x8;  // a write failed or the document was aborted: no further output
constexpr DWORD kJobPageEnded = 0x10;
constexpr DWORD kJobFormOnly = 0x20;  // a form-creation job: its pages went into a form file, none is printed

// Output slot of the printer output buffer; its bytes start kOutBufLead bytes into the slot.
constexpr int kOutputSlots = 11;
// Bytes of the PDEV given to the writer's state cache.
constexpr size_t kXlCacheArea = 340;
constexpr int kOutBufSlot = 10;
constexpr DWORD kOutBufLead = 1024;

// Page geometry: paper size (0.1 mm, in print orientation), printable size (0.1 mm), physical page
// (dots), printable size (dots), offset of the printable area (dots).
struct PAGEGEOM {
    LONG nPaperWidth;
    LONG nPaperHeight;
    LONG nPrintableWidthMM10;
    LONG nPrintableHeightMM10;
    LONG nPhysWidth;
    LONG nPhysHeight;
    LONG nPrintableWidth;
    LONG nPrintableHeight;
    LONG nOffsetX;
    LONG nOffsetY;
};
static_assert(sizeof(PAGEGEOM) == 40);

struct PDEV {
    // Header and settings.
    WORD wSignature;  // kPdevSignature
    BYTE byReserved2[2];
    DWORD dwPdevSize;       // kPdevSize
    SELFDMODE selfDMode;    // the job's settings: DOCDMODE then DEVDMODE
    SELFDMODE* pSelfDMode;  // points at selfDMode

    // Device capability block.
    LONG nCapOrientation;
    LONG nCapResoH;
    LONG nCapResoV;
    LONG nCapResoHV;
    LONG nDitherKind1;
    BYTE ditherCell1[1024];
    LONG nDitherKind2;
    BYTE ditherCell2[1024];
    DEVHTINFO capHtInfo;
    BYTE capColorAdjust[24];
    DWORD dwCapReserved11532;
    BYTE byCapReserved11536[768];
    LONG nCapCopies;
    DWORD dwCapOutBufSize;
    LONG nSurfaceKind;
    LONG nColorFormat;
    DWORD dwFeatureBits;
    DWORD dwRasterBits;
    DWORD dwDrawBits;
    DWORD dwCapOne;
    DWORD workBufSize[5];
    DWORD dwCapReserved12356;

    // Names and job identity.
    WCHAR szPrinterName[260];
    WCHAR szLogAddress[260];
    WCHAR szDocName[260];
    WCHAR szReserved13920[260];
    DWORD dwStartDocJobId;

    // Geometry, fonts and handles.
    PAGEGEOM sheetGeom;
    PAGEGEOM pageGeom;
    PAGEGEOM devGeom;
    BYTE byGeomReserved[16];
    DWORD bandLayout[6];
    BYTE lfDefaultFont[92];  // LOGFONTW
    BYTE lfAnsiVarFont[92];  // LOGFONTW
    BYTE lfAnsiFixFont[92];  // LOGFONTW
    DWORD cDevFonts;
    DWORD dwDevFontFlags;
    DWORD dwBlockSize;
    DWORD dwReserved14892;
    void* pBlockHead;
    void* pBlockTail;
    DWORD dwBlockPayload;
    DWORD dwReserved14916;
    HANDLE hSpoolPrinter;
    HANDLE hdev;
    HANDLE hpal;
    HANDLE hsurf;
    HANDLE hFontModule;
    BYTE byReserved14960[8];
    void* pSelfAlloc;
    DWORD dwReserved14976;
    BYTE byReserved14980[1024];

    // Page counters, bands and dpi.
    LONG nWorkOrientation;
    LONG nDocPages;
    LONG nPageCount2;
    LONG nPageCount3;
    LONG bandSize[7];
    LONG bandPage[8];
    LONG bandTable[129][8];
    LONG nBands;
    LONG iBand;
    LONG ptBandOrigin[2];
    BYTE byReserved20224[8];
    LONG bBanding;
    LONG nDpiH;
    LONG nDpiV;
    LONG nDpiHV;
    LONG nWorkCopies;
    DWORD dwReserved20252;
    void* pSlotBlock;
    BYTE* slot[kOutputSlots];  // slot 10: the output buffer
    DWORD slotSize[kOutputSlots];
    DWORD dwOutBufCapacity;
    DWORD dwOutBufFill;
    DWORD dwJobFlags;
    BYTE byReserved20408[16];
    void* workBuf[5];
    DWORD workBufLen[5];
    DWORD dwReserved20484;
    LONG nSurfaceFormat;
    DWORD dwReserved20492;
    void* pSurfaceBits;
    LONG surfaceExtent[4];
    BYTE byReserved20520[8];
    LONG nActiveDitherKind1;
    BYTE activeDitherCell1[1024];
    LONG nActiveDitherKind2;
    BYTE activeDitherCell2[1024];
    DEVHTINFO htInfo;
    BYTE colorAdjust[24];
    BYTE byReserved22740[12];

    // Writer, page and job state.
    XLSTATE xl;  // the PCL XL writer's state cache
    BYTE byXlReserved[kXlCacheArea - sizeof(XLSTATE)];
    PAGEATTR curPageAttr;
    DWORD dwObjectMask;     // visible marks of the current page (kXlMark*)
    DWORD nFontTableCount;  // downloaded-font table of the text output
    void* pFontTable;
    void* pFontTableAux;
    LONG bWmarkDraw;  // the printer interface is drawing the watermark
    LONG bTabDraw;
    LONG bPageHasDrawing;
    BYTE byReserved23644[4];
    WORD wPageNumber;
    BYTE byReserved23650[2];
    LONG bSheetOpen;
    BYTE nupState[168];  // N-up cell table, cell size, scale, centring, cell order
    LONG nImageCompression;
    LONG nJpegSampling;
    LONG nJpegRatio;
    BYTE byReserved23836[4];
    void* pJpegLibSlot;
    LONG bSpooling;
    LONG bPerPageFontRemoval;
    SPOOLSTORE* pPageStore;
    SPOOLSTORE* pJobStore;
    PAGEREC* pJobRecs;
    DWORD nJobRecs;
    DWORD dwReserved23884;
    PAGEREC* pPageRecs;
    DWORD nPageRecs;
    WORD wLastMediaSource;
    WORD wLastMediaType;
    BYTE byLastDuplex;
    BYTE byReserved23905;
    WORD wSheetCopies;
    DWORD nSideCopies;
    DWORD nSides;
    SHORT ptPageOrigin[2];
    BYTE sheetState[2];
    BYTE bySessionStarted;
    BYTE bHasHeaderRecord;
    BYTE sheetLayout[20];  // sheet orientation, rotate-180, binding, binding and image-shift copies
    LONG bNewSheet;
    DWORD dwJobNumber;
    WORD wLastPageOrientation;
    BYTE byReserved23954[2];
    LONG nTabNumber;
    BYTE byReserved23960[8];
    void* pInterSheetList;
    LONG nPageFlagB;
    LONG nPageFlagC;
    LONG bSavedSpooling;
    BYTE byReserved23988[4];
    SPOOLSTORE* pSavedPageStore;
    WORD wPjlCopies;
    CHAR szJobId[27];
    BYTE byReserved24029[3];
    LONG nReplayOverlayState;
    LONG bCancel;  // output is dropped while set
    SHORT nInterimItem;
    SHORT nWriterState;
    WORD wDevFontState;  // device-font state word of the text output
    BYTE byReserved24046[2];
    DWORD nDevFonts;          // entries of the device-font table
    BYTE devFontBook[52];     // device-font bookkeeping of the text output
    DEVFONTENTRY* pDevFonts;  // the device-font table: nDevFonts entries
    DRAWSTATE draw;           // clip caches and page-clip state of the drawing code
    // Replay and layout state of the document-end replay.
    BYTE byReserved24176[64];
    // Overlay form and tab recording state.
    LONG bTabRecording;  // between Tab_BeginRecord and Tab_EndRecord: the page store is the recording
    BYTE byReserved24244[60];
    // Set by the N-up and booklet layout while it places the job's pages in cells (the sheet
    // geometry then holds the sheet in its own orientation); until then the page clip is the page's.
    LONG bNupCellsLaidOut;
    BYTE byReserved24308[60];
    TEXTSTATE text;  // downloaded-font cache position and text-writer state
    // Text output state.
    BYTE byReserved24624[256];
    // Free.
    BYTE byReserved24880[136];
    WORD wSignature2;  // kPdevSignature
    BYTE byReserved25018[6];
};

// The settings block of a PDEV.
inline OEMDEV& PdevSettings(PDEV* pdev) { return pdev->selfDMode.docDMode.oemDev; }
inline const OEMDEV& PdevSettings(const PDEV* pdev) { return pdev->selfDMode.docDMode.oemDev; }

// True for a PDEV with both signature words and its size in place.
bool IsValidPdev(const PDEV* pdev);

// Sets up a zero-filled PDEV of kPdevSize bytes as the PDEV set-up does before anything else:
// both signature words, the size and the pointer to the embedded settings.
void InitPdevSignature(PDEV* pdev);
// The current page's record (job/page_attr.h): the PDEV's settings, its session-started flag and no
// tab action.
void FillCurPageAttr(const PDEV* pdev, PAGEATTR* attr);

static_assert(sizeof(PDEV) == kPdevSize && alignof(PDEV) == 8);

#define PDEV_AT(field, offset) static_assert(offsetof(PDEV, field) == (offset), #field)
PDEV_AT(wSignature, 0);
PDEV_AT(dwPdevSize, 4);
PDEV_AT(selfDMode, 8);
PDEV_AT(selfDMode.docDMode.dmPublic, 8);
PDEV_AT(selfDMode.docDMode.oemDev, 228);
PDEV_AT(selfDMode.docDMode.dwDModeSignature, 8036);
PDEV_AT(selfDMode.devDMode, 8040);
PDEV_AT(selfDMode.devDMode.HtInfo, 8040);
PDEV_AT(selfDMode.devDMode.DevOption, 8172);
PDEV_AT(selfDMode.devDMode.DevOption.AutoAcquisition, 8732);
PDEV_AT(selfDMode.devDMode.UserInfo, 9140);
PDEV_AT(pSelfDMode, 9296);
PDEV_AT(nCapOrientation, 9304);
PDEV_AT(nCapResoH, 9308);
PDEV_AT(nCapResoV, 9312);
PDEV_AT(nCapResoHV, 9316);
PDEV_AT(nDitherKind1, 9320);
PDEV_AT(ditherCell1, 9324);
PDEV_AT(nDitherKind2, 10348);
PDEV_AT(ditherCell2, 10352);
PDEV_AT(capHtInfo, 11376);
PDEV_AT(capColorAdjust, 11508);
PDEV_AT(dwCapReserved11532, 11532);
PDEV_AT(nCapCopies, 12304);
PDEV_AT(dwCapOutBufSize, 12308);
PDEV_AT(nSurfaceKind, 12312);
PDEV_AT(nColorFormat, 12316);
PDEV_AT(dwFeatureBits, 12320);
PDEV_AT(dwRasterBits, 12324);
PDEV_AT(dwDrawBits, 12328);
PDEV_AT(dwCapOne, 12332);
PDEV_AT(workBufSize, 12336);
PDEV_AT(dwCapReserved12356, 12356);
PDEV_AT(szPrinterName, 12360);
PDEV_AT(szLogAddress, 12880);
PDEV_AT(szDocName, 13400);
PDEV_AT(szReserved13920, 13920);
PDEV_AT(dwStartDocJobId, 14440);
PDEV_AT(sheetGeom, 14444);
PDEV_AT(pageGeom, 14484);
PDEV_AT(pageGeom.nPrintableWidth, 14508);
PDEV_AT(pageGeom.nPrintableHeight, 14512);
PDEV_AT(devGeom, 14524);
PDEV_AT(devGeom.nPrintableWidth, 14548);
PDEV_AT(devGeom.nPrintableHeight, 14552);
PDEV_AT(byGeomReserved, 14564);
PDEV_AT(bandLayout, 14580);
PDEV_AT(lfDefaultFont, 14604);
PDEV_AT(lfAnsiVarFont, 14696);
PDEV_AT(lfAnsiFixFont, 14788);
PDEV_AT(cDevFonts, 14880);
PDEV_AT(dwDevFontFlags, 14884);
PDEV_AT(dwBlockSize, 14888);
PDEV_AT(pBlockHead, 14896);
PDEV_AT(pBlockTail, 14904);
PDEV_AT(dwBlockPayload, 14912);
PDEV_AT(hSpoolPrinter, 14920);
PDEV_AT(hdev, 14928);
PDEV_AT(hpal, 14936);
PDEV_AT(hsurf, 14944);
PDEV_AT(hFontModule, 14952);
PDEV_AT(pSelfAlloc, 14968);
PDEV_AT(dwReserved14976, 14976);
PDEV_AT(byReserved14980, 14980);
PDEV_AT(nWorkOrientation, 16004);
PDEV_AT(nDocPages, 16008);
PDEV_AT(nPageCount2, 16012);
PDEV_AT(nPageCount3, 16016);
PDEV_AT(bandSize, 16020);
PDEV_AT(bandPage, 16048);
PDEV_AT(bandTable, 16080);
PDEV_AT(nBands, 20208);
PDEV_AT(iBand, 20212);
PDEV_AT(ptBandOrigin, 20216);
PDEV_AT(bBanding, 20232);
PDEV_AT(nDpiH, 20236);
PDEV_AT(nDpiV, 20240);
PDEV_AT(nDpiHV, 20244);
PDEV_AT(nWorkCopies, 20248);
PDEV_AT(pSlotBlock, 20256);
PDEV_AT(slot, 20264);
PDEV_AT(slot[kOutBufSlot], 20344);
PDEV_AT(slotSize, 20352);
PDEV_AT(slotSize[7], 20380);
PDEV_AT(slotSize[kOutBufSlot], 20392);
PDEV_AT(dwOutBufCapacity, 20396);
PDEV_AT(dwOutBufFill, 20400);
PDEV_AT(dwJobFlags, 20404);
PDEV_AT(workBuf, 20424);
PDEV_AT(workBufLen, 20464);
PDEV_AT(nSurfaceFormat, 20488);
PDEV_AT(pSurfaceBits, 20496);
PDEV_AT(surfaceExtent, 20504);
PDEV_AT(nActiveDitherKind1, 20528);
PDEV_AT(activeDitherCell1, 20532);
PDEV_AT(nActiveDitherKind2, 21556);
PDEV_AT(activeDitherCell2, 21560);
PDEV_AT(htInfo, 22584);
PDEV_AT(htInfo.HTPatternSize, 22588);
PDEV_AT(htInfo.DevPelsDPI, 22592);
PDEV_AT(htInfo.Red, 22596);
PDEV_AT(colorAdjust, 22716);
PDEV_AT(xl, 22752);
PDEV_AT(byXlReserved, 22752 + sizeof(XLSTATE));
PDEV_AT(curPageAttr, 23092);
PDEV_AT(curPageAttr.bySessionStarted, 23606);
PDEV_AT(curPageAttr.byTab, 23607);
PDEV_AT(dwObjectMask, 23608);
PDEV_AT(nFontTableCount, 23612);
PDEV_AT(pFontTable, 23616);
PDEV_AT(pFontTableAux, 23624);
PDEV_AT(bWmarkDraw, 23632);
PDEV_AT(bTabDraw, 23636);
PDEV_AT(bPageHasDrawing, 23640);
PDEV_AT(wPageNumber, 23648);
PDEV_AT(bSheetOpen, 23652);
PDEV_AT(nupState, 23656);
PDEV_AT(nImageCompression, 23824);
PDEV_AT(nJpegSampling, 23828);
PDEV_AT(nJpegRatio, 23832);
PDEV_AT(pJpegLibSlot, 23840);
PDEV_AT(bSpooling, 23848);
PDEV_AT(bPerPageFontRemoval, 23852);
PDEV_AT(pPageStore, 23856);
PDEV_AT(pJobStore, 23864);
PDEV_AT(pJobRecs, 23872);
PDEV_AT(nJobRecs, 23880);
PDEV_AT(pPageRecs, 23888);
PDEV_AT(nPageRecs, 23896);
PDEV_AT(wLastMediaSource, 23900);
PDEV_AT(wLastMediaType, 23902);
PDEV_AT(byLastDuplex, 23904);
PDEV_AT(wSheetCopies, 23906);
PDEV_AT(nSideCopies, 23908);
PDEV_AT(nSides, 23912);
PDEV_AT(ptPageOrigin, 23916);
PDEV_AT(sheetState, 23920);
PDEV_AT(bySessionStarted, 23922);
PDEV_AT(bHasHeaderRecord, 23923);
PDEV_AT(sheetLayout, 23924);
PDEV_AT(bNewSheet, 23944);
PDEV_AT(dwJobNumber, 23948);
PDEV_AT(wLastPageOrientation, 23952);
PDEV_AT(nTabNumber, 23956);
PDEV_AT(pInterSheetList, 23968);
PDEV_AT(nPageFlagB, 23976);
PDEV_AT(nPageFlagC, 23980);
// The offsets the printer interface reads of the PDEV copy.
static_assert(kPdevCopyBytes == kPdevSize);
PDEV_AT(selfDMode.docDMode.oemDev, kPdevOemDev);
PDEV_AT(selfDMode.devDMode.DevOption, kPdevDevOption);
PDEV_AT(devGeom.nPrintableWidth, kPdevPrintableWidth);
PDEV_AT(devGeom.nPrintableHeight, kPdevPrintableHeight);
PDEV_AT(nDocPages, kPdevDocPages);
PDEV_AT(wPageNumber, kPdevPageNumber);
PDEV_AT(bSpooling, kPdevSpooling);
PDEV_AT(nPageRecs, kPdevPageRecs);
PDEV_AT(nSides, kPdevSides);
PDEV_AT(nTabNumber, kPdevTabNumber);
PDEV_AT(nPageFlagC, kPdevPageFlagC);
PDEV_AT(bSavedSpooling, 23984);
PDEV_AT(pSavedPageStore, 23992);
PDEV_AT(wPjlCopies, 24000);
PDEV_AT(szJobId, kPdevJobId);
PDEV_AT(szJobId[26], 24028);
PDEV_AT(nReplayOverlayState, 24032);
PDEV_AT(bCancel, 24036);
PDEV_AT(nInterimItem, 24040);
PDEV_AT(nWriterState, 24042);
PDEV_AT(wDevFontState, 24044);
PDEV_AT(nDevFonts, 24048);
PDEV_AT(devFontBook, 24052);
PDEV_AT(pDevFonts, 24104);
PDEV_AT(draw, 24112);
PDEV_AT(byReserved24176, 24176);
PDEV_AT(bTabRecording, 24240);
PDEV_AT(byReserved24244, 24244);
PDEV_AT(bNupCellsLaidOut, 24304);
PDEV_AT(byReserved24308, 24308);
PDEV_AT(text, 24368);
PDEV_AT(text.dwFontId, 24376);
PDEV_AT(text.szFontName, 24384);
PDEV_AT(byReserved24624, 24624);
PDEV_AT(byReserved24880, 24880);
PDEV_AT(wSignature2, 25016);
PDEV_AT(byReserved25018, 25018);
#undef PDEV_AT
