// A preset from end to end, with the real modules of the driver folder: the printer, initialized as
// AddPrinterW initializes it, has the model's factory presets; a preset built from the settings a
// document sheet handed back (2-up) and applied to a fresh sheet's settings matches them, the sheet
// hands them back unchanged after OK, and a job printed with them is 2-up.
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/settings/devmode_records.h"
#include "dproc/exports.h"
#include "dproc/presets/easyset_apply.h"
#include "dproc/presets/easyset_build.h"
#include "dproc/presets/easyset_store.h"
#include "dproc/startup/ui_startup.h"
#include "dproc/tests/attached_sheet.h"
#include "dproc/tests/presets/easyset_test_kit.h"
#include "platctl/control.h"
#include "testsupport/sheet_session.h"

namespace {

using namespace presettest;
using sheettest::SheetKind;

class EasySetEndToEndTest : public dproctest::AttachedSheetTest {
protected:
    static DOCDMODE* Doc(std::vector<BYTE>& dm) { return reinterpret_cast<DOCDMODE*>(dm.data()); }
};

TEST_F(EasySetEndToEndTest, FactoryPresetsAreInstalledWithThePrinter)
{
    EXPECT_EQ(PrinterData(u"SetEasySetPreset"), Dword(1));
    ListHolder list;
    ReadPublicEasySets(printer_, list);
    std::vector<std::u16string> names;
    for (const EASYSETNODE* n = GetFirstEasySet(list); n; n = GetNextEasySet(n)) {
        names.push_back(n->hdr.szName);
        EXPECT_EQ(n->hdr.wProtected, 1);
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Standard", u"2 pages per sheet"}));
    // Installed once: a second call leaves the store as it is.
    SetData(printer_, u"EasySetDataCnt", Dword(0), REG_DWORD);
    EXPECT_EQ(SetEasySetPreset(kPrinter), TRUE);
    EXPECT_EQ(PrinterData(u"EasySetDataCnt"), Dword(0));
}

TEST_F(EasySetEndToEndTest, PresetFromASheetAppliedAndPrinted)
{
    // The document sheet hands back 2-up settings.
    std::vector<BYTE> start(sizeof(DOCDMODE));
    std::u16string name = kPrinter;
    ASSERT_EQ(DocumentPropertiesW(nullptr, printer_, name.data(), reinterpret_cast<DEVMODEW*>(start.data()), nullptr,
                                  DM_OUT_BUFFER),
              IDOK);
    const std::vector<BYTE> fresh = start;
    Doc(start)->oemDev.bNup = 1;
    Doc(start)->oemDev.nNup = 1;
    const sheettest::SheetResult made =
        RunSheet(SheetKind::Document, nullptr, PSBTN_OK, reinterpret_cast<const DEVMODEW*>(start.data()));
    ASSERT_EQ(made.result, IDOK);
    std::vector<BYTE> madeDm = made.devMode;
    ASSERT_GE(madeDm.size(), sizeof(DOCDMODE));
    ASSERT_EQ(Doc(madeDm)->oemDev.bNup, 1);
    ASSERT_EQ(Doc(madeDm)->oemDev.nNup, 1);

    EASYSETNODE* preset =
        BuildEasySetFromSettings(u"Two up", u"", nullptr, 0, 0, 0, printer_, &Doc(madeDm)->oemDev, nullptr);
    ASSERT_NE(preset, nullptr);

    // A fresh sheet's settings (the printer's, as an application gets them) take the preset.
    auto bundle = std::make_unique<SELFDMODE>();
    std::memcpy(&bundle->docDMode, fresh.data(), sizeof(DOCDMODE));
    SetSettingsPrinter(&bundle->docDMode.oemDev, printer_);
    Prc_ResetDevDMode(&bundle->devDMode);
    auto session = std::make_unique<SHEETINSTANCE>();
    session->pCurBundle = bundle.get();
    session->hPrinter = printer_;
    session->dwPermission = 1;
    UICONTEXT ctx{};
    ctx.dwSize = kUiContextSize;
    ctx.lParam = reinterpret_cast<LPARAM>(session.get());
    ASSERT_EQ(bundle->docDMode.oemDev.bNup, 0);
    EXPECT_EQ(IsEasySetMatching(&ctx, preset), 0);
    ASSERT_TRUE(ApplyEasySet(preset, &ctx));
    EXPECT_EQ(IsEasySetMatching(&ctx, preset), 1);
    EXPECT_EQ(bundle->docDMode.oemDev.bNup, 1);
    EXPECT_EQ(bundle->docDMode.oemDev.nNup, 1);

    // The sheet opened with them hands them back after OK.
    const sheettest::SheetResult applied = RunSheet(SheetKind::Document, nullptr, PSBTN_OK, &bundle->docDMode.dmPublic);
    ASSERT_EQ(applied.result, IDOK);
    std::vector<BYTE> appliedDm = applied.devMode;
    ASSERT_GE(appliedDm.size(), sizeof(DOCDMODE));
    OEMDEV back = Doc(appliedDm)->oemDev;
    SetSettingsPrinter(&back, GetSettingsPrinter(&bundle->docDMode.oemDev));
    EXPECT_EQ(std::memcmp(&back, &bundle->docDMode.oemDev, sizeof back), 0);
    bundle->docDMode.oemDev = back;
    EXPECT_EQ(IsEasySetMatching(&ctx, preset), 1);
    FreeEasySetNode(preset);

    // Printed with them: two pages on one sheet.
    const std::string listing = PrintTwoPages(appliedDm, ZUNTAR_EXE, PXLDUMP_EXE);
    size_t pages = 0;
    for (size_t at = listing.find("BeginPage"); at != std::string::npos; at = listing.find("BeginPage", at + 1)) {
        ++pages;
    }
    EXPECT_EQ(pages, 1u) << listing;
}

}  // namespace
