// The five microphone effect editors and their chain panel driven offscreen through their
// real controls (mouse and keys), with the events they raise recorded.

#include "records/AppEventIds.h"
#include "records/AudioMixerRecords.h"
#include "ui/mic/WidgetMicAudioEffect.h"
#include "ui/mic/WidgetMicCompressor.h"
#include "ui/mic/WidgetMicEcho.h"
#include "ui/mic/WidgetMicEqualizer.h"
#include "ui/mic/WidgetMicNoiseGate.h"
#include "ui/mic/WidgetMicReverb.h"
#include "ui/testsupport/DialogTestSupport.h"
#include "ui/testsupport/SliderTestSupport.h"

#include "CloudServiceUrlManager.h"

#include <QtCore/QTranslator>
#include <QtGui/QDesktopServices>
#include <QtGui/QValidator>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>

using DialogTest::part;
using namespace AppEvent;

namespace {

// Both constants are compared again far from here: the profile id must come back in the events
// that the compressor and equaliser raise, and the site address is handed to the URL manager in
// initTestCase and is expected as the first part of the address opened in gateHelpLink.
const QString kProfile = QStringLiteral("profile-7");
const QString kSite = QStringLiteral("https://site.example");
// The noise gate's help line and its information icon, never switched off.
const QStringList kGateHelp{QStringLiteral("btnIpAddressTip"), QStringLiteral("lblTip")};

// The shipped default profile's compressor, as the hub builds it.
AudioMixer::MicCompressor compressorRecord(bool enabled = true)
{
    // The numbers are what the compressor tests count from. A threshold of -18 makes the first
    // step down -19, a release time of 150 fills its box, and a gain of 6 leaves room on both
    // sides. Tests copy the record and change a field or two, so a new default here shifts their
    // expected values.
    AudioMixer::MicCompressor r;
    r.profileId = kProfile;
    r.enabled = enabled;
    // The four "first" values have no column in the table of compressorSetupShowsTheRecord. That
    // test reads firstThreshold back from the raised record to show that a value without a control
    // still travels with the rest.
    r.firstThreshold = -96;
    r.firstRatio = 100;
    r.firstAttackTime = 1;
    r.firstReleaseTime = 1;
    r.thresholdMin = -30, r.thresholdMax = 0, r.threshold = -18;
    r.ratioMin = 0, r.ratioMax = 100, r.ratio = 75;
    r.attackTimeMin = 1, r.attackTimeMax = 200, r.attackTime = 5;
    r.releaseTimeMin = 1, r.releaseTimeMax = 200, r.releaseTime = 150;
    r.outputGainMin = 0, r.outputGainMax = 12, r.outputGain = 6;
    return r;
}

// With enabled false the editor starts switched off, which echoOffLeavesOnlyTheSwitch needs. The
// delay of 150 is the start of the count 151 to 155 in echoStepsAndSliders.
AudioMixer::MicEcho echoRecord(bool enabled = true)
{
    AudioMixer::MicEcho r;
    r.profileId = kProfile;
    r.enabled = enabled;
    r.levelMin = -96, r.levelMax = 0, r.level = -12;
    r.timeMin = 2, r.timeMax = 90, r.time = 5;
    r.delayMin = 81, r.delayMax = 250, r.delay = 150;
    r.dryGainMin = -96, r.dryGainMax = 0, r.dryGain = 0;
    return r;
}

AudioMixer::MicNoiseGate gateRecord(bool enabled = true)
{
    AudioMixer::MicNoiseGate r;
    r.profileId = kProfile;
    r.enabled = enabled;
    r.openThresholdMin = -70, r.openThresholdMax = 0, r.openThreshold = -30;
    // The close bounds and value all lie 6 below those of the open threshold: -76 against -70, -6
    // against 0, -36 against -30. gateOpenThresholdCarriesTheClose relies on that distance when it
    // expects -46 beside an open threshold of -40.
    r.closeThresholdMin = -76, r.closeThresholdMax = -6, r.closeThreshold = -36;
    r.attackTimeMin = 0, r.attackTimeMax = 20, r.attackTime = 1;
    r.holdTimeMin = 10, r.holdTimeMax = 200, r.holdTime = 10;
    r.releaseTimeMin = 10, r.releaseTimeMax = 2000, r.releaseTime = 700;
    return r;
}

// Five equaliser presets as the hub sends them: preset p has band b at
// (p + b) % 7 - 3, bounds -9..9, the equaliser on.
QList<AudioMixer::MicEQ> eqPresets(bool enabled = true)
{
    // The formula makes neighbouring presets differ in every band, so a switch that left a slider
    // behind would show. Preset 1 reads -2, -1, 0, 1, 2, 3, -3, -2 and preset 3 reads 0, 1, 2, 3,
    // -3, -2, -1, 0.
    QList<AudioMixer::MicEQ> list;
    for (int p = 0; p < 5; ++p) {
        AudioMixer::MicEQ r;
        r.profileId = kProfile;
        r.enabled = enabled;
        // Every entry carries 1, whatever its place in the list. The editor tests pass the index
        // they want to setupEq, while the panel test gives no index and expects preset 1, which it
        // takes from the first entry.
        r.presetIndex = 1;
        int* fields[] = {&r.band0Min, &r.band1Min, &r.band2Min, &r.band3Min,
                         &r.band4Min, &r.band5Min, &r.band6Min, &r.band7Min};
        for (int b = 0; b < 8; ++b) {
            fields[b][0] = -9;
            fields[b][1] = 9;
            fields[b][2] = (p + b) % 7 - 3;
        }
        list << r;
    }
    return list;
}

// Puts the bands in the order of kEqSliders and kEqBoxes, so that a record, the sliders and the
// boxes can be compared position by position. The three orders must be changed together.
QList<int> eqBands(const AudioMixer::MicEQ& r)
{
    return {r.band0, r.band1, r.band2, r.band3, r.band4, r.band5, r.band6, r.band7};
}

const char* const kEqSliders[] = {"slider50Hz", "slider100Hz", "slider250Hz", "slider500Hz",
                                  "slider1kHz", "slider4kHz",  "slider8kHz",  "slider16kHz"};
const char* const kEqBoxes[] = {"ed50Hz", "ed100Hz", "ed250Hz", "ed500Hz", "ed1kHz", "ed4kHz", "ed8kHz", "ed16kHz"};

// Reads the sliders, not the boxes. The two agree only for values within -9 to 9: a band of 12
// leaves its slider at 9 while its box shows 12, as eqSwitchOffAndRestore checks.
QList<int> shownBands(QWidget& form)
{
    QList<int> values;
    for (const char* s : kEqSliders)
        values << part<QSlider>(form, s)->value();
    return values;
}

// Four reverb presets as the default profile builds them; preset p has a
// level of -10 - p and a damp of 50 + p.
QList<AudioMixer::MicReverb> reverbPresets(bool enabled = true)
{
    // The level tells the presets apart: -10, -11, -12 and -13 for presets 0 to 3. A test can thus
    // see from one slider which preset is shown, and an edit moves it off that value.
    QList<AudioMixer::MicReverb> list;
    for (int p = 0; p < 4; ++p) {
        AudioMixer::MicReverb r;
        r.profileId = kProfile;
        r.enabled = enabled;
        r.levelMin = -96, r.levelMax = 0, r.level = -10 - p;
        r.timeMin = 1, r.timeMax = 23, r.time = 2 + p;
        // Room sizes are held in hundredths: 1215 in the record appears as 12.15 in the box, and
        // the bounds 1200 and 2300 as 12 and 23.
        r.roomSizeMin = 1200, r.roomSizeMax = 2300, r.roomSize = 1500 + p;
        r.dampMin = 0, r.dampMax = 100, r.damp = 50 + p;
        r.diffusionMin = 0, r.diffusionMax = 100, r.diffusion = 80;
        r.densityMin = 0, r.densityMax = 100, r.density = 90;
        r.mode = 3;
        r.wetGain = -2;
        // Left at 0 in every entry, so the presetIndex of 2 or 1 that reverbPresetsQueued finds in
        // raised records must have been put there by the editor.
        r.presetIndex = 0;
        list << r;
    }
    return list;
}

// The event signal carries the sender, the event id and the record, in that order, and the id is
// argument 1. Comparing the whole list of ids checks number, kind and order of the events at once.
QList<int> idsOf(const QSignalSpy& spy)
{
    QList<int> ids;
    for (const QList<QVariant>& e : spy)
        ids << e.at(1).toInt();
    return ids;
}

// Takes the record out of argument 2. QSignalSpy stores an argument that is already a QVariant as
// it is, so value<T>() reaches the record directly. A T that does not match what was raised gives
// a default-built record, which the field comparisons then reject.
template <typename T>
T recordAt(const QSignalSpy& spy, qsizetype i)
{
    return spy.at(i).at(2).value<T>();
}

// A switch is clicked on its indicator (the box is wider than what it draws).
void clickSwitch(QCheckBox* box)
{
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
}

// Lets a test name any button without knowing its kind. A check box goes through clickSwitch,
// since a click in the middle of a wide box can fall beside the part that reacts; other buttons
// are clicked at their centre.
void click(QWidget& form, const char* name)
{
    auto* button = part<QAbstractButton>(form, name);
    if (auto* box = qobject_cast<QCheckBox*>(button))
        clickSwitch(box);
    else
        QTest::mouseClick(button, Qt::LeftButton);
}

// Every way a user can reach the controls other than the switch: step
// buttons, restore, keys on the sliders, a press on each handle.
void pokeEverything(QWidget& form)
{
    // Check boxes are left out so that a form that is switched off stays off during the whole
    // round. A click on the switch would bring the other controls to life and make the caller's
    // empty-spy check meaningless.
    for (QAbstractButton* b : form.findChildren<QAbstractButton*>())
        if (!qobject_cast<QCheckBox*>(b))
            QTest::mouseClick(b, Qt::LeftButton);
    for (QSlider* s : form.findChildren<QSlider*>()) {
        // One key goes up and one goes down, so a live slider standing at either end of its range
        // would still move and give itself away.
        QTest::keyClick(s, Qt::Key_Up);
        QTest::keyClick(s, Qt::Key_PageDown);
        // The drag is made of its three parts, press, move and release, with the release at the
        // point the handle was moved to. No range label or value is looked at here; callers judge
        // by the recorded events alone.
        const QPoint at = SliderTest::hold(s);
        SliderTest::moveHeld(s, at + QPoint(0, 20));
        SliderTest::release(s, at + QPoint(0, 20));
    }
}

// Controls of the form that are enabled, by object name.
QStringList enabledControls(QWidget& form)
{
    // Collects buttons, sliders, line edits and labels, and leaves out containers and Qt's
    // internal widgets by their name prefix. Combo boxes are not collected, so the tests check
    // cbPresets by itself. The range labels ending in Min or Max are skipped as well.
    QStringList names;
    for (QWidget* w : form.findChildren<QWidget*>()) {
        if (!w->isEnabled() || w->objectName().startsWith(QLatin1String("bg"))
            || w->objectName().startsWith(QLatin1String("widget")) || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QSlider*>(w) || qobject_cast<QLineEdit*>(w)
            || (qobject_cast<QLabel*>(w) && !w->objectName().endsWith(QLatin1String("Min"))
                && !w->objectName().endsWith(QLatin1String("Max"))))
            names << w->objectName();
    }
    // findChildren follows the widget tree, whose order says nothing about names. Sorting makes
    // the result comparable, and it means that an expected list has to be written in sorted order,
    // as kGateHelp and the list in gateSwitchAndRestore are.
    names.sort();
    return names;
}

// The enabled controls of a preset editor, without the preset icon and the
// group captions that no switch touches.
QStringList enabledPresetControls(QWidget& form)
{
    // Without this filter an unset or switched-off preset editor would never give an empty or
    // one-entry list. removeAll does nothing for a name that is absent, so the same four names
    // serve both the equaliser and the reverb.
    QStringList names = enabledControls(form);
    for (const char* fixed : {"imgProfileIcon", "lblBass", "lblMid", "lblTreble"})
        names.removeAll(QLatin1String(fixed));
    return names;
}

// Opens every URL it is handed instead of the system browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices finds its handler by name through the meta-object, so this has to stay a
    // slot called "open" that takes one QUrl. gateHelpLink registers it under that string.
    void open(const QUrl& url) { opened << url; }
};

} // namespace

