// Tool tips (their registered tools as tests read them, tracking) and image lists.
#include "comctl/tests/comctl_fixture.h"

namespace {

using namespace comctltest;
using testkit::Canvas;
using testkit::Picture;

class ToolTipTest : public UiTest {
protected:
    HWND Tip(HWND owner)
    {
        return CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, nullptr, nullptr);
    }
    static TTTOOLINFOW Info(HWND owner, UINT_PTR id, UINT flags, const char16_t* text, RECT r = {0, 0, 0, 0})
    {
        TTTOOLINFOW ti{};
        ti.cbSize = sizeof ti;
        ti.uFlags = flags;
        ti.hwnd = owner;
        ti.uId = id;
        ti.rect = r;
        ti.lpszText = const_cast<LPWSTR>(text);
        return ti;
    }
    static std::vector<ZPLAT_TOOLTIP_TOOL> Tools(HWND tip)
    {
        std::vector<ZPLAT_TOOLTIP_TOOL> out;
        ZPLAT_TOOLTIP_TOOL t;
        for (int i = 0; ZPlat_ToolTipTool(tip, i, &t); ++i) {
            out.push_back(t);
        }
        return out;
    }
};

TEST_F(ToolTipTest, RegisteredToolsAreReadable)
{
    HWND owner = Popup(10, 10, 300, 200);
    HWND icon = Child(owner, 5, 20, 20, 16, 16);
    HWND tip = Tip(owner);
    ASSERT_NE(tip, nullptr);
    EXPECT_FALSE(IsWindowVisible(tip));
    EXPECT_EQ(GetWindow(tip, GW_OWNER), owner);

    TTTOOLINFOW a = Info(icon, 0, TTF_SUBCLASS, u"Staple is off\r\nbecause of the paper", RECT{0, 0, 16, 16});
    EXPECT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&a)));
    TTTOOLINFOW b = Info(owner, 3, TTF_TRACK | TTF_ABSOLUTE, u"Item tip");
    EXPECT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&b)));
    TTTOOLINFOW tooSmall = b;
    tooSmall.cbSize = 40;
    EXPECT_FALSE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tooSmall)));
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 1024), -1);
    EXPECT_EQ(SendMessageW(tip, TTM_GETMAXTIPWIDTH, 0, 0), 1024);
    SendMessageW(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 0);
    SendMessageW(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, 30000);
    EXPECT_EQ(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 30000);

    std::vector<ZPLAT_TOOLTIP_TOOL> tools = Tools(tip);
    ASSERT_EQ(tools.size(), 2u);
    EXPECT_EQ(tools[0].owner, icon);
    EXPECT_EQ(tools[0].id, 0u);
    EXPECT_EQ(tools[0].flags, static_cast<UINT>(TTF_SUBCLASS));
    EXPECT_EQ(tools[0].rect.right, 16);
    EXPECT_EQ(std::u16string(tools[0].text), u"Staple is off\r\nbecause of the paper");
    EXPECT_EQ(tools[1].id, 3u);
    ZPLAT_TOOLTIP_STATE st;
    ASSERT_TRUE(ZPlat_ToolTipState(tip, &st));
    EXPECT_TRUE(st.active);
    EXPECT_EQ(st.maxTipWidth, 1024);
    EXPECT_EQ(st.delayInitial, 0);
    EXPECT_EQ(st.delayAutoPop, 30000);
    EXPECT_FALSE(st.tracking);
    EXPECT_FALSE(ZPlat_ToolTipState(owner, &st)) << "not a tool tip";

    // Tracking shows the tool's text at the position given.
    SendMessageW(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(200, 150));
    SendMessageW(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&b));
    ASSERT_TRUE(ZPlat_ToolTipState(tip, &st));
    EXPECT_TRUE(st.tracking);
    EXPECT_EQ(st.trackedOwner, owner);
    EXPECT_EQ(st.trackedId, 3u);
    EXPECT_TRUE(st.shown);
    RECT wr;
    GetWindowRect(tip, &wr);
    EXPECT_EQ(wr.left, 200);
    EXPECT_EQ(wr.top, 150) << "TTF_ABSOLUTE";
    const int narrow = wr.right - wr.left;
    TTTOOLINFOW longer = Info(owner, 3, 0, u"A much longer item tip than before");
    SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&longer));
    GetWindowRect(tip, &wr);
    EXPECT_GT(wr.right - wr.left, narrow) << "resized for the new text";
    EXPECT_EQ(std::u16string(Tools(tip)[1].text), u"A much longer item tip than before");
    testkit::SaveWindowPicture(tip, "comctl", "tooltip_tracking");

    WCHAR buf[80] = {};
    TTTOOLINFOW get = Info(owner, 3, 0, nullptr);
    get.lpszText = buf;
    EXPECT_TRUE(SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&get)));
    EXPECT_EQ(get.uFlags, static_cast<UINT>(TTF_TRACK | TTF_ABSOLUTE));
    EXPECT_EQ(std::u16string(buf), u"A much longer item tip than before");

    SendMessageW(tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&b));
    EXPECT_FALSE(IsWindowVisible(tip));
    SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&a));
    tools = Tools(tip);
    ASSERT_EQ(tools.size(), 1u);
    EXPECT_EQ(tools[0].id, 3u);
    SendMessageW(tip, TTM_ACTIVATE, FALSE, 0);
    ASSERT_TRUE(ZPlat_ToolTipState(tip, &st));
    EXPECT_FALSE(st.active);
}

