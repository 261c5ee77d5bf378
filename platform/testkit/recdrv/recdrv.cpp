// RECDRV.DLL: the recording test driver (see testkit/recdrv.h).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "testkit/recdrv.h"
#include "winplat/devmode.h"
#include "winplat/spooler.h"

namespace {

struct Pdev {
    ULONG serial = 0;
    HANDLE printer = nullptr;
    HDEV hdev = nullptr;
    HSURF surface = nullptr;
    HPALETTE palette = nullptr;
    ULONG pages = 0;
    FD_GLYPHSET* glyphSet = nullptr;  // "Rec Roman"'s, made at the first DrvQueryFontTree
};

RECDRV_OPTIONS Defaults()
{
    RECDRV_OPTIONS o{};
    o.hooks = HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT | HOOK_PAINT | HOOK_STROKEPATH | HOOK_FILLPATH |
              HOOK_STROKEANDFILLPATH | HOOK_LINETO | HOOK_COPYBITS | HOOK_STRETCHBLTROP | HOOK_GRADIENTFILL;
    o.format = BMF_24BPP;
    o.palette = PAL_RGB;
    o.width = 200;
    o.height = 150;
    o.dpi = 100;
    o.graphicsCaps = GCAPS_BEZIERS | GCAPS_ALTERNATEFILL | GCAPS_WINDINGFILL | GCAPS_OPAQUERECT;
    o.failIndex = INDEX_LAST;
    o.realizeBrushes = TRUE;
    return o;
}

struct State {
    std::recursive_mutex lock;
    std::vector<std::string> log;
    RECDRV_OPTIONS options = Defaults();
    RECDRV_HOOK hook = nullptr;
    void* context = nullptr;
    ULONG serial = 0;
    LONG live = 0;
};

State& S()
{
    static State s;  // goes with the module
    return s;
}

void Log(const std::string& line)
{
    std::lock_guard<std::recursive_mutex> g(S().lock);
    S().log.push_back(line);
}

ULONG Serial(DHPDEV d) { return d ? reinterpret_cast<Pdev*>(d)->serial : 0; }

ULONG SerialOf(SURFOBJ* pso) { return pso ? Serial(pso->dhpdev) : 0; }

std::string Narrow(LPCWSTR s)
{
    std::string out;
    for (; s && *s; ++s) {
        out += *s < 0x80 ? static_cast<char>(*s) : '?';
    }
    return out;
}

// Runs the hook; the result is the default answer unless the index is the one to fail.
LONG_PTR Finish(RECDRV_CALL& c, LONG_PTR ok)
{
    c.result = S().options.failIndex == c.index ? 0 : ok;
    if (S().hook) {
        S().hook(S().context, &c);
    }
    if (!c.result) {
        SetLastError(ERROR_GEN_FAILURE);
    }
    return c.result;
}

BOOL Drawing(const char* name, RECDRV_CALL& c)
{
    Log(std::string(name) + " " + std::to_string(SerialOf(c.pso)));
    return static_cast<BOOL>(Finish(c, TRUE));
}

// The record of a call that draws a path: what DrvStrokePath, DrvFillPath and DrvStrokeAndFillPath
// have alike.
RECDRV_CALL PathCall(ULONG index, SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* brushOrg, MIX mix)
{
    RECDRV_CALL c{};
    c.index = index;
    c.pso = pso;
    c.ppo = ppo;
    c.pco = pco;
    c.pbo = pbo;
    c.pptlBrush = brushOrg;
    c.mix = mix;
    return c;
}

// The record of a call that moves pixels from a surface to another: what DrvBitBlt, DrvCopyBits,
// DrvStretchBlt and DrvStretchBltROP have alike.
RECDRV_CALL BltCall(ULONG index, SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                    RECTL* dstRect)
{
    RECDRV_CALL c{};
    c.index = index;
    c.pso = dst;
    c.psoSrc = src;
    c.psoMask = mask;
    c.pco = pco;
    c.pxlo = pxlo;
    c.prclDst = dstRect;
    return c;
}

void WriteJob(Pdev* p, const std::string& text)
{
    if (!S().options.writeJob || !p) {
        return;
    }
    DWORD written = 0;
    WritePrinter(p->printer, const_cast<char*>(text.data()), static_cast<DWORD>(text.size()), &written);
}

Pdev* PdevOf(SURFOBJ* pso) { return pso ? reinterpret_cast<Pdev*>(pso->dhpdev) : nullptr; }

// ---------------------------------------------------------------- the PDEV and the surface

DHPDEV DrvEnablePDEV(DEVMODEW* pdm, LPWSTR, ULONG cPat, HSURF* phsurfPatterns, ULONG cjCaps, ULONG* pdevcaps,
                     ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev, LPWSTR, HANDLE hDriver)
{
    const RECDRV_OPTIONS& o = S().options;
    ULONG serial = ++S().serial;
    Log("DrvEnablePDEV " + std::to_string(serial) + " " + std::to_string(cjCaps) + " " + std::to_string(cjDevInfo));
    RECDRV_CALL c{};
    c.index = INDEX_DrvEnablePDEV;
    c.pvIn = pdm;
    c.cjIn = pdm ? pdm->dmSize + pdm->dmDriverExtra : 0;
    c.pvOut = hDriver;
    if (!Finish(c, TRUE)) {
        return nullptr;
    }
    auto* p = new Pdev;
    p->serial = serial;
    p->printer = hDriver;
    p->hdev = hdev;
    p->palette = EngCreatePalette(o.palette, 0, nullptr, 0, 0, 0);
    GDIINFO gi{};
    gi.ulVersion = GDI_DRIVER_VERSION;
    gi.ulTechnology = DT_RASPRINTER;
    const LONG dpiY = o.dpiY ? o.dpiY : o.dpi;
    gi.ulHorzSize = static_cast<ULONG>(o.width * 254 / (o.dpi * 10));
    gi.ulVertSize = static_cast<ULONG>(o.height * 254 / (dpiY * 10));
    gi.ulHorzRes = static_cast<ULONG>(o.width);
    gi.ulVertRes = static_cast<ULONG>(o.height);
    gi.cBitsPixel = o.format == BMF_32BPP ? 32 : o.format == BMF_8BPP ? 8 : 24;
    gi.cPlanes = 1;
    gi.ulNumColors = 0xFFFFFFFF;
    gi.ulLogPixelsX = static_cast<ULONG>(o.dpi);
    gi.ulLogPixelsY = static_cast<ULONG>(dpiY);
    gi.flTextCaps = TC_RA_ABLE;
    gi.ulAspectX = static_cast<ULONG>(dpiY);  // a pixel's relative width and height
    gi.ulAspectY = static_cast<ULONG>(o.dpi);
    gi.ulAspectXY = static_cast<ULONG>(std::lround(std::hypot(double(o.dpi), double(dpiY))));
    gi.xStyleStep = gi.yStyleStep = 1;
    gi.denStyleStep = o.dpi / 50;
    gi.szlPhysSize = SIZEL{o.width + 20, o.height + 20};
    gi.ptlPhysOffset = POINTL{10, 10};
    gi.ulHTOutputFormat = HT_FORMAT_24BPP;
    DEVINFO di{};
    di.flGraphicsCaps = o.graphicsCaps;
    di.iDitherFormat = o.format;
    di.hpalDefault = p->palette;
    di.cFonts = std::min<ULONG>(o.deviceFonts, 2);
    std::memset(pdevcaps, 0, cjCaps);
    std::memcpy(pdevcaps, &gi, std::min<size_t>(cjCaps, sizeof gi));
    std::memset(pdi, 0, cjDevInfo);
    std::memcpy(pdi, &di, std::min<size_t>(cjDevInfo, sizeof di));
    for (ULONG i = 0; phsurfPatterns && i < cPat; ++i) {
        phsurfPatterns[i] = nullptr;
    }
    ++S().live;
    return reinterpret_cast<DHPDEV>(p);
}

void DrvCompletePDEV(DHPDEV dhpdev, HDEV hdev)
{
    Log("DrvCompletePDEV " + std::to_string(Serial(dhpdev)));
    reinterpret_cast<Pdev*>(dhpdev)->hdev = hdev;
    RECDRV_CALL c{};
    c.index = INDEX_DrvCompletePDEV;
    Finish(c, TRUE);
}

void DrvDisablePDEV(DHPDEV dhpdev)
{
    Log("DrvDisablePDEV " + std::to_string(Serial(dhpdev)));
    auto* p = reinterpret_cast<Pdev*>(dhpdev);
    RECDRV_CALL c{};
    c.index = INDEX_DrvDisablePDEV;
    Finish(c, TRUE);
    EngDeletePalette(p->palette);
    if (p->glyphSet) {
        EngFreeMem(p->glyphSet);
    }
    delete p;
    --S().live;
}

BOOL DrvResetPDEV(DHPDEV oldPdev, DHPDEV newPdev)
{
    Log("DrvResetPDEV " + std::to_string(Serial(oldPdev)) + " " + std::to_string(Serial(newPdev)));
    RECDRV_CALL c{};
    c.index = INDEX_DrvResetPDEV;
    return static_cast<BOOL>(Finish(c, TRUE));
}

HSURF DrvEnableSurface(DHPDEV dhpdev)
{
    auto* p = reinterpret_cast<Pdev*>(dhpdev);
    const RECDRV_OPTIONS& o = S().options;
    Log("DrvEnableSurface " + std::to_string(p->serial));
    RECDRV_CALL c{};
    c.index = INDEX_DrvEnableSurface;
    if (!Finish(c, TRUE)) {
        return nullptr;
    }
    SIZEL size{o.width, o.height};
    HSURF h = o.deviceSurface ? EngCreateDeviceSurface(reinterpret_cast<DHSURF>(p), size, o.format)
                              : reinterpret_cast<HSURF>(EngCreateBitmap(size, 0, o.format, BMF_TOPDOWN, nullptr));
    if (!h || !EngAssociateSurface(h, p->hdev, o.hooks)) {
        if (h) {
            EngDeleteSurface(h);
        }
        return nullptr;
    }
    p->surface = h;
    return h;
}

void DrvDisableSurface(DHPDEV dhpdev)
{
    auto* p = reinterpret_cast<Pdev*>(dhpdev);
    Log("DrvDisableSurface " + std::to_string(p->serial));
    RECDRV_CALL c{};
    c.index = INDEX_DrvDisableSurface;
    Finish(c, TRUE);
    EngDeleteSurface(p->surface);
    p->surface = nullptr;
}

// ---------------------------------------------------------------- the job

BOOL DrvStartDoc(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId)
{
    Log("DrvStartDoc " + std::to_string(SerialOf(pso)) + " " + Narrow(pwszDocName) + " " + std::to_string(dwJobId));
    RECDRV_CALL c{};
    c.index = INDEX_DrvStartDoc;
    c.pso = pso;
    BOOL ok = static_cast<BOOL>(Finish(c, TRUE));
    if (ok) {
        WriteJob(PdevOf(pso), "start " + Narrow(pwszDocName) + "\n");
    }
    return ok;
}

BOOL DrvStartPage(SURFOBJ* pso)
{
    Log("DrvStartPage " + std::to_string(SerialOf(pso)));
    RECDRV_CALL c{};
    c.index = INDEX_DrvStartPage;
    c.pso = pso;
    return static_cast<BOOL>(Finish(c, TRUE));
}

BOOL DrvSendPage(SURFOBJ* pso)
{
    Log("DrvSendPage " + std::to_string(SerialOf(pso)));
    RECDRV_CALL c{};
    c.index = INDEX_DrvSendPage;
    c.pso = pso;
    BOOL ok = static_cast<BOOL>(Finish(c, TRUE));
    if (ok && PdevOf(pso)) {
        WriteJob(PdevOf(pso), "page " + std::to_string(++PdevOf(pso)->pages) + "\n");
    }
    return ok;
}

BOOL DrvEndDoc(SURFOBJ* pso, FLONG fl)
{
    Log("DrvEndDoc " + std::to_string(SerialOf(pso)) + " " + std::to_string(fl));
    RECDRV_CALL c{};
    c.index = INDEX_DrvEndDoc;
    c.pso = pso;
    c.flOptions = fl;
    BOOL ok = static_cast<BOOL>(Finish(c, TRUE));
    if (ok && !(fl & ED_ABORTDOC)) {
        WriteJob(PdevOf(pso), "end\n");
    }
    return ok;
}

ULONG DrvEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut)
{
    Log("DrvEscape " + std::to_string(SerialOf(pso)) + " " + std::to_string(iEsc));
    RECDRV_CALL c{};
    c.index = INDEX_DrvEscape;
    c.pso = pso;
    c.iEsc = static_cast<int>(iEsc);
    c.cjIn = cjIn;
    c.pvIn = pvIn;
    c.cjOut = cjOut;
    c.pvOut = pvOut;
    LONG_PTR answer = 0;
    if (iEsc == RECDRV_ESC_ECHO) {
        ULONG n = std::min(cjIn, cjOut);
        if (n) {
            std::memcpy(pvOut, pvIn, n);
        }
        answer = static_cast<LONG_PTR>(n) + 1;
    } else if (iEsc == QUERYESCSUPPORT && pvIn && cjIn >= sizeof(int)) {
        int asked = 0;
        std::memcpy(&asked, pvIn, sizeof asked);
        answer = asked == RECDRV_ESC_ECHO ? 1 : 0;
    }
    c.result = answer;
    if (S().hook) {
        S().hook(S().context, &c);
    }
    return static_cast<ULONG>(c.result);
}

