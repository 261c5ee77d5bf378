// DrvDocumentProperties, directly and through the spooler's DocumentPropertiesW, and the small
// spooler queries.
#include <cstring>
#include <string>
#include <vector>

#include "common/settings/settings_fields.h"
#include "common/settings/settings_ranges.h"
#include "duicore/tests/uicore_fixture.h"
#include "platctl/control.h"

namespace {

using uicoretest::kPrinter;
using uicoretest::UiCoreTest;

TEST_F(UiCoreTest, DocumentPropertiesWithoutASheet)
{
    Load();
    std::u16string name = kPrinter;
    EXPECT_EQ(docProps_(nullptr, printer_, name.data(), nullptr, nullptr, 0), 8032);

    DOCDMODE in = DriverDefault();
    in.dmPublic.dmCopies = 6;
    DOCDMODE out{};
    EXPECT_EQ(docProps_(nullptr, printer_, name.data(), &out.dmPublic, &in.dmPublic, DM_COPY | DM_MODIFY), IDOK);
    EXPECT_EQ(out.dmPublic.dmCopies, 6);
    EXPECT_EQ(out.dwDModeSignature, 0x28116119u);

    SetLastError(0);
    EXPECT_EQ(docProps_(nullptr, printer_, name.data(), nullptr, &in.dmPublic, DM_COPY), -1);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(docProps_(nullptr, printer_, name.data(), &out.dmPublic, nullptr, DM_MODIFY), -1);
    ASSERT_TRUE(ZPlat_SetSystemModuleAbsent(u"compstui.dll", nullptr, TRUE));
    EXPECT_EQ(docProps_(nullptr, printer_, name.data(), &out.dmPublic, nullptr, DM_COPY | DM_PROMPT), -1)
        << "no sheet host: -1, not fMode";
    ASSERT_TRUE(ZPlat_SetSystemModuleAbsent(u"compstui.dll", nullptr, FALSE));
}

// Applications reach the printer interface through the spooler, as on the real platform.
TEST_F(UiCoreTest, SpoolerHandsDocumentPropertiesToThePrinterInterface)
{
    std::u16string name = kPrinter;
    EXPECT_EQ(DocumentPropertiesW(nullptr, nullptr, name.data(), nullptr, nullptr, 0), 8032);
    DOCDMODE out{};
    EXPECT_EQ(DocumentPropertiesW(nullptr, printer_, name.data(), &out.dmPublic, nullptr, DM_COPY), IDOK);
    EXPECT_EQ(out.dmPublic.dmSize, 220);
    EXPECT_STREQ(out.oemDev.szModelCode, "QLM720_2ND");
}

// A private setting outside its list or limits, stored where the import never saw it (the
// printer's own DEVMODE, an application's DEVMODE), is brought back by the printer interface before
// anything takes it: a list's id to the field's default, a limited value to the nearest limit.
TEST_F(UiCoreTest, StoredSettingsOutsideTheirListsAreBroughtBack)
{
    Load();
    std::u16string name = kPrinter;
    struct Case {
        const char* field;
        LONG stored;
        LONG handedOn;
    };
    const Case cases[] = {
        {"DateTimePageNo.nDT_Position", 0, 1},  // the stamp's positions 1 to 9
        {"nCPE_CP_Color", 99, 1},               // the copy protect's colours 1, 6, 7
        {"CP_DateTime.wDateFormat", 99, 0},     // the date formats 0 to 4
        {"ColorAdjustMFP.OthersAll.nScreen", 99, 0},
        {"WmkInfo.wSize", 5, 7},            // the watermark dialog's 7 to 600
        {"CP_DateTime.wDateFormat", 3, 3},  // in the list: as it is
    };
    const auto put = [](DOCDMODE& dm, const SettingsField* f, LONG value) {
        WriteSettingsFieldNumber(reinterpret_cast<BYTE*>(&dm.oemDev) + f->offset, f->type, value);
    };
    const auto read = [](const DOCDMODE& dm, const SettingsField* f) {
        LONG value = 0;
        ReadSettingsFieldNumber(reinterpret_cast<const BYTE*>(&dm.oemDev) + f->offset, f->type, &value);
        return value;
    };
    // The device settings stored beside the printer's DEVMODE, without which it is not taken.
    const std::vector<BYTE> zeros(1024);
    ASSERT_EQ(SetData(u"Private DevMode01", REG_BINARY, zeros.data(), 1024), DWORD(ERROR_SUCCESS));
    ASSERT_EQ(SetData(u"Private DevMode02", REG_BINARY, zeros.data(), 232), DWORD(ERROR_SUCCESS));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + "=" + std::to_string(c.stored));
        const SettingsField* f = FindSettingsField(c.field);
        ASSERT_NE(f, nullptr);
        DOCDMODE stored = DriverDefault();
        put(stored, f, c.stored);
        SetPrinterDevMode(stored);
        DOCDMODE out{};
        ASSERT_EQ(DocumentPropertiesW(nullptr, printer_, name.data(), &out.dmPublic, nullptr, DM_COPY), IDOK);
        EXPECT_EQ(read(out, f), c.handedOn) << "the printer's defaults";
        DOCDMODE app = DriverDefault();
        put(app, f, c.stored);
        DOCDMODE merged{};
        ASSERT_EQ(
            DocumentPropertiesW(nullptr, printer_, name.data(), &merged.dmPublic, &app.dmPublic, DM_COPY | DM_MODIFY),
            IDOK);
        EXPECT_EQ(read(merged, f), c.handedOn) << "an application's DEVMODE";
    }
}

TEST_F(UiCoreTest, SpoolerQueries)
{
    Load();
    auto devQueryPrint = Bind<BOOL(WINAPI*)(HANDLE, PDEVMODEW, DWORD*)>("DevQueryPrint");
    auto colorProfile = Bind<BOOL(WINAPI*)(HANDLE, PDEVMODEW, ULONG, VOID*, ULONG*, ULONG*)>("DrvQueryColorProfile");
    auto upgrade = Bind<BOOL(WINAPI*)(DWORD, LPBYTE)>("DrvUpgradePrinter");
    DWORD resId = 55;
    EXPECT_TRUE(devQueryPrint(printer_, nullptr, &resId));
    EXPECT_EQ(resId, 0u);
    EXPECT_TRUE(devQueryPrint(printer_, nullptr, nullptr));
    SetLastError(0);
    EXPECT_FALSE(colorProfile(printer_, nullptr, 0, nullptr, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
    DRIVER_UPGRADE_INFO_1 info{};
    EXPECT_TRUE(upgrade(1, reinterpret_cast<LPBYTE>(&info)));
    EXPECT_FALSE(upgrade(2, reinterpret_cast<LPBYTE>(&info)));
    EXPECT_FALSE(upgrade(1, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

}  // namespace
