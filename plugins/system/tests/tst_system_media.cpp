// The media-keys action and its panel: the stored forms and what
// initialisation reports, the trigger's event pair per key, the seven image
// labels, GIF sizes and replacing the chosen key's image.

#include "SystemActionTestSupport.h"
#include "TestGif.h"

#include "../../../sdk/tests/WidgetTestSupport.h"
#include "AuxKeyPoster.h"
#include "FileDialogAnswer.h"
#include "KxVantorProxy.h"
#include "media/PluginSystemMultimedia.h"
#include "media/WidgetPluginSystemMultimedia.h"
#include "widgets/DialogIconBuilder.h"
#include "widgets/DialogIconEditMenu.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QMovie>
#include <QtTest/QtTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

using namespace SystemTest;

namespace {

const QString kCategory = QStringLiteral("com.orvane.system.multimedia");

std::unique_ptr<PluginSystemMultimedia> mediaAction()
{
    // make() hands back an owning pointer; release() gives that ownership to the new unique_ptr,
    // so the action is still deleted exactly once. The cast is unchecked and holds only because
    // kCategory selects this class. A null result stays null, which the first test checks before
    // using the action.
    return std::unique_ptr<PluginSystemMultimedia>(static_cast<PluginSystemMultimedia*>(make(kCategory).release()));
}

QJsonArray defaultImages()
{
    // Built as a QJsonArray so that a stored iconlist can be compared whole: a missing, extra or
    // reordered entry fails the comparison, not only a wrong path.
    QJsonArray out;
    for (const QString& image : PluginSystemMultimedia::kDefaultImages)
        out.append(image);
    return out;
}

using AuxEvent = AuxKeyPoster::Event;
QList<AuxEvent> press(quint32 code)
{
    // The code fills the upper 16 bits and the lower half tells the two events apart. Code 16
    // gives 0x00100A00 followed by 0x00100B00. The list is ordered, so a swapped pair fails as
    // well.
    return {AuxEvent{14, 8, (code << 16) | 0x0A00}, AuxEvent{14, 8, (code << 16) | 0x0B00}};
}

// Returns the index of the one visible image label, -1 if none is visible, and -2 as soon as a
// second one is found, so a comparison with an index also proves the other six are hidden.
int visibleLabel(WidgetPluginSystemMultimedia* panel)
{
    int visible = -1;
    for (int i = 0; i < 7; ++i) {
        // isVisibleTo() asks whether the label would show if the panel did. isVisible() would be
        // false for all seven labels here, because the panels passed in are never shown.
        if (panel->imageLabel(i)->isVisibleTo(panel)) {
            if (visible >= 0)
                return -2;
            visible = i;
        }
    }
    return visible;
}

} // namespace

// Qt Test runs initTestCase() first and then the other private slots, feeding each one the rows of
// the slot with the same name plus _data. Each test builds its own action or panel; what they
// share is the temporary directory, the installed translator and the proxy's configuration
// directory.
class TestSystemMedia : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void defaultsShowPlayAndReportNothing();
    void presetIndexReportsOnce();
    void triggerPostsOnePress_data();
    void triggerPostsOnePress();
    void keyEventsPostNothing();
    void legacyGifPayloadReportsV1();
    void shortIconListShowsDefaults();
    void outOfRangeIndex_data();
    void outOfRangeIndex();
    void showingKey3OnAFreshPanel();
    void gifSizes_data();
    void gifSizes();
    void titleEditSavesEachKeystroke();
    void pickingAKeyReportsOnce();
    void replacingTheImageChangesOneEntry();
    void actionModeLocksImageTitleAndStyle();

private:
    // Lives as long as the test object and deletes its contents with it, so generated images and
    // the configuration directory stay available through all tests.
    QTemporaryDir m_dir;
    QString gif(int w, int h)
    {
        // The size is the file name, so asking for the same size again rewrites the same file with
        // the same content, as happens with 150x108. If the file cannot be opened the path is
        // returned all the same, and the failure shows up in the caller's check for a movie.
        const QString path = m_dir.filePath(QStringLiteral("g%1x%2.gif").arg(w).arg(h));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(TestGif::makeGif(w, h, {qRgb(0x20, 0x80, 0xA0)}));
        return path;
    }
};