// Qt Test runs each private slot as a test, after initTestCase has run once. Each test builds its
// own editor on the stack, so apart from the translator and the site address nothing passes from
// one to the next. The usual path is: show the form, fill it with a setup call, attach a spy,
// drive the controls, then compare the recorded ids, the records and what the form shows. Tests
// that want to see the event raised by the setup itself attach the spy first.
class TestMicEffects : public QObject
{
    Q_OBJECT

private:
    // A member and not a local of initTestCase, because installTranslator does not take ownership
    // and a translator that is destroyed drops out of the application. It must last as long as the
    // tests that compare English captions.
    QTranslator m_english;

    // Waits until the window is exposed, since the later checks on isVisible(), widget widths and
    // mouse positions need a form that is really shown and laid out.
    template <typename Editor>
    static void show(Editor& editor)
    {
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
    }

private slots:
    void initTestCase()
    {
        // The tests compare captions such as "Noise Gate" and "Mids Boost", so the translation has
        // to be in place before the first editor is built. A failed load ends here with a clear
        // message instead of many wrong captions later.
        QVERIFY(m_english.load(QStringLiteral(":/languages/language_en_US.qm")));
        QCoreApplication::installTranslator(&m_english);
        CloudServiceSettings s;
        // gateHelpLink expects the FAQ address to begin with this site.
        s.webSiteUrl = kSite;
        CloudServiceUrlManager::setSettings(s);
    }

    // ------------------------------------------------------------------ all three

    // Until the first setup nothing is live: no click, key or drag raises.
    void beforeSetupNothingRaises()
    {
        // The three forms go through the same loop and are used again after it, so they are built
        // outside it. The equaliser and the reverb have their own checks before setup in
        // eqSetupWithoutTheEntry and reverbBeforeSetupAndBadIndex.
        WidgetMicCompressor compressor;
        WidgetMicEcho echo;
        WidgetMicNoiseGate gate;
        for (QWidget* form :
             {static_cast<QWidget*>(&compressor), static_cast<QWidget*>(&echo), static_cast<QWidget*>(&gate)}) {
            form->show();
            QVERIFY(QTest::qWaitForWindowExposed(form));
            // The string form of the signal is needed because the loop only knows the forms as
            // QWidget, which has no eventDidDispatch to take a member pointer from.
            QSignalSpy spy(form, SIGNAL(eventDidDispatch(QObject*, int, QVariant)));
            // The help line and its icon stay as they are.
            const QStringList untouched = form == &gate ? kGateHelp : QStringList();
            QCOMPARE(enabledControls(*form), untouched);
            // pokeEverything leaves the switches out, so they are clicked here. Together the two
            // cover the check boxes, buttons and sliders of the form.
            for (QCheckBox* c : form->findChildren<QCheckBox*>())
                clickSwitch(c);
            pokeEverything(*form);
            QVERIFY2(spy.isEmpty(), qPrintable(form->objectName()));
        }
        // Calls from outside are tried as well, with no setup before them. They must not bring the
        // form to life: the compressor still has no enabled control, and the gate's box stays
        // checked although false was passed.
        compressor.updateCompressorEnable(true);
        echo.updateEchoEnable(true);
        gate.updateNoiseGateEnable(false);
        compressor.updateCompressorUi(true);
        QCOMPARE(enabledControls(compressor), QStringList());
        QVERIFY(part<QCheckBox>(gate, "ckbNoiseGate")->isChecked());
    }

    // ------------------------------------------------------------------ compressor

    void compressorSetupShowsTheRecord()
    {
        // The spy is attached before the setup because the setup itself raises an event, the
        // enable event with the whole record. Tests interested in later events attach theirs
        // afterwards and start from an empty list.
        WidgetMicCompressor editor;
        show(editor);
        QSignalSpy spy(&editor, &WidgetMicCompressor::eventDidDispatch);
        AudioMixer::MicCompressor r = compressorRecord();
        r.threshold = -18.5;
        r.ratio = 33.3;
        // These bounds differ from the form's own on purpose. The slider and both labels of the
        // ratio are expected at 0 and 100 below, so the record's 10 and 90 have no effect there.
        r.ratioMin = 10;
        r.ratioMax = 90;
        editor.setupCompressor(r);

        QCOMPARE(idsOf(spy), QList<int>{EVENT_COMPRESSOR_ENABLE});
        QCOMPARE(spy.first().first().value<QObject*>(), &editor);
        const auto raised = recordAt<AudioMixer::MicCompressor>(spy, 0);
        QCOMPARE(raised.profileId, kProfile);
        QVERIFY(raised.enabled);
        // The raised record keeps the half, although the slider can only stand at -18. The exact
        // value comes from the record given to the setup and is not read back from the slider.
        QCOMPARE(raised.threshold, -18.5);
        QCOMPARE(raised.firstThreshold, -96.0);
        QVERIFY(part<QCheckBox>(editor, "ckbCompressor")->isChecked());
        QCOMPARE(part<QCheckBox>(editor, "ckbCompressor")->text(), QStringLiteral("Compressor"));
        QCOMPARE(part<QLabel>(editor, "lblAttackTime")->text(), QStringLiteral("Attack\nTime"));

        const struct
        {
            // Slider position and box text are listed apart because the slider holds whole numbers
            // while the box shows the record's value: -18.5 puts the slider at -18 and 33.3 puts
            // it at 33. The four names must match the object names in the form.
            const char* slider;
            const char* box;
            const char* min;
            const char* max;
            int value;
            QString shown, minText, maxText;
        } columns[] = {
            {"sliderThreshold", "edThreshold", "lblThresholdMin", "lblThresholdMax", -18, "-18.5", "-30", "0"},
            {"sliderRatio", "edRatio", "lblRatioMin", "lblRatioMax", 33, "33.3", "0", "100"},
            {"sliderAttackTime", "edAttackTime", "lblAttackTimeMin", "lblAttackTimeMax", 5, "5", "1", "200"},
            {"sliderReleaseTime", "edReleaseTime", "lblReleaseTimeMin", "lblReleaseTimeMax", 150, "150", "1", "200"},
            {"sliderOutputGain", "edOutputGain", "lblOutputGainMin", "lblOutputGainMax", 6, "6", "0", "12"},
        };
        for (const auto& c : columns) {
            QCOMPARE(part<QSlider>(editor, c.slider)->value(), c.value);
            QCOMPARE(part<QLineEdit>(editor, c.box)->text(), c.shown);
            QCOMPARE(part<QLabel>(editor, c.min)->text(), c.minText);
            QCOMPARE(part<QLabel>(editor, c.max)->text(), c.maxText);
            // The range labels carry their text from the setup on but stay hidden until a handle
            // is held, which compressorDrag checks.
            QVERIFY(!part<QLabel>(editor, c.min)->isVisible());
            QVERIFY(!part<QLabel>(editor, c.max)->isVisible());
        }
        QCOMPARE(part<QSlider>(editor, "sliderRatio")->minimum(), 0);
        QCOMPARE(part<QSlider>(editor, "sliderRatio")->maximum(), 100);
        QCOMPARE(part<QSlider>(editor, "sliderAttackTime")->minimum(), 1);
    }

