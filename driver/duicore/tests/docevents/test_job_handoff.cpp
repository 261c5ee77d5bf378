// The start of a job through the document events of ZUNTAR_C, as an application prints: the
// escapes that reach the renderer and their order, the job notification, the user's credentials
// and the authentication decisions, and the cancel of a refused job in the spooler. The renderer
// here is the recording driver; its hook answers the private escapes as the renderer does (the
// PDEV copy, the settings and device blocks it is handed, the cancel flag). ZUNTAR_C runs from a
// driver folder of its own with the stand-in ZUNTAR_U of fake_auth.cpp and, as ZUNTAR_D, the
// stand-in device of fake_device.cpp.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/crypto/key_settings.h"
#include "common/crypto/password_protect.h"
#include "common/model/dev_options.h"
#include "common/model/model_info.h"
#include "common/model/model_read.h"
#include "common/settings/cred_store.h"
#include "common/settings/devmode_records.h"
#include "common/settings/per_page_store.h"
#include "common/system/printer_info.h"
#include "common/system/render_escapes.h"
#include "common/system/user_registry.h"
#include "duicore/tests/docevents/sample_printer_job.h"
#include "duicore/tests/fake_auth.h"
#include "duicore/tests/uicore_fixture.h"
#include "platctl/control.h"
#include "testkit/recdrv.h"
#include "testkit/testkit.h"
#include "testkit/ui.h"

namespace {

// The name is also spelled out in expected texts further down: the notification lines, the log
// prefix and the count of 18 bytes a line. A change here has to be carried there.
constexpr WCHAR kPrinter[] = u"Handoff Printer";
constexpr WCHAR kDriver[] = u"Handoff Driver";
constexpr WCHAR kAddress[] = u"192.0.2.1";

using uicoretest::Edits;

// The count returned by the conversion is taken as the length of the string, so a result of 0
// gives an empty path.
std::u16string WindowsPath(const std::string& posix)
{
    WCHAR buf[1024];
    const DWORD n = ZPlat_ToWindowsPath(posix.c_str(), buf, 1024);
    return std::u16string(buf, n);
}

// Upper-case hexadecimal without a prefix: code 0x1002A becomes "1002A". A 32-bit code needs at
// most eight digits, well within the buffer.
std::string Hex(ULONG code)
{
    char text[16];
    std::snprintf(text, sizeof text, "%lX", static_cast<unsigned long>(code));
    return text;
}

// The name of a private escape, for readable sequences.
std::string EscapeName(ULONG code)
{
    struct Name {
        ULONG code;
        const char* name;
    } const names[] = {
        {ESC_SETJOBID, "SETJOBID"},
        {ESC_SETCREDINFO, "SETCREDINFO"},
        {ESC_SETCANCEL, "SETCANCEL"},
        {ESC_GETCANCEL, "GETCANCEL"},
        {ESC_SETOEMDEV, "SETOEMDEV"},
        {ESC_SETDEVBLOCK, "SETDEVBLOCK"},
        {ESC_SETINTERSHEETLIST, "SETINTERSHEETLIST"},
        {ESC_FREEINTERSHEETLIST, "FREEINTERSHEETLIST"},
        {ESC_GETPDEV, "GETPDEV"},
    };
    // The table is searched from the top, so if two names ever shared a code the earlier entry
    // would be reported.
    for (const Name& n : names) {
        if (n.code == code) {
            return n.name;
        }
    }
    // A code without a name still yields a text, so an unexpected escape shows up in a compared
    // sequence instead of vanishing from it.
    return Hex(code);
}

class HandoffTest : public testkit::PlatformTest {
public:
    void SetUp() override
    {
        testkit::PlatformTest::SetUp();
        ui_ = std::make_unique<testkit::UiScript>();
        dir_ = testkit::MakeTempDir("handoff");
        testkit::CopyFolderFiles(testkit::DriverDir(), dir_);
        testkit::LinkOrCopyFile(std::string(FAKEAUTH_DIR) + "/ZUNTAR_U.DLL", dir_ + "/ZUNTAR_U.DLL");
        testkit::LinkOrCopyFile(std::string(FAKEDEV_DIR) + "/FAKEDEV.DLL", dir_ + "/ZUNTAR_D.DLL");
        rec_ = std::make_unique<testkit::RecordingDriver>();
        ASSERT_TRUE(rec_->Loaded());
        RECDRV_OPTIONS options = rec_->Options();
        // Whether a job printed is judged by the content of its port file, so the recording driver
        // has to write one.
        options.writeJob = TRUE;
        rec_->SetOptions(options);
        // The hook holds a pointer to this fixture; TearDown takes it out before the fixture's
        // members go away.
        rec_->SetHook([this](RECDRV_CALL& call) { OnCall(call); });
        // ZUNTAR_C is named by its path in the temporary folder, which makes that folder the one
        // where it finds its companions, its model and its keys.
        output_ = testkit::MakeTestDriverPrinter(kPrinter, kDriver, testkit::TestDriverFileW(RECDRV_FILE),
                                                 WindowsPath(dir_ + "/ZUNTAR_C.DLL"));
        ASSERT_FALSE(output_.empty());

        // Loading the very file the driver loads gives the test and ZUNTAR_C one shared module, so
        // what is configured here is what the driver's calls meet. This reference also keeps the
        // module, and the lines it has heard, in memory after a job ends.
        fake_ = LoadLibraryW(testkit::W(dir_ + "/ZUNTAR_U.DLL").c_str());
        ASSERT_NE(fake_, nullptr);
        reset_ = Bind<PfnFakeAuthReset>("FakeAuth_Reset");
        configure_ = Bind<PfnFakeAuthConfigure>("FakeAuth_Configure");
        queueAnswer_ = Bind<PfnFakeAuthQueueDialogAnswer>("FakeAuth_QueueDialogAnswer");
        count_ = Bind<PfnFakeAuthCount>("FakeAuth_Count");
        line_ = Bind<PfnFakeAuthLine>("FakeAuth_Line");
        // The pointers are called without further checks later on, so an export that cannot be
        // found has to stop the test here.
        ASSERT_TRUE(reset_ && configure_ && queueAnswer_ && count_ && line_);
        reset_();
        // 1 is the dialog's OK. The cases below also use 2 for a cancelled dialog and -1 for one
        // that could not be shown.
        config_.dialogDefault = 1;

        oem_ = std::make_unique<OEMDEV>();
        // This setting and the address together give the printer a device to ask. The logging test
        // that leaves out both gets the message that the printer has no device address.
        dev_.CustomAcquisition = 2;
        // The size of the array includes its terminator, so the copied address ends properly.
        std::memcpy(dev_.IPAddress, kAddress, sizeof kAddress);
    }
    void TearDown() override
    {
        // rec_ is still empty when SetUp stopped early. The hook goes first, since it would
        // otherwise call into a fixture that is being taken apart.
        if (rec_) {
            rec_->SetHook(nullptr);
            rec_.reset();
        }
        // Null when SetUp did not get this far, or when a test has released the library itself.
        if (fake_) {
            FreeLibrary(fake_);
        }
        ui_.reset();
        // The folder is removed after the release of the library that was loaded from it, because
        // Windows does not delete a DLL that is in use.
        testkit::RemoveTree(dir_);
        testkit::PlatformTest::TearDown();
    }

    // Gives null for a name the library does not export; SetUp checks the five results together.
    // Fn has to match the export's real signature, as the cast hides a difference.
    template <class Fn>
    Fn Bind(const char* name)
    {
        return reinterpret_cast<Fn>(GetProcAddress(fake_, name));
    }

