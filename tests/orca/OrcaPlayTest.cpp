// A game played by keys alone under a real screen reader: the keys go
// through the X server as a player's would, and what the reader says is read
// back from its log. Run inside tests/orca/orca-session.sh.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

#include "app/QtText.h"
#include "core/Board.h"
#include "core/PlayBoard.h"
#include "support/UiHarness.h"
#include "ui/Form1.h"
#include "ui/Form4.h"
#include "ui/Form8.h"
#include "ui/game/Form2.h"
#include "ui/game/PlaySpeech.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Processes events until done holds or the time runs out. Not QTest::qWaitFor:
// it sleeps between its rounds, and the reader, which asks the application
// about every key it is sent and waits for the answer, then times out and
// drops what it would have said.
bool PumpUntil(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// What the reader has said so far, one utterance a line.
QStringList Spoken() {
    QFile log(qEnvironmentVariable("VELMORA_ORCA_LOG"));
    QStringList said;
    if (!log.open(QIODevice::ReadOnly))
        return said;
    // An utterance may run over several lines; the voice's settings follow it.
    static const QRegularExpression utterance("SPEECH OUTPUT: '(.*?)'(?: voice=\\w+)? ?\\{",
                                              QRegularExpression::DotMatchesEverythingOption);
    const QString text = QString::fromUtf8(log.readAll());
    for (auto it = utterance.globalMatch(text); it.hasNext();)
        said << it.next().captured(1);
    return said;
}

// The first place at or after from where said holds the text, or -1.
int Find(const QStringList& said, const QString& text, int from) {
    for (int i = from; i < said.size(); ++i)
        if (said[i].contains(text))
            return i;
    return -1;
}

// Steps run from a timer, so that they go on while a message window's own
// event loop runs: each returns true when done.
class KeyScript {
public:
    KeyScript() {
        timer_.setInterval(30);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Step(); });
    }
    void Then(std::function<bool()> step) { steps_.push_back(std::move(step)); }
    void Next(std::vector<std::function<bool()>> steps) {
        steps_.insert(steps_.begin(), steps.begin(), steps.end());
    }
    // A key as the X server delivers it to the window with the focus.
    void Send(const char* key) {
        QProcess::execute("xdotool", {"key", key});
        lastKey_.restart();
    }
    std::function<bool()> Key(const char* key) {
        return [this, key] {
            Send(key);
            return true;
        };
    }
    // Waits until done holds; fails the run after some seconds.
    std::function<bool()> Until(std::function<bool()> done, const char* what, int milliseconds = 8000) {
        auto since = std::make_shared<QElapsedTimer>();
        return [this, done, what, since, milliseconds] {
            if (!since->isValid())
                since->start();
            if (done())
                return true;
            if (since->elapsed() > milliseconds) {
                failure_ = what;
                steps_.clear();
            }
            return false;
        };
    }
    // Presses key until done holds, one press at a time, each after the
    // last one has shown.
    std::function<bool()> PressUntil(std::function<bool()> done, std::function<const char*()> key,
                                     const char* what) {
        auto tries = std::make_shared<int>(0);
        return [this, done, key, what, tries] {
            if (done())
                return true;
            if (++*tries > 60) {
                failure_ = what;
                steps_.clear();
                return false;
            }
            Send(key());
            return false;
        };
    }
    // Runs the steps; returns what failed, or nothing.
    std::string Run(int milliseconds) {
        timer_.start();
        const bool done = PumpUntil(
            [this] { return steps_.empty() && QApplication::activeModalWidget() == nullptr; }, milliseconds);
        timer_.stop();
        if (!done && failure_.empty())
            failure_ = "the steps took too long";
        return failure_;
    }

private:
    void Step() {
        // After a failure, no message window keeps the run waiting.
        if (!failure_.empty()) {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
            return;
        }
        // The reader is given time to speak each key's outcome.
        if (steps_.empty() || running_ || (lastKey_.isValid() && lastKey_.elapsed() < 150))
            return;
        running_ = true;
        auto step = steps_.front();
        steps_.pop_front();
        if (!step() && failure_.empty())
            steps_.push_front(step);
        running_ = false;
    }
    std::deque<std::function<bool()>> steps_;
    QTimer timer_;
    QElapsedTimer lastKey_;
    bool running_ = false;
    std::string failure_;
};

class OrcaPlay : public ::testing::Test {
protected:
    UiHarness h;
    KeyScript script;
    Form2* game = nullptr;
    QStringList expected; // what the reader must say, in this order

