// The sample pictures of the colour matching page: a picture of ZUNTAR_R with one adjustment
// (brightness, contrast or saturation) applied, drawn through its mask. Every paint builds the
// picture again from the resources; nothing is kept between paints.
//
// The arithmetic works on a copy of the picture (a device-independent bitmap: a 40-byte
// BITMAPINFOHEADER, the colour table, rows padded to 4 bytes). A picture is taken only when its
// header holds: a 40-byte header, no compression, 8 or 24 bits per pixel, a positive (bottom-up)
// height, width and height up to 4,096, at most 256 colours, and the colour table and the rows
// inside the resource. Any other picture draws nothing. An 8-bit pixel that names an entry past the
// colour table counts as black and keeps its value.
#pragma once

#include "winplat/windows.h"

// Size of the tone table: three 256-entry curves (red, green, blue), always equal.
constexpr DWORD kColAdjToneTableBytes = 768;
// Lightness bins of the histogram.
constexpr int kColAdjHistogramBins = 256;

// A slider value (in minimum..maximum) as a percent: MulDiv(value, 100, d), d being the larger
// magnitude of the two ends, clamped to -100..100; 0 when both ends are 0. With -9..9: -100, -89,
// ..., -11, 0, 11, ..., 89, 100.
int ColAdjPercent(int value, int minimum, int maximum);

// The colours of a header: biClrUsed when set, else 2, 16 or 256 for 1, 4 or 8 bits, else 0.
DWORD GetDibColorCount(const BITMAPINFOHEADER* header);

// The bytes a picture of `header` takes when it passes the checks above (header, colour table and
// rows), else 0. `size` is the number of bytes the picture's resource holds.
DWORD CheckColAdjDib(const void* data, DWORD size);
// A movable, zero-filled copy of a picture that passes the checks: the caller frees it
// (GlobalFree); null for any other picture or when memory is short.
HGLOBAL CopyColAdjDib(const void* data, DWORD size);

// The functions below take a copy made by CopyColAdjDib (locked): its header is already checked.

// Counts every pixel's lightness ((max + min) / 2 of red, green and blue) into `bins`, which it
// zeroes first. 1; 0 for a null picture.
BOOL CalcLightnessHistogram(LONG bins[kColAdjHistogramBins], const BITMAPINFOHEADER* dib);
// The median lightness of the picture: the first bin (0 to 253) at which the running count passes
// half the pixels; 254 when none does; 128 when the histogram cannot be made.
int ColAdjMedianLightness(const BITMAPINFOHEADER* dib);
// The tone table of a contrast and a brightness percent (each clamped to -100..100) for the
// picture (whose median lightness is the contrast's pivot): a new LocalAlloc block of 768 bytes
// the caller frees with LocalFree, or null when memory is short.
BYTE* BuildColAdjToneTable(int contrastPercent, int brightnessPercent, const BITMAPINFOHEADER* dib);
// Maps the picture through the table: an 8-bit picture's colour table, a 24-bit picture's pixels.
// 1 when mapped; 0 for other depths and null arguments.
BOOL ApplyColAdjToneTable(const BYTE* table, BITMAPINFOHEADER* dib);

// The saturation of an 8-bit picture's colour table changed by `percent` (-100..100): through the
// shell library's ColorRGBToHLS and ColorHLSToRGB when "shlwapi.dll" has both (loaded by name
// around each call), else through the driver's own HSV conversion. Nothing for other depths.
void ScaleColAdjSaturation(BITMAPINFOHEADER* dib, int percent);

// Whether "shlwapi.dll" loads and exports ColorRGBToHLS and ColorHLSToRGB; the library is freed
// again.
bool IsShellHLSAvailable();
// ColorRGBToHLS through the library loaded for the call: false (outputs untouched) when it is
// missing.
bool ShellRGBToHLS(COLORREF rgb, WORD* hue, WORD* luminance, WORD* saturation);
// ColorHLSToRGB through the library loaded for the call: false (`out` untouched) when it is
// missing.
bool ShellHLSToRGB(WORD hue, WORD luminance, WORD saturation, COLORREF* out);
// The new HLS saturation (0..240 scale) for `percent`: scaled toward 0 or 240, then clamped to
// 1..240 (a fully desaturated colour keeps saturation 1).
WORD ColAdjHLSSaturation(WORD saturation, int percent);

// The driver's own conversion, used when the shell library is missing. Hue in degrees (0 to
// below 360), saturation and value on 0..255.
struct ColAdjHSV {
    double hue = 0;
    double saturation = 0;
    double value = 0;
};
ColAdjHSV ColAdjRGBToHSV(BYTE red, BYTE green, BYTE blue);
// The saturation moved by q = percent / 100 toward 255 (q > 0) or toward 0 (q < 0).
double ColAdjScaleSaturation(double saturation, int percent);
// Back to bytes, each truncated toward zero and clamped to 0..255 (out: red, green, blue).
void ColAdjHSVToRGB(const ColAdjHSV& hsv, BYTE rgb[3]);

// Draws one sample into `dc`: picture `imageId` of ZUNTAR_R with the adjustment of the three slider
// values (each in the colour adjustment range, -9..9), drawn through its mask `maskId` centred in
// `rect` at its own size. Nothing when a picture is missing or refused.
void DrawColAdjSample(HDC dc, const RECT& rect, UINT imageId, UINT maskId, int brightness, int contrast,
                      int saturation);
// The same for pictures given as bytes (a bitmap resource: header, colour table, rows).
void DrawColAdjSampleDib(HDC dc, const RECT& rect, const void* image, DWORD imageSize, const void* mask, DWORD maskSize,
                         int brightness, int contrast, int saturation);
