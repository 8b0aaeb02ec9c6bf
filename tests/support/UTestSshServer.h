#pragma once

#include <QString>

// Where the private sshd started by scripts/test.sh listens. Tests that need it
// fail (never skip) when the environment does not name it.
struct TTestSshServer {
    QString Host;
    int Port = 0;
    QString User;
    QString Password;
    QString HostKeyFile; // the server's public host key, "type base64 comment"
};
const TTestSshServer& TestSshServer();

// The server's key as a known_hosts line, "[host]:port type base64 comment".
QString TestSshKnownHostsLine();
// Adds a line to a known_hosts file, making its folder when missing.
void AppendKnownHost(const QString& file, const QString& line);
// Adds the server's key to the user's known hosts.
void TrustTestSshServer();
