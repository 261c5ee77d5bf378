// DrvDocumentProperties, directly and through the spooler's DocumentPropertiesW, and the small
// spooler queries.
#include <cstring>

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
