// The per-page editor opened from the Cover Page page of a test sheet, with every per-page switch
// of the model on: what the editor's tests and its sub-dialogs' tests share.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/model/model_info.h"
#include "dproc/constraints/pps_lists.h"
#include "dproc/devmode/settings_defaults.h"
#include "dproc/dialogs/per_page/per_page_editor.h"
#include "dproc/dialogs/per_page/per_page_setting_ids.h"
#include "dproc/exports.h"
#include "dproc/pages/cover_page/cover_page_ids.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/startup/model_loader.h"
#include "dproc/store/per_page_lists.h"
#include "dproc/tests/page_fixture.h"
#include "platctl/ui_actions.h"
#include "testkit/pictures.h"
#include "testsupport/device_options.h"
#include "winplat/commctrl.h"

namespace perpagetest {

struct Row {
    const char16_t* pages;
    LONG tab = 0;     // fgUseTabPaper
    LONG tabPos = 0;  // TabText.nTabPos
    const char16_t* text = u"";
};

inline bool Enabled(HWND d, int id) { return IsWindowEnabled(GetDlgItem(d, id)) != FALSE; }
inline int Items(HWND d) { return static_cast<int>(SendDlgItemMessageW(d, IDC_PPS_ROWS, LVM_GETITEMCOUNT, 0, 0)); }
inline int Selected(HWND d)
{
    return static_cast<int>(
        SendDlgItemMessageW(d, IDC_PPS_ROWS, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}
inline std::u16string Cell(HWND d, int item, int sub)
{
    WCHAR text[256] = {};
    LVITEMW it{};
    it.iSubItem = sub;
    it.pszText = text;
    it.cchTextMax = 256;
    SendDlgItemMessageW(d, IDC_PPS_ROWS, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it));
    return text;
}
inline std::u16string Text(HWND d, int id)
{
    WCHAR text[256] = {};
    GetDlgItemTextW(d, id, text, 256);
    return text;
}
inline std::u16string ComboText(HWND d, int id)
{
    WCHAR text[128] = {};
    const LRESULT sel = SendDlgItemMessageW(d, id, CB_GETCURSEL, 0, 0);
    if (sel >= 0) {
        SendDlgItemMessageW(d, id, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text));
    }
    return text;
}
// The column of the list view whose header is `caption` (-1 when none).
inline int Column(HWND d, const char16_t* caption)
{
    HWND list = GetDlgItem(d, IDC_PPS_ROWS);
    for (int c = 0; c < 12; ++c) {
        WCHAR text[64] = {};
        LVCOLUMNW col{};
        col.mask = LVCF_TEXT;
        col.pszText = text;
        col.cchTextMax = 64;
        if (!SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col))) {
            return -1;
        }
        if (std::u16string(text) == caption) {
            return c;
        }
    }
    return -1;
}

