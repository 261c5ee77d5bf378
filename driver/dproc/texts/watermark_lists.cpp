#include "dproc/texts/watermark_lists.h"

#include <cstring>
#include <iterator>

#include "common/model/vpd_items.h"

namespace {

WCHAR g_faces[kWmFontSlots][kWmFontChars];
WMINFO g_template;
WMINFO g_defaults[kDefaultWatermarks + 1];  // and an end record that stays empty
WCHAR g_noWatermark[kNoneTextChars];
WCHAR g_noOverlay[kNoneTextChars];

const LPCWSTR kBuiltinFaces[] = {u"Arial", u"Courier", u"Times New Roman", u"Symbol", u"Wingdings"};

struct BUILTINWM {
    LPCSTR key;
    LPCWSTR title;
    LPCWSTR text;
    SHORT style;
    WORD size;
    SHORT angle;
    LONG x;
    LONG y;
    WORD frame;
};
const BUILTINWM kBuiltinWatermarks[] = {
    {"WM_001", u"CONFIDENTIAL", u"Confidential", 1, 200, 0, 0, 0, 2},
    {"WM_002", u"TOP SECRET", u"Top Secret", 3, 48, 0, 28, -36, 3},
    {"WM_003", u"COPY", u"Copy", 3, 48, 0, 28, -36, 3},
    {"WM_004", u"DO NOT COPY", u"Do Not Copy", 3, 48, -45, 50, -50, 3},
    {"WM_005", u"DRAFT", u"Draft", 1, 114, 45, 0, 0, 1},
    {"WM_006", u"FINAL", u"Final", 1, 88, 45, 0, 0, 1},
};

// The watermark record of the model file (80 bytes).
struct WMRECORD {
    DWORD dwName;
    BYTE r4[16];
    DWORD dwTitle;
    BYTE r24[8];
    DWORD dwText;
    BYTE r36[8];
    DWORD dwFace;
    SHORT nStyle;
    BYTE r50[2];
    WORD wSize;
    BYTE r54[2];
    DWORD crColor;
    SHORT nAngle;
    BYTE r62[2];
    LONG x;
    LONG y;
    WORD wFrame;
    BYTE r74[2];
    BYTE bBkGrnd;
    BYTE bFstPg;
    BYTE bMultiStamp;
    BYTE r79;
};
static_assert(sizeof(WMRECORD) == 80 && offsetof(WMRECORD, dwTitle) == 20 && offsetof(WMRECORD, dwFace) == 44 &&
              offsetof(WMRECORD, crColor) == 56 && offsetof(WMRECORD, x) == 64 && offsetof(WMRECORD, wFrame) == 72 &&
              offsetof(WMRECORD, bBkGrnd) == 76);

void BlankRecord(WMINFO& w)
{
    std::memset(&w, 0, sizeof w);
    w.nStyle = 1;
    w.wSize = 72;
    w.crColor = 0x0000FF;
    w.wFrame = 1;
}

bool IsColorModel(const MODELINFO* mi) { return mi && mi->bColorDevice; }

// The text fields of the packed record need not be aligned: texts go in through a copy.
void SetWideAt(WMINFO& w, size_t offset, size_t cch, LPCWSTR text)
{
    SetFieldTextW(reinterpret_cast<BYTE*>(&w) + offset, cch * sizeof(WCHAR), text, TextCut::Units);
}

void ReadWideAt(VPDFILE* vf, DWORD at, WMINFO& w, size_t offset, size_t cch)
{
    WCHAR work[kVpdMaxText + 1];
    ReadWideTextCut(vf, at, work, cch);
    SetWideAt(w, offset, cch, work);
}

#define WM_TEXT(field) offsetof(WMINFO, field), sizeof(WMINFO::field) / sizeof(WCHAR)

}  // namespace

const WCHAR (*GetWatermarkFaces())[kWmFontChars] { return g_faces; }
const WMINFO& GetNewWatermarkTemplate() { return g_template; }
const WMINFO* GetDefaultWatermarks() { return g_defaults; }
LPCWSTR GetNoWatermarkText() { return g_noWatermark; }
LPCWSTR GetNoOverlayText() { return g_noOverlay; }

