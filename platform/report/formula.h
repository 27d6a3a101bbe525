#pragma once

#include "platform/report/dataSource.h"

#include <QString>
#include <QVariant>

namespace platform::report {

// Evaluates a computed field's formula against the current record: numbers,
// 'texts', field names, + - * / and parentheses (+ joins texts). Throws
// std::invalid_argument for a formula it cannot read.
QVariant evaluateFormula(const QString& formula, const DataSource* source);

// Formats a number by a display mask in the window library's style: 0 a
// digit always shown, # a digit shown when significant, . the decimal point,
// a , anywhere before it groups thousands, other characters as they are.
// Separators follow the system's locale. An empty mask gives the shortest
// form of the number.
QString formatNumber(const QString& mask, double value);

} // namespace platform::report
