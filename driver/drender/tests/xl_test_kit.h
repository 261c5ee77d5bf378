// A PDEV for the rendering-core tests, with the settings of the built-in template, the writer's
// cache set up as at PDEV creation, and the printer output captured in memory.
#pragma once

#include <string>

#include "drender/ddi/pdev.h"
#include "testkit/testkit.h"

namespace xltest {

// Bytes from a list of numbers ("B({0xC0, 0x01})").
std::string B(std::initializer_list<int> bytes);
// Readable hex of a byte string, for failure messages.
std::string Hex(const std::string& bytes);

// Collects the lines written to the log (the driver's OutputDebugStringW) while it lives.
class LogCapture {
public:
    LogCapture() { ZPlat_SetLogSink(&LogCapture::Sink, this); }
    ~LogCapture() { ZPlat_SetLogSink(nullptr, nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::string Text() const { return text_; }

private:
    static void Sink(const char* message, void* self)
    {
        static_cast<LogCapture*>(self)->text_ += message + std::string("\n");
    }
    std::string text_;
};

class PdevTest : public testkit::PlatformTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Everything written to the printer so far (the output buffer is flushed first); taking it
    // empties the capture.
    std::string TakePrinted();
    // Spooling into a fresh memory page store (and a file job store when withJobStore).
    void StartSpooling(bool withJobStore);
    // The bytes of a store.
    static std::string StoreBytes(struct SPOOLSTORE* store);
    // Calls to the spooler's write so far; a failing spooler from the next call on.
    static int WriteCalls();
    static void FailWrites(bool fail);

    PDEV* pdev = nullptr;
    OEMDEV* settings = nullptr;
};

}  // namespace xltest
