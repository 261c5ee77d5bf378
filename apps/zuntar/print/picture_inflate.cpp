// Inflating a whole zlib stream at once: the bits read from a 64-bit buffer filled eight bytes at a
// time, each code looked up in one table (a root table and small subtables for long codes), matches
// copied 16 bytes at a time. It takes only the streams that zlib takes too and gives the same bytes
// for them; wherever the two could differ (a stream zlib takes with a warning-free quirk, or one it
// refuses) it gives up, and the caller's zlib decides.
#include "zuntar/print/picture_inflate.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace zuntar {
namespace {

// A table entry: bits 0-7 the code's length in bits, 8-12 the extra bits after it, 13-15 its kind,
// 16-31 its value (a literal byte, a match length's or distance's base, a subtable's start).
enum : std::uint32_t {
    kLiteral = 0u << 13,
    kLength = 1u << 13,
    kEndOfBlock = 2u << 13,
    kInvalid = 3u << 13,
    kSubtable = 4u << 13,
    kKindMask = 7u << 13,
};

constexpr std::uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                           31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint16_t kDistanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                             33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                             1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

constexpr int kMaxCodeBits = 15;
constexpr int kLiteralRoot = 10, kDistanceRoot = 8, kCodeLengthRoot = 7;

// Room for a root table and one subtable (of 2^(15 - root) entries) per symbol at most.
constexpr std::size_t kLiteralTableSize = (1u << kLiteralRoot) + 288 * (1u << (kMaxCodeBits - kLiteralRoot));
constexpr std::size_t kDistanceTableSize = (1u << kDistanceRoot) + 32 * (1u << (kMaxCodeBits - kDistanceRoot));

}  // namespace

struct PictureInflater::Tables {
    std::uint32_t literals[kLiteralTableSize];
    std::uint32_t distances[kDistanceTableSize];
};

namespace {

enum class Alphabet { LiteralLength, Distance, CodeLength };

std::uint32_t EntryOf(Alphabet alphabet, unsigned symbol)
{
    switch (alphabet) {
    case Alphabet::LiteralLength:
        if (symbol < 256) {
            return kLiteral | symbol << 16;
        }
        if (symbol == 256) {
            return kEndOfBlock;
        }
        if (symbol < 286) {
            return kLength | std::uint32_t(kLengthBase[symbol - 257]) << 16 |
                   std::uint32_t(kLengthExtra[symbol - 257]) << 8;
        }
        return kInvalid;  // 286 and 287: codes of the fixed table that stand for nothing
    case Alphabet::Distance:
        if (symbol < 30) {
            return std::uint32_t(kDistanceBase[symbol]) << 16 | std::uint32_t(kDistanceExtra[symbol]) << 8;
        }
        return kInvalid;  // 30 and 31, likewise
    case Alphabet::CodeLength:
        break;
    }
    return symbol << 16;
}

// The decoding table of the canonical code of `lengths` (`count` symbols), indexed by the code's
// bits as they come (first bit lowest): `root` bits in the root table, the rest of a longer code in
// its subtable. false unless the lengths make a complete code (none over-subscribed, none missing).
bool BuildTable(const std::uint8_t* lengths, unsigned count, int root, Alphabet alphabet, std::uint32_t* table)
{
    unsigned perLength[kMaxCodeBits + 1] = {};
    for (unsigned i = 0; i < count; ++i) {
        ++perLength[lengths[i]];
    }
    perLength[0] = 0;
    int left = 1;
    for (int bits = 1; bits <= kMaxCodeBits; ++bits) {
        left = (left << 1) - int(perLength[bits]);
        if (left < 0) {
            return false;
        }
    }
    if (left != 0) {
        return false;
    }
    unsigned nextCode[kMaxCodeBits + 1] = {};
    for (int bits = 1; bits <= kMaxCodeBits; ++bits) {
        nextCode[bits] = (nextCode[bits - 1] + perLength[bits - 1]) << 1;
    }
    const unsigned rootSize = 1u << root, subBits = unsigned(kMaxCodeBits - root);
    std::memset(table, 0, rootSize * sizeof *table);
    std::uint32_t nextSubtable = rootSize;
    // Symbols in order of their lengths, then their values: their codes in canonical order.
    for (int bits = 1; bits <= kMaxCodeBits; ++bits) {
        if (perLength[bits] == 0) {
            continue;
        }
        for (unsigned symbol = 0; symbol < count; ++symbol) {
            if (lengths[symbol] != bits) {
                continue;
            }
            const unsigned code = nextCode[bits]++;
            unsigned reversed = 0;
            for (int b = 0; b < bits; ++b) {
                reversed |= ((code >> b) & 1u) << (bits - 1 - b);
            }
            const std::uint32_t entry = EntryOf(alphabet, symbol) | unsigned(bits);
            if (bits <= root) {
                for (unsigned i = reversed; i < rootSize; i += 1u << bits) {
                    table[i] = entry;
                }
                continue;
            }
            std::uint32_t& pointer = table[reversed & (rootSize - 1)];
            if ((pointer & kKindMask) != kSubtable) {
                pointer = kSubtable | nextSubtable << 16;
                nextSubtable += 1u << subBits;
            }
            std::uint32_t* sub = table + (pointer >> 16);
            for (unsigned i = reversed >> root; i < (1u << subBits); i += 1u << (bits - root)) {
                sub[i] = entry;
            }
        }
    }
    return true;
}

struct FixedTables {
    std::uint32_t literals[kLiteralTableSize];
    std::uint32_t distances[kDistanceTableSize];
    FixedTables()
    {
        std::uint8_t lengths[288];
        std::memset(lengths, 8, 144);
        std::memset(lengths + 144, 9, 112);
        std::memset(lengths + 256, 7, 24);
        std::memset(lengths + 280, 8, 8);
        BuildTable(lengths, 288, kLiteralRoot, Alphabet::LiteralLength, literals);
        std::memset(lengths, 5, 32);
        BuildTable(lengths, 32, kDistanceRoot, Alphabet::Distance, distances);
    }
};

const FixedTables& Fixed()
{
    static const FixedTables* const tables = new FixedTables();
    return *tables;
}

}  // namespace

