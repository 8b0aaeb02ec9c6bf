/*
 * Tests a tunnel that forwards a local port over SSH to the PostgreSQL test server by sending real
 * libpq traffic through it. ToDatabase builds working options, and Message turns a failed tunnel
 * construction into its error text. TListener holds ports without answering, and TCutProxy relays
 * one connection until told to drop it. Sha256Of asks ssh-keygen for a key's fingerprint. The
 * tests cover traffic both ways, stopping, a dropped SSH link, local port search, named failures,
 * host key checks and reading key sizes.
 */
#include "app/UException.h"
#include "platform/USshTunnel.h"
#include "support/ULoopbackPort.h"
#include "support/UTempHome.h"
#include "support/UTestCluster.h"
#include "support/UTestSshServer.h"

#include <QFile>
#include <QProcess>
#include <arpa/inet.h>
#include <functional>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A well-formed host key line that differs from the test server's key, recorded as the expected
// key to provoke the changed-key refusal.
const char* const OtherKey =
    "ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIDYEtkZEKlhB96tmLS2b9I6k8TU3SW3nLqdRKhVfTpxr other";

// Each test gets its own home and data folder, so known-hosts files never leak
// between tests that run at the same time.
class SshTunnelTest : public ::testing::Test {
protected:
    // FHome is built before SetUp runs; an empty path means no temporary home could be made, and
    // the test stops there.
    void SetUp() override { ASSERT_FALSE(FHome.Path().isEmpty()); }

    // The SSH server forwards to its own host at the PostgreSQL test server's port, with password
    // login.
    static TSshTunnelOptions ToDatabase() {
        const auto& ssh = TestSshServer();
        TSshTunnelOptions o;
        o.Host = ssh.Host;
        o.Port = ssh.Port;
        o.User = ssh.User;
        o.Password = ssh.Password;
        o.RemoteHost = ssh.Host;
        o.RemotePort = TestServer().Port;
        return o;
    }

    // The tunnel lives only inside the try, so a successful connection is closed again at once. An
    // empty decision leaves no way to accept an unknown host key.
    static QString Message(const TSshTunnelOptions& options,
                           const TSshHostKeyDecision& decide = {}) {
        try {
            TSshTunnel tunnel(options, decide);
        } catch (const TException& e) {
            return e.Message();
        }
        return QStringLiteral("<connected>");
    }

private:
    TTempHome FHome;
};

using TConn = std::unique_ptr<PGconn, decltype(&PQfinish)>;
using TResult = std::unique_ptr<PGresult, decltype(&PQclear)>;

std::string ConnInfo(int localPort) {
    const auto& pg = TestServer();
    // connect_timeout bounds how long a connection through a dead tunnel can wait.
    return "host=127.0.0.1 port=" + std::to_string(localPort) +
           " dbname=postgres connect_timeout=10 user=" + pg.User.toStdString() +
           " password=" + pg.Password.toStdString();
}

TConn ConnectThrough(int localPort) {
    TConn conn(PQconnectdb(ConnInfo(localPort).c_str()), &PQfinish);
    // EXPECT rather than ASSERT, so the connection is returned even when it failed and later
    // checks report against it.
    EXPECT_EQ(PQstatus(conn.get()), CONNECTION_OK) << PQerrorMessage(conn.get());
    return conn;
}

std::string Scalar(PGconn* conn, const std::string& sql) {
    TResult result(PQexec(conn, sql.c_str()), &PQclear);
    EXPECT_EQ(PQresultStatus(result.get()), PGRES_TUPLES_OK) << PQerrorMessage(conn);
    if (PQntuples(result.get()) != 1)
        return "<no row>";
    // The value is copied using its reported length. A result without exactly one row gives a
    // marker that no expected value matches.
    return std::string(PQgetvalue(result.get(), 0, 0), PQgetlength(result.get(), 0, 0));
}

