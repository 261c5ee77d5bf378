// The DEVMODE services: reset of the driver DEVMODE and the device DMode, the public part, and the
// merge of an application's DEVMODE, on the sample model and variants of it.
#include <algorithm>
#include <cstring>
#include <vector>

#include "common/model/dev_options.h"
#include "common/paper/paper_geometry.h"
#include "common/settings/settings_accept.h"
#include "common/settings/settings_template.h"
#include "common/settings/settings_text.h"
#include "common/system/printer_info.h"
#include "dproc/devmode/custom_paper.h"
#include "dproc/devmode/settings_defaults.h"
#include "dproc/startup/model_loader.h"
#include "dproc/tests/devmode_fixture.h"

namespace {

using dproctest::DevModeTest;
using testkit::U8;

std::string FormName(const DEVMODEW* dm) { return U8(dm->dmFormName); }

// A model whose binding positions are the two-edge codes 14-17.
const dproctest::Edits kTwoEdgeModel = {{"    BindingEdge             \"4Bind\"\n", ""}};
// A model without the user-defined paper row.
const dproctest::Edits kNoUserPaper = {
    {"    UserPaper   \"Custom Size\"   id=256", "    Square      \"Square\"        id=300"}};

TEST_F(DevModeTest, DriverVersion) { EXPECT_EQ(Prc_GetDriverVersion(), 0x0100); }

// A reset gives the template (with the U.S. locale's Letter) and the public fields from it.
TEST_F(DevModeTest, ResetDocDModeFillsThePublicFields)
{
    auto b = AttachedBundle();
    const DEVMODEW* dm = Dm(*b);
    const OEMDEV* oem = Oem(*b);
    EXPECT_TRUE(IsAcceptedSettingsBlock(oem));
    EXPECT_EQ(GetSettingsPrinter(oem), printer_) << "the session's printer handle stays";
    EXPECT_EQ(U8(dm->dmDeviceName), "VORANTHEX QLM720_2ND");
    EXPECT_EQ(+dm->dmOrientation, 1);
    EXPECT_EQ(+dm->dmPaperSize, 1);
    EXPECT_EQ(+dm->dmPaperWidth, 2159);
    EXPECT_EQ(+dm->dmPaperLength, 2794);
    EXPECT_EQ(+dm->dmScale, 100);
    EXPECT_EQ(+dm->dmCopies, 1);
    EXPECT_EQ(+dm->dmDefaultSource, 7);
    EXPECT_EQ(+dm->dmPrintQuality, 600);
    EXPECT_EQ(+dm->dmYResolution, 600);
    EXPECT_EQ(+dm->dmColor, 2);
    EXPECT_EQ(+dm->dmDuplex, 1);
    EXPECT_EQ(+dm->dmTTOption, 1);
    EXPECT_EQ(+dm->dmMediaType, 256u);
    EXPECT_EQ(+dm->dmICMMethod, 1u);
    EXPECT_EQ(+dm->dmICMIntent, 2u);
    EXPECT_EQ(FormName(dm), "Letter");
    EXPECT_EQ(+dm->dmFields, 0u) << "set by the printer interface, never here";
    EXPECT_EQ(+oem->nColorMode, 0);

    // A printer name of more than 31 characters is cut.
    auto c = std::make_unique<SELFDMODE>();
    const std::u16string longName(40, u'P');
    Prc_ResetDocDMode(Dm(*c), Oem(*c), 0, longName.c_str());
    EXPECT_EQ(U8(Dm(*c)->dmDeviceName), std::string(31, 'P'));

    // Null records are allowed.
    EXPECT_TRUE(Prc_ResetDocDMode(nullptr, nullptr, 0, kPrinter));
    EXPECT_TRUE(Prc_ResetDocDMode(Dm(*c), nullptr, 0, kPrinter));
}

class MonoDriverTest : public DevModeTest {
protected:
    // A second printer, on a copy of the sample driver whose name ends with "Mono".
    void MakeMonoPrinter()
    {
        DWORD needed = 0;
        GetPrinterDriverW(printer_, nullptr, 3, nullptr, 0, &needed);
        std::vector<BYTE> buf(needed);
        ASSERT_TRUE(GetPrinterDriverW(printer_, nullptr, 3, buf.data(), needed, &needed));
        auto* info = reinterpret_cast<DRIVER_INFO_3W*>(buf.data());
        std::u16string driver = u"VORANTHEX QLM720 PCL XL Mono";
        info->pName = driver.data();
        ASSERT_TRUE(AddPrinterDriverW(nullptr, 3, buf.data()));
        GetPrinterW(printer_, 2, nullptr, 0, &needed);
        std::vector<BYTE> p(needed);
        ASSERT_TRUE(GetPrinterW(printer_, 2, p.data(), needed, &needed));
        PRINTER_INFO_2W two{};
        std::u16string name = kMono;
        two.pPrinterName = name.data();
        two.pPortName = reinterpret_cast<PRINTER_INFO_2W*>(p.data())->pPortName;
        two.pDriverName = driver.data();
        two.Priority = 1;
        HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&two));
        ASSERT_NE(h, nullptr);
        ClosePrinter(h);
    }
    // Stores "EasySetFirstOEMDev" of the mono printer.
    void StoreFirst(const std::vector<BYTE>& bytes)
    {
        HANDLE h = testkit::OpenTestPrinter(kMono, PRINTER_ALL_ACCESS);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(u"EasySetFirstOEMDev"), REG_BINARY,
                                  const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size())),
                  static_cast<DWORD>(ERROR_SUCCESS));
        ClosePrinter(h);
    }
    std::vector<BYTE> BlockBytes(const OEMDEV& block, size_t size = sizeof(OEMDEV))
    {
        std::vector<BYTE> bytes(size, 0);
        std::memcpy(bytes.data(), &block, std::min(size, sizeof(OEMDEV)));
        return bytes;
    }
    static constexpr const WCHAR* kMono = u"Mono Office";
};