    void compressorStepsDown()
    {
        // Six clicks from -18 must give six separate events with -19 to -24, none merged or
        // dropped. The ratio is set to 33.3 because its slider stands at 33: a step that rebuilt
        // the record from the sliders would lose the fraction.
        WidgetMicCompressor editor;
        show(editor);
        AudioMixer::MicCompressor r = compressorRecord();
        r.ratio = 33.3;
        editor.setupCompressor(r);
        QSignalSpy spy(&editor, &WidgetMicCompressor::eventDidDispatch);
        for (int i = 0; i < 6; ++i)
            click(editor, "btnThreshDown");
        QCOMPARE(idsOf(spy), QList<int>(6, EVENT_COMPRESSOR_PARAMS));
        for (int i = 0; i < 6; ++i) {
            const auto raised = recordAt<AudioMixer::MicCompressor>(spy, i);
            // With i running from 0 to 5 this expects -19, -20 and so on to -24, the value the box
            // shows at the end.
            QCOMPARE(raised.threshold, -19.0 - i);
            // The rest of the record travels unchanged.
            QCOMPARE(raised.ratio, 33.3);
            QCOMPARE(raised.profileId, kProfile);
        }
        QCOMPARE(part<QLineEdit>(editor, "edThreshold")->text(), QStringLiteral("-24"));
    }

    // The ratio moved by a key stores the slider's whole number.
    void compressorRatioMovedByKey()
    {
        WidgetMicCompressor editor;
        show(editor);
        AudioMixer::MicCompressor r = compressorRecord();
        r.ratio = 33.3;
        editor.setupCompressor(r);
        QSignalSpy spy(&editor, &WidgetMicCompressor::eventDidDispatch);
        // The slider stands at 33 for a ratio of 33.3, so one key up gives 34. The fraction is
        // dropped and not carried along to 34.3.
        QTest::keyClick(part<QSlider>(editor, "sliderRatio"), Qt::Key_Up);
        QCOMPARE(idsOf(spy), QList<int>{EVENT_COMPRESSOR_PARAMS});
        QCOMPARE(recordAt<AudioMixer::MicCompressor>(spy, 0).ratio, 34.0);
        QCOMPARE(part<QLineEdit>(editor, "edRatio")->text(), QStringLiteral("34"));
    }

    // A drag raises one event per value on the way, before the release, and
    // the range labels show only while the handle is held.
    void compressorDrag()
    {
        WidgetMicCompressor editor;
        show(editor);
        editor.setupCompressor(compressorRecord());
        QSignalSpy spy(&editor, &WidgetMicCompressor::eventDidDispatch);
        auto* slider = part<QSlider>(editor, "sliderThreshold");
        // Starts at -1, a size no spy can have, so that the comparison below also fails if the
        // callback was never run.
        qsizetype whileHeld = -1;
        bool labelsShown = false;
        // The callback looks at the form while the handle is still down. It notes the number of
        // events and whether the labels of this column, and not those of the ratio, are visible;
        // checks are made after the drag.
        SliderTest::drag(slider, 40, [&] {
            whileHeld = spy.size();
            labelsShown = part<QLabel>(editor, "lblThresholdMin")->isVisible()
                          && part<QLabel>(editor, "lblThresholdMax")->isVisible()
                          && !part<QLabel>(editor, "lblRatioMin")->isVisible();
        });
        QVERIFY(labelsShown);
        QVERIFY(!part<QLabel>(editor, "lblThresholdMin")->isVisible());
        // How many values a drag of 40 pixels passes depends on the slider's height, so only a
        // lower limit is set. Equality with whileHeld then shows that the release adds no event.
        QVERIFY(spy.size() >= 3);
        QCOMPARE(spy.size(), whileHeld);
        int expected = -18;
        for (qsizetype i = 0; i < spy.size(); ++i) {
            QCOMPARE(idsOf(spy).at(i), int(EVENT_COMPRESSOR_PARAMS));
            // The counter goes down before each comparison, so the events must read -19, -20, -21
            // and on without a gap or a repeat. After the loop it holds the last value, which must
            // be where the slider stands.
            QCOMPARE(recordAt<AudioMixer::MicCompressor>(spy, i).threshold, double(--expected));
        }
        QCOMPARE(slider->value(), expected);
    }

    // Out of range: the slider stands at the bound, the box and the record
    // keep the value until the slider moves; a step at a bound raises nothing.
    void compressorOutOfRangeAndBounds()
    {
        WidgetMicCompressor editor;
        show(editor);
        AudioMixer::MicCompressor r = compressorRecord();
        // Beyond the maximum of 0, and with a fraction, so the three places that hold the
        // threshold can be told apart: the slider stops at 0, while the box and the record keep
        // 5.5.
        r.threshold = 5.5;
        r.outputGain = 12;
        editor.setupCompressor(r);
        QCOMPARE(part<QSlider>(editor, "sliderThreshold")->value(), 0);
        QCOMPARE(part<QLineEdit>(editor, "edThreshold")->text(), QStringLiteral("5.5"));
        QSignalSpy spy(&editor, &WidgetMicCompressor::eventDidDispatch);
        // Both sliders already stand at their maximum, the gain at 12 and the threshold at 0. The
        // step cannot move them, and without a change of the slider no event is raised and the 5.5
        // survives.
        click(editor, "btnOutputGainUp");
        click(editor, "btnThreshUp");
        QVERIFY(spy.isEmpty());
        click(editor, "ckbCompressor");
        QCOMPARE(idsOf(spy), QList<int>{EVENT_COMPRESSOR_ENABLE});
        QCOMPARE(recordAt<AudioMixer::MicCompressor>(spy, 0).threshold, 5.5);
        // The first click on the switch turned the compressor off and disabled the step buttons.
        // It has to be on again before btnThreshDown can do anything.
        click(editor, "ckbCompressor");
        click(editor, "btnThreshDown");
        QCOMPARE(idsOf(spy).last(), int(EVENT_COMPRESSOR_PARAMS));
        // The step starts from the slider and not from the stored value: 0 minus 1 gives -1, where
        // 5.5 minus 1 would have given 4.5.
        QCOMPARE(recordAt<AudioMixer::MicCompressor>(spy, spy.size() - 1).threshold, -1.0);

        // A number the slider cannot hold is shown, and the slider stops at a bound.
        r.threshold = 1e300;
        editor.setupCompressor(r);
        QCOMPARE(part<QSlider>(editor, "sliderThreshold")->value(), 0);
        QCOMPARE(part<QLineEdit>(editor, "edThreshold")->text(), QStringLiteral("1e+300"));
    }

    void compressorOffLeavesOnlyTheSwitch()
    {
        // Starts from a record that is already off, so the disabled state comes from the setup and
        // not from a click. The switch is the one control left, and after the poking no event may
        // have been raised.
        WidgetMicCompressor editor;
        show(editor);
        editor.setupCompressor(compressorRecord(false));
        QCOMPARE(enabledControls(editor), QStringList{QStringLiteral("ckbCompressor")});
        QSignalSpy spy(&editor, &WidgetMicCompressor::eventDidDispatch);
        pokeEverything(editor);
        QVERIFY(spy.isEmpty());
        click(editor, "ckbCompressor");
        QCOMPARE(idsOf(spy), QList<int>{EVENT_COMPRESSOR_ENABLE});
        // The record raised by the click already carries the new state. A listener can therefore
        // take the enabled flag from the event and need not ask the editor.
        QVERIFY(recordAt<AudioMixer::MicCompressor>(spy, 0).enabled);
        QVERIFY(enabledControls(editor).contains(QStringLiteral("btnRestoreCompressor")));
        QVERIFY(enabledControls(editor).contains(QStringLiteral("sliderOutputGain")));

        // Switching from outside goes the same way as a click: the box follows, the event is
        // raised with the new flag, and the controls are disabled again.
        editor.updateCompressorEnable(false);
        QVERIFY(!part<QCheckBox>(editor, "ckbCompressor")->isChecked());
        QCOMPARE(idsOf(spy).last(), int(EVENT_COMPRESSOR_ENABLE));
        QVERIFY(!recordAt<AudioMixer::MicCompressor>(spy, spy.size() - 1).enabled);
        QCOMPARE(enabledControls(editor), QStringList{QStringLiteral("ckbCompressor")});
    }

    // Restore raises the record unchanged and waits for the next setup.
    void compressorRestore()
    {
        WidgetMicCompressor editor;
        show(editor);
        AudioMixer::MicCompressor r = compressorRecord();
        // A value other than the usual -18, so a restore that put defaults into the form by itself
        // would be noticed. Both the raised record and the box must still say -25.
        r.threshold = -25;
        editor.setupCompressor(r);
        QSignalSpy spy(&editor, &WidgetMicCompressor::eventDidDispatch);
        click(editor, "btnRestoreCompressor");
        QCOMPARE(idsOf(spy), QList<int>{EVENT_COMPRESSOR_RESTORE});
        QCOMPARE(recordAt<AudioMixer::MicCompressor>(spy, 0).threshold, -25.0);
        QCOMPARE(part<QLineEdit>(editor, "edThreshold")->text(), QStringLiteral("-25"));
    }

    // ------------------------------------------------------------------ echo

