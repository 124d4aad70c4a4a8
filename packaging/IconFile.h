// A Windows icon file (.ico): the pictures in the order given, each stored as a 32-bit bitmap
// (blue, green, red, alpha) with its transparency mask, so that every Windows version reads it.
// Each picture is 1 to 256 pixels wide and high.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

namespace iconfile {

constexpr int largestSide = 256;

[[nodiscard]] QByteArray windowsIcon(const QList<QImage>& pictures);

} // namespace iconfile
