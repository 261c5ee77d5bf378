// The printer's device settings for a middle-server login against the device-interface simulator:
// the installed option "DevUserAuthentication" set to the middle server, the device at the
// simulator's address, no automatic acquisition, and the login asked at print time or not.
#pragma once

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "common/settings/devmode_records.h"
#include "testsupport/sheet_session.h"
#include "winplat/windows.h"

namespace authtest {

constexpr DWORD kUserAuthOption = 7;  // "DevUserAuthentication" among the model's installable options
constexpr DWORD kMiddleServer = 1;    // its value "DevUserAuthentic_InterSV" (the model allows it)

inline void UseMiddleServerDevice(HANDLE printer, const char16_t* address, bool askAtPrintTime)
{
    const std::string first = sheettest::PrinterDataBytes(printer, u"Private DevMode01");
    const std::string second = sheettest::PrinterDataBytes(printer, u"Private DevMode02");
    ASSERT_FALSE(first.empty());
    std::string all = first + second;
    ASSERT_GE(all.size(), sizeof(DEVDMODE));
    DEVDMODE dm{};
    std::memcpy(&dm, all.data(), sizeof dm);
    DEVOPTION& dev = dm.DevOption;
    dev.OptionValue[kUserAuthOption] = kMiddleServer;
    dev.PopupAuthenticDlg = askAtPrintTime ? 1 : 0;
    dev.VerifyAuthentic = 0;
    dev.AutoAcquisition = 0;
    dev.CustomAcquisition = 2;
    std::memset(dev.IPAddress, 0, sizeof dev.IPAddress);
    std::memcpy(dev.IPAddress, address, std::char_traits<char16_t>::length(address) * sizeof(char16_t));
    std::memcpy(all.data(), &dm, sizeof dm);
    std::u16string one = u"Private DevMode01";
    std::u16string two = u"Private DevMode02";
    ASSERT_EQ(SetPrinterDataW(printer, one.data(), REG_BINARY, reinterpret_cast<BYTE*>(all.data()),
                              static_cast<DWORD>(first.size())),
              ERROR_SUCCESS);
    ASSERT_EQ(SetPrinterDataW(printer, two.data(), REG_BINARY, reinterpret_cast<BYTE*>(all.data() + first.size()),
                              static_cast<DWORD>(second.size())),
              ERROR_SUCCESS);
}

}  // namespace authtest
