// PNG pictures. libpng reads every file's signature and the chunks before the pixels (its checks,
// the limits set here, the resolution). The pixels of the common pictures, 8-bit grey or RGB, not
// interlaced and without transparency, are then taken from the file's IDAT chunks by this reader
// (PngPixels): each chunk's CRC checked, the stream inflated a few rows at a time (by the reader's
// own inflater, PictureInflater, for the streams it takes; zlib takes over, from the stream's start,
// for any other), unfiltered and turned into BGR, and the stream's end and the chunks up to IEND
// checked as libpng checks them, so that it takes and refuses the same files. Every other
// picture's pixels come from libpng, with its expansion, compositing over white and reduction of
// 16-bit samples; an interlaced picture's passes, which each cover the whole picture, are read on
// its first band into a PictureSpill (in memory when small, else a temporary file) and put together
// from there band by band.
//
// libpng reports errors by a long jump; the functions that arm it (ReadPngHeader, ReadPngRows,
// ReadPngPasses) hold nothing but plain pointers and numbers, and the callbacks it jumps from are
// C-style too, so the jump never skips a destructor.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "zuntar/print/picture_decode.h"
#include "zuntar/print/picture_inflate.h"
#include "zuntar/print/picture_libraries.h"
#include "zuntar/print/picture_spill.h"

namespace zuntar {
namespace {

// The most a deflate stream expands: 1032 to 1 (a 258-byte match in under two bits).
constexpr std::uint64_t kMaxDeflateRatio = 1032;

// What libpng may take for itself, whatever a chunk declares: one ancillary chunk's data (a colour
// profile, a text) and the ancillary chunks it keeps, and any one block it allocates (its rows of
// at most 65,535 pixels of 8 bytes, zlib's state and window, a chunk's data). A chunk whose
// declared length passes these is skipped (an ancillary one) or makes the file damaged.
constexpr png_alloc_size_t kMaxChunkBytes = 8u << 20;
constexpr png_uint_32 kMaxKeptChunks = 1000;
constexpr png_alloc_size_t kMaxBlockBytes = 16u << 20;

// The reader's state, reached by libpng's callbacks. Plain data only.
struct PngSource {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos;
    bool truncated;
    char message[160];
};

void ReadFromMemory(png_structp png, png_bytep into, std::size_t length)
{
    auto* src = static_cast<PngSource*>(Png().get_io_ptr(png));
    if (length > src->size - src->pos) {
        src->truncated = true;
        Png().error(png, "unexpected end of file");
    }
    std::memcpy(into, src->data + src->pos, length);
    src->pos += length;
}

void OnPngError(png_structp png, png_const_charp message)
{
    auto* src = static_cast<PngSource*>(Png().get_error_ptr(png));
    std::snprintf(src->message, sizeof src->message, "%s", message ? message : "unknown error");
    Png().longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// libpng's allocations, refused past kMaxBlockBytes: libpng 1.6 reads some ancillary chunks whole
// even when their declared length passes kMaxChunkBytes, which only draws a warning.
png_voidp AllocateForPng(png_structp, png_alloc_size_t size)
{
    return size <= kMaxBlockBytes ? std::malloc(size) : nullptr;
}

void FreeForPng(png_structp, png_voidp block) { std::free(block); }

// What the header says and the picture needs.
struct PngHeader {
    png_uint_32 width, height;
    int bitDepth, colorType, interlace;
    int hasTransparency;
    int hasDpi;
    png_uint_32 pixelsPerMeterX, pixelsPerMeterY;
};

// Reads the chunks up to the pixels. 0 when libpng reported an error.
int ReadPngHeader(png_structp png, png_infop info, PngHeader* header)
{
    if (setjmp(*Png().set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf)))) {
        return 0;
    }
    Png().read_info(png, info);
    Png().get_IHDR(png, info, &header->width, &header->height, &header->bitDepth, &header->colorType,
                   &header->interlace, nullptr, nullptr);
    header->hasTransparency = Png().get_valid(png, info, PNG_INFO_tRNS) != 0;
    int unit = 0;
    header->hasDpi = Png().get_pHYs(png, info, &header->pixelsPerMeterX, &header->pixelsPerMeterY, &unit) != 0 &&
                     unit == PNG_RESOLUTION_METER;
    return 1;
}

// Sets up the conversion to 8-bit BGR over white. 0 when libpng reported an error or a row is not
// `rowBytes` long.
int StartPngRows(png_structp png, png_infop info, const PngHeader* header, std::size_t rowBytes)
{
    if (setjmp(*Png().set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf)))) {
        return 0;
    }
    Png().set_expand(png);
    Png().set_scale_16(png);
    Png().set_gray_to_rgb(png);
    if ((header->colorType & PNG_COLOR_MASK_ALPHA) != 0 || header->hasTransparency) {
        png_color_16 white;
        white.index = 0;
        white.red = white.green = white.blue = white.gray = 255;
        Png().set_background(png, &white, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
    }
    Png().set_bgr(png);
    // An interlaced picture's passes come as they are in the file, each pass row at the pass's
    // width (ReadPngPasses), and are put together band by band.
    Png().read_update_info(png, info);
    if (Png().get_rowbytes(png, info) != rowBytes) {
        Png().error(png, "unexpected row size after conversion");
    }
    return 1;
}

// Where an interlaced picture's seven passes lie in its store: each pass's rows one after another at
// the pass's own width, 3 bytes a pixel, the passes in order (the picture's size in all). A pass
// with no rows or no columns is not in the file.
struct PassLayout {
    std::uint32_t cols[7], rows[7];
    std::uint64_t offset[7];
    std::uint64_t total;
};

