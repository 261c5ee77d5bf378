// A test-side PCL XL interpreter: replays the operators of a stream read by pxl_reader onto the
// platform's raster engine (a memory DC with a 32-bit DIB section), one picture a page. It is
// written from the published protocol semantics, independently of the driver's encoder, and
// draws without anti-aliasing. It is as strict as the protocol: every operator must stand where
// the protocol allows it (BeginSession outside a session; EndSession and BeginPage between pages;
// the session's control, font and stream-definition operators and ExecStream between pages or
// inside a page; RemoveStream, the graphics state and all drawing only inside a page; while a font
// header, characters, an image, a pattern or a stream is being read, only its read and end
// operators), PopGS needs a PushGS of the same page and a page ends with every PushGS popped, and
// Text needs the font SetFont chose to be still defined. User streams are defined (BeginStream,
// ReadStream, EndStream, each stream's data starting with its own header line, never while a
// stream runs), executed in place of ExecStream (nested at most 16 deep, never into a stream that
// is running) and removed; an undefined stream is refused with the operator's offset. Images of
// every size the protocol's 16-bit sizes give are drawn band by band as their blocks are read
// (a block decodes to at most 256 MiB); SetClipRectangle replaces the clip; reversed orientations
// turn the page by 180 degrees. Operators it does not draw are skipped and counted; damaged input
// (a page too large, a path operator without its points, pattern data that does not fit) stops
// the rendering with a message, never a crash.
//
// Pages out: each EndPage gives as many pictures as its PageCopies asks (uncollated copies, one
// after the other), numbered on from the pictures before it; copies the PJL header asks the
// printer to collate are not repeated.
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
    int pages = 0;      // pictures given: each page's copies counted
    // Operators skipped, by name, with how often.
    std::map<std::string, int> skipped;
};

// Called at each EndPage, once for each copy it asks for, with the picture's number (0 for the
// first, counting the copies before it) and a memory DC whose selected 32-bit DIB section holds the
// page; the DC is valid only during the call.
using PageSink = std::function<void(int page, HDC dc)>;

RenderResult Render(const Stream& stream, const RenderOptions& options, const PageSink& sink);

}  // namespace pxl
