// The property sheets of the printer interface: the document sheet through DocumentPropertiesW's
// DM_PROMPT and the device sheet through PrinterPropertiesW, both shown by the platform's common
// property-sheet host and driven by the test script; the instance and its validity check; what a
// page of the sheet hears for one user action.
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/model/model_info.h"
#include "common/model/option_lists.h"
#include "common/model/vpd_reader.h"
#include "duicore/sheet/sheet_instance.h"
#include "duicore/tests/uicore_fixture.h"
#include "platctl/control.h"
#include "platctl/store_control.h"
#include "testkit/ui.h"

namespace {

using testkit::kAnyWParam;
using testkit::Notify;
using uicoretest::kPrinter;
using uicoretest::UiCoreTest;

using PfnPropSheets = LONG(WINAPI*)(PROPSHEETUI_INFO*, LPARAM);

constexpr BYTE kUntouched = 0xA5;

class SheetTest : public uicoretest::UiCoreSheetTest {
protected:
    // Shows the document sheet of the loaded module, ended by the sheet button `button`; the tab
    // texts it showed go into tabs_.
    LONG DocumentSheet(DOCDMODE* out, DOCDMODE* in, DWORD fMode, int button)
    {
        ui_->AnswerPropertySheet([&](HWND sheet) {
            ReadTabs(sheet);
            ui_->PressSheetButton(sheet, button);
        });
        std::u16string name = kPrinter;
        return docProps_(nullptr, printer_, name.data(), out ? &out->dmPublic : nullptr, in ? &in->dmPublic : nullptr,
                         fMode);
    }
    void ReadTabs(HWND sheet)
    {
        tabs_.clear();
        HWND tab = testkit::UiScript::SheetTab(sheet);
        const int n = static_cast<int>(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            WCHAR text[64] = {};
            TCITEMW item{};
            item.mask = TCIF_TEXT;
            item.pszText = text;
            item.cchTextMax = 64;
            SendMessageW(tab, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
            tabs_.push_back(testkit::U8(text));
        }
    }
    // The printer's own DEVMODE (PRINTER_INFO_2), empty when it has none.
    std::string PrinterDevMode()
    {
        DWORD needed = 0;
        GetPrinterW(printer_, 2, nullptr, 0, &needed);
        std::vector<BYTE> buf(needed);
        if (!GetPrinterW(printer_, 2, buf.data(), needed, &needed)) {
            return {};
        }
        const DEVMODEW* dm = reinterpret_cast<PRINTER_INFO_2W*>(buf.data())->pDevMode;
        return dm ? std::string(reinterpret_cast<const char*>(dm), dm->dmSize + dm->dmDriverExtra) : std::string();
    }
    void ClearPrinterDevMode()
    {
        PRINTER_INFO_8W info{nullptr};
        ASSERT_TRUE(SetPrinterW(printer_, 8, reinterpret_cast<LPBYTE>(&info), 0));
        ASSERT_TRUE(PrinterDevMode().empty());
    }
    void MarkInitialized()
    {
        DWORD one = 1;
        ASSERT_EQ(SetData(u"InitializeData", REG_DWORD, &one, sizeof one), DWORD(ERROR_SUCCESS));
    }

    std::vector<std::string> tabs_;
};

// OK copies the sheet's DEVMODE to the caller and stores nothing; Cancel leaves pdmOut as it was.
TEST_F(SheetTest, DocumentSheetOkCopiesAndCancelKeeps)
{
    Load();
    const std::string chunk1 = GetData(u"Private DevMode01");
    const std::string chunk2 = GetData(u"Private DevMode02");
    DOCDMODE in = DriverDefault();
    in.dmPublic.dmCopies = 7;
    const struct {
        const char* what;
        DWORD fMode;
        int button;
        LONG result;
        bool copied;
    } cases[] = {
        {"OK", DM_COPY | DM_PROMPT | DM_MODIFY, PSBTN_OK, IDOK, true},
        {"OK on the per-user defaults", DM_COPY | DM_PROMPT | DM_MODIFY | DM_USER_DEFAULT, PSBTN_OK, IDOK, true},
        {"OK without DM_COPY", DM_PROMPT | DM_MODIFY, PSBTN_OK, IDOK, false},
        {"Cancel", DM_COPY | DM_PROMPT | DM_MODIFY, PSBTN_CANCEL, IDCANCEL, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DOCDMODE out;
        std::memset(&out, kUntouched, sizeof out);
        EXPECT_EQ(DocumentSheet(&out, &in, c.fMode, c.button), c.result);
        if (c.copied) {
            EXPECT_EQ(out.dmPublic.dmSize, 220);
            EXPECT_EQ(out.dmPublic.dmDriverExtra, 7812);
            EXPECT_EQ(out.dmPublic.dmCopies, 7) << "the caller's DEVMODE was merged in";
            EXPECT_EQ(out.dwDModeSignature, 0x28116119u);
            EXPECT_STREQ(out.oemDev.szModelCode, "QLM720_2ND");
        } else {
            const auto* bytes = reinterpret_cast<const BYTE*>(&out);
            EXPECT_EQ(std::count(bytes, bytes + sizeof out, kUntouched), static_cast<long>(sizeof out));
        }
        EXPECT_EQ(GetData(u"Private DevMode01"), chunk1) << "a document sheet writes no printer data";
        EXPECT_EQ(GetData(u"Private DevMode02"), chunk2);
    }
}

// Called without a host, the document-sheet function only answers sizes and builds DEVMODEs.
TEST_F(SheetTest, DirectCallNeverShowsASheet)
{
    Load();
    auto sheets = Bind<PfnPropSheets>("DrvDocumentPropertySheets");
    std::u16string name = kPrinter;
    DOCDMODE in = DriverDefault();
    in.dmPublic.dmCopies = 4;
    const struct {
        const char* what;
        DWORD fMode;
        bool withOut;
        LONG result;
        bool copied;
    } cases[] = {
        {"fMode 0", 0, true, 8032, false},
        {"no pdmOut", DM_COPY, false, 8032, false},
        {"DM_IN_BUFFER only", DM_MODIFY, true, 1, false},
        {"DM_COPY", DM_COPY | DM_MODIFY, true, 1, true},
        {"DM_UPDATE", DM_UPDATE | DM_MODIFY, true, 1, true},
        {"DM_PROMPT is not for a direct call", DM_PROMPT | DM_COPY | DM_MODIFY, true, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DOCDMODE out;
        std::memset(&out, kUntouched, sizeof out);
        DOCUMENTPROPERTYHEADER header{};
        header.cbSize = sizeof header;
        header.hPrinter = printer_;
        header.pszPrinterName = name.data();
        header.pdmIn = &in.dmPublic;
        header.pdmOut = c.withOut ? &out.dmPublic : nullptr;
        header.fMode = c.fMode;
        EXPECT_EQ(sheets(nullptr, reinterpret_cast<LPARAM>(&header)), c.result);
        EXPECT_EQ(header.cbOut, 8032u);
        EXPECT_EQ(static_cast<WORD>(out.dmPublic.dmCopies), c.copied ? 4 : 0xA5A5);
    }
    EXPECT_EQ(sheets(nullptr, 0), -1);
    auto device = Bind<PfnPropSheets>("DrvDevicePropertySheets");
    EXPECT_EQ(device(nullptr, 0), -1);
}

// The advanced sheet needs somewhere to put its result; without the host no sheet is shown and
// DM_PROMPT fails rather than answering fMode.
TEST_F(SheetTest, WithoutHostOrOutputNoSheet)
{
    Load();
    auto advanced = Bind<LONG(WINAPI*)(HWND, HANDLE, PWSTR, PDEVMODEW, PDEVMODEW)>("DrvAdvancedDocumentProperties");
    std::u16string name = kPrinter;
    SetLastError(0);
    EXPECT_EQ(advanced(nullptr, printer_, name.data(), nullptr, nullptr), -1);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));

    DOCDMODE out{};
    ui_->AnswerPropertySheet([&](HWND sheet) { ui_->PressSheetButton(sheet, PSBTN_OK); });
    EXPECT_EQ(advanced(nullptr, printer_, name.data(), &out.dmPublic, nullptr), IDOK);
    EXPECT_EQ(out.dwDModeSignature, 0x28116119u);

    for (const char* fn : {static_cast<const char*>(nullptr), "CommonPropertySheetUIW"}) {
        SCOPED_TRACE(fn ? fn : "the whole library");
        ASSERT_TRUE(ZPlat_SetSystemModuleAbsent(u"compstui.dll", fn, TRUE));
        std::memset(&out, kUntouched, sizeof out);
        SetLastError(0);
        EXPECT_EQ(docProps_(nullptr, printer_, name.data(), &out.dmPublic, nullptr, DM_COPY | DM_PROMPT), -1);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
        EXPECT_EQ(advanced(nullptr, printer_, name.data(), &out.dmPublic, nullptr), -1);
        EXPECT_EQ(out.dmPublic.dmSize, 0xA5A5);
        ASSERT_TRUE(ZPlat_SetSystemModuleAbsent(u"compstui.dll", fn, FALSE));
    }
}

// The pages of the document sheet in order; a title the model has replaces the template's caption.
TEST_F(SheetTest, DocumentSheetPagesAndTitles)
{
    Load({{"    Prop_Basic          \"Basic\"", "    Prop_Basic          \"Essentials\""}});
    DOCDMODE out{};
    EXPECT_EQ(DocumentSheet(&out, nullptr, DM_COPY | DM_PROMPT, PSBTN_CANCEL), IDCANCEL);
    const std::vector<std::string> expected = {"Essentials",       "Layout",  "Finishing", "Cover Page",
                                               "Watermarks/Forms", "Quality", "Other"};
    EXPECT_EQ(tabs_, expected);
}

// The device sheet: a printer without a DEVMODE gets the sheet's before the pages show; OK stores
// both chunks of the device DMode and tells the applications' windows, Cancel does neither.
TEST_F(SheetTest, DeviceSheetGivesADevModeAndStoresOnOk)
{
    Load();
    MarkInitialized();
    HWND app =
        CreateWindowExW(0, u"Static", u"Application", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(app, nullptr);
    const struct {
        const char* what;
        int button;
        BOOL result;
        bool stored;
    } cases[] = {
        {"Cancel", PSBTN_CANCEL, FALSE, false},
        {"OK", PSBTN_OK, TRUE, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testkit::MessageLog log(app);
        ClearPrinterDevMode();
        DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"Private DevMode01"));
        DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"Private DevMode02"));
        std::string duringSheet;
        ui_->AnswerPropertySheet([&](HWND sheet) {
            ReadTabs(sheet);
            duringSheet = PrinterDevMode();
            ui_->PressSheetButton(sheet, c.button);
        });
        EXPECT_EQ(PrinterPropertiesW(nullptr, printer_), c.result);
        ASSERT_EQ(duringSheet.size(), 8032u);
        const auto* dm = reinterpret_cast<const DOCDMODE*>(duringSheet.data());
        EXPECT_EQ(dm->dmPublic.dmSpecVersion, 0x0401);
        EXPECT_STREQ(dm->oemDev.szModelCode, "QLM720_2ND");
        EXPECT_EQ(tabs_, (std::vector<std::string>{"Device Options", "Printer Settings"}));
        EXPECT_EQ(GetData(u"Private DevMode01").size(), c.stored ? 1024u : 0u);
        EXPECT_EQ(GetData(u"Private DevMode02").size(), c.stored ? 232u : 0u);
        EXPECT_EQ(log.Only({WM_DEVMODECHANGE}).size(), c.stored ? 1u : 0u);
    }
    DestroyWindow(app);
}

