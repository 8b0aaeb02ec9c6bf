#pragma once

#include <QString>

// Turns a run's events into lines a person reads; lines go to OutputFile when set.
class TOutputer {
public:
    virtual ~TOutputer() = default;

    virtual void Bind() = 0;
    virtual void Reset();
    // Appends "[time] text" to the output file; a failure to write it propagates.
    virtual void Output(const QString& text);

    const QString& OutputFile() const { return FOutputFile; }
    void SetOutputFile(const QString& fileName) { FOutputFile = fileName; }

private:
    QString FOutputFile;
};
