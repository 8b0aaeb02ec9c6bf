#pragma once

#include <QString>

class TDBObjectFactory;

// The main window's view of one database: connected or not, log off, and the
// connection's name for the caption.
class TDBFacade {
public:
    explicit TDBFacade(TDBObjectFactory& factory) : FFactory(factory) {}

    bool IsConnected() const;
    // Closes the connection, then the tunnel; true when the connection is closed.
    bool Logoff();
    // "user@server:port:database" with the parts that are set.
    QString GetConnectionName() const;
    QString GetProviderName() const;
    TDBObjectFactory& Factory() const { return FFactory; }

private:
    TDBObjectFactory& FFactory;
};
