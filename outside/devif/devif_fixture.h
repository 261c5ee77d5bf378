// The device fixture file that the device-interface stand-in plays devices from (format in
// README.md): the file named by ZUNTAR_DEVIF_FIXTURE, read at each call.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fixture/fixture_file.h"

// One typed field of a reply record: a number or a text, by name (the names of the README).
using FixtureFields = std::map<std::string, std::string>;

struct FixtureCredential {
    std::string name;
    std::string passwordSha256;  // 64 lower-case hexadecimal digits
    int32_t result = 0;          // the login's result when name and password match
    std::string detail;
};

struct FixtureFailure {
    int32_t result = 1;
    std::string detail;
};

struct FixtureMsItem {
    FixtureFields fields;
    std::vector<std::string> texts;                            // kind 7: the twenty texts
    std::vector<std::pair<std::string, std::string>> choices;  // kinds 6 and 7: key, text
};

struct FixtureDevice {
    bool reachable = true;
    uint32_t port = 50001;
    uint32_t ssl = 0;
    uint32_t disabled = 0;
    std::string authType = "None";
    std::string accountTrack = "None";
    std::vector<std::pair<int32_t, std::string>> servers;
    std::optional<uint32_t> serverCount;  // the count stated, when not the servers listed
    uint32_t noRecord = 0;
    std::vector<FixtureCredential> users;
    std::vector<FixtureCredential> accounts;
    std::string encryptionState;
    std::string passphrase;
    std::vector<std::pair<uint32_t, std::string>> stamps;  // registered flag, text
    std::vector<FixtureFields> hfPresets;
    std::vector<FixtureFields> profiles;
    FixtureFields kind4;
    bool hasMsSetting = false;
    uint32_t msId = 0;
    std::string msHead;
    std::string msTail;
    std::vector<FixtureMsItem> msItems;
    std::optional<int32_t> msCount;                 // the item count stated, when not the items listed
    std::optional<uint32_t> choiceCount;            // the choice count stated for every list
    bool fullWidth = false;                         // every text of a reply fills its field, unterminated
    bool profileFill = false;                       // the profile reply fills every record asked for
    std::map<std::string, FixtureFailure> failing;  // export name -> its answer
};

// The device of `address` (case ignored) in the fixture file, or nothing (with the reason) when
// the setting is absent, the file cannot be read, is larger than 1 MiB, has one malformed line, or
// has no such section.
std::optional<FixtureDevice> FindFixtureDevice(const std::string& address, FixtureProblem* problem);
