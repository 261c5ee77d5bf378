// Printers: handles, access rights, the printer records and the default printer.
#include <algorithm>
#include <mutex>

#include <sys/stat.h>

#include "platctl/control.h"
#include "platctl/store_control.h"
#include "store/spooler_core.h"

namespace zstore {
namespace {

constexpr uintptr_t kPrinterHandleBase = 0x7C00000000ull;
constexpr size_t kMaxPrinterName = ZPLAT_MAX_PRINTER_NAME;
constexpr char16_t kPrintProcessor[] = u"winprint";
constexpr ACCESS_MASK kAdminRights =
    PRINTER_ACCESS_ADMINISTER | PRINTER_ACCESS_MANAGE_LIMITED | DELETE | WRITE_DAC | WRITE_OWNER;

struct HandleTable {
    std::mutex lock;
    zplat::HandleMap<HANDLE, std::unique_ptr<PrinterHandle>> handles{kPrinterHandleBase};
};

HandleTable& Handles()
{
    static HandleTable* t = new HandleTable;
    return *t;
}

const char* const kPrinterColumns =
    "SELECT id, name, share_name, port, driver, comment, location, sep_file, print_processor, datatype, "
    "parameters, attributes, priority, default_priority, start_time, until_time, status, devmode, guid, key "
    "FROM printers ";

PrinterRow ReadPrinterRow(Stmt& s)
{
    PrinterRow p;
    s.Columns(p.id, p.name, p.share, p.port, p.driver, p.comment, p.location, p.sepFile, p.printProcessor, p.datatype,
              p.parameters, p.attributes, p.priority, p.defaultPriority, p.startTime, p.untilTime, p.status, p.devmode,
              p.guid, p.key);
    p.devmode = StoredDevMode(std::move(p.devmode), u"printer \"" + p.name + u"\"");
    return p;
}

bool IsKnownDatatype(const std::u16string& d)
{
    static const char16_t* const kTypes[] = {u"RAW", u"RAW [FF appended]", u"RAW [FF auto]", u"TEXT", u"NT EMF 1.008"};
    return std::any_of(std::begin(kTypes), std::end(kTypes), [&](const char16_t* t) { return Fold(d) == Fold(t); });
}

std::u16string Opt(LPCWSTR s) { return WideArg(s, 4096); }

std::optional<std::string> DevModeArg(LPDEVMODEW dm)
{
    if (!dm) {
        return std::nullopt;
    }
    size_t n = DevModeSize(dm);
    if (!n) {
        Fail(ERROR_INVALID_PARAMETER);
    }
    return std::string(reinterpret_cast<const char*>(dm), n);
}

// The printer's attributes as callers see them.
DWORD ShownAttributes(const PrinterRow& p)
{
    DWORD a = p.attributes | PRINTER_ATTRIBUTE_LOCAL;
    if (DefaultPrinterId() == p.id) {
        a |= PRINTER_ATTRIBUTE_DEFAULT;
    }
    if (p.guid) {
        a |= PRINTER_ATTRIBUTE_PUBLISHED;
    }
    return a;
}

DWORD ActiveJobs(int64_t printer)
{
    Stmt s("SELECT count(*) FROM jobs WHERE printer = ? AND (status & ?) != 0");
    s.Bind(1, printer).Bind(2, JOB_STATUS_SPOOLING);
    return s.Row() ? static_cast<DWORD>(s.Int(0)) : 0;
}

std::optional<std::string> UserDevMode(int64_t printer, const std::u16string& sid)
{
    Stmt s("SELECT devmode FROM user_devmodes WHERE printer = ? AND sid = ?");
    s.Bind(1, printer).Bind(2, sid);
    return s.Row() ? StoredDevMode(s.Blob(0),
                                   u"user " + sid + u" on printer " + zplat::Utf8ToUtf16(std::to_string(printer)))
                   : std::nullopt;
}

// The record size of a level; 0 for a level there is none of.
size_t RecordSize(DWORD level)
{
    // clang-format off
    static constexpr std::pair<DWORD, size_t> kSizes[] = {
        {1, sizeof(PRINTER_INFO_1W)}, {2, sizeof(PRINTER_INFO_2W)}, {4, sizeof(PRINTER_INFO_4W)},
        {5, sizeof(PRINTER_INFO_5W)}, {7, sizeof(PRINTER_INFO_7W)}, {8, sizeof(PRINTER_INFO_8W)},
        {9, sizeof(PRINTER_INFO_9W)},
    };
    // clang-format on
    for (const auto& [l, size] : kSizes) {
        if (l == level) {
            return size;
        }
    }
    return 0;
}

// Everything one record of a level needs, read inside the transaction.
struct PrinterView {
    PrinterRow row;
    DWORD attributes = 0;
    DWORD jobs = 0;
    std::optional<std::string> userDevMode;
};

// The view of `p` for a record of `level`: what only some levels show is read for those alone
// (the attributes for 2, 4 and 5, the jobs for 2, the user's own DEVMODE for 2 and 9).
PrinterView ViewOf(PrinterRow p, DWORD level)
{
    PrinterView v{std::move(p), 0, 0, std::nullopt};
    if (level == 2 || level == 4 || level == 5) {
        v.attributes = ShownAttributes(v.row);
    }
    if (level == 2) {
        v.jobs = ActiveJobs(v.row.id);
    }
    if (level == 2 || level == 9) {
        v.userDevMode = UserDevMode(v.row.id, EffectiveUser().sid);
    }
    return v;
}

void FillRecord(Packer& k, BYTE* rec, DWORD level, const PrinterView& v)
{
    const PrinterRow& p = v.row;
    switch (level) {
    case 1: {
        auto* r = reinterpret_cast<PRINTER_INFO_1W*>(rec);
        r->Flags = PRINTER_ENUM_ICON8;
        r->pDescription = k.Str(p.name + u"," + p.driver + u"," + p.location);
        r->pName = k.Str(p.name);
        r->pComment = k.Str(p.comment);
        break;
    }
    case 2: {
        // As the spooler answers: the caller's own default DEVMODE where he stored one (level 9),
        // else the printer's (level 8).
        auto* r = reinterpret_cast<PRINTER_INFO_2W*>(rec);
        const std::optional<std::string>& dm = v.userDevMode ? v.userDevMode : p.devmode;
        r->pDevMode = dm ? static_cast<LPDEVMODEW>(k.Bytes(*dm)) : nullptr;
        r->pServerName = nullptr;
        r->pPrinterName = k.Str(p.name);
        r->pShareName = k.Str(p.share);
        r->pPortName = k.Str(p.port);
        r->pDriverName = k.Str(p.driver);
        r->pComment = k.Str(p.comment);
        r->pLocation = k.Str(p.location);
        r->pSepFile = k.Str(p.sepFile);
        r->pPrintProcessor = k.Str(p.printProcessor);
        r->pDatatype = k.Str(p.datatype);
        r->pParameters = k.Str(p.parameters);
        r->pSecurityDescriptor = nullptr;
        r->Attributes = v.attributes;
        r->Priority = p.priority;
        r->DefaultPriority = p.defaultPriority;
        r->StartTime = p.startTime;
        r->UntilTime = p.untilTime;
        r->Status = p.status;
        r->cJobs = v.jobs;
        r->AveragePPM = 0;
        break;
    }
    case 4: {
        auto* r = reinterpret_cast<PRINTER_INFO_4W*>(rec);
        r->pPrinterName = k.Str(p.name);
        r->pServerName = nullptr;
        r->Attributes = v.attributes;
        break;
    }
    case 5: {
        auto* r = reinterpret_cast<PRINTER_INFO_5W*>(rec);
        r->pPrinterName = k.Str(p.name);
        r->pPortName = k.Str(p.port);
        r->Attributes = v.attributes;
        r->DeviceNotSelectedTimeout = 15000;
        r->TransmissionRetryTimeout = 45000;
        break;
    }
    case 7: {
        auto* r = reinterpret_cast<PRINTER_INFO_7W*>(rec);
        r->pszObjectGUID = p.guid ? k.Str(*p.guid) : nullptr;
        r->dwAction = p.guid ? DSPRINT_PUBLISH : DSPRINT_UNPUBLISH;
        break;
    }
    case 8:
        reinterpret_cast<PRINTER_INFO_8W*>(rec)->pDevMode =
            p.devmode ? static_cast<LPDEVMODEW>(k.Bytes(*p.devmode)) : nullptr;
        break;
    case 9:
        reinterpret_cast<PRINTER_INFO_9W*>(rec)->pDevMode =
            v.userDevMode ? static_cast<LPDEVMODEW>(k.Bytes(*v.userDevMode)) : nullptr;
        break;
    default:
        break;
    }
}

void CheckPrinterFields(const PRINTER_INFO_2W& info)
{
    std::u16string port = Opt(info.pPortName);
    if (port.empty() || !FindPort(port)) {
        Fail(ERROR_UNKNOWN_PORT);
    }
    std::u16string driver = Opt(info.pDriverName);
    if (driver.empty() || !FindDriver(driver)) {
        Fail(ERROR_UNKNOWN_PRINTER_DRIVER);
    }
    std::u16string proc = Opt(info.pPrintProcessor);
    if (!proc.empty() && Fold(proc) != Fold(kPrintProcessor)) {
        Fail(ERROR_UNKNOWN_PRINTPROCESSOR);
    }
    std::u16string datatype = Opt(info.pDatatype);
    if (!datatype.empty() && !IsKnownDatatype(datatype)) {
        Fail(ERROR_INVALID_DATATYPE);
    }
}

// Attributes a caller may set (the rest are the spooler's to report).
DWORD StoredAttributes(DWORD a)
{
    return a & ~static_cast<DWORD>(PRINTER_ATTRIBUTE_DEFAULT | PRINTER_ATTRIBUTE_NETWORK | PRINTER_ATTRIBUTE_LOCAL |
                                   PRINTER_ATTRIBUTE_PUBLISHED);
}

ACCESS_MASK MapPrinterGeneric(ACCESS_MASK a, bool admin)
{
    if (a & MAXIMUM_ALLOWED) {
        return admin ? PRINTER_ALL_ACCESS : PRINTER_READ;
    }
    ACCESS_MASK out = a & ~(GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL);
    if (a & (GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE)) {
        out |= PRINTER_READ;
    }
    if (a & GENERIC_ALL) {
        out |= PRINTER_ALL_ACCESS;
    }
    return out ? out : PRINTER_ACCESS_USE;
}

void RequireAdminister(const PrinterHandle& h)
{
    if (!(h.access & PRINTER_ACCESS_ADMINISTER)) {
        Fail(ERROR_ACCESS_DENIED);
    }
}

std::u16string StripServer(const std::u16string& name)
{
    if (name.size() > 2 && name[0] == u'\\' && name[1] == u'\\') {
        size_t slash = name.find(u'\\', 2);
        if (slash == std::u16string::npos || Fold(name.substr(2, slash - 2)) != MachineName()) {
            Fail(ERROR_INVALID_PRINTER_NAME);
        }
        return name.substr(slash + 1);
    }
    return name;
}

}  // namespace

// ---- handles

PrinterHandle& HandleOf(HANDLE h)
{
    HandleTable& t = Handles();
    std::lock_guard<std::mutex> g(t.lock);
    std::unique_ptr<PrinterHandle>* handle = t.handles.Find(h);
    if (!handle) {
        Fail(ERROR_INVALID_HANDLE);
    }
    return **handle;
}

HANDLE NewPrinterHandle(std::unique_ptr<PrinterHandle> handle)
{
    HandleTable& t = Handles();
    std::lock_guard<std::mutex> g(t.lock);
    return t.handles.Add(std::move(handle));
}

bool RemovePrinterHandle(HANDLE h)
{
    HandleTable& t = Handles();
    std::lock_guard<std::mutex> g(t.lock);
    return t.handles.Erase(h);
}

PrinterHandle* HandleOfJob(DWORD jobId)
{
    HandleTable& t = Handles();
    std::lock_guard<std::mutex> g(t.lock);
    for (auto& [v, h] : t.handles) {
        if (h->job && h->job->id == jobId) {
            return h.get();
        }
    }
    return nullptr;
}

void ForgetPrinterHandles()
{
    HandleTable& t = Handles();
    std::lock_guard<std::mutex> g(t.lock);
    for (auto& [v, h] : t.handles) {
        if (h->job) {
            AbortActiveJob(*h);
        }
    }
    t.handles.Clear();
}

namespace {
// Runs make, which gives the record of a new printer handle, inside a transaction; the new handle,
// or null with the failure's code as the last error.
template <class F>
HANDLE RunNewHandle(bool write, F&& make)
{
    HANDLE out = nullptr;
    DWORD err = Run(write, [&] { out = NewPrinterHandle(make()); });
    if (err != ERROR_SUCCESS) {
        SetLastError(err);
        return nullptr;
    }
    return out;
}
}  // namespace

// ---- rows

std::optional<PrinterRow> LoadPrinter(int64_t id)
{
    static const std::string sql = std::string(kPrinterColumns) + "WHERE id = ?";
    Stmt s(sql.c_str());
    s.Bind(1, id);
    return s.Row() ? std::optional<PrinterRow>(ReadPrinterRow(s)) : std::nullopt;
}

std::optional<PrinterRow> FindPrinter(const std::u16string& name)
{
    static const std::string sql = std::string(kPrinterColumns) + "WHERE fold = ?";
    Stmt s(sql.c_str());
    s.Bind(1, Fold(name));
    return s.Row() ? std::optional<PrinterRow>(ReadPrinterRow(s)) : std::nullopt;
}

std::optional<int64_t> FindPrinterId(const std::u16string& name)
{
    Stmt s("SELECT id FROM printers WHERE fold = ?");
    s.Bind(1, Fold(name));
    return s.Row() ? std::optional<int64_t>(s.Int(0)) : std::nullopt;
}

std::vector<PrinterRow> AllPrinters()
{
    // The ids first, then each row through LoadPrinter's statement, which a process prepares
    // anyway: one statement of all the columns fewer to prepare.
    std::vector<int64_t> ids;
    {
        Stmt s("SELECT id FROM printers ORDER BY id");
        while (s.Row()) {
            ids.push_back(s.Int(0));
        }
    }
    std::vector<PrinterRow> out;
    out.reserve(ids.size());
    for (int64_t id : ids) {
        if (auto p = LoadPrinter(id)) {
            out.push_back(std::move(*p));
        }
    }
    return out;
}

int64_t FirstPrinterId()
{
    Stmt s("SELECT id FROM printers ORDER BY id LIMIT 1");
    return s.Row() ? s.Int(0) : 0;
}

PrinterRow PrinterOf(HANDLE h, PrinterHandle** handle)
{
    PrinterHandle& ph = HandleOf(h);
    if (ph.kind != HandleKind::Printer) {
        Fail(ERROR_INVALID_HANDLE);
    }
    auto p = LoadPrinter(ph.printer);
    if (!p) {
        Fail(ERROR_PRINTER_DELETED);
    }
    if (handle) {
        *handle = &ph;
    }
    return std::move(*p);
}

namespace {

// Steps `s`, a statement of one row of `printers` whose one parameter is the id, to the row of the
// printer of a printer handle, failing as PrinterOf does.
void StepToPrinterRow(HANDLE h, Stmt& s)
{
    PrinterHandle& ph = HandleOf(h);
    if (ph.kind != HandleKind::Printer) {
        Fail(ERROR_INVALID_HANDLE);
    }
    s.Bind(1, ph.printer);
    if (!s.Row()) {
        Fail(ERROR_PRINTER_DELETED);
    }
}

}  // namespace

PrinterNames PrinterNamesOf(HANDLE h)
{
    Stmt s("SELECT name, driver FROM printers WHERE id = ?");
    StepToPrinterRow(h, s);
    PrinterNames n;
    s.Columns(n.name, n.driver);
    return n;
}

int64_t PrinterKeyOf(HANDLE h)
{
    Stmt s("SELECT key FROM printers WHERE id = ?");
    StepToPrinterRow(h, s);
    return s.Int(0);
}

int64_t PrinterDataKey(const PrinterRow& p)
{
    int64_t key = p.key;
    if (!KeyExists(key)) {
        // Someone deleted the printer's registry key: it is made again, empty.
        auto path = SplitKeyPath(kPrintersKeyPath);
        path.push_back(p.name);
        key = CreateKey(kMachineRoot, path);
        Stmt s("UPDATE printers SET key = ? WHERE id = ?");
        s.Bind(1, key).Bind(2, p.id).Run();
    }
    return CreateKey(key, {u"PrinterDriverData"});
}

bool IsValidPrinterName(const std::u16string& name)
{
    return !name.empty() && name.size() <= kMaxPrinterName && IsValidUtf16(name) &&
           name.find_first_of(u"\\,") == std::u16string::npos && name.find_first_not_of(u' ') != std::u16string::npos;
}

int64_t InsertPrinter(const PRINTER_INFO_2W& info)
{
    std::u16string name = Opt(info.pPrinterName);
    if (!IsValidPrinterName(name)) {
        Fail(ERROR_INVALID_PRINTER_NAME);
    }
    if (FindPrinter(name)) {
        Fail(ERROR_PRINTER_ALREADY_EXISTS);
    }
    CheckPrinterFields(info);
    auto devmode = DevModeArg(info.pDevMode);
    std::u16string proc = Opt(info.pPrintProcessor);
    std::u16string datatype = Opt(info.pDatatype);
    auto keyPath = SplitKeyPath(kPrintersKeyPath);
    keyPath.push_back(name);
    int64_t key = CreateKey(kMachineRoot, keyPath);
    CreateKey(key, {u"PrinterDriverData"});
    Stmt s("INSERT INTO printers(fold, name, share_name, port, driver, comment, location, sep_file, print_processor, "
           "datatype, parameters, attributes, priority, default_priority, start_time, until_time, status, devmode, "
           "guid, key) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, NULL, ?)");
    s.Bind(1, Fold(name)).Bind(2, name).Bind(3, Opt(info.pShareName)).Bind(4, FindPort(Opt(info.pPortName))->name);
    s.Bind(5, FindDriver(Opt(info.pDriverName))->name).Bind(6, Opt(info.pComment)).Bind(7, Opt(info.pLocation));
    s.Bind(8, Opt(info.pSepFile)).Bind(9, proc.empty() ? std::u16string(kPrintProcessor) : proc);
    s.Bind(10, datatype.empty() ? std::u16string(u"RAW") : datatype).Bind(11, Opt(info.pParameters));
    s.Bind(12, StoredAttributes(info.Attributes)).Bind(13, info.Priority ? info.Priority : 1);
    s.Bind(14, info.DefaultPriority).Bind(15, info.StartTime).Bind(16, info.UntilTime);
    if (devmode) {
        s.BindBlob(17, devmode->data(), devmode->size());
    } else {
        s.BindNull(17);
    }
    s.Bind(18, key).Run();
    int64_t id = LastInsertId();
    if (DefaultPrinterId() == 0) {
        SetDefaultPrinterId(id);
    }
    return id;
}

int64_t DefaultPrinterId()
{
    Stmt s("SELECT p.id FROM meta m JOIN printers p ON p.id = m.value WHERE m.key = 'default_printer'");
    return s.Row() ? s.Int(0) : 0;
}

void SetDefaultPrinterId(int64_t id)
{
    Stmt s("INSERT INTO meta(key, value) VALUES('default_printer', ?) "
           "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    s.Bind(1, id).Run();
}

// ---- buffers and DEVMODEs

LPWSTR Packer::Str(const std::u16string& s)
{
    used_ = (used_ + 1) & ~size_t(1);
    LPWSTR at = base_ ? reinterpret_cast<LPWSTR>(base_ + used_) : nullptr;
    if (at) {
        std::memcpy(at, s.c_str(), (s.size() + 1) * sizeof(WCHAR));
    }
    used_ += (s.size() + 1) * sizeof(WCHAR);
    return at;
}

LPWSTR Packer::MultiStr(const std::vector<std::u16string>& list)
{
    std::u16string all;
    for (const auto& s : list) {
        all += s;
        all += u'\0';
    }
    if (list.empty()) {
        all += u'\0';
    }
    return Str(all);
}

void* Packer::Bytes(const std::string& b)
{
    used_ = (used_ + 7) & ~size_t(7);
    void* at = base_ ? base_ + used_ : nullptr;
    if (at && !b.empty()) {
        std::memcpy(at, b.data(), b.size());
    }
    used_ += b.size();
    return at;
}

size_t DevModeSize(const void* dm)
{
    if (!dm) {
        return 0;
    }
    WORD size = 0, extra = 0;
    std::memcpy(&size, static_cast<const BYTE*>(dm) + 68, 2);
    std::memcpy(&extra, static_cast<const BYTE*>(dm) + 70, 2);
    return size >= 72 ? size_t(size) + extra : 0;
}

std::optional<std::string> StoredDevMode(std::optional<std::string> blob, const std::u16string& owner)
{
    if (!blob || (blob->size() >= 72 && DevModeSize(blob->data()) == blob->size())) {
        return blob;
    }
    std::string reason = std::to_string(blob->size()) + " bytes";
    if (blob->size() >= 72) {
        WORD size = 0, extra = 0;
        std::memcpy(&size, blob->data() + 68, 2);
        std::memcpy(&extra, blob->data() + 70, 2);
        reason += ", its header says " + std::to_string(size) + " + " + std::to_string(extra);
    }
    zplat::Log("the stored DEVMODE of " + zplat::Utf16ToUtf8(owner) + " in " + StateFolder() +
               "/zuntar.db is damaged (" + reason + "); it reads as none");
    return std::nullopt;
}

std::string StateSubfolder(const char* name)
{
    std::string dir = StateFolder() + "/" + name;
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        const int error = errno;
        FailBecause(zplat::ErrnoToWin(error), "cannot make the folder " + dir + ": " + std::strerror(error));
    }
    return dir;
}

std::string PosixPath(const std::u16string& windowsPath)
{
    auto p = zplat::ToPosix(windowsPath);
    if (!p) {
        Fail(ERROR_INVALID_NAME);
    }
    return *p;
}

}  // namespace zstore

