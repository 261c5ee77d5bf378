// Printer drivers: the files a printer's driver consists of, and the driver folder.
#include "store/spooler_core.h"

namespace zstore {
namespace {

// Keeps printer drivers as rows of the drivers table and answers the calls that add, delete and
// look them up. AddPrinterDriverW copies the caller's record into a DriverRow and hands it to
// PutDriver, which checks it, stores it and notes the folder of the driver file in meta;
// GetPrinterDriverDirectoryW gives that folder back. Rows are keyed by the folded name. The
// dependent files share one text column, with a newline after each entry, and are split again on
// reading.
std::u16string Joined(const std::vector<std::u16string>& list)
{
    std::u16string out;
    for (const auto& s : list) {
        out += s;
        out += u'\n';
    }
    return out;
}

// Undoes Joined: two entries, each ended by a newline, come back as two, and the final newline
// adds no empty third one because the loop stops once start reaches the end. An empty text gives
// an empty list.
std::vector<std::u16string> Split(const std::u16string& text)
{
    std::vector<std::u16string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(u'\n', start);
        // With no newline ahead, end is npos and the count is far too large; substr cuts it to the
        // rest of the text.
        out.push_back(text.substr(start, end - start));
        start = end == std::u16string::npos ? text.size() : end + 1;
    }
    return out;
}

void CheckEnvironment(LPWSTR env)
{
    // Null and the empty string both stand for the platform's own environment and pass.
    if (env && *env && Fold(WideArg(env, 64)) != Fold(ZPLAT_PRINT_ENVIRONMENT)) {
        Fail(ERROR_INVALID_ENVIRONMENT);
    }
}

void CheckLocalServer(LPWSTR name)
{
    std::u16string n = WideArg(name, 256);
    // Server names may come as \\HOST, so leading backslashes go before the comparison; a name of
    // nothing but backslashes ends up empty and counts as local.
    while (!n.empty() && n[0] == u'\\') {
        n.erase(0, 1);
    }
    if (!n.empty() && Fold(n) != MachineName()) {
        Fail(ERROR_INVALID_NAME);
    }
}

bool FileExists(const std::u16string& windowsPath)
{
    return !windowsPath.empty() && GetFileAttributesW(windowsPath.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::u16string Folder(const std::u16string& path)
{
    size_t slash = path.find_last_of(u"\\/");
    return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash);
}

std::u16string DriverDirectory()
{
    Stmt s("SELECT value FROM meta WHERE key = 'driver_dir'");
    if (s.Row()) {
        return s.Text(0);
    }
    return zplat::ToWindows(StateSubfolder("drivers"));
}

}  // namespace

std::optional<DriverRow> FindDriver(const std::u16string& name)
{
    Stmt s("SELECT name, version, driver_path, data_file, config_file, help_file, dependent_files, monitor, "
           "default_datatype FROM drivers WHERE fold = ?");
    s.Bind(1, Fold(name));
    if (!s.Row()) {
        return std::nullopt;
    }
    DriverRow d;
    std::u16string dependentFiles;
    s.Columns(d.name, d.version, d.driverPath, d.dataFile, d.configFile, d.helpFile, dependentFiles, d.monitor,
              d.defaultDatatype);
    d.dependentFiles = Split(dependentFiles);
    return d;
}

void PutDriver(const DriverRow& d)
{
    if (d.name.empty() || d.name.size() > 250 || !IsValidUtf16(d.name) || d.name.find(u',') != std::u16string::npos) {
        Fail(ERROR_INVALID_PARAMETER);
    }
    // The driver and configuration files must exist at this moment, while the data file only needs
    // a non-empty name.
    if (!FileExists(d.driverPath) || !FileExists(d.configFile) || d.dataFile.empty()) {
        Fail(ERROR_FILE_NOT_FOUND);
    }
    // Adding a driver whose folded name is taken replaces the other columns of its row, so a
    // repeated add acts as an update and can also change the spelling of the name.
    Stmt s("INSERT INTO drivers(fold, name, version, driver_path, data_file, config_file, help_file, dependent_files, "
           "monitor, default_datatype) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(fold) DO UPDATE SET "
           "name = excluded.name, version = excluded.version, driver_path = excluded.driver_path, "
           "data_file = excluded.data_file, config_file = excluded.config_file, help_file = excluded.help_file, "
           "dependent_files = excluded.dependent_files, monitor = excluded.monitor, "
           "default_datatype = excluded.default_datatype");
    s.Bind(1, Fold(d.name)).Bind(2, d.name).Bind(3, d.version).Bind(4, d.driverPath).Bind(5, d.dataFile);
    s.Bind(6, d.configFile).Bind(7, d.helpFile).Bind(8, Joined(d.dependentFiles)).Bind(9, d.monitor);
    s.Bind(10, d.defaultDatatype).Run();
    // One folder is kept for all drivers, and the driver stored last decides it: C:\drv\x.dll
    // records C:\drv. Until a row exists, DriverDirectory falls back to the drivers subfolder of
    // the state folder.
    Stmt m(
        "INSERT INTO meta(key, value) VALUES('driver_dir', ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    m.Bind(1, Folder(d.driverPath)).Run();
}

}  // namespace zstore

using namespace zstore;

BOOL AddPrinterDriverW(LPWSTR pName, DWORD Level, LPBYTE pDriverInfo)
{
    if (!KnownLevel(Level == 2 || Level == 3) || !ValidArgs(pDriverInfo != nullptr)) {
        return FALSE;
    }
    DWORD err = Run(true, [&] {
        CheckLocalServer(pName);
        if (!EffectiveUser().admin) {
            Fail(ERROR_ACCESS_DENIED);
        }
        // The level 3 view serves both levels because the two records begin with the same members.
        // The members past those exist only at level 3 and must not be read at level 2.
        const auto& info = *reinterpret_cast<const DRIVER_INFO_3W*>(pDriverInfo);
        CheckEnvironment(info.pEnvironment);
        DriverRow d;
        d.version = info.cVersion ? info.cVersion : 3;
        d.name = WideArg(info.pName, 512);
        d.driverPath = WideArg(info.pDriverPath);
        d.dataFile = WideArg(info.pDataFile);
        d.configFile = WideArg(info.pConfigFile);
        if (Level == 3) {
            d.helpFile = WideArg(info.pHelpFile);
            d.monitor = WideArg(info.pMonitorName, 512);
            d.defaultDatatype = WideArg(info.pDefaultDataType, 256);
            // The list is a run of terminated strings closed by an empty one. Each step skips a
            // string and its terminator: from a.dll, 5 characters long, f moves on by 6.
            for (LPCWSTR f = info.pDependentFiles; f && *f; f += zplat::WideFromPtr(f).size() + 1) {
                d.dependentFiles.push_back(zplat::WideFromPtr(f));
            }
        }
        PutDriver(d);
    });
    SetLastError(err);
    return err == ERROR_SUCCESS;
}

BOOL DeletePrinterDriverW(LPWSTR pName, LPWSTR pEnvironment, LPWSTR pDriverName)
{
    DWORD err = Run(true, [&] {
        CheckLocalServer(pName);
        CheckEnvironment(pEnvironment);
        if (!EffectiveUser().admin) {
            Fail(ERROR_ACCESS_DENIED);
        }
        std::u16string name = WideArg(pDriverName, 512);
        if (!FindDriver(name)) {
            Fail(ERROR_UNKNOWN_PRINTER_DRIVER);
        }
        // Printers refer to their driver by name, so the search uses the stored spelling, not the
        // caller's. One matching row is enough to refuse the deletion.
        Stmt use("SELECT 1 FROM printers WHERE driver = ? COLLATE NOCASE LIMIT 1");
        use.Bind(1, FindDriver(name)->name);
        if (use.Row()) {
            Fail(ERROR_PRINTER_DRIVER_IN_USE);
        }
        // Just the row goes: the driver's files and the driver_dir entry in meta stay.
        Stmt d("DELETE FROM drivers WHERE fold = ?");
        d.Bind(1, Fold(name)).Run();
    });
    SetLastError(err);
    return err == ERROR_SUCCESS;
}

BOOL GetPrinterDriverW(HANDLE hPrinter, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo, DWORD cbBuf,
                       LPDWORD pcbNeeded)
{
    // Indexed by level; the leading 0 fills the slot of level 0, which the check below turns away
    // before the table is used.
    static const size_t kSizes[] = {0, sizeof(DRIVER_INFO_1W), sizeof(DRIVER_INFO_2W), sizeof(DRIVER_INFO_3W)};
    if (!ValidBufferArgs(pDriverInfo, cbBuf, pcbNeeded) || !KnownLevel(Level >= 1 && Level <= 3)) {
        return FALSE;
    }
    DriverRow d;
    DWORD err = Run(false, [&] {
        CheckEnvironment(pEnvironment);
        auto found = FindDriver(PrinterOf(hPrinter).driver);
        if (!found) {
            Fail(ERROR_UNKNOWN_PRINTER_DRIVER);
        }
        d = std::move(*found);
    });
    if (err != ERROR_SUCCESS) {
        SetLastError(err);
        return FALSE;
    }
    return PackInto(pDriverInfo, cbBuf, pcbNeeded, kSizes[Level], [&](Packer& k, BYTE* rec) {
        if (Level == 1) {
            reinterpret_cast<DRIVER_INFO_1W*>(rec)->pName = k.Str(d.name);
            return;
        }
        auto* r = reinterpret_cast<DRIVER_INFO_3W*>(rec);  // level 2 is its head
        r->cVersion = d.version;
        r->pName = k.Str(d.name);
        r->pEnvironment = k.Str(ZPLAT_PRINT_ENVIRONMENT);
        r->pDriverPath = k.Str(d.driverPath);
        r->pDataFile = k.Str(d.dataFile);
        r->pConfigFile = k.Str(d.configFile);
        // A level 2 record is only sizeof(DRIVER_INFO_2W) long, so writing these members there
        // would run over what follows it.
        if (Level == 3) {
            r->pHelpFile = k.Str(d.helpFile);
            r->pDependentFiles = k.MultiStr(d.dependentFiles);
            r->pMonitorName = k.Str(d.monitor);
            r->pDefaultDataType = k.Str(d.defaultDatatype);
        }
    });
}

BOOL GetPrinterDriverDirectoryW(LPWSTR pName, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverDirectory, DWORD cbBuf,
                                LPDWORD pcbNeeded)
{
    if (!ValidBufferArgs(pDriverDirectory, cbBuf, pcbNeeded) || !KnownLevel(Level == 1)) {
        return FALSE;
    }
    std::u16string dir;
    DWORD err = Run(false, [&] {
        CheckLocalServer(pName);
        CheckEnvironment(pEnvironment);
        dir = DriverDirectory();
    });
    if (err != ERROR_SUCCESS) {
        SetLastError(err);
        return FALSE;
    }
    // The size is in bytes and includes the terminator: 10 characters need (10 + 1) * 2 = 22. It
    // is reported on success too, and a call with no buffer learns it here.
    DWORD need = static_cast<DWORD>((dir.size() + 1) * sizeof(WCHAR));
    *pcbNeeded = need;
    if (!pDriverDirectory || cbBuf < need) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(pDriverDirectory, dir.c_str(), need);
    return TRUE;
}
