// Jobs: StartDocPrinterW .. EndDocPrinter spool the bytes to a file of the state folder
// ("jobs/<id>.spl"); at the end they go to the job's target in one piece, through the writer of
// every output file (tools/outfile): a temporary file in the target's folder, then renamed over it,
// so a port file is never left half-written, and only over the user's own regular file (or a new
// one) in a folder nobody else can write, never through a link; a port file only while it is empty
// or holds a job. On the target's file system the spool file itself is that temporary file (moved
// there, not copied), so that a job takes its size on the disk once beside the old target. A target
// that refuses the bytes leaves them in the job's own file, "jobs/<id>.prn", as a job without a
// target does.
//
// A job records the process that spools it (leftovers.cpp), so that a later process removes it
// when that process ended without finishing it, and the temporary file of its delivery to its target
// with it (CopyTemporary). Finished jobs keep no DEVMODE, and only the newest of them are kept:
// the last "JobHistory" to finish (a REG_DWORD of the spooler's key, default kDefaultJobHistory,
// at least 1), the older ones going with their files in "jobs/".
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "outfile/output_file.h"
#include "store/spooler_core.h"

namespace zstore {
namespace {

constexpr DWORD kMaxPriority = 99;
constexpr DWORD kDefaultJobHistory = 100;
constexpr char16_t kSpoolerKeyPath[] = u"System\\CurrentControlSet\\Control\\Print";
constexpr char16_t kJobHistoryValue[] = u"JobHistory";

DWORD Errno() { return zplat::ErrnoToWin(errno); }

// A driver hands its output in pieces of a few hundred bytes; they are gathered up to this many
// before they go into the spool file, one write for many calls.
constexpr size_t kSpoolWriteBytes = 64 << 10;

// Writes bytes into the spool file. ERROR_SUCCESS, else the error.
DWORD WriteSpool(int fd, const char* p, size_t left)
{
    while (left) {
        const ssize_t w = write(fd, p, left);
        if (w < 0 && errno == EINTR) {
            continue;
        }
        if (w <= 0) {
            return w < 0 ? Errno() : ERROR_DISK_FULL;
        }
        p += w;
        left -= static_cast<size_t>(w);
    }
    return ERROR_SUCCESS;
}

// Writes the bytes the job holds back into its spool file.
DWORD FlushSpool(ActiveJob& job)
{
    const DWORD err = WriteSpool(job.fd, job.waiting.data(), job.waiting.size());
    job.waiting.clear();
    return err;
}

// Makes the spool file the job's own file, "jobs/<id>.prn", synced first so that a finished job
// keeps its bytes through a crash. Its path, else empty with the error in `result`.
std::string KeepSpoolFile(ActiveJob& job, DWORD& result)
{
    if (fsync(job.fd) != 0) {
        result = Errno();
        return {};
    }
    std::string file = StateSubfolder("jobs") + "/" + std::to_string(job.id) + ".prn";
    if (rename(job.spoolPath.c_str(), file.c_str()) != 0) {
        result = Errno();
        return {};
    }
    return file;
}

// The temporary file of a job's delivery to its target (the spool file moved there, or a copy),
// held in the state (a work path, leftovers.cpp) by a transaction of its own before the delivery
// starts. The delivery runs inside the job's transaction, which a process killed meanwhile never
// commits: the job is then removed as a job never finished, and the temporary file, which only the
// state knows by its whole name, as a work path of a process that has ended. The job's transaction
// releases it as it finishes the job.
struct CopyTemporary {
    std::string name;  // in the target's folder
    std::string held;  // the whole path held; empty when none is
    std::string why;   // why none could be chosen
};

CopyTemporary HoldCopyTemporary(const std::string& target)
{
    CopyTemporary t;
    const size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash ? slash : 1);
    char* absolute = realpath(folder.c_str(), nullptr);
    if (!absolute) {
        t.why = "cannot write " + target + ": cannot open its folder " + folder + ": " + std::strerror(errno);
        return t;
    }
    const std::string base = absolute;
    std::free(absolute);
    t.name = outfile::TemporaryName(target);
    if (t.name.empty()) {
        t.why = "cannot write " + target + ": no random name for the temporary file: " + std::strerror(errno);
        return t;
    }
    t.held = base + (base == "/" ? "" : "/") + t.name;
    HoldWorkPath(t.held);
    return t;
}

// For tests (ZUNTAR_TEST_DELIVERY_GATE names a descriptor): once a job's bytes stand under their
// temporary name beside the target, one byte is read from that descriptor before they are put in
// place, so that a test can stop a process half-way through a delivery.
void DeliveryGate()
{
    const char* gate = std::getenv("ZUNTAR_TEST_DELIVERY_GATE");
    if (gate && *gate) {
        char byte = 0;
        (void)!read(std::atoi(gate), &byte, 1);
    }
}

// Copies the job's bytes from its spool file (read through the job's own descriptor, never by
// name) into the writer's new file `out`. Empty when done; else why not.
std::string CopySpool(const ActiveJob& job, outfile::OutputFile& out)
{
    char buf[65536];
    for (off_t at = 0;;) {
        const ssize_t n = pread(job.fd, buf, sizeof buf, at);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return "cannot read the spool file " + job.spoolPath + ": " + std::strerror(errno);
        }
        if (n == 0) {
            return {};
        }
        if (std::string why = out.Write(buf, static_cast<size_t>(n)); !why.empty()) {
            return why;
        }
        at += n;
    }
}

