// The printer view: which bitmaps it lays over each other for the installed options and the job's
// selections, read back from the calls the DC recorded (bitmap id by the loader's handle, raster
// operation, position), and the bitmaps the library itself carries.
#include <map>
#include <string>
#include <vector>

#include "common/settings/devmode_records.h"
#include "ddproc/exports.h"
#include "ddproc/printer_view/printer_view.h"
#include "testkit/pictures.h"
#include "testkit/testkit.h"
#include "testsupport/gdi_records.h"

namespace {

// The bitmaps handed out by the test's loader, by handle (handles are never reused).
std::map<HGDIOBJ, int> g_ids;
// The library loaded as data, for the loader of its own bitmaps.
HMODULE g_lib = nullptr;

HBITMAP LibraryBitmap(int id) { return LoadBitmapW(g_lib, MAKEINTRESOURCEW(id)); }

HBITMAP TestBitmap(int id)
{
    if (id >= 500 && id != 502) {
        return nullptr;  // the library holds no 500, 501 and 503
    }
    const bool badge = id == 201 || id == 202;
    HBITMAP b = CreateBitmap(badge ? 39 : 200, badge ? 17 : 200, 1, 32, nullptr);
    g_ids[b] = id;
    return b;
}

struct Blit {
    int id;
    DWORD rop;
    RECT at;
};

// An option list and its value lists, as the model holds them.
struct Options {
    std::vector<std::vector<OPTIONROW>> values;
    std::vector<DEVOPTIONDEF> defs;
    DEVOPTION dev{};

    // Option `key` with `valueKeys`, the value at `index` current.
    void Add(const char* key, std::vector<std::string> valueKeys, DWORD index)
    {
        std::vector<OPTIONROW> rows(valueKeys.size() + 1);
        for (size_t k = 0; k < valueKeys.size(); ++k) {
            std::snprintf(rows[k].hd.szKey, sizeof rows[k].hd.szKey, "%s", valueKeys[k].c_str());
            const std::u16string text = u"Name " + testkit::W(valueKeys[k]);
            std::copy(text.begin(), text.end(), rows[k].szText);
        }
        dev.OptionValue[values.size()] = index;
        values.push_back(std::move(rows));
        DEVOPTIONDEF def{};
        std::snprintf(def.hd.szKey, sizeof def.hd.szKey, "%s", key);
        defs.push_back(def);
    }
    PRNVIEWINFO Info(BYTE show, const char* tray = "", std::vector<int> flags = {})
    {
        defs.push_back(DEVOPTIONDEF{});
        for (size_t i = 0; i < values.size(); ++i) {
            defs[i].pValues = values[i].data();
        }
        PRNVIEWINFO info{};
        info.bShowSelection = show;
        info.pOptionDefs = defs.data();
        info.pDevOption = &dev;
        std::snprintf(info.szInTrayKey, sizeof info.szInTrayKey, "%s", tray);
        for (int f : flags) {
            info.aOutFlag[f] = 1;
        }
        return info;
    }
};

class PrinterViewTest : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        testkit::PlatformTest::SetUp();
        SetPrinterViewBitmapLoader(TestBitmap);
    }
    void TearDown() override
    {
        SetPrinterViewBitmapLoader(nullptr);
        testkit::PlatformTest::TearDown();
    }
    // The calls the picture of `info` makes, drawn without an off-screen bitmap.
    std::vector<ZPLAT_GDI_RECORD> Calls(const PRNVIEWINFO& info)
    {
        return gditest::RecordCalls(canvas_.dc(), [&] { DrawPrinterViewDirect(canvas_.dc(), kRect, info); });
    }
    // The bitmaps the picture of `info` blits, in order.
    std::vector<Blit> Draw(const PRNVIEWINFO& info)
    {
        std::vector<Blit> out;
        for (const ZPLAT_GDI_RECORD& r : Calls(info)) {
            if (std::string(r.call) == "BitBlt") {
                out.push_back({g_ids.count(r.source) ? g_ids[r.source] : -1, r.rop, r.bounds});
            }
        }
        return out;
    }
    static std::vector<int> Ids(const std::vector<Blit>& blits)
    {
        std::vector<int> ids;
        for (const Blit& b : blits) {
            ids.push_back(b.id);
        }
        return ids;
    }
    static constexpr RECT kRect{10, 20, 250, 230};
    testkit::Canvas canvas_{260, 240};
};

const std::vector<std::string> kUnits = {"DisOpOutTrayUnit", "OpOutTrayUnit1", "OpOutTrayUnit2", "OpOutTrayUnit3",
                                         "OpOutTrayUnit4"};

