#include "drender/ddi/ddi_entry.h"

#include <cstring>
#include <new>

#include "common/system/field_text.h"
#include "common/system/heap_block.h"
#include "drender/ddi/render_devmode.h"
#include "drender/ddi/render_model.h"
#include "drender/draw/dither.h"
#include "drender/job/job_engine.h"
#include "drender/job/page_geom.h"
#include "drender/job/pjl_templates.h"
#include "drender/job/tab_record.h"
#include "drender/job/writer_reset.h"
#include "drender/out/prn_out.h"
#include "drender/out/spooler_info.h"
#include "drender/text/device_fonts.h"
#include "drender/xl/xl_encoder.h"
#include "winplat/spooler.h"

namespace {

constexpr DWORD kBuildFlags = 0x3000;
constexpr DWORD kOutBufCapacity = 512;
constexpr DWORD kFeatureBits = 0x49;
constexpr DWORD kFeatureFontModule = 0x8;
constexpr DWORD kRasterBits = 0x2002;
constexpr DWORD kDrawBits = 0x73FF3;
constexpr LONG kSurfaceDevice = 2;
constexpr LONG kSurfaceBitmap = 1;
constexpr LONG kColorRgb24 = 2;
constexpr FLONG kSurfaceHooks = 0x225FB;
constexpr FLONG kGraphicsCaps = 0x11D;
constexpr DWORD kSlotSizes[] = {65536, 65536, 262144};  // slots 7, 8 and 9; slot 10 is the output buffer
constexpr DWORD kSlotRound = 65536;
constexpr DWORD kDitherPatternBytes = 32;
constexpr DWORD kBlockSize = 1024;
constexpr DWORD kBlockPayload = 1008;
constexpr int kNameChars = 260;

// The built-in halftone record: flags, pattern size 7, then the device's colours (x, y, Y in
// 1/10,000), gammas and dye values.
constexpr DEVHTINFO kHalftone = {
    2,
    7,
    0,
    {6810, 3050, 0},
    {2260, 6550, 0},
    {1810, 500, 0},
    {2000, 2450, 0},
    {5210, 2100, 0},
    {4750, 5100, 0},
    {3324, 3474, 10000},
    10000,
    10000,
    10000,
    1422,
    952,
    787,
    495,
    324,
    248,
};

// The built-in dither cell: an 8 x 8 threshold matrix.
constexpr BYTE kDitherMatrix[64] = {
    248, 242, 200, 32, 12,  8,   72,  160, 224, 232, 192, 40,  16,  24,  64,  168, 176, 184, 144, 96,  48, 56,
    104, 136, 92,  84, 116, 132, 220, 212, 156, 124, 12,  8,   76,  164, 248, 242, 204, 36,  20,  28,  68, 172,
    228, 236, 196, 44, 52,  60,  108, 140, 180, 188, 148, 100, 216, 208, 152, 120, 88,  80,  112, 128,
};
constexpr LONG kDitherKindMatrix8 = 3;

// The colour adjustment record: size, flags, illuminant, gammas, black and white references,
// contrast, brightness, colourfulness, tint.
constexpr WORD kColorAdjust[12] = {24, 0, 0, 10000, 10000, 10000, 0, 10000, 0, 0, 0, 0};

PDEV* AsPdev(DHPDEV dhpdev)
{
    auto* pdev = reinterpret_cast<PDEV*>(dhpdev);
    if (!IsValidPdev(pdev)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return pdev;
}

void InitDeviceCaps(PDEV* pdev)
{
    const OEMDEV& s = PdevSettings(pdev);
    const size_t from = offsetof(PDEV, nCapOrientation);
    const size_t to = offsetof(PDEV, szPrinterName);
    std::memset(reinterpret_cast<BYTE*>(pdev) + from, 0, to - from);
    pdev->nCapOrientation = s.nOrientation;
    pdev->nCapResoH = s.nResoH;
    pdev->nCapResoV = s.nResoV;
    pdev->nCapResoHV = s.nResoHV;
    pdev->nCapCopies = s.nCopies;
    pdev->capHtInfo = pdev->selfDMode.devDMode.HtInfo;
    std::memcpy(pdev->capColorAdjust, reinterpret_cast<const BYTE*>(&pdev->selfDMode.devDMode.UserInfo) + 120,
                sizeof pdev->capColorAdjust);
    pdev->dwCapOutBufSize = kOutBufCapacity;
    pdev->nSurfaceKind = kSurfaceDevice;
    pdev->nColorFormat = kColorRgb24;
    pdev->dwFeatureBits = kFeatureBits;
    pdev->dwRasterBits = kRasterBits;
    pdev->dwDrawBits = kDrawBits;
    pdev->dwCapOne = 1;
}

void FillLogFont(BYTE* field, LONG height, const WCHAR* face, BYTE charSet, BYTE pitch)
{
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = 400;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = 2;
    lf.lfClipPrecision = 1;
    lf.lfPitchAndFamily = pitch;
    CopyWideCut(lf.lfFaceName, LF_FACESIZE, face);
    static_assert(sizeof lf == 92);
    std::memcpy(field, &lf, sizeof lf);
}

bool LoadFontModule(PDEV* pdev, HANDLE printer)
{
    DWORD needed = 0;
    GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
    LocalBlock<BYTE> buf;
    if (needed == 0 || !buf.Allocate(needed) || !GetPrinterDriverW(printer, nullptr, 2, buf.Get(), needed, &needed)) {
        return false;
    }
    const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(buf.Get());
    if (!info->pDriverPath) {
        return false;
    }
    WCHAR path[MAX_PATH] = {};
    size_t dirEnd = 0;
    const size_t length = TextLengthW(info->pDriverPath, MAX_PATH);
    for (size_t i = 0; i < length; ++i) {
        if (info->pDriverPath[i] == u'\\' || info->pDriverPath[i] == u'/') {
            dirEnd = i + 1;
        }
    }
    static const WCHAR kFontFile[] = u"ZUNTAR_F.DLL";
    if (dirEnd + 12 + 1 > MAX_PATH) {
        return false;
    }
    std::memcpy(path, info->pDriverPath, dirEnd * sizeof(WCHAR));
    std::memcpy(path + dirEnd, kFontFile, sizeof kFontFile);
    pdev->hFontModule = EngLoadModule(path);
    return pdev->hFontModule != nullptr;
}

bool InitPdevResources(PDEV* pdev, HANDLE printer, HDEV hdev, const WCHAR* printerName, const WCHAR* logAddress)
{
    const size_t from = offsetof(PDEV, szPrinterName);
    const size_t to = offsetof(PDEV, colorAdjust) + sizeof pdev->colorAdjust;
    std::memset(reinterpret_cast<BYTE*>(pdev) + from, 0, to - from);
    CopyWideCut(pdev->szPrinterName, kNameChars, printerName);
    if (logAddress) {
        CopyWideCut(pdev->szLogAddress, kNameChars, logAddress);
    }
    OEMDEV& s = PdevSettings(pdev);
    ComputeSheetGeometry(&pdev->sheetGeom, &s, s.nOrientation, pdev);
    pdev->pageGeom = pdev->sheetGeom;
    pdev->devGeom = pdev->sheetGeom;
    // Band layout: minimum and maximum band count, two fixed values, the band direction.
    pdev->bandLayout[0] = 1;
    pdev->bandLayout[1] = 1;
    pdev->bandLayout[2] = 4;
    pdev->bandLayout[3] = 1;
    pdev->bandLayout[4] = s.nOrientation == 1 ? 0x11 : (s.bLandscape270 == 1 ? 0x12 : 0x22);
    const LONG height = -static_cast<LONG>((static_cast<DWORD>(s.nResoH) * 12 + 71) / 72);
    FillLogFont(pdev->lfDefaultFont, height, u"\xFF2D\xFF33 \x30B4\x30B7\x30C3\x30AF", 128, 0x11);
    FillLogFont(pdev->lfAnsiVarFont, height, u"Helvetica", 0, 0x22);
    FillLogFont(pdev->lfAnsiFixFont, height, u"Courier", 0, 0x31);
    pdev->hSpoolPrinter = printer;
    pdev->hdev = hdev;
    if ((pdev->dwFeatureBits & kFeatureFontModule) && !LoadFontModule(pdev, printer)) {
        return false;
    }
    pdev->pSelfAlloc = pdev;
    pdev->hpal = EngCreatePalette(pdev->nColorFormat == kColorRgb24 ? PAL_RGB : PAL_BGR, 0, nullptr, 0, 0, 0);
    if (!pdev->hpal) {
        return false;
    }
    pdev->nWorkOrientation = s.nOrientation;
    pdev->nDpiH = s.nResoH;
    pdev->nDpiV = s.nResoV;
    pdev->nDpiHV = s.nResoHV;
    pdev->nWorkCopies = pdev->nCapCopies;
    // Both capability kinds are 0: the built-in dither cell, halftone record and colour adjustment.
    pdev->nActiveDitherKind1 = kDitherKindMatrix8;
    std::memcpy(pdev->activeDitherCell1, kDitherMatrix, sizeof kDitherMatrix);
    pdev->nActiveDitherKind2 = kDitherKindMatrix8;
    std::memcpy(pdev->activeDitherCell2, kDitherMatrix, sizeof kDitherMatrix);
    pdev->htInfo = kHalftone;
    std::memcpy(pdev->colorAdjust, kColorAdjust, sizeof pdev->colorAdjust);
    return true;
}

void FillGdiInfo(const PDEV* pdev, ULONG size, ULONG* out)
{
    if (!out || size == 0) {
        return;
    }
    const OEMDEV& s = PdevSettings(pdev);
    const bool portrait = s.nOrientation == 1;
    const ULONG x = static_cast<ULONG>(portrait ? s.nResoH : s.nResoV);
    const ULONG y = static_cast<ULONG>(portrait ? s.nResoV : s.nResoH);
    const PAGEGEOM& g = pdev->devGeom;
    GDIINFO gi{};
    gi.ulVersion = 0x400;
    gi.ulTechnology = DT_RASPRINTER;
    gi.ulHorzSize = static_cast<ULONG>(g.nPrintableWidthMM10 / 10);
    gi.ulVertSize = static_cast<ULONG>(g.nPrintableHeightMM10 / 10);
    gi.ulHorzRes = static_cast<ULONG>(g.nPrintableWidth);
    gi.ulVertRes = static_cast<ULONG>(g.nPrintableHeight);
    gi.cBitsPixel = 24;
    gi.cPlanes = 1;
    gi.ulNumColors = 0xFFFFFF;
    gi.ulLogPixelsX = x;
    gi.ulLogPixelsY = y;
    gi.flTextCaps = 0x419;
    gi.ulAspectX = x;
    gi.ulAspectY = y;
    gi.ulAspectXY = static_cast<ULONG>(s.nResoHV);
    gi.xStyleStep = 1;
    gi.yStyleStep = 1;
    gi.denStyleStep = static_cast<LONG>(x / 50);
    gi.ptlPhysOffset = POINTL{g.nOffsetX, g.nOffsetY};
    gi.szlPhysSize = SIZEL{g.nPhysWidth, g.nPhysHeight};
    static_assert(sizeof gi.ciDevice == 120);
    std::memcpy(&gi.ciDevice, &pdev->htInfo.Red, sizeof gi.ciDevice);
    gi.ulDevicePelsDPI = pdev->htInfo.DevPelsDPI;
    gi.ulHTPatternSize = pdev->htInfo.HTPatternSize;
    gi.ulHTOutputFormat = HT_FORMAT_24BPP;
    gi.flHTFlags = HT_FLAG_HAS_BLACK_DYE;
    std::memset(out, 0, size);
    std::memcpy(out, &gi, size < sizeof gi ? size : sizeof gi);
}

void FillDevInfo(const PDEV* pdev, ULONG size, DEVINFO* out)
{
    if (!out || size == 0) {
        return;
    }
    DEVINFO di{};
    di.flGraphicsCaps = kGraphicsCaps;
    if (pdev->selfDMode.devDMode.DevOption.EMFSpool == 0 && PdevSettings(pdev).bCreateForm == 0) {
        di.flGraphicsCaps |= GCAPS_DONTJOURNAL;
    }
    std::memcpy(&di.lfDefaultFont, pdev->lfDefaultFont, sizeof di.lfDefaultFont);
    std::memcpy(&di.lfAnsiVarFont, pdev->lfAnsiVarFont, sizeof di.lfAnsiVarFont);
    std::memcpy(&di.lfAnsiFixFont, pdev->lfAnsiFixFont, sizeof di.lfAnsiFixFont);
    di.cFonts = pdev->cDevFonts;
    di.iDitherFormat = BMF_24BPP;
    di.hpalDefault = static_cast<HPALETTE>(pdev->hpal);
    std::memset(out, 0, size);
    std::memcpy(out, &di, size < sizeof di ? size : sizeof di);
}

// Settings a page can be printed with: a resolution and a paper size. Settings without them (no
// stored settings and no printer interface to give defaults) would give an empty page and divide
// by zero later.
bool UsableSettings(const PDEV* pdev)
{
    const OEMDEV& s = PdevSettings(pdev);
    return IsValidDocDMode(&pdev->selfDMode.docDMode.dmPublic) && s.nResoH > 0 && s.nResoV > 0 && s.sizPaper.cx > 0 &&
           s.sizPaper.cy > 0 && (s.nOrientation == 1 || s.nOrientation == 2);
}

void FreePdev(PDEV* pdev)
{
    XLFont_ResetDeviceFonts(pdev, nullptr, 2);
    if (pdev->hpal) {
        EngDeletePalette(static_cast<HPALETTE>(pdev->hpal));
    }
    if (pdev->hFontModule) {
        EngFreeModule(pdev->hFontModule);
    }
    pdev->wSignature = 0;
    pdev->wSignature2 = 0;
    delete static_cast<PDEV*>(pdev->pSelfAlloc ? pdev->pSelfAlloc : pdev);
}

void FreeSurfaceResources(PDEV* pdev)
{
    if (pdev->hsurf) {
        EngDeleteSurface(static_cast<HSURF>(pdev->hsurf));
        pdev->hsurf = nullptr;
    }
    if (pdev->pSlotBlock) {
        GlobalFree(pdev->pSlotBlock);
        pdev->pSlotBlock = nullptr;
    }
    for (int i = 0; i < kOutputSlots; ++i) {
        pdev->slot[i] = nullptr;
    }
    pdev->dwOutBufCapacity = 0;
    pdev->dwOutBufFill = 0;
    for (int i = 0; i < 5; ++i) {
        if (pdev->workBuf[i]) {
            GlobalFree(pdev->workBuf[i]);
            pdev->workBuf[i] = nullptr;
        }
    }
}

bool CreateDrawingSurface(PDEV* pdev)
{
    if (pdev->hsurf) {
        return true;
    }
    const LONG minBands = pdev->bandLayout[0] > 1 ? pdev->bandLayout[0] : 1;
    const LONG maxBands = pdev->bandLayout[1] > 128 ? 128 : pdev->bandLayout[1];
    for (LONG n = minBands; n <= maxBands; ++n) {
        SIZEL size{};
        LONG rowBytes = 0;
        ComputeBandLayout(pdev, n, &size, &rowBytes);
        if ((pdev->nSurfaceKind != kSurfaceBitmap && pdev->nSurfaceKind != kSurfaceDevice) ||
            (pdev->nColorFormat != 2 && pdev->nColorFormat != 3)) {
            break;
        }
        HSURF surf = pdev->nSurfaceKind == kSurfaceBitmap
                         ? reinterpret_cast<HSURF>(EngCreateBitmap(size, rowBytes, BMF_24BPP, BMF_TOPDOWN, nullptr))
                         : EngCreateDeviceSurface(reinterpret_cast<DHSURF>(pdev), size, BMF_24BPP);
        if (!surf) {
            continue;
        }
        if (!EngAssociateSurface(surf, static_cast<HDEV>(pdev->hdev), kSurfaceHooks)) {
            EngDeleteSurface(surf);
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        const bool banding = n != 1 || (pdev->bandLayout[5] & 1);
        if (banding && !EngMarkBandingSurface(surf)) {
            EngDeleteSurface(surf);
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        pdev->bBanding = banding ? 1 : 0;
        pdev->hsurf = surf;
        pdev->nSurfaceFormat = BMF_24BPP;
        pdev->surfaceExtent[0] = size.cx;
        pdev->surfaceExtent[1] = size.cy;
        pdev->surfaceExtent[2] = rowBytes;
        pdev->pSurfaceBits = nullptr;
        return true;
    }
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
}

bool AllocOutputSlots(PDEV* pdev)
{
    if (pdev->pSlotBlock) {
        return true;
    }
    const DWORD outSlot = (pdev->dwCapOutBufSize + kOutBufLead + kSlotRound - 1) / kSlotRound * kSlotRound;
    const DWORD total = kSlotSizes[0] + kSlotSizes[1] + kSlotSizes[2] + outSlot;
    // Left uncleared: each slot is written before it is read (the dither patterns whole, the output
    // buffer as it fills), so only the pages a job uses are touched.
    auto* block = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, total));
    if (!block) {
        return false;
    }
    pdev->pSlotBlock = block;
    DWORD at = 0;
    for (int i = 0; i < 3; ++i) {
        pdev->slot[7 + i] = block + at;
        pdev->slotSize[7 + i] = kSlotSizes[i];
        at += kSlotSizes[i];
    }
    pdev->slot[kOutBufSlot] = block + at;
    pdev->slotSize[kOutBufSlot] = outSlot;
    pdev->dwOutBufCapacity = pdev->dwCapOutBufSize;
    pdev->dwOutBufFill = 0;
    // Slots 7 and 8 hold the same patterns (both from dither cell 1): built once, copied.
    for (int level = 0; level < 256; ++level) {
        BuildDitherPattern(pdev->slot[7] + level * kDitherPatternBytes, static_cast<BYTE>(level),
                           pdev->activeDitherCell1, pdev->nActiveDitherKind1);
    }
    std::memcpy(pdev->slot[8], pdev->slot[7], 256 * kDitherPatternBytes);
    return true;
}

// Selects band 0 and erases it on a bitmap surface.
void SelectFirstBand(PDEV* pdev, SURFOBJ* surface, POINTL* origin)
{
    pdev->iBand = 0;
    pdev->ptBandOrigin[0] = pdev->bandTable[0][0];
    pdev->ptBandOrigin[1] = pdev->bandTable[0][1];
    if (origin) {
        origin->x = pdev->ptBandOrigin[0];
        origin->y = pdev->ptBandOrigin[1];
    }
    if (pdev->nSurfaceKind == kSurfaceBitmap) {
        RECTL band{0, 0, pdev->bandSize[4], pdev->bandSize[5]};
        EngEraseSurface(surface, &band, 0xFFFFFFFF);
    }
}

// False when the job cannot begin (its first page found no spool for a layout that needs one, the
// error set): that page and every later one are refused, and nothing of the job is written.
bool StartJobAndPage(PDEV* pdev)
{
    if (pdev->nDocPages == 1) {
        if (!Job_FirstPage(pdev)) {
            return false;
        }
        pdev->dwJobFlags |= kJobStarted;
    }
    if (!(pdev->dwJobFlags & kJobStarted)) {
        SetLastError(ERROR_CANCELLED);
        return false;
    }
    Job_PageBegin(pdev);
    pdev->dwJobFlags |= kJobPageOpen;
    return true;
}

void EndPageAndFlush(PDEV* pdev)
{
    Job_PageEnd(pdev);
    pdev->dwJobFlags &= ~kJobPageOpen;
    pdev->dwJobFlags |= kJobPageEnded;
    PrnOut_Flush(pdev);
}

}  // namespace

PDEV* PdevOfSurface(SURFOBJ* surface) { return surface ? AsPdev(surface->dhpdev) : AsPdev(nullptr); }

BYTE* GetOutputSlot(PDEV* pdev, int index)
{
    if (!IsValidPdev(pdev) || index < 0 || index >= kOutputSlots) {
        return nullptr;
    }
    return pdev->slot[index];
}

void DrvDisableDriver() {}

DHPDEV DrvEnablePDEV(DEVMODEW* devmode, LPWSTR logAddress, ULONG patternCount, HSURF* patterns, ULONG gdiInfoSize,
                     ULONG* gdiInfo, ULONG devInfoSize, DEVINFO* devInfo, HDEV hdev, LPWSTR, HANDLE printer)
{
    if (!LoadRenderModel()) {
        return nullptr;
    }
    WCHAR printerName[kNameChars];
    if (!GetSpoolerInfo(printer, printerName, sizeof printerName, 14)) {
        ReleaseRenderModel();
        return nullptr;
    }
    auto* pdev = new (std::nothrow) PDEV();
    if (!pdev) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        ReleaseRenderModel();
        return nullptr;
    }
    InitPdevSignature(pdev);
    pdev->pSelfAlloc = pdev;
    bool ok = BuildSelfDMode(&pdev->selfDMode, devmode, printer, printerName, kBuildFlags) != 0;
    if (ok && !UsableSettings(pdev)) {
        SetLastError(ERROR_INVALID_DATA);
        ok = false;
    }
    if (ok) {
        InitDeviceCaps(pdev);
        ok = InitPdevResources(pdev, printer, hdev, printerName, logAddress);
    }
    if (ok) {
        ok = XL_ResetWriterState(pdev, nullptr, kXlPhaseEnablePdev) &&
             XLFont_ResetDeviceFonts(pdev, &pdev->selfDMode, 1);
    }
    if (!ok) {
        FreePdev(pdev);
        ReleaseRenderModel();
        return nullptr;
    }
    ClearPdevFontCount(pdev, &pdev->cDevFonts, &pdev->selfDMode);
    pdev->dwBlockSize = kBlockSize;
    pdev->pBlockHead = nullptr;
    pdev->pBlockTail = nullptr;
    pdev->dwBlockPayload = kBlockPayload;
    FillGdiInfo(pdev, gdiInfoSize, gdiInfo);
    FillDevInfo(pdev, devInfoSize, devInfo);
    if (patterns) {
        std::memset(patterns, 0, sizeof(HSURF) * patternCount);
    }
    return reinterpret_cast<DHPDEV>(pdev);
}

