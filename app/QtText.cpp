/*
 * Both directions go through UTF-8, which Qt's strings and the core converters share.
 */
#include "app/QtText.h"

#include "core/Text.h"

namespace velmora {

QString ToQt(std::string_view cp1252) {
    return QString::fromStdString(Cp1252ToUtf8(cp1252));
}

std::string FromQt(const QString& text) {
    return Utf8ToCp1252(text.toStdString());
}

} // namespace velmora
