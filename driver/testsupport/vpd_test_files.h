// Model files for the reader's tests: compiled from source or assembled by hand, written to a
// temporary folder and opened in buffered or positioned mode.
#pragma once

#include <string>
#include <vector>

#include "common/model/vpd_reader.h"
#include "testkit/testkit.h"
#include "vpdc/hand_file.h"
#include "vpdc/vpdc.h"

namespace vpdtest {

using Bytes = std::vector<uint8_t>;

enum class Mode { Buffered, Positioned };

inline std::string ModeName(const ::testing::TestParamInfo<Mode>& info)
{
    return info.param == Mode::Buffered ? "Buffered" : "Positioned";
}

// Compiles model source; a test fails on any error in it. Texts longer than the readers take are
// allowed, for the tests of that limit.
inline vpdc::CompileResult Compile(const std::string& source)
{
    vpdc::Options options;
    options.allowLongTexts = true;
    vpdc::CompileResult r = vpdc::CompileText(source, "test.vpds", ".", options);
    for (const auto& e : r.errors) {
        ADD_FAILURE() << e.Text();
    }
    return r;
}

using vpdc::Hand;

// A fixture that writes model files to a temporary folder and closes what it opens.
class VpdFiles : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        testkit::PlatformTest::SetUp();
        dir_ = testkit::MakeTempDir("vpd");
    }
    void TearDown() override
    {
        for (VPDFILE* vf : open_) {
            Vpd_Close(vf);
        }
        testkit::RemoveTree(dir_);
        testkit::PlatformTest::TearDown();
    }

    static std::u16string WindowsPath(const std::string& posix)
    {
        WCHAR buf[MAX_PATH * 4];
        DWORD n = ZPlat_ToWindowsPath(posix.c_str(), buf, MAX_PATH * 4);
        return std::u16string(buf, n);
    }

    // Writes the bytes to a new file; its Windows-form path.
    std::u16string WriteFile(const Bytes& bytes)
    {
        std::string path = dir_ + "/file" + std::to_string(files_++) + ".VPD";
        testkit::WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
        return WindowsPath(path);
    }

    // Writes the bytes to a new file and opens it in the given mode; closed at the test's end.
    VPDFILE* Open(const Bytes& bytes, Mode mode)
    {
        VPDFILE* vf = Vpd_Open(WriteFile(bytes).c_str());
        EXPECT_NE(vf, nullptr);
        if (vf) {
            open_.push_back(vf);
            if (mode == Mode::Positioned) {
                VpdTest_UseFileReads(vf);
            }
        }
        return vf;
    }

private:
    std::string dir_;
    std::vector<VPDFILE*> open_;
    int files_ = 0;
};

// The same, run once in each reading mode.
class VpdFileTest : public VpdFiles, public ::testing::WithParamInterface<Mode> {
protected:
    using VpdFiles::Open;
    VPDFILE* Open(const Bytes& bytes) { return Open(bytes, GetParam()); }
};

// The name and UTF-16 value of each string item of a section, reached by the chain or by the
// array ("chain" or "array"), as a loader reads them.
inline std::vector<std::pair<std::string, std::u16string>> ReadItems(VPDFILE* vf, const char* section, bool byArray)
{
    std::vector<std::pair<std::string, std::u16string>> out;
    DWORD at = Vpd_FindSection(vf, section);
    VPDSECTION sec{};
    VPDITEMTABLE table{};
    if (!Vpd_ReadSectionHeader(vf, at, &sec) || !Vpd_ReadItemTable(vf, at + kVpdItemTableOffset, &table)) {
        return out;
    }
    DWORD next = sec.dwFirstItem;
    for (DWORD i = 0; i < table.dwCount; ++i) {
        DWORD itemAt = next;
        if (byArray) {
            itemAt = 0;
            Vpd_ReadDword(vf, table.dwItemArray + 4 * i, &itemAt);
        }
        VPDITEM item{};
        if (!Vpd_ReadItem(vf, itemAt, &item)) {
            break;
        }
        char name[kVpdMaxText + 1] = {};
        WCHAR value[kVpdMaxText + 1] = {};
        Vpd_ReadString(vf, item.dwName, name, sizeof name);
        Vpd_ReadWString(vf, item.dwWideValue, value, kVpdMaxText + 1);
        out.emplace_back(name, value);
        next = item.dwNextItem;
    }
    return out;
}

}  // namespace vpdtest
