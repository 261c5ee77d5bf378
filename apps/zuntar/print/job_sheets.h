// The sheets a printed job takes out of the printer, counted from the job's own bytes, so that
// `zuntar print` reports what the job holds whatever the layout made of its pages (N-up cells,
// booklets, posters, covers and tab sheets the driver added).
//
// The job is read as the printer reads it: its PJL header gives the copies the printer collates
// ("@PJL SET QTY=n") and the print type it starts with ("@PJL SET DUPLEX=ON"); its PCL XL stream
// gives each sheet face (BeginPage ... EndPage) with its paper source, size and type, its duplex
// mode (SimplexPageMode or DuplexPageMode, sent when it changes) and its copies (PageCopies). A
// face printed two-sided becomes the back of the face before it when that one is a front on the
// same paper; every other face starts a sheet, which it takes PageCopies times. Embedded data is
// stepped over, never kept, so a job of any size is counted in a few kilobytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace zuntar::print {

class SheetCounter {
public:
    // The next bytes of the job, in order, in pieces of any size.
    void Feed(const char* bytes, size_t size);
    // After the last byte: true with the job's sheets, or false with what is wrong with the job
    // (`error`: the offset and the byte or the part that is cut short).
    bool Finish(unsigned long long& sheets, std::string& error) const;

private:
    enum class Part { Pjl, StreamHeader, Tag, Bytes, Skip, Failed };
    // What the bytes being collected are for.
    enum class Want { None, Value, ArrayType, ArrayLength, AttributeId, DataLength };

    void Byte(unsigned char c);
    void PjlLine();
    void Tag(unsigned char c);
    void Collected();
    void Operator(unsigned char code);
    void Fail(const std::string& what);

    Part part_ = Part::Pjl;
    Want want_ = Want::None;
    uint64_t offset_ = 0;
    std::string line_;   // the PJL line being read (its first 256 bytes)
    std::string bytes_;  // what is being collected
    size_t need_ = 0;    // bytes still to collect (Bytes) or to step over (Skip)
    std::string value_;  // the last value, tag first
    size_t arrayElement_ = 0;
    std::map<unsigned, std::string> attributes_;  // of the operator being read, by id
    std::string error_;

    // The job so far.
    unsigned long long collated_ = 1;
    bool duplex_ = false;
    std::string source_, type_;  // sent only when they change
    bool frontOpen_ = false;     // the last sheet has a front and no back yet
    std::string frontPaper_;
    bool faceOpen_ = false;
    bool faceStartsSheet_ = false;
    unsigned long long sheets_ = 0;
};

// Counts the sheets of the job in file `path` (read in pieces); false with a message when the
// file cannot be read or is not a job.
bool CountJobSheets(const std::string& path, unsigned long long& sheets, std::string& error);

}  // namespace zuntar::print