    // The renderer's side of the private escapes.
    void OnCall(RECDRV_CALL& call)
    {
        // Codes from 0x10000 up are the private ones; ordinary GDI escapes pass without being
        // recorded or answered. The cast to unsigned keeps a code with its top bit set from
        // looking negative and being dropped.
        if (call.index != INDEX_DrvEscape || static_cast<ULONG>(call.iEsc) < 0x10000) {
            return;
        }
        const auto code = static_cast<ULONG>(call.iEsc);
        const auto* in = static_cast<const char*>(call.pvIn);
        // The input is copied because the caller's buffer need not outlive the call. Recording
        // comes before answering, so a refused PDEV read is in the list too, and an escape without
        // input is kept with an empty string.
        escapes_.emplace_back(code, in ? std::string(in, call.cjIn) : std::string());
        // Success is the default answer, also for escapes the switch does not name; only a refused
        // PDEV read changes it to 0.
        call.result = 1;
        switch (code) {
        case ESC_GETPDEV:
            // A buffer too small for the whole copy is refused, as the code below clears and fills
            // kPdevCopyBytes without looking at the size again.
            if (refusePdev_ || !call.pvOut || call.cjOut < kPdevCopyBytes) {
                call.result = 0;
                break;
            }
            // Everything but the two blocks reads as zero, so a test can influence the driver
            // through the PDEV copy only by way of oem_ and dev_.
            std::memset(call.pvOut, 0, kPdevCopyBytes);
            std::memcpy(static_cast<BYTE*>(call.pvOut) + kPdevOemDev, oem_.get(), sizeof(OEMDEV));
            std::memcpy(static_cast<BYTE*>(call.pvOut) + kPdevDevOption, &dev_, sizeof dev_);
            break;
        case ESC_SETCANCEL:
            // The flag stays set until a test clears it. A job that follows a refused one would
            // otherwise read the old 1 through ESC_GETCANCEL and count as cancelled.
            cancel_ = 1;
            break;
        case ESC_GETCANCEL:
            std::memcpy(call.pvOut, &cancel_, sizeof cancel_);
            break;
        case ESC_SETOEMDEV:
            // What the driver hands over becomes what the next ESC_GETPDEV returns, so a second
            // job in the same test starts from the settings the first one left behind.
            std::memcpy(oem_.get(), in, sizeof(OEMDEV));
            break;
        case ESC_SETDEVBLOCK:
            // A job sends this block twice, and the later one stays. After Print, dev_ therefore
            // holds the device options as the driver last knew them, which may differ from what
            // the test put in.
            std::memcpy(&dev_, in, sizeof dev_);
            break;
        default:
            break;
        }
    }

    // The sample model compiled with `edits` into the driver folder (before the first job).
    void EditModel(const Edits& edits) { sampletest::WriteSampleModel(edits, dir_ + "/ZUNTAR_D.VPD"); }

    // Sets device option `option` of the block to its value `value` of the folder's model.
    void SetOption(const char* option, const char* value)
    {
        // Opens the model in the folder, so a test that edits the model has to do so before it
        // sets options: the positions found here belong to the model as it is now.
        VPDFILE* vf = Vpd_Open(testkit::W(dir_ + "/ZUNTAR_D.VPD").c_str());
        ASSERT_NE(vf, nullptr);
        MODELINFO* model = BuildModelInfo(vf);
        // Each step of the lookup copes with the failure of the one before, so that a missing
        // option or value ends in the single check on row below.
        DEVOPTIONDEF* defs = model ? BuildDevOptionDefs(vf, model) : nullptr;
        const DEVOPTIONDEF* def = FindDevOption(defs, option);
        const OPTIONROW* row = def ? FindDevOptionValue(def, value) : nullptr;
        // An expectation and not an assertion, so that a failed lookup still reaches the three
        // releases at the end.
        EXPECT_TRUE(row) << option << " " << value;
        if (row) {
            // Both numbers are positions found by pointer difference. If the option is the third
            // definition and the value its second row, OptionValue[2] becomes 1.
            dev_.OptionValue[def - defs] = static_cast<DWORD>(row - def->pValues);
        }
        // Released in the reverse order of their making: the definitions were built from the
        // model, and the model from the open file.
        FreeDevOptionDefs(defs);
        FreeModelInfo(model);
        Vpd_Close(vf);
    }

    void SetUserName(const char* name)
    {
        // Clearing the whole field first keeps the tail of a longer earlier name out: "alice" over
        // "mallory" would otherwise leave "alicery" where no terminator follows.
        std::memset(oem_->szUserName, 0, sizeof oem_->szUserName);
        for (int i = 0; name[i]; ++i) {
            // Characters are widened one by one, which is right for plain ASCII only. The name has
            // to leave room for its terminator, which comes from the clearing above.
            oem_->szUserName[i] = static_cast<WCHAR>(name[i]);
        }
    }

    // An application's job of one page; the spooler's job id (0 when StartDocW failed).
    DWORD Print(const std::u16string& printerName = kPrinter)
    {
        // The configuration is handed over just before the job, so a test may change config_ at
        // any time up to its call of Print. The test that unloads ZUNTAR_U sets fake_ to null, and
        // configure_ must not be called then.
        if (fake_) {
            configure_(&config_);
        }
        HDC hdc = CreateDCW(nullptr, printerName.c_str(), nullptr, nullptr);
        EXPECT_NE(hdc, nullptr);
        if (!hdc) {
            return 0;
        }
        DOCINFOW doc{};
        doc.cbSize = sizeof doc;
        doc.lpszDocName = u"handoff";
        const int job = StartDocW(hdc, &doc);
        // This holds for refused jobs as well: the application gets a valid job number, and the
        // cancel shows only in the spooler and in the port file.
        EXPECT_GT(job, 0);
        // The page is drawn whether or not the job was refused, so an empty port file afterwards
        // means the page was held back and not that none was sent.
        StartPage(hdc);
        Rectangle(hdc, 10, 10, 60, 40);
        EndPage(hdc);
        EndDoc(hdc);
        DeleteDC(hdc);
        return job > 0 ? static_cast<DWORD>(job) : 0;
    }

    // The private escapes the renderer heard but the PDEV reads, by name.
    // The escapes of the job hand-off, in order: the PDEV reads and what the page events send for
    // the tab text and the watermark are left out.
    std::vector<std::string> Sequence() const
    {
        // An escape that the page events send and this list does not name would appear in each
        // exact sequence compared below, so a new one belongs here.
        static const ULONG pageDrawing[] = {ESC_SETWMARKDRAW,   ESC_SETTABDRAW,        ESC_SETTABNUMBER,
                                            ESC_SETPAGEORIGIN,  ESC_SETPAGEFLAGB,      ESC_SETPAGEFLAGC,
                                            ESC_SETPAGETABBYTE, ESC_SETPAGEDEFAULTCTM, ESC_SETCLIPTOPAGE,
                                            ESC_BEGINTABRECORD, ESC_ENDTABRECORD,      ESC_PRINTTABPAGE};
        std::vector<std::string> names;
        for (const auto& [code, in] : escapes_) {
            if (code != ESC_GETPDEV &&
                std::find(std::begin(pageDrawing), std::end(pageDrawing), code) == std::end(pageDrawing)) {
                names.push_back(EscapeName(code));
            }
        }
        return names;
    }
    // The input of the first escape `code` (empty when none was sent).
    std::string Input(ULONG code) const
    {
        // The first match counts, which matters for ESC_SETDEVBLOCK as a job sends it twice. For a
        // second job clear escapes_ beforehand, or the input of the first job comes back.
        for (const auto& [c, in] : escapes_) {
            if (c == code) {
                return in;
            }
        }
        return {};
    }
    // Tells an escape sent without input from one not sent at all; Input gives an empty string for
    // both.
    bool Sent(ULONG code) const
    {
        for (const auto& e : escapes_) {
            if (e.first == code) {
                return true;
            }
        }
        return false;
    }

    // Copies the lines into strings of the test's own, so they stay valid after reset_. It must
    // not be called once fake_ is released, since count_ and line_ point into that library.
    std::vector<std::string> Heard() const
    {
        std::vector<std::string> lines;
        for (ULONG i = 0; i < count_(); ++i) {
            lines.emplace_back(line_(i));
        }
        return lines;
    }

    DWORD JobStatus(DWORD job, const std::u16string& printerName = kPrinter)
    {
        HANDLE printer = testkit::OpenTestPrinter(printerName);
        EXPECT_NE(printer, nullptr);
        DWORD needed = 0;
        // The first call has no buffer and only asks for the size; needed stays 0 if the job is
        // not known.
        GetJobW(printer, job, 1, nullptr, 0, &needed);
        std::vector<BYTE> buf(needed ? needed : 1);
        // All bits set stands for a job that could not be read. A test that expects a printed job
        // then fails, because JOB_STATUS_DELETED seems to be set.
        DWORD status = ~0u;
        if (needed && GetJobW(printer, job, 1, buf.data(), needed, &needed)) {
            status = reinterpret_cast<JOB_INFO_1W*>(buf.data())->Status;
        }
        ClosePrinter(printer);
        return status;
    }

