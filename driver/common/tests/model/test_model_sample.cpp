// Everything this code builds from the sample model (models/ZUNTAR_D.vpds, compiled into the
// driver folder), spot-checked against its source.
#include <iterator>
#include <string>
#include <vector>

#include "common/model/dev_options.h"
#include "common/model/option_lists.h"
#include "common/model/xl_font_list.h"
#include "common/settings/settings_template.h"
#include "testkit/testkit.h"

namespace {

using testkit::U8;

class SampleModelBuildTest : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        testkit::PlatformTest::SetUp();
        ResetDevOptionDefaultImage();
        vf_ = Vpd_Open((testkit::DriverDirW() + u"ZUNTAR_D.VPD").c_str());
        ASSERT_NE(vf_, nullptr);
        mi_ = BuildModelInfo(vf_);
        ASSERT_NE(mi_, nullptr);
    }
    void TearDown() override
    {
        FreeMediaListSet(set_);
        FreeDevOptionDefs(defs_);
        FreeModelInfo(mi_);
        Vpd_Close(vf_);
        ResetDevOptionDefaultImage();
        testkit::PlatformTest::TearDown();
    }
    VPDFILE* vf_ = nullptr;
    MODELINFO* mi_ = nullptr;
    DEVOPTIONDEF* defs_ = nullptr;
    MEDIALISTSET* set_ = nullptr;
};

TEST_F(SampleModelBuildTest, ModelRecord)
{
    const MODELINFO& m = *mi_;
    EXPECT_EQ(+m.aFeature[MF_Staple], 1);
    EXPECT_EQ(+m.aFeature[MF_ColorSetting], 1);
    EXPECT_EQ(+m.aFeature[MF_Dlg_MediaType], 1);
    EXPECT_EQ(+m.aFeature[MF_UserAuthentication2], 1);
    EXPECT_EQ(+m.aFeature[MF_InterimAuthenticSetting], 1);  // "Enable"
    EXPECT_EQ(+m.aFeature[MF_2Color], 0);                   // not in the file
    EXPECT_EQ(+m.nCopiesMax, 9999);
    EXPECT_EQ(+m.nCopiesMin, 1);
    EXPECT_EQ(+m.nUserLengthMax, 12000);
    EXPECT_EQ(+m.nPrintRatePPM, 45);
    EXPECT_EQ(+m.byPrintRateUnit, kPrintRateOther);
    EXPECT_EQ(+m.bColorDevice, 1);
    EXPECT_EQ(+m.nPdlMajor, 2);
    EXPECT_EQ(+m.nPdlMinor, 1);
    EXPECT_EQ(+m.byMachineEncryption, kMachineEncryptionAES);
    ASSERT_EQ(+m.nMachineRows, 3);
    const MACHINEROW* machines = m.pMachineInfo;
    EXPECT_STREQ(machines[1].szName, "OpMachine2");
    EXPECT_STREQ(machines[1].pPairs[0].szKey, "PrintRate");
    EXPECT_STREQ(machines[1].pPairs[0].szValue, "35");
    EXPECT_EQ(+m.nPaperFigure, 1);
    EXPECT_EQ(+m.nUILanguage, 0x0409);
    EXPECT_EQ(+m.nCustomWidthMin, 900);
    EXPECT_EQ(+m.nCustomWidthMax, 3200);
    EXPECT_EQ(+m.nCustomLengthMax, 12000);
    EXPECT_EQ(+m.aCustomMargin[0], 42);
    EXPECT_EQ(+m.aCustomResMargin[1].nResolution, 1200);
    EXPECT_EQ(+m.aCustomResMargin[1].nLeft, 200);
}

