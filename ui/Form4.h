#pragma once
// The records window.

#include "ui/FormWindow.h"

namespace velmora {

class Form4 : public FormWindow {
    Q_OBJECT
public:
    explicit Form4(AppContext &ctx);
    void Form_Load() override;
};

} // namespace velmora
