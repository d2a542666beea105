// The audio routing table driven offscreen: the page and picture a record
// chooses, what unknown values keep, the strips of both pages, the gear and
// close buttons by mouse, and controls that do not react to the mouse.

#include "records/AppEventIds.h"
#include "ui/mic/DialogAudioRoutingTable.h"
#include "widgets/OrvTooltipButton.h"

#include <QtCore/QTranslator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QStackedWidget>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace {

// The order is the index order of channelStates: position c names the widgets that must show entry
// c, so "Linein" goes with entry 1. Reordering this list breaks the strip checks.
const QStringList kInputs = {"Mic", "Linein", "Console", "System", "Game", "Chat"};

// Builds a record whose values differ from strip to strip, so a value landing on the wrong strip
// fails a comparison. Only the mode, deck and line-out source vary between callers; the tests rely
// on the fixed values below.
AudioMixer::AudioRoutingTable record(int mode, int deck, int lineOut)
{
    AudioMixer::AudioRoutingTable t;
    t.mixerMode = mode;
    t.deckSelected = deck;
    t.lineOutSource = lineOut;
    t.micGainText = QStringLiteral("-12");
    t.micMonitor = true;
    t.micEffectOn = 1;
    t.lineOutVolume = 61;
    t.headphonesVolume = 73;
    for (int c = 0; c < 6; ++c) {
        // The four values are volume and check state for the first mix, then the same for the
        // second. For c = 3 that is 13, false, 43, true: the volumes lie 30 apart and the two
        // states are always opposite, so swapped mixes show up.
        t.channelStates[std::size_t(c)] = {10 + c, c % 2 == 0, 40 + c, c % 2 == 1};
    }
    return t;
}

// Compares pixels, since a label does not keep the name of the file its picture came from. The
// pictures go through QImage because QPixmap has no equality operator for contents.
bool shows(QLabel* label, const QString& picture)
{
    return label->pixmap().toImage() == QPixmap(QStringLiteral(":/images/") + picture).toImage();
}

} // namespace

// Each test builds its own dialog, so no test depends on what another one left on screen. The
// translator is the only shared state.
class TestRoutingTable : public QObject
{
    Q_OBJECT

private:
    // A member because installing a translator does not transfer ownership; it has to outlive
    // every dialog the tests create.
    QTranslator m_english;

    // Finds a child at any depth by object name and type. Callers mostly dereference the result at
    // once, so the warning names the missing widget before a null pointer stops the run.
    template <typename T>
    static T* part(DialogAudioRoutingTable& d, const QString& name)
    {
        T* found = d.findChild<T*>(name);
        if (!found)
            qWarning() << "no" << name;
        return found;
    }

private slots:
    // Qt Test runs this once before the other slots. The translator must be installed before a
    // dialog is built, because the tests compare against the English texts.
    void initTestCase()
    {
        QVERIFY(m_english.load(QStringLiteral(":/languages/language_en_US.qm")));
        QCoreApplication::installTranslator(&m_english);
    }

