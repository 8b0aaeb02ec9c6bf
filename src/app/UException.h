#pragma once

#include <QString>
#include <exception>
#include <string>

// The one failure type of the system: it carries one message text. Database
// failures keep the server's SQLSTATE beside the message so callers can act on it.
class TException : public std::exception {
public:
    explicit TException(QString message, QString sqlState = {})
        : FMessage(std::move(message)), FSqlState(std::move(sqlState)),
          FUtf8(FMessage.toStdString()) {}

    const QString& Message() const noexcept { return FMessage; }
    const QString& SqlState() const noexcept { return FSqlState; }
    const char* what() const noexcept override { return FUtf8.c_str(); }
    // The same failure told with more words in front.
    TException WithContext(const QString& text) const { return TException(text + FMessage, FSqlState); }

private:
    QString FMessage;
    QString FSqlState;
    std::string FUtf8;
};
