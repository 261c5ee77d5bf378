// The recording test driver: one module (RECDRV.DLL in the test driver folder) that is both a
// printer graphics DLL (it exports QueryFunctionTblPtr) and a printer interface DLL (it exports
// DrvDocumentEvent). It records every DDI call and document event it receives as a line of text,
// hands each call with its engine objects to a test's hook while the objects are alive, and does
// what a simple driver does: a PDEV with a palette, a surface (an engine bitmap or a surface of
// its own), brushes realised with BRUSHOBJ_pvAllocRbrush, and job bytes through WritePrinter.
//
// Log lines: "DrvEnablePDEV <pdev> <GDIINFO size> <DEVINFO size>", "DrvCompletePDEV <pdev>",
// "DrvEnableSurface <pdev>", "DrvStartDoc <pdev> <document> <job id>", "DrvStartPage <pdev>",
// "DrvSendPage <pdev>", "DrvEndDoc <pdev> <flags>", "DrvResetPDEV <old> <new>",
// "DrvDisableSurface <pdev>", "DrvDisablePDEV <pdev>", "DrvEscape <pdev> <code>",
// "DrvRealizeBrush <pdev> <iHatch>", "DrvGetGlyphMode <pdev>", "DrvDestroyFont",
// "DrvQueryFont <pdev> <iFace>", "DrvQueryFontTree <pdev> <iFace> <iMode>",
// "DrvQueryFontData <pdev> <iFace> <iMode>" (one line a call, whatever the glyph), a drawing call's
// name and its PDEV ("DrvFillPath 1"), and "Event <name>" for the document events
// ("Event STARTDOCPRE"). PDEVs are numbered from 1 in the order they are made.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "winplat/winddi.h"

#define RECDRV_FILE u"RECDRV.DLL"
// A configuration DLL without DrvDocumentEvent, beside RECDRV.DLL.
#define RECDRV_PLAIN_UI_FILE u"RECPLAIN.DLL"
// The escape RECDRV echoes: DrvEscape copies the input to the output and answers the bytes copied + 1.
#define RECDRV_ESC_ECHO 0x7000
// RECDRV_CALL.index of a document event.
#define RECDRV_EVENT 0x1000

typedef struct RECDRV_OPTIONS {
    FLONG hooks;          // HOOK_* of the surface; default every drawing call
    BOOL deviceSurface;   // EngCreateDeviceSurface instead of an engine bitmap; default FALSE
    ULONG format;         // BMF_* of the surface; default BMF_24BPP
    ULONG palette;        // PAL_RGB or PAL_BGR; default PAL_RGB
    LONG width, height;   // the page in pixels; default 200 x 150
    LONG dpi;             // default 100
    FLONG graphicsCaps;   // DEVINFO flGraphicsCaps; default Béziers, both fill modes, opaque rectangles
    ULONG failIndex;      // the INDEX_Drv* that fails (FALSE or NULL); default none (INDEX_LAST)
    BOOL writeJob;        // writes a line with WritePrinter at StartDoc, each page and EndDoc; default FALSE
    BOOL realizeBrushes;  // DrvRealizeBrush realises (else it refuses); default TRUE
    int failEvent;        // the document event answered DOCUMENTEVENT_FAILURE; default none (0)
    LONG dpiY;            // the vertical resolution when not 0 (then `dpi` is the horizontal one); default 0
    ULONG deviceFonts;    // DEVINFO.cFonts: how many of RECDRV's device fonts it offers (at most 2); default 0
} RECDRV_OPTIONS;

// RECDRV's device fonts, 1000 units per em, ascender 800, descender 200, no leading:
// face 1 "Rec Roman", proportional, ANSI: a character's advance is 400 + 100 x (code mod 4)
//   units (a blank 400); its glyph set is code page 1252's codes 0x20..0xFF (DrvQueryFontTree).
// face 2 "Arial", fixed pitch, ANSI: every advance 600 units; no glyph set (the handle is the
//   character).
// DrvQueryFontData answers QFD_GLYPHANDBITMAP (fxD: the advance through the font's transform) and
// QFD_MAXEXTENTS (the ascender, descender and widest advance through it), FD_ERROR otherwise.