TEST_F(SampleModelBuildTest, OptionLists)
{
    const MODELINFO& m = *mi_;
    // Papers: eleven sizes and the custom size; A3 and Tabloid are the spreads of A4 and Letter.
    const PAPERSIZEROW* paper = m.pPaperSize;
    ASSERT_EQ(CountOptionRows(paper), 12u);
    EXPECT_STREQ(paper[0].hd.szKey, "A4");
    EXPECT_EQ(paper[0].aPixels[1].nWidth, 9921);
    EXPECT_EQ(paper[0].aResMargin[0].nLeft, 100);
    EXPECT_STREQ(paper[1].hd.szKey, "A3");
    EXPECT_EQ(paper[1].bMapped, 1);
    EXPECT_STREQ(paper[1].szMappedKey, "A4");
    EXPECT_EQ(paper[8].bMapped, 1);
    EXPECT_STREQ(paper[8].szMappedText, "Letter");
    EXPECT_EQ(paper[2].bRotatedFeed, 1);
    EXPECT_EQ(U8(paper[6].szSubText), "Letter");
    EXPECT_EQ(paper[11].hd.nId, 256);

    ASSERT_EQ(CountOptionRows(m.pOutPaperSize), 11u);
    EXPECT_EQ(m.pOutPaperSize[0].hd.nId, 357);
    ASSERT_EQ(CountOptionRows(m.pMediaType), 8u);
    EXPECT_EQ(U8(m.pMediaType[3].szText), "Thick Paper 1 (106-163 g/m\u00b2)");
    EXPECT_STREQ(m.pMediaType[5].szInfo, "TRANSPARENCY");
    EXPECT_EQ(CountOptionRows(m.pMediaWeight), 4u);
    EXPECT_EQ(CountOptionRows(m.pMediaColor), 5u);
    EXPECT_EQ(CountOptionRows(m.pMediaPrePunched), 4u);

    // Four trays, bypass and large-capacity tray behind the automatic choice.
    const INTRAYROW* trays = m.pInTray;
    ASSERT_EQ(CountOptionRows(trays), 7u);
    EXPECT_STREQ(trays[6].hd.szKey, "InTrayLCT");
    EXPECT_EQ(trays[6].hd.nId, 1000);
    EXPECT_STREQ(trays[5].szInfo, "Bypass tray (100 sheets)");
    const MEDIATRAYROW* media = m.pMediaPerTray;
    ASSERT_EQ(CountOptionRows(media), 7u);
    EXPECT_STREQ(media[0].hd.szKey, "InTrayAuto");
    EXPECT_STREQ(media[1].hd.szKey, "MediaTypeList_InTray1");
    EXPECT_EQ(U8(media[6].szText), "Large Capacity Tray Media");
    EXPECT_EQ(CountOptionRows(m.pOutputTray), 4u);

    const RESOLUTIONROW* reso = m.pResolution;
    ASSERT_EQ(CountOptionRows(reso), 3u);
    EXPECT_EQ(reso[2].hd.nId, 2);
    EXPECT_EQ(reso[2].nResoH, 1200);
    EXPECT_EQ(reso[0].nResoBit, 4);

    EXPECT_EQ(CountOptionRows(m.pStaple), 7u);
    EXPECT_STREQ(m.pStaple[6].hd.szKey, "TwoStaplesCenter");
    EXPECT_EQ(CountOptionRows(m.pHolePunch), 10u);
    EXPECT_EQ(CountOptionRows(m.pFolding), 4u);
    EXPECT_EQ(m.pFolding[0].hd.dwIconId, 0u);
    EXPECT_EQ(CountOptionRows(m.pCombination), 3u);
    EXPECT_EQ(CountOptionRows(m.pOutputOrder), 2u);
    EXPECT_EQ(CountOptionRows(m.pPerPageStaple), 7u);
    EXPECT_EQ(CountOptionRows(m.pOutputMethod), 4u);
    EXPECT_EQ(CountOptionRows(m.pOvlFormLocation), 2u);
    EXPECT_EQ(CountOptionRows(m.pProfLocation), 3u);  // the hard disk, flash and memory the device reports
    EXPECT_EQ(CountOptionRows(m.pTabPaperSize), 2u);
    EXPECT_EQ(m.pTabPaperSize[0].aValue[0], 2225);
    EXPECT_EQ(CountOptionRows(m.pCollate), 2u);
    EXPECT_STREQ(m.pCollate[1].szInfo2, "COLLATED");
    EXPECT_EQ(CountOptionRows(m.pOHPInterleave), 3u);
    EXPECT_EQ(CountOptionRows(m.pPaperArrangement), 2u);

    // Cover and insert trays with the ids of the all-tray table.
    ASSERT_EQ(CountOptionRows(m.pFCoverTray), 7u);
    EXPECT_EQ(m.pFCoverTray[0].hd.nId, kTrayIdSameAsBody);
    EXPECT_EQ(m.pFCoverTray[3].hd.nId, 259);
    EXPECT_EQ(m.pFCoverTray[6].hd.nId, 1000);
    EXPECT_EQ(CountOptionRows(m.pBCoverTray), 7u);
    EXPECT_EQ(CountOptionRows(m.pSeparatePageTray), 6u);
    EXPECT_EQ(m.pOHPIntTray[4].hd.nId, 4);
    EXPECT_EQ(m.pPIFrontCover[0].hd.nId, 1001);
    EXPECT_EQ(m.pPIBackCover[0].hd.nId, 1001);
    ASSERT_EQ(CountOptionRows(m.pPerPagePaperSrc), 8u);
    EXPECT_EQ(m.pPerPagePaperSrc[7].hd.nId, 1001);
    EXPECT_STREQ(AllInTrayTable()[1].szText, "SAMEASBODY");

    set_ = BuildMediaListSet(vf_, mi_);
    ASSERT_NE(set_, nullptr);
    EXPECT_EQ(CountOptionRows(set_->pSizes), 13u);
    EXPECT_EQ(CountOptionRows(set_->pOrientations), 3u);
    EXPECT_EQ(CountOptionRows(set_->pTypes), 9u);
    EXPECT_EQ(set_->pPrePunched[4].hd.nId, 255);
    EXPECT_EQ(U8(set_->pColors[5].szText), "Unknown Colour");
}

