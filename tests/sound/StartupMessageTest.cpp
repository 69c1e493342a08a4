// What the game says on the console as it starts: nothing with a sound
// server, one line without one.

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <gtest/gtest.h>

#include "sound/SoundTests.h"

using namespace velmora::testing;

namespace {

// The game's console output during its first seconds, with extra set in its
// environment.
QString StartupOutput(const QProcessEnvironment& extra) {
    QProcess game;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    for (const QString& key : extra.keys())
        env.insert(key, extra.value(key));
    game.setProcessEnvironment(env);
    game.setProcessChannelMode(QProcess::MergedChannels);
    game.start(QStringLiteral(VELMORA_RUNTIME_DIR "/velmora"), {});
    if (!game.waitForStarted(5000))
        return "(not started)";
    game.waitForFinished(2500); // it runs on: the start window waits for the player
    game.kill();
    game.waitForFinished(5000);
    return QString::fromLocal8Bit(game.readAll());
}

} // namespace

TEST(StartupMessage, NothingWithASoundServerAndOneLineWithout) {
    ASSERT_NE(TheServer, nullptr);
    ASSERT_TRUE(TheServer->Ok()) << TheServer->Error();
    EXPECT_EQ(StartupOutput({}), QString()) << "with the sound server running";

    QProcessEnvironment noServer;
    noServer.insert("PULSE_SERVER", "unix:/nonexistent/velmora-no-sound-server");
    const QStringList lines = StartupOutput(noServer).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].contains("without sound")) << lines[0].toStdString();
}