using namespace zstore;

BOOL OpenPrinterW(LPWSTR pPrinterName, LPHANDLE phPrinter, LPPRINTER_DEFAULTSW pDefault)
{
    if (!phPrinter) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *phPrinter = nullptr;
    HANDLE out = RunNewHandle(false, [&] {
        auto h = std::make_unique<PrinterHandle>();
        User user = EffectiveUser();
        ACCESS_MASK asked = pDefault ? pDefault->DesiredAccess : 0;
        std::u16string name = StripServer(WideArg(pPrinterName, 1024));
        if (name.empty() || name[0] == u',') {
            // The print server, or a port monitor's configuration.
            if ((asked & (SERVER_ACCESS_ADMINISTER | MAXIMUM_ALLOWED | GENERIC_ALL)) && !user.admin) {
                Fail(ERROR_ACCESS_DENIED);
            }
            h->access = asked ? asked : SERVER_ACCESS_ENUMERATE;
            if (!name.empty()) {
                static const std::u16string kPort = u",XcvPort ", kMonitor = u",XcvMonitor ";
                if (name.compare(0, kPort.size(), kPort) == 0) {
                    h->kind = HandleKind::XcvPort;
                    h->target = name.substr(kPort.size());
                    if (!FindPort(h->target)) {
                        Fail(ERROR_UNKNOWN_PORT);
                    }
                } else if (name.compare(0, kMonitor.size(), kMonitor) == 0) {
                    h->kind = HandleKind::XcvMonitor;
                    h->target = name.substr(kMonitor.size());
                    if (Fold(h->target) != Fold(ZPLAT_MONITOR_LOCAL) && Fold(h->target) != Fold(ZPLAT_MONITOR_TCPIP)) {
                        Fail(ERROR_INVALID_PRINTER_NAME);
                    }
                } else {
                    Fail(ERROR_INVALID_PRINTER_NAME);
                }
            } else {
                h->kind = HandleKind::Server;
            }
        } else {
            auto id = FindPrinterId(name);
            if (!id) {
                Fail(ERROR_INVALID_PRINTER_NAME);
            }
            ACCESS_MASK access = MapPrinterGeneric(asked, user.admin);
            if ((access & kAdminRights) && !user.admin) {
                Fail(ERROR_ACCESS_DENIED);
            }
            h->kind = HandleKind::Printer;
            h->printer = *id;
            h->access = access | PRINTER_ACCESS_USE;
            if (pDefault && pDefault->pDatatype) {
                h->datatype = WideArg(pDefault->pDatatype, 256);
                if (!IsKnownDatatype(h->datatype)) {
                    Fail(ERROR_INVALID_DATATYPE);
                }
            }
            if (pDefault && pDefault->pDevMode) {
                h->devmode = *DevModeArg(pDefault->pDevMode);
            }
        }
        return h;
    });
    if (!out) {
        return FALSE;
    }
    *phPrinter = out;
    return TRUE;
}