void TestSystemMedia::initTestCase()
{
    // installTranslator() does not take ownership, and a destroyed translator no longer
    // translates. Being static keeps it alive after this function returns, for the later
    // comparisons with visible texts.
    static QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/SystemActions/language_en_US.qm")));
    QCoreApplication::installTranslator(&translator);
    QVERIFY(m_dir.isValid());
    // Set before any test creates an action, and only once the directory is known to be valid,
    // since a failed QVERIFY leaves the function early.
    KxVantorProxy::getInstance()->setConfigDir(m_dir.filePath(QStringLiteral("config")));
}

void TestSystemMedia::defaultsShowPlayAndReportNothing()
{
    auto action = mediaAction();
    QVERIFY(action);
    QCOMPARE(action->m_category, kCategory);
    // Attached before init(), so that a report sent during initialisation would be counted. Tests
    // interested only in later changes attach it after init() instead.
    Reports reports(action.get());
    QVERIFY(action->init(QStringLiteral("m-id"), QJsonObject()));
    QCOMPARE(reports.count(), 0);
    QCOMPARE(action->faceTitle(), QStringLiteral("Multimedia"));
    QCOMPARE(action->faceImage(), PluginSystemMultimedia::kDefaultImages[0]);
    QCOMPARE(action->panel()->keyList()->currentIndex(), 0);
    QCOMPARE(action->panel()->keyList()->currentText(), QStringLiteral("Play/Pause"));
    QVERIFY(action->panel()->styleSheet().contains(QLatin1String("QComboBox#cbMultimediaList")));

    // The panel's style reaches its controls (the title field's dark field).
    action->panel()->show();
    QVERIFY(QTest::qWaitForWindowExposed(action->panel()));
    // The coordinates are pixels of the grabbed image, so they match widget coordinates only at a
    // device pixel ratio of 1. The point must also stay inside the title field if the layout
    // changes.
    QCOMPARE(QColor(action->panel()->grab().toImage().pixel(400, 44)), QColor(0x1E, 0x1E, 0x1E));
    action->panel()->hide();
    QCOMPARE(action->actionTitle(), QStringLiteral("Multimedia"));
    QCOMPARE(action->actionIconFilePath(), QStringLiteral("Multimedia"));
    const QJsonObject json = action->mediaRecord().toJson();
    QCOMPARE(json.value("MultimediaIndex").toInt(), 0);
    QCOMPARE(json.value("iconlist").toArray(), defaultImages());
    AuxKeyRecorder recorder;
    QJsonObject out;
    // Sends the trigger through eventReceived() by its full event name, so the dispatch is covered
    // too; the other trigger tests call onAppTriggeredEvent() directly.
    action->eventReceived(actionEvent(QStringLiteral("orv.kx.plugin.event.app.triggered")), out);
    QCOMPARE(recorder.events(), press(16));
    QVERIFY(out.isEmpty());
}

void TestSystemMedia::presetIndexReportsOnce()
{
    auto action = mediaAction();
    Reports reports(action.get());
    // A preset carries only the index, with no stored payload. Initialisation has to complete it
    // to a full version 1 record and report that once, with default title and images.
    QVERIFY(action->init(QStringLiteral("m-id"), QJsonObject{{"preset", QJsonObject{{"index", 4}}}}));
    QCOMPARE(reports.count(), 1);
    QVERIFY(reports.isSetSettings(0, QStringLiteral("m-id")));
    const QJsonObject payload = reports.payload(0);
    QCOMPARE(payload.value("MultimediaIndex").toInt(), 4);
    QCOMPARE(payload.value("titlelist").toArray(), QJsonArray{"Multimedia"});
    QCOMPARE(payload.value("actionTitle").toString(), QStringLiteral("Multimedia"));
    QCOMPARE(payload.value("iconlist").toArray(), defaultImages());
    QCOMPARE(payload.value("version").toInt(), 1);
    QCOMPARE(action->faceImage(), PluginSystemMultimedia::kDefaultImages[4]);
    AuxKeyRecorder recorder;
    action->onAppTriggeredEvent(QJsonObject());
    // The words are written out instead of calling press(), which gives a check independent of
    // that helper: index 4 posts code 7, and 7 shifted left by 16 is 0x00070000.
    QCOMPARE(recorder.events(), (QList<AuxEvent>{{14, 8, 0x00070A00}, {14, 8, 0x00070B00}}));
}