    // A port file without content counts as no output, which is how a cancelled job is told from a
    // printed one.
    bool OutputExists() const { return !testkit::ReadFileBytes(output_).empty(); }

    std::unique_ptr<testkit::UiScript> ui_;
    std::unique_ptr<testkit::RecordingDriver> rec_;
    std::string dir_;
    // The port file of the printer made in SetUp. Tests that make further printers have to look at
    // the path returned for those instead.
    std::string output_;
    HMODULE fake_ = nullptr;
    PfnFakeAuthReset reset_ = nullptr;
    PfnFakeAuthConfigure configure_ = nullptr;
    PfnFakeAuthQueueDialogAnswer queueAnswer_ = nullptr;
    PfnFakeAuthCount count_ = nullptr;
    PfnFakeAuthLine line_ = nullptr;
    FAKEAUTH_CONFIG config_{};
    std::unique_ptr<OEMDEV> oem_;
    DEVOPTION dev_{};
    // Set by ESC_SETCANCEL and read back by ESC_GETCANCEL; nothing but a test sets it back to 0.
    LONG cancel_ = 0;
    // Makes the hook refuse ESC_GETPDEV, so the driver has neither the job's settings nor the
    // device options.
    bool refusePdev_ = false;
    // Code and input bytes in the order of arrival, added up over the jobs of a test until the
    // test clears it.
    std::vector<std::pair<ULONG, std::string>> escapes_;
};

TEST_F(HandoffTest, JobStartHandsTheRendererItsBlocksInOrder)
{
    Print();
    // The order is part of what is tested. The settings block goes over only after the
    // authentication decision, and a job that goes on has no SETCANCEL between the blocks and the
    // final GETCANCEL.
    const std::vector<std::string> expected = {
        "SETJOBID", "SETCREDINFO", "SETOEMDEV", "SETDEVBLOCK", "SETDEVBLOCK", "GETCANCEL", "FREEINTERSHEETLIST",
    };
    EXPECT_EQ(Sequence(), expected);
    EXPECT_TRUE(Heard().empty()) << "the sample's options ask for no authentication";
    EXPECT_EQ(Input(ESC_SETJOBID).size(), size_t(kJobIdBytes));
    EXPECT_EQ(Input(ESC_SETCREDINFO).size(), size_t(kCredInfoBytes));
    EXPECT_EQ(Input(ESC_SETDEVBLOCK).size(), sizeof(DEVOPTION));
    EXPECT_TRUE(OutputExists());
}

// What is handed when a part is missing: without ZUNTAR_U no credentials and no authentication, but
// the device block; without the PDEV copy nothing but the job identifier. The job prints either way.
TEST_F(HandoffTest, MissingPartsLeaveOutTheirSteps)
{
    SetOption("DevUserAuthentication", "DevUserAuthentic_Engin");
    dev_.VerifyAuthentic = 1;
    dev_.PopupAuthenticDlg = 1;

    // The options that demand a login arrive with the PDEV copy. Without it the driver cannot know
    // of the demand, so no dialog opens and no device is asked.
    refusePdev_ = true;
    Print();
    EXPECT_EQ(Sequence(), (std::vector<std::string>{"SETJOBID", "GETCANCEL", "FREEINTERSHEETLIST"}));
    EXPECT_TRUE(Heard().empty());
    EXPECT_TRUE(OutputExists());

    refusePdev_ = false;
    // The test gives up its own reference before the file is deleted. Setting the pointer to null
    // keeps Print from calling configure_ and TearDown from releasing the library twice.
    FreeLibrary(fake_);
    fake_ = nullptr;
    testkit::RemoveTree(dir_ + "/ZUNTAR_U.DLL");
    escapes_.clear();
    Print();
    // SETCREDINFO and SETOEMDEV are gone while both device blocks remain, so sending the device
    // options does not depend on ZUNTAR_U.
    EXPECT_EQ(Sequence(),
              (std::vector<std::string>{"SETJOBID", "SETDEVBLOCK", "SETDEVBLOCK", "GETCANCEL", "FREEINTERSHEETLIST"}));
    EXPECT_TRUE(OutputExists());
}

// The notification log of the ZUNTAR_N stand-in, in the user's temporary folder.
std::string NotifyLog()
{
    WCHAR path[MAX_PATH];
    const DWORD n = GetTempPathW(MAX_PATH, path);
    if (n == 0) {
        return {};
    }
    // GetTempPathW returns a path that ends in a backslash, so the file name is appended directly.
    std::u16string file = std::u16string(path, n) + u"ZUNTAR_N.LOG";
    HANDLE h = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    // No file means that no notification has come; callers compare with an empty string.
    if (h == INVALID_HANDLE_VALUE) {
        return {};
    }
    // A longer log would be cut at 4096 bytes. The tests write two lines at most, 88 bytes in the
    // longest case.
    std::string text(4096, '\0');
    DWORD got = 0;
    ReadFile(h, text.data(), static_cast<DWORD>(text.size()), &got, nullptr);
    CloseHandle(h);
    text.resize(got);
    return text;
}

TEST_F(HandoffTest, JobIdentifierReachesTheRendererAndTheNotification)
{
    // A fixed clock makes the time part of the identifier predictable.
    ZPlat_ClockSetManual(1767431107010ull);  // 3 January 09:05:07.010 UTC
    Print();
    const std::string sent = Input(ESC_SETJOBID);
    ASSERT_EQ(sent.size(), size_t(kJobIdBytes));
    // The escape's input has a fixed size; going through c_str cuts it at the terminator and
    // leaves the identifier itself.
    const std::string id = sent.c_str();
    // 26 characters: twelve ahead of the time, then fourteen of time. Of the first twelve only the
    // leading six are checked.
    ASSERT_EQ(id.size(), 26u);
    EXPECT_EQ(id.substr(0, 6), "ACDE48");
    // Month 01, day 03, hour 09, minute 05 and second 07, then the 10 milliseconds as four
    // hexadecimal digits, 000A. Decimal milliseconds would read 0010.
    EXPECT_EQ(id.substr(12), "0103090507000A");
    EXPECT_EQ(sent[26], '\0');
    EXPECT_EQ(NotifyLog(), id + "\tHandoff Printer\r\n");

    Print();
    const std::string log = NotifyLog();
    EXPECT_EQ(log.size(), 2 * (id.size() + 18)) << "one line a job";
}

TEST_F(HandoffTest, NotificationNeedsTheLibraryBesideTheDriverAndItsExport)
{
    // The driver output folder's ZUNTAR_N is loaded in the process: a load by bare name would find
    // it, a load by full path beside ZUNTAR_C does not.
    HMODULE elsewhere = testkit::LoadDriverModule(u"ZUNTAR_N.DLL");
    ASSERT_NE(elsewhere, nullptr);
    testkit::RemoveTree(dir_ + "/ZUNTAR_N.DLL");
    Print();
    EXPECT_EQ(NotifyLog(), "");
    // The identifier goes to the renderer by its own escape and does not depend on the
    // notification library.
    EXPECT_TRUE(Sent(ESC_SETJOBID));
    EXPECT_TRUE(OutputExists());
    // Released before the second half, so that what is tested there is the file beside the driver
    // alone.
    FreeLibrary(elsewhere);

    // A library without the export.
    testkit::LinkOrCopyFile(std::string(FAKEDEV_DIR) + "/FAKEDEV.DLL", dir_ + "/ZUNTAR_N.DLL");
    // This time the library loads but the lookup of its function fails; the job has to print as if
    // the library were absent.
    Print();
    EXPECT_EQ(NotifyLog(), "");
    EXPECT_TRUE(OutputExists());
}

TEST_F(HandoffTest, NoJobIdentifierWithoutTheKernelClock)
{
    // Hides the function the identifier takes its time from. It is put back right after the job,
    // before the results are looked at.
    ASSERT_TRUE(ZPlat_SetSystemModuleAbsent(u"kernel32.dll", "GetSystemTime", TRUE));
    Print();
    ASSERT_TRUE(ZPlat_SetSystemModuleAbsent(u"kernel32.dll", "GetSystemTime", FALSE));
    EXPECT_FALSE(Sent(ESC_SETJOBID));
    // The tab still separates the fields, so an empty identifier leaves a line that begins with
    // it.
    EXPECT_EQ(NotifyLog(), "\tHandoff Printer\r\n") << "the notification still comes, without an identifier";
    EXPECT_TRUE(OutputExists());
}

// ---------------------------------------------------------------- credentials

class CredentialTest : public HandoffTest {
public:
    void SetUp() override
    {
        HandoffTest::SetUp();
        // The test enciphers and deciphers passwords itself, so its own process needs the keys
        // from the same key file that lies beside the driver.
        ASSERT_EQ(LoadKeySettingsFile(testkit::W(dir_ + "/ZUNTAR_K.KEY").c_str()), DWORD(ERROR_SUCCESS));
        printer_ = testkit::OpenTestPrinter(kPrinter);
        ASSERT_NE(printer_, nullptr);
    }
    void TearDown() override
    {
        if (printer_) {
            ClosePrinter(printer_);
        }
        // Cipher settings and keys belong to the process and not to this fixture; they are dropped
        // here so that the next test does not inherit them.
        SetUIEncryptionSettings(nullptr);
        FreeKeySettings();
        HandoffTest::TearDown();
    }
    // The path is built from driver name, printer name and the given subkey, and has to match the
    // one the driver reads. TRUE is passed because the key need not exist yet. The caller closes
    // the key.
    HKEY CredKey(const std::u16string& sub)
    {
        std::u16string path = u"Software\\VORANTHEX\\" + std::u16string(kDriver) + u"\\" + kPrinter + u"\\" + sub;
        HKEY key = nullptr;
        EXPECT_EQ(OpenCurrentUserKey(TRUE, path.c_str(), &key), LONG(ERROR_SUCCESS));
        return key;
    }
    // The stored size is in bytes and includes the terminator: "box7" takes (4 + 1) * 2 = 10
    // bytes.
    void PutText(HKEY key, const WCHAR* name, const std::u16string& text)
    {
        ASSERT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                 static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR))),
                  LONG(ERROR_SUCCESS));
    }
    void PutDword(HKEY key, const WCHAR* name, DWORD value)
    {
        ASSERT_EQ(RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value),
                  LONG(ERROR_SUCCESS));
    }
    // The password in the registry form, as the credential dialogs store it.
    void PutPassword(HKEY key, const WCHAR* name, const char* text, UINT fieldSize)
    {
        // The buffer has the full field size and is zeroed, as the text is enciphered in place and
        // the result can be longer than the text. The text has to be shorter than fieldSize to
        // keep its terminator.
        std::vector<char> buf(fieldSize, 0);
        std::memcpy(buf.data(), text, std::strlen(text));
        const int n = EncryptRegPassword(printer_, buf.data(), fieldSize);
        ASSERT_GT(n, 0);
        // Just the n bytes the cipher produced are stored, so the size of the registry value tells
        // the length of the cipher text.
        ASSERT_EQ(
            RegSetValueExW(key, name, 0, REG_BINARY, reinterpret_cast<const BYTE*>(buf.data()), static_cast<DWORD>(n)),
            LONG(ERROR_SUCCESS));
    }
    // A password field of the record read back as the renderer reads its settings.
    std::string Plain(const BYTE* field, UINT size, WORD length)
    {
        // One byte more than the field, so that the result is terminated even if the plain text
        // fills the field completely.
        std::vector<char> buf(size + 1, 0);
        std::memcpy(buf.data(), field, size);
        DecryptDModePassword(printer_, buf.data(), length, size);
        return buf.data();
    }
    // Fills the three keys the driver collects credentials from: the login, the department and the
    // secure-print box. Each holds a name and a password, so that a mix-up between them shows in
    // the checks.
    void StoreCredentials()
    {
        HKEY auth = CredKey(kCredAuthenticationKey);
        PutDword(auth, u"UserType", 2);
        PutText(auth, u"UserName", u"alice");
        PutPassword(auth, u"UserPass", "user secret+1", 81);
        PutDword(auth, u"UserServerSetting", 3);
        RegCloseKey(auth);
        HKEY track = CredKey(kCredAccountTrackKey);
        // Longer than the record's field on purpose: the first eight characters, "SALES-LO", are
        // expected to arrive.
        PutText(track, u"DepartmentName", u"SALES-LONGER-THAN-EIGHT");
        PutPassword(track, u"DepartmentPass", "dept", 73);
        RegCloseKey(track);
        HKEY secure = CredKey(kCredSecurePrintKey);
        PutText(secure, u"ID", u"box7");
        PutPassword(secure, u"Pass", "0123456789", 73);
        RegCloseKey(secure);
    }
    CREDINFO SentRecord()
    {
        CREDINFO cred{};
        const std::string in = Input(ESC_SETCREDINFO);
        EXPECT_EQ(in.size(), sizeof cred);
        // Copies the smaller of the two sizes. A short input has already failed the check above,
        // and the rest of the record then stays zero instead of being read past the end.
        std::memcpy(&cred, in.data(), in.size() < sizeof cred ? in.size() : sizeof cred);
        return cred;
    }
    HANDLE printer_ = nullptr;
};