// ---------------------------------------------------------------- brushes and fonts

// What RECDRV keeps of a realised brush.
struct RealBrush {
    ULONG hatch;
    SIZEL size;
    ULONG format;
    ULONG colors[2];
};

BOOL DrvRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ* psoMask, XLATEOBJ* pxlo,
                     ULONG iHatch)
{
    Log("DrvRealizeBrush " + std::to_string(SerialOf(psoTarget)) + " " + std::to_string(iHatch));
    RECDRV_CALL c{};
    c.index = INDEX_DrvRealizeBrush;
    c.pso = psoTarget;
    c.psoSrc = psoPattern;
    c.psoMask = psoMask;
    c.pbo = pbo;
    c.pxlo = pxlo;
    c.flOptions = iHatch;
    if (!Finish(c, S().options.realizeBrushes)) {
        return FALSE;
    }
    auto* rb = static_cast<RealBrush*>(BRUSHOBJ_pvAllocRbrush(pbo, sizeof(RealBrush)));
    if (!rb) {
        return FALSE;
    }
    rb->hatch = iHatch;
    rb->size = psoPattern ? psoPattern->sizlBitmap : SIZEL{0, 0};
    rb->format = psoPattern ? psoPattern->iBitmapFormat : 0;
    rb->colors[0] = XLATEOBJ_iXlate(pxlo, 0);
    rb->colors[1] = XLATEOBJ_iXlate(pxlo, 1);
    return TRUE;
}

