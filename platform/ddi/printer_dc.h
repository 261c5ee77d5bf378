// Printer DCs: a DC on a printer of the spooler, whose drawing goes to the printer's graphics
// driver through its DDI table, with the printer interface's document events around the job.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ddi/ddi_internal.h"
#include "gdi/fonts.h"

namespace zplat::ddi {

class PrinterDc : public gdi::DeviceHook {
public:
    // CreateDCW / CreateICW for a printer; NULL with the last error when the printer, its driver
    // or the driver's PDEV is not to be had.
    static HDC Create(LPCWSTR driver, LPCWSTR device, const DEVMODEW* dm, bool infoOnly);
    ~PrinterDc() override;

    // Drawing calls of the GDI front end (dispatch.cpp).
    bool Path(gdi::DcObj& dc, const gdi::Path& path, bool fill, bool stroke, bool lineTo) override;
    bool Blt(gdi::DcObj& dc, const gdi::BltArgs& a, const std::shared_ptr<gdi::BrushObj>& brush) override;
    bool Paint(gdi::DcObj& dc, const Region& area, const std::shared_ptr<gdi::BrushObj>& brush, COLORREF color,
               uint8_t rop3) override;
    bool Gradient(gdi::DcObj& dc, const std::vector<gdi::GradVertex>& v, const ULONG* mesh, ULONG nMesh,
                  ULONG mode) override;
    bool Text(gdi::DcObj& dc, const gdi::TextRun& run) override;
    int DeviceCaps(const gdi::DcObj& dc, int index) override;
    const std::vector<gdi::DeviceFace>& DeviceFaces() override;
    bool RealiseDeviceFont(const gdi::DcObj& dc, gdi::RealFont& f) override;
    uint64_t FontGeneration() const override { return fontGeneration_; }
    void Release(gdi::DcObj& dc) override;

    // The job (print_job.cpp): results as the GDI functions return them.
    int StartDoc(gdi::DcObj& dc, const DOCINFOW* di);
    int StartPage(gdi::DcObj& dc);
    int EndPage(gdi::DcObj& dc);
    int EndDoc(gdi::DcObj& dc);
    int AbortDoc(gdi::DcObj& dc);
    bool Reset(gdi::DcObj& dc, const DEVMODEW* dm);
    int Escape(gdi::DcObj& dc, int code, int cjIn, const void* in, int cjOut, void* out);
    ABORTPROC abortProc = nullptr;

private:
    PrinterDc() = default;

    // The PDEV (printer_dc.cpp).
    bool LoadDriver(const std::u16string& graphicsDll);
    std::shared_ptr<EngDevice> EnablePdev(const std::vector<uint8_t>& devmode);
    void DisablePdev(std::shared_ptr<EngDevice>& dev);
    bool EnableSurface();
    void DisableSurface();
    void ApplyDeviceToDc(gdi::DcObj& dc) const;
    void ReleaseCaches();
    // DrvDocumentEvent of the configuration DLL; DOCUMENTEVENT_UNSUPPORTED without one.
    int Event(HDC hdc, int iEsc, ULONG cbIn, void* in, ULONG cbOut, void* out);
    // The surface object a call without a surface gets: only the PDEV is in it.
    SURFOBJ* Surfobj();
    void EndJob(gdi::DcObj& dc, bool abort);

    // Drawing (dispatch.cpp).
    bool Ready() const;
    FLONG Hooks() const;
    Surface DeviceFormat() const;
    ULONG ClipUniq(const Region& clip);
    std::unique_ptr<BrushRec> Brush(const gdi::DcObj& dc, const gdi::BrushObj* brush, COLORREF solid,
                                    const std::shared_ptr<gdi::BrushObj>& owner);
    std::unique_ptr<BrushRec> SolidBrush(COLORREF color);
    // Text's solid brush for its colour (0) or its background's (1), kept from call to call while
    // the colour and the surface stay.
    BrushRec* TextBrush(size_t which, COLORREF color);
    // The FONTOBJ of a realised font in one of its faces; `glyphIndexText`: the one for glyph-index
    // text of a face (FontRec::glyphIndexText).
    FontRec* FontFor(const gdi::RealFont& f, const gdi::FaceData* face, bool glyphIndexText = false);
    bool PaintArea(const gdi::DcObj& dc, const Region& area, BrushRec* brush, uint8_t rop3);
    bool FillPathRun(gdi::DcObj& dc, const gdi::Path& path, COLORREF color, const Region& clip);

    template <typename F>
    F Fn(ULONG index) const
    {
        return pdev_ ? pdev_->Fn<F>(index) : nullptr;
    }

    HDC hdc_ = nullptr;
    bool infoOnly_ = false;
    HANDLE printer_ = nullptr;
    std::u16string printerName_, port_;
    std::vector<uint8_t> devmode_;
    HMODULE graphics_ = nullptr;
    HMODULE ui_ = nullptr;
    PFN_DrvDocumentEvent docEvent_ = nullptr;
    std::vector<bool> events_;  // the document events the configuration DLL takes
    PFN fns_[INDEX_LAST]{};
    std::shared_ptr<EngDevice> pdev_;
    std::shared_ptr<EngSurf> surface_;
    TempSurface pdevOnly_;  // the SURFOBJ of calls made before the surface exists
    bool doc_ = false, page_ = false;
    DWORD job_ = 0;
    std::u16string docName_;

    // Caches of the PDEV: realised brushes, realised fonts, the clip identity.
    struct BrushEntry {
        std::weak_ptr<gdi::BrushObj> brush;
        COLORREF text, bk;
        std::shared_ptr<std::vector<uint64_t>> rbrush;
    };
    std::vector<BrushEntry> brushes_;
    std::vector<std::unique_ptr<FontRec>> fonts_;
    // Text's runs of glyphs of one face (the font's, or one standing in for characters it lacks)
    // and its glyphs, kept from call to call.
    struct TextPiece {
        const gdi::FaceData* face;
        size_t begin, end;
    };
    std::vector<TextPiece> textPieces_;
    std::vector<HGLYPH> textGlyphs_;
    // The buffers of text's STROBJ (positions, characters, the enumerated copy), lent to each call's.
    std::vector<GLYPHPOS> textPos_, textHanded_;
    std::u16string textChars_;
    std::unique_ptr<BrushRec> textBrushes_[2];
    // The driver's device fonts (DrvQueryFont, DrvQueryFontTree), asked for once a PDEV.
    struct DeviceFaceRec {
        std::vector<uint64_t> ifi;                                          // the driver's IFIMETRICS, copied
        std::shared_ptr<const std::unordered_map<char16_t, ULONG>> glyphs;  // null: no glyph set
    };
    void LoadDeviceFaces();
    const DeviceFaceRec* DeviceFaceOf(ULONG iFace) const;
    bool deviceFacesLoaded_ = false;
    uint64_t fontGeneration_ = 0;  // counts ReleaseCaches
    std::vector<gdi::DeviceFace> deviceFaces_;
    std::vector<DeviceFaceRec> deviceFaceRecs_;  // beside deviceFaces_
    Region lastClip_;
    ULONG lastClipUniq_ = 0;
};

// The printer DC behind a DC handle, under the GDI lock; null with ERROR_INVALID_HANDLE for any
// other DC.
std::shared_ptr<PrinterDc> PrinterOf(HDC hdc, std::shared_ptr<gdi::DcObj>& dc);

}  // namespace zplat::ddi
