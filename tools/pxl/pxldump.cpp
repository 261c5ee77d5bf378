// pxldump FILE: a readable listing of a PCL XL job (PJL text, then each operator with its
// attributes). The data of user streams (ReadStream) is decoded too.
#include <cstdio>

#include "outfile/input_file.h"
#include "pxl/pxl_reader.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: pxldump FILE\n");
        return 2;
    }
    std::string bytes;
    if (const infile::ReadResult r = infile::ReadWholeFile(argv[1], {.usersOwn = false}, bytes);
        r.refusal != infile::Refusal::None) {
        std::fprintf(stderr, "pxldump: cannot read %s: %s\n", argv[1], r.problem.c_str());
        return 1;
    }
    pxl::Job job;
    pxl::Result r = pxl::ParseJob(bytes, job);
    std::fputs(pxl::Listing(job).c_str(), stdout);
    for (const pxl::Operator* op : job.stream.All("ReadStream")) {
        if (op->data.empty() || op->data[0] != ')') {
            continue;
        }
        pxl::Stream inner;
        pxl::Result ir = pxl::ParseStream(op->data, inner);
        std::printf("user stream data at %08zx:\n%s", op->offset, pxl::Listing(inner).c_str());
        if (!ir.ok) {
            std::fprintf(stderr, "pxldump: user stream at %08zx: %s\n", op->offset, ir.error.c_str());
            r.ok = false;
        }
    }
    if (!r.ok) {
        std::fprintf(stderr, "pxldump: %s\n", r.error.c_str());
        return 1;
    }
    return 0;
}