TEST_F(ToolTipTest, CallbackTexts)
{
    HWND owner = Popup(10, 10, 300, 200);
    HWND tip = Tip(owner);
    TTTOOLINFOW c = Info(owner, 1, 0, nullptr);
    c.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&c));
    ZPLAT_TOOLTIP_TOOL t;
    ASSERT_TRUE(ZPlat_ToolTipTool(tip, 0, &t));
    EXPECT_TRUE(t.callbackText);
    EXPECT_FALSE(ZPlat_ToolTipTool(tip, 1, &t));
}

// A TTF_SUBCLASS tool shows when the mouse rests on it: the tip subclasses the tool's window and
// after the initial delay asks that window for the callback text (TTN_GETDISPINFOW), sends
// TTN_SHOW and shows below the cursor. Moving off the tool hides it with TTN_POP, and so does the
// auto-pop delay. A text answered with TTF_DI_SETITEM is kept and not asked again.
TEST_F(ToolTipTest, SubclassedToolShowsOnHoverAndAsksForItsText)
{
    HWND owner = Popup(10, 10, 300, 200);
    HWND icon = Child(owner, 5, 20, 20, 16, 16);
    std::vector<UINT> codes;  // the notifications the icon got from the tip
    int moves = 0;            // mouse moves the icon's own procedure still gets
    OnMessage() = [&](HWND h, UINT m, WPARAM, LPARAM lp, bool& handled) -> LRESULT {
        if (h == icon && m == WM_MOUSEMOVE) {
            ++moves;
        }
        if (h == icon && m == WM_NOTIFY) {
            auto* hdr = reinterpret_cast<NMHDR*>(lp);
            codes.push_back(hdr->code);
            if (hdr->code == TTN_GETDISPINFOW) {
                auto* di = reinterpret_cast<NMTTDISPINFOW*>(lp);
                const std::u16string text = u"Staple is off";
                std::copy(text.begin(), text.end(), di->szText);
                di->uFlags |= TTF_DI_SETITEM;
            }
            handled = true;
        }
        return 0;
    };
    HWND tip = Tip(owner);
    TTTOOLINFOW a = Info(icon, 0, TTF_SUBCLASS, LPSTR_TEXTCALLBACKW, RECT{0, 0, 16, 16});
    ASSERT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&a)));
    SendMessageW(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 400);

    EXPECT_TRUE(ui().MoveTo(icon, 8, 8));
    EXPECT_EQ(moves, 1) << "the subclass passes the message on";
    ui().AdvanceClock(350);
    EXPECT_FALSE(IsWindowVisible(tip)) << "before the initial delay";
    EXPECT_TRUE(codes.empty());
    ui().AdvanceClock(50);
    EXPECT_TRUE(IsWindowVisible(tip));
    EXPECT_EQ(codes, (std::vector<UINT>{TTN_GETDISPINFOW, TTN_SHOW}));
    POINT cursor;
    GetCursorPos(&cursor);
    RECT wr;
    GetWindowRect(tip, &wr);
    EXPECT_EQ(wr.left, cursor.x);
    EXPECT_EQ(wr.top, cursor.y + 16) << "below the cursor";
    EXPECT_EQ(std::u16string(Tools(tip)[0].text), u"Staple is off") << "TTF_DI_SETITEM keeps the text";

    EXPECT_TRUE(ui().MoveTo(icon, 10, 10));
    ui().AdvanceClock(200);
    EXPECT_TRUE(IsWindowVisible(tip)) << "still on the tool";
    EXPECT_TRUE(ui().MoveTo(owner, 200, 150));
    ui().AdvanceClock(100);
    EXPECT_FALSE(IsWindowVisible(tip)) << "the mouse left the tool";
    EXPECT_EQ(codes, (std::vector<UINT>{TTN_GETDISPINFOW, TTN_SHOW, TTN_POP}));

    codes.clear();
    EXPECT_TRUE(ui().MoveTo(icon, 4, 4));
    ui().AdvanceClock(400);
    EXPECT_TRUE(IsWindowVisible(tip));
    EXPECT_EQ(codes, (std::vector<UINT>{TTN_SHOW})) << "the kept text is not asked again";
    ui().AdvanceClock(5000);
    EXPECT_FALSE(IsWindowVisible(tip)) << "the auto-pop delay";
    EXPECT_EQ(codes, (std::vector<UINT>{TTN_SHOW, TTN_POP}));
}

class ImageListTest : public testkit::PlatformTest {};

