// What the picture decoders of picture_*.cpp share: one decoder per kind, the size limits and the
// DIB's rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "zuntar/print/picture.h"

namespace zuntar {

// How a PNG's pixels are decoded: by the PNG reader itself where the picture is one it takes (8-bit
// grey or RGB, not interlaced, no transparency) and by libpng otherwise; or by libpng always, what
// the reader's own decoding is checked against.
enum class PngDecoding { Fastest, LibpngOnly };

// Each opens a file of its kind (OpenPicture), or gives the reason it cannot.
std::unique_ptr<PictureReader> OpenPng(const std::uint8_t* data, std::size_t size, std::string& reason,
                                       PngDecoding decoding = PngDecoding::Fastest);
std::unique_ptr<PictureReader> OpenJpeg(const std::uint8_t* data, std::size_t size, std::string& reason);
std::unique_ptr<PictureReader> OpenPnm(const std::uint8_t* data, std::size_t size, std::string& reason);

// Whether `reader`, opened by OpenPng, decodes the pixels itself.
bool DecodesOwnPngPixels(const PictureReader& reader);

// An empty string when a picture of `width` x `height` pixels may be decoded, else why not
// ("no pixels", "too large ...").
std::string CheckPictureSize(std::uint64_t width, std::uint64_t height);

// The DIB row of a band of `rows` rows, `width` pixels wide, that holds the band's row `y` (counted
// from the band's top).
inline std::uint8_t* BandRow(std::uint8_t* band, std::uint32_t width, std::uint32_t rows, std::uint32_t y)
{
    return band + std::size_t(rows - 1 - y) * PictureRowBytes(width);
}

// Zeroes the padding after `width` pixels of a DIB row.
inline void ClearRowPadding(std::uint8_t* row, std::uint32_t width)
{
    for (std::size_t i = std::size_t(width) * 3; i < PictureRowBytes(width); ++i) {
        row[i] = 0;
    }
}

}  // namespace zuntar
