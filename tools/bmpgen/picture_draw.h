// What the pictures of the picture lists show (picture_list.h, option draw=): each kind is drawn
// into its plate from the listed colour, count and grid, in a few quiet colours, so that a person
// looking at a page or dialog recognises a sheet of paper, a printer with its trays or a staple at
// the size the driver draws it. Every picture is made here; none is taken from elsewhere.
//
//   plate     a plain plate of a light tint of the colour with a rim of the colour (the default)
//   mark      a plate of the colour itself (the printer view's lit tray and output)
//   position  a sheet with its printed part at the top (n=0), the centre (1) or the bottom (2)
//   shift     a sheet bound on its left (n=0), right (1) or top (2), the page moved away from the
//             binding; n=3 to 5 the same on a landscape sheet
//   tile      a backdrop tile: the colour with a faint diagonal texture
//   sheet     a sheet of paper with a shadow 4 pixels wide on its right and bottom
//   poster    a sheet cut into grid= tiles; n=1 draws each tile's margin
//   page      a page of text lines with a heading in the colour, in grid= cells
//   frame     the outline of a page and the lines of its grid= cells (drawn over a sheet, white
//             inside)
//   badge     a round badge of the colour with the number n= on it; turned-badge: upside down
//   holes     a punch hole in each grid= cell (grid=3x1: three holes across)
//   staple    a staple in each grid= cell, along the edge the cells line (grid=1x2: two down a
//             side); one cell: a staple across the top-left corner (n=1: the top-right)
//   bar       a binding bar with its stitching along the long side
//   fold      a dashed fold line along the long side
//   arrow     the turning arrow of two-sided printing
//   overlay   a form: a dashed outline with a few ruled lines
//   tabsheet  a sheet with n= tabs down its right edge, the first in the colour, in a strip of the
//             sheets behind (the same outline for every n)
//   body      a printer's body: paper exit, control panel and n= paper drawers
//   feeder    a paper feed unit of n= drawers
//   scanner   a scanner with its document feeder
//   unit      a finisher with n= output trays on its right
//   disk      a hard disk badge
//   sheets    a strip of square cells, each a small page of text lines
//   folds     a sheet with n= fold lines
//   sample    a sample page: heading, text lines, a picture and a shaded band
//   sign      a round sign with an exclamation mark (stop icons); info: with an "i" (hints)
//
// Shapes end at the plate; the colours a kind uses stay few, so that 4- and 8-bit pictures keep
// their colour tables (a sample's shading comes in 12 steps).
#pragma once

#include <cstdint>
#include <vector>

#include "bmpgen/picture_list.h"

namespace bmpgen {

// A plate as drawn: the colour of each pixel (0x00RRGGBB, rows top-down) and whether it belongs to
// the picture's shape (the rest shows what lies beneath).
struct Drawing {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    std::vector<bool> shape;
};

// What `picture` shows, drawn into a plate of `width` x `height` pixels.
Drawing DrawPlate(const ListedPicture& picture, int width, int height);

}  // namespace bmpgen
