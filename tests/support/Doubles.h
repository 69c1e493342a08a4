/*
 * Lets tests run the program without a real desktop, screen or sound device by implementing the
 * interfaces of app/Platform.h. Code under test calls a double through its interface; answers come
 * from public fields that the test fills beforehand, and requests end up in public lists and
 * counters that it reads afterwards. Nothing here resets those records, so they cover the double's
 * whole life. RecordingProcess also changes the real working directory.
 */
#pragma once
// Recording doubles of the platform services, and a temporary directory
// that a test makes current.

#include <QString>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/Platform.h"
#include "support/CoreDoubles.h"

namespace velmora::testing {

class RecordingSound : public Sound {
public:
    std::vector<std::string> Played;
    int Beeps = 0;
    void PlayWave(const std::string& name) override { Played.push_back(name); }
    void Beep() override { ++Beeps; }
};

class RecordingDesktop : public Desktop {
public:
    struct Call {
        std::string Target;
        int Style;
    };
    std::vector<Call> Calls;
    void OpenOnDesktop(const std::string& target, int style) override { Calls.push_back({target, style}); }
};

class FakeScreen : public ScreenMetrics {
public:
    // With these defaults the screen is 1024 × 15 = 15360 twips wide and 768 × 15 = 11520 high.
    int Width = 1024, Height = 768, Tppx = 15, Tppy = 15;
    int WidthPixels() const override { return Width; }
    int HeightPixels() const override { return Height; }
    int TwipsPerPixelX() const override { return Tppx; }
    int TwipsPerPixelY() const override { return Tppy; }
};

// Answers input boxes from a script (nothing = cancel) and records messages.
class ScriptedDialogs : public Dialogs {
public:
    struct Asked {
        std::string Prompt, Title, Proposed;
    };
    std::deque<std::optional<std::string>> Answers;
    std::vector<Asked> Inputs;
    std::vector<Asked> Messages; // Prompt = text
    // Called, if set, while a message box would be open.
    std::function<void()> OnMessage;
    std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                        const std::string& proposed) override {
        Inputs.push_back({prompt, title, proposed});
        // A nullopt within the script cancels one box and leaves the later answers in place.
        if (Answers.empty())
            return std::nullopt;
        auto a = Answers.front();
        Answers.pop_front();
        return a;
    }
    void MessageBox(const std::string& text, const std::string& title) override {
        Messages.push_back({text, title, ""});
        // The message is recorded first, so the callback can already read it from Messages.
        if (OnMessage)
            OnMessage();
    }
};

class RecordingProcess : public Process {
public:
    std::string Dir;
    std::vector<std::string> CurrentDirs;
    int Ended = 0;
    std::string ProgramDirectory() const override { return Dir; }
    void SetCurrentDirectory(const std::string& dir) override {
        CurrentDirs.push_back(dir);
        // Throws if the directory cannot be entered, by which time the request is already
        // recorded. The change affects the whole process and outlasts this object.
        std::filesystem::current_path(dir);
    }
    // Only counts, so the caller carries on after the call returns.
    void EndNow() override { ++Ended; }
};

// Answers file lookups from a table of names and records every name asked.
class RecordingFileLookup : public FileLookup {
public:
    std::map<std::string, std::filesystem::path> Files;
    mutable std::vector<std::string> Asked;
    std::optional<std::filesystem::path> Find(const std::string& name) const override {
        // Recorded before the lookup, so names that are not found are listed too, and repeated
        // ones appear again.
        Asked.push_back(name);
        auto found = Files.find(name);
        if (found == Files.end())
            return std::nullopt;
        return found->second;
    }
};

} // namespace velmora::testing
