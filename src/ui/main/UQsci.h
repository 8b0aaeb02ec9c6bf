#pragma once

// QScintilla's headers use Qt's bare keywords, which this build turns off.
#define slots Q_SLOTS
#define signals Q_SIGNALS
#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>
#undef slots
#undef signals
