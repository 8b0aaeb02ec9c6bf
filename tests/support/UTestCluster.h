#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

// Where the private test cluster started by scripts/test.sh listens. Tests that
// need it fail (never skip) when the environment does not name it.
struct TTestServer {
    QString Host;
    int Port = 0;
    QString User;
    QString Password;
    QString SocketDir;
};
const TTestServer& TestServer();

using TTestRow = std::vector<std::optional<std::string>>;
// A value of a row that is not NULL.
inline std::optional<std::string> V(const char* text) {
    return std::string(text);
}

// A fresh database on the test cluster, dropped again when the object dies.
// Exec and Query use libpq directly so fixtures do not depend on the code under test.
class TTestDatabase {
public:
    TTestDatabase();
    // A fresh database in another encoding (C locale).
    static TTestDatabase InEncoding(const std::string& encoding);
    // A database of this name, made afresh (an old one of the name is dropped first).
    explicit TTestDatabase(QString name, const std::string& encoding = "UTF8");
    ~TTestDatabase();
    TTestDatabase(const TTestDatabase&) = delete;
    TTestDatabase& operator=(const TTestDatabase&) = delete;

    const QString& Name() const { return FName; }
    std::string ConnInfo() const;
    void Exec(const std::string& sql) const;
    std::vector<TTestRow> Query(const std::string& sql) const;
    // The first column of the first row, "<NULL>" for NULL; fails when there is no row.
    std::string Scalar(const std::string& sql) const;

private:
    QString FName;
};