// A user who may not change the printer gets the sheet without permission: OK stores nothing and
// announces nothing.
TEST_F(SheetTest, DeviceSheetWithoutPermissionStoresNothing)
{
    Load();
    MarkInitialized();
    DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"Private DevMode01"));
    HANDLE user = testkit::OpenTestPrinter(kPrinter);
    ASSERT_NE(user, nullptr);
    HWND app =
        CreateWindowExW(0, u"Static", u"Application", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr, nullptr, nullptr);
    testkit::MessageLog log(app);
    ui_->AnswerPropertySheet([&](HWND sheet) { ui_->PressSheetButton(sheet, PSBTN_OK); });
    EXPECT_TRUE(PrinterPropertiesW(nullptr, user));
    EXPECT_TRUE(GetData(u"Private DevMode01").empty());
    EXPECT_TRUE(GetData(u"Permission").empty()) << "the probe was refused";
    EXPECT_TRUE(log.Only({WM_DEVMODECHANGE}).empty());
    DestroyWindow(app);
    ClosePrinter(user);
}

// After OK has stored the device DMode, the device sheet asks the spooler to update the printer's
// directory entry (level 7, DSPRINT_UPDATE) once; Cancel and a save that fails ask nothing.
TEST_F(SheetTest, DeviceSheetUpdatesTheDirectoryOnlyAfterASave)
{
    Load();
    MarkInitialized();
    const struct {
        const char* what;
        int button;
        const WCHAR* failing;  // the printer data value whose write fails, or null
        DWORD updates;
    } cases[] = {
        {"OK", PSBTN_OK, nullptr, 1},
        {"Cancel", PSBTN_CANCEL, nullptr, 0},
        {"OK, the second chunk cannot be written", PSBTN_OK, u"Private DevMode02", 0},
        {"OK, the first chunk cannot be written", PSBTN_OK, u"Private DevMode01", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"Private DevMode01"));
        DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"Private DevMode02"));
        ui_->AnswerPropertySheet([&](HWND sheet) {
            if (c.failing) {
                ZPlat_FailNextPrinterDataWrite(c.failing, ERROR_DISK_FULL);
            }
            ui_->PressSheetButton(sheet, c.button);
        });
        ZPlat_ClearDirectoryActions();
        PrinterPropertiesW(nullptr, printer_);
        EXPECT_EQ(GetData(u"Private DevMode02").size(), c.updates ? 232u : 0u);
        ASSERT_EQ(ZPlat_DirectoryActionCount(), c.updates);
        if (c.updates) {
            DWORD action = 0;
            WCHAR name[64] = {};
            ASSERT_TRUE(ZPlat_GetDirectoryAction(0, &action, name, 64));
            EXPECT_EQ(action, DWORD(DSPRINT_UPDATE));
            EXPECT_EQ(std::u16string(name), std::u16string(kPrinter));
        }
    }
}

