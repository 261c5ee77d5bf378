// The spool store: growth in blocks, reads at and past the end, resets, the private temporary
// files with their names and collisions, 32-bit limits, copies and records, and the commits that
// move a page store's bytes into the job store.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "drender/out/byte_sink.h"
#include "drender/out/spool_store.h"
#include "drender/tests/xl_test_kit.h"

namespace {

using testkit::U8;

std::string Pattern(size_t n, unsigned seed)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) {
        s[i] = static_cast<char>((i * 131 + seed) & 0xFF);
    }
    return s;
}

std::string Posix(const WCHAR* windowsPath)
{
    char out[1024];
    return ZPlat_ToPosixPath(windowsPath, out, sizeof out) ? std::string(out) : std::string();
}

bool Exists(const std::string& posix)
{
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(posix, ec));
}

std::string TempDirPosix()
{
    WCHAR dir[MAX_PATH];
    EXPECT_GT(GetTempPathW(MAX_PATH, dir), 0u);
    std::string posix = Posix(dir);
    if (posix.empty() || posix.back() != '/') {
        posix += '/';
    }
    return posix;
}

class SpoolStore : public xltest::PdevTest {
protected:
    std::string Read(SPOOLSTORE* store, DWORD offset, DWORD length)
    {
        std::string out(length, '\0');
        DWORD got = 0;
        EXPECT_TRUE(Spool_ReadAt(store, offset, out.data(), length, &got));
        out.resize(got);
        return out;
    }
};

TEST_F(SpoolStore, MemoryStoreGrowsByBlocksWithoutMovingData)
{
    SPOOLSTORE* s = Spool_Create(1, kSpoolMemory);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->nKind, kSpoolMemory);
    EXPECT_EQ(s->wBlockCount, 1);
    EXPECT_EQ(s->dwCapacity, 65536u);
    EXPECT_EQ(s->dwDataSize, 0u);

    const std::string a = Pattern(10, 1);
    const std::string b = Pattern(65536, 2);
    ASSERT_TRUE(Spool_Append(s, a.data(), 10));
    EXPECT_EQ(s->wBlockCount, 1);
    EXPECT_EQ(s->dwDataSize, 10u);
    BYTE* firstBlock = s->ppBlocks[0];
    ASSERT_TRUE(Spool_Append(s, b.data(), 65536));
    EXPECT_EQ(s->wBlockCount, 2);
    EXPECT_EQ(s->dwCapacity, 131072u);
    EXPECT_EQ(s->dwDataSize, 65546u);
    EXPECT_EQ(s->ppBlocks[0], firstBlock) << "growth keeps the blocks where they are";
    EXPECT_EQ(Read(s, 0, 65546), a + b);
    EXPECT_EQ(Read(s, 65530, 16), b.substr(65520, 16)) << "across the block boundary";

    // A write beyond the end grows over the gap, which reads as zeros.
    ASSERT_TRUE(Spool_WriteAt(s, 200000, "xyz", 3));
    EXPECT_EQ(s->wBlockCount, 4);
    EXPECT_EQ(s->dwDataSize, 200003u);
    EXPECT_EQ(Read(s, 199998, 5), std::string("\0\0xyz", 5));
    // Overwriting inside keeps the size.
    ASSERT_TRUE(Spool_WriteAt(s, 5, "QQ", 2));
    EXPECT_EQ(s->dwDataSize, 200003u);
    EXPECT_EQ(Read(s, 4, 4), a.substr(4, 1) + "QQ" + a.substr(7, 1));

    EXPECT_TRUE(Spool_Grow(s, 4 * 65536));
    EXPECT_EQ(s->wBlockCount, 4);
    EXPECT_TRUE(Spool_Grow(s, 4 * 65536 + 1));
    EXPECT_EQ(s->wBlockCount, 5);
    Spool_Delete(s);
}

