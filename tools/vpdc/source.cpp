// Reading model source: lines, tokens, statements and their blocks.
#include "vpdc/source.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <utility>

#include <sys/stat.h>

#include "outfile/input_file.h"

namespace vpdc {
namespace {

// ---------------------------------------------------------------- field types

struct TypeRow {
    // One row ties a type word of the source language to its enum value and its size in bytes.
    const char* name;
    FieldType type;
    uint32_t width;  // 0: given in brackets
};

// ParseFieldType searches this table by word and FieldTypeName by type, so a new type needs a row
// here for both directions. A width of 0 also tells ParseFieldType that the word must carry a size
// in brackets.
const TypeRow kTypes[] = {
    {"i8", FieldType::I8, 1},       {"u8", FieldType::U8, 1},       {"i16", FieldType::I16, 2},
    {"u16", FieldType::U16, 2},     {"i32", FieldType::I32, 4},     {"u32", FieldType::U32, 4},
    {"char", FieldType::Char, 0},   {"wchar", FieldType::WChar, 0}, {"bytes", FieldType::Bytes, 0},
    {"atext", FieldType::AText, 4}, {"wtext", FieldType::WText, 4}, {"asize", FieldType::ASize, 4},
    {"next", FieldType::Next, 4},   {"count", FieldType::Count, 4}, {"children", FieldType::Children, 4},
};

// ---------------------------------------------------------------- tokens

struct Token {
    // Quoting matters after tokenizing: ParseValue tries to read a number from a Word but leaves a
    // String as text, and a child marker + counts as one only when it is a Word.
    enum class Kind { Word, String, Equals } kind = Kind::Word;
    // For a String this holds the content without its quotes and, for double quotes, with the
    // escapes already resolved.
    std::string text;
};

struct Line {
    // Decides how Text routes the line: an unindented line is a statement, an indented one belongs
    // to the block that the last statement opened.
    bool indented = false;
    std::vector<Token> tokens;
};

// Reads source text into the model in two phases. File and Text cut the input into lines, Tokenize
// splits each one, and Text hands it to Statement or to the method for the open block. Finish then
// makes the checks that need the whole model, such as references to kinds that may be defined
// further down. Errors are collected and reading goes on with the next line, so one run can report
// several.
class Parser {
public:
    Parser(Model& model, std::vector<Diagnostic>& errors, std::vector<std::string>& inputs)
        : model_(model), errors_(errors), inputs_(inputs)
    {}

    // The from argument is the place of the include statement, or null for the top file, whose
    // read error is then reported against the file itself.
    void File(const std::string& path, const Where* from);
    // The name goes into diagnostics, while dir is the base for relative paths in include and
    // insert lines.
    void Text(const std::string& text, const std::string& name, const std::string& dir);
    void Finish(const std::string& top);

private:
    // The kind of block that indented lines currently belong to; None means such a line is an
    // error.
    enum class Block { None, Kind, Section, Raw, Rule };

    // Recording an error does not stop anything by itself. The caller returns after it where the
    // line must be dropped, and a non-empty list later keeps Finish from running.
    void Error(const Where& w, const std::string& reason) { errors_.push_back({w.file, w.line, reason}); }
    bool Tokenize(const std::string& raw, const Where& w, Line& line);
    void Statement(const Line& line, const Where& w, const std::string& dir);
    void KindField(const Line& line, const Where& w);
    void SectionEntry(const Line& line, const Where& w);
    void RawLine(const Line& line, const Where& w, const std::string& dir);
    bool RulesStatement(const Line& line, const Where& w);
    void RuleLine(const Line& line, const Where& w);
    void CheckRule(const RuleDef& r);
    bool ParseValue(const Token& t, const Where& w, Value& v);
    void CheckKind(const KindDef& k);