void DrvCompletePDEV(DHPDEV dhpdev, HDEV hdev)
{
    if (PDEV* pdev = AsPdev(dhpdev)) {
        pdev->hdev = hdev;
    }
}

BOOL DrvResetPDEV(DHPDEV oldDh, DHPDEV newDh)
{
    PDEV* o = AsPdev(oldDh);
    PDEV* n = AsPdev(newDh);
    if (!o || !n) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (o->dwJobFlags & kJobPageOpen) {
        Job_PageEnd(o);
        o->dwJobFlags &= ~kJobPageOpen;
        o->dwJobFlags |= kJobPageEnded;
    }
    Job_ResetPDEV(o, n);
    PrnOut_Flush(o);
    n->dwJobFlags = o->dwJobFlags;
    n->nPageCount2 = o->nPageCount2;
    n->nPageCount3 = o->nPageCount3;
    std::memcpy(n->szLogAddress, o->szLogAddress, sizeof n->szLogAddress);
    if (o->szDocName[0]) {
        std::memcpy(n->szDocName, o->szDocName, sizeof n->szDocName);
    }
    if (o->dwStartDocJobId) {
        n->dwStartDocJobId = o->dwStartDocJobId;
    }
    n->dwJobNumber = o->dwJobNumber;
    n->bySessionStarted = o->bySessionStarted;
    n->pInterSheetList = o->pInterSheetList;
    o->pInterSheetList = nullptr;
    return TRUE;
}