// The passwords travel in the settings form of the model's cipher, whatever the registry form:
// what the renderer decrypts from its settings for the job header is what the user stored.
void ExpectRoundTrip(CredentialTest& t, WORD userCipherLength)
{
    // Printing comes after storing because the driver reads the registry at the start of the job.
    // The caller must have set the cipher first, since both storing here and deciphering below use
    // it.
    t.StoreCredentials();
    t.Print();
    const CREDINFO cred = t.SentRecord();
    EXPECT_EQ(cred.byUserType, 2);
    EXPECT_EQ(std::u16string(cred.szUserName), u"alice");
    EXPECT_EQ(cred.nServerSetting, 3);
    EXPECT_STREQ(cred.szDepartmentName, "SALES-LO");
    EXPECT_STREQ(cred.szSecurePrintID, "box7");
    // The length is the cipher text's and not the password's: the 13 characters of "user secret+1"
    // are expected as 16 bytes under AES and 72 under DES.
    EXPECT_EQ(cred.wUserPassLen, userCipherLength);
    EXPECT_NE(std::memcmp(cred.szUserPass, "user secret+1", 13), 0) << "never in the clear";
    EXPECT_EQ(t.Plain(cred.szUserPass, 81, cred.wUserPassLen), "user secret+1");
    EXPECT_EQ(t.Plain(cred.szDepartmentPass, 73, cred.wDepartmentPassLen), "dept");
    EXPECT_EQ(t.Plain(cred.szSecurePrintKey, 73, cred.wSecurePrintKeyLen), "0123456789");
}

TEST_F(CredentialTest, AesPasswordsReachTheRendererInTheSettingsForm)
{
    const UIENCRYPTION aes{kPasswordAes, 0, 0};
    SetUIEncryptionSettings(&aes);
    // AES works in blocks of 16 bytes, and the 13 characters of the password fit into one.
    ExpectRoundTrip(*this, 16);
}

TEST_F(CredentialTest, DesPasswordsReachTheRendererInTheSettingsForm)
{
    // The driver takes the cipher from the model while the test takes it from the call below, so
    // both have to name DES and key 1. The spaces are part of the text to be replaced and must
    // match the sample model exactly.
    EditModel({{"Encryption          \"AES\"", "Encryption          \"DES\""},
               {"EncKeyID            \"0\"", "EncKeyID            \"1\""}});
    const UIENCRYPTION des{kPasswordDes, 1, 0};
    SetUIEncryptionSettings(&des);
    // The same password takes 72 bytes here, which is why its length travels in the record next to
    // the field.
    ExpectRoundTrip(*this, 72);
}

