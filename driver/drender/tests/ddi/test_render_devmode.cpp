// The public fields of an application's DEVMODE merged into the renderer's settings bundle.
#include <gtest/gtest.h>

#include <memory>

#include "common/settings/settings_template.h"
#include "drender/ddi/render_devmode.h"
#include "drender/tests/render_model_kit.h"
#include "winplat/devmode.h"

namespace {

class RenderDevmode : public rendertest::RenderModelTest {
protected:
    void SetUp() override
    {
        RenderModelTest::SetUp();
        // A model whose copy count stops at 999.
        LoadModel({{"Copies              min=1 max=9999 default=1", "Copies              min=1 max=999 default=1"}});
        bundle = std::make_unique<SELFDMODE>();
        bundle->docDMode.oemDev = BuiltinSettingsTemplate();
        s().nPaperSize = 9;
        s().sizPaper = OEMSIZE16{2100, 2970};
        s().nCopies = 1;
        s().nDuplex = 1;
    }
    OEMDEV& s() { return bundle->docDMode.oemDev; }
    static DEVMODEW Public(DWORD fields)
    {
        DEVMODEW dm{};
        dm.dmSize = sizeof dm;
        dm.dmFields = fields;
        return dm;
    }

    std::unique_ptr<SELFDMODE> bundle;
};

TEST_F(RenderDevmode, UserSizeIsTakenAsItStands)
{
    for (int round = 0; round < 2; ++round) {
        DEVMODEW dm = Public(DM_PAPERSIZE);
        dm.dmPaperSize = 256;
        dm.dmPaperWidth = static_cast<short>(50 + round);
        dm.dmPaperLength = 3000;
        MergePublicFields(bundle.get(), &dm, nullptr, nullptr);
        EXPECT_EQ(s().nPaperSize, 256);
        EXPECT_EQ(s().sizPaper.cx, 50 + round) << "round " << round << ": also when the paper was already 256";
        EXPECT_EQ(s().sizPaper.cy, 3000);
        EXPECT_EQ(bundle->docDMode.dmPublic.dmPaperWidth, 50 + round);
    }
    DEVMODEW unknown = Public(DM_PAPERSIZE);
    unknown.dmPaperSize = 0;
    MergePublicFields(bundle.get(), &unknown, nullptr, nullptr);
    EXPECT_EQ(s().nPaperSize, 256) << "paper 0 finds no row and changes nothing";
}

TEST_F(RenderDevmode, CopiesFollowTheCollateSetting)
{
    struct Case {
        BYTE collate;
        short copies;
        WORD expected;
    };
    const Case cases[] = {{1, 1000, 999}, {0, 1000, 1}, {1, 0, 1}, {0, 12, 12}, {1, 999, 999}};
    for (const Case& c : cases) {
        s().bCollate = c.collate;
        DEVMODEW dm = Public(DM_COPIES);
        dm.dmCopies = c.copies;
        MergePublicFields(bundle.get(), &dm, nullptr, nullptr);
        EXPECT_EQ(s().nCopies, c.expected) << "collate " << int(c.collate) << ", copies " << c.copies;
    }
}

TEST_F(RenderDevmode, DuplexIsNotTakenAndTheNameEndsAtAComma)
{
    DEVMODEW dm = Public(DM_DUPLEX | DM_ORIENTATION | DM_DEFAULTSOURCE | DM_MEDIATYPE);
    dm.dmDuplex = DMDUP_VERTICAL;
    dm.dmOrientation = DMORIENT_LANDSCAPE;
    dm.dmDefaultSource = 258;  // Tray 2
    dm.dmMediaType = 4242;     // no such media
    const SHORT mediaBefore = s().nMediaType;
    MergePublicFields(bundle.get(), &dm, nullptr, u"Office printer,winspool,Ne01:");
    EXPECT_EQ(s().nDuplex, 1);
    EXPECT_EQ(s().nOrientation, 2);
    EXPECT_EQ(s().nDefaultSource, 258);
    EXPECT_EQ(s().nMediaType, mediaBefore);
    EXPECT_EQ(std::u16string(bundle->docDMode.dmPublic.dmDeviceName), u"Office printer");
    EXPECT_EQ(std::u16string(bundle->docDMode.dmPublic.dmFormName), u"A4");
}

// An application's 600 x 600 dpi keeps the settings' row of that pair ("600dpi_1bit", third value
// 1, comes after "600dpi_4bit", 4); a new pair takes the row of the settings' bit depth.
TEST_F(RenderDevmode, ResolutionKeepsTheChosenRowOfThePair)
{
    struct Case {
        SHORT fromH, fromHV;
        short h;
        SHORT resoH, resoHV;
    };
    const Case cases[] = {
        {600, 4, 600, 600, 4}, {1200, 1, 600, 600, 4}, {600, 4, 1200, 1200, 1}, {600, 4, 300, 600, 4}};
    for (const Case& c : cases) {
        s().byResolution = 0;  // "600dpi_4bit"
        s().nResoBit = 4;
        s().nResoH = s().nResoV = c.fromH;
        s().nResoHV = c.fromHV;
        DEVMODEW dm = Public(DM_PRINTQUALITY | DM_YRESOLUTION);
        dm.dmPrintQuality = c.h;
        dm.dmYResolution = c.h;
        MergePublicFields(bundle.get(), &dm, nullptr, nullptr);
        EXPECT_EQ(s().nResoH, c.resoH) << c.fromH << " -> " << c.h;
        EXPECT_EQ(s().nResoV, c.resoH) << c.fromH << " -> " << c.h;
        EXPECT_EQ(s().nResoHV, c.resoHV) << c.fromH << " -> " << c.h;
    }
}

}  // namespace
