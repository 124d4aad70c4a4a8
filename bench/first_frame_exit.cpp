// Ends the program it is preloaded into right after its first painted frame, for profiles of the
// start-up alone (callgrind counts every instruction to the process's end):
//
//   exit=build-bench/bench/libquorvik_bench_first_frame_exit.so
//   LD_PRELOAD=$exit valgrind --tool=callgrind --separate-threads=yes PROGRAM
//
// Once the application object exists, it watches every event; at the first paint event of a
// top-level widget it ends the process with a zero timer, which fires once that frame has been
// flushed to the window system.

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

namespace {
class FirstFrameExit : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<const QWidget*>(watched)->isWindow()) {
            QCoreApplication::instance()->removeEventFilter(this);
            QTimer::singleShot(0, this, [] { _exit(0); });
        }
        return false;
    }
};

void watchForTheFirstFrame()
{
    QCoreApplication::instance()->installEventFilter(
        new FirstFrameExit(QCoreApplication::instance()));
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchForTheFirstFrame)
