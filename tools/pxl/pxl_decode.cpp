/*
 * Turns run-length, delta-row and JPEG data into picture rows laid out `stride` bytes apart in
 * `out`. Each decoder checks lengths before it copies and reports bad data by returning false with
 * a message in `error`; `out` may then hold part of a picture. Delta rows also depend on `seed`,
 * which the caller keeps between calls, so blocks of one picture must be decoded in order. JPEG
 * errors leave libjpeg by a long jump that ends in `JpegRun`, and `DecodeJpeg` turns its result
 * into the message.
 */
#include "pxl/pxl_decode.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

namespace pxl {

bool DecodeRunLength(const std::string& in, size_t stride, size_t lines, std::string& out, std::string& error)
{
    const size_t want = stride * lines;
    out.clear();
    // Stops at whichever ends first, the input or the wanted size, so input left over after a full
    // picture is ignored.
    for (size_t i = 0; i < in.size() && out.size() < want;) {
        const int n = static_cast<signed char>(in[i++]);
        // Control byte 2 copies the next three bytes as they are; 0xFE (-2) repeats the next byte
        // 1 - (-2) = 3 times; -128 does nothing.
        if (n >= 0) {
            const size_t count = static_cast<size_t>(n) + 1;
            if (count > in.size() - i) {
                error = "a run of literal bytes runs past the data";
                return false;
            }
            out.append(in, i, count);
            i += count;
        } else if (n != -128) {
            if (i >= in.size()) {
                error = "a repeated run without its byte";
                return false;
            }
            out.append(static_cast<size_t>(1 - n), in[i++]);
        }
    }
    if (out.size() < want) {
        error = "run-length data of " + std::to_string(out.size()) + " bytes for " + std::to_string(lines) +
                " lines of " + std::to_string(stride);
        return false;
    }
    // The last run may overshoot the picture by some bytes; they are cut off here.
    out.resize(want);
    return true;
}

bool DecodeDeltaRows(const std::string& in, size_t rowBytes, size_t stride, size_t lines, std::string& seed,
                     std::string& out, std::string& error)
{
    // An empty seed becomes a row of zeros, while a seed from an earlier call keeps its bytes, so
    // the first row here builds on the last row there.
    seed.resize(rowBytes, '\0');
    out.assign(stride * lines, '\0');
    const auto* data = reinterpret_cast<const unsigned char*>(in.data());
    size_t at = 0;
    for (size_t line = 0; line < lines; ++line) {
        // `at` never passes the end of the input, so this subtraction cannot wrap.
        if (in.size() - at < 2) {
            error = "delta-row data ends after " + std::to_string(line) + " of " + std::to_string(lines) + " rows";
            return false;
        }
        // Low byte first: 03 01 is 259. A count of 0 leaves the seed alone, so the row repeats the
        // one before.
        const size_t count = data[at] | static_cast<size_t>(data[at + 1]) << 8;
        at += 2;
        if (count > in.size() - at) {
            error = "a delta row of " + std::to_string(count) + " bytes runs past the data";
            return false;
        }
        const size_t end = at + count;
        size_t pos = 0;  // the byte after the last one replaced
        while (at < end) {
            const unsigned command = data[at++];
            // The top three bits give 1 to 8 replacement bytes, the low five the offset: 0x43
            // replaces 3 bytes after skipping 3.
            const size_t replace = (command >> 5) + 1;
            size_t skip = command & 31;
            // An offset of 31 goes on in further bytes until one is below 255: 31, 255, 4 skips
            // 290.
            if (skip == 31) {
                unsigned more = 255;
                while (more == 255) {
                    if (at >= end) {
                        error = "a delta-row offset runs past its row";
                        return false;
                    }
                    more = data[at++];
                    skip += more;
                }
            }
            if (replace > end - at) {
                error = "delta-row replacement bytes run past their row";
                return false;
            }
            pos += skip;
            for (size_t k = 0; k < replace; ++k, ++pos) {
                // Bytes beyond the row's width are still consumed, to stay in step with the data,
                // but not stored.
                if (pos < rowBytes) {
                    seed[pos] = static_cast<char>(data[at + k]);
                }
            }
            at += replace;
            pos = pos < rowBytes ? pos : rowBytes;  // a row longer than its width gains nothing more
        }
        std::memcpy(out.data() + line * stride, seed.data(), rowBytes < stride ? rowBytes : stride);
    }
    return true;
}

namespace {

// `mgr` must stay the first member: `JpegFail` casts libjpeg's pointer to it back to the whole
// struct.
struct JpegErrors {
    jpeg_error_mgr mgr;
    std::jmp_buf back;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void JpegFail(j_common_ptr c)
{
    auto* e = reinterpret_cast<JpegErrors*>(c->err);
    c->err->format_message(c, e->message);
    std::longjmp(e->back, 1);
}

// Warnings are dropped uncounted, so data libjpeg can carry on with after a warning still decodes
// as a success.
void JpegQuiet(j_common_ptr, int) {}

// The decoding proper, into rows the caller has made; it touches no object with a destructor, so
// the jump back from an error leaves nothing to unwind. 0: decoded; 1: an error of the data
// (in the message); 2: a picture of another size or other colours.
int JpegRun(jpeg_decompress_struct& d, JpegErrors& e, const unsigned char* in, size_t size, JSAMPROW* rows,
            size_t width, size_t lines, int components)
{
    // Must come before the first libjpeg call, since any of them may jump back here.
    if (setjmp(e.back)) {
        return 1;
    }
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, in, static_cast<unsigned long>(size));
    jpeg_read_header(&d, TRUE);
    // Checked before any row is written, because the caller made exactly `lines` rows for this
    // width.
    if (d.image_width != width || d.image_height != lines) {
        std::snprintf(e.message, sizeof e.message, "a picture of %u x %u for %zu x %zu pixels", d.image_width,
                      d.image_height, width, lines);
        return 2;
    }
    d.out_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_start_decompress(&d);
    if (d.output_components != components) {
        std::snprintf(e.message, sizeof e.message, "%d colour channels for %d", d.output_components, components);
        return 2;
    }
    // libjpeg may deliver fewer rows per call than asked for; `output_scanline` tells where to go
    // on.
    while (d.output_scanline < d.output_height) {
        jpeg_read_scanlines(&d, rows + d.output_scanline, d.output_height - d.output_scanline);
    }
    jpeg_finish_decompress(&d);
    return 0;
}

}  // namespace

bool DecodeJpeg(const std::string& in, size_t width, size_t lines, int components, size_t stride, std::string& out,
                std::string& error)
{
    if (width * static_cast<size_t>(components) > stride) {
        error = "JPEG rows wider than the picture's";
        return false;
    }
    out.assign(stride * lines, '\0');
    std::vector<JSAMPROW> rows(lines);
    for (size_t y = 0; y < lines; ++y) {
        // These pointers lead into `out`, which must not be resized until decoding ends.
        rows[y] = reinterpret_cast<JSAMPROW>(out.data() + y * stride);
    }
    jpeg_decompress_struct d{};
    JpegErrors e{};
    d.err = jpeg_std_error(&e.mgr);
    e.mgr.error_exit = JpegFail;
    e.mgr.emit_message = JpegQuiet;
    const int result = JpegRun(d, e, reinterpret_cast<const unsigned char*>(in.data()), in.size(), rows.data(), width,
                               lines, components);
    // Needed after failures too, as `JpegRun` returns early without releasing anything.
    jpeg_destroy_decompress(&d);
    if (result != 0) {
        error = std::string("JPEG data: ") + e.message;
        return false;
    }
    return true;
}

}  // namespace pxl