// The device sheet of a printer that never had its first-time initialization runs it first.
TEST_F(SheetTest, DeviceSheetInitializesAnUninitializedPrinter)
{
    Load();
    DWORD zero = 0;
    ASSERT_EQ(SetData(u"InitializeData", REG_DWORD, &zero, sizeof zero), DWORD(ERROR_SUCCESS));
    DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"Private DevMode01"));
    ui_->AnswerPropertySheet([&](HWND sheet) { ui_->PressSheetButton(sheet, PSBTN_CANCEL); });
    EXPECT_FALSE(PrinterPropertiesW(nullptr, printer_));
    const std::string flag = GetData(u"InitializeData");
    ASSERT_EQ(flag.size(), 4u);
    EXPECT_EQ(flag[0], 1);
    EXPECT_EQ(GetData(u"Private DevMode01").size(), 1024u);
}

// A host that only keeps the pages it is given, for calling the sheet functions reason by reason.
struct FakeHost {
    std::vector<HPROPSHEETPAGE> pages;
    static LONG_PTR CALLBACK Call(HANDLE h, UINT fn, LPARAM lParam1, LPARAM)
    {
        auto* self = static_cast<FakeHost*>(h);
        if (fn != CPSFUNC_ADD_HPROPSHEETPAGE) {
            return 0;
        }
        self->pages.push_back(reinterpret_cast<HPROPSHEETPAGE>(lParam1));
        return static_cast<LONG_PTR>(self->pages.size());
    }
    ~FakeHost()
    {
        for (HPROPSHEETPAGE p : pages) {
            DestroyPropertySheetPage(p);
        }
    }
};

