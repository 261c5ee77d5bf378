#include "snmpd/scripted_agent.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

bool ScriptedAgent::Start(Script script)
{
    script_ = std::move(script);
    fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd_ < 0) {
        return false;
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    port_ = ntohs(a.sin_port);
    stop_ = false;
    thread_ = std::thread([this] { Run(); });
    return true;
}

void ScriptedAgent::Stop()
{
    stop_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

std::vector<std::string> ScriptedAgent::Requests()
{
    std::lock_guard<std::mutex> g(lock_);
    return requests_;
}

void ScriptedAgent::Run()
{
    while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 20) != 1) {
            continue;
        }
        char buf[65536];
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n = ::recvfrom(fd_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (n < 0) {
            continue;
        }
        const std::string request(buf, static_cast<size_t>(n));
        {
            std::lock_guard<std::mutex> g(lock_);
            requests_.push_back(request);
        }
        for (const std::string& reply : script_(request)) {
            ::sendto(fd_, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
        }
    }
}

std::string Tlv(unsigned char tag, const std::string& content)
{
    std::string out(1, static_cast<char>(tag));
    const size_t n = content.size();
    if (n < 128) {
        out.push_back(static_cast<char>(n));
    } else if (n < 256) {
        out += "\x81";
        out.push_back(static_cast<char>(n));
    } else {
        out += "\x82";
        out.push_back(static_cast<char>(n >> 8));
        out.push_back(static_cast<char>(n & 0xFF));
    }
    return out + content;
}

std::string BerInt(long value)
{
    std::string c;
    for (int i = 3; i >= 0; --i) {
        c.push_back(static_cast<char>((static_cast<unsigned long>(value) >> (8 * i)) & 0xFF));
    }
    while (c.size() > 1 && ((c[0] == 0 && !(c[1] & 0x80)) || (c[0] == '\xFF' && (c[1] & 0x80)))) {
        c.erase(0, 1);
    }
    return Tlv(0x02, c);
}

namespace {

// The element at `pos`: its tag, content offset and length; false past the end.
bool Next(const std::string& s, size_t& pos, unsigned char& tag, size_t& content, size_t& length)
{
    if (pos + 2 > s.size()) {
        return false;
    }
    tag = static_cast<unsigned char>(s[pos]);
    size_t n = static_cast<unsigned char>(s[pos + 1]);
    pos += 2;
    if (n & 0x80) {
        const size_t k = n & 0x7F;
        n = 0;
        for (size_t i = 0; i < k && pos < s.size(); ++i) {
            n = (n << 8) | static_cast<unsigned char>(s[pos++]);
        }
    }
    content = pos;
    length = n;
    return content + length <= s.size();
}

}  // namespace

long RequestIdOf(const std::string& request)
{
    size_t pos = 0;
    unsigned char tag;
    size_t content, length;
    if (!Next(request, pos, tag, content, length) || tag != 0x30) {
        return -1;
    }
    pos = content;
    for (int skip = 0; skip < 2; ++skip) {  // version, community
        if (!Next(request, pos, tag, content, length)) {
            return -1;
        }
        pos = content + length;
    }
    if (!Next(request, pos, tag, content, length)) {
        return -1;
    }
    pos = content;
    if (!Next(request, pos, tag, content, length) || tag != 0x02 || length == 0 || length > 4) {
        return -1;
    }
    long v = (request[content] & 0x80) ? -1 : 0;
    for (size_t i = 0; i < length; ++i) {
        v = static_cast<long>((static_cast<unsigned long>(v) << 8) | static_cast<unsigned char>(request[content + i]));
    }
    return static_cast<int>(v);
}

std::string GetResponse(const std::string& community, long requestId, long status, long index,
                        const std::string& valueElement)
{
    const std::string name = Tlv(0x06, std::string("\x2B\x06\x01\x02\x01\x01\x02\x00", 8));
    const std::string bindings = Tlv(0x30, Tlv(0x30, name + valueElement));
    const std::string pdu = Tlv(0xA2, BerInt(requestId) + BerInt(status) + BerInt(index) + bindings);
    return Tlv(0x30, BerInt(0) + Tlv(0x04, community) + pdu);
}
