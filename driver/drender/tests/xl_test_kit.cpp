/*
 * Builds a PDEV by hand and puts an in-memory capture in the printer's place, so that a test can
 * read back the bytes the driver sends. CaptureWrite gathers them in file-level variables, which
 * outlive a single test and are therefore cleared in SetUp. TakePrinted flushes the PDEV's buffer
 * into the capture and hands the bytes over. TearDown runs the disable phases before it frees the
 * records, stores and buffer that hang on the PDEV.
 */
#include "drender/tests/xl_test_kit.h"

#include <cstdio>
#include <cstdlib>

#include "common/settings/settings_template.h"
#include "drender/job/writer_reset.h"
#include "drender/out/prn_out.h"
#include "drender/out/spool_store.h"
#include "drender/xl/xl_encoder.h"

namespace xltest {
namespace {

std::string g_printed;
int g_writeCalls = 0;
bool g_failWrites = false;

BOOL CaptureWrite(HANDLE, LPVOID data, DWORD length, LPDWORD written)
{
    // Counted before the failure check, so WriteCalls includes the calls that fail.
    ++g_writeCalls;
    if (g_failWrites) {
        *written = 0;
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    g_printed.append(static_cast<const char*>(data), length);
    *written = length;
    return TRUE;
}

}  // namespace

std::string B(std::initializer_list<int> bytes)
{
    std::string s;
    for (int b : bytes) {
        s += static_cast<char>(b);
    }
    return s;
}

std::string Hex(const std::string& bytes)
{
    std::string out;
    // Two digits, the space and the terminating zero.
    char buf[4];
    for (unsigned char c : bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", c);
        out += buf;
    }
    return out;
}

void PdevTest::SetUp()
{
    testkit::PlatformTest::SetUp();
    g_printed.clear();
    g_writeCalls = 0;
    g_failWrites = false;
    PrnOut_SetWriteProc(CaptureWrite);
    pdev = static_cast<PDEV*>(std::calloc(1, sizeof(PDEV)));
    InitPdevSignature(pdev);
    settings = &PdevSettings(pdev);
    *settings = BuiltinSettingsTemplate();
    // Fixed values, because the golden bytes depend on them: 600 dpi prints as 58 02.
    settings->nResoH = 600;
    settings->nResoV = 600;
    settings->nColorMode = 0;
    settings->nColorPattern = 0;
    settings->bStopBlankPaper = 0;
    settings->bNup = 0;
    XL_ResetWriterState(pdev, nullptr, kXlPhaseEnablePdev);
    // The output buffer as the surface set-up allocates it.
    pdev->slotSize[kOutBufSlot] = 65536;
    pdev->slot[kOutBufSlot] = static_cast<BYTE*>(std::calloc(1, 65536));
    pdev->dwOutBufCapacity = 512;
    XL_ResetWriterState(pdev, nullptr, kXlPhaseEnableSurface);
}

void PdevTest::TearDown()
{
    XL_ResetWriterState(pdev, nullptr, kXlPhaseDisableSurface);
    XL_ResetWriterState(pdev, nullptr, kXlPhaseDisablePdev);
    if (pdev->pJobRecs) {
        GlobalFree(pdev->pJobRecs);
    }
    if (pdev->pPageRecs) {
        GlobalFree(pdev->pPageRecs);
    }
    Spool_Delete(pdev->pPageStore);
    Spool_Delete(pdev->pJobStore);
    std::free(pdev->slot[kOutBufSlot]);
    std::free(pdev);
    PrnOut_SetWriteProc(nullptr);
    testkit::PlatformTest::TearDown();
}

std::string PdevTest::TakePrinted()
{
    // Without the flush, bytes still waiting in the output buffer would be missing here and turn
    // up in a later result.
    PrnOut_Flush(pdev);
    std::string out;
    out.swap(g_printed);
    return out;
}

void PdevTest::StartSpooling(bool withJobStore)
{
    pdev->bSpooling = 1;
    pdev->pPageStore = Spool_Create(0, kSpoolMemory);
    ASSERT_NE(pdev->pPageStore, nullptr);
    if (withJobStore) {
        pdev->pJobStore = Spool_Create(0x42, kSpoolFile);
        ASSERT_NE(pdev->pJobStore, nullptr);
    }
}

std::string PdevTest::StoreBytes(SPOOLSTORE* store)
{
    std::string out(store->dwDataSize, '\0');
    DWORD got = 0;
    // An empty store has nothing to read and gives an empty string.
    if (!out.empty()) {
        EXPECT_TRUE(Spool_ReadAt(store, 0, out.data(), store->dwDataSize, &got));
        EXPECT_EQ(got, store->dwDataSize);
    }
    return out;
}

int PdevTest::WriteCalls() { return g_writeCalls; }
// Stays in force until it is changed or the next SetUp clears it.
void PdevTest::FailWrites(bool fail) { g_failWrites = fail; }

}  // namespace xltest