// A listening socket on 127.0.0.1 (port 0: any free one) that never answers.
struct TListener {
    int Fd = -1;
    int Port = 0;
    // Port 0 lets the kernel pick a free port, read back with getsockname. When bind or listen
    // fails, as for a port already in use, Fd is -1 and Port stays 0, which callers test. Nothing
    // ever calls accept, so a client connects but receives no data.
    explicit TListener(int port) {
        Fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(Fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(Fd, 8) != 0) {
            ::close(Fd);
            Fd = -1;
            return;
        }
        socklen_t length = sizeof a;
        ::getsockname(Fd, reinterpret_cast<sockaddr*>(&a), &length);
        Port = ntohs(a.sin_port);
    }
    ~TListener() {
        if (Fd >= 0)
            ::close(Fd);
    }
};

// Passes one TCP connection through to a port until Cut, which ends it the way a
// lost network connection would.
class TCutProxy {
public:
    // FListener and FCut are declared before FThread, so both exist before the relay thread uses
    // them. A byte written to the pipe wakes every poll in Run.
    explicit TCutProxy(int targetPort) : FListener(0) {
        EXPECT_EQ(::pipe(FCut), 0);
        FThread = std::thread([this, targetPort] { Run(targetPort); });
    }
    ~TCutProxy() {
        // Cut wakes the thread whether it is still waiting for a client or relaying, so join
        // returns. A byte left from an earlier Cut only keeps the pipe readable.
        Cut();
        FThread.join();
        ::close(FCut[0]);
        ::close(FCut[1]);
    }
    int Port() const { return FListener.Port; }
    void Cut() { EXPECT_EQ(::write(FCut[1], "x", 1), 1); }

private:
    void Run(int targetPort) {
        pollfd waiting[2] = {{FListener.Fd, POLLIN, 0}, {FCut[0], POLLIN, 0}};
        // Returns at once when the cut comes before any client, so the destructor's join does not
        // wait for a connection that never comes.
        if (::poll(waiting, 2, -1) <= 0 || !(waiting[0].revents & POLLIN))
            return;
        int client = ::accept(FListener.Fd, nullptr, nullptr);
        int server = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(targetPort));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
            pollfd fds[3] = {{client, POLLIN, 0}, {server, POLLIN, 0}, {FCut[0], POLLIN, 0}};
            char buffer[65536];
            bool open = true;
            // The loop ends on end of file, a read error, a send shorter than the read, or a cut.
            // Both sockets are then closed with no SSH goodbye, which looks to the tunnel like a
            // dropped network. MSG_NOSIGNAL turns a send to a closed peer into an error instead of
            // SIGPIPE.
            while (open && ::poll(fds, 3, -1) > 0 && !fds[2].revents) {
                for (int i = 0; i < 2 && open; ++i) {
                    if (!fds[i].revents)
                        continue;
                    ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
                    open = n > 0 && ::send(fds[1 - i].fd, buffer, size_t(n), MSG_NOSIGNAL) == n;
                }
            }
        }
        ::close(client);
        ::close(server);
    }

    TListener FListener;
    int FCut[2] = {-1, -1};
    std::thread FThread;
};

QString Sha256Of(const QString& publicKeyFile) {
    QProcess keygen;
    keygen.start("ssh-keygen", {"-l", "-E", "sha256", "-f", publicKeyFile});
    keygen.waitForFinished();
    // ssh-keygen -l prints the bit count, the fingerprint, the comment and the key type separated
    // by spaces, so the second field is the SHA256: fingerprint.
    return QString::fromUtf8(keygen.readAllStandardOutput()).split(' ').value(1);
}

} // namespace

