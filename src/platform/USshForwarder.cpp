/*
 * Relays bytes between local TCP connections and SSH direct-tcpip channels on one background
 * thread. The wake-up pipe, the listener, the session's socket and every accepted connection are
 * polled together. After each poll every forward is pumped, finished forwards are dropped, and
 * only then are new connections accepted. Each forward keeps a bounded buffer per direction and
 * passes end-of-stream on separately in each direction. Stop sets a flag, writes to the pipe and
 * joins the thread.
 */
#include "platform/USshForwarder.h"

#include "app/UException.h"

#include <QString>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <libssh/libssh.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// The self-check keeps a self-move from closing the descriptor it is about to keep.
TSocketFd& TSocketFd::operator=(TSocketFd&& other) noexcept {
    if (this != &other) {
        Reset();
        FFd = other.Release();
    }
    return *this;
}

// The caller takes over the descriptor and must close it; this object then closes nothing.
int TSocketFd::Release() {
    int fd = FFd;
    FFd = -1;
    return fd;
}

void TSocketFd::Reset() {
    if (FFd >= 0)
        ::close(FFd);
    FFd = -1;
}

namespace {

// Data waiting in either direction stops reading from that side, so a slow
// reader holds back the writer instead of filling memory.
constexpr size_t BufferLimit = 256 * 1024;

} // namespace

// One accepted local connection and its channel.
struct TSshForwarder::TForward {
    TSocketFd Socket;
    ssh_channel Channel = nullptr;
    std::string ToRemote, ToLocal;
    bool LocalEof = false;  // the local peer sent everything
    bool RemoteEof = false; // the remote side sent everything
    bool EofSent = false;   // LocalEof passed on to the channel
    bool LocalShut = false; // RemoteEof passed on to the socket
    bool Failed = false;

    ~TForward() {
        if (Channel) {
            if (ssh_channel_is_open(Channel))
                ssh_channel_close(Channel);
            ssh_channel_free(Channel);
        }
    }

    // POLLIN is asked only while the outgoing buffer has room, which is what holds back a fast
    // local peer. POLLOUT is asked only with data queued, or poll would return at once on every
    // pass.
    short PollEvents() const {
        short events = 0;
        if (!LocalEof && ToRemote.size() < BufferLimit)
            events |= POLLIN;
        if (!ToLocal.empty())
            events |= POLLOUT;
        return events;
    }

    bool Finished() const {
        // A closed channel may still hold data that arrived before the close.
        return Failed || (EofSent && LocalShut) ||
               (ssh_channel_is_closed(Channel) && ToLocal.empty() &&
                ssh_channel_poll(Channel, 0) <= 0);
    }

    void Pump(short revents) {
        // A socket error, or a hang-up after the local end was already read, ends the forward at
        // once.
        if (revents & (POLLERR | POLLNVAL) || (revents & POLLHUP && LocalEof)) {
            Failed = true;
            return;
        }
        // A POLLHUP without POLLIN still reads, so that recv returning 0 records the local end.
        if (revents & (POLLIN | POLLHUP))
            ReadLocal();
        // The channel steps run on every pump, whatever this socket reported, because channel data
        // and window space arrive on the session's descriptor.
        WriteRemote();
        ReadRemote();
        WriteLocal();
    }

    void ReadLocal() {
        char buffer[16384];
        while (!LocalEof && !Failed && ToRemote.size() < BufferLimit) {
            // Reads never take the buffer past BufferLimit. With 250000 bytes queued, room is
            // 262144 - 250000 = 12144, not the buffer's 16384.
            size_t room = std::min(sizeof buffer, BufferLimit - ToRemote.size());
            ssize_t n = ::recv(Socket.Get(), buffer, room, 0);
            if (n > 0)
                ToRemote.append(buffer, size_t(n));
            else if (n == 0)
                LocalEof = true;
            else {
                // An empty non-blocking socket or an interrupted call only ends this round; any
                // other error fails the forward.
                Failed = errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
                return;
            }
        }
    }

    void WriteRemote() {
        while (!ToRemote.empty() && !Failed) {
            // Writing no more than the window never blocks on the remote side.
            uint32_t window = ssh_channel_window_size(Channel);
            if (window == 0)
                return;
            // Each write is capped by both the window and 32768 bytes. Whatever is not written
            // stays queued for the next pump.
            uint32_t size = uint32_t(std::min<size_t>({ToRemote.size(), window, 32768}));
            int n = ssh_channel_write(Channel, ToRemote.data(), size);
            if (n <= 0) {
                Failed = n < 0;
                return;
            }
            ToRemote.erase(0, size_t(n));
        }
        // The local end is passed on only after every byte read before it has gone out.
        if (LocalEof && ToRemote.empty() && !EofSent && !Failed) {
            Failed = ssh_channel_send_eof(Channel) != SSH_OK;
            EofSent = true;
        }
    }

    void ReadRemote() {
        char buffer[16384];
        while (!RemoteEof && !Failed && ToLocal.size() < BufferLimit) {
            uint32_t room = uint32_t(std::min(sizeof buffer, BufferLimit - ToLocal.size()));
            // SSH_EOF is a negative value, so it must be tested before the general error case.
            int n = ssh_channel_read_nonblocking(Channel, buffer, room, 0);
            if (n > 0)
                ToLocal.append(buffer, size_t(n));
            else if (n == SSH_EOF)
                RemoteEof = true;
            else if (n < 0)
                Failed = true;
            else {
                // When no data is available, an end that arrived without data shows only through
                // polling the channel.
                RemoteEof = ssh_channel_poll(Channel, 0) == SSH_EOF;
                return;
            }
        }
    }

