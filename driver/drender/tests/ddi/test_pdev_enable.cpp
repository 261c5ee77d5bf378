// The PDEV life cycle in the rendering core itself: the model record's references and settings
// that cannot make a page.
#include <gtest/gtest.h>

#include <vector>

#include "drender/ddi/ddi_entry.h"
#include "drender/ddi/render_model.h"
#include "drender/tests/render_model_kit.h"
#include "winplat/spooler.h"

namespace {

constexpr char16_t kPrinter[] = u"Sample printer";

class PdevEnable : public rendertest::RenderModelTest {
protected:
    void SetUp() override
    {
        RenderModelTest::SetUp();
        ASSERT_FALSE(testkit::MakeSamplePrinter(kPrinter).empty());
        printer = testkit::OpenTestPrinter(kPrinter);
        ASSERT_NE(printer, nullptr);
    }
    void TearDown() override
    {
        if (printer) {
            ClosePrinter(printer);
        }
        RenderModelTest::TearDown();
    }
    DHPDEV Enable()
    {
        std::vector<BYTE> gdi(sizeof(GDIINFO));
        DEVINFO dev{};
        std::u16string name = kPrinter;
        return DrvEnablePDEV(nullptr, name.data(), 0, nullptr, static_cast<ULONG>(gdi.size()),
                             reinterpret_cast<ULONG*>(gdi.data()), sizeof dev, &dev, nullptr, name.data(), printer);
    }

    HANDLE printer = nullptr;
};

TEST_F(PdevEnable, EachPdevHoldsAModelReference)
{
    LoadModel({}, true);
    ASSERT_EQ(GetRenderModelRefs(), 1);
    DHPDEV a = Enable();
    ASSERT_NE(a, nullptr) << GetLastError();
    DHPDEV b = Enable();
    ASSERT_NE(b, nullptr) << GetLastError();
    EXPECT_EQ(GetRenderModelRefs(), 3);
    DrvDisablePDEV(a);
    EXPECT_EQ(GetRenderModelRefs(), 2);
    EXPECT_NE(GetRenderModel(), nullptr) << "the record stays while a PDEV holds it";
    DrvDisablePDEV(b);
    EXPECT_EQ(GetRenderModelRefs(), 1);
}

TEST_F(PdevEnable, WithoutSettingsOrDefaultsThereIsNoPdev)
{
    // No stored settings of this driver and no ZUNTAR_C beside the core for defaults: a PDEV would
    // have no resolution and no paper.
    LoadModel();
    SetLastError(0);
    EXPECT_EQ(Enable(), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
    EXPECT_EQ(GetRenderModelRefs(), 1) << "the reference taken is given back";
}

}  // namespace
