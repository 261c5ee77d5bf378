// Decoders of the raster codings that ReadImage and ReadRastPattern blocks carry: run-length
// (PackBits style), delta row against a seed row, and JPEG. Each turns one block's data into
// `lines` rows laid `stride` bytes apart (the rows of the picture, padded as the interpreter keeps
// them); damaged data is refused with a message in `error`, never read past its end.
#pragma once

#include <cstddef>
#include <string>

namespace pxl {

// Run-length data: a count byte n of 0..127 copies the next n + 1 bytes, -1..-127 repeats the
// next byte 1 - n times, -128 is nothing. The data are rows of `stride` bytes; decoding stops once
// `lines` rows are complete, and fewer bytes than that is an error.
bool DecodeRunLength(const std::string& in, size_t stride, size_t lines, std::string& out, std::string& error);

// Delta-row data: each row is a 16-bit little-endian byte count and that many bytes of commands.
// A command byte holds in its top three bits the number of bytes to replace less one and in its
// low five bits how many bytes to skip first; 31 there adds the bytes that follow, up to and
// including the first below 255. The replacement bytes follow. The row starts as `seed` (rowBytes
// bytes, all 0 at the start of an image) and becomes the next seed; bytes past the row's end are
// not stored. Rows are rowBytes long, unpadded, and are written `stride` apart.
bool DecodeDeltaRows(const std::string& in, size_t rowBytes, size_t stride, size_t lines, std::string& seed,
                     std::string& out, std::string& error);

// A JPEG (JFIF) stream of `width` x `lines` pixels, decoded to 1 (gray) or 3 (R, G, B) bytes a
// pixel. A picture of another size is an error.
bool DecodeJpeg(const std::string& in, size_t width, size_t lines, int components, size_t stride, std::string& out,
                std::string& error);

}  // namespace pxl
