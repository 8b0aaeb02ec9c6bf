/*
 * Builds a shell script that reruns a saved session unattended, and writes the session file that
 * the script reads. TLogonBatchOptions::CreateBatchFile opens the script through QSaveFile first.
 * Next it restricts the session file to its owner and stores each side's logon in it. Only then
 * does it commit the text made by BatchFileText and set the run bit. ReplaceFileExt derives
 * sibling paths, and MaskPasswordText hides the first password value of a parameter text, using
 * EndOfShellWord to find where that value ends.
 */
#include "session/UBatchOptions.h"

#include "app/UException.h"
#include "db/UDBLogonOption.h"
#include "platform/UIniFile.h"
#include "platform/UShellQuote.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Read and write for the owner only; CreateBatchFile adds ExeOwner to this for the script.
constexpr QFileDevice::Permissions OwnerReadWrite =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString CannotWrite(const QString& fileName, const QString& reason) {
    return QStringLiteral("Cannot write \"%1\": %2").arg(fileName, reason);
}

// The session file holds a scrambled password from now on: only its owner may read it.
// An existing file keeps these permissions through the INI file's rewrites.
void MakeOwnerOnly(const QString& fileName) {
    QFile file(fileName);
    // An existing file is left as it is and only its permissions change. NewOnly makes the open
    // fail rather than truncate a file that appears between the exists check and the open.
    if (!file.exists() && !file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw TException(CannotWrite(fileName, file.errorString()));
    file.close();
    if (!file.setPermissions(OwnerReadWrite))
        throw TException(CannotWrite(fileName, file.errorString()));
}

void SaveLogon(TDBLogonOption* option, const QString& fileName, const QString& section) {
    // A null option writes nothing, so any section of that name already in the file is left
    // untouched.
    if (!option)
        return;
    TIniFile(fileName).EraseSection(section); // no key of an older logon stays behind
    option->SaveToIni(fileName, section);
}

// Index just past the sh word that starts at from: quotes and backslashes are followed,
// an unquoted blank ends it.
qsizetype EndOfShellWord(const QString& text, qsizetype from) {
    qsizetype i = from;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t'))
            break;
        if (c == QLatin1Char('\'')) {
            const qsizetype close = text.indexOf(QLatin1Char('\''), i + 1);
            // An unclosed single quote runs to the end of the text.
            i = close < 0 ? text.size() : close + 1;
        } else if (c == QLatin1Char('"')) {
            ++i;
            while (i < text.size() && text[i] != QLatin1Char('"'))
                i += text[i] == QLatin1Char('\\') ? 2 : 1;
            i = qMin(i + 1, text.size());
        } else {
            i += c == QLatin1Char('\\') ? 2 : 1;
        }
    }
    // qMin brings back to the text size an index that a trailing backslash pushed one past the
    // end.
    return qMin(i, text.size());
}

} // namespace

bool TBatchOptions::Validate() {
    // Checks session, log and batch file in that order and reports only the first empty one;
    // ErrorMessage is left unchanged when all are set.
    if (SessionFile.isEmpty())
        ErrorMessage = QStringLiteral("Please enter sessoin file name.");
    else if (LogFile.isEmpty())
        ErrorMessage = QStringLiteral("Please enter log file name.");
    else if (BatchFile.isEmpty())
        ErrorMessage = QStringLiteral("Please enter batch file name.");
    else
        return true;
    return false;
}

QString TBatchOptions::ExePath() {
    // Resolves the /proc/self/exe link, so it depends on a mounted /proc; canonicalFilePath
    // answers an empty string when the link cannot be resolved.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString TBatchOptions::BatchFileText() const {
    // The program is followed by two blanks, then ParamName, "=" and the quoted session file, then
    // one blank, "logfile=" and the quoted log file, all on one line.
    return QStringLiteral("#!/bin/sh\n") + ShellQuote(Program) + QStringLiteral("  ") + ParamName +
           QLatin1Char('=') + ShellQuote(SessionFile) + QStringLiteral(" logfile=") +
           ShellQuote(LogFile) + QLatin1Char('\n');
}

bool TLogonBatchOptions::Validate() {
    // The source is checked before the target, a null side is skipped, and the first failing
    // logon's message becomes ErrorMessage.
    for (TDBLogonOption* option : {SourceLogonOption, TargetLogonOption}) {
        if (option && !option->Validate()) {
            ErrorMessage = option->ErrorMessage;
            return false;
        }
    }
    return TBatchOptions::Validate();
}

void TLogonBatchOptions::CreateBatchFile() {
    // QSaveFile writes to a temporary file and replaces BatchFile only on commit. Opening it first
    // means a script that cannot be written stops everything before the session file is touched.
    QSaveFile script(BatchFile);
    if (!script.open(QIODevice::WriteOnly))
        throw TException(CannotWrite(BatchFile, script.errorString()));
    // Permissions are set before the logons are saved, so the password never lands in a file that
    // others can read.
    MakeOwnerOnly(SessionFile);
    SaveLogon(SourceLogonOption, SessionFile, QStringLiteral("SourceDB"));
    SaveLogon(TargetLogonOption, SessionFile, QStringLiteral("TargetDB"));
    const QByteArray text = BatchFileText().toUtf8();
    // On a short write, commit is not attempted and the save file's error is reported; a failed
    // commit reports the same way.
    if (script.write(text) != text.size() || !script.commit())
        throw TException(CannotWrite(BatchFile, script.errorString()));
    // Set after commit, because commit puts a new file in place of the old one.
    if (!QFile::setPermissions(BatchFile, OwnerReadWrite | QFileDevice::ExeOwner))
        throw TException(CannotWrite(BatchFile, QStringLiteral("permissions not set")));
}

QString ReplaceFileExt(const QString& path, const QString& ext) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot counts only when it comes after the last slash and is not the name's first character.
    // With ".log", /d/a.csv gives /d/a.log, /d/.rc gives /d/.rc.log, and /d.x/f gives /d.x/f.log.
    return (dot > slash + 1 ? path.left(dot) : path) + ext;
}

QString MaskPasswordText(const QString& text) {
    static const QString marker = QStringLiteral("password=");
    // Only the first occurrence is masked; the match is case-sensitive and can sit at the end of a
    // longer key.
    const qsizetype at = text.indexOf(marker);
    if (at < 0)
        return text;
    const qsizetype value = at + marker.size();
    const qsizetype end = EndOfShellWord(text, value);
    // The opening quote, if any, is kept around the mask. For "user=a password='x y' db=b" the
    // word runs to the blank before db, giving "user=a password='******' db=b", and an unclosed
    // quote still gets a closing one.
    const QChar quote = value < text.size() ? text[value] : QChar();
    const QString mask = quote == QLatin1Char('\'') || quote == QLatin1Char('"')
                             ? quote + QStringLiteral("******") + quote
                             : QStringLiteral("******");
    return text.left(value) + mask + text.mid(end);
}
