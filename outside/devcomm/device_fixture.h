// The device fixture file that the device-communication stand-in plays devices from (format in
// README.md): the file named by ZUNTAR_DEVICE_FIXTURE, read at each call.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct FixtureInTray {
    int32_t number = 0;
    uint16_t size = 0;
    int32_t orientation = 0;
    int32_t media = 0;
    int32_t colour = 0;
    int32_t secondSide = 0;
    uint16_t value = 0;
    int32_t weight = 0;
    int32_t punch = 0;
};

struct FixtureOption {
    int32_t type = 0;
    std::string code;
};

struct FixtureDevice {
    std::string name;
    std::string secondName;
    bool secondNameSet = false;
    uint32_t commValue = 1;
    std::vector<std::string> firmware;
    std::vector<int32_t> memory;
    std::vector<FixtureOption> options;
    std::vector<FixtureInTray> inTrays;
    std::vector<std::string> outTrays;
    std::optional<int32_t> mediaPath;
    std::vector<uint32_t> finishers;
    std::vector<std::string> failing;                // export names that answer -1
    std::vector<std::string> failingEntries;         // list exports that answer the count, then -1
    std::map<std::string, uint32_t> reportedCounts;  // export name -> the count its first call reports
};

// The device of address `host` (case ignored) in the fixture file, or nothing when the setting is
// absent, the file cannot be read, is larger than 1 MiB, or has no such section. A malformed line
// makes the whole file unusable.
std::optional<FixtureDevice> FindFixtureDevice(const std::string& host);
