#pragma once

#include "db/UFieldType.h"
#include "engine/UDateFormatParser.h"

#include <QString>
#include <QStringList>
#include <functional>

// Tells the field mapping which target fields take a date format and offers the
// format choices. This base matches nothing.
class TDateFormatMatcher {
public:
    explicit TDateFormatMatcher(TDateFormatParser* parser = nullptr) : FParser(parser) {}
    virtual ~TDateFormatMatcher() = default;

    virtual TDateFormatParser* Parser() const;
    virtual QString DetectColumnFormat(int column, const TSampleRows& samples) const;
    virtual bool IsEnabled() const;
    virtual bool IsDateField(const QString& name) const;

    // The detected format of a date field, empty for any other field.
    QString MatchFormat(const QString& name, int column, const TSampleRows& samples) const;
    // The parser's choices; empty without a parser.
    QStringList FormatList() const;

protected:
    TDateFormatParser* FParser = nullptr; // borrowed
};

// Matches the date fields of a destination table: the field kind decides, and the
// table's own parser (which the table may replace) detects the formats.
class TTableDateFormatMatcher : public TDateFormatMatcher {
public:
    using TFieldKindOf = std::function<TFieldType(const QString& fieldName)>;
    using TParserOf = std::function<TDateFormatParser*()>;

    TTableDateFormatMatcher(TFieldKindOf fieldKindOf, TParserOf parserOf);

    TDateFormatParser* Parser() const override;
    bool IsEnabled() const override;
    bool IsDateField(const QString& name) const override;

private:
    TFieldKindOf FFieldKindOf;
    TParserOf FParserOf;
};
