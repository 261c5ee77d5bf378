// The GDI handle table, stock objects, and the calls every object type shares.
#include <algorithm>
#include <cstring>

#include "gdi/gdi_internal.h"
#include "kernel/internal.h"

namespace zplat::gdi {
namespace {

using HandleTable = HandleMap<HGDIOBJ, std::shared_ptr<GdiObject>>;

HandleTable& Table()
{
    // GDI handles live in their own range, apart from kernel handles.
    static HandleTable* t = new HandleTable(0x40000000);  // lives until process exit
    return *t;
}

struct StockSet {
    HGDIOBJ objects[DC_PEN + 1]{};
    HGDIOBJ bitmap = nullptr;
};

template <typename T>
HGDIOBJ AddStock(std::shared_ptr<T> o)
{
    o->stock = true;
    return InsertObject(std::move(o));
}

HGDIOBJ StockBrush(COLORREF c, UINT style = BS_SOLID)
{
    auto b = std::make_shared<BrushObj>();
    b->style = style;
    b->color = c;
    return AddStock(b);
}

HGDIOBJ StockPen(COLORREF c, UINT style = PS_SOLID)
{
    auto p = std::make_shared<PenObj>();
    p->style = style;
    p->color = c;
    return AddStock(p);
}

HGDIOBJ StockFont(const char16_t* face, LONG height, LONG weight, BYTE pitch)
{
    auto f = std::make_shared<FontObj>();
    f->lf.lfHeight = height;
    f->lf.lfWeight = weight;
    f->lf.lfCharSet = ANSI_CHARSET;
    f->lf.lfPitchAndFamily = pitch;
    for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) {
        f->lf.lfFaceName[i] = face[i];
    }
    return AddStock(f);
}

StockSet& Stock()
{
    static StockSet* s = [] {
        auto* set = new StockSet;
        set->objects[WHITE_BRUSH] = StockBrush(0xFFFFFF);
        set->objects[LTGRAY_BRUSH] = StockBrush(0xC0C0C0);
        set->objects[GRAY_BRUSH] = StockBrush(0x808080);
        set->objects[DKGRAY_BRUSH] = StockBrush(0x404040);
        set->objects[BLACK_BRUSH] = StockBrush(0x000000);
        set->objects[NULL_BRUSH] = StockBrush(0, BS_NULL);
        set->objects[WHITE_PEN] = StockPen(0xFFFFFF);
        set->objects[BLACK_PEN] = StockPen(0x000000);
        set->objects[NULL_PEN] = StockPen(0, PS_NULL);
        set->objects[OEM_FIXED_FONT] = StockFont(u"Courier New", 12, FW_NORMAL, FIXED_PITCH | FF_MODERN);
        set->objects[ANSI_FIXED_FONT] = StockFont(u"Courier New", 12, FW_NORMAL, FIXED_PITCH | FF_MODERN);
        set->objects[ANSI_VAR_FONT] = StockFont(u"MS Sans Serif", 13, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
        set->objects[SYSTEM_FONT] = StockFont(u"System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS);
        set->objects[DEVICE_DEFAULT_FONT] = StockFont(u"System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS);
        set->objects[SYSTEM_FIXED_FONT] = StockFont(u"Courier New", 16, FW_NORMAL, FIXED_PITCH | FF_MODERN);
        set->objects[DEFAULT_GUI_FONT] = StockFont(u"MS Shell Dlg", -11, FW_NORMAL, DEFAULT_PITCH | FF_DONTCARE);
        auto pal = std::make_shared<PaletteObj>();
        const auto& colors = DefaultColors(8);
        for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255}) {
            COLORREF c = colors[static_cast<size_t>(i)];
            pal->entries.push_back(PALETTEENTRY{BYTE(c & 0xFF), BYTE((c >> 8) & 0xFF), BYTE((c >> 16) & 0xFF), 0});
        }
        set->objects[DEFAULT_PALETTE] = AddStock(pal);
        auto brush = std::make_shared<BrushObj>();
        brush->dcBrush = true;
        set->objects[DC_BRUSH] = AddStock(brush);
        auto pen = std::make_shared<PenObj>();
        pen->dcPen = true;
        set->objects[DC_PEN] = AddStock(pen);
        auto bm = std::make_shared<BitmapObj>();
        bm->surf = std::make_shared<Surface>();
        bm->surf->Allocate(1, 1, 1, 2);
        bm->surf->mono = true;
        set->bitmap = AddStock(bm);
        return set;
    }();
    return *s;
}

// The default GUI font follows the user's language and the display's DPI.
void RefreshGuiFont()
{
    auto f = std::static_pointer_cast<FontObj>(LookupObject(Stock().objects[DEFAULT_GUI_FONT]));
    int w, h, dpi;
    DisplaySize(w, h, dpi);
    const bool japanese = PRIMARYLANGID(LANGIDFROMLCID(UserLocale())) == LANG_JAPANESE;
    const char16_t* face = japanese ? u"MS UI Gothic" : u"MS Shell Dlg";
    std::memset(f->lf.lfFaceName, 0, sizeof f->lf.lfFaceName);
    for (int i = 0; face[i]; ++i) {
        f->lf.lfFaceName[i] = face[i];
    }
    f->lf.lfHeight = -MulDiv(japanese ? 9 : 8, dpi, 72);
    f->lf.lfCharSet = japanese ? SHIFTJIS_CHARSET : ANSI_CHARSET;
}

}  // namespace

std::recursive_mutex& GdiLock()
{
    static std::recursive_mutex* m = new std::recursive_mutex;
    return *m;
}

HGDIOBJ InsertObject(std::shared_ptr<GdiObject> obj)
{
    ZGDI_LOCK;
    return Table().Add(std::move(obj));
}

std::shared_ptr<GdiObject> LookupObject(HGDIOBJ h)
{
    ZGDI_LOCK;
    std::shared_ptr<GdiObject>* obj = Table().Find(h);
    return obj ? *obj : nullptr;
}

void RemoveObject(HGDIOBJ h)
{
    ZGDI_LOCK;
    Table().Erase(h);
}

size_t LiveObjectCount()
{
    ZGDI_LOCK;
    return Table().Size();
}

HGDIOBJ StockObject(int index)
{
    ZGDI_LOCK;
    if (index == DEFAULT_GUI_FONT) {
        Stock();
        RefreshGuiFont();
    }
    return index >= 0 && index <= DC_PEN ? Stock().objects[index] : nullptr;
}

HGDIOBJ DefaultBitmap()
{
    ZGDI_LOCK;
    return Stock().bitmap;
}

}  // namespace zplat::gdi