// Puts the job's bytes in place of its target through the temporary name `temp` (held), whole: on
// the target's file system the spool file itself becomes the target (renamed to the temporary name,
// then put in place by the writer: synced, renamed over the target, the folder synced), so that the
// bytes are never copied and the disk holds the job once beside the old target; on another file
// system they are copied. A port file is checked again as at `printer add`: a file that now holds
// something other than a job is refused and left as it is. ERROR_SUCCESS (the spool file is gone:
// job.spoolPath empty), else the error, with what went wrong in `why` and the bytes still in the
// spool file at job.spoolPath (wherever it stands now).
DWORD Deliver(ActiveJob& job, const CopyTemporary& temp, std::string& why)
{
    const std::string& target = job.targetPath;
    std::string problem = outfile::TargetProblem(target, outfile::Ownership::User);
    if (problem.empty() && job.toPort) {
        problem = outfile::PortFileContentProblem(target);
    }
    if (!problem.empty()) {
        why = "cannot write " + target + ": " + problem;
        return ERROR_ACCESS_DENIED;
    }
    if (temp.held.empty()) {
        why = temp.why;
        return ERROR_WRITE_FAULT;
    }
    // Handed over when the spool file's name still stands for the file this job wrote, of one link.
    struct stat mine {};
    struct stat named {};
    if (fstat(job.fd, &mine) == 0 && lstat(job.spoolPath.c_str(), &named) == 0 && S_ISREG(named.st_mode) &&
        named.st_dev == mine.st_dev && named.st_ino == mine.st_ino && named.st_nlink == 1) {
        if (fsync(job.fd) != 0) {
            why = "cannot sync the spool file " + job.spoolPath + ": " + std::strerror(errno);
            return ERROR_WRITE_FAULT;
        }
        if (rename(job.spoolPath.c_str(), temp.held.c_str()) == 0) {
            job.spoolPath = temp.held;
            DeliveryGate();
            outfile::OutputFile out;
            why = out.Adopt(target, outfile::kPrivateMode, outfile::Ownership::User, {}, temp.name, true);
            if (why.empty()) {
                why = out.Commit();
            }
            if (!why.empty()) {
                return ERROR_WRITE_FAULT;
            }
            job.spoolPath.clear();
            return ERROR_SUCCESS;
        }
        if (errno != EXDEV) {
            why = "cannot write " + target + ": cannot move the spool file beside it: " + std::strerror(errno);
            return ERROR_WRITE_FAULT;
        }
    }
    outfile::OutputFile out;
    why = out.Open(target, outfile::kPrivateMode, outfile::Ownership::User, {}, temp.name);
    if (why.empty()) {
        DeliveryGate();
        why = CopySpool(job, out);
    }
    if (why.empty()) {
        why = out.Commit();
    }
    return why.empty() ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

// How many finished jobs are kept.
DWORD JobHistory()
{
    if (auto key = FindKey(kMachineRoot, SplitKeyPath(kSpoolerKeyPath))) {
        if (auto v = GetValue(*key, kJobHistoryValue); v && v->type == REG_DWORD && v->data.size() == sizeof(DWORD)) {
            DWORD n = 0;
            std::memcpy(&n, v->data.data(), sizeof n);
            return std::max<DWORD>(n, 1);
        }
    }
    return kDefaultJobHistory;
}

// Removes the jobs finished before the last JobHistory() ones, with their files in "jobs/"; the job
// `finished` just now stays.
void TrimJobHistory(DWORD finished)
{
    std::vector<int64_t> old;
    {
        Stmt s("SELECT id FROM jobs WHERE finished IS NOT NULL AND id != ? ORDER BY finished DESC, id DESC "
               "LIMIT -1 OFFSET ?");
        s.Bind(1, finished).Bind(2, JobHistory() - 1);
        while (s.Row()) {
            old.push_back(s.Int(0));
        }
    }
    for (int64_t id : old) {
        RemoveJobFiles(id);
        Stmt d("DELETE FROM jobs WHERE id = ?");
        d.Bind(1, id).Run();
    }
}

SYSTEMTIME ToSystemTime(int64_t fileTime)
{
    FILETIME ft{static_cast<DWORD>(fileTime), static_cast<DWORD>(static_cast<uint64_t>(fileTime) >> 32)};
    SYSTEMTIME st{};
    FileTimeToSystemTime(&ft, &st);
    return st;
}

struct JobRow {
    DWORD id = 0;
    int64_t printer = 0;
    std::u16string printerName, document, user, userSid, machine, datatype, file;
    DWORD status = 0, priority = 1, pages = 0, position = 0;
    uint64_t size = 0;
    int64_t submitted = 0;
    std::optional<std::string> devmode;
};

std::optional<JobRow> FindJob(DWORD id)
{
    Stmt s("SELECT id, printer, printer_name, document, user, user_sid, machine, datatype, status, priority, "
           "submitted, size, pages, file, devmode FROM jobs WHERE id = ?");
    s.Bind(1, id);
    if (!s.Row()) {
        return std::nullopt;
    }
    JobRow j;
    s.Columns(j.id, j.printer, j.printerName, j.document, j.user, j.userSid, j.machine, j.datatype, j.status,
              j.priority, j.submitted, j.size, j.pages, j.file, j.devmode);
    j.devmode = StoredDevMode(std::move(j.devmode), u"job " + zplat::Utf8ToUtf16(std::to_string(j.id)));
    if (j.status & JOB_STATUS_SPOOLING) {
        Stmt p("SELECT count(*) FROM jobs WHERE printer = ? AND id <= ? AND (status & ?) != 0");
        p.Bind(1, j.printer).Bind(2, j.id).Bind(3, JOB_STATUS_SPOOLING);
        j.position = p.Row() ? static_cast<DWORD>(p.Int(0)) : 0;
    }
    return j;
}

// The job of a printer, as a handle of that printer sees it.
JobRow JobOfPrinter(HANDLE h, DWORD id, PrinterHandle** handle = nullptr)
{
    PrinterRow p = PrinterOf(h, handle);
    auto j = FindJob(id);
    if (!j || j->printer != p.id) {
        Fail(ERROR_INVALID_PARAMETER);
    }
    // This process's own active job knows more than its row.
    if (PrinterHandle* active = HandleOfJob(id)) {
        j->size = active->job->bytes;
        j->pages = active->job->pages;
    }
    return *j;
}

ActiveJob& JobOf(PrinterHandle& h)
{
    if (!h.job) {
        Fail(ERROR_SPL_NO_STARTDOC);
    }
    return *h.job;
}

}  // namespace

