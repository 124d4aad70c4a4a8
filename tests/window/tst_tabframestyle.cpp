// The window's style draws the page control's frame in bands: the window's first paint starts
// none of the toolkit's drawing threads, and the window looks as it does in the plain style.

#include "TabFrameStyle.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <memory>

#ifdef Q_OS_LINUX
namespace {
// The threads of this process that the toolkit's thread pools started.
int pooledThreads()
{
    int pooled = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        if (name.open(QIODevice::ReadOnly) && name.readAll().startsWith("Thread (pooled)")) {
            ++pooled;
        }
    }
    return pooled;
}
} // namespace
#endif

class TestTabFrameStyle : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> fixture_;

private Q_SLOTS:
    void initTestCase();
    void firstPaintStartsNoThread();
    void windowLooksAsInThePlainStyle();
};

void TestTabFrameStyle::initTestCase()
{
    fixture_ = std::make_unique<WindowFixture>();
    QVERIFY(dynamic_cast<TabFrameStyle*>(QApplication::style()) != nullptr);
}

void TestTabFrameStyle::firstPaintStartsNoThread()
{
#ifdef Q_OS_LINUX
    fixture_->window().repaint();
    QCOMPARE(pooledThreads(), 0);
#else
    QSKIP("the threads are counted from /proc");
#endif
}

void TestTabFrameStyle::windowLooksAsInThePlainStyle()
{
    const QImage banded = fixture_->window().grab().toImage();
    QApplication::setStyle(QStringLiteral("Fusion"));
    const QImage plain = fixture_->window().grab().toImage();
    QCOMPARE(banded.size(), plain.size());
    QVERIFY(banded == plain);
}

QTEST_MAIN(TestTabFrameStyle)
#include "tst_tabframestyle.moc"
