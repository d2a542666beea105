// The picture module's opening: where it is missing from the modules'
// folder, or is of another interface level (built with ORV_OTHER_LEVEL_DIR,
// the folder of such a module), resizing answers an error that names the
// file and why, on a worker thread as on the GUI thread, the log says so once,
// and nothing of ImageMagick is mapped. (A module that opens is used by the
// icon builder's tests.)

#include "OrvModuleFile.h"
#include "WidgetTestSupport.h"
#include "widgets/OrvGifFrames.h"
#include "widgets/OrvGifFramesModule.h"

#include <QtConcurrent/QtConcurrent>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

namespace {

QStringList g_lines;
QMutex g_linesLock;

void record(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type != QtCriticalMsg && type != QtWarningMsg)
        return;
    QMutexLocker locker(&g_linesLock);
    g_lines << text;
}

QStringList magickMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("<maps unreadable>")};
    QStringList found;
    for (const QByteArray& line : maps.readAll().split('\n'))
        if (line.contains("libMagick") || line.contains("/Frameworks/liborvgifframes.so"))
            found << QString::fromUtf8(line.mid(line.lastIndexOf(' ') + 1));
    return found;
}

} // namespace

class TestGifModule : public QObject
{
    Q_OBJECT
private slots:
    void unusableModuleGivesAnError();
};

void TestGifModule::unusableModuleGivesAnError()
{
#ifdef ORV_OTHER_LEVEL_DIR
    const QString folderPath = QStringLiteral(ORV_OTHER_LEVEL_DIR);
    const QString why = QStringLiteral("does not speak level %1").arg(kOrvGifFramesLevel);
#else
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString folderPath = folder.path();
    const QString why = QStringLiteral("is missing");
#endif
    OrvModuleFile::setFolder(folderPath);
    const QString path = OrvModuleFile::path(QLatin1String(OrvGifFrames::kModuleFileName));
    QCOMPARE(path, QDir(folderPath).filePath(QStringLiteral("liborvgifframes.so")));
    const QByteArray gif = WidgetTest::gifBytes(4, 4, {{0, 0, 4, 4, 1}, {0, 0, 4, 4, 2}});

    const QtMessageHandler before = qInstallMessageHandler(record);
    // First from a worker thread, as the icon builder resizes; then again
    // from this one.
    QFuture<OrvGifFrames::Result> worker =
        QtConcurrent::run([gif] { return OrvGifFrames::resizeFrames(gif, QSize(2, 2), "GIF"); });
    worker.waitForFinished();
    const QList<OrvGifFrames::Result> results{worker.result(), OrvGifFrames::resizeFrames(gif, QSize(3, 3), "GIF")};
    // Input that cannot be converted says so before any module is looked for.
    const OrvGifFrames::Result empty = OrvGifFrames::resizeFrames(QByteArray(), QSize(3, 3), "GIF");
    qInstallMessageHandler(before);

    for (const OrvGifFrames::Result& result : results) {
        QVERIFY(!result.ok());
        QVERIFY2(result.error.contains(path) && result.error.contains(why),
                 qPrintable(result.error));
        QVERIFY2(result.error.startsWith(QLatin1String("animations cannot be resized")), qPrintable(result.error));
        QVERIFY(result.data.isEmpty());
        QCOMPARE(result.frameCount, 0);
    }
    QCOMPARE(empty.error, QStringLiteral("no input"));
    QCOMPARE(g_lines.size(), 1);
    QVERIFY2(g_lines.first().contains(QLatin1String("[OrvGifFrames] animations cannot be resized"))
                 && g_lines.first().contains(path) && g_lines.first().contains(why),
             qPrintable(g_lines.first()));
    const QStringList mapped = magickMapped();
    QVERIFY2(mapped.isEmpty(), qPrintable(mapped.join(QLatin1Char(' '))));
}

QTEST_GUILESS_MAIN(TestGifModule)
#include "tst_gif_module.moc"
