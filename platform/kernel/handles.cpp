#include <unordered_map>

#include "kernel/internal.h"

namespace zplat {
namespace {

struct HandleTable {
    std::mutex lock;
    std::unordered_map<uintptr_t, std::shared_ptr<KObject>> objects;
    // Handle values are multiples of 4 from 0x1000, never reused within a process, so a stale
    // handle can never name a newer object.
    uintptr_t next = 0x1000;
};

HandleTable& Table()
{
    static HandleTable* t = new HandleTable;  // lives until process exit
    return *t;
}

}  // namespace

HANDLE InsertHandle(std::shared_ptr<KObject> obj)
{
    HandleTable& t = Table();
    std::lock_guard<std::mutex> g(t.lock);
    uintptr_t v = t.next;
    t.next += 4;
    t.objects.emplace(v, std::move(obj));
    return reinterpret_cast<HANDLE>(v);
}

std::shared_ptr<KObject> LookupHandle(HANDLE h, KObject::Type type)
{
    HandleTable& t = Table();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(h));
    if (it == t.objects.end() || it->second->type != type) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return it->second;
}

std::shared_ptr<KObject> RemoveHandle(HANDLE h, KObject::Type type)
{
    HandleTable& t = Table();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(h));
    if (it == t.objects.end() || it->second->type != type) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    auto obj = std::move(it->second);
    t.objects.erase(it);
    return obj;
}

}  // namespace zplat
