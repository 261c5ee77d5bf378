// The device-interface client before the device-interface library is used: every call answers as
// for a device that cannot be reached, and leaves what it was given as it was.
#include <cstring>
#include <memory>

#include "common/settings/devmode_records.h"
#include "dproc/auth/auth_check.h"
#include "dproc/auth/vlnt_client.h"
#include "testkit/testkit.h"

namespace {

class VlntClientTest : public testkit::PlatformTest {};

TEST_F(VlntClientTest, NoDeviceIsReached)
{
    auto dev = std::make_unique<DEVOPTION>();
    auto oem = std::make_unique<OEMDEV>();
    std::memset(dev.get(), 0x5A, sizeof *dev);
    std::memset(oem.get(), 0x5A, sizeof *oem);
    const DEVOPTION devBefore = *dev;
    const OEMDEV oemBefore = *oem;
    EXPECT_EQ(VLNT_StartupAndGetAuth(nullptr, "192.0.2.1"), nullptr);
    EXPECT_EQ(VLNT_StartupAndConnect(nullptr, nullptr, oem.get(), "192.0.2.1", TRUE), nullptr);
    EXPECT_EQ(VLNT_GetAuthType(nullptr), 0);
    BYTE kind4[2828] = {};
    EXPECT_FALSE(VLNT_GetDevSettingKind4(nullptr, kind4));
    VLNT_Cleanup(nullptr);
    LONG changed = 7;
    EXPECT_EQ(VLNT_GetAuthDevOption(nullptr, "192.0.2.1", dev.get(), &changed), 0);
    EXPECT_EQ(changed, 0);
    int got = 7;
    BYTE record[kVlntEncryptionBytes] = {};
    VLNT_GetEncryption(nullptr, nullptr, "192.0.2.1", dev.get(), oem.get(), &got, record);
    EXPECT_EQ(got, 0);
    AuthCheckPageHook(nullptr, WM_INITDIALOG, 0, 0);
    EXPECT_EQ(std::memcmp(&devBefore, dev.get(), sizeof devBefore), 0);
    EXPECT_EQ(std::memcmp(&oemBefore, oem.get(), sizeof oemBefore), 0);
}

}  // namespace
