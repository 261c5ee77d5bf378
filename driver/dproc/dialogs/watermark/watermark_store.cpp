// The built-in watermarks and their installation into a printer's data, with the export the
// printer interface calls at a printer's first-time initialization.
#include "dproc/dialogs/watermark/watermark_store.h"

#include <cstring>
#include <string>

#include "dproc/exports.h"

namespace {

struct DefaultRow {
    const char* key;
    const WCHAR* title;
    const WCHAR* text;
    SHORT style;
    WORD size;
    SHORT angle;
    LONG x;
    LONG y;
    WORD frame;
};

constexpr DefaultRow kDefaultRows[kDefaultWatermarkCount] = {
    {"WM_001", u"CONFIDENTIAL", u"Confidential", 1, 200, 0, 0, 0, 2},
    {"WM_002", u"TOP SECRET", u"Top Secret", 3, 48, 0, 28, -36, 3},
    {"WM_003", u"COPY", u"Copy", 3, 48, 0, 28, -36, 3},
    {"WM_004", u"DO NOT COPY", u"Do Not Copy", 3, 48, -45, 50, -50, 3},
    {"WM_005", u"DRAFT", u"Draft", 1, 114, 45, 0, 0, 1},
    {"WM_006", u"FINAL", u"Final", 1, 88, 45, 0, 0, 1},
};

constexpr COLORREF kDefaultWatermarkColor = 0x0000FF;

// Copies `text` with its terminator into a text field of `capacity` characters, cut to fit; the
// field may lie at an odd address of the packed record, so it is written byte by byte.
void CopyText(void* field, size_t capacity, const WCHAR* text)
{
    size_t n = 0;
    while (text[n] && n + 1 < capacity) {
        ++n;
    }
    auto* out = static_cast<BYTE*>(field);
    std::memcpy(out, text, n * sizeof(WCHAR));
    std::memset(out + n * sizeof(WCHAR), 0, sizeof(WCHAR));
}

struct DefaultTable {
    WMINFO records[kDefaultWatermarkCount];
    DefaultTable()
    {
        std::memset(records, 0, sizeof records);
        for (int i = 0; i < kDefaultWatermarkCount; ++i) {
            const DefaultRow& row = kDefaultRows[i];
            WMINFO& w = records[i];
            std::strncpy(w.szKey, row.key, sizeof w.szKey - 1);
            CopyText(w.szWmkTitle, sizeof w.szWmkTitle / sizeof(WCHAR), row.title);
            CopyText(w.szWmkStr, sizeof w.szWmkStr / sizeof(WCHAR), row.text);
            CopyText(w.szFontName, sizeof w.szFontName / sizeof(WCHAR), u"Arial");
            w.nStyle = row.style;
            w.wSize = row.size;
            w.crColor = kDefaultWatermarkColor;
            w.nAngle = row.angle;
            w.ptWmkPos.x = row.x;
            w.ptWmkPos.y = row.y;
            w.wFrame = row.frame;
        }
    }
};

// "WaterMark" followed by `number` in decimal.
std::u16string WatermarkValueName(int number)
{
    std::u16string name = u"WaterMark";
    for (char c : std::to_string(number)) {
        name.push_back(static_cast<char16_t>(c));
    }
    return name;
}

}  // namespace

const WMINFO* DefaultWatermarks()
{
    static const DefaultTable table;
    return table.records;
}

void WriteDefaultWatermarks(HANDLE printer)
{
    DWORD count = 0;
    DWORD type = 0;
    DWORD needed = 0;
    const DWORD status = GetPrinterDataW(printer, const_cast<LPWSTR>(u"WMInfoCnt"), &type,
                                         reinterpret_cast<LPBYTE>(&count), sizeof count, &needed);
    if (status == ERROR_SUCCESS && count >= static_cast<DWORD>(kDefaultWatermarkCount)) {
        return;
    }
    DWORD newCount = kDefaultWatermarkCount;
    SetPrinterDataW(printer, const_cast<LPWSTR>(u"WMInfoCnt"), REG_DWORD, reinterpret_cast<LPBYTE>(&newCount),
                    sizeof newCount);
    const WMINFO* records = DefaultWatermarks();
    for (int i = 0; i < kDefaultWatermarkCount; ++i) {
        std::u16string name = WatermarkValueName(i + 1);
        WMINFO record = records[i];
        SetPrinterDataW(printer, name.data(), REG_BINARY, reinterpret_cast<LPBYTE>(&record), sizeof record);
    }
}

LONG WINAPI Prc_RegDefWMarkW(LPCWSTR printerName)
{
    PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE printer = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(printerName), &printer, &access)) {
        return 0;
    }
    WriteDefaultWatermarks(printer);
    return ClosePrinter(printer);
}
