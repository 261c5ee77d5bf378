#include "zuntar/print/job_sheets.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "outfile/input_file.h"

namespace zuntar::print {
namespace {

// Protocol numbers: data-type tags, attribute tags and the operators and attributes counted.
constexpr unsigned char kFirstScalar = 0xC0, kLastScalar = 0xC5;
constexpr unsigned char kFirstArray = 0xC8, kLastArray = 0xCD;
constexpr unsigned char kFirstXy = 0xD0, kLastXy = 0xD5;
constexpr unsigned char kFirstBox = 0xE0, kLastBox = 0xE5;
constexpr unsigned char kAttrUByte = 0xF8, kAttrUInt16 = 0xF9;
constexpr unsigned char kDataLength = 0xFA, kDataLengthByte = 0xFB;
constexpr unsigned char kUByte = 0xC0, kUInt16 = 0xC1;
constexpr unsigned char kFirstOperator = 0x41, kLastOperator = 0xBF;
constexpr unsigned char kBeginPage = 0x43, kEndPage = 0x44, kEscape = 0x1B;
constexpr unsigned kMediaSize = 37, kMediaSource = 38, kMediaType = 39, kCustomMediaSize = 47,
                   kCustomMediaSizeUnits = 48, kPageCopies = 49, kSimplexPageMode = 52, kDuplexPageMode = 53;
// The longest value kept whole (a media type's name); longer arrays are counted and stepped over.
constexpr size_t kValueKept = 256;

size_t ElementSize(unsigned char tag)
{
    static constexpr size_t kSizes[] = {1, 2, 4, 2, 4, 4, 1, 1};
    return kSizes[(tag & 0x0F) % 8];  // arrays (0xC8 - 0xCD) as their scalars
}

bool IsSpace(unsigned char c) { return c == 0 || (c >= 0x09 && c <= 0x0D) || c == 0x20; }

unsigned long long LittleEndian(const std::string& b)
{
    unsigned long long v = 0;
    for (size_t i = b.size(); i-- > 0;) {
        v = (v << 8) | static_cast<unsigned char>(b[i]);
    }
    return v;
}

}  // namespace

void SheetCounter::Feed(const char* bytes, size_t size)
{
    for (size_t i = 0; i < size && part_ != Part::Failed; ++i) {
        if (part_ == Part::Skip) {
            // Embedded data: stepped over in one go.
            const size_t n = std::min(need_, size - i);
            need_ -= n;
            offset_ += n;
            i += n - 1;
            if (need_ == 0) {
                part_ = Part::Tag;
            }
            continue;
        }
        Byte(static_cast<unsigned char>(bytes[i]));
        ++offset_;
    }
}

void SheetCounter::Fail(const std::string& what)
{
    if (part_ != Part::Failed) {
        error_ = "offset " + std::to_string(offset_) + ": " + what;
        part_ = Part::Failed;
    }
}

void SheetCounter::Byte(unsigned char c)
{
    switch (part_) {
    case Part::Pjl:
        if (c == '\n') {
            PjlLine();
            line_.clear();
        } else if (line_.size() < kValueKept) {
            line_ += static_cast<char>(c);
        }
        return;
    case Part::StreamHeader:
        if (c == '\n') {
            part_ = Part::Tag;
        }
        return;
    case Part::Tag:
        Tag(c);
        return;
    case Part::Bytes:
        if (want_ != Want::Value || bytes_.size() < kValueKept) {
            bytes_ += static_cast<char>(c);
        }
        if (--need_ == 0) {
            part_ = Part::Tag;
            Collected();
        }
        return;
    case Part::Skip:
    case Part::Failed:
        return;
    }
}

void SheetCounter::PjlLine()
{
    std::string line = line_;
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    // A UEL may open the line.
    const size_t pjl = line.find("@PJL");
    if (pjl == std::string::npos) {
        return;
    }
    line.erase(0, pjl);
    const std::string qty = "@PJL SET QTY=";
    if (line.compare(0, qty.size(), qty) == 0) {
        const unsigned long long n = std::strtoull(line.c_str() + qty.size(), nullptr, 10);
        collated_ = n > 0 ? n : 1;
    } else if (line == "@PJL SET DUPLEX=ON" || line == "@PJL SET DUPLEX=OFF") {
        duplex_ = line == "@PJL SET DUPLEX=ON";
    } else if (line.rfind("@PJL ENTER LANGUAGE", 0) == 0 && line.find("PCLXL") != std::string::npos) {
        part_ = Part::StreamHeader;
    }
}

void SheetCounter::Tag(unsigned char c)
{
    const auto collect = [&](Want want, size_t n) {
        want_ = want;
        bytes_.clear();
        need_ = n;
        part_ = Part::Bytes;
    };
    if (IsSpace(c)) {
        return;
    }
    if (c == kEscape) {
        // The UEL that ends the stream: PJL again.
        part_ = Part::Pjl;
        line_.assign(1, static_cast<char>(c));
        return;
    }
    if (c >= kFirstScalar && c <= kLastScalar) {
        value_.assign(1, static_cast<char>(c));
        collect(Want::Value, ElementSize(c));
    } else if (c >= kFirstXy && c <= kLastXy) {
        value_.assign(1, static_cast<char>(c));
        collect(Want::Value, 2 * ElementSize(c));
    } else if (c >= kFirstBox && c <= kLastBox) {
        value_.assign(1, static_cast<char>(c));
        collect(Want::Value, 4 * ElementSize(c));
    } else if (c >= kFirstArray && c <= kLastArray) {
        value_.assign(1, static_cast<char>(c));
        arrayElement_ = ElementSize(c);
        collect(Want::ArrayType, 1);
    } else if (c == kAttrUByte || c == kAttrUInt16) {
        collect(Want::AttributeId, c == kAttrUByte ? 1 : 2);
    } else if (c == kDataLength || c == kDataLengthByte) {
        collect(Want::DataLength, c == kDataLength ? 4 : 1);
    } else if (c >= kFirstOperator && c <= kLastOperator) {
        Operator(c);
    } else {
        Fail("byte " + std::to_string(c) + " is not one of the stream's");
    }
}

void SheetCounter::Collected()
{
    switch (want_) {
    case Want::Value:
        value_ += bytes_;
        break;
    case Want::ArrayType: {
        // The array's length: its type (ubyte or uint16), then its value.
        const auto type = static_cast<unsigned char>(bytes_[0]);
        if (type != kUByte && type != kUInt16) {
            Fail("an array's length is neither a ubyte nor a uint16");
            return;
        }
        want_ = Want::ArrayLength;
        need_ = type == kUByte ? 1 : 2;
        bytes_.clear();
        part_ = Part::Bytes;
        return;
    }
    case Want::ArrayLength:
        if (const size_t n = static_cast<size_t>(LittleEndian(bytes_)) * arrayElement_; n > 0) {
            want_ = Want::Value;
            bytes_.clear();
            need_ = n;
            part_ = Part::Bytes;
            return;
        }
        break;
    case Want::AttributeId:
        attributes_[static_cast<unsigned>(LittleEndian(bytes_))] = value_;
        value_.clear();
        break;
    case Want::DataLength:
        need_ = static_cast<size_t>(LittleEndian(bytes_));
        if (need_ > 0) {
            part_ = Part::Skip;
        }
        break;
    case Want::None:
        break;
    }
    want_ = Want::None;
}

void SheetCounter::Operator(unsigned char code)
{
    const auto value = [&](unsigned id) {
        const auto it = attributes_.find(id);
        return it == attributes_.end() ? std::string() : it->second;
    };
    if (code == kBeginPage) {
        if (attributes_.count(kMediaSource)) {
            source_ = value(kMediaSource);
        }
        if (attributes_.count(kMediaType)) {
            type_ = value(kMediaType);
        }
        if (attributes_.count(kSimplexPageMode)) {
            duplex_ = false;
        } else if (attributes_.count(kDuplexPageMode)) {
            duplex_ = true;
        }
        const std::string paper =
            source_ + '|' + value(kMediaSize) + value(kCustomMediaSize) + value(kCustomMediaSizeUnits) + '|' + type_;
        faceStartsSheet_ = !(duplex_ && frontOpen_ && paper == frontPaper_);
        frontOpen_ = duplex_ && faceStartsSheet_;
        frontPaper_ = paper;
        faceOpen_ = true;
    } else if (code == kEndPage && faceOpen_) {
        const std::string copies = value(kPageCopies);
        const unsigned long long n = copies.size() > 1 ? LittleEndian(copies.substr(1)) : 1;
        if (faceStartsSheet_) {
            sheets_ += n;
        }
        faceOpen_ = false;
    }
    attributes_.clear();
    value_.clear();
}

bool SheetCounter::Finish(unsigned long long& sheets, std::string& error) const
{
    if (part_ == Part::Failed) {
        error = error_;
        return false;
    }
    if (part_ == Part::Bytes || part_ == Part::Skip || faceOpen_) {
        error = "the job ends inside its stream";
        return false;
    }
    sheets = sheets_ * collated_;
    return true;
}

bool CountJobSheets(const std::string& path, unsigned long long& sheets, std::string& error)
{
    // Decided on by the reader before it is opened (the job file the spooler reported).
    struct stat st {};
    infile::ReadResult refused;
    const int fd = infile::OpenFile(path, {.usersOwn = false}, st, refused);
    if (fd < 0) {
        error = "cannot read " + path;
        return false;
    }
    SheetCounter counter;
    char buffer[65536];
    for (;;) {
        const ssize_t n = infile::ReadUpTo(fd, buffer, sizeof buffer);
        if (n < 0) {
            close(fd);
            error = "cannot read " + path + ": " + std::strerror(errno);
            return false;
        }
        if (n == 0) {
            break;
        }
        counter.Feed(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return counter.Finish(sheets, error);
}

}  // namespace zuntar::print
