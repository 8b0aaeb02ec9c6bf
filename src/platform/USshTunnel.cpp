/*
 * Opens an SSH tunnel. It connects to a server, checks the server's host key against known-hosts
 * files, logs on with a password, and listens on a free loopback port. It then hands the session
 * to a TSshForwarder, which carries each local connection to the remote host and port. The order
 * matters: the key is checked before the password is sent, the port is bound before the probe that
 * names it, and the forwarder starts last. After that only the forwarder's thread uses the
 * session. Each failing step raises a TException naming the server and the cause.
 */
#include "platform/USshTunnel.h"

#include "app/UException.h"
#include "platform/USshForwarder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <arpa/inet.h>
#include <libssh/libssh.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

// The server as "host:port", for example "gateway:2222".
QString Where(const TSshTunnelOptions& options) {
    return options.Host + u':' + QString::number(options.Port);
}

// The suggested command must stay one command whatever the host name or path holds.
QString ShellQuoted(const QString& text) {
    // Text made only of these characters is left unquoted so the command stays readable. Anything
    // else is single-quoted, so "it's" becomes 'it'\''s' and an empty string becomes ''.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:@%+=,-]+$"));
    if (plain.match(text).hasMatch())
        return text;
    QString quoted = text;
    return u'\'' + quoted.replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

QString SessionError(ssh_session session) {
    return QString::fromUtf8(ssh_get_error(session));
}

QString Fingerprint(ssh_key key, ssh_publickey_hash_type type) {
    unsigned char* hash = nullptr;
    size_t length = 0;
    if (ssh_get_publickey_hash(key, type, &hash, &length) != SSH_OK)
        return {};
    QString text;
    // MD5 is shown as colon-separated hex bytes; other hash types use libssh's printable
    // fingerprint.
    if (type == SSH_PUBLICKEY_HASH_MD5) {
        text = QString::fromLatin1(
            QByteArray(reinterpret_cast<const char*>(hash), qsizetype(length)).toHex(':'));
    } else {
        char* printable = ssh_get_fingerprint_hash(type, hash, length);
        text = QString::fromUtf8(printable);
        ssh_string_free_char(printable);
    }
    ssh_clean_pubkey_hash(&hash);
    return text;
}

// Gives 0 when the key cannot be exported or SshPublicKeyBits does not know its type.
int KeyBits(ssh_key key) {
    char* base64 = nullptr;
    if (ssh_pki_export_pubkey_base64(key, &base64) != SSH_OK)
        return 0;
    const int bits = SshPublicKeyBits(QByteArray(base64));
    ssh_string_free_char(base64);
    return bits;
}

TSshHostKey ServerKey(ssh_session session, const TSshTunnelOptions& options) {
    ssh_key key = nullptr;
    if (ssh_get_server_publickey(session, &key) != SSH_OK)
        throw TException(QStringLiteral("Can not read the host key of SSH server %1: %2")
                             .arg(Where(options), SessionError(session)));
    TSshHostKey info;
    info.Host = options.Host;
    info.Port = options.Port;
    info.KeyType = QString::fromUtf8(ssh_key_type_to_char(ssh_key_type(key)));
    info.Sha256Fingerprint = Fingerprint(key, SSH_PUBLICKEY_HASH_SHA256);
    info.Md5Fingerprint = Fingerprint(key, SSH_PUBLICKEY_HASH_MD5);
    info.Bits = KeyBits(key);
    ssh_key_free(key);
    return info;
}

// Binds the first free port of [start, start + count) on 127.0.0.1 and listens on it.
TSocketFd Listen(int start, int count, int& port) {
    // Each attempt gets a fresh socket, closed on failure when it leaves scope. With start 5433
    // and count 3, ports 5433, 5434 and 5435 are tried, never past 65535. On return, port holds
    // the bound port.
    for (port = start; port < start + count && port <= 65535; ++port) {
        TSocketFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        // A failed socket call stops the search, since it does not depend on the port.
        if (fd.Get() < 0)
            break;
        // Lets a tunnel reuse its port while old connections linger in TIME_WAIT;
        // a port someone listens on still fails to bind.
        int on = 1;
        ::setsockopt(fd.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::listen(fd.Get(), SOMAXCONN) == 0)
            return fd;
    }
    throw TException(QStringLiteral("Can not use SSH tunneling: bing listen port error."));
}

} // namespace

