// The printer interface's DEVMODE exports: DrvConvertDevMode's sizes and modes, the DEVMODE it
// hands out (header, dmFields rule, host name), an application's DEVMODE merged in, the stored
// device DMode that is taken or replaced, and DrvDeviceCapabilities.
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/system/printer_info.h"
#include "duicore/devmode/devmode_bundle.h"
#include "duicore/tests/uicore_fixture.h"
#include "platctl/store_control.h"

namespace {

using testkit::U8;
using uicoretest::kPrinter;
using uicoretest::UiCoreTest;

constexpr DWORD kGdiError = 0xFFFFFFFF;

std::u16string HostName(const DOCDMODE& dm)
{
    WCHAR name[16];
    std::memcpy(name, reinterpret_cast<const BYTE*>(&dm) + 7990, sizeof name);
    return std::u16string(name, std::char_traits<char16_t>::length(name));
}

// The user's "ExcelJobCtrl" for the printer, its key made first.
void PutExcelJobCtrl(HANDLE printer, DWORD value)
{
    WCHAR path[512];
    ASSERT_TRUE(BuildUserPrinterKeyPath(printer, u"VORANTHEX", path, 512));
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_TRUE(WriteExcelJobCtrl(printer, value, u"VORANTHEX"));
}

TEST_F(UiCoreTest, ConvertDevModeChecksItsArguments)
{
    Load();
    struct Case {
        const char* what;
        DWORD mode;
        bool in, out, sizeGiven;
        LONG size;
        const char16_t* printer;
        DWORD error;
        LONG sizeAfter;
    };
    const Case cases[] = {
        {"convert, one byte short", CDM_CONVERT, true, true, true, 8031, kPrinter, ERROR_INSUFFICIENT_BUFFER, 8031},
        {"convert without input", CDM_CONVERT, false, true, true, 8032, kPrinter, ERROR_INVALID_PARAMETER, 8032},
        {"convert without output", CDM_CONVERT, true, false, true, 8032, kPrinter, ERROR_INVALID_PARAMETER, 8032},
        {"convert without size", CDM_CONVERT, true, true, false, 0, kPrinter, ERROR_INVALID_PARAMETER, 0},
        {"convert, unknown printer", CDM_CONVERT, true, true, true, 8032, u"No Such Printer", ERROR_INVALID_PARAMETER,
         8032},
        {"default, one byte short", CDM_DRIVER_DEFAULT, false, true, true, 8031, kPrinter, ERROR_INSUFFICIENT_BUFFER,
         8032},
        {"default without output", CDM_DRIVER_DEFAULT, false, false, true, 8032, kPrinter, ERROR_INSUFFICIENT_BUFFER,
         8032},
        {"default without size", CDM_DRIVER_DEFAULT, false, true, false, 0, kPrinter, ERROR_INVALID_PARAMETER, 0},
        {"the 3.51 conversion", CDM_CONVERT351, true, true, true, 8032, kPrinter, ERROR_INVALID_PARAMETER, 8032},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DOCDMODE in = DriverDefault();
        DOCDMODE out{};
        LONG size = c.size;
        std::u16string name = c.printer;
        SetLastError(0);
        EXPECT_FALSE(convert_(name.data(), c.in ? &in.dmPublic : nullptr, c.out ? &out.dmPublic : nullptr,
                              c.sizeGiven ? &size : nullptr, c.mode));
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(size, c.sizeAfter);
    }
}

TEST_F(UiCoreTest, DriverDefaultIsThisDriversDevMode)
{
    ZPlat_SetHostProgramPath(u"C:\\Program Files\\Accessories\\WORDPAD.EXE");
    Load();
    DOCDMODE dm{};
    std::memset(&dm, 0xAB, sizeof dm);
    LONG size = 8032;
    std::u16string name = kPrinter;
    ASSERT_TRUE(convert_(name.data(), nullptr, &dm.dmPublic, &size, CDM_DRIVER_DEFAULT));
    EXPECT_EQ(size, 8032);
    EXPECT_EQ(dm.dmPublic.dmSpecVersion, 0x0401);
    EXPECT_EQ(dm.dmPublic.dmDriverVersion, 0x0100);
    EXPECT_EQ(dm.dmPublic.dmSize, 220);
    EXPECT_EQ(dm.dmPublic.dmDriverExtra, 7812);
    EXPECT_EQ(dm.dmPublic.dmFields, 0x02003F0Fu);
    EXPECT_EQ(dm.dwDModeSignature, 0x28116119u);
    EXPECT_STREQ(dm.oemDev.szModelCode, "QLM720_2ND");
    EXPECT_EQ(U8(HostName(dm)), "WORDPAD.EXE");
}

// The dmFields rule: a single-copy model adds DM_COLLATE (and dmCollate 0); in EXCEL.EXE a user's
// ExcelJobCtrl of exactly 1 drops DM_DUPLEX.
TEST_F(UiCoreTest, FieldsFollowTheModelAndTheExcelRule)
{
    struct Case {
        const char* what;
        const char16_t* host;
        DWORD excelJobCtrl;  // 0: none stored
        bool singleCopy;
        DWORD fields;
    };
    const Case cases[] = {
        {"Excel without a value", u"C:\\Office\\EXCEL.EXE", 0, false, 0x02003F0F},
        {"Excel with 1", u"C:\\Office\\excel.exe", 1, false, 0x02002F0F},
        {"Excel with 2", u"C:\\Office\\EXCEL.EXE", 2, false, 0x02003F0F},
        {"another program with 1", u"C:\\Office\\EXCELSIOR.EXE", 1, false, 0x02003F0F},
        {"single-copy model", u"C:\\Apps\\WORDPAD.EXE", 0, true, 0x0200BF0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZPlat_SetHostProgramPath(c.host);
        if (c.excelJobCtrl) {
            ASSERT_NO_FATAL_FAILURE(PutExcelJobCtrl(printer_, c.excelJobCtrl));
        }
        if (c.singleCopy) {
            Load({{"Copies              min=1 max=9999 default=1", "Copies              min=1 max=1 default=1"}});
        } else {
            Load();
        }
        DOCDMODE dm = DriverDefault();
        dm.dmPublic.dmCollate = 1;
        EXPECT_EQ(dm.dmPublic.dmFields, c.fields) << "default";
        DOCDMODE out{};
        LONG size = sizeof out;
        std::u16string name = kPrinter;
        ASSERT_TRUE(convert_(name.data(), &dm.dmPublic, &out.dmPublic, &size, CDM_CONVERT));
        EXPECT_EQ(out.dmPublic.dmFields, c.fields) << "converted";
        if (c.singleCopy) {
            EXPECT_EQ(out.dmPublic.dmCollate, 0);
        }
        FreeLibrary(module_);
        module_ = nullptr;
        testkit::RemoveTree(dir_);
        dir_ = testkit::MakeTempDir("duicore");
    }
}

// A DEVMODE of another driver, 156 bytes long (no room for a private part): its public fields are
// merged, and nothing of the output's private part changes, the host name included. The input lies
// in a buffer of exactly its size, so a read past it is caught.
TEST_F(UiCoreTest, ForeignDevModeChangesOnlyThePublicPart)
{
    ZPlat_SetHostProgramPath(u"C:\\Apps\\WORDPAD.EXE");
    Load();
    std::vector<BYTE> foreign(156);
    auto* in = reinterpret_cast<DEVMODEW*>(foreign.data());
    in->dmSpecVersion = 0x0401;
    in->dmDriverVersion = 0x0100;  // another driver's version number may equal this driver's
    in->dmSize = 156;
    in->dmDriverExtra = 0;
    in->dmFields = DM_ORIENTATION | DM_COPIES;
    in->dmOrientation = DMORIENT_LANDSCAPE;
    in->dmCopies = 4;
    std::vector<BYTE> out(8032, 0xAB);
    LONG size = 8032;
    std::u16string name = kPrinter;
    ASSERT_TRUE(convert_(name.data(), in, reinterpret_cast<DEVMODEW*>(out.data()), &size, CDM_CONVERT));
    DEVMODEW pub;
    std::memcpy(&pub, out.data(), sizeof pub);
    EXPECT_EQ(pub.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(pub.dmCopies, 4);
    EXPECT_EQ(pub.dmSize, 220);
    size_t changed = 0;
    for (size_t i = 220; i < out.size(); ++i) {
        changed += out[i] != 0xAB;
    }
    EXPECT_EQ(changed, 0u) << "the caller's private part stays as it was";
}

// This driver's DEVMODE keeps its private settings through a conversion and gets the host name.
TEST_F(UiCoreTest, OwnDevModeKeepsItsPrivatePart)
{
    ZPlat_SetHostProgramPath(u"C:\\Apps\\WORDPAD.EXE");
    Load();
    DOCDMODE in = DriverDefault();
    in.dmPublic.dmCopies = 3;
    DOCDMODE out{};
    LONG size = sizeof out;
    std::u16string name = kPrinter;
    ASSERT_TRUE(convert_(name.data(), &in.dmPublic, &out.dmPublic, &size, CDM_CONVERT));
    EXPECT_EQ(out.dmPublic.dmCopies, 3);
    EXPECT_EQ(out.dwDModeSignature, 0x28116119u);
    EXPECT_STREQ(out.oemDev.szModelCode, "QLM720_2ND");
    EXPECT_EQ(U8(HostName(out)), "WORDPAD.EXE");
}

// The printer's own DEVMODE is used only together with a whole device DMode (1,024 + 232 bytes of
// REG_BINARY); a second chunk of 231 bytes or of another type resets everything to the defaults.
TEST_F(UiCoreTest, StoredSettingsNeedTheWholeDeviceDMode)
{
    Load();
    const struct {
        DWORD chunk2;
        DWORD type;
        SHORT copies;
    } cases[] = {{232, REG_BINARY, 7}, {231, REG_BINARY, 1}, {0, REG_BINARY, 1}, {232, REG_SZ, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.chunk2) + " bytes of type " + std::to_string(c.type));
        DOCDMODE stored = DriverDefault();
        stored.dmPublic.dmCopies = 7;
        SetPrinterDevMode(stored);
        const std::vector<BYTE> zeros(1024);
        ASSERT_EQ(SetData(u"Private DevMode01", REG_BINARY, zeros.data(), 1024), DWORD(ERROR_SUCCESS));
        std::u16string chunk2 = u"Private DevMode02";
        DeletePrinterDataW(printer_, chunk2.data());
        if (c.chunk2) {
            ASSERT_EQ(SetData(u"Private DevMode02", c.type, zeros.data(), c.chunk2), DWORD(ERROR_SUCCESS));
        }
        EXPECT_EQ(DriverDefault().dmPublic.dmCopies, c.copies);
    }
}

// A preset's first settings block ("EasySetFirstOEMDev", written when the presets are installed)
// gives the printer's first default DEVMODE only: once that default has been handed out, the value
// is cut to one zero byte. A value of another size is no settings block and stays as it is.
TEST_F(UiCoreTest, FirstDefaultIsHandedOutOnce)
{
    Load();
    DOCDMODE first = DriverDefault();
    ASSERT_EQ(first.dmPublic.dmCopies, 1);
    first.oemDev.nCopies = 9;
    std::string block(reinterpret_cast<const char*>(&first.oemDev), sizeof first.oemDev);
    const struct {
        const char* what;
        std::string stored;
        SHORT firstCopies;
        std::string after;
    } cases[] = {
        {"a settings block", block, 9, std::string(1, '\0')},
        {"one byte short", block.substr(0, 7807), 1, block.substr(0, 7807)},
        {"one byte long", block + "x", 1, block + "x"},
        {"already consumed", std::string(1, '\0'), 1, std::string(1, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(SetData(u"EasySetFirstOEMDev", REG_BINARY, c.stored.data(), DWORD(c.stored.size())),
                  DWORD(ERROR_SUCCESS));
        DOCDMODE in = DriverDefault();
        EXPECT_EQ(in.dmPublic.dmCopies, c.firstCopies);
        EXPECT_EQ(GetData(u"EasySetFirstOEMDev"), c.after);
        EXPECT_EQ(DriverDefault().dmPublic.dmCopies, 1) << "the second default";
    }

    // Converting an application's DEVMODE is no default: the block stays.
    ASSERT_EQ(SetData(u"EasySetFirstOEMDev", REG_BINARY, block.data(), DWORD(block.size())), DWORD(ERROR_SUCCESS));
    DOCDMODE in{};
    DOCDMODE out{};
    in.dmPublic.dmSize = sizeof in.dmPublic;
    LONG size = sizeof out;
    std::u16string name = kPrinter;
    ASSERT_TRUE(convert_(name.data(), &in.dmPublic, &out.dmPublic, &size, CDM_CONVERT));
    EXPECT_EQ(GetData(u"EasySetFirstOEMDev"), block);
}

// The device DMode is saved in two chunks; a handle that may not write saves nothing and says so.
TEST_F(UiCoreTest, SavingTheDeviceDModeWritesBothChunksOrReportsTheFailure)
{
    auto bundle = std::make_unique<SELFDMODE>();
    std::memset(&bundle->devDMode, 0x5A, sizeof bundle->devDMode);
    ASSERT_TRUE(SaveDevDMode(bundle.get(), printer_, kPrinter));
    EXPECT_EQ(GetData(u"Private DevMode01"), std::string(1024, '\x5A'));
    EXPECT_EQ(GetData(u"Private DevMode02"), std::string(232, '\x5A'));

    HANDLE reader = testkit::OpenTestPrinter(kPrinter);
    ASSERT_NE(reader, nullptr);
    std::memset(&bundle->devDMode, 0x11, sizeof bundle->devDMode);
    SetLastError(0);
    EXPECT_FALSE(SaveDevDMode(bundle.get(), reader, kPrinter));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    ClosePrinter(reader);
    EXPECT_EQ(GetData(u"Private DevMode01"), std::string(1024, '\x5A')) << "the old pair stays";
    EXPECT_EQ(GetData(u"Private DevMode02"), std::string(232, '\x5A'));
}

// A write that fails half way leaves the pair as it was: the first chunk is put back (or removed
// when there was none) and the write's error is reported.
TEST_F(UiCoreTest, SavingTheDeviceDModePutsTheFirstChunkBackWhenTheSecondFails)
{
    const struct {
        const char* what;
        bool oldPair;
        const WCHAR* failing;
    } cases[] = {
        {"second chunk fails, old pair kept", true, u"Private DevMode02"},
        {"second chunk fails, no pair before", false, u"Private DevMode02"},
        {"first chunk fails", true, u"Private DevMode01"},
    };
    auto bundle = std::make_unique<SELFDMODE>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"Private DevMode01"));
        DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"Private DevMode02"));
        if (c.oldPair) {
            std::memset(&bundle->devDMode, 0x5A, sizeof bundle->devDMode);
            ASSERT_TRUE(SaveDevDMode(bundle.get(), printer_, kPrinter));
        }
        std::memset(&bundle->devDMode, 0x11, sizeof bundle->devDMode);
        ZPlat_FailNextPrinterDataWrite(c.failing, ERROR_DISK_FULL);
        SetLastError(0);
        EXPECT_FALSE(SaveDevDMode(bundle.get(), printer_, kPrinter));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_DISK_FULL));
        EXPECT_EQ(GetData(u"Private DevMode01"), c.oldPair ? std::string(1024, '\x5A') : std::string());
        EXPECT_EQ(GetData(u"Private DevMode02"), c.oldPair ? std::string(232, '\x5A') : std::string());
    }
    ASSERT_TRUE(SaveDevDMode(bundle.get(), printer_, kPrinter)) << "the failure happens once";
    EXPECT_EQ(GetData(u"Private DevMode02"), std::string(232, '\x11'));
}

