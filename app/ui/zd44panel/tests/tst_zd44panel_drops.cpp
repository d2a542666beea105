// Files and applications dragged onto the ZD44 panel editor from other
// programs (drag events sent to the real editor), and the import of a widget
// package file from the drawer's button, in a home of the test's own.

#include "Zd44EditorFixture.h"

#include "records/AppEventIds.h"

#include "FileDialogAnswer.h"
#include "OrvClock.h"
#include "OrvPaths.h"
#include "TestHome.h"
#include "ZipPy.h"
#include "widgets/OrvDragDropStatic.h"
#include "StoreWrites.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtGui/QDragEnterEvent>
#include <QtWidgets/QPushButton>

using namespace Zd44EditorTest;

namespace {

QMimeData* uriList(const QStringList& paths)
{
    auto* mime = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    mime->setUrls(urls);
    return mime;
}

bool makeFile(const QString& path, const QByteArray& content = "x")
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

struct DropEditor : Editor
{
    DropEditor() { view.resize(1080, 895); }

    bool enter(QMimeData* data, QPoint at = centreOf(2, 1))
    {
        mime.reset(data);
        pointAt(at);
        QDragEnterEvent event(at, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(&view, &event);
        return event.isAccepted();
    }
    void moveTo(QPoint at)
    {
        pointAt(at);
        QDragMoveEvent event(at, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(&view, &event);
    }
    void drop(QPoint at)
    {
        QDropEvent event(at, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(&view, &event);
    }
    void leave()
    {
        QDragLeaveEvent event;
        QCoreApplication::sendEvent(&view, &event);
    }
    // The whole drag of `paths` onto cell (2, 1); the 400 it raised, if any.
    QVariantList dropOnCell(const QStringList& paths)
    {
        QSignalSpy spy(&view, &WidgetZd44Panel::eventDidDispatch);
        if (enter(uriList(paths))) {
            moveTo(centreOf(2, 1));
            drop(centreOf(2, 1));
        }
        return raised(spy, AppEvent::PLUGIN_TASK_CREATE_PLUGIN).value(0).toList();
    }

    std::unique_ptr<QMimeData> mime;
};

QStringList pictureFolderFiles()
{
    return StoreWrites::entries(OrvDragDropStatic::pictureFolder(), {}, QDir::Files | QDir::Hidden);
}

} // namespace

class TestZd44PanelDrops : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(useTemporaryHome(m_home));
        OrvClock::setScale(0.2);
    }
    void init() { QVERIFY(m_files.isValid()); }

    // --- Drops ------------------------------------------------------------------

    void bundleBecomesAnOpenAppAction()
    {
        const QString bundle = m_files.filePath(QStringLiteral("Foo.app"));
        QVERIFY(QDir().mkpath(bundle + QStringLiteral("/Contents")));
        DropEditor e;
        const QVariantList create = e.dropOnCell({bundle + QLatin1Char('/')});
        QCOMPARE(create.size(), 100);
        QCOMPARE(create.at(1).toString(), QStringLiteral("com.orvane.system.openapp"));
        QCOMPARE(create.at(2).toString(), QStringLiteral("Foo"));
        QCOMPARE(create.at(6).toInt(), 2);
        QCOMPARE(create.at(7).toInt(), 1);
        QCOMPARE(create.at(44).toInt(), 1);
        QCOMPARE(create.at(45).toString(), QStringLiteral("Foo"));
        QCOMPARE(create.at(47).toString(), QFileInfo(bundle).canonicalFilePath());
        // The key image was built from the icon, outside the picture folder,
        // and the intermediate picture is gone.
        const QString icon = create.at(46).toString();
        QVERIFY(StoreWrites::fileExists(icon));
        QVERIFY(!icon.startsWith(OrvDragDropStatic::pictureFolder()));
        QCOMPARE(pictureFolderFiles(), QStringList());
        QVERIFY(QDir(bundle).entryList(QDir::Files).isEmpty());
        // The drag has ended: a new one is taken.
        QVERIFY(e.enter(uriList({bundle})));
        e.leave();
        QFile::remove(icon);
    }

