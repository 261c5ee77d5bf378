// CreateProcessW: no program is ever run. The call is recorded and answered by the handler a
// test sets (platctl/control.h): a started process (handles that CloseHandle closes, made-up
// ids) or the error CreateProcessW fails with. Without a handler every start succeeds.
// ZPlat_ResetSettings forgets the handler and the records.
#include <algorithm>

#include "kernel/internal.h"

namespace zplat {
namespace {

struct ProcessCalls {
    std::mutex lock;
    std::vector<ZPLAT_PROCESS_CALL> calls;
    ZPLAT_PROCESS_HANDLER handler = nullptr;
    void* context = nullptr;
    DWORD nextId = 0x1000;
};

ProcessCalls& Calls()
{
    static ProcessCalls* c = new ProcessCalls;  // lives until process exit
    return *c;
}

// A text argument into a fixed field of a record, cut to fit.
template <size_t N>
void Put(WCHAR (&field)[N], LPCWSTR s)
{
    const std::u16string t = s ? WideFromPtr(s, N - 1) : std::u16string();
    std::copy(t.begin(), t.end(), field);
    field[t.size()] = 0;
}

}  // namespace
}  // namespace zplat

using namespace zplat;

WINBASEAPI BOOL CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine, LPSECURITY_ATTRIBUTES,
                               LPSECURITY_ATTRIBUTES, BOOL bInheritHandles, DWORD dwCreationFlags, LPVOID,
                               LPCWSTR lpCurrentDirectory, LPSTARTUPINFOW lpStartupInfo,
                               LPPROCESS_INFORMATION lpProcessInformation)
{
    if ((!lpApplicationName && !lpCommandLine) || !lpStartupInfo || !lpProcessInformation ||
        lpStartupInfo->cb < sizeof(STARTUPINFOW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ZPLAT_PROCESS_CALL call{};
    Put(call.applicationName, lpApplicationName);
    Put(call.commandLine, lpCommandLine);
    Put(call.currentDirectory, lpCurrentDirectory);
    call.creationFlags = dwCreationFlags;
    call.inheritHandles = bInheritHandles;
    ProcessCalls& c = Calls();
    ZPLAT_PROCESS_HANDLER handler;
    void* context;
    {
        std::lock_guard<std::mutex> g(c.lock);
        c.calls.push_back(call);
        handler = c.handler;
        context = c.context;
    }
    const DWORD error = handler ? handler(context, &call) : ERROR_SUCCESS;
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return FALSE;
    }
    PROCESS_INFORMATION pi{};
    pi.hProcess = InsertHandle(std::make_shared<KObject>(KObject::Type::Other));
    pi.hThread = InsertHandle(std::make_shared<KObject>(KObject::Type::Other));
    {
        std::lock_guard<std::mutex> g(c.lock);
        pi.dwProcessId = c.nextId;
        pi.dwThreadId = c.nextId + 4;
        c.nextId += 8;
    }
    *lpProcessInformation = pi;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

WINBASEAPI void ZPlat_SetProcessHandler(ZPLAT_PROCESS_HANDLER handler, void* context)
{
    ProcessCalls& c = Calls();
    std::lock_guard<std::mutex> g(c.lock);
    c.handler = handler;
    c.context = context;
}

WINBASEAPI int ZPlat_ProcessCallCount()
{
    ProcessCalls& c = Calls();
    std::lock_guard<std::mutex> g(c.lock);
    return static_cast<int>(c.calls.size());
}

WINBASEAPI BOOL ZPlat_GetProcessCall(int index, ZPLAT_PROCESS_CALL* out)
{
    ProcessCalls& c = Calls();
    std::lock_guard<std::mutex> g(c.lock);
    if (index < 0 || static_cast<size_t>(index) >= c.calls.size() || !out) {
        return FALSE;
    }
    *out = c.calls[static_cast<size_t>(index)];
    return TRUE;
}

WINBASEAPI void ZPlat_ClearProcessCalls()
{
    ProcessCalls& c = Calls();
    std::lock_guard<std::mutex> g(c.lock);
    c.calls.clear();
}
