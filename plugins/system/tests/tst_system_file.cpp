// The open-application action: the "FilePath" readers of the three forms,
// the file field, the browse dialog with the key image built from the
// chosen item's icon, the panel's removal of store pictures, and the
// trigger through the desktop's opener: an application's desktop entry in
// the applications folder starts its program, a path that is gone opens
// nothing.

#include "SystemActionTestSupport.h"

#include "FileDialogAnswer.h"
#include "KxVantorProxy.h"
#include "OrvClock.h"
#include "file/PluginOpenFile.h"
#include "file/WidgetPluginOpenFile.h"
#include "widgets/OrvDragDropStatic.h"

#include <QtCore/QDir>
#include <QtCore/QJsonDocument>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWebSockets/QWebSocket>
#include <QtWebSockets/QWebSocketServer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

using namespace SystemTest;

namespace {

const QString kCategory = QStringLiteral("com.orvane.system.openapp");

std::unique_ptr<PluginOpenFile> fileAction(const QJsonObject& settings = QJsonObject(), bool actionMode = false)
{
    std::unique_ptr<PluginOpenFile> action(static_cast<PluginOpenFile*>(make(kCategory, actionMode).release()));
    if (action)
        action->init(QStringLiteral("file-id"), settings);
    return action;
}

QLineEdit* fileField(PluginOpenFile* a)
{
    return a->propertyWidget()->findChild<QLineEdit*>(QStringLiteral("txtEditPluginFilePath"));
}

bool writeText(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

} // namespace

class TestSystemFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void payloadForms_data();
    void payloadForms();
    void fileFieldReportsTypedChangesOnly();
    void browseBuildsTheKeyImage();
    void cancelledBrowseChangesNothing();
    void panelRemovesOnlyStorePictures();
    void actionModeHidesTheImageButtons();
    void unreadableImageKeepsItsPath();
    void triggerStartsTheApplicationEntry();

private:
    QTemporaryDir m_home;
};

void TestSystemFile::initTestCase()
{
    OrvClock::setScale(0.2);
    QVERIFY(m_home.isValid());
    qputenv("HOME", QFile::encodeName(m_home.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(m_home.filePath(QStringLiteral("sysdata"))));
    KxVantorProxy::getInstance()->setConfigDir(m_home.filePath(QStringLiteral("config/Orvane Vantor")));
    QVERIFY(QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)));
}

void TestSystemFile::payloadForms_data()
{
    QTest::addColumn<QJsonObject>("settings");
    QTest::addColumn<QJsonArray>("titles");
    QTest::addColumn<QJsonArray>("icons");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("actionTitle");
    const QString app = QStringLiteral(":/SystemActions/images/mainpage_btn_app.png");
    QTest::newRow("legacy") << QJsonObject{{"payload", QJsonObject{{"Title", "T"}, {"ImagePath", "i.png"}, {"FilePath", "/x"}}}}
                            << QJsonArray{"T"} << QJsonArray{"i.png"} << "/x" << "";
    QTest::newRow("v1 without FilePath") << QJsonObject{{"payload", QJsonObject{{"version", 1}, {"titlelist", QJsonArray{"One"}}}}}
                                         << QJsonArray{"One"} << QJsonArray() << "" << "One";
    QTest::newRow("v1 two titles") << QJsonObject{{"payload", QJsonObject{{"version", 1}, {"titlelist", QJsonArray{"A", "B"}}, {"FilePath", "/y"}}}}
                                   << QJsonArray{"A"} << QJsonArray() << "/y" << "A";
    QTest::newRow("v1 empty titles") << QJsonObject{{"payload", QJsonObject{{"version", 1}, {"titlelist", QJsonArray()}, {"actionTitle", "Kept"}}}}
                                     << QJsonArray() << QJsonArray() << "" << "Kept";
    QTest::newRow("preset") << QJsonObject{{"preset", QJsonObject{{"FilePath", "/z"}}}}
                            << QJsonArray{"App/File"} << QJsonArray{app} << "/z" << "App/File";
}