void FinishJobRow(DWORD id, DWORD status, uint64_t size, DWORD pages, const std::string& file)
{
    Stmt s("UPDATE jobs SET status = ?, size = ?, pages = ?, file = ?, devmode = NULL, finished = ? WHERE id = ?");
    s.Bind(1, status).Bind(2, static_cast<int64_t>(size)).Bind(3, pages);
    if (file.empty()) {
        s.BindNull(4);
    } else {
        s.Bind(4, zplat::Utf8ToUtf16(file));
    }
    s.Bind(5, NowFileTime()).Bind(6, id).Run();
    TrimJobHistory(id);
}

void AbortActiveJob(PrinterHandle& h)
{
    if (!h.job) {
        return;
    }
    if (h.job->fd >= 0) {
        close(h.job->fd);
    }
    if (!h.job->spoolPath.empty()) {
        unlink(h.job->spoolPath.c_str());
    }
    h.job.reset();
}

}  // namespace zstore

using namespace zstore;

DWORD StartDocPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo)
{
    if (!KnownLevel(Level == 1) || !ValidArgs(pDocInfo != nullptr)) {
        return 0;
    }
    const auto& doc = *reinterpret_cast<const DOC_INFO_1W*>(pDocInfo);
    auto job = std::make_unique<ActiveJob>();
    PrinterHandle* handle = nullptr;
    DWORD err = Run(true, [&] {
        PrinterRow p = PrinterOf(hPrinter, &handle);
        if (handle->job) {
            Fail(ERROR_INVALID_PRINTER_STATE);
        }
        std::u16string datatype = WideArg(doc.pDatatype, 256);
        if (datatype.empty()) {
            datatype = handle->datatype.empty() ? p.datatype : handle->datatype;
        }
        if (Fold(datatype).rfind(u"RAW", 0) != 0 && Fold(datatype) != u"TEXT") {
            Fail(ERROR_INVALID_DATATYPE);
        }
        std::u16string output = WideArg(doc.pOutputFile);
        if (!output.empty()) {
            job->targetPath = PosixPath(output);
        } else if (auto port = FindPort(p.port); port && port->monitor == ZPLAT_MONITOR_LOCAL) {
            job->targetPath = PortFilePath(port->name);
            job->toPort = true;
        }
        User user = EffectiveUser();
        std::optional<std::string> devmode =
            !handle->devmode.empty() ? std::optional<std::string>(handle->devmode) : p.devmode;
        Stmt s("INSERT INTO jobs(printer, printer_name, document, user, user_sid, machine, datatype, status, "
               "priority, submitted, size, pages, file, devmode, owner) "
               "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, NULL, ?, ?)");
        s.Bind(1, p.id).Bind(2, p.name).Bind(3, WideArg(doc.pDocName)).Bind(4, user.name).Bind(5, user.sid);
        s.Bind(6, u"\\\\" + MachineName()).Bind(7, datatype).Bind(8, JOB_STATUS_SPOOLING);
        s.Bind(9, p.defaultPriority ? p.defaultPriority : 1).Bind(10, NowFileTime());
        if (devmode) {
            s.BindBlob(11, devmode->data(), devmode->size());
        } else {
            s.BindNull(11);
        }
        s.Bind(12, ThisProcessOwner()).Run();
        job->id = static_cast<DWORD>(LastInsertId());
        job->spoolPath = StateSubfolder("jobs") + "/" + std::to_string(job->id) + ".spl";
    });
    // The spool file is made once its job is recorded, so that a process killed at any point leaves
    // no spool file without a job (the next process removes the job, and its file with it).
    if (err == ERROR_SUCCESS) {
        // Readable too: a delivery to another file system copies the bytes from this descriptor.
        job->fd = outfile::CreateNewFile(job->spoolPath, 0600, O_RDWR);
        if (job->fd < 0) {
            const int error = errno;
            err = zplat::ErrnoToWin(error);
            Run(true, [&] {
                Stmt d("DELETE FROM jobs WHERE id = ?");
                d.Bind(1, job->id).Run();
            });
            SetLastReason("cannot create the spool file " + job->spoolPath + ": " + std::strerror(error));
        }
    }
    if (err != ERROR_SUCCESS) {
        SetLastError(err);
        return 0;
    }
    DWORD id = job->id;
    handle->job = std::move(job);
    return id;
}

