// Draws the kinds of picture_draw.h.
#include "bmpgen/picture_draw.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace bmpgen {

namespace {

// Colours here are 0x00RRGGBB. These fixed ones stay the same whatever colour a picture asks for.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kPaperEdge = 0x9AA0A6;
constexpr uint32_t kShadow = 0x6B7177;
constexpr uint32_t kTextLine = 0xB4BAC0;
constexpr uint32_t kCellEdge = 0xD5DADF;
constexpr double kPi = 3.14159265358979323846;

// Digits of a 3 x 5 pixel font, one row per 3-bit group, top row first.
constexpr uint16_t kDigits[10] = {075557, 026227, 071747, 071717, 055711, 074717, 074757, 071222, 075757, 075717};

// `a` mixed towards `b` by `part` of 256.
uint32_t Mix(uint32_t a, uint32_t b, int part)
{
    // Each channel moves on its own and the division truncates towards zero, so with `part` from 0
    // to 256 the result stays between the two inputs and cannot spill into the next channel. 0
    // gives `a` and 256 gives `b`.
    uint32_t out = 0;
    for (int shift = 16; shift >= 0; shift -= 8) {
        const int x = static_cast<int>((a >> shift) & 0xFF);
        const int y = static_cast<int>((b >> shift) & 0xFF);
        out |= static_cast<uint32_t>(x + (y - x) * part / 256) << shift;
    }
    return out;
}

// A channel of 255 becomes 255 - 89 = 166. Applied twice, as for drawer handles, it gives 108.
uint32_t Darker(uint32_t c) { return Mix(c, 0x000000, 90); }
uint32_t Tint(uint32_t c) { return Mix(c, kWhite, 170); }

// The surface every kind draws on. All shapes end in Set, which clips and records both the colour
// and the fact that the pixel was drawn. Later calls paint over earlier ones, so callers draw from
// back to front.
class Canvas {
public:
    Canvas(int w, int h)
    {
        d_.width = w;
        d_.height = h;
        d_.pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
        // The shape, not the colour, tells drawn from undrawn: 0 is also a valid black. WritePair
        // copies only pixels whose shape is true and makes the mask from them.
        d_.shape.assign(d_.pixels.size(), false);
    }
    int W() const { return d_.width; }
    int H() const { return d_.height; }
    void Set(int x, int y, uint32_t c)
    {
        // Clipping here lets the shapes pass coordinates beyond the canvas, as discs and small
        // plates do. The test must come before the index, since a negative coordinate would turn
        // into a huge size_t.
        if (x >= 0 && y >= 0 && x < d_.width && y < d_.height) {
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(d_.width) + static_cast<size_t>(x);
            d_.pixels[at] = c;
            d_.shape[at] = true;
        }
    }
    // The rectangle [x0, x1) x [y0, y1).
    void Fill(int x0, int y0, int x1, int y1, uint32_t c)
    {
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                Set(x, y, c);
            }
        }
    }
    void Frame(int x0, int y0, int x1, int y1, uint32_t c)
    {
        // The far sides lie at x1 - 1 and y1 - 1, so Frame and Fill with the same arguments cover
        // the same rectangle.
        for (int x = x0; x < x1; ++x) {
            Set(x, y0, c);
            Set(x, y1 - 1, c);
        }
        for (int y = y0; y < y1; ++y) {
            Set(x0, y, c);
            Set(x1 - 1, y, c);
        }
    }
    // A line across or down, `dash` pixels on and as many off (0: solid).
    void HLine(int x0, int x1, int y, uint32_t c, int dash = 0)
    {
        for (int x = x0; x < x1; ++x) {
            // The pattern is counted from x0, so a line begins with a drawn dash. With a dash of
            // 2, offsets 0 and 1 are drawn, 2 and 3 are left as they were, 4 and 5 are drawn.
            if (!dash || ((x - x0) / dash) % 2 == 0) {
                Set(x, y, c);
            }
        }
    }
    void VLine(int x, int y0, int y1, uint32_t c, int dash = 0)
    {
        for (int y = y0; y < y1; ++y) {
            if (!dash || ((y - y0) / dash) % 2 == 0) {
                Set(x, y, c);
            }
        }
    }
    void Disc(double cx, double cy, double r, uint32_t c)
    {
        // Scans the bounding box with a pixel to spare and tests pixel centres, hence the 0.5.
        // With centre (5, 5) and radius 5, pixel (0, 4) is in (20.25 + 0.25 <= 25) and pixel (0,
        // 0) is out (40.5).
        for (int y = static_cast<int>(cy - r - 1); y <= static_cast<int>(cy + r + 1); ++y) {
            for (int x = static_cast<int>(cx - r - 1); x <= static_cast<int>(cx + r + 1); ++x) {
                const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
                if (dx * dx + dy * dy <= r * r) {
                    Set(x, y, c);
                }
            }
        }
    }
    void Line(int x0, int y0, int x1, int y1, uint32_t c)
    {
        // One step per pixel of the longer axis leaves no gaps, and both ends are drawn. When the
        // ends coincide, steps is 0 and the test on it below avoids a division by zero and sets
        // the single point.
        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= steps; ++i) {
            const double t = steps ? static_cast<double>(i) / steps : 0;
            Set(static_cast<int>(std::lround(x0 + (x1 - x0) * t)), static_cast<int>(std::lround(y0 + (y1 - y0) * t)),
                c);
        }
    }
    // A number in the 3 x 5 font, centred on (cx, cy); when `turned`, turned upside down with the
    // whole plate.
    void Number(int value, int cx, int cy, uint32_t c, bool turned)
    {
        const std::string text = std::to_string(value);
        const int n = static_cast<int>(text.size());
        // Each digit takes 3 columns and a gap of 1, with no gap after the last: two digits are 7
        // wide. The value must be zero or more, because the font has digits alone.
        const int tw = 4 * n - 1;
        const int x0 = cx - tw / 2;
        const int y0 = cy - 2;
        for (int i = 0; i < n; ++i) {
            const uint16_t glyph = kDigits[text[static_cast<size_t>(i)] - '0'];
            for (int gy = 0; gy < 5; ++gy) {
                for (int gx = 0; gx < 3; ++gx) {
                    // Bit 14 is the top-left pixel and bit 0 the bottom-right. The top row of "1"
                    // is octal 2, binary 010, so only its middle pixel is set.
                    if (!((glyph >> ((4 - gy) * 3 + (2 - gx))) & 1)) {
                        continue;
                    }
                    const int x = x0 + i * 4 + gx;
                    const int y = y0 + gy;
                    if (turned) {
                        // Turns the point about the centre of the canvas, not of the number. On a
                        // plate 16 wide, one digit centred on 8 covers columns 7 to 9, and turned
                        // it covers 6 to 8.
                        Set(d_.width - 1 - x, d_.height - 1 - y, c);
                    } else {
                        Set(x, y, c);
                    }
                }
            }
        }
    }
    // Gives the drawing away by move, so it has to be the last call on a canvas.
    Drawing Take() { return std::move(d_); }