// The code is not the index and cannot be computed from it: index 3 posts 17, that is 0x00110A00
// and 0x00110B00, while indexes 0 and 1 both post 16. A row is needed for each of the seven
// indexes.
void TestSystemMedia::triggerPostsOnePress_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("code");
    QTest::newRow("play") << 0 << 16;
    QTest::newRow("stop is play") << 1 << 16;
    QTest::newRow("previous") << 2 << 18;
    QTest::newRow("next") << 3 << 17;
    QTest::newRow("mute") << 4 << 7;
    QTest::newRow("volume up") << 5 << 0;
    QTest::newRow("volume down") << 6 << 1;
}

void TestSystemMedia::triggerPostsOnePress()
{
    QFETCH(int, index);
    QFETCH(int, code);
    auto action = mediaAction();
    action->init(QStringLiteral("m-id"), QJsonObject{{"payload", QJsonObject{{"version", 1}, {"MultimediaIndex", index}}}});
    AuxKeyRecorder recorder;
    action->onAppTriggeredEvent(QJsonObject());
    QCOMPARE(recorder.events(), press(quint32(code)));
}

// Key down and key up take the same eventReceived() route as the trigger but must have no effect;
// if they posted as well, they would add extra pairs beside the one from the trigger.
void TestSystemMedia::keyEventsPostNothing()
{
    auto action = mediaAction();
    action->init(QStringLiteral("m-id"), QJsonObject());
    AuxKeyRecorder recorder;
    Reports reports(action.get());
    QJsonObject out;
    action->eventReceived(actionEvent(QStringLiteral("orv.kx.plugin.event.key.down")), out);
    action->eventReceived(actionEvent(QStringLiteral("orv.kx.plugin.event.key.up")), out);
    QVERIFY(recorder.events().isEmpty());
    QCOMPARE(reports.count(), 0);
    QVERIFY(out.isEmpty());
}

void TestSystemMedia::legacyGifPayloadReportsV1()
{
    const QString animation = gif(150, 108);
    auto action = mediaAction();
    Reports reports(action.get());
    // The old form has no version and names its image by index, here ImagePath5. It is converted
    // to the version 1 list, so entry 5 holds the GIF, the other six hold defaults, and the result
    // is reported once.
    action->init(QStringLiteral("m-id"),
                 QJsonObject{{"payload", QJsonObject{{"Title", "T"}, {"MultimediaIndex", 5}, {"ImagePath5", animation}}}});
    QCOMPARE(action->faceTitle(), QStringLiteral("T"));
    QCOMPARE(action->faceImage(), animation);
    // A non-null movie shows that the label plays the file as an animation and does not hold it as
    // a still pixmap.
    QVERIFY(action->panel()->imageLabel(5)->movie());
    QCOMPARE(reports.count(), 1);
    const QJsonObject payload = reports.payload(0);
    QJsonArray icons = defaultImages();
    icons[5] = animation;
    QCOMPARE(payload.value("version").toInt(), 1);
    QCOMPARE(payload.value("MultimediaIndex").toInt(), 5);
    QCOMPARE(payload.value("titlelist").toArray(), QJsonArray{"T"});
    QCOMPARE(payload.value("actionTitle").toString(), QStringLiteral("T"));
    QCOMPARE(payload.value("iconlist").toArray(), icons);
}

