#include "PlatformWindow.h"

#include <QWidget>

// The toolkit's window flags already give this platform's window a fixed border without a
// maximise button, its taskbar shows the window's own caption, and no other program can destroy
// the window.
PlatformWindow::PlatformWindow(QWidget& window, const QString& /*iconName*/)
    : QObject(&window)
{
}

bool PlatformWindow::nativeEventFilter(const QByteArray& /*eventType*/, void* /*message*/,
                                       qintptr* /*result*/)
{
    return false;
}
