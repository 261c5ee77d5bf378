// Where the fields of the model file's records lie: byte offsets within one record of a section's
// item array, as the model compiler writes them (little-endian, read with RecordShort, RecordLong
// and RecordDword of common/system/byte_order.h). Texts are stored as offsets of the text in the
// file.
#pragma once

#include "winplat/windows.h"

// Every list record: the offset of its 8-bit name, then the offset of its UTF-16 display text.
namespace list_record {
constexpr DWORD kName = 0;
constexpr DWORD kText = 8;
// The i16 option id of the 28-, 148- and 156-byte list records (media, trays, device options).
constexpr DWORD kShortId = 12;
}  // namespace list_record

// "DeviceOption" (28 bytes): for an input-tray unit (an "OpInTray" option without a tray number,
// such as a paper feed unit), the i32 number of the first tray it brings; 0 when it names none.
namespace devoption_record {
constexpr DWORD kUnitFirstTray = 16;
}  // namespace devoption_record

// "PaperSize" (620 bytes) and "OutPaperSize" (320 bytes): the paper code (i32, of which the paper
// size field keeps the low 16 bits), its size in 0.1 mm and, of "PaperSize", the margins.
namespace paper_record {
constexpr DWORD kPaperSizeBytes = 620;
constexpr DWORD kOutPaperSizeBytes = 320;
constexpr DWORD kId = 16;
constexpr DWORD kWidth = 24;
constexpr DWORD kLength = 28;
constexpr DWORD kMarginLeft = 136;
constexpr DWORD kMarginTop = 140;
constexpr DWORD kMarginRight = 144;
constexpr DWORD kMarginBottom = 148;
}  // namespace paper_record

// "Resolution": horizontal, vertical and combined resolution (i16 each).
namespace resolution_record {
constexpr DWORD kHorizontal = 20;
constexpr DWORD kVertical = 24;
constexpr DWORD kCombined = 28;
}  // namespace resolution_record

// "Watermark" (80 bytes): the offsets of its title, text and font face, then style (i16), size,
// colour (i32 each), angle (i16), position (POINT) and frame (i32).
namespace watermark_record {
constexpr DWORD kTitle = 20;
constexpr DWORD kString = 32;
constexpr DWORD kFontName = 44;
constexpr DWORD kStyle = 48;
constexpr DWORD kSize = 52;
constexpr DWORD kColor = 56;
constexpr DWORD kAngle = 60;
constexpr DWORD kPosition = 64;
constexpr DWORD kFrame = 72;
}  // namespace watermark_record

// "MachineInfo" entries: the count of their key-value pairs and the offset of the pairs.
namespace machine_record {
constexpr DWORD kPairCount = 16;
constexpr DWORD kPairs = 20;
}  // namespace machine_record
