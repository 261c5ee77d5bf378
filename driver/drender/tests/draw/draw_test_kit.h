// Paths for the drawing tests: records of device points (kept as GDI's 28.4 fixed point) handed
// to the path walker the way PATHOBJ_bEnum hands them out, and a check of written bytes.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "drender/draw/path_out.h"
#include "drender/tests/xl_test_kit.h"

namespace drawtest {

struct Record {
    FLONG flags;
    std::vector<std::pair<LONG, LONG>> points;  // device units
};

class TestPath {
public:
    explicit TestPath(std::vector<Record> records);
    PathSource Source();

private:
    std::vector<FLONG> flags_;
    std::vector<std::vector<POINTFIX>> points_;
    size_t at_ = 0;
};

// The bytes parse as exactly these operators with the independent reader; a failure message
// otherwise (empty when they do).
std::string CheckOperators(const std::string& bytes, const std::vector<std::string>& names);

// A surface whose device is the PDEV, as GDI hands it to a drawing entry.
SURFOBJ SurfaceOf(PDEV* pdev);

}  // namespace drawtest