BOOL ClosePrinter(HANDLE hPrinter)
{
    // A job still open is thrown away; the handle goes even when the database cannot say so. The
    // write lock is taken only for a job, so that closing a handle that only read never waits.
    bool openJob = false;
    DWORD err = Run(false, [&] { openJob = HandleOf(hPrinter).job != nullptr; });
    if (err == ERROR_SUCCESS && openJob) {
        err = Run(true, [&] {
            PrinterHandle& h = HandleOf(hPrinter);
            if (h.job) {
                FinishJobRow(h.job->id, JOB_STATUS_DELETED, h.job->bytes, h.job->pages, std::string());
            }
        });
    }
    if (err == ERROR_INVALID_HANDLE) {
        SetLastError(err);
        return FALSE;
    }
    try {
        AbortActiveJob(HandleOf(hPrinter));
    } catch (const Failure&) {}
    if (!RemovePrinterHandle(hPrinter)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded)
{
    size_t fixed = RecordSize(Level);
    if (!ValidBufferArgs(pPrinter, cbBuf, pcbNeeded) || !KnownLevel(fixed != 0)) {
        return FALSE;
    }
    PrinterView view;
    if (!RunBool(false, [&] { view = ViewOf(PrinterOf(hPrinter), Level); })) {
        return FALSE;
    }
    return PackInto(pPrinter, cbBuf, pcbNeeded, fixed, [&](Packer& k, BYTE* rec) { FillRecord(k, rec, Level, view); });
}

namespace {
struct DirectoryAction {
    DWORD action;
    std::u16string printer;
};
struct DirectoryRecord {
    std::mutex lock;
    std::vector<DirectoryAction> actions;
};
DirectoryRecord& Directory()
{
    static DirectoryRecord r;
    return r;
}
void RecordDirectoryAction(DWORD action, const std::u16string& printer)
{
    DirectoryRecord& r = Directory();
    std::lock_guard<std::mutex> g(r.lock);
    r.actions.push_back({action, printer});
}
}  // namespace

WINBASEAPI DWORD ZPlat_DirectoryActionCount()
{
    DirectoryRecord& r = Directory();
    std::lock_guard<std::mutex> g(r.lock);
    return static_cast<DWORD>(r.actions.size());
}

WINBASEAPI BOOL ZPlat_GetDirectoryAction(DWORD index, DWORD* action, LPWSTR printerName, DWORD cchName)
{
    DirectoryRecord& r = Directory();
    std::lock_guard<std::mutex> g(r.lock);
    if (index >= r.actions.size()) {
        return FALSE;
    }
    const DirectoryAction& a = r.actions[index];
    if (action) {
        *action = a.action;
    }
    if (printerName && cchName) {
        const size_t n = std::min<size_t>(a.printer.size(), cchName - 1);
        std::copy_n(a.printer.begin(), n, printerName);
        printerName[n] = 0;
    }
    return TRUE;
}

WINBASEAPI void ZPlat_ClearDirectoryActions()
{
    DirectoryRecord& r = Directory();
    std::lock_guard<std::mutex> g(r.lock);
    r.actions.clear();
}

namespace {
// ZPlat_FailNextSetPrinter: the level whose next SetPrinterW fails, and with what.
struct SetPrinterFailure {
    std::mutex lock;
    DWORD level = 0;
    DWORD error = ERROR_SUCCESS;
};
SetPrinterFailure& SetFailure()
{
    static SetPrinterFailure f;
    return f;
}
// The failure set for a call of `level`, taken (once); ERROR_SUCCESS when none is set.
DWORD TakeSetPrinterFailure(DWORD level)
{
    SetPrinterFailure& f = SetFailure();
    std::lock_guard<std::mutex> g(f.lock);
    if (f.error == ERROR_SUCCESS || f.level != level) {
        return ERROR_SUCCESS;
    }
    const DWORD err = f.error;
    f.error = ERROR_SUCCESS;
    return err;
}
}  // namespace

WINBASEAPI void ZPlat_FailNextSetPrinter(DWORD level, DWORD error)
{
    SetPrinterFailure& f = SetFailure();
    std::lock_guard<std::mutex> g(f.lock);
    f.level = level;
    f.error = error;
}

BOOL SetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD Command)
{
    return RunBool(true, [&] {
        PrinterHandle* h = nullptr;
        PrinterRow p = PrinterOf(hPrinter, &h);
        if (Level != 9) {
            RequireAdminister(*h);
        }
        if (Level != 0 && !pPrinter) {
            Fail(ERROR_INVALID_PARAMETER);
        }
        if (const DWORD injected = TakeSetPrinterFailure(Level)) {
            Fail(injected);
        }
        switch (Level) {
        case 0:
            break;
        case 2: {
            const auto& info = *reinterpret_cast<const PRINTER_INFO_2W*>(pPrinter);
            CheckPrinterFields(info);
            std::u16string name = Opt(info.pPrinterName);
            if (!IsValidPrinterName(name)) {
                Fail(ERROR_INVALID_PRINTER_NAME);
            }
            auto other = FindPrinter(name);
            if (other && other->id != p.id) {
                Fail(ERROR_PRINTER_ALREADY_EXISTS);
            }
            auto devmode = DevModeArg(info.pDevMode);
            if (name != p.name) {
                RenameKey(p.key, name);
            }
            std::u16string proc = Opt(info.pPrintProcessor);
            std::u16string datatype = Opt(info.pDatatype);
            Stmt s("UPDATE printers SET fold = ?, name = ?, share_name = ?, port = ?, driver = ?, comment = ?, "
                   "location = ?, sep_file = ?, print_processor = ?, datatype = ?, parameters = ?, attributes = ?, "
                   "priority = ?, default_priority = ?, start_time = ?, until_time = ? WHERE id = ?");
            s.Bind(1, Fold(name)).Bind(2, name).Bind(3, Opt(info.pShareName));
            s.Bind(4, FindPort(Opt(info.pPortName))->name).Bind(5, FindDriver(Opt(info.pDriverName))->name);
            s.Bind(6, Opt(info.pComment)).Bind(7, Opt(info.pLocation)).Bind(8, Opt(info.pSepFile));
            s.Bind(9, proc.empty() ? p.printProcessor : proc).Bind(10, datatype.empty() ? p.datatype : datatype);
            s.Bind(11, Opt(info.pParameters)).Bind(12, StoredAttributes(info.Attributes));
            s.Bind(13, info.Priority ? info.Priority : 1).Bind(14, info.DefaultPriority);
            s.Bind(15, info.StartTime).Bind(16, info.UntilTime).Bind(17, p.id).Run();
            if (devmode) {
                Stmt d("UPDATE printers SET devmode = ? WHERE id = ?");
                d.BindBlob(1, devmode->data(), devmode->size()).Bind(2, p.id).Run();
            }
            break;
        }
        case 7: {
            DWORD action = reinterpret_cast<const PRINTER_INFO_7W*>(pPrinter)->dwAction;
            Stmt s("UPDATE printers SET guid = ? WHERE id = ?");
            if (action == DSPRINT_PUBLISH || action == DSPRINT_REPUBLISH) {
                GUID g{};
                CoCreateGuid(&g);
                char text[48];
                snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2,
                         g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
                         g.Data4[7]);
                s.Bind(1, zplat::Utf8ToUtf16(text)).Bind(2, p.id).Run();
            } else if (action == DSPRINT_UNPUBLISH) {
                s.BindNull(1).Bind(2, p.id).Run();
            } else if (action != DSPRINT_UPDATE) {
                Fail(ERROR_INVALID_PARAMETER);
            }
            RecordDirectoryAction(action, p.name);
            break;
        }
        case 8: {
            auto devmode = DevModeArg(reinterpret_cast<const PRINTER_INFO_8W*>(pPrinter)->pDevMode);
            Stmt s("UPDATE printers SET devmode = ? WHERE id = ?");
            if (devmode) {
                s.BindBlob(1, devmode->data(), devmode->size());
            } else {
                s.BindNull(1);
            }
            s.Bind(2, p.id).Run();
            break;
        }
        case 9: {
            auto devmode = DevModeArg(reinterpret_cast<const PRINTER_INFO_9W*>(pPrinter)->pDevMode);
            std::u16string sid = EffectiveUser().sid;
            if (devmode) {
                Stmt s("INSERT INTO user_devmodes(printer, sid, devmode) VALUES(?, ?, ?) "
                       "ON CONFLICT(printer, sid) DO UPDATE SET devmode = excluded.devmode");
                s.Bind(1, p.id).Bind(2, sid).BindBlob(3, devmode->data(), devmode->size()).Run();
            } else {
                Stmt s("DELETE FROM user_devmodes WHERE printer = ? AND sid = ?");
                s.Bind(1, p.id).Bind(2, sid).Run();
            }
            break;
        }
        default:
            Fail(ERROR_INVALID_LEVEL);
        }
        if (Command != 0 || Level == 0) {
            if (Level == 9) {
                Fail(ERROR_INVALID_PARAMETER);
            }
            static constexpr StatusCommand kCommands[] = {
                {PRINTER_CONTROL_PAUSE, PRINTER_STATUS_PAUSED, 0},
                {PRINTER_CONTROL_RESUME, 0, PRINTER_STATUS_PAUSED},
            };
            DWORD status = p.status;
            if (Command == PRINTER_CONTROL_PURGE) {
                Stmt s("UPDATE jobs SET status = ? WHERE printer = ? AND (status & ?) != 0");
                s.Bind(1, JOB_STATUS_DELETED).Bind(2, p.id).Bind(3, JOB_STATUS_SPOOLING).Run();
            } else if (Command == PRINTER_CONTROL_SET_STATUS) {
                if (!pPrinter) {
                    Fail(ERROR_INVALID_PARAMETER);
                }
                std::memcpy(&status, pPrinter, sizeof status);
            } else if (!ApplyStatusCommand(kCommands, Command, status)) {
                Fail(ERROR_INVALID_PRINTER_COMMAND);
            }
            Stmt s("UPDATE printers SET status = ? WHERE id = ?");
            s.Bind(1, status).Bind(2, p.id).Run();
        }
    });
}

