// The job on a printer DC: StartDocW, StartPage, EndPage, EndDoc, AbortDoc, ResetDCW and the
// escapes, with the driver's calls and the configuration DLL's document events in Windows' order:
//
//   StartDocW  STARTDOCPRE, StartDocPrinterW, DrvEnableSurface (once), DrvStartDoc, STARTDOCPOST
//   StartPage  STARTPAGE, StartPagePrinter, DrvStartPage
//   EndPage    ENDPAGE, DrvSendPage, EndPagePrinter
//   EndDoc     ENDDOCPRE, DrvEndDoc, EndDocPrinter, ENDDOCPOST
//   AbortDoc   ABORTDOC, DrvEndDoc (ED_ABORTDOC), AbortPrinter
//   ResetDCW   RESETDCPRE, DrvEnablePDEV (new), DrvCompletePDEV, DrvResetPDEV (old, new),
//              DrvDisableSurface (old), DrvDisablePDEV (old), and in a document DrvEnableSurface
//              and DrvStartDoc of the new PDEV; RESETDCPOST
//   ExtEscape  ESCAPE, DrvEscape
#include <algorithm>

#include "ddi/printer_dc.h"
#include "kernel/internal.h"
#include "winplat/devmode.h"
#include "winplat/spooler.h"

namespace zplat::ddi {
namespace {

std::vector<uint8_t> CopyDm(const DEVMODEW* dm)
{
    if (!dm) {
        return {};
    }
    const auto* p = reinterpret_cast<const uint8_t*>(dm);
    return std::vector<uint8_t>(p, p + size_t(dm->dmSize) + dm->dmDriverExtra);
}

int Fail(DWORD error)
{
    SetLastError(error);
    return SP_ERROR;
}

}  // namespace

int PrinterDc::StartDoc(gdi::DcObj&, const DOCINFOW* di)
{
    if (infoOnly_) {
        return Fail(ERROR_INVALID_HANDLE);
    }
    if (doc_) {
        return Fail(ERROR_INVALID_PRINTER_STATE);
    }
    if (!di || di->cbSize < static_cast<int>(offsetof(DOCINFOW, lpszDatatype))) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    DOCINFOW copy{};
    std::copy_n(reinterpret_cast<const uint8_t*>(di), std::min<size_t>(size_t(di->cbSize), sizeof copy),
                reinterpret_cast<uint8_t*>(&copy));
    copy.cbSize = sizeof copy;
    const DOCINFOW* pdi = &copy;
    if (Event(hdc_, DOCUMENTEVENT_STARTDOCPRE, sizeof pdi, &pdi, 0, nullptr) == DOCUMENTEVENT_FAILURE) {
        return Fail(ERROR_CANCELLED);
    }
    docName_ = WideFromPtr(copy.lpszDocName, 1024);
    std::u16string output = WideFromPtr(copy.lpszOutput, 32767);
    std::u16string datatype = u"RAW";
    DOC_INFO_1W d1{docName_.data(), output.empty() ? nullptr : output.data(), datatype.data()};
    DWORD job = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&d1));
    if (!job) {
        return SP_ERROR;
    }
    if (!EnableSurface()) {
        DWORD err = GetLastError();
        AbortPrinter(printer_);
        return Fail(err);
    }
    SetLastError(ERROR_SUCCESS);
    auto start = Fn<PFN_DrvStartDoc>(INDEX_DrvStartDoc);
    if (start && !start(Surfobj(), docName_.data(), job)) {
        DWORD err = GetLastError();
        AbortPrinter(printer_);
        return Fail(err ? err : ERROR_CANCELLED);
    }
    doc_ = true;
    page_ = false;
    job_ = job;
    DWORD jobArg = job;
    Event(hdc_, DOCUMENTEVENT_STARTDOCPOST, sizeof jobArg, &jobArg, 0, nullptr);
    return static_cast<int>(job);
}

int PrinterDc::StartPage(gdi::DcObj&)
{
    if (!doc_) {
        return Fail(ERROR_SPL_NO_STARTDOC);
    }
    if (page_) {
        return Fail(ERROR_INVALID_PRINTER_STATE);
    }
    Event(hdc_, DOCUMENTEVENT_STARTPAGE, 0, nullptr, 0, nullptr);
    StartPagePrinter(printer_);
    SetLastError(ERROR_SUCCESS);
    auto start = Fn<PFN_DrvStartPage>(INDEX_DrvStartPage);
    if (start && !start(Surfobj())) {
        return Fail(GetLastError() ? GetLastError() : ERROR_CANCELLED);
    }
    page_ = true;
    return 1;
}

