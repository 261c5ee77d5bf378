// The reader of dialog templates.
#include "user/dlg_template.h"

#include <cstring>

#include "kernel/byte_order.h"

namespace zplat::user {
namespace {

// A cursor over the template bytes that refuses to read past the end.
class Reader {
public:
    Reader(const uint8_t* p, size_t n) : p_(p), n_(n) {}
    bool ok() const { return ok_; }
    size_t pos() const { return pos_; }

    // Reads two bytes with the low byte first and moves on. A failed read returns 0, which is also
    // a valid value, so only ok() tells the two apart.
    WORD Word()
    {
        if (!Need(2)) {
            return 0;
        }
        WORD v = LoadLe16(p_ + pos_);
        pos_ += 2;
        return v;
    }
    // The halves are read in separate statements because C++ does not fix the order in which the
    // operands of | are evaluated. The bytes 34 12 78 56 give lo 0x1234 and hi 0x5678, so
    // 0x56781234.
    DWORD Dword()
    {
        WORD lo = Word();
        WORD hi = Word();
        return static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16);
    }
    short Short() { return static_cast<short>(Word()); }
    BYTE Byte()
    {
        if (!Need(1)) {
            return 0;
        }
        return p_[pos_++];
    }
    // The closing zero is consumed but not stored, which leaves the cursor on the next field. If
    // the bytes run out first, the text read so far is returned and ok() turns false.
    std::u16string Text()
    {
        std::u16string s;
        for (;;) {
            WORD c = Word();
            if (!ok_ || c == 0) {
                return s;
            }
            s.push_back(static_cast<char16_t>(c));
        }
    }
    // The first word decides the form. Any value other than 0 or 0xFFFF is already the first
    // character, so it is stored before Text() reads the rest.
    DlgName Name()
    {
        DlgName n;
        WORD first = Word();
        if (!ok_ || first == 0) {
            return n;
        }
        n.present = true;
        if (first == 0xFFFF) {
            n.isOrdinal = true;
            n.ordinal = Word();
            return n;
        }
        n.text.push_back(static_cast<char16_t>(first));
        n.text += Text();
        return n;
    }
    void Align4()
    {
        // Rounds up to a multiple of four: 18 becomes 20, and 20 stays 20.
        size_t a = (pos_ + 3) & ~static_cast<size_t>(3);
        if (a > n_) {
            // The last item may end without padding.
            pos_ = n_;
            return;
        }
        pos_ = a;
    }
    std::vector<uint8_t> Bytes(size_t count)
    {
        std::vector<uint8_t> out;
        // The check comes before the copy, so a count larger than the remaining bytes allocates
        // nothing. A count of 0 succeeds with an empty vector.
        if (!Need(count)) {
            return out;
        }
        out.assign(p_ + pos_, p_ + pos_ + count);
        pos_ += count;
        return out;
    }

private:
    // A failure is sticky: once ok_ is false, later reads fail too and the cursor stays put. That
    // lets the parser read a run of fields and test ok() once. The subtraction cannot wrap because
    // pos_ never exceeds n_, whereas pos_ + k could overflow.
    bool Need(size_t k)
    {
        if (!ok_ || k > n_ - pos_) {
            ok_ = false;
            return false;
        }
        return true;
    }
    const uint8_t* p_;
    size_t n_;
    size_t pos_ = 0;
    bool ok_ = true;
};

constexpr DWORD kSetFont = 0x40;  // DS_SETFONT

// The position and size of a dialog or an item, in dialog units.
template <class T>
void ReadBox(Reader& r, T& out)
{
    out.x = r.Short();
    out.y = r.Short();
    out.cx = r.Short();
    out.cy = r.Short();
}

}  // namespace

const char16_t* DlgOrdinalClass(WORD ordinal)
{
    switch (ordinal) {
    case 0x80:
        return u"Button";
    case 0x81:
        return u"Edit";
    case 0x82:
        return u"Static";
    case 0x83:
        return u"ListBox";
    case 0x84:
        return u"ScrollBar";
    case 0x85:
        return u"ComboBox";
    default:
        return nullptr;
    }
}

bool ParseDlgTemplate(const void* data, size_t size, DlgTemplate& out)
{
    // Clears results of an earlier parse. A later failure can still leave fields and items filled
    // in, so the contents count only when the function returns true.
    out = DlgTemplate();
    // 18 bytes is the fixed part of a plain header: style 4, extended style 4, item count 2 and
    // box 8.
    if (!data || size < 18) {
        return false;
    }
    Reader r(static_cast<const uint8_t*>(data), size);
    WORD ver = r.Word();
    WORD sig = r.Word();
    size_t count = 0;
    // The extended form is recognised by its first two words. Read as a plain template, they would
    // be the style 0xFFFF0001.
    if (ver == 1 && sig == 0xFFFF) {
        out.extended = true;
        out.helpId = r.Dword();
        out.exStyle = r.Dword();
        out.style = r.Dword();
    } else {
        // In the plain form the two words already consumed are the low and high halves of the
        // style.
        out.style = static_cast<DWORD>(ver) | (static_cast<DWORD>(sig) << 16);
        out.exStyle = r.Dword();
    }
    count = r.Word();
    ReadBox(r, out);
    out.menu = r.Name();
    out.cls = r.Name();
    {
        // The title is always a text (no ordinal form).
        out.title.text = r.Text();
        out.title.present = !out.title.text.empty();
    }
    if (out.style & kSetFont) {
        out.hasFont = true;
        out.pointSize = r.Word();
        if (out.extended) {
            out.weight = r.Word();
            out.italic = r.Byte();
            out.charset = r.Byte();
        }
        out.face = r.Text();
    }
    if (!r.ok()) {
        return false;
    }
    // Each item takes at least 18 (24 extended) bytes: a count beyond what fits is damage.
    const size_t minItem = out.extended ? 24 : 18;
    // Checked before reserve, so a damaged count cannot ask for a large allocation. For a plain
    // template of 100 bytes, 100 / 18 allows at most 5 items. The bound ignores the header, so
    // truncation is still caught item by item below.
    if (count > size / minItem) {
        return false;
    }
    out.items.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        r.Align4();
        DlgItem it;
        if (out.extended) {
            it.helpId = r.Dword();
            it.exStyle = r.Dword();
            it.style = r.Dword();
        } else {
            it.style = r.Dword();
            it.exStyle = r.Dword();
        }
        ReadBox(r, it);
        it.id = out.extended ? r.Dword() : r.Word();
        it.cls = r.Name();
        it.title = r.Name();
        WORD extra = r.Word();
        if (extra > 0) {
            // A plain template counts the size word itself; an extended one counts only the data.
            size_t take = out.extended ? extra : (extra >= 2 ? extra - 2u : 0u);
            // The size word is put back in front, low byte first and unchanged. A plain item with
            // extra 6 reads 4 more bytes and an extended one reads 6, so data ends up with 6 or 8
            // bytes.
            it.data.push_back(static_cast<uint8_t>(extra & 0xFF));
            it.data.push_back(static_cast<uint8_t>(extra >> 8));
            std::vector<uint8_t> bytes = r.Bytes(take);
            it.data.insert(it.data.end(), bytes.begin(), bytes.end());
        }
        if (!r.ok()) {
            return false;
        }
        if (!it.cls.present) {
            return false;  // every control names its class
        }
        out.items.push_back(std::move(it));
    }
    return true;
}

}  // namespace zplat::user
