// PCL XL jobs come from other programs as well as from the driver: the stream reader must stay
// inside the bytes it is given whatever they hold, and a job it reads must list without harm.
#include <cstdint>
#include <string>
#include <string_view>

#include "pxl/pxl_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    pxl::Job job;
    if (pxl::ParseJob(bytes, job).ok) {
        const std::string listing = pxl::Listing(job);
        (void)listing;
    }
    return 0;
}