// The device's answers come from the stand-in ZUNTAR_D of fake_device.cpp, copied beside the loaded
// ZUNTAR_C: machine type OpMachine2 (the second value of the first option, OpMachine, whose default is
// the first), a large-capacity tray value the model does not know, every tray landscape, and a
// passphrase that only ZUNTAR_U's VLNT_GetEncryption may hand out (it reaches no device here).
class AcquisitionSheetTest : public SheetTest {
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        VPDFILE* vf = Vpd_Open((testkit::DriverDirW() + u"ZUNTAR_D.VPD").c_str());
        ASSERT_NE(vf, nullptr);
        MODELINFO* mi = BuildModelInfo(vf);
        ASSERT_NE(mi, nullptr);
        MEDIALISTSET* media = BuildMediaListSet(vf, mi);
        ASSERT_NE(media, nullptr);
        for (int i = 0; media->pOrientations[i].hd.szKey[0]; ++i) {
            if (std::strcmp(media->pOrientations[i].hd.szKey, "MediaTypeList_Landscape") == 0) {
                landscape_ = static_cast<SHORT>(media->pOrientations[i].hd.nId);
            }
        }
        FreeMediaListSet(media);
        FreeModelInfo(mi);
        Vpd_Close(vf);
        ASSERT_NE(landscape_, -1);
    }
    void SetDevice(bool present)
    {
        // A new file each time: a library the platform still maps is never rewritten in place.
        const std::string path = dir_ + "/ZUNTAR_D.DLL";
        testkit::RemoveTree(path);
        if (present) {
            testkit::LinkOrCopyFile(std::string(FAKEDEV_DIR) + "/FAKEDEV.DLL", path);
        }
    }
    // The stored device DMode; all zero when either chunk is missing.
    DEVDMODE Stored()
    {
        DEVDMODE dm{};
        const std::string bytes = GetData(u"Private DevMode01") + GetData(u"Private DevMode02");
        if (bytes.size() == sizeof dm) {
            std::memcpy(&dm, bytes.data(), sizeof dm);
        }
        return dm;
    }
    // Opens the device sheet of the loaded module through the platform's host and cancels it.
    BOOL CancelDeviceSheet()
    {
        auto properties = Bind<BOOL(WINAPI*)(HWND, HANDLE)>("PrinterProperties");
        ui_->AnswerPropertySheet([&](HWND sheet) { ui_->PressSheetButton(sheet, PSBTN_CANCEL); });
        return properties(nullptr, printer_);
    }

    SHORT landscape_ = -1;
};

// Opening the device sheet with automatic acquisition on asks the device, and a configuration that
// changed is stored at once and announced, even when the sheet is then cancelled. A printer that
// was never initialized is initialized first, with the device's answers too. Without the device
// library nothing is asked and nothing stored.
TEST_F(AcquisitionSheetTest, DeviceSheetAcquiresAndStoresAtOpen)
{
    Load();
    HWND app =
        CreateWindowExW(0, u"Static", u"Application", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(app, nullptr);
    const struct {
        const char* what;
        bool initialized;
        bool device;
        bool stored;
        size_t announced;
    } cases[] = {
        {"initialized, the device answers", true, true, true, 1},
        {"not initialized, the device answers", false, true, true, 1},
        {"initialized, no device library", true, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DWORD flag = c.initialized ? 1 : 0;
        ASSERT_EQ(SetData(u"InitializeData", REG_DWORD, &flag, sizeof flag), DWORD(ERROR_SUCCESS));
        DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"Private DevMode01"));
        DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"Private DevMode02"));
        SetDevice(c.device);
        testkit::MessageLog log(app);
        EXPECT_FALSE(CancelDeviceSheet());
        EXPECT_EQ(GetData(u"InitializeData"), std::string("\x01\0\0\0", 4));
        EXPECT_EQ(log.Only({WM_DEVMODECHANGE}).size(), c.announced);
        const DEVDMODE dm = Stored();
        if (!c.stored) {
            EXPECT_TRUE(GetData(u"Private DevMode01").empty());
            continue;
        }
        const DEVOPTION& opt = dm.DevOption;
        EXPECT_EQ(opt.AutoAcquisition, 1);
        EXPECT_EQ(opt.OptionValue[0], 1u) << "QLM550";
        EXPECT_STREQ(opt.SourceTray[0].szKey, "InTray1") << "the automatic tray is not a tray of the device";
        EXPECT_EQ(opt.SourceTray[0].nTrayId, 257);
        EXPECT_EQ(opt.SourceTray[0].PaperDir, landscape_);
        EXPECT_STREQ(opt.SourceTray[5].szKey, "InTrayLCT");
        EXPECT_EQ(opt.SourceTray[5].PaperDir, landscape_);
        // The model asks for the device's passphrase through ZUNTAR_U's VLNT_GetEncryption, whose
        // device-interface library knows no device here (no fixture): nothing is stored, and the
        // device library's function of that name is not taken.
        EXPECT_EQ(opt.wDevPassphraseLen, 0);
        EXPECT_EQ(opt.szDevPassphrase[0], 0);
    }
    DestroyWindow(app);
}

