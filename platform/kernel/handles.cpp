#include "kernel/internal.h"

namespace zplat {
namespace {

struct HandleTable {
    std::mutex lock;
    HandleMap<HANDLE, std::shared_ptr<KObject>> objects{0x1000};
};

HandleTable& Table()
{
    static HandleTable* t = new HandleTable;  // lives until process exit
    return *t;
}

// The object of a handle of the given type (the caller holds the table's lock); null, with
// ERROR_INVALID_HANDLE, for any other value.
std::shared_ptr<KObject>* Find(HandleTable& t, HANDLE h, KObject::Type type)
{
    std::shared_ptr<KObject>* obj = t.objects.Find(h);
    if (!obj || (*obj)->type != type) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return obj;
}

}  // namespace

HANDLE InsertHandle(std::shared_ptr<KObject> obj)
{
    HandleTable& t = Table();
    std::lock_guard<std::mutex> g(t.lock);
    return t.objects.Add(std::move(obj));
}

std::shared_ptr<KObject> LookupHandle(HANDLE h, KObject::Type type)
{
    HandleTable& t = Table();
    std::lock_guard<std::mutex> g(t.lock);
    std::shared_ptr<KObject>* obj = Find(t, h, type);
    return obj ? *obj : nullptr;
}

std::shared_ptr<KObject> RemoveHandle(HANDLE h, KObject::Type type)
{
    HandleTable& t = Table();
    std::lock_guard<std::mutex> g(t.lock);
    std::shared_ptr<KObject>* found = Find(t, h, type);
    if (!found) {
        return nullptr;
    }
    auto obj = std::move(*found);
    t.objects.Erase(h);
    return obj;
}

}  // namespace zplat