HANDLE AddPrinterW(LPWSTR pName, DWORD Level, LPBYTE pPrinter)
{
    if (!KnownLevel(Level == 2) || !ValidArgs(pPrinter != nullptr)) {
        return nullptr;
    }
    HANDLE added = RunNewHandle(true, [&] {
        std::u16string server = StripServer(WideArg(pName, 256) + (pName && *pName ? u"\\" : u""));
        if (!server.empty()) {
            Fail(ERROR_INVALID_NAME);
        }
        if (!EffectiveUser().admin) {
            Fail(ERROR_ACCESS_DENIED);
        }
        auto h = std::make_unique<PrinterHandle>();
        h->kind = HandleKind::Printer;
        h->printer = InsertPrinter(*reinterpret_cast<const PRINTER_INFO_2W*>(pPrinter));
        h->access = PRINTER_ALL_ACCESS;
        return h;
    });
    if (added) {
        // As the spooler does once for a new printer: the driver writes its per-printer defaults, and
        // its default DEVMODE becomes the printer's.
        SetUpNewPrinter(added);
        SetLastError(ERROR_SUCCESS);
    }
    return added;
}

BOOL DeletePrinter(HANDLE hPrinter)
{
    return RunBool(true, [&] {
        PrinterHandle* h = nullptr;
        PrinterRow p = PrinterOf(hPrinter, &h);
        if (!(h->access & (PRINTER_ACCESS_ADMINISTER | DELETE))) {
            Fail(ERROR_ACCESS_DENIED);
        }
        bool wasDefault = DefaultPrinterId() == p.id;
        DeleteKeyTree(p.key);
        Stmt d("DELETE FROM printers WHERE id = ?");
        d.Bind(1, p.id).Run();
        Stmt u("DELETE FROM user_devmodes WHERE printer = ?");
        u.Bind(1, p.id).Run();
        // Its jobs go with it, finished or not, with their files in "jobs/" (a job still spooling
        // in a running process finds its row gone and ends as cancelled).
        std::vector<int64_t> jobs;
        {
            Stmt j("SELECT id FROM jobs WHERE printer = ?");
            j.Bind(1, p.id);
            while (j.Row()) {
                jobs.push_back(j.Int(0));
            }
        }
        for (int64_t id : jobs) {
            RemoveJobFiles(id);
        }
        Stmt j("DELETE FROM jobs WHERE printer = ?");
        j.Bind(1, p.id).Run();
        if (wasDefault) {
            SetDefaultPrinterId(FirstPrinterId());
        }
    });
}

