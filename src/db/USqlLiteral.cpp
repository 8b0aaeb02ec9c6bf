/*
 * Writes text as PostgreSQL string literals and checks the server setting that plain literals
 * depend on. SqlLiteral doubles single quotes and hands the body to SqlLiteralOfBody, which picks
 * the plain or the E'' form by style.
 */
#include "db/USqlLiteral.h"

#include "app/UException.h"
#include "platform/UPgConnection.h"

QString SqlLiteralOfBody(const QString& body, TLiteralStyle style) {
    // Only AnySetting with a backslash in the body uses the escape form, where a doubled backslash
    // reads as one whatever standard_conforming_strings says. Example: a\b becomes E'a\\b'.
    if (style == TLiteralStyle::AnySetting && body.contains(QLatin1Char('\\'))) {
        QString escaped = body;
        escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        return QLatin1String("E'") + escaped + QLatin1Char('\'');
    }
    return QLatin1Char('\'') + body + QLatin1Char('\'');
}

QString SqlLiteral(const QString& text, TLiteralStyle style) {
    QString body = text;
    body.replace(QLatin1Char('\''), QLatin1String("''"));
    return SqlLiteralOfBody(body, style);
}

void RequireStandardStrings(TPgConnection& connection) {
    TPgResult result = connection.Exec(QStringLiteral("SHOW standard_conforming_strings"));
    // A missing row gives an empty setting, which fails the check.
    const QString setting = result.RowCount() == 1 ? result.Value(0, 0) : QString();
    if (setting != QLatin1String("on"))
        throw TException(
            QStringLiteral(
                "The target database has standard_conforming_strings set to \"%1\"; values "
                "are written as SQL literals only while it is on. Set it on for the target "
                "database or role.")
                .arg(setting));
}
