// A test-side PCL XL interpreter: replays the operators of a stream read by pxl_reader onto the
// platform's raster engine (a memory DC with a 32-bit DIB section), one picture a page. It is
// written from the published protocol semantics, independently of the driver's encoder, and
// draws without anti-aliasing. User streams are defined (BeginStream, ReadStream, EndStream, each
// stream's data starting with its own header line), executed in place of ExecStream (nested at most
// 16 deep, never into a stream that is running) and removed; an undefined stream is refused with
// the operator's offset. Operators it does not know are skipped and counted; damaged input
// (a page too large, a path operator without its points, pattern data that does not fit) stops
// the rendering with a message, never a crash.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "pxl/pxl_reader.h"
#include "winplat/windows.h"

namespace pxl {

struct RenderOptions {
    // Output resolution in dots per inch; 0 renders at the session's own units (an inch measure),
    // or 600 when the session measures in millimetres.
    double dpi = 0;
    // A window of the page to render, in output pixels (width 0: the whole page). The pictures
    // are then cropWidth x cropHeight, their (0, 0) at (cropX, cropY) of the page.
    int cropX = 0;
    int cropY = 0;
    int cropWidth = 0;
    int cropHeight = 0;
    // The largest picture accepted, in pixels.
    long long maxPixels = 120LL * 1000 * 1000;
};

struct RenderResult {
    bool ok = false;
    std::string error;  // what stopped the rendering, with the operator's offset
    int pages = 0;
    // Operators skipped, by name, with how often.
    std::map<std::string, int> skipped;
};

// Called at each EndPage with the page number (0 for the first) and a memory DC whose selected
// 32-bit DIB section holds the page; the DC is valid only during the call.
using PageSink = std::function<void(int page, HDC dc)>;

RenderResult Render(const Stream& stream, const RenderOptions& options, const PageSink& sink);

}  // namespace pxl