// One call, as the hook sees it. Unused members are null or 0.
typedef struct RECDRV_CALL {
    ULONG index;  // INDEX_Drv*, or RECDRV_EVENT
    SURFOBJ* pso;
    SURFOBJ* psoSrc;
    SURFOBJ* psoMask;
    PATHOBJ* ppo;
    CLIPOBJ* pco;
    XLATEOBJ* pxlo;
    XFORMOBJ* pxo;
    BRUSHOBJ* pbo;   // the brush; the stroke brush of DrvStrokeAndFillPath; the text's brush
    BRUSHOBJ* pbo2;  // the fill brush of DrvStrokeAndFillPath; the opaque brush of DrvTextOut
    LINEATTRS* pla;
    STROBJ* pstro;
    FONTOBJ* pfo;
    RECTL* prclDst;
    RECTL* prclSrc;
    RECTL* prclExtra;
    RECTL* prclOpaque;
    POINTL* pptlSrc;
    POINTL* pptlBrush;
    ULONG mix;            // MIX or ROP4
    ULONG flOptions;      // fill options, EndDoc flags, iMode of stretching and gradients, iHatch
    LONG x1, y1, x2, y2;  // DrvLineTo
    TRIVERTEX* pVertex;
    ULONG nVertex;
    PVOID pMesh;
    ULONG nMesh;
    int iEsc;  // the event or escape code
    ULONG cjIn;
    PVOID pvIn;  // DrvEnablePDEV: the DEVMODE (pvOut: the spooler handle)
    ULONG cjOut;
    PVOID pvOut;
    HDC hdc;
    LONG_PTR result;  // the driver's answer; the hook may change it
} RECDRV_CALL;

typedef void (*RECDRV_HOOK)(void* context, RECDRV_CALL* call);

// Exports of RECDRV.DLL besides the driver's own.
typedef void (*PFN_RecDrv_Reset)();  // log cleared, default options, no hook
typedef void (*PFN_RecDrv_SetOptions)(const RECDRV_OPTIONS* options);
typedef void (*PFN_RecDrv_GetOptions)(RECDRV_OPTIONS* options);
typedef void (*PFN_RecDrv_SetHook)(RECDRV_HOOK hook, void* context);
typedef ULONG (*PFN_RecDrv_LogCount)();
typedef const char* (*PFN_RecDrv_LogLine)(ULONG index);
typedef LONG (*PFN_RecDrv_LivePdevs)();  // PDEVs enabled and not yet disabled

namespace testkit {

// The folder of the test drivers (POSIX) and a file in it in Windows form.
std::string TestDriverDir();
std::u16string TestDriverFileW(const std::u16string& fileName);

// The loaded recording driver of this process. Reset() on construction and destruction.
class RecordingDriver {
public:
    RecordingDriver();
    ~RecordingDriver();
    RecordingDriver(const RecordingDriver&) = delete;
    RecordingDriver& operator=(const RecordingDriver&) = delete;

    bool Loaded() const { return module_ != nullptr; }
    void Reset();
    RECDRV_OPTIONS Options() const;
    void SetOptions(const RECDRV_OPTIONS& options);
    // The hook runs inside every call of the driver.
    void SetHook(std::function<void(RECDRV_CALL&)> hook);
    std::vector<std::string> Log() const;
    // The log lines whose text starts with `prefix`.
    std::vector<std::string> Log(const std::string& prefix) const;
    LONG LivePdevs() const;

private:
    static void Trampoline(void* context, RECDRV_CALL* call);
    HMODULE module_ = nullptr;
    std::function<void(RECDRV_CALL&)> hook_;
};

// A printer on the recording driver printing to "output/<name>.prn" of the state folder; returns
// that file's POSIX path (empty on failure). withEvents false: its configuration DLL is
// RECPLAIN.DLL, which has no DrvDocumentEvent.
std::string MakeRecordingPrinter(const std::u16string& name, bool withEvents = true);
// A printer on a driver made of test DLLs (full paths: its graphics DLL and its configuration DLL)
// printing to "output/<name>.prn" of the state folder; returns that file's POSIX path (empty on
// failure).
std::string MakeTestDriverPrinter(const std::u16string& name, const std::u16string& driverName,
                                  const std::u16string& graphicsDll, const std::u16string& configDll);

}  // namespace testkit
