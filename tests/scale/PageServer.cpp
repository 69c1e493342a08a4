/*
 * Runs the page program as a child process and talks to it over loopback HTTP. The constructor
 * forks, sends the child's standard error to a log file of its own, and polls that file until the
 * listening line tells the port. Alive, Kill and Wait share pid_ and status_: whichever of them
 * reaps the child keeps its status and sets pid_ to -1, so a later call neither signals nor waits
 * for a process number that may belong to another process by then.
 */
#include "scale/PageServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <thread>

namespace velmora::testing {

PageReply PageGet(std::uint16_t port, const std::string& target, const std::vector<std::string>& headers) {
    PageReply reply;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval timeout{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return reply;
    }
    std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    for (const std::string& h : headers)
        request += h + "\r\n";
    request += "\r\n";
    for (std::size_t sent = 0; sent < request.size();) {
        // MSG_NOSIGNAL matters when the server is killed in mid-request: without it a broken
        // connection would raise SIGPIPE and end the test binary. Here send fails and the loop
        // stops.
        const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += static_cast<std::size_t>(n);
    }
    std::string raw;
    char buffer[65536];
    // The request asks for Connection: close, so the reply ends when the server closes. A reset or
    // a timeout ends the loop too; the checks below then judge what arrived.
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        raw.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    const std::size_t end = raw.find("\r\n\r\n");
    if (raw.rfind("HTTP/1.", 0) != 0 || end == std::string::npos)
        return reply;
    // Complete only when the whole body arrived.
    std::smatch length;
    const std::string head = raw.substr(0, end);
    reply.Body = raw.substr(end + 4);
    // A declared length of 500 with 300 bytes received gives status 0, so a page cut off by a kill
    // never counts as answered. A reply without the header passes unchecked.
    if (std::regex_search(head, length, std::regex("\r\n[Cc]ontent-[Ll]ength: *([0-9]+)")) &&
        reply.Body.size() != std::stoul(length[1]))
        return PageReply{};
    // In "HTTP/1.1 200 OK" the version and blank take nine characters, so the three from index 9
    // are "200".
    reply.Status = std::stoi(raw.substr(9, 3));
    return reply;
}

long PlaceShown(const std::string& page) {
    std::smatch m;
    if (std::regex_search(page, m, std::regex("al <strong>([0-9]+)&deg; posto")))
        return std::stol(m[1]);
    return 0;
}

PageServer::PageServer(const std::string& db, std::vector<std::string> extra, std::vector<std::string> env) {
    std::random_device rd;
    log_ = std::filesystem::temp_directory_path() /
           ("velmora-page-" + std::to_string(rd()) + std::to_string(rd()) + ".log");
    const int err = ::open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> args{VELMORA_SCORES_BIN, "--db", db, "--listen", "127.0.0.1:0"};
    args.insert(args.end(), extra.begin(), extra.end());
    // These pointers lead into the strings of args, which must stay unchanged until execv. The
    // list ends with a null pointer, as execv requires.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(err, 2);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        // This runs in the child alone, so the test's own environment stays as it was. putenv
        // keeps the pointer, not a copy; env outlives it until execv.
        for (std::string& e : env)
            ::putenv(e.data());
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(err);
    const std::string marker = "in ascolto su http://127.0.0.1:";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // A child that ends early, for instance with 127 because execv failed, stops the wait at once
    // and leaves port_ at 0.
    while (std::chrono::steady_clock::now() < deadline && Alive()) {
        const std::string log = Log();
        const std::size_t at = log.find(marker);
        if (at != std::string::npos) {
            port_ = static_cast<std::uint16_t>(std::stoi(log.substr(at + marker.size())));
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

PageServer::~PageServer() {
    Kill(SIGTERM);
    std::error_code ec;
    std::filesystem::remove(log_, ec);
}

std::string PageServer::Log() const {
    std::ifstream in(log_, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool PageServer::LogShows(const std::string& text) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Log().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

bool PageServer::Alive() {
    if (pid_ <= 0)
        return false;
    // With WNOHANG, waitpid returns 0 while the child runs and its pid once it has ended, which
    // also reaps it.
    if (::waitpid(pid_, &status_, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
    }
    return true;
}

void PageServer::Kill(int sig) {
    if (!Alive())
        return;
    ::kill(pid_, sig);
    ::waitpid(pid_, &status_, 0);
    pid_ = -1;
}

int PageServer::Wait() {
    if (pid_ > 0) {
        ::waitpid(pid_, &status_, 0);
        pid_ = -1;
    }
    // When Alive or Kill has reaped the child already, this reads the status they kept.
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

} // namespace velmora::testing
