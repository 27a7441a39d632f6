#pragma once

#include <QString>

namespace personel {

// Case rules for user text follow Turkish (i <-> İ, ı <-> I) whatever the process locale is;
// identifiers use plain ASCII rules.
QString trUpper(const QString& text);
QString trLower(const QString& text);
QChar trUpper(QChar c);
QChar trLower(QChar c);
bool trEqualsNoCase(const QString& a, const QString& b);

QString asciiUpper(const QString& text);
QString asciiLower(const QString& text);
bool asciiEqualsNoCase(const QString& a, const QString& b);

} // namespace personel
