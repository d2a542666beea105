// Every face of every delivered plug-in library looks the same after the
// program names it after its action: the program renames a placed face to
// its action id and puts it on the panel, so a face whose style sheet found
// its labels through the form's object name lost those rules there. Each
// category in each of its layouts is made through the library as the
// program makes it, drawn under its form's name and again renamed and put on
// another parent, and the two pictures compared.

#include "plugins/builtin/BuiltInRuntimeLoader.h"

#include "KXPlugin.h"

#include <QtCore/QStandardPaths>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <memory>

namespace {

QImage drawn(QWidget* face)
{
    QImage image(face->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    face->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

class TestPluginsFacesRenamed : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void faceLooksTheSameUnderItsActionsName_data();
    void faceLooksTheSameUnderItsActionsName();
};

void TestPluginsFacesRenamed::faceLooksTheSameUnderItsActionsName_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("package");
    QTest::newRow("system") << "SystemActions" << "com.orvane.system";
    QTest::newRow("twitch") << "BridgeTwitch" << "com.orvane.twitch";
    QTest::newRow("youtube") << "BridgeYouTube" << "com.orvane.youtube";
    QTest::newRow("spotify") << "BridgeSpotify" << "com.orvane.spotify";
    QTest::newRow("streamlabs") << "BridgeStreamlabs" << "com.orvane.slobs";
    QTest::newRow("optivo") << "Optivo" << "com.orvane.optivo";
}

void TestPluginsFacesRenamed::faceLooksTheSameUnderItsActionsName()
{
    QFETCH(QString, source);
    QFETCH(QString, package);
    BuiltInRuntimeLoader loader(source, package);
    QVERIFY(loader.load(QStringLiteral("en_US"), QStringLiteral(ORV_FRAMEWORKS_DIR)));
    loader.setup(0, QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation), 0);
    const BuiltInSystemPrivate::PackageInfo info = loader.getPackageInfo();
    QVERIFY(!info.subnode.isEmpty());
    int faces = 0;
    QStringList changed;
    for (const BuiltInSystemPrivate::WidgetInfo& kind : info.subnode) {
        const int layouts = std::max(1, int(kind.layouts.size()));
        for (int layout = 0; layout < layouts; ++layout) {
            std::unique_ptr<KXPlugin> action(loader.makeWidget(kind.category, layout));
            QWidget* face = action ? action->pluginWidget() : nullptr;
            if (!face)
                continue;
            ++faces;
            QWidget first;
            face->setParent(&first);
            const QImage before = drawn(face);
            face->setParent(nullptr);
            face->setObjectName(QStringLiteral("run-renamed-%1-%2").arg(kind.category).arg(layout));
            QWidget second;
            face->setParent(&second);
            const QImage after = drawn(face);
            face->setParent(nullptr);
            if (before != after)
                changed << QStringLiteral("%1 layout %2").arg(kind.category).arg(layout);
        }
    }
    QVERIFY(faces > 0);
    QVERIFY2(changed.isEmpty(), qPrintable(changed.join(QStringLiteral(", "))));
    loader.unload();
}

QTEST_MAIN(TestPluginsFacesRenamed)
#include "tst_plugins_faces_renamed.moc"
