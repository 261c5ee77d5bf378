/*
 * Reads one device from a fixture file whose values may be quoted texts, word lists or name=value
 * fields. NextWord is the common tokenizer: Words, OneText and Fields are built on it, and Fields
 * also checks each name and value against a layout. ApplyLine chooses the parser by key and stores
 * the result in a FixtureDevice. Some lines build on earlier ones: ms-choice and ms-text add to
 * the latest ms-item. A false result anywhere on this path refuses the line.
 */
#include "devif/devif_fixture.h"

#include <cerrno>
#include <cstdlib>

#include "devif/devif_layout.h"

namespace {

// Changes only the ASCII letters A to Z, so the result does not depend on the locale.
std::string Lower(std::string s)
{
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return s;
}

bool Unsigned(const std::string& text, uint32_t* out)
{
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an older error would otherwise make a
    // good number fail.
    errno = 0;
    const long long v = text.empty() ? -1 : std::strtoll(text.c_str(), &end, 0);
    // The test for empty text must come first: strtoll was not called then, and end is still null
    // when *end would be read.
    if (text.empty() || *end != 0 || errno != 0 || v < 0 || v > UINT32_MAX) {
        return false;
    }
    *out = static_cast<uint32_t>(v);
    return true;
}

bool Signed(const std::string& text, int32_t* out)
{
    char* end = nullptr;
    errno = 0;
    const long long v = text.empty() ? 0 : std::strtoll(text.c_str(), &end, 0);
    // The same order as in Unsigned, so *end is read only after strtoll has set it. The range is
    // that of int32_t.
    if (text.empty() || *end != 0 || errno != 0 || v < INT32_MIN || v > INT32_MAX) {
        return false;
    }
    *out = static_cast<int32_t>(v);
    return true;
}

bool Flag(const std::string& text, uint32_t* out)
{
    if (text == "yes" || text == "1") {
        *out = 1;
    } else if (text == "no" || text == "0") {
        *out = 0;
    } else {
        // Other spellings, such as YES or true, are refused and leave *out as it was.
        return false;
    }
    return true;
}

// One word of a value: a quoted text ("..." with \" and \\) or the characters up to a blank.
// Reads from `pos` on; false for an unterminated quote or a quote followed by something else.
bool NextWord(const std::string& s, size_t* pos, std::string* word)
{
    word->clear();
    size_t i = *pos;
    // Only a quote at the start of the word opens a quoted text. Further in, a quote is an
    // ordinary character.
    if (i < s.size() && s[i] == '"') {
        for (++i; i < s.size() && s[i] != '"'; ++i) {
            // A backslash makes the next character literal: "a \"b\"" gives a "b". There are no
            // other escapes, so \n gives a plain n.
            if (s[i] == '\\' && i + 1 < s.size()) {
                ++i;
            }
            *word += s[i];
        }
        // i stands on the closing quote here, or at the end if there was none. The quote must be
        // followed by a blank or the end, so "a"b is refused. *pos is not moved on failure.
        if (i >= s.size() || (i + 1 < s.size() && s[i + 1] != ' ' && s[i + 1] != '\t')) {
            return false;
        }
        *pos = i + 1;
        return true;
    }
    // May give an empty word when pos already stands on a blank or at the end, as happens after =
    // in a field without a value.
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') {
        *word += s[i++];
    }
    *pos = i;
    return true;
}

// Moves `pos` past blanks; false at the end of the value.
bool SkipBlanks(const std::string& value, size_t* pos)
{
    while (*pos < value.size() && (value[*pos] == ' ' || value[*pos] == '\t')) {
        ++*pos;
    }
    return *pos < value.size();
}

// The words of a value, separated by blanks.
bool Words(const std::string& value, std::vector<std::string>* words)
{
    size_t pos = 0;
    while (true) {
        // Skipping blanks first leaves NextWord at least one character, so the loop moves on each
        // time. A value that is empty or all blanks gives no words and still succeeds.
        if (!SkipBlanks(value, &pos)) {
            return true;
        }
        std::string w;
        if (!NextWord(value, &pos, &w)) {
            return false;
        }
        words->push_back(w);
    }
}

// A whole value as one text: quoted, or as it stands.
bool OneText(const std::string& value, std::string* text)
{
    // An unquoted text is taken whole, with its inner blanks, quotes and backslashes unchanged.
    if (value.empty() || value[0] != '"') {
        *text = value;
        return true;
    }
    size_t pos = 0;
    // Nothing may follow the closing quote, not even a blank, which NextWord alone would accept.
    return NextWord(value, &pos, text) && pos == value.size();
}