    Model& model_;
    std::vector<Diagnostic>& errors_;
    std::vector<std::string>& inputs_;
    // Paths already read; File skips a path found here, which also ends a file's inclusion of
    // itself under the same path.
    std::set<std::string> included_;
    // Number of File calls whose text is being parsed right now; it goes up and down around Text.
    int depth_ = 0;
    Block block_ = Block::None;
    // Set together with Block::Kind and cleared by the next statement, so KindField may use it
    // without a null check. It points into the model, not at a copy.
    KindDef* kind_ = nullptr;
    // Set together with Block::Section and points at the last element of the model's sections.
    // Statement clears it before another section can be appended, so it is not used after the
    // container has grown.
    SectionDef* section_ = nullptr;
};

// The characters refused here are those that Tokenize handles in branches of their own. The two
// must agree: a character refused here without such a branch would give an empty word and leave
// the scan standing still.
bool IsWordChar(char c) { return c != ' ' && c != '\t' && c != '=' && c != '"' && c != '\'' && c != '#' && c != '\r'; }

// Gives "a" for "a/b.txt", "." for "b.txt" and "/" for "/b.txt". The root case keeps its one
// slash, since cutting at position 0 would leave nothing.
std::string DirOf(const std::string& path)
{
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

// Reads an optional sign and then decimal digits, or hexadecimal ones after 0x. The whole string
// must be used up, and *out is written only on success, so a caller's preset value survives a
// failure. A leading zero does not mean octal: "010" is 10.
bool ParseNumber(const std::string& s, long long* out)
{
    if (s.empty()) {
        return false;
    }
    size_t i = 0;
    bool negative = false;
    if (s[0] == '-' || s[0] == '+') {
        negative = s[0] == '-';
        i = 1;
    }
    int base = 10;
    // At least one character must follow the prefix. A bare "0x" therefore stays decimal and fails
    // at the x.
    if (s.size() > i + 2 && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Reached by a lone sign, which has no digits.
    if (i >= s.size()) {
        return false;
    }
    unsigned long long v = 0;
    for (; i < s.size(); ++i) {
        char c = s[i];
        int d = (c >= '0' && c <= '9')   ? c - '0'
                : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                         : 99;
        // The 99 given to other characters fails in both bases, and the letters a to f, worth 10
        // to 15, fail in base 10.
        if (d >= base) {
            return false;
        }
        v = v * static_cast<unsigned>(base) + static_cast<unsigned>(d);
        // Checked after each digit, so v is below 2^40 before the next multiplication and the
        // 64-bit product cannot wrap. Narrower limits are left to the callers, for example through
        // NumberFits.
        if (v > 0xFFFFFFFFFFull) {
            return false;
        }
    }
    *out = negative ? -static_cast<long long>(v) : static_cast<long long>(v);
    return true;
}

// Appends one code point as UTF-8. The caller keeps out surrogates and NUL; they are not tested
// here.
void AppendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // For U+00E9 the upper bits give 0xC0 | 3 = 0xC3 and the lower six give 0x80 | 0x29 =
        // 0xA9.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// A regular file only: a FIFO or device named by an include would never end.
bool ReadWholeFile(const std::string& path, std::string* out)
{
    return infile::ReadWholeFile(path, {.usersOwn = false}, *out).refusal == infile::Refusal::None;
}

// ---------------------------------------------------------------- lines

bool Parser::Tokenize(const std::string& raw, const Where& w, Line& line)
{
    // Looks only at the first character, so a single space or tab is enough and the depth of the
    // indentation has no meaning.
    line.indented = !raw.empty() && (raw[0] == ' ' || raw[0] == '\t');
    size_t i = 0;
    while (i < raw.size()) {
        char c = raw[i];
        // Skipping the carriage return here lets files with CRLF line ends read the same as files
        // with LF.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            // The comment runs to the end of the line. Inside quotes a # never gets here, because
            // the quote branches consume their text whole; directly after a word it ends the word.
            break;
        } else if (c == '=') {
            line.tokens.push_back({Token::Kind::Equals, "="});
            ++i;
        } else if (c == '\'') {
            // Raw text: everything up to the next single quote, no escapes.
            auto close = raw.find('\'', i + 1);
            // Text hands over one line at a time, so quoted text cannot continue on the next line.
            if (close == std::string::npos) {
                Error(w, "text in single quotes has no closing quote");
                return false;
            }
            line.tokens.push_back({Token::Kind::String, raw.substr(i + 1, close - i - 1)});
            i = close + 1;
        } else if (c == '"') {
            std::string text;
            ++i;
            bool closed = false;
            while (i < raw.size()) {
                char d = raw[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d != '\\') {
                    text += d;
                    continue;
                }
                // A backslash as the last character leaves closed false, so the line is reported
                // as having no closing quote.
                if (i >= raw.size()) {
                    break;
                }
                char e = raw[i++];
                switch (e) {
                case '\\':
                    text += '\\';
                    break;
                case '"':
                    text += '"';
                    break;
                case 'n':
                    text += '\n';
                    break;
                case 'r':
                    text += '\r';
                    break;
                case 't':
                    text += '\t';
                    break;
                case 'u': {
                    long long cp = 0;
                    if (i + 4 > raw.size() || !ParseNumber("0x" + raw.substr(i, 4), &cp) || cp == 0 ||
                        (cp >= 0xD800 && cp <= 0xDFFF)) {
                        Error(w, "\\u needs four hexadecimal digits of a character other than NUL");
                        return false;
                    }
                    AppendUtf8(text, static_cast<uint32_t>(cp));
                    i += 4;
                    break;
                }
                default:
                    Error(w, std::string("unknown escape \\") + e + " in quoted text");
                    return false;
                }
            }
            if (!closed) {
                Error(w, "quoted text has no closing quote");
                return false;
            }
            // Pushed even when empty, so "" is a token of its own and can stand for an empty
            // value.
            line.tokens.push_back({Token::Kind::String, std::move(text)});
        } else {
            size_t start = i;
            while (i < raw.size() && IsWordChar(raw[i])) {
                ++i;
            }
            line.tokens.push_back({Token::Kind::Word, raw.substr(start, i - start)});
        }
    }
    return true;
}

void Parser::File(const std::string& path, const Where* from)
{
    if (included_.count(path)) {
        return;  // each file is read once
    }
    // The top file runs at depth 0, so a chain of 17 files is read and the 18th is refused. A null
    // from comes only with the top file at depth 0, so the dereference below has a place to point
    // at.
    if (depth_ > 16) {
        Error(*from, "includes nest too deeply");
        return;
    }
    std::string text;
    if (!ReadWholeFile(path, &text)) {
        if (from) {
            Error(*from, "cannot read included file " + path);
        } else {
            Error({path, 0}, "cannot read the source file");
        }
        return;
    }
    // Marked before Text runs, so that an include of this same path from inside the file is
    // skipped instead of recursing. A file that could not be read is not marked and is reported
    // again at its next include.
    included_.insert(path);
    inputs_.push_back(path);
    ++depth_;
    Text(text, path, DirOf(path));
    --depth_;
}

void Parser::Text(const std::string& text, const std::string& name, const std::string& dir)
{
    // Line by line, as getline gives them: a last line without its newline counts, an empty text
    // has none. The line and its token list are reused from line to line.
    std::string raw;
    Line line;
    int number = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            end = text.size();
        }
        // With "a\nb" the second line has no newline, so end is the text size 3 and at becomes 4,
        // which ends the loop.
        raw.assign(text, at, end - at);
        at = end + 1;
        // Counted before the line is looked at, so blank and comment lines count too and the
        // numbers match those of an editor, starting at 1.
        Where w{name, ++number};
        // Tokenize appends to the list, so the last line's tokens must go first.
        line.tokens.clear();
        // Blank and comment lines stop here, before the indentation is considered. They can
        // therefore stand inside a block without closing it, even when unindented.
        if (!Tokenize(raw, w, line) || line.tokens.empty()) {
            continue;
        }
        if (!line.indented) {
            Statement(line, w, dir);
            continue;
        }
        switch (block_) {
        case Block::Kind:
            KindField(line, w);
            break;
        case Block::Section:
            SectionEntry(line, w);
            break;
        case Block::Raw:
            RawLine(line, w, dir);
            break;
        case Block::Rule:
            RuleLine(line, w);
            break;
        case Block::None:
            Error(w, "indented line outside a kind, a section, a raw container or a rule");
            break;
        }
    }
}

bool Parser::ParseValue(const Token& t, const Where& w, Value& v)
{
    // Starts from a fresh value so that nothing from an earlier use of v remains.
    v = Value{};
    v.where = w;
    v.text = t.text;
    if (t.kind == Token::Kind::Word) {
        // The text is kept beside the number, so a word such as 12 can still serve as text. A word
        // that is no number is no error here; callers that need a number test isNumber.
        v.isNumber = ParseNumber(t.text, &v.number);
        return true;
    }
    if (t.kind == Token::Kind::String) {
        return true;
    }
    Error(w, "a value is missing");
    return false;
}

// ---------------------------------------------------------------- statements

void Parser::Statement(const Line& line, const Where& w, const std::string& dir)
{
    const auto& t = line.tokens;
    const std::string& word = t[0].text;
    // Each statement closes the open block before anything is checked. If it is then rejected, the
    // block stays None and the indented lines below it are reported instead of landing in the
    // block before.
    block_ = Block::None;
    kind_ = nullptr;
    section_ = nullptr;
    if (t[0].kind != Token::Kind::Word) {
        Error(w, "a statement begins with include, container, kind or section");
        return;
    }
    if (word == "include") {
        if (t.size() != 2 || t[1].kind != Token::Kind::String) {
            Error(w, "include takes one quoted file name");
            return;
        }
        // A relative name is resolved against the directory of the file that holds the include,
        // not against the working directory.
        std::string path = t[1].text.empty() || t[1].text[0] == '/' ? t[1].text : dir + "/" + t[1].text;
        File(path, &w);
        block_ = Block::None;  // the included file's last block ends with it
        kind_ = nullptr;
        section_ = nullptr;
        return;
    }
    if (word == "container") {
        static const std::pair<const char*, Container> kForms[] = {{"long", Container::Long},
                                                                   {"short", Container::Short},
                                                                   {"raw", Container::Raw},
                                                                   {"rules", Container::Rules}};
        Container c = Container::None;
        for (const auto& f : kForms) {
            if (t.size() == 2 && t[1].text == f.first) {
                c = f.second;
            }
        }
        if (c == Container::None) {
            Error(w, "container is long, short, raw or rules");
            return;
        }
        // The container may be given once for the whole model, included files counted, because
        // later statements depend on its form.
        if (model_.container != Container::None) {
            Error(w, "the container is already given (line " + std::to_string(model_.containerWhere.line) + ")");
            return;
        }
        model_.container = c;
        model_.containerWhere = w;
        // Only the raw form takes indented lines directly under its container statement; the
        // others open their blocks with further statements.
        if (c == Container::Raw) {
            block_ = Block::Raw;
        }
        return;
    }
    // The words version and rule have meaning only in a rules container. RulesStatement returns
    // false for other words, which then go on to the tests below.
    if (model_.container == Container::Rules && RulesStatement(line, w)) {
        return;
    }
    if (word == "kind") {
        long long size = 0;
        if (t.size() < 3 || t[1].kind != Token::Kind::Word || !ParseNumber(t[2].text, &size)) {
            Error(w, "kind needs a name and a size: kind NAME SIZE [children=KIND]");
            return;
        }
        if (size <= 0 || size > 65536) {
            Error(w, "record size must be 1 to 65536 bytes");
            return;
        }
        KindDef k;
        k.name = t[1].text;
        k.size = static_cast<uint32_t>(size);
        k.where = w;
        // Options come as three tokens, so children=KIND is a word, an equals sign and a word. The
        // child kind is stored by name without a lookup, which lets it be defined later; CheckKind
        // looks it up at the end.
        for (size_t i = 3; i < t.size(); i += 3) {
            if (i + 2 < t.size() && t[i].text == "children" && t[i + 1].kind == Token::Kind::Equals &&
                t[i + 2].kind == Token::Kind::Word) {
                k.childKind = t[i + 2].text;
            } else {
                Error(w, "unknown option of kind (only children=KIND)");
                return;
            }
        }
        // The name of the built-in string item is reserved although it is not in the model's
        // kinds.
        if (model_.kinds.count(k.name) || k.name == StringItemKind().name) {
            Error(w, "kind " + k.name + " is defined twice");
            return;
        }
        // Taking the address of the stored element rather than of k makes the fields that
        // KindField adds arrive in the model.
        kind_ = &(model_.kinds[k.name] = k);
        block_ = Block::Kind;
        return;
    }
    if (word == "section") {
        if (model_.container == Container::None) {
            Error(w, "give the container (long or short) before the first section");
            return;
        }
        if (model_.container == Container::Raw || model_.container == Container::Rules) {
            Error(w, "a raw or rules container has no sections");
            return;
        }
        if (t.size() < 3 || t[1].kind == Token::Kind::Equals) {
            Error(w, "section needs a name and a form: section NAME strings|records KIND|table KIND");
            return;
        }
        SectionDef s;
        s.name = t[1].text;
        s.where = w;
        // Index of the first option token: after the form for strings, one further when a kind
        // name follows the form.
        size_t i = 3;
        if (t[2].text == "strings") {
            s.form = SectionForm::Strings;
        } else if ((t[2].text == "records" || t[2].text == "table") && t.size() >= 4 &&
                   t[3].kind == Token::Kind::Word) {
            s.form = t[2].text == "records" ? SectionForm::Records : SectionForm::Table;
            s.kind = t[3].text;
            i = 4;
        } else {
            Error(w, "section form is strings, records KIND or table KIND");
            return;
        }
        for (; i < t.size(); i += 3) {
            if (i + 2 < t.size() && t[i].text == "default" && t[i + 1].kind == Token::Kind::Equals &&
                t[i + 2].kind != Token::Kind::Equals) {
                s.hasDefault = true;
                s.defaultName = t[i + 2].text;
            } else {
                Error(w, "unknown option of section (only default=NAME)");
                return;
            }
        }
        model_.sections.push_back(std::move(s));
        // Taken after the push, since appending may move the elements.
        section_ = &model_.sections.back();
        block_ = Block::Section;
        return;
    }
    Error(w, "unknown statement " + word + " (include, container, kind or section)");
}

// Checks one field line completely before it is added, so a rejected field never reaches the kind.
// The children option must already be known here, which it is because it stands on the kind
// statement itself.
void Parser::KindField(const Line& line, const Where& w)
{
    const auto& t = line.tokens;
    FieldDef f;
    f.where = w;
    long long offset = 0;
    if (t.size() < 3 || t[0].kind != Token::Kind::Word || !ParseNumber(t[1].text, &offset) ||
        t[2].kind != Token::Kind::Word) {
        Error(w, "a field is NAME OFFSET TYPE [= DEFAULT]");
        return;
    }
    if (!ParseFieldType(t[2].text, &f.type, &f.width)) {
        Error(w, "unknown field type " + t[2].text +
                     " (i8 u8 i16 u16 i32 u32 char[N] wchar[N] bytes[N] atext wtext asize next count children)");
        return;
    }
    // The sum is formed in 64 bits, so a huge offset cannot wrap into range. In a 16-byte record a
    // 4-byte field may start at 12 at the latest.
    if (offset < 0 || offset + f.width > kind_->size) {
        Error(w, "field " + t[0].text + " does not lie inside the " + std::to_string(kind_->size) + "-byte record");
        return;
    }
    f.name = t[0].text;
    f.offset = static_cast<uint32_t>(offset);
    if (t.size() > 3) {
        if (t.size() != 5 || t[3].kind != Token::Kind::Equals || !ParseValue(t[4], w, f.defaultValue)) {
            Error(w, "a field default is written = VALUE after the type");
            return;
        }
        // These fields are refused a default whatever its value, so the test comes after the
        // syntax check and names the type.
        if (IsStructuralType(f.type)) {
            Error(w, "a " + std::string(FieldTypeName(f.type)) + " field takes no default");
            return;
        }
        f.hasDefault = true;
    }
    if ((f.type == FieldType::Count || f.type == FieldType::Children) && kind_->childKind.empty()) {
        Error(w, "a count or children field needs children=KIND on the kind");
        return;
    }
    for (const auto& other : kind_->fields) {
        // Two half-open ranges overlap when each starts before the other ends. Fields of 4 bytes
        // at 0 and at 4 only touch and pass; one at 2 would overlap both. Gaps between fields are
        // allowed, and names are not compared.
        if (f.offset < other.offset + other.width && other.offset < f.offset + f.width) {
            Error(w, "field " + f.name + " overlaps field " + other.name + " (line " +
                         std::to_string(other.where.line) + ")");
            return;
        }
    }
    kind_->fields.push_back(std::move(f));
}

// Reads NAME, an optional quoted text and FIELD=VALUE triples into an entry's attributes, then
// files the entry by the section's form. Values are not compared with the kind's fields here.
void Parser::SectionEntry(const Line& line, const Where& w)
{
    const auto& t = line.tokens;
    size_t i = 0;
    bool child = false;
    // The + must be a token of its own: +abc is one word and becomes an entry's name, and a quoted
    // "+" is a name as well.
    if (t[0].kind == Token::Kind::Word && t[0].text == "+") {
        child = true;
        i = 1;
    }
    if (child && section_->form == SectionForm::Table) {
        Error(w, "every line of a table section is a row already: drop the +");
        return;
    }
    if (child && section_->entries.empty()) {
        Error(w, "a child entry (+) needs an entry before it");
        return;
    }
    if (i >= t.size() || t[i].kind == Token::Kind::Equals) {
        Error(w, "an entry begins with its name");
        return;
    }
    if (i + 1 < t.size() && t[i + 1].kind == Token::Kind::Equals) {
        Error(w, "an entry is written NAME \"text\" [FIELD=VALUE ...], not NAME = ...");
        return;
    }
    Entry e;
    e.where = w;
    ParseValue(t[i], w, e.attrs["name"]);
    ++i;
    // A string followed by an equals sign is not the entry's text. It is left to the loop below,
    // which rejects it because a field name must be an unquoted word.
    if (i < t.size() && t[i].kind == Token::Kind::String &&
        !(i + 1 < t.size() && t[i + 1].kind == Token::Kind::Equals)) {
        ParseValue(t[i], w, e.attrs["text"]);
        ++i;
    }
    for (; i < t.size(); i += 3) {
        if (i + 2 >= t.size() || t[i].kind != Token::Kind::Word || t[i + 1].kind != Token::Kind::Equals ||
            t[i + 2].kind == Token::Kind::Equals) {
            Error(w, "expected FIELD=VALUE after the entry's name and text");
            return;
        }
        // Looked up before the operator[] below creates the attribute. Since name and text are
        // attributes too, a \"x\" text=\"y\" is refused as giving text twice.
        if (t[i].text == "name" || e.attrs.count(t[i].text)) {
            Error(w, "field " + t[i].text + " is given twice");
            return;
        }
        ParseValue(t[i + 2], w, e.attrs[t[i].text]);
    }
    if (section_->form == SectionForm::Table) {
        // The first row creates a single parent entry named after the section, and every row
        // becomes its child. A section t with three rows thus ends as one entry t with three
        // children, while a table without rows has no entry.
        if (section_->entries.empty()) {
            Entry table;
            table.where = section_->where;
            table.attrs["name"].text = section_->name;
            table.attrs["name"].where = section_->where;
            section_->entries.push_back(std::move(table));
        }
        section_->entries.back().children.push_back(std::move(e));
    } else if (child) {
        // A child goes to the last top-level entry, so children are one level deep and must follow
        // their parent directly or after its other children.
        section_->entries.back().children.push_back(std::move(e));
    } else {
        section_->entries.push_back(std::move(e));
    }
}

// Turns one line into one item and appends it, so the items keep the order of the source. Offsets
// are not worked out here.
void Parser::RawLine(const Line& line, const Where& w, const std::string& dir)
{
    const auto& t = line.tokens;
    RawItem r;
    r.where = w;
    const std::string& op = t[0].text;
    FieldType type;
    uint32_t width = 0;
    if (t[0].kind != Token::Kind::Word) {
        Error(w, "a raw line begins with a type, pad, align, label or insert");
        return;
    }
    if (op == "label" || op == "pad" || op == "align" || op == "insert") {
        if (t.size() != 2) {
            Error(w, op + " takes one value");
            return;
        }
        if (op == "label") {
            r.op = RawItem::Op::Label;
            r.label = t[1].text;
        } else if (op == "insert") {
            r.op = RawItem::Op::Insert;
            std::string path = !t[1].text.empty() && t[1].text[0] == '/' ? t[1].text : dir + "/" + t[1].text;
            std::string data;
            if (!ReadWholeFile(path, &data)) {
                Error(w, "cannot read inserted file " + path);
                return;
            }
            // Listed beside the source files so that the caller learns of each file whose content
            // went into the model.
            inputs_.push_back(path);
            r.bytes.assign(data.begin(), data.end());
        } else {
            long long n = 0;
            // The shift binds tighter than the comparison, so the limit is 2^24 = 16777216 bytes.
            // Zero is allowed for pad, which then adds nothing, but not for align, as there are no
            // multiples of zero to align to.
            if (!ParseNumber(t[1].text, &n) || n < 0 || n > 1 << 24 || (op == "align" && n == 0)) {
                Error(w, op + " needs a byte count");
                return;
            }
            r.op = op == "pad" ? RawItem::Op::Pad : RawItem::Op::Align;
            r.width = static_cast<uint32_t>(n);
        }
        model_.raw.push_back(std::move(r));
        return;
    }
    // ParseFieldType also knows types that have a meaning only in records, such as next, count and
    // atext; they are turned away here.
    if (!ParseFieldType(op, &type, &width) ||
        !(IsNumberType(type) || type == FieldType::Char || type == FieldType::WChar || type == FieldType::Bytes)) {
        Error(w, "unknown raw line " + op + " (i8..u32, char[N], wchar[N], bytes[N], pad, align, label, insert)");
        return;
    }
    if (t.size() != 2) {
        Error(w, op + " takes one value");
        return;
    }
    r.type = type;
    r.width = width;
    if (IsNumberType(type)) {
        r.op = RawItem::Op::Number;
        // An unquoted @ with at least one character after it refers to a label. The name is stored
        // without a lookup, so the label may stand further down.
        if (t[1].kind == Token::Kind::Word && t[1].text.size() > 1 && t[1].text[0] == '@') {
            if (type != FieldType::U32 && type != FieldType::I32) {
                Error(w, "an offset (@label) is written as u32 or i32");
                return;
            }
            r.labelRef = t[1].text.substr(1);
        } else if (!ParseValue(t[1], w, r.value) || !r.value.isNumber || !NumberFits(type, r.value.number)) {
            Error(w, "value " + t[1].text + " is not a number that fits " + op);
            return;
        }
    } else {
        r.op = type == FieldType::Char    ? RawItem::Op::Char
               : type == FieldType::WChar ? RawItem::Op::WChar
                                          : RawItem::Op::Bytes;
        ParseValue(t[1], w, r.value);
    }
    model_.raw.push_back(std::move(r));
}

// ---------------------------------------------------------------- rules

// Words of the rules container and the codes they stand for.
struct CodeWord {
    const char* word;
    long long code;
};

const CodeWord kRuleKinds[] = {{"control", 1022}, {"option", 1023}, {"hint", 1024}, {"page", 1025}};
const CodeWord kCompares[] = {{"eq", 1005}, {"ne", 1006}, {"lt", 1009}, {"gt", 1010}, {"le", 1011}, {"ge", 1013}};
// Other words in an expression must be numbers and are taken as indexes of the rule's conditions,
// counted from 0. Conditions are limited to 255, so a valid index cannot be mistaken for one of
// these codes.
const CodeWord kTokens[] = {{"and", 1003}, {"or", 1004}, {"end", 1017}};
const CodeWord kActions[] = {
    {"restrict", 1028}, {"change", 1029}, {"constraint", 1030}, {"tip", 1031}, {"guard", 1032}};

// A code word of the table, or a number; false when the word is neither.
bool CodeOf(const CodeWord* table, size_t n, const std::string& word, long long* code)
{
    // The table is searched first, then the word is tried as a number, so rule option and rule
    // 1023 mean the same.
    for (size_t i = 0; i < n; ++i) {
        if (word == table[i].word) {
            *code = table[i].code;
            return true;
        }
    }
    return ParseNumber(word, code) && NumberFits(FieldType::I32, *code);
}

// Deduces the table's length from the array, so callers cannot pass one that does not match.
template <size_t N>
bool CodeOf(const CodeWord (&table)[N], const std::string& word, long long* code)
{
    return CodeOf(table, N, word, code);
}

// Keys are written as UTF-16[32] fields: at most 31 characters.
bool KeyFits(const std::string& key) { return key.size() <= 31; }

// Returns true when the word belongs to the rules container, even if the statement was wrong. The
// error is then already recorded, and Statement must not add a second one about an unknown
// statement.
bool Parser::RulesStatement(const Line& line, const Where& w)
{
    const auto& t = line.tokens;
    if (t[0].text == "version") {
        if (t.size() != 2 || t[1].kind == Token::Kind::Equals || t[1].text.empty() || t[1].text.size() > 127) {
            Error(w, "version takes one text of 1 to 127 characters");
        } else {
            // A later version line replaces an earlier one.
            model_.rulesVersion = t[1].text;
        }
        return true;
    }
    if (t[0].text == "rule") {
        RuleDef r;
        r.where = w;
        if (t.size() < 2 || !CodeOf(kRuleKinds, t[1].text, &r.kind)) {
            Error(w, "rule needs a kind: rule control|option|hint|page [\"what it says\"]");
            return true;
        }
        model_.rules.push_back(r);
        // Set only once a rule has been appended, which is what lets RuleLine take the last rule
        // without testing for an empty list.
        block_ = Block::Rule;
        return true;
    }
    return false;
}

void Parser::RuleLine(const Line& line, const Where& w)
{
    RuleDef& r = model_.rules.back();
    const auto& t = line.tokens;
    const std::string& what = t[0].text;
    // Ruling out equals signs first lets the branches below use the text of the tokens without
    // looking at their kind; quoted and unquoted words count alike from here on.
    for (const auto& tok : t) {
        if (tok.kind == Token::Kind::Equals) {
            Error(w, "a rule line has no '='");
            return;
        }
    }
    // A repeated line replaces both keys, and leaving out the value key clears it, so nothing
    // remains from an earlier line.
    if (what == "target" || what == "value") {
        if (t.size() < 2 || t.size() > 3 || !KeyFits(t[1].text) || (t.size() == 3 && !KeyFits(t[2].text))) {
            Error(w, what + " takes a feature key and an optional value key, each of at most 31 characters");
            return;
        }
        (what == "target" ? r.targetFeature : r.valueFeature) = t[1].text;
        (what == "target" ? r.targetValue : r.valueValue) = t.size() == 3 ? t[2].text : std::string();
        return;
    }
    if (what == "if") {
        RuleCondDef c;
        c.where = w;
        if (t.size() != 4 || !CodeOf(kCompares, t[3].text, &c.compare)) {
            Error(w, "a condition is: if FEATURE VALUE eq|ne|lt|gt|le|ge (\"\" for an empty value)");
            return;
        }
        c.feature = t[1].text;
        c.value = t[2].text;
        // Only the value key may be empty; a condition without a feature is refused.
        if (c.feature.empty() || !KeyFits(c.feature) || !KeyFits(c.value)) {
            Error(w, "a condition's keys hold 1 to 31 and 0 to 31 characters");
            return;
        }
        r.conds.push_back(c);
        return;
    }
    if (what == "expr") {
        // Set even for a line with no tokens, so CheckRule then reports the missing end and not a
        // missing line. Tokens of several expr lines are joined in order.
        r.hasExpr = true;
        for (size_t i = 1; i < t.size(); ++i) {
            long long code = 0;
            if (!CodeOf(kTokens, t[i].text, &code)) {
                Error(w, "unknown token " + t[i].text + " (a condition number, and, or, end)");
                return;
            }
            r.tokens.push_back(code);
        }
        return;
    }
    if (what == "action") {
        long long code = 0;
        // Stays 0 when the action has no number.
        long long value = 0;
        if (t.size() < 2 || t.size() > 3 || !CodeOf(kActions, t[1].text, &code) ||
            (t.size() == 3 && !(ParseNumber(t[2].text, &value) && NumberFits(FieldType::I32, value)))) {
            Error(w, "an action is: action restrict|change|constraint|tip|guard [NUMBER]");
            return;
        }
        r.actions.emplace_back(code, value);
        return;
    }
    Error(w, "unknown rule line " + what + " (target, value, if, expr, action)");
}

// The expression must leave exactly one operand at its end token, and name only the rule's
// conditions; counts must fit the file's fields.
void Parser::CheckRule(const RuleDef& r)
{
    // Does not return, so a fault in the expression is reported in the same run.
    if (r.conds.size() > 255 || r.actions.size() > 255) {
        Error(r.where, "a rule holds at most 255 conditions and 255 actions");
    }
    if (!r.hasExpr) {
        Error(r.where, "the rule has no expr line");
        return;
    }
    // Operands waiting in the postfix expression. For 0 1 and end it goes 1, 2, then back to 1 at
    // and, which is what end requires.
    long long depth = 0;
    bool ended = false;
    for (long long tok : r.tokens) {
        if (ended) {
            Error(r.where, "the expression goes on after end");
            return;
        }
        if (tok == 1003 || tok == 1004) {
            if (depth < 2) {
                Error(r.where, "and/or needs two operands");
                return;
            }
            // Two operands are taken and one result is put back, a net loss of one.
            --depth;
        } else if (tok == 1017) {
            if (depth != 1) {
                Error(r.where, "end needs exactly one operand");
                return;
            }
            ended = true;
        } else if (tok < 0 || tok >= static_cast<long long>(r.conds.size())) {
            Error(r.where, "the expression names condition " + std::to_string(tok) + ", which the rule lacks");
            return;
        } else if (++depth > 22) {
            Error(r.where, "the expression needs more than 22 operands");
            return;
        }
    }
    if (!ended) {
        Error(r.where, "the expression has no end");
    }
}

// ---------------------------------------------------------------- checks after reading

void Parser::CheckKind(const KindDef& k)
{
    // A kind may name itself as its child kind, since it is in the model by now. The built-in
    // string item is accepted by name.
    if (!k.childKind.empty() && !model_.kinds.count(k.childKind) && k.childKind != StringItemKind().name) {
        Error(k.where, "kind " + k.name + " has children of unknown kind " + k.childKind);
    }
    for (const auto& f : k.fields) {
        if (f.type == FieldType::ASize) {
            // The two fields are paired by their shared name, which is why KindField lets names
            // repeat; their order in the kind does not matter.
            bool hasText = std::any_of(k.fields.begin(), k.fields.end(), [&](const FieldDef& g) {
                return g.name == f.name && (g.type == FieldType::AText || g.type == FieldType::Char);
            });
            if (!hasText) {
                Error(f.where, "asize field " + f.name + " needs an atext or char field of the same name");
            }
        }
    }
}

// Runs only after reading without errors. Otherwise a kind dropped for a bad statement would bring
// further errors about kinds that refer to it.
void Parser::Finish(const std::string& top)
{
    for (const auto& [name, k] : model_.kinds) {
        CheckKind(k);
    }
    if (model_.container == Container::None) {
        Error({top, 1}, "the source gives no container (long, short, raw or rules)");
    }
    for (const auto& r : model_.rules) {
        CheckRule(r);
    }
}

}  // namespace