TEST_F(SshTunnelTest, CarriesDatabaseTrafficBothWays) {
    TrustTestSshServer();
    TSshTunnel tunnel(ToDatabase());
    ASSERT_TRUE(tunnel.IsConnected());
    // With no start port set, the tunnel's port is at least DefaultLocalPort.
    ASSERT_GE(tunnel.LocalPort(), TSshTunnel::DefaultLocalPort);

    // Two clients use one tunnel at once, and inet_server_port shows the traffic reaches the test
    // server's port.
    auto a = ConnectThrough(tunnel.LocalPort());
    auto b = ConnectThrough(tunnel.LocalPort());
    EXPECT_EQ(Scalar(a.get(), "select inet_server_port()"), std::to_string(TestServer().Port));
    // Megabytes each way: more than any buffer or channel window holds.
    const std::string big(3'000'000, 'x');
    EXPECT_EQ(Scalar(a.get(), "select length('" + big + "')"), "3000000");
    std::string expected;
    for (int i = 0; i < 2'000'000; ++i)
        expected += "ab";
    EXPECT_EQ(Scalar(b.get(), "select repeat('ab', 2000000)"), expected);
    // A last small query on a, after b's large reply, shows the first connection still works.
    EXPECT_EQ(Scalar(a.get(), "select 1"), "1");
}

TEST_F(SshTunnelTest, StopClosesListenerAndConnections) {
    TrustTestSshServer();
    // A port of its own, so that no tunnel of a test running alongside takes it over.
    auto options = ToDatabase();
    options.LocalStartPort = ClosedPort();
    TSshTunnel tunnel(options);
    auto conn = ConnectThrough(tunnel.LocalPort());
    // After Stop, the open connection fails its next query and a new connection to the same port
    // is refused. The second Stop must return without throwing.
    tunnel.Stop();
    EXPECT_FALSE(tunnel.IsConnected());
    TResult result(PQexec(conn.get(), "select 1"), &PQclear);
    EXPECT_NE(PQresultStatus(result.get()), PGRES_TUPLES_OK);
    TConn again(PQconnectdb(ConnInfo(tunnel.LocalPort()).c_str()), &PQfinish);
    EXPECT_NE(PQstatus(again.get()), CONNECTION_OK);
    tunnel.Stop();
}

TEST_F(SshTunnelTest, LostSshConnectionTakesTheTunnelDown) {
    TCutProxy proxy(TestSshServer().Port);
    auto options = ToDatabase();
    // The tunnel reaches the SSH server only through the proxy. The decision accepts whatever key
    // is offered, so no known-hosts entry is needed for the proxy's port.
    options.Port = proxy.Port();
    TSshTunnel tunnel(options, [](const TSshHostKey&) { return true; });
    auto conn = ConnectThrough(tunnel.LocalPort());
    EXPECT_EQ(Scalar(conn.get(), "select 1"), "1");

    // Cutting the relay ends the SSH link. The tunnel must notice, failing the open database
    // connection and reporting itself disconnected.
    proxy.Cut();
    TResult result(PQexec(conn.get(), "select 1"), &PQclear);
    EXPECT_NE(PQresultStatus(result.get()), PGRES_TUPLES_OK);
    EXPECT_FALSE(tunnel.IsConnected());
}

// A second tunnel that starts its search at the port of the first takes the next free one.
TEST_F(SshTunnelTest, SecondTunnelTakesAnotherPort) {
    TrustTestSshServer();
    TSshTunnel first(ToDatabase());
    auto options = ToDatabase();
    options.LocalStartPort = first.LocalPort();
    TSshTunnel second(options);
    EXPECT_GT(second.LocalPort(), first.LocalPort());
    // The second port stays within the PortsToTry ports searched from the given start.
    EXPECT_LT(second.LocalPort(), first.LocalPort() + TSshTunnel::PortsToTry);
    auto conn = ConnectThrough(second.LocalPort());
    EXPECT_EQ(Scalar(conn.get(), "select 2"), "2");
}