BOOL StartPagePrinter(HANDLE hPrinter)
{
    try {
        ActiveJob& job = JobOf(HandleOf(hPrinter));
        job.pages++;
        job.inPage = true;
        return TRUE;
    } catch (const Failure& f) {
        SetLastError(f.code);
        return FALSE;
    }
}

BOOL EndPagePrinter(HANDLE hPrinter)
{
    try {
        JobOf(HandleOf(hPrinter)).inPage = false;
        return TRUE;
    } catch (const Failure& f) {
        SetLastError(f.code);
        return FALSE;
    }
}

BOOL WritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten)
{
    if (!pcWritten || (!pBuf && cbBuf)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *pcWritten = 0;
    try {
        ActiveJob& job = JobOf(HandleOf(hPrinter));
        if (job.cancelled) {
            Fail(ERROR_PRINT_CANCELLED);
        }
        // The bytes wait with the job until there are enough of them; what cannot wait (a block
        // as large as the buffer) follows what waits straight into the file.
        const char* p = static_cast<const char*>(pBuf);
        if (job.waiting.size() + cbBuf > kSpoolWriteBytes) {
            if (DWORD err = FlushSpool(job); err != ERROR_SUCCESS) {
                Fail(err);
            }
        }
        if (cbBuf >= kSpoolWriteBytes) {
            if (DWORD err = WriteSpool(job.fd, p, cbBuf); err != ERROR_SUCCESS) {
                Fail(err);
            }
        } else {
            if (job.waiting.capacity() < kSpoolWriteBytes) {
                job.waiting.reserve(kSpoolWriteBytes);
            }
            job.waiting.append(p, cbBuf);
        }
        job.bytes += cbBuf;
        *pcWritten = cbBuf;
        return TRUE;
    } catch (const Failure& f) {
        SetLastError(f.code);
        return FALSE;
    }
}

BOOL EndDocPrinter(HANDLE hPrinter)
{
    CopyTemporary temp;
    DWORD err = Run(true, [&] {
        ActiveJob& job = JobOf(HandleOf(hPrinter));
        if (!job.targetPath.empty() && !job.cancelled) {
            temp = HoldCopyTemporary(job.targetPath);
        }
    });
    if (err != ERROR_SUCCESS) {
        SetLastError(err);
        return FALSE;
    }
    const auto release = [&] {
        if (!temp.held.empty()) {
            ReleaseWorkPath(temp.held);
        }
    };
    DWORD result = ERROR_SUCCESS;
    err = Run(true, [&] {
        PrinterHandle& h = HandleOf(hPrinter);
        ActiveJob& job = JobOf(h);
        auto row = FindJob(job.id);
        bool cancelled = job.cancelled || !row || (row->status & JOB_STATUS_DELETED);
        std::string file;
        if (!cancelled) {
            result = FlushSpool(job);
            if (result == ERROR_SUCCESS && job.targetPath.empty()) {
                file = KeepSpoolFile(job, result);
            } else if (result == ERROR_SUCCESS) {
                file = job.targetPath;
                std::string why;
                result = Deliver(job, temp, why);
                if (result != ERROR_SUCCESS) {
                    // The target refused the bytes: they stay in the job's own file.
                    DWORD kept = ERROR_SUCCESS;
                    file = KeepSpoolFile(job, kept);
                    zplat::Log("job " + std::to_string(job.id) + " was not delivered: " + why +
                               (file.empty() ? std::string() : "; its bytes are kept in " + file));
                }
            }
        }
        DWORD status = cancelled ? JOB_STATUS_DELETED : result == ERROR_SUCCESS ? JOB_STATUS_PRINTED : JOB_STATUS_ERROR;
        if (row) {
            FinishJobRow(job.id, status, job.bytes, job.pages, file);
        }
        AbortActiveJob(h);  // the spool file is no longer needed
        release();
    });
    if (err != ERROR_SUCCESS) {
        // The temporary file is gone by now (renamed or removed), whatever failed.
        Run(true, release);
    }
    if (err == ERROR_SUCCESS) {
        err = result;
    }
    if (err != ERROR_SUCCESS) {
        SetLastError(err);
        return FALSE;
    }
    return TRUE;
}

BOOL AbortPrinter(HANDLE hPrinter)
{
    return RunBool(true, [&] {
        PrinterHandle& h = HandleOf(hPrinter);
        ActiveJob& job = JobOf(h);
        FinishJobRow(job.id, JOB_STATUS_DELETED, job.bytes, job.pages, std::string());
        AbortActiveJob(h);
    });
}

BOOL GetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD cbBuf, LPDWORD pcbNeeded)
{
    if (!ValidBufferArgs(pJob, cbBuf, pcbNeeded) || !KnownLevel(Level == 1 || Level == 2)) {
        return FALSE;
    }
    JobRow j;
    std::u16string driver;
    DWORD err = Run(false, [&] {
        j = JobOfPrinter(hPrinter, JobId);
        driver = PrinterOf(hPrinter).driver;
    });
    if (err != ERROR_SUCCESS) {
        SetLastError(err);
        return FALSE;
    }
    size_t fixed = Level == 1 ? sizeof(JOB_INFO_1W) : sizeof(JOB_INFO_2W);
    // The fields both levels have (texts in the order they are packed).
    auto fillCommon = [&](Packer& k, auto* r) {
        r->JobId = j.id;
        r->pPrinterName = k.Str(j.printerName);
        r->pMachineName = k.Str(j.machine);
        r->pUserName = k.Str(j.user);
        r->pDocument = k.Str(j.document);
        r->pStatus = nullptr;
        r->Status = j.status;
        r->Priority = j.priority;
        r->Position = j.position;
        r->TotalPages = j.pages;
        r->PagesPrinted = (j.status & JOB_STATUS_PRINTED) ? j.pages : 0;
        r->Submitted = ToSystemTime(j.submitted);
    };
    return PackInto(pJob, cbBuf, pcbNeeded, fixed, [&](Packer& k, BYTE* rec) {
        if (Level == 1) {
            auto* r = reinterpret_cast<JOB_INFO_1W*>(rec);
            fillCommon(k, r);
            r->pDatatype = k.Str(j.datatype);
            return;
        }
        auto* r = reinterpret_cast<JOB_INFO_2W*>(rec);
        r->pDevMode = j.devmode ? static_cast<LPDEVMODEW>(k.Bytes(*j.devmode)) : nullptr;
        fillCommon(k, r);
        r->pNotifyName = k.Str(j.user);
        r->pDatatype = k.Str(j.datatype);
        r->pPrintProcessor = k.Str(u"winprint");
        r->pParameters = k.Str(u"");
        r->pDriverName = k.Str(driver);
        r->pSecurityDescriptor = nullptr;
        r->Size = static_cast<DWORD>(j.size > 0xFFFFFFFFu ? 0xFFFFFFFFu : j.size);
    });
}

