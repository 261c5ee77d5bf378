// The pictures `zuntar print` reads: PNG, JPEG and PNM files, decoded into the bits of a 24-bit
// bottom-up DIB that StretchDIBits takes as they stand: whole, or a band of rows at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zuntar {

// The largest picture decoded: 65,535 pixels a side and 2^28 pixels (268 MP, 768 MiB of bits) in
// all. A file that declares more is refused before anything is allocated for its pixels, and so is
// one whose bits cannot be allocated. (libjpeg-turbo takes at most 65,500 a side.)
constexpr std::uint32_t kMaxPictureSide = 65535;
constexpr std::uint64_t kMaxPicturePixels = std::uint64_t(1) << 28;

enum class PictureKind { Unknown, Png, Jpeg, Pnm };

// The kind of picture `data` holds, by its signature (never by its name): PNG's eight bytes, JPEG's
// start of image marker and the next marker's first byte, PNM's "P1" to "P6" followed by white
// space or a comment. A file of two bytes or more that ends inside PNG's or JPEG's signature is of
// that kind too (a picture cut short, which its decoder refuses).
PictureKind SniffPicture(const std::uint8_t* data, std::size_t size);

struct Picture {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> bits;  // a 24-bit bottom-up DIB's bits: BGR, rows padded to 4 bytes, last row first
    double dpiX = 0, dpiY = 0;       // from the file, 0 when it names none
    // Faults the decoder went past in a picture it decoded all the same (a JPEG's corrupt data that
    // did not stop it), as one phrase; empty for a sound file.
    std::string warning;
};

// Bytes in a row of a 24-bit DIB `width` pixels wide.
constexpr std::size_t PictureRowBytes(std::uint32_t width) { return (std::size_t(width) * 3 + 3) & ~std::size_t(3); }

// A picture decoded a band of rows at a time, top to bottom, from a file the caller keeps in memory
// while the reader lives. Its size and resolution are known once it is open.
class PictureReader {
public:
    virtual ~PictureReader() = default;
    // Decodes the next `rows` rows (from where the last band ended; at most the rows left) into
    // `band`, `rows` x PictureRowBytes(width) bytes, as a 24-bit bottom-up DIB of those rows (the
    // last of them first, row padding as zeros). false with a one-line reason (as DecodePicture
    // gives) when the picture turns out truncated or damaged there, or memory runs out; the reader
    // is not read again then.
    virtual bool ReadBand(std::uint32_t rows, std::uint8_t* band, std::string& reason) = 0;

    std::uint32_t width = 0, height = 0;
    double dpiX = 0, dpiY = 0;  // from the file, 0 when it names none
    // Faults the decoder went past (Picture::warning), complete once the last band is read.
    std::string warning;
};

// Opens a picture: its header read and checked (kind, size limits, a file too short for its size),
// nothing of its pixels decoded yet. Null with a one-line reason as DecodePicture gives.
std::unique_ptr<PictureReader> OpenPicture(const std::uint8_t* data, std::size_t size, std::string& reason);

// Decodes a whole file; false with a one-line reason (naming the file's problem, not the path) for a
// truncated, damaged or too large picture, or a file that is none of the kinds above. Alpha is
// composited over white, 16-bit samples reduced to 8, grey and palette expanded to BGR. `out` is
// left empty on failure.
bool DecodePicture(const std::vector<std::uint8_t>& file, Picture& out, std::string& reason);

}  // namespace zuntar
