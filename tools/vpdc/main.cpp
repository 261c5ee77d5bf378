// vpdc: the model compiler's command line.
//
//   vpdc SOURCE OUTPUT [--depfile FILE]
//
// Compiles SOURCE (models/README.md) into OUTPUT. Problems are printed as "file:line: reason", one
// a line, and end with exit status 1; OUTPUT is then left as it was. With --depfile, writes a
// Makefile-style list of the source files read, for the build's dependency tracking.
#include <cstdio>
#include <string>
#include <vector>

#include "outfile/output_file.h"
#include "vpdc/vpdc.h"

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: vpdc SOURCE OUTPUT [--depfile FILE]\n");
    return 2;
}

std::string Escaped(const std::string& path)
{
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#' || c == '$') {
            out += c == '$' ? '$' : '\\';
        }
        out += c;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string depfile;
    std::vector<std::string> files;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--depfile" && i + 1 < args.size()) {
            depfile = args[++i];
        } else if (!args[i].empty() && args[i][0] == '-') {
            return Usage();
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.size() != 2) {
        return Usage();
    }
    vpdc::CompileResult r = vpdc::CompileFile(files[0]);
    for (const auto& d : r.errors) {
        std::fprintf(stderr, "%s\n", d.Text().c_str());
    }
    if (!r.ok()) {
        return 1;
    }
    // Model files are read by everyone who prints.
    std::string error = outfile::WriteWholeFile(
        files[1], std::string_view(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size()), 0644,
        outfile::Ownership::Any);
    if (!error.empty()) {
        std::fprintf(stderr, "vpdc: %s\n", error.c_str());
        return 1;
    }
    if (!depfile.empty()) {
        std::string text = Escaped(files[1]) + ":";
        for (const auto& in : r.inputs) {
            text += ' ';
            text += Escaped(in);
        }
        text += "\n";
        error = outfile::WriteWholeFile(depfile, text, outfile::kReadableMode, outfile::Ownership::Any);
        if (!error.empty()) {
            std::fprintf(stderr, "vpdc: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