// ---------------------------------------------------------------- public helpers

bool KindDef::HasField(const std::string& fieldName) const
{
    return std::any_of(fields.begin(), fields.end(), [&](const FieldDef& f) { return f.name == fieldName; });
}

// Uses find because operator[] would insert the attribute and is not allowed on a const map.
// Entries made by SectionEntry always have the name.
std::string Entry::Name() const
{
    auto it = attrs.find("name");
    return it == attrs.end() ? std::string() : it->second.text;
}

// The built-in record of 16 bytes, filled by four fields of 4 bytes. Two of them are named text,
// one atext and one wtext. It is built on the first call and lives until the program ends, so the
// reference stays valid.
const KindDef& StringItemKind()
{
    static const KindDef kItem = [] {
        KindDef k;
        k.name = "item";
        k.size = 16;
        k.fields = {{"name", 0, FieldType::AText, 4, false, {}, {}},
                    {"text", 4, FieldType::AText, 4, false, {}, {}},
                    {"text", 8, FieldType::WText, 4, false, {}, {}},
                    {"next", 12, FieldType::Next, 4, false, {}, {}}};
        return k;
    }();
    return kItem;
}

// Splits a word such as char[16] into base and count and looks the base up. The outputs are
// written only on success.
bool ParseFieldType(const std::string& word, FieldType* type, uint32_t* width)
{
    std::string base = word;
    long long n = 0;
    auto open = word.find('[');
    if (open != std::string::npos) {
        // For char[16] the bracket is at 4 and the word has 8 characters, so two characters from
        // position 5 give 16. Empty brackets fail in ParseNumber.
        if (word.back() != ']' || !ParseNumber(word.substr(open + 1, word.size() - open - 2), &n) || n <= 0 ||
            n > 65536) {
            return false;
        }
        base = word.substr(0, open);
    }
    for (const auto& row : kTypes) {
        if (base != row.name) {
            continue;
        }
        if ((row.width == 0) != (open != std::string::npos)) {
            return false;  // char, wchar and bytes need a size in brackets, the others take none
        }
        *type = row.type;
        *width = row.width ? row.width : static_cast<uint32_t>(row.type == FieldType::WChar ? n * 2 : n);
        return true;
    }
    return false;
}