TEST_F(SshTunnelTest, ListeningPortsAreSkippedForTwentyPorts) {
    TrustTestSshServer();
    // Twenty consecutive ports that this test holds itself.
    std::vector<std::unique_ptr<TListener>> held;
    // Tries blocks of PortsToTry consecutive ports from 41000 up. A block is dropped at the first
    // port that cannot be held and the search moves to the next block, until one block is held
    // whole.
    int base = 41000;
    for (; base < 60000 && held.size() < size_t(TSshTunnel::PortsToTry);
         base += TSshTunnel::PortsToTry) {
        held.clear();
        for (int p = base; p < base + TSshTunnel::PortsToTry; ++p) {
            auto listener = std::make_unique<TListener>(p);
            if (listener->Fd < 0)
                break;
            held.push_back(std::move(listener));
        }
    }
    ASSERT_EQ(held.size(), size_t(TSshTunnel::PortsToTry));
    const int start = held.front()->Port;

    auto options = ToDatabase();
    options.LocalStartPort = start;
    // With every port of the window taken, construction fails with the port error. Freeing only
    // the last port then shows the search covers the whole window, up to start + PortsToTry - 1.
    EXPECT_EQ(Message(options), "Can not use SSH tunneling: bing listen port error.");

    held.pop_back(); // the twentieth port comes free
    TSshTunnel tunnel(options);
    EXPECT_EQ(tunnel.LocalPort(), start + TSshTunnel::PortsToTry - 1);
}

TEST_F(SshTunnelTest, FailuresNameTheirCause) {
    TrustTestSshServer();
    TListener silent(0); // accepts connections but never speaks SSH
    struct TCase {
        const char* Name;
        std::function<void(TSshTunnelOptions&)> Change;
        QString Expected;
    };
    const auto& ssh = TestSshServer();
    // Each case changes one option of a working set, so the message must name that cause. Messages
    // are matched by prefix because most go on after the colon with text the case does not fix.
    // None may contain the password.
    const int closedPort = ClosedPort();
    const std::vector<TCase> cases = {
        {"no host", [](auto& o) { o.Host.clear(); }, QStringLiteral("No SSH server is given.")},
        {"closed SSH port", [&](auto& o) { o.Port = closedPort; },
         QStringLiteral("Can not connect to SSH server 127.0.0.1:%1: ").arg(closedPort)},
        {"server that never answers",
         [&](auto& o) {
             o.Port = silent.Port;
             // The listener accepts the TCP connection but sends no SSH greeting. A one-second
             // timeout ends the wait, and it is reported like a refused connection.
             o.TimeoutSeconds = 1;
         },
         QStringLiteral("Can not connect to SSH server 127.0.0.1:%1: ").arg(silent.Port)},
        {"wrong password", [](auto& o) { o.Password = "not-" + o.Password; },
         QStringLiteral("SSH server 127.0.0.1:%1 refused the password of user %2.")
             .arg(ssh.Port)
             .arg(ssh.User)},
        {"unknown user", [](auto& o) { o.User = "rf-nobody"; },
         QStringLiteral("SSH server 127.0.0.1:%1 refused the password of user rf-nobody.")
             .arg(ssh.Port)},
        {"closed remote port", [&](auto& o) { o.RemotePort = closedPort; },
         QStringLiteral("SSH server 127.0.0.1:%1 can not forward to 127.0.0.1:%2: ")
             .arg(ssh.Port)
             .arg(closedPort)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto options = ToDatabase();
        c.Change(options);
        const QString message = Message(options);

        EXPECT_TRUE(message.startsWith(c.Expected)) << message.toStdString();
        EXPECT_FALSE(message.contains(ssh.Password)) << message.toStdString();
    }
}

// The refusal names the key and gives a command that really makes it known.
TEST_F(SshTunnelTest, UnknownHostKeyIsRefusedWithoutADecision) {
    const auto& ssh = TestSshServer();
    const QString message = Message(ToDatabase());
    const QString fingerprint = Sha256Of(ssh.HostKeyFile);
    ASSERT_TRUE(fingerprint.startsWith("SHA256:"));
    EXPECT_TRUE(message.contains(fingerprint)) << message.toStdString();
    const QString command = QStringLiteral("ssh-keyscan -p %1 %2 >> %3")
                                .arg(ssh.Port)
                                .arg(ssh.Host, TSshTunnel::KnownHostsPath());
    ASSERT_TRUE(message.contains(command)) << message.toStdString();
    EXPECT_FALSE(QFile::exists(TSshTunnel::KnownHostsPath()));

    // Running the suggested command as given, with its errors discarded, must make the next
    // connection succeed without any decision.
    ASSERT_EQ(QProcess::execute("sh", {"-c", command + " 2>/dev/null"}), 0);
    EXPECT_EQ(Message(ToDatabase()), "<connected>");
}

TEST_F(SshTunnelTest, UnknownHostKeyAcceptedOnceIsRemembered) {
    const auto& ssh = TestSshServer();
    std::vector<TSshHostKey> asked;
    // Each decision records the key it was shown; the first refuses and the second accepts, so
    // asked gains one key per attempt.
    auto decline = [&](const TSshHostKey& key) {
        asked.push_back(key);
        return false;
    };
    auto accept = [&](const TSshHostKey& key) {
        asked.push_back(key);
        return true;
    };

    EXPECT_EQ(
        Message(ToDatabase(), decline),
        QStringLiteral("The host key of SSH server 127.0.0.1:%1 was not accepted.").arg(ssh.Port));
    EXPECT_FALSE(QFile::exists(TSshTunnel::KnownHostsPath()));

    EXPECT_EQ(Message(ToDatabase(), accept), "<connected>");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].Host, ssh.Host);
    EXPECT_EQ(asked[1].Port, ssh.Port);
    EXPECT_EQ(asked[1].KeyType, "ssh-ed25519");
    EXPECT_EQ(asked[1].Sha256Fingerprint, Sha256Of(ssh.HostKeyFile));
    // An MD5 fingerprint is 16 bytes written as hex pairs, hence 15 colons.
    EXPECT_EQ(asked[1].Md5Fingerprint.count(':'), 15);
    EXPECT_EQ(asked[1].Bits, 256);

    // Known now: no question, and a run without any decision connects.
    TSshTunnel tunnel(ToDatabase());
    EXPECT_TRUE(tunnel.IsConnected());
    // Still two entries: the accepted key was stored, so the third connection asked nothing.
    EXPECT_EQ(asked.size(), 2u);
}

