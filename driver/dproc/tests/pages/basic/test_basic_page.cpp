// The Basic page's template of the template library, made headless, driven by the script like a
// user and painted into a picture; and the version dialog as a modal dialog the script answers.
#include <cstring>

#include "testkit/pictures.h"
#include "user/tests/ui_fixture.h"

namespace {

using namespace uitest;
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
        for (int id : {1000, 1040}) {
            for (const Paper& p : kPapers) {
                LRESULT i = SendDlgItemMessageW(h, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.name));
                SendDlgItemMessageW(h, id, CB_SETITEMDATA, static_cast<WPARAM>(i), p.code);
            }
            SendDlgItemMessageW(h, id, CB_SETCURSEL, 0, 0);
        }
        for (const char16_t* s : {u"Auto Select", u"Tray 1", u"Tray 2", u"Bypass Tray"}) {
            SendDlgItemMessageW(h, 1006, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        }
        SendDlgItemMessageW(h, 1006, CB_SETCURSEL, 0, 0);
        for (const char16_t* s : {u"Plain", u"Recycled", u"Thick"}) {
            SendDlgItemMessageW(h, 1003, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        }
        SendDlgItemMessageW(h, 1003, CB_SETCURSEL, 0, 0);
        for (int method : {1, 3, 7}) {
            LRESULT i = SendDlgItemMessageW(h, 1138, CB_ADDSTRING, 0,
                                            reinterpret_cast<LPARAM>(method == 1 ? u"Print" : method == 3
                                                                                                 ? u"Secure Print"
                                                                                                 : u"Store in Box"));
            SendDlgItemMessageW(h, 1138, CB_SETITEMDATA, static_cast<WPARAM>(i), method);
        }
        SendDlgItemMessageW(h, 1138, CB_SETCURSEL, 0, 0);
        SendDlgItemMessageW(h, 1131, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Untitled"));
        SendDlgItemMessageW(h, 1131, CB_SETCURSEL, 0, 0);
        SendDlgItemMessageW(h, 1033, EM_LIMITTEXT, 3, 0);
        SendDlgItemMessageW(h, 1011, EM_LIMITTEXT, 4, 0);
        SendDlgItemMessageW(h, 1206, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(h, 1033)), 0);
        SendDlgItemMessageW(h, 1206, UDM_SETRANGE32, 25, 400);
        SendDlgItemMessageW(h, 1012, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(h, 1011)), 0);
        SendDlgItemMessageW(h, 1012, UDM_SETRANGE32, 1, 9999);
        SetDlgItemInt(h, 1033, 100, FALSE);
        SetDlgItemInt(h, 1011, 1, FALSE);
        CheckRadioButton(h, 1227, 1228, 1227);
        CheckRadioButton(h, 1020, 1023, 1020);
        EnableWindow(GetDlgItem(h, 1033), FALSE);
        SetDlgItemTextW(h, 1016, u"Hint: settings the printer cannot do together are marked.");
        return FALSE;
    case WM_MEASUREITEM: {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
        mis->itemHeight = mis->CtlID == 1138 ? 32 : 16;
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
            if (dis->CtlID == 1138) {
                const int method = static_cast<int>(dis->itemData);
                DRAWITEMSTRUCT icon = *dis;
                icon.rcItem.right = icon.rcItem.left + 36;
                DrawPair(icon, method == 3 ? 769 : method == 7 ? 771 : 767, method == 3 ? 770 : method == 7 ? 772 : 768);
                text.left += 20;
            } else if (dis->CtlID == 1000 || dis->CtlID == 1040) {
                for (const Paper& p : kPapers) {
                    if (p.code == static_cast<int>(dis->itemData) && p.restricted) {
                        DrawIconEx(dis->hDC, dis->rcItem.left + 2, dis->rcItem.top, LoadIconW(nullptr, IDI_WARNING),
                                   16, 16, 0, nullptr, DI_NORMAL);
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
        case 1235: {  // the preview: a sheet of paper in the orientation chosen
            FillRect(dis->hDC, &dis->rcItem, GetSysColorBrush(COLOR_APPWORKSPACE));
            const bool landscape = IsDlgButtonChecked(h, 1023) == BST_CHECKED;
            const int cx = (dis->rcItem.left + dis->rcItem.right) / 2, cy = (dis->rcItem.top + dis->rcItem.bottom) / 2;
            const int hw = landscape ? 70 : 50, hh = landscape ? 50 : 70;
            RECT sheet{cx - hw, cy - hh, cx + hw, cy + hh};
            FillRect(dis->hDC, &sheet, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            FrameRect(dis->hDC, &sheet, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            return TRUE;
        }
        case 1123:
            FillRect(dis->hDC, &dis->rcItem, GetSysColorBrush(COLOR_3DLIGHT));
            return TRUE;
        case 1211:
            if (IsDlgButtonChecked(h, 1023) == BST_CHECKED) {
                DrawPair(*dis, 408, 409);
            } else {
                DrawPair(*dis, 192, 193);
            }
            return TRUE;
        case 1203:
            DrawPair(*dis, IsDlgButtonChecked(h, 1014) ? 194 : 196, IsDlgButtonChecked(h, 1014) ? 195 : 197);
            return TRUE;
        case 1141:
            DrawPair(*dis, 431, 432);
            return TRUE;
        case 1145:
            DrawPair(*dis, IsDlgButtonChecked(h, 1018) ? 6073 : 6075, IsDlgButtonChecked(h, 1018) ? 6074 : 6076);
            return TRUE;
        case 1015:
            DrawPair(*dis, 410, 411);
            return TRUE;
        case 1108:
        case 1110:
        case 1111:
        case 1115:
        case 1140:
        case 1195:
        case 1196:
        case 2242:
        case 2260:
            DrawPair(*dis, 198, 199);
            return TRUE;
        default:
            return FALSE;
        }
    }
    case WM_COMMAND:
        if (HIWORD(w) == BN_CLICKED && (LOWORD(w) == 1227 || LOWORD(w) == 1228)) {
            EnableWindow(GetDlgItem(h, 1033), IsDlgButtonChecked(h, 1228) == BST_CHECKED);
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

class BasicPageTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        g_mods.templates = testkit::LoadDriverModule(u"ZUNTAR_S.DLL");
        g_mods.pictures = testkit::LoadDriverModule(u"ZUNTAR_R.DLL");
        ASSERT_NE(g_mods.templates, nullptr);
        ASSERT_NE(g_mods.pictures, nullptr);
    }
    void TearDown() override
    {
        UiTest::TearDown();
        FreeLibrary(g_mods.templates);
        FreeLibrary(g_mods.pictures);
        g_mods = PageModules{};
    }

    // The page as a property sheet makes it: a copy of the template without its caption style,
    // a child of the sheet's window.
    HWND MakePage(HWND sheet, LPARAM context)
    {
        HRSRC r = FindResourceW(g_mods.templates, MAKEINTRESOURCEW(100), RT_DIALOG);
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
    std::vector<uint32_t> copy_;
};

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
    EXPECT_EQ(SendDlgItemMessageW(page, 1000, CB_GETITEMHEIGHT, 0, 0), 16);
    EXPECT_EQ(SendDlgItemMessageW(page, 1138, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 32);
    EXPECT_EQ(reinterpret_cast<HWND>(SendDlgItemMessageW(page, 1012, UDM_GETBUDDY, 0, 0)), GetDlgItem(page, 1011));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, 1898)));

    // The user: a paper size from the list, three copies, landscape, collate, manual zoom 150.
    MessageLog log(page);
    ASSERT_TRUE(ui().Choose(page, 1000, 2));
    EXPECT_EQ(log.CommandCodes(1000), (std::vector<WORD>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK,
                                                         CBN_CLOSEUP}));
    EXPECT_EQ(SendDlgItemMessageW(page, 1000, CB_GETITEMDATA,
                                  static_cast<WPARAM>(SendDlgItemMessageW(page, 1000, CB_GETCURSEL, 0, 0)), 0),
              8);
    ASSERT_TRUE(ui().Type(page, 1011, u"3"));
    BOOL ok = FALSE;
    EXPECT_EQ(GetDlgItemInt(page, 1011, &ok, FALSE), 3u);
    EXPECT_EQ(log.CommandCodes(1011), (std::vector<WORD>{EN_SETFOCUS, EN_UPDATE, EN_CHANGE}));
    ASSERT_TRUE(ui().Click(page, 1023));
    EXPECT_EQ(IsDlgButtonChecked(page, 1020), 0u);
    EXPECT_EQ(IsDlgButtonChecked(page, 1023), 1u);
    ASSERT_TRUE(ui().Click(page, 1014));
    EXPECT_EQ(IsDlgButtonChecked(page, 1014), 1u);
    EXPECT_FALSE(ui().Click(page, 1033)) << "the zoom edit is disabled while the zoom is automatic";
    ASSERT_TRUE(ui().Click(page, 1228));
    ASSERT_TRUE(ui().Type(page, 1033, u"150"));
    EXPECT_EQ(GetDlgItemInt(page, 1033, &ok, FALSE), 150u);
    EXPECT_EQ(log.CommandCodes(1011).back(), EN_KILLFOCUS) << "the copies edit lost the focus on the way";

    // The picture a person can look at.
    const std::string path = testkit::SaveWindowPicture(sheet, "user", "basic_page");
    ASSERT_FALSE(path.empty());
    Picture p = testkit::LoadPicture(path);
    ASSERT_EQ(p.width, 462);
    ASSERT_EQ(p.height, 520);
    // The preview (owner-drawn static 1235) shows a white sheet on the workspace colour.
    RECT preview;
    GetWindowRect(GetDlgItem(page, 1235), &preview);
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
    // The orientation picture 1211 is the landscape pair (408, plate colour 2E9E6B).
    RECT pic;
    GetWindowRect(GetDlgItem(page, 1211), &pic);
    POINT pc{(pic.left + pic.right) / 2 - 18, (pic.top + pic.bottom) / 2 - 14};
    ScreenToClient(sheet, &pc);
    EXPECT_EQ(p.At(pc.x + nx, pc.y + ny), RGB(0x2E, 0x9E, 0x6B));
    EXPECT_EQ(p.At(2, 2), GetSysColor(COLOR_3DFACE)) << "the frame of the sheet";
}

TEST_F(BasicPageTest, StaticsShowPicturesNamedByTheirTemplates)
{
    testkit::DialogTemplate t(WS_POPUP | WS_VISIBLE, 100, 80);
    t.ImageControl(0x82, 192, 1211, WS_VISIBLE | SS_BITMAP, 5, 5, 10, 10);
    t.ImageControl(0x82, 32515, 1015, WS_VISIBLE | SS_ICON, 50, 5, 10, 10);
    fns_.push_back(std::make_unique<testkit::FnDialog>(Nothing));
    HWND dlg = CreateDialogIndirectParamW(g_mods.pictures, t.Get(), nullptr, testkit::FnDialog::Proc, 0);
    ASSERT_NE(dlg, nullptr);
    HWND bitmap = GetDlgItem(dlg, 1211);
    HWND icon = GetDlgItem(dlg, 1015);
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
    EXPECT_EQ(p.At(16, 1), RGB(0x3A, 0x7B, 0xD5)) << "the portrait plate of pictures.list";
}

// The version dialog's procedure: Close and OK end it with IDOK, Cancel with IDCANCEL.
INT_PTR CALLBACK VersionProc(HWND h, UINT m, WPARAM w, LPARAM)
{
    if (m == WM_INITDIALOG) {
        SetDlgItemTextW(h, 1225, u"VORANTHEX QLM720 PCL XL");
        SetDlgItemTextW(h, 1170, u"Version 1.2.6");
        SetDlgItemTextW(h, 2227, u"Core\t: 2.02.05-0.11c\r\nSub\t: 1.0.0");
        return TRUE;
    }
    if (m == WM_COMMAND && (LOWORD(w) == IDOK || LOWORD(w) == 2265)) {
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
    ui().AnswerDialog(186, [&](HWND dlg) {
        EXPECT_EQ(TextOf(GetDlgItem(dlg, 1225)), u"VORANTHEX QLM720 PCL XL");
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 2265)) << "the first tab stop";
        path = testkit::SaveWindowPicture(dlg, "user", "version_dialog");
        ui().Press(VK_RETURN);  // the default button: Close
    });
    EXPECT_EQ(DialogBoxParamW(g_mods.templates, MAKEINTRESOURCEW(186), owner, VersionProc, 0), IDOK);
    EXPECT_FALSE(path.empty());
    ASSERT_EQ(ui().Dialogs().size(), 1u);
    EXPECT_TRUE(ui().Dialogs()[0].answered);
    EXPECT_EQ(ui().Dialogs()[0].templateId, 186u);
    EXPECT_EQ(DialogBoxParamW(g_mods.templates, MAKEINTRESOURCEW(186), owner, VersionProc, 0), IDCANCEL)
        << "unanswered: Esc";
}

}  // namespace
