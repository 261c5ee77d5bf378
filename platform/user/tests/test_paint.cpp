// Painting: invalidation reaches owner-drawn children, BeginPaint draws only the update region,
// pictures of windows lay visible children over their parents; icons, system colours.
#include <tuple>

#include "testkit/pictures.h"
#include "user/tests/ui_fixture.h"

namespace {

using namespace uitest;
using testkit::Canvas;
using testkit::DialogTemplate;
using testkit::Picture;

class PaintTest : public UiTest {};

// What a window's DC holds now, without painting it again.
Picture Pixels(HWND h)
{
    RECT r;
    GetClientRect(h, &r);
    Canvas c(r.right, r.bottom);
    HDC dc = GetDC(h);
    BitBlt(c.dc(), 0, 0, r.right, r.bottom, dc, 0, 0, SRCCOPY);
    ReleaseDC(h, dc);
    return c.Pixels();
}

TEST_F(PaintTest, InvalidatingAPageRepaintsItsOwnerDrawnPictures)
{
    DialogTemplate t(WS_POPUP | WS_VISIBLE, 100, 100);
    t.Control(0x82, u"", 1235, WS_VISIBLE | SS_OWNERDRAW, 5, 5, 40, 40);
    t.Control(0x82, u"", 1236, SS_OWNERDRAW, 50, 5, 40, 40);  // hidden: not painted
    HWND dlg = Dialog(t, [](HWND, UINT m, WPARAM, LPARAM l) -> INT_PTR {
        if (m == WM_DRAWITEM) {
            auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(l);
            FillRect(dis->hDC, &dis->rcItem, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            return TRUE;
        }
        return FALSE;
    });
    ui().Pump();
    MessageLog log(dlg);
    InvalidateRect(dlg, nullptr, FALSE);  // the page, not the picture
    ui().Pump();
    auto draws = log.Only({WM_DRAWITEM});
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].drawItem.CtlID, 1235u);
    EXPECT_EQ(draws[0].drawItem.CtlType, static_cast<UINT>(ODT_STATIC));
    RECT client;
    GetClientRect(GetDlgItem(dlg, 1235), &client);
    EXPECT_TRUE(EqualRect(&draws[0].drawItem.rcItem, &client));
    Picture p = Pixels(GetDlgItem(dlg, 1235));
    EXPECT_EQ(p.At(0, 0), 0u);
    EXPECT_EQ(p.At(p.width - 1, p.height - 1), 0u);
}

TEST_F(PaintTest, RedrawWindowPaintsAtOnceAndValidates)
{
    HWND top = Popup(0, 0, 60, 60);
    HWND child = Child(top, 1, 5, 5, 20, 20);
    ui().Pump();
    MessageLog log(top, true);
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    auto paints = log.Only({WM_PAINT, WM_ERASEBKGND});
    ASSERT_EQ(paints.size(), 4u);
    EXPECT_EQ(paints[0].hwnd, top);
    EXPECT_EQ(paints[0].message, static_cast<UINT>(WM_PAINT));
    EXPECT_EQ(paints[1].message, static_cast<UINT>(WM_ERASEBKGND)) << "from BeginPaint";
    EXPECT_EQ(paints[2].hwnd, child);
    log.Clear();
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
    RedrawWindow(top, nullptr, nullptr, RDW_VALIDATE);
    ui().Pump();
    EXPECT_TRUE(log.Only({WM_PAINT}).empty());
    InvalidateRect(top, nullptr, FALSE);
    EXPECT_TRUE(UpdateWindow(top));
    EXPECT_EQ(log.Only({WM_PAINT}).size(), 1u) << "UpdateWindow paints the window itself only";
    ui().Pump();
    EXPECT_EQ(log.Only({WM_PAINT}).size(), 2u) << "the child, invalidated with its parent, at the next pump";
}

