#pragma once
// Conversion between the program's Windows-1252 text and Qt's strings, used
// wherever text crosses into a Qt widget or API.

#include <QString>
#include <string>
#include <string_view>

namespace velmora {

// Windows-1252 bytes to a QString.
QString ToQt(std::string_view cp1252);

// A QString to Windows-1252 bytes; characters outside the code page become '?'.
std::string FromQt(const QString& text);

} // namespace velmora
