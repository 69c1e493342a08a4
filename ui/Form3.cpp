#include "ui/Form3.h"

namespace velmora {

Form3::Form3(AppContext &ctx) : FormWindow(ctx, "Form3") {
    setWindowTitle("Velmora");
}

void Form3::Form_Load() {
    CentreOnScreen();
}

} // namespace velmora