ULONG DrvGetGlyphMode(DHPDEV dhpdev, FONTOBJ* pfo)
{
    Log("DrvGetGlyphMode " + std::to_string(Serial(dhpdev)));
    RECDRV_CALL c{};
    c.index = INDEX_DrvGetGlyphMode;
    c.pfo = pfo;
    return static_cast<ULONG>(Finish(c, FO_GLYPHBITS));
}

void DrvDestroyFont(FONTOBJ* pfo)
{
    Log("DrvDestroyFont");
    RECDRV_CALL c{};
    c.index = INDEX_DrvDestroyFont;
    c.pfo = pfo;
    Finish(c, TRUE);
}

// ---------------------------------------------------------------- device fonts

struct DeviceFont {
    const char16_t* family;
    BYTE pitchFamily;
    LONG Advance(HGLYPH hg) const { return pitchFamily & FIXED_PITCH ? 600 : hg == 0x20 ? 400 : 400 + 100 * (hg % 4); }
};
const DeviceFont kDeviceFonts[] = {{u"Rec Roman", VARIABLE_PITCH | FF_ROMAN}, {u"Arial", FIXED_PITCH | FF_SWISS}};

// IFIMETRICS and the family name after it, one a face, made once.
struct IfiBlock {
    IFIMETRICS ifi;
    char16_t names[32];
};

