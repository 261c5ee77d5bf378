// Icons and cursors. An icon is a colour image and a monochrome mask: drawing puts the mask on
// the destination with SRCAND, then the image with SRCINVERT, so the image is black wherever the
// mask is white (transparent).
#include "user/icons.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "kernel/internal.h"
#include "user/user_internal.h"

namespace zplat::user {
namespace {

struct IconObj {
    int width = 32;
    int height = 32;
    HBITMAP color = nullptr;
    HBITMAP mask = nullptr;
    bool cursor = false;
};

struct IconTable {
    HandleMap<HICON, std::shared_ptr<IconObj>> icons{0x70000000};
    std::map<WORD, HICON> system;
    std::map<WORD, HCURSOR> cursors;
    std::map<std::pair<HINSTANCE, std::u16string>, HICON> modules;
};

IconTable& Icons()
{
    static IconTable* t = new IconTable;
    return *t;
}

HICON Insert(std::shared_ptr<IconObj> o) { return Icons().icons.Add(std::move(o)); }

std::shared_ptr<IconObj> Find(HICON h)
{
    std::shared_ptr<IconObj>* icon = Icons().icons.Find(h);
    return icon ? *icon : nullptr;
}

// A pair of bitmaps made of two drawing passes: `shape` draws every part in black on the mask
// and in its colour on the image.
struct Painter {
    HDC maskDc = nullptr, colorDc = nullptr;
    HGDIOBJ oldMask = nullptr, oldColor = nullptr;
    HBITMAP mask = nullptr, color = nullptr;

    Painter(int w, int h)
    {
        mask = CreateBitmap(w, h, 1, 1, nullptr);
        uint32_t* bits = nullptr;
        color = gdi::CreateDib32(w, h, &bits);
        maskDc = CreateCompatibleDC(nullptr);
        colorDc = CreateCompatibleDC(nullptr);
        oldMask = SelectObject(maskDc, mask);
        oldColor = SelectObject(colorDc, color);
        RECT all{0, 0, w, h};
        FillRect(maskDc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        FillRect(colorDc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        SelectObject(maskDc, GetStockObject(NULL_PEN));
        SelectObject(colorDc, GetStockObject(NULL_PEN));
        SelectObject(maskDc, GetStockObject(BLACK_BRUSH));
    }
    ~Painter()
    {
        SelectObject(maskDc, oldMask);
        SelectObject(colorDc, oldColor);
        DeleteDC(maskDc);
        DeleteDC(colorDc);
    }
    template <typename F>
    void Part(COLORREF c, bool opaque, F&& draw)
    {
        HBRUSH b = CreateSolidBrush(c);
        HGDIOBJ old = SelectObject(colorDc, b);
        draw(colorDc);
        if (opaque) {
            draw(maskDc);
        }
        SelectObject(colorDc, old);
        DeleteObject(b);
    }
    void Box(COLORREF c, int l, int t, int r, int b)
    {
        Part(c, true, [&](HDC dc) { Rectangle(dc, l, t, r + 1, b + 1); });
    }
};

HICON MakeSystemIcon(WORD id)
{
    auto o = std::make_shared<IconObj>();
    Painter p(32, 32);
    const COLORREF white = RGB(255, 255, 255);
    switch (id) {
    case 32513: {  // error: a red disc with a white cross
        p.Part(RGB(210, 40, 40), true, [](HDC dc) { Ellipse(dc, 1, 1, 32, 32); });
        const POINT a[] = {{9, 11}, {11, 9}, {23, 21}, {21, 23}};
        const POINT b[] = {{21, 9}, {23, 11}, {11, 23}, {9, 21}};
        p.Part(white, false, [&](HDC dc) { Polygon(dc, a, 4); });
        p.Part(white, false, [&](HDC dc) { Polygon(dc, b, 4); });
        break;
    }
    case 32514:  // question: a blue disc with a white question mark
        p.Part(RGB(30, 100, 210), true, [](HDC dc) { Ellipse(dc, 1, 1, 32, 32); });
        p.Box(white, 11, 7, 20, 9);
        p.Box(white, 19, 8, 21, 14);
        p.Box(white, 15, 14, 20, 16);
        p.Box(white, 14, 15, 17, 19);
        p.Box(white, 14, 22, 17, 25);
        p.Box(white, 10, 8, 12, 11);
        break;
    case 32515: {  // warning: a yellow triangle with a black exclamation mark
        const POINT t[] = {{16, 1}, {31, 29}, {1, 29}};
        p.Part(RGB(255, 200, 0), true, [&](HDC dc) { Polygon(dc, t, 3); });
        p.Box(RGB(1, 1, 1), 14, 10, 17, 20);
        p.Box(RGB(1, 1, 1), 14, 23, 17, 26);
        break;
    }
    case 32516:  // information: a blue disc with a white i
        p.Part(RGB(30, 100, 210), true, [](HDC dc) { Ellipse(dc, 1, 1, 32, 32); });
        p.Box(white, 14, 7, 17, 10);
        p.Box(white, 14, 13, 17, 24);
        break;
    case 32517:  // logo: four coloured squares
        p.Box(RGB(230, 60, 30), 2, 2, 14, 14);
        p.Box(RGB(120, 190, 30), 17, 2, 29, 14);
        p.Box(RGB(0, 160, 230), 2, 17, 14, 29);
        p.Box(RGB(255, 190, 0), 17, 17, 29, 29);
        break;
    case 32518: {  // shield
        const POINT s[] = {{16, 2}, {28, 6}, {27, 18}, {16, 30}, {5, 18}, {4, 6}};
        p.Part(RGB(30, 100, 210), true, [&](HDC dc) { Polygon(dc, s, 6); });
        p.Box(RGB(255, 200, 0), 16, 6, 26, 16);
        break;
    }
    case 32512:  // application: a window
        p.Box(RGB(60, 60, 60), 2, 4, 29, 27);
        p.Box(white, 3, 10, 28, 26);
        p.Box(RGB(0, 120, 215), 3, 5, 28, 8);
        break;
    default:
        DeleteObject(p.mask);
        DeleteObject(p.color);
        return nullptr;
    }
    o->mask = p.mask;
    o->color = p.color;
    return Insert(o);
}

HICON MakeIcon(const IconImage& img)
{
    auto o = std::make_shared<IconObj>();
    o->width = img.width;
    o->height = img.height;
    Painter p(img.width, img.height);
    void* bits = nullptr;
    DIBSECTION ds{};
    if (GetObjectW(p.color, sizeof ds, &ds) == sizeof ds) {
        bits = ds.dsBm.bmBits;
    }
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            size_t i = static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x);
            if (img.opaque[i]) {
                SetPixelV(p.maskDc, x, y, RGB(0, 0, 0));
                if (bits) {
                    static_cast<uint32_t*>(bits)[i] = img.color[i];
                }
            }
        }
    }
    o->mask = p.mask;
    o->color = p.color;
    return Insert(o);
}

}  // namespace

