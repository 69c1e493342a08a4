/*
 * Puts Filter ahead of the message handler already in place, dropping one warning by its opening
 * text.
 */
#include "app/QuietStart.h"

#include <QString>
#include <QtGlobal>

namespace velmora {

namespace {

QtMessageHandler previous = nullptr;

void Filter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith("QStandardPaths: XDG_RUNTIME_DIR not set"))
        return;
    if (previous != nullptr)
        previous(type, context, message);
}

} // namespace

void InstallQuietStart() {
    // A second call would make Filter its own predecessor and recurse on the next message.
    previous = qInstallMessageHandler(Filter);
}

} // namespace velmora
