// PNM pictures, P1 to P6: the header through the PNM header reader, the samples here. Samples are
// scaled from 0..maxval to 0..255 (rounded); in bitmaps (P1, P4) 1 is black.
#include <algorithm>
#include <cctype>

#include "zuntar/pnm_header.h"
#include "zuntar/print/picture_decode.h"

namespace zuntar {
namespace {

// Reads the samples of one file in order, each scaled to 0..255.
class PnmSamples {
public:
    PnmSamples(const std::uint8_t* data, std::size_t size, const PnmHeader& header)
        : data_(data), size_(size), pos_(header.sampleOffset), header_(header)
    {}

    // The next sample; false when the file ends first, or (with `damaged` set) when a sample is
    // not a number up to maxval.
    bool Next(std::uint8_t& value)
    {
        std::uint32_t raw = 0;
        switch (header_.kind) {
        case '1':
            if (!SkipSpace()) {
                return false;
            }
            if (data_[pos_] != '0' && data_[pos_] != '1') {
                damaged = true;
                return false;
            }
            value = data_[pos_++] == '1' ? 0 : 255;
            return true;
        case '4':
            if (bit_ == 0) {
                if (pos_ >= size_) {
                    return false;
                }
                byte_ = data_[pos_++];
                bit_ = 8;
            }
            --bit_;
            value = (byte_ >> bit_) & 1 ? 0 : 255;
            if (++column_ == header_.width) {  // rows start on a byte
                column_ = 0;
                bit_ = 0;
            }
            return true;
        case '2':
        case '3':
            if (!SkipSpace()) {
                return false;
            }
            if (!std::isdigit(data_[pos_])) {
                damaged = true;
                return false;
            }
            while (pos_ < size_ && std::isdigit(data_[pos_])) {
                raw = raw * 10 + (data_[pos_++] - '0');
                if (raw > header_.maxval) {
                    damaged = true;
                    return false;
                }
            }
            break;
        default:  // '5', '6'
            if (header_.maxval > 255) {
                if (size_ - pos_ < 2) {
                    return false;
                }
                raw = std::uint32_t(data_[pos_]) << 8 | data_[pos_ + 1];
                pos_ += 2;
                if (raw > header_.maxval) {
                    damaged = true;
                    return false;
                }
            } else {
                if (pos_ >= size_) {
                    return false;
                }
                raw = data_[pos_++];
                if (raw > header_.maxval) {
                    damaged = true;
                    return false;
                }
            }
            break;
        }
        value = static_cast<std::uint8_t>((raw * 255 + header_.maxval / 2) / header_.maxval);
        return true;
    }

    bool damaged = false;

private:
    // Moves past white space and comments to the next sample; false at the end of the file.
    bool SkipSpace()
    {
        pos_ = SkipPnmSpace(data_, size_, pos_);
        return pos_ < size_;
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_;
    const PnmHeader& header_;
    std::uint8_t byte_ = 0;
    int bit_ = 0;
    std::uint32_t column_ = 0;
};

// The fewest bytes the samples of a picture of this header can take.
std::uint64_t LeastSampleBytes(const PnmHeader& header)
{
    const std::uint64_t samples = std::uint64_t(header.width) * header.height * header.channels;
    switch (header.kind) {
    case '1':
        return samples;  // one digit each, no space needed
    case '4':
        return (std::uint64_t(header.width) + 7) / 8 * header.height;
    case '2':
    case '3':
        return samples * 2 - 1;  // a digit and a space each
    default:
        return samples * (header.maxval > 255 ? 2 : 1);
    }
}

class PnmReader final : public PictureReader {
public:
    PnmReader(const std::uint8_t* data, std::size_t size, const PnmHeader& header)
        : header_(header), samples_(data, size, header_)
    {
        width = header.width;
        height = header.height;
    }

    bool ReadBand(std::uint32_t rows, std::uint8_t* band, std::string& reason) override
    {
        rows = std::min(rows, height - next_);
        if (!failure_.empty()) {
            reason = failure_;
            return false;
        }
        for (std::uint32_t y = 0; y < rows; ++y) {
            std::uint8_t* to = BandRow(band, width, rows, y);
            ClearRowPadding(to, width);
            for (std::uint32_t x = 0; x < width; ++x, to += 3) {
                std::uint8_t r = 0, g = 0, b = 0;
                bool ok = samples_.Next(r);
                if (ok && header_.channels == 3) {
                    ok = samples_.Next(g) && samples_.Next(b);
                } else {
                    g = b = r;
                }
                if (!ok) {
                    failure_ = samples_.damaged
                                   ? "damaged PNM file (a sample that is not a number up to the maximum value)"
                                   : "truncated PNM file";
                    reason = failure_;
                    return false;
                }
                to[0] = b;
                to[1] = g;
                to[2] = r;
            }
        }
        next_ += rows;
        return true;
    }

private:
    PnmHeader header_;
    PnmSamples samples_;  // reads header_
    std::uint32_t next_ = 0;
    std::string failure_;  // why a band failed; the reader is not read past it
};

}  // namespace

std::unique_ptr<PictureReader> OpenPnm(const std::uint8_t* data, std::size_t size, std::string& reason)
{
    PnmHeader header;
    if (std::string error = ParsePnmHeader(data, size, &header, PnmKinds::All); !error.empty()) {
        reason = "damaged PNM file: " + error;
        return nullptr;
    }
    if (std::string error = CheckPictureSize(header.width, header.height); !error.empty()) {
        reason = "PNM picture " + error;
        return nullptr;
    }
    if (LeastSampleBytes(header) > size - header.sampleOffset) {
        reason = "truncated PNM file";
        return nullptr;
    }
    return std::make_unique<PnmReader>(data, size, header);
}

}  // namespace zuntar
