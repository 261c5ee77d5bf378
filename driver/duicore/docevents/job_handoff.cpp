#include "duicore/docevents/job_handoff.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/paper/page_range.h"
#include "common/settings/cred_store.h"
#include "common/settings/per_page_store.h"
#include "common/system/file_problem.h"
#include "common/system/heap_block.h"
#include "common/system/port_address.h"
#include "common/system/printer_info.h"
#include "common/system/render_escapes.h"
#include "duicore/docevents/job_id.h"
#include "duicore/docevents/job_notify.h"
#include "duicore/docevents/pdev_copy.h"
#include "duicore/docevents/user_auth.h"
#include "duicore/events/printer_event.h"
#include "duicore/startup/uicore_startup.h"

namespace {

constexpr DWORD kVendorChars = 260;
constexpr DWORD kPassphraseBytes = 73;

using PfnGetCompanyName = BOOL(WINAPI*)(LPWSTR buffer, DWORD count);

// ZUNTAR_U's vendor word for the per-user keys; false without the export or the word.
bool CompanyName(WCHAR (&vendor)[kVendorChars])
{
    auto getCompanyName = BindUiProc<PfnGetCompanyName>("GetCompanyName");
    vendor[0] = 0;
    return getCompanyName && getCompanyName(vendor, kVendorChars) && vendor[0];
}

int Escape(HDC hdc, ULONG code, size_t size, const void* data)
{
    return ExtEscape(hdc, static_cast<int>(code), static_cast<int>(size), static_cast<LPCSTR>(data), 0, nullptr);
}

}  // namespace

void SendCredInfo(HANDLE hPrinter, HDC hdc)
{
    WCHAR vendor[kVendorChars];
    if (!CompanyName(vendor)) {
        return;
    }
    const int saved = SaveDC(hdc);
    std::vector<BYTE> pdev;
    if (ReadPdevCopy(hdc, pdev)) {
        CREDINFO cred{};
        auto settings = std::make_unique<OEMDEV>(PdevField<OEMDEV>(pdev, kPdevOemDev));
        // The job's own credentials first, so that what the user's store lacks stays as the job has it.
        ExtractCredInfo(&cred, settings.get());
        std::memset(settings.get(), 0, sizeof(OEMDEV));
        LoadAuthCredentials(hPrinter, vendor, &cred);
        LoadAccountTrackCredentials(hPrinter, vendor, &cred);
        LoadSecurePrintCredentials(hPrinter, vendor, &cred);
        Escape(hdc, ESC_SETCREDINFO, sizeof cred, &cred);
        std::memset(&cred, 0, sizeof cred);
    }
    RestoreDC(hdc, saved);
}

void SendDevicePassphrase(HANDLE hPrinter, HDC hdc, bool askDevice)
{
    std::vector<BYTE> pdev;
    if (!ReadPdevCopy(hdc, pdev)) {
        return;
    }
    DEVOPTION devOption = PdevField<DEVOPTION>(pdev, kPdevDevOption);
    const MODELINFO* model = GetUiCoreModel();
    HMODULE zuntarU = LoadUiProcLibrary();
    if (askDevice && zuntarU && model && model->aFeature[MF_EncryptionKey] && devOption.AutoAcquisition) {
        auto oem = std::make_unique<OEMDEV>(PdevField<OEMDEV>(pdev, kPdevOemDev));
        BYTE passphrase[kPassphraseBytes] = {};
        DWORD len = kPassphraseBytes;
        LONG keyState = 0;
        if (FetchDevicePassphrase(zuntarU, hPrinter, &devOption, oem.get(), passphrase, &len, &keyState)) {
            StoreDevicePassphrase(hPrinter, passphrase, len, keyState, &devOption);
        }
        std::memset(passphrase, 0, sizeof passphrase);
    }
    Escape(hdc, ESC_SETDEVBLOCK, sizeof devOption, &devOption);
}

// Says in the log which per-page list a job was cancelled for: the first row whose page numbers the
// per-page editor refuses on their own, else that the rows claim pages twice.
void LogRefusedPerPageList(LPCWSTR printerName, SHORT number, const ISPERPAGE* rows, DWORD count)
{
    std::u16string where = u"printer \"";
    where += printerName;
    where += u"\", per-page list ";
    for (const char c : std::to_string(number)) {
        where.push_back(static_cast<char16_t>(c));
    }
    std::u16string problem = u"its rows claim pages twice";
    for (DWORD i = 0; i < count; ++i) {
        if (CheckPerPageNumbers(&rows[i], 1) != PGR_OK) {
            WCHAR text[kPerPageNumberChars + 1] = {};
            std::memcpy(text, rows[i].szPageNumber, sizeof rows[i].szPageNumber);
            problem = u"row ";
            for (const char c : std::to_string(i + 1)) {
                problem.push_back(static_cast<char16_t>(c));
            }
            problem += u" \"";
            problem += text;
            problem += u"\" is no page list the per-page editor takes";
            break;
        }
    }
    problem += u" (page lists such as \"1-3,5\", pages 1 to ";
    for (const char c : std::to_string(kPerPageMaxPage)) {
        problem.push_back(static_cast<char16_t>(c));
    }
    problem += u", none twice)";
    LogFileProblem(where.c_str(), problem.c_str(), "the job is cancelled");
}