    void WriteLocal() {
        while (!ToLocal.empty() && !Failed) {
            // MSG_NOSIGNAL makes a send to a peer that has gone return an error instead of raising
            // SIGPIPE.
            ssize_t n = ::send(Socket.Get(), ToLocal.data(), ToLocal.size(), MSG_NOSIGNAL);
            if (n < 0) {
                Failed = errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
                return;
            }
            ToLocal.erase(0, size_t(n));
        }
        // Half-closing tells the local peer that the remote side is done, while data from the peer
        // can still flow.
        if (RemoteEof && ToLocal.empty() && !LocalShut && !Failed) {
            ::shutdown(Socket.Get(), SHUT_WR);
            LocalShut = true;
        }
    }
};

TSshForwarder::TSshForwarder(ssh_session_struct* session, TSocketFd listener,
                             std::string remoteHost, int remotePort)
    : FSession(session), FListener(std::move(listener)), FRemoteHost(std::move(remoteHost)),
      FRemotePort(remotePort) {
    int fds[2];
    // The pipe is non-blocking, so Wake never blocks on a full pipe and the drain loop in Run ends
    // once the pipe is empty.
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0)
        throw TException(QStringLiteral("Can not start the SSH tunnel: %1")
                             .arg(QString::fromLocal8Bit(strerror(errno))));
    FWakeRead = TSocketFd(fds[0]);
    FWakeWrite = TSocketFd(fds[1]);
}

TSshForwarder::~TSshForwarder() {
    Stop();
}

void TSshForwarder::Start() {
    FRunning = true;
    FThread = std::thread([this] { Run(); });
}

void TSshForwarder::Stop() {
    // The flag is set before the wake-up byte is written, so the thread that wakes sees it.
    FStopping = true;
    Wake();
    if (FThread.joinable())
        FThread.join();
    FRunning = false;
}

void TSshForwarder::Wake() {
    char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(FWakeWrite.Get(), &byte, 1);
}

void TSshForwarder::Accept(std::vector<std::unique_ptr<TForward>>& forwards) {
    for (;;) {
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        // The listener is non-blocking, so this takes every pending connection and ends when
        // accept4 fails with none left. A connection whose channel does not open is destroyed
        // here, which closes its socket.
        int fd = ::accept4(FListener.Get(), reinterpret_cast<sockaddr*>(&peer), &length,
                           SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        auto forward = std::make_unique<TForward>();
        forward->Socket = TSocketFd(fd);
        int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        forward->Channel = ssh_channel_new(FSession);
        // A channel the server refuses closes the local connection: the client sees
        // the remote address as unreachable.
        if (forward->Channel &&
            ssh_channel_open_forward(forward->Channel, FRemoteHost.c_str(), FRemotePort,
                                     "127.0.0.1", ntohs(peer.sin_port)) == SSH_OK)
            forwards.push_back(std::move(forward));
    }
}

void TSshForwarder::Run() {
    std::vector<std::unique_ptr<TForward>> forwards;
    // The event processes packets that arrive while no channel reads them
    // (window changes, keep-alive requests, the server going away).
    ssh_event event = ssh_event_new();
    ssh_event_add_session(event, FSession);
    std::vector<pollfd> fds;
    while (!FStopping && ssh_is_connected(FSession)) {
        fds.clear();
        // The slots are fixed: 0 is the pipe, 1 the listener, 2 the session, and 3+i is
        // forwards[i]. For that reason forwards are removed and added only after the pump loop.
        fds.push_back({FWakeRead.Get(), POLLIN, 0});
        fds.push_back({FListener.Get(), POLLIN, 0});
        fds.push_back({ssh_get_fd(FSession), POLLIN, 0});
        for (const auto& forward : forwards)
            fds.push_back({forward->Socket.Get(), forward->PollEvents(), 0});
        // The time-out is a safety net only: every wake-up has a descriptor.
        if (::poll(fds.data(), fds.size(), 1000) < 0 && errno != EINTR)
            break;
        if (fds[0].revents) {
            char drain[64];
            while (::read(FWakeRead.Get(), drain, sizeof drain) > 0) {
            }
        }
        // Checked again after draining, so a Stop that woke the poll ends the loop before the
        // session is used again.
        if (FStopping)
            break;
        if (fds[2].revents)
            ssh_event_dopoll(event, 0);
        for (size_t i = 0; i < forwards.size(); ++i)
            forwards[i]->Pump(fds[3 + i].revents);
        if (!ssh_is_connected(FSession))
            break;
        std::erase_if(forwards, [](const auto& forward) { return forward->Finished(); });
        if (fds[1].revents & POLLIN)
            Accept(forwards);
    }
    // Cleared first: whoever sees a forwarded connection break then sees the tunnel down.
    FRunning = false;
    // Destroying the forwards closes each socket and frees each channel while the session still
    // exists.
    forwards.clear();
    FListener.Reset();
    ssh_event_remove_session(event, FSession);
    ssh_event_free(event);
}