PassLayout LayOutPasses(std::uint32_t width, std::uint32_t height)
{
    PassLayout layout{};
    for (int pass = 0; pass < 7; ++pass) {
        layout.cols[pass] = PNG_PASS_COLS(width, pass);
        layout.rows[pass] = layout.cols[pass] ? PNG_PASS_ROWS(height, pass) : 0;
        if (layout.rows[pass] == 0) {
            layout.cols[pass] = 0;
        }
        layout.offset[pass] = layout.total;
        layout.total += std::uint64_t(layout.cols[pass]) * layout.rows[pass] * 3;
    }
    return layout;
}

// Pass rows gathered into a buffer and written to the store a bufferful at a time.
struct PassWriter {
    PictureSpill* store;
    std::uint8_t* buffer;
    std::size_t capacity, used;
    std::uint64_t at;
    bool failed;

    bool Flush()
    {
        failed = failed || (used > 0 && !store->Write(at, buffer, used));
        at += used;
        used = 0;
        return !failed;
    }
    bool Put(const std::uint8_t* row, std::size_t bytes)
    {
        if (capacity - used < bytes && !Flush()) {
            return false;
        }
        std::memcpy(buffer + used, row, bytes);
        used += bytes;
        return true;
    }
};

// Reads the rows of every pass of an interlaced picture (libpng hands them out pass by pass, each
// at the pass's width, in a row of the picture's width) into `out`, then the chunks after the
// pixels. 0 when libpng reported an error or the store failed (out->failed).
int ReadPngPasses(png_structp png, const PassLayout* layout, png_bytep row, PassWriter* out)
{
    if (setjmp(*Png().set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf)))) {
        return 0;
    }
    for (int pass = 0; pass < 7; ++pass) {
        for (std::uint32_t r = 0; r < layout->rows[pass]; ++r) {
            Png().read_row(png, row, nullptr);
            if (!out->Put(row, std::size_t(layout->cols[pass]) * 3)) {
                return 0;
            }
        }
    }
    if (!out->Flush()) {
        return 0;
    }
    Png().read_end(png, nullptr);
    return 1;
}

// Reads the next `count` rows of a picture that is not interlaced into `rows`, then the chunks after
// the pixels once `last`. 0 when libpng reported an error.
int ReadPngRows(png_structp png, png_bytepp rows, std::uint32_t count, int last)
{
    if (setjmp(*Png().set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf)))) {
        return 0;
    }
    for (std::uint32_t y = 0; y < count; ++y) {
        Png().read_row(png, rows[y], nullptr);
    }
    if (last) {
        Png().read_end(png, nullptr);
    }
    return 1;
}

// Samples in a pixel of the file's colour type.
int ChannelsOf(int colorType)
{
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    default:
        return 1;
    }
}

// ---- The pixels of 8-bit grey and RGB pictures, decoded here ----

// Chunk types as the four bytes read big-endian.
constexpr std::uint32_t kIdat = 0x49444154, kIend = 0x49454E44, kIhdr = 0x49484452;

// What libpng hands zlib at a time: an IDAT chunk's data in pieces of at most 8192 bytes, and after
// the last row, the stream's rest inflated into 1024 bytes at a time. Whether a stream's end is
// found after the last row depends on where its piece ends, so the same pieces take the same files.
constexpr std::uint32_t kPieceBytes = 8192;
constexpr std::size_t kCheckBytes = 1024;

// An interlaced picture's pass rows are written to their store a buffer of about this size at a time.
constexpr std::size_t kPassBufferBytes = 1u << 20;

// Rows are inflated into a buffer of about this size (at least one row) and unfiltered there.
constexpr std::size_t kInflateBytes = 64u << 10;

// The most compressed bytes in several IDAT chunks that are joined for the reader's own inflater;
// a picture with more is inflated by zlib, chunk by chunk, without the copy.
constexpr std::size_t kMaxJoinedBytes = 4u << 20;

std::uint32_t BigEndian32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// Where the processor has AVX2, the Paeth filter and the turn to BGR run as copies compiled for it
// (picked once at run time); -DZUNTAR_PNG_AVX2=0 leaves only the copies for any x86-64.
#if !defined(ZUNTAR_PNG_AVX2) && defined(__x86_64__)
#define ZUNTAR_PNG_AVX2 1
#elif !defined(ZUNTAR_PNG_AVX2)
#define ZUNTAR_PNG_AVX2 0
#endif

typedef std::uint8_t Bytes16 __attribute__((vector_size(16)));
typedef std::uint8_t Bytes8 __attribute__((vector_size(8)));
typedef std::int16_t Lanes8 __attribute__((vector_size(16)));
typedef std::uint32_t Words4 __attribute__((vector_size(16)));

// Four bytes as the low four of eight 16-bit lanes, and back.
Lanes8 WidenPixel(const std::uint8_t* p)
{
    std::uint32_t word;
    std::memcpy(&word, p, 4);
    const Bytes16 bytes = Bytes16(Words4{word, 0, 0, 0});
    return Lanes8(__builtin_shufflevector(bytes, Bytes16{}, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23));
}

void NarrowPixel(Lanes8 lanes, std::uint8_t* p)
{
    const Bytes8 bytes = __builtin_convertvector(lanes, Bytes8);
    std::memcpy(p, &bytes, 4);
}

Lanes8 Abs(Lanes8 v) { return v > -v ? v : -v; }

