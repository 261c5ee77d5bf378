// pxlrender JOB -o page-%d.png [--dpi N]: renders each page of a PCL XL job to a PNG file with the
// platform's raster engine, numbered from 1 in the order the printer gives them out: a page with
// PageCopies n gives n files, one after the other. Operators it does not draw are counted on stderr;
// a job the protocol does not allow is refused with the operator's offset.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "outfile/input_file.h"
#include "platctl/gdi_control.h"
#include "pxl/pxl_reader.h"
#include "pxl/pxl_render.h"

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: pxlrender JOB -o PATTERN (with one %%d for the page number) [--dpi N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string input, pattern;
    pxl::RenderOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-o" && i + 1 < argc) {
            pattern = argv[++i];
        } else if (a == "--dpi" && i + 1 < argc) {
            char* end = nullptr;
            options.dpi = std::strtod(argv[++i], &end);
            if (!end || *end || !(options.dpi >= 1 && options.dpi <= 4800)) {
                std::fprintf(stderr, "pxlrender: --dpi wants a number from 1 to 4800\n");
                return 2;
            }
        } else if (input.empty() && !a.empty() && a[0] != '-') {
            input = a;
        } else {
            return Usage();
        }
    }
    const size_t percent = pattern.find("%d");
    if (input.empty() || percent == std::string::npos || pattern.find('%', percent + 1) != std::string::npos) {
        return Usage();
    }
    std::string bytes;
    if (const infile::ReadResult r = infile::ReadWholeFile(input, {.usersOwn = false}, bytes);
        r.refusal != infile::Refusal::None) {
        std::fprintf(stderr, "pxlrender: cannot read %s: %s\n", input.c_str(), r.problem.c_str());
        return 1;
    }
    pxl::Job job;
    const pxl::Result parsed = pxl::ParseJob(bytes, job);
    if (!parsed.ok) {
        std::fprintf(stderr, "pxlrender: %s\n", parsed.error.c_str());
        return 1;
    }
    bool written = true;
    const pxl::RenderResult r = pxl::Render(job.stream, options, [&](int page, HDC dc) {
        const std::string path = pattern.substr(0, percent) + std::to_string(page + 1) + pattern.substr(percent + 2);
        if (!ZPlat_GdiSavePng(dc, path.c_str())) {
            std::fprintf(stderr, "pxlrender: cannot write %s\n", path.c_str());
            written = false;
        }
    });
    for (const auto& [name, count] : r.skipped) {
        std::fprintf(stderr, "pxlrender: skipped %d %s\n", count, name.c_str());
    }
    if (!r.ok) {
        std::fprintf(stderr, "pxlrender: %s\n", r.error.c_str());
        return 1;
    }
    std::fprintf(stderr, "pxlrender: %d page(s)\n", r.pages);
    return written ? 0 : 1;
}
