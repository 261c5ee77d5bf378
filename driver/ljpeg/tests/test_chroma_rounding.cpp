// How the encoder reduces chroma for 2 x 2 and 2 x 1 sampling: the plain average of the samples,
// truncated. The picture makes every reduced sample fall on x.5: columns alternate gray
// (128, 128, 128: Cb 128) and (128, 128, 130) (Cb 129, Y and Cr still 128), so each pair or
// quad of Cb samples averages to 128.5. At quality 100 (every quantiser 1) a flat block of Cb
// value v has the DC coefficient 8 x (v - 128) and no AC coefficients, read back here with
// libjpeg-turbo: truncation gives Cb 128 everywhere (DC 0), rounding would give 129 (DC 8), and
// libjpeg-turbo's own encoder, whose bias alternates from column to column, gives 128 and 129 in
// turn (DC 4, with AC coefficients).
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "ljpeg/tests/jpeg_test_util.h"

namespace {

using namespace jpegtest;

// The quantised coefficients of each component, block after block, in natural order.
struct Coefficients {
    bool ok = false;
    std::vector<std::vector<JCOEF>> components;
};

struct JumpError {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void Jump(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JumpError*>(cinfo->err)->jump, 1); }

Coefficients ReadCoefficients(const std::vector<uint8_t>& jpeg)
{
    Coefficients out;
    jpeg_decompress_struct cinfo;
    JumpError err;
    cinfo.err = jpeg_std_error(&err.base);
    err.base.error_exit = Jump;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return Coefficients{};
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
    jvirt_barray_ptr* arrays = jpeg_read_coefficients(&cinfo);
    for (int c = 0; c < cinfo.num_components; ++c) {
        const jpeg_component_info& comp = cinfo.comp_info[c];
        std::vector<JCOEF> blocks;
        for (JDIMENSION row = 0; row < comp.height_in_blocks; ++row) {
            JBLOCKARRAY line =
                (*cinfo.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&cinfo), arrays[c], row, 1, FALSE);
            for (JDIMENSION col = 0; col < comp.width_in_blocks; ++col) {
                blocks.insert(blocks.end(), line[0][col], line[0][col] + DCTSIZE2);
            }
        }
        out.components.push_back(std::move(blocks));
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    out.ok = true;
    return out;
}

Picture HalfStepChroma()
{
    Picture pic = MakeUniform(32, 16, {128, 128, 128});
    for (uint32_t y = 0; y < pic.height; ++y) {
        for (uint32_t x = 1; x < pic.width; x += 2) {
            pic.At(x, y)[2] = 130;
        }
    }
    return pic;
}

// The DC coefficient of every block of a component, and whether any AC coefficient is set.
std::vector<JCOEF> DcOf(const std::vector<JCOEF>& blocks, bool* anyAc)
{
    std::vector<JCOEF> dc;
    *anyAc = false;
    for (size_t b = 0; b < blocks.size(); b += DCTSIZE2) {
        dc.push_back(blocks[b]);
        for (size_t k = 1; k < DCTSIZE2; ++k) {
            *anyAc = *anyAc || blocks[b + k] != 0;
        }
    }
    return dc;
}

class ChromaRounding : public EncoderTest {};

TEST_F(ChromaRounding, ReducedChromaIsTheTruncatedAverage)
{
    const Picture pic = HalfStepChroma();
    const PixelFormat& rgb24 = kFormats[4];
    const std::vector<uint8_t> pixels = PackPixels(pic, rgb24);
    for (int sampling : {0, 1}) {
        SCOPED_TRACE(sampling == 0 ? "2 x 2" : "2 x 1");
        const Coefficients ours =
            ReadCoefficients(EncodeTwice(encode_, MakeDesc(pixels, 32, 16, rgb24, 100, sampling)));
        ASSERT_TRUE(ours.ok);
        ASSERT_EQ(ours.components.size(), 3u);
        bool anyAc = true;
        // Y and Cr are 128 everywhere.
        for (int c : {0, 2}) {
            const std::vector<JCOEF> dc = DcOf(ours.components[c], &anyAc);
            EXPECT_EQ(dc, std::vector<JCOEF>(dc.size(), 0)) << "component " << c;
            EXPECT_FALSE(anyAc) << "component " << c;
        }
        // Cb: 128.5 truncated to 128 in every block.
        const std::vector<JCOEF> cb = DcOf(ours.components[1], &anyAc);
        ASSERT_EQ(cb.size(), sampling == 0 ? 2u : 4u);
        EXPECT_EQ(cb, std::vector<JCOEF>(cb.size(), 0));
        EXPECT_FALSE(anyAc);

        // libjpeg-turbo's encoder with the same tables reduces the same samples to 128 and 129 in
        // turn: its first Cb block has DC 4 and AC coefficients.
        const Coefficients theirs = ReadCoefficients(EncodeWithLibjpeg(pic, 100, sampling));
        ASSERT_TRUE(theirs.ok);
        const std::vector<JCOEF> theirCb = DcOf(theirs.components[1], &anyAc);
        ASSERT_FALSE(theirCb.empty());
        EXPECT_EQ(theirCb[0], 4);
        EXPECT_TRUE(anyAc);
    }
}

}  // namespace