// A 32-bit bitmap of `count` images of 4 x 4: image i is filled with colours[i], with its top-left
// pixel magenta.
HBITMAP Strip(const std::vector<COLORREF>& colours)
{
    const int w = 4 * static_cast<int>(colours.size());
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -4;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP out = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, out);
    for (size_t i = 0; i < colours.size(); ++i) {
        RECT r{static_cast<int>(4 * i), 0, static_cast<int>(4 * i + 4), 4};
        HBRUSH b = CreateSolidBrush(colours[i]);
        FillRect(dc, &r, b);
        DeleteObject(b);
        SetPixel(dc, static_cast<int>(4 * i), 0, RGB(255, 0, 255));
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    return out;
}

TEST_F(ImageListTest, AddDrawAndDestroy)
{
    HIMAGELIST il = ImageList_Create(4, 4, ILC_MASK | ILC_COLOR32, 2, 2);
    ASSERT_NE(il, nullptr);
    int cx = 0, cy = 0;
    EXPECT_TRUE(ImageList_GetIconSize(il, &cx, &cy));
    EXPECT_EQ(cx, 4);
    EXPECT_EQ(cy, 4);
    HBITMAP strip = Strip({RGB(0, 0, 255), RGB(0, 255, 0)});
    EXPECT_EQ(ImageList_AddMasked(il, strip, RGB(255, 0, 255)), 0);
    EXPECT_EQ(ImageList_GetImageCount(il), 2);
    EXPECT_EQ(ImageList_Add(il, strip, nullptr), 2) << "the index of the first image added";
    EXPECT_EQ(ImageList_GetImageCount(il), 4);

    Canvas c(8, 4);
    RECT all{0, 0, 8, 4};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(c.dc(), &all, red);
    DeleteObject(red);
    EXPECT_TRUE(ImageList_Draw(il, 1, c.dc(), 0, 0, ILD_TRANSPARENT));
    EXPECT_TRUE(ImageList_Draw(il, 2, c.dc(), 4, 0, ILD_TRANSPARENT));
    Picture p = c.Pixels();
    EXPECT_EQ(p.At(0, 0), RGB(255, 0, 0)) << "the masked colour is transparent";
    EXPECT_EQ(p.At(1, 1), RGB(0, 255, 0));
    EXPECT_EQ(p.At(4, 0), RGB(255, 0, 255)) << "ImageList_Add without a mask bitmap draws everything";

    EXPECT_EQ(ImageList_SetBkColor(il, RGB(0, 0, 0)), CLR_NONE);
    EXPECT_TRUE(ImageList_Draw(il, 0, c.dc(), 0, 0, ILD_NORMAL));
    EXPECT_EQ(c.Pixels().At(0, 0), RGB(0, 0, 0)) << "ILD_NORMAL fills with the background colour";
    EXPECT_EQ(c.Pixels().At(2, 2), RGB(0, 0, 255));
    EXPECT_TRUE(ImageList_Draw(il, 0, c.dc(), 0, 0, ILD_MASK));
    EXPECT_EQ(c.Pixels().At(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(c.Pixels().At(2, 2), RGB(0, 0, 0));
    EXPECT_FALSE(ImageList_Draw(il, 9, c.dc(), 0, 0, ILD_NORMAL));

    EXPECT_EQ(ImageList_AddIcon(il, LoadIconW(nullptr, IDI_WARNING)), 4);
    EXPECT_TRUE(ImageList_Remove(il, 0));
    EXPECT_EQ(ImageList_GetImageCount(il), 4);
    EXPECT_TRUE(ImageList_Destroy(il));
    EXPECT_FALSE(ImageList_Destroy(il));
    EXPECT_EQ(ImageList_GetImageCount(il), 0);
    EXPECT_EQ(ImageList_Add(il, strip, nullptr), -1);
    EXPECT_EQ(ImageList_Create(0, 4, ILC_MASK, 1, 1), nullptr);
    DeleteObject(strip);
}

TEST_F(ImageListTest, MaskBitmap)
{
    HIMAGELIST il = ImageList_Create(4, 4, ILC_MASK, 1, 0);
    HBITMAP image = Strip({RGB(0, 0, 255)});
    // Monochrome mask: the left half transparent.
    const BYTE rows[8] = {0xC0, 0, 0xC0, 0, 0xC0, 0, 0xC0, 0};
    HBITMAP mask = CreateBitmap(4, 4, 1, 1, rows);
    EXPECT_EQ(ImageList_Add(il, image, mask), 0);
    Canvas c(4, 4);
    ImageList_Draw(il, 0, c.dc(), 0, 0, ILD_TRANSPARENT);
    EXPECT_EQ(c.Pixels().At(0, 2), RGB(255, 255, 255));
    EXPECT_EQ(c.Pixels().At(3, 2), RGB(0, 0, 255));
    ImageList_Destroy(il);
    DeleteObject(image);
    DeleteObject(mask);
}

}  // namespace
