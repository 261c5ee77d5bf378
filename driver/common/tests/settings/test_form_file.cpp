// Overlay form files as printing and listing take them: printing (and Browse) reads a form whole and
// checks its drawing, and what it finds is kept for that very file; listing reads the header alone
// and takes the kept result while the file stays as it was checked.
#include <chrono>
#include <string>

#include "common/settings/form_file.h"
#include "platctl/control.h"
#include "pxl/form_files.h"
#include "testkit/testkit.h"
#include "winplat/desktop.h"

namespace {

constexpr const WCHAR* kVendor = u"FORMVENDOR";
constexpr const WCHAR* kChecks = u"Software\\FORMVENDOR\\OverlayFormChecks";

class FormFileTest : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        testkit::PlatformTest::SetUp();
        dir_ = testkit::MakeTempDir("formfile");
        // The files of the test are checked as files at rest (written well before the clock's time).
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        ZPlat_ClockSetManual(
            static_cast<ULONGLONG>(std::chrono::duration_cast<std::chrono::seconds>(now).count() + 3600) * 1000);
    }
    void TearDown() override
    {
        testkit::RemoveTree(dir_);
        testkit::PlatformTest::TearDown();
    }
    std::u16string Put(const std::string& name, const std::string& bytes)
    {
        // Written beside and renamed into place, as an editor or a copy makes a new file.
        testkit::WriteFileBytes(dir_ + "/new", bytes);
        EXPECT_EQ(rename((dir_ + "/new").c_str(), (dir_ + "/" + name).c_str()), 0);
        return Win(name);
    }
    std::u16string Win(const std::string& name)
    {
        WCHAR w[1024];
        const DWORD n = ZPlat_ToWindowsPath((dir_ + "/" + name).c_str(), w, 1024);
        return std::u16string(w, n);
    }
    // The values of the kept results.
    DWORD KeptCount()
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kChecks, 0, KEY_READ, &key) != ERROR_SUCCESS) {
            return 0;
        }
        DWORD n = 0;
        for (;; ++n) {
            WCHAR name[64];
            DWORD chars = 64;
            if (RegEnumValueW(key, n, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
                break;
            }
        }
        RegCloseKey(key);
        return n;
    }
    std::string dir_;
};

const std::string kGood = formtest::GoodFormFile("Good");
// The header of a form, then fifty PopGS: a drawing that would take the job's graphics state.
const std::string kPops = formtest::FormHeader("Pops") + std::string(50, '\x60');