// With automatic acquisition off nothing is asked: the sheet stores nothing at open, and the first
// initialization stores the model's defaults.
TEST_F(AcquisitionSheetTest, DeviceSheetWithoutAcquisitionAsksNothing)
{
    Load({{"section AutoAcquisition records Option28 default=AutoAcqOn",
           "section AutoAcquisition records Option28 default=AutoAcqOff"}});
    SetDevice(true);
    const struct {
        const char* what;
        bool initialized;
    } cases[] = {{"initialized", true}, {"not initialized", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DWORD flag = c.initialized ? 1 : 0;
        ASSERT_EQ(SetData(u"InitializeData", REG_DWORD, &flag, sizeof flag), DWORD(ERROR_SUCCESS));
        DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"Private DevMode01"));
        DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"Private DevMode02"));
        EXPECT_FALSE(CancelDeviceSheet());
        if (c.initialized) {
            EXPECT_TRUE(GetData(u"Private DevMode01").empty());
            continue;
        }
        const DEVOPTION opt = Stored().DevOption;
        EXPECT_EQ(GetData(u"Private DevMode02").size(), 232u);
        EXPECT_EQ(opt.AutoAcquisition, 0);
        EXPECT_EQ(opt.OptionValue[0], 0u) << "the model's QLM720";
        EXPECT_EQ(opt.SourceTray[0].szKey[0], 0);
    }
}

// The document sheet keeps what the device reports in the sheet's acquired device information for
// its pages; its bundle and the printer data stay as they were.
TEST_F(AcquisitionSheetTest, DocumentSheetKeepsTheAnswersApart)
{
    Load();
    MarkInitialized();
    SetDevice(true);
    auto sheets = Bind<PfnPropSheets>("DrvDocumentPropertySheets");
    std::u16string name = kPrinter;
    DOCUMENTPROPERTYHEADER header{};
    header.cbSize = sizeof header;
    header.hPrinter = printer_;
    header.pszPrinterName = name.data();
    header.fMode = DM_COPY | DM_PROMPT;
    DOCDMODE out{};
    header.pdmOut = &out.dmPublic;
    FakeHost host;
    PROPSHEETUI_INFO info{};
    info.cbSize = sizeof info;
    info.hComPropSheet = &host;
    info.pfnComPropSheet = FakeHost::Call;
    info.lParamInit = reinterpret_cast<LPARAM>(&header);
    info.Reason = PROPSHEETUI_REASON_INIT;
    ASSERT_EQ(sheets(&info, info.lParamInit), 1);
    auto* inst = reinterpret_cast<SHEETINSTANCE*>(info.UserData);
    ASSERT_NE(inst, nullptr);
    ACQDEVINFO acq;
    std::memcpy(&acq, &inst->AcqDevInfo, sizeof acq);
    EXPECT_EQ(acq.bValid, 1);
    EXPECT_GT(acq.nOptionCount, 0);
    EXPECT_EQ(acq.adwOptionValue[0], 1u) << "QLM550";
    EXPECT_STREQ(acq.SourceTray[0].szKey, "InTray1");
    EXPECT_EQ(acq.SourceTray[0].PaperDir, landscape_);
    DEVOPTION kept;
    std::memcpy(&kept, &static_cast<SELFDMODE*>(inst->pCurBundle)->devDMode.DevOption, sizeof kept);
    EXPECT_EQ(kept.OptionValue[0], 0u) << "the bundle is not changed";
    EXPECT_EQ(kept.SourceTray[0].szKey[0], 0);
    EXPECT_TRUE(GetData(u"Private DevMode01").empty());
    info.Reason = PROPSHEETUI_REASON_DESTROY;
    EXPECT_EQ(sheets(&info, 1), 1);
}

