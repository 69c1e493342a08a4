#pragma once
// What the word editor's tests share: doubles of its desktop, pictures of
// their own, and typing and clicking as a teacher does.

#include <QApplication>
#include <QImage>
#include <QTest>
#include <deque>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "app/EditorPlatform.h"
#include "support/CoreDoubles.h"
#include "ui/editor/ParoleWindow.h"

namespace velmora::testing {

class FakeEditorDialogs : public EditorDialogs {
public:
    std::deque<std::optional<QString>> Opens, Saves, Pictures;
    Unsaved Answer = Unsaved::Cancel;
    std::vector<QString> Messages;
    int Asked = 0;
    static std::optional<QString> Next(std::deque<std::optional<QString>>& q) {
        if (q.empty())
            return std::nullopt;
        auto a = q.front();
        q.pop_front();
        return a;
    }
    std::optional<QString> ChooseListToOpen() override { return Next(Opens); }
    std::optional<QString> ChooseListToSave(const QString&) override { return Next(Saves); }
    std::optional<QString> ChoosePicture() override { return Next(Pictures); }
    Unsaved AskAboutChanges() override {
        ++Asked;
        return Answer;
    }
    void Message(const QString& text) override { Messages.push_back(text); }
};

class RecordingStarter : public GameStarter {
public:
    std::vector<QString> Played;
    bool Play(const QString& file) override {
        Played.push_back(file);
        return true;
    }
};

inline QString Q(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}

inline std::string Bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A picture of its own: bands of colour, wider than a card.
inline void MakePicture(const std::filesystem::path& file, const char* format, QColor colour) {
    QImage image(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, (x / 30) % 2 ? colour : QColor(255, 255, 255));
    ASSERT_TRUE(image.save(Q(file), format));
}

// Replaces what a line edit holds by typing, as a teacher would.
inline void Type(QWidget* w, const QString& text) {
    QTest::mouseClick(w, Qt::LeftButton);
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_Delete);
    QTest::keyClicks(w, text);
}

inline void Click(QWidget* w) {
    ASSERT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    QTest::mouseClick(w, Qt::LeftButton);
}

// Shows the window and waits for it to be active, so that focus and
// access keys work as on a desktop.
inline void ShowActive(QWidget& w) {
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

class Editor : public ::testing::Test {
protected:
    TempDir scratch;
    FakeEditorDialogs dialogs;
    RecordingStarter game;

    // Adds a word by the window's buttons and fields.
    void AddWord(ParoleWindow& w, const QString& word, const QString& description,
                 std::optional<std::filesystem::path> picture = std::nullopt) {
        Click(w.AddWordButton);
        EXPECT_EQ(QApplication::focusWidget(), w.WordEdit);
        QTest::keyClicks(w.WordEdit, word);
        QTest::mouseClick(w.DescriptionEdit->viewport(), Qt::LeftButton);
        QTest::keyClicks(w.DescriptionEdit, description);
        if (picture) {
            dialogs.Pictures.push_back(Q(*picture));
            Click(w.PictureButton);
        }
    }
};

} // namespace velmora::testing
