// The PDEV as the printer interface sees it in a byte copy, and the page attribute record.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "common/settings/settings_template.h"
#include "drender/ddi/pdev.h"
#include "drender/job/page_attr.h"
#include "drender/tests/xl_test_kit.h"

namespace {

template <typename T>
T At(const void* base, size_t offset)
{
    T v;
    std::memcpy(&v, static_cast<const BYTE*>(base) + offset, sizeof v);
    return v;
}

using PdevLayout = xltest::PdevTest;

TEST_F(PdevLayout, SignaturesSizeAndSettingsInAByteCopy)
{
    auto* fresh = static_cast<PDEV*>(std::calloc(1, sizeof(PDEV)));
    EXPECT_FALSE(IsValidPdev(fresh));
    InitPdevSignature(fresh);
    EXPECT_TRUE(IsValidPdev(fresh));
    PdevSettings(fresh) = BuiltinSettingsTemplate();
    fresh->nDocPages = 1;

    std::string copy(reinterpret_cast<const char*>(fresh), sizeof(PDEV));
    ASSERT_EQ(copy.size(), 25024u);
    EXPECT_EQ(At<WORD>(copy.data(), 0), 0x8940);
    EXPECT_EQ(At<DWORD>(copy.data(), 4), 25024u);
    EXPECT_EQ(At<WORD>(copy.data(), 25016), 0x8940);
    EXPECT_EQ(At<DWORD>(copy.data(), 228), kOemDevSize) << "the settings block's size field";
    EXPECT_EQ(std::memcmp(copy.data() + 232, "SPLX", 4), 0);
    EXPECT_EQ(At<SHORT>(copy.data(), 228 + offsetof(OEMDEV, nResoH)), 600);
    EXPECT_EQ(At<LONG>(copy.data(), 16008), 1) << "nDocPages";
    EXPECT_EQ(At<void*>(copy.data(), 9296), &fresh->selfDMode);
    std::free(fresh);
}

TEST_F(PdevLayout, PageAttributesCopyEachPageFieldBothWays)
{
    // Every byte of the settings block distinct, so a field copied from the wrong place shows.
    OEMDEV source;
    auto* raw = reinterpret_cast<BYTE*>(&source);
    for (size_t i = 0; i < sizeof source; ++i) {
        raw[i] = static_cast<BYTE>(i * 7 + 3);
    }
    PAGEATTR attr;
    std::memset(&attr, 0xEE, sizeof attr);
    PageAttr_FromSettings(&source, &attr);
    EXPECT_EQ(attr.nPaperSize, source.nPaperSize);
    EXPECT_EQ(attr.sizPaperCx, source.sizPaper.cx);
    EXPECT_EQ(attr.sizPaperCy, source.sizPaper.cy);
    EXPECT_EQ(attr.nOutPaperSize, source.nOutPaperSize);
    EXPECT_EQ(attr.sizOutPaperCx, source.sizOutPaper.cx);
    EXPECT_EQ(attr.sizOutPaperCy, source.sizOutPaper.cy);
    EXPECT_EQ(attr.nMediaType, source.nMediaType);
    EXPECT_EQ(attr.nDefaultSource, source.nDefaultSource);
    EXPECT_EQ(attr.nOrientation, source.nOrientation);
    EXPECT_EQ(attr.nScale, source.nScale);
    EXPECT_EQ(attr.nBinding, source.nBinding);
    EXPECT_EQ(attr.bBinding, source.bBinding);
    EXPECT_EQ(attr.nBindingUp, source.nBindingUp);
    EXPECT_EQ(attr.nBindingDown, source.nBindingDown);
    EXPECT_EQ(attr.bNup, source.bNup);
    EXPECT_EQ(attr.nNup, source.nNup);
    EXPECT_EQ(attr.nDuplex, source.nDuplex);
    EXPECT_EQ(attr.bRotate180, source.bRotate180);
    EXPECT_EQ(attr.nPageLayout, source.nPageLayout);
    EXPECT_EQ(attr.bPageBorder, source.bPageBorder);
    EXPECT_EQ(attr.bImgShift, source.bImgShift);
    EXPECT_EQ(attr.bWmk, source.bWmk);
    EXPECT_EQ(attr.wWmkListPos, source.wWmkListPos);
    EXPECT_EQ(std::memcmp(&attr.WmkInfo, &source.WmkInfo, sizeof(WMINFO)), 0);
    EXPECT_EQ(attr.bHeadFooter, source.bHeadFooter);
    EXPECT_EQ(attr.bNumbering, source.bNumbering);
    EXPECT_EQ(attr.nNumberingType, source.nNumberingType);
    EXPECT_EQ(attr.nNumberingDensity, source.nNumberingDensity);
    EXPECT_EQ(attr.nNumberingColor, source.nNumberingColor);
    EXPECT_EQ(attr.nNumberingMode, source.nNumberingMode);
    EXPECT_EQ(attr.nNumberingStartNum, source.nNumberingStartNum);
    EXPECT_EQ(attr.bDateStamp, source.bDateStamp);
    EXPECT_EQ(attr.nDateStampType, source.nDateStampType);
    EXPECT_EQ(attr.nDateStampMode, source.nDateStampMode);
    EXPECT_EQ(attr.bPageStamp, source.bPageStamp);
    EXPECT_EQ(attr.nPageStampMode, source.nPageStampMode);
    EXPECT_EQ(attr.nPageStampStartPage, source.nPageStampStartPage);
    EXPECT_EQ(attr.nPageStampStartNum, static_cast<WORD>(source.nPageStampStartNum));
    EXPECT_EQ(attr.bySessionStarted, 0);
    EXPECT_EQ(attr.byTab, 0);
    for (BYTE r : attr.byReserved) {
        EXPECT_EQ(r, 0);
    }

    // Back into an empty block: exactly the page fields come back.
    OEMDEV target;
    std::memset(&target, 0, sizeof target);
    PageAttr_ToSettings(&target, &attr);
    PAGEATTR again;
    PageAttr_FromSettings(&target, &again);
    EXPECT_EQ(std::memcmp(&again, &attr, sizeof attr), 0);
    EXPECT_EQ(target.nCopies, 0) << "a field that is not a page field stays";
    EXPECT_EQ(target.nResoH, 0);
}

TEST_F(PdevLayout, CurrentPageAttributesCarryTheSessionAndNoTab)
{
    settings->nPaperSize = 9;
    pdev->bySessionStarted = 1;
    FillCurPageAttr(pdev, &pdev->curPageAttr);
    const auto* bytes = reinterpret_cast<const BYTE*>(pdev);
    EXPECT_EQ(bytes[23606], 1) << "session byte";
    EXPECT_EQ(bytes[23607], kPageTabNone) << "tab byte";
    EXPECT_EQ(At<SHORT>(pdev, 23092), 9) << "paper size first";
}

}  // namespace