void TestSystemMedia::shortIconListShowsDefaults()
{
    auto action = mediaAction();
    Reports reports(action.get());
    action->init(QStringLiteral("m-id"),
                 QJsonObject{{"payload", QJsonObject{{"version", 1}, {"MultimediaIndex", 0}, {"iconlist", QJsonArray{"a", "b", "c"}}, {"actionTitle", "Other"}}}});
    QCOMPARE(reports.count(), 0);
    // The record pads the three given entries to seven with empty strings, while the panel shows
    // the default image for an empty entry. Record and panel therefore differ until something is
    // saved, and initialisation alone reports nothing.
    QCOMPARE(action->mediaRecord().iconList, (QStringList{"a", "b", "c", "", "", "", ""}));
    QCOMPARE(action->panel()->imagePath(3), PluginSystemMultimedia::kDefaultImages[3]);
    QCOMPARE(action->panel()->imagePath(6), PluginSystemMultimedia::kDefaultImages[6]);
    QCOMPARE(action->actionTitle(), QStringLiteral("Other"));
    // The next save writes the shown paths and the title as the action title.
    action->panel()->keyList()->setCurrentIndex(2);
    QCOMPARE(reports.count(), 1);
    QCOMPARE(reports.last().value("iconlist").toArray().at(3).toString(), PluginSystemMultimedia::kDefaultImages[3]);
    QCOMPARE(reports.last().value("actionTitle").toString(), QStringLiteral("Multimedia"));
}

// The panel falls back to key 0 in all three rows, so the face image is what separates them: empty
// for 9, the first default for -2 and for the unaccepted version 2.
void TestSystemMedia::outOfRangeIndex_data()
{
    QTest::addColumn<QJsonObject>("payload");
    QTest::addColumn<int>("panelIndex");
    QTest::addColumn<QString>("faceImage");
    QTest::newRow("9") << QJsonObject{{"version", 1}, {"MultimediaIndex", 9}} << 0 << QString();
    QTest::newRow("negative") << QJsonObject{{"version", 1}, {"MultimediaIndex", -2}} << 0
                              << PluginSystemMultimedia::kDefaultImages[0];
    QTest::newRow("version 2 keeps the record") << QJsonObject{{"version", 2}, {"MultimediaIndex", 3}} << 0
                                                << PluginSystemMultimedia::kDefaultImages[0];
}

void TestSystemMedia::outOfRangeIndex()
{
    QFETCH(QJsonObject, payload);
    QFETCH(int, panelIndex);
    QFETCH(QString, faceImage);
    auto action = mediaAction();
    action->init(QStringLiteral("m-id"), QJsonObject{{"payload", payload}});
    QCOMPARE(action->panel()->keyList()->currentIndex(), panelIndex);
    QCOMPARE(action->faceImage(), faceImage);
    AuxKeyRecorder recorder;
    action->onAppTriggeredEvent(QJsonObject());
    // The list showing key 0 does not mean that the trigger uses it. For 9 and -2 nothing is
    // posted, although key 0 itself would post code 16.
    if (payload.value("version").toInt() == 1)
        QVERIFY(recorder.events().isEmpty());
    else
        QCOMPARE(recorder.events(), press(16)); // the record as constructed: index 0
    QCOMPARE(action->faceTitle(), QStringLiteral("Multimedia"));
}

