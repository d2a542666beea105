// The ZD77 microphone page and the microphone icon builder, offscreen: the
// profile combo, the type combo, the gain slider and its steps, the warning,
// name and builder dialogs (answered from the event loop), the profile action
// menu from a recording factory, and the icon folder on disk.

#include "TestHome.h"
#include "records/AppEventIds.h"
#include "ui/UiPopupFactory.h"
#include "ui/mic/DialogMicDeviceEdit.h"
#include "ui/mic/DialogMicIconBuilder.h"
#include "ui/mic/DialogXLR48VMessage.h"
#include "ui/mic/WidgetMicAudioEffect.h"
#include "ui/mic/WidgetZd77Dsp.h"
#include "FileDialogAnswer.h"
#include "ui/testsupport/DialogTestSupport.h"
#include "ui/testsupport/UiRecordingPopups.h"

#include "OrvPaths.h"
#include "StoreWrites.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>

#include <memory>

namespace {

using DialogTest::part;

QList<int> idsOf(const QSignalSpy& spy)
{
    QList<int> ids;
    for (const QList<QVariant>& e : spy)
        ids << e.at(1).toInt();
    return ids;
}

QVariant slot(const QSignalSpy& spy, int event, int position)
{
    return spy.at(event).at(2).toList().value(position);
}

QList<AudioMixer::MicDspProfiles> profiles(int count)
{
    QList<AudioMixer::MicDspProfiles> list;
    for (int i = 0; i < count; ++i)
        list << AudioMixer::MicDspProfiles{QStringLiteral("id-%1").arg(i), QStringLiteral("Profile %1").arg(i)};
    return list;
}

AudioMixer::MicDspData micData(int type, int xlr, int phantom = 40, int jack = 20)
{
    AudioMixer::MicDspData d;
    d.name = QStringLiteral("Studio Mic");
    d.micType = type;
    d.micXlrGain = xlr;
    d.mic48vGain = phantom;
    d.mic63mmGain = jack;
    return d;
}

// Answers the next warning with OK (1) or Cancel (0) and counts it.
void answerWarning(QObject* context, int result, int* asked = nullptr)
{
    DialogTest::whenModal<DialogXLR48VMessage>(context, [result, asked](DialogXLR48VMessage& d) {
        if (asked)
            ++*asked;
        QTest::mouseClick(part<QPushButton>(d, result == 1 ? "btnOk" : "btnCancel"), Qt::LeftButton);
    });
}

QImage picture(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(QColor(200, 100, 50));
    return image;
}

} // namespace