// Each filter turns the `n` bytes of `row` back into samples, in place, from the samples of the row
// above (`above`, zeros above the first row); `Bpp` bytes a pixel. The filters reading the pixel
// to the left read and write four bytes a pixel of three, the fourth one written back unchanged:
// the byte after a row is always there (the next row's filter byte, or room left after the rows).
template <int Bpp>
void UnfilterSub(std::uint8_t* row, std::size_t n)
{
    if constexpr (Bpp == 3) {
        // A pixel's three samples in the lanes of one vector; the fourth lane adds 0.
        const Lanes8 keep = {-1, -1, -1, 0};
        Lanes8 left = {};
        for (std::size_t i = 0; i < n; i += 3) {
            left = (WidenPixel(row + i) + left) & 0xFF;
            NarrowPixel(left, row + i);
            left &= keep;
        }
    } else {
        for (std::size_t i = Bpp; i < n; ++i) {
            row[i] = std::uint8_t(row[i] + row[i - Bpp]);
        }
    }
}

void UnfilterUp(std::uint8_t* __restrict row, const std::uint8_t* __restrict above, std::size_t n)
{
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        Bytes16 r, a;
        std::memcpy(&r, row + i, 16);
        std::memcpy(&a, above + i, 16);
        r += a;
        std::memcpy(row + i, &r, 16);
    }
    for (; i < n; ++i) {
        row[i] = std::uint8_t(row[i] + above[i]);
    }
}

template <int Bpp>
void UnfilterAverage(std::uint8_t* __restrict row, const std::uint8_t* __restrict above, std::size_t n)
{
    for (std::size_t i = 0; i < Bpp && i < n; ++i) {
        row[i] = std::uint8_t(row[i] + (above[i] >> 1));
    }
    for (std::size_t i = Bpp; i < n; ++i) {
        row[i] = std::uint8_t(row[i] + ((row[i - Bpp] + above[i]) >> 1));
    }
}

// Paeth's predictor, without branches: of left (a), above (b) and above left (c), the one nearest
// a + b - c, ties going to a, then b. Three bytes a pixel: the pixel's samples side by side in
// 16-bit lanes, the fourth lane's prediction 0.
[[gnu::always_inline]] inline void UnfilterPaeth3(std::uint8_t* __restrict row, const std::uint8_t* __restrict above,
                                                  std::size_t n)
{
    const Lanes8 keep = {-1, -1, -1, 0};
    Lanes8 a = {}, c = {};
    for (std::size_t i = 0; i < n; i += 3) {
        const Lanes8 b = WidenPixel(above + i);
        const Lanes8 toB = b - c, toA = a - c;
        const Lanes8 pa = Abs(toB), pb = Abs(toA), pc = Abs(toA + toB);
        const Lanes8 takeB = pb < pa;
        const Lanes8 ab = takeB ? b : a;
        const Lanes8 nearest = takeB ? pb : pa;
        const Lanes8 predicted = (pc < nearest ? c : ab) & keep;
        a = (WidenPixel(row + i) + predicted) & 0xFF;
        NarrowPixel(a, row + i);
        c = b;
    }
}

#if ZUNTAR_PNG_AVX2
// The same with AVX2's three-operand forms and blends, where the processor has them.
__attribute__((target("avx2"))) void UnfilterPaeth3Avx2(std::uint8_t* row, const std::uint8_t* above, std::size_t n)
{
    UnfilterPaeth3(row, above, n);
}
#endif

template <int Bpp>
void UnfilterPaeth(std::uint8_t* __restrict row, const std::uint8_t* __restrict above, std::size_t n)
{
    if constexpr (Bpp == 3) {
#if ZUNTAR_PNG_AVX2
        static const bool avx2 = __builtin_cpu_supports("avx2");
        if (avx2) {
            UnfilterPaeth3Avx2(row, above, n);
            return;
        }
#endif
        UnfilterPaeth3(row, above, n);
    } else {
        int a = 0, c = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const int b = above[i];
            const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - c - c);
            const int ab = pb < pa ? b : a;
            const int predicted = pc < std::min(pa, pb) ? c : ab;
            a = (row[i] + predicted) & 0xFF;
            row[i] = std::uint8_t(a);
            c = b;
        }
    }
}

// Unfilters a row by its filter type; false for a type that is none of the five.
template <int Bpp>
bool Unfilter(int filter, std::uint8_t* row, const std::uint8_t* above, std::size_t n)
{
    switch (filter) {
    case 0:
        return true;
    case 1:
        UnfilterSub<Bpp>(row, n);
        return true;
    case 2:
        UnfilterUp(row, above, n);
        return true;
    case 3:
        UnfilterAverage<Bpp>(row, above, n);
        return true;
    case 4:
        UnfilterPaeth<Bpp>(row, above, n);
        return true;
    default:
        return false;
    }
}