HICON SystemIcon(WORD id)
{
    IconTable& t = Icons();
    auto it = t.system.find(id);
    if (it != t.system.end()) {
        return it->second;
    }
    HICON h = MakeSystemIcon(id);
    if (h) {
        t.system[id] = h;
    }
    return h;
}

HICON ModuleIcon(HINSTANCE instance, LPCWSTR name)
{
    std::u16string key = IS_INTRESOURCE(name)
                             ? u"#" + std::u16string(1, static_cast<char16_t>(reinterpret_cast<ULONG_PTR>(name)))
                             : TextOf(name, 256);
    IconTable& t = Icons();
    auto it = t.modules.find({instance, key});
    if (it != t.modules.end()) {
        return it->second;
    }
    HRSRC grp = FindResourceW(instance, name, MAKEINTRESOURCEW(14));
    if (!grp) {
        return nullptr;
    }
    const auto* gdata = static_cast<const uint8_t*>(LockResource(LoadResource(instance, grp)));
    int id = PickGroupIconEntry(gdata, SizeofResource(instance, grp));
    HRSRC img = id > 0 ? FindResourceW(instance, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(3)) : nullptr;
    IconImage image;
    if (!img || !ParseIconImage(static_cast<const uint8_t*>(LockResource(LoadResource(instance, img))),
                                SizeofResource(instance, img), image)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    HICON h = MakeIcon(image);
    t.modules[{instance, key}] = h;
    return h;
}

HCURSOR SystemCursor(WORD id)
{
    static const WORD known[] = {32512, 32513, 32514, 32515, 32516, 32642, 32643,
                                 32644, 32645, 32646, 32648, 32649, 32650, 32651};
    if (std::find(std::begin(known), std::end(known), id) == std::end(known)) {
        return nullptr;
    }
    IconTable& t = Icons();
    auto it = t.cursors.find(id);
    if (it != t.cursors.end()) {
        return it->second;
    }
    auto o = std::make_shared<IconObj>();
    o->cursor = true;
    HCURSOR h = reinterpret_cast<HCURSOR>(Insert(o));
    t.cursors[id] = h;
    return h;
}

bool IconExists(HICON icon)
{
    auto o = Find(icon);
    return o && !o->cursor;
}

BOOL DrawIconImpl(HDC hdc, int x, int y, HICON icon, int cx, int cy, HBRUSH background, UINT flags)
{
    auto o = Find(icon);
    if (!o || o->cursor || !o->color || !o->mask) {
        SetLastError(ERROR_INVALID_ICON_HANDLE);
        return FALSE;
    }
    if (cx == 0) {
        cx = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CXICON) : o->width;
    }
    if (cy == 0) {
        cy = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CYICON) : o->height;
    }
    if ((flags & DI_NORMAL) == 0) {
        flags |= DI_NORMAL;
    }
    HDC mem = CreateCompatibleDC(hdc);
    if (!mem) {
        return FALSE;
    }
    if (background) {
        RECT r{x, y, x + cx, y + cy};
        FillRect(hdc, &r, background);
    }
    COLORREF oldText = SetTextColor(hdc, RGB(0, 0, 0));
    COLORREF oldBk = SetBkColor(hdc, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(mem, o->mask);
    BOOL ok = TRUE;
    if (flags & DI_MASK) {
        ok = StretchBlt(hdc, x, y, cx, cy, mem, 0, 0, o->width, o->height, SRCAND);
    }
    if (ok && (flags & DI_IMAGE)) {
        SelectObject(mem, o->color);
        ok = StretchBlt(hdc, x, y, cx, cy, mem, 0, 0, o->width, o->height, (flags & DI_MASK) ? SRCINVERT : SRCCOPY);
    }
    SelectObject(mem, old);
    DeleteDC(mem);
    SetTextColor(hdc, oldText);
    SetBkColor(hdc, oldBk);
    return ok;
}

void ForgetModuleIcons()
{
    // Module icons stay valid while their handles are known; a reset only drops the cache so
    // that a module loaded again at another address is read afresh.
    Icons().modules.clear();
}

}  // namespace zplat::user
