/*
 * Owns at most one SSH tunnel per logon. Connect drops any open tunnel, builds a new one from a
 * copy of the options aimed at the SSH host itself, and stores the local port the tunnel got as
 * the start of the next port search. A host-key decision set on the connection wins; otherwise the
 * process-wide default is used.
 */
#include "db/USSHConnection.h"

namespace {

TSshHostKeyDecision& DefaultDecision() {
    // A function-local static, so the default decision exists from its first use and is shared by
    // every connection.
    static TSshHostKeyDecision decide;
    return decide;
}

} // namespace

TSSHConnection::TSSHConnection() {
    FOptions.LocalStartPort = FirstLocalPort;
    FOptions.TimeoutSeconds = 15;
}

TSSHConnection::~TSSHConnection() = default;

void TSSHConnection::SetDefaultHostKeyDecision(TSshHostKeyDecision decide) {
    DefaultDecision() = std::move(decide);
}

void TSSHConnection::Connect() {
    Disconnect();
    TSshTunnelOptions options = FOptions;
    // The database must be reachable from the SSH server under the SSH host's name.
    options.RemoteHost = options.Host;
    FTunnel = std::make_unique<TSshTunnel>(options, FDecide ? FDecide : DefaultDecision());
    // Writing the port back means the next Connect tries first the port that worked last.
    FOptions.LocalStartPort = FTunnel->LocalPort();
}

void TSSHConnection::Disconnect() {
    FTunnel.reset();
}

bool TSSHConnection::IsTunnelConnected() const {
    return FTunnel && FTunnel->IsConnected();
}

QString TSSHConnection::HostKeyQuestion(const TSshHostKey& key) {
    return QStringLiteral("The authenticity of server can not be verified.\r\n"
                          "Fingerprint for the key received from server: ") +
           key.Md5Fingerprint + QStringLiteral(".\r\n") + QStringLiteral("Key length: ") +
           QString::number(key.Bits) + QStringLiteral(" bits.\r\n") +
           QStringLiteral("Are you sure you want to continue connecting?");
}
