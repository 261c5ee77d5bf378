// The interpreter draws whatever the reader accepts, from any producer: it must refuse damaged
// input with a message and never read or write outside its pictures. Pages are kept small.
#include <cstdint>
#include <string>
#include <string_view>

#include "pxl/pxl_reader.h"
#include "pxl/pxl_render.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    pxl::Job job;
    if (pxl::ParseJob(bytes, job).ok) {
        pxl::RenderOptions options;
        options.dpi = 20;
        options.maxPixels = 400 * 400;
        const pxl::RenderResult r = pxl::Render(job.stream, options, [](int, HDC) {});
        (void)r;
    }
    return 0;
}
