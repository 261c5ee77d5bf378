// The device address behind a printer's port: the port monitor's answer through XcvData first, the
// monitors' registry values when XcvData cannot be used, the result convention, and the device
// address that the device option block chooses.
#include <cstring>
#include <string>

#include "common/system/port_address.h"
#include "testkit/testkit.h"

namespace {

constexpr const WCHAR* kIpPort = u"IP_192.0.2.7";
constexpr const WCHAR* kNetPrinter = u"Net Printer";
const std::u16string kMonitors = u"System\\CurrentControlSet\\Control\\Print\\Monitors\\";

class PortAddressTest : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        ASSERT_FALSE(testkit::MakeSamplePrinter().empty());
        ASSERT_TRUE(ZPlat_AddPort(kIpPort, ZPLAT_MONITOR_TCPIP, u"192.0.2.7"));
        std::u16string name = kNetPrinter;
        std::u16string port = kIpPort;
        std::u16string driver = ZPLAT_SAMPLE_DRIVER_NAME;
        PRINTER_INFO_2W info{};
        info.pPrinterName = name.data();
        info.pPortName = port.data();
        info.pDriverName = driver.data();
        info.Priority = 1;
        HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
        ASSERT_NE(h, nullptr);
        ClosePrinter(h);
        // Another address in the monitor's registry key than the port's own, so that the answer
        // tells which way it came.
        SetMonitorValue(ZPLAT_MONITOR_TCPIP, kIpPort, u"IPAddress", u"198.51.100.9");
    }
    void TearDown() override
    {
        ZPlat_SetSystemModuleAbsent(u"winspool.drv", nullptr, FALSE);
        PlatformTest::TearDown();
    }
    static void SetMonitorValue(const char16_t* monitor, const char16_t* port, const char16_t* name,
                                const char16_t* text)
    {
        const std::u16string path = kMonitors + monitor + u"\\Ports\\" + port;
        HKEY key = nullptr;
        ASSERT_EQ(
            RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        const std::u16string t = text;
        EXPECT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(t.c_str()),
                                 static_cast<DWORD>((t.size() + 1) * sizeof(WCHAR))),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    // The address of a port ("-" when none is found), checking the convention's length.
    static std::string Address(LPCWSTR port)
    {
        char out[64];
        std::memset(out, '#', sizeof out);
        DWORD needed = 0;
        if (!GetPortAddress(port, out, sizeof out, &needed)) {
            return "-";
        }
        EXPECT_EQ(needed, std::strlen(out) + 1);
        return out;
    }
    static void AsPlainUser() { ASSERT_TRUE(testkit::SwitchUser("alice", false)); }
    // A lookup given 8 bytes where it needs `size`: TRUE with the size and ERROR_INSUFFICIENT_BUFFER,
    // nothing written.
    template <class Lookup>
    static void ExpectTooSmall(Lookup lookup, DWORD size)
    {
        char out[8];
        std::memset(out, '#', sizeof out);
        DWORD needed = 0;
        SetLastError(0);
        EXPECT_TRUE(lookup(out, static_cast<DWORD>(sizeof out), &needed));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
        EXPECT_EQ(needed, size);
        EXPECT_EQ(std::string(out, sizeof out), std::string(8, '#'));
    }
};

// XcvData answers first; a plain user (no Xcv handle), Windows NT 4 and a missing WINSPOOL.DRV read
// the monitor's registry value instead.
TEST_F(PortAddressTest, XcvFirstThenTheRegistry)
{
    EXPECT_EQ(Address(kIpPort), "192.0.2.7");
    ZPlat_SetOsVersion(4, 0, 1381, VER_PLATFORM_WIN32_NT);
    EXPECT_EQ(Address(kIpPort), "198.51.100.9");
    ZPlat_SetOsVersion(10, 0, 19045, VER_PLATFORM_WIN32_NT);
    ASSERT_TRUE(ZPlat_SetSystemModuleAbsent(u"winspool.drv", nullptr, TRUE));
    EXPECT_EQ(Address(kIpPort), "198.51.100.9");
    ASSERT_TRUE(ZPlat_SetSystemModuleAbsent(u"winspool.drv", nullptr, FALSE));
    AsPlainUser();
    EXPECT_EQ(Address(kIpPort), "198.51.100.9");
}

// The monitors' values: a TCP/IP port made with a host name keeps it in "HostName"; an LPR port
// gives its "Server Name", a host name (its monitor answers no XcvData command); an empty value is
// no address, and a later monitor's row is tried; ports of no monitor and file ports have none.
TEST_F(PortAddressTest, MonitorValues)
{
    ASSERT_TRUE(ZPlat_AddPort(u"IP_named", ZPLAT_MONITOR_TCPIP, u"printer7.example.test"));
    ASSERT_TRUE(ZPlat_AddPort(u"lpd.example.test:q1", ZPLAT_MONITOR_LPR, u"lpd.example.test"));
    SetMonitorValue(u"TRV Port", u"TRV_1", u"IPAddress", u"");
    SetMonitorValue(u"Digital Network Port", u"TRV_1", u"TCP/IP Address", u"203.0.113.5");
    SetMonitorValue(u"Halden Port", u"EMPTY_1", u"IPAddress", u"");
    WCHAR file[1024];
    ASSERT_GT(ZPlat_ToWindowsPath((StateDir() + "/output/VORANTHEX QLM720_2ND.prn").c_str(), file, 1024), 0u);

    EXPECT_EQ(Address(u"IP_named"), "printer7.example.test") << "XcvData";
    EXPECT_EQ(Address(u"lpd.example.test:q1"), "lpd.example.test");
    EXPECT_EQ(Address(u"TRV_1"), "203.0.113.5");
    EXPECT_EQ(Address(u"EMPTY_1"), "-");
    EXPECT_EQ(Address(u"NoSuchPort"), "-");
    EXPECT_EQ(Address(file), "-");
    AsPlainUser();
    EXPECT_EQ(Address(u"IP_named"), "printer7.example.test") << "HostName";
    EXPECT_EQ(Address(u"lpd.example.test:q1"), "lpd.example.test");
}

