/*
 * Turns a page's attributes into the BeginPage and EndPage operators and keeps the counts that tie
 * pages to sheets. XL_BeginPage settles the tray first, then the media type that goes with it, and
 * looks the tray, paper and media keys up in the model's templates. The PDEV remembers the tray,
 * media type and duplex mode last sent, so that unchanged ones can be left out. XL_EndPage
 * advances nSides, and the next XL_BeginPage reads it to find the page's row in the per-page list,
 * so the two must alternate.
 */
#include "drender/job/page_ops.h"

#include <cstring>
#include <new>

#include "common/paper/paper_geometry.h"
#include "common/settings/per_page_list.h"
#include "common/system/field_text.h"
#include "common/system/key_compare.h"
#include "drender/ddi/render_model.h"
#include "drender/job/page_geom.h"
#include "drender/job/pjl_templates.h"
#include "drender/out/spooler_info.h"
#include "drender/xl/xl_emit.h"
#include "drender/xl/xl_encoder.h"

namespace {

struct NamedValue {
    const char* name;
    LONG value;
};

// clang-format off
const NamedValue kMediaSources[] = {
    {"eAutoSelect", 1}, {"eManualFeed", 2}, {"eMultiPurposeTray", 3}, {"eUpperCassette", 4},
    {"eLowerCassette", 5}, {"eEnvelopeTray", 6}, {"eThirdCassette", 7}, {"eTray5", 255},
};
const NamedValue kMediaSizes[] = {
    {"eLetterPaper", 0}, {"eLegalPaper", 1}, {"eA4Paper", 2}, {"eExecPaper", 3}, {"eLedgerPaper", 4},
    {"eA3Paper", 5}, {"eMonarchEnvelope", 7}, {"eC5Envelope", 8}, {"eDLEnvelope", 9}, {"eJB4Paper", 10},
    {"eJB5Paper", 11}, {"eB5Envelope", 12}, {"eJPostcard", 14}, {"eJDoublePostcard", 15}, {"eA5Paper", 16},
    {"eA6Paper", 17}, {"eJB6Paper", 18}, {"eJISExec", 21}, {"e4x6inchPaper", 42}, {"e11x14inchPaper", 70},
    {"eDK8Paper", 140}, {"eYoukei4Paper", 151}, {"eA3WidePaper", 185}, {"eSPFolio", 195},
    {"eEnvelopeChou3", 196}, {"eEnvelopeChou4", 197}, {"eKAI_32", 198}, {"eKAI_16", 199}, {"eKAI_8", 200},
    {"eC6Envelope", 202}, {"eISOB5Paper", 226}, {"eStatementPaper", 232}, {"eFolioPaper", 233},
    {"eFoolscapPaper", 234}, {"eQuartoPaper", 235}, {"eUSGovtLetterPaper", 239}, {"e12x18inchPaper", 246},
};
// clang-format on

constexpr LONG kAutoTrayId = 7;
constexpr LONG kPaperA4 = 9;
// Trays 257 to 266 index PTInfoEach from 0 to 9, so this range must not outgrow that array.
constexpr LONG kFirstTrayId = 257;
constexpr LONG kLastTrayId = 266;

template <size_t N>
LONG ByName(const NamedValue (&table)[N], const char* name)
{
    for (const NamedValue& v : table) {
        if (std::strcmp(v.name, name) == 0) {
            return v.value;
        }
    }
    return -1;
}

// What a template value is.
enum class ValueKind { None, Number, Name, VendorUnique };

struct TemplateValue {
    ValueKind kind = ValueKind::None;
    LONG number = 0;
    char text[512] = {};
};

// An empty text passes too, so LookUp classes an empty template value as Number, not Name.
bool AllDigits(const char* t)
{
    for (; *t; ++t) {
        if (*t < '0' || *t > '9') {
            return false;
        }
    }
    return true;
}

// The value of the item `key` of command `command` in the "BeginPage" templates.
TemplateValue LookUp(const char* command, const char* key)
{
    TemplateValue v;
    const PJLTEMPLATEITEM* items = Pjl_FindCommand(Pjl_GetTable(kPjlBeginPage), command);
    if (!items || !key || !key[0]) {
        return v;
    }
    const PJLTEMPLATEITEM& item = items[Pjl_FindItem(items, key)];
    // An item with an empty key is read as "not found" and gives kind None.
    if (!item.szKey[0]) {
        return v;
    }
    Pjl_UnescapeText(item.szText, reinterpret_cast<BYTE*>(v.text), sizeof v.text - 1);
    // Digits are tested before the prefix: "12" becomes Number 12, a text starting with "VDU/"
    // VendorUnique, and "eA4Paper" a Name whose number the caller looks up.
    if (AllDigits(v.text)) {
        v.kind = ValueKind::Number;
        v.number = DecimalStrToInt(v.text);
    } else if (std::strlen(v.text) >= 4 && std::strncmp(v.text, "VDU/", 4) == 0) {
        v.kind = ValueKind::VendorUnique;
    } else {
        v.kind = ValueKind::Name;
    }
    return v;
}

// Serves tray and media rows alike. The list ends at the row with an empty key; a null list or an
// unknown id gives null.
template <typename Row>
const Row* RowById(const Row* rows, LONG id)
{
    for (const Row* r = rows; r && r->hd.szKey[0]; ++r) {
        if (r->hd.nId == id) {
            return r;
        }
    }
    return nullptr;
}

// Falls back to 1 (eAutoSelect) when the tray has no row, no template value or an unknown name. A
// vendor-unique tray also returns 1, after its own output.
BYTE MediaSourceValue(PDEV* pdev, const PAGEATTR* attr, const MODELINFO* mi)
{
    const INTRAYROW* tray = RowById(mi ? mi->pInTray : nullptr, attr->nDefaultSource);
    if (!tray) {
        return 1;
    }
    const TemplateValue v = LookUp("BP_InTray", tray->hd.szKey);
    switch (v.kind) {
    case ValueKind::Number:
        return static_cast<BYTE>(v.number);
    case ValueKind::Name: {
        const LONG n = ByName(kMediaSources, v.text);
        return n < 0 ? 1 : static_cast<BYTE>(n);
    }
    case ValueKind::VendorUnique:
        XL_VendorUniqueFromTemplate(pdev, v.text);
        return 1;
    default:
        return 1;
    }
}

// The number a page-range text starts with (blanks and a sign allowed), as the tab rows name pages.
LONG FirstPageOf(const ISPERPAGE& row)
{
    WCHAR text[kPerPageNumberChars + 1] = {};
    std::memcpy(text, row.szPageNumber, sizeof row.szPageNumber);
    return WtoiSigned(text);
}

// "A4TAB" or "LetterTAB" when the sheet now begun is a tab sheet of the job's per-page list, else
// null: a row that inserts a tab sheet before page s + 1, or, while a tab page is being printed, a
// row with tab text on page s (s the sheets printed so far).
const char* TabPaperKey(const PDEV* pdev, LONG* width = nullptr, LONG* length = nullptr)
{
    const OEMDEV& settings = PdevSettings(pdev);
    const auto* list = static_cast<const BYTE*>(pdev->pInterSheetList);
    if (!settings.CoverMFP.bUsePerPageSet || !list) {
        return nullptr;
    }
    // The list is a raw byte block, a header with dwCount rows right behind it. Both are copied
    // out, so the block need not be aligned for them.
    INTERSHEETLIST header;
    std::memcpy(&header, list, sizeof header);
    // Two sides make a sheet. With nSides 4, two sheets are done: a row of print type 1 for page 3
    // matches as inserted, and while a tab is drawn, a type 0 row with text for page 2 matches as
    // printed.
    const LONG sheet = static_cast<LONG>(pdev->nSides / 2);
    const auto* rows = list + sizeof header;
    for (DWORD i = 0; i < header.dwCount; ++i) {
        ISPERPAGE row;
        std::memcpy(&row, rows + i * sizeof row, sizeof row);
        if (!row.fgUseTabPaper) {
            continue;
        }
        const LONG page = FirstPageOf(row);
        const bool inserted = row.nPrintType == 1 && page == sheet + 1;
        const bool printed = pdev->bTabDraw && row.nPrintType == 0 && page == sheet && row.TabText.szText[0] != 0;
        if (inserted || printed) {
            if (width && length) {
                *width = header.TabPaper.sizPaper_cx;
                *length = header.TabPaper.sizPaper_cy;
            }
            return header.TabPaper.nPaperSize == kPaperA4 ? "A4TAB" : "LetterTAB";
        }
    }
    return nullptr;
}

// Whether the page list of a per-page row ("1-3,5") names page `page`.
bool RowCoversPage(const ISPERPAGE& row, LONG page)
{
    WCHAR text[kPerPageNumberChars + 1] = {};
    std::memcpy(text, row.szPageNumber, sizeof row.szPageNumber);
    LONG first = 0, number = 0;
    bool inNumber = false, range = false;
    // A comma or the end closes a number or range and tests it at once. For "1-3,5" and page 5,
    // the dash stores first = 1, the comma tests 1 to 3 without a match and resets the state, and
    // the end tests 5. A match returns before later text is read, so a bad character further on
    // does not undo it.
    for (const WCHAR* c = text;; ++c) {
        if (*c >= u'0' && *c <= u'9') {
            // Takes no more digits once the number has reached 100000, so a long digit string
            // stays at 999999 or below and cannot overflow.
            number = number < 100000 ? number * 10 + (*c - u'0') : number;
            inNumber = true;
        } else if (*c == u'-' && inNumber && !range) {
            // A dash needs a number before it and may come once per range: "-3" and "1-2-3" are
            // rejected. A reversed range such as "5-3" parses but matches no page.
            first = number;
            number = 0;
            inNumber = false;
            range = true;
        } else if (*c == u',' || *c == 0) {
            if (inNumber && page >= (range ? first : number) && page <= number) {
                return true;
            }
            if (*c == 0) {
                return false;
            }
            number = first = 0;
            inNumber = range = false;
        } else {
            return false;  // not a page list
        }
    }
}

// The tray of the per-page set that the page now begun belongs to (its own tray, not the job's);
// the page is counted by the sides printed so far. False when no printed set names a tray for it.
bool PerPageTray(const PDEV* pdev, const PAGEATTR* attr, SHORT* tray)
{
    const OEMDEV& settings = PdevSettings(pdev);
    const auto* list = static_cast<const BYTE*>(pdev->pInterSheetList);
    if (!settings.CoverMFP.bUsePerPageSet || !list || pdev->bTabDraw) {
        return false;
    }
    INTERSHEETLIST header;
    std::memcpy(&header, list, sizeof header);
    // Job_SideIncrement counts a simplex page as two sides, so nSides is halved for it: after 4
    // sides the next page is 3 in simplex and 5 in duplex.
    const LONG page = static_cast<LONG>(attr->nDuplex == 1 ? pdev->nSides / 2 + 1 : pdev->nSides + 1);
    const auto* rows = list + sizeof header;
    for (DWORD i = 0; i < header.dwCount; ++i) {
        ISPERPAGE row;
        std::memcpy(&row, rows + i * sizeof row, sizeof row);
        const bool printed = row.nPrintType >= 1 && row.nPrintType <= 3;
        // The post inserter's trays feed sheets that are not printed.
        const bool printTray = row.nPaperSource != kTrayOfJob && row.nPaperSource > 0 && row.nPaperSource < 1001;
        // The first matching row wins, so the row order decides when page lists overlap.
        if (printed && printTray && RowCoversPage(row, page)) {
            *tray = static_cast<SHORT>(row.nPaperSource);
            return true;
        }
    }
    return false;
}

// The paper of a page that is no paper of the model's list (a user-defined size, a custom paper,
// a print server's form): its size in 0.1 mm, which the page carries as its custom media size.
struct CustomSize {
    bool custom = false;
    WORD width = 0;
    WORD length = 0;
};

// Returns the MediaSize byte or fills custom, in which case XL_BeginPage sends the size and
// ignores the byte. A tab paper replaces the page's paper key for the template lookup.
BYTE MediaSizeValue(PDEV* pdev, const PAGEATTR* attr, const MODELINFO* mi, CustomSize* custom)
{
    char key[32] = {};
    SHORT code = 0;
    PAPERINFO info{};
    // The result is not tested: a size left at zero fails the checks below, and an empty key makes
    // LookUp return None.
    FindPaperRowForPageAttr(mi, pdev, attr, key, &code, &info, nullptr);
    LONG tabWidth = 0, tabLength = 0;
    const char* tab = TabPaperKey(pdev, &tabWidth, &tabLength);
    if (tab) {
        CopyTextCut(key, sizeof key, tab, std::strlen(tab) + 1);
    }
    const LONG outCode =
        attr->nOutPaperSize >= 356 && attr->nOutPaperSize <= 358 ? attr->nPaperSize : attr->nOutPaperSize;
    const bool userOrCustom = outCode == 256 || (outCode >= 512 && outCode <= 522) || (outCode & 0x1000) != 0;
    // Width and length must lie between 1 and 65535 because they go out as 16-bit values. A length
    // of 70000 leaves custom unset, and the page gets a MediaSize byte instead.
    if (!tab && userOrCustom && info.nWidth > 0 && info.nLength > 0 && info.nWidth <= 0xFFFF &&
        info.nLength <= 0xFFFF) {
        custom->custom = true;
        custom->width = static_cast<WORD>(info.nWidth);
        custom->length = static_cast<WORD>(info.nLength);
    }
    const TemplateValue v = LookUp("BP_OutPaperSize", key);
    // A tab paper that the model names no media size for goes out in its own size, tab included.
    if (tab && v.kind == ValueKind::None && tabWidth > 0 && tabLength > 0 && tabWidth <= 0xFFFF &&
        tabLength <= 0xFFFF) {
        custom->custom = true;
        custom->width = static_cast<WORD>(tabWidth);
        custom->length = static_cast<WORD>(tabLength);
    }
    // Comes before the test for code 256, so the vendor-unique output is written even when that
    // test returns the default size.
    if (v.kind == ValueKind::VendorUnique) {
        XL_VendorUniqueFromTemplate(pdev, v.text);
    }
    if (code == 256) {
        return kXlMediaSizeDefault;
    }
    switch (v.kind) {
    case ValueKind::Number:
        return static_cast<BYTE>(v.number);
    case ValueKind::Name: {
        const LONG n = ByName(kMediaSizes, v.text);
        return n < 0 ? kXlMediaSizeDefault : static_cast<BYTE>(n);
    }
    default:
        return kXlMediaSizeDefault;
    }
}

}  // namespace

