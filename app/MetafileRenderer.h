#pragma once
// Windows metafiles drawn as vector graphics: checked first (app/WmfCheck),
// played through libwmf's SVG device (app/WmfSvgDevice) and the SVG drawn
// with Qt SVG.

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace velmora {

// Whether bytes start like a Windows metafile (placeable or standard).
bool IsMetafile(const QByteArray& bytes);

// Renders metafile bytes; an invalid size means the natural size (the
// placeable header's frame at 96 pixels per inch, or the size of the
// drawing), fit fits the natural size in size. The image has ratio times as
// many pixels across and carries that device pixel ratio; a valid cut keeps
// only its top left part of that logical size. A null image when the bytes
// are not a metafile libwmf can play, or the check refuses them.
QImage RenderMetafile(const QByteArray& bytes, QSize size = QSize(), bool fit = false, qreal ratio = 1,
                      QSize cut = QSize());

// Pictures are never made larger than this on either side, nor of more
// pixels than MaxPicturePixels.
inline constexpr int MaxPictureSide = 4096;
inline constexpr double MaxPicturePixels = 4096.0 * 2048.0;

} // namespace velmora