TEST_F(UiCoreTest, DeviceCapabilitiesAnswerForThePrinter)
{
    Load();
    std::u16string name = kPrinter;
    EXPECT_EQ(caps_(printer_, name.data(), DC_COPIES, nullptr, nullptr), 9999u);
    EXPECT_EQ(caps_(printer_, name.data(), DC_DUPLEX, nullptr, nullptr), 1u);
    EXPECT_EQ(caps_(printer_, name.data(), 999, nullptr, nullptr), kGdiError);
    // The same through the spooler, which hands the query to the printer's configuration DLL.
    EXPECT_EQ(DeviceCapabilitiesW(name.c_str(), nullptr, DC_COPIES, nullptr, nullptr), 9999);
    EXPECT_EQ(DeviceCapabilitiesW(u"No Such Printer", nullptr, DC_COPIES, nullptr, nullptr), -1);
}

// Each query answers from the settings as they are at that call: the application's DEVMODE, the
// user's Excel switch and the printer's stored settings, each changed between two calls.
TEST_F(UiCoreTest, DeviceCapabilitiesFollowTheSettingsOfEachCall)
{
    ZPlat_SetHostProgramPath(u"C:\\Office\\EXCEL.EXE");
    Load();
    std::u16string name = kPrinter;
    auto ask = [&](WORD index, DOCDMODE* dm = nullptr) {
        return caps_(printer_, name.data(), index, nullptr, dm ? &dm->dmPublic : nullptr);
    };
    EXPECT_EQ(ask(DC_ORIENTATION), 90u);
    EXPECT_EQ(ask(DC_TRUETYPE), 4u);
    EXPECT_EQ(ask(DC_FIELDS), 0x02003F0Fu);

    DOCDMODE app = DriverDefault();
    app.oemDev.bLandscape270 = 1;
    app.oemDev.nTTFont = 1;
    EXPECT_EQ(ask(DC_ORIENTATION, &app), 270u);
    EXPECT_EQ(ask(DC_TRUETYPE, &app), 2u);
    EXPECT_EQ(ask(DC_ORIENTATION), 90u) << "nothing of the application's DEVMODE stays";

    ASSERT_NO_FATAL_FAILURE(PutExcelJobCtrl(printer_, 1));
    EXPECT_EQ(ask(DC_FIELDS), 0x02002F0Fu);
    ASSERT_TRUE(WriteExcelJobCtrl(printer_, 2, u"VORANTHEX"));
    EXPECT_EQ(ask(DC_FIELDS), 0x02003F0Fu);
    ZPlat_SetHostProgramPath(u"C:\\Apps\\WORDPAD.EXE");
    ASSERT_TRUE(WriteExcelJobCtrl(printer_, 1, u"VORANTHEX"));
    EXPECT_EQ(ask(DC_FIELDS), 0x02003F0Fu) << "the switch holds in Excel only";

    const std::vector<BYTE> zeros(1024);
    ASSERT_EQ(SetData(u"Private DevMode01", REG_BINARY, zeros.data(), 1024), DWORD(ERROR_SUCCESS));
    ASSERT_EQ(SetData(u"Private DevMode02", REG_BINARY, zeros.data(), 232), DWORD(ERROR_SUCCESS));
    for (const int landscape270 : {1, 0, 1}) {
        SCOPED_TRACE(landscape270);
        DOCDMODE stored = DriverDefault();
        stored.oemDev.bLandscape270 = static_cast<BYTE>(landscape270);
        SetPrinterDevMode(stored);
        EXPECT_EQ(ask(DC_ORIENTATION), landscape270 ? 270u : 90u);
    }
}