    void refusedDrags_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("two files") << QStringLiteral("two");
        QTest::newRow("no uri list") << QStringLiteral("text");
        QTest::newRow("link to nothing") << QStringLiteral("dangling");
        QTest::newRow("plain folder") << QStringLiteral("folder");
        QTest::newRow("not a local file") << QStringLiteral("remote");
        QTest::newRow("missing file") << QStringLiteral("missing");
    }

    void refusedDrags()
    {
        QFETCH(QString, kind);
        const QString a = m_files.filePath(QStringLiteral("a.txt"));
        const QString b = m_files.filePath(QStringLiteral("b.txt"));
        QVERIFY(makeFile(a) && makeFile(b));
        QMimeData* data = nullptr;
        if (kind == QLatin1String("two")) {
            data = uriList({a, b});
        } else if (kind == QLatin1String("text")) {
            data = new QMimeData;
            data->setText(a);
        } else if (kind == QLatin1String("dangling")) {
            const QString link = m_files.filePath(QStringLiteral("dangling"));
            QFile::remove(link);
            QVERIFY(QFile::link(m_files.filePath(QStringLiteral("gone.txt")), link));
            data = uriList({link});
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(m_files.filePath(QStringLiteral("Plain"))));
            data = uriList({m_files.filePath(QStringLiteral("Plain"))});
        } else if (kind == QLatin1String("remote")) {
            data = new QMimeData;
            data->setUrls({QUrl(QStringLiteral("https://example.com/a.app"))});
        } else {
            data = uriList({m_files.filePath(QStringLiteral("none.txt"))});
        }
        DropEditor e;
        QSignalSpy spy(&e.view, &WidgetZd44Panel::eventDidDispatch);
        QVERIFY(!e.enter(data));
        QVERIFY(!e.view.findChild<QLabel*>(QStringLiteral("com.orvane.system.openapp")));
        e.drop(centreOf(2, 1));
        QVERIFY(spy.isEmpty());
        // A following drag of one file is taken.
        const QVariantList create = e.dropOnCell({a});
        QCOMPARE(create.value(45).toString(), QStringLiteral("a"));
        QFile::remove(create.value(46).toString());
    }

    void documentGetsItsCanonicalPath()
    {
        const QString real = m_files.filePath(QStringLiteral("docs"));
        QVERIFY(QDir().mkpath(real));
        QVERIFY(makeFile(real + QStringLiteral("/Notes.txt")));
        const QString link = m_files.filePath(QStringLiteral("docs-link"));
        QFile::remove(link);
        QVERIFY(QFile::link(real, link));
        DropEditor e;
        QVERIFY(e.enter(uriList({link + QStringLiteral("/Notes.txt")})));
        // A second enter while the drag is handled is ignored.
        QMimeData other;
        QDragEnterEvent again(centreOf(2, 1), Qt::CopyAction, &other, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&e.view, &again);
        QVERIFY(!again.isAccepted());
        QSignalSpy spy(&e.view, &WidgetZd44Panel::eventDidDispatch);
        e.moveTo(centreOf(2, 1));
        e.drop(centreOf(2, 1));
        const QVariantList create = raised(spy, AppEvent::PLUGIN_TASK_CREATE_PLUGIN).value(0).toList();
        QCOMPARE(create.value(45).toString(), QStringLiteral("Notes"));
        QCOMPARE(create.value(47).toString(), QFileInfo(real + QStringLiteral("/Notes.txt")).canonicalFilePath());
        QFile::remove(create.value(46).toString());
    }

    void leavingThePageDropsThePicture()
    {
        const QString a = m_files.filePath(QStringLiteral("a.txt"));
        QVERIFY(makeFile(a));
        DropEditor e;
        QSignalSpy spy(&e.view, &WidgetZd44Panel::eventDidDispatch);
        QVERIFY(e.enter(uriList({a})));
        QVERIFY(e.view.findChild<QLabel*>(QStringLiteral("com.orvane.system.openapp")));
        e.moveTo(QPoint(-20, 300));
        settle();
        QVERIFY(!e.view.findChild<QLabel*>(QStringLiteral("com.orvane.system.openapp")));
        e.moveTo(centreOf(2, 1));
        e.drop(centreOf(2, 1));
        QVERIFY(raised(spy, AppEvent::PLUGIN_TASK_CREATE_PLUGIN).isEmpty());
        // The drag is over: the next one is taken.
        QVERIFY(e.enter(uriList({a})));
        e.leave();
        settle();
        QVERIFY(!e.view.findChild<QLabel*>(QStringLiteral("com.orvane.system.openapp")));
    }

    // --- Package import ---------------------------------------------------------

    void importRaisesTheUnpackedFolder()
    {
        const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        QVERIFY(QDir().mkpath(downloads));
        QVERIFY(makeFile(downloads + QStringLiteral("/Pad.zip"), "the user's own archive"));
        const QString chosen = m_files.filePath(QStringLiteral("Pad.corvalenApp"));
        QVERIFY(ZipPy::make(chosen, {{QStringLiteral("WidgetConfig.json"), "{}"}, {QStringLiteral("a/b.txt"), "B"}}));
        const QByteArray original = readAll(chosen);

        DropEditor e;
        QSignalSpy spy(&e.view, &WidgetZd44Panel::eventDidDispatch);
        TestSupport::answerFileDialog(chosen);
        e.view.findChild<QPushButton*>(QStringLiteral("btnImportPlugins"))->click();
        QCOMPARE(e.view.cursor().shape(), Qt::WaitCursor);
        QVERIFY(spy.isEmpty());
        QTRY_COMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(1).toInt(), int(AppEvent::EVENT_IMPORT_PACKAGE_AFTER_UNZIPPED));
        const QVariantList list = spy.at(0).at(2).value<QVariant>().toList();
        QCOMPARE(list.size(), 100);
        QCOMPARE(list.at(37).toString(), QStringLiteral("Pad"));
        const QString folder = list.at(39).toString();
        QVERIFY(folder.startsWith(OrvPaths::path(OrvPaths::Temp) + QLatin1Char('/')));
        QCOMPARE(readAll(folder + QStringLiteral("/a/b.txt")), QByteArray("B"));
        QCOMPARE(e.view.cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(readAll(chosen), original);
        QCOMPARE(readAll(downloads + QStringLiteral("/Pad.zip")), QByteArray("the user's own archive"));
        QCOMPARE(QDir(downloads).entryList(QDir::Files), QStringList{"Pad.zip"});
        // Only the unpack folder is left of the import.
        QCOMPARE(QDir(OrvPaths::path(OrvPaths::Temp)).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList{QFileInfo(folder).fileName()});
        QDir(folder).removeRecursively();
    }

    void importOfAClimbingArchiveStillEnds()
    {
        const QString chosen = m_files.filePath(QStringLiteral("Evil.corvalenApp"));
        QVERIFY(ZipPy::make(chosen, {{QStringLiteral("ok.txt"), "x"}, {QStringLiteral("../../escaped.txt"), "bad"}}));
        DropEditor e;
        QSignalSpy spy(&e.view, &WidgetZd44Panel::eventDidDispatch);
        TestSupport::answerFileDialog(chosen);
        e.view.findChild<QPushButton*>(QStringLiteral("btnImportPlugins"))->click();
        QTRY_COMPARE(spy.size(), 1);
        const QString folder = spy.at(0).at(2).value<QVariant>().toList().at(39).toString();
        QVERIFY(!QFile::exists(folder + QStringLiteral("/ok.txt")));
        QVERIFY(!QFile::exists(QDir::tempPath() + QStringLiteral("/escaped.txt")));
        QVERIFY(!QFile::exists(OrvPaths::path(OrvPaths::Temp) + QStringLiteral("/../escaped.txt")));
        QVERIFY(StoreWrites::fileExists(chosen));

        // A cancelled dialog raises nothing.
        spy.clear();
        TestSupport::answerFileDialog(QString());
        e.view.findChild<QPushButton*>(QStringLiteral("btnImportPlugins"))->click();
        QTest::qWait(50);
        QVERIFY(spy.isEmpty());
        QCOMPARE(e.view.cursor().shape(), Qt::ArrowCursor);
    }

private:
    QTemporaryDir m_home;
    QTemporaryDir m_files;
};

QTEST_MAIN(TestZd44PanelDrops)
#include "tst_zd44panel_drops.moc"