TEST_F(SampleModelBuildTest, DeviceOptionsAndDefaults)
{
    LoadDevOptionDefaults(vf_, "A4");
    defs_ = BuildDevOptionDefs(vf_, mi_);
    ASSERT_NE(defs_, nullptr);
    ASSERT_EQ(CountOptionRows(defs_), 17u);
    const DEVOPTION* image = DevOptionDefaultImage();
    EXPECT_EQ(+image->OptionCount, 17u);
    // The options under the keys and values the device answers, with their defaults: every value
    // the device can name for an option is one of its values.
    const struct {
        const char* option;
        const char* defaultValue;
        std::vector<const char*> deviceValues;
    } options[] = {
        {"OpMachine", "OpMachine1", {"OpMachine1"}},
        {"OpInTrayUnit", "OpInTrayUnit1", {"OpInTrayUnit1", "DisOpInTrayUnit"}},
        {"OpOutTrayUnit",
         "DisOpOutTrayUnit",
         {"OpOutTrayUnit4", "OpOutTrayUnit3", "OpOutTrayUnit2", "OpOutTrayUnit1", "DisOpOutTrayUnit"}},
        {"OpPunchKit", "DisOpPunchKit", {"OpPunchKit3", "OpPunchKit2", "OpPunchKit1", "DisOpPunchKit"}},
        {"OpMailBinKit", "DisOpMailBinKit", {"EnaOpMailBinKit", "DisOpMailBinKit"}},
        {"OpSaddleKit", "DisSaddleKit", {"EnaSaddleKit", "DisSaddleKit"}},
        {"OpFAXUnit", "DisOpFAXKit", {"EnaOpFAXKit", "DisOpFAXKit"}},
        {"OpHDD", "EnaOpHDD", {"EnaOpHDD", "DisOpHDD"}},
        {"OpInTray1", "EnaOpInTray1", {"EnaOpInTray1", "DisOpInTray1"}},
        {"OpInTray2", "EnaOpInTray2", {"EnaOpInTray2", "DisOpInTray2"}},
        {"OpInTray3", "EnaOpInTray3", {"EnaOpInTray3", "DisOpInTray3"}},
        {"OpInTray4", "EnaOpInTray4", {"EnaOpInTray4", "DisOpInTray4"}},
        {"OpInTrayLCT", "DisOpInTrayLCT", {"EnaOpInTrayLCT", "DisOpInTrayLCT"}},
        {"OpBody", "OpBodyCopier", {"OpBodyPrinter", "OpBodyCopier"}},
    };
    for (const auto& o : options) {
        SCOPED_TRACE(o.option);
        const DEVOPTIONDEF* def = FindDevOption(defs_, o.option);
        ASSERT_NE(def, nullptr);
        const DWORD index = image->OptionValue[def->hd.nId];
        ASSERT_LT(index, CountOptionRows(def->pValues));
        EXPECT_STREQ(def->pValues[index].hd.szKey, o.defaultValue);
        for (const char* value : o.deviceValues) {
            EXPECT_NE(FindDevOptionValue(def, value), nullptr) << value;
        }
    }
    const DEVOPTIONDEF* auth = FindDevOption(defs_, "DevUserAuthentication");
    ASSERT_NE(auth, nullptr);
    EXPECT_EQ(CountOptionRows(auth->pValues), 4u);  // the middle-server value is kept
    EXPECT_EQ(FindDevOptionValue(auth, "DevUserAuthentic_InterSV")->hd.nId, 1);
    EXPECT_EQ(FindDevOptionValue(auth, "DevUserAuthentic_GeneralSV")->hd.nId, 3);
    EXPECT_EQ(U8(FindDevOption(defs_, "OpOutTrayUnit")->szText), "Finisher");

    for (const SOURCETRAY& tray : image->SourceTray) {
        EXPECT_EQ(+tray.PaperSize, 9);
        EXPECT_EQ(+tray.PaperType, 256);
        EXPECT_EQ(+tray.PaperWeight, 257);
        EXPECT_EQ(+tray.PaperColor, 257);
        EXPECT_EQ(+tray.PaperPrePunched, 1);
    }
    EXPECT_EQ(+image->AutoAcquisition, 1);
    EXPECT_EQ(+image->EMFSpool, 1);
    EXPECT_EQ(+image->EncryptionKey, 1);
}