// A "Mono" driver gives grayscale; a stored "EasySetFirstOEMDev" that is this driver's block of
// exactly 7,808 bytes replaces the settings whole; any other stored value is ignored.
TEST_F(MonoDriverTest, MonoDriverAndEasySetFirstOEMDev)
{
    AttachModel();
    MakeMonoPrinter();
    EXPECT_EQ(+Oem(*NewBundle(kMono))->nColorMode, 1);
    EXPECT_EQ(+Oem(*NewBundle(kPrinter))->nColorMode, 0);

    OEMDEV stored = *GetSettingsTemplate();
    stored.nColorMode = 0;
    stored.nCopies = 42;
    SetSettingsPrinter(&stored, reinterpret_cast<HANDLE>(0x1234));        // a stale handle from storage
    std::memset(stored.szEasySetName, 'x', sizeof stored.szEasySetName);  // an unterminated text

    // Another model's block is not taken, however well-formed.
    OEMDEV foreign = stored;
    SetFieldTextA(foreign.szModelCode, sizeof foreign.szModelCode, "QLM999");
    StoreFirst(BlockBytes(foreign));
    EXPECT_EQ(+Oem(*NewBundle(kMono))->nCopies, 1);
    EXPECT_EQ(+Oem(*NewBundle(kMono))->nColorMode, 1);

    // Sizes other than 7,808 are ignored.
    StoreFirst(BlockBytes(stored, sizeof(OEMDEV) - 1));
    EXPECT_EQ(+Oem(*NewBundle(kMono))->nCopies, 1);
    StoreFirst(BlockBytes(stored, sizeof(OEMDEV) + 1));
    EXPECT_EQ(+Oem(*NewBundle(kMono))->nCopies, 1);

    // This driver's block wins whole, the grayscale choice included; the stored handle is not used
    // and its texts come back terminated.
    StoreFirst(BlockBytes(stored));
    auto b = NewBundle(kMono);
    EXPECT_EQ(+Oem(*b)->nCopies, 42);
    EXPECT_EQ(+Oem(*b)->nColorMode, 0);
    EXPECT_EQ(+Dm(*b)->dmCopies, 42);
    EXPECT_EQ(GetSettingsPrinter(Oem(*b)), printer_);
    EXPECT_EQ(FieldTextLengthW(Oem(*b)->szEasySetName, sizeof Oem(*b)->szEasySetName), 31u);
}

TEST_F(DevModeTest, ResetDevDModeAndDevOption)
{
    AttachModel();
    auto b = std::make_unique<SELFDMODE>();
    std::memset(&b->devDMode, 0xAB, sizeof b->devDMode);
    ASSERT_TRUE(Prc_ResetDevDMode(&b->devDMode));
    EXPECT_EQ(std::memcmp(&b->devDMode.HtInfo, &kFixedDevHtInfo, sizeof kFixedDevHtInfo), 0);
    EXPECT_EQ(+b->devDMode.HtInfo.Cyan.Y, 65534);
    EXPECT_EQ(std::memcmp(&b->devDMode.DevOption, DevOptionDefaultImage(), sizeof(DEVOPTION)), 0);
    const DEVUSERINFO zero{};
    EXPECT_EQ(std::memcmp(&b->devDMode.UserInfo, &zero, sizeof zero), 0);
    EXPECT_EQ(+b->devDMode.UserInfo.Context, 0u);
    EXPECT_FALSE(Prc_ResetDevDMode(nullptr));

    DEVOPTION option;
    std::memset(&option, 0x11, sizeof option);
    Prc_ResetDevOption(&option);
    EXPECT_EQ(std::memcmp(&option, DevOptionDefaultImage(), sizeof option), 0);
    Prc_ResetDevOption(nullptr);
}

// dmPaperSize 0 selects the first paper within 3 tenths of a millimetre of the size; no paper
// within it selects 256 with the size limited to the model's extents and the user row's margins.
TEST_F(DevModeTest, MergePaperBySize)
{
    AttachModel();
    struct Case {
        SHORT width, length;
        SHORT paper, cx, cy;
    } cases[] = {
        {2100, 2970, 9, 2100, 2970},   {2097, 2973, 9, 2100, 2970},   {2103, 2967, 9, 2100, 2970},
        {2104, 2970, 256, 2104, 2970}, {2100, 2974, 256, 2100, 2974}, {2162, 2791, 1, 2159, 2794},
        {5000, 100, 256, 3200, 1480},  {10, 20000, 256, 900, 12000},  {0, 0, 256, 900, 1480},
    };
    for (const Case& c : cases) {
        auto b = NewBundle();
        Oem(*b)->rcMargin = {1, 1, 1, 1};
        DEVMODEW src = Source(DM_PAPERSIZE);
        src.dmPaperSize = 0;
        src.dmPaperWidth = c.width;
        src.dmPaperLength = c.length;
        Merge(*b, src);
        const OEMDEV* oem = Oem(*b);
        EXPECT_EQ(+oem->nPaperSize, c.paper) << c.width << " x " << c.length;
        EXPECT_EQ(+oem->sizPaper.cx, c.cx) << c.width << " x " << c.length;
        EXPECT_EQ(+oem->sizPaper.cy, c.cy) << c.width << " x " << c.length;
        EXPECT_EQ(+oem->rcMargin.left, 42);
        EXPECT_EQ(+Dm(*b)->dmPaperSize, c.paper);
        EXPECT_EQ(FormName(Dm(*b)), c.paper == 256 ? "Custom Size" : c.paper == 9 ? "A4" : "Letter");
    }
}

