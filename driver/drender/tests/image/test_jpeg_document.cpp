// The JPEG path printed the way an application prints: a photograph-like bottom-up DIB at least
// 1,280 pixels wide goes out as one JPEG block, decoded here by pxlrender's decoder and compared
// with the source by PSNR; a top-down DIB and a narrower one go out delta-row coded (or uncoded).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/settings/devmode_records.h"
#include "drender/tests/print_app.h"
#include "pxl/pxl_decode.h"
#include "pxl/pxl_reader.h"
#include "winplat/gdi.h"

namespace {

long long Attr(const pxl::Operator* op, const char* name, size_t element = 0)
{
    const pxl::Attribute* a = op ? op->Find(pxl::AttributeId(name)) : nullptr;
    return a ? a->value.Int(element) : -1;
}

// A 24-bit DIB of a smooth picture with some texture: B, G, R bytes; `topDown` by the sign of its
// height.
struct Photo {
    BITMAPINFO info{};
    std::vector<BYTE> bits;
    int width, height, stride;
    Photo(int w, int h, bool topDown) : width(w), height(h), stride(((w * 24 + 31) / 32) * 4)
    {
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = topDown ? -h : h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        bits.assign(static_cast<size_t>(stride) * h, 0);
        for (int y = 0; y < h; ++y) {
            BYTE* row = bits.data() + static_cast<size_t>(topDown ? y : h - 1 - y) * stride;
            for (int x = 0; x < w; ++x) {
                row[3 * x] = static_cast<BYTE>(128 + 100 * std::sin(x / 40.0));     // blue
                row[3 * x + 1] = static_cast<BYTE>(60 + (x + 3 * y) % 120);         // green
                row[3 * x + 2] = static_cast<BYTE>(static_cast<int>(200 - 120 * std::cos(y / 9.0)));  // red
            }
        }
    }
    const BYTE* Pixel(int x, int y) const
    {
        const bool topDown = info.bmiHeader.biHeight < 0;
        return bits.data() + static_cast<size_t>(topDown ? y : height - 1 - y) * stride + 3 * x;
    }
};

class JpegDocument : public printapp::PrintAppTest {};

TEST_F(JpegDocument, PhotosGoAsJpegWhereTheSizeRuleAllows)
{
    std::vector<BYTE> dm = JpegDevMode();
    ASSERT_GE(dm.size(), sizeof(DOCDMODE));
    const Photo bottomUp(1280, 32, false);
    const Photo topDown(1280, 32, true);
    const Photo narrow(1279, 32, false);
    const std::string bytes = Print(
        1,
        [&](HDC dc, int) {
            int y = 100;
            for (const Photo* p : {&bottomUp, &topDown, &narrow}) {
                EXPECT_EQ(StretchDIBits(dc, 100, y, p->width, p->height, 0, 0, p->width, p->height, p->bits.data(),
                                        &p->info, DIB_RGB_COLORS, SRCCOPY),
                          p->height);
                y += 100;
            }
        },
        reinterpret_cast<const DEVMODEW*>(dm.data()));
    ASSERT_FALSE(bytes.empty());
    const pxl::Job job = Parse(bytes);
    const auto begins = job.stream.All("BeginImage");
    ASSERT_EQ(begins.size(), 3u) << pxl::Listing(job.stream);
    std::vector<std::vector<const pxl::Operator*>> reads(3);
    int image = -1;
    for (const auto& op : job.stream.ops) {
        if (op.Name() == "BeginImage") {
            ++image;
        } else if (op.Name() == "ReadImage" && image >= 0) {
            reads[image].push_back(&op);
        }
    }
    // The bottom-up photo: one JPEG block for all its rows.
    ASSERT_EQ(reads[0].size(), 1u);
    EXPECT_EQ(Attr(reads[0][0], "CompressMode"), 2);
    EXPECT_EQ(Attr(reads[0][0], "BlockHeight"), 32);
    // The decoder refuses a picture of another size than 1,280 x 32.
    const int w = 1280, h = 32;
    std::string rgb, error;
    ASSERT_TRUE(pxl::DecodeJpeg(reads[0][0]->data, w, h, 3, size_t(w) * 3, rgb, error)) << error;
    double squares = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const BYTE* s = bottomUp.Pixel(x, y);
            const auto* d = reinterpret_cast<const BYTE*>(rgb.data()) + (static_cast<size_t>(y) * w + x) * 3;
            for (int c = 0; c < 3; ++c) {
                const double e = static_cast<double>(d[c]) - s[2 - c];
                squares += e * e;
            }
        }
    }
    const double mse = squares / (static_cast<double>(w) * h * 3);
    const double psnr = 10 * std::log10(255.0 * 255.0 / (mse > 0 ? mse : 1e-9));
    EXPECT_GE(psnr, 35.0) << "the colours come out in the right order";

    // Top-down and 1,279 pixels wide: delta row (rows that it would make longer go uncoded).
    for (int i : {1, 2}) {
        ASSERT_FALSE(reads[i].empty()) << i;
        EXPECT_EQ(Attr(reads[i][0], "CompressMode"), 3) << i;
        for (const pxl::Operator* op : reads[i]) {
            EXPECT_TRUE(Attr(op, "CompressMode") == 3 || Attr(op, "CompressMode") == 0) << i;
        }
    }
}

}  // namespace