// A store that grows a block at a time, past several sizes of its block table, keeps every block
// where it was and every byte it was given.
TEST_F(SpoolStore, GrowingBlockByBlockKeepsEveryBlockAndByte)
{
    SPOOLSTORE* s = Spool_Create(1, kSpoolMemory);
    ASSERT_NE(s, nullptr);
    std::string all;
    std::vector<BYTE*> blocks;
    for (unsigned i = 0; i < 70; ++i) {
        const std::string piece = Pattern(65536, i);
        ASSERT_TRUE(Spool_Append(s, piece.data(), 65536)) << i;
        all += piece;
        blocks.push_back(s->ppBlocks[i]);
        ASSERT_EQ(s->wBlockCount, i + 1);
        ASSERT_EQ(s->dwCapacity, (i + 1) * 65536u);
    }
    for (unsigned i = 0; i < 70; ++i) {
        EXPECT_EQ(s->ppBlocks[i], blocks[i]) << i;
    }
    EXPECT_EQ(Read(s, 0, static_cast<DWORD>(all.size())), all);
    Spool_Delete(s);
}

TEST_F(SpoolStore, ReadsAtAndPastTheEndForBothKinds)
{
    for (SHORT kind : {kSpoolMemory, kSpoolFile}) {
        SCOPED_TRACE(kind);
        SPOOLSTORE* s = Spool_Create(7, kind);
        ASSERT_NE(s, nullptr);
        const std::string data = Pattern(300, 3);
        ASSERT_TRUE(Spool_Append(s, data.data(), 300));
        char buf[100];
        DWORD got = 99;
        EXPECT_FALSE(Spool_ReadAt(s, 300, buf, 100, &got)) << "at the data size";
        EXPECT_EQ(got, 0u);
        EXPECT_FALSE(Spool_ReadAt(s, 1000, buf, 100, &got)) << "past the data size";
        EXPECT_TRUE(Spool_ReadAt(s, 290, buf, 100, &got));
        EXPECT_EQ(got, 10u);
        EXPECT_EQ(std::string(buf, 10), data.substr(290));
        EXPECT_FALSE(Spool_ReadAt(s, 0, buf, 0, &got)) << "zero length";
        EXPECT_FALSE(Spool_ReadAt(nullptr, 0, buf, 1, &got));
        EXPECT_FALSE(Spool_WriteAt(s, 0, data.data(), 0)) << "zero length";
        EXPECT_FALSE(Spool_WriteAt(s, 0, nullptr, 1));
        EXPECT_FALSE(Spool_Append(nullptr, data.data(), 1));
        Spool_Delete(s);
    }
}

TEST_F(SpoolStore, ResetWithAndWithoutKeep)
{
    SPOOLSTORE* m = Spool_Create(0, kSpoolMemory);
    ASSERT_NE(m, nullptr);
    const std::string data = Pattern(70000, 4);
    ASSERT_TRUE(Spool_Append(m, data.data(), 70000));
    Spool_Reset(m, TRUE);
    EXPECT_EQ(m->dwDataSize, 0u);
    EXPECT_EQ(m->wBlockCount, 2) << "kept for reuse";
    ASSERT_TRUE(Spool_Append(m, "ab", 2));
    EXPECT_EQ(Read(m, 0, 10), "ab");
    // The kept blocks still hold the bytes of before the reset: those a write skips over read as
    // zeros all the same.
    ASSERT_TRUE(Spool_WriteAt(m, 69997, "end", 3));
    EXPECT_EQ(Read(m, 0, 70000), "ab" + std::string(69995, '\0') + "end");
    Spool_Reset(m, FALSE);
    EXPECT_EQ(m->dwDataSize, 0u);
    EXPECT_EQ(m->wBlockCount, 0);
    EXPECT_EQ(m->dwCapacity, 0u);
    EXPECT_EQ(m->ppBlocks, nullptr);
    ASSERT_TRUE(Spool_Append(m, "cd", 2)) << "an emptied store grows again";
    EXPECT_EQ(Read(m, 0, 2), "cd");
    Spool_Delete(m);
    Spool_Reset(nullptr, TRUE);
    Spool_Delete(nullptr);

    SPOOLSTORE* f = Spool_Create(0x99, kSpoolFile);
    ASSERT_NE(f, nullptr);
    const std::string path = Posix(f->szPath);
    ASSERT_TRUE(Spool_Append(f, data.data(), 70000));
    EXPECT_EQ(testkit::ReadFileBytes(path), data);
    Spool_Reset(f, TRUE);
    EXPECT_EQ(f->dwDataSize, 0u);
    ASSERT_TRUE(Exists(path));
    EXPECT_EQ(testkit::ReadFileBytes(path), "") << "truncated, kept open";
    ASSERT_TRUE(Spool_Append(f, "ef", 2));
    EXPECT_EQ(Read(f, 0, 2), "ef");
    Spool_Reset(f, FALSE);
    EXPECT_FALSE(Exists(path)) << "without keep the file is gone";
    EXPECT_EQ(f->szPath[0], 0);
    EXPECT_FALSE(Spool_Append(f, "gh", 2)) << "a closed file store takes nothing";
    Spool_Delete(f);

    SPOOLSTORE* g = Spool_Create(0x98, kSpoolFile);
    ASSERT_NE(g, nullptr);
    const std::string gPath = Posix(g->szPath);
    ASSERT_TRUE(Exists(gPath));
    Spool_Delete(g);
    EXPECT_FALSE(Exists(gPath)) << "deleting the store deletes its file";
}