#if ZUNTAR_PNG_AVX2
// With AVX2's byte shuffle: five pixels a step, 16 bytes read and written for 15 (the 16th, the next
// pixel's first sample, is written again by the next step). The pixels turned.
__attribute__((target("avx2"))) std::uint32_t RgbToBgrShuffled(const std::uint8_t* rgb, std::uint8_t* bgr,
                                                               std::uint32_t width)
{
    std::uint32_t x = 0;
    for (; std::size_t(x) * 3 + 16 <= std::size_t(width) * 3; x += 5) {
        Bytes16 v;
        std::memcpy(&v, rgb + std::size_t(x) * 3, 16);
        v = __builtin_shufflevector(v, v, 2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
        std::memcpy(bgr + std::size_t(x) * 3, &v, 16);
    }
    return x;
}
#endif

// A row of RGB samples as a DIB's BGR: by the byte shuffle where the processor has it, else two
// pixels a 64-bit word (its last two bytes, the next pixel's first two samples, rewritten by the
// next word); the last pixels one by one.
void RgbToBgr(const std::uint8_t* rgb, std::uint8_t* bgr, std::uint32_t width)
{
    std::uint32_t x = 0;
#if ZUNTAR_PNG_AVX2
    static const bool shuffles = __builtin_cpu_supports("avx2");
    if (shuffles) {
        x = RgbToBgrShuffled(rgb, bgr, width);
    }
#endif
    for (; std::size_t(x) * 3 + 8 <= std::size_t(width) * 3; x += 2) {
        std::uint64_t w;
        std::memcpy(&w, rgb + std::size_t(x) * 3, 8);
        w = (w & 0xFFFF00FF0000FF00ull) | ((w >> 16) & 0x000000FF0000FFull) | ((w << 16) & 0x0000FF0000FF0000ull);
        std::memcpy(bgr + std::size_t(x) * 3, &w, 8);
    }
    for (; x < width; ++x) {
        bgr[3 * x] = rgb[3 * x + 2];
        bgr[3 * x + 1] = rgb[3 * x + 1];
        bgr[3 * x + 2] = rgb[3 * x];
    }
}

void GreyToBgr(const std::uint8_t* grey, std::uint8_t* bgr, std::uint32_t width)
{
    for (std::uint32_t x = 0; x < width; ++x) {
        bgr[3 * x] = bgr[3 * x + 1] = bgr[3 * x + 2] = grey[x];
    }
}

// The pixels of an 8-bit grey or RGB picture, not interlaced, from the file's bytes once libpng has
// read the chunks before them: the IDAT chunks walked from the first one's data, each CRC checked
// before its data is inflated, the rows inflated a bufferful at a time (never the whole picture)
// and handed out one by one, unfiltered. A fault is reported in `src` as libpng reports it: its
// message, or the file cut short.
class PngPixels {
public:
    PngPixels(PngSource* src, std::uint32_t width, std::uint32_t height, int channels)
        : src_(src), width_(width), channels_(channels), rowBytes_(std::size_t(width) * channels),
          stride_(rowBytes_ + 1), left_(std::uint64_t(stride_) * height), firstIdat_(src->pos - 8)
    {
        // libpng's largest IDAT chunk: the rows' bytes and deflate's overhead, or its limit on chunks.
        const std::uint64_t rowFactor = rowBytes_ + 1;
        std::uint64_t idatLimit = std::uint64_t(height) * rowFactor;
        idatLimit += 6 + 5 * (idatLimit / std::min<std::uint64_t>(rowFactor, 32566) + 1);
        maxIdatBytes_ = std::max<std::uint64_t>(std::min<std::uint64_t>(idatLimit, 0x7FFFFFFF), kMaxChunkBytes);
        slots_ = std::uint32_t(std::clamp<std::uint64_t>(kInflateBytes / stride_, 1, height));
    }
    ~PngPixels()
    {
        if (zlibOpen_) {
            Zlib().inflateEnd(&z_);
        }
    }
    PngPixels(const PngPixels&) = delete;
    PngPixels& operator=(const PngPixels&) = delete;

    // The buffers and zlib's state; false when memory runs out.
    bool Start()
    {
        try {
            rows_.assign((std::size_t(slots_) + 1) * stride_ + 16, 0);
        } catch (const std::bad_alloc&) {
            return false;
        }
        // A zlib stream of the window its header names, its Adler-32 left unchecked as libpng is told
        // to (the chunks' CRCs cover the same bytes).
        if (Zlib().inflateInit2_(&z_, 0, ZLIB_VERSION, int(sizeof z_)) != Z_OK) {
            return false;
        }
        zlibOpen_ = true;
        return Zlib().inflateValidate(&z_, 0) == Z_OK;
    }

    // The next row's samples, or nullptr when the file is damaged or cut short there. `wanted` rows
    // (this one among them) are asked for now: no more are inflated ahead, so that damage is found by
    // the band that reaches it.
    const std::uint8_t* NextRow(std::uint32_t wanted)
    {
        if (!triedFast_) {
            triedFast_ = true;
            StartFast();
        }
        if (fast_) {
            // The rows zlib would inflate here, asked for as zlib asks for them (see Fill).
            if (fastRows_ < fastReady_) {
                return FastRow();
            }
            const std::uint32_t rows = std::min(slots_, wanted);
            if (fast_->Need(std::size_t(rows) * stride_)) {
                fastReady_ += rows;
                return FastRow();
            }
            if (!SwitchToZlib()) {
                return nullptr;
            }
        }
        if (next_ > ready_ && !Fill(wanted)) {
            return nullptr;
        }
        return NextZlibRow();
    }

    // The next row of the buffer zlib inflated into, unfiltered.
    const std::uint8_t* NextZlibRow()
    {
        std::uint8_t* slot = Slot(next_);
        if (!UnfilterSlot(slot, Slot(next_ - 1) + 1)) {
            return nullptr;
        }
        ++next_;
        return slot + 1;
    }

    // The row in `slot` (its filter byte first) unfiltered in place over the samples `above`; false
    // for a filter type that is none of the five.
    bool UnfilterSlot(std::uint8_t* slot, const std::uint8_t* above)
    {
        const bool known = channels_ == 3 ? Unfilter<3>(slot[0], slot + 1, above, rowBytes_)
                                          : Unfilter<1>(slot[0], slot + 1, above, rowBytes_);
        return known || Fail("bad adaptive filter value");
    }

    // The row's samples into a DIB row of BGR pixels.
    void ToBgr(const std::uint8_t* samples, std::uint8_t* out) const
    {
        if (channels_ == 3) {
            RgbToBgr(samples, out, width_);
        } else {
            GreyToBgr(samples, out, width_);
        }
    }

    // After the last row: the rest of the stream as libpng inflates it then (as long as it gives
    // bytes; what it gives, and damage past the pixels, only drew libpng's warnings), then every
    // chunk up to IEND as libpng's read_end reads them. false when one of them is damaged or cut.
    bool Finish()
    {
        if (fast_) {
            if (fast_->Finish()) {
                fast_.reset();
                ended_ = true;
                chunkEnd_ = fastLastCrc_;
            } else if (!SwitchToZlib()) {
                return false;
            }
        }
        if (!ended_) {
            std::uint8_t scratch[kCheckBytes];
            std::uint64_t extra = 0;
            do {
                if (z_.avail_in == 0 && !NextPiece()) {
                    return false;
                }
                z_.next_out = scratch;
                z_.avail_out = sizeof scratch;
                const int ret = Zlib().inflate(&z_, Z_NO_FLUSH);
                extra += sizeof scratch - z_.avail_out;
                if (ret != Z_OK) {
                    break;
                }
            } while (extra > 0);
        }
        for (std::size_t at = chunkEnd_ + 4;;) {
            std::uint32_t length, name;
            if (!ReadChunkHeader(at, &length, &name)) {
                return false;
            }
            if (name == kIhdr) {
                return ChunkFail(name, "out of place");
            }
            if (!CheckChunk(at, length, name)) {
                return false;
            }
            if (name == kIend) {
                return true;
            }
            at += 12 + std::size_t(length);
        }
    }

private:
    std::uint8_t* Slot(std::uint32_t i) { return rows_.data() + std::size_t(i) * stride_; }

    // Before the first row: PictureInflater set on the stream, where the stream starts in IDAT chunks
    // that follow one another from the first, each whole in the file with its CRC right (their data
    // joined when there are several, up to kMaxJoinedBytes). It stops at the first chunk that is
    // not such an IDAT; the stream must end before it, else the inflater leaves the stream to zlib,
    // which reaches that chunk and judges it as libpng does.
    void StartFast()
    {
        const std::uint8_t* stream = nullptr;  // the first chunk's data, or joined_
        std::size_t streamBytes = 0, chunks = 0;
        for (std::size_t at = firstIdat_; src_->size - at >= 12; at += 12 + std::size_t(BigEndian32(src_->data + at))) {
            const std::uint32_t length = BigEndian32(src_->data + at);
            if (BigEndian32(src_->data + at + 4) != kIdat || length > maxIdatBytes_ || src_->size - at - 12 < length ||
                Zlib().crc32(0, src_->data + at + 4, uInt(4 + length)) != BigEndian32(src_->data + at + 8 + length)) {
                break;
            }
            const std::uint8_t* data = src_->data + at + 8;
            if (++chunks == 1) {
                stream = data;
            } else {
                if (streamBytes + length > kMaxJoinedBytes) {
                    joined_ = {};
                    return;
                }
                try {
                    if (chunks == 2) {
                        joined_.assign(stream, stream + streamBytes);
                    }
                    joined_.insert(joined_.end(), data, data + length);
                } catch (const std::bad_alloc&) {
                    joined_ = {};
                    return;
                }
                stream = joined_.data();
            }
            streamBytes += length;
            fastLastCrc_ = at + 8 + length;
        }
        if (chunks == 0) {
            return;
        }
        fast_.reset(new (std::nothrow) PictureInflater(stream, streamBytes, left_, std::size_t(slots_) * stride_));
        if (fast_ && !fast_->Start()) {
            fast_.reset();
        }
        if (!fast_) {
            joined_ = {};
        }
    }

    // The next row from PictureInflater, unfiltered in the first two slots by turns (the one before
    // it the row above).
    const std::uint8_t* FastRow()
    {
        std::uint8_t* slot = Slot(1 - (fastRows_ & 1));
        std::memcpy(slot, fast_->Take(stride_), stride_);
        if (!UnfilterSlot(slot, Slot(fastRows_ & 1) + 1)) {
            return nullptr;
        }
        ++fastRows_;
        return slot + 1;
    }

    // When PictureInflater gives up: zlib from the stream's start, through the rows already handed
    // out (the same bytes: both decoders agree on every byte the inflater gave), so that zlib's
    // reading decides the rest as it does for every other stream.
    bool SwitchToZlib()
    {
        fast_.reset();
        joined_ = {};
        const std::uint32_t handedOut = fastRows_;
        std::memset(Slot(0), 0, stride_);
        for (std::uint32_t y = 0; y < handedOut; ++y) {
            if (next_ > ready_ && !Fill(handedOut - y)) {
                return false;
            }
            if (!NextZlibRow()) {
                return false;
            }
        }
        return true;
    }

    bool Fail(const char* message)
    {
        std::snprintf(src_->message, sizeof src_->message, "%s", message);
        return false;
    }

    // A chunk's fault as libpng words it: the chunk's name (a byte that is no letter as [XX]) first.
    bool ChunkFail(std::uint32_t name, const char* message)
    {
        char type[17];
        std::size_t used = 0;
        for (int shift = 24; shift >= 0; shift -= 8) {
            const int c = int(name >> shift) & 0xFF;
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
                type[used++] = char(c);
            } else {
                used += std::size_t(std::snprintf(type + used, sizeof type - used, "[%02X]", unsigned(c)));
            }
        }
        type[used] = '\0';
        std::snprintf(src_->message, sizeof src_->message, "%s: %s", type, message);
        return false;
    }

    bool Truncated()
    {
        src_->truncated = true;
        return false;
    }

    // A chunk's length and type at `at`, checked as libpng checks them before it reads the chunk.
    bool ReadChunkHeader(std::size_t at, std::uint32_t* length, std::uint32_t* name)
    {
        if (src_->size - at < 8) {
            return Truncated();
        }
        *length = BigEndian32(src_->data + at);
        *name = BigEndian32(src_->data + at + 4);
        if (*length > 0x7FFFFFFF) {
            return Fail("PNG unsigned integer out of range");
        }
        for (int shift = 0; shift < 32; shift += 8) {
            const int c = int(*name >> shift) & 0xFF;
            if (c < 'A' || c > 'z' || (c > 'Z' && c < 'a')) {
                return ChunkFail(*name, "invalid chunk type");
            }
        }
        if (*length > (*name == kIdat ? maxIdatBytes_ : kMaxChunkBytes)) {
            return ChunkFail(*name, "chunk data is too large");
        }
        return true;
    }

    // The chunk at `at` whole in the file, its CRC right or the chunk ancillary (whose CRC error
    // libpng only warns of).
    bool CheckChunk(std::size_t at, std::uint32_t length, std::uint32_t name)
    {
        if (src_->size - at - 8 < std::size_t(length) + 4) {
            return Truncated();
        }
        const std::uint8_t* type = src_->data + at + 4;
        const bool ancillary = (type[0] & 0x20) != 0;
        if (!ancillary && Zlib().crc32(0, type, uInt(4 + length)) != BigEndian32(type + 4 + length)) {
            return ChunkFail(name, "CRC error");
        }
        return true;
    }

    // Hands zlib the next piece of the IDAT chunks' data, entering the next chunk (which must be an
    // IDAT) when the current one is used up, as libpng does.
    bool NextPiece()
    {
        while (chunkLeft_ == 0) {
            std::size_t at = firstIdat_;
            std::uint32_t length = 0, name = kIdat;
            if (at != 0) {
                firstIdat_ = 0;  // its header was read and checked by libpng
                length = BigEndian32(src_->data + at);
            } else {
                at = chunkEnd_ + 4;
                if (!ReadChunkHeader(at, &length, &name)) {
                    return false;
                }
                if (name != kIdat) {
                    return Fail("Not enough image data");
                }
            }
            if (!CheckChunk(at, length, name)) {
                return false;
            }
            pos_ = at + 8;
            chunkLeft_ = length;
            chunkEnd_ = pos_ + length;
        }
        const std::uint32_t piece = std::min(kPieceBytes, chunkLeft_);
        z_.next_in = const_cast<Bytef*>(src_->data + pos_);
        z_.avail_in = piece;
        pos_ += piece;
        chunkLeft_ -= piece;
        return true;
    }

    // Inflates the next rows (up to `wanted`) into the buffer, the last row of the ones before kept
    // above them.
    bool Fill(std::uint32_t wanted)
    {
        if (ready_ > 0) {
            std::memcpy(Slot(0) + 1, Slot(ready_) + 1, rowBytes_);
        }
        next_ = 1;
        ready_ = 0;
        const std::size_t bytes =
            std::size_t(std::min<std::uint64_t>(std::uint64_t(std::min(slots_, wanted)) * stride_, left_));
        if (bytes == 0) {
            return Fail("Too much image data");
        }
        z_.next_out = Slot(1);
        z_.avail_out = uInt(bytes);
        while (z_.avail_out > 0) {
            if (ended_) {
                return Fail("Not enough image data");
            }
            if (z_.avail_in == 0 && !NextPiece()) {
                return false;
            }
            // libpng refuses a stream header naming a window past 32 KiB with its own message.
            if (!started_ && z_.avail_in > 0) {
                if ((z_.next_in[0] >> 4) > 7) {
                    return ChunkFail(kIdat, "invalid window size (libpng)");
                }
                started_ = true;
            }
            const int ret = Zlib().inflate(&z_, Z_NO_FLUSH);
            if (ret == Z_STREAM_END) {
                ended_ = true;
            } else if (ret != Z_OK) {
                return ChunkFail(kIdat, z_.msg               ? z_.msg
                                        : ret == Z_NEED_DICT ? "missing LZ dictionary"
                                        : ret == Z_MEM_ERROR ? "insufficient memory"
                                                             : "damaged LZ stream");
            }
        }
        left_ -= bytes;
        ready_ = std::uint32_t(bytes / stride_);
        return true;
    }

    PngSource* src_;
    std::uint32_t width_;
    int channels_;
    std::size_t rowBytes_, stride_;
    std::uint64_t left_;                     // bytes of the filtered rows not inflated yet
    std::size_t firstIdat_;                  // the first IDAT chunk, until it is entered
    std::uint64_t maxIdatBytes_;             // the longest IDAT chunk libpng reads
    std::uint32_t slots_;                    // rows the buffer holds below the row above them
    std::uint32_t ready_ = 0;                // rows inflated into the buffer
    std::uint32_t next_ = 1;                 // the buffer's row handed out next
    std::vector<std::uint8_t> rows_;         // the row above, then slots_ rows, each its filter byte first
    std::unique_ptr<PictureInflater> fast_;  // the stream's inflater while it takes the stream
    std::vector<std::uint8_t> joined_;       // the IDAT chunks' data, when there are several
    std::uint32_t fastRows_ = 0;             // rows fast_ gave
    std::uint32_t fastReady_ = 0;            // rows fast_ inflated
    std::size_t fastLastCrc_ = 0;            // the CRC of the last IDAT chunk fast_ reads from
    bool triedFast_ = false;
    z_stream z_{};
    bool zlibOpen_ = false, started_ = false, ended_ = false;
    std::size_t pos_ = 0;          // the current chunk's data not handed to zlib yet
    std::uint32_t chunkLeft_ = 0;  // and how much of it there is
    std::size_t chunkEnd_ = 0;     // where the current chunk's CRC is
};

