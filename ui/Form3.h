#pragma once
// The about window.

#include "ui/FormWindow.h"

namespace velmora {

class Form3 : public FormWindow {
    Q_OBJECT
public:
    explicit Form3(AppContext &ctx);
    void Form_Load() override;
};

} // namespace velmora
