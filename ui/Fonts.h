// The two faces of the window: a plain sans for captions and boxes, and the Arial-metric face of
// the counts. Both fall back to a CJK face for the Chinese captions.
#pragma once

#include <QFont>

namespace fonts {

[[nodiscard]] QFont sans(int pixelSize, QFont::Weight weight = QFont::Normal);
// Arial, or Liberation Sans, which has the same metrics.
[[nodiscard]] QFont arial(int pixelSize);

} // namespace fonts
