/*
 * The base matcher holds a borrowed parser but is disabled and treats no field as a date, so its
 * MatchFormat always returns empty text. The table matcher is enabled and asks its callbacks for a
 * field's kind and for the parser on every call, so a parser that the table replaces is picked up.
 * MatchFormat detects only when all three hold: the matcher is enabled, the field is a date field
 * and a parser exists.
 */
#include "engine/UDateFormatMatcher.h"

#include "db/UDBUtil.h"

TDateFormatParser* TDateFormatMatcher::Parser() const {
    return FParser;
}

QString TDateFormatMatcher::DetectColumnFormat(int column, const TSampleRows& samples) const {
    TDateFormatParser* parser = Parser();
    return parser ? parser->DetectColumnFormat(samples, column) : QString();
}

bool TDateFormatMatcher::IsEnabled() const {
    return false;
}

bool TDateFormatMatcher::IsDateField(const QString&) const {
    return false;
}

QString TDateFormatMatcher::MatchFormat(const QString& name, int column,
                                        const TSampleRows& samples) const {
    if (!IsEnabled() || !IsDateField(name) || !Parser())
        return QString();
    return DetectColumnFormat(column, samples);
}

QStringList TDateFormatMatcher::FormatList() const {
    TDateFormatParser* parser = Parser();
    return parser ? parser->FormatList() : QStringList();
}

TTableDateFormatMatcher::TTableDateFormatMatcher(TFieldKindOf fieldKindOf, TParserOf parserOf)
    : FFieldKindOf(std::move(fieldKindOf)), FParserOf(std::move(parserOf)) {}

TDateFormatParser* TTableDateFormatMatcher::Parser() const {
    // Without a parser callback there is no parser, so MatchFormat and FormatList return empty
    // results.
    return FParserOf ? FParserOf() : nullptr;
}

bool TTableDateFormatMatcher::IsEnabled() const {
    return true;
}

bool TTableDateFormatMatcher::IsDateField(const QString& name) const {
    // A missing kind callback means no field counts as a date field.
    return FFieldKindOf && IsDateKind(FFieldKindOf(name));
}