    void echoSetupShowsTheRecord()
    {
        // The record mixes values that treat slider and box differently. A time of 2.5 stands at 2
        // on the slider, a level of -100 stops at -96, and the boxes show 2.5 and -100 as given.
        WidgetMicEcho editor;
        show(editor);
        QSignalSpy spy(&editor, &WidgetMicEcho::eventDidDispatch);
        AudioMixer::MicEcho r = echoRecord();
        r.time = 2.5;
        r.level = -100;
        r.dryGain = -6;
        r.delayMin = 90; // the form's ranges hold
        editor.setupEcho(r);
        QCOMPARE(idsOf(spy), QList<int>{EVENT_ECHO_ENABLE});
        QCOMPARE(recordAt<AudioMixer::MicEcho>(spy, 0).dryGain, -6);
        QCOMPARE(part<QSlider>(editor, "sliderTime")->value(), 2);
        QCOMPARE(part<QLineEdit>(editor, "edTime")->text(), QStringLiteral("2.5"));
        QCOMPARE(part<QSlider>(editor, "sliderLevel")->value(), -96);
        QCOMPARE(part<QLineEdit>(editor, "edLevel")->text(), QStringLiteral("-100"));
        // The slider keeps its minimum of 81 while the label shows the record's 90. The
        // compressor's ratio labels behave otherwise and stay at the form's bounds.
        QCOMPARE(part<QSlider>(editor, "sliderDelay")->minimum(), 81);
        QCOMPARE(part<QLabel>(editor, "lblDelayMin")->text(), QStringLiteral("90"));
        // The dry-gain slider is not moved by the setup: it stays at 0 although the record says
        // -6. The box and the raised record do carry the -6.
        QCOMPARE(part<QSlider>(editor, "sliderDryGain")->value(), 0);
        QCOMPARE(part<QLineEdit>(editor, "edDryGain")->text(), QStringLiteral("-6"));
        QCOMPARE(part<QLabel>(editor, "lblDryGainMin")->text(), QStringLiteral("-96"));
        QCOMPARE(part<QCheckBox>(editor, "ckbEcho")->text(), QStringLiteral("Echo"));
        // The dry-gain column takes no width.
        QCOMPARE(part<QWidget>(editor, "widgetDryGain")->width(), 0);
    }

    void echoStepsAndSliders()
    {
        WidgetMicEcho editor;
        show(editor);
        AudioMixer::MicEcho r = echoRecord();
        r.time = 2.5;
        r.dryGain = -6;
        editor.setupEcho(r);
        QSignalSpy spy(&editor, &WidgetMicEcho::eventDidDispatch);
        // Five steps up from 150 give 151 to 155, one event each. The time of 2.5 has to come
        // through them unchanged, although its slider stands at 2.
        for (int i = 0; i < 5; ++i)
            click(editor, "btnDelayUp");
        QCOMPARE(idsOf(spy), QList<int>(5, EVENT_ECHO_PARAMS));
        for (int i = 0; i < 5; ++i)
            QCOMPARE(recordAt<AudioMixer::MicEcho>(spy, i).delay, 151 + i);
        QCOMPARE(recordAt<AudioMixer::MicEcho>(spy, 4).time, 2.5);

        spy.clear();
        click(editor, "btnTimeUp");
        // As with the compressor's ratio, the step counts from the slider: 2.5 stands at 2, so one
        // step up stores 3 and not 3.5.
        QCOMPARE(recordAt<AudioMixer::MicEcho>(spy, 0).time, 3.0);
        QCOMPARE(part<QLineEdit>(editor, "edTime")->text(), QStringLiteral("3"));

        // The hidden dry-gain slider changes nothing and raises nothing.
        spy.clear();
        QTest::keyClick(part<QSlider>(editor, "sliderDryGain"), Qt::Key_Up);
        // The slider itself does move, from 0 to 1, which shows that the key arrived. The empty
        // spy and the box still at -6 therefore mean that nothing follows the slider's change.
        QCOMPARE(part<QSlider>(editor, "sliderDryGain")->value(), 1);
        QVERIFY(spy.isEmpty());
        QCOMPARE(part<QLineEdit>(editor, "edDryGain")->text(), QStringLiteral("-6"));
        click(editor, "btnRestoreEcho");
        QCOMPARE(idsOf(spy), QList<int>{EVENT_ECHO_RESTORE});
        QCOMPARE(recordAt<AudioMixer::MicEcho>(spy, 0).dryGain, -6);
        // The restore event carries the edits made so far, here the delay of 155 from the five
        // steps, along with the dry gain of -6 that the hidden slider left alone.
        QCOMPARE(recordAt<AudioMixer::MicEcho>(spy, 0).delay, 155);
    }

    void echoOffLeavesOnlyTheSwitch()
    {
        // The same path as for the compressor, except that the switch is turned on from outside by
        // updateEchoEnable and not by a click. One event is raised, and the box follows.
        WidgetMicEcho editor;
        show(editor);
        editor.setupEcho(echoRecord(false));
        QCOMPARE(enabledControls(editor), QStringList{QStringLiteral("ckbEcho")});
        QSignalSpy spy(&editor, &WidgetMicEcho::eventDidDispatch);
        pokeEverything(editor);
        QVERIFY(spy.isEmpty());
        editor.updateEchoEnable(true);
        QCOMPARE(idsOf(spy), QList<int>{EVENT_ECHO_ENABLE});
        QVERIFY(part<QCheckBox>(editor, "ckbEcho")->isChecked());
        // The dry-gain box comes on with the rest.
        QVERIFY(part<QLineEdit>(editor, "edDryGain")->isEnabled());
    }

    // ------------------------------------------------------------------ noise gate

    void gateSetupShowsTheRecord()
    {
        WidgetMicNoiseGate editor;
        show(editor);
        QSignalSpy spy(&editor, &WidgetMicNoiseGate::eventDidDispatch);
        AudioMixer::MicNoiseGate r = gateRecord();
        // Slider and box part again: the slider stops at its maximum of 200 and the box shows 500.
        r.holdTime = 500; // beyond its range
        editor.setupNoiseGate(r);
        QCOMPARE(idsOf(spy), QList<int>{EVENT_NOISE_GATE_ENABLE});
        QCOMPARE(part<QSlider>(editor, "sliderOpenThreshold")->value(), -30);
        QCOMPARE(part<QSlider>(editor, "sliderHoldTime")->value(), 200);
        QCOMPARE(part<QLineEdit>(editor, "edHoldTime")->text(), QStringLiteral("500"));
        QCOMPARE(part<QSlider>(editor, "sliderReleaseTime")->maximum(), 2000);
        // A bound of 2000 is shortened to "2K" on the label while the slider keeps the full 2000.
        // A bound of 200 is written out.
        QCOMPARE(part<QLabel>(editor, "lblReleaseTimeMax")->text(), QStringLiteral("2K"));
        QCOMPARE(part<QLabel>(editor, "lblHoldTimeMax")->text(), QStringLiteral("200"));
        const auto* validator =
            qobject_cast<const QIntValidator*>(part<QLineEdit>(editor, "edAttackTime")->validator());
        // qobject_cast gives null when the box has no validator or one of another kind, so this
        // must hold before the bounds are read. They are expected to equal the attack time's range
        // of 0 to 20.
        QVERIFY(validator);
        QCOMPARE(validator->bottom(), 0);
        QCOMPARE(validator->top(), 20);
        QCOMPARE(part<QCheckBox>(editor, "ckbNoiseGate")->text(), QStringLiteral("Noise Gate"));
    }

    void gateOpenThresholdCarriesTheClose()
    {
        // One page down moves the open threshold from -30 to -40, and the same event brings the
        // close threshold from -36 to -46, so the distance of 6 is kept. A single event is
        // expected for both changes, not one for each threshold.
        WidgetMicNoiseGate editor;
        show(editor);
        editor.setupNoiseGate(gateRecord());
        QSignalSpy spy(&editor, &WidgetMicNoiseGate::eventDidDispatch);
        QTest::keyClick(part<QSlider>(editor, "sliderOpenThreshold"), Qt::Key_PageDown);
        QCOMPARE(idsOf(spy), QList<int>{EVENT_NOISE_GATE_PARAMS});
        const auto raised = recordAt<AudioMixer::MicNoiseGate>(spy, 0);
        QCOMPARE(raised.openThreshold, -40);
        QCOMPARE(raised.closeThreshold, -46);
        QCOMPARE(raised.releaseTime, 700);
        QCOMPARE(part<QLineEdit>(editor, "edOpenThreshold")->text(), QStringLiteral("-40"));

        // The bottom of the range: a step down raises nothing.
        AudioMixer::MicNoiseGate low = gateRecord();
        low.attackTime = 0;
        editor.setupNoiseGate(low);
        // The second setup has raised an enable event of its own. It is cleared so that the empty
        // check after the click speaks only of the click.
        spy.clear();
        click(editor, "btnAttackDown");
        QVERIFY(spy.isEmpty());
        // The step up proves that the attack column is live, so the silence before it came from
        // the bound at 0 and not from a disabled button.
        click(editor, "btnAttackUp");
        QCOMPARE(recordAt<AudioMixer::MicNoiseGate>(spy, 0).attackTime, 1);
    }