IFIMETRICS* DeviceIfi(ULONG iFace)
{
    static IfiBlock blocks[2];
    IfiBlock& b = blocks[iFace - 1];
    const DeviceFont& f = kDeviceFonts[iFace - 1];
    b = IfiBlock{};
    IFIMETRICS& m = b.ifi;
    m.cjThis = sizeof b;
    m.dpwszFamilyName = m.dpwszStyleName = m.dpwszFaceName = m.dpwszUniqueName = offsetof(IfiBlock, names);
    std::copy(f.family, f.family + std::char_traits<char16_t>::length(f.family), b.names);
    m.jWinCharSet = ANSI_CHARSET;
    m.jWinPitchAndFamily = f.pitchFamily;
    m.usWinWeight = FW_NORMAL;
    m.flInfo = FM_INFO_TECH_OUTLINE_NOT_TRUETYPE | FM_INFO_ARB_XFORMS | FM_INFO_RIGHT_HANDED;
    m.fsSelection = FM_SEL_REGULAR;
    m.fwdUnitsPerEm = 1000;
    m.fwdWinAscender = m.fwdMacAscender = m.fwdTypoAscender = 800;
    m.fwdWinDescender = 200;
    m.fwdMacDescender = m.fwdTypoDescender = -200;
    m.fwdAveCharWidth = f.pitchFamily & FIXED_PITCH ? 600 : 500;
    m.fwdMaxCharInc = f.pitchFamily & FIXED_PITCH ? 600 : 700;
    m.chFirstChar = 0x20;
    m.chLastChar = 0xFF;
    m.chDefaultChar = 0x20;
    m.chBreakChar = 0x20;
    m.wcFirstChar = 0x20;
    m.wcLastChar = 0xFF;
    m.wcDefaultChar = 0x20;
    m.wcBreakChar = 0x20;
    m.ptlBaseline = POINTL{1, 0};
    m.ptlAspect = POINTL{1, 1};
    m.ptlCaret = POINTL{0, 1};
    m.rclFontBox = RECTL{0, 800, 700, -200};
    return &m;
}

