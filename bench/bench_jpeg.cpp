// JPEG encoder throughput: ZUNTAR_J's Jpeg_EncodeStart against libjpeg-turbo's compressor
// (baseline, integer DCT, standard tables, same quality and chroma sampling) on the same pictures:
// the renderer's measuring and encoding call (BM_Zuntar) and one encoding call alone
// (BM_ZuntarOneCall), on 24-bit (colour) and 8-bit (gray) pixels, and the same on 16-bit (5-5-5)
// and 32-bit pixels (BM_ZuntarPixels*, against BM_LibjpegPixels on the same pixels). Then the whole command: `zuntar jpeg` against libjpeg-turbo's `cjpeg` on
// the same PPM or PGM file (BM_CommandZuntar, BM_CommandCjpeg), each run a new process, with its
// peak resident memory. Reports megapixels per second and the output size, and at the end the
// ratios of each zuntar run to the libjpeg-turbo run of the same picture and quality.
// On a busy machine run it as
//   bench_jpeg --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
// so that both encoders see the same load; the ratios then use the medians.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <jpeglib.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ljpeg/exports.h"

namespace {

// The driver's default chroma sampling: 2 x 2. The quality is an argument of each run (75 or 95).
constexpr BYTE kSampling = 0;

// A photograph-like picture (smooth shading, edges, fine texture), top-down R, G, B or gray.
struct Picture {
    uint32_t width, height;
    int channels;
    std::vector<uint8_t> samples;
};

Picture MakePicture(uint32_t width, uint32_t height, int channels)
{
    Picture p{width, height, channels, std::vector<uint8_t>(size_t(width) * height * channels)};
    uint32_t state = 12345;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                state = state * 1664525u + 1013904223u;
                double fx = double(x) / width, fy = double(y) / height;
                double v = 128 + 90 * std::sin(6.0 * fx + 2.0 * c) * std::cos(4.0 * fy - c) +
                           20 * std::sin(0.35 * x + 0.21 * y);
                if (((x / 97) + (y / 61) + c) % 4 == 0) {
                    v = 0.6 * v + 60;
                }
                int s = static_cast<int>(v) + static_cast<int>((state >> 24) % 7) - 3;
                p.samples[(size_t(y) * width + x) * channels + c] = static_cast<uint8_t>(s < 0 ? 0 : s > 255 ? 255 : s);
            }
        }
    }
    return p;
}

// The pixel block the renderer hands over: bottom-up, rows padded to 4 bytes, gray or blue first:
// B, G, R (24 bits), B, G, R, unused (32 bits) or 5-5-5 with blue in the low bits (16 bits).
std::vector<uint8_t> PackBottomUp(const Picture& p, uint64_t* rowBytes, int bits = 0)
{
    if (bits == 0) {
        bits = p.channels == 1 ? 8 : 24;
    }
    *rowBytes = (uint64_t(p.width) * bits + 31) / 32 * 4;
    std::vector<uint8_t> out(*rowBytes * p.height);
    for (uint32_t y = 0; y < p.height; ++y) {
        uint8_t* row = out.data() + (p.height - 1 - y) * *rowBytes;
        const uint8_t* src = p.samples.data() + size_t(y) * p.width * p.channels;
        for (uint32_t x = 0; x < p.width; ++x) {
            if (p.channels == 1) {
                row[x] = src[x];
            } else if (bits == 16) {
                const unsigned v = (src[3 * x] >> 3) << 10 | (src[3 * x + 1] >> 3) << 5 | src[3 * x + 2] >> 3;
                row[2 * x] = static_cast<uint8_t>(v);
                row[2 * x + 1] = static_cast<uint8_t>(v >> 8);
            } else {
                const int size = bits / 8;
                row[size * x] = src[3 * x + 2];
                row[size * x + 1] = src[3 * x + 1];
                row[size * x + 2] = src[3 * x];
                if (size == 4) {
                    row[size * x + 3] = 0;
                }
            }
        }
    }
    return out;
}