using namespace zplat::gdi;

WINBASEAPI HGDIOBJ GetStockObject(int i)
{
    HGDIOBJ h = StockObject(i);
    if (!h) {
        SetLastError(ERROR_INVALID_PARAMETER);
    }
    return h;
}

WINBASEAPI DWORD GetObjectType(HGDIOBJ h)
{
    auto o = LookupObject(h);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return o->type;
}

WINBASEAPI BOOL DeleteObject(HGDIOBJ ho)
{
    ZGDI_LOCK;
    auto o = LookupObject(ho);
    if (!o || o->type == OBJ_DC || o->type == OBJ_MEMDC) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (o->stock) {
        return TRUE;
    }
    if (o->type == OBJ_BITMAP && std::static_pointer_cast<BitmapObj>(o)->selected > 0) {
        return FALSE;  // still selected into a DC
    }
    // A pen, brush, font or palette still selected into a DC stays in use there until it is
    // replaced; its handle is gone at once.
    RemoveObject(ho);
    return TRUE;
}

namespace {

int CopyOut(const void* src, int size, int c, LPVOID pv)
{
    if (!pv) {
        return size;
    }
    int n = std::min(c, size);
    if (n <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::memcpy(pv, src, static_cast<size_t>(n));
    return n;
}

}  // namespace

WINBASEAPI int GetObjectW(HANDLE h, int c, LPVOID pv)
{
    ZGDI_LOCK;
    auto o = LookupObject(h);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    switch (o->type) {
    case OBJ_PEN: {
        auto p = std::static_pointer_cast<PenObj>(o);
        if (p->extended) {
            std::vector<uint8_t> buf(offsetof(EXTLOGPEN, elpStyleEntry) + p->userStyle.size() * sizeof(DWORD));
            UINT brushStyle = (p->style & PS_STYLE_MASK) == PS_NULL ? BS_NULL : BS_SOLID;
            ULONG_PTR hatch = 0;
            if (p->brush) {
                brushStyle = p->brush->style;
                hatch = p->brush->style == BS_HATCHED ? p->brush->hatch
                                                      : reinterpret_cast<ULONG_PTR>(p->brush->patternHandle);
            }
            EXTLOGPEN head{p->style,   static_cast<DWORD>(p->width),
                           brushStyle, p->color,
                           hatch,      static_cast<DWORD>(p->userStyle.size()),
                           {0}};
            std::memcpy(buf.data(), &head, offsetof(EXTLOGPEN, elpStyleEntry));
            if (!p->userStyle.empty()) {
                std::memcpy(buf.data() + offsetof(EXTLOGPEN, elpStyleEntry), p->userStyle.data(),
                            p->userStyle.size() * sizeof(DWORD));
            }
            return CopyOut(buf.data(), static_cast<int>(buf.size()), c, pv);
        }
        LOGPEN lp{p->style, POINT{p->width, 0}, p->color};
        if (p->dcPen) {
            lp.lopnStyle = PS_SOLID;
        }
        return CopyOut(&lp, sizeof lp, c, pv);
    }
    case OBJ_BRUSH: {
        auto b = std::static_pointer_cast<BrushObj>(o);
        LOGBRUSH lb{b->style, b->color,
                    b->style == BS_HATCHED ? b->hatch : reinterpret_cast<ULONG_PTR>(b->patternHandle)};
        return CopyOut(&lb, sizeof lb, c, pv);
    }
    case OBJ_FONT: {
        if (o->stock) {
            StockObject(DEFAULT_GUI_FONT);  // brings the GUI font's face and size up to date
        }
        auto f = std::static_pointer_cast<FontObj>(o);
        return CopyOut(&f->lf, sizeof f->lf, c, pv);
    }
    case OBJ_PAL: {
        auto p = std::static_pointer_cast<PaletteObj>(o);
        WORD n = static_cast<WORD>(p->entries.size());
        return CopyOut(&n, sizeof n, c, pv);
    }
    case OBJ_BITMAP: {
        auto b = std::static_pointer_cast<BitmapObj>(o);
        const Surface& s = *b->surf;
        DIBSECTION ds{};
        ds.dsBm.bmType = 0;
        ds.dsBm.bmWidth = s.width;
        ds.dsBm.bmHeight = s.height;
        ds.dsBm.bmWidthBytes = static_cast<LONG>(b->dib ? RowBytes(s.width, s.bpp, 4) : RowBytes(s.width, s.bpp, 2));
        ds.dsBm.bmPlanes = 1;
        ds.dsBm.bmBitsPixel = static_cast<WORD>(s.bpp);
        ds.dsBm.bmBits = b->dib ? (s.delta < 0 ? s.Row(s.height - 1) : s.scan0) : nullptr;
        if (!b->dib) {
            if (pv && c < static_cast<int>(sizeof(BITMAP))) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return 0;
            }
            return CopyOut(&ds.dsBm, sizeof(BITMAP), c, pv);
        }
        ds.dsBmih = b->bih;
        ds.dsBmih.biSizeImage = static_cast<DWORD>(ds.dsBm.bmWidthBytes) * static_cast<DWORD>(s.height);
        std::memcpy(ds.dsBitfields, b->bitfields, sizeof ds.dsBitfields);
        if (!pv) {
            return sizeof(DIBSECTION);
        }
        if (c >= static_cast<int>(sizeof(DIBSECTION))) {
            return CopyOut(&ds, sizeof ds, c, pv);
        }
        if (c < static_cast<int>(sizeof(BITMAP))) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        return CopyOut(&ds.dsBm, sizeof(BITMAP), c, pv);
    }
    default:
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
}

WINBASEAPI HGDIOBJ GetCurrentObject(HDC hdc, UINT type)
{
    ZGDI_LOCK;
    auto dc = LookupDc(hdc);
    if (!dc) {
        return nullptr;
    }
    switch (type) {
    case OBJ_PEN:
        return dc->s.hPen;
    case OBJ_BRUSH:
        return dc->s.hBrush;
    case OBJ_FONT:
        return dc->s.hFont;
    case OBJ_PAL:
        return dc->s.hPalette;
    case OBJ_BITMAP:
        return dc->s.hBitmap;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

WINBASEAPI HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h)
{
    ZGDI_LOCK;
    auto dc = LookupDc(hdc);
    if (!dc) {
        return nullptr;
    }
    auto o = LookupObject(h);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    DcState& s = dc->s;
    HGDIOBJ old = nullptr;
    switch (o->type) {
    case OBJ_PEN:
        old = s.hPen;
        s.pen = std::static_pointer_cast<PenObj>(o);
        s.hPen = h;
        return old;
    case OBJ_BRUSH:
        old = s.hBrush;
        s.brush = std::static_pointer_cast<BrushObj>(o);
        s.hBrush = h;
        return old;
    case OBJ_FONT:
        old = s.hFont;
        s.font = std::static_pointer_cast<FontObj>(o);
        s.hFont = h;
        return old;
    case OBJ_REGION: {
        int r = SelectClipRgn(hdc, static_cast<HRGN>(h));
        return r == ERROR ? HGDI_ERROR : reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(r));
    }
    case OBJ_BITMAP: {
        auto bm = std::static_pointer_cast<BitmapObj>(o);
        if (dc->kind != DcKind::Memory) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        if (bm == s.bitmap) {
            return h;
        }
        if (bm->selected > 0 && !bm->stock) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;  // a bitmap can be selected into one DC only
        }
        old = s.hBitmap;
        if (s.bitmap) {
            --s.bitmap->selected;
        }
        ++bm->selected;
        s.bitmap = bm;
        s.hBitmap = h;
        return old;
    }
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

WINBASEAPI BOOL GdiFlush() { return TRUE; }
