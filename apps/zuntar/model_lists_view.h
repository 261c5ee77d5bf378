// zuntar model show --lists: the model record, option lists and device options that the driver
// builds from a model file.
#pragma once

#include <string>

#include "common/model/vpd_reader.h"

namespace zuntar {

// Without `list`: the record's facts and a line per list. With `list` (a section name such as
// "PaperSize", "DeviceOption", "MediaListSet" or "XLFontSubList"): that list's rows. `driverDir`
// is where ZUNTAR_F.DLL is looked for. Exit status.
int ShowModelLists(VPDFILE* vf, const std::string& list, const std::string& driverDir);

}  // namespace zuntar