// The picture of a run: range(0) megapixels (1 or 16), range(1) channels.
const Picture& PictureFor(const benchmark::State& state)
{
    static std::map<std::pair<int, int>, Picture> cache;
    auto key = std::make_pair(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    auto it = cache.find(key);
    if (it == cache.end()) {
        const uint32_t side = key.first == 16 ? 4096 : 1024;
        it = cache.emplace(key, MakePicture(side, side, key.second)).first;
    }
    return it->second;
}

void SetCounters(benchmark::State& state, const Picture& p, size_t bytes)
{
    state.counters["MP/s"] =
        benchmark::Counter(double(p.width) * p.height / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytes"] = double(bytes);
}

// The descriptor the renderer hands over for the picture at a quality, over its pixel block (packed
// into `pixels`).
JPEGENCDESC DescFor(const Picture& p, int quality, std::vector<uint8_t>* pixels, int bits = 0)
{
    uint64_t rowBytes = 0;
    *pixels = PackBottomUp(p, &rowBytes, bits);
    JPEGENCDESC d{};
    d.pPixels = pixels->data();
    d.cbPixels = static_cast<DWORD>(pixels->size());
    d.nWidth = p.width;
    d.nHeight = p.height;
    d.lStride = -static_cast<LONG>(rowBytes);
    d.wBitCount = static_cast<WORD>(bits ? bits : p.channels == 1 ? 8 : 24);
    d.byQuality = static_cast<BYTE>(quality);
    d.bySampling = kSampling;
    d.byBlueFirst = 1;
    return d;
}

// One call of the encoder; false, with the run stopped on an error, when it fails.
bool Encode(benchmark::State& state, JPEGENCDESC* d, WORD mode)
{
    if (Jpeg_EncodeStart(d, mode) != 0) {
        state.SkipWithError(mode == JPEG_MODE_MEASURE ? "measuring call failed" : "encoding call failed");
        return false;
    }
    return true;
}

// The pixel size of a run: range(3) for the runs of other pixel sizes (16 or 32 bits), else 0 (8
// or 24 bits).
template <bool kPixelSizes>
int BitsOf(const benchmark::State& state)
{
    return kPixelSizes ? static_cast<int>(state.range(3)) : 0;
}

// The renderer's use: a measuring call, a buffer of that size, an encoding call.
template <bool kPixelSizes>
void BM_Zuntar(benchmark::State& state)
{
    const Picture& p = PictureFor(state);
    std::vector<uint8_t> pixels;
    const JPEGENCDESC base = DescFor(p, static_cast<int>(state.range(2)), &pixels, BitsOf<kPixelSizes>(state));
    size_t size = 0;
    for (auto _ : state) {
        JPEGENCDESC d = base;
        if (!Encode(state, &d, JPEG_MODE_MEASURE)) {
            break;
        }
        std::vector<uint8_t> out(d.cbOutput);
        d.pOutput = out.data();
        if (!Encode(state, &d, JPEG_MODE_ENCODE)) {
            break;
        }
        size = d.cbOutput;
        benchmark::DoNotOptimize(out.data());
    }
    SetCounters(state, p, size);
}

// One call alone (the encoding pass into a buffer known to be large enough).
template <bool kPixelSizes>
void BM_ZuntarOneCall(benchmark::State& state)
{
    const Picture& p = PictureFor(state);
    std::vector<uint8_t> pixels;
    const JPEGENCDESC base = DescFor(p, static_cast<int>(state.range(2)), &pixels, BitsOf<kPixelSizes>(state));
    std::vector<uint8_t> out(pixels.size() * 2 + 4096);
    size_t size = 0;
    for (auto _ : state) {
        JPEGENCDESC d = base;
        d.pOutput = out.data();
        d.cbOutput = static_cast<DWORD>(out.size());
        if (!Encode(state, &d, JPEG_MODE_ENCODE)) {
            break;
        }
        size = d.cbOutput;
        benchmark::DoNotOptimize(out.data());
    }
    SetCounters(state, p, size);
}

// What libjpeg-turbo reads for a run: the picture's R, G, B or gray rows; for 32-bit runs the
// same B, G, R, unused pixels ours gets (top-down); for 16-bit runs the 5-5-5 pixels widened back
// to R, G, B as ours widens them (each field times 8), since libjpeg-turbo reads no 5-5-5.
struct LibjpegInput {
    std::vector<uint8_t> samples;
    int components;
    J_COLOR_SPACE space;
};

const LibjpegInput& LibjpegInputFor(const benchmark::State& state, int bits)
{
    static std::map<std::pair<std::pair<int, int>, int>, LibjpegInput> cache;
    const Picture& p = PictureFor(state);
    auto key = std::make_pair(std::make_pair(static_cast<int>(state.range(0)), p.channels), bits);
    auto it = cache.find(key);
    if (it != cache.end()) {
        return it->second;
    }
    LibjpegInput in{p.samples, p.channels, p.channels == 1 ? JCS_GRAYSCALE : JCS_RGB};
    if (bits == 32) {
        in.samples.resize(size_t(p.width) * p.height * 4);
        for (size_t i = 0; i < size_t(p.width) * p.height; ++i) {
            in.samples[4 * i] = p.samples[3 * i + 2];
            in.samples[4 * i + 1] = p.samples[3 * i + 1];
            in.samples[4 * i + 2] = p.samples[3 * i];
            in.samples[4 * i + 3] = 0;
        }
        in.components = 4;
        in.space = JCS_EXT_BGRX;
    } else if (bits == 16) {
        for (uint8_t& v : in.samples) {
            v = static_cast<uint8_t>(v & 0xF8);
        }
    }
    return cache.emplace(key, std::move(in)).first->second;
}

// libjpeg-turbo: baseline, integer DCT, standard Huffman tables, same quality and sampling.
template <bool kPixelSizes>
void BM_Libjpeg(benchmark::State& state)
{
    const Picture& p = PictureFor(state);
    const LibjpegInput& in = LibjpegInputFor(state, BitsOf<kPixelSizes>(state));
    std::vector<uint8_t> out(in.samples.size() * 2 + 4096);
    size_t size = 0;
    for (auto _ : state) {
        jpeg_compress_struct cinfo;
        jpeg_error_mgr jerr;
        cinfo.err = jpeg_std_error(&jerr);
        jpeg_create_compress(&cinfo);
        unsigned char* buffer = out.data();
        unsigned long length = out.size();
        jpeg_mem_dest(&cinfo, &buffer, &length);
        cinfo.image_width = p.width;
        cinfo.image_height = p.height;
        cinfo.input_components = in.components;
        cinfo.in_color_space = in.space;
        jpeg_set_defaults(&cinfo);
        jpeg_set_quality(&cinfo, static_cast<int>(state.range(2)), TRUE);
        cinfo.dct_method = JDCT_ISLOW;
        cinfo.optimize_coding = FALSE;
        if (p.channels == 3) {
            cinfo.comp_info[0].h_samp_factor = 2;  // 2 x 2, the driver's default
            cinfo.comp_info[0].v_samp_factor = 2;
        }
        jpeg_start_compress(&cinfo, TRUE);
        const size_t stride = size_t(p.width) * in.components;
        while (cinfo.next_scanline < cinfo.image_height) {
            JSAMPROW rows[16];
            JDIMENSION n = 0;
            for (; n < 16 && cinfo.next_scanline + n < cinfo.image_height; ++n) {
                rows[n] = const_cast<uint8_t*>(in.samples.data()) + (cinfo.next_scanline + n) * stride;
            }
            jpeg_write_scanlines(&cinfo, rows, n);
        }
        jpeg_finish_compress(&cinfo);
        size = length;
        if (buffer != out.data()) {
            std::free(buffer);  // libjpeg-turbo grew the buffer itself
        }
        jpeg_destroy_compress(&cinfo);
    }
    SetCounters(state, p, size);
}

// The commands' temporary folder (also their state folder), removed at the end.
std::string g_commandDir;

// The picture of a run as a binary PPM (colour) or PGM (gray) file of maximum value 255, written
// once into a temporary folder, which also serves as the commands' state folder.
const std::string& PnmFileFor(const benchmark::State& state)
{
    static std::map<std::pair<int, int>, std::string> files;
    if (g_commandDir.empty()) {
        char pattern[] = "/tmp/bench_jpeg_XXXXXX";
        if (mkdtemp(pattern)) {
            g_commandDir = pattern;
            setenv("ZUNTAR_STATE_DIR", pattern, 1);
        }
    }
    auto key = std::make_pair(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    auto it = files.find(key);
    if (it == files.end()) {
        const Picture& p = PictureFor(state);
        // No folder, no file: the commands then fail on a missing input.
        const std::string path = g_commandDir.empty() ? std::string()
                                                      : g_commandDir + "/" + std::to_string(key.first) + "mp" +
                                                            (p.channels == 1 ? ".pgm" : ".ppm");
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (f) {
            std::fprintf(f, "P%c\n%u %u\n255\n", p.channels == 1 ? '5' : '6', p.width, p.height);
            std::fwrite(p.samples.data(), 1, p.samples.size(), f);
            std::fclose(f);
        }
        it = files.emplace(key, path).first;
    }
    return it->second;
}

// The peak resident memory of a process in bytes (VmHWM), 0 when it cannot be read.
double PeakResident(pid_t pid)
{
    std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    double kib = 0;
    char line[256];
    while (f && std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) {
            kib = std::atof(line + 6);
        }
    }
    if (f) {
        std::fclose(f);
    }
    return kib * 1024.0;
}

// Runs a program to its end with its output discarded: false unless it exits with 0. Its time
// from its start to its end in seconds, and its peak resident memory in bytes, read as it is about
// to exit (the child is traced for that one stop only: the rusage of a child started from this
// large process would count this process's memory too).
bool RunProgram(const std::vector<std::string>& args, double* seconds, double* peakBytes)
{
    std::vector<char*> argv;
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        return false;
    }
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        execv(argv[0], argv.data());  // stops with SIGTRAP once the program is loaded
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) {
        return false;
    }
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL));
    const auto start = std::chrono::steady_clock::now();
    ptrace(PTRACE_CONT, pid, nullptr, nullptr);
    *peakBytes = 0;
    while (waitpid(pid, &status, 0) == pid) {
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            break;
        }
        int signal = 0;
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            *peakBytes = PeakResident(pid);
        } else if (WIFSTOPPED(status)) {
            signal = WSTOPSIG(status);  // passed on
        }
        ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<intptr_t>(signal)));
    }
    *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The whole command on the run's file: `command(in, out, quality)` gives the program's arguments.
