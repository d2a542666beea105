// The audio output page and its line-out form driven through their real
// controls offscreen (choices in the drop-down lists, keys on sliders, wheel
// events): the form's backing lists, its refills and selections from outside
// and what they report, the volume labels; the page's mix and microphone
// tables and the events it raises.

#include "ui/settings/WidgetSettingLineOut.h"
#include "ui/settings/WidgetVantorSettingOutput.h"
#include "ui/testsupport/DialogTestSupport.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionSlider>

#include <memory>

using DialogTest::part;

namespace {

// The arguments follow the order in which the form's log prints them: format(96000, 32, 6) is
// listed as "32bit 96000Hz" and would be logged as "format(96000/32/6)".
KxSdk::AudioFormat format(quint32 rate, quint8 depth, quint8 channels)
{
    KxSdk::AudioFormat f;
    f.sampleRate = rate;
    f.bitsPerChannel = depth;
    f.channelsPerFrame = channels;
    return f;
}

// Keeps list order and duplicates, so one comparison checks number, order and wording of the
// entries. An empty list gives an empty result.
QStringList texts(QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// Where the slider draws its handle.
QPoint handleCentre(QSlider* slider)
{
    // The option is filled by hand because QSlider::initStyleOption is protected. The style
    // derives the handle's place from range, position and orientation, so these must mirror the
    // slider's state or the point misses the handle.
    QStyleOptionSlider opt;
    opt.initFrom(slider);
    opt.subControls = QStyle::SC_None;
    opt.activeSubControls = QStyle::SC_None;
    opt.orientation = slider->orientation();
    opt.maximum = slider->maximum();
    opt.minimum = slider->minimum();
    opt.tickPosition = slider->tickPosition();
    opt.tickInterval = slider->tickInterval();
    // Fits a horizontal, left-to-right slider without inverted appearance, where the minimum lies
    // on the left.
    opt.upsideDown = false;
    opt.direction = slider->layoutDirection();
    opt.singleStep = slider->singleStep();
    opt.pageStep = slider->pageStep();
    opt.sliderPosition = slider->sliderPosition();
    opt.sliderValue = slider->value();
    // The rectangle is in the slider's own coordinates, so its centre can go straight to
    // QTest::mousePress.
    return slider->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, slider).center();
}

// Turns the wheel one notch (120 units) down over the middle of the control. sendEvent delivers
// before it returns, so a test can look at the result at once.
void wheel(QWidget* control)
{
    const QPoint centre = control->rect().center();
    QWheelEvent event(centre, control->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(control, &event);
}

} // namespace

// Two recorders watch two levels: m_formLog takes the signals of the inner form, m_spy the events
// of the page around it. A test can thus tell whether a change stopped at the form or was turned
// into a page event. Page and spy are built anew for each test function and data row.
class TestOutputPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // The form.
    void placeholdersReportNothing();
    void formatListAndSelection();
    void unknownFormatKeepsCurrent();
    void emptyMixList();
    void volumes();
    void wheelChangesNothing();

    // The page.
    void freshPageOffersTables();
    void choicesRaiseEvents();
    void currentValuesFromOutside_data();
    void currentValuesFromOutside();
    void sourceListsMapped();
    void formatPayloadAndEmptyList();
    void volumeEvents();
    void textOutsideTablesRaisesNothing();

private:
    // Searches the page of the running test, so it may be called just between init() and
    // cleanup().
    template <typename T>
    T* w(const char* name)
    {
        return part<T>(*m_page, name);
    }
    // An event's arguments are sender, id and payload in this order; this picks the ids in the
    // order raised.
    QList<int> ids() const
    {
        QList<int> out;
        for (const QList<QVariant>& e : *m_spy)
            out << e.at(1).toInt();
        return out;
    }
    // Goes through the drop-down list as a user would, which setCurrentIndex() would not. A failed
    // QVERIFY returns from this helper and marks the test failed, while the calling test runs on.
    void choose(const char* combo, int index) { QVERIFY(DialogTest::chooseItem(w<QComboBox>(combo), index)); }
    // Every signal of the form, as "name(value)".
    QStringList formSignals() const { return m_formLog; }

    // Owns the whole widget tree, including the form that m_form points to. Both m_form and m_spy
    // depend on it.
    std::unique_ptr<WidgetVantorSettingOutput> m_page;
    WidgetSettingLineOut* m_form = nullptr;
    std::unique_ptr<QSignalSpy> m_spy;
    QStringList m_formLog;
};