TEST_F(SpoolStore, TempNamesFollowTheJobNumber)
{
    WCHAR dir[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, dir), 0u);
    WCHAR path[MAX_PATH];
    ASSERT_TRUE(Spool_MakeTempName(305419896, path, MAX_PATH));  // 0x12345678
    EXPECT_EQ(U8(path), U8(dir) + "vp345678.tmp");
    ASSERT_TRUE(Spool_MakeTempName(0x2A, path, MAX_PATH));
    EXPECT_EQ(U8(path), U8(dir) + "vp00002a.tmp");

    // Too small a buffer fails, with an empty result.
    const DWORD dirLength = static_cast<DWORD>(U8(dir).size());
    EXPECT_TRUE(Spool_MakeTempName(1, path, dirLength + 14));
    EXPECT_FALSE(Spool_MakeTempName(1, path, dirLength + 13));
    EXPECT_EQ(path[0], 0);
    EXPECT_FALSE(Spool_MakeTempName(1, nullptr, MAX_PATH));
}

TEST_F(SpoolStore, TempNameFailsForATempFolderOf250Characters)
{
    // A state folder whose temporary folder has exactly 250 characters in Windows form.
    std::string base = StateDir() + "/";
    WCHAR probe[MAX_PATH];
    ASSERT_TRUE(ZPlat_SetStateDir((base + "x").c_str()));
    const DWORD shortLength = GetTempPathW(MAX_PATH, probe);  // ...\x\temp\ for a 1-character name
    ASSERT_GT(shortLength, 0u);
    ASSERT_LT(shortLength, 250u);
    // Each state folder has its own user SID, whose length may vary: adjust until it fits.
    size_t nameLength = 250 - shortLength + 1;
    DWORD length = 0;
    for (int attempt = 0; attempt < 20 && length != 250u; ++attempt) {
        ASSERT_TRUE(ZPlat_SetStateDir((base + std::string(nameLength, 'd') + std::to_string(attempt)).c_str()));
        length = GetTempPathW(MAX_PATH, probe);
        nameLength = nameLength + 250 - length;
    }
    ASSERT_EQ(length, 250u);
    WCHAR path[MAX_PATH];
    EXPECT_FALSE(Spool_MakeTempName(1, path, MAX_PATH));
    EXPECT_EQ(path[0], 0);
    EXPECT_EQ(Spool_Create(1, kSpoolFile), nullptr);
}