template <class Command>
void RunCommand(benchmark::State& state, const char* tag, Command&& command)
{
    const std::string& in = PnmFileFor(state);
    const std::string out = in + "." + tag + ".jpg";
    const std::vector<std::string> args = command(in, out, std::to_string(state.range(2)));
    double peak = 0;
    for (auto _ : state) {
        double seconds = 0, bytes = 0;
        if (!RunProgram(args, &seconds, &bytes)) {
            state.SkipWithError((args[0] + " failed").c_str());
            break;
        }
        state.SetIterationTime(seconds);
        peak = std::max(peak, bytes);
    }
    struct stat st {};
    SetCounters(state, PictureFor(state), stat(out.c_str(), &st) == 0 ? size_t(st.st_size) : 0);
    state.counters["peak_MB"] = peak / 1e6;
}

void BM_CommandZuntar(benchmark::State& state)
{
    RunCommand(state, "zuntar", [](const std::string& in, const std::string& out, const std::string& q) {
        return std::vector<std::string>{ZUNTAR_EXE, "--driver-dir", ZUNTAR_DRIVER_DIR, "jpeg", in, out, q, "--force"};
    });
}

// cjpeg's defaults are the same baseline coding: integer DCT, standard tables, 2 x 2 chroma.
void BM_CommandCjpeg(benchmark::State& state)
{
    RunCommand(state, "cjpeg", [](const std::string& in, const std::string& out, const std::string& q) {
        return std::vector<std::string>{CJPEG_EXE, "-quality", q, "-outfile", out, in};
    });
}