BOOL SetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD Command)
{
    if (Level > 2) {
        SetLastError(ERROR_INVALID_LEVEL);
        return FALSE;
    }
    return RunBool(true, [&] {
        PrinterHandle* h = nullptr;
        JobRow j = JobOfPrinter(hPrinter, JobId, &h);
        if (j.userSid != EffectiveUser().sid && !(h->access & PRINTER_ACCESS_ADMINISTER)) {
            Fail(ERROR_ACCESS_DENIED);
        }
        if (Level != 0) {
            if (!pJob) {
                Fail(ERROR_INVALID_PARAMETER);
            }
            LPWSTR document = Level == 1 ? reinterpret_cast<const JOB_INFO_1W*>(pJob)->pDocument
                                         : reinterpret_cast<const JOB_INFO_2W*>(pJob)->pDocument;
            DWORD priority = Level == 1 ? reinterpret_cast<const JOB_INFO_1W*>(pJob)->Priority
                                        : reinterpret_cast<const JOB_INFO_2W*>(pJob)->Priority;
            if (priority > kMaxPriority) {
                Fail(ERROR_INVALID_PARAMETER);
            }
            Stmt s("UPDATE jobs SET document = ?, priority = ? WHERE id = ?");
            s.Bind(1, document ? WideArg(document) : j.document).Bind(2, priority ? priority : j.priority);
            s.Bind(3, j.id).Run();
        }
        if (Level == 0 || Command != 0) {
            // clang-format off
            static constexpr StatusCommand kCommands[] = {
                {JOB_CONTROL_PAUSE,             JOB_STATUS_PAUSED,  0},
                {JOB_CONTROL_RESUME,            0,                  JOB_STATUS_PAUSED},
                {JOB_CONTROL_RESTART,           JOB_STATUS_RESTART, 0},
                {JOB_CONTROL_CANCEL,            JOB_STATUS_DELETED, JOB_STATUS_SPOOLING},
                {JOB_CONTROL_DELETE,            JOB_STATUS_DELETED, JOB_STATUS_SPOOLING},
                {JOB_CONTROL_SENT_TO_PRINTER,   0,                  0},
                {JOB_CONTROL_LAST_PAGE_EJECTED, 0,                  0},
            };
            // clang-format on
            DWORD status = j.status;
            if (!ApplyStatusCommand(kCommands, Command, status)) {
                Fail(ERROR_INVALID_PARAMETER);
            }
            if (Command == JOB_CONTROL_CANCEL || Command == JOB_CONTROL_DELETE) {
                if (PrinterHandle* active = HandleOfJob(j.id)) {
                    active->job->cancelled = true;
                }
            }
            Stmt s("UPDATE jobs SET status = ? WHERE id = ?");
            s.Bind(1, status).Bind(2, j.id).Run();
        }
    });
}

DWORD ZPlat_GetJobFile(HANDLE hPrinter, DWORD jobId, char* path, DWORD pathSize)
{
    JobRow j;
    DWORD err = Run(false, [&] { j = JobOfPrinter(hPrinter, jobId); });
    if (err != ERROR_SUCCESS) {
        SetLastError(err);
        return 0;
    }
    const std::string file = zplat::Utf16ToUtf8(j.file);
    if (path && pathSize) {
        const size_t n = std::min<size_t>(file.size(), pathSize - 1);
        std::memcpy(path, file.data(), n);
        path[n] = 0;
    }
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(file.size());
}