// The layers by installed options and selections: every layer is centred on the rectangle's
// centre; the output highlights follow the first flag that applies for the output unit.
TEST_F(PrinterViewTest, LayersByOptionsAndSelections)
{
    const struct {
        const char* name;
        int unit;
        bool mailBin, saddle, printerBody;
        const char* tray;
        std::vector<int> flags;
        BYTE show;
        std::vector<int> ids;  // after 101, 103; before the badge 201
    } cases[] = {
        {"unit 2, mail bin and saddle: mail bin wins", 2, true, true, false, "", {}, 1, {134}},
        {"unit 1, saddle", 1, false, true, false, "", {}, 1, {135}},
        {"unit 3, flags 2 and 3", 3, false, false, false, "", {2, 3}, 1, {137, 146, 145}},
        {"unit 3, flag 2, printer body", 3, false, false, true, "", {2}, 1, {137, 144, 143}},
        {"unit 4, flag 3: no highlight", 4, false, false, false, "", {3}, 1, {138}},
        {"unit 1, flags 7 and 2: flag 7 first", 1, false, false, false, "", {7, 2}, 1, {131, 160, 159}},
        {"unit 0, flag 3: none", 0, false, false, false, "", {3}, 1, {}},
        {"unit 2, flag 6", 2, false, false, false, "", {6}, 1, {132, 154, 153}},
        {"unit 1, flag 6", 1, false, false, false, "", {6}, 1, {131, 156, 155}},
        {"unit 0, flag 5", 0, false, false, false, "", {5}, 1, {152, 151}},
        {"tray key in lower case", 0, false, false, false, "intraylct", {}, 1, {122, 121}},
        {"tray 2 and flag 10", 0, false, false, false, "InTray2", {10}, 1, {114, 113, 166, 165}},
        {"unknown tray", 0, false, false, false, "InTray9", {}, 1, {}},
        {"device page: no selections", 2, false, false, false, "InTray1", {6}, 0, {132}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Options o;
        o.Add("OpOutTrayUnit", kUnits, static_cast<DWORD>(c.unit));
        o.Add("OpMailBinKit", {"DisOpMailBinKit", "EnaOpMailBinKit"}, c.mailBin ? 1 : 0);
        o.Add("OpSaddleKit", {"DisSaddleKit", "EnaSaddleKit"}, c.saddle ? 1 : 0);
        o.Add("OpBody", {"OpBodyCopier", "OpBodyPrinter"}, c.printerBody ? 1 : 0);
        const auto blits = Draw(o.Info(c.show, c.tray, c.flags));
        std::vector<int> want = {101, 103};
        want.insert(want.end(), c.ids.begin(), c.ids.end());
        want.push_back(201);
        EXPECT_EQ(Ids(blits), want);
        for (const Blit& b : blits) {
            if (b.id == 201) {
                continue;
            }
            // Centred on (130, 125): the top-left corner 100 pixels up and left.
            EXPECT_EQ(b.at.left, 30) << b.id;
            EXPECT_EQ(b.at.top, 25) << b.id;
            // Highlights: the mask (even id) with AND, the colour layer with XOR; units with AND.
            const bool colour = b.id % 2 == 1 && ((b.id >= 111 && b.id <= 121) || b.id >= 141);
            EXPECT_EQ(b.rop, colour ? SRCINVERT : SRCAND) << b.id;
        }
    }
}

// The input unit, the hard disk's badge at 8 pixels from the top-right corner, and the machine name
// only when its option has more than one value.
TEST_F(PrinterViewTest, InputUnitBadgeAndMachineName)
{
    Options o;
    o.Add("OpInTrayUnit", {"DisOpInTrayUnit", "OpInTrayUnit1"}, 1);
    o.Add("OpHDD", {"DisOpHDD", "EnaOpHDD"}, 1);
    o.Add("opmachine", {"OpMachine1", "OpMachine2"}, 1);
    std::vector<int> ids;
    std::string text;
    RECT badge{};
    POINT textAt{};
    for (const ZPLAT_GDI_RECORD& r : Calls(o.Info(1))) {
        if (std::string(r.call) == "BitBlt") {
            ids.push_back(g_ids[r.source]);
            if (g_ids[r.source] == 202) {
                badge = r.bounds;
            }
        } else if (std::string(r.call).find("TextOut") != std::string::npos) {
            text = testkit::U8(r.text);
            textAt = {r.bounds.left, r.bounds.top};
        }
    }
    EXPECT_EQ(ids, (std::vector<int>{101, 103, 104, 202}));
    // Centre (250 - 19 - 8, 20 + 8 + 8): the 39 x 17 badge from (204, 28).
    EXPECT_EQ(badge.left, 250 - 19 - 8 - 19);
    EXPECT_EQ(badge.top, 20 + 8 + 8 - 8);
    EXPECT_EQ(badge.right - badge.left, 39);
    EXPECT_EQ(text, "Name OpMachine2");
    EXPECT_EQ(textAt.x, 14);

    Options single;
    single.Add("OpMachine", {"OpMachine1"}, 0);
    for (const ZPLAT_GDI_RECORD& r : Calls(single.Info(1))) {
        EXPECT_EQ(std::string(r.call).find("Text"), std::string::npos) << "one value: no machine name";
    }
}

// An index the block holds outside an option's value list counts as the first value; nothing past
// the list is read.
TEST_F(PrinterViewTest, IndexOutsideTheValueListIsTheFirstValue)
{
    for (DWORD index : {DWORD(2), DWORD(5), DWORD(0xFFFFFFFF)}) {
        SCOPED_TRACE(index);
        Options o;
        o.Add("OpOutTrayUnit", {"OpOutTrayUnit2", "OpOutTrayUnit1"}, index);
        o.Add("OpHDD", {"EnaOpHDD"}, index);
        const PRNVIEWINFO info = o.Info(0);
        const PRNVIEWOPTIONS opts = GetPrnViewOptions(info);
        EXPECT_EQ(opts.outputUnit, 2);
        EXPECT_EQ(opts.hardDisk, 1);
        int count = 0;
        const OPTIONROW* row = GetPrnViewOptionValue(info, "OPOUTTRAYUNIT", &count);
        EXPECT_EQ(count, 2);
        EXPECT_EQ(row, &o.values[0][0]);
    }
    PRNVIEWINFO empty{};
    EXPECT_EQ(GetPrnViewOptionValue(empty, "OpHDD", nullptr), nullptr);
    EXPECT_EQ(GetPrnViewOptions(empty).outputUnit, 0);
}

// The export composes off-screen and copies the rectangle once; the library's own bitmaps load at
// their sizes and depths, and there is no 500, 501 or 503.
TEST_F(PrinterViewTest, ExportCopiesOnceAndLibraryBitmapsLoad)
{
    Options o;
    const PRNVIEWINFO info = o.Info(0);
    const auto calls =
        gditest::RecordCalls(canvas_.dc(), [&] { EXPECT_EQ(DrawPrinterView(canvas_.dc(), &kRect, &info), 1); });
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_STREQ(calls[0].call, "BitBlt");
    EXPECT_EQ(calls[0].rop, static_cast<DWORD>(SRCCOPY));
    EXPECT_EQ(calls[0].bounds.left, kRect.left);
    EXPECT_EQ(calls[0].bounds.top, kRect.top);

    SetPrinterViewBitmapLoader(nullptr);
    HMODULE lib = LoadLibraryExW((testkit::DriverDirW() + u"ZUNTAR_D.DLL").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(lib, nullptr);
    const struct {
        int id, width, height, bits;
    } pictures[] = {{101, 200, 200, 8}, {122, 200, 200, 8}, {166, 200, 200, 8},
                    {201, 39, 17, 4},   {202, 39, 17, 4},   {502, 176, 120, 24}};
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.id);
        HRSRC res = FindResourceW(lib, MAKEINTRESOURCEW(p.id), RT_BITMAP);
        ASSERT_NE(res, nullptr);
        const auto* h = static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(lib, res)));
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->biWidth, p.width);
        EXPECT_EQ(std::abs(h->biHeight), p.height);
        EXPECT_EQ(h->biBitCount, p.bits);
        HBITMAP b = LoadBitmapW(lib, MAKEINTRESOURCEW(p.id));
        EXPECT_NE(b, nullptr);
        DeleteObject(b);
    }
    for (int id : {500, 501, 503}) {
        EXPECT_EQ(FindResourceW(lib, MAKEINTRESOURCEW(id), RT_BITMAP), nullptr) << id;
    }

    // A picture for people to look at (<build>/pictures/printer_view/): finisher 2 with the mail
    // bin, tray 2 and the finisher's main tray lit, the hard disk installed; the main body's
    // colour at the plate's corner.
    g_lib = lib;
    SetPrinterViewBitmapLoader(LibraryBitmap);
    Options full;
    full.Add("OpOutTrayUnit", kUnits, 2);
    full.Add("OpMailBinKit", {"DisOpMailBinKit", "EnaOpMailBinKit"}, 1);
    full.Add("OpHDD", {"DisOpHDD", "EnaOpHDD"}, 1);
    full.Add("OpMachine", {"OpMachine1", "OpMachine2"}, 0);
    const PRNVIEWINFO shown = full.Info(1, "InTray2", {PVO_Out274});
    testkit::Canvas canvas(240, 220);
    const RECT all{0, 0, 240, 220};
    DrawPrinterView(canvas.dc(), &all, &shown);
    const testkit::Picture p = canvas.Pixels();
    EXPECT_EQ(p.At(120 - 100 + 43, 110 - 100 + 65), RGB(0xA6, 0xAC, 0xAF)) << "the main body";
    EXPECT_EQ(p.At(120 - 100 + 50, 110 - 100 + 138), RGB(0xF1, 0xC4, 0x0F)) << "tray 2 lit";
    EXPECT_EQ(p.At(5, 200), RGB(255, 255, 255)) << "white around the device";
    testkit::SavePicture(canvas.dc(), "printer_view", "unit2-mailbin-tray2-out274");
    SetPrinterViewBitmapLoader(TestBitmap);
    g_lib = nullptr;
    FreeLibrary(lib);
}

}  // namespace
