/*
 * Creates labels ready placed and styled; the coloured form builds on the plain one and then
 * changes only the palette.
 */
#include "ui/Controls.h"

namespace velmora {

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
                  const QFont& font, Qt::Alignment alignment) {
    QLabel* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(geometry);
    l->setFont(font);
    l->setAlignment(alignment);
    l->setWordWrap(true);
    return l;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
                  const QFont& font, const QColor& color) {
    // Without a sixth argument this picks the alignment overload, whose default is left and
    // vertically centred.
    QLabel* l = MakeLabel(parent, name, text, geometry, font);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    return l;
}

} // namespace velmora
