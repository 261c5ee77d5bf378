#include "snmpd/snmpd_agent.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "outfile/output_file.h"
#include "testkit/testkit.h"

namespace {

std::string Run(const std::string& command, int* status)
{
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    std::string out;
    if (!p) {
        *status = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) {
        out.append(buf, n);
    }
    *status = pclose(p);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) {
        out.pop_back();
    }
    return out;
}

bool OnPath(const char* program)
{
    int status = 0;
    Run(std::string("command -v ") + program, &status);
    return status == 0;
}

}  // namespace

unsigned short FreeUdpPort()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    unsigned short port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0) {
        port = ntohs(a.sin_port);
    }
    if (fd >= 0) {
        ::close(fd);
    }
    return port;
}

bool SnmpdAgent::Start(const std::string& community, const std::string& sysObjectId,
                       const std::vector<Override>& overrides, unsigned timeLimitSeconds)
{
    for (const char* program : {"/usr/sbin/snmpd", "snmpget"}) {
        if (!OnPath(program)) {
            error_ = std::string(program) + " is missing: install the packages of scripts/deps (snmpd, snmp)";
            return false;
        }
    }
    dir_ = testkit::MakeTempDir("snmpd");
    // The port is free when chosen, but another test running at the same time may take it before
    // snmpd binds it (its own agent, or a client's socket): then snmpd ends at once and another
    // port is tried.
    constexpr int kPortTries = 8;
    for (int attempt = 1; attempt <= kPortTries; ++attempt) {
        if (StartOnFreePort(community, sysObjectId, overrides, timeLimitSeconds)) {
            return true;
        }
        if (error_.find("in use") == std::string::npos && error_.find("endpoint") == std::string::npos) {
            return false;
        }
    }
    return false;
}

bool SnmpdAgent::StartOnFreePort(const std::string& community, const std::string& sysObjectId,
                                 const std::vector<Override>& overrides, unsigned timeLimitSeconds)
{
    port_ = FreeUdpPort();
    const std::string conf = dir_ + "/snmpd.conf";
    const std::string log = dir_ + "/snmpd.log";
    std::remove(log.c_str());
    {
        std::ostringstream f;
        f << "agentaddress udp:127.0.0.1:" << port_ << "\n";
        f << "rocommunity " << community << " 127.0.0.1\n";
        f << "sysobjectid " << sysObjectId << "\n";
        for (const Override& o : overrides) {
            f << "override " << o.oid << " " << o.type << " " << o.value << "\n";
        }
        // The agent's folder is the test's own; the file is read by snmpd, so readable.
        if (!outfile::WriteWholeFile(conf, f.str(), outfile::kReadableMode, outfile::Ownership::Any).empty()) {
            return false;
        }
    }
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // Killed with the thread that started it, also when that thread ended before this line;
        // and ended by the alarm after its time limit (an alarm lasts across exec, and snmpd
        // leaves SIGALRM alone).
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) {
            _exit(126);
        }
        alarm(timeLimitSeconds);
        setenv("SNMP_PERSISTENT_DIR", dir_.c_str(), 1);
        setenv("MIBS", "", 1);
        execl("/usr/sbin/snmpd", "snmpd", "-f", "-C", "-c", conf.c_str(), "-Lf", log.c_str(), "-p",
              (dir_ + "/snmpd.pid").c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid < 0) {
        error_ = "fork failed";
        return false;
    }
    pid_ = pid;
    for (int i = 0; i < 150; ++i) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            error_ = "snmpd ended: " + testkit::ReadFileBytes(log);
            return false;
        }
        Run("MIBS= snmpget -v1 -t 0.1 -r 0 -c " + community + " -Oqv 127.0.0.1:" + std::to_string(port_) +
                " .1.3.6.1.2.1.1.2.0",
            &status);
        if (status == 0) {
            return true;
        }
    }
    error_ = "snmpd does not answer: " + testkit::ReadFileBytes(log);
    Stop();
    return false;
}

void SnmpdAgent::Stop()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    if (!dir_.empty()) {
        testkit::RemoveTree(dir_);
        dir_.clear();
    }
}

bool SnmpdAgent::Ended(int* status)
{
    if (pid_ <= 0 || waitpid(pid_, status, WNOHANG) != pid_) {
        return false;
    }
    pid_ = -1;
    return true;
}

std::string SnmpdAgent::SnmpGet(const std::string& oid, const std::string& community) const
{
    int status = 0;
    return Run("MIBS= snmpget -v1 -t 1 -r 1 -c " + community + " -Oqvn 127.0.0.1:" + std::to_string(port_) + " " + oid,
               &status);
}
