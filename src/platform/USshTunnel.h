#pragma once

#include <QString>
#include <functional>
#include <memory>

struct ssh_session_struct;
class TSshForwarder;

// Where the tunnel goes: the SSH server, its login, and the address that the SSH
// server forwards to (as the SSH server sees it).
struct TSshTunnelOptions {
    QString Host;
    int Port = 22;
    QString User;
    QString Password;
    QString RemoteHost;
    int RemotePort = 0;
    // The local listener takes the first free port from here on.
    int LocalStartPort = 4217;
    // Bounds every network wait of connecting, logging in and opening a channel.
    int TimeoutSeconds = 15;
};

// A server key that no known-hosts file holds yet.
struct TSshHostKey {
    QString Host;
    int Port = 0;
    QString KeyType;
    QString Sha256Fingerprint; // "SHA256:" + base64, as ssh prints it
    QString Md5Fingerprint;    // hexadecimal bytes joined by ":"
    int Bits = 0;              // key length; 0 when unknown
};

// The key length of a public key given as the base64 blob of a known_hosts line:
// the modulus bits of an RSA key, the curve size of the others; 0 when unknown.
int SshPublicKeyBits(const QByteArray& base64Blob);

// Answers whether to trust an unknown server key; the key is then remembered.
using TSshHostKeyDecision = std::function<bool(const TSshHostKey&)>;

// An SSH connection that forwards a local port on 127.0.0.1 to a remote address.
// Construction connects, checks the server key, logs in and starts forwarding, or
// throws TException with the cause. One background thread owns the SSH session
// and all its channels until Stop.
class TSshTunnel {
public:
    static constexpr int DefaultLocalPort = 4217;
    static constexpr int PortsToTry = 20;

    explicit TSshTunnel(const TSshTunnelOptions& options, const TSshHostKeyDecision& decide = {});
    ~TSshTunnel();
    TSshTunnel(const TSshTunnel&) = delete;
    TSshTunnel& operator=(const TSshTunnel&) = delete;

    // The port the database client connects to on 127.0.0.1.
    int LocalPort() const { return FLocalPort; }
    // False once stopped or once the SSH server has gone away.
    bool IsConnected() const;
    // Closes the listener, every channel and the session. Safe to call twice.
    void Stop();

    // The known-hosts file that accepted keys are added to (OpenSSH format).
    static QString KnownHostsPath();
    // The user's own known-hosts file, only read.
    static QString UserKnownHostsPath();

private:
    void CheckHostKey(const TSshTunnelOptions& options, const TSshHostKeyDecision& decide);
    void Authenticate(const TSshTunnelOptions& options);
    void ProbeRemote(const TSshTunnelOptions& options);

    struct TSessionFree {
        void operator()(ssh_session_struct* session) const;
    };
    std::unique_ptr<ssh_session_struct, TSessionFree> FSession;
    std::unique_ptr<TSshForwarder> FForwarder;
    int FLocalPort = 0;
};