// Arguments: megapixels (1 or 16), channels (1 gray, 3 colour), quality (75 or 95).
void Pictures(benchmark::internal::Benchmark* b)
{
    for (int mp : {1, 16}) {
        for (int ch : {1, 3}) {
            for (int q : {75, 95}) {
                b->Args({mp, ch, q});
            }
        }
    }
    b->ArgNames({"MP", "ch", "q"})->Unit(benchmark::kMillisecond);
}

// Calls in this process are timed by the processor time they take (single-threaded, so on a busy
// machine time spent waiting for a processor does not count); commands by the time to their end.
void Sizes(benchmark::internal::Benchmark* b) { Pictures(b); }
// Colour pictures in the other pixel sizes: 16 bits (5-5-5) and 32 bits; the fourth argument.
void PixelSizes(benchmark::internal::Benchmark* b)
{
    for (int mp : {1, 16}) {
        for (int q : {75, 95}) {
            for (int bits : {16, 32}) {
                b->Args({mp, 3, q, bits});
            }
        }
    }
    b->ArgNames({"MP", "ch", "q", "bits"})->Unit(benchmark::kMillisecond);
}
void Commands(benchmark::internal::Benchmark* b) { Pictures(b->UseManualTime()); }

BENCHMARK(BM_Zuntar<false>)->Name("BM_Zuntar")->Apply(Sizes);
BENCHMARK(BM_ZuntarOneCall<false>)->Name("BM_ZuntarOneCall")->Apply(Sizes);
BENCHMARK(BM_Libjpeg<false>)->Name("BM_Libjpeg")->Apply(Sizes);
BENCHMARK(BM_Zuntar<true>)->Name("BM_ZuntarPixels")->Apply(PixelSizes);
BENCHMARK(BM_ZuntarOneCall<true>)->Name("BM_ZuntarPixelsOneCall")->Apply(PixelSizes);
BENCHMARK(BM_Libjpeg<true>)->Name("BM_LibjpegPixels")->Apply(PixelSizes);
BENCHMARK(BM_CommandZuntar)->Apply(Commands);
BENCHMARK(BM_CommandCjpeg)->Apply(Commands);