TEST_F(CredentialTest, WithoutStoredCredentialsTheJobKeepsItsOwn)
{
    // The document's own settings: a secure-print box and password, a user type and server.
    const UIENCRYPTION aes{kPasswordAes, 0, 0};
    SetUIEncryptionSettings(&aes);
    // Nothing is stored in the registry for the first job, so these values can reach the record
    // only through the PDEV copy.
    oem_->byUserType = 1;
    oem_->nServerSetting = 2;
    std::strcpy(oem_->szSecurePrintID, "doc box");
    char key[73] = "doc key";
    // Enciphered in place in the settings form, which differs from the registry form that
    // PutPassword writes; the returned length has to be kept with the field.
    const int stored = EncryptDModePassword(printer_, key, sizeof key);
    ASSERT_GT(stored, 0);
    std::memcpy(oem_->szSecurePrintKey, key, sizeof key);
    oem_->wSecurePrintKeyLen = static_cast<WORD>(stored);
    Print();
    CREDINFO cred = SentRecord();
    EXPECT_EQ(cred.byUserType, 1);
    EXPECT_EQ(cred.nServerSetting, 2);
    EXPECT_STREQ(cred.szSecurePrintID, "doc box");
    EXPECT_EQ(Plain(cred.szSecurePrintKey, 73, cred.wSecurePrintKeyLen), "doc key");
    // Neither the document nor the registry names a user, so the name stays empty and the password
    // length 0.
    EXPECT_EQ(cred.szUserName[0], 0);
    EXPECT_EQ(cred.wUserPassLen, 0);

    // Stored values win over the document's.
    HKEY secure = CredKey(kCredSecurePrintKey);
    PutText(secure, u"ID", u"user box");
    RegCloseKey(secure);
    escapes_.clear();
    Print();
    cred = SentRecord();
    EXPECT_STREQ(cred.szSecurePrintID, "user box");
    EXPECT_EQ(Plain(cred.szSecurePrintKey, 73, cred.wSecurePrintKeyLen), "doc key");

    // A value of the wrong type or damaged cipher text is no password.
    SetUIEncryptionSettings(nullptr);
    HKEY auth = CredKey(kCredAuthenticationKey);
    // A number where cipher bytes are expected. The value exists but its type is wrong, so it has
    // to be passed over.
    PutDword(auth, u"UserPass", 7);
    RegCloseKey(auth);
    HKEY track = CredKey(kCredAccountTrackKey);
    // The type is right this time, but the bytes do not decipher to a password.
    const char damaged[32] = "not a cipher text at all......";
    ASSERT_EQ(
        RegSetValueExW(track, u"DepartmentPass", 0, REG_BINARY, reinterpret_cast<const BYTE*>(damaged), sizeof damaged),
        LONG(ERROR_SUCCESS));
    RegCloseKey(track);
    escapes_.clear();
    Print();
    const CREDINFO again = SentRecord();
    // A length of 0 is how the record says that there is no password.
    EXPECT_EQ(again.wUserPassLen, 0);
    EXPECT_EQ(again.wDepartmentPassLen, 0);
}

// ---------------------------------------------------------------- per-page setting list

TEST_F(HandoffTest, PerPageListIsHandedWithTheRowsTheStoreHolds)
{
    INTERSHEETLIST list{};
    std::memcpy(list.szListName, u"Chapters", sizeof(u"Chapters"));
    std::vector<ISPERPAGE> rows(2);
    std::memcpy(rows[0].szPageNumber, u"1-3", sizeof(u"1-3"));
    std::memcpy(rows[1].szPageNumber, u"5", sizeof(u"5"));
    list.dwCount = 2;
    list.pPages = rows.data();
    list.TabPaper.nNumberOfTab = 5;
    // Stored under number 3, the number that nPerPageList picks below and that ends the key name
    // InterSheetList3.
    ASSERT_TRUE(WriteInterSheetList(u"VORANTHEX", kPrinter, kDriver, 3, &list));
    // The stored count says far more rows than the store holds.
    std::u16string path = u"Software\\VORANTHEX\\" + std::u16string(kDriver) + u"\\" + kPrinter + u"\\InterSheetList3";
    HKEY key = nullptr;
    ASSERT_EQ(OpenCurrentUserKey(FALSE, path.c_str(), &key), LONG(ERROR_SUCCESS));
    // The driver has to go by the rows it finds. If it relied on this number it would reserve room
    // for over two thousand million rows.
    const DWORD huge = 0x7FFFFFFF;
    ASSERT_EQ(RegSetValueExW(key, u"ISPageListNum", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&huge), sizeof huge),
              LONG(ERROR_SUCCESS));
    RegCloseKey(key);

    Print();
    EXPECT_FALSE(Sent(ESC_SETINTERSHEETLIST)) << "the settings use no list";

    // The list is handed over only when the settings ask for it; the job above had the same list
    // in the registry and sent nothing.
    oem_->CoverMFP.bUsePerPageSet = 1;
    oem_->CoverMFP.nPerPageList = 3;
    escapes_.clear();
    Print();
    const std::vector<std::string> expected = {
        "SETJOBID",    "SETCREDINFO",       "SETOEMDEV", "SETDEVBLOCK",
        "SETDEVBLOCK", "SETINTERSHEETLIST", "GETCANCEL", "FREEINTERSHEETLIST",
    };
    EXPECT_EQ(Sequence(), expected);
    const std::string block = Input(ESC_SETINTERSHEETLIST);
    // The size follows from the two rows present: one header and two rows, whatever the stored
    // count claims.
    ASSERT_EQ(block.size(), size_t(kInterSheetHeaderBytes + 2 * kInterSheetRowBytes));
    DWORD count = 0;
    // Copied out byte by byte because offset 34 is not a multiple of four, so reading a DWORD
    // there directly would be misaligned.
    std::memcpy(&count, block.data() + 34, sizeof count);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(std::memcmp(block.data(), u"Chapters", sizeof(u"Chapters")), 0);
    EXPECT_EQ(std::memcmp(block.data() + kInterSheetHeaderBytes, u"1-3", sizeof(u"1-3")), 0);
    EXPECT_EQ(std::memcmp(block.data() + kInterSheetHeaderBytes + kInterSheetRowBytes, u"5", sizeof(u"5")), 0);
}

// A stored list whose page numbers the per-page editor refuses (written by other means than the
// editor) is not handed on: the job ends cancelled, printing nothing, and the log names the row.
TEST_F(HandoffTest, PerPageListTheEditorRefusesCancelsTheJob)
{
    oem_->CoverMFP.bUsePerPageSet = 1;
    oem_->CoverMFP.nPerPageList = 3;
    const struct {
        // The page texts of the rows, in order. Pages count from 1, so "0" is refused. 4294967297
        // is 2^32 + 1, which would pass as page 1 if it were cut to 32 bits. "1-3" and "2,7" are
        // good by themselves but both claim page 2.
        std::vector<std::u16string> pages;
        // The part of the log line that names the fault; its row numbers count from 1, so the
        // second row is "row 2".
        const char* named;
    } kCases[] = {
        {{u"0"}, "row 1 \"0\" is no page list"},          {{u"1-3", u"-1"}, "row 2 \"-1\" is no page list"},
        {{u"99999"}, "row 1 \"99999\" is no page list"},  {{u"4294967297"}, "row 1 \"4294967297\" is no page list"},
        {{u"1-3", u"2,7"}, "its rows claim pages twice"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.named);
        std::vector<ISPERPAGE> rows(c.pages.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            std::memcpy(rows[i].szPageNumber, c.pages[i].c_str(), (c.pages[i].size() + 1) * sizeof(WCHAR));
        }
        INTERSHEETLIST list{};
        std::memcpy(list.szListName, u"Chapters", sizeof(u"Chapters"));
        list.dwCount = static_cast<DWORD>(rows.size());
        list.pPages = rows.data();
        ASSERT_TRUE(WriteInterSheetList(u"VORANTHEX", kPrinter, kDriver, 3, &list));
        // The case before has left the flag set; cleared, it shows that this case's own list
        // causes the cancel.
        cancel_ = 0;
        escapes_.clear();
        const DWORD job = Print();
        ASSERT_NE(job, 0u);
        EXPECT_TRUE(Sent(ESC_SETCANCEL));
        EXPECT_FALSE(Sent(ESC_SETINTERSHEETLIST));
        EXPECT_NE(JobStatus(job) & JOB_STATUS_DELETED, 0u);
        EXPECT_FALSE(OutputExists());
        const std::string log = testkit::ReadFileBytes(StateDir() + "/zuntar.log");
        // The text is searched for anywhere in the log, as lines of other cases may stand in it
        // too.
        EXPECT_NE(log.find("printer \"Handoff Printer\", per-page list 3: " + std::string(c.named)), std::string::npos)
            << log;
    }
}

