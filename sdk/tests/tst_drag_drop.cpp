// The icon of a file or application dragged in from another program: the
// size rule over the sizes an icon offers, and the generic file and folder
// pictures where the desktop offers none; the intermediate pictures saved in
// the application's "Picture" folder, named after the item, and deleted only
// there.

#include "widgets/OrvDragDropStatic.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QFileSystemModel>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtTest/QTest>

// Runs OrvDragDropStatic against real files and icons: choosing a pixmap, naming and saving it,
// and removing it again. initTestCase, which Qt Test calls first, points the picture folder into
// m_home, and the saving cases depend on that. Those cases also remove what they saved, because
// the numbering of names and the final empty listing in picturesAreNamedAfterTheItem count on a
// folder without leftovers.
class TestDragDrop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The application's folders go under a home of the test's own.
        QVERIFY(m_home.isValid());
        // Has to happen before the first folder is looked up, since the paths are derived from
        // HOME.
        qputenv("HOME", QFile::encodeName(m_home.path()));
        // By the XDG rules a set XDG_DATA_HOME wins over HOME and would lead outside the test's
        // home.
        qunsetenv("XDG_DATA_HOME");
        QStandardPaths::setTestModeEnabled(true);
        // A failure here makes Qt Test skip the other cases, so none of them writes into the real
        // user's folders.
        QVERIFY(OrvDragDropStatic::pictureFolder().startsWith(m_home.path()));
    }

    void picturesAreNamedAfterTheItem()
    {
        QTemporaryDir items;
        // Two items with the same base name, one a folder and one a file, so that their pictures
        // compete for "Pad.jpg".
        const QString a = items.filePath(QStringLiteral("one/Pad.app"));
        const QString b = items.filePath(QStringLiteral("two/Pad.txt"));
        QVERIFY(QDir().mkpath(a) && QDir().mkpath(items.filePath(QStringLiteral("two"))));
        QFile f(b);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        const QString folder = OrvDragDropStatic::pictureFolder();
        // The list is evaluated left to right: the bundle takes Pad.jpg, the text file finds it
        // taken and gets Pad1.jpg, and the same bundle again gets Pad2.jpg. A name in use is
        // neither shared nor overwritten, even for the same item.
        const QStringList saved = {OrvDragDropStatic::saveFilenameIcon(a + QLatin1Char('/')),
                                   OrvDragDropStatic::saveFilenameIcon(b), OrvDragDropStatic::saveFilenameIcon(a)};
        QCOMPARE(saved, (QStringList{folder + QStringLiteral("/Pad.jpg"), folder + QStringLiteral("/Pad1.jpg"),
                                     folder + QStringLiteral("/Pad2.jpg")}));
        for (const QString& path : saved)
            QVERIFY(!QImage(path).isNull());
        // Nothing beside the items.
        QCOMPARE(QDir(a).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(QDir(items.filePath(QStringLiteral("two"))).entryList(QDir::Files), QStringList{"Pad.txt"});

        // Removal: only files of the picture folder.
        const QString elsewhere = items.filePath(QStringLiteral("Pad1.jpg"));
        // The copy has the same file name as a saved picture, so only its folder can protect it
        // from removal.
        QVERIFY(QFile::copy(saved.at(1), elsewhere));
        OrvDragDropStatic::removePictureFile(elsewhere);
        OrvDragDropStatic::removePictureFile(QString());
        // This path resolves to the saved Pad1.jpg but goes through "..", and it must be refused:
        // the file is still expected below.
        OrvDragDropStatic::removePictureFile(folder + QStringLiteral("/../Picture/Pad1.jpg"));
        QVERIFY(QFile::exists(elsewhere));
        QVERIFY(QFile::exists(saved.at(1)));
        for (const QString& path : saved)
            OrvDragDropStatic::removePictureFile(path);
        // Hidden files are listed too, so a leftover whose name starts with a dot would show.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void sizeRule_data()
    {
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<int>("picked");
        // The rule takes the smallest width above 150: of 512, 256 and 160 that is 160. If none is
        // above 150, the widest offered is taken.
        QTest::newRow("smallest wider than 150") << QList<int>{512, 32, 256, 160, 128} << 160;
        QTest::newRow("none wider: the widest") << QList<int>{16, 128, 64} << 128;
        QTest::newRow("exactly 150 is not wider") << QList<int>{150, 48} << 150;
        QTest::newRow("one size") << QList<int>{300} << 300;
        // 128 is too narrow, so the next size up wins although it is much larger.
        QTest::newRow("application sizes") << QList<int>{16, 32, 128, 256, 512} << 256;
        QTest::newRow("only 512") << QList<int>{512} << 512;
    }

    // Among sizes of one width the first offered wins.
    void equalWidthsTakeTheFirst()
    {
        QIcon icon;
        // The width is the same for all three, so the rule cannot choose by size and the order
        // decides.
        for (int h : {90, 40, 60}) {
            QPixmap p(200, h);
            p.fill(Qt::red);
            icon.addPixmap(p);
        }
        QPixmap out;
        QVERIFY(OrvDragDropStatic::pickIconPixmap(icon, out));
        // The expected size is read from the icon, because the order in which it lists its sizes
        // is the icon's own.
        QCOMPARE(out.size(), icon.availableSizes().first());
    }

    // A bundle path with a trailing "/" still gets a name, and every saved
    // path is a ".jpg" of the picture folder.
    void namesOfBundlePaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("bundle") << "/Applications/Foo.app" << "Foo";
        QTest::newRow("bundle with a slash") << "/Applications/Foo.app/" << "Foo";
        QTest::newRow("folder with a slash") << "/data/Bar/" << "Bar";
        // Just the last suffix is dropped, so "notes.tar.gz" keeps its ".tar".
        QTest::newRow("file") << "/data/notes.tar.gz" << "notes.tar";
    }

    void namesOfBundlePaths()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(OrvDragDropStatic::itemName(path), name);
        const QString saved = OrvDragDropStatic::saveFilenameIcon(path);
        QVERIFY(saved.endsWith(QLatin1String(".jpg")));
        QCOMPARE(QFileInfo(saved).path(), OrvDragDropStatic::pictureFolder());
        // Clears the folder again, so no row affects the number another one gets.
        OrvDragDropStatic::removePictureFile(saved);
    }

    void sizeRule()
    {
        QFETCH(QList<int>, widths);
        QFETCH(int, picked);
        QIcon icon;
        for (int w : widths) {
            QPixmap p(w, w / 2);
            p.fill(Qt::blue);
            icon.addPixmap(p);
        }
        QPixmap out;
        QVERIFY(OrvDragDropStatic::pickIconPixmap(icon, out));
        QCOMPARE(out.width(), picked);
    }

    void iconWithoutSizeLeavesOutUnchanged()
    {
        // An unusual size, so that any replacement of the pixmap is noticed.
        QPixmap out(7, 7);
        QVERIFY(!OrvDragDropStatic::pickIconPixmap(QIcon(), out));
        QCOMPARE(out.size(), QSize(7, 7));
        QFileSystemModel* none = nullptr;
        // Without a model the call returns with the pixmap as it was.
        OrvDragDropStatic::getShortcutPixmap(QStringLiteral("/tmp"), out, none);
        QCOMPARE(out.size(), QSize(7, 7));
    }

    void fileAndFolderGetAPicture()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("notes.txt"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        const QString folder = dir.filePath(QStringLiteral("Foo.app"));
        QVERIFY(QDir().mkpath(folder));

        QFileSystemModel model;
        for (const QString& path : {file, folder}) {
            // A fresh null pixmap for each path, so a result cannot be left over from the one
            // before.
            QPixmap out;
            OrvDragDropStatic::getShortcutPixmap(path, out, &model);
            QVERIFY2(!out.isNull(), qPrintable(path));
            // The call sets the model's root to the folder that holds the item, which is the same
            // for both.
            QCOMPARE(model.rootPath(), dir.path());
        }
        // The generic pictures themselves: one size each, wide enough.
        for (bool isFolder : {false, true}) {
            const QIcon generic = OrvDragDropStatic::genericIcon(isFolder);
            // The single width of 256 is above 150, so the size rule accepts it.
            QCOMPARE(generic.availableSizes(), QList<QSize>{QSize(256, 256)});
        }
        // QImage compares pixels, so this fails if files and folders were given the same picture.
        QVERIFY(OrvDragDropStatic::genericIcon(true).pixmap(256).toImage()
                != OrvDragDropStatic::genericIcon(false).pixmap(256).toImage());
    }

private:
    // Lives as long as the test object, so the folder exists through all cases and is deleted at
    // the end.
    QTemporaryDir m_home;
};

QTEST_MAIN(TestDragDrop)
#include "tst_drag_drop.moc"
