// The fix-ups on the page's settings and the watermark fix-ups: a face the display lacks becomes
// "Arial", and the embedded watermark follows the sheet's watermark lists.
#include <cstring>
#include <memory>
#include <string>

#include "common/system/field_text.h"
#include "dproc/devmode/settings_defaults.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/sheet_fixups.h"
#include "dproc/sheet/sheet_host.h"
#include "dproc/startup/model_loader.h"
#include "dproc/tests/devmode_fixture.h"
#include "testkit/testkit.h"

namespace {

using testkit::U8;

WMINFO Watermark(const char16_t* title, const char16_t* face, SHORT angle = 45)
{
    WMINFO wm{};
    SetFieldTextW(wm.szWmkTitle, sizeof wm.szWmkTitle, title);
    SetFieldTextW(wm.szWmkStr, sizeof wm.szWmkStr, title);
    SetFieldTextW(wm.szFontName, sizeof wm.szFontName, face);
    wm.nStyle = 1;
    wm.wSize = 72;
    wm.nAngle = angle;
    wm.wFrame = 1;
    return wm;
}

std::string Face(const WMINFO& wm)
{
    return U8(std::u16string(wm.szFontName, FieldTextLengthW(wm.szFontName, sizeof wm.szFontName)));
}

WMORDER Order(LONG isPublic, const char16_t* name)
{
    WMORDER e{};
    e.bPublic = isPublic;
    SetFieldTextW(e.szName, sizeof e.szName, name);
    return e;
}

class SheetFixupsTest : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        testkit::PlatformTest::SetUp();
        session_ = std::make_unique<SHEETINSTANCE>();
        bundle_ = std::make_unique<SELFDMODE>();
        session_->pCurBundle = bundle_.get();
        ctx_.lParam = reinterpret_cast<LPARAM>(session_.get());
    }
    OEMDEV& Oem() { return bundle_->docDMode.oemDev; }

    std::unique_ptr<SHEETINSTANCE> session_;
    std::unique_ptr<SELFDMODE> bundle_;
    UICONTEXT ctx_{};
};

TEST_F(SheetFixupsTest, MissingFaceBecomesArial)
{
    const struct {
        const char16_t* face;
        const char* after;
        BOOL changed;
    } cases[] = {
        {u"Times New Roman", "Times New Roman", FALSE},
        {u"Arial", "Arial", FALSE},
        {u"No Such Face", "Arial", TRUE},
        {u"", "Arial", TRUE},
    };
    for (const auto& c : cases) {
        WMINFO wm = Watermark(u"Draft", c.face);
        EXPECT_EQ(FixWMarkFontFace(&wm), c.changed) << U8(c.face);
        EXPECT_EQ(Face(wm), c.after);
    }
    EXPECT_FALSE(FixWMarkFontFace(nullptr));
}

// Lists: public {Draft (Arial), Copy (Arial)}, personal {Mine (a face the display lacks)}; the
// order: Draft (public), Mine (personal), Copy (public).
TEST_F(SheetFixupsTest, EmbeddedWatermarkFollowsTheLists)
{
    WMINFO publicList[] = {Watermark(u"Draft", u"Arial"), Watermark(u"Copy", u"Arial")};
    WMINFO personal[] = {Watermark(u"Mine", u"Ghost Face")};
    WMORDER order[] = {Order(1, u"Draft"), Order(0, u"Mine"), Order(1, u"Copy")};
    SHEETWORK& work = session_->Work;
    work.dwPublicWMarkCount = 2;
    work.pPublicWMarks = publicList;
    work.dwPrivateWMarkCount = 1;
    work.pPrivateWMarks = personal;
    work.dwWMarkOrderCount = 3;
    work.pWMarkOrder = order;

    // The embedded record equals the personal one once both faces are fixed: its position is found.
    Oem().bWmk = 1;
    Oem().wWmkListPos = 0;
    Oem().WmkInfo = Watermark(u"Mine", u"Other Missing Face");
    EXPECT_TRUE(SyncWMarkSelection(&ctx_, &Oem()));
    EXPECT_EQ(Oem().wWmkListPos, 1);
    EXPECT_EQ(Face(Oem().WmkInfo), "Arial");
    EXPECT_FALSE(SyncWMarkSelection(&ctx_, &Oem())) << "already in line";

    // No record equals it (another angle): the position stays and its entry's record is taken.
    Oem().WmkInfo = Watermark(u"Draft", u"Arial", 30);
    Oem().wWmkListPos = 2;
    EXPECT_TRUE(SyncWMarkSelection(&ctx_, &Oem()));
    EXPECT_EQ(Oem().wWmkListPos, 2);
    EXPECT_EQ(U8(std::u16string(Oem().WmkInfo.szWmkTitle)), "Copy");
    EXPECT_EQ(Oem().WmkInfo.nAngle, 45);

    // A position beyond the order list falls back to the first entry.
    Oem().WmkInfo = Watermark(u"Gone", u"Arial");
    Oem().wWmkListPos = 7;
    EXPECT_TRUE(SyncWMarkSelection(&ctx_, &Oem()));
    EXPECT_EQ(Oem().wWmkListPos, 0);
    EXPECT_EQ(U8(std::u16string(Oem().WmkInfo.szWmkTitle)), "Draft");

    // Watermark off, or no order list: nothing changes.
    Oem().bWmk = 0;
    Oem().wWmkListPos = 7;
    EXPECT_FALSE(SyncWMarkSelection(&ctx_, &Oem()));
    EXPECT_EQ(Oem().wWmkListPos, 7);
    Oem().bWmk = 1;
    work.dwWMarkOrderCount = 0;
    EXPECT_FALSE(SyncWMarkSelection(&ctx_, &Oem()));
    EXPECT_FALSE(SyncWMarkSelection(nullptr, &Oem()));
}