TEST_F(SpoolStore, TempFilesAreCreatedNewInThePrivateFolder)
{
    const std::string dir = TempDirPosix();  // ends with a slash
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::perms perms = fs::status(dir, ec).permissions();
    ASSERT_FALSE(ec);
    EXPECT_EQ(perms & fs::perms::all, fs::perms::owner_all) << "only the user reaches the job files";

    // Someone else's file and a link under the job's names are neither opened nor truncated.
    testkit::WriteFileBytes(dir + "vp000042.tmp", "someone else's job");
    const std::string outside = testkit::MakeTempDir("spool_link");
    fs::create_symlink(outside + "/target", dir + "vp000043.tmp", ec);
    ASSERT_FALSE(ec);
    SPOOLSTORE* s = Spool_Create(0x42, kSpoolFile);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Posix(s->szPath), dir + "vp000044.tmp");
    ASSERT_TRUE(Spool_Append(s, "mine", 4));
    EXPECT_EQ(fs::status(dir + "vp000044.tmp", ec).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write)
        << "a spooled job is the user's alone (0600)";
    EXPECT_EQ(testkit::ReadFileBytes(dir + "vp000042.tmp"), "someone else's job");
    EXPECT_FALSE(Exists(outside + "/target")) << "the link was not followed";

    // A second job with the same low 24 bits gets its own file too.
    SPOOLSTORE* t = Spool_Create(0x7F000042, kSpoolFile);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Posix(t->szPath), dir + "vp000045.tmp");
    ASSERT_TRUE(Spool_Append(t, "other", 5));
    EXPECT_EQ(Read(s, 0, 10), "mine");

    // The numbers wrap within 24 bits.
    testkit::WriteFileBytes(dir + "vpffffff.tmp", "x");
    SPOOLSTORE* u = Spool_Create(0xFFFFFF, kSpoolFile);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(Posix(u->szPath), dir + "vp000000.tmp");

    Spool_Delete(s);
    Spool_Delete(t);
    Spool_Delete(u);
    EXPECT_FALSE(Exists(dir + "vp000044.tmp"));
    EXPECT_FALSE(Exists(dir + "vp000045.tmp"));
    EXPECT_TRUE(Exists(dir + "vp000042.tmp"));
    EXPECT_TRUE(Exists(dir + "vp000043.tmp"));
    testkit::RemoveTree(outside);
}

