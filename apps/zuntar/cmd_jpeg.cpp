// zuntar jpeg IN.ppm|IN.pgm OUT.jpg [QUALITY] [--force]: compresses a picture through ZUNTAR_J.DLL's
// export in one encoding call (measuring first, as the renderer does, only when the picture does
// not fit the first buffer). IN must be a regular file: one of 8-bit samples is mapped and its rows
// handed over top-down where they lie; other samples are read (and scaled) straight into the pixel
// block. Either way it is the only copy of the picture. An existing OUT is replaced only with
// --force.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include "ljpeg/exports.h"
#include "outfile/input_file.h"
#include "outfile/output_file.h"
#include "zuntar/cli.h"
#include "zuntar/pnm_header.h"

namespace zuntar {
namespace {

// The driver's defaults: quality 95, 2 x 2 chroma sampling.
constexpr int kDefaultQuality = 95;
constexpr BYTE kDefaultSampling = 0;

// Room for the file's headers and tables over the pixel block's size in the output buffer.
constexpr uint64_t kHeaderRoom = 64 * 1024;

// How many bytes of samples are read at a time when they are scaled, and how many rows one
// read places straight into the pixel block otherwise.
constexpr size_t kReadBlock = 1 << 20;
constexpr size_t kRowsPerRead = 1024;

// How much of a file's start is read first for its header: one page, where the whole header of
// nearly every file lies, so that the 64 KiB the header may take are only read when it does not end
// there.
constexpr size_t kHeadProbe = 4096;

// Closes a file descriptor.
struct FdCloser {
    int fd = -1;
    ~FdCloser()
    {
        if (fd >= 0) {
            close(fd);
        }
    }
};

// Fills the pieces of `pieces` in order from the file, as few calls as it takes (a pipe hands over
// less than asked). An empty string, or what went wrong.
std::string ReadPieces(int fd, std::vector<iovec>& pieces)
{
    size_t first = 0;
    while (first < pieces.size()) {
        const int count = static_cast<int>(std::min<size_t>(pieces.size() - first, kRowsPerRead));
        const ssize_t n = readv(fd, pieces.data() + first, count);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return "cannot read the samples";
        }
        if (n == 0) {
            return "file shorter than its header says";
        }
        // Past the pieces filled whole; the first one filled in part is moved on.
        size_t left = static_cast<size_t>(n);
        while (left > 0 && left >= pieces[first].iov_len) {
            left -= pieces[first].iov_len;
            ++first;
        }
        if (left > 0) {
            pieces[first].iov_base = static_cast<uint8_t*>(pieces[first].iov_base) + left;
            pieces[first].iov_len -= left;
        }
    }
    return {};
}

// Memory for a pixel block or a coded picture, mapped whole and on large pages where the system
// gives them: a 16 MP picture would otherwise take some 12,000 page faults as it is first written,
// and a 1 MP picture's coded bytes some 70. A block of kLargeBlock or more starts on a large page's
// boundary and its size is rounded up to whole large pages (address space only: a page the block's
// user never touches is never given memory), so that its first bytes lie on a large page too. A
// smaller one is mapped as it is: the few pages it takes cost less than clearing a large page.
constexpr size_t kLargePage = size_t(2) << 20;
constexpr size_t kLargeBlock = size_t(1) << 20;

struct Unmap {
    size_t size = 0;
    void operator()(uint8_t* p) const { munmap(p, size); }
};
using BlockMemory = std::unique_ptr<uint8_t, Unmap>;

BlockMemory MapBlock(size_t size)
{
    if (size > SIZE_MAX - 2 * kLargePage) {
        return BlockMemory(nullptr, Unmap{});
    }
    const bool large = size >= kLargeBlock;
    const size_t whole = large ? (size + kLargePage - 1) / kLargePage * kLargePage : size;
    const size_t span = large ? whole + kLargePage : size;
    void* p = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) {
        return BlockMemory(nullptr, Unmap{});
    }
    // The room before the boundary and past the rounded size is given back.
    const uintptr_t base = reinterpret_cast<uintptr_t>(p);
    const uintptr_t start = large ? (base + kLargePage - 1) & ~uintptr_t(kLargePage - 1) : base;
    if (start > base) {
        munmap(p, start - base);
    }
    if (base + span > start + whole) {
        munmap(reinterpret_cast<void*>(start + whole), base + span - (start + whole));
    }
    madvise(reinterpret_cast<void*>(start), whole, MADV_HUGEPAGE);
    return BlockMemory(reinterpret_cast<uint8_t*>(start), Unmap{whole});
}

// The pixels handed to the encoder: the renderer's pixel block of a picture (bottom-up rows padded
// to 4 bytes with zeros), or the samples of a file of 8-bit samples mapped where they lie (top-down
// rows of the file, unpadded). Gray or R, G, B as in the file.
struct PixelBlock {
    WORD bitCount = 0;
    uint64_t rowBytes = 0;
    uint64_t size = 0;
    BlockMemory bytes;
    bool topDown = false;
    const uint8_t* rows = nullptr;  // the first row in memory
};

