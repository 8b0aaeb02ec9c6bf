/*
 * Reads where the test sshd listens from environment variables and turns its host key file into a
 * known_hosts entry. TestSshServer reads the environment on its first call only and keeps the
 * result for later calls. TrustTestSshServer appends that entry to the file at
 * TSshTunnel::KnownHostsPath.
 */
#include "UTestSshServer.h"

#include "platform/USshTunnel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace {

// A missing or empty variable throws instead of skipping, so the test fails.
QString Env(const char* name) {
    const QString value = qEnvironmentVariable(name);
    if (value.isEmpty())
        throw std::runtime_error(std::string("test sshd not configured: ") + name +
                                 " is not set (run the tests as root through scripts/test.sh)");
    return value;
}

} // namespace

const TTestSshServer& TestSshServer() {
    // The lambda runs on first use; if it throws, the static is left unset and the next call tries
    // again.
    static const TTestSshServer server = [] {
        TTestSshServer s;
        s.Host = Env("ROWFERRY_TEST_SSHHOST");
        // A port that is not a number reads as 0.
        s.Port = Env("ROWFERRY_TEST_SSHPORT").toInt();
        s.User = Env("ROWFERRY_TEST_SSHUSER");
        s.Password = Env("ROWFERRY_TEST_SSHPASSWORD");
        s.HostKeyFile = Env("ROWFERRY_TEST_SSHHOSTKEY");
        return s;
    }();
    return server;
}

QString TestSshKnownHostsLine() {
    const auto& s = TestSshServer();
    QFile file(s.HostKeyFile);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the test sshd host key " +
                                 s.HostKeyFile.toStdString());
    return QStringLiteral("[%1]:%2 ").arg(s.Host).arg(s.Port) +
           QString::fromUtf8(file.readAll()).trimmed();
}

void AppendKnownHost(const QString& file, const QString& line) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile known(file);
    // ASSERT_TRUE returns from this function only, so the caller keeps running after a failed
    // open.
    ASSERT_TRUE(known.open(QIODevice::Append));
    known.write((line + "\n").toUtf8());
}

void TrustTestSshServer() {
    AppendKnownHost(TSshTunnel::KnownHostsPath(), TestSshKnownHostsLine());
}
