#pragma once

#include <QRegularExpression>
#include <QString>
#include <vector>

// One known date layout and the expression that recognises a value written in it.
struct TDatePattern {
    QString Pattern;
    QString Layout;
    QRegularExpression Expression;
};

// Recognises the layout of a single date or time value among the known layouts.
class TDateFormatDetector {
public:
    static const QString CannotDetect;

    // The known layouts in detection order; the first that matches decides.
    static const std::vector<TDatePattern>& Patterns();

    // The layout name of the value, or "Cannot Detect".
    QString Detect(const QString& value) const;
};