TEST_F(DevModeTest, MergePaperWithoutAUserRowLeavesThePaper)
{
    auto b = AttachedBundle(kNoUserPaper);
    DEVMODEW src = Source(DM_PAPERSIZE);
    src.dmPaperWidth = 1234;
    src.dmPaperLength = 2345;
    Merge(*b, src);
    EXPECT_EQ(+Oem(*b)->nPaperSize, 1);
    EXPECT_EQ(+Oem(*b)->sizPaper.cx, 2159);
    src.dmPaperSize = 256;
    Merge(*b, src);
    EXPECT_EQ(+Oem(*b)->nPaperSize, 1) << "256 is in no list";
}

// The same non-user code changes nothing (not even a stale size); 256 over 256 refreshes the size;
// a code in no list leaves the paper.
TEST_F(DevModeTest, MergePaperByCode)
{
    auto b = AttachedBundle();
    OEMDEV* oem = Oem(*b);
    oem->sizPaper = {1, 2};
    DEVMODEW src = Source(DM_PAPERSIZE);
    src.dmPaperSize = 1;
    Merge(*b, src);
    EXPECT_EQ(+oem->sizPaper.cx, 1);

    src.dmPaperSize = 8;  // A3
    Merge(*b, src);
    EXPECT_EQ(+oem->nPaperSize, 8);
    EXPECT_EQ(+oem->sizPaper.cx, 2970);
    EXPECT_EQ(+oem->sizPaper.cy, 4200);
    EXPECT_EQ(+oem->sizOutPaper.cx, 2970) << "the output paper follows with output size 357";
    EXPECT_EQ(FormName(Dm(*b)), "A3");

    src.dmPaperSize = 256;
    src.dmPaperWidth = 1500;
    src.dmPaperLength = 1600;
    Merge(*b, src);
    EXPECT_EQ(+oem->nPaperSize, 256);
    EXPECT_EQ(+oem->sizPaper.cx, 1500);
    src.dmPaperWidth = 1700;
    Merge(*b, src);
    EXPECT_EQ(+oem->sizPaper.cx, 1700) << "256 over 256 refreshes";

    src.dmPaperSize = 77;
    Merge(*b, src);
    EXPECT_EQ(+oem->nPaperSize, 256);
    EXPECT_EQ(+Dm(*b)->dmPaperSize, 256);
}

// With the automatic scale, the zoom follows the new paper onto the output paper.
TEST_F(DevModeTest, MergePaperRecomputesTheAutomaticZoom)
{
    auto b = AttachedBundle();
    OEMDEV* oem = Oem(*b);
    oem->nOutPaperSize = 9;  // print on A4
    oem->bScaleAuto = 1;
    DEVMODEW src = Source(DM_PAPERSIZE);
    src.dmPaperSize = 8;  // an A3 document
    Merge(*b, src);
    EXPECT_EQ(+oem->nScale, MulDiv(2100 - 84, 100, 2970 - 84));
    oem->bScaleAuto = 0;
    oem->nScale = 55;
    src.dmPaperSize = 11;
    Merge(*b, src);
    EXPECT_EQ(+oem->nScale, 55);
}

// An application's user size becomes the block's user size, which the zoom and the paper list
// read for code 256 (and the printed page too); another code leaves the user size alone.
TEST_F(DevModeTest, MergeUserSizeBecomesTheUserPaper)
{
    auto b = AttachedBundle();
    OEMDEV* oem = Oem(*b);
    oem->nOutPaperSize = 9;  // print on A4
    oem->bScaleAuto = 1;
    DEVMODEW src = Source(DM_PAPERSIZE);
    src.dmPaperSize = 256;
    src.dmPaperWidth = 2970;
    src.dmPaperLength = 4200;
    Merge(*b, src);
    EXPECT_EQ(+oem->sizInUserDefPaperMM.cx, 2970);
    EXPECT_EQ(+oem->sizInUserDefPaperMM.cy, 4200);
    EXPECT_EQ(oem->sizInUserDefPaperIN.cx, UserPaperInchUnits(GetModelInfo(), 2970));
    EXPECT_EQ(oem->sizInUserDefPaperIN.cy, UserPaperInchUnits(GetModelInfo(), 4200));
    EXPECT_EQ(+oem->nScale, MulDiv(2100 - 84, 100, 2970 - 84)) << "the zoom of an A3-sized user paper onto A4";
    const OEMSIZE16 before = oem->sizOutUserDefPaperMM;

    src.dmPaperSize = 0;  // no paper of this size: the user size, within the extents
    src.dmPaperWidth = 5000;
    src.dmPaperLength = 1000;
    Merge(*b, src);
    EXPECT_EQ(+oem->sizInUserDefPaperMM.cx, 3200);
    EXPECT_EQ(+oem->sizInUserDefPaperMM.cy, 1480);
    EXPECT_EQ(+oem->sizOutUserDefPaperMM.cx, +before.cx) << "the output user size is the output's own";

    src.dmPaperSize = 8;
    Merge(*b, src);
    EXPECT_EQ(+oem->sizInUserDefPaperMM.cx, 3200) << "a listed paper keeps the user size";
}

