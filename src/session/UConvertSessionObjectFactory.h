#pragma once

#include <QString>

// Makes the session objects of one product family. Loading sessions, their executors
// and command-line outputers join this interface together with the session classes.
class TConvertSessionObjectFactory {
public:
    virtual ~TConvertSessionObjectFactory() = default;

    // Whether the file's extension (compared case-sensitively) belongs to a session kind.
    virtual bool IsSessionFile(const QString& fileName) const = 0;
};
