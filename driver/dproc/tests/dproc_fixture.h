// A driver folder of its own for each test: copies of the driver set's files (any of them left out,
// replaced or damaged), a module handle in that folder to attach the library with, and the detach
// when the test ends.
#pragma once

#include <filesystem>
#include <set>
#include <string>

#include "dproc/startup/ui_startup.h"
#include "platctl/control.h"
#include "testkit/testkit.h"

namespace dproctest {

// The files of the driver folder that attach reads, besides ZUNTAR_D.DLL.
inline const char* const kDriverFiles[] = {
    "ZUNTAR_U.DLL", "ZUNTAR_R.DLL", "ZUNTAR_S.DLL", "ZUNTAR_F.DLL", "ZUNTAR_K.KEY",
    "ZUNTAR_D.VPD", "ZUNTAR_C.VPD", "ZUNTAR_M.VPD", "ZUNTAR__.VPD",
};

class DriverFolderTest : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        testkit::PlatformTest::SetUp();
        dir_ = testkit::MakeTempDir("dproc");
    }
    void TearDown() override
    {
        if (attached_) {
            Detach();
        }
        if (anchor_) {
            FreeLibrary(anchor_);
        }
        ZPlat_SetAllocLimit(0);
        testkit::RemoveTree(dir_);
        testkit::PlatformTest::TearDown();
    }

    // Copies the driver files but those in `omit`, and ZUNTAR_D.DLL from `devProcDir` (the stand-in
    // with all 21 exports by default; null or "ZUNTAR_D.DLL" in `omit` leaves it out).
    void Populate(const std::set<std::string>& omit = {}, const char* devProcDir = DDSTUB_DIR)
    {
        for (const char* name : kDriverFiles) {
            if (!omit.count(name)) {
                CopyIn(testkit::DriverDir() + "/" + name, name);
            }
        }
        if (devProcDir && !omit.count("ZUNTAR_D.DLL")) {
            CopyIn(std::string(devProcDir) + "/ZUNTAR_D.DLL", "ZUNTAR_D.DLL");
        }
    }
    void CopyIn(const std::string& from, const std::string& name)
    {
        testkit::LinkOrCopyFile(from, dir_ + "/" + name);
    }
    void Write(const std::string& name, const std::string& bytes) { testkit::WriteFileBytes(dir_ + "/" + name, bytes); }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        Write(name, std::string(bytes.begin(), bytes.end()));
    }
    void Remove(const std::string& name) { std::remove((dir_ + "/" + name).c_str()); }

    // A module handle whose path lies in the folder (ZUNTAR_U.DLL as a data file, so that its own
    // entry point does not run): the library's code in this test program attaches with it.
    HMODULE Anchor()
    {
        if (!anchor_) {
            if (!FileExists("ZUNTAR_U.DLL")) {
                CopyIn(testkit::DriverDir() + "/ZUNTAR_U.DLL", "ZUNTAR_U.DLL");
            }
            anchor_ = LoadLibraryExW(PathW("ZUNTAR_U.DLL").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        }
        return anchor_;
    }
    void Attach()
    {
        ASSERT_NE(Anchor(), nullptr);
        EXPECT_TRUE(UiProcDllMain(anchor_, DLL_PROCESS_ATTACH, nullptr));
        attached_ = true;
    }
    void Detach()
    {
        EXPECT_TRUE(UiProcDllMain(anchor_, DLL_PROCESS_DETACH, nullptr));
        attached_ = false;
    }

    bool FileExists(const std::string& name) const
    {
        std::error_code ec;
        return std::filesystem::file_size(dir_ + "/" + name, ec) > 0 && !ec;
    }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    std::u16string PathW(const std::string& name) const
    {
        WCHAR buf[1024];
        DWORD n = ZPlat_ToWindowsPath(Path(name).c_str(), buf, 1024);
        return std::u16string(buf, n);
    }

    std::string dir_;
    HMODULE anchor_ = nullptr;
    bool attached_ = false;
};

}  // namespace dproctest
