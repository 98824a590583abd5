#pragma once

#include <QString>

// Every text shown passes through L with its English wording; user-given
// names pass through LN.
QString L(const QString& english);
QString LN(const QString& name);