    void formAndTexts()
    {
        DialogAudioRoutingTable d;
        QCOMPARE(d.size(), QSize(1080, 687));
        // Equal minimum and maximum sizes mean the user cannot resize the window.
        QCOMPARE(d.minimumSize(), d.maximumSize());
        QCOMPARE(d.windowTitle(), QStringLiteral("Audio Routing Table"));
        QVERIFY(d.windowFlags().testFlag(Qt::Window));
        QVERIFY(d.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!d.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!d.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        // Before any record arrives the dual page is in front and both pages carry a default
        // picture. Later tests use these defaults to recognise a picture that was left alone.
        QCOMPARE(part<QStackedWidget>(d, "stackedWidget")->currentIndex(), 1);
        QCOMPARE(part<QLabel>(d, "lblSingleTitle")->text(), QStringLiteral("Audio Routing Table - Single Mix"));
        QCOMPARE(part<QLabel>(d, "lblDualTitle")->text(), QStringLiteral("Audio Routing Table - Dual Mix"));
        QCOMPARE(part<QPushButton>(d, "btnClose")->text(), QStringLiteral("Close"));
        QVERIFY(shows(part<QLabel>(d, "bgDualMix"), QStringLiteral("img_dualmix_audience_lineout.svg")));
        QVERIFY(shows(part<QLabel>(d, "bgSingleMix"), QStringLiteral("img_singlemix_chatmic_lineout.svg")));
        QCOMPARE(part<QPushButton>(d, "btnDualMicEffectsSetting")->toolTip(), QStringLiteral("Microphone Effects"));
        QCOMPARE(part<QPushButton>(d, "btnSingleLineoutSetting")->toolTip(), QStringLiteral("Settings"));

        // The keys must match the property letter for letter, including the spelling "MONITER".
        const QList<QPair<QString, QString>> tips = {
            {"EffectTip", "LAB_TIP_AUDIO_ROUTING_TABLE_EFFECTS"},
            {"LineoutTip", "LAB_TIP_AUDIO_ROUTING_TABLE_LINEOUT"},
            {"HeadphonesTip", "LAB_TIP_AUDIO_ROUTING_TABLE_HEADPHONES"},
            {"MonitorTip", "LAB_TIP_AUDIO_ROUTING_TABLE_MONITER"},
        };
        for (const QString page : {"Single", "Dual"}) {
            for (const auto& [name, key] : tips) {
                auto* button = part<OrvTooltipButton>(d, "btn" + page + name);
                QVERIFY(button);
                QCOMPARE(button->property(OrvTooltipButton::kLabelProperty).toString(), key);
                // The property holds the raw key while the tooltip holds its translation. A key
                // missing from the language file would come through unchanged, still starting with
                // "LAB_".
                QVERIFY(!button->toolTip().isEmpty() && !button->toolTip().startsWith(QLatin1String("LAB_")));
            }
        }
        // The two pages differ here by one pixel, so the positions are checked separately.
        QCOMPARE(part<QPushButton>(d, "btnSingleMonitorTip")->y(), 295);
        QCOMPARE(part<QPushButton>(d, "btnDualMonitorTip")->y(), 296);
    }

    // Each row gives a mode, deck and source, then the expected page and both pictures. Values
    // must follow the column order, and the fetches in the test use the same names and types.
    void pageAndPicture_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("deck");
        QTest::addColumn<int>("lineOut");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("single");
        QTest::addColumn<QString>("dual");
        const QString s0 = "img_singlemix_chatmic_lineout.svg";
        const QString d0 = "img_dualmix_audience_lineout.svg";
        // In single mode the deck does not affect the picture: this row has deck 1 and the next
        // has deck 0, and only the source picks the ending. The dual picture stays at its default.
        QTest::newRow("single creator") << 0 << 1 << 0 << 0 << "img_singlemix_mastermix_lineout_creator.svg" << d0;
        QTest::newRow("single audience") << 0 << 0 << 1 << 0 << "img_singlemix_mastermix_lineout_audience.svg" << d0;
        QTest::newRow("single chat mic") << 0 << 0 << 2 << 0 << "img_singlemix_mastermix_lineout_chatmic.svg" << d0;
        QTest::newRow("dual creator deck") << 1 << 0 << 0 << 1 << s0 << "img_dualmix_creatormix_lineout_creator.svg";
        // Deck 0 gives the creator mix; 5 gives the audience mix just as 1 does.
        QTest::newRow("dual deck 5 chat mic")
            << 1 << 5 << 2 << 1 << s0 << "img_dualmix_audiencemix_lineout_chatmic.svg";
        QTest::newRow("dual audience") << 1 << 1 << 1 << 1 << s0 << "img_dualmix_audiencemix_lineout_audience.svg";
        // An unknown mode changes neither page nor picture, so the starting page 1 remains.
        QTest::newRow("unknown mode") << 2 << 0 << 0 << 1 << s0 << d0;
        // An unknown source still switches the page, here from 1 to 0, but keeps the old picture.
        QTest::newRow("unknown source, single") << 0 << 0 << 3 << 0 << s0 << d0;
        QTest::newRow("unknown source, dual") << 1 << 0 << -1 << 1 << s0 << d0;
    }

    void pageAndPicture()
    {
        QFETCH(int, mode);
        QFETCH(int, deck);
        QFETCH(int, lineOut);
        QFETCH(int, page);
        QFETCH(QString, single);
        QFETCH(QString, dual);
        // A new dialog for each row, so that an untouched picture is the default and not one from
        // the row before.
        DialogAudioRoutingTable d;
        d.updateRoutingData(record(mode, deck, lineOut));
        QCOMPARE(part<QStackedWidget>(d, "stackedWidget")->currentIndex(), page);
        QVERIFY(shows(part<QLabel>(d, "bgSingleMix"), single));
        QVERIFY(shows(part<QLabel>(d, "bgDualMix"), dual));
    }