    void gateHeldLabels_data()
    {
        // The column text is the middle part of the object names. "HoldTime" leads to
        // sliderHoldTime, lblHoldTimeMin and lblHoldTimeMax, so a new row needs the form's own
        // spelling.
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("minText");
        QTest::addColumn<QString>("maxText");
        // The minimum of 25 is not the usual 10: gateHeldLabels changes the record to it, which
        // shows that the label takes the bound from the record. The maximum of 2000 appears in its
        // short form.
        QTest::newRow("release") << "ReleaseTime"
                                 << "25"
                                 << "2K";
        QTest::newRow("hold") << "HoldTime"
                              << "10"
                              << "200";
        QTest::newRow("open threshold") << "OpenThreshold"
                                        << "-70"
                                        << "0";
    }
    void gateHeldLabels()
    {
        // Runs once for each row of gateHeldLabels_data and fetches its values by column name.
        // Every run sets up a fresh editor, so no label can still be visible from the row before.
        QFETCH(QString, column);
        QFETCH(QString, minText);
        QFETCH(QString, maxText);
        WidgetMicNoiseGate editor;
        show(editor);
        AudioMixer::MicNoiseGate r = gateRecord();
        r.releaseTimeMin = 25;
        editor.setupNoiseGate(r);
        // The names are put together at run time, so the widgets are looked up with findChild. It
        // returns null for an unknown name, which is why all three pointers are verified before
        // use.
        auto* slider = editor.findChild<QSlider*>(QStringLiteral("slider") + column);
        auto* min = editor.findChild<QLabel*>(QStringLiteral("lbl") + column + QStringLiteral("Min"));
        auto* max = editor.findChild<QLabel*>(QStringLiteral("lbl") + column + QStringLiteral("Max"));
        QVERIFY(slider && min && max);
        QVERIFY(!min->isVisible());
        // hold presses on the handle and returns the point of the press. Releasing at that same
        // point ends the hold without moving the slider, so the labels are seen to follow the
        // press alone.
        const QPoint at = SliderTest::hold(slider);
        QVERIFY(min->isVisible() && max->isVisible());
        QCOMPARE(min->text(), minText);
        QCOMPARE(max->text(), maxText);
        SliderTest::release(slider, at);
        QVERIFY(!min->isVisible() && !max->isVisible());
    }

    void gateSwitchAndRestore()
    {
        WidgetMicNoiseGate editor;
        show(editor);
        editor.setupNoiseGate(gateRecord());
        QSignalSpy spy(&editor, &WidgetMicNoiseGate::eventDidDispatch);
        // Raises the first of the two enable events counted below. The poking that follows must
        // add none, and the click on the switch, which turns the gate on again, adds the second.
        editor.updateNoiseGateEnable(false);
        QVERIFY(!part<QCheckBox>(editor, "ckbNoiseGate")->isChecked());
        QCOMPARE(enabledControls(editor), (QStringList{QStringLiteral("btnIpAddressTip"),
                                                       QStringLiteral("ckbNoiseGate"), QStringLiteral("lblTip")}));
        pokeEverything(editor);
        click(editor, "ckbNoiseGate");
        QCOMPARE(idsOf(spy), (QList<int>{EVENT_NOISE_GATE_ENABLE, EVENT_NOISE_GATE_ENABLE}));
        QVERIFY(!recordAt<AudioMixer::MicNoiseGate>(spy, 0).enabled);
        QVERIFY(recordAt<AudioMixer::MicNoiseGate>(spy, 1).enabled);
        click(editor, "btnRestoreNoiseGate");
        QCOMPARE(idsOf(spy).last(), int(EVENT_NOISE_GATE_RESTORE));
        // Index 2 is the restore, after the two enable events. An open threshold still at -30 also
        // shows that the poking left no trace in the record while the gate was off.
        QCOMPARE(recordAt<AudioMixer::MicNoiseGate>(spy, 2).openThreshold, -30);
    }

    // The help line's link opens the microphone FAQ page.
    void gateHelpLink()
    {
        UrlCatcher catcher;
        // While this is registered, Qt hands https addresses to the catcher and starts no browser.
        // The registration is for the whole process, so it is taken back further down, before the
        // catcher goes out of scope.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        WidgetMicNoiseGate editor;
        show(editor);
        auto* tip = part<QLabel>(editor, "lblTip");
        QVERIFY(tip->text().contains(QLatin1String(">FAQ</a>")));
        // Find the link by the pointer's shape over it, then click there.
        QPoint link(-1, -1);
        // Steps of 3 pixels are fine enough to land on the text of a link and keep the scan short.
        // link.x() stays negative until a hit, and since both loop conditions test it, the first
        // hit ends the inner and the outer loop.
        for (int y = 2; y < tip->height() && link.x() < 0; y += 3)
            for (int x = 2; x < tip->width() && link.x() < 0; x += 3) {
                QMouseEvent move(QEvent::MouseMove, QPointF(x, y), QPointF(tip->mapToGlobal(QPoint(x, y))),
                                 Qt::NoButton, Qt::NoButton, Qt::NoModifier);
                // sendEvent delivers the move to the label at once, so the cursor shape can be
                // read on the next line without running the event loop or moving a real pointer.
                QCoreApplication::sendEvent(tip, &move);
                if (tip->cursor().shape() == Qt::PointingHandCursor)
                    link = QPoint(x, y);
            }
        // Without a hit the point is still (-1, -1), outside the label, and the click would prove
        // nothing.
        QVERIFY(link.x() >= 0);
        QTest::mouseClick(tip, Qt::LeftButton, Qt::NoModifier, link);
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        // Compares the whole list, so exactly one address must have been opened by the click. It
        // is made of the site set in initTestCase and the path of the page.
        QCOMPARE(catcher.opened, QList<QUrl>{QUrl(kSite + QStringLiteral("/support/faq/vLO05Pko"))});
    }

    // The gate switched off while a slider has the focus: the focus moves on
    // to the help line, which shows no text caret (it is no field to type
    // in), while its link stays reachable by keyboard and its text
    // selectable by mouse.
    // The gate switched off while a slider has the focus: the focus moves on
    // to the help line, which shows no text caret (it is no field to type
    // in), while its link stays reachable by keyboard and its text
    // selectable by mouse.
    void gateOffHelpLineShowsNoCaret()
    {
        // A caret that does not blink: it shows in every picture it is in.
        struct SteadyCaret
        {
            // The old time is saved by the member's initialiser, which runs before the
            // constructor's body sets 0, the value that turns blinking off. The destructor puts it
            // back, also when a failed check leaves the test early, so other tests keep the usual
            // caret.
            const int flash = QApplication::cursorFlashTime();
            SteadyCaret() { QApplication::setCursorFlashTime(0); }
            ~SteadyCaret() { QApplication::setCursorFlashTime(flash); }
        } steady;
        WidgetMicNoiseGate editor;
        show(editor);
        // A widget gets the keyboard focus only in an active window, so being exposed is not
        // enough for this test.
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        editor.setupNoiseGate(gateRecord());
        auto* tip = part<QLabel>(editor, "lblTip");
        auto* slider = part<QSlider>(editor, "sliderHoldTime");
        slider->setFocus(Qt::MouseFocusReason);
        // The starting point has to be certain: if the slider never had the focus, switching the
        // gate off would not push it on to the help line.
        QVERIFY(QTest::qWaitFor([slider] { return slider->hasFocus(); }));
        // Switching off disables the slider, and a disabled widget cannot keep the focus. Qt then
        // looks for the next widget that accepts it, which is expected to be the help line.
        click(editor, "ckbNoiseGate");
        QVERIFY(!part<QCheckBox>(editor, "ckbNoiseGate")->isChecked());
        QVERIFY(QTest::qWaitFor([tip] { return tip->hasFocus(); }));
        // The help line as the page shows it, with the focus and without.
        const QRect line(tip->mapTo(&editor, QPoint(0, 0)), tip->size());
        // The first picture has to be taken before clearFocus(). Both show the same rectangle of
        // the same form, so any pixel that differs comes from the focus.
        const QImage focused = editor.grab(line).toImage();
        tip->clearFocus();
        const QImage unfocused = editor.grab(line).toImage();
        // A caret is a column of changed pixels with no change beside it (a
        // frame round a focused link has its top and bottom edges beside).
        const auto changed = [&](int x, int y) {
            // The limits on x matter at the edges: column 0 asks for column -1, and the last
            // column asks for the one after it. Both answers are false, so a caret at the very
            // edge still counts as standing alone.
            return x >= 0 && x < focused.width() && focused.pixel(x, y) != unfocused.pixel(x, y);
        };
        for (int x = 0; x < focused.width(); ++x) {
            // Counts, for one column, the changed pixels whose left and right neighbours did not
            // change. A caret one pixel wide and 12 high would give 12 and fail. Part of a
            // horizontal line gives 0, as its neighbours changed too. Up to 5 lone pixels are let
            // through.
            int bar = 0;
            for (int y = 0; y < focused.height(); ++y)
                bar += changed(x, y) && !changed(x - 1, y) && !changed(x + 1, y) ? 1 : 0;
            QVERIFY2(bar < 6, qPrintable(QStringLiteral("a caret of %1 pixels at x %2").arg(bar).arg(x)));
        }
        // The caret must not be avoided by making the text inert, so both ways of using the line
        // are checked to be still switched on.
        QVERIFY(tip->textInteractionFlags() & Qt::LinksAccessibleByKeyboard);
        QVERIFY(tip->textInteractionFlags() & Qt::TextSelectableByMouse);
    }

    // ------------------------------------------------------------------ equaliser

    void eqSetupShowsThePreset()
    {
        // Preset 1 is shown, with bands -2, -1, 0, 1, 2, 3, -3, -2. The same eight values are
        // checked in the raised record, on the sliders and in the boxes.
        WidgetMicEqualizer editor;
        show(editor);
        QSignalSpy spy(&editor, &WidgetMicEqualizer::eventDidDispatch);
        // Before the setup not even the switch is enabled. This is stricter than the state after
        // switching off, which leaves ckbEq.
        QCOMPARE(enabledPresetControls(editor), QStringList());
        editor.setupEq(eqPresets(), 1);
        QCOMPARE(idsOf(spy), QList<int>{EVENT_EQ_ENABLE});
        QCOMPARE(spy.at(0).at(0).value<QObject*>(), &editor);
        QCOMPARE(eqBands(recordAt<AudioMixer::MicEQ>(spy, 0)), eqBands(eqPresets().at(1)));
        QCOMPARE(shownBands(editor), eqBands(eqPresets().at(1)));
        for (int b = 0; b < 8; ++b)
            QCOMPARE(part<QLineEdit>(editor, kEqBoxes[b])->text(), QString::number(eqBands(eqPresets().at(1)).at(b)));
        auto* presets = part<QComboBox>(editor, "cbPresets");
        QCOMPARE(presets->currentIndex(), 1);
        QCOMPARE(presets->count(), 5);
        QCOMPARE(presets->itemText(3), QStringLiteral("Mids Boost"));
        QCOMPARE(part<QCheckBox>(editor, "ckbEq")->text(), QStringLiteral("Equalizer"));
        QCOMPARE(part<QLabel>(editor, "lblMid")->text(), QStringLiteral("Mid"));
        QVERIFY(part<QCheckBox>(editor, "ckbEq")->isChecked());
        // The page step is not the same on every band, so a page key moves the 500 Hz slider by 5
        // and the 16 kHz slider by 10. A test that presses page keys on a band has to allow for
        // this.
        QCOMPARE(part<QSlider>(editor, "slider500Hz")->pageStep(), 5);
        QCOMPARE(part<QSlider>(editor, "slider16kHz")->pageStep(), 10);
        QVERIFY(!part<QLabel>(editor, "lbl50HzMax")->isVisible());
    }