TEST_F(DevModeTest, MergeCopies)
{
    AttachModel();
    struct Case {
        SHORT in;
        WORD out;
    } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {7, 7}, {9999, 9999}, {10000, 9999}, {32767, 9999}};
    for (const Case& c : cases) {
        auto b = NewBundle();
        DEVMODEW src = Source(DM_COPIES);
        src.dmCopies = c.in;
        Merge(*b, src);
        EXPECT_EQ(+Oem(*b)->nCopies, c.out) << c.in;
        EXPECT_EQ(+Dm(*b)->dmCopies, static_cast<SHORT>(c.out));
    }
    // Without the bit the field is not looked at.
    auto b = NewBundle();
    DEVMODEW src = Source(0);
    src.dmCopies = 5;
    Merge(*b, src);
    EXPECT_EQ(+Oem(*b)->nCopies, 1);
}

// Only a pair of the model's list counts. The sample model has two rows of 600 x 600 dpi
// ("600dpi_4bit" third value 4, "600dpi_1bit" 1) and one of 1200 x 1200 ("1200dpi_1bit", 1):
// settings that hold the pair keep their row; otherwise the row of byResolution when it has the pair,
// else the first of the pair with the settings' bit depth, else the first of the pair.
TEST_F(DevModeTest, MergeResolutionPair)
{
    AttachModel();
    struct Start {
        BYTE byResolution;
        SHORT resoH, resoV, resoHV, bits;
    };
    const Start k600Fine{0, 600, 600, 4, 4};
    const Start k600Fast{1, 600, 600, 4, 1};  // as the Quality page leaves "600 dpi (fast)"
    const Start k1200{2, 1200, 1200, 1, 1};
    const Start k1200ChoseFine{0, 1200, 1200, 1, 4};
    struct Case {
        Start start;
        DWORD fields;
        SHORT h, v;
        SHORT resoH, resoV, resoHV;
    } cases[] = {
        {k600Fine, DM_PRINTQUALITY | DM_YRESOLUTION, 1200, 1200, 1200, 1200, 1},
        {k600Fine, DM_PRINTQUALITY, 1200, 1200, 1200, 1200, 1},
        {k600Fine, DM_YRESOLUTION, 1200, 1200, 1200, 1200, 1},
        {k600Fine, DM_PRINTQUALITY | DM_YRESOLUTION, 600, 1200, 600, 600, 4},
        {k600Fine, DM_PRINTQUALITY | DM_YRESOLUTION, 1200, 600, 600, 600, 4},
        {k600Fine, DM_PRINTQUALITY | DM_YRESOLUTION, 600, 600, 600, 600, 4},
        {k600Fine, DM_COPIES, 1200, 1200, 600, 600, 4},
        {k600Fast, DM_PRINTQUALITY | DM_YRESOLUTION, 600, 600, 600, 600, 4},
        {k1200, DM_PRINTQUALITY | DM_YRESOLUTION, 600, 600, 600, 600, 1},
        {k1200, DM_PRINTQUALITY | DM_YRESOLUTION, 1200, 1200, 1200, 1200, 1},
        {k1200ChoseFine, DM_PRINTQUALITY | DM_YRESOLUTION, 600, 600, 600, 600, 4},
        {k1200, DM_PRINTQUALITY | DM_YRESOLUTION, 300, 300, 1200, 1200, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.start.byResolution) << " " << c.start.resoH << " -> " << c.h << "x"
                                        << c.v);
        auto b = NewBundle();
        OEMDEV* oem = Oem(*b);
        oem->byResolution = c.start.byResolution;
        oem->nResoH = c.start.resoH;
        oem->nResoV = c.start.resoV;
        oem->nResoHV = c.start.resoHV;
        oem->nResoBit = c.start.bits;
        DEVMODEW src = Source(c.fields);
        src.dmPrintQuality = c.h;
        src.dmYResolution = c.v;
        Merge(*b, src);
        EXPECT_EQ(+oem->nResoH, c.resoH);
        EXPECT_EQ(+oem->nResoV, c.resoV);
        EXPECT_EQ(+oem->nResoHV, c.resoHV);
        EXPECT_EQ(+oem->byResolution, +c.start.byResolution) << "the merge leaves the choice alone";
        EXPECT_EQ(+Dm(*b)->dmPrintQuality, c.resoH);
    }
}

TEST_F(DevModeTest, MergeOrientationMediaAndTray)
{
    auto b = AttachedBundle();
    DEVMODEW src = Source(DM_ORIENTATION | DM_MEDIATYPE | DM_DEFAULTSOURCE);
    src.dmOrientation = 2;
    src.dmMediaType = 265;
    src.dmDefaultSource = 258;
    Merge(*b, src);
    EXPECT_EQ(+Oem(*b)->nOrientation, 2);
    EXPECT_EQ(+Oem(*b)->nMediaType, 265);
    EXPECT_EQ(+Oem(*b)->nDefaultSource, 258);
    EXPECT_EQ(+Dm(*b)->dmOrientation, 2);
    EXPECT_EQ(+Dm(*b)->dmMediaType, 265u);

    src.dmOrientation = 3;
    src.dmMediaType = 999;
    src.dmDefaultSource = 15;
    Merge(*b, src);
    EXPECT_EQ(+Oem(*b)->nOrientation, 2);
    EXPECT_EQ(+Oem(*b)->nMediaType, 265);
    EXPECT_EQ(+Oem(*b)->nDefaultSource, 258);
}