void TestSystemFile::payloadForms()
{
    QFETCH(QJsonObject, settings);
    QFETCH(QJsonArray, titles);
    QFETCH(QJsonArray, icons);
    QFETCH(QString, path);
    QFETCH(QString, actionTitle);
    auto action = fileAction(settings);
    const QJsonObject payload = action->fileRecord().toJson();
    QCOMPARE(payload.value("titlelist").toArray(), titles);
    QCOMPARE(payload.value("iconlist").toArray(), icons);
    QCOMPARE(payload.value("FilePath").toString(), path);
    QCOMPARE(action->actionTitle(), actionTitle);
    QCOMPARE(action->currentFilePath(), path);
    QCOMPARE(fileField(action.get())->text(), path);
    QCOMPARE(action->fileRecord().displayView, KxDisplayViewAttribute());
}

void TestSystemFile::fileFieldReportsTypedChangesOnly()
{
    auto probe = make(kCategory);
    Reports reports(probe.get());
    QVERIFY(probe->init(QStringLiteral("file-id"), QJsonObject{{"payload", QJsonObject{{"version", 1}, {"FilePath", "/a"}}}}));
    QCOMPARE(reports.count(), 0);
    auto* action = static_cast<PluginOpenFile*>(probe.get());
    QTest::keyClicks(fileField(action), QStringLiteral("bc"));
    QCOMPARE(reports.count(), 2);
    QCOMPARE(reports.last().value("FilePath").toString(), QStringLiteral("/abc"));
    QCOMPARE(action->currentFilePath(), QStringLiteral("/abc"));
}

void TestSystemFile::browseBuildsTheKeyImage()
{
    // The application's command server, for the key-image colour request.
    QWebSocketServer server(QStringLiteral("test"), QWebSocketServer::NonSecureMode);
    QVERIFY(server.listen(QHostAddress::LocalHost));
    KxVantorProxy::getInstance()->setPort(server.serverPort());
    QStringList frames;
    std::unique_ptr<QWebSocket> client;
    connect(&server, &QWebSocketServer::newConnection, this, [&] {
        client.reset(server.nextPendingConnection());
        connect(client.get(), &QWebSocket::textMessageReceived, this, [&](const QString& t) { frames.append(t); });
    });

    const QString item = m_home.filePath(QStringLiteral("items/Notes.txt"));
    QVERIFY(writeText(item, "notes\n"));
    auto probe = make(kCategory);
    QVERIFY(probe->init(QStringLiteral("browse-id"), QJsonObject()));
    auto* action = static_cast<PluginOpenFile*>(probe.get());
    QTRY_VERIFY(client);
    Reports reports(action);
    QString startFolder;
    TestSupport::answerFileDialog(item, &startFolder);
    action->panel()->selectFile();
    // Nothing in the field yet: the dialog opened in the desktop folder.
    QCOMPARE(startFolder, QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    QCOMPARE(fileField(action)->text(), item);
    QCOMPARE(reports.count(), 2);
    QCOMPARE(reports.payload(0).value("FilePath").toString(), item);
    const QString built = reports.last().value("iconlist").toArray().first().toString();
    QVERIFY2(QFileInfo::exists(built), qPrintable(built));
    QVERIFY(!QImage(built).isNull());
    QCOMPARE(action->panel()->currentImagePath(), built);
    auto* preview = action->propertyWidget()->findChild<QLabel*>(QStringLiteral("imgPluginImage"));
    QVERIFY(!preview->pixmap().isNull());
    // The intermediate picture is gone again.
    QCOMPARE(QDir(OrvDragDropStatic::pictureFolder()).entryList(QDir::Files), QStringList());
    // The colour of the new picture is asked for after the second report.
    QVERIFY(frames.isEmpty());
    QTRY_COMPARE(frames.size(), 1);
    QCOMPARE(QJsonDocument::fromJson(frames.first().toUtf8()).object().value("sender").toString(),
             QStringLiteral("browse-id"));

    // A second browse starts in the folder of the shown path.
    TestSupport::answerFileDialog(QString(), &startFolder);
    action->panel()->selectFile();
    QCOMPARE(startFolder, QFileInfo(item).absolutePath());
    KxVantorProxy::getInstance()->setPort(0);
}

void TestSystemFile::cancelledBrowseChangesNothing()
{
    auto action = fileAction(QJsonObject{{"payload", QJsonObject{{"version", 1}, {"FilePath", "/kept"}}}});
    Reports reports(action.get());
    TestSupport::answerFileDialog(QString());
    action->panel()->selectFile();
    QCOMPARE(reports.count(), 0);
    QCOMPARE(action->currentFilePath(), QStringLiteral("/kept"));
}

void TestSystemFile::panelRemovesOnlyStorePictures()
{
    const QString item = m_home.filePath(QStringLiteral("items/Pad.txt"));
    QVERIFY(writeText(item, "x"));
    const QString picture = OrvDragDropStatic::saveFilenameIcon(item);
    QVERIFY(QFileInfo::exists(picture));
    const QString elsewhere = m_home.filePath(QStringLiteral("items/") + QFileInfo(picture).fileName());
    QVERIFY(QFile::copy(picture, elsewhere));
    auto action = fileAction();
    WidgetPluginOpenFile* panel = action->panel();
    panel->removePictureFile(elsewhere);
    // An empty path means the current image, here the default one.
    panel->removePictureFile(QString());
    QVERIFY(QFile::exists(elsewhere));
    QVERIFY(QFile::exists(picture));
    panel->setPluginIconPath(picture);
    panel->removePictureFile(QString());
    QVERIFY(!QFile::exists(picture));
}

void TestSystemFile::actionModeHidesTheImageButtons()
{
    auto action = fileAction(QJsonObject(), true);
    QWidget* panel = action->propertyWidget();
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel));
    QVERIFY(titleEdit(panel)->isReadOnly());
    QVERIFY(!panel->findChild<QPushButton*>(QStringLiteral("btnPluginImageEdit"))->isVisible());
    QVERIFY(!panel->findChild<QPushButton*>(QStringLiteral("btnTextEdit"))->isVisible());
    QVERIFY(!fileField(action.get())->isReadOnly());
}

