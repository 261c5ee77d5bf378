// The Basic page's template of the template library, made headless, driven by the script like a
// user and painted into a picture; and the version dialog as a modal dialog the script answers.
#include <cstring>
#include <memory>
#include <vector>

#include "common/sheet/common_ids.h"
#include "dproc/dialogs/version/version_ids.h"
#include "dproc/pages/basic/basic_ids.h"
#include "testkit/pictures.h"
#include "testkit/testkit.h"
#include "testkit/ui.h"

namespace {

using testkit::MessageLog;
using testkit::Picture;

struct PageModules {
    HMODULE templates = nullptr;
    HMODULE pictures = nullptr;
};
PageModules g_mods;

// Draws an image/mask pair of the picture library centred in the item, as the pages do.
void DrawPair(const DRAWITEMSTRUCT& dis, int image, int mask)
{
    HBITMAP img = LoadBitmapW(g_mods.pictures, MAKEINTRESOURCEW(image));
    HBITMAP msk = LoadBitmapW(g_mods.pictures, MAKEINTRESOURCEW(mask));
    if (!img || !msk) {
        return;
    }
    BITMAP bm;
    GetObjectW(img, sizeof bm, &bm);
    const int x = (dis.rcItem.left + dis.rcItem.right - bm.bmWidth) / 2;
    const int y = (dis.rcItem.top + dis.rcItem.bottom - bm.bmHeight) / 2;
    HDC mem = CreateCompatibleDC(dis.hDC);
    HGDIOBJ old = SelectObject(mem, msk);
    SetTextColor(dis.hDC, RGB(0, 0, 0));
    SetBkColor(dis.hDC, RGB(255, 255, 255));
    BitBlt(dis.hDC, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCAND);
    SelectObject(mem, img);
    BitBlt(dis.hDC, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCINVERT);
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(img);
    DeleteObject(msk);
}

struct Paper {
    const char16_t* name;
    int code;
    bool restricted;  // drawn with the warning icon, as a constraint mark
};
const Paper kPapers[] = {{u"A4", 9, false}, {u"Letter", 1, false}, {u"A3", 8, true}, {u"User Size", 256, false}};

// A stand-in page procedure with the behaviours of a real page that the window manager must
// carry: lists filled with item data, owner-drawn items and pictures, the radio and check state.
INT_PTR CALLBACK SamplePageProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    switch (m) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(h, DWLP_USER, l);
        for (int id : {IDC_BASIC_PAPER_SIZE, IDC_BASIC_OUTPUT_SIZE}) {
            for (const Paper& p : kPapers) {
                LRESULT i = SendDlgItemMessageW(h, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.name));
                SendDlgItemMessageW(h, id, CB_SETITEMDATA, static_cast<WPARAM>(i), p.code);
            }
            SendDlgItemMessageW(h, id, CB_SETCURSEL, 0, 0);
        }
        for (const char16_t* s : {u"Auto Select", u"Tray 1", u"Tray 2", u"Bypass Tray"}) {
            SendDlgItemMessageW(h, IDC_BASIC_PAPER_SOURCE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        }
        SendDlgItemMessageW(h, IDC_BASIC_PAPER_SOURCE, CB_SETCURSEL, 0, 0);
        for (const char16_t* s : {u"Plain", u"Recycled", u"Thick"}) {
            SendDlgItemMessageW(h, IDC_BASIC_MEDIA_TYPE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        }
        SendDlgItemMessageW(h, IDC_BASIC_MEDIA_TYPE, CB_SETCURSEL, 0, 0);
        for (int method : {1, 3, 7}) {
            LRESULT i = SendDlgItemMessageW(h, IDC_BASIC_OUTPUT_METHOD, CB_ADDSTRING, 0,
                                            reinterpret_cast<LPARAM>(method == 1   ? u"Print"
                                                                     : method == 3 ? u"Secure Print"
                                                                                   : u"Store in Box"));
            SendDlgItemMessageW(h, IDC_BASIC_OUTPUT_METHOD, CB_SETITEMDATA, static_cast<WPARAM>(i), method);
        }
        SendDlgItemMessageW(h, IDC_BASIC_OUTPUT_METHOD, CB_SETCURSEL, 0, 0);
        SendDlgItemMessageW(h, IDC_PRESET_LIST, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Untitled"));
        SendDlgItemMessageW(h, IDC_PRESET_LIST, CB_SETCURSEL, 0, 0);
        SendDlgItemMessageW(h, IDC_BASIC_ZOOM, EM_LIMITTEXT, 3, 0);
        SendDlgItemMessageW(h, IDC_BASIC_COPIES, EM_LIMITTEXT, 4, 0);
        SendDlgItemMessageW(h, IDC_BASIC_ZOOM_UPDOWN, UDM_SETBUDDY,
                            reinterpret_cast<WPARAM>(GetDlgItem(h, IDC_BASIC_ZOOM)), 0);
        SendDlgItemMessageW(h, IDC_BASIC_ZOOM_UPDOWN, UDM_SETRANGE32, 25, 400);
        SendDlgItemMessageW(h, IDC_BASIC_COPIES_UPDOWN, UDM_SETBUDDY,
                            reinterpret_cast<WPARAM>(GetDlgItem(h, IDC_BASIC_COPIES)), 0);
        SendDlgItemMessageW(h, IDC_BASIC_COPIES_UPDOWN, UDM_SETRANGE32, 1, 9999);
        SetDlgItemInt(h, IDC_BASIC_ZOOM, 100, FALSE);
        SetDlgItemInt(h, IDC_BASIC_COPIES, 1, FALSE);
        CheckRadioButton(h, IDC_BASIC_ZOOM_AUTO, IDC_BASIC_ZOOM_MANUAL, IDC_BASIC_ZOOM_AUTO);
        CheckRadioButton(h, IDC_BASIC_PORTRAIT, IDC_BASIC_LANDSCAPE, IDC_BASIC_PORTRAIT);
        EnableWindow(GetDlgItem(h, IDC_BASIC_ZOOM), FALSE);
        SetDlgItemTextW(h, IDC_PAGE_HINT_TEXT, u"Hint: settings the printer cannot do together are marked.");
        return FALSE;
    case WM_MEASUREITEM: {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
        mis->itemHeight = mis->CtlID == IDC_BASIC_OUTPUT_METHOD ? 32 : 16;
        return TRUE;
    }
    case WM_DRAWITEM: {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(l);
        if (dis->CtlType == ODT_COMBOBOX) {
            if (static_cast<int>(dis->itemID) < 0) {
                if (dis->itemState & ODS_FOCUS) {
                    DrawFocusRect(dis->hDC, &dis->rcItem);
                }
                return TRUE;
            }
            const bool selected = (dis->itemState & ODS_SELECTED) != 0;
            FillRect(dis->hDC, &dis->rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
            RECT text = dis->rcItem;
            text.left += 20;
            if (dis->CtlID == IDC_BASIC_OUTPUT_METHOD) {
                const int method = static_cast<int>(dis->itemData);
                DRAWITEMSTRUCT icon = *dis;
                icon.rcItem.right = icon.rcItem.left + 36;
                DrawPair(icon,
                         method == 3   ? IDB_BASIC_OUTPUT_SECURE_PRINT
                         : method == 7 ? IDB_BASIC_OUTPUT_BOX
                                       : IDB_BASIC_OUTPUT_PRINT,
                         method == 3   ? IDB_BASIC_OUTPUT_SECURE_PRINT_MASK
                         : method == 7 ? IDB_BASIC_OUTPUT_BOX_MASK
                                       : IDB_BASIC_OUTPUT_PRINT_MASK);
                text.left += 20;
            } else if (dis->CtlID == IDC_BASIC_PAPER_SIZE || dis->CtlID == IDC_BASIC_OUTPUT_SIZE) {
                for (const Paper& p : kPapers) {
                    if (p.code == static_cast<int>(dis->itemData) && p.restricted) {
                        DrawIconEx(dis->hDC, dis->rcItem.left + 2, dis->rcItem.top, LoadIconW(nullptr, IDI_WARNING), 16,
                                   16, 0, nullptr, DI_NORMAL);
                    }
                }
            }
            WCHAR buf[64] = {};
            SendMessageW(dis->hwndItem, CB_GETLBTEXT, dis->itemID, reinterpret_cast<LPARAM>(buf));
            SetBkMode(dis->hDC, TRANSPARENT);
            SetTextColor(dis->hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
            DrawTextW(dis->hDC, buf, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            if (dis->itemState & ODS_FOCUS && GetFocus() == dis->hwndItem) {
                DrawFocusRect(dis->hDC, &dis->rcItem);
            }
            return TRUE;
        }
        switch (dis->CtlID) {
        case IDC_PAGE_PREVIEW: {  // the preview: a sheet of paper in the orientation chosen
            FillRect(dis->hDC, &dis->rcItem, GetSysColorBrush(COLOR_APPWORKSPACE));
            const bool landscape = IsDlgButtonChecked(h, IDC_BASIC_LANDSCAPE) == BST_CHECKED;
            const int cx = (dis->rcItem.left + dis->rcItem.right) / 2, cy = (dis->rcItem.top + dis->rcItem.bottom) / 2;
            const int hw = landscape ? 70 : 50, hh = landscape ? 50 : 70;
            RECT sheet{cx - hw, cy - hh, cx + hw, cy + hh};
            FillRect(dis->hDC, &sheet, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            FrameRect(dis->hDC, &sheet, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            return TRUE;
        }
        case IDC_PAGE_FUNCTION_ICONS:
            FillRect(dis->hDC, &dis->rcItem, GetSysColorBrush(COLOR_3DLIGHT));
            return TRUE;
        case IDC_BASIC_ORIENTATION_PICTURE:
            if (IsDlgButtonChecked(h, IDC_BASIC_LANDSCAPE) == BST_CHECKED) {
                DrawPair(*dis, IDB_BASIC_LANDSCAPE, IDB_BASIC_LANDSCAPE_MASK);
            } else {
                DrawPair(*dis, IDB_BASIC_PORTRAIT, IDB_BASIC_PORTRAIT_MASK);
            }
            return TRUE;
        case IDC_BASIC_COLLATE_PICTURE:
            DrawPair(*dis, IsDlgButtonChecked(h, IDC_BASIC_COLLATE) ? IDB_BASIC_COLLATE_ON : IDB_BASIC_COLLATE_OFF,
                     IsDlgButtonChecked(h, IDC_BASIC_COLLATE) ? IDB_BASIC_COLLATE_ON_MASK : IDB_BASIC_COLLATE_OFF_MASK);
            return TRUE;
        case IDC_BASIC_OUTPUT_SIZE_PICTURE:
            DrawPair(*dis, IDB_BASIC_OUTPUT_SIZE, IDB_BASIC_OUTPUT_SIZE_MASK);
            return TRUE;
        case IDC_BASIC_JOB_OFFSET_PICTURE:
            DrawPair(*dis,
                     IsDlgButtonChecked(h, IDC_BASIC_JOB_OFFSET) ? IDB_BASIC_JOB_OFFSET_ON : IDB_BASIC_JOB_OFFSET_OFF,
                     IsDlgButtonChecked(h, IDC_BASIC_JOB_OFFSET) ? IDB_BASIC_JOB_OFFSET_ON_MASK
                                                                 : IDB_BASIC_JOB_OFFSET_OFF_MASK);
            return TRUE;
        case IDC_PAGE_HINT_ICON:
            DrawPair(*dis, IDB_HINT_ICON, IDB_HINT_ICON_MASK);
            return TRUE;
        case IDC_BASIC_TRAY_MEDIA_MARK:
        case IDC_BASIC_PAPER_SOURCE_STOP:
        case IDC_BASIC_COLLATE_STOP:
        case IDC_BASIC_ZOOM_STOP:
        case IDC_BASIC_OUTPUT_METHOD_STOP:
        case IDC_BASIC_PAPER_OPTION1_STOP:
        case IDC_BASIC_PAPER_OPTION2_STOP:
        case IDC_BASIC_JOB_OFFSET_STOP:
        case IDC_BASIC_COPIES_STOP:
            DrawPair(*dis, IDB_STOP_ICON, IDB_STOP_ICON_MASK);
            return TRUE;
        default:
            return FALSE;
        }
    }
    case WM_COMMAND:
        if (HIWORD(w) == BN_CLICKED && (LOWORD(w) == IDC_BASIC_ZOOM_AUTO || LOWORD(w) == IDC_BASIC_ZOOM_MANUAL)) {
            EnableWindow(GetDlgItem(h, IDC_BASIC_ZOOM), IsDlgButtonChecked(h, IDC_BASIC_ZOOM_MANUAL) == BST_CHECKED);
            return TRUE;
        }
        if (HIWORD(w) == BN_CLICKED || HIWORD(w) == CBN_SELENDOK) {
            InvalidateRect(h, nullptr, FALSE);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

class BasicPageTest : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        script_ = std::make_unique<testkit::UiScript>();
        g_mods.templates = testkit::LoadDriverModule(u"ZUNTAR_S.DLL");
        g_mods.pictures = testkit::LoadDriverModule(u"ZUNTAR_R.DLL");
        ASSERT_NE(g_mods.templates, nullptr);
        ASSERT_NE(g_mods.pictures, nullptr);
    }
    void TearDown() override
    {
        fns_.clear();
        PlatformTest::TearDown();
        FreeLibrary(g_mods.templates);
        FreeLibrary(g_mods.pictures);
        g_mods = PageModules{};
    }

    // The page as a property sheet makes it: a copy of the template without its caption style,
    // a child of the sheet's window.
    HWND MakePage(HWND sheet, LPARAM context)
    {
        HRSRC r = FindResourceW(g_mods.templates, MAKEINTRESOURCEW(IDD_BASIC_PAGE), RT_DIALOG);
        EXPECT_NE(r, nullptr);
        const DWORD size = SizeofResource(g_mods.templates, r);
        copy_.assign(size / 4 + 1, 0);
        std::memcpy(copy_.data(), LockResource(LoadResource(g_mods.templates, r)), size);
        DWORD style;
        std::memcpy(&style, reinterpret_cast<uint8_t*>(copy_.data()) + 12, 4);
        style = (style & ~static_cast<DWORD>(WS_CAPTION | WS_POPUP)) | WS_CHILD | WS_VISIBLE;
        std::memcpy(reinterpret_cast<uint8_t*>(copy_.data()) + 12, &style, 4);
        return CreateDialogIndirectParamW(g_mods.templates, reinterpret_cast<LPCDLGTEMPLATEW>(copy_.data()), sheet,
                                          SamplePageProc, context);
    }

    // A plain popup window, to own a modal dialog.
    HWND Popup(int x, int y, int w, int h)
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"BasicPageTestOwner";
        RegisterClassW(&wc);  // once per process; later calls fail harmlessly
        return CreateWindowExW(0, wc.lpszClassName, u"popup", WS_POPUP | WS_VISIBLE, x, y, w, h, nullptr, nullptr,
                               nullptr, nullptr);
    }

    testkit::UiScript& ui() { return *script_; }

    std::vector<uint32_t> copy_;
    std::unique_ptr<testkit::UiScript> script_;
    std::vector<std::unique_ptr<testkit::FnDialog>> fns_;
};

std::u16string TextOf(HWND h)
{
    WCHAR buf[512] = {};
    GetWindowTextW(h, buf, 512);
    return buf;
}

TEST_F(BasicPageTest, TemplateIsMadeHeadlessDrivenByTheScriptAndPainted)
{
    HWND sheet = CreateWindowExW(WS_EX_CONTROLPARENT, u"#32770", u"Printing Preferences",
                                 WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 40, 40, 462, 520, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(sheet, nullptr);
    HWND page = MakePage(sheet, 0x600D);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(GetWindowLongPtrW(page, DWLP_USER), 0x600D);
    RECT pr;
    GetClientRect(page, &pr);
    EXPECT_EQ(pr.right, 450) << "300 dialog units wide";
    EXPECT_EQ(pr.bottom, 488);

    // The owner-drawn lists have the heights the page gave; the up-downs have their buddies.
    EXPECT_EQ(SendDlgItemMessageW(page, IDC_BASIC_PAPER_SIZE, CB_GETITEMHEIGHT, 0, 0), 16);
    EXPECT_EQ(SendDlgItemMessageW(page, IDC_BASIC_OUTPUT_METHOD, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 32);
    EXPECT_EQ(reinterpret_cast<HWND>(SendDlgItemMessageW(page, IDC_BASIC_COPIES_UPDOWN, UDM_GETBUDDY, 0, 0)),
              GetDlgItem(page, IDC_BASIC_COPIES));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, IDC_BASIC_MEDIA_DETAIL)));

    // The user: a paper size from the list, three copies, landscape, collate, manual zoom 150.
    MessageLog log(page);
    ASSERT_TRUE(ui().Choose(page, IDC_BASIC_PAPER_SIZE, 2));
    EXPECT_EQ(log.CommandCodes(IDC_BASIC_PAPER_SIZE),
              (std::vector<WORD>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
    const LRESULT chosen = SendDlgItemMessageW(page, IDC_BASIC_PAPER_SIZE, CB_GETCURSEL, 0, 0);
    EXPECT_EQ(SendDlgItemMessageW(page, IDC_BASIC_PAPER_SIZE, CB_GETITEMDATA, static_cast<WPARAM>(chosen), 0), 8);
    ASSERT_TRUE(ui().Type(page, IDC_BASIC_COPIES, u"3"));
    BOOL ok = FALSE;
    EXPECT_EQ(GetDlgItemInt(page, IDC_BASIC_COPIES, &ok, FALSE), 3u);
    EXPECT_EQ(log.CommandCodes(IDC_BASIC_COPIES), (std::vector<WORD>{EN_SETFOCUS, EN_UPDATE, EN_CHANGE}));
    ASSERT_TRUE(ui().Click(page, IDC_BASIC_LANDSCAPE));
    EXPECT_EQ(IsDlgButtonChecked(page, IDC_BASIC_PORTRAIT), 0u);
    EXPECT_EQ(IsDlgButtonChecked(page, IDC_BASIC_LANDSCAPE), 1u);
    ASSERT_TRUE(ui().Click(page, IDC_BASIC_COLLATE));
    EXPECT_EQ(IsDlgButtonChecked(page, IDC_BASIC_COLLATE), 1u);
    EXPECT_FALSE(ui().Click(page, IDC_BASIC_ZOOM)) << "the zoom edit is disabled while the zoom is automatic";
    ASSERT_TRUE(ui().Click(page, IDC_BASIC_ZOOM_MANUAL));
    ASSERT_TRUE(ui().Type(page, IDC_BASIC_ZOOM, u"150"));
    EXPECT_EQ(GetDlgItemInt(page, IDC_BASIC_ZOOM, &ok, FALSE), 150u);
    EXPECT_EQ(log.CommandCodes(IDC_BASIC_COPIES).back(), EN_KILLFOCUS) << "the copies edit lost the focus on the way";

    // The picture a person can look at.
    const std::string path = testkit::SaveWindowPicture(sheet, "pages", "basic_page");
    ASSERT_FALSE(path.empty());
    Picture p = testkit::LoadPicture(path);
    ASSERT_EQ(p.width, 462);
    ASSERT_EQ(p.height, 520);
    // The preview (owner-drawn static) shows a white sheet on the workspace colour.
    RECT preview;
    GetWindowRect(GetDlgItem(page, IDC_PAGE_PREVIEW), &preview);
    POINT at{preview.left + 3, preview.top + 3};
    ScreenToClient(sheet, &at);
    RECT sw;
    GetWindowRect(sheet, &sw);
    POINT client{0, 0};
    ClientToScreen(sheet, &client);
    const int nx = client.x - sw.left, ny = client.y - sw.top;
    EXPECT_EQ(p.At(at.x + nx, at.y + ny), GetSysColor(COLOR_APPWORKSPACE));
    POINT mid{(preview.left + preview.right) / 2, (preview.top + preview.bottom) / 2};
    ScreenToClient(sheet, &mid);
    EXPECT_EQ(p.At(mid.x + nx, mid.y + ny), RGB(255, 255, 255));
    // The orientation picture is the landscape pair: a page 40 x 32 whose heading (colour 2E9E6B)
    // runs from 4 pixels in at its top-left corner.
    RECT pic;
    GetWindowRect(GetDlgItem(page, IDC_BASIC_ORIENTATION_PICTURE), &pic);
    POINT pc{(pic.left + pic.right) / 2 - 20 + 6, (pic.top + pic.bottom) / 2 - 16 + 4};
    ScreenToClient(sheet, &pc);
    EXPECT_EQ(p.At(pc.x + nx, pc.y + ny), RGB(0x2E, 0x9E, 0x6B));
    EXPECT_EQ(p.At(2, 2), GetSysColor(COLOR_3DFACE)) << "the frame of the sheet";
}

// Every label of the page fits its control in the dialog font, as on Windows: push buttons inside
// their edges, check boxes and radio buttons beside their marks, statics in their rectangles
// (wrapped where they wrap).
TEST_F(BasicPageTest, LabelsAreNotCutOff)
{
    HWND sheet = CreateWindowExW(WS_EX_CONTROLPARENT, u"#32770", u"Printing Preferences",
                                 WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 40, 40, 462, 520, nullptr, nullptr,
                                 nullptr, nullptr);
    HWND page = MakePage(sheet, 0x600D);
    ASSERT_NE(page, nullptr);
    struct Cut {
        std::vector<std::u16string> labels;
        size_t checked = 0;
    } cut;
    EnumChildWindows(
        page,
        [](HWND h, LPARAM lp) -> BOOL {
            auto* c = reinterpret_cast<Cut*>(lp);
            WCHAR cls[32] = {};
            GetClassNameW(h, cls, 32);
            const std::u16string text = TextOf(h);
            const LONG style = GetWindowLongW(h, GWL_STYLE);
            const bool button = std::u16string(cls) == u"Button", label = std::u16string(cls) == u"Static";
            if (text.empty() || (!button && !label)) {
                return TRUE;
            }
            const LONG type = style & BS_TYPEMASK;
            if (button && (type == BS_GROUPBOX || type == BS_OWNERDRAW || (style & BS_MULTILINE))) {
                return TRUE;
            }
            if (label && (style & SS_TYPEMASK) > SS_RIGHT && (style & SS_TYPEMASK) != SS_LEFTNOWORDWRAP) {
                return TRUE;
            }
            RECT client;
            GetClientRect(h, &client);
            const bool push = button && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
            // Push buttons draw inside their 3D edges (and the default one's frame), check boxes
            // and radio buttons beside their 13-pixel marks.
            const LONG room = client.right - (!button ? 0 : !push ? 17 : type == BS_DEFPUSHBUTTON ? 6 : 4);
            HDC dc = GetDC(h);
            HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0)));
            RECT calc{0, 0, room, 0};
            const bool wraps = label && (style & SS_TYPEMASK) != SS_LEFTNOWORDWRAP;
            DrawTextW(dc, text.c_str(), -1, &calc, DT_CALCRECT | (wraps ? DT_WORDBREAK : DT_SINGLELINE));
            SelectObject(dc, old);
            ReleaseDC(h, dc);
            ++c->checked;
            if (calc.right > room || calc.bottom > client.bottom) {
                c->labels.push_back(text);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&cut));
    EXPECT_GT(cut.checked, 10u);
    std::string names;
    for (const std::u16string& l : cut.labels) {
        names += testkit::U8(l) + "; ";
    }
    EXPECT_TRUE(cut.labels.empty()) << "cut off: " << names;
    DestroyWindow(sheet);
}

TEST_F(BasicPageTest, StaticsShowPicturesNamedByTheirTemplates)
{
    testkit::DialogTemplate t(WS_POPUP | WS_VISIBLE, 100, 80);
    t.ImageControl(0x82, IDB_BASIC_PORTRAIT, IDC_BASIC_ORIENTATION_PICTURE, WS_VISIBLE | SS_BITMAP, 5, 5, 10, 10);
    t.ImageControl(0x82, 32515, IDC_PAGE_HINT_ICON, WS_VISIBLE | SS_ICON, 50, 5, 10, 10);
    fns_.push_back(std::make_unique<testkit::FnDialog>([](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }));
    HWND dlg = CreateDialogIndirectParamW(g_mods.pictures, t.Get(), nullptr, testkit::FnDialog::Proc, 0);
    ASSERT_NE(dlg, nullptr);
    HWND bitmap = GetDlgItem(dlg, IDC_BASIC_ORIENTATION_PICTURE);
    HWND icon = GetDlgItem(dlg, IDC_PAGE_HINT_ICON);
    EXPECT_NE(SendMessageW(bitmap, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
    EXPECT_EQ(SendMessageW(icon, STM_GETICON, 0, 0), reinterpret_cast<LRESULT>(LoadIconW(nullptr, IDI_WARNING)))
        << "an icon id the module lacks: the system icon";
    RECT r;
    GetClientRect(bitmap, &r);
    EXPECT_EQ(r.right, 32) << "the static takes the picture's size";
    EXPECT_EQ(r.bottom, 40);
    GetClientRect(icon, &r);
    EXPECT_EQ(r.right, 32);
    Picture p = testkit::SnapshotWindow(bitmap);
    EXPECT_EQ(p.At(6, 4), RGB(0x3A, 0x7B, 0xD5)) << "the heading of the portrait page of pictures/page_basic.list";
}

// The version dialog's procedure: Close and OK end it with IDOK, Cancel with IDCANCEL.
INT_PTR CALLBACK VersionProc(HWND h, UINT m, WPARAM w, LPARAM)
{
    if (m == WM_INITDIALOG) {
        SetDlgItemTextW(h, IDC_VERSION_DRIVER_NAME, u"VORANTHEX QLM720 PCL XL");
        SetDlgItemTextW(h, IDC_VERSION_DRIVER_VERSION, u"Version 1.2.6");
        SetDlgItemTextW(h, IDC_VERSION_PARTS, u"Core\t: 2.02.05-0.11c\r\nSub\t: 1.0.0");
        return TRUE;
    }
    if (m == WM_COMMAND && (LOWORD(w) == IDOK || LOWORD(w) == IDC_VERSION_CLOSE)) {
        EndDialog(h, IDOK);
        return TRUE;
    }
    if (m == WM_COMMAND && LOWORD(w) == IDCANCEL) {
        EndDialog(h, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

TEST_F(BasicPageTest, VersionDialogIsAModalDialogTheScriptAnswers)
{
    HWND owner = Popup(0, 0, 400, 300);
    std::string path;
    ui().AnswerDialog(IDD_VERSION_INFO, [&](HWND dlg) {
        EXPECT_EQ(TextOf(GetDlgItem(dlg, IDC_VERSION_DRIVER_NAME)), u"VORANTHEX QLM720 PCL XL");
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_VERSION_CLOSE)) << "the first tab stop";
        path = testkit::SaveWindowPicture(dlg, "pages", "version_dialog");
        ui().Press(VK_RETURN);  // the default button: Close
    });
    EXPECT_EQ(DialogBoxParamW(g_mods.templates, MAKEINTRESOURCEW(IDD_VERSION_INFO), owner, VersionProc, 0), IDOK);
    EXPECT_FALSE(path.empty());
    ASSERT_EQ(ui().Dialogs().size(), 1u);
    EXPECT_TRUE(ui().Dialogs()[0].answered);
    EXPECT_EQ(ui().Dialogs()[0].templateId, UINT{IDD_VERSION_INFO});
    EXPECT_EQ(DialogBoxParamW(g_mods.templates, MAKEINTRESOURCEW(IDD_VERSION_INFO), owner, VersionProc, 0), IDCANCEL)
        << "unanswered: Esc";
}

}  // namespace
