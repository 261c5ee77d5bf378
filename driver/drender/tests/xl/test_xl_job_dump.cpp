// A short job written through the writers and the byte sink, once straight to the printer and
// once spooled and played back, then read by pxldump operator by operator.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "drender/job/writer_reset.h"
#include "drender/out/byte_sink.h"
#include "drender/out/prn_out.h"
#include "drender/out/spool_store.h"
#include "drender/tests/xl_test_kit.h"
#include "drender/xl/xl_emit.h"
#include "drender/xl/xl_encoder.h"
#include "pxl/pxl_reader.h"

namespace {

// The escape sequence that leaves the current printer language; it frames the PJL parts of the
// job. The percent sign is not a hex digit, so the \x escape ends after 1B.
const char kUel[] = "\x1B%-12345X";

// The page operators that the page engine and the path output write, composed the same way.
void BeginPage(PDEV* pdev)
{
    XLBUF b;
    XlBegin(&b, pdev);
    XlUByte(&b, 0, kAttrOrientation);  // portrait
    XlUByte(&b, 2, kAttrMediaSize);    // A4
    XlUByte(&b, 1, kAttrMediaSource);  // automatic
    XlOperator(&b, kOpBeginPage);
    // A failed assertion returns from this helper only; the test goes on and is reported as
    // failed.
    ASSERT_TRUE(XlEnd(&b));
}

// Writes the box and records the rectangle mark by hand, because the operator is composed here and
// does not pass through a path writer that would record it.
void RectanglePath(PDEV* pdev, WORD x1, WORD y1, WORD x2, WORD y2)
{
    XLBUF b;
    XlBegin(&b, pdev);
    XlUInt16Box(&b, x1, y1, x2, y2, kAttrBoundingBox);
    XlOperator(&b, kOpRectanglePath);
    ASSERT_TRUE(XlEnd(&b));
    XL_RecordPathMark(pdev, kXlMarkRectanglePath);
}

void EndPage(PDEV* pdev)
{
    XLBUF b;
    XlBegin(&b, pdev);
    XlUInt16(&b, 1, kAttrPageCopies);
    XlOperator(&b, kOpEndPage);
    ASSERT_TRUE(XlEnd(&b));
}

// Writes one job in three parts, JobHeader, Page and JobTrailer, which have to be called in that
// order. The same calls serve for direct printing and for spooling, so the two outputs can be
// compared byte for byte.
class XlJobDump : public xltest::PdevTest {
protected:
    void JobHeader()
    {
        const std::string pjl = std::string(kUel) + "@PJL JOB NAME=\"dump\"\r\n@PJL ENTER LANGUAGE=PCLXL\r\n";
        ASSERT_TRUE(XL_Write(pdev, pjl.data(), static_cast<DWORD>(pjl.size())));
        const char header[] = ") HP-PCL XL;2;1;Comment zuntar\r\n";
        // The size leaves out the terminating zero, which would otherwise stand in the stream
        // before the first operator.
        ASSERT_TRUE(XL_Write(pdev, header, sizeof header - 1));
        ASSERT_TRUE(XL_BeginSession(pdev));
        ASSERT_TRUE(XL_OpenDataSource(pdev));
    }
    // One page with a red rectangle and no outline. The clip and fill mode calls set the 0 the
    // device already has, so they write nothing and are missing from kOperators.
    void Page()
    {
        BeginPage(pdev);
        ASSERT_TRUE(XL_SetClipMode(pdev, 0));
        ASSERT_TRUE(XL_SetFillMode(pdev, 0));
        ASSERT_TRUE(XL_SetROP(pdev, 204));
        ASSERT_TRUE(XL_SetColorSpace(pdev, 2, nullptr, 0));
        ASSERT_TRUE(XL_SetPenSource(pdev, TRUE, 0, 0, 0, 0));
        const BYTE red[] = {0xFF, 0, 0};
        XLBUF b;
        XlBegin(&b, pdev);
        XlUByteArray(&b, red, 3, kAttrRGBColor);
        XlOperator(&b, kOpSetBrushSource);
        ASSERT_TRUE(XlEnd(&b));
        // The brush operator was composed by hand, so the cache has to be told. Without this
        // XL_PaintPath would not know of the red brush and, with the null pen, would not mark the
        // page.
        XL_CacheBrushSource(pdev, kXlBrushRgb, red, 3);
        ASSERT_TRUE(XL_NewPath(pdev));
        RectanglePath(pdev, 600, 600, 3000, 1800);
        ASSERT_TRUE(XL_PaintPath(pdev));
        EndPage(pdev);
        // The next page must send its state again, so the cache is dropped once the page has
        // ended.
        XL_ResetPageCache(pdev);
    }
    // Closes in the reverse order of JobHeader, the data source before the session, and then
    // returns to PJL.
    void JobTrailer()
    {
        ASSERT_TRUE(XL_CloseDataSource(pdev));
        ASSERT_TRUE(XL_EndSession(pdev));
        const std::string pjl = std::string(kUel) + "@PJL EOJ\r\n" + kUel;
        ASSERT_TRUE(XL_Write(pdev, pjl.data(), static_cast<DWORD>(pjl.size())));
    }