    // The band edit, the preset switch that keeps it, and the outside choice.
    void eqBandsAndPresets()
    {
        // One editor goes through the whole story, and the order matters: the edit of preset 1
        // comes first, then the switch to 3, then the return to 1, which can show the edit only if
        // the editor kept it.
        WidgetMicEqualizer editor;
        show(editor);
        editor.setupEq(eqPresets(), 1);
        QSignalSpy spy(&editor, &WidgetMicEqualizer::eventDidDispatch);

        // 50 Hz of preset 1 stands at -2: one step down makes -3.
        QTest::mouseClick(part<QPushButton>(editor, "btn50HzDown"), Qt::LeftButton);
        QCOMPARE(idsOf(spy), QList<int>{EVENT_EQ_BANDS});
        auto edited = recordAt<AudioMixer::MicEQ>(spy, 0);
        QCOMPARE(edited.band0, -3);
        // The event names the preset that was edited, so a listener knows where the bands belong.
        QCOMPARE(edited.presetIndex, 1);
        QCOMPARE(edited.profileId, kProfile);
        QCOMPARE(part<QLineEdit>(editor, "ed50Hz")->text(), QStringLiteral("-3"));

        // A key on another band.
        QTest::keyClick(part<QSlider>(editor, "slider4kHz"), Qt::Key_Up);
        // Band 5 of preset 1 starts at (1 + 5) % 7 - 3 = 3, so the key makes it 4. Index 1 is the
        // second event, after the one from the 50 Hz step.
        QCOMPARE(recordAt<AudioMixer::MicEQ>(spy, 1).band5, eqPresets().at(1).band5 + 1);

        // The user picks preset 3 from the box.
        auto* presets = part<QComboBox>(editor, "cbPresets");
        spy.clear();
        // setCurrentIndex changes the box just as a choice from its list does, and the editor
        // answers with a single preset event.
        presets->setCurrentIndex(3);
        QCOMPARE(idsOf(spy), QList<int>{EVENT_EQ_PRESET});
        auto three = recordAt<AudioMixer::MicEQ>(spy, 0);
        QCOMPARE(eqBands(three), eqBands(eqPresets().at(3)));
        // The list's own record says 1 here, as eqPresets gives every entry that number, so the 3
        // was written in by the editor when the preset was chosen.
        QCOMPARE(three.presetIndex, 3);
        QCOMPARE(shownBands(editor), eqBands(eqPresets().at(3)));

        // Back to 1 from outside: the edits are still there.
        editor.updateEqPreset(1);
        QCOMPARE(idsOf(spy), (QList<int>{EVENT_EQ_PRESET, EVENT_EQ_PRESET}));
        // The list passed to the setup had -2 at this place. The -3 shows that the editor writes
        // edits into the presets it holds, not just into the form.
        QCOMPARE(part<QSlider>(editor, "slider50Hz")->value(), -3);
        QCOMPARE(part<QLineEdit>(editor, "ed50Hz")->text(), QStringLiteral("-3"));
        QCOMPARE(recordAt<AudioMixer::MicEQ>(spy, 1).band0, -3);
        QCOMPARE(recordAt<AudioMixer::MicEQ>(spy, 1).presetIndex, 1);

        // The shown index, and indexes that name no preset, raise nothing.
        spy.clear();
        // The index already shown, the first one past the five presets, and a negative one. Each
        // is ignored without an event, and the box stays at 1.
        editor.updateEqPreset(1);
        editor.updateEqPreset(5);
        editor.updateEqPreset(-1);
        QVERIFY(spy.isEmpty());
        QCOMPARE(presets->currentIndex(), 1);
    }

    // Ends of the range, the held range labels, and a drag.
    void eqStepsAtTheEndsAndDrag()
    {
        WidgetMicEqualizer editor;
        show(editor);
        QList<AudioMixer::MicEQ> list = eqPresets();
        // The first and the last band are set to opposite ends, so one step up and one step down
        // are both tried against a bound.
        list[0].band0 = 9;
        list[0].band7 = -9;
        editor.setupEq(list, 0);
        QSignalSpy spy(&editor, &WidgetMicEqualizer::eventDidDispatch);
        QTest::mouseClick(part<QPushButton>(editor, "btn50HzUp"), Qt::LeftButton);
        QTest::mouseClick(part<QPushButton>(editor, "btn16kHzDown"), Qt::LeftButton);
        QVERIFY(spy.isEmpty());

        auto* slider = part<QSlider>(editor, "slider1kHz");
        bool shown = false;
        // As in compressorDrag, the labels are looked at while the handle is held, and those of
        // another band must stay hidden.
        SliderTest::drag(slider, 60, [&] {
            shown = part<QLabel>(editor, "lbl1kHzMax")->isVisible() && part<QLabel>(editor, "lbl1kHzMin")->isVisible()
                    && !part<QLabel>(editor, "lbl50HzMax")->isVisible();
        });
        QVERIFY(shown);
        QVERIFY(!part<QLabel>(editor, "lbl1kHzMax")->isVisible());
        QVERIFY(spy.size() >= 2);
        for (const QList<QVariant>& e : spy)
            QCOMPARE(e.at(1).toInt(), int(EVENT_EQ_BANDS));
        // The last event has to match where the slider came to rest, so a listener that keeps only
        // the newest record ends with the right value.
        QCOMPARE(recordAt<AudioMixer::MicEQ>(spy, spy.size() - 1).band4, slider->value());
        // The drag goes down. Band 4 of preset 0 starts at 4 % 7 - 3 = 1, and list is the test's
        // own copy, which the editor's changes do not reach.
        QVERIFY(slider->value() < list[0].band4);
    }

    void eqSwitchOffAndRestore()
    {
        WidgetMicEqualizer editor;
        show(editor);
        // Starts with the equaliser off and preset 2 shown. The index matters further down, where
        // the restore must raise the bands of that preset.
        editor.setupEq(eqPresets(false), 2);
        QSignalSpy spy(&editor, &WidgetMicEqualizer::eventDidDispatch);
        QCOMPARE(enabledPresetControls(editor), QStringList{QStringLiteral("ckbEq")});
        // enabledControls does not collect combo boxes, so the one-entry list above says nothing
        // about the presets box.
        QVERIFY(!part<QComboBox>(editor, "cbPresets")->isEnabled());
        pokeEverything(editor);
        QVERIFY(spy.isEmpty());

        click(editor, "ckbEq");
        QCOMPARE(idsOf(spy), QList<int>{EVENT_EQ_ENABLE});
        QVERIFY(recordAt<AudioMixer::MicEQ>(spy, 0).enabled);
        QVERIFY(part<QComboBox>(editor, "cbPresets")->isEnabled());
        QVERIFY(enabledPresetControls(editor).contains(QStringLiteral("btn16kHzDown")));
        // Already on: still raised.
        editor.updateEqEnable(true);
        QCOMPARE(idsOf(spy), (QList<int>{EVENT_EQ_ENABLE, EVENT_EQ_ENABLE}));

        // The restore raises the record unchanged; the answer refills quietly.
        spy.clear();
        QTest::mouseClick(part<QPushButton>(editor, "btnRestoreEq"), Qt::LeftButton);
        QCOMPARE(idsOf(spy), QList<int>{EVENT_EQ_RESTORE});
        QCOMPARE(eqBands(recordAt<AudioMixer::MicEQ>(spy, 0)), eqBands(eqPresets().at(2)));
        AudioMixer::MicEQ defaults = eqPresets().at(2);
        // Preset 2 had 2 in band 3 and -2 in band 6, so 7 and 12 can only come from the answer.
        defaults.band3 = 7;
        defaults.band6 = 12; // out of range: the slider stops at 9, the box shows 12
        defaults.presetIndex = 2;
        editor.resetEq(defaults);
        // The size is still 1, the restore event itself. If resetEq raised an event, a listener
        // that answers a restore with it would be called again by its own answer.
        QCOMPARE(spy.size(), 1);
        QCOMPARE(part<QSlider>(editor, "slider500Hz")->value(), 7);
        QCOMPARE(part<QSlider>(editor, "slider8kHz")->value(), 9);
        QCOMPARE(part<QLineEdit>(editor, "ed8kHz")->text(), QStringLiteral("12"));
        QCOMPARE(part<QComboBox>(editor, "cbPresets")->currentIndex(), 2);
    }

