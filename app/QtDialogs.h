#pragma once
// Modal input and message boxes built from Qt's standard dialogs, each
// transient for the window it is shown over.

#include "app/Platform.h"

namespace velmora {

class QtDialogs : public Dialogs {
public:
    // A QInputDialog with the title, the prompt and the proposed answer
    // selected; the text typed when OK is pressed, nothing when cancelled or
    // closed.
    std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                        const std::string& proposed) override;
    // A QMessageBox without icon and with an OK button only.
    void MessageBox(const std::string& text, const std::string& title) override;
};

} // namespace velmora
