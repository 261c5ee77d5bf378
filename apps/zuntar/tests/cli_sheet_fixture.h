// The fixture of the tests of zuntar printer sheet: the sample printer made, a folder for the
// pictures, script files, and what the sheet stored as read from the state's database.
#pragma once

#include <sqlite3.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "platctl/gdi_control.h"
#include "zuntar/tests/cli_test.h"

namespace clisheet {

using clitest::CliTest;
using clitest::Result;

constexpr char kPrinter[] = "VORANTHEX QLM720_2ND";

// Controls of the Basic page's template as a user's script names them: IDC_BASIC_PAPER_SIZE,
// IDC_BASIC_COPIES and IDC_BASIC_COLLATE of dproc/pages/basic/basic_ids.h, which the command line's
// code and tests do not include.
constexpr int kPaperSizeCombo = 1000;
constexpr int kCopiesEdit = 1011;
constexpr int kCollateBox = 1014;
constexpr int kLandscapeRadio = 1023;

class CliSheetTest : public CliTest {
protected:
    void SetUp() override
    {
        CliTest::SetUp();
        ASSERT_EQ(Run({"printer", "list"}).status, 0);  // the default printer
        png_ = root_ + "/png";
        ASSERT_EQ(mkdir(png_.c_str(), 0755), 0);
    }
    // A script file of `text`; its path.
    std::string Script(const std::string& text, const std::string& name = "script.txt")
    {
        testkit::WriteFileBytes(root_ + "/" + name, text);
        return root_ + "/" + name;
    }
    // How many per-user DEVMODEs the state holds (what OK on the document sheet stores).
    int UserDevModes()
    {
        sqlite3* db = nullptr;
        int count = -1;
        if (sqlite3_open_v2((state_ + "/zuntar.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT count(*) FROM user_devmodes", -1, &s, nullptr) == SQLITE_OK &&
                sqlite3_step(s) == SQLITE_ROW) {
                count = sqlite3_column_int(s, 0);
            }
            sqlite3_finalize(s);
        }
        sqlite3_close(db);
        return count;
    }
    // The copies of the per-user DEVMODE OK stored (dmCopies), -1 when there is none.
    int StoredCopies()
    {
        sqlite3* db = nullptr;
        int copies = -1;
        if (sqlite3_open_v2((state_ + "/zuntar.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT devmode FROM user_devmodes", -1, &s, nullptr) == SQLITE_OK &&
                sqlite3_step(s) == SQLITE_ROW && static_cast<size_t>(sqlite3_column_bytes(s, 0)) >= sizeof(DEVMODEW)) {
                DEVMODEW dm{};
                std::memcpy(&dm, sqlite3_column_blob(s, 0), sizeof dm);
                copies = dm.dmCopies;
            }
            sqlite3_finalize(s);
        }
        sqlite3_close(db);
        return copies;
    }
    // The per-user DEVMODE OK stored, public part and driver extra; empty when there is none.
    std::vector<BYTE> StoredDevMode()
    {
        std::vector<BYTE> dm;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2((state_ + "/zuntar.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT devmode FROM user_devmodes", -1, &s, nullptr) == SQLITE_OK &&
                sqlite3_step(s) == SQLITE_ROW) {
                const auto* bytes = static_cast<const BYTE*>(sqlite3_column_blob(s, 0));
                dm.assign(bytes, bytes + sqlite3_column_bytes(s, 0));
            }
            sqlite3_finalize(s);
        }
        sqlite3_close(db);
        return dm;
    }
    // The PNG files of the folder, as their names.
    std::vector<std::string> Pictures()
    {
        std::vector<std::string> names;
        for (int id : {100, 101, 104, 105, 106, 110, 113, 156, 157, 161, 187}) {
            const std::string name = "page-" + std::to_string(id) + ".png";
            struct stat st {};
            if (lstat((png_ + "/" + name).c_str(), &st) == 0) {
                names.push_back(name);
            }
        }
        return names;
    }
    // The size of a PNG the platform reads, {0, 0} when it reads none.
    std::pair<int, int> PictureSize(const std::string& name)
    {
        HBITMAP b = ZPlat_GdiLoadPng((png_ + "/" + name).c_str());
        BITMAP bm{};
        if (!b || !GetObjectW(b, sizeof bm, &bm)) {
            return {0, 0};
        }
        DeleteObject(b);
        return {bm.bmWidth, bm.bmHeight};
    }

    std::string png_;
};

}  // namespace clisheet
