#include "ui/Form4.h"

namespace velmora {

Form4::Form4(AppContext &ctx) : FormWindow(ctx, "Form4") {
    setWindowTitle("Velmora - Hiscores Table");
}

void Form4::Form_Load() {
    CentreOnScreen();
}

} // namespace velmora