class TestMicDsp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A home of its own: the test-mode folders are shared by every test
    // process, and the pictures written here would race with other tests.
    useTemporaryHome();
        QVERIFY(DialogTest::installEnglish());
        QVERIFY(m_dir.isValid());
        QVERIFY(picture(400, 100).save(file("wide.png")));
        QVERIFY(picture(40, 40).save(file("upper.SVG"), "PNG"));
        QFile svg(file("mic.svg"));
        QVERIFY(svg.open(QIODevice::WriteOnly));
        svg.write("<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64'>"
                  "<circle cx='32' cy='32' r='30' fill='#f90'/></svg>");
    }

    void init()
    {
        m_page = std::make_unique<WidgetZd77Dsp>();
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        m_spy = std::make_unique<QSignalSpy>(m_page.get(), &WidgetZd77Dsp::eventDidDispatch);
    }
    void cleanup()
    {
        m_spy.reset();
        m_page.reset();
        QVERIFY(StoreWrites::removeFolder(OrvPaths::path(OrvPaths::ConfigIcons)));
        QVERIFY(StoreWrites::removeFile(OrvPaths::path(OrvPaths::ConfigIcons)));
    }

    void formTexts()
    {
        QCOMPARE(part<QLabel>(*m_page, "lblDspProfile")->text(), QStringLiteral("Mic Settings"));
        QCOMPARE(part<QLabel>(*m_page, "lblMic_2")->text(), QStringLiteral("Microphone Type"));
        auto* type = part<QComboBox>(*m_page, "cbMicType");
        QCOMPARE(type->itemText(0), QStringLiteral("XLR (+0V)"));
        QCOMPARE(type->itemText(1), QStringLiteral("XLR + phantom power (+48V)"));
        QCOMPARE(type->itemText(2), QStringLiteral("6.3mm (+3V)"));
        QCOMPARE(part<QPushButton>(*m_page, "btnIpAddressTip")->property("gaV4Lab").toString(),
                 QStringLiteral("LAB_TIP_MONITOR_BEFORE_TEST_EFFECT"));
        QVERIFY(m_page->effectPanel()->isVisibleTo(m_page.get()));
        QCOMPARE(m_page->effectPanel()->parentWidget()->objectName(), QStringLiteral("widgetMicAudioEffect"));
    }

    void profileListAndPick()
    {
        m_page->setupMicDspProfiles(profiles(3), 2);
        auto* box = part<QComboBox>(*m_page, "cbDspProfileList");
        QCOMPARE(box->currentIndex(), 2);
        QCOMPARE(box->currentText(), QStringLiteral("Profile 2"));
        QCoreApplication::processEvents();
        QVERIFY(m_spy->isEmpty());

        box->setCurrentIndex(0);
        QVERIFY(m_spy->isEmpty()); // the pick arrives from the event loop
        QTRY_COMPARE(idsOf(*m_spy), QList<int>{EVENT_SHOW_PROFILE_SWITCH_WINDOW});
        QTRY_COMPARE(idsOf(*m_spy), (QList<int>{EVENT_SHOW_PROFILE_SWITCH_WINDOW, EVENT_PROFILE_DSP_SWITCH}));
        QCOMPARE(slot(*m_spy, 1, 21).toString(), QStringLiteral("id-0"));
        QCOMPARE(m_spy->at(1).at(2).toList().size(), 100);

        // By id from outside; an empty or unknown id does nothing.
        m_spy->clear();
        m_page->updateDspProfile(QString());
        m_page->updateDspProfile(QStringLiteral("id-9"));
        m_page->updateDspProfile(QStringLiteral("ID-1"));
        QTest::qWait(40);
        QVERIFY(m_spy->isEmpty());
        m_page->updateDspProfile(QStringLiteral("id-1"));
        QCOMPARE(idsOf(*m_spy), QList<int>{EVENT_SHOW_PROFILE_SWITCH_WINDOW});
        QTRY_COMPARE(m_spy->size(), 2);
        QCOMPARE(slot(*m_spy, 1, 21).toString(), QStringLiteral("id-1"));
        QCOMPARE(box->currentIndex(), 0);
    }

    void gainTexts_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("xlr 24") << 0 << 24 << "20";
        QTest::newRow("xlr 25") << 0 << 25 << "21.5";
        QTest::newRow("xlr 31") << 0 << 31 << "30.5";
        QTest::newRow("xlr 32") << 0 << 32 << "32";
        QTest::newRow("48v 60") << 1 << 60 << "60";
        QTest::newRow("48v 20") << 1 << 20 << "20";
        QTest::newRow("6.3mm 24") << 2 << 24 << "24";
        QTest::newRow("6.3mm 40") << 2 << 40 << "40";
    }
    void gainTexts()
    {
        QFETCH(int, type);
        QFETCH(int, value);
        QFETCH(QString, text);
        QCOMPARE(WidgetZd77Dsp::gainText(type, value), text);
    }

    void micDataShownAndRaised()
    {
        m_page->setupMicDspProfiles(profiles(2), 1);
        m_page->setupMicDspData(micData(0, 20));
        QCOMPARE(idsOf(*m_spy), (QList<int>{EVENT_CHANCE_MIC_TPYE, EVENT_CHANGE_MIC_XLR_GAIN}));
        QCOMPARE(slot(*m_spy, 0, 21).toString(), QStringLiteral("id-1"));
        QCOMPARE(slot(*m_spy, 0, 32).toInt(), 0);
        QCOMPARE(slot(*m_spy, 1, 33).toInt(), 24);
        QCOMPARE(slot(*m_spy, 1, 36).toString(), QStringLiteral("20"));
        auto* slider = part<QSlider>(*m_page, "sliderGain");
        QCOMPARE(slider->value(), 24);
        QCOMPARE(slider->minimum(), 24);
        QCOMPARE(part<QLabel>(*m_page, "lblMicGain")->text(), QStringLiteral("20"));
        QCOMPARE(part<QLabel>(*m_page, "lblMicName")->text(), QStringLiteral("Studio Mic"));
        QString type;
        int gain = 0;
        m_page->getMicTypeAndGain(type, gain);
        QCOMPARE(type, QStringLiteral("XLR"));
        QCOMPARE(gain, 24);

        // The same value again: 511 only.
        m_spy->clear();
        m_page->setupMicDspData(micData(0, 24));
        QCOMPARE(idsOf(*m_spy), QList<int>{EVENT_CHANCE_MIC_TPYE});
        m_page->setupMicDspData(micData(0, 31));
        QCOMPARE(part<QLabel>(*m_page, "lblMicGain")->text(), QStringLiteral("30.5"));

        // The step buttons move the slider; the ends hold.
        m_spy->clear();
        QTest::mouseClick(part<QPushButton>(*m_page, "btnGainUp"), Qt::LeftButton);
        QCOMPARE(idsOf(*m_spy), QList<int>{EVENT_CHANGE_MIC_XLR_GAIN});
        QCOMPARE(slot(*m_spy, 0, 33).toInt(), 32);
        QCOMPARE(slot(*m_spy, 0, 36).toString(), QStringLiteral("32"));
        slider->setValue(60);
        m_spy->clear();
        QTest::mouseClick(part<QPushButton>(*m_page, "btnGainUp"), Qt::LeftButton);
        QVERIFY(m_spy->isEmpty());
    }

    void typeChangeAsksBeforePower()
    {
        m_page->setupMicDspProfiles(profiles(1), 0);
        m_page->setupMicDspData(micData(0, 30, 20, 35));
        m_spy->clear();
        auto* type = part<QComboBox>(*m_page, "cbMicType");

        answerWarning(this, 0);
        type->setCurrentIndex(1);
        QCOMPARE(type->currentIndex(), 0);
        QVERIFY(m_spy->isEmpty());

        answerWarning(this, 1);
        type->setCurrentIndex(1);
        QCOMPARE(idsOf(*m_spy), (QList<int>{EVENT_CHANCE_MIC_TPYE, EVENT_CHANGE_MIC_48V_GAIN}));
        QCOMPARE(slot(*m_spy, 0, 32).toInt(), 1);
        // A stored +48 V value below the range shows as 24, "20", and is kept so.
        QCOMPARE(slot(*m_spy, 1, 34).toInt(), 24);
        QCOMPARE(slot(*m_spy, 1, 36).toString(), QStringLiteral("20"));
        QCOMPARE(part<QSlider>(*m_page, "sliderGain")->value(), 24);

        m_spy->clear();
        answerWarning(this, 1);
        type->setCurrentIndex(2);
        QCOMPARE(idsOf(*m_spy), (QList<int>{EVENT_CHANCE_MIC_TPYE, EVENT_CHANGE_MIC_63MM_GAIN}));
        QCOMPARE(slot(*m_spy, 1, 35).toInt(), 35);
        QCOMPARE(part<QSlider>(*m_page, "sliderGain")->maximum(), 40);
        QCOMPARE(part<QLabel>(*m_page, "lblMicGain")->text(), QStringLiteral("35"));

        m_spy->clear();
        type->setCurrentIndex(0); // no question for XLR without power
        QCOMPARE(idsOf(*m_spy), (QList<int>{EVENT_CHANCE_MIC_TPYE, EVENT_CHANGE_MIC_XLR_GAIN}));
        QCOMPARE(slot(*m_spy, 1, 33).toInt(), 30);
        QCOMPARE(slot(*m_spy, 1, 36).toString(), QStringLiteral("29"));
    }

    // A fill with a powered type the page has not applied waits for a yes.
    void filledPowerWaitsForTheAnswer_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("answer");
        QTest::newRow("+48V declined") << 1 << 0;
        QTest::newRow("+48V accepted") << 1 << 1;
        QTest::newRow("+3V declined") << 2 << 0;
    }
    void filledPowerWaitsForTheAnswer()
    {
        QFETCH(int, type);
        QFETCH(int, answer);
        m_page->setupMicDspProfiles(profiles(1), 0);
        int asked = 0;
        answerWarning(this, answer, &asked);
        m_page->setupMicDspData(micData(type, 30, 40, 20));
        QVERIFY(m_spy->isEmpty());
        QCOMPARE(part<QComboBox>(*m_page, "cbMicType")->currentIndex(), type);
        QTRY_COMPARE(asked, 1);
        QTRY_COMPARE(m_spy->size(), 2);
        const int shown = answer == 1 ? type : 0;
        QCOMPARE(slot(*m_spy, 0, 32).toInt(), shown);
        QCOMPARE(m_spy->at(1).at(1).toInt(), int(answer == 1 ? (type == 1 ? EVENT_CHANGE_MIC_48V_GAIN
                                                                             : EVENT_CHANGE_MIC_63MM_GAIN)
                                                             : EVENT_CHANGE_MIC_XLR_GAIN));
        QCOMPARE(part<QComboBox>(*m_page, "cbMicType")->currentIndex(), shown);

        // Once applied, the same type fills without a question.
        m_spy->clear();
        m_page->setupMicDspData(micData(shown, 30, 40, 20));
        QCOMPARE(idsOf(*m_spy).first(), int(EVENT_CHANCE_MIC_TPYE));
        QTest::qWait(20);
        QCOMPARE(asked, 1);
    }

    void nameDialog()
    {
        m_page->setupMicDspProfiles(profiles(1), 0);
        DialogTest::whenModal<DialogMicDeviceEdit>(
            this, [](DialogMicDeviceEdit& d) { QTest::mouseClick(part<QPushButton>(d, "btnCancel"), Qt::LeftButton); });
        QTest::mouseClick(part<QPushButton>(*m_page, "btnMicNameEdit"), Qt::LeftButton);
        QCOMPARE(idsOf(*m_spy), QList<int>{EVENT_CHANGE_MIC_DEVICE_NAME});
        QCOMPARE(slot(*m_spy, 0, 48).toString(), QStringLiteral("Orvane ZM55"));
        QCOMPARE(slot(*m_spy, 0, 21).toString(), QStringLiteral("id-0"));

        DialogTest::whenModal<DialogMicDeviceEdit>(this, [](DialogMicDeviceEdit& d) {
            part<QLineEdit>(d, "edMicName")->setText(QStringLiteral("Desk"));
            QTest::mouseClick(part<QPushButton>(d, "btnOk"), Qt::LeftButton);
        });
        QTest::mouseClick(part<QPushButton>(*m_page, "btnMicNameEdit"), Qt::LeftButton);
        QCOMPARE(slot(*m_spy, 1, 48).toString(), QStringLiteral("Desk"));
        QCOMPARE(part<QLabel>(*m_page, "lblMicName")->text(), QStringLiteral("Desk"));
    }

    // The picture flow: the file dialog in the getter's folder, the builder,
    // the copy in the icon folder; a cancel anywhere changes nothing.
    void pictureFlow()
    {
        m_page->setupMicDspProfiles(profiles(1), 0);
        QString started;
        m_page->setFolderGetter([this](QString& folder) { folder = m_dir.path(); });
        TestSupport::answerFileDialog(QString(), &started);
        QTest::mouseClick(part<QPushButton>(*m_page, "btnMicPhoto"), Qt::LeftButton);
        QCOMPARE(started, m_dir.path());
        QVERIFY(m_spy->isEmpty());

        TestSupport::answerFileDialog(file("wide.png"));
        DialogTest::whenModal<DialogMicIconBuilder>(this, [](DialogMicIconBuilder& b) {
            QTest::mouseClick(part<QPushButton>(b, "btnCancel"), Qt::LeftButton);
        });
        QTest::mouseClick(part<QPushButton>(*m_page, "btnMicPhoto"), Qt::LeftButton);
        QVERIFY(m_spy->isEmpty());

        const QByteArray before = readAll(file("wide.png"));
        TestSupport::answerFileDialog(file("wide.png"));
        DialogTest::whenModal<DialogMicIconBuilder>(this, [](DialogMicIconBuilder& b) {
            part<QComboBox>(b, "cbBuilderList")->setCurrentIndex(1);
            QTest::mouseClick(part<QPushButton>(b, "btnOk"), Qt::LeftButton);
        });
        QTest::mouseClick(part<QPushButton>(*m_page, "btnMicPhoto"), Qt::LeftButton);
        QCOMPARE(idsOf(*m_spy), QList<int>{EVENT_CHANGE_MIC_DEVICE_ICON});
        const QString icon = slot(*m_spy, 0, 49).toString();
        QCOMPARE(QFileInfo(icon).absolutePath(), OrvPaths::path(OrvPaths::ConfigIcons));
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{14}\\.png$")).match(QFileInfo(icon).fileName()).hasMatch());
        QCOMPARE(slot(*m_spy, 0, 50).toString(), file("wide.png"));
        QCOMPARE(QImage(icon).size(), QSize(200, 200));
        QCOMPARE(readAll(file("wide.png")), before);
        QVERIFY(!part<QLabel>(*m_page, "imgMicIcon")->pixmap().isNull());

        // Without a getter the dialog starts in the Pictures folder.
        QVERIFY(QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)));
        m_page->setFolderGetter({});
        TestSupport::answerFileDialog(QString(), &started);
        QTest::mouseClick(part<QPushButton>(*m_page, "btnMicPhoto"), Qt::LeftButton);
        QCOMPARE(QDir(started), QDir(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)));
    }

    void builderModes()
    {
        DialogMicIconBuilder builder(QSize(200, 200));
        auto* modes = part<QComboBox>(builder, "cbBuilderList");
        QCOMPARE(modes->count(), 5);
        QCOMPARE(modes->currentIndex(), 0);
        QCOMPARE(modes->itemText(1), QStringLiteral("Fit to image"));
        QCOMPARE(modes->itemText(4), QStringLiteral("Centered"));
        builder.setImagePath(file("mic.svg"));
        QVERIFY(!modes->isEnabled());
        QCOMPARE(part<QLabel>(builder, "imgIcon")->pixmap().size(), QSize(64, 64));
        builder.setImagePath(file("upper.SVG"));
        QVERIFY(modes->isEnabled());
        QCOMPARE(part<QLabel>(builder, "imgIcon")->pixmap().size(), QSize(200, 200));
        QTest::ignoreMessage(QtWarningMsg,
                             "[QImage DialogMicIconBuilder::getIconTransform(QString, const int)] Unexpect background mode");
        QVERIFY(builder.getIconTransform(file("wide.png"), 5).isNull());
        QCOMPARE(builder.getIconTransform(file("wide.png"), 1).size(), QSize(200, 200));
    }

    // Two stores in the same second get two names; an SVG is copied as it is.
    void builderStoresUniqueCopies()
    {
        QStringList names;
        for (const char* pick : {"mic.svg", "mic.svg"}) {
            DialogMicIconBuilder builder(QSize(200, 200));
            builder.setImagePath(file(pick));
            QCOMPARE(DialogTest::runModal(
                         builder, [&] { QTest::mouseClick(part<QPushButton>(builder, "btnOk"), Qt::LeftButton); }),
                     1);
            names << builder.getImageResultPath();
            QCOMPARE(builder.getImageSourcePath(), file(pick));
            QCOMPARE(readAll(names.last()), readAll(file(pick)));
        }
        QVERIFY(names.at(0) != names.at(1));
        QCOMPARE(StoreWrites::entries(OrvPaths::path(OrvPaths::ConfigIcons), {}, QDir::Files).size(), 2);

        // A folder that cannot be made: 0, no path, nothing written.
        QVERIFY(StoreWrites::removeFolder(OrvPaths::path(OrvPaths::ConfigIcons)));
        QFile blocker(OrvPaths::path(OrvPaths::ConfigIcons));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        DialogMicIconBuilder builder(QSize(200, 200));
        builder.setImagePath(file("wide.png"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("icon folder")));
        QCOMPARE(DialogTest::runModal(
                     builder, [&] { QTest::mouseClick(part<QPushButton>(builder, "btnOk"), Qt::LeftButton); }),
                 0);
        QVERIFY(builder.getImageResultPath().isEmpty());
        QCOMPARE(QImage(file("wide.png")).size(), QSize(400, 100));
    }

    void profileMenu()
    {
        // Without a factory: one warning, no menu.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no popup factory")));
        QTest::mouseClick(part<QPushButton>(*m_page, "btnDspProfileActionMenu"), Qt::LeftButton);
        QTest::mouseClick(part<QPushButton>(*m_page, "btnDspProfileActionMenu"), Qt::LeftButton);

        UiPopupFactory factory;
        UiRecordingPopups popups;
        popups.install(factory);
        m_page->setPopupFactory(&factory);
        m_page->setupMicDspProfiles(profiles(3), 0);
        QTest::mouseClick(part<QPushButton>(*m_page, "btnDspProfileActionMenu"), Qt::LeftButton);
        QCOMPARE(popups.count(UiPopupFactory::ProfileActionMenu), 1);
        RecordingPopup* menu = popups.last(UiPopupFactory::ProfileActionMenu);
        QCOMPARE(menu->request.parent, m_page.get());
        QCOMPARE(menu->calls,
                 (QStringList{"updateDeleteProfile(0)", "updateRestoreProfile(1)", "updateAddProfile(1)",
                              "updateCopyProfile(1)", "setupProfileMode(152)", "updateProfileInfo(1,Profile 0)",
                              "exec()"}));
        const QPushButton* button = part<QPushButton>(*m_page, "btnDspProfileActionMenu");
        QCOMPARE(menu->geometry().topRight() + QPoint(1, 0), button->mapToGlobal(QPoint(button->width(), 0)));

        menu->calls.clear();
        m_page->setupMicDspProfiles(profiles(WidgetZd77Dsp::kMaxProfiles), 1);
        QTest::mouseClick(part<QPushButton>(*m_page, "btnDspProfileActionMenu"), Qt::LeftButton);
        QCOMPARE(popups.count(UiPopupFactory::ProfileActionMenu), 1);
        QCOMPARE(menu->calls.mid(0, 4), (QStringList{"updateDeleteProfile(1)", "updateRestoreProfile(0)",
                                                     "updateAddProfile(0)", "updateCopyProfile(0)"}));

        // The menu's events, queued: add raises 81 at once and 565 later; a
        // rename renames the current item first.
        m_spy->clear();
        menu->raiseEvent(EVENT_PROFILE_DSP_CREATE, QVariantList{});
        QTRY_COMPARE(idsOf(*m_spy), QList<int>{EVENT_SHOW_PROFILE_SWITCH_WINDOW});
        QTRY_COMPARE(idsOf(*m_spy), (QList<int>{EVENT_SHOW_PROFILE_SWITCH_WINDOW, EVENT_PROFILE_DSP_CREATE}));
        m_spy->clear();
        const QVariantMap import{{QStringLiteral("path"), QStringLiteral("/tmp/x.corvalenAppDsp")}};
        menu->raiseEvent(EVENT_DSP_PROFILE_DOWNLOADED, import);
        QTRY_COMPARE(idsOf(*m_spy), (QList<int>{EVENT_SHOW_PROFILE_IMPORTING_WINDOW, EVENT_DSP_PROFILE_DOWNLOADED}));
        QCOMPARE(m_spy->at(1).at(2).toMap(), import);
        QCOMPARE(m_spy->at(1).at(0).value<QObject*>(), m_page.get());
        m_spy->clear();
        menu->raiseEvent(EVENT_PROFILE_DSP_UPDATE_TITLE, QVariantList{QVariant(), QVariant(), QStringLiteral("Voice")});
        QTRY_COMPARE(idsOf(*m_spy), QList<int>{EVENT_PROFILE_DSP_UPDATE_TITLE});
        auto* box = part<QComboBox>(*m_page, "cbDspProfileList");
        QCOMPARE(box->itemText(1), QStringLiteral("Voice"));
        menu->raiseEvent(EVENT_PROFILE_DSP_UPDATE_TITLE, QVariantList{1});
        QTRY_COMPARE(m_spy->size(), 2);
        QCOMPARE(box->itemText(1), QString());
        menu->raiseEvent(EVENT_PROFILE_DSP_DELETE, QVariantList{});
        QTRY_COMPARE(idsOf(*m_spy).last(), int(EVENT_PROFILE_DSP_DELETE));
    }

    // The chain panel's events leave the page unchanged, the page as sender.
    void effectEventsPassOn()
    {
        AudioMixer::MicEQ eq;
        eq.profileId = QStringLiteral("id-0");
        eq.presetIndex = 0;
        eq.enabled = true;
        AudioMixer::MicCoreData core;
        core.equalizers = {eq, eq, eq, eq, eq};
        m_page->setupMicCoreData(core);
        QVERIFY(idsOf(*m_spy).contains(EVENT_EQ_ENABLE));
        m_spy->clear();
        m_page->updateMicCoreData(true, AudioMixer::MIC_CORE_EQUALIZER, 2);
        QCOMPARE(idsOf(*m_spy), (QList<int>{EVENT_EQ_ENABLE, EVENT_EQ_PRESET}));
        QCOMPARE(m_spy->at(1).at(0).value<QObject*>(), m_page.get());
        QCOMPARE(m_spy->at(1).at(2).value<AudioMixer::MicEQ>().presetIndex, 2);
    }

private:
    QString file(const char* name) const { return m_dir.filePath(QLatin1String(name)); }
    static QByteArray readAll(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir m_dir;
    std::unique_ptr<WidgetZd77Dsp> m_page;
    std::unique_ptr<QSignalSpy> m_spy;
};

QTEST_MAIN(TestMicDsp)
#include "tst_micdsp.moc"
