// The button pictures and icons compiled into the program. Button pictures are 12 x 12 with
// white as their transparent colour; the buttons enlarge them pixel by pixel on dense screens, so
// that they stay crisp. Icons come in the sizes they are drawn at.
#pragma once

#include <QIcon>
#include <QString>

namespace pictures {

// A button picture by file name, e.g. "plus.xpm".
[[nodiscard]] QIcon buttonPicture(const QString& fileName);
[[nodiscard]] QIcon windowIcon();
[[nodiscard]] QIcon applicationIcon();

} // namespace pictures
