// A normal start prints nothing: Qt's note on a session without a runtime
// directory is left out, every other message passes to the handler before.

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <gtest/gtest.h>

#include "app/QuietStart.h"

namespace {

QStringList seen;

void Capture(QtMsgType, const QMessageLogContext&, const QString& message) {
    seen << message;
}

TEST(QuietStart, LeavesOutOnlyTheRuntimeDirectoryNote) {
    seen.clear();
    const QtMessageHandler before = qInstallMessageHandler(Capture);
    velmora::InstallQuietStart();
    qWarning("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'");
    qWarning("QFont: a real warning");
    qDebug("QStandardPaths: XDG_RUNTIME_DIR not set, as a debug line");
    qInstallMessageHandler(before);
    EXPECT_EQ(seen, (QStringList{"QFont: a real warning",
                                 "QStandardPaths: XDG_RUNTIME_DIR not set, as a debug line"}));
}

} // namespace