    void singleAfterDualAndUnknownModeKeepsThePage()
    {
        DialogAudioRoutingTable d;
        d.updateRoutingData(record(1, 0, 0));
        d.updateRoutingData(record(0, 0, 1));
        QCOMPARE(part<QStackedWidget>(d, "stackedWidget")->currentIndex(), 0);
        // Strips of the page in the back are filled too: Game is entry 4, so its second-mix volume
        // is 40 + 4 = 44.
        QCOMPARE(part<QSlider>(d, "sliderDualAudienceGame")->value(), 44);
        // Source 2 would select the chat mic picture in a known mode. With mode 2 the audience
        // picture from the previous record must stay, while gain and volumes still follow the new
        // record.
        AudioMixer::AudioRoutingTable other = record(2, 0, 2);
        other.micGainText = QStringLiteral("30");
        other.channelStates[1].mix0Volume = 99;
        d.updateRoutingData(other);
        QCOMPARE(part<QStackedWidget>(d, "stackedWidget")->currentIndex(), 0);
        QVERIFY(shows(part<QLabel>(d, "bgSingleMix"), QStringLiteral("img_singlemix_mastermix_lineout_audience.svg")));
        QCOMPARE(part<QLabel>(d, "lblSingleGain")->text(), QStringLiteral("30 dB"));
        QCOMPARE(part<QSlider>(d, "sliderSingleLinein")->value(), 99);
        // The first mix feeds both the single strip and the creator strip of the dual page, so one
        // changed volume appears on both.
        QCOMPARE(part<QSlider>(d, "sliderDualCreatorLinein")->value(), 99);
    }

    void everyStripShowsTheRecord()
    {
        DialogAudioRoutingTable d;
        d.updateRoutingData(record(0, 0, 0));
        for (int c = 0; c < 6; ++c) {
            const QString input = kInputs.at(c);
            // For c = 3, System shows 13 unchecked on the single and creator strips, and 43
            // checked on the audience strip.
            QCOMPARE(part<QSlider>(d, "sliderSingle" + input)->value(), 10 + c);
            QCOMPARE(part<QCheckBox>(d, "ckbSingle" + input)->isChecked(), c % 2 == 0);
            QCOMPARE(part<QSlider>(d, "sliderDualCreator" + input)->value(), 10 + c);
            QCOMPARE(part<QCheckBox>(d, "ckbDualCreator" + input)->isChecked(), c % 2 == 0);
            QCOMPARE(part<QSlider>(d, "sliderDualAudience" + input)->value(), 40 + c);
            QCOMPARE(part<QCheckBox>(d, "ckbDualAudience" + input)->isChecked(), c % 2 == 1);
        }
        for (const QString page : {"Single", "Dual"}) {
            QVERIFY(part<QCheckBox>(d, "ckb" + page + "Monitor")->isChecked());
            QCOMPARE(part<QSlider>(d, "slider" + page + "Lineout")->value(), 61);
            QCOMPARE(part<QSlider>(d, "slider" + page + "Headphones")->value(), 73);
            QVERIFY(!part<QCheckBox>(d, "ckb" + page + "Lineout")->isChecked());
            QVERIFY(!part<QCheckBox>(d, "ckb" + page + "Headphones")->isChecked());
            QCOMPARE(part<QLabel>(d, "lbl" + page + "Gain")->text(), QStringLiteral("-12 dB"));
        }
        // Clearing the flag on a dialog that already shows it set proves that an update also
        // unchecks the box.
        AudioMixer::AudioRoutingTable off = record(0, 0, 0);
        off.micMonitor = false;
        d.updateRoutingData(off);
        QVERIFY(!part<QCheckBox>(d, "ckbDualMonitor")->isChecked());
    }

