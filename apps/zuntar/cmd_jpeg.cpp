// zuntar jpeg IN.ppm|IN.pgm OUT.jpg [QUALITY]: compresses a picture through ZUNTAR_J.DLL's export,
// measuring first and encoding into a buffer of exactly that size, as the renderer does. The file's
// samples are read a block at a time straight into the pixel block, the only copy of the picture.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

#include <sys/mman.h>
#include <sys/stat.h>

#include "ljpeg/exports.h"
#include "zuntar/cli.h"

namespace zuntar {
namespace {

// The driver's defaults: quality 95, 2 x 2 chroma sampling.
constexpr int kDefaultQuality = 95;
constexpr BYTE kDefaultSampling = 0;

// The header of a binary PGM (P5) or PPM (P6) file.
struct PnmHeader {
    uint32_t width = 0, height = 0;
    int channels = 0;         // 1 (P5) or 3 (P6)
    uint32_t maxval = 0;      // 1..65535: samples of two bytes (big-endian) above 255
    size_t sampleOffset = 0;  // where the samples start
};

// Reads the next header number, skipping white space and comments.
bool ReadNumber(const uint8_t* data, size_t size, size_t& pos, uint64_t& value)
{
    while (pos < size) {
        if (data[pos] == '#') {
            while (pos < size && data[pos] != '\n') {
                ++pos;
            }
        } else if (std::isspace(data[pos])) {
            ++pos;
        } else {
            break;
        }
    }
    if (pos >= size || !std::isdigit(data[pos])) {
        return false;
    }
    value = 0;
    while (pos < size && std::isdigit(data[pos])) {
        value = value * 10 + static_cast<uint64_t>(data[pos++] - '0');
        if (value > 0xFFFFFFFFull) {
            return false;
        }
    }
    return true;
}

// Parses the header at the start of `data` (the first `size` bytes of the file). Returns an empty
// string, or what is wrong with the header.
std::string ParsePnmHeader(const uint8_t* data, size_t size, PnmHeader* header)
{
    if (size < 2 || data[0] != 'P' || (data[1] != '5' && data[1] != '6')) {
        return "not a binary PGM (P5) or PPM (P6) file";
    }
    size_t pos = 2;
    uint64_t w = 0, h = 0, maxval = 0;
    if (!ReadNumber(data, size, pos, w) || !ReadNumber(data, size, pos, h) || !ReadNumber(data, size, pos, maxval) ||
        pos >= size || !std::isspace(data[pos])) {
        return "bad header";
    }
    if (w == 0 || h == 0 || maxval == 0 || maxval > 65535) {
        return "bad header (size or maximum value)";
    }
    header->width = static_cast<uint32_t>(w);
    header->height = static_cast<uint32_t>(h);
    header->channels = data[1] == '5' ? 1 : 3;
    header->maxval = static_cast<uint32_t>(maxval);
    header->sampleOffset = pos + 1;  // after the single white-space character
    return {};
}

// How much of the file's start the header must fit in.
constexpr size_t kHeaderLimit = 64 * 1024;
// How many bytes of samples are read at a time.
constexpr size_t kReadBlock = 1 << 20;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Memory for a pixel block, mapped whole and on large pages where the system gives them: a 16 MP
// picture would otherwise take some 12,000 page faults as it is first written.
struct Unmap {
    size_t size = 0;
    void operator()(uint8_t* p) const { munmap(p, size); }
};
using BlockMemory = std::unique_ptr<uint8_t, Unmap>;

BlockMemory MapBlock(size_t size)
{
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) {
        return BlockMemory(nullptr, Unmap{size});
    }
    madvise(p, size, MADV_HUGEPAGE);
    return BlockMemory(static_cast<uint8_t*>(p), Unmap{size});
}

// The renderer's pixel block of a picture: bottom-up rows padded to 4 bytes with zeros, gray or
// R, G, B as in the file.
struct PixelBlock {
    WORD bitCount = 0;
    uint64_t rowBytes = 0;
    uint64_t size = 0;
    BlockMemory bytes;
};

// Reads the samples that follow the header straight into the pixel block, a block of the file at
// a time: 8-bit samples of maximum value 255 are taken as they are, any others are scaled to
// 0..255 through a table (value x 255 / maxval, rounded).
std::string ReadSamples(std::FILE* in, const PnmHeader& pnm, const uint8_t* head, size_t headSize, PixelBlock* block)
{
    const size_t bytesPerSample = pnm.maxval > 255 ? 2 : 1;
    const size_t samplesPerRow = size_t(pnm.width) * pnm.channels;
    const size_t fileRow = samplesPerRow * bytesPerSample;
    std::vector<uint8_t> scale;
    if (pnm.maxval != 255) {
        scale.resize(bytesPerSample == 2 ? 65536 : 256);
        for (uint64_t v = 0; v < scale.size(); ++v) {
            scale[v] = static_cast<uint8_t>((v * 255 + pnm.maxval / 2) / pnm.maxval);
        }
    }
    const size_t rowsPerRead = fileRow >= kReadBlock ? 1 : kReadBlock / fileRow;
    std::vector<uint8_t> chunk(std::min<uint64_t>(rowsPerRead, pnm.height) * fileRow);
    // The samples read with the header come first.
    const uint8_t* carried = head + pnm.sampleOffset;
    size_t carriedSize = headSize - pnm.sampleOffset;
    for (uint32_t y = 0; y < pnm.height;) {
        const uint32_t rows = static_cast<uint32_t>(std::min<uint64_t>(rowsPerRead, pnm.height - y));
        const size_t want = size_t(rows) * fileRow;
        const size_t fromHead = std::min(carriedSize, want);
        std::memcpy(chunk.data(), carried, fromHead);
        carried += fromHead;
        carriedSize -= fromHead;
        if (fromHead < want && std::fread(chunk.data() + fromHead, 1, want - fromHead, in) != want - fromHead) {
            return std::ferror(in) ? "cannot read the samples" : "file shorter than its header says";
        }
        for (uint32_t r = 0; r < rows; ++r, ++y) {
            const uint8_t* src = chunk.data() + size_t(r) * fileRow;
            uint8_t* row = block->bytes.get() + (pnm.height - 1 - y) * block->rowBytes;
            std::memset(row + samplesPerRow, 0, block->rowBytes - samplesPerRow);
            if (scale.empty()) {
                std::memcpy(row, src, samplesPerRow);
            } else if (bytesPerSample == 1) {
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
    File in(std::fopen(path.c_str(), "rb"));
    if (!in) {
        return "cannot read " + path;
    }
    std::vector<uint8_t> head(kHeaderLimit);
    const size_t headSize = std::fread(head.data(), 1, head.size(), in.get());
    if (std::ferror(in.get())) {
        return "cannot read " + path;
    }
    if (std::string error = ParsePnmHeader(head.data(), headSize, pnm); !error.empty()) {
        return path + ": " + error + (headSize == kHeaderLimit && error == "bad header" ? " (over 64 KiB)" : "");
    }
    block->bitCount = pnm->channels == 1 ? 8 : 24;
    block->rowBytes = (uint64_t(pnm->width) * block->bitCount + 31) / 32 * 4;
    if (block->rowBytes > 0xFFFFFFFFull / pnm->height) {  // rowBytes x height above 32 bits
        return path + ": picture too large";
    }
    // A header that promises more samples than the file holds fails before anything is allocated.
    const uint64_t sampleBytes = uint64_t(pnm->width) * pnm->height * pnm->channels * (pnm->maxval > 255 ? 2 : 1);
    struct stat st {};
    if (fstat(fileno(in.get()), &st) == 0 && S_ISREG(st.st_mode) &&
        sampleBytes > uint64_t(st.st_size) - std::min<uint64_t>(pnm->sampleOffset, uint64_t(st.st_size))) {
        return path + ": file shorter than its header says";
    }
    block->size = block->rowBytes * pnm->height;
    block->bytes = MapBlock(block->size);
    if (!block->bytes) {
        return path + ": not enough memory for the picture";
    }
    if (std::string error = ReadSamples(in.get(), *pnm, head.data(), headSize, block); !error.empty()) {
        return path + ": " + error;
    }
    return {};
}

// Writes beside the target and renames, so a failure never leaves a half-written file.
bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    const std::string temp = path + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            std::remove(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

std::string StatusText(WORD status)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", status);
    return text;
}

}  // namespace

int RunJpeg(const Args& args)
{
    if (args.size() < 2 || args.size() > 3) {
        return Fail("usage: zuntar jpeg IN.ppm|IN.pgm OUT.jpg [QUALITY]");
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
    auto encode = reinterpret_cast<PFN_JPEG_ENCODESTART>(GetProcAddress(module, "Jpeg_EncodeStart"));
    if (!encode) {
        FreeLibrary(module);
        return Fail("Jpeg_EncodeStart not found in " + modulePath);
    }
    JPEGENCDESC desc{};
    desc.pPixels = pixels.bytes.get();
    desc.cbPixels = static_cast<DWORD>(pixels.size);
    desc.nWidth = pic.width;
    desc.nHeight = pic.height;
    desc.lStride = -static_cast<LONG>(pixels.rowBytes);
    desc.wBitCount = pixels.bitCount;
    desc.byQuality = static_cast<BYTE>(quality);
    desc.bySampling = kDefaultSampling;
    desc.byBlueFirst = 0;  // R, G, B
    WORD status = encode(&desc, JPEG_MODE_MEASURE);
    std::vector<uint8_t> out;
    if (status == 0) {
        out.resize(desc.cbOutput);
        desc.pOutput = out.data();
        status = encode(&desc, JPEG_MODE_ENCODE);
        out.resize(desc.cbOutput);
    }
    FreeLibrary(module);
    if (status != 0) {
        return Fail("the encoder failed with status " + StatusText(status) +
                    (pic.width > 65535 || pic.height > 65535 ? " (width and height are limited to 65535)" : ""));
    }
    if (!WriteWholeFile(args[1], out)) {
        return Fail("cannot write " + args[1]);
    }
    std::printf("%s: %ux%u %s, quality %d, %zu bytes\n", args[1].c_str(), pic.width, pic.height,
                pic.channels == 1 ? "gray" : "colour", quality, out.size());
    return 0;
}

}  // namespace zuntar