TEST_F(FormFileTest, ListingTakesTheKeptResultOfTheLastWholeCheckOfTheFileAsItIs)
{
    const std::u16string path = Put("form.vfo", kPops);
    FormHead head;
    // Never checked whole: its header is a form's, so listing takes it.
    EXPECT_EQ(ReadFormHead(path.c_str(), kVendor, &head, nullptr), FormRefusal::None);
    EXPECT_EQ(head.verdict, FormVerdict::Unknown);
    // Printing reads it whole and refuses it; the refusal is kept.
    FormFile whole;
    EXPECT_EQ(ReadFormFile(path.c_str(), kVendor, &whole, nullptr), FormRefusal::BadDrawing);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
    EXPECT_EQ(ReadFormHead(path.c_str(), kVendor, &head, nullptr), FormRefusal::BadDrawing);
    EXPECT_EQ(head.verdict, FormVerdict::Refused);
    EXPECT_NE(std::u16string(head.reason).find(u"at byte 96: PopGS without a PushGS"), std::u16string::npos);
    // Another vendor's store, or none, knows nothing of it.
    EXPECT_EQ(ReadFormHead(path.c_str(), u"OTHER", &head, nullptr), FormRefusal::None);
    EXPECT_EQ(ReadFormHead(path.c_str(), nullptr, &head, nullptr), FormRefusal::None);
    // The file mended (a new file in its place): unknown again until it is checked whole, then taken.
    Put("form.vfo", kGood);
    EXPECT_EQ(ReadFormHead(path.c_str(), kVendor, &head, nullptr), FormRefusal::None);
    EXPECT_EQ(head.verdict, FormVerdict::Unknown);
    EXPECT_EQ(ReadFormFile(path.c_str(), kVendor, &whole, nullptr), FormRefusal::None);
    EXPECT_EQ(ReadFormHead(path.c_str(), kVendor, &head, nullptr), FormRefusal::None);
    EXPECT_EQ(head.verdict, FormVerdict::Taken);
    // The same file written again in place (its size kept, a write time of its own) is no longer the
    // file that was checked.
    testkit::WriteFileBytes(dir_ + "/form.vfo", kPops.substr(0, 96) + std::string(kGood.size() - 96, '\x60'));
    ASSERT_TRUE(testkit::SetFileTimes(dir_ + "/form.vfo", 1000000000));
    EXPECT_EQ(ReadFormHead(path.c_str(), kVendor, &head, nullptr), FormRefusal::None);
    EXPECT_EQ(head.verdict, FormVerdict::Unknown);
    // A file checked while it may still be written (changed within 2 seconds) has nothing kept.
    ZPlat_ClockSetReal();
    const std::u16string fresh = Put("fresh.vfo", kPops);
    EXPECT_EQ(ReadFormFile(fresh.c_str(), kVendor, &whole, nullptr), FormRefusal::BadDrawing);
    EXPECT_EQ(ReadFormHead(fresh.c_str(), kVendor, &head, nullptr), FormRefusal::None);
    EXPECT_EQ(head.verdict, FormVerdict::Unknown);
    // What is not a form is refused by its header alone, whatever is kept.
    const struct {
        const char* name;
        std::string bytes;
        FormRefusal refusal;
    } notForms[] = {
        {"short.vfo", kGood.substr(0, 95), FormRefusal::NotAForm},
        {"magic.vfo", "VFO2" + kGood.substr(4), FormRefusal::NotAForm},
        {"version.vfo", kGood.substr(0, 4) + std::string("\x02\x00", 2) + kGood.substr(6), FormRefusal::NotAForm},
    };
    for (const auto& c : notForms) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadFormHead(Put(c.name, c.bytes).c_str(), kVendor, &head, nullptr), c.refusal);
    }
    EXPECT_EQ(ReadFormHead(Win("missing.vfo").c_str(), kVendor, &head, nullptr), FormRefusal::Unreadable);
}

// Listing reads the header of a form of any size the renderer takes, never the form: a form of 60
// MB whose drawing is refused is listed until a whole check refuses it; one above the cap is refused
// by its size.
TEST_F(FormFileTest, ListingReadsTheHeaderOfALargeFormOnly)
{
    const auto sparse = [&](const std::string& name, off_t size) {
        testkit::WriteFileBytes(dir_ + "/" + name, kGood.substr(0, 96));
        EXPECT_EQ(truncate((dir_ + "/" + name).c_str(), size), 0);
        return Win(name);
    };
    FormHead head;
    EXPECT_EQ(ReadFormHead(sparse("big.vfo", 60 << 20).c_str(), kVendor, &head, nullptr), FormRefusal::None);
    EXPECT_EQ(ReadFormHead(sparse("huge.vfo", (64 << 20) + 1).c_str(), kVendor, &head, nullptr),
              FormRefusal::Unreadable);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_TOO_LARGE));
}

// Kept results stay bounded: the oldest give way.
TEST_F(FormFileTest, KeptResultsAreBounded)
{
    for (DWORD i = 0; i < kMaxKeptFormVerdicts + 5; ++i) {
        const std::u16string path = Put("form" + std::to_string(i) + ".vfo", kGood);
        FormFile whole;
        ASSERT_EQ(ReadFormFile(path.c_str(), kVendor, &whole, nullptr), FormRefusal::None);
        ZPlat_ClockAdvance(1);
    }
    EXPECT_LE(KeptCount(), kMaxKeptFormVerdicts);
    EXPECT_GT(KeptCount(), kMaxKeptFormVerdicts / 2);
    FormHead head;
    EXPECT_EQ(ReadFormHead(Win("form0.vfo").c_str(), kVendor, &head, nullptr), FormRefusal::None);
    EXPECT_EQ(head.verdict, FormVerdict::Unknown);  // the oldest went
    const std::string last = "form" + std::to_string(kMaxKeptFormVerdicts + 4) + ".vfo";
    EXPECT_EQ(ReadFormHead(Win(last).c_str(), kVendor, &head, nullptr), FormRefusal::None);
    EXPECT_EQ(head.verdict, FormVerdict::Taken);
}

}  // namespace