    // Plays a spooled job back to the printer: header, pages, trailer.
    void Replay()
    {
        // Job record 0 is the header and record 1 the trailer; the pages go between them.
        std::vector<const PAGEREC*> order = {&pdev->pJobRecs[0]};
        for (DWORD i = 0; i < pdev->nPageRecs; ++i) {
            order.push_back(&pdev->pPageRecs[i]);
        }
        order.push_back(&pdev->pJobRecs[1]);
        // Spooling has to be off before the records are written out.
        pdev->bSpooling = 0;
        for (const PAGEREC* rec : order) {
            std::string bytes(rec->dwLength, '\0');
            DWORD got = 0;
            ASSERT_TRUE(Spool_ReadAt(rec->pStore, rec->dwOffset, bytes.data(), rec->dwLength, &got));
            // A short read would otherwise send the zeros the buffer was filled with.
            ASSERT_EQ(got, rec->dwLength);
            ASSERT_TRUE(PrnOut_Write(pdev, bytes.data(), got));
        }
    }

    // Returns what pxldump prints. The status is what pclose gives, 0 for a normal end with exit
    // code 0, or -1 when the command could not be started.
    static std::string RunPxldump(const std::string& file, int* status)
    {
        // Error output is joined to the listing, so the tests can look for messages too. The
        // quotes keep a path with spaces whole; the path must not hold a single quote.
        const std::string command = std::string(ZUNTAR_PXLDUMP) + " '" + file + "' 2>&1";
        FILE* p = popen(command.c_str(), "r");
        std::string out;
        if (!p) {
            *status = -1;
            return out;
        }
        char buf[4096];
        size_t n;
        // Reads to the end before pclose, so the program is never left waiting on a full pipe.
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) {
            out.append(buf, n);
        }
        *status = pclose(p);
        return out;
    }
};

// The operators of the job in stream order. One XL_SetROP call accounts for three of them, from
// SetPaintTxMode to SetROP.
const std::vector<std::string> kOperators = {
    "BeginSession",  "OpenDataSource", "BeginPage",    "SetPaintTxMode",  "SetSourceTxMode",
    "SetROP",        "SetColorSpace",  "SetPenSource", "SetBrushSource",  "NewPath",
    "RectanglePath", "PaintPath",      "EndPage",      "CloseDataSource", "EndSession",
};

