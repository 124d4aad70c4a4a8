// The main routine: the application object, the one main window, the message loop.

#include "Application.h"
#include "CompositorDecorations.h"
#include "DeferredVoicePrompt.h"
#include "FontConfigurationPreload.h"
#include "Pictures.h"
#include "PlatformWindow.h"
#include "StandardStreams.h"
#include "TForm_Master.h"
#include "TabFrameStyle.h"

#include <QApplication>
#include <QGuiApplication>

int main(int argc, char* argv[])
{
    standardStreams::makeSafe();
    // The program takes no arguments: only its own name reaches the toolkit.
    int toolkitArgc = argc > 0 ? 1 : 0;
    compositorDecorations::leaveToTheCompositor();
    FontConfigurationPreload fontConfiguration;
    QApplication app(toolkitArgc, argv);
    fontConfiguration.wait();
    QApplication::setApplicationName(QStringLiteral("Quorvik"));
    QApplication::setDesktopFileName(QStringLiteral("io.github.quorvik.Quorvik"));
    QApplication::setStyle(new TabFrameStyle);
    QApplication::setWindowIcon(pictures::applicationIcon());
    // A steady text cursor: a blinking one would wake the program twice a second for as long as
    // the capture box has the focus, which is the whole of a counting session.
    QApplication::setCursorFlashTime(0);

    auto voicePrompt = std::make_unique<DeferredVoicePrompt>();
    DeferredVoicePrompt& prompts = *voicePrompt;
    TForm_Master Form_Master(std::move(voicePrompt));
    QObject::connect(&Form_Master, &TForm_Master::errorEscaped, &app, &application::showErrorBox);
    // Without its window the program ends, as when the window is closed; the window, and the
    // voice prompt player with it, are destroyed on the way out.
    const auto* const platformWindow = new PlatformWindow(Form_Master, application::title());
    QObject::connect(platformWindow, &PlatformWindow::destroyedOutside, &app,
                     &QCoreApplication::quit);
    prompts.startAfterFirstPaintOf(Form_Master);
    Form_Master.show();
    QApplication::exec();
    return 0;
}