// The model proposes 13 substitutions; Marigold is excluded from the resident list by the model.
TEST_F(SampleModelBuildTest, FontSubstitutions)
{
    HMODULE self = testkit::LoadDriverModule(u"ZUNTAR_F.DLL");
    ASSERT_NE(self, nullptr);
    OEMDEV tmpl = BuiltinSettingsTemplate();
    BuildXLFontSubList(self, vf_, u"ZUNTAR_F.DLL", &tmpl);
    FreeLibrary(self);
    ASSERT_EQ(+tmpl.SubFontEntryNum, 12);
    EXPECT_STREQ(tmpl.SubTTFontName[1], "Courier New");
    EXPECT_STREQ(tmpl.SubPrnFontName[1], "Courier");
    EXPECT_EQ(tmpl.bySubPrnFontIndex[1], 11);
    EXPECT_STREQ(tmpl.SubPrnFontName[11], "Letter Gothic");
    EXPECT_EQ(tmpl.bySubPrnFontIndex[11], 16);
}

// The per-page lists of the sample model: every per-page switch is on, a print type of 0 is the
// blank sheet (the value the editor, its previews and the job treat as blank), and each staple
// position names, by the job's and preview's mapping (id - 258), the document's staple row of the
// same position.
TEST_F(SampleModelBuildTest, PerPageListsFollowTheirRules)
{
    const MODELINFO& m = *mi_;
    for (int f :
         {MF_PerPageSetting, MF_PPS_PaperSrc, MF_PPS_MediaType, MF_PPS_Staple, MF_PPS_FinishStapling, MF_PPS_HolePunch,
          MF_PPS_TabPaper, MF_PPS_TabPosition, MF_PPS_TabPaperSetting, MF_PPS_PunchSetting, MF_PPS_StapleSetting}) {
        EXPECT_EQ(+m.aFeature[f], 1) << f;
    }
    struct Type {
        const char* key;
        LONG id;
    };
    const Type types[] = {{"PPSPrintBlank", 0}, {"PPSPrintSimplex", 1}, {"PPSPrintDuplex", 2}};
    ASSERT_EQ(CountOptionRows(m.pPerPagePrintType), std::size(types));
    for (const Type& t : types) {
        const MEDIAROW* row = m.pPerPagePrintType;
        while (row->hd.szKey[0] && std::string(row->hd.szKey) != t.key) {
            ++row;
        }
        EXPECT_EQ(row->hd.nId, t.id) << t.key;
    }
    struct Position {
        const char* perPage;
        const char* document;
    };
    const Position positions[] = {{"PPSOneStapleLTop", "OneStapleLeftTop"},
                                  {"PPSOneStapleRTop", "OneStapleRightTop"},
                                  {"PPSTwoStaplesL", "TwoStaplesLeft"},
                                  {"PPSTwoStaplesR", "TwoStaplesRight"},
                                  {"PPSTwoStaplesTop", "TwoStaplesTop"}};
    for (const Position& p : positions) {
        SCOPED_TRACE(p.perPage);
        const MEDIAROW* row = m.pPerPageStaple;
        while (row->hd.szKey[0] && std::string(row->hd.szKey) != p.perPage) {
            ++row;
        }
        ASSERT_NE(row->hd.szKey[0], 0);
        ASSERT_GE(row->hd.nId, 261);
        ASSERT_LE(row->hd.nId, 266);
        const auto* doc = m.pStaple;
        while (doc->hd.szKey[0] && doc->hd.nId != row->hd.nId - 258) {
            ++doc;
        }
        EXPECT_EQ(std::string(doc->hd.szKey), p.document);
    }
}

}  // namespace
