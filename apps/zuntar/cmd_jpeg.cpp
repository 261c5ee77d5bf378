// zuntar jpeg IN.ppm|IN.pgm OUT.jpg [QUALITY] [--force]: compresses a picture through ZUNTAR_J.DLL's
// band export: the encoder asks for the rows of each row of MCUs in turn, which are read from the
// file a band at a time (samples other than bytes of maximum value 255 scaled as they are read), and
// hands the coded file over in pieces, which go straight into the output file. Neither the picture
// nor the coded file is ever held whole, whatever its size. IN must be a regular file. An existing
// OUT is replaced only with --force.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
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

// The bands the file is read in: about this many bytes of rows, in whole rows of MCUs (16 rows, one
// row of MCUs at the least), so that a read call brings in a fair amount whatever the width.
constexpr size_t kBandBytes = 1 << 20;
constexpr uint32_t kMcuRows = 16;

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

// The picture's samples, read a band of rows at a time as the encoder asks for them, in order from
// the top: gray or R, G, B bytes, top-down rows of width x channels bytes. Samples of maximum value
// 255 are read as they stand; others are scaled to 0..255 through a table (value x 255 / maxval,
// rounded). The header's bytes read with it are taken first.
class BandReader {
public:
    BandReader(int fd, const PnmHeader& pnm, std::vector<uint8_t> head)
        : fd_(fd), pnm_(pnm), carried_(std::move(head)), carriedAt_(pnm.sampleOffset)
    {
        rowBytes_ = size_t(pnm.width) * static_cast<size_t>(pnm.channels);
        sampleBytes_ = pnm.maxval > 255 ? 2 : 1;
        const size_t perBand = std::max<size_t>(kBandBytes / rowBytes_ / kMcuRows, 1) * kMcuRows;
        bandRows_ = static_cast<uint32_t>(std::min<uint64_t>(perBand, pnm.height));
        if (pnm.maxval != 255) {
            scale_.resize(sampleBytes_ == 2 ? 65536 : 256);
            for (uint64_t v = 0; v < scale_.size(); ++v) {
                scale_[v] = static_cast<uint8_t>((v * 255 + pnm.maxval / 2) / pnm.maxval);
            }
        }
    }
    size_t RowBytes() const { return rowBytes_; }
    const std::string& Error() const { return error_; }

    // Rows [first, first + count) top-down, rowBytes apart; null (with the reason kept) when the
    // file ends before them or cannot be read. Rows are asked for in order, each once.
    const uint8_t* Rows(uint32_t first, uint32_t count)
    {
        if (first < bandFirst_ || first + uint64_t(count) > uint64_t(bandFirst_) + bandHeld_) {
            if (!ReadBand(first)) {
                return nullptr;
            }
            if (first + uint64_t(count) > uint64_t(bandFirst_) + bandHeld_) {
                error_ = "file shorter than its header says";
                return nullptr;
            }
        }
        return band_.get() + size_t(first - bandFirst_) * rowBytes_;
    }

private:
    // Reads the band that starts at row `first` (the rows before it are gone).
    bool ReadBand(uint32_t first)
    {
        if (first != nextRow_) {
            error_ = "rows asked for out of order";
            return false;
        }
        if (!band_) {
            band_.reset(new (std::nothrow) uint8_t[size_t(bandRows_) * rowBytes_]);
            if (!band_) {
                error_ = "not enough memory for a band of the picture";
                return false;
            }
        }
        const uint32_t rows = std::min<uint32_t>(bandRows_, pnm_.height - first);
        const size_t want = size_t(rows) * rowBytes_ * sampleBytes_;
        if (scale_.empty()) {
            if (!Read(band_.get(), want)) {
                return false;
            }
        } else {
            // Scaled in pieces through a buffer of the file's samples.
            if (raw_.empty()) {
                raw_.resize(std::min(want, kBandBytes));
            }
            uint8_t* to = band_.get();
            for (size_t done = 0; done < want;) {
                const size_t piece = std::min(raw_.size() - raw_.size() % sampleBytes_, want - done);
                if (!Read(raw_.data(), piece)) {
                    return false;
                }
                if (sampleBytes_ == 1) {
                    for (size_t i = 0; i < piece; ++i) {
                        *to++ = scale_[raw_[i]];
                    }
                } else {
                    for (size_t i = 0; i + 1 < piece; i += 2) {
                        *to++ = scale_[size_t(raw_[i]) << 8 | raw_[i + 1]];
                    }
                }
                done += piece;
            }
        }
        bandFirst_ = first;
        bandHeld_ = rows;
        nextRow_ = first + rows;
        return true;
    }