// ---------------------------------------------------------------- authentication

const std::pair<std::string, std::string> kNoUserAuth = {"UserAuthentication      \"Enable\"",
                                                         "UserAuthentication      \"Disable\""};
// A text of the sample model and its replacement. The spaces between key and value belong to the
// match.
const std::pair<std::string, std::string> kNoAccountTrack = {"AccountTrackSetting     \"Enable\"",
                                                             "AccountTrackSetting     \"Disable\""};

// A message box as the user would see it, without its caption, which is the same for each and
// checked apart.
struct Box {
    std::u16string text;
    UINT type;
    // Lets whole lists of boxes be compared at once, so a missing, extra or reordered box fails
    // the comparison.
    bool operator==(const Box&) const = default;
};

// GoogleTest finds this function through the type of its argument and uses it to show a box in a
// failed comparison. It has to stay in the same namespace as Box.
void PrintTo(const Box& b, std::ostream* os) { *os << testkit::U8(b.text) << " type " << b.type; }

// Lines the stand-in hears for the device's authentication type and for a login.
const std::vector<std::string> kAskType = {"StartupAndGetAuth 192.0.2.1", "GetAuthType", "Cleanup"};
// Connect and cleanup belong together whether the device accepts the user or not, so the same two
// lines stand for a right and a wrong login.
std::vector<std::string> Login(const std::string& user)
{
    return {"HiddenConnect 192.0.2.1 " + user + " 0", "Cleanup"};
}
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

// The notice for the refusal detail "AuthIllegalPassword". A detail the driver's table does not
// know gives "Authentication failed." instead.
constexpr char16_t kRefused[] = u"The password is not correct.";
// The question after a refused login, worded as its answers act: Yes shows the login again, No
// cancels the job.
const std::u16string kAskAgain = u"\nEnter the login again? \nNo cancels the job.";

// Each round gives a model, the device options, the stored user and a device's behaviour, then
// checks the outcome from several sides: what the device was asked, what the user was shown, and
// what the renderer and the spooler were told.
TEST_F(HandoffTest, AuthenticationDecidesWhetherTheJobPrints)
{
    // With verification on, this request comes first, even where the options then turn out to ask
    // for no login.
    const std::vector<std::string> refresh = {"GetAuthDevOption 192.0.2.1"};
    struct Case {
        const char* name;
        Edits edits;
        const char* userAuth;      // value of DevUserAuthentication
        const char* accountTrack;  // value of DevAccountTrack
        SHORT verify;
        SHORT popup;
        const char* storedUser;
        // Members left out of the braces are zero. {1, 3} is a dialog answered with OK and a
        // device of type 3 that can be reached, with no user it accepts and none typed.
        FAKEAUTH_CONFIG device;  // dialogDefault, authType, unreachable, acceptUser, typedUser, refusal
        // Used up one after the other before dialogDefault applies. {1, 2} gives OK the first time
        // and a cancel when the dialog comes again.
        std::vector<int> dialogAnswers;
        std::vector<int> boxAnswers;
        std::vector<std::string> heard;
        std::vector<Box> boxes;
        bool prints;
    } const cases[] = {
        // clang-format off
        {"a model without user authentication asks nothing", {kNoUserAuth, kNoAccountTrack},
         "DevUserAuthentic_Engin", "DevAccountTrack_Ena", 0, 1, "mallory", {1, 3}, {}, {}, {}, {}, true},
        {"with verification on, only the device options are brought up to date", {kNoUserAuth, kNoAccountTrack},
         "DevUserAuthentic_Engin", "DevAccountTrack_Ena", 1, 1, "mallory", {1, 3}, {}, {}, refresh, {}, true},
        {"authentication off on the device asks nothing", {}, "DevUserAuthentic_Dis", "DevAccountTrack_Dis", 1, 1,
         "mallory", {1, 3}, {}, {}, refresh, {}, true},
        {"popup on and verify off accepts the dialog's OK", {}, "DevUserAuthentic_Engin", "DevAccountTrack_Dis", 0,
         1, "", {1, 3, FALSE, "", "bob"}, {}, {}, {"UserDialog"}, {}, true},
        {"the dialog cancelled cancels the job", {}, "DevUserAuthentic_Engin", "DevAccountTrack_Dis", 0, 1, "",
         {2, 3}, {}, {}, {"UserDialog"}, {}, false},
        {"account tracking alone opens the user dialog", {kNoUserAuth}, "DevUserAuthentic_Dis",
         "DevAccountTrack_Ena", 0, 1, "", {1, 3}, {}, {}, {"UserDialog"}, {}, true},
        {"verify on, popup off, wrong stored credentials: notice and cancel", {}, "DevUserAuthentic_Engin",
         "DevAccountTrack_Dis", 1, 0, "mallory", {1, 3, FALSE, "alice", "", 5, "AuthIllegalPassword"}, {}, {},
         Join({refresh, kAskType, Login("mallory")}),
         {{std::u16string(kRefused) + u"\nPrint Authentication", MB_OK | MB_ICONINFORMATION}}, false},
        {"verify on, popup off, right stored credentials", {}, "DevUserAuthentic_Engin", "DevAccountTrack_Dis", 1,
         0, "alice", {1, 3, FALSE, "alice", "", 5, "AuthIllegalPassword"}, {}, {},
         Join({refresh, kAskType, Login("alice")}), {}, true},
        {"a refusal the table does not name gets the general notice", {}, "DevUserAuthentic_Engin",
         "DevAccountTrack_Dis", 1, 0, "mallory", {1, 3, FALSE, "alice", "", 5, "NoSuchDetail"}, {}, {},
         Join({refresh, kAskType, Login("mallory")}),
         {{u"Authentication failed.\nPrint Authentication", MB_OK | MB_ICONINFORMATION}}, false},
        {"an unreachable device leaves the check to the device", {}, "DevUserAuthentic_Engin", "DevAccountTrack_Dis",
         1, 0, "mallory", {1, 3, TRUE, "alice"}, {}, {}, Join({refresh, {"StartupAndGetAuth 192.0.2.1"}}), {},
         true},
        // The question's answers as it words them: Yes opens the dialog again (which is then
        // cancelled), No cancels the job.
        {"popup and verify: refused, Yes opens the dialog again, then cancelled", {}, "DevUserAuthentic_Engin",
         "DevAccountTrack_Dis", 1, 1, "", {1, 3, FALSE, "alice", "mallory", 5, "AuthIllegalPassword"}, {1, 2},
         {IDYES}, Join({refresh, kAskType, {"UserDialog"}, Login("mallory"), {"UserDialog"}}),
         {{std::u16string(kRefused) + kAskAgain, MB_YESNO | MB_ICONINFORMATION}},
         false},
        {"popup and verify: refused, No cancels", {}, "DevUserAuthentic_Engin", "DevAccountTrack_Dis", 1, 1, "",
         {1, 3, FALSE, "alice", "mallory", 5, "AuthIllegalPassword"}, {}, {IDNO},
         Join({refresh, kAskType, {"UserDialog"}, Login("mallory")}),
         {{std::u16string(kRefused) + kAskAgain, MB_YESNO | MB_ICONINFORMATION}},
         false},
        {"popup and verify: typed credentials accepted", {}, "DevUserAuthentic_Engin", "DevAccountTrack_Dis", 1, 1,
         "", {1, 3, FALSE, "alice", "alice"}, {}, {}, Join({refresh, kAskType, {"UserDialog"}, Login("alice")}), {},
         true},
        {"a device reporting type 2 under the middle-server option opens the user dialog", {},
         "DevUserAuthentic_InterSV", "DevAccountTrack_Dis", 1, 1, "", {1, 2, FALSE, "alice", "alice"}, {}, {},
         Join({refresh, kAskType, {"UserDialog"}, Login("alice")}), {}, true},
        {"a middle-server device opens the middle-server dialog and checks no login", {},
         "DevUserAuthentic_InterSV", "DevAccountTrack_Dis", 1, 1, "", {1, 4, FALSE, "alice"}, {}, {},
         Join({refresh, kAskType, {"MiddleDialog"}}), {}, true},
        // clang-format on
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A printer of its own for each case, so that ZUNTAR_C reads the case's model.
        ASSERT_NO_FATAL_FAILURE(EditModel(c.edits));
        // The counter makes the names "Auth 1", "Auth 2" and so on, so no case meets a printer of
        // an earlier one.
        const std::u16string printerName = u"Auth " + testkit::W(std::to_string(++round));
        const std::string output = testkit::MakeTestDriverPrinter(
            printerName, kDriver, testkit::TestDriverFileW(RECDRV_FILE), WindowsPath(dir_ + "/ZUNTAR_C.DLL"));
        ASSERT_FALSE(output.empty());
        // The reset has to come before the answers are queued, so that they belong to this case
        // alone.
        reset_();
        config_ = c.device;
        for (int answer : c.dialogAnswers) {
            queueAnswer_(answer);
        }
        for (int answer : c.boxAnswers) {
            ui_->AnswerMessageBox(u"", answer);
        }
        // The boxes seen so far are dropped, as the whole list is compared with this case's boxes
        // below.
        ui_->Forget();
        // The block is replaced before the options are set; done later, it would wipe them. It is
        // needed anew because the driver's updates in the case before were written back into it.
        dev_ = DEVOPTION{};
        dev_.CustomAcquisition = 2;
        std::memcpy(dev_.IPAddress, kAddress, sizeof kAddress);
        SetOption("DevUserAuthentication", c.userAuth);
        SetOption("DevAccountTrack", c.accountTrack);
        dev_.VerifyAuthentic = c.verify;
        dev_.PopupAuthenticDlg = c.popup;
        *oem_ = OEMDEV{};
        SetUserName(c.storedUser);
        cancel_ = 0;
        escapes_.clear();

        const DWORD job = Print(printerName);
        ASSERT_NE(job, 0u);

        EXPECT_EQ(Heard(), c.heard);
        std::vector<Box> boxes;
        for (const auto& b : ui_->MessageBoxes()) {
            boxes.push_back({b.text, b.type});
            EXPECT_EQ(b.caption, u"Authentication");
        }
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(Sent(ESC_SETCANCEL), !c.prints);
        // The settings block goes to the renderer only if the job goes on, so this is the exact
        // opposite of the cancel.
        EXPECT_EQ(Sent(ESC_SETOEMDEV), c.prints);
        EXPECT_EQ(!testkit::ReadFileBytes(output).empty(), c.prints);
        const DWORD status = JobStatus(job, printerName);
        // The spooler has to agree with the escapes: a refused job is marked deleted, a printed
        // one is not.
        EXPECT_EQ((status & JOB_STATUS_DELETED) != 0, !c.prints) << std::hex << status;
        // An answer left over means that a box that was expected did not open.
        EXPECT_EQ(ui_->PendingAnswers(), 0u);
        // Only cases in which the dialog enters a name can show that the name replaced the stored
        // one: "bob" typed over an empty name has to arrive as "bob".
        if (c.prints && c.device.typedUser[0]) {
            OEMDEV handed{};
            const std::string input = Input(ESC_SETOEMDEV);
            ASSERT_GE(input.size(), sizeof handed);
            std::memcpy(&handed, input.data(), sizeof handed);
            EXPECT_EQ(testkit::U8(handed.szUserName), c.device.typedUser)
                << "what the dialog took goes to the renderer";
        }
    }
}