// Maps the samples of a regular file whose samples are bytes as they stand (maximum value 255):
// the pages come from the system's file cache, neither zeroed nor copied. False when the file
// cannot be mapped; the caller reads it then.
bool MapSamples(int fd, const struct stat& st, const PnmHeader& pnm, PixelBlock* block)
{
    if (pnm.maxval != 255 || !S_ISREG(st.st_mode)) {
        return false;
    }
    const size_t length = static_cast<size_t>(st.st_size);
    void* p = mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (p == MAP_FAILED) {
        return false;
    }
    madvise(p, length, MADV_SEQUENTIAL);
    block->bytes = BlockMemory(static_cast<uint8_t*>(p), Unmap{length});
    block->topDown = true;
    block->rowBytes = uint64_t(pnm.width) * pnm.channels;
    block->size = block->rowBytes * pnm.height;
    block->rows = block->bytes.get() + pnm.sampleOffset;
    return true;
}

// Where image row y (top-down) lies in the bottom-up pixel block.
uint8_t* RowOf(const PixelBlock& block, const PnmHeader& pnm, uint32_t y)
{
    return block.bytes.get() + (pnm.height - 1 - uint64_t(y)) * block.rowBytes;
}

// Reads the samples that follow the header into the pixel block, whose fresh memory already holds
// the zeros that pad its rows. 8-bit samples of maximum value 255 are read straight into their rows,
// up to kRowsPerRead rows a call; any others are read a block of the file at a time and scaled to
// 0..255 through a table (value x 255 / maxval, rounded).
std::string ReadSamples(int fd, const PnmHeader& pnm, const uint8_t* head, size_t headSize, PixelBlock* block)
{
    const size_t bytesPerSample = pnm.maxval > 255 ? 2 : 1;
    const size_t samplesPerRow = size_t(pnm.width) * pnm.channels;
    const size_t fileRow = samplesPerRow * bytesPerSample;
    // The samples read with the header come first.
    const uint8_t* carried = head + pnm.sampleOffset;
    size_t carriedSize = headSize - pnm.sampleOffset;
    if (pnm.maxval == 255) {
        std::vector<iovec> pieces;
        pieces.reserve(kRowsPerRead);
        for (uint32_t y = 0; y < pnm.height;) {
            pieces.clear();
            for (; y < pnm.height && pieces.size() < kRowsPerRead; ++y) {
                uint8_t* row = RowOf(*block, pnm, y);
                const size_t fromHead = std::min(carriedSize, samplesPerRow);
                std::memcpy(row, carried, fromHead);
                carried += fromHead;
                carriedSize -= fromHead;
                if (fromHead < samplesPerRow) {
                    pieces.push_back(iovec{row + fromHead, samplesPerRow - fromHead});
                }
            }
            if (std::string error = ReadPieces(fd, pieces); !error.empty()) {
                return error;
            }
        }
        return {};
    }
    std::vector<uint8_t> scale(bytesPerSample == 2 ? 65536 : 256);
    for (uint64_t v = 0; v < scale.size(); ++v) {
        scale[v] = static_cast<uint8_t>((v * 255 + pnm.maxval / 2) / pnm.maxval);
    }
    const size_t rowsPerRead = fileRow >= kReadBlock ? 1 : kReadBlock / fileRow;
    std::vector<uint8_t> chunk(std::min<uint64_t>(rowsPerRead, pnm.height) * fileRow);
    for (uint32_t y = 0; y < pnm.height;) {
        const uint32_t rows = static_cast<uint32_t>(std::min<uint64_t>(rowsPerRead, pnm.height - y));
        const size_t want = size_t(rows) * fileRow;
        const size_t fromHead = std::min(carriedSize, want);
        std::memcpy(chunk.data(), carried, fromHead);
        carried += fromHead;
        carriedSize -= fromHead;
        if (fromHead < want) {
            const ssize_t n = infile::ReadUpTo(fd, chunk.data() + fromHead, want - fromHead);
            if (n < 0) {
                return "cannot read the samples";
            }
            if (static_cast<size_t>(n) != want - fromHead) {
                return "file shorter than its header says";
            }
        }
        for (uint32_t r = 0; r < rows; ++r, ++y) {
            const uint8_t* src = chunk.data() + size_t(r) * fileRow;
            uint8_t* row = RowOf(*block, pnm, y);
            if (bytesPerSample == 1) {
                for (size_t i = 0; i < samplesPerRow; ++i) {
                    row[i] = scale[src[i]];
                }
            } else {
                for (size_t i = 0; i < samplesPerRow; ++i) {
                    row[i] = scale[size_t(src[2 * i]) << 8 | src[2 * i + 1]];
                }
            }
        }
    }
    return {};
}