// Reads a public key blob in SSH wire form: the type string, then for RSA the exponent and the
// modulus.
int SshPublicKeyBits(const QByteArray& base64Blob) {
    const QByteArray blob = QByteArray::fromBase64(base64Blob);
    qsizetype at = 0;
    // The blob is a run of strings, each a 4-byte big-endian length and its bytes.
    auto next = [&](QByteArray& field) {
        if (at + 4 > blob.size())
            return false;
        quint32 length = 0;
        for (int i = 0; i < 4; ++i)
            length = (length << 8) | quint8(blob.at(at + i));
        at += 4;
        // A length running past the end stops parsing with 0 instead of reading outside the blob.
        if (length > quint32(blob.size() - at))
            return false;
        field = blob.mid(at, length);
        at += length;
        return true;
    };
    QByteArray type, exponent, modulus;
    if (!next(type))
        return 0;
    if (type == "ssh-ed25519")
        return 256;
    // "ecdsa-sha2-nistp" is 16 characters, so "ecdsa-sha2-nistp384" leaves "384" and gives 384; a
    // rest that is not a number gives 0.
    if (type.startsWith("ecdsa-sha2-nistp"))
        return type.mid(16).toInt();
    if (type != "ssh-rsa" || !next(exponent) || !next(modulus))
        return 0;
    // The modulus is a signed big-endian integer that may begin with zero bytes; those are
    // skipped.
    qsizetype first = 0;
    while (first < modulus.size() && modulus.at(first) == 0)
        ++first;
    if (first == modulus.size())
        return 0;
    int bits = int(modulus.size() - first) * 8;
    // The top byte's leading zero bits are subtracted. For 256 significant bytes, a first byte of
    // 0x5A (01011010) gives 2047 and 0xC3 gives 2048. The loop ends because that byte is non-zero.
    for (quint8 top = quint8(modulus.at(first)); !(top & 0x80); top = quint8(top << 1))
        --bits;
    return bits;
}

void TSshTunnel::TSessionFree::operator()(ssh_session_struct* session) const {
    if (ssh_is_connected(session))
        ssh_disconnect(session);
    ssh_free(session);
}

QString TSshTunnel::KnownHostsPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Rowferry/known_hosts");
}

QString TSshTunnel::UserKnownHostsPath() {
    return QDir::homePath() + QStringLiteral("/.ssh/known_hosts");
}

TSshTunnel::TSshTunnel(const TSshTunnelOptions& options, const TSshHostKeyDecision& decide)
    : FSession(ssh_new()) {
    // A throw from here on still frees the session, because FSession is already constructed and
    // its deleter runs.
    if (options.Host.trimmed().isEmpty())
        throw TException(QStringLiteral("No SSH server is given."));
    if (!FSession)
        throw TException(QStringLiteral("Can not create an SSH session."));
    ssh_session session = FSession.get();
    const std::string host = options.Host.toStdString();
    const std::string user = options.User.toStdString();
    const QString knownHostsFile = KnownHostsPath();
    // Made up front so that the ssh-keyscan advice below works as given.
    QDir().mkpath(QFileInfo(knownHostsFile).absolutePath());
    const std::string knownHosts = knownHostsFile.toStdString();
    const std::string userKnownHosts = UserKnownHostsPath().toStdString();
    unsigned int port = unsigned(options.Port);
    long timeout = std::max(1, options.TimeoutSeconds); // 0 would wait for ever
    int off = 0, on = 1;
    // The user's ssh configuration stays out: only what the logon names is used.
    // Keys accepted here go to the program's own file; keys that ssh trusts count too.
    const bool set =
        ssh_options_set(session, SSH_OPTIONS_PROCESS_CONFIG, &off) == 0 &&
        ssh_options_set(session, SSH_OPTIONS_HOST, host.c_str()) == 0 &&
        ssh_options_set(session, SSH_OPTIONS_PORT, &port) == 0 &&
        ssh_options_set(session, SSH_OPTIONS_USER, user.c_str()) == 0 &&
        ssh_options_set(session, SSH_OPTIONS_TIMEOUT, &timeout) == 0 &&
        ssh_options_set(session, SSH_OPTIONS_NODELAY, &on) == 0 &&
        ssh_options_set(session, SSH_OPTIONS_KNOWNHOSTS, knownHosts.c_str()) == 0 &&
        ssh_options_set(session, SSH_OPTIONS_GLOBAL_KNOWNHOSTS, userKnownHosts.c_str()) == 0;
    // The && chain stops at the first option libssh rejects, and the error then carries that
    // option's message.
    if (!set)
        throw TException(QStringLiteral("Can not connect to SSH server %1: %2")
                             .arg(Where(options), SessionError(session)));

    if (ssh_connect(session) != SSH_OK)
        throw TException(QStringLiteral("Can not connect to SSH server %1: %2")
                             .arg(Where(options), SessionError(session)));
    // The key is checked before logging on, so the password goes only to a server whose key is on
    // record or accepted.
    CheckHostKey(options, decide);
    Authenticate(options);

    // FLocalPort receives the bound port, which ProbeRemote then passes as the channel's
    // originating port.
    TSocketFd listener = Listen(options.LocalStartPort, PortsToTry, FLocalPort);
    ProbeRemote(options);
    FForwarder = std::make_unique<TSshForwarder>(
        session, std::move(listener), options.RemoteHost.toStdString(), options.RemotePort);
    // From here on only the forwarder's thread touches the session, until Stop.
    FForwarder->Start();
}