void LoadWatermarkFonts(VPDFILE* vf)
{
    VPDSECTIONREF s;
    if (!OpenSection(vf, "WM_Font", &s)) {
        return;
    }
    char defaultName[kItemNameChars + 1] = {};
    if (!Vpd_GetDefaultItemName(vf, "WM_Font", defaultName, sizeof defaultName)) {
        defaultName[0] = '\0';
    }
    std::memset(g_faces, 0, sizeof g_faces);
    for (DWORD i = 0; i < s.table.dwCount && i < kWmFontSlots; ++i) {
        VPDITEM item{};
        if (!Vpd_ReadItem(vf, SectionEntry(vf, s, i), &item)) {
            continue;
        }
        ReadWideTextCut(vf, item.dwWideValue, g_faces[i], kWmFontChars);
        char name[kItemNameChars + 1] = {};
        ReadTextCut(vf, item.dwName, name, sizeof name);
        if (defaultName[0] != '\0' && SameKeyNoCase(name, defaultName)) {
            SetWideAt(g_template, WM_TEXT(szFontName), g_faces[i]);
        }
    }
}

void LoadDefaultWatermarks(VPDFILE* vf, const MODELINFO* mi)
{
    VPDSECTIONREF s;
    if (OpenSection(vf, "Watermark", &s)) {
        std::memset(g_defaults, 0, sizeof g_defaults);
        int next = 0;
        for (DWORD i = 0; i < s.table.dwCount && i < kDefaultWatermarks; ++i) {
            WMRECORD rec{};
            const DWORD at = SectionEntry(vf, s, i);
            if (at == 0 || Vpd_Read(vf, &rec, sizeof rec, at) <= 0) {
                continue;
            }
            char name[32] = {};
            ReadTextCut(vf, rec.dwName, name, sizeof name);
            if (SameKeyNoCase(name, "WM_None")) {
                ReadWideTextKeep(vf, rec.dwTitle, g_noWatermark, kNoneTextChars);
                continue;
            }
            WMINFO& w = g_defaults[next++];
            CopyTextCut(w.szKey, sizeof w.szKey, name, sizeof name);
            ReadWideAt(vf, rec.dwTitle, w, WM_TEXT(szWmkTitle));
            ReadWideAt(vf, rec.dwText, w, WM_TEXT(szWmkStr));
            ReadWideAt(vf, rec.dwFace, w, WM_TEXT(szFontName));
            w.nStyle = rec.nStyle;
            w.wSize = rec.wSize;
            w.crColor = IsColorModel(mi) ? rec.crColor : kMonoWatermarkColor;
            w.nAngle = rec.nAngle;
            w.ptWmkPos.x = rec.x;
            w.ptWmkPos.y = rec.y;
            w.wFrame = rec.wFrame;
            w.bBkGrnd = rec.bBkGrnd;
            w.bFstPg = rec.bFstPg;
            w.bMultiStamp = rec.bMultiStamp;
        }
    }
    if (!IsColorModel(mi)) {
        g_template.crColor = kMonoWatermarkColor;
    }
}

void LoadNoOverlayText(VPDFILE* vf)
{
    ForEachChainItem(vf, "Overlay", [&](const VPDITEM& item, LPCSTR) {
        ReadWideTextKeep(vf, item.dwWideValue, g_noOverlay, kNoneTextChars);
    });
}

void ResetWatermarkLists()
{
    std::memset(g_faces, 0, sizeof g_faces);
    for (size_t i = 0; i < std::size(kBuiltinFaces); ++i) {
        CopyWideCut(g_faces[i], kWmFontChars, kBuiltinFaces[i]);
    }
    BlankRecord(g_template);
    SetWideAt(g_template, WM_TEXT(szFontName), u"Arial");
    std::memset(g_defaults, 0, sizeof g_defaults);
    for (size_t i = 0; i < std::size(kBuiltinWatermarks); ++i) {
        const BUILTINWM& b = kBuiltinWatermarks[i];
        WMINFO& w = g_defaults[i];
        BlankRecord(w);
        CopyTextCut(w.szKey, sizeof w.szKey, b.key, 32);
        SetWideAt(w, WM_TEXT(szWmkTitle), b.title);
        SetWideAt(w, WM_TEXT(szWmkStr), b.text);
        SetWideAt(w, WM_TEXT(szFontName), u"Arial");
        w.nStyle = b.style;
        w.wSize = b.size;
        w.nAngle = b.angle;
        w.ptWmkPos.x = b.x;
        w.ptWmkPos.y = b.y;
        w.wFrame = b.frame;
        w.bBkGrnd = 0;
    }
    BlankRecord(g_defaults[std::size(kBuiltinWatermarks)]);  // the end record
    CopyWideCut(g_noWatermark, kNoneTextChars, u"<None>");
    CopyWideCut(g_noOverlay, kNoneTextChars, u"<None>");
}
