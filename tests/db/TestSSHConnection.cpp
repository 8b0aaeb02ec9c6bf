#include "app/UException.h"
#include "db/USSHConnection.h"
#include "support/UTempHome.h"
#include "support/UTestCluster.h"
#include "support/UTestSshServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

void PointAtTestServer(TSSHConnection& ssh) {
    const auto& server = TestSshServer();
    ssh.Options().Host = server.Host;
    ssh.Options().Port = server.Port;
    ssh.Options().User = server.User;
    ssh.Options().Password = server.Password;
    ssh.SetDestinationPort(TestServer().Port);
}

QString ConnectMessage(TSSHConnection& ssh) {
    try {
        ssh.Connect();
    } catch (const TException& e) {
        return e.Message();
    }
    return QStringLiteral("<connected>");
}

// Holds a port on 127.0.0.1 while it lives; Fd < 0 when the port was taken already.
struct THeldPort {
    int Fd = -1;
    explicit THeldPort(int port) {
        Fd = ::socket(AF_INET, SOCK_STREAM, 0);
        int on = 1; // as the tunnel does: closed connections in TIME_WAIT do not count
        ::setsockopt(Fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(Fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(Fd, 1) != 0) {
            ::close(Fd);
            Fd = -1;
        }
    }
    ~THeldPort() {
        if (Fd >= 0)
            ::close(Fd);
    }
};

} // namespace

TEST(SSHConnection, ForwardsFrom4217UpwardAndResumesAtThePortUsedBefore) {
    TTempHome home;
    TrustTestSshServer();
    TSSHConnection ssh;
    EXPECT_EQ(ssh.LocalPort(), 4217);
    EXPECT_EQ(ssh.AuthenticationKind(), "Password");
    PointAtTestServer(ssh);
    ssh.Connect();
    EXPECT_GE(ssh.LocalPort(), 4217);
    EXPECT_LT(ssh.LocalPort(), 4217 + TSshTunnel::PortsToTry);
    EXPECT_TRUE(ssh.IsTunnelConnected());

    // From a start port this test holds itself (other tests use 4217 and up too),
    // the tunnel moves up; once the start port is free again, the next connect
    // still starts at the port used last.
    int start = 42000;
    std::unique_ptr<THeldPort> held;
    for (; start < 60000; start += TSshTunnel::PortsToTry) {
        held = std::make_unique<THeldPort>(start);
        if (held->Fd >= 0)
            break;
    }
    ASSERT_GE(held->Fd, 0);
    ssh.Options().LocalStartPort = start;
    ssh.Connect();
    const int used = ssh.LocalPort();
    EXPECT_GT(used, start);
    EXPECT_LT(used, start + TSshTunnel::PortsToTry);
    held.reset();

    ssh.Connect();
    EXPECT_TRUE(ssh.IsTunnelConnected());
    EXPECT_GE(ssh.LocalPort(), used);

    ssh.Disconnect();
    EXPECT_FALSE(ssh.IsTunnelConnected());
    ssh.Disconnect(); // twice is harmless
}

TEST(SSHConnection, UnknownHostKeyGoesToTheDecisionInForce) {
    TTempHome home;
    const auto& server = TestSshServer();
    TSSHConnection ssh;
    PointAtTestServer(ssh);

    // No decision anywhere (a command-line run): refused, with the key and the remedy.
    const QString refused = ConnectMessage(ssh);
    EXPECT_TRUE(refused.contains("is not known (ssh-ed25519 SHA256:")) << refused.toStdString();
    EXPECT_TRUE(refused.contains("ssh-keyscan -p " + QString::number(server.Port)))
        << refused.toStdString();

    // The process-wide decision serves a tunnel without its own; declining keeps it unknown.
    std::vector<QString> questions;
    TSSHConnection::SetDefaultHostKeyDecision([&](const TSshHostKey& key) {
        questions.push_back(TSSHConnection::HostKeyQuestion(key));
        return false;
    });
    EXPECT_TRUE(ConnectMessage(ssh).endsWith("was not accepted."));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_TRUE(questions[0].startsWith("The authenticity of server can not be verified.\r\n"
                                        "Fingerprint for the key received from server: "));
    EXPECT_TRUE(questions[0].endsWith(".\r\nKey length: 256 bits.\r\n"
                                      "Are you sure you want to continue connecting?"))
        << questions[0].toStdString();

    // The tunnel's own decision wins; accepting stores the key for every later run.
    ssh.SetHostKeyDecision([](const TSshHostKey&) { return true; });
    EXPECT_EQ(ConnectMessage(ssh), "<connected>");
    TSSHConnection::SetDefaultHostKeyDecision({});
    EXPECT_EQ(questions.size(), 1u);

    TSSHConnection later;
    PointAtTestServer(later);
    EXPECT_EQ(ConnectMessage(later), "<connected>");
}

TEST(SSHConnection, ChangedHostKeyIsRefusedWhateverTheDecision) {
    TTempHome home;
    const auto& server = TestSshServer();
    AppendKnownHost(
        TSshTunnel::KnownHostsPath(),
        QStringLiteral("[%1]:%2 ssh-ed25519 "
                       "AAAAC3NzaC1lZDI1NTE5AAAAIO7tQI7x96EwgJw1WWx8XjZO45Sql8lwap7jQ+YGeXsf")
            .arg(server.Host)
            .arg(server.Port));

    TSSHConnection ssh;
    PointAtTestServer(ssh);
    bool asked = false;
    ssh.SetHostKeyDecision([&](const TSshHostKey&) { return asked = true; });
    const QString message = ConnectMessage(ssh);
    EXPECT_TRUE(message.contains("has changed")) << message.toStdString();
    EXPECT_FALSE(asked);
    EXPECT_FALSE(ssh.IsTunnelConnected());
}