// No spool file outside the user's private folder: when that folder is not private (here readable
// by others) or there is no state folder, a file store is refused with the reason, and nothing is
// created in a shared folder; memory stores still work.
TEST_F(SpoolStore, FileStoresNeedThePrivateFolder)
{
    const std::string dir = TempDirPosix();
    ASSERT_TRUE(testkit::SetFileMode(dir, 0755));
    SetLastError(0);
    EXPECT_EQ(Spool_Create(7, kSpoolFile), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(Exists(dir + "vp000007.tmp"));
    ASSERT_TRUE(testkit::SetFileMode(dir, 0700));

    const std::string state = StateDir();
    ZPlat_SetStateDir("");
    SetLastError(0);
    EXPECT_EQ(Spool_Create(7, kSpoolFile), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    SPOOLSTORE* m = Spool_Create(7, kSpoolMemory);
    EXPECT_NE(m, nullptr);
    Spool_Delete(m);
    ZPlat_SetStateDir(state.c_str());
    SPOOLSTORE* f = Spool_Create(7, kSpoolFile);
    EXPECT_NE(f, nullptr);
    Spool_Delete(f);
}

TEST_F(SpoolStore, WritesPastFourGigabytesFail)
{
    for (SHORT kind : {kSpoolMemory, kSpoolFile}) {
        SCOPED_TRACE(kind);
        SPOOLSTORE* s = Spool_Create(3, kind);
        ASSERT_NE(s, nullptr);
        const std::string data(32, 'z');
        EXPECT_FALSE(Spool_WriteAt(s, 0xFFFFFFF0u, data.data(), 32));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
        EXPECT_EQ(s->dwDataSize, 0u);
        // A full store cannot take one more byte.
        s->dwDataSize = 0xFFFFFFFFu;
        EXPECT_FALSE(Spool_Append(s, "a", 1));
        EXPECT_EQ(s->dwDataSize, 0xFFFFFFFFu);
        s->dwDataSize = 0;
        Spool_Delete(s);
    }
    // A memory store never grows to 65,536 blocks.
    SPOOLSTORE* m = Spool_Create(3, kSpoolMemory);
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(Spool_WriteAt(m, 0xFFFF0001u, "a", 1));
    EXPECT_FALSE(Spool_Grow(m, 0xFFFF0001u));
    EXPECT_EQ(m->wBlockCount, 1);
    EXPECT_FALSE(Spool_Grow(nullptr, 1));
    Spool_Delete(m);
}

TEST_F(SpoolStore, CopiesAndPageRecords)
{
    SPOOLSTORE* m = Spool_Create(0, kSpoolMemory);
    SPOOLSTORE* f = Spool_Create(5, kSpoolFile);
    ASSERT_NE(m, nullptr);
    ASSERT_NE(f, nullptr);
    const std::string data = Pattern(150000, 5);
    ASSERT_TRUE(Spool_Append(m, data.data(), 150000));
    ASSERT_TRUE(Spool_Append(f, "head", 4));
    ASSERT_TRUE(Spool_Copy(m, 0, f, 4, 150000));
    EXPECT_EQ(Read(f, 0, 150004), "head" + data);
    EXPECT_FALSE(Spool_Copy(m, 150000, f, 0, 1)) << "source offset at its end";
    EXPECT_FALSE(Spool_Copy(m, 149990, f, 0, 11)) << "more than the source holds";
    EXPECT_FALSE(Spool_Copy(nullptr, 0, f, 0, 1));
    EXPECT_FALSE(Spool_Copy(m, 0, nullptr, 0, 1));
    // Between memory stores, from the middle of a block across two boundaries, past a gap, and
    // from a file back into memory.
    SPOOLSTORE* m2 = Spool_Create(0, kSpoolMemory);
    ASSERT_NE(m2, nullptr);
    ASSERT_TRUE(Spool_Copy(m, 1000, m2, 10, 140000));
    EXPECT_EQ(Read(m2, 0, 140010), std::string(10, '\0') + data.substr(1000, 140000));
    ASSERT_TRUE(Spool_Copy(f, 4, m2, 140010, 150000));
    EXPECT_EQ(Read(m2, 140010, 150000), data);
    Spool_Delete(m2);

    PAGEATTR attr{};
    attr.nPaperSize = 9;
    attr.byTab = kPageTabNone;
    PAGEREC rec;
    PageRec_Init(&rec, 3, m, 100, 50, &attr);
    EXPECT_EQ(rec.nId, 3);
    EXPECT_EQ(rec.attr.nPaperSize, 9);
    PageRec_Init(&rec, 3, m, 100, 50, nullptr);
    EXPECT_EQ(rec.attr.byTab, 0) << "no attributes: zeroed";
    PageRec_FromStore(&rec, 1, m, &attr);
    EXPECT_EQ(rec.dwOffset, 0u);
    EXPECT_EQ(rec.dwLength, 150000u);

    // Records appended with their bytes copied into the file store, each after the last.
    PAGEREC* recs = nullptr;
    DWORD count = 0;
    for (DWORD i = 0; i < 3; ++i) {
        PAGEREC page;
        PageRec_Init(&page, static_cast<LONG>(i + 1), m, i * 1000, 500, &attr);
        PAGEREC* grown = PageRec_Append(recs, count, &page, f);
        ASSERT_NE(grown, nullptr);
        recs = grown;
        ++count;
    }
    for (DWORD i = 0; i < 3; ++i) {
        EXPECT_EQ(recs[i].nId, static_cast<LONG>(i + 1));
        EXPECT_EQ(recs[i].pStore, f);
        EXPECT_EQ(recs[i].dwOffset, 150004u + i * 500);
        EXPECT_EQ(Read(f, recs[i].dwOffset, recs[i].dwLength), data.substr(i * 1000, 500));
        EXPECT_EQ(recs[i].attr.nPaperSize, 9);
    }
    // A record whose bytes cannot be copied leaves the array and the target as they were.
    PAGEREC bad;
    PageRec_Init(&bad, 4, m, 149999, 10, nullptr);
    const DWORD before = f->dwDataSize;
    EXPECT_EQ(PageRec_Append(recs, count, &bad, f), nullptr);
    EXPECT_EQ(f->dwDataSize, before);
    EXPECT_EQ(recs[2].nId, 3);
    // Without a store the record keeps pointing where it did.
    PAGEREC* clone = PageRec_Clone(&bad, nullptr);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->pStore, m);
    EXPECT_EQ(clone->dwOffset, 149999u);
    GlobalFree(clone);
    GlobalFree(recs);
    Spool_Delete(m);
    Spool_Delete(f);
}

// A job of n pages appends n page records: the array moves only when it is full, to room for twice
// as many, so that the records copied grow with the pages, not with their square. Every record
// stays as it was put, whichever array it ends in.
TEST_F(SpoolStore, PageRecordsMoveOncePerDoubling)
{
    constexpr DWORD kPages = 5000;
    PAGEREC* recs = nullptr;
    DWORD moves = 0;
    for (DWORD i = 0; i < kPages; ++i) {
        PAGEATTR attr{};
        attr.nPaperSize = static_cast<SHORT>(i % 100);
        PAGEREC page;
        PageRec_Init(&page, static_cast<LONG>(i + 1), nullptr, i * 10, 10, &attr);
        PAGEREC* grown = PageRec_Append(recs, i, &page, nullptr);
        ASSERT_NE(grown, nullptr) << i;
        moves += grown != recs ? 1 : 0;
        recs = grown;
    }
    EXPECT_LE(moves, 14u) << "the array moved on " << moves << " of " << kPages << " appends";
    for (DWORD i = 0; i < kPages; ++i) {
        ASSERT_EQ(recs[i].nId, static_cast<LONG>(i + 1));
        ASSERT_EQ(recs[i].dwOffset, i * 10);
        ASSERT_EQ(recs[i].attr.nPaperSize, static_cast<SHORT>(i % 100));
    }
    GlobalFree(recs);
}

TEST_F(SpoolStore, CommitsMoveThePageStoreIntoTheJobStore)
{
    StartSpooling(true);
    ASSERT_TRUE(XL_Write(pdev, "HEADER", 6));
    ASSERT_TRUE(Spool_CommitJobRecord(pdev, kJobHeaderRecord));
    EXPECT_EQ(pdev->nJobRecs, 1u);
    EXPECT_EQ(pdev->bHasHeaderRecord, 1);
    EXPECT_EQ(pdev->pPageStore->dwDataSize, 0u);
    EXPECT_EQ(StoreBytes(pdev->pJobStore), "HEADER");
    EXPECT_EQ(pdev->pJobRecs[0].pStore, pdev->pJobStore);

    // Page data without a page record stays where it is.
    ASSERT_TRUE(XL_Write(pdev, "PAGE1", 5));
    EXPECT_TRUE(Spool_CommitPageData(pdev));
    EXPECT_EQ(pdev->pPageStore->dwDataSize, 5u);

    // The engine's page end: a page record with its bytes in the job store.
    PAGEATTR attr;
    FillCurPageAttr(pdev, &attr);
    PAGEREC page;
    PageRec_FromStore(&page, 1, pdev->pPageStore, &attr);
    PAGEREC* recs = PageRec_Append(pdev->pPageRecs, pdev->nPageRecs, &page, pdev->pJobStore);
    ASSERT_NE(recs, nullptr);
    pdev->pPageRecs = recs;
    pdev->nPageRecs = 1;
    Spool_Reset(pdev->pPageStore, TRUE);

    ASSERT_TRUE(XL_Write(pdev, "+MORE", 5));
    ASSERT_TRUE(Spool_CommitPageData(pdev));
    EXPECT_EQ(pdev->pPageRecs[0].dwOffset, 6u);
    EXPECT_EQ(pdev->pPageRecs[0].dwLength, 10u);
    EXPECT_EQ(StoreBytes(pdev->pJobStore), "HEADERPAGE1+MORE");
    EXPECT_EQ(pdev->pPageStore->dwDataSize, 0u);
    EXPECT_TRUE(Spool_CommitPageData(pdev)) << "nothing to do";

    ASSERT_TRUE(XL_Write(pdev, "TRAILER", 7));
    ASSERT_TRUE(Spool_CommitJobRecord(pdev, kJobTrailerRecord));
    EXPECT_EQ(pdev->nJobRecs, 2u);
    EXPECT_EQ(pdev->pJobRecs[1].nId, kJobTrailerRecord);
    EXPECT_EQ(pdev->pJobRecs[1].dwOffset, 16u);

    // The last page record no longer ends the job store: extending it would take the trailer.
    ASSERT_TRUE(XL_Write(pdev, "LATE", 4));
    EXPECT_FALSE(Spool_CommitPageData(pdev));
    EXPECT_TRUE(pdev->dwJobFlags & kJobWriteFailed);
    EXPECT_EQ(StoreBytes(pdev->pJobStore), "HEADERPAGE1+MORETRAILER");
}

TEST_F(SpoolStore, CommitWithoutAJobStoreFailsTheJob)
{
    StartSpooling(false);
    ASSERT_TRUE(XL_Write(pdev, "HEADER", 6));
    EXPECT_FALSE(Spool_CommitJobRecord(pdev, kJobHeaderRecord));
    EXPECT_TRUE(pdev->dwJobFlags & kJobWriteFailed);
    EXPECT_EQ(pdev->nJobRecs, 0u);
    EXPECT_EQ(pdev->pPageStore->dwDataSize, 6u) << "the bytes are not thrown away";
}

}  // namespace
