#include "drender/tests/draw/draw_test_kit.h"

#include "pxl/pxl_reader.h"

namespace drawtest {

TestPath::TestPath(std::vector<Record> records)
{
    for (const Record& r : records) {
        flags_.push_back(r.flags);
        std::vector<POINTFIX> fix;
        for (const auto& [x, y] : r.points) {
            fix.push_back(POINTFIX{x * 16, y * 16});
        }
        points_.push_back(std::move(fix));
    }
}

PathSource TestPath::Source()
{
    return PathSource{[this] { at_ = 0; },
                      [this](PATHDATA* pd) {
                          if (at_ >= flags_.size()) {
                              *pd = PATHDATA{};
                              return FALSE;
                          }
                          pd->flags = flags_[at_];
                          pd->count = static_cast<ULONG>(points_[at_].size());
                          pd->pptfx = points_[at_].data();
                          ++at_;
                          return at_ < flags_.size() ? TRUE : FALSE;
                      }};
}

std::string CheckOperators(const std::string& bytes, const std::vector<std::string>& names)
{
    pxl::Stream s;
    const pxl::Result r = pxl::ParseOperators(bytes, s);
    if (!r.ok) {
        return "the reader refused the bytes: " + r.error;
    }
    if (s.Names() != names) {
        return "operators:\n" + pxl::Listing(s);
    }
    return "";
}

SURFOBJ SurfaceOf(PDEV* pdev)
{
    SURFOBJ so{};
    so.dhpdev = reinterpret_cast<DHPDEV>(pdev);
    so.iType = STYPE_DEVICE;
    return so;
}

}  // namespace drawtest
