#include "app/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace velmora {

bool InstallItalianTranslations() {
    // Lives for the run: the application only keeps a pointer to it.
    static QTranslator* qt = nullptr;
    if (qt != nullptr)
        return true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load("qtbase_it", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    qt = translator;
    return true;
}

} // namespace velmora