// Keys that ssh itself trusts count, hashed host names included.
TEST_F(SshTunnelTest, KeysInTheUsersKnownHostsAreTrusted) {
    const QString userFile = TSshTunnel::UserKnownHostsPath();
    AppendKnownHost(userFile, TestSshKnownHostsLine());
    QProcess hash;
    // ssh-keygen -H rewrites the file with hashed host names, which start with |1|. The host must
    // therefore be hashed to find its line.
    hash.start("ssh-keygen", {"-H", "-f", userFile});
    ASSERT_TRUE(hash.waitForFinished());
    QFile file(userFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(file.readAll().startsWith("|1|"));

    TSshTunnel tunnel(ToDatabase());
    EXPECT_TRUE(tunnel.IsConnected());
    // The key is trusted from the user's file alone, and nothing is written to the tunnel's own
    // file.
    EXPECT_FALSE(QFile::exists(TSshTunnel::KnownHostsPath()));
}

TEST_F(SshTunnelTest, ChangedHostKeyIsRefusedEvenWithADecision) {
    const auto& ssh = TestSshServer();
    const QString wrong = QStringLiteral("[%1]:%2 %3").arg(ssh.Host).arg(ssh.Port).arg(OtherKey);
    // Each pass removes both files and plants the wrong key in just one, so a changed key is
    // caught in either source of known keys.
    for (const QString& file : {TSshTunnel::KnownHostsPath(), TSshTunnel::UserKnownHostsPath()}) {
        SCOPED_TRACE(file.toStdString());
        QFile::remove(TSshTunnel::KnownHostsPath());
        QFile::remove(TSshTunnel::UserKnownHostsPath());
        AppendKnownHost(file, wrong);
        bool asked = false;
        // The decision sets asked and returns true, so a question would have accepted the key; a
        // changed key must be refused before any question.
        const QString message =
            Message(ToDatabase(), [&](const TSshHostKey&) { return asked = true; });

        EXPECT_TRUE(message.startsWith(
            QStringLiteral("The host key of SSH server 127.0.0.1:%1 has changed").arg(ssh.Port)))
            << message.toStdString();
        EXPECT_TRUE(message.contains(Sha256Of(ssh.HostKeyFile))) << message.toStdString();
        EXPECT_FALSE(asked);
    }
}

// Each blob is a base64 public key as stored in a known-hosts line, and the expected bit count
// comes from the key inside. A blob too short to hold the key gives 0.
TEST(SshPublicKeyBits, ReadsTheKeyLengthFromTheBlob) {
    const struct {
        const char* Blob;
        int Bits;
    } cases[] = {
        {"AAAAB3NzaC1yc2EAAAADAQABAAAAgQCdns+NJdpnPrDZasY1DsGQxqAX5YkzeBKHajfCwhBHQyBlJHPkd7wqmne9"
         "ED+BMfnLqB6NjvLiRnsOYig8AvbTRQh48YAdBXMUCjfoq8ySOYSB4mZn8CLFJ5WOSfHvQkNpngiR+9AOfKWFu+6jZw"
         "AoItcZ56MPv5t8mMgGHMoRkw==",
         1024},
        {"AAAAB3NzaC1yc2EAAAADAQABAAABgQCt5JMoyfku8iB8GoOZvc78dXBugY63W9BoEaw0+Oim85rvG6mx5gw/TnSB"
         "j74SHsMeMZiNoIZaArVkFEDWYtGGdJDTEevctpTMI2bChMldnmn2XPnMI510FG92mrwblaMf7GQb3BM7jaOX8GIztf"
         "lJFi8G764ScbAXP1Zwn830eBKorHP+PxgSzKBc9EYdj+UrzhpFOlPfr/zeg3NGvPJ7r52q0d6QUT4Y7MdLCz7S3vN6"
         "n56jd3wcZYkJDl1s9k1yggXUIVN6FkDCmnaHNB0z3fr6ElWiNFz0obN890gdSIJCEsQUL+rlKKOpbAEEZ+OckvxSaD"
         "m6eK/OqtzNzU6QuitJxbG2+Do4Kfb/WrxX8xQ4b6DyKBcwuh0ik9ykUEH9kbqkjCXZYMRqeW2RJIct1DLppr/dxEV5"
         "vRqRu0UT5g5OOL81wwbaGkpwlKziUSoRuhvDZjeYXAAlwQTq068g3k8b7YyJCHsiqxg58ldckPvHo9w+c6J1HnTew9"
         "j8K3U=",
         3072},
        {"AAAAE2VjZHNhLXNoYTItbmlzdHAzODQAAAAIbmlzdHAzODQAAABhBHx/7eMP2PGWsutUw5wf8BdQ8Cyh6ePc6fOMUW"
         "K89sq4ybGPHDkGmD+y8tddtXcHkbp8vAz7j2Wy5cZWAf++fbIwptucgjXEJ5Fx0KVLN5ViTJPiRdznWpWmx+AwEZKb"
         "9Q==",
         384},
        {"AAAAC3NzaC1lZDI1NTE5AAAAIO7tQI7x96EwgJw1WWx8XjZO45Sql8lwap7jQ+YGeXsf", 256},
        {"AAAAB3NzaC1yc2EAAAADAQAB", 0}, // cut off before the modulus
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SshPublicKeyBits(c.Blob), c.Bits) << c.Blob;
}
