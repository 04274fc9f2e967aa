#pragma once
// The test's side of pty_peer.py: orders to the far end of the line, over TCP.

#include <winsock2.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tcomm/byte_patterns.h"

inline Bytes FromHex(const std::string& hex) {
    Bytes bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

class PeerClient {
public:
    // Connects to a peer that with_pty_peer.sh started (TRELVIK_PEER="tcp-port COMn", the
    // second in TRELVIK_PEER_2).
    explicit PeerClient(const char* variable = "TRELVIK_PEER") {
        const char* peer = std::getenv(variable);
        if (peer == nullptr) {
            throw std::runtime_error("TRELVIK_PEER is not set: run through with_pty_peer.sh");
        }
        int tcpPort = 0;
        std::istringstream(peer) >> tcpPort >> port_;
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        socket_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<u_short>(tcpPort));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (socket_ == INVALID_SOCKET ||
            ::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            throw std::runtime_error("cannot reach the pty peer");
        }
    }
    ~PeerClient() {
        closesocket(socket_);
        WSACleanup();
    }
    PeerClient(const PeerClient&) = delete;
    PeerClient& operator=(const PeerClient&) = delete;

    // The COM port that leads to the peer's pseudo-terminal.
    const std::string& Port() const { return port_; }

    void Send(const Bytes& bytes) { Order("SEND " + Hex(bytes)); }
    // Each group at once, `gapMs` after the one before.
    void SendSpaced(const std::vector<Bytes>& groups, int gapMs) {
        std::string order = "SPACED " + std::to_string(gapMs);
        for (const Bytes& g : groups) {
            order += " " + Hex(g);
        }
        Order(order);
    }
    Bytes Receive(size_t count, std::chrono::milliseconds limit) {
        return Receive(count, static_cast<int>(limit.count()));
    }
    Bytes Receive(size_t count, int timeoutMs = 5000) {
        return FromHex(Order("RECV " + std::to_string(count) + " " + std::to_string(timeoutMs)));
    }
    void Discard() { Order("DISCARD"); }
    // How many of `count` sent bytes wait in the port's input queue, after up to `timeoutMs`.
    int Queued(size_t count, int timeoutMs = 5000) {
        return std::stoi(
            Order("QUEUED " + std::to_string(count) + " " + std::to_string(timeoutMs)));
    }
    void SetUpTheOppositeWay() { Order("OPPOSITE"); }
    std::string LineSettings() { return Order("TERMIOS"); }
    void Hangup() { Order("HANGUP"); }
    void Renew() { Order("RENEW"); }
    // Maps another COM port to `unixPath`; returns its name.
    std::string Link(const std::string& unixPath) { return Order("LINK " + unixPath); }

private:
    // Sends one order and returns what follows the peer's "OK".
    std::string Order(const std::string& order) {
        const std::string line = order + "\n";
        size_t sent = 0;
        while (sent < line.size()) {
            const int n =
                ::send(socket_, line.data() + sent, static_cast<int>(line.size() - sent), 0);
            if (n <= 0) {
                throw std::runtime_error("the pty peer has gone");
            }
            sent += static_cast<size_t>(n);
        }
        size_t end;
        while ((end = pending_.find('\n')) == std::string::npos) {
            char buffer[65536];
            const int n = ::recv(socket_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                throw std::runtime_error("the pty peer has gone");
            }
            pending_.append(buffer, static_cast<size_t>(n));
        }
        const std::string answer = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        if (answer.rfind("OK", 0) != 0) {
            throw std::runtime_error("the pty peer answered \"" + answer + "\" to " + order);
        }
        return answer.size() > 3 ? answer.substr(3) : std::string();
    }

    SOCKET socket_ = INVALID_SOCKET;
    std::string port_;
    std::string pending_;  // received, not yet answered
};