BOOL EnumPrintersW(DWORD Flags, LPWSTR Name, DWORD Level, LPBYTE pPrinterEnum, DWORD cbBuf, LPDWORD pcbNeeded,
                   LPDWORD pcReturned)
{
    if (!ValidBufferArgs(pPrinterEnum, cbBuf, pcbNeeded, pcReturned != nullptr)) {
        return FALSE;
    }
    *pcReturned = 0;
    if (!KnownLevel(Level == 1 || Level == 2 || Level == 4)) {
        return FALSE;
    }
    std::vector<PrinterView> views;
    DWORD err = Run(false, [&] {
        if (Name && *Name && !StripServer(WideArg(Name, 256) + u"\\").empty()) {
            Fail(ERROR_INVALID_NAME);
        }
        int64_t def = DefaultPrinterId();
        for (const PrinterRow& p : AllPrinters()) {
            if ((Flags & (PRINTER_ENUM_LOCAL | PRINTER_ENUM_NAME)) || ((Flags & PRINTER_ENUM_DEFAULT) && p.id == def)) {
                views.push_back(ViewOf(p, Level));
            }
        }
    });
    if (err != ERROR_SUCCESS) {
        SetLastError(err);
        return FALSE;
    }
    return PackArray(pPrinterEnum, cbBuf, pcbNeeded, pcReturned, views.size(), RecordSize(Level),
                     [&](Packer& k, BYTE* rec, size_t i) { FillRecord(k, rec, Level, views[i]); });
}

BOOL GetDefaultPrinterW(LPWSTR pszBuffer, LPDWORD pcchBuffer)
{
    if (!pcchBuffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::u16string name;
    DWORD err = Run(false, [&] {
        int64_t id = DefaultPrinterId();
        auto p = id ? LoadPrinter(id) : std::nullopt;
        if (!p) {
            Fail(ERROR_FILE_NOT_FOUND);
        }
        name = p->name;
    });
    if (err != ERROR_SUCCESS) {
        SetLastError(err);
        return FALSE;
    }
    return CopyToCaller(name, pszBuffer, pcchBuffer);
}

BOOL SetDefaultPrinterW(LPCWSTR pszPrinter)
{
    return RunBool(true, [&] {
        auto p = FindPrinter(WideArg(pszPrinter, 1024));
        if (!p) {
            Fail(ERROR_INVALID_PRINTER_NAME);
        }
        SetDefaultPrinterId(p->id);
    });
}
