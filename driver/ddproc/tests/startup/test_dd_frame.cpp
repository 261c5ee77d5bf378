// ZUNTAR_D's frame: the module as ZUNTAR_U and ZUNTAR_C load it (exports by name, attach and
// detach), the dialog hook's dispatch and the device address of a printer.
#include <cstring>
#include <string>

#include "common/model/xl_font_list.h"
#include "common/settings/devmode_records.h"
#include "common/settings/oemdev.h"
#include "ddproc/exports.h"
#include "ddproc/snmp/snmp_binding.h"
#include "ddproc/startup/dd_startup.h"
#include "platctl/store_control.h"
#include "testkit/testkit.h"

namespace {

class DDFrameTest : public testkit::PlatformTest {};

// The 21 exports that ZUNTAR_U binds at its attach, by the names it uses, and the table getters.
TEST_F(DDFrameTest, ModuleExportsWhatItsCallersBind)
{
    HMODULE m = LoadLibraryW((testkit::DriverDirW() + u"ZUNTAR_D.DLL").c_str());
    ASSERT_NE(m, nullptr);
    const char* const built[] = {
        "MIB_IsAccessOK",
        "MIB_IsModelOK",
        "MIB_OptionRequest",
        "MIB_MrkSupRequest",
        "MIB_OverlayRequest",
        "MIB_FreeOverlayInfo",
        "MIB_ProfileRequest",
        "MIB_FreeProfileInfo",
        "GET_MrkSupItemList",
        "DDProc_DlgProc",
        "DDProc_FeatureNameItemTable",
        "DDProc_FeatureNameValuePtr",
        "DDProc_GetPrinterIPAddress",
        "MIB_ModelCheckInfo",
        "MIB_OptionReqInfo",
        "MIB_MrkSupReqInfo",
        "MIB_OvlReqInfo",
        "MIB_CMProfReqInfo",
        "DrawPrinterView",
        "DrawLogoImage",
        "DrawLogoVersionTab",
    };
    for (const char* name : built) {
        EXPECT_NE(GetProcAddress(m, name), nullptr) << name;
    }
    // The module's own SNMP slots are bound at attach: a query runs (the model check asks nothing).
    auto isModelOk = reinterpret_cast<BOOL (*)(LPCSTR)>(GetProcAddress(m, "MIB_IsModelOK"));
    ASSERT_NE(isModelOk, nullptr);
    EXPECT_TRUE(isModelOk("192.0.2.1"));
    auto dlgProc = reinterpret_cast<decltype(&DDProc_DlgProc)>(GetProcAddress(m, "DDProc_DlgProc"));
    BOOL handled = 7;
    EXPECT_EQ(dlgProc(157, nullptr, WM_INITDIALOG, 0, 0, &handled), 0);
    EXPECT_EQ(handled, 7);
    EXPECT_TRUE(FreeLibrary(m));
}

TEST_F(DDFrameTest, AttachReadsTheModelAndDetachFreesIt)
{
    HMODULE self = LoadLibraryW((testkit::DriverDirW() + u"ZUNTAR_F.DLL").c_str());  // a module of the folder
    ASSERT_NE(self, nullptr);
    ASSERT_TRUE(DDProcDllMain(self, DLL_PROCESS_ATTACH, nullptr));
    EXPECT_EQ(GetDDProcInstance(), self);
    EXPECT_NE(GetDDProcDlgResInst(), nullptr);
    EXPECT_NE(GetDDProcModelInfo(), nullptr);
    EXPECT_NE(GetDDProcDevOptionDefs(), nullptr);
    EXPECT_NE(GetSnmpFunctions(), nullptr);
    WCHAR sibling[MAX_PATH];
    ASSERT_TRUE(GetSiblingLibraryPath(sibling, u"ZUNTAR_F.DLL", u"ZUNTAR_U.DLL"));
    EXPECT_EQ(testkit::U8(sibling), testkit::U8(testkit::DriverDirW() + u"ZUNTAR_U.DLL"));
    EXPECT_STREQ(testkit::U8(GetTrayDlgColumnTbl()[1].text).c_str(), "Paper Size");  // from the model

    ASSERT_TRUE(DDProcDllMain(self, DLL_PROCESS_DETACH, nullptr));
    EXPECT_EQ(GetDDProcModelInfo(), nullptr);
    EXPECT_EQ(GetDDProcDevOptionDefs(), nullptr);
    EXPECT_EQ(GetDDProcDlgResInst(), nullptr);
    EXPECT_EQ(GetSnmpFunctions(), nullptr);
    EXPECT_STREQ(testkit::U8(GetTrayDlgColumnTbl()[1].text).c_str(), "Size");
    FreeLibrary(self);
}

// The attach reads no model data (nor ZUNTAR_F for the settings template): the first reader does,
// once, and a device-capability question, answered from the caller's model record, reads none.
TEST_F(DDFrameTest, TheModelDataWaitsForItsFirstReader)
{
    HMODULE self = LoadLibraryW((testkit::DriverDirW() + u"ZUNTAR_F.DLL").c_str());  // a module of the folder
    ASSERT_NE(self, nullptr);
    const DWORD tries = XLFontTest_LoadTries();
    ASSERT_TRUE(DDProcDllMain(self, DLL_PROCESS_ATTACH, nullptr));
    EXPECT_EQ(XLFontTest_LoadTries(), tries);
    DWORD duplex = 0;
    EXPECT_TRUE(DDProc_DeviceCapabilities(nullptr, nullptr, nullptr, nullptr, DC_DUPLEX, nullptr, &duplex));
    EXPECT_EQ(duplex, 1u);
    EXPECT_EQ(XLFontTest_LoadTries(), tries);

    // Each accessor of the model data reads it at its first call; the later ones find it read.
    EXPECT_STREQ(testkit::U8(GetTrayDlgColumnTbl()[1].text).c_str(), "Paper Size");
    EXPECT_EQ(XLFontTest_LoadTries(), tries + 1);
    EXPECT_NE(GetDDProcModelInfo(), nullptr);
    EXPECT_NE(GetDDProcDevOptionDefs(), nullptr);
    EXPECT_NE(GetDDProcMediaLists(), nullptr);
    EXPECT_EQ(XLFontTest_LoadTries(), tries + 1);

    // Freed before its first reader, nothing is read afterwards.
    ASSERT_TRUE(DDProcDllMain(self, DLL_PROCESS_DETACH, nullptr));
    ASSERT_TRUE(DDProcDllMain(self, DLL_PROCESS_ATTACH, nullptr));
    FreeDDProcModelData();
    EXPECT_EQ(GetDDProcModelInfo(), nullptr);
    EXPECT_EQ(XLFontTest_LoadTries(), tries + 1);
    ASSERT_TRUE(DDProcDllMain(self, DLL_PROCESS_DETACH, nullptr));
    EXPECT_EQ(GetDDProcModelInfo(), nullptr);
    FreeLibrary(self);
}

TEST_F(DDFrameTest, HookDispatchAndNullFeatureTables)
{
    for (UINT id : {122u, 123u, 124u, 125u, 128u, 156u, 157u, 0u}) {
        BOOL handled = FALSE;
        EXPECT_EQ(DDProc_DlgProc(id, nullptr, WM_COMMAND, 1, 0, &handled), 0) << id;
        EXPECT_FALSE(handled) << id;
    }
    OEMDEV settings = {};
    DEVOPTION devOption = {};
    LONG width = 7;
    EXPECT_EQ(DDProc_FeatureNameItemTable(u"DevSaddleFold"), nullptr);
    EXPECT_EQ(DDProc_FeatureNameValuePtr(u"DevSaddleFold", &settings, &devOption, &width), nullptr);
    EXPECT_EQ(width, 7);
}

TEST_F(DDFrameTest, PrinterAddressStoredOrFromThePort)
{
    ASSERT_FALSE(testkit::MakeSamplePrinter().empty());
    const std::u16string port = u"IP_192.0.2.7";
    ASSERT_TRUE(ZPlat_AddPort(port.c_str(), ZPLAT_MONITOR_TCPIP, u"192.0.2.7"));
    std::u16string name = u"Net Printer";
    std::u16string portName = port;
    std::u16string driver = ZPLAT_SAMPLE_DRIVER_NAME;
    PRINTER_INFO_2W info{};
    info.pPrinterName = name.data();
    info.pPortName = portName.data();
    info.pDriverName = driver.data();
    info.Priority = 1;
    HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
    ASSERT_NE(h, nullptr);
    ClosePrinter(h);

    DEVOPTION dev{};
    dev.CustomAcquisition = 2;
    std::memcpy(dev.IPAddress, u"100.20.30.40", 13 * sizeof(WCHAR));  // 12 characters
    char out[32];
    DWORD needed = 0;
    std::memset(out, '#', sizeof out);
    EXPECT_FALSE(DDProc_GetPrinterIPAddress(name.c_str(), &dev, out, 12, &needed));
    EXPECT_EQ(needed, 13u);
    EXPECT_EQ(out[0], '#');
    EXPECT_TRUE(DDProc_GetPrinterIPAddress(name.c_str(), &dev, out, 13, &needed));
    EXPECT_STREQ(out, "100.20.30.40");
    EXPECT_FALSE(DDProc_GetPrinterIPAddress(name.c_str(), nullptr, out, sizeof out, &needed));

    // Kind 0: the stored address is ignored and the printer's port decides.
    dev.CustomAcquisition = 0;
    EXPECT_TRUE(DDProc_GetPrinterIPAddress(name.c_str(), &dev, out, sizeof out, &needed));
    EXPECT_STREQ(out, "192.0.2.7");
    needed = 0;
    EXPECT_FALSE(DDProc_GetPrinterIPAddress(name.c_str(), &dev, out, 5, &needed));  // found, but too small
    EXPECT_EQ(needed, 10u);
    EXPECT_FALSE(DDProc_GetPrinterIPAddress(u"No Printer", &dev, out, sizeof out, &needed));

    dev.CustomAcquisition = 2;
    std::memset(dev.IPAddress, 0, sizeof dev.IPAddress);
    EXPECT_FALSE(DDProc_GetPrinterIPAddress(name.c_str(), &dev, out, sizeof out, &needed));
}

}  // namespace
