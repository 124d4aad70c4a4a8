// What the end-to-end tests share: the program copied into a folder of its own with its voice
// prompts beside it (the layout it is installed in), its sound recorded by SDL's disk driver, the
// places of its controls measured on the window's picture, and the summary read back from the
// clipboard.
#pragma once

#include "DesktopFixture.h"
#include "ToneFile.h"

#include <QPoint>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>

#include <optional>

namespace endToEnd {

inline const QString mainTitle = QStringLiteral("Quorvik (V:20161010)");
inline const QString applicationTitle = QStringLiteral("Quorvik (V:20160709)");
inline const QString startSummary = QStringLiteral("=0, =0, =0, =0, =0, =0, =0, =0, =0");

// Places in the page, as the layout has them.
inline constexpr QRect controlPanelInPage{663, 329, 140, 150};
inline constexpr QRect summaryButtonInPanel{11, 114, 120, 30};
inline constexpr QPoint tile9InPage{423, 9};
inline constexpr QRect plusButtonInTile{173, 26, 20, 20};
inline constexpr QPoint tile5InPage{213, 9 + 160};

// A prompt per digit: a tone of `baseHz` + 100 Hz times the digit, `seconds` long.
[[nodiscard]] ToneFile promptTone(double baseHz, int digit, double seconds = 0.2);
[[nodiscard]] bool writePrompts(const QString& folder, double baseHz, double seconds = 0.2);
// A file that the build made, named relative to the tests' own folder, so that the tests also run
// from a copy of the build folder (as support/as-test-user may run them).
[[nodiscard]] QString builtFile(const QString& relativePath);
// The built program with its sound modules, copied into `folder`; the path of the copy.
[[nodiscard]] std::optional<QString> copyProgram(const QString& folder);
// SDL's disk driver, recording to `file`.
[[nodiscard]] QProcessEnvironment soundTo(const QString& file);

// Where the page's top left corner lies in the window, as soon as the window shows it. The
// page's place depends on the height of its tab, which depends on the fonts, so it is measured
// on the window's picture: the page is bare right of the tiles, up to the control panel's edge.
[[nodiscard]] std::optional<QPoint> waitForPage(DesktopFixture& desktop);
// The summary button's middle in the window whose page lies at `page`.
[[nodiscard]] QPoint summaryButton(QPoint page);

// What the program copied last: the clipboard as soon as it holds something other than
// `before`. A click is handled after every stroke sent before it, so the first change is the
// final one.
[[nodiscard]] QString copiedAfter(DesktopFixture& desktop, const QString& before, int timeoutMs);
// The summary line of unnamed tiles, all at zero but the one of `digit`.
[[nodiscard]] QString summaryWith(int digit, int count);

} // namespace endToEnd
