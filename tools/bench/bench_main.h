// The main of a benchmark program whose code uses the platform's state: a fresh temporary state
// folder for the run, removed afterwards.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platctl/control.h"

inline int RunBenchmarksWithTempState(int argc, char** argv)
{
    char dir[] = "/tmp/zuntar-bench-XXXXXX";
    if (!mkdtemp(dir) || !ZPlat_SetStateDir(dir)) {
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const std::string remove = std::string("rm -rf ") + dir;
    return std::system(remove.c_str()) == 0 ? 0 : 1;
}