// Whether the reader decodes a picture of this header itself.
bool TakesOwnPixels(const PngHeader& header)
{
    return header.bitDepth == 8 &&
           (header.colorType == PNG_COLOR_TYPE_GRAY || header.colorType == PNG_COLOR_TYPE_RGB) &&
           header.interlace == PNG_INTERLACE_NONE && !header.hasTransparency;
}

class PngReader final : public PictureReader {
public:
    PngReader(const std::uint8_t* data, std::size_t size) : src_{data, size, 0, false, {}} {}
    ~PngReader() override { Png().destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr); }

    bool Open(std::string& reason, PngDecoding decoding)
    {
        png_ = Png().create_read_struct_2(PNG_LIBPNG_VER_STRING, &src_, OnPngError, OnPngWarning, nullptr,
                                          AllocateForPng, FreeForPng);
        if (png_) {
            info_ = Png().create_info_struct(png_);
        }
        if (!info_) {
            reason = "out of memory reading the PNG file";
            return false;
        }
        // The sides are checked here against the picture limits, with a reason that says so.
        Png().set_user_limits(png_, 0x7FFFFFFF, 0x7FFFFFFF);
        Png().set_chunk_malloc_max(png_, kMaxChunkBytes);
        Png().set_chunk_cache_max(png_, kMaxKeptChunks);
        Png().set_read_fn(png_, &src_, ReadFromMemory);
        // Each IDAT chunk's CRC covers the compressed pixels already, so zlib's Adler-32 of the
        // inflated bytes (a tenth of the decoding) adds no check a damaged file would fail.
        Png().set_option(png_, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
        PngHeader header{};
        if (!ReadPngHeader(png_, info_, &header)) {
            reason = Failure("in its header");
            return false;
        }
        if (std::string error = CheckPictureSize(header.width, header.height); !error.empty()) {
            reason = "PNG picture " + error;
            return false;
        }
        // The compressed pixels cannot be shorter than the file allows: a file too short for its
        // declared size is refused before its pixels are allocated.
        const std::uint64_t rawRowBytes =
            1 + (std::uint64_t(header.width) * ChannelsOf(header.colorType) * header.bitDepth + 7) / 8;
        if (rawRowBytes * header.height > (std::uint64_t(src_.size) + 1) * kMaxDeflateRatio) {
            reason = "truncated PNG file (too short for " + std::to_string(header.width) + " x " +
                     std::to_string(header.height) + " pixels)";
            return false;
        }
        // libpng stops reading right after the first IDAT chunk's length and type.
        const bool atPixels = src_.pos >= 16 && BigEndian32(src_.data + src_.pos - 4) == kIdat;
        if (decoding == PngDecoding::Fastest && TakesOwnPixels(header) && atPixels && LoadZlib(nullptr)) {
            try {
                own_ = std::make_unique<PngPixels>(&src_, header.width, header.height, ChannelsOf(header.colorType));
            } catch (const std::bad_alloc&) {}
            if (!own_ || !own_->Start()) {
                reason = "out of memory reading the PNG file";
                return false;
            }
        } else if (!StartPngRows(png_, info_, &header, std::size_t(header.width) * 3)) {
            reason = Failure("in its pixels");
            return false;
        }
        width = header.width;
        height = header.height;
        interlaced_ = header.interlace != PNG_INTERLACE_NONE;
        if (header.hasDpi) {
            dpiX = header.pixelsPerMeterX * 0.0254;
            dpiY = header.pixelsPerMeterY * 0.0254;
        }
        return true;
    }

    bool ReadBand(std::uint32_t rows, std::uint8_t* band, std::string& reason) override
    {
        rows = std::min(rows, height - next_);
        if (failed_) {
            reason = spillFailed_ ? SpillReason() : Failure("in its pixels");
            return false;
        }
        if (own_) {
            for (std::uint32_t y = 0; y < rows; ++y) {
                const std::uint8_t* samples = own_->NextRow(rows - y);
                if (!samples) {
                    return Fault(reason);
                }
                std::uint8_t* out = BandRow(band, width, rows, y);
                own_->ToBgr(samples, out);
                ClearRowPadding(out, width);
            }
            next_ += rows;
            if (rows > 0 && next_ == height && !own_->Finish()) {
                return Fault(reason);
            }
            return true;
        }
        if (interlaced_) {
            return ReadInterlacedBand(rows, band, reason);
        }
        std::vector<png_bytep> pointers(rows);
        for (std::uint32_t y = 0; y < rows; ++y) {
            pointers[y] = BandRow(band, width, rows, y);
        }
        if (!ReadPngRows(png_, pointers.data(), rows, next_ + rows == height)) {
            return Fault(reason);
        }
        for (std::uint32_t y = 0; y < rows; ++y) {
            ClearRowPadding(pointers[y], width);
        }
        next_ += rows;
        return true;
    }

    bool OwnPixels() const { return own_ != nullptr; }

private:
    std::string Failure(const char* when) const
    {
        return src_.truncated ? std::string("truncated PNG file")
                              : std::string("damaged PNG file (") + src_.message + " " + when + ")";
    }

    bool Fault(std::string& reason)
    {
        failed_ = true;
        reason = Failure("in its pixels");
        return false;
    }

    // A fault of the passes' store: memory or its temporary file.
    std::string SpillReason() const
    {
        const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
        return spill_.TooLarge() ? "PNG picture too large to decode in memory (" + size + ", and " + spill_.Why() + ")"
                                 : "PNG picture could not be decoded (" + std::string(spill_.Why()) + ")";
    }
    bool SpillFault(std::string& reason)
    {
        failed_ = spillFailed_ = true;
        reason = SpillReason();
        return false;
    }

    // The passes of an interlaced picture, which each cover the whole picture, read into the store
    // on the first band.
    bool ReadPasses(std::string& reason)
    {
        layout_ = LayOutPasses(width, height);
        if (!spill_.Open(layout_.total)) {
            return SpillFault(reason);
        }
        std::vector<std::uint8_t> row, buffer;
        try {
            row.resize(std::size_t(width) * 3);
            buffer.resize(std::max<std::size_t>(kPassBufferBytes, row.size()));
        } catch (const std::bad_alloc&) {
            failed_ = true;
            reason = "out of memory reading the PNG file";
            return false;
        }
        PassWriter out{&spill_, buffer.data(), buffer.size(), 0, 0, false};
        if (!ReadPngPasses(png_, &layout_, row.data(), &out)) {
            const bool ok = out.failed ? SpillFault(reason) : Fault(reason);
            spill_.Close();
            return ok;
        }
        passesRead_ = true;
        return true;
    }

    // The rows [next_, next_ + rows) of an interlaced picture, each pixel from the pass that holds
    // it.
    bool ReadInterlacedBand(std::uint32_t rows, std::uint8_t* band, std::string& reason)
    {
        if (!passesRead_ && !ReadPasses(reason)) {
            return false;
        }
        const std::uint32_t end = next_ + rows;
        for (int pass = 0; pass < 7; ++pass) {
            const std::uint32_t cols = layout_.cols[pass];
            const std::uint32_t startRow = PNG_PASS_START_ROW(pass), rowStep = PNG_PASS_ROW_OFFSET(pass);
            const std::uint32_t startCol = PNG_PASS_START_COL(pass), colStep = PNG_PASS_COL_OFFSET(pass);
            if (cols == 0 || end <= startRow) {
                continue;
            }
            // The pass's rows that fall in the band.
            const std::uint32_t r0 = next_ <= startRow ? 0 : (next_ - startRow + rowStep - 1) / rowStep;
            const std::uint32_t r1 = std::min(layout_.rows[pass], (end - startRow + rowStep - 1) / rowStep);
            if (r0 >= r1) {
                continue;
            }
            const std::size_t passRowBytes = std::size_t(cols) * 3;
            const std::uint64_t at = layout_.offset[pass] + std::uint64_t(r0) * passRowBytes;
            const std::uint8_t* from = spill_.Memory() ? spill_.Memory() + at : nullptr;
            if (!from) {
                try {
                    scratch_.resize(std::size_t(r1 - r0) * passRowBytes);
                } catch (const std::bad_alloc&) {
                    failed_ = true;
                    reason = "out of memory reading the PNG file";
                    return false;
                }
                if (!spill_.Read(at, scratch_.data(), scratch_.size())) {
                    SpillFault(reason);
                    spill_.Close();
                    return false;
                }
                from = scratch_.data();
            }
            for (std::uint32_t r = r0; r < r1; ++r, from += passRowBytes) {
                std::uint8_t* out = BandRow(band, width, rows, startRow + r * rowStep - next_);
                if (colStep == 1) {
                    std::memcpy(out, from, passRowBytes);
                    continue;
                }
                for (std::uint32_t c = 0, x = startCol; c < cols; ++c, x += colStep) {
                    std::memcpy(out + std::size_t(x) * 3, from + std::size_t(c) * 3, 3);
                }
            }
        }
        for (std::uint32_t y = 0; y < rows; ++y) {
            ClearRowPadding(BandRow(band, width, rows, y), width);
        }
        next_ += rows;
        if (next_ == height) {
            spill_.Close();
        }
        return true;
    }

    PngSource src_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    std::unique_ptr<PngPixels> own_;  // the pixels decoded here, when the picture is one of those
    bool interlaced_ = false;
    bool failed_ = false, spillFailed_ = false;
    std::uint32_t next_ = 0;  // the next row to read
    // An interlaced picture: its passes, in memory or in a temporary file, and a band's share of a
    // pass read back from the file.
    PassLayout layout_{};
    PictureSpill spill_;
    bool passesRead_ = false;
    std::vector<std::uint8_t> scratch_;
};

}  // namespace

std::unique_ptr<PictureReader> OpenPng(const std::uint8_t* data, std::size_t size, std::string& reason,
                                       PngDecoding decoding)
{
    if (!LoadPng(&reason)) {
        return nullptr;
    }
    auto reader = std::make_unique<PngReader>(data, size);
    if (!reader->Open(reason, decoding)) {
        return nullptr;
    }
    return reader;
}

bool DecodesOwnPngPixels(const PictureReader& reader)
{
    const auto* png = dynamic_cast<const PngReader*>(&reader);
    return png && png->OwnPixels();
}

}  // namespace zuntar