// A DEVMODE is read only up to its own dmSize: an older, shorter DEVMODE's bits for fields it does
// not have are ignored (the buffer below is exactly dmSize bytes, so reading past it is caught).
TEST_F(DevModeTest, MergeReadsNoFieldBeyondDmSize)
{
    auto b = AttachedBundle();
    DEVMODEW full = Source(DM_ORIENTATION | DM_COPIES | DM_DUPLEX | DM_YRESOLUTION | DM_MEDIATYPE);
    full.dmOrientation = 2;
    full.dmCopies = 3;
    full.dmDuplex = 2;
    full.dmYResolution = 1200;
    full.dmMediaType = 265;
    for (WORD size : {WORD{0}, WORD{40}, WORD{76}, WORD{88}, WORD{96}, WORD{156}}) {
        full.dmSize = size;
        std::vector<BYTE> bytes(std::max<size_t>(size, 76));
        std::memcpy(bytes.data(), &full, bytes.size());
        auto c = NewBundle();
        Prc_MergeDMode(Dm(*c), Oem(*c), 0, reinterpret_cast<const DEVMODEW*>(bytes.data()), kPrinter,
                       &c->devDMode.DevOption);
        EXPECT_EQ(+Oem(*c)->nOrientation, size >= 78 ? 2 : 1) << size;
        EXPECT_EQ(+Oem(*c)->nCopies, size >= 88 ? 3 : 1) << size;
        EXPECT_EQ(+Oem(*c)->nDuplex, size >= 96 ? 2 : 1) << size;
        EXPECT_EQ(+Oem(*c)->nMediaType, 256) << size;
        EXPECT_EQ(+Oem(*c)->nResoV, 600) << "dmPrintQuality lies beyond; no pair " << size;
    }
}

// DM_DUPLEX under a booklet changes nothing; one-sided over two-sided gives print type 1 and moves
// the binding position; two-sided on the other edge than the binding moves it too (long and short
// edge are one print type), and a binding already on the asked edge stays. The public dmDuplex
// names the edge the sheet binds on, booklets included.
TEST_F(DevModeTest, MergeDuplex)
{
    auto b = AttachedBundle(kTwoEdgeModel);
    OEMDEV* oem = Oem(*b);
    struct Step {
        const char* name;
        BYTE orientation, duplex, binding, nup;  // before (nup: nNup with bNup on, 0 for off)
        SHORT dmDuplex;                          // merged
        BYTE wantDuplex, wantBinding;
        SHORT wantPublic;
    };
    const Step steps[] = {
        {"a booklet stays", 1, 3, 17, 0, 2, 3, 17, 2},
        {"one-sided over two-sided, portrait", 1, 2, 17, 0, 1, 1, 15, 1},
        {"two-sided on the short edge over one-sided", 1, 1, 15, 0, 3, 2, 17, 3},
        {"the long edge over the short edge", 1, 2, 17, 0, 2, 2, 15, 2},
        {"the short edge over the long edge", 1, 2, 15, 0, 3, 2, 17, 3},
        {"the long edge over a long edge on the right: it stays", 1, 2, 16, 0, 2, 2, 16, 2},
        {"the short edge over the short edge: it stays", 1, 2, 17, 0, 3, 2, 17, 3},
        {"landscape: the long edge is the top", 2, 1, 15, 0, 2, 2, 17, 2},
        {"landscape: the short edge is the left", 2, 2, 17, 0, 3, 2, 15, 3},
        {"2-up turns the sheet", 2, 1, 17, 1, 2, 2, 15, 2},
        {"a poster counts as no N-up", 2, 1, 15, 7, 2, 2, 17, 2},
        {"other values count as one-sided", 2, 2, 17, 0, 9, 1, 17, 1},
    };
    for (const Step& t : steps) {
        SCOPED_TRACE(t.name);
        oem->nOrientation = t.orientation;
        oem->nDuplex = t.duplex;
        oem->nBinding = t.binding;
        oem->bNup = t.nup ? 1 : 0;
        oem->nNup = t.nup ? t.nup : 1;
        DEVMODEW src = Source(DM_DUPLEX);
        src.dmDuplex = t.dmDuplex;
        Merge(*b, src);
        EXPECT_EQ(+oem->nDuplex, t.wantDuplex);
        EXPECT_EQ(+oem->nBinding, t.wantBinding);
        EXPECT_EQ(+Dm(*b)->dmDuplex, t.wantPublic);
        // What the public part says merges back to the same settings.
        src.dmDuplex = Dm(*b)->dmDuplex;
        Merge(*b, src);
        EXPECT_EQ(+oem->nDuplex, t.wantDuplex);
        EXPECT_EQ(+oem->nBinding, t.wantBinding);
    }
}

// On a binding-edge variant model the position follows the same rule with its own codes, then the
// fix-ups bring it in line with the sheet.
TEST_F(DevModeTest, MergeDuplexOnAVariantModel)
{
    auto b = AttachedBundle();
    OEMDEV* oem = Oem(*b);
    EXPECT_EQ(+oem->nBinding, 0);
    DEVMODEW src = Source(DM_DUPLEX | DM_ORIENTATION);
    src.dmOrientation = 2;
    src.dmDuplex = 3;
    Merge(*b, src);
    EXPECT_EQ(+oem->nDuplex, 2);
    EXPECT_EQ(+oem->nBinding, 4);
    src.dmOrientation = 1;
    src.dmDuplex = 1;
    Merge(*b, src);
    EXPECT_EQ(+oem->nBinding, 0);
    // Turning the page alone: the fix-up moves the binding to the landscape codes.
    src = Source(DM_ORIENTATION);
    src.dmOrientation = 2;
    oem->nBinding = 7;
    Merge(*b, src);
    EXPECT_EQ(+oem->nBinding, 5);
}

// The merge's fix-ups: N-up page order and booklet order follow a new orientation.
TEST_F(DevModeTest, MergeFixesNupAndBookletOrders)
{
    auto b = AttachedBundle();
    OEMDEV* oem = Oem(*b);
    oem->bNup = 1;
    oem->nNup = 1;
    oem->nPageLayout = 1;
    oem->nBookletOrder = 2;
    DEVMODEW src = Source(DM_ORIENTATION);
    src.dmOrientation = 2;
    Merge(*b, src);
    EXPECT_EQ(+oem->nPageLayout, 3);
    EXPECT_EQ(+oem->nBookletOrder, 4);
    src.dmOrientation = 1;
    Merge(*b, src);
    EXPECT_EQ(+oem->nPageLayout, 1);
    EXPECT_EQ(+oem->nBookletOrder, 2);
}