// With verification on, the device options come from the device first (ZUNTAR_D's device
// communication and ZUNTAR_U's authentication options), and the renderer gets the updated block.
TEST_F(HandoffTest, VerificationUsesTheDeviceOptionsTheDeviceReports)
{
    // The renderer's block starts with authentication off, so a login heard below can only come
    // from options the device reported.
    SetOption("DevUserAuthentication", "DevUserAuthentic_Dis");
    dev_.VerifyAuthentic = 1;
    SetUserName("alice");
    // Keeps the block with authentication off, to be put back after the position of the option has
    // been found.
    DEVOPTION engaged = dev_;
    SetOption("DevUserAuthentication", "DevUserAuthentic_Engin");
    // Finds the option's slot without knowing the model's numbering: the two blocks differ only
    // where SetOption has just written, and that slot and its new value are what the device is to
    // report.
    for (DWORD i = 0; i < kDevOptionValues; ++i) {
        if (engaged.OptionValue[i] != dev_.OptionValue[i]) {
            config_.authDevOptionIndex = i;
            config_.authDevOptionValue = dev_.OptionValue[i];
        }
    }
    dev_ = engaged;
    // 0 is also the initial value, so it would mean that no difference was found and the device
    // has nothing to report.
    ASSERT_NE(config_.authDevOptionIndex, 0u);
    std::strcpy(config_.acceptUser, "alice");
    config_.authType = 3;
    Print();
    // The login takes place although the test handed over a block without authentication, so the
    // refreshed options were used for the decision in the same job.
    EXPECT_EQ(Heard(), Join({{"GetAuthDevOption 192.0.2.1"}, kAskType, Login("alice")}));
    DEVOPTION machine = dev_;
    SetOption("OpMachine", "OpMachine2");
    // Setting the option again changes nothing if the device's answer already holds that value, so
    // equal blocks prove that it had arrived.
    EXPECT_EQ(std::memcmp(machine.OptionValue, dev_.OptionValue, sizeof machine.OptionValue), 0)
        << "ZUNTAR_D's answer reached the block the renderer holds";
}

// The application's view of a refused job: StartDocW succeeds, the job ends cancelled in the
// spooler and nothing is printed where a complete job goes. A cancelled job logs in to the device
// no more: with automatic acquisition on, only a job that goes on fetches the device passphrase
// (a login of its own).
TEST_F(HandoffTest, RefusedJobEndsCancelledInTheSpooler)
{
    SetOption("DevUserAuthentication", "DevUserAuthentic_Engin");
    dev_.VerifyAuthentic = 1;
    dev_.AutoAcquisition = 1;
    SetUserName("mallory");
    std::strcpy(config_.acceptUser, "alice");
    config_.authType = 3;
    // A code other than 0 for the refused login; the checks look at its effect on the job and not
    // at the wording of the notice.
    config_.refusalCode = 5;
    const DWORD job = Print();
    ASSERT_NE(job, 0u);
    EXPECT_NE(JobStatus(job) & JOB_STATUS_DELETED, 0u);
    EXPECT_FALSE(OutputExists());
    const std::vector<std::string> refused = Heard();
    EXPECT_EQ(std::count(refused.begin(), refused.end(), "GetEncryption 192.0.2.1"), 0) << "no second login";
    // Exactly one attempt: without the dialog there is nothing new to try, so the driver must not
    // repeat the login.
    EXPECT_EQ(std::count(refused.begin(), refused.end(), "HiddenConnect 192.0.2.1 mallory 0"), 1);

    // SETCANCEL stands where a job that goes on has SETOEMDEV. The second device block, the
    // reading of the flag and the release of the list still follow, so a refused job is brought to
    // its end in the usual way.
    const std::vector<std::string> expected = {
        "SETJOBID", "SETCREDINFO", "SETDEVBLOCK", "SETCANCEL", "SETDEVBLOCK", "GETCANCEL", "FREEINTERSHEETLIST",
    };
    EXPECT_EQ(Sequence(), expected);

    // The same user with the right name prints, and the passphrase is fetched.
    reset_();
    SetUserName("alice");
    // Without this the renderer would still report the first job's cancel, and the second would
    // end cancelled despite its accepted login.
    cancel_ = 0;
    escapes_.clear();
    const DWORD next = Print();
    EXPECT_EQ(JobStatus(next) & JOB_STATUS_DELETED, 0u);
    EXPECT_TRUE(OutputExists());
    const std::vector<std::string> printed = Heard();
    // The passphrase is fetched once, and only here, after the login was accepted.
    EXPECT_EQ(std::count(printed.begin(), printed.end(), "GetEncryption 192.0.2.1"), 1);
}