// Runs once before the first test. The tests compare English titles such as "Audio Mixer", so the
// translation has to be in place before a page is built.
void TestOutputPage::initTestCase()
{
    QVERIFY(DialogTest::installEnglish());
}

void TestOutputPage::init()
{
    m_page = std::make_unique<WidgetVantorSettingOutput>();
    m_page->show();
    // The key, mouse and focus steps need a window that is really shown.
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    m_form = m_page->findChild<WidgetSettingLineOut*>(QStringLiteral("bed"));
    QVERIFY(m_form);
    QCOMPARE(m_form->geometry(), QRect(0, 0, 652, 646));
    // The log is a member of the test object and outlives each page, so entries of the test before
    // have to go.
    m_formLog.clear();
    connect(m_form, &WidgetSettingLineOut::onAudioFormatChanged, this, [this](KxSdk::AudioFormat f) {
        m_formLog << QStringLiteral("format(%1/%2/%3)").arg(f.sampleRate).arg(f.bitsPerChannel).arg(f.channelsPerFrame);
    });
    connect(m_form, &WidgetSettingLineOut::onSourceChanged, this,
            [this](const QString& s) { m_formLog << QStringLiteral("source(%1)").arg(s); });
    connect(m_form, &WidgetSettingLineOut::onMicSourceChanged, this,
            [this](const QString& s) { m_formLog << QStringLiteral("mic(%1)").arg(s); });
    // The label is read inside the slot, so the entry shows what it displayed at the moment of the
    // signal. "hp(31,31%)" proves that the label was updated first.
    connect(m_form, &WidgetSettingLineOut::onHeadphonesVolumeChenaged, this, [this](int v) {
        m_formLog << QStringLiteral("hp(%1,%2)").arg(v).arg(w<QLabel>("lblHeadphonesValue")->text());
    });
    connect(m_form, &WidgetSettingLineOut::onLineoutVolumeChenaged, this,
            [this](int v) { m_formLog << QStringLiteral("lo(%1)").arg(v); });
    // Created last, so that events raised while the page is built and shown are not counted.
    m_spy = std::make_unique<QSignalSpy>(m_page.get(), &WidgetVantorSettingOutput::eventDidDispatch);
}

// The spy goes before the page it listens to. Deleting the page takes the form along; m_form is
// set again by the next init().
void TestOutputPage::cleanup()
{
    m_spy.reset();
    m_page.reset();
}

// ---- the form ----------------------------------------------------------------

void TestOutputPage::placeholdersReportNothing()
{
    auto* sampling = w<QComboBox>("cbSampling");
    // These texts stand in the list before any format was handed over. They look like real entries
    // but have no format behind them, which is why choosing one moves the index, reports nothing
    // and leaves the sample rate at 0.
    QCOMPARE(texts(sampling), (QStringList{"24bit 48000Hz", "24bit 96000Hz"}));
    choose("cbSampling", 1);
    QCOMPARE(sampling->currentIndex(), 1);
    QVERIFY(formSignals().isEmpty());
    QVERIFY(m_spy->isEmpty());
    QCOMPARE(m_form->currentFormat().sampleRate, 0u);
}

void TestOutputPage::formatListAndSelection()
{
    m_form->setAudioFormats({format(48000, 24, 2), format(96000, 24, 2)});
    auto* sampling = w<QComboBox>("cbSampling");
    QCOMPARE(texts(sampling), (QStringList{"24bit 48000Hz", "24bit 96000Hz"}));
    QCOMPARE(sampling->currentIndex(), 0);
    QVERIFY(formSignals().isEmpty());

    // The list's element is reported, with its own channel count.
    m_form->setCurrentFormat(format(96000, 24, 1));
    // One channel is asked for and two are reported: the entry is found by rate and depth, and the
    // list's own element goes out.
    QCOMPARE(sampling->currentIndex(), 1);
    QCOMPARE(formSignals(), QStringList{"format(96000/24/2)"});
    // The entry is already selected, so the log stays at one line.
    m_form->setCurrentFormat(format(96000, 24, 1));
    QCOMPARE(formSignals().size(), 1);

    // A refill reports nothing, not even the move to its first entry.
    m_form->setAudioFormats({format(44100, 16, 2), format(48000, 16, 2)});
    QCOMPARE(sampling->currentIndex(), 0);
    QCOMPARE(formSignals().size(), 1);
    choose("cbSampling", 1);
    QCOMPARE(formSignals().last(), QStringLiteral("format(48000/16/2)"));
}

