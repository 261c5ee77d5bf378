// A whole-buffer inflater for the pixels of PNG pictures that fit in memory at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace zuntar {

// Bytes the inflater may write past its output (matches are copied 16 bytes at a time).
constexpr std::size_t kInflateSlack = 32;

// Inflates a zlib stream held whole in memory, a part of its output at a time, into a buffer that
// keeps the 32 KiB a match may reach back. It takes only streams that zlib takes too, and gives
// zlib's bytes for them, from a 32 KiB window header without a preset dictionary, with complete
// Huffman codes, to the last block's end and its Adler-32's four bytes (not checked, as the PNG
// reader's zlib is told), giving exactly `total` bytes. Anything else, streams zlib also takes among
// them (a smaller window, a one-code distance tree, more or fewer bytes), makes it fail, and the
// caller decodes the stream with zlib, which decides what it is.
//
// Where it stops matters to a reader that reports damage in the part of a picture that reaches it:
// asked for bytes, it decodes at least as far as zlib would with an output buffer ending there
// (zlib decodes on until it must write a byte past the buffer, that symbol included).
class PictureInflater {
public:
    // `region`: the most bytes one Need asks for.
    PictureInflater(const std::uint8_t* in, std::size_t inSize, std::uint64_t total, std::size_t region);
    ~PictureInflater();
    PictureInflater(const PictureInflater&) = delete;
    PictureInflater& operator=(const PictureInflater&) = delete;

    // Reads the stream's header and takes the memory; false when the header is not one it takes or
    // no memory is had.
    bool Start();
    // The next `bytes` bytes of output (at most `region`) inflated, readable by Take; false, for good,
    // when the stream is not one it takes.
    bool Need(std::size_t bytes);
    // The next `bytes` bytes, asked for by Need; valid until the next Need.
    const std::uint8_t* Take(std::size_t bytes);
    // After the last byte is taken: true when the stream ends there, within its input.
    bool Finish();
    // The stream's length, its Adler-32 included, once Finish is true.
    std::size_t Used() const;

private:
    struct Tables;
    static constexpr std::size_t kWindow = 32768;
    // Room past the bytes asked for: the match that ends past them, and the one zlib would decode
    // after it.
    static constexpr std::size_t kRoomPast = 2 * 258;

    bool Fail();
    void Refill();
    void Drop(unsigned n);
    unsigned Bits(unsigned n);
    std::size_t Position() const;
    bool Decode(const std::uint8_t* limit);
    bool StoredHeader();
    bool Dynamic();
    int Codes(const std::uint8_t* limit);
    void Copy(std::size_t distance, std::size_t length);

    const std::uint8_t* const start_;
    const std::uint8_t* in_;
    const std::uint8_t* const end_;
    const std::uint64_t total_;
    const std::size_t region_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::unique_ptr<Tables> tables_;
    std::uint8_t* read_ = nullptr;     // the first byte not taken yet
    std::uint8_t* out_ = nullptr;      // the next byte to write
    std::uint8_t* hardEnd_ = nullptr;  // the buffer's end, its slack not counted
    std::uint64_t dropped_ = 0;        // bytes of output moved out of the buffer
    std::uint64_t buffer_bits_ = 0;
    unsigned bits_ = 0;
    std::size_t padding_ = 0;  // zero bytes read past the input's end
    const std::uint32_t* literals_ = nullptr;
    const std::uint32_t* distances_ = nullptr;
    std::size_t storedLeft_ = 0;  // bytes of the stored block not copied yet
    bool inBlock_ = false, lastBlock_ = false, stored_ = false, ended_ = false, failed_ = false;
};

// The whole stream at once into `out` (`outSize` bytes and kInflateSlack after them): true when
// PictureInflater takes it, `inUsed` then its length.
bool InflateWhole(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize,
                  std::size_t* inUsed);

}  // namespace zuntar