// Writes the job twice from the same starting state and compares the bytes, then checks the result
// with the parser and with the pxldump program.
TEST_F(XlJobDump, DirectAndSpooledJobsAreTheSameAndPxldumpListsThem)
{
    JobHeader();
    Page();
    JobTrailer();
    const std::string direct = TakePrinted();

    // The same job again, spooled: header record, one page record, trailer record, played back.
    XL_ResetWriterState(pdev, nullptr, kXlPhaseEnableSurface);
    StartSpooling(true);
    // Turns on the recording of marks; it must not change the bytes, as the comparison below
    // shows.
    settings->bStopBlankPaper = 1;
    JobHeader();
    ASSERT_TRUE(Spool_CommitJobRecord(pdev, kJobHeaderRecord));
    // Cleared after the header, so the mask holds only what the page itself records.
    pdev->dwObjectMask = 0;
    Page();
    EXPECT_EQ(pdev->dwObjectMask, kXlMarkRectanglePath | kXlMarkPaintedPath) << "a red rectangle marks the page";
    PAGEATTR attr;
    FillCurPageAttr(pdev, &attr);
    PAGEREC page;
    PageRec_FromStore(&page, 1, pdev->pPageStore, &attr);
    // The record is given the job store here, and Replay still finds the page's bytes after the
    // page store is reset below. The reset must therefore come after this call.
    pdev->pPageRecs = PageRec_Append(nullptr, 0, &page, pdev->pJobStore);
    ASSERT_NE(pdev->pPageRecs, nullptr);
    pdev->nPageRecs = 1;
    Spool_Reset(pdev->pPageStore, TRUE);
    JobTrailer();
    ASSERT_TRUE(Spool_CommitJobRecord(pdev, kJobTrailerRecord));
    EXPECT_EQ(TakePrinted(), "") << "nothing printed while spooling";
    Replay();
    const std::string spooled = TakePrinted();
    // Compared in hex so that a difference in binary data can be read in the failure message.
    EXPECT_EQ(xltest::Hex(spooled), xltest::Hex(direct));

    pxl::Job job;
    pxl::Result r = pxl::ParseJob(spooled, job);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(job.stream.Names(), kOperators);
    EXPECT_EQ(job.stream.header, ") HP-PCL XL;2;1;Comment zuntar");

    const std::string file = std::string(ZUNTAR_TEST_OUTPUT_DIR) + "/short_session.pxl";
    testkit::WriteFileBytes(file, spooled);
    int status = 0;
    const std::string listing = RunPxldump(file, &status);
    EXPECT_EQ(status, 0) << listing;
    // The search goes on behind the last match, so each name must be found after the one before
    // it. The two spaces in front keep a name from matching inside a longer word.
    size_t at = 0;
    for (const auto& name : kOperators) {
        const size_t found = listing.find("  " + name, at);
        ASSERT_NE(found, std::string::npos) << name << " in order in:\n" << listing;
        at = found + name.size();
    }
    EXPECT_NE(listing.find("BeginSession UnitsPerMeasure=uint16_xy(600,600) Measure=ubyte(0) ErrorReport=ubyte(2)"),
              std::string::npos)
        << listing;
    EXPECT_NE(listing.find("RectanglePath BoundingBox=uint16_box(600,600,3000,1800)"), std::string::npos) << listing;
    EXPECT_NE(listing.find("@PJL EOJ"), std::string::npos) << listing;
}

// Checks that broken input is refused with a message that names the cause, both by the parser and
// by pxldump.
TEST_F(XlJobDump, ReaderRejectsATruncatedJobAndAWrongAttributeType)
{
    JobHeader();
    Page();
    JobTrailer();
    const std::string job = TakePrinted();
    const size_t stream = job.find(") HP-PCL XL");
    ASSERT_NE(stream, std::string::npos);

    // Cut inside the BeginSession attribute list (2 bytes into its uint16_xy value).
    const size_t session = job.find('\n', stream) + 1;
    const std::string truncated = job.substr(0, session + 3);
    pxl::Job parsed;
    pxl::Result r = pxl::ParseJob(truncated, parsed);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("uint16_xy value needs 4 bytes, 2 left"), std::string::npos) << r.error;

    // SetFillMode with its value as uint16 instead of ubyte.
    pxl::Stream s;
    // The value 1 takes two bytes here, 01 00, so the stream is well formed and only the check of
    // the attribute's type can refuse it.
    r = pxl::ParseOperators(xltest::B({0xC1, 0x01, 0x00, 0xF8, 0x46, 0x6E}), s);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("SetFillMode: attribute FillMode has type uint16, which it does not accept"),
              std::string::npos)
        << r.error;

    // pxldump says so on stderr and fails.
    const std::string file = std::string(ZUNTAR_TEST_OUTPUT_DIR) + "/truncated_session.pxl";
    testkit::WriteFileBytes(file, truncated);
    int status = 0;
    const std::string listing = RunPxldump(file, &status);
    EXPECT_NE(status, 0);
    EXPECT_NE(listing.find("pxldump: offset"), std::string::npos) << listing;
}

}  // namespace