// Prints the usual table, then the throughput and size of each zuntar run against the matching
// libjpeg-turbo run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            // With repetitions only the medians count.
            const bool repeated = r.repetitions > 1;
            if (r.error_occurred || (repeated && r.run_type == Run::RT_Iteration) ||
                (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median")) {
                continue;
            }
            auto mp = r.counters.find("MP/s");
            auto bytes = r.counters.find("bytes");
            auto peak = r.counters.find("peak_MB");
            if (mp != r.counters.end() && bytes != r.counters.end()) {
                results_[r.benchmark_name()] = {mp->second.value, bytes->second.value,
                                                peak != r.counters.end() ? peak->second.value : 0.0};
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Speed is zuntar's throughput over libjpeg-turbo's (above 1: zuntar is faster); for the
    // commands also the time and the peak memory of `zuntar jpeg` over those of `cjpeg`.
    void PrintRatios() const
    {
        std::printf("\n%-48s %10s %10s %8s %12s %10s %10s\n", "zuntar run", "MP/s", "libjpeg", "speed", "size ratio",
                    "time ratio", "peak ratio");
        for (const auto& [name, value] : results_) {
            const bool command = name.rfind("BM_CommandZuntar", 0) == 0;
            if (name.rfind("BM_Zuntar", 0) != 0 && !command) {
                continue;
            }
            const bool pixels = name.rfind("BM_ZuntarPixels", 0) == 0;
            std::string other = (command  ? "BM_CommandCjpeg"
                                 : pixels ? "BM_LibjpegPixels"
                                          : "BM_Libjpeg") +
                                name.substr(name.find('/'));
            auto it = results_.find(other);
            if (it == results_.end()) {
                continue;
            }
            const Result& peer = it->second;
            std::printf("%-48s %10.1f %10.1f %7.2fx %11.4f", name.c_str(), value.mps, peer.mps, value.mps / peer.mps,
                        value.bytes / peer.bytes);
            if (command) {
                std::printf(" %9.2fx %9.2fx (%.1f MB, cjpeg %.1f MB)", peer.mps / value.mps, value.peak / peer.peak,
                            value.peak, peer.peak);
            }
            std::printf("\n");
        }
    }

private:
    struct Result {
        double mps, bytes, peak;
    };
    std::map<std::string, Result> results_;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    if (!g_commandDir.empty()) {
        std::filesystem::remove_all(g_commandDir);
    }
    return 0;
}