    // A list without the named entry leaves the editor as it was.
    void eqSetupWithoutTheEntry_data()
    {
        // size is how many presets are kept from the front of the list, and index is the one asked
        // for. The rows cover no list at all, the first index after the last of five, and one
        // below 0.
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("index");
        QTest::newRow("empty") << 0 << 0;
        QTest::newRow("past the end") << 5 << 5;
        QTest::newRow("negative") << 5 << -1;
    }
    void eqSetupWithoutTheEntry()
    {
        QFETCH(int, size);
        QFETCH(int, index);
        WidgetMicEqualizer editor;
        show(editor);
        QSignalSpy spy(&editor, &WidgetMicEqualizer::eventDidDispatch);
        // The bad call comes first on an editor that was never set up, which must stay dead. It
        // comes again after a good setup, where the shown preset 4 must remain. One enable event
        // in total means that neither bad call raised any.
        editor.setupEq(eqPresets().mid(0, size), index);
        QVERIFY(spy.isEmpty());
        QCOMPARE(enabledPresetControls(editor), QStringList());
        editor.setupEq(eqPresets(), 4);
        editor.setupEq(eqPresets().mid(0, size), index);
        QCOMPARE(idsOf(spy), QList<int>{EVENT_EQ_ENABLE});
        QCOMPARE(part<QComboBox>(editor, "cbPresets")->currentIndex(), 4);
        QCOMPARE(shownBands(editor), eqBands(eqPresets().at(4)));
    }

    // A shorter list than the box: an item past it is refused and undone.
    void eqBoxItemWithoutPreset()
    {
        // The list has two presets while the box keeps its five items, so item 4 has nothing
        // behind it.
        WidgetMicEqualizer editor;
        show(editor);
        editor.setupEq(eqPresets().mid(0, 2), 1);
        QSignalSpy spy(&editor, &WidgetMicEqualizer::eventDidDispatch);
        part<QComboBox>(editor, "cbPresets")->setCurrentIndex(4);
        QVERIFY(spy.isEmpty());
        // The box is put back to the last valid index, and this return raises nothing either. The
        // choice of item 0 afterwards shows that the box still works.
        QCOMPARE(part<QComboBox>(editor, "cbPresets")->currentIndex(), 1);
        part<QComboBox>(editor, "cbPresets")->setCurrentIndex(0);
        QCOMPARE(idsOf(spy), QList<int>{EVENT_EQ_PRESET});
    }

    // ------------------------------------------------------------------ reverb

    void reverbSetupShowsThePreset()
    {
        WidgetMicReverb editor;
        show(editor);
        QSignalSpy spy(&editor, &WidgetMicReverb::eventDidDispatch);
        QCOMPARE(enabledPresetControls(editor), QStringList());
        QList<AudioMixer::MicReverb> list = reverbPresets();
        // The room size is in hundredths, so the slider takes 1215 and the box shows 12.15.
        list[1].roomSize = 1215;
        // Just below 57, so the two ways of showing it part: the slider drops the fraction and
        // stands at 56, while the box rounds for display and shows 57.
        list[1].damp = 56.99999999999999;
        list[1].diffusion = 33.5;
        list[1].timeMin = 2, list[1].timeMax = 20;
        editor.setupReverb(list, 1);
        QCOMPARE(idsOf(spy), QList<int>{EVENT_REVERB_ENABLE});
        QCOMPARE(spy.at(0).at(0).value<QObject*>(), &editor);
        QCOMPARE(part<QSlider>(editor, "sliderRoomSize")->value(), 1215);
        QCOMPARE(part<QLineEdit>(editor, "edRoomSize")->text(), QStringLiteral("12.15"));
        QCOMPARE(part<QLabel>(editor, "lblRoomSizeMin")->text(), QStringLiteral("12"));
        QCOMPARE(part<QLabel>(editor, "lblRoomSizeMax")->text(), QStringLiteral("23"));
        QCOMPARE(part<QSlider>(editor, "sliderDamp")->value(), 56);
        QCOMPARE(part<QLineEdit>(editor, "edDamp")->text(), QStringLiteral("57"));
        QCOMPARE(part<QLineEdit>(editor, "edDeffusion")->text(), QStringLiteral("33.5"));
        QCOMPARE(part<QLabel>(editor, "lblTimeMin")->text(), QStringLiteral("2"));
        QCOMPARE(part<QLabel>(editor, "lblTimeMax")->text(), QStringLiteral("20"));
        QCOMPARE(part<QLabel>(editor, "lblDampMax")->text(), QStringLiteral("100"));
        // The level of preset 1 is -10 - 1 = -11.
        QCOMPARE(part<QSlider>(editor, "sliderLevel")->value(), -11);
        QVERIFY(part<QLineEdit>(editor, "edDensity")->isReadOnly());
        QCOMPARE(part<QComboBox>(editor, "cbPresets")->currentIndex(), 1);
        QCOMPARE(part<QComboBox>(editor, "cbPresets")->itemText(2), QStringLiteral("Medium Space"));
        QCOMPARE(part<QLabel>(editor, "lblRoomSize")->text(), QStringLiteral("Room Size"));

        // One step up of the room size: hundredths in the record.
        QTest::mouseClick(part<QPushButton>(editor, "btnRoomSizeUp"), Qt::LeftButton);
        QCOMPARE(idsOf(spy), (QList<int>{EVENT_REVERB_ENABLE, EVENT_REVERB_PARAMS}));
        const auto stepped = recordAt<AudioMixer::MicReverb>(spy, 1);
        // One step is one hundredth, 1215 to 1216, and not a whole unit, which would be 1315. The
        // mode and the wet gain come back as the list had them.
        QCOMPARE(stepped.roomSize, 1216.0);
        QCOMPARE(stepped.mode, 3.0);
        QCOMPARE(stepped.wetGain, -2);
        QCOMPARE(part<QLineEdit>(editor, "edRoomSize")->text(), QStringLiteral("12.16"));

        // The density has no step buttons; a key moves it.
        QTest::keyClick(part<QSlider>(editor, "sliderDensity"), Qt::Key_Down);
        // Index 2 is the third event, after the enable event and the room-size step. The density
        // starts at 90.
        QCOMPARE(recordAt<AudioMixer::MicReverb>(spy, 2).density, 89.0);
    }

    // The preset switch runs from the event loop and keeps the edits.
    void reverbPresetsQueued()
    {
        WidgetMicReverb editor;
        show(editor);
        editor.setupReverb(reverbPresets(), 1);
        // Set up twice on purpose. If each setup connected the queued switch again, the single
        // update below would raise two preset events.
        editor.setupReverb(reverbPresets(), 1); // still one connection
        QSignalSpy spy(&editor, &WidgetMicReverb::eventDidDispatch);
        // Moves the level of preset 1 from -11 to -10. This is the edit looked for again after the
        // switch to preset 2 and back.
        QTest::keyClick(part<QSlider>(editor, "sliderLevel"), Qt::Key_Up);
        QCOMPARE(recordAt<AudioMixer::MicReverb>(spy, 0).level, -10);
        spy.clear();

        editor.updateReverbPreset(2);
        QVERIFY(spy.isEmpty());
        // Right after the call nothing has happened yet: no event, and the slider still shows
        // preset 1. The change comes when the event loop runs.
        QCOMPARE(part<QSlider>(editor, "sliderLevel")->value(), -10);
        QTRY_COMPARE(idsOf(spy), QList<int>{EVENT_REVERB_PRESET});
        // QTRY_COMPARE stops at the first match. One more round of the event loop gives a second,
        // unwanted event the chance to arrive before the size is checked.
        QCoreApplication::processEvents();
        QCOMPARE(spy.size(), 1);
        QCOMPARE(recordAt<AudioMixer::MicReverb>(spy, 0).presetIndex, 2);
        QCOMPARE(recordAt<AudioMixer::MicReverb>(spy, 0).level, -12);
        QCOMPARE(part<QSlider>(editor, "sliderLevel")->value(), -12);

        part<QComboBox>(editor, "cbPresets")->setCurrentIndex(1);
        QTRY_COMPARE(spy.size(), 2);
        // -10 is the edited value; the list had -11 for this preset. The edit was kept while
        // preset 2 was shown.
        QCOMPARE(part<QSlider>(editor, "sliderLevel")->value(), -10);
        QCOMPARE(recordAt<AudioMixer::MicReverb>(spy, 1).presetIndex, 1);

        // The shown index and indexes outside the list do nothing.
        editor.updateReverbPreset(1);
        editor.updateReverbPreset(4);
        editor.updateReverbPreset(-1);
        // Since the switch is queued, checking the size at once would pass even if one of the
        // three calls had started something.
        QCoreApplication::processEvents();
        QCOMPARE(spy.size(), 2);
    }

    void reverbOffRestoreAndReset()
    {
        WidgetMicReverb editor;
        show(editor);
        editor.setupReverb(reverbPresets(false), 3);
        QSignalSpy spy(&editor, &WidgetMicReverb::eventDidDispatch);
        QCOMPARE(enabledPresetControls(editor), QStringList{QStringLiteral("ckbReverb")});
        pokeEverything(editor);
        // A queued change would not be in the spy yet, so the event loop runs once before it is
        // declared empty.
        QCoreApplication::processEvents();
        QVERIFY(spy.isEmpty());
        editor.updateReverbEnable(true);
        QCOMPARE(idsOf(spy), QList<int>{EVENT_REVERB_ENABLE});
        QVERIFY(part<QComboBox>(editor, "cbPresets")->isEnabled());
        QVERIFY(part<QPushButton>(editor, "btnDeffusionDown")->isEnabled());

        QTest::mouseClick(part<QPushButton>(editor, "btnRestoreReverb"), Qt::LeftButton);
        QCOMPARE(idsOf(spy).last(), int(EVENT_REVERB_RESTORE));
        // Index 1 is the restore event, after the enable event. Preset 3 has a level of -10 - 3 =
        // -13, untouched by the poking.
        QCOMPARE(recordAt<AudioMixer::MicReverb>(spy, 1).level, -13);
        AudioMixer::MicReverb defaults = reverbPresets().at(3);
        defaults.level = -120; // below the slider: it stops at -96, the box shows -120
        defaults.damp = 20;
        spy.clear();
        editor.resetReverb(defaults);
        // As with resetEq, the answer fills the form without an event, although the level and the
        // damp both change.
        QVERIFY(spy.isEmpty());
        QCOMPARE(part<QSlider>(editor, "sliderLevel")->value(), -96);
        QCOMPARE(part<QLineEdit>(editor, "edLevel")->text(), QStringLiteral("-120"));
        QCOMPARE(part<QSlider>(editor, "sliderDamp")->value(), 20);

        // Holding the room-size slider shows its bounds.
        bool shown = false;
        // A few pixels are enough, as the callback only needs the handle to be held. The damp
        // labels must stay hidden meanwhile.
        SliderTest::drag(part<QSlider>(editor, "sliderRoomSize"), 4, [&] {
            shown =
                part<QLabel>(editor, "lblRoomSizeMin")->isVisible() && !part<QLabel>(editor, "lblDampMin")->isVisible();
        });
        QVERIFY(shown);
        QVERIFY(!part<QLabel>(editor, "lblRoomSizeMin")->isVisible());
    }

