// Pictures for drawing tests: pixels read back from bitmaps and DCs, pictures drawn by hand as
// character art, pixel-for-pixel comparison, and PNG files for people to look at.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platctl/gdi_control.h"
#include "winplat/windows.h"

namespace testkit {

// Pixels as COLORREF values (0x00BBGGRR), rows top-down.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> px;
    COLORREF At(int x, int y) const
    {
        return px[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
    bool operator==(const Picture& o) const { return width == o.width && height == o.height && px == o.px; }
};

// Legend of character art: '.' white, '#' black, 'r' red, 'g' green, 'b' blue, 'y' yellow,
// 'c' cyan, 'm' magenta, '-' gray (0x808080), ':' light gray (0xC0C0C0).
const std::map<char, COLORREF>& DefaultLegend();

// The pixels of a bitmap, or of the bitmap a memory DC draws on. An empty picture for anything
// else.
Picture Capture(HGDIOBJ bitmapOrDc);
// A picture drawn by hand: one string a row, one character a pixel.
Picture FromArt(const std::vector<std::string>& rows, const std::map<char, COLORREF>& legend = DefaultLegend());
// The picture as art; colours without a character show as '?'.
std::string ToArt(const Picture& p, const std::map<char, COLORREF>& legend = DefaultLegend());
// Equal pictures; otherwise a message with both pictures as art and the first differences.
::testing::AssertionResult SamePicture(const Picture& actual, const Picture& expected,
                                       const std::map<char, COLORREF>& legend = DefaultLegend());
// The bounding box of the pixels that differ from `background` (empty RECT when none).
RECT InkBox(const Picture& p, COLORREF background = 0xFFFFFF);

// A folder of the build tree where tests leave pictures for people to open (created):
// <build>/pictures/<topic>.
std::string PictureDir(const std::string& topic);
// Writes a bitmap or DC as <PictureDir(topic)>/<name>.png; returns the path ("" on failure).
std::string SavePicture(HGDIOBJ bitmapOrDc, const std::string& topic, const std::string& name);
// Reads a PNG file (empty picture when it cannot be read).
Picture LoadPicture(const std::string& posixPath);

// A memory DC with a white 32-bit DIB section of the given size selected, freed on scope exit.
class Canvas {
public:
    Canvas(int width, int height, int bpp = 32);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    HDC dc() const { return dc_; }
    HBITMAP bitmap() const { return bitmap_; }
    void* bits() const { return bits_; }
    Picture Pixels() const { return Capture(bitmap_); }

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    void* bits_ = nullptr;
};

// A font for drawing tests: the attributes they vary, the rest at their defaults.
HFONT Font(const char16_t* face, int height, int weight = FW_NORMAL, int escapement = 0, BYTE charset = DEFAULT_CHARSET,
           BYTE pitch = DEFAULT_PITCH, BYTE italic = 0, BYTE underline = 0);

// Selects a font into a DC for a scope: the DC's font before is selected again and the font
// deleted at the end.
class UseFont {
public:
    UseFont(HDC dc, HFONT f) : dc_(dc), font_(f), old_(SelectObject(dc, f)) {}
    ~UseFont()
    {
        SelectObject(dc_, old_);
        DeleteObject(font_);
    }
    UseFont(const UseFont&) = delete;
    UseFont& operator=(const UseFont&) = delete;

private:
    HDC dc_;
    HFONT font_;
    HGDIOBJ old_;
};

}  // namespace testkit
