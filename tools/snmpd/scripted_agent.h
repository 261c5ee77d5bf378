// A small SNMP responder for the tests, made of the machine's own sockets (this header and its
// source use no platform names): it answers each datagram it receives on 127.0.0.1 with the
// datagrams a script makes from it, so that tests can send the replies a real agent will not
// (another community, wrong request ids, unknown value tags, long-form lengths, cut datagrams).
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ScriptedAgent {
public:
    // The datagrams to answer one request with (none: stay silent).
    using Script = std::function<std::vector<std::string>(const std::string& request)>;

    ScriptedAgent() = default;
    ScriptedAgent(const ScriptedAgent&) = delete;
    ScriptedAgent& operator=(const ScriptedAgent&) = delete;
    ~ScriptedAgent() { Stop(); }

    // Binds a free loopback port and starts answering; false when no socket can be had.
    bool Start(Script script);
    void Stop();
    unsigned short Port() const { return port_; }
    // Every request received so far.
    std::vector<std::string> Requests();

private:
    void Run();

    Script script_;
    int fd_ = -1;
    unsigned short port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex lock_;
    std::vector<std::string> requests_;
};

// Test-side BER: an element of tag `tag` around `content` (definite length, short or long form).
std::string Tlv(unsigned char tag, const std::string& content);
// An INTEGER element with the minimal content of `value`.
std::string BerInt(long value);
// The request id of a GetRequest datagram (the first INTEGER of its PDU); -1 when it has none.
long RequestIdOf(const std::string& request);
// A GetResponse { version 0, community, id, status, index, { { 1.3.6.1.2.1.1.2.0, value } } }.
std::string GetResponse(const std::string& community, long requestId, long status, long index,
                        const std::string& valueElement);