TEST_F(PaintTest, BeginPaintDrawsOnlyTheUpdateRegion)
{
    HWND w = Popup(0, 0, 40, 30);
    COLORREF fill = RGB(255, 0, 0);
    OnMessage() = [&](HWND h, UINT m, WPARAM, LPARAM, bool& handled) -> LRESULT {
        if (m == WM_PAINT) {
            handled = true;
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            HBRUSH b = CreateSolidBrush(fill);
            RECT all{0, 0, 40, 30};
            FillRect(dc, &all, b);  // tries to paint everything
            DeleteObject(b);
            EndPaint(h, &ps);
        }
        return 0;
    };
    ui().Pump();
    fill = RGB(0, 0, 255);
    RECT part{10, 5, 20, 15};
    InvalidateRect(w, &part, FALSE);
    RECT upd;
    EXPECT_TRUE(GetUpdateRect(w, &upd, FALSE));
    EXPECT_TRUE(EqualRect(&upd, &part));
    ui().Pump();
    EXPECT_FALSE(GetUpdateRect(w, &upd, FALSE));
    Picture p = Pixels(w);
    EXPECT_EQ(p.At(10, 5), RGB(0, 0, 255));
    EXPECT_EQ(p.At(19, 14), RGB(0, 0, 255));
    EXPECT_EQ(p.At(9, 5), RGB(255, 0, 0));
    EXPECT_EQ(p.At(20, 14), RGB(255, 0, 0));
}

