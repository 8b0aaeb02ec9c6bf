#pragma once

#include <QString>
#include <exception>

// The message of a failure: a TException's own text, else what() as UTF-8.
QString ExceptionMessage(const std::exception& error);
