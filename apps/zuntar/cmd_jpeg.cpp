// zuntar jpeg IN.ppm|IN.pgm OUT.jpg [QUALITY]: compresses a picture through ZUNTAR_J.DLL's export,
// measuring first and encoding into a buffer of exactly that size, as the renderer does.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "ljpeg/exports.h"
#include "zuntar/cli.h"

namespace zuntar {
namespace {

// The driver's defaults: quality 95, 2 x 2 chroma sampling.
constexpr int kDefaultQuality = 95;
constexpr BYTE kDefaultSampling = 0;

struct Netpbm {
    uint32_t width = 0, height = 0;
    int channels = 0;              // 1 (P5) or 3 (P6)
    std::vector<uint8_t> samples;  // top-down, 8 bits per sample
};

// Reads the next header number, skipping white space and comments.
bool ReadNumber(const std::string& data, size_t& pos, uint64_t& value)
{
    while (pos < data.size()) {
        if (data[pos] == '#') {
            while (pos < data.size() && data[pos] != '\n') {
                ++pos;
            }
        } else if (std::isspace(static_cast<unsigned char>(data[pos]))) {
            ++pos;
        } else {
            break;
        }
    }
    if (pos >= data.size() || !std::isdigit(static_cast<unsigned char>(data[pos]))) {
        return false;
    }
    value = 0;
    while (pos < data.size() && std::isdigit(static_cast<unsigned char>(data[pos]))) {
        value = value * 10 + static_cast<uint64_t>(data[pos++] - '0');
        if (value > 0xFFFFFFFFull) {
            return false;
        }
    }
    return true;
}

// Binary PGM (P5) or PPM (P6), any maximum value up to 65535 (scaled to 8 bits).
std::string ParseNetpbm(const std::string& data, Netpbm* pic)
{
    if (data.size() < 2 || data[0] != 'P' || (data[1] != '5' && data[1] != '6')) {
        return "not a binary PGM (P5) or PPM (P6) file";
    }
    pic->channels = data[1] == '5' ? 1 : 3;
    size_t pos = 2;
    uint64_t w = 0, h = 0, maxval = 0;
    if (!ReadNumber(data, pos, w) || !ReadNumber(data, pos, h) || !ReadNumber(data, pos, maxval) ||
        pos >= data.size() || !std::isspace(static_cast<unsigned char>(data[pos]))) {
        return "bad header";
    }
    ++pos;  // the single white-space character before the samples
    if (w == 0 || h == 0 || maxval == 0 || maxval > 65535) {
        return "bad header (size or maximum value)";
    }
    const uint64_t bytesPerSample = maxval > 255 ? 2 : 1;
    const uint64_t count = w * h * static_cast<uint64_t>(pic->channels);
    if (count / w / h != static_cast<uint64_t>(pic->channels) || count > (data.size() - pos) / bytesPerSample) {
        return "file shorter than its header says";
    }
    pic->width = static_cast<uint32_t>(w);
    pic->height = static_cast<uint32_t>(h);
    pic->samples.resize(count);
    const auto* s = reinterpret_cast<const uint8_t*>(data.data() + pos);
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t v = bytesPerSample == 2 ? (uint64_t(s[2 * i]) << 8 | s[2 * i + 1]) : s[i];
        pic->samples[i] = static_cast<uint8_t>((v * 255 + maxval / 2) / maxval);
    }
    return {};
}

bool ReadWholeFile(const std::string& path, std::string* out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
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
    std::string data;
    if (!ReadWholeFile(args[0], &data)) {
        return Fail("cannot read " + args[0]);
    }
    Netpbm pic;
    if (std::string error = ParseNetpbm(data, &pic); !error.empty()) {
        return Fail(args[0] + ": " + error);
    }

    // The renderer's pixel block: bottom-up rows padded to 4 bytes, gray or B, G, R.
    const WORD bitCount = pic.channels == 1 ? 8 : 24;
    const uint64_t rowBytes = (uint64_t(pic.width) * bitCount + 31) / 32 * 4;
    if (rowBytes * pic.height > 0xFFFFFFFFull) {
        return Fail(args[0] + ": picture too large");
    }
    std::vector<uint8_t> pixels(rowBytes * pic.height, 0);
    for (uint32_t y = 0; y < pic.height; ++y) {
        uint8_t* row = pixels.data() + (pic.height - 1 - y) * rowBytes;
        const uint8_t* src = pic.samples.data() + uint64_t(y) * pic.width * pic.channels;
        for (uint32_t x = 0; x < pic.width; ++x) {
            if (pic.channels == 1) {
                row[x] = src[x];
            } else {
                row[3 * x] = src[3 * x + 2];
                row[3 * x + 1] = src[3 * x + 1];
                row[3 * x + 2] = src[3 * x];
            }
        }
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
    desc.pPixels = pixels.data();
    desc.cbPixels = static_cast<DWORD>(pixels.size());
    desc.nWidth = pic.width;
    desc.nHeight = pic.height;
    desc.lStride = -static_cast<LONG>(rowBytes);
    desc.wBitCount = bitCount;
    desc.byQuality = static_cast<BYTE>(quality);
    desc.bySampling = kDefaultSampling;
    desc.byBlueFirst = 1;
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
