// The Printer Settings page in a hosted sheet (a plug-in host's session, the internal fake host):
// the controls it hides and what leaving the page keeps.
#include <functional>
#include <memory>

#include "dproc/exports.h"
#include "dproc/pages/printer_settings/printer_settings_ids.h"
#include "dproc/sheet/sheet_host.h"
#include "dproc/tests/hosted_sheet.h"
#include "dproc/tests/page_fixture.h"

namespace {

class PrinterSettingsHostedTest : public dproctest::PageTest {
protected:
    // The page made in the hosted sheet, activated and left as the sheet does.
    void VisitPage(const UICONTEXT* ctx, const std::function<void(HWND)>& check)
    {
        HWND page = CreateDialogParamW(GetDlgResInst(), MAKEINTRESOURCEW(IDD_PRINTER_SETTINGS_PAGE), sheet_,
                                       Prc_PrnSettingsProc, reinterpret_cast<LPARAM>(ctx));
        ASSERT_NE(page, nullptr);
        ShowWindow(page, SW_SHOW);
        PSHNOTIFY n{};
        n.hdr.hwndFrom = sheet_;
        n.hdr.code = PSN_SETACTIVE;
        SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
        check(page);
        n.hdr.code = PSN_KILLACTIVE;
        SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
        EXPECT_EQ(GetWindowLongPtrW(page, DWLP_MSGRESULT), FALSE) << "the page may be left";
        DestroyWindow(page);
    }
};

TEST_F(PrinterSettingsHostedTest, HiddenServerFormSwitchKeepsItsValue)
{
    StartPages(nullptr);
    // {the stored switch}: a hidden check box reads as not ticked; the value must stay.
    for (SHORT stored : {SHORT{1}, SHORT{0}}) {
        SCOPED_TRACE(stored);
        auto hosted = std::make_unique<dproctest::HostedContext>(printer_, &Oem(), &Dm());
        hosted->session.record.nHostFlag = 1;
        hosted->session.record.devOption.UseServerForm = stored;
        VisitPage(&hosted->ctx, [&](HWND page) {
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, IDC_PRNSET_SERVER_FORM)));
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, IDC_PRNSET_CUSTOM_PAPER))) << "no custom papers when hosted";
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, IDC_PRNSET_EMF_SPOOL)));
        });
        EXPECT_EQ(hosted->session.record.devOption.UseServerForm, stored);
    }
}

}  // namespace