int PrinterDc::EndPage(gdi::DcObj& dc)
{
    if (!doc_ || !page_) {
        return Fail(doc_ ? ERROR_INVALID_PRINTER_STATE : ERROR_SPL_NO_STARTDOC);
    }
    Event(hdc_, DOCUMENTEVENT_ENDPAGE, 0, nullptr, 0, nullptr);
    if (!doc_ || !page_) {
        return Fail(ERROR_CANCELLED);  // the document ended while the event ran
    }
    SetLastError(ERROR_SUCCESS);
    auto send = Fn<PFN_DrvSendPage>(INDEX_DrvSendPage);
    const bool ok = !send || send(Surfobj());
    const DWORD err = GetLastError();
    EndPagePrinter(printer_);
    page_ = false;
    if (abortProc && !abortProc(hdc_, 0)) {
        AbortDoc(dc);
        return SP_APPABORT;
    }
    return ok ? 1 : Fail(err ? err : ERROR_CANCELLED);
}

int PrinterDc::EndDoc(gdi::DcObj& dc)
{
    if (!doc_) {
        return Fail(ERROR_SPL_NO_STARTDOC);
    }
    bool ok = true;
    if (page_) {
        ok = EndPage(dc) > 0;  // a page left open ends with the document
        if (!doc_) {
            return SP_ERROR;
        }
    }
    Event(hdc_, DOCUMENTEVENT_ENDDOCPRE, 0, nullptr, 0, nullptr);
    if (!doc_) {
        return Fail(ERROR_CANCELLED);
    }
    SetLastError(ERROR_SUCCESS);
    auto end = Fn<PFN_DrvEndDoc>(INDEX_DrvEndDoc);
    ok = (!end || end(Surfobj(), 0)) && ok;
    DWORD err = GetLastError();
    if (!EndDocPrinter(printer_)) {
        ok = false;
        err = GetLastError();
    }
    doc_ = false;
    job_ = 0;
    Event(hdc_, DOCUMENTEVENT_ENDDOCPOST, 0, nullptr, 0, nullptr);
    return ok ? 1 : Fail(err ? err : ERROR_CANCELLED);
}

int PrinterDc::AbortDoc(gdi::DcObj&)
{
    if (!doc_) {
        return Fail(ERROR_SPL_NO_STARTDOC);
    }
    Event(hdc_, DOCUMENTEVENT_ABORTDOC, 0, nullptr, 0, nullptr);
    if (!doc_) {
        return 1;
    }
    if (auto end = Fn<PFN_DrvEndDoc>(INDEX_DrvEndDoc)) {
        end(Surfobj(), ED_ABORTDOC);
    }
    AbortPrinter(printer_);
    doc_ = page_ = false;
    job_ = 0;
    return 1;
}

