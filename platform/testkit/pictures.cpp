#include "testkit/pictures.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "testkit/testkit.h"

namespace testkit {

const std::map<char, COLORREF>& DefaultLegend()
{
    static const std::map<char, COLORREF> legend{
        {'.', RGB(255, 255, 255)}, {'#', RGB(0, 0, 0)},      {'r', RGB(255, 0, 0)},   {'g', RGB(0, 255, 0)},
        {'b', RGB(0, 0, 255)},     {'y', RGB(255, 255, 0)},  {'c', RGB(0, 255, 255)}, {'m', RGB(255, 0, 255)},
        {'-', RGB(128, 128, 128)}, {':', RGB(192, 192, 192)}};
    return legend;
}

Picture Capture(HGDIOBJ bitmapOrDc)
{
    Picture p;
    HGDIOBJ bm = bitmapOrDc;
    DWORD type = GetObjectType(bitmapOrDc);
    if (type == OBJ_MEMDC) {
        bm = GetCurrentObject(static_cast<HDC>(bitmapOrDc), OBJ_BITMAP);
    } else if (type != OBJ_BITMAP) {
        return p;
    }
    BITMAP info{};
    if (!GetObjectW(bm, sizeof info, &info)) {
        return p;
    }
    p.width = info.bmWidth;
    p.height = info.bmHeight;
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = p.width;
    bmi.bmiHeader.biHeight = -p.height;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    // The rows come as 0x00RRGGBB and turn into COLORREFs where they lie.
    p.px.resize(static_cast<size_t>(p.width) * static_cast<size_t>(p.height));
    HDC dc = CreateCompatibleDC(nullptr);
    GetDIBits(dc, static_cast<HBITMAP>(bm), 0, static_cast<UINT>(p.height), p.px.data(), &bmi, DIB_RGB_COLORS);
    DeleteDC(dc);
    for (COLORREF& v : p.px) {
        v = RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    return p;
}

Picture FromArt(const std::vector<std::string>& rows, const std::map<char, COLORREF>& legend)
{
    Picture p;
    p.height = static_cast<int>(rows.size());
    p.width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    for (const std::string& r : rows) {
        if (static_cast<int>(r.size()) != p.width) {
            throw std::runtime_error("art rows differ in length");
        }
        for (char c : r) {
            auto it = legend.find(c);
            if (it == legend.end()) {
                throw std::runtime_error(std::string("no colour for art character ") + c);
            }
            p.px.push_back(it->second);
        }
    }
    return p;
}

std::string ToArt(const Picture& p, const std::map<char, COLORREF>& legend)
{
    std::string out;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            char c = '?';
            for (const auto& [ch, col] : legend) {
                if (col == p.At(x, y)) {
                    c = ch;
                }
            }
            out += c;
        }
        out += '\n';
    }
    return out;
}

::testing::AssertionResult SamePicture(const Picture& actual, const Picture& expected,
                                       const std::map<char, COLORREF>& legend)
{
    if (actual == expected) {
        return ::testing::AssertionSuccess();
    }
    std::ostringstream m;
    m << "pictures differ\nactual " << actual.width << "x" << actual.height << ":\n"
      << ToArt(actual, legend) << "expected " << expected.width << "x" << expected.height << ":\n"
      << ToArt(expected, legend);
    if (actual.width == expected.width && actual.height == expected.height) {
        int shown = 0;
        for (int y = 0; y < actual.height && shown < 5; ++y) {
            for (int x = 0; x < actual.width && shown < 5; ++x) {
                if (actual.At(x, y) != expected.At(x, y)) {
                    m << "at (" << x << "," << y << "): 0x" << std::hex << actual.At(x, y) << " instead of 0x"
                      << expected.At(x, y) << std::dec << "\n";
                    ++shown;
                }
            }
        }
    }
    return ::testing::AssertionFailure() << m.str();
}

RECT InkBox(const Picture& p, COLORREF background)
{
    RECT r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (p.At(x, y) != background) {
                r.left = std::min<LONG>(r.left, x);
                r.top = std::min<LONG>(r.top, y);
                r.right = std::max<LONG>(r.right, x + 1);
                r.bottom = std::max<LONG>(r.bottom, y + 1);
            }
        }
    }
    return r.left == INT32_MAX ? RECT{0, 0, 0, 0} : r;
}

std::string PictureDir(const std::string& topic)
{
    std::string dir = BinaryDir() + "/pictures/" + topic;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir;
}

std::string SavePicture(HGDIOBJ bitmapOrDc, const std::string& topic, const std::string& name)
{
    std::string path = PictureDir(topic) + "/" + name + ".png";
    return ZPlat_GdiSavePng(bitmapOrDc, path.c_str()) ? path : std::string();
}

Picture LoadPicture(const std::string& posixPath)
{
    HBITMAP h = ZPlat_GdiLoadPng(posixPath.c_str());
    if (!h) {
        return Picture();
    }
    Picture p = Capture(h);
    DeleteObject(h);
    return p;
}

Canvas::Canvas(int width, int height, int bpp)
{
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD colors[256];
    } bmi{};
    bmi.h.biSize = sizeof(BITMAPINFOHEADER);
    bmi.h.biWidth = width;
    bmi.h.biHeight = -height;
    bmi.h.biPlanes = 1;
    bmi.h.biBitCount = static_cast<WORD>(bpp);
    if (bpp == 1) {
        bmi.colors[1] = RGBQUAD{255, 255, 255, 0};
    }
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, reinterpret_cast<BITMAPINFO*>(&bmi), DIB_RGB_COLORS, &bits_, nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
    RECT all{0, 0, width, height};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

Canvas::~Canvas()
{
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
}

HFONT Font(const char16_t* face, int height, int weight, int escapement, BYTE charset, BYTE pitch, BYTE italic,
           BYTE underline)
{
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfEscapement = escapement;
    lf.lfOrientation = escapement;
    lf.lfCharSet = charset;
    lf.lfPitchAndFamily = pitch;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    for (int i = 0; face[i]; ++i) {
        lf.lfFaceName[i] = face[i];
    }
    return CreateFontIndirectW(&lf);
}

}  // namespace testkit
