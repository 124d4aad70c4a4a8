// The main routine: the application object, the one main window, the message loop.

#include "Application.h"
#include "Pictures.h"
#include "TForm_Master.h"
#include "VoicePromptPlayer.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // The program takes no arguments: only its own name reaches the toolkit.
    int toolkitArgc = argc > 0 ? 1 : 0;
    QApplication app(toolkitArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvik"));
    QApplication::setDesktopFileName(QStringLiteral("io.github.quorvik.Quorvik"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setWindowIcon(pictures::applicationIcon());
    // A steady text cursor: a blinking one would wake the program twice a second for as long as
    // the capture box has the focus, which is the whole of a counting session.
    QApplication::setCursorFlashTime(0);

    TForm_Master Form_Master(std::make_unique<VoicePromptPlayer>());
    QObject::connect(&Form_Master, &TForm_Master::errorEscaped, &app, &application::showErrorBox);
    Form_Master.show();
    QApplication::exec();
    return 0;
}
