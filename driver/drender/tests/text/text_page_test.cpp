/*
 * Draws a printed PXL stream back into pictures and builds DEVMODEs that differ only in their font
 * settings. ReadDevice has to run before Render, which uses the resolution and offset it stores;
 * both are zero until then.
 */
#include "drender/tests/text/text_page_test.h"

#include <gtest/gtest.h>

#include "common/settings/devmode_records.h"
#include "pxl/pxl_render.h"

namespace textpage {

void TextPageTest::ReadDevice()
{
    HDC dc = OpenDc();
    ASSERT_NE(dc, nullptr);
    dpi = GetDeviceCaps(dc, LOGPIXELSX);
    offset = {GetDeviceCaps(dc, PHYSICALOFFSETX), GetDeviceCaps(dc, PHYSICALOFFSETY)};
    DeleteDC(dc);
}

std::vector<testkit::Picture> TextPageTest::Render(const pxl::Stream& stream, const char* pictureName)
{
    pxl::RenderOptions options;
    options.dpi = dpi;
    options.cropX = offset.x;
    options.cropY = offset.y;
    options.cropWidth = kWidth;
    options.cropHeight = kHeight;
    std::vector<testkit::Picture> pictures;
    // The interpreter hands over one DC per page, and the picture is captured inside the callback,
    // in page order.
    const pxl::RenderResult r = pxl::Render(stream, options, [&](int, HDC dc) {
        pictures.push_back(testkit::Capture(dc));
        if (pictureName) {
            EXPECT_FALSE(testkit::SavePicture(dc, "drender", pictureName).empty());
        }
    });
    EXPECT_TRUE(r.ok) << r.error;
    // Skipped operators are listed apart from ok, so each one is reported as its own failure.
    for (const auto& [name, count] : r.skipped) {
        ADD_FAILURE() << "operator not drawn: " << name << " x" << count;
    }
    return pictures;
}

std::vector<BYTE> TextPageTest::FontDevMode(BYTE trueTypeFont, BYTE download)
{
    return EditedDevMode([&](DOCDMODE& doc) {
        doc.oemDev.nTTFont = trueTypeFont;
        doc.oemDev.nFontDownLoad = download;
    });
}

}  // namespace textpage
