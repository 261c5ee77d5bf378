// Reads the picture lists of ZUNTAR_R (the format: picture_list.h).
#include "bmpgen/picture_list.h"

#include <iterator>
#include <map>
#include <sstream>

#include "outfile/input_file.h"

namespace bmpgen {

namespace {

// Turns the text of picture lists into ListedPicture records and gathers problems as lines of
// text, so one run can report several faults. A line loses its comment, is split into words and
// then checked: size and colour first, then the options, then the ids. Its records are added only
// after the whole line has passed, so a faulty line adds nothing. The number readers answer with a
// bool, the option and line readers with a reason that is empty on success. Ids are compared with
// each other only once the lists have been read.
constexpr int kMaxId = 65535;
constexpr int kMinSize = 3;
constexpr int kMaxSize = 1024;

// A decimal number of at most 9 digits, nothing else.
bool Decimal(const std::string& s, int* out)
{
    // Nine digits reach 999,999,999 at most, so v cannot overflow a 32-bit int, nor can the sum of
    // two such numbers in the at= check.
    if (s.empty() || s.size() > 9) {
        return false;
    }
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') {
            return false;
        }
        v = v * 10 + (c - '0');
    }
    *out = v;
    return true;
}

// Each digit shifts v by four bits, so "3A" becomes 3 * 16 + 10 = 0x3A; six digits fill 24 bits
// and leave the top byte 0.
bool Colour(const std::string& s, uint32_t* out)
{
    if (s.size() != 6) {
        return false;
    }
    uint32_t v = 0;
    for (char c : s) {
        const int d = (c >= '0' && c <= '9')   ? c - '0'
                      : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                      : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                               : -1;
        if (d < 0) {
            return false;
        }
        v = v << 4 | static_cast<uint32_t>(d);
    }
    *out = v;
    return true;
}

bool Id(const std::string& s, int* out) { return Decimal(s, out) && *out >= 1 && *out <= kMaxId; }

// One line without its comment, split at blanks; "" when it is fine, else the reason.
bool Depth(const std::string& s, int* out)
{
    return Decimal(s, out) && (*out == 1 || *out == 4 || *out == 8 || *out == 24);
}

// The options after the colour: "bits=N", "maskbits=N", "at=X,Y,W,H" and "fill=spectrum"; "" when
// they are fine, else the reason.
std::string ParseOptions(const std::vector<std::string>& f, ListedPicture& p)
{
    // Fields 0 to 4 are the fixed ones. An option given twice keeps its last value.
    for (size_t k = 5; k < f.size(); ++k) {
        const std::string& o = f[k];
        if (o.rfind("bits=", 0) == 0) {
            if (!Depth(o.substr(5), &p.bits)) {
                return "bits= is 1, 4, 8 or 24";
            }
            continue;
        }
        if (o.rfind("maskbits=", 0) == 0) {
            if (!Depth(o.substr(9), &p.maskBits)) {
                return "maskbits= is 1, 4, 8 or 24";
            }
            continue;
        }
        if (o == "fill=spectrum") {
            p.spectrum = true;
            continue;
        }
        if (o.rfind("at=", 0) == 0) {
            std::istringstream parts(o.substr(3));
            int v[4] = {};
            std::string part;
            int n = 0;
            while (std::getline(parts, part, ',')) {
                // A fifth part or one that is not a number sets n to 5, which the test after the
                // loop refuses just as it does too few parts.
                if (n == 4 || !Decimal(part, &v[n])) {
                    n = 5;
                    break;
                }
                ++n;
            }
            // Needs p.width and p.height, so ParseLine reads the size before the options. In a
            // picture 32 wide, at=30,0,3,3 fails because 30 + 3 = 33.
            if (n != 4 || v[2] < kMinSize || v[3] < kMinSize || v[0] + v[2] > p.width || v[1] + v[3] > p.height) {
                return "at= is X,Y,W,H: a plate of at least 3 x 3 pixels inside the picture";
            }
            p.plateX = v[0];
            p.plateY = v[1];
            p.plateW = v[2];
            p.plateH = v[3];
            continue;
        }
        return "an option is bits=N, maskbits=N, at=X,Y,W,H or fill=spectrum";
    }
    return "";
}