// "name=value name=\"a text\" ...": every name known to `allowed` (one of the layouts), every value
// valid for its field, no name twice.
bool Fields(const std::string& value, std::span<const LayoutField> a, std::span<const LayoutField> b,
            FixtureFields* out)
{
    size_t pos = 0;
    while (true) {
        if (!SkipBlanks(value, &pos)) {
            return true;
        }
        // The name is everything up to the next =. For "x size=1" that is "x size", which matches
        // no field, so a stray word refuses the line.
        const size_t eq = value.find('=', pos);
        if (eq == std::string::npos) {
            return false;
        }
        const std::string name = value.substr(pos, eq - pos);
        pos = eq + 1;
        std::string v;
        if (!NextWord(value, &pos, &v)) {
            return false;
        }
        const LayoutField* field = nullptr;
        // The search does not stop at a match, so a name found in both layouts is judged by the
        // field from b.
        for (std::span<const LayoutField> layout : {a, b}) {
            for (const LayoutField& f : layout) {
                if (name == f.name) {
                    field = &f;
                }
            }
        }
        // emplace reports false for a name already in the map, so "kind=6 kind=7" is refused. The
        // validity check comes first, so no invalid value is stored.
        if (!field || !FieldValueValid(*field, v) || !out->emplace(name, v).second) {
            return false;
        }
    }
}

// "NAME SHA256 [RESULT [DETAIL]]".
bool Credential(const std::string& value, FixtureCredential* c)
{
    std::vector<std::string> w;
    // The size test comes before w[1] is read. The second word must be exactly 64 hexadecimal
    // digits.
    if (!Words(value, &w) || w.size() < 2 || w.size() > 4 || w[1].size() != 64 ||
        w[1].find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        return false;
    }
    c->name = w[0];
    // Stored in lower case, so that a hash written in either case ends up as the same text.
    c->passwordSha256 = Lower(w[1]);
    // Without a third word the result keeps the default of FixtureCredential.
    if (w.size() >= 3 && !Signed(w[2], &c->result)) {
        return false;
    }
    if (w.size() == 4) {
        c->detail = w[3];
    }
    return true;
}

bool MsItem(const std::string& value, FixtureDevice* d)
{
    FixtureMsItem item;
    // The kind first: it decides which further fields the item may name.
    std::vector<std::string> w;
    if (!Words(value, &w)) {
        return false;
    }
    // Stays 0 when the item names no kind, and then only the fields of MsItemFields(0) are
    // allowed.
    uint32_t kind = 0;
    for (const std::string& word : w) {
        if (word.rfind("kind=", 0) == 0 && !Unsigned(word.substr(5), &kind)) {
            return false;
        }
    }
    // The fields of MsItemFields(0) are allowed for every item, and those of its own kind come on
    // top.
    if (!Fields(value, MsItemFields(0), MsItemFields(kind), &item.fields)) {
        return false;
    }
    // Added only after the whole line has proved valid. It becomes the item that following
    // ms-choice and ms-text lines extend.
    d->msItems.push_back(item);
    d->hasMsSetting = true;
    return true;
}

