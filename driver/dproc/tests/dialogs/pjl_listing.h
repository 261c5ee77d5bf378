// The PJL header of a printed job as pxldump lists it: the lines under "PJL header:", each without
// its indent, in order.
#pragma once

#include <string>
#include <vector>

namespace dproctest {

inline std::vector<std::string> PjlHeaderLines(const std::string& listing)
{
    std::vector<std::string> lines;
    const std::string title = "PJL header:\n";
    const size_t at = listing.find(title);
    if (at == std::string::npos) {
        return lines;
    }
    for (size_t from = at + title.size(); from < listing.size();) {
        const size_t nl = listing.find('\n', from);
        const std::string line = listing.substr(from, nl == std::string::npos ? std::string::npos : nl - from);
        if (line.rfind("  ", 0) != 0) {
            break;
        }
        lines.push_back(line.substr(2));
        if (nl == std::string::npos) {
            break;
        }
        from = nl + 1;
    }
    return lines;
}

// The lines of `lines` that begin with one of `prefixes`, in order.
inline std::vector<std::string> LinesStartingWith(const std::vector<std::string>& lines,
                                                  const std::vector<std::string>& prefixes)
{
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        for (const std::string& p : prefixes) {
            if (line.rfind(p, 0) == 0) {
                out.push_back(line);
                break;
            }
        }
    }
    return out;
}

}  // namespace dproctest
