/*
 * Copies the page settings between the private settings block and a page's attribute record,
 * driven by one table of field offsets and sizes. PageAttr_FromSettings clears the record and
 * fills it, and PageAttr_ToSettings writes the same fields back over an existing block. Since both
 * walk the same table, a field added to it travels both ways.
 */
#include "drender/job/page_attr.h"

#include <cstring>

namespace {

// One field copied between the settings block and the page attribute record (same width on
// both sides).
struct PageAttrField {
    size_t settingsOffset;
    size_t attrOffset;
    size_t size;
};

// The length is taken from the record's field, so a new pair must have the same type on both
// sides; the compiler does not compare them.
#define PAGE_FIELD(settingsField, attrField)                                                                           \
    PageAttrField { offsetof(OEMDEV, settingsField), offsetof(PAGEATTR, attrField), sizeof(PAGEATTR::attrField) }

const PageAttrField kPageAttrFields[] = {
    PAGE_FIELD(nPaperSize, nPaperSize),
    PAGE_FIELD(sizPaper.cx, sizPaperCx),
    PAGE_FIELD(sizPaper.cy, sizPaperCy),
    PAGE_FIELD(nOutPaperSize, nOutPaperSize),
    PAGE_FIELD(sizOutPaper.cx, sizOutPaperCx),
    PAGE_FIELD(sizOutPaper.cy, sizOutPaperCy),
    PAGE_FIELD(nMediaType, nMediaType),
    PAGE_FIELD(nDefaultSource, nDefaultSource),
    PAGE_FIELD(nOrientation, nOrientation),
    PAGE_FIELD(nScale, nScale),
    PAGE_FIELD(nBinding, nBinding),
    PAGE_FIELD(bBinding, bBinding),
    PAGE_FIELD(nBindingUp, nBindingUp),
    PAGE_FIELD(nBindingDown, nBindingDown),
    PAGE_FIELD(bNup, bNup),
    PAGE_FIELD(nNup, nNup),
    PAGE_FIELD(nDuplex, nDuplex),
    PAGE_FIELD(bRotate180, bRotate180),
    PAGE_FIELD(nPageLayout, nPageLayout),
    PAGE_FIELD(bPageBorder, bPageBorder),
    PAGE_FIELD(bImgShift, bImgShift),
    PAGE_FIELD(bWmk, bWmk),
    PAGE_FIELD(wWmkListPos, wWmkListPos),
    PAGE_FIELD(WmkInfo, WmkInfo),
    PAGE_FIELD(bHeadFooter, bHeadFooter),
    PAGE_FIELD(bNumbering, bNumbering),
    PAGE_FIELD(nNumberingType, nNumberingType),
    PAGE_FIELD(nNumberingDensity, nNumberingDensity),
    PAGE_FIELD(nNumberingColor, nNumberingColor),
    PAGE_FIELD(nNumberingMode, nNumberingMode),
    PAGE_FIELD(nNumberingStartNum, nNumberingStartNum),
    PAGE_FIELD(bDateStamp, bDateStamp),
    PAGE_FIELD(nDateStampType, nDateStampType),
    PAGE_FIELD(nDateStampMode, nDateStampMode),
    PAGE_FIELD(bPageStamp, bPageStamp),
    PAGE_FIELD(nPageStampMode, nPageStampMode),
    PAGE_FIELD(nPageStampStartPage, nPageStampStartPage),
    PAGE_FIELD(nPageStampStartNum, nPageStampStartNum),
};

#undef PAGE_FIELD

}  // namespace

void PageAttr_FromSettings(const OEMDEV* settings, PAGEATTR* attr)
{
    if (!settings || !attr) {
        return;
    }
    // The clear also zeroes the two bytes outside the table, and 0 in byTab means
    // kPageTabSeparatePage: a caller that wants no tab action stores kPageTabNone afterwards.
    std::memset(attr, 0, sizeof *attr);
    const auto* from = reinterpret_cast<const BYTE*>(settings);
    auto* to = reinterpret_cast<BYTE*>(attr);
    for (const auto& f : kPageAttrFields) {
        std::memcpy(to + f.attrOffset, from + f.settingsOffset, f.size);
    }
}

// Only the fields in the table change and the rest of the block keeps its values, so the target
// must already be a filled settings block. bySessionStarted and byTab are not carried back.
void PageAttr_ToSettings(OEMDEV* settings, const PAGEATTR* attr)
{
    if (!settings || !attr) {
        return;
    }
    const auto* from = reinterpret_cast<const BYTE*>(attr);
    auto* to = reinterpret_cast<BYTE*>(settings);
    for (const auto& f : kPageAttrFields) {
        std::memcpy(to + f.settingsOffset, from + f.attrOffset, f.size);
    }
}
