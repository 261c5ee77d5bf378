// Engine handles, the registry of the engine objects handed to drivers, unique values, and the
// small services: memory, errors, modules mapped for their resources.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "ddi/ddi_internal.h"
#include "kernel/internal.h"
#include "platctl/gdi_control.h"

namespace zplat::ddi {
namespace {

// Both maps are used under ZGDI_LOCK. `handles` owns a shared reference to each object, while
// `objects` holds raw pointers and leaves their lifetime to whoever registered them.
struct Tables {
    HandleMap<HANDLE, std::shared_ptr<EngHandleObj>> handles{0x60000000};  // apart from kernel and GDI handles
    std::unordered_map<const void*, std::pair<ObjKind, void*>> objects;
};

Tables& T()
{
    static Tables* t = new Tables;  // lives until process exit
    return *t;
}

}  // namespace

// Zero is skipped: when the counter wraps from 0xFFFFFFFF to 0, a second increment supplies the
// value. The atomic makes ZGDI_LOCK unnecessary here.
ULONG NextUniq()
{
    static std::atomic<ULONG> counter{0};
    ULONG v = ++counter;
    return v ? v : ++counter;
}

HANDLE InsertEngHandle(const std::shared_ptr<EngHandleObj>& obj)
{
    ZGDI_LOCK;
    obj->handle = T().handles.Add(obj);
    return obj->handle;
}

// The caller gets its own shared reference, so the object outlives a RemoveEngHandle on another
// thread. A handle of another kind gives the same null as an unknown one.
std::shared_ptr<EngHandleObj> LookupEngHandle(HANDLE h, EngHandleObj::Kind kind)
{
    ZGDI_LOCK;
    std::shared_ptr<EngHandleObj>* obj = T().handles.Find(h);
    return obj && (*obj)->kind == kind ? *obj : nullptr;
}

void RemoveEngHandle(HANDLE h)
{
    ZGDI_LOCK;
    T().handles.Erase(h);
}

void RegisterObj(const void* pub, ObjKind kind, void* rec)
{
    ZGDI_LOCK;
    // Registering the same address again replaces its kind and record.
    T().objects[pub] = {kind, rec};
}

void UnregisterObj(const void* pub)
{
    ZGDI_LOCK;
    T().objects.erase(pub);
}

void* FindObj(const void* pub, ObjKind kind)
{
    ZGDI_LOCK;
    auto it = T().objects.find(pub);
    return it != T().objects.end() && it->second.first == kind ? it->second.second : nullptr;
}

}  // namespace zplat::ddi

using namespace zplat::ddi;
namespace gdi = zplat::gdi;

WINBASEAPI ULONG ZPlat_DdiLiveObjects()
{
    ZGDI_LOCK;
    return static_cast<ULONG>(T().handles.Size() + T().objects.size());
}

// ---------------------------------------------------------------- memory and errors

WINBASEAPI PVOID EngAllocMem(ULONG Flags, ULONG cjMemSize, ULONG)
{
    // Always zeroed: drivers that forget FL_ZERO_MEMORY still see no stale bytes.
    (void)Flags;
    // A request for 0 bytes gets 1, so a null result means only that memory ran out.
    void* p = std::calloc(cjMemSize ? cjMemSize : 1, 1);
    if (!p) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    return p;
}

WINBASEAPI void EngFreeMem(PVOID pv) { std::free(pv); }

WINBASEAPI void EngSetLastError(ULONG iError) { SetLastError(iError); }

WINBASEAPI ULONG EngGetLastError() { return GetLastError(); }

// ---------------------------------------------------------------- modules mapped for their resources

WINBASEAPI HANDLE EngLoadModule(LPWSTR pwsz)
{
    if (!pwsz || !*pwsz) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return LoadLibraryExW(pwsz, nullptr, LOAD_LIBRARY_AS_DATAFILE);
}

WINBASEAPI void EngFreeModule(HANDLE h)
{
    if (h) {
        FreeLibrary(static_cast<HMODULE>(h));
    }
}

WINBASEAPI PVOID EngFindResource(HANDLE h, int iName, int iType, PULONG pulSize)
{
    // Cleared first, so the failures below leave a size of 0.
    if (pulSize) {
        *pulSize = 0;
    }
    // MAKEINTRESOURCEW keeps 16 bits; without the range check 0x10001 would silently look up
    // resource 1.
    if (!h || iName < 0 || iName > 0xFFFF || iType < 0 || iType > 0xFFFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HMODULE m = static_cast<HMODULE>(h);
    HRSRC r = FindResourceW(m, MAKEINTRESOURCEW(iName), MAKEINTRESOURCEW(iType));
    if (!r) {
        return nullptr;
    }
    // The result points into the mapped module: the caller must not free it, and it is valid only
    // while the module stays loaded.
    void* data = LockResource(LoadResource(m, r));
    if (data && pulSize) {
        *pulSize = SizeofResource(m, r);
    }
    return data;
}
