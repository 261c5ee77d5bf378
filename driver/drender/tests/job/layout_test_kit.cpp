/*
 * Builds spooled jobs whose pages can be recognised after the replay. SetUp loads the sample model
 * and puts plain settings and their sheet geometry into the PDEV; a test changes settings before
 * the page they are meant for. The calls go BeginJob, AddPage for each page, EndJob, and ClearJob
 * before another job on the same PDEV. Printed parses the output, and Faces turns it into lists of
 * page marks, one list for each sheet face.
 */
#include "drender/tests/job/layout_test_kit.h"

#include <gtest/gtest.h>

#include "drender/job/job_engine.h"
#include "drender/job/page_attr.h"
#include "drender/job/page_geom.h"
#include "drender/out/spool_store.h"
#include "drender/xl/xl_encoder.h"

namespace layouttest {

void LayoutTest::SetUp()
{
    xltest::PdevTest::SetUp();
    model.Load();
    settings->nPaperSize = 9;
    settings->sizPaper.cx = 2100;
    settings->sizPaper.cy = 2970;
    settings->nOutPaperSize = 357;
    settings->nOrientation = 1;
    settings->nDuplex = 1;
    settings->bBinding = 0;
    settings->nBinding = 0;
    settings->bImgShift = 0;
    settings->bScaleAuto = 1;
    settings->nScale = 100;
    settings->bRotate180 = 0;
    settings->nCopies = 1;
    settings->bCollate = 0;
    settings->bOverlay = 0;
    settings->bCreateForm = 0;
    settings->bFrontCover = 0;
    settings->bBackCover = 0;
    // The geometry is derived from the settings above and has to come after them. A test that
    // changes paper or orientation later must compute it again.
    ComputeSheetGeometry(&pdev->devGeom, settings, 1);
    pdev->pageGeom = pdev->devGeom;
}

void LayoutTest::TearDown()
{
    model.Release();
    xltest::PdevTest::TearDown();
}

void LayoutTest::NupOn(BYTE code, BYTE pageLayout)
{
    settings->bNup = 1;
    settings->nNup = code;
    settings->nPageLayout = pageLayout;
}

pxl::Stream LayoutTest::Printed()
{
    pxl::Stream s;
    const pxl::Result r = pxl::ParseOperators(TakePrinted(), s);
    EXPECT_TRUE(r.ok) << r.error;
    return s;
}

void LayoutTest::BeginJob()
{
    StartSpooling(true);
    XL_BeginSession(pdev);
    XL_OpenDataSource(pdev);
    ASSERT_TRUE(Spool_CommitJobRecord(pdev, kJobHeaderRecord));
}

void LayoutTest::AddPage(int mark, bool blank)
{
    // The page takes its attributes from the settings here, so later changes affect only the pages
    // that follow.
    FillCurPageAttr(pdev, &pdev->curPageAttr);
    pdev->dwObjectMask = blank ? 0 : 1;
    if (!blank) {
        XL_SetCursor(pdev, mark, mark);
    }
    Job_SpooledPageEnd(pdev);
}

void LayoutTest::EndJob()
{
    XL_CloseDataSource(pdev);
    XL_EndSession(pdev);
    ASSERT_TRUE(Spool_CommitJobRecord(pdev, kJobTrailerRecord));
    // The side and page counts of the spooling pass go back to 0, so that the replay counts from
    // the start.
    SetSideCount(pdev, 0);
    pdev->wPageNumber = 0;
}

void LayoutTest::ClearJob()
{
    TakePrinted();
    Job_FreeRecords(pdev);
    Spool_Delete(pdev->pPageStore);
    Spool_Delete(pdev->pJobStore);
    pdev->pPageStore = nullptr;
    pdev->pJobStore = nullptr;
    pdev->bHasHeaderRecord = 0;
    pdev->bSpooling = 0;
    pdev->dwJobFlags = 0;
    pdev->wPageNumber = 0;
    SetSideCount(pdev, 0);
}

std::vector<std::vector<long long>> LayoutTest::Faces(const pxl::Stream& s)
{
    std::vector<std::vector<long long>> faces;
    bool open = false;
    for (const pxl::Operator& op : s.ops) {
        const std::string name = op.Name();
        if (name == "BeginPage") {
            faces.emplace_back();
            open = true;
        } else if (name == "EndPage") {
            open = false;
        } else if (name == "SetCursor" && open) {
            // Reads only the point's first value, which suffices because AddPage sets both to the
            // mark. Cursors outside a page are skipped.
            faces.back().push_back(Int(&op, "Point"));
        } else if (name == "ExecStream" && open) {
            faces.back().push_back(0);
        }
    }
    return faces;
}

long long LayoutTest::Int(const pxl::Operator* op, const char* attribute, size_t element)
{
    const pxl::Attribute* a = op ? op->Find(pxl::AttributeId(attribute)) : nullptr;
    return a ? a->value.Int(element) : -1;
}

std::string LayoutTest::Bytes(const pxl::Operator* op, const char* attribute)
{
    const pxl::Attribute* a = op ? op->Find(pxl::AttributeId(attribute)) : nullptr;
    return a ? a->value.bytes : std::string();
}

}  // namespace layouttest
