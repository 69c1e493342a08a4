// A crowd of slow clients from many addresses (127.0.0.x are distinct
// clients on loopback) against velmora-scores: each holds its connections
// open by sending its header a line at a time. The caps keep room for a
// fresh client, whose table page comes back in time meanwhile, and the
// header deadline cuts the crowd off.

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "ScoresProcess.h"
#include "support/CoreDoubles.h"

using namespace velmora::testing;

namespace {

// The status of the table page asked for from 127.0.0.host; 0 for none.
int TablePageFrom(int host, std::uint16_t port) {
    const int fd = ConnectFrom(port, host, 1, 5);
    if (fd < 0)
        return 0;
    const std::string request = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string raw;
    char buffer[65536];
    for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;)
        raw.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    return raw.rfind("HTTP/1.1 ", 0) == 0 ? std::stoi(raw.substr(9, 3)) : 0;
}

} // namespace

TEST(SlowClients, ACrowdOfSlowHeadersFromManyAddressesLeavesRoomForAFreshClient) {
    // 4,320 connections: over the per-address cap of each address, and in
    // all more than 4,096.
    constexpr int Addresses = 40, PerAddress = 108;
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    if (files.rlim_cur < Addresses * PerAddress + 256)
        GTEST_SKIP() << "too few file descriptors for the crowd: " << files.rlim_cur;
    TempDir dir;
    ScoresProcess server(dir.Path() / "world.db");
    ASSERT_EQ(TablePageFrom(200, server.Port()), 200);

    std::vector<int> crowd;
    const auto gathering = std::chrono::steady_clock::now();
    for (int host = 2; host < 2 + Addresses; ++host)
        for (int i = 0;
             i < PerAddress && std::chrono::steady_clock::now() - gathering < std::chrono::seconds(10); ++i)
            if (const int fd = ConnectFrom(server.Port(), host, 1, 5); fd >= 0)
                crowd.push_back(fd);
    const auto opened = std::chrono::steady_clock::now();
    const auto since = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - opened).count();
    };
    // Each sends a request line, then a header line every half second.
    std::atomic<bool> stop{false};
    std::thread dribble([&] {
        std::string line = "GET / HTTP/1.1\r\n";
        while (!stop) {
            for (const int fd : crowd)
                send(fd, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            line = "X-Slow: 1\r\n";
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
    });
    struct Stopped {
        std::atomic<bool>& Stop;
        std::thread& Thread;
        ~Stopped() {
            Stop = true;
            if (Thread.joinable())
                Thread.join();
        }
    } stopped{stop, dribble};

    // A fresh client meanwhile, from an address of its own, within the
    // seconds the crowd holds what it can.
    std::vector<double> ms;
    int answered = 0;
    while (since() < 4.0 && ms.size() < 150) {
        const auto start = std::chrono::steady_clock::now();
        answered += TablePageFrom(200, server.Port()) == 200;
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    ASSERT_GE(ms.size(), 20u);
    EXPECT_EQ(answered, static_cast<int>(ms.size()));
    std::sort(ms.begin(), ms.end());
    const double p99 = ms[(ms.size() * 99 + 99) / 100 - 1];
    EXPECT_LE(p99, 100.0) << "p99 of " << ms.size() << " table pages during the crowd";

    // The header deadline cuts every one of the crowd off, however often it
    // sends: each held connection is closed by the service by now.
    while (since() < 7.5)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stop = true;
    dribble.join();
    int open = 0;
    for (const int fd : crowd) {
        pollfd p{fd, POLLIN, 0};
        char byte;
        if (poll(&p, 1, 0) == 0 || (recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK) < 0 && errno == EAGAIN))
            ++open;
        close(fd);
    }
    EXPECT_EQ(open, 0) << "of " << crowd.size() << " crowd connections";
    EXPECT_EQ(TablePageFrom(200, server.Port()), 200);
}