// Only an instance the module made and has not yet destroyed is taken from UserData: a copy of a
// real one, a made-up one with its self pointers and size right, a destroyed one and null are all
// refused with -1, and nothing is written to the caller's DEVMODE.
TEST_F(SheetTest, ForgedUserDataIsRefused)
{
    Load();
    auto sheets = Bind<PfnPropSheets>("DrvDocumentPropertySheets");
    std::u16string name = kPrinter;
    DOCDMODE out;
    std::memset(&out, kUntouched, sizeof out);
    DOCUMENTPROPERTYHEADER header{};
    header.cbSize = sizeof header;
    header.hPrinter = printer_;
    header.pszPrinterName = name.data();
    header.pdmOut = &out.dmPublic;
    header.fMode = DM_COPY | DM_PROMPT;
    FakeHost host;
    PROPSHEETUI_INFO info{};
    info.cbSize = sizeof info;
    info.hComPropSheet = &host;
    info.pfnComPropSheet = FakeHost::Call;
    info.lParamInit = reinterpret_cast<LPARAM>(&header);
    info.Reason = PROPSHEETUI_REASON_INIT;
    ASSERT_EQ(sheets(&info, reinterpret_cast<LPARAM>(&header)), 1);
    EXPECT_EQ(host.pages.size(), 7u);
    const ULONG_PTR real = info.UserData;
    ASSERT_NE(real, 0u);

    std::vector<BYTE> copy(kSheetInstanceSize);
    std::memcpy(copy.data(), reinterpret_cast<const void*>(real), copy.size());
    std::vector<BYTE> madeUp(kSheetInstanceSize);
    BYTE* self = madeUp.data();
    std::memcpy(madeUp.data() + 8, &self, sizeof self);
    std::memcpy(madeUp.data() + 48320, &self, sizeof self);
    const DWORD size = kSheetInstanceSize;
    std::memcpy(madeUp.data() + 16, &size, sizeof size);

    SETRESULT_INFO ok{};
    ok.cbSize = sizeof ok;
    ok.Result = CPSUI_OK;
    const ULONG_PTR forged[] = {reinterpret_cast<ULONG_PTR>(copy.data()), reinterpret_cast<ULONG_PTR>(madeUp.data()),
                                0};
    for (ULONG_PTR f : forged) {
        for (WORD reason :
             {PROPSHEETUI_REASON_SET_RESULT, PROPSHEETUI_REASON_GET_INFO_HEADER, PROPSHEETUI_REASON_DESTROY}) {
            info.UserData = f;
            info.Reason = reason;
            EXPECT_EQ(sheets(&info, reinterpret_cast<LPARAM>(&ok)), -1) << "reason " << reason;
        }
    }
    EXPECT_EQ(out.dmPublic.dmSize, 0xA5A5);

    info.UserData = real;
    PROPSHEETUI_INFO_HEADER hdr{};
    hdr.cbSize = sizeof hdr;
    info.Reason = PROPSHEETUI_REASON_GET_INFO_HEADER;
    EXPECT_EQ(sheets(&info, reinterpret_cast<LPARAM>(&hdr)), 1);
    EXPECT_EQ(hdr.Flags, PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE);
    EXPECT_EQ(hdr.IconID, 64062u);
    EXPECT_EQ(hdr.hInst, module_);
    info.Reason = PROPSHEETUI_REASON_DESTROY;
    EXPECT_EQ(sheets(&info, 1), 1);
    info.UserData = real;
    info.Reason = PROPSHEETUI_REASON_SET_RESULT;
    EXPECT_EQ(sheets(&info, reinterpret_cast<LPARAM>(&ok)), -1) << "destroyed";
    EXPECT_EQ(out.dmPublic.dmSize, 0xA5A5);
}

// A host that refuses the page numbered `refuseAt` (from 1) and keeps the others.
struct RefusingHost : FakeHost {
    size_t refuseAt = 0;
    HPROPSHEETPAGE refused = nullptr;
    static LONG_PTR CALLBACK Call(HANDLE h, UINT fn, LPARAM lParam1, LPARAM lParam2)
    {
        auto* self = static_cast<RefusingHost*>(h);
        if (fn == CPSFUNC_ADD_HPROPSHEETPAGE && self->pages.size() + 1 == self->refuseAt) {
            self->refused = reinterpret_cast<HPROPSHEETPAGE>(lParam1);
            return 0;
        }
        return FakeHost::Call(static_cast<FakeHost*>(self), fn, lParam1, lParam2);
    }
};

// When a page cannot be made or the host refuses one, the sheet function fails its INIT with -1,
// leaves UserData alone and destroys the instance: the refused page is gone, and more failures
// than the module keeps instances still leave room for a sheet that works.
TEST_F(SheetTest, RefusedPageFailsTheSheetAndFreesTheInstance)
{
    Load();
    MarkInitialized();
    std::u16string name = kPrinter;
    DOCUMENTPROPERTYHEADER doc{};
    doc.cbSize = sizeof doc;
    doc.hPrinter = printer_;
    doc.pszPrinterName = name.data();
    doc.fMode = DM_COPY | DM_PROMPT;
    DEVICEPROPERTYHEADER dev{};
    dev.cbSize = sizeof dev;
    dev.hPrinter = printer_;
    dev.pszPrinterName = name.data();
    const struct {
        const char* what;
        bool device;
        LONG makeLimit;   // pages CreatePropertySheetPageW makes; -1: all
        size_t refuseAt;  // the page the host refuses, from 1; 0: none
        size_t kept;      // pages the host holds afterwards
    } cases[] = {
        {"document, first page not made", false, 0, 0, 0},
        {"document, fourth page not made", false, 3, 0, 3},
        {"document, host refuses the first page", false, -1, 1, 0},
        {"document, host refuses the last page", false, -1, 7, 6},
        {"device, second page not made", true, 1, 0, 1},
        {"device, host refuses the second page", true, -1, 2, 1},
    };
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            auto sheets = Bind<PfnPropSheets>(c.device ? "DrvDevicePropertySheets" : "DrvDocumentPropertySheets");
            RefusingHost host;
            host.refuseAt = c.refuseAt;
            PROPSHEETUI_INFO info{};
            info.cbSize = sizeof info;
            info.hComPropSheet = &host;
            info.pfnComPropSheet = RefusingHost::Call;
            info.lParamInit = c.device ? reinterpret_cast<LPARAM>(&dev) : reinterpret_cast<LPARAM>(&doc);
            info.Reason = PROPSHEETUI_REASON_INIT;
            ZPlat_SetPropertySheetPageLimit(c.makeLimit);
            EXPECT_EQ(sheets(&info, info.lParamInit), -1);
            ZPlat_SetPropertySheetPageLimit(-1);
            EXPECT_EQ(info.UserData, 0u);
            EXPECT_EQ(host.pages.size(), c.kept);
            if (c.refuseAt) {
                ASSERT_NE(host.refused, nullptr);
                EXPECT_FALSE(DestroyPropertySheetPage(host.refused)) << "the refused page was destroyed";
            }
        }
    }

    auto sheets = Bind<PfnPropSheets>("DrvDocumentPropertySheets");
    FakeHost host;
    PROPSHEETUI_INFO info{};
    info.cbSize = sizeof info;
    info.hComPropSheet = &host;
    info.pfnComPropSheet = FakeHost::Call;
    info.lParamInit = reinterpret_cast<LPARAM>(&doc);
    info.Reason = PROPSHEETUI_REASON_INIT;
    ASSERT_EQ(sheets(&info, info.lParamInit), 1) << "no instance of the failed sheets is left over";
    EXPECT_EQ(host.pages.size(), 7u);
    info.Reason = PROPSHEETUI_REASON_DESTROY;
    EXPECT_EQ(sheets(&info, 1), 1);
}

