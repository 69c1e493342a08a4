/*
 * Runs the velmora-scores program as a child process and speaks to it over loopback TCP, the way a
 * real client would. ScoresProcess forks it with standard error going to a log file and polls that
 * file for the line that names its port, which the system chose because port 0 was asked for.
 * HttpGet only builds text for RawRequest, which connects through ConnectFrom and parses the
 * answer. RunScores covers runs that end by themselves, collecting standard output before taking
 * the exit status.
 */
#include "ScoresProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <thread>

namespace velmora::testing {

namespace {

// A file that cannot be opened reads as empty, so the start-up poll just finds no marker and tries
// again.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Changes ASCII letters only, whatever the locale, which is enough for header names.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// A negative out or err leaves that stream shared with the test. The caller must wait for the
// returned pid, or the child stays a zombie.
pid_t Spawn(const std::vector<std::string>& args, int out, int err) {
    std::vector<char*> argv;
    std::string program = VELMORA_SCORES_BIN;
    argv.push_back(program.data());
    // execv takes writable char pointers, so the strings are copied and must outlive argv. All of
    // it is built before fork, because a child forked from a threaded process should not allocate.
    std::vector<std::string> copy = args;
    for (std::string& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (out >= 0)
            dup2(out, 1);
        if (err >= 0)
            dup2(err, 2);
        execv(program.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and buffered output the
        // child inherited from the test.
        _exit(127);
    }
    return pid;
}

} // namespace

// "Connection: close" makes the server end the connection, which is what ends RawRequest's read
// loop.
HttpReply HttpGet(std::uint16_t port, std::string_view target, std::string_view method) {
    return RawRequest(port, std::string(method) + " " + std::string(target) +
                                " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                                "\r\nConnection: close\r\n\r\n");
}

int ConnectFrom(std::uint16_t port, int host, int connectSeconds, int receiveSeconds) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl(0x7F000000u | static_cast<unsigned>(host));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const timeval receiving{receiveSeconds, 0},
        connecting{connectSeconds, 0}; // the send timeout bounds connect()
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &receiving, sizeof receiving);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &connecting, sizeof connecting);
    if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

HttpReply RawRequest(std::uint16_t port, std::string_view request) {
    HttpReply reply;
    const int fd = ConnectFrom(port);
    if (fd < 0)
        return reply;
    for (std::size_t sent = 0; sent < request.size();) {
        const ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break; // the server may answer and close before it has read it all
        sent += static_cast<std::size_t>(n);
    }
    std::string raw;
    char buffer[65536];
    for (;;) {
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        // Stops at the server's close, an error or the receive timeout; what has arrived by then
        // is still parsed.
        if (n <= 0)
            break;
        raw.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    const std::size_t end = raw.find("\r\n\r\n");
    if (raw.rfind("HTTP/1.", 0) != 0 || end == std::string::npos)
        return reply;
    // "HTTP/1.1 " takes nine characters, so the three from index 9 are the status, such as 200.
    reply.Status = std::stoi(raw.substr(9, 3));
    std::istringstream head(raw.substr(0, end));
    std::string line;
    std::getline(head, line);
    while (std::getline(head, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos)
            reply.Headers[Lower(line.substr(0, colon))] = line.substr(line.find_first_not_of(' ', colon + 1));
    }
    reply.Body = raw.substr(end + 4);
    return reply;
}

int RunScores(const std::vector<std::string>& args, std::string* output) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return -1;
    const pid_t pid = Spawn(args, pipeFds[1], -1);
    // The parent must drop its write end, or the read below would never see the end of the output.
    close(pipeFds[1]);
    std::string out;
    char buffer[65536];
    // Drained before waitpid: a child blocked on a full pipe would never exit.
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (output)
        *output = out;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ScoresProcess::ScoresProcess(std::filesystem::path db, std::vector<std::string> extra) {
    std::random_device rd;
    log_ = std::filesystem::temp_directory_path() /
           ("velmora-scores-" + std::to_string(rd()) + std::to_string(rd()) + ".log");
    const int err = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> args{"--db", db.string(), "--listen", "127.0.0.1:0"};
    args.insert(args.end(), extra.begin(), extra.end());
    pid_ = Spawn(args, -1, err);
    close(err);
    const std::string marker = "in ascolto su http://127.0.0.1:";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string log = ReadAll(log_);
        const std::size_t at = log.find(marker);
        if (at != std::string::npos) {
            port_ = static_cast<std::uint16_t>(std::stoi(log.substr(at + marker.size())));
            return;
        }
        int status;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // The child is already reaped here, so the destructor must not signal or wait for this
            // pid.
            pid_ = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "velmora-scores did not start: " << ReadAll(log_);
}

ScoresProcess::~ScoresProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        // The program has to handle SIGTERM and exit with 0; being killed by the signal fails the
        // test.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "velmora-scores ended badly: " << Log();
    }
    std::error_code ec;
    // The error_code form does not throw, which a destructor must not do.
    std::filesystem::remove(log_, ec);
}

std::string ScoresProcess::ScorePage() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/velmora.asp";
}

std::string ScoresProcess::Log() const {
    return ReadAll(log_);
}

} // namespace velmora::testing