bool ApplyLine(const std::string& key, const std::string& value, FixtureDevice* d)
{
    std::string text;
    std::vector<std::string> w;
    if (key == "reachable") {
        uint32_t on = 1;
        // The comma supplies true as the result. Without it, "no" would assign false and the valid
        // line would be refused.
        return Flag(value, &on) && ((d->reachable = on != 0), true);
    }
    if (key == "port" || key == "ssl" || key == "disabled" || key == "no-record") {
        uint32_t v = 0;
        uint32_t* field = key == "port"       ? &d->port
                          : key == "ssl"      ? &d->ssl
                          : key == "disabled" ? &d->disabled
                                              : &d->noRecord;
        // A port may be up to 65535 and the other three keys take a flag. The target is written
        // only after the value has passed.
        return (key == "port" ? Unsigned(value, &v) && v <= 0xFFFF : Flag(value, &v)) && ((*field = v), true);
    }
    if (key == "auth" || key == "account-track" || key == "encryption" || key == "passphrase" || key == "ms-head" ||
        key == "ms-tail") {
        if (!OneText(value, &text)) {
            return false;
        }
        std::string* field = key == "auth"            ? &d->authType
                             : key == "account-track" ? &d->accountTrack
                             : key == "encryption"    ? &d->encryptionState
                             : key == "passphrase"    ? &d->passphrase
                             : key == "ms-head"       ? &d->msHead
                                                      : &d->msTail;
        *field = text;
        // A head or tail line alone is enough to mark the setting as present, even without an
        // item.
        d->hasMsSetting = d->hasMsSetting || key == "ms-head" || key == "ms-tail";
        return true;
    }
    if (key == "server" || key == "stamp") {
        int32_t number = 0;
        uint32_t flag = 0;
        // Exactly two words, so a text with blanks must be quoted. The number is signed for a
        // server and unsigned for a stamp.
        if (!Words(value, &w) || w.size() != 2 || (key == "server" ? !Signed(w[0], &number) : !Unsigned(w[0], &flag))) {
            return false;
        }
        if (key == "server") {
            d->servers.emplace_back(number, w[1]);
        } else {
            d->stamps.emplace_back(flag, w[1]);
        }
        return true;
    }
    if (key == "server-count" || key == "choice-count" || key == "ms-id") {
        uint32_t v = 0;
        if (!Unsigned(value, &v)) {
            return false;
        }
        if (key == "server-count") {
            d->serverCount = v;
        } else if (key == "choice-count") {
            d->choiceCount = v;
        } else {
            d->msId = v;
            // Of the three keys handled here only ms-id marks the setting as present.
            d->hasMsSetting = true;
        }
        return true;
    }
    if (key == "ms-count") {
        int32_t v = 0;
        // Held in 32 bits but limited to the signed 16-bit range: 32767 passes and 32768 is
        // refused.
        return Signed(value, &v) && v >= INT16_MIN && v <= INT16_MAX && ((d->msCount = v), true);
    }
    if (key == "user" || key == "account") {
        FixtureCredential c;
        // The credential is parsed into a local, so a half-filled one never reaches either list.
        return Credential(value, &c) && ((key == "user" ? d->users : d->accounts).push_back(c), true);
    }
    if (key == "hf-preset" || key == "profile") {
        FixtureFields f;
        const bool hf = key == "hf-preset";
        // Each line adds one complete record. Both keys use a single layout, so the second is
        // passed empty.
        return Fields(value, hf ? HeaderFooterFields() : ProfileFields(), {}, &f) &&
               ((hf ? d->hfPresets : d->profiles).push_back(f), true);
    }
    if (key == "kind4") {
        return Fields(value, Kind4Fields(), {}, &d->kind4);
    }
    if (key == "ms-item") {
        return MsItem(value, d);
    }
    if (key == "ms-choice" || key == "ms-text") {
        // There must be an item to attach to, so these lines have to come after an ms-item line.
        if (d->msItems.empty() || !Words(value, &w)) {
            return false;
        }
        FixtureMsItem& item = d->msItems.back();
        auto kind = item.fields.find("kind");
        const std::string k = kind == item.fields.end() ? "" : kind->second;
        if (key == "ms-text") {
            return k == "7" && OneText(value, &text) && (item.texts.push_back(text), true);
        }
        // Choices belong to kinds 6 and 7 and take exactly two words, while a text is accepted for
        // kind 7 only.
        return (k == "6" || k == "7") && w.size() == 2 && (item.choices.emplace_back(w[0], w[1]), true);
    }
    if (key == "full-width" || key == "profile-fill") {
        uint32_t on = 0;
        if (!Flag(value, &on)) {
            return false;
        }
        (key == "full-width" ? d->fullWidth : d->profileFill) = on != 0;
        return true;
    }
    if (key == "fail") {
        FixtureFailure f;
        // One to three words: the name, then an optional result and an optional detail. Omitted
        // ones keep the defaults of FixtureFailure.
        if (!Words(value, &w) || w.empty() || w.size() > 3 || (w.size() >= 2 && !Signed(w[1], &f.result))) {
            return false;
        }
        if (w.size() == 3) {
            f.detail = w[2];
        }
        // A later line for the same name replaces the earlier failure.
        d->failing[w[0]] = f;
        return true;
    }
    return false;
}

}  // namespace

std::optional<FixtureDevice> FindFixtureDevice(const std::string& address, FixtureProblem* problem)
{
    FixtureDevice device;
    FixtureDevice scratch;
    const bool found = ReadFixtureFile(
        "ZUNTAR_DEVIF_FIXTURE", address,
        [&](const std::string& key, const std::string& value, bool isDevice) {
            // Lines outside the wanted section are parsed as well, but into scratch, so they
            // cannot change the device that is returned.
            return ApplyLine(key, value, isDevice ? &device : &scratch);
        },
        problem);
    return found ? std::optional<FixtureDevice>(device) : std::nullopt;
}
