#pragma once

#include "app/UObject.h"

#include <QString>

class TDBLogonOption;

// What a script that runs a saved session unattended is made of: the session file,
// the log file it writes and the script's own path.
class TBatchOptions : public TObject {
public:
    QString ParamName = QStringLiteral("session");
    QString SessionFile;
    QString LogFile;
    QString BatchFile;
    QString ErrorMessage; // of the last failed Validate
    // The program the script starts; the running executable unless set.
    QString Program = ExePath();

    // The first empty file name decides; sets ErrorMessage and answers false.
    virtual bool Validate();
    virtual void CreateBatchFile() = 0;

    static QString ExePath();
    // "#!/bin/sh", then the program and the session= and logfile= parameters, every
    // path quoted for sh; LF line ends.
    QString BatchFileText() const;
};

// Also keeps the logons of both sides in the session file, so that the script's run
// logs on by itself.
class TLogonBatchOptions : public TBatchOptions {
public:
    TDBLogonOption* SourceLogonOption = nullptr; // not owned; may be absent
    TDBLogonOption* TargetLogonOption = nullptr;

    // The logons' own validation first, then the file names.
    bool Validate() override;
    // Writes "SourceDB" and "TargetDB" into the session file (made readable by its
    // owner only) and the script (owner only, run bit set). Nothing is written when
    // the script cannot be.
    void CreateBatchFile() override;
};

// The path with its extension replaced by the given one (".log"), or the extension
// added when the file name has none.
QString ReplaceFileExt(const QString& path, const QString& ext);
// A logon's parameter text for display: the first password value shown as six
// asterisks, in the quotes it was written in.
QString MaskPasswordText(const QString& text);
