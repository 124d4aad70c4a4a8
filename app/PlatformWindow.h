// The main window as the windowing system sees it, beyond what the toolkit tells it: a frame
// that offers no resize and no maximise, the application's title as the window's icon name (the
// name a taskbar shows for it), and word when another client has destroyed the window.
//
// One file per platform, chosen by the build. Where the platform has no such thing, or the
// toolkit already tells it all, the file does nothing: destroyedOutside() is then never emitted.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

class QWidget;

class PlatformWindow : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    // `window` is the top-level window, not shown yet; this object becomes its child.
    PlatformWindow(QWidget& window, const QString& iconName);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

Q_SIGNALS:
    // The window is gone, destroyed by another client: the program has nothing left to show.
    void destroyedOutside();

private:
    quintptr windowId_ = 0;
};
