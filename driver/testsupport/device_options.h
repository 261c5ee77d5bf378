// Installable options of a device option block chosen by their keys, as the Device Options page
// stores them: for tests whose settings need an option the sample printer is initialized without
// (the sample model's rules refuse finishing the installed options cannot do).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/model/dev_options.h"
#include "common/model/model_info.h"
#include "common/model/vpd_reader.h"
#include "common/settings/devmode_records.h"
#include "common/settings/stored_dev_dmode.h"
#include "testkit/testkit.h"
#include "winplat/spooler.h"

namespace sampletest {

// Option key and value key.
using DeviceOptionChoices = std::vector<std::pair<std::string, std::string>>;

// A staple finisher that also folds (the booklet finisher) and the punch kit: every finishing the
// sample model offers.
inline const DeviceOptionChoices& FullFinisher()
{
    static const DeviceOptionChoices kChoices = {{"OpOutTrayUnit", "OpOutTrayUnit2"}, {"OpPunchKit", "OpPunchKit1"}};
    return kChoices;
}

// The value `value` of installable option `option` chosen in `dev`, by the model's device options
// `defs`. A key the model does not have is a test failure.
inline void SelectDeviceOption(DEVOPTION& dev, const DEVOPTIONDEF* defs, const std::string& option,
                               const std::string& value)
{
    const DEVOPTIONDEF* def = defs ? FindDevOption(defs, option.c_str()) : nullptr;
    const OPTIONROW* row = def ? FindDevOptionValue(def, value.c_str()) : nullptr;
    ASSERT_NE(row, nullptr) << option << " " << value;
    ASSERT_LT(def - defs, kDevOptionValues);
    dev.OptionValue[def - defs] = static_cast<DWORD>(row - def->pValues);
}

// Each option's value chosen in `dev` by the device options of model file `vpdPath` (the driver
// folder's by default).
inline void SelectDeviceOptions(DEVOPTION& dev, const DeviceOptionChoices& choices,
                                const std::string& vpdPath = testkit::DriverDir() + "/ZUNTAR_D.VPD")
{
    VPDFILE* vf = Vpd_Open(testkit::W(vpdPath).c_str());
    ASSERT_NE(vf, nullptr) << vpdPath;
    MODELINFO* mi = BuildModelInfo(vf);
    DEVOPTIONDEF* defs = mi ? BuildDevOptionDefs(vf, mi) : nullptr;
    Vpd_Close(vf);
    EXPECT_NE(defs, nullptr);
    for (const auto& [option, value] : choices) {
        SelectDeviceOption(dev, defs, option, value);
    }
    FreeDevOptionDefs(defs);
    FreeModelInfo(mi);
}

// The same in the device settings the printer keeps (its printer data).
inline void InstallDeviceOptions(HANDLE printer, const DeviceOptionChoices& choices,
                                 const std::string& vpdPath = testkit::DriverDir() + "/ZUNTAR_D.VPD")
{
    DEVDMODE stored{};
    ASSERT_TRUE(ReadStoredDevDMode(printer, &stored));
    SelectDeviceOptions(stored.DevOption, choices, vpdPath);
    const auto* bytes = reinterpret_cast<const BYTE*>(&stored);
    DWORD at = 0;
    for (DWORD i = 0; i < kDevDModeChunkCount; ++i) {
        const DWORD size = DevDModeChunkSize(i);
        ASSERT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(DevDModeChunkName(i)), REG_BINARY,
                                  const_cast<BYTE*>(bytes + at), size),
                  static_cast<DWORD>(ERROR_SUCCESS));
        at += size;
    }
}

}  // namespace sampletest