void TestSystemMedia::showingKey3OnAFreshPanel()
{
    WidgetPluginSystemMultimedia panel;
    QSignalSpy images(&panel, &WidgetPluginSystemMultimedia::imageDidChange);
    QSignalSpy keys(&panel, &WidgetPluginSystemMultimedia::multimediaDidChange);
    QSignalSpy saves(&panel, &WidgetPluginSystemMultimedia::callbackToSaveProfile);
    QJsonObject values{{"cbMultimediaList", 3}, {"txtEditPluginTitle", "T"}};
    // The panel takes one path per label, keyed by the label's number, unlike the action's record
    // with its single iconlist array.
    for (int i = 0; i < 7; ++i)
        values.insert(QStringLiteral("Icon_lblPluginImagePath%1").arg(i), PluginSystemMultimedia::kDefaultImages[std::size_t(i)]);
    panel.setUIParameters(QJsonObject{{"payload", values}});
    QCOMPARE(visibleLabel(&panel), 3);
    // Both image signals already carry key 3's path, so listeners never receive key 0's image on
    // the way. The key change and the save are each signalled once.
    QCOMPARE(images.count(), 2);
    QCOMPARE(images.at(0).at(0).toString(), PluginSystemMultimedia::kDefaultImages[3]);
    QCOMPARE(images.at(1).at(0).toString(), PluginSystemMultimedia::kDefaultImages[3]);
    QCOMPARE(keys.count(), 1);
    QCOMPARE(keys.at(0).at(0).toInt(), 3);
    QCOMPARE(saves.count(), 1);
    QCOMPARE(saves.at(0).at(0).toJsonObject().value("MultimediaIndex").toInt(), 3);
    // Key 0 on a fresh panel saves nothing.
    WidgetPluginSystemMultimedia fresh;
    QSignalSpy freshImages(&fresh, &WidgetPluginSystemMultimedia::imageDidChange);
    QSignalSpy freshSaves(&fresh, &WidgetPluginSystemMultimedia::callbackToSaveProfile);
    // Unlike the change to key 3, this signals the image without asking for a save, so merely
    // showing the first key does not rewrite a profile.
    fresh.setDefualImage(0);
    QCOMPARE(freshImages.count(), 1);
    QCOMPARE(freshSaves.count(), 0);
    QCOMPARE(visibleLabel(&fresh), 0);
}

// Each GIF keeps its proportions and reaches a width of 75 or a height of 54: 150x54 becomes
// 75x27, 54x108 becomes 27x54, and 150x108 meets both limits at 75x54.
void TestSystemMedia::gifSizes_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<QSize>("shown");
    QTest::newRow("wide") << 150 << 54 << QSize(75, 27);
    QTest::newRow("tall") << 54 << 108 << QSize(27, 54);
    QTest::newRow("face ratio") << 150 << 108 << QSize(75, 54);
}

void TestSystemMedia::gifSizes()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(QSize, shown);
    const QString animation = gif(w, h);
    auto action = mediaAction();
    action->init(QStringLiteral("m-id"),
                 QJsonObject{{"payload", QJsonObject{{"version", 1}, {"MultimediaIndex", 2}, {"iconlist", QJsonArray{"", "", animation}}}}});
    QMovie* movie = action->panel()->imageLabel(2)->movie();
    QVERIFY(movie);
    QCOMPARE(movie->scaledSize(), shown);
    // Scaled contents would stretch the frames to the label's own size and undo the proportions
    // just checked.
    QVERIFY(!action->panel()->imageLabel(2)->hasScaledContents());
}

void TestSystemMedia::titleEditSavesEachKeystroke()
{
    auto action = mediaAction();
    action->init(QStringLiteral("m-id"), QJsonObject());
    Reports reports(action.get());
    QLineEdit* title = titleEdit(action->panel());
    QVERIFY(title);
    // Emptying the field first makes the first key yield "a" and not an addition to the default
    // title. Only the two typed keys are counted below, so this programmatic clear must not be
    // reported.
    title->clear();
    QTest::keyClicks(title, QStringLiteral("ab"));
    QCOMPARE(reports.count(), 2);
    QCOMPARE(reports.payload(0).value("titlelist").toArray(), QJsonArray{"a"});
    QCOMPARE(reports.last().value("titlelist").toArray(), QJsonArray{"ab"});
    QCOMPARE(reports.last().value("actionTitle").toString(), QStringLiteral("ab"));
    QCOMPARE(action->faceTitle(), QStringLiteral("ab"));
}

