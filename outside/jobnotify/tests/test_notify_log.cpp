// The notification log of ZUNTAR_N: one line a job, and never more than 64 KiB however many jobs
// there are, its newest lines kept whole.
#include <string>

#include "testkit/testkit.h"
#include "winplat/windows.h"

namespace {

using NotifyFn = BOOL(WINAPI*)(LPCSTR, LPCSTR);

class NotifyLogTest : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        module_ = testkit::LoadDriverModule(u"ZUNTAR_N.DLL");
        ASSERT_NE(module_, nullptr);
        notify_ = reinterpret_cast<NotifyFn>(GetProcAddress(module_, "QdcSetNotifyPrint"));
        ASSERT_NE(notify_, nullptr);
    }
    void TearDown() override
    {
        if (module_) {
            FreeLibrary(module_);
        }
        PlatformTest::TearDown();
    }
    static std::string Log()
    {
        WCHAR path[MAX_PATH];
        const DWORD n = GetTempPathW(MAX_PATH, path);
        const std::u16string file = std::u16string(path, n) + u"ZUNTAR_N.LOG";
        HANDLE h = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            return {};
        }
        std::string text(1 << 20, '\0');
        DWORD got = 0;
        ReadFile(h, text.data(), static_cast<DWORD>(text.size()), &got, nullptr);
        CloseHandle(h);
        text.resize(got);
        return text;
    }
    static std::string Line(int job)
    {
        return "JOB" + std::to_string(job) + "\tPrinter " + std::to_string(job) + "\r\n";
    }

    HMODULE module_ = nullptr;
    NotifyFn notify_ = nullptr;
};

TEST_F(NotifyLogTest, TheLogKeepsItsNewestLinesWithinItsBound)
{
    constexpr int kJobs = 5000;  // some 100 KiB of lines
    size_t largest = 0;
    for (int job = 1; job <= kJobs; ++job) {
        const std::string id = "JOB" + std::to_string(job), printer = "Printer " + std::to_string(job);
        ASSERT_TRUE(notify_(id.c_str(), printer.c_str())) << job;
        largest = std::max(largest, Log().size());
    }
    EXPECT_LE(largest, size_t(64 * 1024));
    const std::string log = Log();
    ASSERT_GE(log.size(), size_t(32 * 1024)) << "the newest half is kept";
    // Whole lines only, the last jobs' in order up to the newest.
    int first = kJobs;
    while (first > 1 && log.size() >= Line(first - 1).size() && log.find(Line(first - 1)) != std::string::npos) {
        --first;
    }
    std::string expected;
    for (int job = first; job <= kJobs; ++job) {
        expected += Line(job);
    }
    EXPECT_EQ(log, expected);
    EXPECT_GT(first, 1) << "the oldest lines went";
}

}  // namespace