// A stored picture that cannot be read shows nothing, and its path stays.
void TestSystemFile::unreadableImageKeepsItsPath()
{
    const QString broken = m_home.filePath(QStringLiteral("broken.png"));
    QVERIFY(writeText(broken, "\x89PNG not really"));
    for (const QString& path : {broken, m_home.filePath(QStringLiteral("missing.gif"))}) {
        auto action = fileAction(QJsonObject{{"payload", QJsonObject{{"version", 1}, {"iconlist", QJsonArray{path}}}}});
        auto* preview = action->propertyWidget()->findChild<QLabel*>(QStringLiteral("imgPluginImage"));
        QVERIFY(preview->pixmap().isNull() || preview->pixmap().toImage().pixelColor(37, 27).alpha() == 0);
        QVERIFY(!preview->movie());
        QCOMPARE(action->panel()->currentImagePath(), path);
        QCOMPARE(action->fileRecord().toJson().value("iconlist").toArray(), QJsonArray{path});
    }
}

void TestSystemFile::triggerStartsTheApplicationEntry()
{
    const QString record = m_home.filePath(QStringLiteral("started.txt"));
    const QString recorder = m_home.filePath(QStringLiteral("bin/orv-app"));
    QVERIFY(writeText(recorder, "#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"" + QFile::encodeName(record) + "\"\n"));
    QVERIFY(QFile(recorder).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString entry = m_home.filePath(QStringLiteral("data/applications/orv-app.desktop"));
    QVERIFY(writeText(entry, "[Desktop Entry]\nType=Application\nName=App\nExec=\"" + QFile::encodeName(recorder)
                                 + "\" --started %U\n"));
    auto action = fileAction(QJsonObject{{"payload", QJsonObject{{"version", 1}, {"FilePath", entry}}}});
    QJsonObject out;
    action->eventReceived(actionEvent(QStringLiteral("orv.kx.plugin.event.app.triggered")), out);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
    QFile got(record);
    QVERIFY(got.open(QIODevice::ReadOnly));
    QCOMPARE(got.readAll(), QByteArray("--started\n"));
    QCOMPARE(out, QJsonObject());

    // A path that is gone opens nothing.
    auto gone = fileAction(QJsonObject{{"payload", QJsonObject{{"version", 1}, {"FilePath", m_home.filePath("nothing.desktop")}}}});
    gone->onAppTriggeredEvent(QJsonObject());
}

QTEST_MAIN(TestSystemFile)
#include "tst_system_file.moc"
