// SetUIAesKeyInfo, the export of the real ZUNTAR_U that the printer interface calls at a printer's
// first initialization to give it its own key material (printer data "InitDataBackup").
#include <string>
#include <vector>

#include "common/crypto/password_protect.h"
#include "testkit/testkit.h"

namespace {

using SetUIAesKeyInfoProc = DWORD(WINAPI*)(HANDLE);

// The printer's key material as stored ("" when it has none).
std::string Material(HANDLE printer)
{
    BYTE bytes[256];
    DWORD type = 0;
    DWORD size = 0;
    if (GetPrinterDataW(printer, const_cast<LPWSTR>(kInitDataBackupValue), &type, bytes, sizeof bytes, &size) !=
        ERROR_SUCCESS) {
        return {};
    }
    return std::string(reinterpret_cast<const char*>(bytes), size);
}

class PrinterKeysTest : public testkit::PlatformTest {};

// Material is written only where the printer has none, so that passwords stored under existing
// material stay readable, whoever set it; writing it takes the right to administer the printer
// (ERROR_ACCESS_DENIED without it, nothing written), keeping it does not.
TEST_F(PrinterKeysTest, SetUIAesKeyInfoWritesOnlyMissingMaterial)
{
    ASSERT_FALSE(testkit::MakeSamplePrinter().empty());
    HMODULE u = testkit::LoadDriverModule(u"ZUNTAR_U.DLL");
    ASSERT_NE(u, nullptr);
    auto setKeys = reinterpret_cast<SetUIAesKeyInfoProc>(GetProcAddress(u, "SetUIAesKeyInfo"));
    ASSERT_NE(setKeys, nullptr);
    HANDLE admin = testkit::OpenTestPrinter(ZPLAT_SAMPLE_PRINTER_NAME, PRINTER_ALL_ACCESS);
    HANDLE user = testkit::OpenTestPrinter();
    ASSERT_TRUE(admin && user);

    EXPECT_EQ(setKeys(user), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(Material(admin), "");

    EXPECT_EQ(setKeys(admin), static_cast<DWORD>(ERROR_SUCCESS));
    const std::string first = Material(admin);
    EXPECT_EQ(first.size(), size_t{kInitDataBackupBytes});
    EXPECT_EQ(setKeys(admin), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(Material(admin), first) << "kept";
    EXPECT_EQ(setKeys(user), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(Material(admin), first) << "kept, without the right to write it";

    // Material that came from elsewhere (another size included) is kept as it is.
    std::string other(48, '\x5A');
    ASSERT_EQ(SetPrinterDataW(admin, const_cast<LPWSTR>(kInitDataBackupValue), REG_BINARY,
                              reinterpret_cast<BYTE*>(other.data()), static_cast<DWORD>(other.size())),
              static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(setKeys(admin), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(Material(admin), other);

    ClosePrinter(user);
    ClosePrinter(admin);
    FreeLibrary(u);
}

}  // namespace