void TestOutputPage::unknownFormatKeepsCurrent()
{
    m_form->setAudioFormats({format(48000, 24, 2), format(96000, 24, 2)});
    m_form->setCurrentFormat(format(96000, 24, 2));
    // Moving from 48000 to 96000 has just been logged; without this the emptiness check below
    // would fail.
    m_formLog.clear();
    m_form->setCurrentFormat(format(44100, 16, 2));
    QCOMPARE(w<QComboBox>("cbSampling")->currentIndex(), 1);
    QVERIFY(formSignals().isEmpty());
    // The rejected 44100 must not leak into the stored format either.
    QCOMPARE(m_form->currentFormat().sampleRate, 96000u);
    QCOMPARE(m_form->currentFormat().channelsPerFrame, quint8(2));
}

void TestOutputPage::emptyMixList()
{
    m_form->setMixers({});
    auto* source = w<QComboBox>("cbSource");
    QCOMPARE(source->count(), 0);
    // Qt's index for "nothing selected".
    QCOMPARE(source->currentIndex(), -1);
    m_form->setCurrentSource(QString());
    m_form->setCurrentSource(QStringLiteral("Audience Mix"));
    QCOMPARE(source->count(), 0);
    QVERIFY(formSignals().isEmpty());
    QCOMPARE(m_form->currentSource(), QStringLiteral("Audience Mix")); // kept as given
}

void TestOutputPage::volumes()
{
    auto* hp = w<QSlider>("sliderHeadphones");
    m_form->updateHeadphonesVolume(30);
    QCOMPARE(hp->value(), 30);
    QCOMPARE(w<QLabel>("lblHeadphonesValue")->text(), QStringLiteral("30%"));
    // The slider stops at its maximum of 100 while the label prints the number as given, so the
    // two may differ for values from outside.
    m_form->updateLineooutVolume(120);
    QCOMPARE(w<QSlider>("sliderLineout")->value(), 100);
    QCOMPARE(w<QLabel>("lblLineoutValue")->text(), QStringLiteral("120%"));
    QVERIFY(formSignals().isEmpty());

    // Each key press moves by one and is reported after the label shows it.
    hp->setFocus();
    // Page Up moves as far as an arrow key here, so 30 becomes 31 and then 32.
    QTest::keyClick(hp, Qt::Key_Right);
    QTest::keyClick(hp, Qt::Key_PageUp);
    QCOMPARE(formSignals(), (QStringList{"hp(31,31%)", "hp(32,32%)"}));
}

void TestOutputPage::wheelChangesNothing()
{
    m_form->setAudioFormats({format(48000, 24, 2), format(96000, 24, 2)});
    // The middle of the range leaves room both ways, so a slider that took the wheel would show
    // another value. In the same way a plain combo box at index 0 would step to 1.
    m_form->updateHeadphonesVolume(50);
    m_form->updateLineooutVolume(50);
    for (const char* name : {"cbSampling", "cbSource", "cbMicSource", "sliderHeadphones", "sliderLineout"})
        wheel(w<QWidget>(name));
    QVERIFY(formSignals().isEmpty());
    QVERIFY(m_spy->isEmpty());
    QCOMPARE(w<QComboBox>("cbSampling")->currentIndex(), 0);
    QCOMPARE(w<QSlider>("sliderHeadphones")->value(), 50);
}

// ---- the page ----------------------------------------------------------------

void TestOutputPage::freshPageOffersTables()
{
    QCOMPARE(texts(w<QComboBox>("cbSource")), (QStringList{"Creator Mix", "Audience Mix", "Chat Mic"}));
    const QStringList mic = texts(w<QComboBox>("cbMicSource"));
    QCOMPARE(mic.size(), 2);
    // tr() returns the key itself when no translation is found, so the comparisons with tr() below
    // would hold even then. This check rules that case out.
    for (const QString& text : mic)
        QVERIFY2(!text.startsWith(QStringLiteral("LAB_")), qPrintable(text));
    QCOMPARE(mic.at(0), WidgetVantorSettingOutput::tr("LAB_SET_MIC_PURE_MIC"));
    QCOMPARE(mic.at(1), WidgetVantorSettingOutput::tr("LAB_SET_MIC_EFFECT_MIC"));
    for (const char* title : {"lblTitleAudioMixer", "lblTitleLineOut", "lblTitleMic", "lblTitleHpLineout"})
        QVERIFY(!w<QLabel>(title)->text().startsWith(QStringLiteral("LAB_")));
    QCOMPARE(w<QLabel>("lblTitleAudioMixer")->text(), QStringLiteral("Audio Mixer"));
    QCOMPARE(w<QLabel>("lblTitleMic")->text(), QStringLiteral("Chat Mic"));
    QVERIFY(m_spy->isEmpty());
}