class PerPageSettingDlgTest : public dproctest::PageTest {
protected:
    void SetUp() override
    {
        dproctest::PageTest::SetUp();
        StartPages(nullptr);
        // The finisher and the punch kit installed: the model's rules keep the staple and punch
        // kinds the lists and the rows name.
        sampletest::SelectDeviceOptions(*GetSheetDevOption(&ctx_), sampletest::FullFinisher());
    }
    void TearDown() override
    {
        if (page_) {
            DestroyWindow(page_);
        }
        dproctest::PageTest::TearDown();
    }
    // The Cover Page page as the sheet makes it (its lists loaded), per-page settings on.
    HWND CoverPage()
    {
        if (!page_) {
            // EMF spooling hands pages on without per-page lists: the administrator turned it off.
            GetSheetDevOption(&ctx_)->EMFSpool = 0;
            page_ = CreateDialogParamW(GetDlgResInst(), MAKEINTRESOURCEW(IDD_COVER_PAGE), sheet_,
                                       Prc_DocCoverPageProc_T2, reinterpret_cast<LPARAM>(&ctx_));
            EXPECT_NE(page_, nullptr);
            ShowWindow(page_, SW_SHOW);
            PSHNOTIFY active{};
            active.hdr.hwndFrom = sheet_;
            active.hdr.code = PSN_SETACTIVE;
            SendMessageW(page_, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&active));
            if (SendDlgItemMessageW(page_, IDC_COVER_PER_PAGE, BM_GETCHECK, 0, 0) != BST_CHECKED) {
                EXPECT_TRUE(ui_->Click(page_, IDC_COVER_PER_PAGE));
            }
        }
        return page_;
    }
    // The sheet's list `number` replaced by one with `rows` and a tab bank of `tabs`.
    void Seed(int number, std::initializer_list<Row> rows, LONG tabs = 5)
    {
        CoverPage();
        std::vector<ISPERPAGE> pages;
        for (const Row& r : rows) {
            ISPERPAGE p = GetDefaultPerPageEntry();
            std::u16string(r.pages).copy(p.szPageNumber, kPerPageNumberChars - 1);
            p.fgUseTabPaper = r.tab;
            p.TabText.nTabPos = r.tabPos;
            std::u16string(r.text).copy(p.TabText.szText, kTabTextChars - 1);
            p.nIndex = static_cast<LONG>(pages.size() + 1);
            pages.push_back(p);
        }
        INTERSHEETLIST list{};
        const std::u16string name = u"List " + std::u16string(1, static_cast<char16_t>(u'0' + number % 10));
        name.copy(list.szListName, kInterSheetListNameChars - 1);
        list.dwCount = static_cast<DWORD>(pages.size());
        list.pPages = pages.empty() ? nullptr : pages.data();
        list.TabPaper = GetDefTabPaper();
        list.TabPaper.nNumberOfTab = tabs;
        INTERSHEETLIST*& slot = Work().apPerPageLists[number - 1];
        FreeInterSheetList(slot);
        slot = CopyInterSheetList(&list);
        ASSERT_NE(slot, nullptr);
    }
    // The editor opened with the page's edit button, `drive` answering it.
    void Open(const std::function<void(HWND)>& drive)
    {
        HWND page = CoverPage();
        bool answered = false;
        ui_->AnswerDialog(IDD_PER_PAGE_SETTING, [&](HWND d) {
            answered = true;
            drive(d);
        });
        EXPECT_TRUE(ui_->Click(page, IDC_COVER_PER_PAGE_EDIT));
        EXPECT_TRUE(answered) << "the editor did not open";
    }
    // Clicks item `index` of the row list, as the user picks it.
    bool ClickItem(HWND d, int index)
    {
        RECT r{};
        r.left = LVIR_BOUNDS;
        HWND list = GetDlgItem(d, IDC_PPS_ROWS);
        SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE);
        if (!SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r))) {
            return false;
        }
        return ui_->ClickAt(list, r.left + 30, (r.top + r.bottom) / 2);
    }
    // Selects the attribute line whose caption begins with `caption` and chooses `value`.
    bool ChooseAttr(HWND d, const char16_t* caption, const char16_t* value)
    {
        HWND attrs = GetDlgItem(d, IDC_PPS_ATTRS);
        const LRESULT n = SendMessageW(attrs, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            WCHAR line[128] = {};
            SendMessageW(attrs, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line));
            if (std::u16string(line).rfind(caption, 0) == 0) {
                return ui_->Select(attrs, static_cast<int>(i)) && ui_->ChooseText(GetDlgItem(d, IDC_PPS_VALUE), value);
            }
        }
        return false;
    }
    const INTERSHEETLIST* Sheet(int number) { return Work().apPerPageLists[number - 1]; }
    std::u16string Pages(int number, int row)
    {
        const INTERSHEETLIST* l = Sheet(number);
        return l && row < static_cast<int>(l->dwCount) ? std::u16string(l->pPages[row].szPageNumber) : u"(none)";
    }

    HWND page_ = nullptr;
};

}  // namespace perpagetest