// Verification on but not to be had: the job goes on as the device checks the login itself, and
// the log says why; a job cancelled without a message to its user says why in the log too. No
// line of the log holds a login.
TEST_F(HandoffTest, WhatTheLoginCouldNotDoIsLogged)
{
    std::vector<std::string> logged;
    // The lambda captures nothing, so it can be passed as a plain function pointer; the vector it
    // fills travels as the second argument.
    ZPlat_SetLogSink([](const char* line, void* to) { static_cast<std::vector<std::string>*>(to)->push_back(line); },
                     &logged);
    constexpr char kPrefix[] = "ZUNTAR_C: Handoff Printer: ";
    constexpr char kNotMade[] = "the printer's verification could not be made: ";
    constexpr char kGoesOn[] = "; the job goes on, and the printer checks the login itself";
    struct Case {
        const char* what;
        SHORT popup;
        // False leaves the block without an address, which gives a different reason in the log
        // from a device that stays silent.
        bool address;
        BOOL unreachable;
        int dialogAnswer;
        // A device that cannot be asked lets the job go on, while a dialog that fails or is
        // cancelled ends it.
        bool prints;
        std::string line;  // the line logged; empty: none
    } const cases[] = {
        {"a device that does not answer", 0, true, TRUE, 1, true,
         kNotMade + std::string("the device at 192.0.2.1 did not answer") + kGoesOn},
        {"a device that does not answer, the dialog's OK", 1, true, TRUE, 1, true,
         kNotMade + std::string("the device at 192.0.2.1 did not answer") + kGoesOn},
        {"no device address", 0, false, FALSE, 1, true,
         kNotMade + std::string("the printer has no device address") + kGoesOn},
        {"the dialog could not be shown", 1, true, FALSE, -1, false,
         "the job is cancelled at its login: the login dialog could not be shown (-1)"},
        {"the dialog cancelled: its user saw it, nothing is logged", 1, true, FALSE, 2, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_();
        config_ = FAKEAUTH_CONFIG{};
        config_.dialogDefault = c.dialogAnswer;
        config_.authType = 3;
        config_.unreachable = c.unreachable;
        std::strcpy(config_.acceptUser, "alice");
        dev_ = DEVOPTION{};
        if (c.address) {
            dev_.CustomAcquisition = 2;
            std::memcpy(dev_.IPAddress, kAddress, sizeof kAddress);
        }
        SetOption("DevUserAuthentication", "DevUserAuthentic_Engin");
        dev_.VerifyAuthentic = 1;
        dev_.PopupAuthenticDlg = c.popup;
        SetUserName("mallory");
        cancel_ = 0;
        escapes_.clear();
        // Setting up the case may log as well, so the list is emptied right before the job.
        logged.clear();
        const DWORD job = Print();
        ASSERT_NE(job, 0u);
        EXPECT_EQ((JobStatus(job) & JOB_STATUS_DELETED) == 0, c.prints);
        std::vector<std::string> login;
        for (const std::string& line : logged) {
            // The log may hold lines on other subjects. Those about the login are picked out by
            // these two words, one of which occurs in each expected line.
            if (line.find("login") != std::string::npos || line.find("verification") != std::string::npos) {
                login.push_back(line);
            }
            // Checked on each line and not only on those about the login, as the user's name must
            // not appear anywhere.
            EXPECT_EQ(line.find("mallory"), std::string::npos);
        }
        // The whole list is compared, so a reason logged twice fails just as a missing one does.
        EXPECT_EQ(login, c.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{kPrefix + c.line});
    }
    // The sink points at a vector local to this function and must not outlive it.
    ZPlat_SetLogSink(nullptr, nullptr);
}

// ---------------------------------------------------------------- the renderer itself

// The sample printer with the built driver set: what ZUNTAR_X holds after the start of the
// document, read back through its PDEV copy.
class RendererHandoffTest : public uicoretest::SamplePrinterJobTest {
protected:
    void SetUp() override { SetUpPrinter(false, 0); }
    // Starts a document and reads the renderer's PDEV copy; then ends the job.
    std::vector<BYTE> PdevAfterStart()
    {
        // The escape has to be sent while the document is open, so it runs in the callback that
        // PrintOnePage is given. The buffer has the full size of the copy, zeroed beforehand.
        std::vector<BYTE> pdev(kPdevCopyBytes, 0);
        const bool printed = PrintOnePage(u"handoff", [&](HDC hdc) {
            EXPECT_GT(ExtEscape(hdc, static_cast<int>(ESC_GETPDEV), 0, nullptr, static_cast<int>(pdev.size()),
                                reinterpret_cast<LPSTR>(pdev.data())),
                      0);
        });
        // A failed print gives an empty vector, which the caller's size check catches before it
        // reads at any offset.
        return printed ? pdev : std::vector<BYTE>{};
    }
};

TEST_F(RendererHandoffTest, RendererKeepsTheJobIdentifierAndTheCredentials)
{
    WCHAR driver[MAX_PATH];
    // The registry path contains the driver's name, which is asked of the printer here as this
    // test uses the sample printer and not the one named above.
    ASSERT_TRUE(GetDriverNameByHandle(printer_, driver, MAX_PATH));
    const std::u16string path =
        u"Software\\VORANTHEX\\" + std::u16string(driver) + u"\\" + ZPLAT_SAMPLE_PRINTER_NAME + u"\\Authentication";
    HKEY key = nullptr;
    ASSERT_EQ(OpenCurrentUserKey(TRUE, path.c_str(), &key), LONG(ERROR_SUCCESS));
    const std::u16string name = u"carol";
    ASSERT_EQ(RegSetValueExW(key, u"UserName", 0, REG_SZ, reinterpret_cast<const BYTE*>(name.c_str()),
                             static_cast<DWORD>((name.size() + 1) * sizeof(WCHAR))),
              LONG(ERROR_SUCCESS));
    char pass[81] = "carol's secret";
    // Enciphered in place in the registry form; n is the size to store and not the length of the
    // password.
    const int n = EncryptRegPassword(printer_, pass, sizeof pass);
    ASSERT_GT(n, 0);
    ASSERT_EQ(RegSetValueExW(key, u"UserPass", 0, REG_BINARY, reinterpret_cast<const BYTE*>(pass), DWORD(n)),
              LONG(ERROR_SUCCESS));
    RegCloseKey(key);

    ZPlat_ClockSetManual(1767431107010ull);  // 3 January 09:05:07.010 UTC
    const std::vector<BYTE> pdev = PdevAfterStart();
    ASSERT_EQ(pdev.size(), size_t(kPdevCopyBytes));
    // Reads up to the terminator inside the copy, so the size check above has to come first.
    const std::string id(reinterpret_cast<const char*>(pdev.data() + kPdevJobId));
    EXPECT_EQ(id.size(), 26u);
    EXPECT_EQ(id.substr(0, 6), "ACDE48");
    EXPECT_EQ(id.substr(12), "0103090507000A");

    auto oem = std::make_unique<OEMDEV>();
    std::memcpy(oem.get(), pdev.data() + kPdevOemDev, sizeof(OEMDEV));
    EXPECT_EQ(std::u16string(oem->szUserName), u"carol");
    ASSERT_GT(oem->wUserPassLen, 0);
    // One byte more than the 81 of the field, so the deciphered text stays terminated.
    char back[82] = {};
    std::memcpy(back, oem->szUserPass, sizeof oem->szUserPass);
    // The renderer's field holds the settings form, so it is deciphered with the other function
    // than the one that matches EncryptRegPassword. The result is the length of the plain text:
    // "carol's secret" has 14 characters.
    EXPECT_EQ(DecryptDModePassword(printer_, back, oem->wUserPassLen, sizeof oem->szUserPass), 14);
    EXPECT_STREQ(back, "carol's secret");
}

}  // namespace