bool ValidFace(ULONG iFace) { return iFace >= 1 && iFace <= std::min<ULONG>(S().options.deviceFonts, 2); }

PIFIMETRICS DrvQueryFont(DHPDEV dhpdev, ULONG_PTR, ULONG iFace, ULONG_PTR* pid)
{
    Log("DrvQueryFont " + std::to_string(Serial(dhpdev)) + " " + std::to_string(iFace));
    if (pid) {
        *pid = 0;
    }
    RECDRV_CALL c{};
    c.index = INDEX_DrvQueryFont;
    c.flOptions = iFace;
    if (!Finish(c, TRUE) || !ValidFace(iFace)) {
        return nullptr;
    }
    return DeviceIfi(iFace);
}

PVOID DrvQueryFontTree(DHPDEV dhpdev, ULONG_PTR, ULONG iFace, ULONG iMode, ULONG_PTR* pid)
{
    Log("DrvQueryFontTree " + std::to_string(Serial(dhpdev)) + " " + std::to_string(iFace) + " " +
        std::to_string(iMode));
    if (pid) {
        *pid = 0;
    }
    RECDRV_CALL c{};
    c.index = INDEX_DrvQueryFontTree;
    c.flOptions = iMode;
    if (!Finish(c, TRUE) || iFace != 1 || !ValidFace(iFace) || iMode != QFT_GLYPHSET) {
        return nullptr;
    }
    auto* p = reinterpret_cast<Pdev*>(dhpdev);
    if (!p->glyphSet) {
        p->glyphSet = EngComputeGlyphSet(1252, 0x20, 0xE0);
    }
    return p->glyphSet;
}