private:
    Drawing d_;
};

// A page's text: a heading in the colour, then lines of text a little shorter each, and a block
// of a picture; within [x0, x1) x [y0, y1).
void TextPage(Canvas& c, int x0, int y0, int x1, int y1, uint32_t colour)
{
    const int w = x1 - x0, h = y1 - y0;
    // Also stops reversed rectangles, which callers can produce when they subtract margins from a
    // small plate.
    if (w < 4 || h < 4) {
        return;
    }
    // For a page of 48 x 64 the margin is 6, the heading 4 high and 21 wide, and the text lines
    // are 6 rows apart, the first at y0 + 16.
    const int m = std::max(1, std::min(w, h) / 8);
    const int heading = std::max(1, h / 14);
    c.Fill(x0 + m, y0 + m, x0 + m + (w - 2 * m) * 3 / 5, y0 + m + heading, colour);
    // The minimum of 2 keeps the loop below advancing and leaves a free row between lines on small
    // pages.
    const int step = std::max(2, h / 10);
    int line = 0;
    for (int y = y0 + m + heading + step; y < y1 - m; y += step, ++line) {
        // Lengths repeat every four lines at 100, 94, 88 and 55 percent, the short one like the
        // end of a paragraph. For 36 usable columns that is 36, 33, 31 and 19.
        const int length = (w - 2 * m) * (line % 4 == 3 ? 55 : 100 - 6 * (line % 4)) / 100;
        c.HLine(x0 + m, x0 + m + length, y, kTextLine);
    }
    // Drawn last because it covers the ends of the lower text lines. Smaller pages go without it.
    if (w >= 24 && h >= 24) {
        c.Fill(x1 - m - w / 3, y1 - m - h / 4, x1 - m, y1 - m, Mix(colour, kWhite, 110));
    }
}

