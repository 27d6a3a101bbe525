#pragma once

#include <QString>

#include <string>

// The program holds texts as UTF-8; Qt holds them as UTF-16. These are the
// only crossings.
inline QString toQString(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string toStdString(const QString& text)
{
    return text.toUtf8().toStdString();
}
