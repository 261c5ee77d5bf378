// The paper view in the preview control of a page of the real document sheet (opened as an
// application opens it): ten states of the settings drawn with the page's own context, each written
// as a PNG into the build tree (pictures/paper_view) for people to look at.
#include <cstring>
#include <memory>
#include <string>

#include "common/sheet/common_ids.h"
#include "dproc/pages/basic/basic_ids.h"
#include "dproc/preview/paper_view/paper_view.h"
#include "dproc/preview/paper_view/paper_view_ids.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/startup/model_loader.h"
#include "dproc/startup/ui_startup.h"
#include "dproc/tests/dproc_fixture.h"
#include "testkit/pictures.h"
#include "testsupport/sheet_session.h"

namespace {

// The sheet runs in the driver's own modules; the paper view under test is this program's copy of
// the library, attached on the same model files from a folder of its own.
class PaperViewSheetTest : public sheettest::SheetSessionTest {
protected:
    void SetUp() override
    {
        SheetSessionTest::SetUp();
        dir_ = testkit::MakeTempDir("paperview");
        for (const char* name : dproctest::kDriverFiles) {
            testkit::LinkOrCopyFile(testkit::DriverDir() + "/" + name, dir_ + "/" + name);
        }
        testkit::LinkOrCopyFile(testkit::DriverDir() + "/ZUNTAR_D.DLL", dir_ + "/ZUNTAR_D.DLL");
        WCHAR path[1024];
        const DWORD n = ZPlat_ToWindowsPath((dir_ + "/ZUNTAR_U.DLL").c_str(), path, 1024);
        ASSERT_GT(n, 0u);
        anchor_ = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(anchor_, nullptr);
        ASSERT_TRUE(UiProcDllMain(anchor_, DLL_PROCESS_ATTACH, nullptr));
        attached_ = true;
    }
    void TearDown() override
    {
        if (attached_) {
            UiProcDllMain(anchor_, DLL_PROCESS_DETACH, nullptr);
        }
        if (anchor_) {
            FreeLibrary(anchor_);
        }
        testkit::RemoveTree(dir_);
        SheetSessionTest::TearDown();
    }

    std::string dir_;
    HMODULE anchor_ = nullptr;
    bool attached_ = false;
};

struct State {
    const char* name;
    void (*edit)(OEMDEV& s);
    bool usualBinding;  // drawn for a model that binds on the usual edges (punch and staple marks)
};

// clang-format off
const State kStates[] = {
    {"01_portrait", [](OEMDEV& s) { s.nOrientation = 1; }, false},
    {"02_landscape", [](OEMDEV& s) { s.nOrientation = 2; }, false},
    {"03_2up", [](OEMDEV& s) { s.bNup = 1; s.nNup = 1; s.bNupBorder_ui = 1; s.bPageBorder = 1; }, false},
    {"04_4up_order6", [](OEMDEV& s) { s.bNup = 1; s.nNup = 2; s.nPageLayout = 6; s.bNupBorder_ui = 1; s.bPageBorder = 1; }, false},
    {"05_booklet", [](OEMDEV& s) { s.nDuplex = 3; s.nBookletOrder = 1; s.bBookletBorder = 1; s.bStaple = 1; s.bFolding = 1; s.bBinding = 1; }, false},
    {"06_poster_3x3", [](OEMDEV& s) { s.bNup = 1; s.nNup = 8; s.nPosterMarginLine = 1; }, false},
    {"07_staple_punch", [](OEMDEV& s) { s.nBinding = 15; s.bStaple = 1; s.nStapleMode = 1; s.bPunch = 1; s.nPunchNum = 2; s.bBinding = 1; }, true},
    {"08_duplex", [](OEMDEV& s) { s.nDuplex = 2; s.nBinding = 15; }, true},
    {"09_watermark", [](OEMDEV& s) { s.bWmk = 1; s.WmkInfo.nAngle = 45; s.WmkInfo.crColor = RGB(200, 30, 30); s.nCopies = 3; }, false},
    {"10_overlay", [](OEMDEV& s) { s.bOverlay = 1; s.nColorMode = 2; s.nSelectTwoColors = 1; }, false},
};
// clang-format on

TEST_F(PaperViewSheetTest, TenStatesInThePreviewOfTheBasicPage)
{
    int written = 0;
    const sheettest::SheetResult r = RunSheet(sheettest::SheetKind::Document, [&](sheettest::SheetSession& session) {
        HWND page = session.Page(IDD_BASIC_PAGE);
        ASSERT_NE(page, nullptr);
        HWND preview = GetDlgItem(page, IDC_PAGE_PREVIEW);
        ASSERT_NE(preview, nullptr);
        RECT rect{};
        GetClientRect(preview, &rect);
        ASSERT_GT(rect.right, 100);
        const UICONTEXT* ctx = GetDlgUIContext(page);
        OEMDEV* s = GetSheetOEMDev(ctx);
        ASSERT_NE(s, nullptr);
        const auto original = std::make_unique<OEMDEV>(*s);
        MODELINFO* mi = GetModelInfo();
        ASSERT_NE(mi, nullptr);
        const LONG fourEdge = mi->aFeature[MF_BindingEdge];
        for (const State& state : kStates) {
            *s = *original;
            s->bScaleAuto = 1;
            state.edit(*s);
            mi->aFeature[MF_BindingEdge] = state.usualBinding ? 0 : fourEdge;
            // Into the control itself, as the page's paint does, and into a picture of its size.
            HDC dc = GetDC(preview);
            DrawPaperView(dc, rect, ctx);
            ReleaseDC(preview, dc);
            testkit::Canvas canvas(rect.right, rect.bottom);
            DrawPaperView(canvas.dc(), rect, ctx);
            const testkit::Picture p = canvas.Pixels();
            // The border's shadow at the top-left; the white sheet below the label band.
            EXPECT_EQ(p.At(1, 40), GetSysColor(COLOR_BTNSHADOW)) << state.name;
            if (!testkit::SavePicture(canvas.dc(), "paper_view", state.name).empty()) {
                ++written;
            }
        }
        mi->aFeature[MF_BindingEdge] = fourEdge;
        *s = *original;
    });
    EXPECT_TRUE(r.shown);
    EXPECT_EQ(written, 10);
}

}  // namespace
