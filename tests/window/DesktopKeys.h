// Key strokes as the desktops of one platform report them, for the window tests: the keypad's
// digits, and a table of keys with the digit each one counts. One file per platform, chosen by
// the build: XKB (X11 and Wayland) and Windows name their keys differently.
#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// A key stroke as a desktop reports it: the toolkit's key and modifiers, the physical key's code
// and the platform's own name for the key (XKB: keycode and keysym; Windows: scan code and
// virtual key), and the text it types.
struct DesktopKey {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    quint32 nativeScanCode;
    quint32 nativeVirtualKey;
    QString text;
};

struct CountedKey {
    const char* name;
    DesktopKey key;
    // The digit whose tile the key counts on, 0 for none.
    int countedDigit;
};

// Keypad digit 1 to 9 with Num Lock on, as this platform's desktops report it.
[[nodiscard]] DesktopKey keypadDigit(int digit);
// The keypad's digits, the main keyboard's and the keypad with Num Lock off, on each desktop of
// this platform.
[[nodiscard]] QList<CountedKey> desktopKeys();
