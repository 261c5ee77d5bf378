// Printer DCs: the printer's graphics DLL and its DDI table, the PDEV (DrvEnablePDEV,
// DrvCompletePDEV, DrvDisablePDEV), the surface (DrvEnableSurface, DrvDisableSurface), the
// configuration DLL's document events, device capabilities and the end of the DC.
#include <algorithm>
#include <cstring>

#include "ddi/printer_dc.h"
#include "kernel/internal.h"
#include "winplat/devmode.h"
#include "winplat/spooler.h"

namespace zplat::ddi {
namespace {

// The drivers' tables are small; anything longer is not a DDI table.
constexpr ULONG kMaxTableRows = 1024;
// Fonts a PDEV keeps realised; the oldest goes (DrvDestroyFont) when more are needed.
constexpr size_t kMaxFonts = 64;
// At most this many device fonts are asked for, each IFIMETRICS at most this long, and a glyph set
// of at most this many runs is read.
constexpr ULONG kMaxDeviceFonts = 1024;
constexpr ULONG kMaxIfiSize = 1u << 20;
constexpr ULONG kMaxGlyphRuns = 0x10000;
// Without a glyph set, the characters whose advances a realised device font asks for.
constexpr char16_t kPlainFirst = 0x20, kPlainLast = 0xFF;

// A name of an IFIMETRICS copy: the UTF-16 text at `offset`, ending within the copy.
std::u16string IfiName(const std::vector<uint64_t>& ifi, PTRDIFF offset)
{
    const size_t size = ifi.size() * 8;
    if (offset < static_cast<PTRDIFF>(sizeof(IFIMETRICS)) || static_cast<size_t>(offset) >= size) {
        return {};
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(ifi.data());
    std::u16string out;
    for (size_t at = static_cast<size_t>(offset); at + 1 < size; at += 2) {
        char16_t c;
        std::memcpy(&c, bytes + at, 2);
        if (c == 0) {
            return out;
        }
        out += c;
    }
    return {};  // no end within the copy
}

// A copy of a DEVMODE: its public part and the driver's private part, as its sizes give them.
std::vector<uint8_t> CopyDevmode(const DEVMODEW* dm)
{
    if (!dm) {
        return {};
    }
    const size_t size = size_t(dm->dmSize) + dm->dmDriverExtra;
    const auto* p = reinterpret_cast<const uint8_t*>(dm);
    return std::vector<uint8_t>(p, p + size);
}

bool GoodDevmode(const DEVMODEW* dm) { return !dm || dm->dmSize >= offsetof(DEVMODEW, dmFields) + sizeof(DWORD); }

template <typename Get>
std::vector<uint8_t> Query(Get&& get)
{
    DWORD need = 0;
    get(nullptr, 0, &need);
    if (need == 0) {
        return {};
    }
    std::vector<uint8_t> buf(need);
    if (!get(buf.data(), need, &need)) {
        return {};
    }
    return buf;
}

}  // namespace

PrinterDc::~PrinterDc()
{
    // Normally Release has run; a DC that never made it into the handle table ends here.
    ReleaseCaches();
    if (pdev_) {
        DisableSurface();
        DisablePdev(pdev_);
    }
    if (graphics_) {
        FreeLibrary(graphics_);
    }
    if (ui_) {
        FreeLibrary(ui_);
    }
    if (printer_) {
        ClosePrinter(printer_);
    }
}

HDC PrinterDc::Create(LPCWSTR, LPCWSTR device, const DEVMODEW* dm, bool infoOnly)
{
    ZGDI_LOCK;
    if (!GoodDevmode(dm)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::shared_ptr<PrinterDc> p(new PrinterDc);
    p->infoOnly_ = infoOnly;
    p->printerName_ = WideFromPtr(device, 1024);
    PRINTER_DEFAULTSW defaults{nullptr, const_cast<DEVMODEW*>(dm), PRINTER_ACCESS_USE};
    if (!OpenPrinterW(p->printerName_.data(), &p->printer_, &defaults)) {
        p->printer_ = nullptr;
        return nullptr;
    }
    auto driver =
        Query([&](LPBYTE b, DWORD n, LPDWORD need) { return GetPrinterDriverW(p->printer_, nullptr, 2, b, n, need); });
    auto printer = Query([&](LPBYTE b, DWORD n, LPDWORD need) { return GetPrinterW(p->printer_, 2, b, n, need); });
    if (driver.empty() || printer.empty()) {
        return nullptr;
    }
    const auto* di = reinterpret_cast<const DRIVER_INFO_2W*>(driver.data());
    const auto* pi = reinterpret_cast<const PRINTER_INFO_2W*>(printer.data());
    p->port_ = WideFromPtr(pi->pPortName, 1024);
    std::u16string driverName = WideFromPtr(di->pName, 1024);
    std::u16string graphicsDll = WideFromPtr(di->pDriverPath);

    // The configuration DLL: its document events, and which of them it wants.
    p->events_.assign(DOCUMENTEVENT_LAST, true);
    if (di->pConfigFile && *di->pConfigFile) {
        p->ui_ = LoadLibraryW(di->pConfigFile);
        if (p->ui_) {
            p->docEvent_ = reinterpret_cast<PFN_DrvDocumentEvent>(GetProcAddress(p->ui_, "DrvDocumentEvent"));
            if (!p->docEvent_) {
                FreeLibrary(p->ui_);
                p->ui_ = nullptr;
            }
        }
    }
    if (p->docEvent_) {
        std::vector<uint32_t> buf((sizeof(DOCEVENT_FILTER) + sizeof(DWORD) * (DOCUMENTEVENT_LAST - 2)) / 4, 0);
        auto* f = reinterpret_cast<DOCEVENT_FILTER*>(buf.data());
        f->cbSize = sizeof(DOCEVENT_FILTER);
        f->cElementsAllocated = DOCUMENTEVENT_LAST - 1;
        f->cElementsNeeded = 0xFFFFFFFF;
        f->cElementsReturned = 0xFFFFFFFF;
        int r = p->docEvent_(p->printer_, nullptr, DOCUMENTEVENT_QUERYFILTER, 0, nullptr,
                             static_cast<ULONG>(buf.size() * 4), f);
        if (r == DOCUMENTEVENT_SUCCESS && f->cElementsReturned != 0xFFFFFFFF &&
            f->cElementsReturned <= f->cElementsAllocated) {
            p->events_.assign(DOCUMENTEVENT_LAST, false);
            const DWORD* calls = f->aDocEventCall;
            for (UINT i = 0; i < f->cElementsReturned; ++i) {
                if (calls[i] < DOCUMENTEVENT_LAST) {
                    p->events_[calls[i]] = true;
                }
            }
        }
    }

    DOCEVENT_CREATEDCPRE pre{driverName.data(), p->printerName_.data(), const_cast<DEVMODEW*>(dm), infoOnly};
    DEVMODEW* chosen = nullptr;
    if (p->Event(nullptr, DOCUMENTEVENT_CREATEDCPRE, sizeof pre, &pre, sizeof chosen, &chosen) ==
        DOCUMENTEVENT_FAILURE) {
        SetLastError(ERROR_CANCELLED);
        return nullptr;
    }
    auto post = [&](HDC hdc) { p->Event(hdc, DOCUMENTEVENT_CREATEDCPOST, sizeof chosen, &chosen, 0, nullptr); };
    const DEVMODEW* use = chosen ? chosen : dm ? dm : pi->pDevMode;
    if (!GoodDevmode(use)) {
        post(nullptr);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    p->devmode_ = CopyDevmode(use);
    if (!p->LoadDriver(graphicsDll) || !(p->pdev_ = p->EnablePdev(p->devmode_))) {
        DWORD err = GetLastError();
        post(nullptr);
        SetLastError(err ? err : ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    const GDIINFO& g = p->pdev_->gdi;
    auto dc = gdi::NewDeviceDc(p, RECT{0, 0, static_cast<LONG>(g.ulHorzRes), static_cast<LONG>(g.ulVertRes)},
                               static_cast<int>(g.ulLogPixelsX), static_cast<int>(g.ulLogPixelsY),
                               static_cast<int>(g.cBitsPixel));
    p->hdc_ = static_cast<HDC>(gdi::InsertObject(dc));
    post(p->hdc_);
    return p->hdc_;
}

bool PrinterDc::LoadDriver(const std::u16string& graphicsDll)
{
    graphics_ = LoadLibraryW(graphicsDll.c_str());
    if (!graphics_) {
        return false;
    }
    std::vector<DRVFN> table;
    if (auto query = reinterpret_cast<PFN_QueryFunctionTblPtr>(GetProcAddress(graphics_, "QueryFunctionTblPtr"))) {
        ULONG n = query(nullptr, 0);
        if (n == 0 || n > kMaxTableRows) {
            SetLastError(ERROR_BAD_DRIVER_LEVEL);
            return false;
        }
        table.resize(n);
        ULONG got = query(table.data(), n);
        if (got == 0 || got > n) {
            SetLastError(ERROR_BAD_DRIVER_LEVEL);
            return false;
        }
        table.resize(got);
    } else if (auto enable = reinterpret_cast<PFN_DrvEnableDriver>(GetProcAddress(graphics_, "DrvEnableDriver"))) {
        DRVENABLEDATA ded{};
        if (!enable(DDI_DRIVER_VERSION_NT5_01, sizeof ded, &ded) || !ded.pdrvfn || ded.c > kMaxTableRows) {
            SetLastError(ERROR_BAD_DRIVER_LEVEL);
            return false;
        }
        table.assign(ded.pdrvfn, ded.pdrvfn + ded.c);
    } else {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return false;
    }
    for (const DRVFN& row : table) {
        if (row.iFunc < INDEX_LAST && row.pfn) {
            fns_[row.iFunc] = row.pfn;
        }
    }
    for (ULONG required : {INDEX_DrvEnablePDEV, INDEX_DrvCompletePDEV, INDEX_DrvDisablePDEV, INDEX_DrvEnableSurface,
                           INDEX_DrvDisableSurface}) {
        if (!fns_[required]) {
            SetLastError(ERROR_PROC_NOT_FOUND);
            return false;
        }
    }
    return true;
}

std::shared_ptr<EngDevice> PrinterDc::EnablePdev(const std::vector<uint8_t>& devmode)
{
    auto dev = std::make_shared<EngDevice>();
    std::copy(std::begin(fns_), std::end(fns_), dev->fns);
    HDEV hdev = static_cast<HDEV>(InsertEngHandle(dev));
    GDIINFO gi{};
    DEVINFO di{};
    HSURF patterns[HS_DDI_MAX]{};
    std::vector<uint8_t> dm = devmode;  // the driver may write to its copy
    SetLastError(ERROR_SUCCESS);
    DHPDEV d = dev->Fn<PFN_DrvEnablePDEV>(INDEX_DrvEnablePDEV)(
        dm.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(dm.data()), port_.data(), HS_DDI_MAX, patterns, sizeof gi,
        reinterpret_cast<ULONG*>(&gi), sizeof di, &di, hdev, printerName_.data(), printer_);
    if (!d) {
        RemoveEngHandle(hdev);
        if (GetLastError() == ERROR_SUCCESS) {
            SetLastError(ERROR_NOT_SUPPORTED);
        }
        return nullptr;
    }
    dev->dhpdev = d;
    dev->gdi = gi;
    dev->info = di;
    dev->palette = LookupEng<EngPalette>(di.hpalDefault);
    dev->Fn<PFN_DrvCompletePDEV>(INDEX_DrvCompletePDEV)(d, hdev);
    return dev;
}

void PrinterDc::DisablePdev(std::shared_ptr<EngDevice>& dev)
{
    if (!dev) {
        return;
    }
    dev->Fn<PFN_DrvDisablePDEV>(INDEX_DrvDisablePDEV)(dev->dhpdev);
    RemoveEngHandle(dev->handle);
    dev.reset();
}

bool PrinterDc::EnableSurface()
{
    if (surface_) {
        return true;
    }
    SetLastError(ERROR_SUCCESS);
    HSURF h = Fn<PFN_DrvEnableSurface>(INDEX_DrvEnableSurface)(pdev_->dhpdev);
    if (!h) {
        if (GetLastError() == ERROR_SUCCESS) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        }
        return false;
    }
    auto s = LookupEng<EngSurf>(h);
    if (!s) {
        Fn<PFN_DrvDisableSurface>(INDEX_DrvDisableSurface)(pdev_->dhpdev);
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    if (!s->so.hdev) {
        // Never associated: the engine draws everything on it.
        s->so.hdev = static_cast<HDEV>(pdev_->handle);
        s->so.dhpdev = pdev_->dhpdev;
        s->SetPalette(pdev_->palette);
    }
    textBrushes_[0].reset();
    textBrushes_[1].reset();
    surface_ = s;
    return true;
}

void PrinterDc::DisableSurface()
{
    if (!surface_) {
        return;
    }
    Fn<PFN_DrvDisableSurface>(INDEX_DrvDisableSurface)(pdev_->dhpdev);
    textBrushes_[0].reset();
    textBrushes_[1].reset();
    surface_.reset();
}

void PrinterDc::ReleaseCaches()
{
    auto destroy = Fn<PFN_DrvDestroyFont>(INDEX_DrvDestroyFont);
    for (auto& f : fonts_) {
        if (destroy) {
            destroy(&f->fo);
        }
    }
    fonts_.clear();
    brushes_.clear();
    textBrushes_[0].reset();
    textBrushes_[1].reset();
    deviceFaces_.clear();
    deviceFaceRecs_.clear();
    deviceFacesLoaded_ = false;
    ++fontGeneration_;
    lastClip_ = Region();
    lastClipUniq_ = 0;
}

FontRec* PrinterDc::FontFor(const gdi::RealFont& f, const gdi::FaceData* face, bool glyphIndexText)
{
    glyphIndexText = glyphIndexText && face;  // faces only: a device font is realised once
    for (auto& fr : fonts_) {
        if (fr->Matches(f, face, glyphIndexText)) {
            return fr.get();
        }
    }
    if (fonts_.size() >= kMaxFonts) {
        if (auto destroy = Fn<PFN_DrvDestroyFont>(INDEX_DrvDestroyFont)) {
            destroy(&fonts_.front()->fo);
        }
        fonts_.erase(fonts_.begin());
    }
    const GDIINFO& g = pdev_->gdi;
    const DeviceFaceRec* device = f.deviceFace ? DeviceFaceOf(f.deviceFace) : nullptr;
    fonts_.push_back(std::make_unique<FontRec>(f, face, static_cast<int>(g.ulLogPixelsX),
                                               static_cast<int>(g.ulLogPixelsY), device ? &device->ifi : nullptr));
    FontRec* fr = fonts_.back().get();
    fr->glyphIndexText = glyphIndexText;
    // What the driver wants cached for the font decides what STROBJ_bEnum hands out with the glyphs.
    if (auto mode = Fn<PFN_DrvGetGlyphMode>(INDEX_DrvGetGlyphMode)) {
        fr->glyphMode = mode(pdev_->dhpdev, &fr->fo);
    }
    return fr;
}

// The driver's device fonts, as GDI asks a printer driver for them: DEVINFO.cFonts faces (with
// -1, DrvQueryFont for face 0 answers the count), each face's IFIMETRICS by DrvQueryFont and its
// glyph set by DrvQueryFontTree(QFT_GLYPHSET). A face without metrics, units per em or family name
// is left out.
void PrinterDc::LoadDeviceFaces()
{
    deviceFacesLoaded_ = true;
    auto query = Fn<PFN_DrvQueryFont>(INDEX_DrvQueryFont);
    auto tree = Fn<PFN_DrvQueryFontTree>(INDEX_DrvQueryFontTree);
    if (!query || !pdev_) {
        return;
    }
    ULONG count = pdev_->info.cFonts;
    if (count == 0xFFFFFFFF) {
        ULONG_PTR id = 0;
        count = static_cast<ULONG>(reinterpret_cast<ULONG_PTR>(query(pdev_->dhpdev, 0, 0, &id)));
    }
    count = std::min(count, kMaxDeviceFonts);
    for (ULONG iFace = 1; iFace <= count; ++iFace) {
        ULONG_PTR id = 0;
        const IFIMETRICS* p = query(pdev_->dhpdev, 0, iFace, &id);
        if (!p || p->cjThis < sizeof(IFIMETRICS) || p->cjThis > kMaxIfiSize) {
            continue;
        }
        DeviceFaceRec rec;
        rec.ifi.assign((p->cjThis + 7) / 8, 0);
        std::memcpy(rec.ifi.data(), p, p->cjThis);
        const auto* m = reinterpret_cast<const IFIMETRICS*>(rec.ifi.data());
        gdi::DeviceFace face;
        face.iFace = iFace;
        face.family = IfiName(rec.ifi, m->dpwszFamilyName);
        if (face.family.empty() || m->fwdUnitsPerEm <= 0) {
            continue;
        }
        face.charset = m->jWinCharSet;
        face.pitchFamily = m->jWinPitchAndFamily;
        face.weight = m->usWinWeight ? m->usWinWeight : FW_NORMAL;
        face.italic = (m->fsSelection & FM_SEL_ITALIC) != 0;
        face.unitsPerEm = m->fwdUnitsPerEm;
        face.winAscent = m->fwdWinAscender;
        face.winDescent = m->fwdWinDescender;
        face.aveWidth = m->fwdAveCharWidth;
        face.maxWidth = m->fwdMaxCharInc;
        if (tree) {
            id = 0;
            const auto* gs = static_cast<const FD_GLYPHSET*>(tree(pdev_->dhpdev, 0, iFace, QFT_GLYPHSET, &id));
            if (gs && gs->cRuns <= kMaxGlyphRuns) {
                auto map = std::make_shared<std::unordered_map<char16_t, ULONG>>();
                for (ULONG r = 0; r < gs->cRuns; ++r) {
                    const WCRUN& run = gs->awcrun[r];
                    for (ULONG k = 0; k < run.cGlyphs && run.wcLow + k <= 0xFFFF; ++k) {
                        // A run without handles maps its characters to themselves.
                        map->emplace(static_cast<char16_t>(run.wcLow + k), run.phg ? run.phg[k] : run.wcLow + k);
                    }
                }
                rec.glyphs = std::move(map);
            }
        }
        deviceFaces_.push_back(face);
        deviceFaceRecs_.push_back(std::move(rec));
    }
}

const std::vector<gdi::DeviceFace>& PrinterDc::DeviceFaces()
{
    if (!deviceFacesLoaded_) {
        LoadDeviceFaces();
    }
    return deviceFaces_;
}

const PrinterDc::DeviceFaceRec* PrinterDc::DeviceFaceOf(ULONG iFace) const
{
    for (size_t i = 0; i < deviceFaces_.size(); ++i) {
        if (deviceFaces_[i].iFace == iFace) {
            return &deviceFaceRecs_[i];
        }
    }
    return nullptr;
}

// A device font at one size: the driver's extents (DrvQueryFontData, QFD_MAXEXTENTS) and the
// advance of every glyph of its glyph set (QFD_GLYPHANDBITMAP), asked for once and kept with
// the realised font.
bool PrinterDc::RealiseDeviceFont(const gdi::DcObj&, gdi::RealFont& f)
{
    auto data = Fn<PFN_DrvQueryFontData>(INDEX_DrvQueryFontData);
    const DeviceFaceRec* rec = DeviceFaceOf(f.deviceFace);
    if (!data || !rec) {
        return false;
    }
    FontRec* fr = FontFor(f, nullptr);
    if (!fr->deviceMetrics && !fr->deviceUnusable) {
        auto m = std::make_shared<gdi::DeviceFontMetrics>();
        m->glyphs = rec->glyphs;
        const auto* ifi = reinterpret_cast<const IFIMETRICS*>(rec->ifi.data());
        FD_DEVICEMETRICS dm{};
        if (data(pdev_->dhpdev, &fr->fo, QFD_MAXEXTENTS, 0, nullptr, &dm, sizeof dm) != static_cast<LONG>(FD_ERROR)) {
            fr->font.ascent = static_cast<int>((static_cast<int64_t>(dm.fxMaxAscender) + 8) >> 4);
            fr->font.descent = static_cast<int>((static_cast<int64_t>(dm.fxMaxDescender) + 8) >> 4);
            fr->font.extLeading =
                std::max(0, static_cast<int>((static_cast<int64_t>(dm.lNonLinearExtLeading) + 8) >> 4));
            if (dm.cxMax > 0 && dm.cxMax < 0x1000000) {
                fr->font.maxWidth = static_cast<int>(dm.cxMax);
            }
        }
        std::vector<std::pair<char16_t, ULONG>> chars;
        if (rec->glyphs) {
            chars.assign(rec->glyphs->begin(), rec->glyphs->end());
        } else {
            for (char16_t c = kPlainFirst; c <= kPlainLast; ++c) {
                chars.emplace_back(c, c);
            }
        }
        for (const auto& [ch, hg] : chars) {
            if (m->advances.count(hg)) {
                continue;
            }
            GLYPHDATA gd{};
            if (data(pdev_->dhpdev, &fr->fo, QFD_GLYPHANDBITMAP, hg, &gd, nullptr, 0) != static_cast<LONG>(FD_ERROR)) {
                m->advances[hg] = static_cast<int>((static_cast<int64_t>(gd.fxD) + 8) >> 4);
            }
        }
        if (m->advances.empty()) {
            fr->deviceUnusable = true;  // no advance answered: the machine's faces stand in
            return false;
        }
        m->defaultGlyph = m->glyphs ? m->GlyphOf(ifi->wcDefaultChar) : ifi->wcDefaultChar;
        auto it = m->advances.find(m->defaultGlyph);
        m->defaultAdvance = it != m->advances.end() ? it->second : fr->font.avgWidth;
        fr->deviceMetrics = std::move(m);
    }
    if (!fr->deviceMetrics) {
        return false;
    }
    f.device = fr->deviceMetrics;
    f.ascent = fr->font.ascent;
    f.descent = fr->font.descent;
    f.extLeading = fr->font.extLeading;
    f.maxWidth = fr->font.maxWidth;
    return true;
}

int PrinterDc::Event(HDC hdc, int iEsc, ULONG cbIn, void* in, ULONG cbOut, void* out)
{
    if (!docEvent_ || iEsc <= 0 || iEsc >= DOCUMENTEVENT_LAST || !events_[static_cast<size_t>(iEsc)]) {
        return DOCUMENTEVENT_UNSUPPORTED;
    }
    return docEvent_(printer_, hdc, iEsc, cbIn, in, cbOut, out);
}

SURFOBJ* PrinterDc::Surfobj()
{
    if (surface_) {
        return &surface_->so;
    }
    if (!pdevOnly_ || pdevOnly_->so.dhpdev != pdev_->dhpdev) {
        auto s = NewEngSurf();
        const GDIINFO& g = pdev_->gdi;
        s->so.dhpdev = pdev_->dhpdev;
        s->so.hdev = static_cast<HDEV>(pdev_->handle);
        s->so.sizlBitmap = SIZEL{static_cast<LONG>(g.ulHorzRes), static_cast<LONG>(g.ulVertRes)};
        s->so.iBitmapFormat = pdev_->info.iDitherFormat;
        s->so.iType = STYPE_DEVICE;
        s->pal = pdev_->palette;
        pdevOnly_.reset(s);
    }
    return pdevOnly_.so();
}

void PrinterDc::ApplyDeviceToDc(gdi::DcObj& dc) const
{
    const GDIINFO& g = pdev_->gdi;
    dc.deviceBounds = RECT{0, 0, static_cast<LONG>(g.ulHorzRes), static_cast<LONG>(g.ulVertRes)};
    dc.horzRes = static_cast<int>(g.ulHorzRes);
    dc.vertRes = static_cast<int>(g.ulVertRes);
    dc.dpiX = g.ulLogPixelsX ? static_cast<int>(g.ulLogPixelsX) : 96;
    dc.dpiY = g.ulLogPixelsY ? static_cast<int>(g.ulLogPixelsY) : 96;
    dc.bitsPixel = g.cBitsPixel ? static_cast<int>(g.cBitsPixel) : 24;
}

int PrinterDc::DeviceCaps(const gdi::DcObj&, int index)
{
    const GDIINFO& g = pdev_->gdi;
    auto mm = [](ULONG v) {
        const LONG s = static_cast<LONG>(v);
        return s < 0 ? -s / 1000 : s;  // negative: micrometres
    };
    if (int value = 0; gdi::EngineDeviceCaps(index, value)) {
        return value;
    }
    // clang-format off
    static constexpr std::pair<int, ULONG GDIINFO::*> kFields[] = {
        {DRIVERVERSION, &GDIINFO::ulVersion},    {TECHNOLOGY, &GDIINFO::ulTechnology},
        {HORZRES,       &GDIINFO::ulHorzRes},    {VERTRES,    &GDIINFO::ulVertRes},
        {BITSPIXEL,     &GDIINFO::cBitsPixel},   {PLANES,     &GDIINFO::cPlanes},
        {NUMCOLORS,     &GDIINFO::ulNumColors},  {TEXTCAPS,   &GDIINFO::flTextCaps},
        {ASPECTX,       &GDIINFO::ulAspectX},    {ASPECTY,    &GDIINFO::ulAspectY},
        {ASPECTXY,      &GDIINFO::ulAspectXY},   {LOGPIXELSX, &GDIINFO::ulLogPixelsX},
        {LOGPIXELSY,    &GDIINFO::ulLogPixelsY}, {SIZEPALETTE, &GDIINFO::ulNumPalReg},
        {SHADEBLENDCAPS, &GDIINFO::flShadeBlend},
    };
    // clang-format on
    for (const auto& [i, field] : kFields) {
        if (i == index) {
            return static_cast<int>(g.*field);
        }
    }
    switch (index) {
    case HORZSIZE:
        return mm(g.ulHorzSize);
    case VERTSIZE:
        return mm(g.ulVertSize);
    case RASTERCAPS:
        return static_cast<int>(g.flRaster) | gdi::kEngineRasterCaps;
    case COLORRES:
        return static_cast<int>(g.ulDACRed + g.ulDACGreen + g.ulDACBlue);
    case PHYSICALWIDTH:
        return g.szlPhysSize.cx;
    case PHYSICALHEIGHT:
        return g.szlPhysSize.cy;
    case PHYSICALOFFSETX:
        return g.ptlPhysOffset.x;
    case PHYSICALOFFSETY:
        return g.ptlPhysOffset.y;
    default:
        return 0;
    }
}

void PrinterDc::Release(gdi::DcObj&)
{
    Event(hdc_, DOCUMENTEVENT_DELETEDC, 0, nullptr, 0, nullptr);
    if (doc_) {
        // A document still open is abandoned.
        if (auto end = Fn<PFN_DrvEndDoc>(INDEX_DrvEndDoc)) {
            end(Surfobj(), ED_ABORTDOC);
        }
        AbortPrinter(printer_);
        doc_ = page_ = false;
    }
    ReleaseCaches();
    DisableSurface();
    pdevOnly_.reset();
    DisablePdev(pdev_);
    if (graphics_) {
        FreeLibrary(graphics_);
        graphics_ = nullptr;
    }
    if (ui_) {
        FreeLibrary(ui_);
        ui_ = nullptr;
        docEvent_ = nullptr;
    }
    if (printer_) {
        ClosePrinter(printer_);
        printer_ = nullptr;
    }
}

std::shared_ptr<PrinterDc> PrinterOf(HDC hdc, std::shared_ptr<gdi::DcObj>& dc)
{
    dc = gdi::LookupDc(hdc);
    auto p = dc ? std::dynamic_pointer_cast<PrinterDc>(dc->device) : nullptr;
    if (!p) {
        SetLastError(ERROR_INVALID_HANDLE);
    }
    return p;
}

namespace {
[[maybe_unused]] const bool kRegistered = (gdi::SetPrinterDcHook(&PrinterDc::Create), true);
}

}  // namespace zplat::ddi
