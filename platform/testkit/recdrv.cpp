// The test kit's side of the recording test driver: loading it, and printers on it.
#include "testkit/recdrv.h"

#include <filesystem>

#include "platctl/store_control.h"
#include "testkit/testkit.h"

namespace fs = std::filesystem;

namespace testkit {
namespace {

template <typename F>
F Export(HMODULE m, const char* name)
{
    return m ? reinterpret_cast<F>(GetProcAddress(m, name)) : nullptr;
}

}  // namespace

std::string TestDriverDir() { return ZUNTAR_TESTDRV_DIR; }

std::u16string TestDriverFileW(const std::u16string& fileName)
{
    WCHAR buf[1024];
    DWORD n = ZPlat_ToWindowsPath(ZUNTAR_TESTDRV_DIR, buf, 1024);
    std::u16string s(buf, n);
    if (s.empty() || s.back() != u'\\') {
        s += u'\\';
    }
    return s + fileName;
}

RecordingDriver::RecordingDriver()
{
    module_ = LoadLibraryW(TestDriverFileW(RECDRV_FILE).c_str());
    Reset();
}

RecordingDriver::~RecordingDriver()
{
    Reset();
    if (module_) {
        FreeLibrary(module_);
    }
}

void RecordingDriver::Reset()
{
    hook_ = nullptr;
    if (auto f = Export<PFN_RecDrv_Reset>(module_, "RecDrv_Reset")) {
        f();
    }
}

RECDRV_OPTIONS RecordingDriver::Options() const
{
    RECDRV_OPTIONS o{};
    if (auto f = Export<PFN_RecDrv_GetOptions>(module_, "RecDrv_GetOptions")) {
        f(&o);
    }
    return o;
}

void RecordingDriver::SetOptions(const RECDRV_OPTIONS& options)
{
    if (auto f = Export<PFN_RecDrv_SetOptions>(module_, "RecDrv_SetOptions")) {
        f(&options);
    }
}

void RecordingDriver::Trampoline(void* context, RECDRV_CALL* call)
{
    auto* self = static_cast<RecordingDriver*>(context);
    if (self->hook_) {
        self->hook_(*call);
    }
}

void RecordingDriver::SetHook(std::function<void(RECDRV_CALL&)> hook)
{
    hook_ = std::move(hook);
    if (auto f = Export<PFN_RecDrv_SetHook>(module_, "RecDrv_SetHook")) {
        f(hook_ ? &Trampoline : nullptr, this);
    }
}

std::vector<std::string> RecordingDriver::Log() const
{
    std::vector<std::string> out;
    auto count = Export<PFN_RecDrv_LogCount>(module_, "RecDrv_LogCount");
    auto line = Export<PFN_RecDrv_LogLine>(module_, "RecDrv_LogLine");
    for (ULONG i = 0; count && line && i < count(); ++i) {
        out.emplace_back(line(i));
    }
    return out;
}

std::vector<std::string> RecordingDriver::Log(const std::string& prefix) const
{
    std::vector<std::string> out;
    for (const std::string& l : Log()) {
        if (l.rfind(prefix, 0) == 0) {
            out.push_back(l);
        }
    }
    return out;
}

LONG RecordingDriver::LivePdevs() const
{
    auto f = Export<PFN_RecDrv_LivePdevs>(module_, "RecDrv_LivePdevs");
    return f ? f() : -1;
}

std::string MakeRecordingPrinter(const std::u16string& name, bool withEvents)
{
    std::u16string dll = TestDriverFileW(RECDRV_FILE);
    std::u16string ui = withEvents ? dll : TestDriverFileW(RECDRV_PLAIN_UI_FILE);
    return MakeTestDriverPrinter(name, withEvents ? u"Recording Test Driver" : u"Recording Test Driver (no events)",
                                 dll, ui);
}

std::string MakeTestDriverPrinter(const std::u16string& name, const std::u16string& driverName,
                                  const std::u16string& graphicsDll, const std::u16string& configDll)
{
    std::u16string port;
    std::string file = TestPrinterFile(name, &port);
    if (file.empty()) {
        return {};
    }
    std::u16string driver = driverName, dll = graphicsDll, ui = configDll;
    std::u16string environment = ZPLAT_PRINT_ENVIRONMENT;
    std::u16string datatype = u"RAW";
    DRIVER_INFO_3W info{};
    info.cVersion = 3;
    info.pName = driver.data();
    info.pEnvironment = environment.data();
    info.pDriverPath = dll.data();
    info.pDataFile = dll.data();
    info.pConfigFile = ui.data();
    info.pDefaultDataType = datatype.data();
    if (!AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&info))) {
        return {};
    }
    if (port.empty() || !ZPlat_AddPort(port.c_str(), ZPLAT_MONITOR_LOCAL, nullptr)) {
        return {};
    }
    std::u16string printer = name;
    PRINTER_INFO_2W pi{};
    pi.pPrinterName = printer.data();
    pi.pPortName = port.data();
    pi.pDriverName = driver.data();
    pi.pDatatype = datatype.data();
    pi.Priority = 1;
    HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&pi));
    if (!h) {
        return {};
    }
    ClosePrinter(h);
    return file;
}

}  // namespace testkit