    // `size` bytes of the file at the reading position, the header's carried bytes first.
    bool Read(uint8_t* into, size_t size)
    {
        const size_t fromHead = std::min(carried_.size() - std::min(carriedAt_, carried_.size()), size);
        if (fromHead > 0) {
            std::memcpy(into, carried_.data() + carriedAt_, fromHead);
            carriedAt_ += fromHead;
        }
        const ssize_t n = infile::ReadUpTo(fd_, into + fromHead, size - fromHead);
        if (n < 0) {
            error_ = "cannot read the samples";
            return false;
        }
        if (static_cast<size_t>(n) != size - fromHead) {
            error_ = "file shorter than its header says";
            return false;
        }
        return true;
    }

    int fd_;
    PnmHeader pnm_;
    std::vector<uint8_t> carried_;  // the file's first bytes, read with the header
    size_t carriedAt_;
    size_t rowBytes_ = 0;
    size_t sampleBytes_ = 1;
    uint32_t bandRows_ = 0;
    std::unique_ptr<uint8_t[]> band_;
    std::vector<uint8_t> raw_;
    std::vector<uint8_t> scale_;
    uint32_t bandFirst_ = 0, bandHeld_ = 0, nextRow_ = 0;
    std::string error_;
};

// Opens a binary PGM or PPM file and reads its header; the bytes read with it are handed over for
// the samples that follow.
std::string OpenPicture(const std::string& path, FdCloser* in, PnmHeader* pnm, std::vector<uint8_t>* head)
{
    // Regular files only, decided on before they are opened: a FIFO or a device would wait for a
    // writer or never end. Any owner's file: encoding a picture another user shares is normal use.
    struct stat st {};
    infile::ReadResult refused;
    in->fd = infile::OpenFile(path, {.usersOwn = false}, st, refused);
    if (refused.refusal == infile::Refusal::Folder) {
        return path + ": it is a folder";
    }
    if (refused.refusal == infile::Refusal::NotRegular) {
        return path + ": not a regular file (zuntar jpeg reads files only)";
    }
    if (in->fd < 0) {
        return "cannot read " + path + ": " + (refused.error ? std::strerror(refused.error) : refused.problem);
    }
    // The header is parsed from the file's first kHeadProbe bytes, and from its first
    // kPnmHeaderLimit bytes only when it does not end within them. A header parsed from fewer bytes
    // is the whole file's: its last number is followed by white space within them.
    head->resize(kHeadProbe);
    const ssize_t got = infile::ReadUpTo(in->fd, head->data(), kHeadProbe);
    if (got < 0) {
        return "cannot read " + path;
    }
    size_t headSize = static_cast<size_t>(got);
    std::string headError = ParsePnmHeader(head->data(), headSize, pnm);
    if (!headError.empty() && headSize == kHeadProbe) {
        head->resize(kPnmHeaderLimit);
        const ssize_t more = infile::ReadUpTo(in->fd, head->data() + kHeadProbe, kPnmHeaderLimit - kHeadProbe);
        if (more < 0) {
            return "cannot read " + path;
        }
        headSize += static_cast<size_t>(more);
        headError = ParsePnmHeader(head->data(), headSize, pnm);
    }
    head->resize(headSize);
    if (!headError.empty()) {
        return path + ": " + headError +
               (headSize == kPnmHeaderLimit && headError == "bad header" ? " (over 64 KiB)" : "");
    }
    // The encoder's limit, checked before anything of the samples is read.
    if (pnm->width > 65535 || pnm->height > 65535) {
        return path + ": " + std::to_string(pnm->width) + "x" + std::to_string(pnm->height) +
               " pixels (width and height are limited to 65535)";
    }
    // A header that promises more samples than the file holds fails before anything is allocated.
    const uint64_t sampleBytes = uint64_t(pnm->width) * pnm->height * pnm->channels * (pnm->maxval > 255 ? 2 : 1);
    if (sampleBytes > uint64_t(st.st_size) - std::min<uint64_t>(pnm->sampleOffset, uint64_t(st.st_size))) {
        return path + ": file shorter than its header says";
    }
    return {};
}

