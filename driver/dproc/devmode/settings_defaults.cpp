#include "dproc/devmode/settings_defaults.h"

#include <cstring>
#include <iterator>

#include "common/paper/paper_geometry.h"
#include "common/settings/settings_fixups.h"
#include "common/system/field_text.h"
#include "dproc/texts/option_texts.h"

namespace {

ISPERPAGE g_defaultPerPage;
WCHAR g_tabFontFace[kTabFontNameChars];
TABPAPER g_tabPaper;
LONG g_tabPaperCode = 9;
int g_frontCoverTable = OT_FrontCover2;
int g_backCoverTable = OT_BackCover2;

constexpr WCHAR kArial[] = u"Arial";
// "ＭＳ Ｐゴシック" (MS PGothic, in full-width letters).
constexpr WCHAR kJapaneseTabFace[] = u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF";
constexpr LANGID kLangJapanese = 17;

}  // namespace

void ResetUiSettingDefaults()
{
    ResetSettingsTemplate();
    CopyWideCut(g_tabFontFace, std::size(g_tabFontFace), kArial);
    // A new per-page row: the job's own tray, staple and punch; a centred 12-point tab text.
    g_defaultPerPage = ISPERPAGE{};
    g_defaultPerPage.nPaperSource = 32767;
    g_defaultPerPage.nStaple = 255;
    g_defaultPerPage.nHolePunch = 255;
    g_defaultPerPage.TabText.nPositionV = 1;
    g_defaultPerPage.TabText.nPositionH = 1;
    g_defaultPerPage.TabText.dwSize = 12;
    g_defaultPerPage.TabText.nRealTabPos = kRealTabPos;
    CopyWideCut(g_defaultPerPage.TabText.szFontName, kTabFontNameChars, g_tabFontFace);
    g_tabPaper = TABPAPER{};
    g_tabPaperCode = GetSettingsTemplate()->nPaperSize;
    g_frontCoverTable = OT_FrontCover2;
    g_backCoverTable = OT_BackCover2;
}

void GetLocaleDefaultPaperKey(const MODELINFO* mi, char (&key)[32])
{
    std::memset(key, 0, sizeof key);
    if (const PAPERSIZEROW* row = FindPaperRow(mi, GetLocaleDefaultPaperCode())) {
        CopyTextCut(key, sizeof key, row->hd.szKey, sizeof row->hd.szKey);
    }
}

void LoadUiSettingDefaults(VPDFILE* vf, MODELINFO* mi, LPCSTR localePaperKey, HMODULE self, LPCWSTR fontLibName)
{
    ResetUiSettingDefaults();
    LoadOEMDevDefaults(vf, mi, localePaperKey, self, fontLibName);
    LoadPerPageEntryDefaults(vf, &g_defaultPerPage);
    g_frontCoverTable = mi && mi->aFeature[MF_FCoverPrint] ? OT_FrontCover : OT_FrontCover2;
    g_backCoverTable = mi && mi->aFeature[MF_BCoverPrint] ? OT_BackCover : OT_BackCover2;
}

int GetCoverOptionTable(bool front) { return front ? g_frontCoverTable : g_backCoverTable; }

void SetLocalePaperDefaults(const MODELINFO* mi, BYTE* unitOut)
{
    OEMDEV& t = *GetSettingsTemplate();
    char key[32];
    GetLocaleDefaultPaperKey(mi, key);
    for (const PAPERSIZEROW* row = mi ? mi->pPaperSize : nullptr; key[0] != '\0' && row && row->hd.szKey[0] != '\0';
         ++row) {
        if (FieldTextEqualsA(row->hd.szKey, sizeof row->hd.szKey, key)) {
            t.nPaperSize = static_cast<SHORT>(row->hd.nId);
            t.sizPaper.cx = static_cast<SHORT>(row->nWidth);
            t.sizPaper.cy = static_cast<SHORT>(row->nLength);
            t.rcMargin.left = static_cast<SHORT>(row->aMargin[0]);
            t.rcMargin.top = static_cast<SHORT>(row->aMargin[1]);
            t.rcMargin.right = static_cast<SHORT>(row->aMargin[2]);
            t.rcMargin.bottom = static_cast<SHORT>(row->aMargin[3]);
            break;
        }
    }
    const BYTE inch = IsUSMeasureLocale() ? 1 : 0;
    t.byUnitInUserDefPaper = inch;
    t.byUnitOutUserDefPaper = inch;
    t.byBindingUnit = inch;
    t.byImageShiftUnit = inch;
    if (unitOut) {
        *unitOut = inch;
    }
    g_tabPaperCode = t.nPaperSize;
}

void SetTabPaperDefaults(const MODELINFO* mi)
{
    const bool japanese = mi && PRIMARYLANGID(static_cast<LANGID>(mi->nUILanguage)) == kLangJapanese;
    CopyWideCut(g_tabFontFace, std::size(g_tabFontFace), japanese ? kJapaneseTabFace : kArial);
    CopyWideCut(g_defaultPerPage.TabText.szFontName, kTabFontNameChars, g_tabFontFace);
    for (const TABPAPERROW* row = mi ? mi->pTabPaperSize : nullptr; row && row->hd.szKey[0] != '\0'; ++row) {
        if (row->hd.nId != g_tabPaperCode) {
            continue;
        }
        g_tabPaper.nPaperSize = g_tabPaperCode;
        g_tabPaper.sizPaper_cx = row->aValue[0];
        g_tabPaper.sizPaper_cy = row->aValue[1];
        g_tabPaper.ofsHorzTab = row->aValue[2];
        g_tabPaper.nNumberOfTab = 5;
        g_tabPaper.nTextPosition = 0;
        const bool letter = g_tabPaperCode == 1;
        g_tabPaper.nSpaceAbove = letter ? 15 : 34;
        g_tabPaper.nSpaceBelow = letter ? 15 : 34;
        g_tabPaper.nGap = letter ? 5 : 10;
        return;
    }
}

LPCWSTR GetDefaultTabFontFace() { return g_tabFontFace; }
const TABPAPER& GetDefaultTabPaper() { return g_tabPaper; }
LONG GetTabPaperDefaultCode() { return g_tabPaperCode; }
const ISPERPAGE& GetDefaultPerPageEntry() { return g_defaultPerPage; }