bool PrinterDc::Reset(gdi::DcObj& dc, const DEVMODEW* dm)
{
    if (page_) {
        SetLastError(ERROR_INVALID_PRINTER_STATE);  // not between StartPage and EndPage
        return false;
    }
    if (dm && dm->dmSize < offsetof(DEVMODEW, dmFields) + sizeof(DWORD)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    DEVMODEW* in = const_cast<DEVMODEW*>(dm);
    DEVMODEW* chosen = nullptr;
    if (Event(hdc_, DOCUMENTEVENT_RESETDCPRE, sizeof in, &in, sizeof chosen, &chosen) == DOCUMENTEVENT_FAILURE) {
        SetLastError(ERROR_CANCELLED);
        return false;
    }
    auto post = [&] { Event(hdc_, DOCUMENTEVENT_RESETDCPOST, sizeof chosen, &chosen, 0, nullptr); };
    const DEVMODEW* use = chosen ? chosen : dm;
    std::vector<uint8_t> devmode = use ? CopyDm(use) : devmode_;
    auto next = EnablePdev(devmode);
    if (!next) {
        DWORD err = GetLastError();
        post();
        SetLastError(err);
        return false;
    }
    SetLastError(ERROR_SUCCESS);
    auto reset = Fn<PFN_DrvResetPDEV>(INDEX_DrvResetPDEV);
    if (reset && !reset(pdev_->dhpdev, next->dhpdev)) {
        DWORD err = GetLastError();
        DisablePdev(next);
        post();
        SetLastError(err ? err : ERROR_NOT_SUPPORTED);
        return false;
    }
    ReleaseCaches();
    DisableSurface();
    pdevOnly_.reset();
    DisablePdev(pdev_);
    pdev_ = next;
    devmode_ = std::move(devmode);
    bool ok = true;
    if (doc_) {
        // The job goes on with the new PDEV.
        SetLastError(ERROR_SUCCESS);
        auto start = Fn<PFN_DrvStartDoc>(INDEX_DrvStartDoc);
        ok = EnableSurface() && (!start || start(Surfobj(), docName_.data(), job_));
        if (!ok) {
            DWORD err = GetLastError();
            AbortPrinter(printer_);
            doc_ = false;
            job_ = 0;
            SetLastError(err ? err : ERROR_CANCELLED);
        }
    }
    ApplyDeviceToDc(dc);
    gdi::ResetDcState(dc);
    post();
    return ok;
}

int PrinterDc::Escape(gdi::DcObj&, int code, int cjIn, const void* in, int cjOut, void* out)
{
    if (cjIn < 0 || cjOut < 0 || (cjIn > 0 && !in) || (cjOut > 0 && !out)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    DOCEVENT_ESCAPE e{code, cjIn, const_cast<void*>(in)};
    Event(hdc_, DOCUMENTEVENT_ESCAPE, sizeof e, &e, 0, nullptr);
    auto esc = Fn<PFN_DrvEscape>(INDEX_DrvEscape);
    if (!esc) {
        return 0;
    }
    return static_cast<int>(esc(Surfobj(), static_cast<ULONG>(code), static_cast<ULONG>(cjIn), const_cast<void*>(in),
                                static_cast<ULONG>(cjOut), out));
}

}  // namespace zplat::ddi

using namespace zplat::ddi;
namespace gdi = zplat::gdi;

namespace {

template <typename F>
int OnPrinter(HDC hdc, F&& f)
{
    ZGDI_LOCK;
    std::shared_ptr<zplat::gdi::DcObj> dc;
    auto p = PrinterOf(hdc, dc);
    return p ? f(*p, *dc) : SP_ERROR;
}

}  // namespace

WINBASEAPI int StartDocW(HDC hdc, const DOCINFOW* lpdi)
{
    return OnPrinter(hdc, [&](PrinterDc& p, zplat::gdi::DcObj& dc) { return p.StartDoc(dc, lpdi); });
}

WINBASEAPI int StartPage(HDC hdc)
{
    return OnPrinter(hdc, [&](PrinterDc& p, zplat::gdi::DcObj& dc) { return p.StartPage(dc); });
}

WINBASEAPI int EndPage(HDC hdc)
{
    return OnPrinter(hdc, [&](PrinterDc& p, zplat::gdi::DcObj& dc) { return p.EndPage(dc); });
}

WINBASEAPI int EndDoc(HDC hdc)
{
    return OnPrinter(hdc, [&](PrinterDc& p, zplat::gdi::DcObj& dc) { return p.EndDoc(dc); });
}

WINBASEAPI int AbortDoc(HDC hdc)
{
    return OnPrinter(hdc, [&](PrinterDc& p, zplat::gdi::DcObj& dc) { return p.AbortDoc(dc); });
}

WINBASEAPI int SetAbortProc(HDC hdc, ABORTPROC proc)
{
    return OnPrinter(hdc, [&](PrinterDc& p, zplat::gdi::DcObj&) {
        p.abortProc = proc;
        return 1;
    });
}

WINBASEAPI HDC ResetDCW(HDC hdc, const DEVMODEW* lpdm)
{
    ZGDI_LOCK;
    std::shared_ptr<zplat::gdi::DcObj> dc;
    auto p = PrinterOf(hdc, dc);
    return p && p->Reset(*dc, lpdm) ? hdc : nullptr;
}

WINBASEAPI int ExtEscape(HDC hdc, int iEscape, int cjInput, LPCSTR lpInData, int cjOutput, LPSTR lpOutData)
{
    ZGDI_LOCK;
    std::shared_ptr<zplat::gdi::DcObj> dc;
    auto p = PrinterOf(hdc, dc);
    if (!p) {
        // Other DCs support no escape.
        return dc ? 0 : -1;
    }
    return p->Escape(*dc, iEscape, cjInput, lpInData, cjOutput, lpOutData);
}

WINBASEAPI int Escape(HDC hdc, int iEscape, int cjIn, LPCSTR pvIn, LPVOID pvOut)
{
    switch (iEscape) {
    case NEWFRAME: {
        int r = EndPage(hdc);
        return r > 0 ? StartPage(hdc) : r;
    }
    case ABORTDOC:
        return AbortDoc(hdc);
    case ENDDOC:
        return EndDoc(hdc);
    case SETABORTPROC:
        return SetAbortProc(hdc, reinterpret_cast<ABORTPROC>(const_cast<char*>(pvIn)));
    case STARTDOC: {
        std::u16string name;
        if (pvIn && cjIn > 0) {
            int n = MultiByteToWideChar(CP_ACP, 0, pvIn, cjIn, nullptr, 0);
            name.resize(static_cast<size_t>(std::max(n, 0)));
            MultiByteToWideChar(CP_ACP, 0, pvIn, cjIn, name.data(), n);
            name.erase(std::find(name.begin(), name.end(), u'\0'), name.end());
        }
        DOCINFOW di{sizeof(DOCINFOW), name.c_str(), nullptr, nullptr, 0};
        return StartDocW(hdc, &di);
    }
    case QUERYESCSUPPORT:
        if (pvIn && cjIn >= static_cast<int>(sizeof(int))) {
            int asked = 0;
            std::copy_n(pvIn, sizeof asked, reinterpret_cast<char*>(&asked));
            for (int own : {NEWFRAME, ABORTDOC, ENDDOC, SETABORTPROC, STARTDOC, QUERYESCSUPPORT}) {
                if (asked == own) {
                    return 1;
                }
            }
        }
        return ExtEscape(hdc, iEscape, cjIn, pvIn, 0, static_cast<LPSTR>(pvOut));
    default:
        return ExtEscape(hdc, iEscape, cjIn, pvIn, 0, static_cast<LPSTR>(pvOut));
    }
}
