#pragma once
// The application's windows, reached by name, and what they share: the
// global state, the platform services, the records table, the pointer.

#include <QCursor>
#include <QPixmap>
#include <QPointer>
#include <optional>
#include <vector>

#include "app/Platform.h"
#include "core/GameGlobals.h"
#include "core/Records.h"
#include "core/Vocabulary.h"

namespace velmora {

class FormWindow;
class Form1;
class Form2;
class Form3;
class Form4;
class Form8;

class AppContext {
public:
    AppContext(GameGlobals& globals, Services& services);
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    GameGlobals& g;
    Services& s;
    RecordsTable Records; // lives for the run, outside the records window
    // The vocabulary opened to play, if any: its genres stand in the
    // frames of the start window in place of the six of the game.
    std::optional<PlayList> List;

    // Touching a window creates it (running its Form_Load) when it is not loaded.
    Form1& form1();
    Form2& form2();
    Form3& form3();
    Form4& form4();
    Form8& form8();
    Form1* Form1IfLoaded() const { return form1_; }
    Form2* Form2IfLoaded() const { return form2_; }
    Form3* Form3IfLoaded() const { return form3_; }
    Form4* Form4IfLoaded() const { return form4_; }
    Form8* Form8IfLoaded() const { return form8_; }

    // The application-wide pointer: the pointing hand held by the start
    // window's Picture1 (hot spot 12, 6), or the standard arrow.
    void SetHandPointer();
    void SetDefaultPointer();
    bool HandPointerShown() const { return handShown_; }

    // The missing word list is reported once a run.
    bool WordListWarned = false;
    // A genre whose boards stay empty (its section holds no name, or none
    // that fits the screen) is reported once a run (bit g for genre g).
    unsigned EmptyGenresWarned = 0;

    // Writes the settings file (SaveSettings); the first save of a run that
    // fails is reported in a message, later ones are not.
    void SaveSettingsOrSay();
    bool SettingsSaveWarned = false;
    static const char* const SettingsSaveFailedMessage; // Windows-1252

    // The window in front as the game sees it. The game keeps its own order
    // of windows: showing one brings it forward, closing the front one
    // uncovers and activates the one beneath; the desktop's own activation
    // events (late, missing or reordered on some desktops) are not used.
    FormWindow* ActiveForm() const { return stack_.empty() ? nullptr : stack_.back(); }

private:
    friend class FormWindow;
    template <class F> F& Touch(F*& slot);
    void Shown(FormWindow* form);
    void Unloading(FormWindow* form);
    void Forget(FormWindow* form);
    void BringForward(FormWindow* form);

    Form1* form1_ = nullptr;
    Form2* form2_ = nullptr;
    Form3* form3_ = nullptr;
    Form4* form4_ = nullptr;
    Form8* form8_ = nullptr;
    std::vector<FormWindow*> stack_;          // shown windows, front last
    std::vector<QPointer<FormWindow>> dying_; // unloaded, deleted later
    bool handShown_ = false;
};

} // namespace velmora
