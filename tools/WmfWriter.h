#pragma once
// Writes Windows metafiles with a placeable header from a Drawing: the
// drawing units become the metafile's logical units, and the frame of the
// placeable header spans the drawing at the given units per inch.

#include <string>

#include "core/MetafileFormat.h"
#include "tools/Shapes.h"

namespace velmora::tools {

using metafile::PlaceableKey;

// The bytes of the metafile. A background rectangle covering the whole
// frame is the caller's first shape when the picture must fill its frame.
std::string EncodeMetafile(const Drawing& drawing, int unitsPerInch);

} // namespace velmora::tools
