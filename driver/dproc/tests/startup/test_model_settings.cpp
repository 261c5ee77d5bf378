// The model files' single settings and the version texts.
#include <cstring>
#include <string>

#include "dproc/constraints/cst_file.h"
#include "dproc/startup/model_settings.h"
#include "dproc/tests/dproc_fixture.h"
#include "dproc/tests/model_text_fixture.h"
#include "vpdc/damage.h"

namespace {

using testkit::U8;

std::string Version(VersionText v) { return U8(GetVersionText(v)); }

vpdc::CompileResult CompileSource(const std::string& body, const char* container = "long")
{
    vpdc::Options options;
    options.allowLongTexts = true;
    auto r = vpdc::CompileText("include \"kinds.vpds\"\ncontainer " + std::string(container) + "\n" + body, "t.vpds",
                               testkit::SourceDir() + "/models", options);
    for (const auto& e : r.errors) {
        ADD_FAILURE() << e.Text();
    }
    return r;
}

class VersionFilesTest : public dproctest::DriverFolderTest {
protected:
    void SetUp() override
    {
        DriverFolderTest::SetUp();
        ResetModelSettings();
    }
    void TearDown() override
    {
        ResetModelSettings();
        DriverFolderTest::TearDown();
    }
};

// The driver and command versions come from the files beside the module: names without regard to
// case, the later item of a name wins, values cut to 31 characters; a missing file keeps the
// built-in ("1.2.6", "6").
TEST_F(VersionFilesTest, DriverAndCommandVersions)
{
    ASSERT_NE(Anchor(), nullptr);
    ReadDriverVersion(anchor_);
    ReadCommandVersion(anchor_);
    EXPECT_EQ(Version(VT_Driver), "1.2.6");
    EXPECT_EQ(Version(VT_Command), "6");

    Write("ZUNTAR__.VPD", CompileSource("section Version strings\n"
                                        "    VER_DRIVER \"2.0.1\"\n"
                                        "    Ver_driver \"2.0.2\"\n")
                              .bytes);
    Write("ZUNTAR_M.VPD", CompileSource("section PJL_EndCommand strings\n"
                                        "    Trailer \"x\"\n"
                                        "section version strings\n"
                                        "    Ver_Command \"" +
                                            std::string(40, '9') + "\"\n",
                                        "short")
                              .bytes);
    ReadDriverVersion(anchor_);
    ReadCommandVersion(anchor_);
    EXPECT_EQ(Version(VT_Driver), "2.0.2");
    EXPECT_EQ(Version(VT_Command), std::string(31, '9'));
}

class ModelSettingsTest : public dproctest::ModelTextTest {};

// Model versions, in capitals too; the constraint version from the header copy when its key is
// Ver_Cst; the data version joins the five.
TEST_F(ModelSettingsTest, ModelAndConstraintVersions)
{
    ReadModelVersions(Model("section Version strings\n    VER_BASIC \"8\"\n    Ver_Localize \"3\"\n"));
    BYTE header[kCstHeaderBytes] = {};
    std::memcpy(header + 48, "ver_cst", 7);
    std::memcpy(header + 112, "4", 1);
    ReadCstVersion(header);
    WCHAR joined[64];
    FormatDataVersion(joined, 64);
    EXPECT_EQ(U8(joined), "8.6.3.6.4");
    std::memcpy(header + 48, "Version", 8);
    std::memcpy(header + 112, "9", 1);
    ReadCstVersion(header);
    EXPECT_EQ(Version(VT_Cst), "4");
}

// Key-value settings: keys without regard to case, the later row wins, a VendorName of 255
// characters is taken whole and one of 256 without a terminator is cut to 255; Trovmart's byte 16
// shows the order button, and a record that lies past the end of the file hides it.
TEST_F(ModelSettingsTest, KeyValueSettingsAndOrderButton)
{
    const std::string vendor(255, 'V');
    ReadModelSettings(Model("section RegistryKeySetting table KeyValueTable288\n"
                            "    vendorname \"" +
                            vendor +
                            "\"\n"
                            "section ConsumSetting table KeyValueTable288\n"
                            "    URL \"https://first.example\"\n"
                            "    url \"https://second.example\"\n"
                            "section Trovmart records Trovmart\n"
                            "    Trovmart show_order=0\n"));
    EXPECT_EQ(U8(GetVendorName()), vendor);
    EXPECT_STREQ(GetConsumablesUrl(), "https://second.example");
    EXPECT_STREQ(GetDLManagerFileName(), "");
    EXPECT_EQ(GetOrderButtonShown(), 0);

    ResetModelSettings();
    auto r = Compile("section Trovmart records Trovmart\n    Trovmart show_order=1\n");
    const auto* s = r.layout.Section("Trovmart");
    ASSERT_NE(s, nullptr);
    // The record's offset sent past the end of the file.
    vpdc::damage::PointPastEnd(r.bytes, s->arrayOffset, 4);
    ReadModelSettings(Open(r.bytes, vpdtest::Mode::Buffered));
    EXPECT_EQ(GetOrderButtonShown(), 0);
    EXPECT_EQ(U8(GetVendorName()), "VORANTHEX");
}

TEST_F(ModelSettingsTest, VendorNameWithoutTerminator)
{
    // A hand-made row whose 256-byte value has no terminator.
    auto r = Compile("section RegistryKeySetting table KeyValueTable288\n    VendorName \"x\"\n");
    const auto* s = r.layout.Section("RegistryKeySetting");
    ASSERT_NE(s, nullptr);
    const uint32_t table = vpdc::damage::GetU32(r.bytes, s->arrayOffset);
    const uint32_t row = vpdc::damage::GetU32(r.bytes, table + 4);
    std::memset(&r.bytes[row + 32], 'W', 256);
    ReadModelSettings(Open(r.bytes, vpdtest::Mode::Buffered));
    EXPECT_EQ(U8(GetVendorName()), std::string(255, 'W'));
}

}  // namespace