void TestSystemMedia::pickingAKeyReportsOnce()
{
    auto action = mediaAction();
    action->init(QStringLiteral("m-id"), QJsonObject{{"preset", QJsonObject{{"title", "Keep"}}}});
    // Attached after init(), because a preset already causes a report of its own. The count below
    // then belongs to the key choice alone, which must also leave the preset title untouched.
    Reports reports(action.get());
    action->panel()->keyList()->setCurrentIndex(6);
    QCOMPARE(reports.count(), 1);
    QCOMPARE(reports.last().value("MultimediaIndex").toInt(), 6);
    QCOMPARE(reports.last().value("titlelist").toArray(), QJsonArray{"Keep"});
    QCOMPARE(action->currentIndex(), 6);
    QCOMPARE(action->faceImage(), PluginSystemMultimedia::kDefaultImages[6]);
}

void TestSystemMedia::replacingTheImageChangesOneEntry()
{
    QImage picture(300, 216, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    const QString picked = m_dir.filePath(QStringLiteral("picked.png"));
    QVERIFY(picture.save(picked));

    auto action = mediaAction();
    // A key other than 0 is chosen so that an image written to the first entry instead of the
    // current one would be noticed.
    action->init(QStringLiteral("m-id"), QJsonObject{{"preset", QJsonObject{{"index", 4}}}});
    QWidget* panel = action->propertyWidget();
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel));
    Reports reports(action.get());

    // All three answers are set up before the click, because the whole chain has run by the time
    // click() returns: the menu's local disk button, the file dialog answered with the picked
    // path, then the builder's OK button.
    WidgetTest::ModalAnswer<DialogIconEditMenu> menu(
        [](DialogIconEditMenu* dialog) { dialog->findChild<QPushButton*>(QStringLiteral("btnLocalDisk"))->click(); });
    TestSupport::answerFileDialog(picked);
    WidgetTest::ModalAnswer<DialogIconBuilder> builder(
        [](DialogIconBuilder* dialog) { dialog->findChild<QPushButton*>(QStringLiteral("btnOk"))->click(); });
    panel->findChild<QPushButton*>(QStringLiteral("btnPluginImageEdit"))->click();
    QVERIFY(menu.answered());
    QVERIFY(builder.answered());

    QCOMPARE(reports.count(), 1);
    const QJsonArray icons = reports.last().value("iconlist").toArray();
    QCOMPARE(icons.size(), 7);
    for (int i = 0; i < 7; ++i) {
        // The new path is not fixed in advance: it only has to differ from the default and name an
        // existing file. The other six entries must still be the defaults.
        if (i == 4)
            QVERIFY(icons.at(i).toString() != PluginSystemMultimedia::kDefaultImages[4]
                    && QFileInfo::exists(icons.at(i).toString()));
        else
            QCOMPARE(icons.at(i).toString(), PluginSystemMultimedia::kDefaultImages[std::size_t(i)]);
    }
    QCOMPARE(action->faceImage(), icons.at(4).toString());
    panel->hide();
}

void TestSystemMedia::actionModeLocksImageTitleAndStyle()
{
    auto probe = make(kCategory, true);
    // A borrowed pointer: probe keeps ownership and has to outlive every use of action and its
    // panel.
    auto* action = static_cast<PluginSystemMultimedia*>(probe.get());
    action->init(QStringLiteral("m-id"), QJsonObject());
    QWidget* panel = action->propertyWidget();
    // isHidden() is true only for a widget hidden in its own right. Testing isVisible() would
    // prove nothing, as every child of this never shown panel is invisible.
    QVERIFY(panel->findChild<QPushButton*>(QStringLiteral("btnPluginImageEdit"))->isHidden());
    QVERIFY(panel->findChild<QPushButton*>(QStringLiteral("btnTextEdit"))->isHidden());
    QVERIFY(titleEdit(panel)->isReadOnly());
    // The key choice stays open in this mode, even though image, title and style are locked.
    QVERIFY(action->panel()->keyList()->isEnabled());
}

// Supplies main() with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestSystemMedia)
#include "tst_system_media.moc"