// Reads a binary PGM or PPM file into the pixel block.
std::string ReadPicture(const std::string& path, PnmHeader* pnm, PixelBlock* block)
{
    // Regular files only, opened without blocking: a FIFO or a device would wait for a writer or
    // never end.
    FdCloser in{open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (in.fd < 0) {
        return "cannot read " + path + ": " + std::strerror(errno);
    }
    struct stat st {};
    if (fstat(in.fd, &st) != 0) {
        return "cannot read " + path + ": " + std::strerror(errno);
    }
    if (!S_ISREG(st.st_mode)) {
        return path + ": " +
               (S_ISDIR(st.st_mode) ? "it is a folder" : "not a regular file (zuntar jpeg reads files only)");
    }
    // The header is parsed from the file's first kHeadProbe bytes, and from its first
    // kPnmHeaderLimit bytes only when it does not end within them. A header parsed from fewer bytes
    // is the whole file's: its last number is followed by white space within them.
    uint8_t probe[kHeadProbe];
    std::vector<uint8_t> longHead;
    const uint8_t* head = probe;
    const ssize_t got = infile::ReadUpTo(in.fd, probe, kHeadProbe);
    if (got < 0) {
        return "cannot read " + path;
    }
    size_t headSize = static_cast<size_t>(got);
    std::string headError = ParsePnmHeader(probe, headSize, pnm);
    if (!headError.empty() && headSize == kHeadProbe) {
        longHead.resize(kPnmHeaderLimit);
        std::memcpy(longHead.data(), probe, kHeadProbe);
        const ssize_t more = infile::ReadUpTo(in.fd, longHead.data() + kHeadProbe, kPnmHeaderLimit - kHeadProbe);
        if (more < 0) {
            return "cannot read " + path;
        }
        headSize += static_cast<size_t>(more);
        head = longHead.data();
        headError = ParsePnmHeader(head, headSize, pnm);
    }
    if (!headError.empty()) {
        return path + ": " + headError +
               (headSize == kPnmHeaderLimit && headError == "bad header" ? " (over 64 KiB)" : "");
    }
    // The encoder's limit, checked before anything of the samples is read.
    if (pnm->width > 65535 || pnm->height > 65535) {
        return path + ": " + std::to_string(pnm->width) + "x" + std::to_string(pnm->height) +
               " pixels (width and height are limited to 65535)";
    }
    block->bitCount = pnm->channels == 1 ? 8 : 24;
    block->rowBytes = (uint64_t(pnm->width) * block->bitCount + 31) / 32 * 4;
    if (block->rowBytes > 0xFFFFFFFFull / pnm->height) {  // rowBytes x height above 32 bits
        return path + ": picture too large";
    }
    // A header that promises more samples than the file holds fails before anything is allocated.
    const uint64_t sampleBytes = uint64_t(pnm->width) * pnm->height * pnm->channels * (pnm->maxval > 255 ? 2 : 1);
    if (sampleBytes > uint64_t(st.st_size) - std::min<uint64_t>(pnm->sampleOffset, uint64_t(st.st_size))) {
        return path + ": file shorter than its header says";
    }
    if (MapSamples(in.fd, st, *pnm, block)) {
        return {};
    }
    block->size = block->rowBytes * pnm->height;
    block->bytes = MapBlock(block->size);
    if (!block->bytes) {
        return path + ": not enough memory for the picture";
    }
    if (std::string error = ReadSamples(in.fd, *pnm, head, headSize, block); !error.empty()) {
        return path + ": " + error;
    }
    block->rows = block->bytes.get();
    return {};
}

// A mapped file that another process shortens while the encoder reads it raises SIGBUS on the pages
// past its new end. While the encoder runs over a mapped file, that ends the command with an error
// (nothing has been written yet) instead of the signal.
sigjmp_buf g_busJump;
volatile sig_atomic_t g_busGuarded = 0;

void OnBusError(int signal)
{
    if (g_busGuarded) {
        siglongjmp(g_busJump, 1);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

std::string StatusText(WORD status)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", status);
    return text;
}

// The encoding call into `out`, and when it fails the renderer's pair of calls into a buffer of the
// measured size (*noMemory set when that buffer cannot be had). Over a mapped file a SIGBUS ends
// the command with an error. Its own function, so that nothing of the caller lives across the jump.
[[gnu::noinline]] WORD EncodeGuarded(PFN_JPEG_ENCODESTART encode, JPEGENCDESC* desc, BlockMemory* out, bool mapped,
                                     const std::string& path, bool* noMemory)
{
    if (mapped) {
        struct sigaction action {};
        action.sa_handler = OnBusError;
        sigemptyset(&action.sa_mask);
        sigaction(SIGBUS, &action, nullptr);
        if (sigsetjmp(g_busJump, 1) != 0) {
            Fail(path + ": the file was shortened while it was read");
            std::fflush(stderr);
            std::_Exit(1);
        }
        g_busGuarded = 1;
    }
    WORD status = encode(desc, JPEG_MODE_ENCODE);
    if (status != 0) {
        out->reset();
        desc->pOutput = nullptr;
        desc->cbOutput = 0;
        status = encode(desc, JPEG_MODE_MEASURE);
        if (status == 0) {
            *out = MapBlock(desc->cbOutput);
            *noMemory = !*out;
            desc->pOutput = out->get();
            status = *noMemory ? status : encode(desc, JPEG_MODE_ENCODE);
        }
    }
    g_busGuarded = 0;
    return status;
}

}  // namespace

int RunJpeg(const Args& given)
{
    Args args = given;
    const bool force = TakeFlag(args, "--force");
    if (args.size() < 2 || args.size() > 3) {
        return Fail("usage: zuntar jpeg IN.ppm|IN.pgm OUT.jpg [QUALITY] [--force]");
    }
    int quality = kDefaultQuality;
    if (args.size() == 3) {
        const std::string& q = args[2];
        if (q.empty() || q.size() > 3 || q.find_first_not_of("0123456789") != std::string::npos || std::stoi(q) < 1 ||
            std::stoi(q) > 100) {
            return Fail("quality must be a number from 1 to 100: " + q);
        }
        quality = std::stoi(q);
    }
    if (std::string error = CheckOutput(args[1], force); !error.empty()) {
        return Fail(error);
    }
    PnmHeader pic;
    PixelBlock pixels;
    if (std::string error = ReadPicture(args[0], &pic, &pixels); !error.empty()) {
        return Fail(error);
    }

    const std::string modulePath = DriverDir() + "/ZUNTAR_J.DLL";
    HMODULE module = LoadLibraryW(WindowsPath(modulePath).c_str());
    if (!module) {
        return Fail("cannot load " + modulePath);
    }
    // Top-down rows go through the export that takes them with their stride.
    const char* entry = pixels.topDown ? "Jpeg_EncodeRows" : "Jpeg_EncodeStart";
    auto encode = reinterpret_cast<PFN_JPEG_ENCODESTART>(GetProcAddress(module, entry));
    if (!encode) {
        FreeLibrary(module);
        return Fail(std::string(entry) + " not found in " + modulePath);
    }
    JPEGENCDESC desc{};
    desc.pPixels = pixels.rows;
    desc.cbPixels = static_cast<DWORD>(pixels.size);
    desc.nWidth = pic.width;
    desc.nHeight = pic.height;
    desc.lStride = pixels.topDown ? static_cast<LONG>(pixels.rowBytes) : -static_cast<LONG>(pixels.rowBytes);
    desc.wBitCount = pixels.bitCount;
    desc.byQuality = static_cast<BYTE>(quality);
    desc.bySampling = kDefaultSampling;
    desc.byBlueFirst = 0;  // R, G, B
    // One encoding call into a buffer as large as the pixel block (plus room for the headers),
    // which the coded picture rarely passes; the buffer's pages are only touched as far as it is
    // written, and it is mapped like the pixel block, on large pages where the system gives them
    // (small pages would cost a fault every 4 KiB written). Should the picture not fit, or the call
    // fail, the renderer's pair of calls runs: a measuring call, then an encoding call into a
    // buffer of exactly the measured size.
    const uint64_t firstCapacity = std::min<uint64_t>(pixels.size + kHeaderRoom, 0xFFFFFFFFull);
    BlockMemory out = MapBlock(firstCapacity);
    if (!out) {
        FreeLibrary(module);
        return Fail(args[0] + ": not enough memory for the coded picture");
    }
    desc.pOutput = out.get();
    desc.cbOutput = static_cast<DWORD>(firstCapacity);
    bool noMemory = false;
    const WORD status = EncodeGuarded(encode, &desc, &out, pixels.topDown, args[0], &noMemory);
    FreeLibrary(module);
    if (noMemory) {
        return Fail(args[0] + ": not enough memory for the coded picture");
    }
    if (status != 0) {
        return Fail("the encoder failed with status " + StatusText(status));
    }
    const std::string error =
        WriteUserFile(args[1], std::string_view(reinterpret_cast<const char*>(out.get()), desc.cbOutput),
                      outfile::kReadableMode, force);
    if (!error.empty()) {
        return Fail(error);
    }
    std::printf("%s: %ux%u %s, quality %d, %zu bytes\n", args[1].c_str(), pic.width, pic.height,
                pic.channels == 1 ? "gray" : "colour", quality, static_cast<size_t>(desc.cbOutput));
    return 0;
}

}  // namespace zuntar
