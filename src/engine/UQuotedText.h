#pragma once

#include <QChar>
#include <QString>

// The text inside one pair of enclosing quotes, with doubled inner quotes undoubled.
// Text that is not wholly enclosed by the quote is returned unchanged, so nothing
// outside a quoted part is ever dropped.
QString UnquoteEnclosed(const QString& text, QChar quote);
