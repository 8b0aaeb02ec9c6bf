#pragma once

#include "platform/USshTunnel.h"

#include <QString>
#include <memory>

// The SSH tunnel of one database logon: logs on to an SSH server by password and
// forwards a local port on 127.0.0.1 to the database port on the SSH host. The
// local port search starts at 4217 and, after a connect, at the port last used.
class TSSHConnection {
public:
    static constexpr int FirstLocalPort = TSshTunnel::DefaultLocalPort;

    TSSHConnection();
    ~TSSHConnection();
    TSSHConnection(const TSSHConnection&) = delete;
    TSSHConnection& operator=(const TSSHConnection&) = delete;

    // SSH host, port, user name and password; the logon option copies them in and out.
    TSshTunnelOptions& Options() { return FOptions; }
    const TSshTunnelOptions& Options() const { return FOptions; }
    QString AuthenticationKind() const { return QStringLiteral("Password"); }
    // The first port tried on the next Connect; the port in use after one.
    int LocalPort() const { return FOptions.LocalStartPort; }
    void SetDestinationPort(int port) { FOptions.RemotePort = port; }

    // Closes what is open, then connects and forwards to the destination port on
    // the SSH host itself. Raises TException with the cause.
    void Connect();
    void Disconnect();
    bool IsTunnelConnected() const;

    // Who decides on a server key that is not known yet. A window run sets one
    // (a confirmation box); without one such a key is refused with a message that
    // gives its fingerprint and says how to trust it. A changed key is always refused.
    void SetHostKeyDecision(TSshHostKeyDecision decide) { FDecide = std::move(decide); }
    // The decision used by every tunnel that has none of its own.
    static void SetDefaultHostKeyDecision(TSshHostKeyDecision decide);

    // The question to put to the user about an unknown server key.
    static QString HostKeyQuestion(const TSshHostKey& key);

private:
    TSshTunnelOptions FOptions;
    TSshHostKeyDecision FDecide;
    std::unique_ptr<TSshTunnel> FTunnel;
};