    void effectTexts()
    {
        DialogAudioRoutingTable d;
        AudioMixer::AudioRoutingTable t = record(0, 0, 0);
        t.micEffectOn = 0;
        d.updateRoutingData(t);
        QCOMPARE(part<QLabel>(d, "lblSingleMicEffects")->text(), QStringLiteral("Mic without effects"));
        QCOMPARE(part<QLabel>(d, "lblDualMicEffects")->text(), QStringLiteral("Mic without effects"));
        // The field is not read as plain true or false: 3 must not show the text that 1 gives.
        t.micEffectOn = 3;
        d.updateRoutingData(t);
        QCOMPARE(part<QLabel>(d, "lblDualMicEffects")->text(), QStringLiteral("Mic without effects"));
        t.micEffectOn = 1;
        d.updateRoutingData(t);
        QCOMPARE(part<QLabel>(d, "lblSingleMicEffects")->text(), QStringLiteral("Mic with effects"));
        QCOMPARE(part<QLabel>(d, "lblDualMicEffects")->text(), QStringLiteral("Mic with effects"));
    }

    // Both effects gears raise id 76 with data 0; the line out and headphones gears all raise id
    // 53 with data 1.
    void gearsRaiseTheirEvents_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("data");
        QTest::newRow("single effects") << "btnSingleMicEffectsSetting" << 0 << 76 << 0;
        QTest::newRow("dual effects") << "btnDualMicEffectsSetting" << 1 << 76 << 0;
        QTest::newRow("single line out") << "btnSingleLineoutSetting" << 0 << 53 << 1;
        QTest::newRow("dual line out") << "btnDualLineoutSetting" << 1 << 53 << 1;
        QTest::newRow("single headphones") << "btnSingleHeadphonesSetting" << 0 << 53 << 1;
        QTest::newRow("dual headphones") << "btnDualHeadphonesSetting" << 1 << 53 << 1;
    }

    void gearsRaiseTheirEvents()
    {
        QFETCH(QString, button);
        QFETCH(int, page);
        QFETCH(int, id);
        QFETCH(int, data);
        DialogAudioRoutingTable d;
        // The page number doubles as the mode, since mode 0 brings up page 0 and mode 1 page 1.
        // That puts the clicked button on the page in front.
        d.updateRoutingData(record(page, 0, 0));
        d.show();
        QSignalSpy spy(&d, &DialogAudioRoutingTable::eventDidDispatch);
        QTest::mouseClick(part<QPushButton>(d, button), Qt::LeftButton);
        QCOMPARE(spy.size(), 1);
        // The signal carries the dialog itself, then the event id, then the data.
        QCOMPARE(spy.at(0).at(0).value<QObject*>(), &d);
        QCOMPARE(spy.at(0).at(1).toInt(), id);
        QCOMPARE(spy.at(0).at(2), QVariant(data));
        QVERIFY(d.isVisible());
    }

    void stripsIgnoreTheMouseAndCloseHides()
    {
        DialogAudioRoutingTable d;
        d.updateRoutingData(record(0, 0, 0));
        d.show();
        QSignalSpy spy(&d, &DialogAudioRoutingTable::eventDidDispatch);
        auto* mute = part<QCheckBox>(d, "ckbSingleLinein");
        auto* slider = part<QSlider>(d, "sliderSingleLinein");
        auto* monitor = part<QCheckBox>(d, "ckbSingleMonitor");
        const bool muted = mute->isChecked();
        QTest::mouseClick(mute, Qt::LeftButton);
        QTest::mouseClick(monitor, Qt::LeftButton);
        // The click lands at the far right end, well away from a handle at 11, so a slider that
        // reacted would move. The key press covers the keyboard in the same way.
        QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() - 1, 1));
        QTest::keyClick(slider, Qt::Key_Right);
        QCOMPARE(mute->isChecked(), muted);
        QVERIFY(monitor->isChecked());
        // Linein is entry 1, so the record put it at 10 + 1 = 11.
        QCOMPARE(slider->value(), 11);
        QCOMPARE(spy.size(), 0);

        QTest::mouseClick(part<QPushButton>(d, "btnClose"), Qt::LeftButton);
        // Closing only hides the dialog. It lives on the stack and its children are used again
        // below, so it must not delete itself on close.
        QVERIFY(!d.isVisible());
        QCOMPARE(spy.size(), 0);
        // Shown again, it keeps what it showed.
        d.show();
        QCOMPARE(slider->value(), 11);
    }
};

// Creates the QApplication that widgets and pixmaps need before running the slots. The include
// after it is required because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestRoutingTable)
#include "tst_routingtable.moc"