// Runs `change` in a child process (fork: the child opens a connection of its own to the store)
// and expects it to succeed there.
void InAnotherProcess(bool (*change)()) { EXPECT_TRUE(testkit::RunsInChildProcess(change)); }

// Gives the printer a DEVMODE of its own through `printer`: `dm` with bLandscape270 as given.
bool StorePrinterDevMode(HANDLE printer, DOCDMODE dm, BYTE landscape270)
{
    dm.oemDev.bLandscape270 = landscape270;
    DWORD needed = 0;
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    std::vector<BYTE> buf(needed);
    if (!GetPrinterW(printer, 2, buf.data(), needed, &needed)) {
        return false;
    }
    reinterpret_cast<PRINTER_INFO_2W*>(buf.data())->pDevMode = &dm.dmPublic;
    return SetPrinterW(printer, 2, buf.data(), 0) != FALSE;
}

// The second chunk of the stored device DMode written (232 zero bytes) or removed, through a
// handle of its own.
bool StoreSecondChunk(bool present)
{
    HANDLE h = testkit::OpenTestPrinter(kPrinter, PRINTER_ALL_ACCESS);
    const std::vector<BYTE> zeros(232);
    std::u16string name = u"Private DevMode02";
    const DWORD rc = present ? SetPrinterDataW(h, name.data(), REG_BINARY, const_cast<BYTE*>(zeros.data()), 232)
                             : DeletePrinterDataW(h, name.data());
    ClosePrinter(h);
    return rc == ERROR_SUCCESS;
}