// The page-context fix-ups work on the sheet's current settings; without a context they change
// nothing.
TEST_F(SheetFixupsTest, PageContextVariantsWorkOnTheSheetSettings)
{
    Oem().nOrientation = DMORIENT_LANDSCAPE;
    Oem().nBookletOrder = 1;
    EXPECT_TRUE(FixBookletBinding(&ctx_));
    EXPECT_EQ(Oem().nBookletOrder, 3);
    EXPECT_FALSE(FixBookletBinding(&ctx_));
    EXPECT_FALSE(FixBookletBinding(nullptr));
    EXPECT_FALSE(FixNupStyle(nullptr));
    EXPECT_FALSE(FixStapleOp(nullptr));
    EXPECT_FALSE(FixBindingEdge(nullptr));
}

// The poster and booklet fix-ups act in hosted sheets only: when the host's item 419 selects 1 on
// Windows 2000 and later (Windows NT 4 has no such item). The whole-block fix-up leaves the page's
// own settings as they were.
class HostedFixupsTest : public dproctest::DevModeTest {};

TEST_F(HostedFixupsTest, PosterAndBookletFollowTheHost)
{
    AttachModel();
    ASSERT_TRUE(GetModelInfo()->aFeature[MF_Poster]);
    const OEMDEV tmpl = *GetSettingsTemplate();
    ASSERT_NE(tmpl.nNup, 8);
    ASSERT_NE(tmpl.nDuplex, 3);

    OPTITEM item{};
    item.pName = MAKEINTRESOURCEW(419);
    OEMDEV hostOem = tmpl;
    OEMCUIPPARAM param{};
    param.hPrinter = printer_;
    param.pOEMDM = &hostOem;
    param.pDrvOptItems = &item;
    param.cDrvOptItems = 1;
    auto session = std::make_unique<HostedSheet>();
    session->byForm = 1;
    session->byKind = kHostPlugIn;
    session->record.pParam = &param;
    UICONTEXT ctx{};
    ctx.lParam = reinterpret_cast<LPARAM>(session.get());

    const struct {
        DWORD major, minor;
        LONG sel;
        bool replaced;
    } cases[] = {{5, 1, 1, true}, {10, 0, 1, true}, {5, 1, 0, false}, {4, 0, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor) + " sel " + std::to_string(c.sel));
        ZPlat_SetOsVersion(c.major, c.minor, 1000, VER_PLATFORM_WIN32_NT);
        item.Sel = c.sel;
        hostOem.nNup = 8;
        hostOem.nDuplex = 3;
        EXPECT_EQ(FixPosterNup(&ctx), c.replaced ? TRUE : FALSE);
        EXPECT_EQ(hostOem.nNup, c.replaced ? tmpl.nNup : 8);
        EXPECT_EQ(FixBookletPrintType(&ctx), c.replaced ? TRUE : FALSE);
        EXPECT_EQ(hostOem.nDuplex, c.replaced ? tmpl.nDuplex : 3);
    }

    ZPlat_SetOsVersion(5, 1, 2600, VER_PLATFORM_WIN32_NT);
    item.Sel = 1;
    hostOem = tmpl;
    OEMDEV block = tmpl;
    block.nNup = 8;
    block.nDuplex = 3;
    EXPECT_TRUE(FixDModeAll(&ctx, &block));
    EXPECT_EQ(block.nNup, tmpl.nNup);
    EXPECT_EQ(block.nDuplex, tmpl.nDuplex);
    EXPECT_EQ(std::memcmp(&hostOem, &tmpl, sizeof tmpl), 0) << "the page's own settings as they were";
    hostOem.nNup = 9;
    EXPECT_TRUE(FixDModeAll(&ctx, &hostOem)) << "in place";
    EXPECT_EQ(hostOem.nNup, tmpl.nNup);
    EXPECT_FALSE(FixDModeAll(nullptr, &block));
    EXPECT_FALSE(FixDModeAll(&ctx, nullptr));

    // The printer interface's own sheet keeps posters and booklets.
    auto own = std::make_unique<SHEETINSTANCE>();
    auto bundle = NewBundle();
    own->pCurBundle = bundle.get();
    UICONTEXT ownCtx{};
    ownCtx.lParam = reinterpret_cast<LPARAM>(own.get());
    bundle->docDMode.oemDev.nNup = 8;
    bundle->docDMode.oemDev.nDuplex = 3;
    EXPECT_FALSE(FixPosterNup(&ownCtx));
    EXPECT_FALSE(FixBookletPrintType(&ownCtx));
    block.nNup = 8;
    block.nDuplex = 3;
    FixDModeAll(&ownCtx, &block);
    EXPECT_EQ(block.nNup, 8);
    EXPECT_EQ(block.nDuplex, 3);
}

}  // namespace
