#include "Application.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace application {

QString title()
{
    return QStringLiteral("Quorvik (V:20160709)");
}

QString errorBoxText(const QString& message)
{
    if (!message.isEmpty() && message.back() > u'.') {
        return message + u'.';
    }
    return message;
}

void showErrorBox(const QString& message)
{
    QMessageBox box(QMessageBox::Critical, title(), errorBoxText(message), QMessageBox::Ok);
    box.setObjectName(QStringLiteral("ErrorBox"));
    // The message quotes file names, which may hold anything, markup included.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    const QPointer<QWidget> wasActive = QApplication::activeWindow();
    box.exec();
    // Not every windowing system hands the activation back by itself.
    if (!wasActive.isNull()) {
        wasActive->activateWindow();
    }
}

} // namespace application
