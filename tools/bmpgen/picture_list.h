// The picture lists of ZUNTAR_R (outside/imgres/pictures/*.list): which pictures the build draws,
// by resource id, with their size and colour. One entry a line; `#` starts a comment:
//
//   IMAGE MASK WIDTH HEIGHT COLOUR          one image/mask pair
//   FIRST-LAST pairs WIDTH HEIGHT COLOUR    a run of pairs: FIRST with FIRST + 1 as its mask,
//                                           FIRST + 2 with FIRST + 3, ... up to LAST (an even
//                                           number of ids)
//   FIRST[-LAST] single WIDTH HEIGHT COLOUR a run of single pictures (no mask), one an id
//   FIRST[-LAST] layer WIDTH HEIGHT COLOUR  a run of layers: single pictures, white outside the
//                                           plate, for composing with SRCAND
//
// Each form may end with options: `bits=N` writes the images at N bits per pixel (1, 4, 8 with a
// whole colour table, or 24, the default), `maskbits=N` the masks (default 1), `at=X,Y,W,H` puts
// the plate at that rectangle of the picture (default: the whole picture), so that pictures drawn
// over each other show side by side, `fill=spectrum` fills the plate with a chart of colours
// instead of the one colour (hues across, dark to light down; at most 194 colours, so it fits an
// 8-bit colour table): the sample pictures whose colours the driver adjusts. `draw=KIND` says what
// the plate shows (picture_draw.h: a sheet, a page of text lines, a printer's body, staples,
// holes, a tab sheet...; without it a quiet plate of the colour), `n=N` (0 to 99) how many of its
// parts it has or the number it shows, `grid=CxR` (1 to 16 each) the cells of a page or frame.
// Outside what is drawn an image is black (kept by SRCINVERT), a mask and a layer white (kept by
// SRCAND).
//
// Ids are 1 to 65535 (resource ids), sizes 3 to 1024 pixels, colours RRGGBB in six hexadecimal
// digits; a run holds at most kMaxRun ids, and no id may be listed twice in all the lists read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bmpgen {

constexpr int kMaxRun = 1000;

struct ListedPicture {
    int image = 0;
    int mask = 0;  // 0: a single picture
    int width = 0;
    int height = 0;
    uint32_t colour = 0;                                 // 0xRRGGBB
    int bits = 0;                                        // bits per pixel of the image; 0: 24
    int maskBits = 0;                                    // of the mask; 0: 1 (black and white)
    bool layer = false;                                  // white outside the plate
    bool spectrum = false;                               // the plate a chart of colours
    int plateX = 0, plateY = 0, plateW = 0, plateH = 0;  // plateW 0: the whole picture
    std::string draw;                                    // what the plate shows; empty: a plain plate
    int count = 0;                                       // n=: parts, or the number shown
    int columns = 1, rows = 1;                           // grid=
    std::string where;                                   // "file:line"
};

// The kinds `draw=` takes.
bool IsDrawKind(const std::string& kind);

// The pictures of a list's text, in order, each run taken apart; every problem is one line
// "name:line: reason" in `errors` (the pictures of a faulty line are left out).
void ParsePictureList(const std::string& text, const std::string& name, std::vector<ListedPicture>& pictures,
                      std::vector<std::string>& errors);

// The pictures of every list file in turn; a file that cannot be read and an id listed twice (in
// one file or two) are errors too. The pictures are valid only when `errors` stays empty.
std::vector<ListedPicture> ReadPictureLists(const std::vector<std::string>& paths, std::vector<std::string>& errors);

}  // namespace bmpgen
