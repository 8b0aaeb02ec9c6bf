#pragma once

#include "engine/UDateFormatParser.h"

#include <QHash>

// Date formats as PostgreSQL's to_timestamp reads them. Prepared values and the
// templates of DatabaseFormat are made for each other: time-zone offsets are kept
// (as +hh:mm, read by TZH:TZM), fractions of a second are read to the microsecond,
// and a template that cannot work fails with a message instead of misreading values.
class TPostgresDateFormatParser : public TDateFormatParser {
public:
    using TDateFormatParser::TDateFormatParser;

    void DoPrepare() override;
    QString TranslateFormat(const QString& layout) const override;
    // The to_timestamp template ready to stand between single quotes. Empty text and
    // "auto detect" pass; a template without any date or time field, with an unclosed
    // double quote, or "detect per record" fails.
    QString DatabaseFormat(const QString& format) const override;

    // The to_timestamp template of a layout name or template, before checking and
    // quoting.
    QString SqlTemplate(const QString& format) const;

private:
    const QString& CachedSqlTemplate(const QString& layout);

    QHash<QString, QString> FSqlTemplates;
};
