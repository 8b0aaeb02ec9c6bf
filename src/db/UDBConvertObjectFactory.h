#pragma once

#include <QString>
#include <memory>

class TDBReader;
class TDateFormatParser;
class TPgConnection;
class TUniDBWriter;

// Makes the readers, writers and date parsers of one database, on the connection the
// application hands it. Readers, writers and parsers join here as they are built.
class TDBConvertObjectFactory {
public:
    virtual ~TDBConvertObjectFactory() = default;

    void SetConnection(TPgConnection* connection) { FConnection = connection; }
    TPgConnection* GetConnection() const { return FConnection; }
    // The class-name prefix of the connection's provider; raises without a connection.
    QString GetTypePrefix() const;
    // A reader on the connection that fetches the configured ReadBuffer rows at a time.
    std::unique_ptr<TDBReader> NewReader() const;
    // The database's "Writer" class from the class registry, on the connection.
    std::unique_ptr<TUniDBWriter> NewWriter() const;

    // The date format parser of a type text ("Postgres"); raises for an unknown type.
    static std::unique_ptr<TDateFormatParser> NewDateFormatParser(const QString& typeText);

private:
    TPgConnection* FConnection = nullptr;
};