TEST_F(PaintTest, PictureOfAWindowLaysItsVisibleChildrenOverIt)
{
    HWND top = Popup(0, 0, 40, 30);
    HWND blue = Child(top, 1, 5, 5, 10, 10);
    HWND inner = Child(blue, 2, 6, 6, 10, 10);  // reaches out of its parent: clipped
    HWND hidden = Child(top, 3, 20, 5, 10, 10, WS_CHILD);
    std::map<HWND, COLORREF> colours = {
        {top, RGB(255, 255, 255)}, {blue, RGB(0, 0, 255)}, {inner, RGB(0, 255, 0)}, {hidden, RGB(255, 0, 0)}};
    OnMessage() = [&](HWND h, UINT m, WPARAM, LPARAM, bool& handled) -> LRESULT {
        if (m == WM_PAINT) {
            handled = true;
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            HBRUSH b = CreateSolidBrush(colours[h]);
            RECT all{0, 0, 100, 100};
            FillRect(dc, &all, b);
            DeleteObject(b);
            EndPaint(h, &ps);
        }
        return 0;
    };
    Picture p = testkit::SnapshotWindow(top);
    ASSERT_EQ(p.width, 40);
    ASSERT_EQ(p.height, 30);
    EXPECT_EQ(p.At(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(p.At(5, 5), RGB(0, 0, 255));
    EXPECT_EQ(p.At(11, 11), RGB(0, 255, 0));
    EXPECT_EQ(p.At(15, 15), RGB(255, 255, 255)) << "the grandchild is cut at its parent's edge";
    EXPECT_EQ(p.At(25, 10), RGB(255, 255, 255)) << "hidden children are not drawn";
    EXPECT_EQ(testkit::SnapshotWindow(reinterpret_cast<HWND>(0x1)).width, 0);
}

TEST_F(PaintTest, IconsDrawThroughTheirMasks)
{
    HICON warning = LoadIconW(nullptr, IDI_WARNING);
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(LoadIconW(nullptr, IDI_EXCLAMATION), warning) << "shared";
    Canvas c(32, 32);
    RECT all{0, 0, 32, 32};
    FillRect(c.dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_TRUE(DrawIconEx(c.dc(), 0, 0, warning, 0, 0, 0, nullptr, DI_NORMAL));
    Picture p = c.Pixels();
    EXPECT_EQ(p.At(0, 0), RGB(255, 255, 255)) << "outside the triangle the mask keeps the background";
    EXPECT_EQ(p.At(16, 27), RGB(255, 200, 0));
    EXPECT_EQ(p.At(15, 12), RGB(1, 1, 1)) << "the exclamation mark";
    EXPECT_TRUE(DestroyIcon(warning));
    EXPECT_TRUE(DrawIcon(c.dc(), 0, 0, warning)) << "a shared icon outlives DestroyIcon";
    EXPECT_FALSE(DrawIconEx(c.dc(), 0, 0, reinterpret_cast<HICON>(0x1234), 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(LoadIconW(nullptr, MAKEINTRESOURCEW(1)), nullptr);

    // An icon of a module: a red disc on a transparent square.
    WCHAR dir[1024];
    DWORD n = ZPlat_ToWindowsPath(ZTEST_MODULE_DIR, dir, 1024);
    HMODULE mod = LoadLibraryW((std::u16string(dir, n) + u"\\ZTEST_UI.DLL").c_str());
    ASSERT_NE(mod, nullptr);
    HICON disc = LoadIconW(mod, MAKEINTRESOURCEW(1));
    ASSERT_NE(disc, nullptr);
    FillRect(c.dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_TRUE(DrawIconEx(c.dc(), 0, 0, disc, 32, 32, 0, nullptr, DI_NORMAL));
    p = c.Pixels();
    EXPECT_EQ(p.At(16, 16), RGB(0xCC, 0x33, 0x33));
    EXPECT_EQ(p.At(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(LoadIconW(mod, MAKEINTRESOURCEW(2)), nullptr);
    FreeLibrary(mod);

    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    EXPECT_NE(arrow, nullptr);
    SetCursor(arrow);
    EXPECT_EQ(SetCursor(LoadCursorW(nullptr, IDC_WAIT)), arrow);
}

TEST_F(PaintTest, SystemColoursAndTheirSharedBrushes)
{
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(240, 240, 240));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(0, 120, 215));
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), face);
    EXPECT_TRUE(DeleteObject(face));
    LOGBRUSH lb{};
    EXPECT_EQ(GetObjectW(face, sizeof lb, &lb), static_cast<int>(sizeof lb)) << "still there after DeleteObject";
    EXPECT_EQ(lb.lbColor, RGB(240, 240, 240));
    EXPECT_EQ(GetSysColorBrush(99), nullptr);
    EXPECT_EQ(GetSystemMetrics(SM_CXSMICON), 16);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
}

// DrawEdge paints the outer border, then the inner one, on the sides asked for: raised outer in
// 3D light over 3D dark shadow, raised inner in 3D highlight over 3D shadow, sunken the other way
// round (the bottom and right lines run the whole side); BF_MIDDLE fills the rest with the face
// colour and BF_ADJUST leaves the rest in the rectangle.
TEST_F(PaintTest, DrawEdgeAndFrameControls)
{
    const COLORREF light = GetSysColor(COLOR_3DLIGHT), dark = GetSysColor(COLOR_3DDKSHADOW),
                   high = GetSysColor(COLOR_3DHIGHLIGHT), shadow = GetSysColor(COLOR_3DSHADOW),
                   face = GetSysColor(COLOR_3DFACE), white = RGB(255, 255, 255);
    struct Case {
        const char* name;
        UINT edge, flags;
        RECT left;  // the rectangle DrawEdge leaves
        // pixels (x, y) and their colours after drawing into a white 10 x 10 picture
        std::vector<std::tuple<int, int, COLORREF>> pixels;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"raised", EDGE_RAISED, BF_RECT | BF_ADJUST | BF_MIDDLE, {2, 2, 8, 8},
         {{0, 0, light}, {0, 8, light}, {8, 0, light}, {0, 9, dark}, {9, 0, dark}, {9, 9, dark}, {1, 1, high},
          {8, 8, shadow}, {5, 5, face}}},
        {"sunken", EDGE_SUNKEN, BF_RECT | BF_ADJUST, {2, 2, 8, 8},
         {{0, 0, shadow}, {9, 9, high}, {1, 1, dark}, {8, 8, light}, {5, 5, white}}},
        {"etched, left and top only", EDGE_ETCHED, BF_TOPLEFT | BF_ADJUST, {2, 2, 10, 10},
         {{0, 5, shadow}, {5, 0, shadow}, {1, 5, high}, {9, 5, white}, {5, 9, white}}},
        {"without BF_ADJUST the rectangle stays", BDR_RAISEDOUTER, BF_RECT, {0, 0, 10, 10},
         {{0, 0, light}, {9, 9, dark}, {1, 1, white}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(10, 10);
        RECT r{0, 0, 10, 10};
        FillRect(canvas.dc(), &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        EXPECT_TRUE(DrawEdge(canvas.dc(), &r, c.edge, c.flags));
        EXPECT_TRUE(EqualRect(&r, &c.left)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        Picture p = canvas.Pixels();
        for (const auto& [x, y, colour] : c.pixels) {
            EXPECT_EQ(p.At(x, y), colour) << x << "," << y;
        }
    }

    // Frame controls: a push button is a raised edge, pressed a sunken one; a checked check box
    // has ink inside its box; captions are not drawn.
    Canvas canvas(20, 20);
    RECT r{0, 0, 20, 20};
    EXPECT_TRUE(DrawFrameControl(canvas.dc(), &r, DFC_BUTTON, DFCS_BUTTONPUSH));
    EXPECT_EQ(canvas.Pixels().At(0, 0), light);
    EXPECT_EQ(canvas.Pixels().At(10, 10), face);
    EXPECT_TRUE(DrawFrameControl(canvas.dc(), &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED));
    EXPECT_EQ(canvas.Pixels().At(0, 0), shadow);
    RECT box{0, 0, 13, 13};
    EXPECT_TRUE(DrawFrameControl(canvas.dc(), &box, DFC_BUTTON, DFCS_BUTTONCHECK));
    EXPECT_EQ(canvas.Pixels().At(5, 7), GetSysColor(COLOR_WINDOW));
    EXPECT_TRUE(DrawFrameControl(canvas.dc(), &box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED));
    EXPECT_EQ(canvas.Pixels().At(5, 7), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_TRUE(DrawFrameControl(canvas.dc(), &r, DFC_SCROLL, DFCS_SCROLLDOWN));
    EXPECT_EQ(canvas.Pixels().At(10, 10), GetSysColor(COLOR_BTNTEXT)) << "the arrow";
    EXPECT_FALSE(DrawFrameControl(canvas.dc(), &r, DFC_CAPTION, 0));
}

// LoadImageW: icons of a module and of the system, bitmaps as they are or stretched to the size
// asked for; files are not read.
TEST_F(PaintTest, LoadImageGivesResourcesImages)
{
    WCHAR dir[1024];
    DWORD n = ZPlat_ToWindowsPath(ZTEST_MODULE_DIR, dir, 1024);
    HMODULE mod = LoadLibraryW((std::u16string(dir, n) + u"\\ZTEST_UI.DLL").c_str());
    ASSERT_NE(mod, nullptr);
    EXPECT_NE(LoadImageW(mod, MAKEINTRESOURCEW(1), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE), nullptr);
    EXPECT_EQ(LoadImageW(mod, MAKEINTRESOURCEW(2), IMAGE_ICON, 0, 0, 0), nullptr);
    EXPECT_EQ(LoadImageW(nullptr, IDI_WARNING, IMAGE_ICON, 0, 0, LR_SHARED), LoadIconW(nullptr, IDI_WARNING));
    EXPECT_EQ(LoadImageW(nullptr, IDC_ARROW, IMAGE_CURSOR, 0, 0, LR_SHARED), LoadCursorW(nullptr, IDC_ARROW));
    FreeLibrary(mod);

    // The 5 x 3 picture of another test module (fill 204080 in a red frame, a red diagonal from
    // the top-left corner) as it is, and stretched to 10 x 6.
    mod = LoadLibraryW((std::u16string(dir, n) + u"\\ZTEST__B.DLL").c_str());
    ASSERT_NE(mod, nullptr);
    auto bitmap = [&](int cx, int cy) {
        auto bm = static_cast<HBITMAP>(LoadImageW(mod, MAKEINTRESOURCEW(300), IMAGE_BITMAP, cx, cy, 0));
        Picture p = testkit::Capture(bm);
        DeleteObject(bm);
        return p;
    };
    const Picture plain = bitmap(0, 0), stretched = bitmap(10, 6);
    EXPECT_EQ(plain.width, 5);
    EXPECT_EQ(plain.height, 3);
    ASSERT_EQ(stretched.width, 10);
    ASSERT_EQ(stretched.height, 6);
    EXPECT_EQ(stretched.At(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(stretched.At(5, 3), RGB(0x20, 0x40, 0x80));
    EXPECT_EQ(stretched.At(9, 5), RGB(255, 0, 0));
    SetLastError(0);
    EXPECT_EQ(LoadImageW(nullptr, u"C:\\pic.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    FreeLibrary(mod);
}

}  // namespace
