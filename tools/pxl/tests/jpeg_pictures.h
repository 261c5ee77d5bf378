// JPEG streams for the interpreter's tests, made by libjpeg-turbo's own compressor.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <string>

#include <jpeglib.h>

namespace pxltest {

// A JPEG stream of width x height pixels of 1 (grey) or 3 (R, G, B) bytes each, at quality 95
// with every colour plane at full size (no halved chroma blurring the edges).
inline std::string CompressJpeg(const std::string& pixels, int width, int height, int components)
{
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = components;
    c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    for (int i = 0; i < c.num_components; ++i) {
        c.comp_info[i].h_samp_factor = 1;
        c.comp_info[i].v_samp_factor = 1;
    }
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(const_cast<char*>(pixels.data())) +
                       static_cast<size_t>(c.next_scanline) * static_cast<size_t>(width * components);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    std::string out(reinterpret_cast<char*>(buffer), size);
    jpeg_destroy_compress(&c);
    std::free(buffer);
    return out;
}

}  // namespace pxltest