std::string ParseLine(const std::vector<std::string>& f, const std::string& where, std::vector<ListedPicture>& out)
{
    if (f.size() < 5) {
        return "a line is IMAGE MASK WIDTH HEIGHT COLOUR, FIRST-LAST pairs WIDTH HEIGHT COLOUR or "
               "FIRST[-LAST] single|layer WIDTH HEIGHT COLOUR, then options";
    }
    ListedPicture p;
    p.where = where;
    if (!Decimal(f[2], &p.width) || !Decimal(f[3], &p.height) || p.width < kMinSize || p.height < kMinSize ||
        p.width > kMaxSize || p.height > kMaxSize) {
        return "width and height are 3 to 1024 pixels";
    }
    if (!Colour(f[4], &p.colour)) {
        return "the colour is RRGGBB, six hexadecimal digits";
    }
    if (std::string reason = ParseOptions(f, p); !reason.empty()) {
        return reason;
    }
    // Any other word in the second field is taken for a mask id, so a misspelt form is refused as
    // a bad id.
    if (f[1] != "pairs" && f[1] != "single" && f[1] != "layer") {
        if (!Id(f[0], &p.image) || !Id(f[1], &p.mask)) {
            return "an id is a number from 1 to 65535";
        }
        if (p.image == p.mask) {
            return "the mask needs an id of its own";
        }
        out.push_back(p);
        return "";
    }
    int first = 0;
    int last = 0;
    const size_t dash = f[0].find('-');
    // Without a dash, substr(0, npos) is the whole field. Only the first dash splits, so
    // "767-768-769" fails on "768-769".
    if (!Id(f[0].substr(0, dash), &first) || (dash != std::string::npos && !Id(f[0].substr(dash + 1), &last))) {
        return "a run is FIRST-LAST, ids from 1 to 65535";
    }
    if (dash == std::string::npos) {
        last = first;
    }
    if (last < first || last - first + 1 > kMaxRun) {
        return "a run goes up, with at most " + std::to_string(kMaxRun) + " ids";
    }
    const bool pairs = f[1] == "pairs";
    p.layer = f[1] == "layer";
    // A lone id counts as a run of one and is refused here for pairs.
    if (pairs && (last - first + 1) % 2 != 0) {
        return "a run of pairs holds an even number of ids";
    }
    // Pairs step by two: 767-770 gives 767/768 and 769/770. The even count keeps id + 1 within the
    // run.
    for (int id = first; id <= last; id += pairs ? 2 : 1) {
        p.image = id;
        p.mask = pairs ? id + 1 : 0;
        out.push_back(p);
    }
    return "";
}

}  // namespace

void ParsePictureList(const std::string& text, const std::string& name, std::vector<ListedPicture>& pictures,
                      std::vector<std::string>& errors)
{
    std::istringstream in(text);
    std::string line;
    // The count advances on blank and comment lines too, so the reported place matches the line in
    // the file.
    for (int number = 1; std::getline(in, line); ++number) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::vector<std::string> fields;
        for (std::string w; words >> w;) {
            fields.push_back(w);
        }
        if (fields.empty()) {
            continue;
        }
        const std::string where = name + ":" + std::to_string(number);
        const std::string error = ParseLine(fields, where, pictures);
        if (!error.empty()) {
            errors.push_back(where + ": " + error);
        }
    }
}

std::vector<ListedPicture> ReadPictureLists(const std::vector<std::string>& paths, std::vector<std::string>& errors)
{
    std::vector<ListedPicture> pictures;
    for (const std::string& path : paths) {
        std::string text;
        if (infile::ReadWholeFile(path, {.usersOwn = false}, text).refusal != infile::Refusal::None) {
            // Reading goes on with the next list, so its faults are reported in the same run.
            errors.push_back(path + ": cannot read the picture list");
            continue;
        }
        ParsePictureList(text, path, pictures, errors);
    }
    // The map points into `pictures`, which must not grow from here on.
    std::map<int, const ListedPicture*> owner;
    for (const ListedPicture& p : pictures) {
        for (int id : {p.image, p.mask}) {
            if (id == 0) {
                continue;
            }
            // emplace keeps the first owner, so a third listing of an id also names the first
            // place.
            const auto [at, added] = owner.emplace(id, &p);
            if (!added) {
                errors.push_back(p.where + ": id " + std::to_string(id) + " is listed already, at " +
                                 at->second->where);
            }
        }
    }
    return pictures;
}

}  // namespace bmpgen
