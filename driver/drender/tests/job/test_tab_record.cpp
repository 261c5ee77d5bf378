// The tab text recording: what is drawn between the begin and end escapes becomes the user stream
// "TABPROC", defined in the page's data (spooled job) or on the printer output (direct job), with
// the stream header line; and a tab page that executes it without counting a side. Golden bytes
// written by hand, read back by the independent PCL XL reader.
#include <gtest/gtest.h>

#include "drender/job/tab_record.h"
#include "drender/out/spool_store.h"
#include "drender/tests/xl_test_kit.h"
#include "drender/xl/xl_encoder.h"
#include "pxl/pxl_reader.h"

namespace {

using xltest::B;
using xltest::Hex;

class TabRecord : public xltest::PdevTest {};

// The bytes a recording of SetPageDefaultCTM and SetClipToPage leaves on its target.
std::string RecordedTabStream()
{
    const std::string header = ") HP-PCL XL;2;1\n";
    return B({0x61}) +                                                                          // PushGS
           B({0xC8, 0xC1, 0x07, 0x00, 'T', 'A', 'B', 'P', 'R', 'O', 'C', 0xF8, 0x8B, 0x5B}) +   // BeginStream
           B({0xC2, 0x12, 0x00, 0x00, 0x00, 0xF8, 0x8C, 0x5C, 0xFA, 0x12, 0x00, 0x00, 0x00}) +  // ReadStream 18
           header + B({0x74, 0x69}) +                                                           // the recording
           B({0x5D, 0x60});                                                                     // EndStream PopGS
}

TEST_F(TabRecord, StreamDefinedOnTheTargetOfTheJob)
{
    struct Case {
        const char* what;
        bool spooled;
    };
    for (const Case& c : {Case{"spooled: inside the page's data", true}, Case{"direct: to the printer", false}}) {
        SCOPED_TRACE(c.what);
        if (c.spooled) {
            StartSpooling(false);
            ASSERT_TRUE(Spool_Append(pdev->pPageStore, "page", 4));
        }
        SPOOLSTORE* pageStore = pdev->pPageStore;
        const LONG spooling = pdev->bSpooling;
        pdev->nPageFlagC = 0;

        Tab_BeginRecord(pdev);
        EXPECT_EQ(pdev->nPageFlagC, 1);
        EXPECT_NE(pdev->pPageStore, pageStore) << "a store of its own";
        ASSERT_TRUE(XL_SetPageDefaultCTM(pdev));
        ASSERT_TRUE(XL_SetClipToPage(pdev));
        const std::string pushed = c.spooled ? StoreBytes(pageStore) : TakePrinted();
        EXPECT_EQ(Hex(pushed), Hex(c.spooled ? std::string("page") + B({0x61}) : B({0x61})))
            << "only PushGS reached the job while recording";
        Tab_EndRecord(pdev);

        EXPECT_EQ(pdev->pPageStore, pageStore);
        EXPECT_EQ(pdev->bSpooling, spooling);
        EXPECT_EQ(pdev->bTabRecording, 0);
        EXPECT_EQ(pdev->pSavedPageStore, nullptr);
        const std::string rest = c.spooled ? StoreBytes(pageStore).substr(5) : TakePrinted();
        const std::string expected = RecordedTabStream().substr(1);
        EXPECT_EQ(Hex(rest), Hex(expected));

        // The reader sees a stream definition whose data is a stream of its own.
        pxl::Stream outer;
        pxl::Result r = pxl::ParseOperators(rest, outer);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(outer.Names(), (std::vector<std::string>{"BeginStream", "ReadStream", "EndStream", "PopGS"}));
        pxl::Stream inner;
        r = pxl::ParseStream(outer.ops[1].data, inner);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(inner.header, ") HP-PCL XL;2;1");
        EXPECT_EQ(inner.Names(), (std::vector<std::string>{"SetPageDefaultCTM", "SetClipToPage"}));
        if (c.spooled) {
            Spool_Delete(pdev->pPageStore);
            pdev->pPageStore = nullptr;
            pdev->bSpooling = 0;
        }
    }
}

TEST_F(TabRecord, EndWithoutBeginAndBeginTwice)
{
    Tab_EndRecord(pdev);
    EXPECT_EQ(TakePrinted(), "") << "no recording, nothing defined";

    Tab_BeginRecord(pdev);
    SPOOLSTORE* recording = pdev->pPageStore;
    Tab_BeginRecord(pdev);
    EXPECT_EQ(pdev->pPageStore, recording) << "the second begin records into the same store";
    ASSERT_TRUE(XL_SetPageDefaultCTM(pdev));
    ASSERT_TRUE(XL_SetClipToPage(pdev));
    Tab_EndRecord(pdev);
    EXPECT_EQ(Hex(TakePrinted()), Hex(RecordedTabStream()));
    EXPECT_EQ(pdev->pPageStore, nullptr);
    Tab_EndRecord(pdev);
    EXPECT_EQ(TakePrinted(), "");

    // A recording dropped (the PDEV goes away): the job's store and flag come back, nothing is defined.
    StartSpooling(false);
    SPOOLSTORE* pageStore = pdev->pPageStore;
    Tab_BeginRecord(pdev);
    ASSERT_TRUE(XL_SetClipToPage(pdev));
    Tab_DropRecord(pdev);
    EXPECT_EQ(pdev->pPageStore, pageStore);
    EXPECT_EQ(pdev->bSpooling, 1);
    EXPECT_EQ(pdev->bTabRecording, 0);
    EXPECT_EQ(Hex(StoreBytes(pageStore)), Hex(B({0x61}))) << "only the PushGS of the begin";
}

TEST_F(TabRecord, TabPageExecutesTheStreamAndIsNotCounted)
{
    pdev->nSides = 3;
    pdev->nSideCopies = 0;
    Tab_PrintTabPage(pdev);
    EXPECT_EQ(pdev->nSides, 3u) << "a tab page is no side of the document";
    EXPECT_EQ(pdev->bTabDraw, 0);
    pxl::Stream page;
    const pxl::Result r = pxl::ParseOperators(TakePrinted(), page);
    ASSERT_TRUE(r.ok) << r.error;
    const std::vector<std::string> names = page.Names();
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names.front(), "BeginPage");
    EXPECT_EQ(names[names.size() - 2], "ExecStream");
    EXPECT_EQ(names.back(), "EndPage");
    const pxl::Operator& exec = page.ops[page.ops.size() - 2];
    const pxl::Attribute* name = exec.Find(pxl::AttributeId("StreamName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->value.bytes, "TABPROC");
}

TEST_F(TabRecord, DefiningFromAStoreThatCannotBeReadFailsTheJob)
{
    SPOOLSTORE* store = Spool_Create(0, kSpoolMemory);
    ASSERT_TRUE(Spool_Append(store, "abc", 3));
    EXPECT_TRUE(DefineUserStream(pdev, "P1", store, 0, 3));
    EXPECT_EQ(pdev->dwJobFlags & kJobWriteFailed, 0u);
    TakePrinted();
    EXPECT_FALSE(DefineUserStream(pdev, "P1", store, 0, 10)) << "seven bytes missing";
    EXPECT_NE(pdev->dwJobFlags & kJobWriteFailed, 0u);
    Spool_Delete(store);
}

}  // namespace