LONG Length(XFORMOBJ* pxo, ULONG mode, LONG x, LONG y)
{
    POINTL in{x, y}, out{};
    if (!XFORMOBJ_bApplyXform(pxo, mode, 1, &in, &out)) {
        return 0;
    }
    return static_cast<LONG>(std::lround(std::hypot(double(out.x), double(out.y))));
}

LONG DrvQueryFontData(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH hg, GLYPHDATA* pgd, PVOID pv, ULONG)
{
    const ULONG iFace = pfo ? pfo->iFace : 0;
    Log("DrvQueryFontData " + std::to_string(Serial(dhpdev)) + " " + std::to_string(iFace) + " " +
        std::to_string(iMode));
    RECDRV_CALL c{};
    c.index = INDEX_DrvQueryFontData;
    c.pfo = pfo;
    c.flOptions = iMode;
    XFORMOBJ* pxo = pfo ? FONTOBJ_pxoGetXform(pfo) : nullptr;
    if (!Finish(c, TRUE) || !ValidFace(iFace) || !pxo) {
        return static_cast<LONG>(FD_ERROR);
    }
    const DeviceFont& f = kDeviceFonts[iFace - 1];
    if (iMode == QFD_GLYPHANDBITMAP && pgd) {
        *pgd = GLYPHDATA{};
        pgd->hg = hg;
        pgd->fxD = pgd->fxAB = Length(pxo, XF_LTOFX, f.Advance(hg), 0);
        return 0;
    }
    if (iMode == QFD_MAXEXTENTS && pv) {
        auto* dm = static_cast<FD_DEVICEMETRICS*>(pv);
        *dm = FD_DEVICEMETRICS{};
        dm->fxMaxAscender = Length(pxo, XF_LTOFX, 0, 800);
        dm->fxMaxDescender = Length(pxo, XF_LTOFX, 0, 200);
        dm->cxMax = static_cast<ULONG>(Length(pxo, XF_LTOL, f.pitchFamily & FIXED_PITCH ? 600 : 700, 0));
        return sizeof(FD_DEVICEMETRICS);
    }
    return static_cast<LONG>(FD_ERROR);
}

// ---------------------------------------------------------------- drawing

BOOL DrvStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                   LINEATTRS* pla, MIX mix)
{
    RECDRV_CALL c = PathCall(INDEX_DrvStrokePath, pso, ppo, pco, pbo, pptlBrushOrg, mix);
    c.pxo = pxo;
    c.pla = pla;
    return Drawing("DrvStrokePath", c);
}

BOOL DrvFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                 FLONG flOptions)
{
    RECDRV_CALL c = PathCall(INDEX_DrvFillPath, pso, ppo, pco, pbo, pptlBrushOrg, mix);
    c.flOptions = flOptions;
    return Drawing("DrvFillPath", c);
}

BOOL DrvStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke, LINEATTRS* pla,
                          BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill, FLONG flOptions)
{
    RECDRV_CALL c = PathCall(INDEX_DrvStrokeAndFillPath, pso, ppo, pco, pboStroke, pptlBrushOrg, mixFill);
    c.pxo = pxo;
    c.pla = pla;
    c.pbo2 = pboFill;
    c.flOptions = flOptions;
    return Drawing("DrvStrokeAndFillPath", c);
}

BOOL DrvLineTo(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2, RECTL* prclBounds,
               MIX mix)
{
    RECDRV_CALL c{};
    c.index = INDEX_DrvLineTo;
    c.pso = pso;
    c.pco = pco;
    c.pbo = pbo;
    c.x1 = x1;
    c.y1 = y1;
    c.x2 = x2;
    c.y2 = y2;
    c.prclDst = prclBounds;
    c.mix = mix;
    return Drawing("DrvLineTo", c);
}

BOOL DrvPaint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix)
{
    RECDRV_CALL c{};
    c.index = INDEX_DrvPaint;
    c.pso = pso;
    c.pco = pco;
    c.pbo = pbo;
    c.pptlBrush = pptlBrushOrg;
    c.mix = mix;
    return Drawing("DrvPaint", c);
}

