// The yardstick for the program's start-up and memory: a bare window of the main window's size
// holding one tab page, and nothing else.

#include <QApplication>
#include <QTabWidget>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare window"));
    window.setFixedSize(842, 575);
    auto* pages = new QTabWidget(&window);
    pages->setGeometry(window.rect());
    pages->addTab(new QWidget, QStringLiteral("page"));
    window.show();
    return QApplication::exec();
}