const char* FieldTypeName(FieldType type)
{
    for (const auto& row : kTypes) {
        if (row.type == type) {
            return row.name;
        }
    }
    return "?";
}

bool IsNumberType(FieldType type)
{
    return type == FieldType::I8 || type == FieldType::U8 || type == FieldType::I16 || type == FieldType::U16 ||
           type == FieldType::I32 || type == FieldType::U32;
}

bool IsTextValueType(FieldType type)
{
    return type == FieldType::Char || type == FieldType::WChar || type == FieldType::AText ||
           type == FieldType::WText || type == FieldType::Bytes;
}

// KindField uses this to refuse defaults for these types.
bool IsStructuralType(FieldType type)
{
    return type == FieldType::Next || type == FieldType::Count || type == FieldType::Children ||
           type == FieldType::ASize;
}

// Accepts the signed and the unsigned range of the width together, whatever the sign of the type:
// 8 bits take -128 to 255, so 200 passes for i8 and 256 does not. Types other than the 8-bit and
// 16-bit ones are treated as 32 bits wide.
bool NumberFits(FieldType type, long long value)
{
    int bits = (type == FieldType::I8 || type == FieldType::U8)     ? 8
               : (type == FieldType::I16 || type == FieldType::U16) ? 16
                                                                    : 32;
    // The long long constant matters, because a shift by 32 bits below would not be defined on a
    // 32-bit int.
    long long lo = -(1ll << (bits - 1));
    long long hi = (1ll << bits) - 1;
    return value >= lo && value <= hi;
}

void ParseFile(const std::string& path, Model& model, std::vector<Diagnostic>& errors, std::vector<std::string>& inputs)
{
    Parser p(model, errors, inputs);
    p.File(path, nullptr);
    // The whole list is tested, so errors that the caller already had in it also hold back the
    // final checks.
    if (errors.empty()) {
        p.Finish(path);
    }
}

// Parses text from memory. The name serves diagnostics and is not added to the inputs, while files
// that the text includes or inserts are, with relative paths resolved against includeDir.
void ParseText(const std::string& text, const std::string& name, const std::string& includeDir, Model& model,
               std::vector<Diagnostic>& errors, std::vector<std::string>& inputs)
{
    Parser p(model, errors, inputs);
    p.Text(text, name, includeDir);
    if (errors.empty()) {
        p.Finish(name);
    }
}

}  // namespace vpdc
