#pragma once
// Controls as the windows' designs describe them.

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QRect>
#include <QString>

namespace velmora {

// A label with its name, text, place and font; its words wrap.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
                  const QFont& font, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);

// The same, drawn in the given text colour.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
                  const QFont& font, const QColor& color);

} // namespace velmora