PictureInflater::PictureInflater(const std::uint8_t* in, std::size_t inSize, std::uint64_t total, std::size_t region)
    : start_(in), in_(in), end_(in + inSize), total_(total), region_(region)
{}

PictureInflater::~PictureInflater() = default;

bool PictureInflater::Start()
{
    if (end_ - in_ < 2) {
        return false;
    }
    const unsigned method = in_[0], flags = in_[1];
    // Deflate with a 32 KiB window, the header's check right, no preset dictionary.
    if (method != 0x78 || (method * 256 + flags) % 31 != 0 || (flags & 0x20) != 0) {
        return false;
    }
    in_ += 2;
    const std::size_t capacity = kWindow + region_ + kRoomPast + kInflateSlack;
    buffer_.reset(new (std::nothrow) std::uint8_t[capacity]);
    tables_.reset(new (std::nothrow) Tables);
    if (!buffer_ || !tables_) {
        return false;
    }
    read_ = out_ = buffer_.get();
    hardEnd_ = buffer_.get() + capacity - kInflateSlack;
    return true;
}

bool PictureInflater::Need(std::size_t bytes)
{
    if (failed_ || bytes > region_) {
        return false;
    }
    if (std::size_t(out_ - read_) > bytes || (ended_ && std::size_t(out_ - read_) == bytes)) {
        return true;
    }
    if (ended_) {
        return Fail();
    }
    // Room for the rows asked for, a match past them and a stored block: the bytes before the
    // ones not read yet dropped, keeping the window a match may reach.
    if (std::size_t(hardEnd_ - read_) < bytes + kRoomPast) {
        std::uint8_t* keep = std::min(read_, out_ - std::min<std::size_t>(kWindow, std::size_t(out_ - buffer_.get())));
        const std::size_t shift = std::size_t(keep - buffer_.get());
        std::memmove(buffer_.get(), keep, std::size_t(out_ - keep));
        read_ -= shift;
        out_ -= shift;
        dropped_ += shift;
    }
    if (!Decode(read_ + bytes)) {
        return Fail();
    }
    // Bytes past the stream, or past the picture, are zlib's to judge.
    const std::uint64_t consumedBits = 8 * std::uint64_t(in_ - start_ + padding_) - bits_;
    if (consumedBits > 8 * std::uint64_t(end_ - start_) || dropped_ + std::uint64_t(out_ - buffer_.get()) > total_ ||
        std::size_t(out_ - read_) < bytes) {
        return Fail();
    }
    return true;
}

const std::uint8_t* PictureInflater::Take(std::size_t bytes)
{
    const std::uint8_t* at = read_;
    read_ += bytes;
    return at;
}

bool PictureInflater::Finish()
{
    if (!Need(0)) {
        return false;
    }
    return ended_ && out_ == read_ && dropped_ + std::uint64_t(out_ - buffer_.get()) == total_;
}

