// The desktops that the end-to-end tests run the program on, named for the rows of their tables:
// X11 bare or with a window manager, and sway with the program as a native Wayland client or under
// XWayland.
#pragma once

#include "DesktopFixture.h"

#include <QMetaType>
#include <QString>

#include <memory>

enum class Desktop { X11, IceWM, Openbox, Sway, SwayXWayland };
Q_DECLARE_METATYPE(Desktop)

// The first tool that `desktop` cannot do without that is not installed; empty when all are.
[[nodiscard]] QString missingTool(Desktop desktop);
[[nodiscard]] std::unique_ptr<DesktopFixture> makeDesktop(Desktop desktop);
[[nodiscard]] bool isSway(Desktop desktop);