// A sheet of paper in [x0, x1) x [y0, y1): the colour with a thin edge.
void Paper(Canvas& c, int x0, int y0, int x1, int y1, uint32_t colour)
{
    // The edge goes over the fill; in the other order the fill would wipe it out.
    c.Fill(x0, y0, x1, y1, colour);
    c.Frame(x0, y0, x1, y1, kPaperEdge);
}

// A paper drawer in [x0, x1) x [y0, y1): its outline and a handle in the middle.
void Drawer(Canvas& c, int x0, int y0, int x1, int y1, uint32_t colour)
{
    // Only the outline and the handle are drawn, so whatever the caller filled before shows
    // inside.
    c.Frame(x0, y0, x1, y1, Darker(colour));
    // At least 2, because half of it is taken to each side of the middle and a width of 1 would
    // round to an empty handle.
    const int hw = std::max(2, (x1 - x0) / 4);
    const int cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    c.Fill(cx - hw / 2, cy - 1, cx + hw / 2, cy + 1, Darker(Darker(colour)));
}

// The chart of a plate's inside at (x, y) of w x h: 12 hues across (red, orange, ..., magenta),
// 16 steps of lightness down from dark to light, each hue at full saturation in the middle row.
uint32_t SpectrumColour(int x, int y, int w, int h)
{
    constexpr int kHues = 12;
    constexpr int kSteps = 16;
    // Scales the column to a hue: with w = 60, each hue is five columns wide. The limits keep the
    // divisor at least 1 and the index at most 11.
    const int hue = std::min(kHues - 1, x * kHues / std::max(w, 1));
    const int step = std::min(kSteps - 1, y * kSteps / std::max(h, 1));
    // The hue's pure colour: one sixth of the circle is two of the twelve hues.
    const int sector = hue / 2;
    const int rise = (hue % 2) * 128;  // halfway along the sector for the odd hues
    int rgb[3] = {};
    // Within a sector one channel climbs or falls while the other two stay at 0 or 255. Hue 1 is
    // sector 0 with a rise of 128, giving (255, 128, 0); hue 2 starts sector 1 at (255, 255, 0).
    const int up = rise, down = 255 - rise;
    switch (sector) {
    case 0:
        rgb[0] = 255, rgb[1] = up, rgb[2] = 0;
        break;
    case 1:
        rgb[0] = down, rgb[1] = 255, rgb[2] = 0;
        break;
    case 2:
        rgb[0] = 0, rgb[1] = 255, rgb[2] = up;
        break;
    case 3:
        rgb[0] = 0, rgb[1] = down, rgb[2] = 255;
        break;
    case 4:
        rgb[0] = up, rgb[1] = 0, rgb[2] = 255;
        break;
    default:
        rgb[0] = 255, rgb[1] = 0, rgb[2] = down;
        break;
    }
    // Lightness 1/17 to 16/17: toward black in the upper half, toward white in the lower.
    const int light = (step + 1) * 255 / (kSteps + 1);
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c) {
        // `light` runs from 15 to 240 in steps of 15, so no row is pure black or white. For red,
        // step 0 gives (29, 0, 0), step 7 (239, 0, 0), step 8 (255, 14, 14) and step 15 (255, 224,
        // 224).
        const int v = light < 128 ? rgb[c] * light / 128 : rgb[c] + (255 - rgb[c]) * (light - 128) / 127;
        // Red is shifted in first, which leaves the result as 0x00RRGGBB.
        out = out << 8 | static_cast<uint32_t>(std::min(255, std::max(0, v)));
    }
    return out;
}