TEST_F(DevModeTest, NullRecordsAreRefused)
{
    auto b = AttachedBundle();
    DEVMODEW src = Source(DM_COPIES);
    EXPECT_EQ(Prc_MergeDMode(nullptr, Oem(*b), 0, &src, kPrinter, &b->devDMode.DevOption), 0);
    EXPECT_EQ(Prc_MergeDMode(Dm(*b), Oem(*b), 0, nullptr, kPrinter, &b->devDMode.DevOption), 0);
    EXPECT_EQ(Prc_MergeDMode(Dm(*b), Oem(*b), 0, &src, kPrinter, nullptr), 0);
    EXPECT_EQ(Prc_UpdateCmnDModeArea(nullptr, Oem(*b), nullptr, 0, kPrinter), 0);
    Prc_NormalizeDMode(Dm(*b), Oem(*b), 0, kPrinter);
}

// The public part names the custom paper and the server form of the printer; a code in no list
// leaves dmFormName as it was.
TEST_F(DevModeTest, FormNamesOfCustomPapersAndServerForms)
{
    AttachModel();
    StoreCustomPapers({{u"Postcard Plus", 120000, 180000, 0, 0, 0, 0, 512, 0}});

    auto b = NewBundle();
    OEMDEV* oem = Oem(*b);
    oem->nPaperSize = 512;
    Prc_UpdateCmnDModeArea(Dm(*b), oem, &b->devDMode, 0, nullptr);
    EXPECT_EQ(FormName(Dm(*b)), "Postcard Plus");
    EXPECT_EQ(U8(Dm(*b)->dmDeviceName), "VORANTHEX QLM720_2ND") << "no name: untouched";

    // "Letter Small" is the second form; it is listed only with UseServerForm on and a DEVDMODE.
    oem->nPaperSize = 0x1002;
    Prc_UpdateCmnDModeArea(Dm(*b), oem, &b->devDMode, 0, nullptr);
    EXPECT_EQ(FormName(Dm(*b)), "Postcard Plus");
    b->devDMode.DevOption.UseServerForm = 1;
    Prc_UpdateCmnDModeArea(Dm(*b), oem, nullptr, 0, nullptr);
    EXPECT_EQ(FormName(Dm(*b)), "Postcard Plus");
    Prc_UpdateCmnDModeArea(Dm(*b), oem, &b->devDMode, 0, nullptr);
    EXPECT_EQ(FormName(Dm(*b)), "Letter Small");

    // Merging the form's code takes its size (in 0.1 mm) and the model's default margins.
    DEVMODEW src = Source(DM_PAPERSIZE);
    src.dmPaperSize = 512;
    Merge(*b, src);
    EXPECT_EQ(+oem->nPaperSize, 512);
    EXPECT_EQ(+oem->sizPaper.cx, 1200);
    EXPECT_EQ(+oem->sizPaper.cy, 1800);
    EXPECT_EQ(+oem->rcMargin.top, 42);
}

// A custom paper or a server form merged from an application becomes the block's server-paper
// size, which the zoom and the output size read: 120 x 180 mm fitted to A4 zooms to 168 % (the
// smaller of 2016/1116 and 2886/1716 of the printable areas), and printed on itself it is
// 120 x 180 mm. The server form "B6 (JIS)", 15th of the enumeration, 128 x 182 mm, zooms to 166 %.
TEST_F(DevModeTest, MergeCustomPaperAndServerFormSetTheServerPaperSize)
{
    AttachModel();
    StoreCustomPapers({{u"Postcard Plus", 120000, 180000, 0, 0, 0, 0, 512, 0}});

    auto b = NewBundle();
    b->devDMode.DevOption.UseServerForm = 1;
    OEMDEV* oem = Oem(*b);
    oem->bScaleAuto = 1;
    oem->nOutPaperSize = 9;  // fit to A4
    DEVMODEW src = Source(DM_PAPERSIZE);
    src.dmPaperSize = 512;
    Merge(*b, src);
    EXPECT_EQ(+oem->sizServerPaper.cx, 1200);
    EXPECT_EQ(+oem->sizServerPaper.cy, 1800);
    EXPECT_EQ(+oem->nScale, 168);
    EXPECT_EQ(CalcOutputZoomPercent(GetModelInfo(), oem), 168);

    oem->nOutPaperSize = 357;  // print on the document's paper
    LONG size[2] = {};
    ASSERT_TRUE(GetOutPaperDimensions(GetModelInfo(), oem, size));
    EXPECT_EQ(size[0], 1200);
    EXPECT_EQ(size[1], 1800);

    oem->nOutPaperSize = 9;
    src.dmPaperSize = 0x100F;
    Merge(*b, src);
    ASSERT_EQ(+oem->nPaperSize, 0x100F);
    EXPECT_EQ(+oem->sizServerPaper.cx, 1280);
    EXPECT_EQ(+oem->sizServerPaper.cy, 1820);
    EXPECT_EQ(+oem->nScale, 166);
    oem->nOutPaperSize = 357;
    ASSERT_TRUE(GetOutPaperDimensions(GetModelInfo(), oem, size));
    EXPECT_EQ(size[0], 1280);
    EXPECT_EQ(size[1], 1820);

    src.dmPaperSize = 8;  // a model paper leaves the server-paper size alone
    Merge(*b, src);
    EXPECT_EQ(+oem->sizServerPaper.cx, 1280);
}