bool PictureInflater::Fail()
{
    failed_ = true;
    return false;
}

void PictureInflater::Refill()
{
    if (end_ - in_ >= 8) {
        std::uint64_t word;
        std::memcpy(&word, in_, 8);
        buffer_bits_ |= word << bits_;
        in_ += (63 - bits_) >> 3;
        bits_ |= 56;
        return;
    }
    while (bits_ <= 56) {
        std::uint64_t byte = 0;
        if (in_ < end_) {
            byte = *in_++;
        } else {
            ++padding_;
        }
        buffer_bits_ |= byte << bits_;
        bits_ += 8;
    }
}

void PictureInflater::Drop(unsigned n)
{
    buffer_bits_ >>= n;
    bits_ -= n;
}

unsigned PictureInflater::Bits(unsigned n)
{
    const unsigned value = unsigned(buffer_bits_ & ((std::uint64_t(1) << n) - 1));
    Drop(n);
    return value;
}

std::size_t PictureInflater::Position() const { return std::size_t(in_ - start_) + padding_ - bits_ / 8; }

std::size_t PictureInflater::Used() const { return Position() + 4; }

bool PictureInflater::Decode(const std::uint8_t* limit)
{
    for (;;) {
        if (padding_ > 8) {
            return false;
        }
        if (!inBlock_) {
            if (lastBlock_) {
                // The stream's end: its Adler-32's four bytes, whole bytes on.
                Drop(bits_ & 7);
                const std::size_t at = Position();
                if (at > std::size_t(end_ - start_) || std::size_t(end_ - start_) - at < 4) {
                    return false;
                }
                ended_ = true;
                return true;
            }
            Refill();
            lastBlock_ = (buffer_bits_ & 1) != 0;
            const unsigned type = unsigned(buffer_bits_ >> 1) & 3;
            Drop(3);
            if (type == 0) {
                if (!StoredHeader()) {
                    return false;
                }
            } else if (type == 1) {
                literals_ = Fixed().literals;
                distances_ = Fixed().distances;
            } else if (type != 2 || !Dynamic()) {
                return false;
            }
            inBlock_ = true;
        }
        if (stored_) {
            // A stored block's bytes as far as the buffer takes them. zlib, its buffer full, stops
            // inside such a block without reading on, and past one that ends where its buffer does.
            const std::size_t n = std::min(storedLeft_, std::size_t(hardEnd_ - out_));
            std::memcpy(out_, in_, n);
            out_ += n;
            in_ += n;
            storedLeft_ -= n;
            if (storedLeft_ == 0) {
                inBlock_ = stored_ = false;
            }
            if (out_ > limit || (out_ == limit && stored_)) {
                return true;
            }
            continue;
        }
        const int result = Codes(limit);
        if (result < 0) {
            return false;
        }
        if (result > 0) {
            return true;
        }
        inBlock_ = false;
    }
}

bool PictureInflater::StoredHeader()
{
    Drop(bits_ & 7);
    Refill();
    const unsigned length = Bits(16), complement = Bits(16);
    if (length != (~complement & 0xFFFF)) {
        return false;
    }
    // The block whole in the input; its bytes are then read from there.
    const std::size_t at = Position();
    if (at > std::size_t(end_ - start_) || std::size_t(end_ - start_) - at < length) {
        return false;
    }
    in_ = start_ + at;
    buffer_bits_ = 0;
    bits_ = 0;
    storedLeft_ = length;
    stored_ = true;
    return true;
}

bool PictureInflater::Dynamic()
{
    static constexpr std::uint8_t kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    Refill();
    const unsigned literals = Bits(5) + 257, distances = Bits(5) + 1, codeLengths = Bits(4) + 4;
    if (literals > 286 || distances > 30) {
        return false;
    }
    std::uint8_t lengths[286 + 30] = {};
    for (unsigned i = 0; i < codeLengths; ++i) {
        Refill();
        lengths[kOrder[i]] = std::uint8_t(Bits(3));
    }
    std::uint32_t codeTable[1u << kCodeLengthRoot];
    if (!BuildTable(lengths, 19, kCodeLengthRoot, Alphabet::CodeLength, codeTable)) {
        return false;
    }
    std::memset(lengths, 0, 19);
    const unsigned total = literals + distances;
    for (unsigned i = 0; i < total;) {
        Refill();
        const std::uint32_t entry = codeTable[buffer_bits_ & ((1u << kCodeLengthRoot) - 1)];
        Drop(entry & 0xFF);
        const unsigned symbol = entry >> 16;
        if (symbol < 16) {
            lengths[i++] = std::uint8_t(symbol);
            continue;
        }
        unsigned repeat = 0, value = 0;
        if (symbol == 16) {
            if (i == 0) {
                return false;
            }
            value = lengths[i - 1];
            repeat = 3 + Bits(2);
        } else if (symbol == 17) {
            repeat = 3 + Bits(3);
        } else {
            repeat = 11 + Bits(7);
        }
        if (repeat > total - i) {
            return false;
        }
        std::memset(lengths + i, int(value), repeat);
        i += repeat;
    }
    if (lengths[256] == 0 || !BuildTable(lengths, literals, kLiteralRoot, Alphabet::LiteralLength, tables_->literals) ||
        !BuildTable(lengths + literals, distances, kDistanceRoot, Alphabet::Distance, tables_->distances)) {
        return false;
    }
    literals_ = tables_->literals;
    distances_ = tables_->distances;
    return true;
}