// A plain plate: a light tint with a rim of the colour, its corners cut; a chart of colours inside
// when asked.
void Plate(Canvas& c, uint32_t colour, bool spectrum)
{
    // Everything but the four corner pixels is set; these stay out of the shape and so end up
    // white in the mask. The chart is given coordinates without the rim, so its first hue starts
    // at column 1.
    const int w = c.W(), h = c.H();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool corner = (x == 0 || x == w - 1) && (y == 0 || y == h - 1);
            const bool rim = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            if (!corner) {
                c.Set(x, y,
                      rim        ? Darker(colour)
                      : spectrum ? SpectrumColour(x - 1, y - 1, w - 2, h - 2)
                                 : Tint(colour));
            }
        }
    }
}

// For kinds that divide by the count: zero or less means not given and takes the kind's own
// default. Kinds where 0 has a meaning of its own, such as position, read p.count directly.
int Count(const ListedPicture& p, int otherwise) { return p.count > 0 ? p.count : otherwise; }

}  // namespace

// Picks one branch by the kind's name and draws in plate coordinates, with (0, 0) at the plate's
// top left; WritePair adds the plate's place in the picture. A name that matches no branch returns
// a drawing with an empty shape, so the picture shows only its outside colour.
Drawing DrawPlate(const ListedPicture& p, int w, int h)
{
    Canvas c(w, h);
    const uint32_t colour = p.colour;
    const std::string& kind = p.draw;
    const bool across = w >= h;  // the long side lies across
    const int thick = across ? h : w;
    // Asking for the chart wins over the kind, so a picture with both gets the chart.
    if (p.spectrum || kind.empty() || kind == "plate") {
        Plate(c, colour, p.spectrum);
    } else if (kind == "mark") {
        Plate(c, colour, false);
        // Covers the tint but not the rim or the cut corners that Plate has just made.
        c.Fill(1, 1, w - 1, h - 1, colour);
    } else if (kind == "position" || kind == "shift") {
        // A sheet and the printed part of it: at the top, the centre or the bottom (position), or
        // moved away from a binding bar on its left, right or top (shift; n=3 to 5: a landscape
        // sheet).
        const bool landscape = kind == "shift" && p.count >= 3;
        // Fits a sheet with sides of 3 to 4, keeping a pixel free around it. On a 40 x 40 plate
        // the upright sheet is 30 x 38 at (5, 1) and the landscape one 38 x 28 at (1, 6).
        const int sw = landscape ? std::min(w - 2, h * 4 / 3) : std::min(w - 2, h * 3 / 4);
        const int sh = landscape ? sw * 3 / 4 : std::min(h - 2, sw * 4 / 3);
        const int x0 = (w - sw) / 2, y0 = (h - sh) / 2;
        Paper(c, x0, y0, x0 + sw, y0 + sh, kWhite);
        const int bw = std::max(3, sw / 8);
        if (kind == "position") {
            const int ph = sh / 3;
            // Count 0 is the top, 1 the centre and anything else the bottom. With a sheet 38 high
            // the part is 12 high and starts 3, 13 or 23 rows down.
            const int top = p.count == 0 ? y0 + 3 : p.count == 1 ? y0 + (sh - ph) / 2 : y0 + sh - ph - 3;
            TextPage(c, x0 + 3, top, x0 + sw - 3, top + ph, colour);
            c.Frame(x0 + 3, top, x0 + sw - 3, top + ph, Mix(colour, kWhite, 120));
        } else {
            // 0 and 3 bind on the left, 1 and 4 on the right, 2 and 5 at the top. The text starts
            // two bar widths from the bound edge, which leaves a gap beside the bar.
            const int edge = p.count % 3;
            if (edge == 2) {
                c.Fill(x0 + 1, y0 + 1, x0 + sw - 1, y0 + 1 + bw, colour);
                TextPage(c, x0 + 2, y0 + 2 * bw, x0 + sw - 2, y0 + sh - 2, colour);
            } else if (edge == 1) {
                c.Fill(x0 + sw - 1 - bw, y0 + 1, x0 + sw - 1, y0 + sh - 1, colour);
                TextPage(c, x0 + 2, y0 + 2, x0 + sw - 2 * bw, y0 + sh - 2, colour);
            } else {
                c.Fill(x0 + 1, y0 + 1, x0 + 1 + bw, y0 + sh - 1, colour);
                TextPage(c, x0 + 2 * bw, y0 + 2, x0 + sw - 2, y0 + sh - 2, colour);
            }
        }
    } else if (kind == "tile") {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Pixels with the same x + y form diagonals, one in eight slightly lighter. The
                // pattern repeats every 8 pixels both ways, so copies join without a seam when the
                // sides are multiples of 8.
                c.Set(x, y, (x + y) % 8 == 0 ? Mix(colour, kWhite, 20) : colour);
            }
        }
    } else if (kind == "sheet" || kind == "poster" || kind == "tabsheet" || kind == "folds") {
        int pw = w, ph = h;
        if (kind == "sheet" || kind == "poster") {
            const int s = (w >= 24 && h >= 24) ? 4 : 1;
            pw = w - s;
            ph = h - s;
            // The shadow comes first and the paper then covers all but a strip at the right and
            // bottom. The top-right and bottom-left corners stay undrawn, which makes the shadow
            // look offset.
            c.Fill(s, s, w, h, kShadow);
        }
        if (kind == "tabsheet") {
            // The tabs stand in a strip of the sheets behind, so that every tab count has the same
            // outline (the tab pictures of a dialog share one mask).
            const int n = Count(p, 3);
            const int tw = std::max(4, w / 8);
            pw = w - tw;
            c.Fill(pw - 1, 0, w, h, kCellEdge);
            // With h = 44 and five tabs each gets 8 rows, 7 drawn and 1 left as a gap. The tabs
            // start at pw - 1, a column that the paper drawn afterwards covers with its own edge.
            const int th = std::max(3, (h - 4) / n);
            for (int i = 0; i < n; ++i) {
                const int y0 = 2 + i * th;
                c.Fill(pw - 1, y0, w, y0 + th - 1, i == 0 ? colour : kWhite);
                c.Frame(pw - 1, y0, w, y0 + th - 1, kPaperEdge);
            }
        }
        Paper(c, 0, 0, pw, ph, kind == "tabsheet" || kind == "folds" ? kWhite : colour);
        if (kind == "poster") {
            for (int i = 1; i < p.columns; ++i) {
                c.VLine(i * pw / p.columns, 1, ph - 1, kPaperEdge, 2);
            }
            for (int i = 1; i < p.rows; ++i) {
                c.HLine(1, pw - 1, i * ph / p.rows, kPaperEdge, 2);
            }
            if (p.count == 1) {
                for (int i = 0; i < p.columns; ++i) {
                    for (int j = 0; j < p.rows; ++j) {
                        // Insets each part so that the frames keep clear of the dashed lines. With
                        // pw = 60 and two columns, the frames span columns 3 to 27 and 33 to 57,
                        // each 3 away from the line at 30.
                        c.Frame(i * pw / p.columns + 3, j * ph / p.rows + 3, (i + 1) * pw / p.columns - 2,
                                (j + 1) * ph / p.rows - 2, Mix(kPaperEdge, kWhite, 100));
                    }
                }
            }
        }
        if (kind == "folds") {
            const int n = Count(p, 1);
            for (int i = 1; i <= n; ++i) {
                // n folds make n + 1 equal panels: two folds on a width of 60 fall at 20 and 40.
                c.VLine(i * pw / (n + 1), 1, ph - 1, colour, 2);
            }
        }
    } else if (kind == "page" || kind == "frame") {
        c.Fill(0, 0, w, h, kWhite);
        const uint32_t edge = kind == "page" ? kCellEdge : Darker(colour);
        for (int i = 0; i < p.columns; ++i) {
            for (int j = 0; j < p.rows; ++j) {
                // Multiplying before dividing makes neighbours share a boundary and the last cell
                // end exactly at w. Three columns on 50 pixels meet at 16 and 33.
                const int x0 = i * w / p.columns, x1 = (i + 1) * w / p.columns;
                const int y0 = j * h / p.rows, y1 = (j + 1) * h / p.rows;
                if (kind == "page") {
                    TextPage(c, x0, y0, x1, y1, colour);
                }
                // A single page stays without a border; it is needed only to tell several apart.
                if (p.columns * p.rows > 1 || kind == "frame") {
                    c.Frame(x0, y0, x1, y1, edge);
                }
            }
        }
    } else if (kind == "badge" || kind == "turned-badge") {
        c.Disc(w / 2.0, h / 2.0, std::min(w, h) / 2.0, colour);
        c.Number(p.count, w / 2, h / 2, kWhite, kind == "turned-badge");
    } else if (kind == "holes") {
        const double cw = static_cast<double>(w) / p.columns, ch = static_cast<double>(h) / p.rows;
        // One pixel less than half the smaller cell side keeps neighbouring holes apart, and the
        // minimum of 1 keeps them visible in tiny cells.
        const double r = std::max(1.0, std::min(cw, ch) / 2 - 1);
        for (int i = 0; i < p.columns; ++i) {
            for (int j = 0; j < p.rows; ++j) {
                c.Disc((i + 0.5) * cw, (j + 0.5) * ch, r, colour);
            }
        }
    } else if (kind == "staple") {
        if (p.columns == 1 && p.rows == 1) {
            // Across a corner: the top-left, or the top-right with n=1.
            for (int t = 0; t < 2; ++t) {
                // The second pass repeats the line one row lower, which makes the staple thicker.
                if (p.count == 1) {
                    c.Line(w / 2, 1 + t, w - 2, h / 2 + t, colour);
                } else {
                    c.Line(1, h / 2 + t, w / 2, 1 + t, colour);
                }
            }
        } else {
            const bool down = p.rows > p.columns;  // staples along a side run down it
            for (int i = 0; i < p.columns; ++i) {
                for (int j = 0; j < p.rows; ++j) {
                    const int x0 = i * w / p.columns, x1 = (i + 1) * w / p.columns;
                    const int y0 = j * h / p.rows, y1 = (j + 1) * h / p.rows;
                    if (down) {
                        // Two pixels thick and a pixel short at each end, so staples in a row do
                        // not run together.
                        c.Fill((x0 + x1) / 2 - 1, y0 + 1, (x0 + x1) / 2 + 1, y1 - 1, colour);
                    } else {
                        c.Fill(x0 + 1, (y0 + y1) / 2 - 1, x1 - 1, (y0 + y1) / 2 + 1, colour);
                    }
                }
            }
        }
    } else if (kind == "bar") {
        c.Fill(0, 0, w, h, colour);
        if (across) {
            c.HLine(1, w - 1, h / 2, Mix(colour, kWhite, 190), 2);
        } else {
            c.VLine(w / 2, 1, h - 1, Mix(colour, kWhite, 190), 2);
        }
    } else if (kind == "fold") {
        // A fifth of the short side thick, growing down or right from the middle. The gaps between
        // dashes stay out of the shape, so the mask leaves them open.
        for (int t = 0; t < std::max(1, thick / 5); ++t) {
            if (across) {
                c.HLine(0, w, h / 2 + t, colour, 3);
            } else {
                c.VLine(w / 2 + t, 0, h, colour, 3);
            }
        }
    } else if (kind == "arrow") {
        // The 2 pixels taken off the radius make room for the arrow head, which reaches 2 columns
        // past the arc's end.
        const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) / 2.0 - 2;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
                const double d = std::sqrt(dx * dx + dy * dy);
                const double angle = std::atan2(-dy, dx) * 180 / kPi;
                // The angle is counted from the right, positive upwards because dy is negated. The
                // ring is drawn except between -10 and 40 degrees, which leaves the opening at the
                // right.
                if (d >= r - 1.2 && d <= r + 0.4 && (angle > 40 || angle < -10)) {
                    c.Set(x, y, colour);
                }
            }
        }
        // The head at the arc's end, pointing down along it.
        const int hx = static_cast<int>(cx + r * std::cos(-10 * kPi / 180));
        const int hy = static_cast<int>(cy - r * std::sin(-10 * kPi / 180));
        for (int i = 0; i < 3; ++i) {
            // Rows of 5, 3 and 1 pixels. On a 24 x 24 plate the radius is 10 and the head starts
            // at (21, 13).
            c.HLine(hx - 2 + i, hx + 3 - i, hy + i, colour);
        }
    } else if (kind == "overlay") {
        c.Fill(0, 0, w, h, kWhite);
        c.HLine(0, w, 0, Darker(colour), 2);
        c.HLine(0, w, h - 1, Darker(colour), 2);
        c.VLine(0, 0, h, Darker(colour), 2);
        c.VLine(w - 1, 0, h, Darker(colour), 2);
        for (int i = 1; i <= 3; ++i) {
            c.HLine(w / 5, w * 4 / 5, i * h / 4, Darker(colour));
        }
    } else if (kind == "body" || kind == "feeder" || kind == "scanner" || kind == "unit") {
        c.Fill(0, 0, w, h, colour);
        c.Frame(0, 0, w, h, Darker(colour));
        if (kind == "body") {
            // The output tray under the scanner, the panel, then the drawers in the lower part.
            c.Fill(w / 6, h / 10, w * 5 / 6, h / 10 + 3, Darker(Darker(colour)));
            // The panel fits between row 3 and the tray at h / 10, so it appears only from a
            // height of 50. At 100 it covers rows 3 to 8 and the tray rows 10 to 12.
            c.Fill(w * 7 / 10, 3, w - 4, h / 10 - 1, 0x4D5A66);
            c.Fill(w * 7 / 10 + 2, 4, w * 7 / 10 + 8, h / 10 - 2, 0xA9DFBF);
            const int n = Count(p, 2);
            const int top = h * 6 / 10;
            for (int i = 0; i < n; ++i) {
                // Shares the lower part among the drawers with a free row after each. With h = 100
                // and two drawers, they cover rows 60 to 77 and 79 to 96.
                Drawer(c, 4, top + i * (h - top - 2) / n, w - 4, top + (i + 1) * (h - top - 2) / n - 1, colour);
            }
        } else if (kind == "feeder") {
            const int n = Count(p, 2);
            for (int i = 0; i < n; ++i) {
                Drawer(c, 4, 2 + i * (h - 4) / n, w - 4, 2 + (i + 1) * (h - 4) / n - 1, colour);
            }
        } else if (kind == "scanner") {
            c.Fill(2, 2, w * 3 / 5, h / 3, Mix(colour, kWhite, 120));
            c.HLine(1, w - 1, h * 2 / 3, Mix(colour, kWhite, 80));
        } else {
            const int n = Count(p, 2);
            for (int i = 0; i < n; ++i) {
                // Spreads the slots over about the upper half: for h = 40 and two of them, at rows
                // 3 and 13.
                const int y = 3 + i * (h / 2) / n;
                c.Fill(2, y, w - 2, y + 2, Mix(colour, kWhite, 140));
            }
        }
    } else if (kind == "disk") {
        Plate(c, colour, false);
        const double r = h / 3.0;
        c.Disc(2 + r + 1, h / 2.0, r, Mix(colour, kWhite, 160));
        c.Disc(2 + r + 1, h / 2.0, 1, Darker(colour));
        // The disc ends at 2 * r + 3, so the line starts 3 pixels beyond it. The disc is sized by
        // the height alone, so the line needs a plate clearly wider than high.
        c.HLine(static_cast<int>(2 * r + 6), w - 4, h / 2, Darker(colour));
    } else if (kind == "sheets") {
        // Square cells of the short side, repeated along the long one; a remainder too small for a
        // cell stays undrawn. A 96 x 32 plate gets three sheets of 20 x 26.
        const int cell = std::max(1, std::min(w, h));
        for (int y0 = 0; y0 + cell <= h; y0 += cell) {
            for (int x0 = 0; x0 + cell <= w; x0 += cell) {
                const int px0 = x0 + cell / 5, px1 = x0 + cell - cell / 5;
                const int py0 = y0 + cell / 10, py1 = y0 + cell - cell / 10;
                Paper(c, px0, py0, px1, py1, kWhite);
                TextPage(c, px0, py0, px1, py1, colour);
            }
        }
    } else if (kind == "sign" || kind == "info") {
        // A round sign: an exclamation mark, or an "i".
        const double r = std::min(w, h) / 2.0;
        c.Disc(w / 2.0, h / 2.0, r, colour);
        const int cx = w / 2, stroke = std::max(1, w / 8);
        const int x0 = cx - stroke / 2;
        if (kind == "sign") {
            // From 12 pixels up the stroke is one wider than w / 8: at w = 32 it covers columns 14
            // to 18. The dot is as high as it is wide there.
            c.Fill(x0, h / 5, x0 + stroke + (w >= 12 ? 1 : 0), h * 3 / 5, kWhite);
            c.Fill(x0, h * 7 / 10, x0 + stroke + (w >= 12 ? 1 : 0), h * 7 / 10 + stroke + 1, kWhite);
        } else {
            c.Fill(x0, h / 5, x0 + stroke + (w >= 12 ? 1 : 0), h / 5 + stroke + 1, kWhite);
            c.Fill(x0, h * 2 / 5, x0 + stroke + (w >= 12 ? 1 : 0), h * 4 / 5, kWhite);
        }
    } else if (kind == "sample") {
        c.Fill(0, 0, w, h, kWhite);
        c.Fill(0, 0, w, h / 10, colour);
        for (int y = h / 10 + 6; y < h - 6; y += 5) {
            c.HLine(6, w / 2 - 6, y, kTextLine);
        }
        const int x0 = w / 2, y0 = h / 10 + 6, x1 = w - 6, y1 = h - 6;
        for (int y = y0; y < y1; ++y) {
            // Twelve bands from nearly the full colour (20 of 256 towards white) to a pale one
            // (218). In an area 120 high each band has 10 rows.
            const int step = (y - y0) * 12 / std::max(1, y1 - y0);
            c.HLine(x0, x1, y, Mix(colour, kWhite, 20 + step * 18));
        }
        c.Disc((x0 + x1) / 2.0, (y0 + y1) / 2.0, std::min(x1 - x0, y1 - y0) / 4.0, Darker(colour));
    }
    return c.Take();
}

}  // namespace bmpgen