void TestOutputPage::choicesRaiseEvents()
{
    choose("cbSource", 1);
    QCOMPARE(ids(), QList<int>{329});
    // The page names itself as the sender, not the inner form.
    QCOMPARE(m_spy->at(0).at(0).value<QObject*>(), m_page.get());
    // The payload is a plain int and not the enum type, so a listener can read it with toInt().
    QCOMPARE(m_spy->at(0).at(2).typeId(), QMetaType::Int);
    QCOMPARE(m_spy->at(0).at(2).toInt(), 1);

    choose("cbMicSource", 0); // shown already: no choice
    choose("cbMicSource", 1);
    choose("cbMicSource", 0);
    QCOMPARE(ids(), (QList<int>{329, 330, 330}));
    QCOMPARE(m_spy->at(1).at(2).toInt(), 1);
    QCOMPARE(m_spy->at(2).at(2).toInt(), 0);
}

// Each row gives the selection to start from, the value set from outside, the selection expected
// afterwards and the payloads raised. With start 0 and value 2 the selection moves to 2 and raises
// 2 once; with value 7 it stays at 0 and nothing is raised.
void TestOutputPage::currentValuesFromOutside_data()
{
    QTest::addColumn<bool>("line");   // line-out source, else microphone source
    QTest::addColumn<int>("start");   // selected index first (chosen by hand)
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("index");   // selected afterwards
    QTest::addColumn<QList<int>>("raised");

    QTest::newRow("line-out change") << true << 0 << 2 << 2 << QList<int>{2};
    QTest::newRow("line-out already") << true << 1 << 1 << 1 << QList<int>{};
    QTest::newRow("line-out outside the table") << true << 0 << 7 << 0 << QList<int>{};
    QTest::newRow("line-out negative") << true << 2 << -1 << 2 << QList<int>{};
    QTest::newRow("effect mic from pure") << false << 0 << 1 << 1 << QList<int>{1};
    QTest::newRow("mic outside the table") << false << 1 << 2 << 1 << QList<int>{};
}

void TestOutputPage::currentValuesFromOutside()
{
    QFETCH(bool, line);
    QFETCH(int, start);
    QFETCH(int, value);
    QFETCH(int, index);
    QFETCH(QList<int>, raised);
    const char* combo = line ? "cbSource" : "cbMicSource";
    auto* box = w<QComboBox>(combo);
    if (box->currentIndex() != start)
        choose(combo, start);
    // Choosing the start entry by hand raised an event of its own, which does not belong to the
    // result.
    m_spy->clear();
    for (int i = 0; i < 2; ++i) { // a second identical call raises nothing more
        if (line)
            m_page->setCurrentLineOutSource(static_cast<Zd77KnobButton::MIXER>(value));
        else
            m_page->setCurrentMicSource(static_cast<AudioMixer::MicSource>(value));
    }
    QCOMPARE(box->currentIndex(), index);
    QList<int> payloads;
    for (const QList<QVariant>& e : *m_spy) {
        // Line-out changes carry id 329, microphone changes 330.
        QCOMPARE(e.at(1).toInt(), line ? 329 : 330);
        payloads << e.at(2).toInt();
    }
    QCOMPARE(payloads, raised);
}

void TestOutputPage::sourceListsMapped()
{
    // The value 7 has no text in the page's table and is left out, so three sources give two
    // entries.
    m_page->setLineOutSources({Zd77KnobButton::MIXER_2, static_cast<Zd77KnobButton::MIXER>(7), Zd77KnobButton::MIXER_0});
    QCOMPARE(texts(w<QComboBox>("cbSource")), (QStringList{"Chat Mic", "Creator Mix"}));
    m_page->setMicSources({AudioMixer::MIC_SOURCE_EFFECT, static_cast<AudioMixer::MicSource>(5)});
    QCOMPARE(texts(w<QComboBox>("cbMicSource")), QStringList{WidgetVantorSettingOutput::tr("LAB_SET_MIC_EFFECT_MIC")});
    QVERIFY(m_spy->isEmpty());
    // Entry i now stands for the new list's element i.
    choose("cbSource", 1);
    QCOMPARE(ids(), QList<int>{329});
    // Entry 1 is now "Creator Mix", whose value is 0: the payload is the source's value, not its
    // place in the list.
    QCOMPARE(m_spy->at(0).at(2).toInt(), 0);
}

