// What a picture decoder needs of the whole picture at once (a progressive JPEG's coefficients, an
// interlaced PNG's passes): held in memory when it is small, else in a private temporary file, so
// that the memory a picture takes does not grow with its size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zuntar {

// The most bytes a picture's whole-picture store keeps in memory by default; a larger one goes to a
// file.
constexpr std::uint64_t kPictureMemoryBytes = std::uint64_t(16) << 20;

// Where the process's pictures keep what they need whole: `folder`, the folder of their spill files
// (the user's private temporary folder, a POSIX path), and the most bytes a store keeps in memory.
// Without a folder (the default) a picture that needs more than `memoryBytes` whole is refused.
void SetPictureSpill(const std::string& folder, std::uint64_t memoryBytes = kPictureMemoryBytes);

// `size` bytes that read as zeros until written. In memory up to the spill's memory bytes; above, a file
// of the spill folder that has no name from its creation on (or loses it at once where the file
// system cannot make such a file), owner-only, gone when it is closed or the process ends.
class PictureSpill {
public:
    PictureSpill() = default;
    ~PictureSpill();
    PictureSpill(const PictureSpill&) = delete;
    PictureSpill& operator=(const PictureSpill&) = delete;

    // false with Why() set when memory, the folder or the file fail. TooLarge() tells a store that
    // could only have been a file when there is no spill folder.
    bool Open(std::uint64_t size);
    // The bytes, when they are held in memory; nullptr for a file.
    std::uint8_t* Memory() const { return memory_; }
    // Whole transfers within the store; false with Why() set when the file fails.
    bool Write(std::uint64_t at, const void* bytes, std::size_t count);
    bool Read(std::uint64_t at, void* bytes, std::size_t count);
    void Close();

    bool TooLarge() const { return tooLarge_; }
    // Why the last call failed, as a phrase ("its temporary file could not be written: No space left
    // on device").
    const char* Why() const { return why_; }

private:
    bool Fail(const char* what, int error);

    std::uint8_t* memory_ = nullptr;
    int fd_ = -1;
    std::uint64_t size_ = 0;
    bool tooLarge_ = false;
    char why_[160] = {};
};

}  // namespace zuntar
