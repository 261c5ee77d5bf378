// The event log: reports go to the system log and to the process's event record.
#include <deque>
#include <mutex>

#include <syslog.h>

#include "kernel/internal.h"

namespace zplat {
namespace {

constexpr size_t kMaxEvents = 256;
constexpr size_t kMaxSourceChars = 256;
constexpr size_t kMaxTextChars = 4096;

struct EventSource : KObject {
    EventSource() : KObject(Type::Other) {}
    std::u16string name;
};

struct Event {
    std::u16string source;
    WORD type = 0;
    DWORD id = 0;
    std::u16string text;
};

struct EventRecord {
    std::mutex lock;
    std::deque<Event> events;
};

EventRecord& Record()
{
    static EventRecord* r = new EventRecord;
    return *r;
}

int SyslogPriority(WORD type)
{
    switch (type) {
    case EVENTLOG_ERROR_TYPE:
        return LOG_ERR;
    case EVENTLOG_WARNING_TYPE:
        return LOG_WARNING;
    default:
        return LOG_INFO;
    }
}

void CopyOut(const std::u16string& text, LPWSTR out, DWORD cch)
{
    if (!out || cch == 0) {
        return;
    }
    const size_t n = text.size() < cch - 1 ? text.size() : cch - 1;
    text.copy(out, n);
    out[n] = 0;
}

}  // namespace
}  // namespace zplat

using namespace zplat;

HANDLE RegisterEventSourceW(LPCWSTR lpUNCServerName, LPCWSTR lpSourceName)
{
    if ((lpUNCServerName && lpUNCServerName[0]) || !lpSourceName || !lpSourceName[0]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto source = std::make_shared<EventSource>();
    source->name = WideFromPtr(lpSourceName, kMaxSourceChars);
    return InsertHandle(source);
}

BOOL DeregisterEventSource(HANDLE hEventLog)
{
    auto obj = LookupHandle(hEventLog, KObject::Type::Other);
    if (!std::dynamic_pointer_cast<EventSource>(obj)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    RemoveHandle(hEventLog, KObject::Type::Other);
    return TRUE;
}

BOOL ReportEventW(HANDLE hEventLog, WORD wType, WORD, DWORD dwEventID, PVOID, WORD wNumStrings, DWORD,
                  LPCWSTR* lpStrings, LPVOID)
{
    auto source = std::dynamic_pointer_cast<EventSource>(LookupHandle(hEventLog, KObject::Type::Other));
    if (!source) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (wNumStrings && !lpStrings) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Event e{source->name, wType, dwEventID, {}};
    for (WORD i = 0; i < wNumStrings && e.text.size() < kMaxTextChars; ++i) {
        if (i) {
            e.text += u' ';
        }
        e.text += WideFromPtr(lpStrings[i] ? lpStrings[i] : u"", kMaxTextChars - e.text.size());
    }
    syslog(LOG_USER | SyslogPriority(wType), "%s[%u]: %s", Utf16ToUtf8(e.source).c_str(),
           static_cast<unsigned>(dwEventID), Utf16ToUtf8(e.text).c_str());
    EventRecord& r = Record();
    std::lock_guard<std::mutex> hold(r.lock);
    r.events.push_back(std::move(e));
    if (r.events.size() > kMaxEvents) {
        r.events.pop_front();
    }
    return TRUE;
}

DWORD ZPlat_EventCount()
{
    EventRecord& r = Record();
    std::lock_guard<std::mutex> hold(r.lock);
    return static_cast<DWORD>(r.events.size());
}

BOOL ZPlat_GetEvent(DWORD index, LPWSTR source, DWORD cchSource, WORD* type, DWORD* eventId, LPWSTR text, DWORD cchText)
{
    EventRecord& r = Record();
    std::lock_guard<std::mutex> hold(r.lock);
    if (index >= r.events.size()) {
        return FALSE;
    }
    const Event& e = r.events[index];
    CopyOut(e.source, source, cchSource);
    CopyOut(e.text, text, cchText);
    if (type) {
        *type = e.type;
    }
    if (eventId) {
        *eventId = e.id;
    }
    return TRUE;
}

void ZPlat_ClearEvents()
{
    EventRecord& r = Record();
    std::lock_guard<std::mutex> hold(r.lock);
    r.events.clear();
}
