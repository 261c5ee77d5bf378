// Test kit: environment variables of the test process, for settings that programs and stand-ins
// read from the environment.
#pragma once

#include <string>

namespace testkit {

// An environment variable of this process set for the object's lifetime, then restored.
class ScopedEnvironment {
public:
    ScopedEnvironment(const std::string& name, const std::string& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    std::string old_;
    bool hadOld_ = false;
};

}  // namespace testkit