void DrvDisablePDEV(DHPDEV dhpdev)
{
    PDEV* pdev = AsPdev(dhpdev);
    if (!pdev) {
        return;
    }
    Tab_DropRecord(pdev);
    XL_ResetWriterState(pdev, nullptr, kXlPhaseDisablePdev);
    XLFont_ResetDeviceFonts(pdev, nullptr, 2);
    Pjl_FreeTemplates(pdev);  // a document that moved to another PDEV at ResetPDEV
    if (pdev->pInterSheetList) {
        GlobalFree(pdev->pInterSheetList);
        pdev->pInterSheetList = nullptr;
    }
    FreePdev(pdev);
    ReleaseRenderModel();
}

HSURF DrvEnableSurface(DHPDEV dhpdev)
{
    PDEV* pdev = AsPdev(dhpdev);
    if (!pdev) {
        return nullptr;
    }
    bool ok = CreateDrawingSurface(pdev) && AllocOutputSlots(pdev);
    ok = ok && XL_ResetWriterState(pdev, nullptr, kXlPhaseEnableSurface) && XLFont_ResetDeviceFonts(pdev, nullptr, 5);
    if (!ok) {
        FreeSurfaceResources(pdev);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return static_cast<HSURF>(pdev->hsurf);
}

void DrvDisableSurface(DHPDEV dhpdev)
{
    PDEV* pdev = AsPdev(dhpdev);
    if (!pdev) {
        return;
    }
    FreeSurfaceResources(pdev);
    // The block chain: each block's next pointer is its second 8-byte word.
    for (void* block = pdev->pBlockHead; block;) {
        void* next = nullptr;
        std::memcpy(&next, static_cast<BYTE*>(block) + 8, sizeof next);
        GlobalFree(block);
        block = next;
    }
    pdev->pBlockHead = nullptr;
    pdev->pBlockTail = nullptr;
    XL_ResetWriterState(pdev, nullptr, kXlPhaseDisableSurface);
    XLFont_ResetDeviceFonts(pdev, nullptr, 6);
}

BOOL DrvStartDoc(SURFOBJ* surface, LPWSTR documentName, DWORD jobId)
{
    PDEV* pdev = PdevOfSurface(surface);
    if (!pdev) {
        return FALSE;
    }
    std::memset(pdev->szDocName, 0, sizeof pdev->szDocName);
    if (documentName) {
        CopyWideCut(pdev->szDocName, kNameChars, documentName);
    }
    if (jobId) {
        pdev->dwJobNumber = jobId;
    }
    pdev->dwStartDocJobId = jobId;
    Pjl_LoadTemplates(pdev);
    return TRUE;
}

BOOL DrvStartPage(SURFOBJ* surface)
{
    PDEV* pdev = PdevOfSurface(surface);
    if (!pdev) {
        return FALSE;
    }
    ++pdev->nDocPages;
    ++pdev->nPageCount2;
    ++pdev->nPageCount3;
    XL_ResetWriterState(pdev, nullptr, kXlPhaseStartPage);
    XLFont_ResetDeviceFonts(pdev, nullptr, 4);
    if (pdev->bBanding) {
        return TRUE;
    }
    if (!StartJobAndPage(pdev)) {
        return FALSE;
    }
    SelectFirstBand(pdev, surface, nullptr);
    return TRUE;
}

BOOL DrvSendPage(SURFOBJ* surface)
{
    PDEV* pdev = PdevOfSurface(surface);
    if (!pdev) {
        return FALSE;
    }
    if (pdev->bBanding) {
        return TRUE;
    }
    if (pdev->nSurfaceKind == kSurfaceBitmap) {
        if (pdev->bandTable[pdev->iBand][5] & 1) {
            pdev->pSurfaceBits = surface->pvBits;
        }
        RECTL band{0, 0, pdev->bandSize[4], pdev->bandSize[5]};
        EngEraseSurface(surface, &band, 0xFFFFFFFF);
    }
    EndPageAndFlush(pdev);
    return TRUE;
}

BOOL DrvEndDoc(SURFOBJ* surface, FLONG flags)
{
    PDEV* pdev = PdevOfSurface(surface);
    if (!pdev) {
        return FALSE;
    }
    if (flags == ED_ABORTDOC) {
        pdev->dwJobFlags |= kJobWriteFailed;
    }
    pdev->dwJobNumber = 0;
    pdev->bySessionStarted = 0;
    if (pdev->dwJobFlags & kJobStarted) {
        Job_DocumentEnd(pdev);
        pdev->dwJobFlags &= ~kJobStarted;
    }
    PrnOut_Flush(pdev);
    // Output that failed on its way to the spooler leaves a truncated job: the spooler's job is
    // cancelled, so that it shows as not printed and its bytes never reach the printer. So is the
    // empty job of a form creation, whose page went into the form file. (An aborted document is the
    // application's own decision and goes through AbortDoc.)
    if (flags != ED_ABORTDOC && (pdev->dwJobFlags & (kJobWriteFailed | kJobFormOnly)) && pdev->dwStartDocJobId != 0) {
        SetJobW(pdev->hSpoolPrinter, pdev->dwStartDocJobId, 0, nullptr, JOB_CONTROL_CANCEL);
    }
    pdev->nDocPages = 0;
    pdev->nPageCount2 = 0;
    pdev->dwJobFlags = 0;
    pdev->wPageNumber = 0;
    // A later document on this PDEV decides its spooling afresh.
    pdev->bSpooling = 0;
    pdev->bPerPageFontRemoval = 0;
    XL_ResetWriterState(pdev, nullptr, kXlPhaseEndDoc);
    XLFont_ResetDeviceFonts(pdev, nullptr, 3);
    Pjl_FreeTemplates(pdev);
    return TRUE;
}

BOOL DrvStartBanding(SURFOBJ* surface, POINTL* origin)
{
    PDEV* pdev = PdevOfSurface(surface);
    if (!pdev) {
        return FALSE;
    }
    SelectFirstBand(pdev, surface, origin);
    return TRUE;
}

BOOL DrvNextBand(SURFOBJ* surface, POINTL* origin)
{
    PDEV* pdev = PdevOfSurface(surface);
    if (!pdev) {
        return FALSE;
    }
    if (pdev->iBand == 0 && !StartJobAndPage(pdev)) {
        return FALSE;
    }
    if (pdev->nSurfaceKind == kSurfaceBitmap) {
        if (pdev->bandTable[pdev->iBand][5] & 1) {
            pdev->pSurfaceBits = surface->pvBits;
        }
        RECTL band{0, 0, pdev->bandSize[4], pdev->bandSize[5]};
        EngEraseSurface(surface, &band, 0xFFFFFFFF);
    }
    const LONG next = pdev->iBand + 1;
    if (next >= pdev->nBands) {
        EndPageAndFlush(pdev);
        pdev->iBand = 0;
        if (origin) {
            origin->x = -1;
            origin->y = -1;
        }
        return TRUE;
    }
    pdev->iBand = next;
    pdev->ptBandOrigin[0] = pdev->bandTable[next][0];
    pdev->ptBandOrigin[1] = pdev->bandTable[next][1];
    if (origin) {
        origin->x = pdev->ptBandOrigin[0];
        origin->y = pdev->ptBandOrigin[1];
    }
    return TRUE;
}
