#include "testkit/ui.h"

#include "platctl/ui_actions.h"
#include "testkit/testkit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace testkit {

// ---------------------------------------------------------------- the spy behind the logs

namespace {

std::vector<MessageLog*>& Logs()
{
    static std::vector<MessageLog*> logs;
    return logs;
}

void SpyAll(void*, const ZPLAT_USER_MSG* m)
{
    for (MessageLog* log : std::vector<MessageLog*>(Logs())) {
        log->Take(*m);
    }
}

void AttachLog(MessageLog* log)
{
    if (Logs().empty()) {
        ZPlat_UserSetSpy(&SpyAll, nullptr);
    }
    Logs().push_back(log);
}

void DetachLog(MessageLog* log)
{
    auto& v = Logs();
    v.erase(std::remove(v.begin(), v.end(), log), v.end());
    if (v.empty()) {
        ZPlat_UserSetSpy(nullptr, nullptr);
    }
}

struct NameRow {
    UINT message;
    const char* name;
};

// clang-format off
const NameRow kNames[] = {
    {WM_CREATE, "WM_CREATE"},
    {WM_DESTROY, "WM_DESTROY"},
    {WM_MOVE, "WM_MOVE"},
    {WM_SIZE, "WM_SIZE"},
    {WM_ACTIVATE, "WM_ACTIVATE"},
    {WM_SETFOCUS, "WM_SETFOCUS"},
    {WM_KILLFOCUS, "WM_KILLFOCUS"},
    {WM_ENABLE, "WM_ENABLE"},
    {WM_SETREDRAW, "WM_SETREDRAW"},
    {WM_SETTEXT, "WM_SETTEXT"},
    {WM_GETTEXT, "WM_GETTEXT"},
    {WM_GETTEXTLENGTH, "WM_GETTEXTLENGTH"},
    {WM_PAINT, "WM_PAINT"},
    {WM_CLOSE, "WM_CLOSE"},
    {WM_ERASEBKGND, "WM_ERASEBKGND"},
    {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
    {WM_SETCURSOR, "WM_SETCURSOR"},
    {WM_NEXTDLGCTL, "WM_NEXTDLGCTL"},
    {WM_DRAWITEM, "WM_DRAWITEM"},
    {WM_MEASUREITEM, "WM_MEASUREITEM"},
    {WM_DELETEITEM, "WM_DELETEITEM"},
    {WM_SETFONT, "WM_SETFONT"},
    {WM_GETFONT, "WM_GETFONT"},
    {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
    {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
    {WM_NOTIFY, "WM_NOTIFY"},
    {WM_HELP, "WM_HELP"},
    {WM_CONTEXTMENU, "WM_CONTEXTMENU"},
    {WM_STYLECHANGING, "WM_STYLECHANGING"},
    {WM_STYLECHANGED, "WM_STYLECHANGED"},
    {WM_NCCREATE, "WM_NCCREATE"},
    {WM_NCDESTROY, "WM_NCDESTROY"},
    {WM_NCHITTEST, "WM_NCHITTEST"},
    {WM_NCPAINT, "WM_NCPAINT"},
    {WM_NCACTIVATE, "WM_NCACTIVATE"},
    {WM_GETDLGCODE, "WM_GETDLGCODE"},
    {WM_KEYDOWN, "WM_KEYDOWN"},
    {WM_KEYUP, "WM_KEYUP"},
    {WM_CHAR, "WM_CHAR"},
    {WM_INITDIALOG, "WM_INITDIALOG"},
    {WM_COMMAND, "WM_COMMAND"},
    {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
    {WM_TIMER, "WM_TIMER"},
    {WM_HSCROLL, "WM_HSCROLL"},
    {WM_VSCROLL, "WM_VSCROLL"},
    {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"},
    {WM_CTLCOLOREDIT, "WM_CTLCOLOREDIT"},
    {WM_CTLCOLORLISTBOX, "WM_CTLCOLORLISTBOX"},
    {WM_CTLCOLORBTN, "WM_CTLCOLORBTN"},
    {WM_CTLCOLORDLG, "WM_CTLCOLORDLG"},
    {WM_CTLCOLORSCROLLBAR, "WM_CTLCOLORSCROLLBAR"},
    {WM_CTLCOLORSTATIC, "WM_CTLCOLORSTATIC"},
    {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
    {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
    {WM_LBUTTONUP, "WM_LBUTTONUP"},
    {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"},
    {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"},
    {WM_RBUTTONUP, "WM_RBUTTONUP"},
    {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"},
    {BM_GETCHECK, "BM_GETCHECK"},
    {BM_SETCHECK, "BM_SETCHECK"},
    {BM_CLICK, "BM_CLICK"},
    {EM_GETSEL, "EM_GETSEL"},
    {EM_SETSEL, "EM_SETSEL"},
    {CB_SETCURSEL, "CB_SETCURSEL"},
    {CB_GETCURSEL, "CB_GETCURSEL"},
    {LB_SETCURSEL, "LB_SETCURSEL"},
    {LB_GETCURSEL, "LB_GETCURSEL"},
    {DM_GETDEFID, "DM_GETDEFID"},
};
// clang-format on

struct CodeRow {
    int code;
    const char* name;
};

// Notification codes by the kind of control that sends them (the class is not known from a
// WM_COMMAND alone, so every name that fits is shown).
// clang-format off
const CodeRow kCommandCodes[] = {
    {BN_CLICKED, "BN_CLICKED/STN_CLICKED"},
    {CBN_SELCHANGE, "CBN_SELCHANGE/LBN_SELCHANGE"},
    {CBN_DBLCLK, "CBN_DBLCLK/LBN_DBLCLK"},
    {CBN_SETFOCUS, "CBN_SETFOCUS/LBN_SELCANCEL"},
    {CBN_KILLFOCUS, "CBN_KILLFOCUS/LBN_SETFOCUS"},
    {CBN_EDITCHANGE, "CBN_EDITCHANGE/LBN_KILLFOCUS/BN_DOUBLECLICKED"},
    {CBN_EDITUPDATE, "CBN_EDITUPDATE/BN_SETFOCUS"},
    {CBN_DROPDOWN, "CBN_DROPDOWN/BN_KILLFOCUS"},
    {CBN_CLOSEUP, "CBN_CLOSEUP"},
    {CBN_SELENDOK, "CBN_SELENDOK"},
    {CBN_SELENDCANCEL, "CBN_SELENDCANCEL"},
    {EN_SETFOCUS, "EN_SETFOCUS"},
    {EN_KILLFOCUS, "EN_KILLFOCUS"},
    {EN_CHANGE, "EN_CHANGE"},
    {EN_UPDATE, "EN_UPDATE"},
    {EN_MAXTEXT, "EN_MAXTEXT"},
};
// clang-format on

// clang-format off
const CodeRow kNotifyCodes[] = {
    {static_cast<int>(NM_CLICK), "NM_CLICK"},
    {static_cast<int>(NM_DBLCLK), "NM_DBLCLK"},
    {static_cast<int>(NM_RETURN), "NM_RETURN"},
    {static_cast<int>(NM_RCLICK), "NM_RCLICK"},
    {static_cast<int>(NM_SETFOCUS), "NM_SETFOCUS"},
    {static_cast<int>(NM_KILLFOCUS), "NM_KILLFOCUS"},
    {static_cast<int>(LVN_ITEMCHANGING), "LVN_ITEMCHANGING"},
    {static_cast<int>(LVN_ITEMCHANGED), "LVN_ITEMCHANGED"},
    {static_cast<int>(LVN_INSERTITEM), "LVN_INSERTITEM"},
    {static_cast<int>(LVN_DELETEITEM), "LVN_DELETEITEM"},
    {static_cast<int>(LVN_DELETEALLITEMS), "LVN_DELETEALLITEMS"},
    {static_cast<int>(LVN_COLUMNCLICK), "LVN_COLUMNCLICK"},
    {static_cast<int>(LVN_ITEMACTIVATE), "LVN_ITEMACTIVATE"},
    {static_cast<int>(LVN_KEYDOWN), "LVN_KEYDOWN"},
    {static_cast<int>(HDN_ITEMCLICKW), "HDN_ITEMCLICKW"},
    {static_cast<int>(UDN_DELTAPOS), "UDN_DELTAPOS"},
    {static_cast<int>(TCN_KEYDOWN), "TCN_KEYDOWN"},
    {static_cast<int>(TCN_SELCHANGE), "TCN_SELCHANGE"},
    {static_cast<int>(TCN_SELCHANGING), "TCN_SELCHANGING"},
    {static_cast<int>(PSN_SETACTIVE), "PSN_SETACTIVE"},
    {static_cast<int>(PSN_KILLACTIVE), "PSN_KILLACTIVE"},
    {static_cast<int>(PSN_APPLY), "PSN_APPLY"},
    {static_cast<int>(PSN_RESET), "PSN_RESET"},
    {static_cast<int>(PSN_HELP), "PSN_HELP"},
    {static_cast<int>(PSN_QUERYCANCEL), "PSN_QUERYCANCEL"},
    {static_cast<int>(CDN_INITDONE), "CDN_INITDONE"},
    {static_cast<int>(CDN_SELCHANGE), "CDN_SELCHANGE"},
    {static_cast<int>(CDN_FOLDERCHANGE), "CDN_FOLDERCHANGE"},
    {static_cast<int>(CDN_HELP), "CDN_HELP"},
    {static_cast<int>(CDN_FILEOK), "CDN_FILEOK"},
    {static_cast<int>(CDN_TYPECHANGE), "CDN_TYPECHANGE"},
};
// clang-format on

bool FromListView(const NMHDR* h)
{
    WCHAR cls[32] = {};
    GetClassNameW(h->hwndFrom, cls, 32);
    std::u16string c(cls);
    for (auto& ch : c) {
        if (ch >= u'a' && ch <= u'z') {
            ch = static_cast<char16_t>(ch - 32);
        }
    }
    return c == u"SYSLISTVIEW32";
}

// The fields after the NMHDR of the notifications whose layout the code tells.
void Decode(const NMHDR* h, NotifyDetail& d)
{
    switch (h->code) {
    case LVN_ITEMCHANGING:
    case LVN_ITEMCHANGED:
    case LVN_INSERTITEM:
    case LVN_DELETEITEM:
    case LVN_DELETEALLITEMS:
    case LVN_COLUMNCLICK: {
        const auto* n = reinterpret_cast<const NMLISTVIEW*>(h);
        d.item = n->iItem;
        d.subItem = n->iSubItem;
        d.newState = n->uNewState;
        d.oldState = n->uOldState;
        d.changed = n->uChanged;
        d.param = n->lParam;
        break;
    }
    case LVN_ITEMACTIVATE:
    case NM_CLICK:
    case NM_DBLCLK:
    case NM_RCLICK:
        if (h->code == LVN_ITEMACTIVATE || FromListView(h)) {
            const auto* n = reinterpret_cast<const NMITEMACTIVATE*>(h);
            d.item = n->iItem;
            d.subItem = n->iSubItem;
            d.param = n->lParam;
        }
        break;
    case LVN_KEYDOWN:
        d.key = reinterpret_cast<const NMLVKEYDOWN*>(h)->wVKey;
        break;
    case TCN_KEYDOWN:
        d.key = reinterpret_cast<const NMTCKEYDOWN*>(h)->wVKey;
        break;
    case UDN_DELTAPOS: {
        const auto* n = reinterpret_cast<const NMUPDOWN*>(h);
        d.item = n->iPos;
        d.subItem = n->iDelta;
        break;
    }
    case HDN_ITEMCLICKW:
        d.item = reinterpret_cast<const NMHEADERW*>(h)->iItem;
        break;
    case PSN_SETACTIVE:
    case PSN_KILLACTIVE:
    case PSN_APPLY:
    case PSN_RESET:
    case PSN_HELP:
    case PSN_QUERYCANCEL:
        d.param = reinterpret_cast<const PSHNOTIFY*>(h)->lParam;
        break;
    default:
        break;
    }
}

bool Matches(const MsgRecord& a, const ExpectedMsg& e)
{
    if (a.message != e.message) {
        return false;
    }
    if ((e.flags & kPosted) && a.source != ZPLAT_MSG_POSTED) {
        return false;
    }
    if (!(e.flags & kAnyWParam) && a.wParam != e.wParam) {
        return false;
    }
    if (e.flags & kNotifyCode) {
        return a.message == WM_NOTIFY && a.notifyCode == static_cast<UINT>(e.lParam) &&
               (!(e.flags & kNotifyItem) || a.notify.item == e.item);
    }
    return (e.flags & kAnyLParam) || a.lParam == e.lParam;
}

std::string DescribeExpected(const ExpectedMsg& e)
{
    MsgRecord r;
    r.message = e.message;
    r.wParam = e.wParam;
    r.lParam = e.lParam;
    if (e.flags & kNotifyCode) {
        r.notifyCode = static_cast<UINT>(e.lParam);
    }
    r.notify.item = e.item;
    std::string s = Describe(r);
    if ((e.flags & kNotifyCode) && !(e.flags & kNotifyItem)) {
        s += " (any item)";
    }
    if (e.flags & kAnyWParam) {
        s += " (any wParam)";
    }
    if (e.flags & kOptional) {
        s += " (optional)";
    }
    return s;
}

}  // namespace

ExpectedMsg Command(int id, WORD code, unsigned flags)
{
    return ExpectedMsg{WM_COMMAND, MAKEWPARAM(id, code), 0, flags | kAnyLParam};
}

ExpectedMsg Notify(int id, UINT code, unsigned flags)
{
    return ExpectedMsg{WM_NOTIFY, static_cast<WPARAM>(id), static_cast<LPARAM>(static_cast<int>(code)),
                       flags | kNotifyCode};
}

ExpectedMsg NotifyItem(int id, UINT code, int item, unsigned flags)
{
    ExpectedMsg e = Notify(id, code, flags | kNotifyItem);
    e.item = item;
    return e;
}

ExpectedMsg AnyOf(UINT message, unsigned flags) { return ExpectedMsg{message, 0, 0, flags | kAnyWParam | kAnyLParam}; }

std::string MessageName(UINT message)
{
    for (const NameRow& r : kNames) {
        if (r.message == message) {
            return r.name;
        }
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%04X", message);
    return buf;
}

std::string NotifyName(UINT code)
{
    for (const CodeRow& r : kNotifyCodes) {
        if (static_cast<UINT>(r.code) == code) {
            return r.name;
        }
    }
    return std::to_string(static_cast<int>(code));
}

std::string Describe(const MsgRecord& m)
{
    std::ostringstream s;
    s << MessageName(m.message);
    if (m.message == WM_COMMAND) {
        const int code = HIWORD(m.wParam);
        const char* name = nullptr;
        for (const CodeRow& r : kCommandCodes) {
            if (r.code == code) {
                name = r.name;
            }
        }
        s << " id " << LOWORD(m.wParam) << " " << (name ? name : std::to_string(code));
    } else if (m.message == WM_NOTIFY) {
        s << " id " << m.wParam << " " << NotifyName(m.notifyCode) << " item " << m.notify.item;
    } else if (m.message == WM_DRAWITEM) {
        s << " id " << m.drawItem.CtlID << " item " << static_cast<int>(m.drawItem.itemID) << " action "
          << m.drawItem.itemAction << " state 0x" << std::hex << m.drawItem.itemState << std::dec;
    } else if (m.message == WM_MEASUREITEM) {
        s << " id " << m.measureItem.CtlID << " item " << static_cast<int>(m.measureItem.itemID);
    } else {
        s << " wParam " << m.wParam << " lParam " << m.lParam;
    }
    if (m.source == ZPLAT_MSG_POSTED) {
        s << " (posted)";
    }
    return s.str();
}

const std::set<UINT>& NoiseMessages()
{
    // clang-format off
    static const std::set<UINT> noise = {
        WM_PAINT,          WM_ERASEBKGND,        WM_NCPAINT,          WM_CTLCOLORMSGBOX,   WM_CTLCOLOREDIT,
        WM_CTLCOLORLISTBOX, WM_CTLCOLORBTN,      WM_CTLCOLORDLG,      WM_CTLCOLORSCROLLBAR, WM_CTLCOLORSTATIC,
        WM_GETDLGCODE,     WM_NCHITTEST,         WM_SETCURSOR,        WM_GETTEXT,          WM_GETTEXTLENGTH,
        WM_GETFONT,        WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE,             WM_SIZE,
        WM_NCACTIVATE,     WM_ACTIVATE,          WM_SHOWWINDOW,       WM_ENABLE,           WM_DRAWITEM,
        WM_MOUSEMOVE,      WM_LBUTTONDOWN,       WM_LBUTTONUP,        WM_LBUTTONDBLCLK,    WM_RBUTTONDOWN,
        WM_RBUTTONUP,      WM_KEYDOWN,           WM_KEYUP,            WM_CHAR,             WM_CAPTURECHANGED,
    };
    // clang-format on
    return noise;
}

::testing::AssertionResult SameMessages(const std::vector<MsgRecord>& actual, const std::vector<ExpectedMsg>& expected)
{
    size_t a = 0;
    bool ok = true;
    for (const ExpectedMsg& e : expected) {
        if (a < actual.size() && Matches(actual[a], e)) {
            ++a;
            continue;
        }
        if (e.flags & kOptional) {
            continue;
        }
        ok = false;
        break;
    }
    if (ok && a == actual.size()) {
        return ::testing::AssertionSuccess();
    }
    std::ostringstream s;
    s << "messages differ\n  expected:\n";
    for (const ExpectedMsg& e : expected) {
        s << "    " << DescribeExpected(e) << "\n";
    }
    s << "  actual:\n";
    for (const MsgRecord& m : actual) {
        s << "    " << Describe(m) << "\n";
    }
    return ::testing::AssertionFailure() << s.str();
}

MessageLog::MessageLog(HWND window, bool withChildren)
{
    if (window) {
        Watch(window, withChildren);
    } else {
        everything_ = true;
    }
    AttachLog(this);
}

MessageLog::~MessageLog() { DetachLog(this); }

void MessageLog::Watch(HWND window, bool withChildren) { watched_.push_back(Watched{window, withChildren}); }

bool MessageLog::Wants(HWND h) const
{
    if (everything_) {
        return true;
    }
    for (const Watched& w : watched_) {
        if (w.window == h || (w.children && IsChild(w.window, h))) {
            return true;
        }
    }
    return false;
}

void MessageLog::Take(const ZPLAT_USER_MSG& m)
{
    if (!Wants(m.hwnd)) {
        return;
    }
    MsgRecord r;
    r.hwnd = m.hwnd;
    r.message = m.message;
    r.wParam = m.wParam;
    r.lParam = m.lParam;
    r.source = m.source;
    r.depth = m.depth;
    if (m.message == WM_NOTIFY && m.lParam) {
        const auto* h = reinterpret_cast<const NMHDR*>(m.lParam);
        r.notifyCode = h->code;
        r.notifyId = h->idFrom;
        Decode(h, r.notify);
    } else if (m.message == WM_DRAWITEM && m.lParam) {
        r.drawItem = *reinterpret_cast<const DRAWITEMSTRUCT*>(m.lParam);
    } else if (m.message == WM_MEASUREITEM && m.lParam) {
        r.measureItem = *reinterpret_cast<const MEASUREITEMSTRUCT*>(m.lParam);
    }
    records_.push_back(r);
}

std::vector<MsgRecord> MessageLog::Significant(const std::set<UINT>& alsoDrop) const
{
    std::vector<MsgRecord> out;
    const auto& noise = NoiseMessages();
    for (const MsgRecord& r : records_) {
        if (!noise.count(r.message) && !alsoDrop.count(r.message)) {
            out.push_back(r);
        }
    }
    return out;
}

std::vector<MsgRecord> MessageLog::Only(std::initializer_list<UINT> messages) const
{
    std::vector<MsgRecord> out;
    for (const MsgRecord& r : records_) {
        if (std::find(messages.begin(), messages.end(), r.message) != messages.end()) {
            out.push_back(r);
        }
    }
    return out;
}

std::vector<WORD> MessageLog::CommandCodes(int id) const
{
    std::vector<WORD> out;
    for (const MsgRecord& r : records_) {
        if (r.message == WM_COMMAND && LOWORD(r.wParam) == id) {
            out.push_back(HIWORD(r.wParam));
        }
    }
    return out;
}

// ---------------------------------------------------------------- the script

namespace {

bool Reached(HWND got, HWND window) { return got && (got == window || IsChild(window, got)); }

bool Contains(const std::u16string& hay, const std::u16string& needle)
{
    return needle.empty() || hay.find(needle) != std::u16string::npos;
}

std::u16string Text(const WCHAR* s) { return std::u16string(s); }

}  // namespace

UiScript::UiScript()
{
    ZPlat_UserSetMessageBoxHandler(&UiScript::OnMessageBox, this);
    ZPlat_UserSetModalHandler(&UiScript::OnModal, this);
    ZPlat_UserClearRecords();
}

UiScript::~UiScript()
{
    ZPlat_UserSetMessageBoxHandler(nullptr, nullptr);
    ZPlat_UserSetModalHandler(nullptr, nullptr);
}

int UiScript::OnMessageBox(void* self, HWND, LPCWSTR text, LPCWSTR caption, UINT)
{
    auto* s = static_cast<UiScript*>(self);
    const std::u16string t = text ? Text(text) : std::u16string();
    const std::u16string c = caption ? Text(caption) : std::u16string();
    for (auto it = s->boxes_.begin(); it != s->boxes_.end(); ++it) {
        if (Contains(c, it->match) || Contains(t, it->match)) {
            int button = it->button;
            s->boxes_.erase(it);
            return button;
        }
    }
    return 0;
}

void UiScript::OnModal(void* self, HWND dialog, UINT templateId)
{
    auto* s = static_cast<UiScript*>(self);
    const bool fileDialog = templateId == ZPLAT_MODAL_OPENFILE || templateId == ZPLAT_MODAL_SAVEFILE;
    for (auto it = s->dialogs_.begin(); it != s->dialogs_.end(); ++it) {
        if (it->templateId == templateId || (it->anyFileDialog && fileDialog)) {
            DialogDriver drive = std::move(it->drive);
            s->dialogs_.erase(it);  // before driving: the driver may open further dialogs
            drive(dialog);
            return;
        }
    }
}

bool UiScript::Click(HWND window) { return platctl::Click(window); }

bool UiScript::Click(HWND dialog, int id)
{
    HWND c = GetDlgItem(dialog, id);
    return c && Click(c);
}

bool UiScript::ClickAt(HWND window, int x, int y) { return platctl::ClickAt(window, x, y); }

bool UiScript::MoveTo(HWND window, int x, int y) { return Reached(ZPlat_UserMouseMove(window, x, y), window); }

bool UiScript::DoubleClick(HWND window) { return platctl::DoubleClick(window); }

bool UiScript::RightClick(HWND window) { return platctl::RightClick(window); }

HWND UiScript::DroppedList(HWND combo) const { return platctl::DroppedList(combo); }

bool UiScript::OpenList(HWND combo) { return platctl::OpenList(combo); }

bool UiScript::Choose(HWND combo, int index) { return platctl::Choose(combo, index); }

bool UiScript::Choose(HWND dialog, int id, int index)
{
    HWND c = GetDlgItem(dialog, id);
    return c && Choose(c, index);
}

bool UiScript::ChooseText(HWND combo, const std::u16string& text) { return platctl::ChooseText(combo, text); }

bool UiScript::CancelChoice(HWND combo, int moves)
{
    if (!OpenList(combo)) {
        return false;
    }
    for (int i = 0; i < std::abs(moves); ++i) {
        Press(moves > 0 ? VK_DOWN : VK_UP);
    }
    Press(VK_ESCAPE);
    return !SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0);
}

bool UiScript::Select(HWND listbox, int index) { return platctl::Select(listbox, index); }

bool UiScript::Type(HWND edit, const std::u16string& text, bool replace) { return platctl::Type(edit, text, replace); }

bool UiScript::Type(HWND dialog, int id, const std::u16string& text, bool replace)
{
    HWND c = GetDlgItem(dialog, id);
    return c && Type(c, text, replace);
}

void UiScript::Press(UINT vk) { platctl::Press(vk); }

void UiScript::KeyDown(UINT vk) { ZPlat_UserKey(vk, TRUE); }

void UiScript::KeyUp(UINT vk) { ZPlat_UserKey(vk, FALSE); }

void UiScript::PressWith(UINT vk, std::initializer_list<UINT> held)
{
    for (UINT h : held) {
        ZPlat_UserKey(h, TRUE);
    }
    Press(vk);
    for (UINT h : held) {
        ZPlat_UserKey(h, FALSE);
    }
}

void UiScript::AnswerMessageBox(const std::u16string& match, int button) { boxes_.push_back(BoxAnswer{match, button}); }

void UiScript::AnswerDialog(UINT templateId, DialogDriver drive)
{
    dialogs_.push_back(DialogAnswer{templateId, std::move(drive)});
}

void UiScript::AnswerPropertySheet(DialogDriver drive) { AnswerDialog(ZPLAT_MODAL_PROPSHEET, std::move(drive)); }

void UiScript::AnswerFileDialog(DialogDriver drive)
{
    dialogs_.push_back(DialogAnswer{ZPLAT_MODAL_OPENFILE, std::move(drive), true});
}

void UiScript::AnswerFileDialog(const std::u16string& path)
{
    AnswerFileDialog([this, path](HWND dlg) {
        Type(dlg, ZPLAT_FILEDLG_NAME, path);
        Click(dlg, IDOK);
    });
}

HWND UiScript::FileDialogChildItem(HWND fileDialog, int id)
{
    for (HWND child = GetWindow(fileDialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (HWND item = GetDlgItem(child, id)) {
            return item;
        }
    }
    return nullptr;
}

void UiScript::CancelFileDialog()
{
    AnswerFileDialog([this](HWND dlg) { Click(dlg, IDCANCEL); });
}

void UiScript::AnswerChooseColor(COLORREF color)
{
    AnswerDialog(ZPLAT_MODAL_CHOOSECOLOR, [this, color](HWND dlg) {
        const int parts[3] = {GetRValue(color), GetGValue(color), GetBValue(color)};
        const int ids[3] = {ZPLAT_COLORDLG_RED, ZPLAT_COLORDLG_GREEN, ZPLAT_COLORDLG_BLUE};
        for (int i = 0; i < 3; ++i) {
            Type(dlg, ids[i], W(std::to_string(parts[i])));
        }
        Click(dlg, IDOK);
    });
}

void UiScript::CancelChooseColor()
{
    AnswerDialog(ZPLAT_MODAL_CHOOSECOLOR, [this](HWND dlg) { Click(dlg, IDCANCEL); });
}

bool UiScript::PressSheetButton(HWND sheet, int button) { return platctl::PressSheetButton(sheet, button); }

bool UiScript::PickTab(HWND sheet, int index) { return platctl::PickTab(sheet, index); }

HWND UiScript::SheetTab(HWND sheet) { return platctl::SheetTab(sheet); }

HWND UiScript::SheetPage(HWND sheet) { return platctl::SheetPage(sheet); }

void UiScript::Pump() { ZPlat_UserPump(); }

void UiScript::AdvanceClock(DWORD millis) { ZPlat_UserAdvanceClock(millis); }

std::vector<ZPLAT_UI_RECORD> UiScript::Records(int kind) const
{
    std::vector<ZPLAT_UI_RECORD> out;
    const int n = ZPlat_UserRecordCount();
    for (int i = 0; i < n; ++i) {
        ZPLAT_UI_RECORD r;
        if (ZPlat_UserGetRecord(i, &r) && r.kind == kind) {
            out.push_back(r);
        }
    }
    return out;
}

std::vector<MessageBoxRecord> UiScript::MessageBoxes() const
{
    std::vector<MessageBoxRecord> out;
    for (const ZPLAT_UI_RECORD& r : Records(ZPLAT_UI_MESSAGEBOX)) {
        out.push_back(MessageBoxRecord{r.window, Text(r.caption), Text(r.text), r.type, static_cast<int>(r.result),
                                       r.answered != FALSE});
    }
    return out;
}

std::vector<HelpRecord> UiScript::HelpCalls() const
{
    std::vector<HelpRecord> out;
    for (const ZPLAT_UI_RECORD& r : Records(ZPLAT_UI_WINHELP)) {
        out.push_back(HelpRecord{r.window, Text(r.text), r.type, r.data, r.result});
    }
    return out;
}

std::vector<ShellRecord> UiScript::ShellCalls() const
{
    std::vector<ShellRecord> out;
    for (const ZPLAT_UI_RECORD& r : Records(ZPLAT_UI_SHELLEXECUTE)) {
        out.push_back(ShellRecord{r.window, Text(r.caption), Text(r.text), Text(r.parameters), Text(r.directory),
                                  static_cast<int>(r.type)});
    }
    return out;
}

std::vector<DialogRecord> UiScript::Dialogs() const
{
    std::vector<DialogRecord> out;
    for (const ZPLAT_UI_RECORD& r : Records(ZPLAT_UI_DIALOG)) {
        out.push_back(DialogRecord{r.window, r.type, r.result, r.answered != FALSE});
    }
    return out;
}

void UiScript::Forget() { ZPlat_UserClearRecords(); }

// ---------------------------------------------------------------- pictures of windows

Picture SnapshotWindow(HWND window)
{
    HBITMAP bm = ZPlat_UserSnapshot(window);
    if (!bm) {
        return Picture();
    }
    Picture p = Capture(bm);
    DeleteObject(bm);
    return p;
}

std::string SaveWindowPicture(HWND window, const std::string& topic, const std::string& name)
{
    HBITMAP bm = ZPlat_UserSnapshot(window);
    if (!bm) {
        return {};
    }
    std::string path = SavePicture(bm, topic, name);
    DeleteObject(bm);
    return path;
}

}  // namespace testkit

namespace testkit {

// ---------------------------------------------------------------- dialog templates in memory

DialogTemplate::DialogTemplate(DWORD style, short cx, short cy, const std::u16string& title, short x, short y)
{
    Word(1);
    Word(0xFFFF);
    Dword(0);  // help id
    Dword(0);  // extended style
    Dword(style | DS_SETFONT);
    countAt_ = bytes_.size();
    Word(0);
    Word(static_cast<WORD>(x));
    Word(static_cast<WORD>(y));
    Word(static_cast<WORD>(cx));
    Word(static_cast<WORD>(cy));
    Word(0);  // no menu
    Word(0);  // the dialog class
    Text(title);
    Word(8);
    Word(400);
    bytes_.push_back(0);
    bytes_.push_back(1);
    Text(u"MS Shell Dlg");
}

void DialogTemplate::Word(WORD w)
{
    bytes_.push_back(static_cast<uint8_t>(w));
    bytes_.push_back(static_cast<uint8_t>(w >> 8));
}

void DialogTemplate::Dword(DWORD d)
{
    Word(static_cast<WORD>(d));
    Word(static_cast<WORD>(d >> 16));
}

void DialogTemplate::Text(const std::u16string& s)
{
    for (char16_t c : s) {
        Word(c);
    }
    Word(0);
}

void DialogTemplate::Align()
{
    while (bytes_.size() % 4) {
        bytes_.push_back(0);
    }
}

DialogTemplate& DialogTemplate::Item(bool ordinal, WORD clsOrdinal, const std::u16string& cls,
                                     const std::u16string& text, DWORD id, DWORD style, short x, short y, short cx,
                                     short cy, DWORD exStyle, WORD titleId)
{
    Align();
    Dword(0);
    Dword(exStyle);
    Dword(style | WS_CHILD);
    Word(static_cast<WORD>(x));
    Word(static_cast<WORD>(y));
    Word(static_cast<WORD>(cx));
    Word(static_cast<WORD>(cy));
    Dword(id);
    if (ordinal) {
        Word(0xFFFF);
        Word(clsOrdinal);
    } else {
        Text(cls);
    }
    if (titleId) {
        Word(0xFFFF);
        Word(titleId);
    } else {
        Text(text);
    }
    Word(0);  // no creation data
    ++count_;
    bytes_[countAt_] = static_cast<uint8_t>(count_);
    bytes_[countAt_ + 1] = static_cast<uint8_t>(count_ >> 8);
    return *this;
}

DialogTemplate& DialogTemplate::Control(const std::u16string& cls, const std::u16string& text, DWORD id, DWORD style,
                                        short x, short y, short cx, short cy, DWORD exStyle)
{
    return Item(false, 0, cls, text, id, style, x, y, cx, cy, exStyle);
}

DialogTemplate& DialogTemplate::Control(WORD clsOrdinal, const std::u16string& text, DWORD id, DWORD style, short x,
                                        short y, short cx, short cy, DWORD exStyle)
{
    return Item(true, clsOrdinal, u"", text, id, style, x, y, cx, cy, exStyle);
}

DialogTemplate& DialogTemplate::ImageControl(WORD clsOrdinal, WORD imageId, DWORD id, DWORD style, short x, short y,
                                             short cx, short cy)
{
    return Item(true, clsOrdinal, u"", u"", id, style, x, y, cx, cy, 0, imageId);
}

LPCDLGTEMPLATEW DialogTemplate::Get()
{
    aligned_.assign((bytes_.size() + 3) / 4, 0);
    std::memcpy(aligned_.data(), bytes_.data(), bytes_.size());
    return reinterpret_cast<LPCDLGTEMPLATEW>(aligned_.data());
}

// ---------------------------------------------------------------- function dialogs

namespace {

struct FnRegistry {
    DialogFn* next = nullptr;
    std::vector<std::pair<HWND, DialogFn*>> bound;
};

FnRegistry& Fns()
{
    static FnRegistry r;
    return r;
}

}  // namespace

FnDialog::FnDialog(DialogFn fn) : fn_(std::move(fn)) { Fns().next = &fn_; }

FnDialog::~FnDialog()
{
    FnRegistry& r = Fns();
    if (r.next == &fn_) {
        r.next = nullptr;
    }
    r.bound.erase(std::remove_if(r.bound.begin(), r.bound.end(), [this](const auto& p) { return p.second == &fn_; }),
                  r.bound.end());
}

INT_PTR CALLBACK FnDialog::Proc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    FnRegistry& r = Fns();
    DialogFn* fn = nullptr;
    for (const auto& p : r.bound) {
        if (p.first == h) {
            fn = p.second;
        }
    }
    if (!fn && r.next) {
        fn = r.next;
        r.next = nullptr;
        r.bound.emplace_back(h, fn);
    }
    return fn ? (*fn)(h, m, w, l) : FALSE;
}

}  // namespace testkit
