// Draws the installed icons from the application icon's XPMs:
//   quorvik_icon_tool OUT.png PICTURE      the picture as a PNG, pixel for pixel
//   quorvik_icon_tool OUT.ico PICTURE...   a Windows icon holding every picture, in order

#include "IconFile.h"

#include <QCoreApplication>
#include <QImage>
#include <QList>
#include <QSaveFile>
#include <QString>
#include <QTextStream>

namespace {
// Returns the exit status 1, so that a caller can report and leave in one statement.
int fail(const QString& message)
{
    QTextStream(stderr) << "quorvik_icon_tool: " << message << '\n';
    return 1;
}

int writePng(const QString& output, const QList<QImage>& pictures)
{
    if (pictures.size() != 1) {
        return fail(QStringLiteral("a PNG holds one picture"));
    }
    if (!pictures.front().save(output, "PNG")) {
        return fail(QStringLiteral("cannot write ") + output);
    }
    return 0;
}

int writeWindowsIcon(const QString& output, const QList<QImage>& pictures)
{
    // Sizes are checked before the output is opened, because the icon's directory keeps a side in
    // one byte, modulo 256: a width of 257 would be stored as 1.
    for (const QImage& picture : pictures) {
        if (picture.width() > iconfile::largestSide || picture.height() > iconfile::largestSide) {
            return fail(QStringLiteral("a Windows icon holds pictures of at most 256 x 256"));
        }
    }
    // QSaveFile writes to a temporary file that commit() puts in place, so a failed write leaves
    // an existing icon as it was.
    QSaveFile file(output);
    if (!file.open(QIODevice::WriteOnly) || file.write(iconfile::windowsIcon(pictures)) == -1 ||
        !file.commit()) {
        return fail(QStringLiteral("cannot write ") + output);
    }
    return 0;
}
} // namespace

int main(int argc, char* argv[])
{
    const QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // The program's own name counts as an argument: with the output and one picture that makes
    // three.
    if (arguments.size() < 3) {
        return fail(QStringLiteral("usage: quorvik_icon_tool OUT.png|OUT.ico PICTURE..."));
    }
    QList<QImage> pictures;
    // Every picture is read before anything is written, so one unreadable path leaves the output
    // untouched.
    for (const QString& path : arguments.sliced(2)) {
        const QImage picture(path);
        if (picture.isNull()) {
            return fail(QStringLiteral("cannot read ") + path);
        }
        pictures.append(picture);
    }
    const QString& output = arguments[1];
    // The comparison heeds case: OUT.PNG is refused.
    if (output.endsWith(QStringLiteral(".png"))) {
        return writePng(output, pictures);
    }
    if (output.endsWith(QStringLiteral(".ico"))) {
        return writeWindowsIcon(output, pictures);
    }
    return fail(QStringLiteral("the output is a .png or an .ico file: ") + output);
}