void TestOutputPage::formatPayloadAndEmptyList()
{
    m_page->setAudioFormatList({format(48000, 24, 2), format(96000, 32, 6)});
    // An empty list leaves the two entries of the call before in place.
    m_page->setAudioFormatList({}); // ignored
    QCOMPARE(texts(w<QComboBox>("cbSampling")), (QStringList{"24bit 48000Hz", "32bit 96000Hz"}));
    QVERIFY(m_spy->isEmpty());

    choose("cbSampling", 1);
    QCOMPARE(ids(), QList<int>{328});
    const QVariant payload = m_spy->at(0).at(2);
    QVERIFY(payload.canConvert<KxSdk::AudioFormat>());
    QVERIFY(payload.value<KxSdk::AudioFormat>() == format(96000, 32, 6));

    m_page->setCurrentAudioFormat(format(48000, 24, 1));
    QCOMPARE(ids(), (QList<int>{328, 328}));
    // As on the form, the one channel asked for is replaced by the two of the list's element.
    QVERIFY(m_spy->at(1).at(2).value<KxSdk::AudioFormat>() == format(48000, 24, 2));
}

void TestOutputPage::volumeEvents()
{
    m_page->updateHeadphonesVolume(40);
    m_page->updateLineooutVolume(85);
    QCOMPARE(w<QSlider>("sliderHeadphones")->value(), 40);
    QCOMPARE(w<QLabel>("lblLineoutValue")->text(), QStringLiteral("85%"));
    QVERIFY(m_spy->isEmpty());

    auto* hp = w<QSlider>("sliderHeadphones");
    hp->setFocus();
    QTest::keyClick(hp, Qt::Key_Left);
    auto* lo = w<QSlider>("sliderLineout");
    lo->setFocus();
    // End jumps to the maximum, from 85 to 100, in one step and thus one event.
    QTest::keyClick(lo, Qt::Key_End);
    QCOMPARE(ids(), (QList<int>{331, 332}));
    QCOMPARE(m_spy->at(0).at(2).toInt(), 39);
    QCOMPARE(m_spy->at(1).at(2).toInt(), 100);

    // Dragging the handle reports each new value while it moves.
    m_spy->clear();
    // The press has to land on the handle; on the groove it would not begin a drag.
    const QPoint from = handleCentre(hp);
    QTest::mousePress(hp, Qt::LeftButton, {}, from);
    for (int dx = 15; dx <= 60; dx += 15)
        QTest::mouseMove(hp, from + QPoint(dx, 0));
    QTest::mouseRelease(hp, Qt::LeftButton, {}, from + QPoint(60, 0));
    // How many values 60 pixels cover depends on the slider's width and style, so just a lower
    // bound is checked. Two events already show that reporting does not wait for the release.
    QVERIFY2(m_spy->size() >= 2, qPrintable(QString::number(m_spy->size())));
    for (const QList<QVariant>& e : *m_spy)
        QCOMPARE(e.at(1).toInt(), 331);
}

void TestOutputPage::textOutsideTablesRaisesNothing()
{
    // Fills the form directly, past the page, so it can show texts that the page's tables lack.
    m_form->setMixers({QStringLiteral("Audience Mix"), QStringLiteral("Master Mix")});
    m_form->setMicSources({QStringLiteral("Other"), QStringLiteral("Vocoder")});
    choose("cbSource", 1);
    choose("cbMicSource", 1);
    QVERIFY(m_spy->isEmpty()); // neither the Creator Mix nor the pure microphone
    choose("cbSource", 0);
    QCOMPARE(ids(), QList<int>{329});
    // "Audience Mix" stands first here and still gives 1: the page finds the value by the entry's
    // text and not by its index.
    QCOMPARE(m_spy->at(0).at(2).toInt(), 1);
}

// The class is declared in this .cpp, so the generated .moc has to be included after it.
QTEST_MAIN(TestOutputPage)
#include "tst_outputpage.moc"