    // Before the first setup a chosen preset changes only the shown text, and
    // a list without the named entry leaves the editor as it was.
    void reverbBeforeSetupAndBadIndex()
    {
        WidgetMicReverb editor;
        show(editor);
        QSignalSpy spy(&editor, &WidgetMicReverb::eventDidDispatch);
        // Every way to start something without a valid setup is tried in a row, and the event loop
        // runs only at the end, so immediate and queued answers are both caught by one check.
        part<QComboBox>(editor, "cbPresets")->setCurrentIndex(2);
        editor.updateReverbPreset(1);
        editor.updateReverbEnable(true);
        editor.setupReverb({}, 0);
        // Four presets have the indexes 0 to 3, so 4 is the first that names none.
        editor.setupReverb(reverbPresets(), 4);
        QCoreApplication::processEvents();
        QVERIFY(spy.isEmpty());
        QCOMPARE(enabledPresetControls(editor), QStringList());

        // The first valid setup, with two presets, raises the one event counted below. The refused
        // calls before it have not kept the editor from being set up.
        editor.setupReverb(reverbPresets().mid(0, 2), 0);
        QCOMPARE(spy.size(), 1);
        part<QComboBox>(editor, "cbPresets")->setCurrentIndex(3); // no preset behind it
        QCoreApplication::processEvents();
        QCOMPARE(spy.size(), 1);
        // As in the equaliser, an item with no preset behind it is undone and the box returns to
        // the shown index, here after the event loop has run.
        QCOMPARE(part<QComboBox>(editor, "cbPresets")->currentIndex(), 0);
    }

    // ------------------------------------------------------------------ chain panel

    void panelTabsShowOneEditor()
    {
        WidgetMicAudioEffect panel;
        show(panel);
        // The order of this list fixes the meaning of the visibility lists below: gate,
        // compressor, equaliser, echo, reverb. The position of the single true tells which editor
        // is shown.
        QList<QWidget*> editors{panel.noiseGate(), panel.compressor(), panel.equalizer(), panel.echo(), panel.reverb()};
        auto visible = [&] {
            QList<bool> v;
            for (QWidget* e : editors)
                v << e->isVisible();
            return v;
        };
        // Gathers the names of all checked buttons that can be checked, in the whole panel.
        // Comparing with a list of one name therefore also shows that the tab left behind was
        // unchecked.
        auto checked = [&] {
            QStringList names;
            for (QPushButton* b : panel.findChildren<QPushButton*>())
                if (b->isCheckable() && b->isChecked())
                    names << b->objectName();
            return names;
        };
        QVERIFY(visible().at(0));
        QCOMPARE(checked(), QStringList{QStringLiteral("btnNoiseGate")});
        QCOMPARE(part<QPushButton>(panel, "btnEq")->text(), QStringLiteral("Equalizer"));
        QCOMPARE(part<QLabel>(panel, "lblTitle")->text(), QStringLiteral("Microphone Effects"));

        QTest::mouseClick(part<QPushButton>(panel, "btnEcho"), Qt::LeftButton);
        QCOMPARE(visible(), (QList<bool>{false, false, false, true, false}));
        QCOMPARE(checked(), QStringList{QStringLiteral("btnEcho")});

        // Choosing a page from code must change the shown editor and the checked tab together, as
        // a click on a tab does.
        panel.setMicCorePage(AudioMixer::MIC_CORE_REVERB);
        QCOMPARE(visible(), (QList<bool>{false, false, false, false, true}));
        QCOMPARE(checked(), QStringList{QStringLiteral("btnReverb")});
        // A number without a page leaves the panel on the reverb.
        panel.setMicCorePage(AudioMixer::MicCoreType(7));
        QCOMPARE(checked(), QStringList{QStringLiteral("btnReverb")});
    }

    // The data reach the editors in order; their events leave as the panel's.
    void panelDataAndEvents()
    {
        WidgetMicAudioEffect panel;
        show(panel);
        // The spy listens to the panel and not to the editors, so it sees an editor's event only
        // if the panel passes it on.
        QSignalSpy spy(&panel, &WidgetMicAudioEffect::eventDidDispatch);
        AudioMixer::MicCoreData data;
        data.noiseGate = gateRecord();
        data.compressor = compressorRecord();
        data.echo = echoRecord();
        data.equalizers = eqPresets(); // the first names preset 1
        editorsGetData(panel, data, spy);

        // The compressor's 1056 leaves unchanged, with the panel as sender.
        spy.clear();
        // The compressor's page is brought to the front first, so that its button is visible and
        // can be clicked like a user would.
        panel.setMicCorePage(AudioMixer::MIC_CORE_COMPRESSOR);
        QTest::mouseClick(part<QPushButton>(*panel.compressor(), "btnThreshUp"), Qt::LeftButton);
        QCOMPARE(idsOf(spy), QList<int>{EVENT_COMPRESSOR_PARAMS});
        // The editor names itself as sender in its own events, as compressorSetupShowsTheRecord
        // shows. Here the panel stands in that place, while the id and the record stay as they
        // were.
        QCOMPARE(spy.at(0).at(0).value<QObject*>(), &panel);
        QCOMPARE(recordAt<AudioMixer::MicCompressor>(spy, 0).threshold, -17.0);

        // From outside: the equaliser on, then preset 3; the compressor ignores it.
        spy.clear();
        panel.updateMicCoreData(true, AudioMixer::MIC_CORE_EQUALIZER, 3);
        // One call gives two events, the switch first and the preset after it. The enable event is
        // raised although the equaliser was already on.
        QCOMPARE(idsOf(spy), (QList<int>{EVENT_EQ_ENABLE, EVENT_EQ_PRESET}));
        QCOMPARE(recordAt<AudioMixer::MicEQ>(spy, 1).presetIndex, 3);
        panel.updateMicCoreData(false, AudioMixer::MIC_CORE_COMPRESSOR, 3);
        QCOMPARE(idsOf(spy).last(), int(EVENT_COMPRESSOR_ENABLE));
        panel.updateMicCoreData(true, AudioMixer::MicCoreType(7), 1);
        // Two events from the equaliser and one from the compressor, which takes no preset, and
        // none for a type that names no effect.
        QCOMPARE(spy.size(), 3);

        // A restore answer refills quietly.
        AudioMixer::MicEQ defaults = eqPresets().at(3);
        defaults.band0 = 8;
        panel.resetEqData(defaults);
        QCOMPARE(spy.size(), 3);
        // Preset 3 has 0 in band 0, so the 8 comes from the answer, and the panel has handed it to
        // the equaliser.
        QCOMPARE(part<QSlider>(*panel.equalizer(), "slider50Hz")->value(), 8);
    }

private:
    // Order of the setup events: gate, compressor, echo, reverb, equaliser;
    // an empty reverb list names no preset, so the reverb stays unset.
    static void editorsGetData(WidgetMicAudioEffect& panel, AudioMixer::MicCoreData data, QSignalSpy& spy)
    {
        // The first round has no reverbs and the second has four, which shows in one helper that
        // the reverb is skipped or served by its list. data is taken by value, so the changes here
        // do not reach the caller. Not being a slot, the helper is not run as a test.
        panel.setupMicCoreData(data);
        QCOMPARE(idsOf(spy),
                 (QList<int>{EVENT_NOISE_GATE_ENABLE, EVENT_COMPRESSOR_ENABLE, EVENT_ECHO_ENABLE, EVENT_EQ_ENABLE}));
        // No index is passed to the panel. The 1 is the presetIndex of the first record in the
        // list.
        QCOMPARE(part<QComboBox>(*panel.equalizer(), "cbPresets")->currentIndex(), 1);
        QVERIFY(panel.noiseGate()->isVisible());
        data.reverbs = reverbPresets();
        // The first reverb names the preset to show, so the box must stand at 2 afterwards and not
        // at 0.
        data.reverbs[0].presetIndex = 2;
        spy.clear();
        // A repeated setup is a full one: each of the five editors raises its enable event again,
        // with the reverb in its place before the equaliser.
        panel.setupMicCoreData(data);
        QCOMPARE(idsOf(spy), (QList<int>{EVENT_NOISE_GATE_ENABLE, EVENT_COMPRESSOR_ENABLE, EVENT_ECHO_ENABLE,
                                         EVENT_REVERB_ENABLE, EVENT_EQ_ENABLE}));
        QCOMPARE(part<QComboBox>(*panel.reverb(), "cbPresets")->currentIndex(), 2);
    }
};

// Creates the application object that widgets need and runs the test class. The moc file has to be
// included after it because the Q_OBJECT classes are defined in this source file and not in a
// header.
QTEST_MAIN(TestMicEffects)
#include "tst_miceffects.moc"
