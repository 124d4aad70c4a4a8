// The faces of the window: a plain sans for captions and boxes, the Arial-metric face of the
// counts, and the face of the Chinese captions.
#pragma once

#include <QFont>

namespace fonts {

[[nodiscard]] QFont sans(int pixelSize, QFont::Weight weight = QFont::Normal);
// Arial, or Liberation Sans, which has the same metrics.
[[nodiscard]] QFont arial(int pixelSize);
// The CJK face cut down to the Chinese captions' glyphs, alone: a caption needs no other face,
// so the system is never asked for faces to fall back to.
[[nodiscard]] QFont chineseCaptions(int pixelSize);

} // namespace fonts