// The instance by the header it is made from: sheet kind, permission and the words the pages read.
class SheetInstanceTest : public testkit::PlatformTest {};

TEST_F(SheetInstanceTest, KindAndPermissionByHeader)
{
    const struct {
        const char* what;
        DWORD fMode;  // document sheet; ~0u: the device sheet
        WORD flags;   // device sheet
        LONG kind;
        DWORD permission;
        LONG defaultOrDevice;
        BYTE hostKind;
        LONG pages;
    } cases[] = {
        {"document", DM_COPY | DM_PROMPT, 0, SHEET_Document, 1, 0, 0, 7},
        {"advanced", DM_COPY | DM_PROMPT | DM_ADVANCED, 0, SHEET_Advanced, 1, 0, 0, 7},
        {"advanced wins over user default", DM_ADVANCED | DM_USER_DEFAULT, 0, SHEET_Advanced, 1, 0, 0, 7},
        {"user default", DM_PROMPT | DM_USER_DEFAULT, 0, SHEET_UserDefault, 1, 1, 0, 7},
        {"document, no permission", DM_PROMPT | DM_NOPERMISSION, 0, SHEET_Document, 0, 0, 0, 7},
        {"device", ~0u, 0, SHEET_Device, 1, 1, 1, 2},
        {"device, no permission", ~0u, DPS_NOPERMISSION, SHEET_Device, 0, 1, 1, 2},
    };
    const LONG documentPages[] = {100, 101, 110, 113, 104, 105, 187};
    const LONG devicePages[] = {156, 157};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DOCUMENTPROPERTYHEADER doc{};
        doc.cbSize = sizeof doc;
        doc.pszPrinterName = const_cast<LPWSTR>(u"Nowhere");
        doc.fMode = c.fMode;
        DEVICEPROPERTYHEADER dev{};
        dev.cbSize = sizeof dev;
        dev.Flags = c.flags;
        dev.pszPrinterName = const_cast<LPWSTR>(u"Nowhere");
        const bool device = c.fMode == ~0u;
        SHEETINSTANCE* inst = CreateSheetInstance(device ? nullptr : &doc, device ? &dev : nullptr);
        ASSERT_NE(inst, nullptr);
        EXPECT_TRUE(IsValidSheetInstance(inst));
        EXPECT_EQ(+inst->nSheetKind, c.kind);
        EXPECT_EQ(+inst->dwPermission, c.permission);
        EXPECT_EQ(+inst->fMode, device ? 0u : c.fMode);
        EXPECT_EQ(+inst->nDefaultOrDevice, c.defaultOrDevice);
        EXPECT_EQ(+inst->byHostKind, c.hostKind);
        EXPECT_EQ(+inst->dwState, 256u);
        EXPECT_EQ(static_cast<SELFDMODE*>(inst->pCurBundle),
                  reinterpret_cast<SELFDMODE*>(reinterpret_cast<BYTE*>(inst) + 15104));
        EXPECT_EQ(static_cast<SELFDMODE*>(inst->pInitBundle),
                  reinterpret_cast<SELFDMODE*>(reinterpret_cast<BYTE*>(inst) + 5816));
        EXPECT_EQ(testkit::U8(inst->szHelpFile), "ZUNTAR__.HLP");
        ASSERT_EQ(+inst->nPageCount, c.pages);
        for (LONG i = 0; i < c.pages; ++i) {
            EXPECT_EQ(+inst->aPage[i].nPageId, device ? devicePages[i] : documentPages[i]);
            EXPECT_EQ(+inst->aPage[i].dwFlags, kPageHasHelp);
            EXPECT_NE(static_cast<DLGPROC>(inst->aPage[i].pfnDlgProc), nullptr);
        }
        DestroySheetInstance(inst);
        EXPECT_FALSE(IsValidSheetInstance(inst));
    }
    EXPECT_EQ(CreateSheetInstance(nullptr, nullptr), nullptr);
}