// Stored custom papers are offered only within the sizes the model takes, as server forms are, and
// with their imageable area on the paper: a 7 m x 9 m paper (which 16 bits would have cut to
// 446.4 x 2446.4 mm), a negative one, a 0.1 mm one and one whose imageable area runs off the paper
// are not offered, so merging their codes changes nothing; each is said once in the log. The
// others, one of them exactly at the limits, are merged with their sizes.
TEST_F(DevModeTest, CustomPapersOutsideTheModelsSizesAreNotOffered)
{
    AttachModel();
    StoreCustomPapers({
        {u"Giant", 7000000, 9000000, 0, 0, 7000000, 9000000, 513, 0},
        {u"Negative", -210000, 297000, 0, 0, 0, 297000, 514, 0},
        {u"Speck", 100, 100, 0, 0, 100, 100, 515, 0},
        {u"Overhang", 210000, 297000, -5000, 0, 210000, 297000, 516, 0},
        {u"Postcard Plus", 120000, 180000, 0, 0, 0, 0, 512, 0},
        {u"Least", 90000, 148000, 0, 0, 90000, 148000, 517, 0},
    });
    auto b = NewBundle();
    OEMDEV* oem = Oem(*b);
    const SHORT paper = oem->nPaperSize;
    const SIZEL size{oem->sizPaper.cx, oem->sizPaper.cy};
    DEVMODEW src = Source(DM_PAPERSIZE);
    for (SHORT code : {513, 514, 515, 516, 513}) {
        src.dmPaperSize = code;
        Merge(*b, src);
        EXPECT_EQ(+oem->nPaperSize, paper) << code;
        EXPECT_EQ(+oem->sizPaper.cx, size.cx) << code;
        EXPECT_EQ(+oem->sizPaper.cy, size.cy) << code;
    }
    const struct {
        SHORT code;
        LONG width, length;
    } taken[] = {{512, 1200, 1800}, {517, 900, 1480}};
    for (const auto& t : taken) {
        src.dmPaperSize = t.code;
        Merge(*b, src);
        EXPECT_EQ(+oem->nPaperSize, t.code);
        EXPECT_EQ(+oem->sizPaper.cx, t.width) << t.code;
        EXPECT_EQ(+oem->sizPaper.cy, t.length) << t.code;
    }

    const std::string log = testkit::ReadFileBytes(StateDir() + "/zuntar.log");
    const std::string head = "printer \"VORANTHEX QLM720_2ND\", printer data \"CustomPaperData\": custom paper ";
    const std::string sizes = " lies outside the paper sizes the model takes (width 90.0 to 320.0 mm, length 148.0 to "
                              "1200.0 mm); it is not offered as a paper\n";
    for (const std::string& line :
         {head + "1 \"Giant\" (7000.0 x 9000.0 mm)" + sizes, head + "2 \"Negative\" (-210.0 x 297.0 mm)" + sizes,
          head + "3 \"Speck\" (0.1 x 0.1 mm)" + sizes,
          head + "4 \"Overhang\" (210.0 x 297.0 mm) has its imageable area outside the "
                 "paper; it is not offered as a paper\n"}) {
        const size_t at = log.find(line);
        EXPECT_NE(at, std::string::npos) << line << "\n" << log;
        EXPECT_EQ(log.find(line, at + 1), std::string::npos) << "said once: " << line;
    }
    EXPECT_EQ(log.find("Postcard Plus"), std::string::npos) << log;
    EXPECT_EQ(log.find("Least"), std::string::npos) << log;
}

// "CustomPaperData" read into a zeroed buffer: 1 only when the read succeeds. No buffer, no printer,
// no value or a value longer than 682 bytes give 0 and a zeroed buffer; a shorter value reads
// with the rest zero.
TEST_F(DevModeTest, CustomPaperDataReadFailures)
{
    AttachModel();
    CUSTOMPAPERDATA data;
    auto scribble = [&] { std::memset(&data, 0xA5, sizeof data); };
    auto zeroed = [&] {
        const CUSTOMPAPERDATA zero{};
        return std::memcmp(&data, &zero, sizeof data) == 0;
    };
    EXPECT_FALSE(GetCustomPaperData(printer_, nullptr));
    scribble();
    EXPECT_FALSE(GetCustomPaperData(nullptr, &data));
    EXPECT_TRUE(zeroed());
    scribble();
    EXPECT_FALSE(GetCustomPaperData(printer_, &data)) << "no value";
    EXPECT_TRUE(zeroed());

    HANDLE admin = testkit::OpenTestPrinter(kPrinter, PRINTER_ALL_ACCESS);
    ASSERT_NE(admin, nullptr);
    std::vector<BYTE> tooLong(700, 0x01);
    ASSERT_EQ(SetPrinterDataW(admin, const_cast<LPWSTR>(u"CustomPaperData"), REG_BINARY, tooLong.data(),
                              static_cast<DWORD>(tooLong.size())),
              ERROR_SUCCESS);
    scribble();
    EXPECT_FALSE(GetCustomPaperData(printer_, &data)) << "700 bytes";
    EXPECT_TRUE(zeroed());

    std::vector<BYTE> shorter(72, 0);
    shorter[0] = 1;  // one paper, its name "A"
    shorter[2] = 'A';
    ASSERT_EQ(SetPrinterDataW(admin, const_cast<LPWSTR>(u"CustomPaperData"), REG_BINARY, shorter.data(),
                              static_cast<DWORD>(shorter.size())),
              ERROR_SUCCESS);
    ClosePrinter(admin);
    scribble();
    EXPECT_TRUE(GetCustomPaperData(printer_, &data)) << "72 bytes";
    EXPECT_EQ(CustomPaperCount(&data), 1);
    EXPECT_EQ(data.Papers[0].szName[0], u'A');
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&data);
    EXPECT_TRUE(std::all_of(bytes + 72, bytes + sizeof data, [](BYTE b) { return b == 0; }));

    ClosePrinter(printer_);
    HANDLE closed = printer_;
    printer_ = nullptr;
    scribble();
    EXPECT_FALSE(GetCustomPaperData(closed, &data)) << "a closed handle";
    EXPECT_TRUE(zeroed());
}