BOOL DrvBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg,
               POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4)
{
    RECDRV_CALL c = BltCall(INDEX_DrvBitBlt, psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg);
    c.pptlSrc = pptlSrc;
    (void)pptlMask;
    c.pbo = pbo;
    c.pptlBrush = pptlBrush;
    c.mix = rop4;
    return Drawing("DrvBitBlt", c);
}

BOOL DrvCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest, POINTL* pptlSrc)
{
    RECDRV_CALL c = BltCall(INDEX_DrvCopyBits, psoDest, psoSrc, nullptr, pco, pxlo, prclDest);
    c.pptlSrc = pptlSrc;
    // Reading from its own surface: the driver answers with white, as a printer would.
    if (psoSrc && psoSrc->iType == STYPE_DEVICE && psoDest && psoDest->iType == STYPE_BITMAP) {
        Log("DrvCopyBits " + std::to_string(SerialOf(psoSrc)));
        BOOL ok = static_cast<BOOL>(Finish(c, TRUE));
        return ok && EngEraseSurface(psoDest, prclDest, 0xFFFFFF);
    }
    return Drawing("DrvCopyBits", c);
}

BOOL DrvStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, COLORADJUSTMENT*,
                   POINTL*, RECTL* prclDest, RECTL* prclSrc, POINTL*, ULONG iMode)
{
    RECDRV_CALL c = BltCall(INDEX_DrvStretchBlt, psoDest, psoSrc, psoMask, pco, pxlo, prclDest);
    c.prclSrc = prclSrc;
    c.flOptions = iMode;
    return Drawing("DrvStretchBlt", c);
}

BOOL DrvStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                      COLORADJUSTMENT*, POINTL*, RECTL* prclDest, RECTL* prclSrc, POINTL*, ULONG iMode, BRUSHOBJ* pbo,
                      DWORD rop4)
{
    RECDRV_CALL c = BltCall(INDEX_DrvStretchBltROP, psoDest, psoSrc, psoMask, pco, pxlo, prclDest);
    c.prclSrc = prclSrc;
    c.flOptions = iMode;
    c.pbo = pbo;
    c.mix = rop4;
    return Drawing("DrvStretchBltROP", c);
}

BOOL DrvGradientFill(SURFOBJ* psoDest, CLIPOBJ* pco, XLATEOBJ* pxlo, TRIVERTEX* pVertex, ULONG nVertex, PVOID pMesh,
                     ULONG nMesh, RECTL* prclExtents, POINTL*, ULONG ulMode)
{
    RECDRV_CALL c{};
    c.index = INDEX_DrvGradientFill;
    c.pso = psoDest;
    c.pco = pco;
    c.pxlo = pxlo;
    c.pVertex = pVertex;
    c.nVertex = nVertex;
    c.pMesh = pMesh;
    c.nMesh = nMesh;
    c.prclDst = prclExtents;
    c.flOptions = ulMode;
    return Drawing("DrvGradientFill", c);
}

BOOL DrvTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix)
{
    RECDRV_CALL c{};
    c.index = INDEX_DrvTextOut;
    c.pso = pso;
    c.pstro = pstro;
    c.pfo = pfo;
    c.pco = pco;
    c.prclExtra = prclExtra;
    c.prclOpaque = prclOpaque;
    c.pbo = pboFore;
    c.pbo2 = pboOpaque;
    c.pptlBrush = pptlOrg;
    c.mix = mix;
    return Drawing("DrvTextOut", c);
}

#define ROW(name)                                                                                                      \
    {                                                                                                                  \
        INDEX_##name, reinterpret_cast<PFN>(name)                                                                      \
    }