void SendInterSheetList(HANDLE hPrinter, HDC hdc)
{
    WCHAR vendor[kVendorChars];
    if (!CompanyName(vendor)) {
        return;
    }
    const int saved = SaveDC(hdc);
    WCHAR printerName[MAX_PATH];
    WCHAR driverName[MAX_PATH];
    std::vector<BYTE> pdev;
    if (GetPrinterNameByHandle(hPrinter, printerName, MAX_PATH) &&
        GetDriverNameByHandle(hPrinter, driverName, MAX_PATH) && ReadPdevCopy(hdc, pdev) &&
        PdevField<BYTE>(pdev, kPdevOemDev + offsetof(OEMDEV, CoverMFP.bUsePerPageSet))) {
        const SHORT number = PdevField<SHORT>(pdev, kPdevOemDev + offsetof(OEMDEV, CoverMFP.nPerPageList));
        if (INTERSHEETLIST* list = ReadInterSheetList(vendor, printerName, driverName, number, FALSE)) {
            const DWORD stored = list->dwCount;  // a packed field: read by value
            const DWORD rows = stored < kMaxHandedInterSheetRows ? stored : kMaxHandedInterSheetRows;
            // A list whose page numbers the per-page editor refuses (stored by other means) would
            // put pages the user never gave into the job: the job is cancelled, the list named.
            if (CheckPerPageNumbers(list->pPages, rows) != PGR_OK) {
                LogRefusedPerPageList(printerName, number, list->pPages, rows);
                Escape(hdc, ESC_SETCANCEL, 0, nullptr);
                FreeInterSheetList(list);
                RestoreDC(hdc, saved);
                return;
            }
            std::vector<BYTE> block(kInterSheetHeaderBytes + static_cast<size_t>(rows) * kInterSheetRowBytes, 0);
            std::memcpy(block.data(), list, kInterSheetHeaderBytes);
            std::memcpy(block.data() + offsetof(INTERSHEETLIST, dwCount), &rows, sizeof rows);
            if (rows > 0 && list->pPages) {
                std::memcpy(block.data() + kInterSheetHeaderBytes, list->pPages,
                            static_cast<size_t>(rows) * kInterSheetRowBytes);
            }
            Escape(hdc, ESC_SETINTERSHEETLIST, block.size(), block.data());
            FreeInterSheetList(list);
        }
    }
    RestoreDC(hdc, saved);
}

void CancelJob(HANDLE hPrinter, DWORD jobId)
{
    LocalBlock<BYTE> info;
    DWORD needed = 0;
    GetPrinterW(hPrinter, 2, nullptr, 0, &needed);
    if (needed == 0 || !info.Allocate(needed) || !GetPrinterW(hPrinter, 2, info.Get(), needed, &needed)) {
        return;
    }
    LPWSTR name = reinterpret_cast<PRINTER_INFO_2W*>(info.Get())->pPrinterName;
    HANDLE printer = nullptr;
    if (name && OpenPrinterW(name, &printer, nullptr) && printer) {
        SetJobW(printer, jobId, 0, nullptr, JOB_CONTROL_CANCEL);
        ClosePrinter(printer);
    }
}

void HandleStartDocPre(HANDLE hPrinter, HDC hdc)
{
    // The login, its verification and the passphrase each ask for the device's address: the
    // printer's port is looked up once for the event.
    const PrinterAddressScope addresses;
    SendJobId(hPrinter, hdc);
    NotifyPrintJob(hPrinter);
    SendCredInfo(hPrinter, hdc);
    const bool cancelled = VerifyUserForJob(hPrinter, hdc) == kAuthCancel;
    if (cancelled) {
        Escape(hdc, ESC_SETCANCEL, 0, nullptr);
    }
    // A cancelled job asks the device nothing more: the passphrase would cost another login.
    SendDevicePassphrase(hPrinter, hdc, !cancelled);
    SendInterSheetList(hPrinter, hdc);
}

void HandleStartDocPost(HANDLE hPrinter, HDC hdc, ULONG cbIn, const void* jobId)
{
    LONG cancel = 0;
    if (ExtEscape(hdc, static_cast<int>(ESC_GETCANCEL), 0, nullptr, static_cast<int>(sizeof cancel),
                  reinterpret_cast<LPSTR>(&cancel)) <= 0 ||
        cancel == 0 || !jobId || cbIn < sizeof(DWORD)) {
        return;
    }
    DWORD id = 0;
    std::memcpy(&id, jobId, sizeof id);
    CancelJob(hPrinter, id);
}
