// A document printed through a printer DC to the recording driver.
#include <gtest/gtest.h>

#include "testkit/recdrv.h"
#include "testkit/testkit.h"

using namespace testkit;

namespace {

class PrintJobTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        ASSERT_TRUE(driver_.Loaded());
        output_ = MakeRecordingPrinter(u"Recorder");
        ASSERT_FALSE(output_.empty());
    }
    RecordingDriver driver_;
    std::string output_;
};

TEST_F(PrintJobTest, Smoke)
{
    HDC dc = CreateDCW(nullptr, u"Recorder", nullptr, nullptr);
    ASSERT_NE(dc, nullptr) << GetLastError();
    DOCINFOW di{sizeof di, u"Doc", nullptr, nullptr, 0};
    EXPECT_GT(StartDocW(dc, &di), 0);
    EXPECT_GT(StartPage(dc), 0);
    EXPECT_TRUE(Rectangle(dc, 10, 10, 50, 40));
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(EndDoc(dc), 0);
    EXPECT_TRUE(DeleteDC(dc));
    for (auto& l : driver_.Log()) {
        printf("%s\n", l.c_str());
    }
}

}  // namespace