TSshTunnel::~TSshTunnel() {
    Stop();
}

bool TSshTunnel::IsConnected() const {
    return FForwarder && FForwarder->IsRunning();
}

void TSshTunnel::Stop() {
    // The forwarder's thread owns the session until it has ended.
    if (FForwarder)
        FForwarder->Stop();
    // The forwarder is destroyed before the session it uses. After both resets, a second Stop
    // finds nothing to end.
    FForwarder.reset();
    FSession.reset();
}

void TSshTunnel::CheckHostKey(const TSshTunnelOptions& options, const TSshHostKeyDecision& decide) {
    ssh_session session = FSession.get();
    const QString file = KnownHostsPath();
    switch (ssh_session_is_known_server(session)) {
    case SSH_KNOWN_HOSTS_OK:
        return;
    // A changed key, or a key of another type for this host, is refused outright, with no chance
    // to accept it.
    case SSH_KNOWN_HOSTS_CHANGED:
    case SSH_KNOWN_HOSTS_OTHER: {
        TSshHostKey key = ServerKey(session, options);
        throw TException(
            QStringLiteral("The host key of SSH server %1 has changed (it now sends %2 %3). "
                           "Someone may be intercepting the connection, so it is refused. "
                           "If the server's key was really replaced, remove the old key of "
                           "this host from %4 and %5.")
                .arg(Where(options), key.KeyType, key.Sha256Fingerprint, file,
                     UserKnownHostsPath()));
    }
    // Only a host with no key on record reaches the decision below.
    case SSH_KNOWN_HOSTS_UNKNOWN:
    case SSH_KNOWN_HOSTS_NOT_FOUND:
        break;
    case SSH_KNOWN_HOSTS_ERROR:
        throw TException(QStringLiteral("Can not check the host key of SSH server %1: %2")
                             .arg(Where(options), SessionError(session)));
    }

    TSshHostKey key = ServerKey(session, options);
    // Without a callback, the user gets a command to add the key; host and file are quoted so the
    // command still works when pasted into a shell.
    if (!decide)
        throw TException(
            QStringLiteral("The host key of SSH server %1 is not known (%2 %3). To trust it, "
                           "add it with \"ssh-keyscan -p %4 %5 >> %6\" or log on once from the "
                           "window and accept it.")
                .arg(Where(options), key.KeyType, key.Sha256Fingerprint,
                     QString::number(options.Port), ShellQuoted(options.Host), ShellQuoted(file)));
    if (!decide(key))
        throw TException(
            QStringLiteral("The host key of SSH server %1 was not accepted.").arg(Where(options)));
    // The accepted key is written to the known-hosts file set on the session, which is the
    // program's own file.
    if (ssh_session_update_known_hosts(session) != SSH_OK)
        throw TException(QStringLiteral("Can not store the host key of SSH server %1 in %2: %3")
                             .arg(Where(options), file, SessionError(session)));
}

void TSshTunnel::Authenticate(const TSshTunnelOptions& options) {
    ssh_session session = FSession.get();
    const std::string password = options.Password.toStdString();
    switch (ssh_userauth_password(session, nullptr, password.c_str())) {
    case SSH_AUTH_SUCCESS:
        return;
    case SSH_AUTH_DENIED:
    // Partial success, where the server wants a further method, counts as a refusal because only a
    // password is tried.
    case SSH_AUTH_PARTIAL:
        throw TException(QStringLiteral("SSH server %1 refused the password of user %2.")
                             .arg(Where(options), options.User));
    // Any other result fails with the session's own error message.
    default:
        throw TException(QStringLiteral("Can not log on to SSH server %1 as %2: %3")
                             .arg(Where(options), options.User, SessionError(session)));
    }
}

// Opens and closes one channel so that an address the SSH server can not reach
// fails here with its cause, not later as a vague break of the database connection.
void TSshTunnel::ProbeRemote(const TSshTunnelOptions& options) {
    ssh_session session = FSession.get();
    const std::string remoteHost = options.RemoteHost.toStdString();
    ssh_channel channel = ssh_channel_new(session);
    if (!channel)
        throw TException(
            QStringLiteral("Can not open an SSH channel: %1").arg(SessionError(session)));
    int rc = ssh_channel_open_forward(channel, remoteHost.c_str(), options.RemotePort, "127.0.0.1",
                                      FLocalPort);
    // The error text is read before the channel is closed and freed, while it still describes the
    // failed open.
    QString error = rc == SSH_OK ? QString() : SessionError(session);
    if (rc == SSH_OK)
        ssh_channel_close(channel);
    ssh_channel_free(channel);
    if (rc != SSH_OK)
        throw TException(QStringLiteral("SSH server %1 can not forward to %2:%3: %4")
                             .arg(Where(options), options.RemoteHost,
                                  QString::number(options.RemotePort), error));
}
