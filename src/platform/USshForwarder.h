#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

struct ssh_session_struct;

// A file descriptor that is closed with its owner.
class TSocketFd {
public:
    TSocketFd() = default;
    explicit TSocketFd(int fd) : FFd(fd) {}
    TSocketFd(TSocketFd&& other) noexcept : FFd(other.Release()) {}
    TSocketFd& operator=(TSocketFd&& other) noexcept;
    ~TSocketFd() { Reset(); }

    int Get() const { return FFd; }
    int Release();
    void Reset();

private:
    int FFd = -1;
};

// Carries each connection accepted on a local listener through its own
// direct-tcpip channel of an authenticated SSH session. Between Start and Stop
// its thread alone touches the session: libssh sessions are not thread-safe.
class TSshForwarder {
public:
    TSshForwarder(ssh_session_struct* session, TSocketFd listener, std::string remoteHost,
                  int remotePort);
    ~TSshForwarder();
    TSshForwarder(const TSshForwarder&) = delete;
    TSshForwarder& operator=(const TSshForwarder&) = delete;

    void Start();
    // Closes the listener and every channel, then returns the session to the caller.
    void Stop();
    // False once stopped or once the SSH connection is lost.
    bool IsRunning() const { return FRunning; }

private:
    struct TForward;

    void Run();
    void Accept(std::vector<std::unique_ptr<TForward>>& forwards);
    void Wake();

    ssh_session_struct* FSession;
    TSocketFd FListener;
    std::string FRemoteHost;
    int FRemotePort;
    TSocketFd FWakeRead, FWakeWrite;
    std::atomic<bool> FStopping{false};
    std::atomic<bool> FRunning{false};
    std::thread FThread;
};