// In Excel with the user's "ExcelJobCtrl" on, dmDuplex reflects the default settings.
TEST_F(DevModeTest, ExcelDuplexFromTheDefaults)
{
    auto b = AttachedBundle();
    Oem(*b)->nDuplex = 2;
    Prc_UpdateCmnDModeArea(Dm(*b), Oem(*b), nullptr, 0, kPrinter);
    EXPECT_EQ(+Dm(*b)->dmDuplex, 2);

    ZPlat_SetHostProgramPath(u"C:\\Program Files\\Office\\excel.exe");
    Prc_UpdateCmnDModeArea(Dm(*b), Oem(*b), nullptr, 0, kPrinter);
    EXPECT_EQ(+Dm(*b)->dmDuplex, 2) << "the model's default is 0 and the user has no value";

    HKEY key = nullptr;
    const std::u16string path = u"Software\\VORANTHEX\\" + std::u16string(ZPLAT_SAMPLE_DRIVER_NAME) + u"\\" + kPrinter;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_TRUE(WriteExcelJobCtrl(printer_, 1, u"VORANTHEX"));
    Prc_UpdateCmnDModeArea(Dm(*b), Oem(*b), nullptr, 0, kPrinter);
    EXPECT_EQ(+Dm(*b)->dmDuplex, 1) << "the template prints one-sided";

    GetSettingsTemplate()->nDuplex = 2;  // two-sided, portrait, bound on the long edge
    Prc_UpdateCmnDModeArea(Dm(*b), Oem(*b), nullptr, 0, kPrinter);
    EXPECT_EQ(+Dm(*b)->dmDuplex, 2);
    GetSettingsTemplate()->nBinding = 2;  // a short-edge position on a portrait sheet
    Prc_UpdateCmnDModeArea(Dm(*b), Oem(*b), nullptr, 0, kPrinter);
    EXPECT_EQ(+Dm(*b)->dmDuplex, 2) << "0-3 are long-edge positions";
    GetSettingsTemplate()->nBinding = 4;
    Prc_UpdateCmnDModeArea(Dm(*b), Oem(*b), nullptr, 0, kPrinter);
    EXPECT_EQ(+Dm(*b)->dmDuplex, 3);

    ZPlat_SetHostProgramPath(nullptr);
    Prc_UpdateCmnDModeArea(Dm(*b), Oem(*b), nullptr, 0, kPrinter);
    EXPECT_EQ(+Dm(*b)->dmDuplex, 2);
}

}  // namespace

namespace {

// Which server forms are offered as papers: within the extents (bounds included, width against the
// width limits and length against the length limits only) or of a model paper's exact size, and
// named like no model paper (case-sensitively) and no custom paper, by a name a paper's name can
// carry.
TEST_F(DevModeTest, ServerFormsOfferedAsPapers)
{
    AttachModel({{"    UserPaper   \"Custom Size\"", "    Banner      \"Banner\"        id=400 width=3300 length=9000\n"
                                                     "    UserPaper   \"Custom Size\""}});
    CUSTOMPAPERDATA data{};
    data.nPaperCount = 1;
    SetFieldTextW(reinterpret_cast<BYTE*>(&data.Papers[0]) + offsetof(CUSTOMPAPER, szName), sizeof(CUSTOMPAPER::szName),
                  u"Flyer");
    struct Case {
        const char16_t* name;
        LONG width, length;
        BOOL withData, withoutData;
    } cases[] = {
        {u"At the limits", 90000, 148000, TRUE, TRUE},
        {u"At the maxima", 320000, 1200000, TRUE, TRUE},
        {u"Too wide", 320001, 200000, FALSE, FALSE},
        {u"Too short", 200000, 147999, FALSE, FALSE},
        {u"Banner size", 330000, 900000, TRUE, TRUE},
        {u"Landscape A3", 420000, 297000, FALSE, FALSE},
        {u"A4", 210000, 297000, FALSE, FALSE},
        {u"a4", 210000, 297000, TRUE, TRUE},
        {u"Flyer", 150000, 200000, FALSE, TRUE},
        {u"Flyer2", 150000, 200000, TRUE, TRUE},
        // A name that a paper's name cannot carry: a quotation mark or a control character.
        {u"Say \"hi\"", 150000, 200000, FALSE, FALSE},
        {u"Tab\tbed", 150000, 200000, FALSE, FALSE},
        {u"\u548C\u7D19", 150000, 200000, TRUE, TRUE},
    };
    for (const Case& c : cases) {
        std::u16string name = c.name;
        FORM_INFO_1W form{};
        form.pName = name.data();
        form.Size = {c.width, c.length};
        EXPECT_EQ(IsValidCustomPaper(&data, &form), c.withData) << U8(c.name);
        EXPECT_EQ(IsValidCustomPaper(nullptr, &form), c.withoutData) << U8(c.name);
    }
    EXPECT_FALSE(IsValidCustomPaper(&data, nullptr));
    // A stored count beyond ten counts as ten; a negative one as none.
    data.nPaperCount = 300;
    EXPECT_EQ(CustomPaperCount(&data), 10);
    data.nPaperCount = -2;
    EXPECT_EQ(CustomPaperCount(&data), 0);
}

}  // namespace
