#pragma once

#include <QString>

namespace personel {

// The program's texts are written in UTF-8 in the sources.
inline QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace personel
