// The Windows resources as x86_64-w64-mingw32-windres compiles app/quorvik.rc: the version
// record's numbers and texts for Chinese (PRC), and the icon MAINICON holding the three pictures
// of app/quorvik.ico. The .res file is read here field by field.

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

namespace {
constexpr quint16 chinesePrc = 0x0804;

// A little-endian number of `size` bytes; bytes past the end read as 0.
quint32 numberAt(const QByteArray& bytes, qsizetype at, int size)
{
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i) {
        const qsizetype index = at + i;
        value =
            value << 8U | (index < bytes.size() ? static_cast<quint8>(bytes[index]) : quint32(0));
    }
    return value;
}

quint16 wordAt(const QByteArray& bytes, qsizetype at)
{
    return static_cast<quint16>(numberAt(bytes, at, 2));
}

qsizetype aligned(qsizetype at)
{
    return (at + 3) / 4 * 4;
}

// UTF-16 up to its terminating 0, which `at` is moved past.
QString textAt(const QByteArray& bytes, qsizetype& at)
{
    QString text;
    for (quint16 unit = wordAt(bytes, at); unit != 0; unit = wordAt(bytes, at)) {
        text += QChar(unit);
        at += 2;
    }
    at += 2;
    return text;
}

// A resource's type or name: a number, written "#N", or a text.
QString idAt(const QByteArray& bytes, qsizetype& at)
{
    if (wordAt(bytes, at) == 0xFFFF) {
        QString id = u'#' + QString::number(wordAt(bytes, at + 2));
        at += 4;
        return id;
    }
    return textAt(bytes, at);
}

struct Resource {
    QString type;
    QString name;
    quint16 language = 0;
    QByteArray data;
};

// Every resource of a .res file, past the empty one that opens it.
QMap<QString, Resource> resourcesOf(const QByteArray& res)
{
    QMap<QString, Resource> resources;
    qsizetype at = 0;
    while (at + 8 <= res.size()) {
        const quint32 dataSize = numberAt(res, at, 4);
        const quint32 headerSize = numberAt(res, at + 4, 4);
        qsizetype field = at + 8;
        Resource resource;
        resource.type = idAt(res, field);
        resource.name = idAt(res, field);
        // After the data version (4 bytes) and the memory flags (2 bytes).
        resource.language = wordAt(res, aligned(field) + 6);
        resource.data = res.mid(at + headerSize, dataSize);
        if (resource.type != u"#0") {
            resources.insert(resource.type + u'/' + resource.name, resource);
        }
        at = aligned(at + headerSize + dataSize);
    }
    return resources;
}

// A node of the version record: a key, a value of bytes or of text, and the nodes within.
struct VersionNode {
    QString key;
    QByteArray value;
    QList<VersionNode> children;

    [[nodiscard]] QString text() const
    {
        qsizetype at = 0;
        return textAt(value, at);
    }

    [[nodiscard]] QStringList keys() const
    {
        QStringList keys;
        for (const VersionNode& child : children) {
            keys.append(child.key);
        }
        return keys;
    }
};

VersionNode versionNodeAt(const QByteArray& bytes, qsizetype at)
{
    const qsizetype end = at + wordAt(bytes, at);
    const bool isText = wordAt(bytes, at + 4) == 1;
    // A text's value length counts 16-bit units.
    const qsizetype valueSize = qsizetype(wordAt(bytes, at + 2)) * (isText ? 2 : 1);
    qsizetype field = at + 6;
    VersionNode node;
    node.key = textAt(bytes, field);
    field = aligned(field);
    node.value = bytes.mid(field, valueSize);
    field = aligned(field + valueSize);
    while (field < end && wordAt(bytes, field) != 0) {
        node.children.append(versionNodeAt(bytes, field));
        field = aligned(field + wordAt(bytes, field));
    }
    return node;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class TestVersionResource : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyResourceIsChinesePrc();
    void fixedNumbers();
    void texts();
    void translation();
    void mainIconHoldsTheThreePictures();

private:
    QMap<QString, Resource> resources_;
    VersionNode version_;
};

void TestVersionResource::initTestCase()
{
    const QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString res = folder.filePath(QStringLiteral("quorvik.res"));
    // The host's C preprocessor stands in for the cross compiler's; the icon lies beside the .rc.
    QProcess windres;
    windres.start(QStringLiteral(WINDRES),
                  {QStringLiteral("--preprocessor=cpp"), QStringLiteral("-I" APP_DIR),
                   QStringLiteral("-O"), QStringLiteral("res"), QStringLiteral("-i"),
                   QStringLiteral(APP_DIR "/quorvik.rc"), QStringLiteral("-o"), res});
    QVERIFY(windres.waitForFinished());
    QVERIFY2(windres.exitStatus() == QProcess::NormalExit && windres.exitCode() == 0,
             windres.readAllStandardError().constData());

    resources_ = resourcesOf(contents(res));
    version_ = versionNodeAt(resources_.value(QStringLiteral("#16/#1")).data, 0);
}