std::string StatusText(WORD status)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", status);
    return text;
}

// The encoder's two callbacks: the rows from the band reader, the coded bytes into the output file.
struct BandIo {
    BandReader* reader;
    outfile::OutputFile* out;
    std::string writeError;

    static BOOL WINAPI ReadRows(void* context, DWORD firstRow, DWORD rowCount, const BYTE** rows)
    {
        auto* io = static_cast<BandIo*>(context);
        *rows = io->reader->Rows(firstRow, rowCount);
        return *rows ? TRUE : FALSE;
    }
    static BOOL WINAPI WriteBytes(void* context, const BYTE* bytes, DWORD count)
    {
        auto* io = static_cast<BandIo*>(context);
        io->writeError = io->out->Write(bytes, count);
        return io->writeError.empty() ? TRUE : FALSE;
    }
};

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
    FdCloser in;
    std::vector<uint8_t> head;
    if (std::string error = OpenPicture(args[0], &in, &pic, &head); !error.empty()) {
        return Fail(error);
    }

    const std::string modulePath = DriverDir() + "/ZUNTAR_J.DLL";
    HMODULE module = LoadLibraryW(WindowsPath(modulePath).c_str());
    if (!module) {
        return Fail("cannot load " + modulePath);
    }
    auto encode = reinterpret_cast<PFN_JPEG_ENCODEBANDS>(GetProcAddress(module, "Jpeg_EncodeBands"));
    if (!encode) {
        FreeLibrary(module);
        return Fail("Jpeg_EncodeBands not found in " + modulePath);
    }
    outfile::OutputFile out;
    if (std::string error = out.Open(args[1], outfile::kReadableMode, outfile::Ownership::User); !error.empty()) {
        FreeLibrary(module);
        return Fail(error);
    }
    BandReader reader(in.fd, pic, std::move(head));
    BandIo io{&reader, &out, {}};
    const JPEGBANDIO callbacks{&io, BandIo::ReadRows, BandIo::WriteBytes};
    JPEGENCDESC desc{};
    desc.nWidth = pic.width;
    desc.nHeight = pic.height;
    desc.lStride = static_cast<LONG>(reader.RowBytes());
    desc.wBitCount = static_cast<WORD>(pic.channels * 8);
    desc.byQuality = static_cast<BYTE>(quality);
    desc.bySampling = kDefaultSampling;
    desc.byBlueFirst = 0;  // R, G, B
    const WORD status = encode(&desc, &callbacks);
    FreeLibrary(module);
    if (status != 0) {
        out.Discard();
        if (!reader.Error().empty()) {
            return Fail(args[0] + ": " + reader.Error());
        }
        if (!io.writeError.empty()) {
            return Fail(io.writeError);
        }
        return Fail("the encoder failed with status " + StatusText(status));
    }
    if (std::string error = force ? out.Commit() : out.CommitNew(); !error.empty()) {
        return Fail(error);
    }
    std::printf("%s: %ux%u %s, quality %d, %zu bytes\n", args[1].c_str(), pic.width, pic.height,
                pic.channels == 1 ? "gray" : "colour", quality, static_cast<size_t>(desc.cbOutput));
    return 0;
}

}  // namespace zuntar
