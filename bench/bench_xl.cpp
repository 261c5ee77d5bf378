// Bytes per second through the byte sink XL_Write, into the memory spool store and into the
// printer output buffer (with a spooler write that copies what it is given into a buffer of its
// own, as the spooler does), for a stream of small operators and for large image data.
// The memory store is emptied after each page of kPageBytes, as the engine empties it after each
// page: "SpoolStore" runs write into a store that holds its blocks from a page before (every page
// of a job but its first), "SpoolStoreNewMemory" runs into a store that gives its blocks back after
// each page, and the process its free memory back to the system, so that every page grows the
// store into memory new to the process (the first page of the first job). Each run is in one of
// the two states from its first byte, whatever its number of iterations.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include <malloc.h>

#include "common/settings/settings_template.h"
#include "drender/job/writer_reset.h"
#include "drender/out/byte_sink.h"
#include "drender/out/prn_out.h"
#include "drender/out/spool_store.h"
#include "drender/xl/xl_encoder.h"

namespace {

unsigned long long g_spooled = 0;
// Where the spooler's write puts the bytes. Without the copy a large write, which the output
// buffer hands on without copying, would cost nothing and its rate would mean nothing.
BYTE g_spoolerBuffer[65536];

BOOL CountingWrite(HANDLE, LPVOID data, DWORD length, LPDWORD written)
{
    const BYTE* p = static_cast<const BYTE*>(data);
    for (DWORD done = 0; done < length;) {
        const DWORD n = std::min<DWORD>(length - done, sizeof(g_spoolerBuffer));
        std::memcpy(g_spoolerBuffer, p + done, n);
        benchmark::DoNotOptimize(g_spoolerBuffer);
        done += n;
    }
    g_spooled += length;
    *written = length;
    return TRUE;
}

// One page of data in the memory store, and room for the write that ends it.
constexpr DWORD kPageBytes = 16u << 20;
constexpr DWORD kPageRoom = kPageBytes + (2u << 20);

// What the memory store does with its blocks at the end of a page.
enum class PageEnd { KeepBlocks, FreeBlocks };

struct BenchPdev {
    PDEV* pdev;
    PageEnd pageEnd;
    explicit BenchPdev(bool spool, PageEnd end = PageEnd::KeepBlocks) : pageEnd(end)
    {
        pdev = static_cast<PDEV*>(std::calloc(1, sizeof(PDEV)));
        InitPdevSignature(pdev);
        PdevSettings(pdev) = BuiltinSettingsTemplate();
        XL_ResetWriterState(pdev, nullptr, kXlPhaseEnablePdev);
        pdev->slotSize[kOutBufSlot] = 65536;
        pdev->slot[kOutBufSlot] = static_cast<BYTE*>(std::calloc(1, 65536));
        pdev->dwOutBufCapacity = 512;
        PrnOut_SetWriteProc(CountingWrite);
        if (spool) {
            pdev->bSpooling = 1;
            pdev->pPageStore = Spool_Create(0, kSpoolMemory);
            if (pageEnd == PageEnd::KeepBlocks) {
                WritePreviousPage();
            }
        }
    }
    ~BenchPdev()
    {
        PrnOut_Flush(pdev);
        XL_ResetWriterState(pdev, nullptr, kXlPhaseDisablePdev);
        Spool_Delete(pdev->pPageStore);
        std::free(pdev->slot[kOutBufSlot]);
        std::free(pdev);
        PrnOut_SetWriteProc(nullptr);
    }
    // A page written and ended before the run: the store holds (and has touched) the blocks of a
    // whole page.
    void WritePreviousPage()
    {
        const std::string chunk(1u << 20, '\0');
        while (pdev->pPageStore->dwDataSize + chunk.size() <= kPageRoom) {
            Spool_Append(pdev->pPageStore, chunk.data(), static_cast<DWORD>(chunk.size()));
        }
        Spool_Reset(pdev->pPageStore, TRUE);
    }
    // Ends the page once it holds a page's bytes.
    void EndPageIfFull()
    {
        if (pdev->pPageStore && pdev->pPageStore->dwDataSize >= kPageBytes) {
            if (pageEnd == PageEnd::KeepBlocks) {
                Spool_Reset(pdev->pPageStore, TRUE);
            } else {
                Spool_Reset(pdev->pPageStore, FALSE);
                malloc_trim(0);
            }
        }
    }
    unsigned long long Written() const { return pdev->pPageStore ? pdev->pPageStore->dwDataSize : g_spooled; }
};

// One small-operator step: a cursor move, a one-point line, a stroke (8 + 8 + 1 bytes) and a text
// of a few characters.
void SmallOperators(benchmark::State& state, bool spool)
{
    BenchPdev b(spool);
    g_spooled = 0;
    unsigned long long bytes = 0;
    const POINTS to = {1200, 900};
    for (auto _ : state) {
        const unsigned long long before = b.Written();
        for (int i = 0; i < 64; ++i) {
            XL_SetCursor(b.pdev, 100 + i, 200);
            XL_LinePath(b.pdev, &to, 1);
            XL_PaintPath(b.pdev);
            XL_Text(b.pdev, "Hello", 5, nullptr, nullptr, 0);
        }
        if (!spool) {
            PrnOut_Flush(b.pdev);
        }
        bytes += b.Written() - before;
        b.EndPageIfFull();
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// Large image data: ReadImage blocks of range(0) bytes.
void ImageData(benchmark::State& state, bool spool, PageEnd pageEnd = PageEnd::KeepBlocks)
{
    BenchPdev b(spool, pageEnd);
    g_spooled = 0;
    const std::string rows(static_cast<size_t>(state.range(0)), '\x5A');
    unsigned long long bytes = 0;
    for (auto _ : state) {
        const unsigned long long before = b.Written();
        XL_ReadImage(b.pdev, 0, 16, 0, rows.data(), static_cast<DWORD>(rows.size()));
        bytes += b.Written() - before;
        b.EndPageIfFull();
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_SmallOperatorsToSpoolStore(benchmark::State& state) { SmallOperators(state, true); }
void BM_SmallOperatorsToOutputBuffer(benchmark::State& state) { SmallOperators(state, false); }
void BM_ImageDataToSpoolStore(benchmark::State& state) { ImageData(state, true); }
void BM_ImageDataToSpoolStoreNewMemory(benchmark::State& state) { ImageData(state, true, PageEnd::FreeBlocks); }
void BM_ImageDataToOutputBuffer(benchmark::State& state) { ImageData(state, false); }

BENCHMARK(BM_SmallOperatorsToSpoolStore);
BENCHMARK(BM_SmallOperatorsToOutputBuffer);
BENCHMARK(BM_ImageDataToSpoolStore)->Arg(4096)->Arg(65536)->Arg(1 << 20);
BENCHMARK(BM_ImageDataToSpoolStoreNewMemory)->Arg(4096)->Arg(65536)->Arg(1 << 20);
BENCHMARK(BM_ImageDataToOutputBuffer)->Arg(4096)->Arg(65536)->Arg(1 << 20);

}  // namespace

BENCHMARK_MAIN();