// The Windows 2000 shell opens the per-user defaults as a plain document sheet; the instance takes
// it for what it is only for explorer.exe of the Windows folder, with pdmIn equal to pdmOut and no
// cbOut, on Windows 2000.
TEST_F(SheetInstanceTest, Windows2000ShellDefaults)
{
    DOCDMODE dm{};
    const struct {
        const char* what;
        DWORD minor;
        const WCHAR* exe;
        bool sameDevModes;
        DWORD cbOut;
        LONG kind;
    } cases[] = {
        {"the shell", 0, u"C:\\WINDOWS\\Explorer.EXE", true, 0, SHEET_UserDefault},
        {"on XP", 1, u"C:\\Windows\\explorer.exe", true, 0, SHEET_Document},
        {"another folder", 0, u"C:\\Tools\\explorer.exe", true, 0, SHEET_Document},
        {"another program", 0, u"C:\\Windows\\notepad.exe", true, 0, SHEET_Document},
        {"two DEVMODEs", 0, u"C:\\Windows\\explorer.exe", false, 0, SHEET_Document},
        {"with cbOut", 0, u"C:\\Windows\\explorer.exe", true, 8032, SHEET_Document},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ZPlat_SetOsVersion(5, c.minor, 2195, VER_PLATFORM_WIN32_NT);
        ZPlat_SetHostProgramPath(c.exe);
        DOCUMENTPROPERTYHEADER doc{};
        doc.cbSize = sizeof doc;
        doc.pszPrinterName = const_cast<LPWSTR>(u"Nowhere");
        doc.pdmIn = &dm.dmPublic;
        doc.pdmOut = c.sameDevModes ? &dm.dmPublic : nullptr;
        doc.cbOut = c.cbOut;
        doc.fMode = DM_PROMPT | DM_COPY;
        SHEETINSTANCE* inst = CreateSheetInstance(&doc, nullptr);
        ASSERT_NE(inst, nullptr);
        EXPECT_EQ(+inst->nSheetKind, c.kind);
        DestroySheetInstance(inst);
    }
    ZPlat_SetHostProgramPath(nullptr);
}

// ClearSheetScratch clears exactly the settings copies, the flag words and the SHEETWORK.
TEST_F(SheetInstanceTest, ClearSheetScratchClearsItsRanges)
{
    std::vector<BYTE> mem(kSheetInstanceSize + 8);
    auto* inst = reinterpret_cast<SHEETINSTANCE*>(mem.data());
    const struct {
        LONG kind;
        BYTE word43718;
    } cases[] = {{SHEET_Document, 0}, {SHEET_Advanced, 0}, {SHEET_UserDefault, 1}, {SHEET_Device, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        std::memset(mem.data(), 0x5A, mem.size());
        ClearSheetScratch(inst, c.kind);
        for (size_t at = 0; at < kSheetInstanceSize; ++at) {
            const bool cleared = (at >= 28090 && at < 43706 + 186) || (at >= 43892 && at < 43892 + 2711);
            BYTE expected = cleared ? 0 : 0x5A;
            if (at == 43718) {
                expected = c.word43718;
            }
            ASSERT_EQ(mem[at], expected) << "offset " << at;
        }
    }
}

// What a page hears for one user action, with the sheet opened through the spooler as applications
// open it; the pages' procedures are not in ZUNTAR_U yet, so the
// thunks answer for them and the sheet behaves as with pages that accept everything.
TEST_F(SheetTest, PageMessagesForOneAction)
{
    Load();
    const struct {
        const char* what;
        std::function<void(HWND)> act;
        std::vector<testkit::ExpectedMsg> first;  // what the first page hears
        LONG result;
    } cases[] = {
        {"OK",
         [&](HWND sheet) { ui_->PressSheetButton(sheet, PSBTN_OK); },
         {Notify(0, PSN_KILLACTIVE, kAnyWParam), Notify(0, PSN_APPLY, kAnyWParam)},
         IDOK},
        {"Cancel",
         [&](HWND sheet) { ui_->PressSheetButton(sheet, PSBTN_CANCEL); },
         {Notify(0, PSN_QUERYCANCEL, kAnyWParam), Notify(0, PSN_RESET, kAnyWParam)},
         IDCANCEL},
        {"another page",
         [&](HWND sheet) {
             ui_->PickTab(sheet, 2);
             ui_->PressSheetButton(sheet, PSBTN_CANCEL);
         },
         {Notify(0, PSN_KILLACTIVE, kAnyWParam), Notify(0, PSN_RESET, kAnyWParam)},
         IDCANCEL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<testkit::MsgRecord> heard;
        ui_->AnswerPropertySheet([&](HWND sheet) {
            HWND page = testkit::UiScript::SheetPage(sheet);
            testkit::MessageLog log(page);
            c.act(sheet);
            heard = log.Only({WM_NOTIFY});
        });
        std::u16string name = kPrinter;
        DOCDMODE out{};
        EXPECT_EQ(DocumentPropertiesW(nullptr, printer_, name.data(), &out.dmPublic, nullptr, DM_COPY | DM_PROMPT),
                  c.result);
        EXPECT_TRUE(testkit::SameMessages(heard, c.first));
    }
}

}  // namespace
