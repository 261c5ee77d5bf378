// The notification log of ZUNTAR_N: one line a job, and never more than 64 KiB however many jobs
// there are, its newest lines kept whole.
#include <algorithm>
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
    static std::u16string LogPath()
    {
        WCHAR path[MAX_PATH];
        const DWORD n = GetTempPathW(MAX_PATH, path);
        return std::u16string(path, n) + u"ZUNTAR_N.LOG";
    }
    // The log's size, without reading it.
    static size_t LogSize()
    {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        return GetFileAttributesExW(LogPath().c_str(), GetFileExInfoStandard, &data) ? data.nFileSizeLow : 0;
    }
    static std::string Log()
    {
        HANDLE h = CreateFileW(LogPath().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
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
    // The texts of a job's call, each some 250 bytes (the most a text keeps is 260), and its line.
    static std::string Id(int job) { return "JOB" + std::to_string(job) + std::string(240, 'j'); }
    static std::string Printer(int job) { return "Printer " + std::to_string(job) + std::string(240, 'p'); }
    static std::string Line(int job) { return Id(job) + "\t" + Printer(job) + "\r\n"; }

    HMODULE module_ = nullptr;
    NotifyFn notify_ = nullptr;
};

TEST_F(NotifyLogTest, TheLogKeepsItsNewestLinesWithinItsBound)
{
    constexpr int kJobs = 300;  // some 150 KiB of lines: the bound is passed more than once
    size_t largest = 0;
    for (int job = 1; job <= kJobs; ++job) {
        ASSERT_TRUE(notify_(Id(job).c_str(), Printer(job).c_str())) << job;
        largest = std::max(largest, LogSize());
    }
    EXPECT_LE(largest, size_t(64 * 1024));
    EXPECT_GT(largest, size_t(60 * 1024)) << "the log grows up to its bound";
    const std::string log = Log();
    ASSERT_GE(log.size(), size_t(32 * 1024)) << "the newest half is kept";
    // Whole lines only, the last jobs' in order up to the newest.
    int first = kJobs;
    while (first > 1 && log.find(Line(first - 1)) != std::string::npos) {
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