LONG XlMediaSourceByName(const char* name) { return name ? ByName(kMediaSources, name) : -1; }
LONG XlMediaSizeByName(const char* name) { return name ? ByName(kMediaSizes, name) : -1; }

bool IsSideEdgeBinding(const PDEV* pdev, BYTE orientation, const PAGEATTR* attr)
{
    // The page's attributes are laid over a copy, which leaves the PDEV's own settings untouched.
    // Without memory for it the answer is false, as for a binding off the long edge.
    auto* copy = new (std::nothrow) OEMDEV(PdevSettings(pdev));
    if (!copy) {
        return false;
    }
    PageAttr_ToSettings(copy, attr);
    copy->nOrientation = orientation;
    const bool longEdge = IsLongEdgeBinding(GetRenderModel(), orientation, copy) != 0;
    delete copy;
    return longEdge;
}

BOOL XL_BeginPage(PDEV* pdev, PAGEATTR* attr)
{
    if (!IsValidPdev(pdev) || !attr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const MODELINFO* mi = GetRenderModel();
    const OEMDEV& s = PdevSettings(pdev);
    SHORT perPageTray = 0;
    // A per-page tray replaces the source in the caller's attr. This must come first, since the
    // media type, the template lookup and the changed-tray test below read it.
    if (PerPageTray(pdev, attr, &perPageTray)) {
        attr->nDefaultSource = perPageTray;
    }
    // Tray 7 takes the type in PTInfoAuto, and trays 257 to 266 take their own entry: 259 reads
    // PTInfoEach[2]. Other sources keep the media type that attr came with.
    if (attr->nDefaultSource == kAutoTrayId) {
        attr->nMediaType = s.PTInfoAuto.nPaperType2;
    } else if (attr->nDefaultSource >= kFirstTrayId && attr->nDefaultSource <= kLastTrayId) {
        attr->nMediaType = s.PTInfoEach[attr->nDefaultSource - kFirstTrayId].nPaperType2;
    }

    // VendorUnique values are written while the values are worked out, before BeginPage.
    const BYTE source = MediaSourceValue(pdev, attr, mi);
    CustomSize custom;
    const BYTE size = MediaSizeValue(pdev, attr, mi, &custom);
    TemplateValue media;
    if (const MEDIAROW* row = RowById(mi ? mi->pMediaType : nullptr, attr->nMediaType)) {
        media = LookUp("BP_MediaType", row->hd.szKey);
        if (media.kind == ValueKind::VendorUnique) {
            XL_VendorUniqueFromTemplate(pdev, media.text);
        }
    }
    const bool duplexCommand = Pjl_FindCommand(Pjl_GetTable(kPjlBeginPage), "BP_DoubleSides") != nullptr;

    return XlWriteOperator(pdev, kOpBeginPage, [&](XLBUF* b) {
        // Compares tray ids, not translated values, so a change between two trays with the same
        // MediaSource still sends it again.
        if (static_cast<WORD>(attr->nDefaultSource) != pdev->wLastMediaSource) {
            pdev->wLastMediaSource = static_cast<WORD>(attr->nDefaultSource);
            XlUByte(b, source, kAttrMediaSource);
        }
        BYTE orientation = attr->nOrientation == 2 ? 1 : 0;
        if (attr->bRotate180) {
            orientation += 2;
        }
        XlUByte(b, orientation, kAttrOrientation);
        pdev->wLastPageOrientation = attr->nOrientation;
        if (custom.custom) {
            // A paper of its own size: the size itself, in tenths of a millimetre.
            XlUInt16XY(b, custom.width, custom.length, kAttrCustomMediaSize);
            XlUByte(b, kXlTenthsOfAMillimeter, kAttrCustomMediaSizeUnits);
        } else {
            XlUByte(b, size, kAttrMediaSize);
        }
        // The type is remembered just when a name is sent. Numbers and vendor-unique values add no
        // attribute here and leave wLastMediaType alone.
        if (static_cast<WORD>(attr->nMediaType) != pdev->wLastMediaType && media.kind == ValueKind::Name &&
            media.text[0]) {
            pdev->wLastMediaType = static_cast<WORD>(attr->nMediaType);
            XlUByteArray(b, reinterpret_cast<const BYTE*>(media.text), static_cast<WORD>(std::strlen(media.text)),
                         kAttrMediaType);
        }
        const bool capable = IsPageDuplexCapable(pdev, attr);
        BYTE mode = capable ? attr->nDuplex : 1;
        // Skips the duplex attribute for a capable page whose mode has not changed; the attributes
        // before it are already in the buffer. A page that is not capable states simplex again
        // even after another simplex page.
        if (capable && attr->nDuplex == pdev->byLastDuplex) {
            return;
        }
        // Stored even when the templates have no BP_DoubleSides command, because Job_SideIncrement
        // reads it when the page ends.
        pdev->byLastDuplex = mode;
        if (!duplexCommand) {
            return;
        }
        if (mode == 1) {
            XlUByte(b, 0, kAttrSimplexPageMode);
        } else {
            const bool portrait = attr->nOrientation == 1;
            const bool sideEdge = IsSideEdgeBinding(pdev, portrait ? 1 : 2, attr);
            // Portrait: vertical binding (1) on the side edge; landscape: horizontal (0) there.
            const BYTE binding = portrait ? (sideEdge ? 1 : 0) : (sideEdge ? 0 : 1);
            XlUByte(b, binding, kAttrDuplexPageMode);
        }
    });
}

// Zeroing nSides also restarts the page count, so the per-page list is matched from page 1 again.
void ClearPageFrameState(PDEV* pdev)
{
    pdev->wLastMediaSource = 0;
    pdev->wLastMediaType = 0;
    pdev->byLastDuplex = 0;
    pdev->wLastPageOrientation = 0;
    pdev->nSides = 0;
    pdev->nSideCopies = 0;
}

// Keeps nSides in step with the paper. A simplex page takes a whole sheet, so 4 becomes 6; from an
// odd count it first completes the open sheet, so 5 becomes 8. Relies on the byLastDuplex that
// XL_BeginPage left.
DWORD Job_SideIncrement(PDEV* pdev)
{
    const bool odd = (pdev->nSides & 1) != 0;
    if (pdev->byLastDuplex == 1) {
        return 2 + (odd ? 1 : 0);
    }
    PAGEATTR attr;
    FillCurPageAttr(pdev, &attr);
    if (IsPageDuplexCapable(pdev, &attr)) {
        // With bNewSheet set, the count goes to the next even number, 4 or 5 to 6, so that the
        // following page starts a sheet. Otherwise a duplex page takes one side.
        if (pdev->bNewSheet) {
            return odd ? 1 : 2;
        }
        return 1;
    }
    return 2 + (odd ? 1 : 0);
}

BOOL XL_EndPage(PDEV* pdev, WORD copies)
{
    if (!IsValidPdev(pdev)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Worked out before nSides changes, since it depends on whether that count is odd. For c = 2
    // and 3 copies, nSideCopies grows by 6 but nSides by 2, so page numbering does not depend on
    // the copies.
    const DWORD c = Job_SideIncrement(pdev);
    pdev->nSideCopies += c * copies;
    pdev->nSides += c;
    pdev->wSheetCopies = copies;
    return XlWriteOperator(pdev, kOpEndPage, [&](XLBUF* b) { XlUInt16(b, copies, kAttrPageCopies); });
}

void XL_BeginPageFromSettings(PDEV* pdev)
{
    if (!IsValidPdev(pdev)) {
        return;
    }
    FillCurPageAttr(pdev, &pdev->curPageAttr);
    // May write a tray and media type into curPageAttr, which then differs from the plain
    // settings.
    XL_BeginPage(pdev, &pdev->curPageAttr);
}

WORD Job_PageCopies(const PDEV* pdev) { return pdev->wPjlCopies ? 1 : PdevSettings(pdev).nCopies; }

void XL_EndPageWithCopies(PDEV* pdev)
{
    if (!IsValidPdev(pdev)) {
        return;
    }
    XL_EndPage(pdev, Job_PageCopies(pdev));
}