// The user's Excel switch written through a handle of its own.
bool StoreExcelSwitch(DWORD value)
{
    HANDLE h = testkit::OpenTestPrinter(kPrinter, PRINTER_ALL_ACCESS);
    const bool ok = WriteExcelJobCtrl(h, value, u"VORANTHEX");
    ClosePrinter(h);
    return ok;
}

// Capability queries one after another answer from a bundle kept from the first, but never from
// one built before something it is built from changed: each case changes one thing between two
// calls (the printer's stored device DMode in its printer data, its DEVMODE, the user's Excel
// switch in the registry, in this process or in another; the user the thread impersonates, who
// has a DEVMODE of her own; the host program; the application's DEVMODE) and asks twice (the second answer from what the
// first kept).
TEST_F(UiCoreTest, DeviceCapabilitiesKeepTheirSettingsOnlyWhileNothingChanges)
{
    ZPlat_SetHostProgramPath(u"C:\\Office\\EXCEL.EXE");
    Load();
    ASSERT_TRUE(ZPlat_AddUser(u"alice", TRUE));
    static DOCDMODE s_default;
    s_default = DriverDefault();
    const std::vector<BYTE> zeros(1024);
    ASSERT_EQ(SetData(u"Private DevMode01", REG_BINARY, zeros.data(), 1024), DWORD(ERROR_SUCCESS));
    ASSERT_TRUE(StoreSecondChunk(true));
    ASSERT_TRUE(StorePrinterDevMode(printer_, s_default, 1));
    ASSERT_NO_FATAL_FAILURE(PutExcelJobCtrl(printer_, 2));
    DOCDMODE upright = s_default, turned = s_default;
    upright.oemDev.bLandscape270 = 0;
    turned.oemDev.bLandscape270 = 1;
    // Alice has a DEVMODE of her own for the printer (level 9): upright.
    HANDLE alice = ZPlat_OpenUserToken(u"alice");
    ASSERT_NE(alice, nullptr);
    ASSERT_TRUE(ImpersonateLoggedOnUser(alice));
    PRINTER_INFO_9W own{&upright.dmPublic};
    ASSERT_TRUE(SetPrinterW(printer_, 9, reinterpret_cast<BYTE*>(&own), 0));
    ASSERT_TRUE(RevertToSelf());

    std::u16string name = kPrinter;
    struct Case {
        const char* what;
        std::function<void()> change;
        WORD capability;
        DOCDMODE* input;
        DWORD answer;
    };
    constexpr DWORD kDuplexDropped = 0x02002F0F, kAllFields = 0x02003F0F;
    const Case cases[] = {
        {"first call", [] {}, DC_ORIENTATION, nullptr, 270},
        {"stored device DMode removed here", [] { EXPECT_TRUE(StoreSecondChunk(false)); }, DC_ORIENTATION, nullptr, 90},
        {"stored device DMode written by another process",
         [] { InAnotherProcess([] { return StoreSecondChunk(true); }); }, DC_ORIENTATION, nullptr, 270},
        {"printer's DEVMODE changed here", [&] { EXPECT_TRUE(StorePrinterDevMode(printer_, s_default, 0)); },
         DC_ORIENTATION, nullptr, 90},
        {"printer's DEVMODE changed by another process",
         [] {
             InAnotherProcess([] {
                 HANDLE h = testkit::OpenTestPrinter(kPrinter, PRINTER_ALL_ACCESS);
                 const bool ok = StorePrinterDevMode(h, s_default, 1);
                 ClosePrinter(h);
                 return ok;
             });
         },
         DC_ORIENTATION, nullptr, 270},
        {"an application's DEVMODE", [] {}, DC_ORIENTATION, &upright, 90},
        {"another application DEVMODE", [] {}, DC_ORIENTATION, &turned, 270},
        {"the first application DEVMODE again", [] {}, DC_ORIENTATION, &upright, 90},
        {"no application DEVMODE", [] {}, DC_ORIENTATION, nullptr, 270},
        {"impersonating a user with a DEVMODE of her own", [&] { EXPECT_TRUE(ImpersonateLoggedOnUser(alice)); },
         DC_ORIENTATION, nullptr, 90},
        {"back to the process's user", [] { EXPECT_TRUE(RevertToSelf()); }, DC_ORIENTATION, nullptr, 270},
        {"Excel switch before", [] {}, DC_FIELDS, nullptr, kAllFields},
        {"Excel switch set here", [] { EXPECT_TRUE(StoreExcelSwitch(1)); }, DC_FIELDS, nullptr, kDuplexDropped},
        {"Excel switch set by another process", [] { InAnotherProcess([] { return StoreExcelSwitch(2); }); }, DC_FIELDS,
         nullptr, kAllFields},
        {"Excel switch set here again", [] { EXPECT_TRUE(StoreExcelSwitch(1)); }, DC_FIELDS, nullptr, kDuplexDropped},
        {"another host program", [] { ZPlat_SetHostProgramPath(u"C:\\Apps\\WORDPAD.EXE"); }, DC_FIELDS, nullptr,
         kAllFields},
        {"Excel again", [] { ZPlat_SetHostProgramPath(u"C:\\Office\\EXCEL.EXE"); }, DC_FIELDS, nullptr, kDuplexDropped},
    };
    for (const Case& c : cases) {
        c.change();
        DEVMODEW* in = c.input ? &c.input->dmPublic : nullptr;
        EXPECT_EQ(caps_(printer_, name.data(), c.capability, nullptr, in), c.answer) << c.what;
        EXPECT_EQ(caps_(printer_, name.data(), c.capability, nullptr, in), c.answer) << c.what << ", asked again";
    }
    RevertToSelf();
    CloseHandle(alice);
}

TEST_F(UiCoreTest, WithoutTheSettingsLibraryNothingIsValid)
{
    Load({}, {"ZUNTAR_U.DLL"});
    std::u16string name = kPrinter;
    EXPECT_EQ(caps_(printer_, name.data(), DC_COPIES, nullptr, nullptr), kGdiError);
    DOCDMODE dm{};
    LONG size = sizeof dm;
    ASSERT_TRUE(convert_(name.data(), nullptr, &dm.dmPublic, &size, CDM_DRIVER_DEFAULT));
    EXPECT_EQ(dm.dmPublic.dmSize, 220) << "the public header is still written";
    EXPECT_EQ(dm.dmPublic.dmDriverVersion, 0);
}

}  // namespace