    void SetUp() override {
        h.Dir.Write("velmora.dat", "<>Dragon Ball\r\na\\ROBOT\\Un robot di latta.\r\nb\\MAGO\\Un mago.\r\n"
                                   "c\\FATA\\Una fata.\r\nd\\GNOMO\\Uno gnomo del bosco.\r\n"
                                   "<>Pokemon vecchi\r\nx\\PIKACHU\\y\r\n");
        h.Dir.Write("velmora.ini", "Nome=ANNA\r\nSuono=-1\r\n");
        h.Start();
    }

    Form2* Game() const { return h.Ctx->Form2IfLoaded(); }
    bool GameShown() const { return Game() != nullptr && Game()->isVisible(); }
    bool MessageShown(const char* headline) const {
        Form8* m = h.Ctx->Form8IfLoaded();
        return m != nullptr && m->isVisible() && h.G.MessageHeadline == headline;
    }

    // Moves the cursor to pool box p.
    std::function<bool()> ToPool(int p) {
        return script.PressUntil(
            [this, p] { return Game()->Keys.Pool == p; },
            [this, p] {
                const int at = Game()->Keys.Pool;
                const int row = (at - 1) / PoolColumns, want = (p - 1) / PoolColumns;
                return row < want ? "Down" : row > want ? "Up" : at < p ? "Right" : "Left";
            },
            "the cursor did not reach its pool box");
    }
    // With a letter held, moves the cursor to box k of row r.
    std::function<bool()> ToBox(int r, int k) {
        return script.PressUntil(
            [this, r, k] { return Game()->Keys.Row == r && Game()->Keys.Column == k; },
            [this, r, k] {
                const Form2::KeyCursor& c = Game()->Keys;
                return c.Row < r ? "Down" : c.Row > r ? "Up" : c.Column < k ? "Right" : "Left";
            },
            "the cursor did not reach its name box");
    }
    // Picks up pool box p and drops it on box k of row r, expecting what the
    // reader says of each.
    void Move(int p, int r, int k) {
        const GameGlobals& g = h.G;
        const char letter = g.LetterPool[p - 1];
        script.Next({ToPool(p), script.Key("space"),
                     script.Until([this] { return Game()->Keys.Holding; }, "no letter was picked up"),
                     [this, p, letter] {
                         expected << SpokenPickUp(letter, p, h.G.PoolLength);
                         return true;
                     },
                     ToBox(r, k),
                     [this, r, k, letter] {
                         const bool right = h.G.BoardNames[r][k - 1] == letter;
                         std::int16_t percent = h.G.HelpPercent;
                         const int points = ScoreForCorrectLetter(h.G.Score, percent) - h.G.Score;
                         expected << SpokenDrop(letter, r, k, right, right ? points : 0);
                         script.Send("Return");
                         return true;
                     },
                     script.Until([this] { return !GameShown() || !Game()->Keys.Holding; },
                                  "the letter was not dropped")});
    }
    // Every letter of the board into its box, in reading order.
    std::function<bool()> PlayBoard() {
        return [this] {
            const GameGlobals& g = h.G;
            std::string rest = g.RemainingLetters;
            std::vector<std::tuple<int, int, int>> moves;
            for (int r = 1; r <= g.NameCount; ++r)
                for (int k = 1; k <= static_cast<int>(g.BoardNames[r].size()); ++k) {
                    const char want = g.BoardNames[r][k - 1];
                    if (want == ' ' || g.BoxLetters[r][k - 1] != ' ')
                        continue;
                    const auto p = rest.find(want);
                    rest[p] = ' ';
                    moves.emplace_back(static_cast<int>(p) + 1, r, k);
                }
            // Next() puts steps in front: the last move first.
            for (auto it = moves.rbegin(); it != moves.rend(); ++it)
                Move(std::get<0>(*it), std::get<1>(*it), std::get<2>(*it));
            return true;
        };
    }
    // A letter dropped into the first empty box, where another belongs.
    std::function<bool()> PlayWrongLetter() {
        return [this] {
            const GameGlobals& g = h.G;
            for (int r = 1; r <= g.NameCount; ++r)
                for (int k = 1; k <= static_cast<int>(g.BoardNames[r].size()); ++k) {
                    const char want = g.BoardNames[r][k - 1];
                    if (want == ' ' || g.BoxLetters[r][k - 1] != ' ')
                        continue;
                    for (int p = 1; p <= g.PoolLength; ++p) {
                        const char letter = g.RemainingLetters[p - 1];
                        if (letter != ' ' && letter != want) {
                            Move(p, r, k);
                            return true;
                        }
                    }
                }
            ADD_FAILURE() << "no wrong letter on the board";
            return true;
        };
    }
    std::function<bool()> Expect(std::function<QString()> text) {
        return [this, text] {
            expected << text();
            return true;
        };
    }
};