void TestVersionResource::everyResourceIsChinesePrc()
{
    const QStringList expected{QStringLiteral("#14/MAINICON"), QStringLiteral("#16/#1"),
                               QStringLiteral("#3/#1"), QStringLiteral("#3/#2"),
                               QStringLiteral("#3/#3")};
    QCOMPARE(resources_.keys(), expected);
    for (const Resource& resource : std::as_const(resources_)) {
        QCOMPARE(resource.language, chinesePrc);
    }
}

void TestVersionResource::fixedNumbers()
{
    QCOMPARE(version_.key, u"VS_VERSION_INFO");
    QList<quint32> fixed;
    for (qsizetype at = 0; at < version_.value.size(); at += 4) {
        fixed.append(numberAt(version_.value, at, 4));
    }
    const QList<quint32> expected{
        0xFEEF04BD, 0x00010000, // signature, layout version
        0x00010000, 0x00000000, // file version 1.0.0.0
        0x00010000, 0x00000000, // product version 1.0.0.0
        0x3F,       0x0,        // flags defined, flags set: none
        0x4,                    // made for 32-bit Windows
        0x1,        0x0,        // an application, of no subtype
        0x0,        0x0,        // no date
    };
    QCOMPARE(fixed, expected);
}

void TestVersionResource::texts()
{
    QCOMPARE(version_.keys(),
             (QStringList{QStringLiteral("StringFileInfo"), QStringLiteral("VarFileInfo")}));
    const VersionNode& strings = version_.children.front();
    QCOMPARE(strings.keys(), QStringList{QStringLiteral("080403a4")});

    QMap<QString, QString> texts;
    for (const VersionNode& text : strings.children.front().children) {
        texts.insert(text.key, text.text());
    }
    const QMap<QString, QString> expected{
        {QStringLiteral("CompanyName"), QStringLiteral("Quorvik developers")},
        {QStringLiteral("FileDescription"), QString()},
        {QStringLiteral("FileVersion"), QStringLiteral("1.0.0.0")},
        {QStringLiteral("InternalName"), QString()},
        {QStringLiteral("LegalCopyright"), QString()},
        {QStringLiteral("LegalTrademarks"), QString()},
        {QStringLiteral("OriginalFilename"), QString()},
        {QStringLiteral("ProductName"), QStringLiteral("Quorvik")},
        {QStringLiteral("ProductVersion"), QStringLiteral("(V:20160709)")},
        {QStringLiteral("Comments"), QString()},
    };
    QCOMPARE(texts, expected);
}

void TestVersionResource::translation()
{
    const VersionNode& variables = version_.children.back();
    QCOMPARE(variables.keys(), QStringList{QStringLiteral("Translation")});
    const QByteArray& translation = variables.children.front().value;
    QCOMPARE(translation.size(), 4);
    QCOMPARE(wordAt(translation, 0), chinesePrc);
    QCOMPARE(wordAt(translation, 2), quint16(936));
}

void TestVersionResource::mainIconHoldsTheThreePictures()
{
    const QByteArray group = resources_.value(QStringLiteral("#14/MAINICON")).data;
    const QByteArray icon = contents(QStringLiteral(APP_DIR "/quorvik.ico"));
    const QList<int> sides{64, 48, 32};
    QCOMPARE(wordAt(group, 2), quint16(1)); // an icon, not a cursor
    QCOMPARE(qsizetype(wordAt(group, 4)), sides.size());
    for (int i = 0; i < sides.size(); ++i) {
        const qsizetype entry = 6 + 14 * qsizetype(i);
        QCOMPARE(int(numberAt(group, entry, 1)), sides[i]);     // width
        QCOMPARE(int(numberAt(group, entry + 1, 1)), sides[i]); // height
        QCOMPARE(wordAt(group, entry + 6), quint16(32));        // bits per pixel

        // The picture's bitmap, as it stands in the .ico file.
        const qsizetype iconEntry = 6 + 16 * qsizetype(i);
        const QByteArray bitmap =
            icon.mid(numberAt(icon, iconEntry + 12, 4), numberAt(icon, iconEntry + 8, 4));
        QVERIFY(!bitmap.isEmpty());
        const QString picture = QStringLiteral("#3/#") + QString::number(wordAt(group, entry + 12));
        QVERIFY2(resources_.value(picture).data == bitmap, qPrintable(picture));
    }
}

QTEST_GUILESS_MAIN(TestVersionResource)
#include "tst_versionresource.moc"