const DRVFN kTable[] = {
    ROW(DrvEnablePDEV),        ROW(DrvCompletePDEV),   ROW(DrvDisablePDEV),   ROW(DrvResetPDEV),
    ROW(DrvEnableSurface),     ROW(DrvDisableSurface), ROW(DrvStartDoc),      ROW(DrvStartPage),
    ROW(DrvSendPage),          ROW(DrvEndDoc),         ROW(DrvEscape),        ROW(DrvRealizeBrush),
    ROW(DrvGetGlyphMode),      ROW(DrvDestroyFont),    ROW(DrvStrokePath),    ROW(DrvFillPath),
    ROW(DrvStrokeAndFillPath), ROW(DrvLineTo),         ROW(DrvPaint),         ROW(DrvBitBlt),
    ROW(DrvCopyBits),          ROW(DrvStretchBlt),     ROW(DrvStretchBltROP), ROW(DrvGradientFill),
    ROW(DrvTextOut),           ROW(DrvQueryFont),      ROW(DrvQueryFontTree), ROW(DrvQueryFontData),
};
#undef ROW
constexpr ULONG kRows = sizeof kTable / sizeof kTable[0];

const char* const kEventNames[] = {
    "",          "CREATEDCPRE", "CREATEDCPOST", "RESETDCPRE", "RESETDCPOST", "STARTDOCPRE",  "STARTPAGE",  "ENDPAGE",
    "ENDDOCPRE", "ABORTDOC",    "DELETEDC",     "ESCAPE",     "ENDDOCPOST",  "STARTDOCPOST", "QUERYFILTER"};

}  // namespace

DLLEXPORT BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

DLLEXPORT ULONG QueryFunctionTblPtr(DRVFN* table, ULONG count)
{
    if (!table) {
        return kRows;
    }
    if (count < kRows) {
        SetLastError(ERROR_BAD_DRIVER_LEVEL);
        return 0;
    }
    std::memcpy(table, kTable, sizeof kTable);
    return kRows;
}

DLLEXPORT int DrvDocumentEvent(HANDLE hPrinter, HDC hdc, int iEsc, ULONG cbIn, PVOID pvIn, ULONG cbOut, PVOID pvOut)
{
    (void)hPrinter;
    const bool known = iEsc > 0 && iEsc < static_cast<int>(sizeof kEventNames / sizeof kEventNames[0]);
    Log(std::string("Event ") + (known ? kEventNames[iEsc] : std::to_string(iEsc).c_str()));
    RECDRV_CALL c{};
    c.index = RECDRV_EVENT;
    c.iEsc = iEsc;
    c.hdc = hdc;
    c.cjIn = cbIn;
    c.pvIn = pvIn;
    c.cjOut = cbOut;
    c.pvOut = pvOut;
    c.result = iEsc == DOCUMENTEVENT_QUERYFILTER ? DOCUMENTEVENT_UNSUPPORTED
               : S().options.failEvent == iEsc   ? DOCUMENTEVENT_FAILURE
                                                 : DOCUMENTEVENT_SUCCESS;
    if (S().hook) {
        S().hook(S().context, &c);
    }
    return static_cast<int>(c.result);
}

DLLEXPORT void RecDrv_Reset()
{
    std::lock_guard<std::recursive_mutex> g(S().lock);
    S().log.clear();
    S().options = Defaults();
    S().hook = nullptr;
    S().context = nullptr;
}

DLLEXPORT void RecDrv_SetOptions(const RECDRV_OPTIONS* options)
{
    if (options) {
        S().options = *options;
    }
}

DLLEXPORT void RecDrv_GetOptions(RECDRV_OPTIONS* options)
{
    if (options) {
        *options = S().options;
    }
}

DLLEXPORT void RecDrv_SetHook(RECDRV_HOOK hook, void* context)
{
    S().hook = hook;
    S().context = context;
}

DLLEXPORT ULONG RecDrv_LogCount()
{
    std::lock_guard<std::recursive_mutex> g(S().lock);
    return static_cast<ULONG>(S().log.size());
}

DLLEXPORT const char* RecDrv_LogLine(ULONG index)
{
    std::lock_guard<std::recursive_mutex> g(S().lock);
    return index < S().log.size() ? S().log[index].c_str() : nullptr;
}

DLLEXPORT LONG RecDrv_LivePdevs() { return S().live; }