TEST_F(OrcaPlay, EveryMoveOfAGameByKeysIsSpokenInOrder) {
    Form1& start = h.Ctx->form1();
    ASSERT_TRUE(QTest::qWaitFor([&] { return start.isActiveWindow() && start.Text1->hasFocus(); }, 10000))
        << "the start window did not get the focus";
    int secondBoard = 0; // its letter limit

    // As a player would, the keys wait for the reader to have told what is
    // under the focus: the name box, then the genre Tab reaches.
    const auto heard = [&](QString text) {
        return script.Until([text] { return Find(Spoken(), text, 0) >= 0; }, "the reader was silent", 30000);
    };
    script.Then(heard("Nome del giocatore"));
    // The first genre by Tab and Space.
    script.Then(script.Key("Tab"));
    script.Then(script.Until([&] { return start.pittura[0]->hasFocus(); }, "Tab did not reach the genre"));
    script.Then(Expect([&] { return QString("Genere: ") + start.Label3[0]->text(); }));
    script.Then(heard(QString("Genere: ") + start.Label3[0]->text()));
    script.Then(script.Key("space"));
    script.Then(script.Until([&] { return GameShown() && Game()->isActiveWindow(); }, "no game window"));
    script.Then(Expect([&] {
        const auto letters = std::count_if(h.G.RemainingLetters.begin(), h.G.RemainingLetters.end(),
                                           [](char c) { return c != ' '; });
        return SpokenNewBoard(h.G.GenreNames[0], h.G.NameCount, static_cast<int>(letters));
    }));
    // The first key shows the cursor.
    script.Then(script.Key("Right"));
    script.Then(script.Until([&] { return Game()->Keys.Shown; }, "the cursor did not show"));

    // The whole board, then its message.
    script.Then(PlayBoard());
    script.Then(script.Until([&] { return MessageShown("BENE!"); }, "no BENE! message"));
    script.Then(Expect([] { return QString("BENE!"); }));
    script.Then(script.Key("Return"));
    script.Then(script.Until([&] { return h.Ctx->Form8IfLoaded() == nullptr && Game()->isActiveWindow(); },
                             "the message did not close"));
    script.Then(Expect([&] {
        const auto letters = std::count_if(h.G.RemainingLetters.begin(), h.G.RemainingLetters.end(),
                                           [](char c) { return c != ' '; });
        return SpokenNewBoard(h.G.GenreNames[0], h.G.NameCount, static_cast<int>(letters));
    }));

    // The first name's card, then any key puts it back.
    script.Then(script.Key("h"));
    script.Then(script.Key("1"));
    script.Then(script.Until([&] { return Game()->Keys.HelpShowing == 1; }, "H 1 showed no card"));
    script.Then(Expect([&] { return SpokenHelp(1, h.G.HelpTexts[1]); }));
    script.Then(script.Key("Left"));
    script.Then(script.Until([&] { return Game()->Keys.HelpShowing == 0; }, "the card stayed"));

    // A wrong letter ends the game.
    script.Then([&] {
        secondBoard = h.G.LetterLimit;
        return true;
    });
    script.Then(PlayWrongLetter());
    script.Then(script.Until([&] { return MessageShown("MALE!"); }, "no MALE! message"));
    script.Then(Expect([] { return QString("MALE!"); }));
    script.Then(script.Key("Return"));
    // The points open the records window; Esc closes it.
    script.Then(
        script.Until([&] { return h.Ctx->Form4IfLoaded() != nullptr && h.Ctx->Form4IfLoaded()->isVisible(); },
                     "no records window"));
    script.Then(script.Key("Escape"));
    script.Then(script.Until([&] { return !GameShown() && h.Ctx->Form4IfLoaded() == nullptr; },
                             "the game did not end"));

    const std::string failed = script.Run(120000);
    ASSERT_EQ(failed, "");
    EXPECT_EQ(secondBoard, 8); // the second board was played

    // Each expected text in order; the reader may lag behind the game.
    auto check = [&](bool report) {
        const QStringList said = Spoken();
        int at = 0;
        for (const QString& text : expected) {
            const int found = Find(said, text, at);
            if (found < 0) {
                if (report)
                    ADD_FAILURE() << "the reader did not say, after \""
                                  << (at > 0 ? said[at - 1] : QString()).toStdString()
                                  << "\": " << text.toStdString() << "\nIt said:\n"
                                  << said.join('\n').toStdString();
                return false;
            }
            at = found + 1;
        }
        return true;
    };
    if (!QTest::qWaitFor([&] { return check(false); }, 10000))
        check(true);
    EXPECT_GE(expected.size(), 10);
}

} // namespace