int PictureInflater::Codes(const std::uint8_t* limit)
{
    constexpr std::uint64_t kLiteralMask = (1u << kLiteralRoot) - 1, kDistanceMask = (1u << kDistanceRoot) - 1;
    const std::uint32_t* const literals = literals_;
    const std::uint32_t* const distances = distances_;
    for (;;) {
        Refill();
        if (padding_ > 8) {
            return -1;
        }
        std::uint32_t entry = literals[buffer_bits_ & kLiteralMask];
        if ((entry & kKindMask) == kSubtable) {
            entry = literals[(entry >> 16) +
                             ((buffer_bits_ >> kLiteralRoot) & ((1u << (kMaxCodeBits - kLiteralRoot)) - 1))];
        }
        Drop(entry & 0xFF);
        const std::uint32_t kind = entry & kKindMask;
        const bool past = out_ >= limit;
        if (kind == kLiteral) {
            if (out_ == hardEnd_) {
                return -1;
            }
            *out_++ = std::uint8_t(entry >> 16);
        } else if (kind == kEndOfBlock) {
            return 0;
        } else if (kind != kLength) {
            return -1;
        } else {
            // At most 15 + 5 bits taken so far: the 28 of a distance are still in the buffer.
            const std::size_t length = (entry >> 16) + Bits((entry >> 8) & 31);
            std::uint32_t far = distances[buffer_bits_ & kDistanceMask];
            if ((far & kKindMask) == kSubtable) {
                far = distances[(far >> 16) +
                                ((buffer_bits_ >> kDistanceRoot) & ((1u << (kMaxCodeBits - kDistanceRoot)) - 1))];
            }
            Drop(far & 0xFF);
            if ((far & kKindMask) != 0) {
                return -1;
            }
            const std::size_t distance = (far >> 16) + Bits((far >> 8) & 31);
            if (distance > std::size_t(out_ - buffer_.get()) || length > std::size_t(hardEnd_ - out_)) {
                return -1;
            }
            Copy(distance, length);
        }
        // zlib stops where it must write a byte past the rows asked for, having decoded what it
        // writes there: the symbol that starts past them is the last one decoded.
        if (past) {
            return 1;
        }
    }
}

// 16 bytes from `from` to `to`, which may overlap: all read before any is written.
inline void Copy16(std::uint8_t* to, const std::uint8_t* from)
{
    std::uint8_t bytes[16];
    std::memcpy(bytes, from, 16);
    std::memcpy(to, bytes, 16);
}

void PictureInflater::Copy(std::size_t distance, std::size_t length)
{
    std::uint8_t* to = out_;
    const std::uint8_t* from = to - distance;
    std::uint8_t* const end = to + length;
    if (distance >= 16) {
        do {
            Copy16(to, from);
            to += 16;
            from += 16;
        } while (to < end);
    } else {
        for (int i = 0; i < 16; ++i) {
            to[i] = from[i];
        }
        const std::size_t step = 16 - 16 % distance;
        for (std::uint8_t* at = to + step; at < end; at += step) {
            Copy16(at, at - step);
        }
    }
    out_ = end;
}

bool InflateWhole(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize,
                  std::size_t* inUsed)
{
    PictureInflater inflater(in, inSize, outSize, std::max<std::size_t>(outSize, 1));
    if (!inflater.Start() || !inflater.Need(outSize)) {
        return false;
    }
    std::memcpy(out, inflater.Take(outSize), outSize);
    if (!inflater.Finish()) {
        return false;
    }
    *inUsed = inflater.Used();
    return true;
}

}  // namespace zuntar