// A buffer too small (or none): TRUE with the bytes needed and ERROR_INSUFFICIENT_BUFFER, nothing
// written; the same through the registry.
TEST_F(PortAddressTest, SmallBufferGetsTheSizeNeeded)
{
    for (bool plain : {false, true}) {
        if (plain) {
            AsPlainUser();
        }
        ExpectTooSmall([](LPSTR out, DWORD size, LPDWORD need) { return GetPortAddress(kIpPort, out, size, need); },
                       plain ? 13u : 10u);
        DWORD needed = 0;
        EXPECT_TRUE(GetPortAddress(kIpPort, nullptr, 0, &needed));
        EXPECT_EQ(needed, plain ? 13u : 10u);
        EXPECT_TRUE(GetPortAddress(kIpPort, nullptr, 0, nullptr)) << "the length pointer may be null";
    }
}

// The printer's port, and the device address the device option block chooses: from the port
// (emptied when the port has none), the stored one, or left alone.
TEST_F(PortAddressTest, PrinterAndDeviceAddress)
{
    char out[64] = {};
    DWORD needed = 0;
    EXPECT_TRUE(GetPrinterPortAddress(kNetPrinter, out, sizeof out, &needed));
    EXPECT_STREQ(out, "192.0.2.7");
    EXPECT_FALSE(GetPrinterPortAddress(u"No Printer", out, sizeof out, &needed));

    HANDLE net = testkit::OpenTestPrinter(kNetPrinter);
    HANDLE local = testkit::OpenTestPrinter();
    ASSERT_NE(net, nullptr);
    ASSERT_NE(local, nullptr);
    DEVOPTION dev{};
    char addr[63];
    std::memset(addr, 'x', sizeof addr);
    EXPECT_TRUE(GetDevAddressForPrinter(net, &dev, addr, sizeof addr));
    EXPECT_STREQ(addr, "192.0.2.7");
    std::memset(addr, 'x', sizeof addr);
    EXPECT_FALSE(GetDevAddressForPrinter(local, &dev, addr, sizeof addr));
    EXPECT_EQ(std::string(addr, sizeof addr), std::string(sizeof addr, '\0')) << "no address: emptied";

    dev.CustomAcquisition = 2;
    const std::u16string stored = u"10.1.2.3";
    std::memcpy(dev.IPAddress, stored.c_str(), (stored.size() + 1) * sizeof(WCHAR));
    EXPECT_TRUE(GetDevAddressForPrinter(local, &dev, addr, sizeof addr));
    EXPECT_STREQ(addr, "10.1.2.3");
    dev.CustomAcquisition = 1;
    EXPECT_TRUE(GetDevAddressForPrinter(net, &dev, addr, sizeof addr));
    EXPECT_STREQ(addr, "10.1.2.3") << "another kind leaves the output alone";
    ClosePrinter(net);
    ClosePrinter(local);
}

// Inside a PrinterAddressScope each printer's port is looked up once: later asks get the first
// answer (an address or none, with the result convention for the caller's buffer) though the
// monitor's value changed meanwhile, an inner scope's end included; after the outermost scope the
// change is seen.
TEST_F(PortAddressTest, AScopeLooksEachPrinterUpOnce)
{
    ZPlat_SetOsVersion(4, 0, 1381, VER_PLATFORM_WIN32_NT);  // the monitor's registry value answers
    const auto ask = [](LPCWSTR printer) {
        char out[64];
        std::memset(out, '#', sizeof out);
        DWORD needed = 0;
        if (!GetPrinterPortAddress(printer, out, sizeof out, &needed)) {
            return std::string("-");
        }
        EXPECT_EQ(needed, std::strlen(out) + 1);
        return std::string(out);
    };
    {
        const PrinterAddressScope scope;
        EXPECT_EQ(ask(kNetPrinter), "198.51.100.9");
        EXPECT_EQ(ask(ZPLAT_SAMPLE_PRINTER_NAME), "-") << "a file port";
        SetMonitorValue(ZPLAT_MONITOR_TCPIP, kIpPort, u"IPAddress", u"203.0.113.77");
        {
            const PrinterAddressScope inner;
            EXPECT_EQ(ask(kNetPrinter), "198.51.100.9");
        }
        EXPECT_EQ(ask(kNetPrinter), "198.51.100.9");
        EXPECT_EQ(ask(ZPLAT_SAMPLE_PRINTER_NAME), "-");

        ExpectTooSmall(
            [](LPSTR out, DWORD size, LPDWORD need) { return GetPrinterPortAddress(kNetPrinter, out, size, need); },
            13u);
        EXPECT_TRUE(GetPrinterPortAddress(kNetPrinter, nullptr, 0, nullptr));

        HANDLE net = testkit::OpenTestPrinter(kNetPrinter);
        ASSERT_NE(net, nullptr);
        DEVOPTION dev{};
        char addr[63] = {};
        EXPECT_TRUE(GetDevAddressForPrinter(net, &dev, addr, sizeof addr));
        EXPECT_STREQ(addr, "198.51.100.9");
        ClosePrinter(net);
    }
    EXPECT_EQ(ask(kNetPrinter), "203.0.113.77");
    ZPlat_SetOsVersion(10, 0, 19045, VER_PLATFORM_WIN32_NT);
}

}  // namespace
