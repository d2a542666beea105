// The icon of a file or application dragged in from another program: the
// size rule over the sizes an icon offers, and the generic file and folder
// pictures where the desktop offers none.

#include "widgets/OrvDragDropStatic.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QFileSystemModel>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtTest/QTest>

class TestDragDrop : public QObject
{
    Q_OBJECT

private slots:
    void sizeRule_data()
    {
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<int>("picked");
        QTest::newRow("smallest wider than 150") << QList<int>{512, 32, 256, 160, 128} << 160;
        QTest::newRow("none wider: the widest") << QList<int>{16, 128, 64} << 128;
        QTest::newRow("exactly 150 is not wider") << QList<int>{150, 48} << 150;
        QTest::newRow("one size") << QList<int>{300} << 300;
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
        QPixmap out(7, 7);
        QVERIFY(!OrvDragDropStatic::pickIconPixmap(QIcon(), out));
        QCOMPARE(out.size(), QSize(7, 7));
        QFileSystemModel* none = nullptr;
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
            QPixmap out;
            OrvDragDropStatic::getShortcutPixmap(path, out, &model);
            QVERIFY2(!out.isNull(), qPrintable(path));
            QCOMPARE(model.rootPath(), dir.path());
        }
        // The generic pictures themselves: one size each, wide enough.
        for (bool isFolder : {false, true}) {
            const QIcon generic = OrvDragDropStatic::genericIcon(isFolder);
            QCOMPARE(generic.availableSizes(), QList<QSize>{QSize(256, 256)});
        }
        QVERIFY(OrvDragDropStatic::genericIcon(true).pixmap(256).toImage()
                != OrvDragDropStatic::genericIcon(false).pixmap(256).toImage());
    }
};

QTEST_MAIN(TestDragDrop)
#include "tst_drag_drop.moc"
