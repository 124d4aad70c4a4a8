#include "EndToEnd.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTest>

#include <array>

namespace endToEnd {
namespace {
const QString programName = QStringLiteral("quorvik");
constexpr int paintMs = 20000;
// A row of the window through the control panel, whatever the height of the page's tab, and
// the column where the bare page right of the tiles begins.
constexpr int rowThroughPanel = 420;
constexpr int rightOfTiles = 640;
// Below the page's tab and the line at the top of the page.
constexpr int belowTopLine = 40;
// Where the page may lie: a frame's width from the window's left edge, below the page's tab.
constexpr QRect pagePlaces{0, 0, 16, 64};

std::optional<QPoint> pageIn(const QImage& window)
{
    if (window.width() <= rightOfTiles || window.height() <= rowThroughPanel) {
        return std::nullopt;
    }
    const QRgb page = window.pixel(rightOfTiles, rowThroughPanel);
    int left = rightOfTiles;
    while (left < window.width() && window.pixel(left, rowThroughPanel) == page) {
        ++left;
    }
    const int column = left + controlPanelInPage.width() / 2;
    if (column >= window.width()) {
        return std::nullopt;
    }
    int top = belowTopLine;
    while (top < window.height() && window.pixel(column, top) == page) {
        ++top;
    }
    if (top == window.height()) {
        return std::nullopt;
    }
    return QPoint(left, top) - controlPanelInPage.topLeft();
}
} // namespace

ToneFile promptTone(double baseHz, int digit, double seconds)
{
    const double hz = baseHz + 100.0 * digit;
    return ToneFile{.leftHz = hz, .rightHz = hz, .seconds = seconds};
}

bool writePrompts(const QString& folder, double baseHz, double seconds)
{
    for (int digit = 1; digit <= 9; ++digit) {
        if (!promptTone(baseHz, digit, seconds)
                 .write(folder + QStringLiteral("/%1.wav").arg(digit))) {
            return false;
        }
    }
    return true;
}

QString builtFile(const QString& relativePath)
{
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath(relativePath));
}

std::optional<QString> copyProgram(const QString& folder)
{
    const QString copy = folder + u'/' + programName;
    if (!QDir().mkpath(folder) ||
        !QFile::copy(builtFile(QStringLiteral(QUORVIK_EXECUTABLE)), copy)) {
        return std::nullopt;
    }
    for (const char* name : {QUORVIK_SOUND_LIBRARIES}) {
        const QString module = builtFile(QString::fromUtf8(name));
        if (!QFile::copy(module, folder + u'/' + QFileInfo(module).fileName())) {
            return std::nullopt;
        }
    }
    return copy;
}

QProcessEnvironment soundTo(const QString& file)
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("disk"));
    environment.insert(QStringLiteral("SDL_DISKAUDIOFILE"), file);
    return environment;
}

std::optional<QPoint> waitForPage(DesktopFixture& desktop)
{
    // A window still being painted may show anything: the page is where two pictures in a row
    // put it, in a place where it can be.
    std::optional<QPoint> before;
    const QDeadlineTimer deadline(paintMs);
    do {
        const std::optional<QImage> picture = desktop.screenshot();
        std::optional<QPoint> page;
        if (!picture) {
            qWarning("%s", desktop.why());
        } else {
            page = pageIn(*picture);
        }
        if (page && !pagePlaces.contains(*page)) {
            page.reset();
        }
        if (page && page == before) {
            return page;
        }
        before = page;
        QTest::qWait(100);
    } while (!deadline.hasExpired());
    return std::nullopt;
}

QPoint summaryButton(QPoint page)
{
    return page + controlPanelInPage.topLeft() + summaryButtonInPanel.center();
}

QString copiedAfter(DesktopFixture& desktop, const QString& before, int timeoutMs)
{
    QString text;
    const bool changed = QTest::qWaitFor(
        [&] {
            text = desktop.clipboard().value_or(QString());
            return text != before;
        },
        timeoutMs);
    if (!changed) {
        qWarning("nothing new on the clipboard within %d ms", timeoutMs);
    }
    return text;
}

QString summaryWith(int digit, int count)
{
    constexpr std::array keypadOrder{7, 8, 9, 4, 5, 6, 1, 2, 3};
    QStringList entries;
    for (const int tile : keypadOrder) {
        entries.append(u'=' + QString::number(tile == digit ? count : 0));
    }
    return entries.join(QStringLiteral(", "));
}

} // namespace endToEnd
