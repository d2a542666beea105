// The microphone page end to end: the real page in the main window, the UI
// facade, the application object with its DSP profile facade after the
// connection's set-up, the store in a temporary home and a ZD77 on the
// virtual bus. Changes are made on the page's controls and dialogs and read
// back from the controller's registers, the store and the settings.

#include "HubTestSupport.h"

#include "profiles/dsp/EasyDspProfileHelper.h"
#include "records/AppEventIds.h"
#include "settings/CommonSettingController.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/mic/DialogMicIconBuilder.h"
#include "ui/mic/DialogXLR48VMessage.h"
#include "ui/mic/WidgetZd77Dsp.h"
#include "FileDialogAnswer.h"
#include "ui/testsupport/DialogTestSupport.h"
#include "ui/testsupport/UiRecordingPages.h"

#include "OrvClock.h"
#include "OrvPaths.h"
#include "ZdSim.h"

#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>

using namespace HubTest;

namespace {

// The bus log is shared by the whole process, so the register helpers pick out this controller's
// transfers by its serial number.
const QString kSerial = QStringLiteral("HUBDSPPG0077");
constexpr quint8 kMicConfig = 0x20;
// The bit of the kMicConfig value that must stay clear in each write after the user has declined
// phantom power.
constexpr quint8 kMicPowerBit = 0x01;
// Works together with kAttenuation: one gain step is checked through both registers, for example
// gain 40 as 16 here and 0 there.
constexpr quint8 kPreamp = 0x1F;
constexpr quint8 kAttenuation = 0x23;

// The values written to a controller register, in order.
QList<int> registerWrites(quint8 reg)
{
    QList<int> values;
    // A register write is recognised by its first four bytes, 01 10, the register and 01; the
    // fifth is the value. So 01 10 1F 01 3C counts as 60 for kPreamp. The length is tested first
    // because shorter reports would be indexed past their end.
    for (const ZdSim::TransferRecord& r : ZdSim::Bus::instance().log(ZdSim::TransferRecord::SetFeature))
        if (r.serial == kSerial && r.data.size() > 4 && quint8(r.data[0]) == 0x01 && quint8(r.data[1]) == 0x10
            && quint8(r.data[2]) == reg && quint8(r.data[3]) == 0x01)
            values << quint8(r.data[4]);
    return values;
}

// Gives -1 while nothing has been written. No byte has that value, so a polling check can compare
// from the start without taking "nothing yet" for a written 0.
int lastWrite(quint8 reg)
{
    const QList<int> values = registerWrites(reg);
    return values.isEmpty() ? -1 : values.last();
}

// Finds a control of the page by its object name. The page is dereferenced, so it must not be
// null.
template <typename T>
T* control(QWidget* page, const char* name)
{
    return DialogTest::part<T>(*page, name);
}

// Has to be called before the step that opens the warning, because a modal dialog holds up the
// caller until it is answered. The counter is written through the pointer when the dialog shows,
// so it must still be alive then.
void answerWarning(QObject* context, bool ok, int* asked)
{
    DialogTest::whenModal<DialogXLR48VMessage>(context, [ok, asked](DialogXLR48VMessage& d) {
        ++*asked;
        QTest::mouseClick(DialogTest::part<QPushButton>(d, ok ? "btnOk" : "btnCancel"), Qt::LeftButton);
    });
}

// Reads argument 1 of each recorded eventDidDispatch, which is the event id; argument 0 is the
// sender and argument 2 the data.
QList<int> idsOf(const QSignalSpy& spy)
{
    QList<int> ids;
    for (const QList<QVariant>& e : spy)
        ids << e.at(1).toInt();
    return ids;
}

} // namespace

// The cases work on one page, one simulated controller and one profile store, in the order of
// their declaration. pickSwitchesTheProfile() adds a second profile and leaves it current, and the
// cases after it go on with that one.
class TestHubDspPage : public QObject
{
    Q_OBJECT

public:
    explicit TestHubDspPage(MainController& app) : m_app(app) {}

private slots:
    void initTestCase();
    void connectionFillsThePage();
    void gainStepsReachThePreamp();
    void pickSwitchesTheProfile();
    void poweredTypeAtFillWaitsForTheAnswer();
    void pictureThroughTheBuilder();

private:
    // Asks the store on each call instead of keeping the id, so it follows a switch of profile in
    // the middle of a case.
    QString profile() const { return m_dsp->lastUsed(); }

    MainController& m_app;
    WidgetZd77Dsp* m_page = nullptr;
    EasyDspProfileHelper* m_dsp = nullptr;
    QTemporaryDir m_pictures;
};

void TestHubDspPage::initTestCase()
{
    QVERIFY(DialogTest::installEnglish());
    m_app.setMainWindowSetup([](MainWindow& w) {
        UiRecording::registerAll(w);
        // Registered after the recording pages, so that the real page is the one found under this
        // number. The cast further down fails if a recorder is still there.
        w.registerPage(MainWindow::PAGE_ZD77_DSP, [](QWidget* c) -> QWidget* { return new WidgetZd77Dsp(c); });
    });
    m_app.init();
    // Settings first, then the main UI, then the controller: the page must exist before the
    // connection's set-up can fill it.
    m_app.eventReceived(&m_app, EVENT_INIT_COMMON_SETTING, 0);
    m_app.eventReceived(&m_app, EVENT_INIT_MAIN_UI, 0);
    QVERIFY(connectZd77(m_app, kSerial));
    // The connection's set-up: pages, profiles and the DSP profile facade.
    m_app.singleDeviceConnectSucceeded(TestSupport::deviceIdOf(ZdSim::Model::ZD77, kSerial), QStringLiteral("ZD77"));
    m_page = qobject_cast<WidgetZd77Dsp*>(m_app.getWidgetById(MainWindow::PAGE_ZD77_DSP));
    QVERIFY(m_page);
    // The application hands out its profile object as a more general type; the cast gives access
    // to the helper's own readers, which the cases use to check the store apart from the page.
    m_dsp = dynamic_cast<EasyDspProfileHelper*>(m_app.dspProfiles());
    QVERIFY(m_dsp);
    QVERIFY(!profile().isEmpty());
    m_app.uiController()->gotoDspMicMode();
    QTRY_VERIFY(m_page->isVisible());
}

void TestHubDspPage::connectionFillsThePage()
{
    QJsonObject reply;
    m_dsp->list(reply);
    // The helper answers through a JSON object whose "success" entry holds the stored profiles.
    // The page is compared with the store, so no number or name of profiles is fixed here.
    const QJsonArray stored = reply.value(QStringLiteral("success")).toArray();
    auto* box = control<QComboBox>(m_page, "cbDspProfileList");
    QCOMPARE(box->count(), int(stored.size()));
    QCOMPARE(box->currentText(), m_dsp->getTitle(profile()));
    QCOMPARE(control<QLabel>(m_page, "lblMicName")->text(), m_dsp->getDeviceName(profile()));
    QCOMPARE(control<QComboBox>(m_page, "cbMicType")->currentIndex(), m_dsp->getMicType(profile()));
}

void TestHubDspPage::gainStepsReachThePreamp()
{
    auto* type = control<QComboBox>(m_page, "cbMicType");
    type->setCurrentIndex(0);
    auto* slider = control<QSlider>(m_page, "sliderGain");
    // Set one below the wanted value, so that the click on the button makes the last step: 39 + 1
    // = 40.
    slider->setValue(39);
    QTest::mouseClick(control<QPushButton>(m_page, "btnGainUp"), Qt::LeftButton);
    // Polled, because the write reaches the virtual bus some time after the click.
    QTRY_VERIFY_WITH_TIMEOUT(lastWrite(kPreamp) == 16 && lastWrite(kAttenuation) == 0, 5000);
    DspProfilePrivate::Mic mic;
    QVERIFY(m_dsp->getMic(profile(), mic));
    QCOMPARE(mic.xlrGain, 40);

    int asked = 0;
    answerWarning(this, true, &asked);
    // Picking this type asks the +48 V question inside the call, so the count can be compared
    // right after it. The answer was OK, hence type 2 is stored.
    type->setCurrentIndex(2);
    QCOMPARE(asked, 1);
    QCOMPARE(m_dsp->getMicType(profile()), 2);
    slider->setValue(31);
    QTest::mouseClick(control<QPushButton>(m_page, "btnGainDown"), Qt::LeftButton);
    // This input has a gain field of its own: 31 - 1 = 30 is stored in gain63mm and reaches the
    // preamp as 60.
    QTRY_VERIFY_WITH_TIMEOUT(lastWrite(kPreamp) == 60, 5000);
    QVERIFY(m_dsp->getMic(profile(), mic));
    QCOMPARE(mic.gain63mm, 30);
    QCOMPARE(control<QLabel>(m_page, "lblMicGain")->text(), QStringLiteral("30"));

    // Back on the first type, the preamp must get 16 again, the value of the 40 kept in xlrGain.
    // The last write was 60, so the wait cannot be satisfied by an old value.
    type->setCurrentIndex(0);
    QCOMPARE(m_dsp->getMicType(profile()), 0);
    QTRY_VERIFY_WITH_TIMEOUT(lastWrite(kPreamp) == 16, 5000);
}

void TestHubDspPage::pickSwitchesTheProfile()
{
    QJsonObject reply;
    m_dsp->create(reply, QStringLiteral("Second"), QStringLiteral("Desk Mic"),
                  QStringLiteral(":/images/img_dsp_default_zm55.png"));
    QVERIFY(reply.contains(QStringLiteral("success")));
    const QString first = profile();
    // The new profile was made in the store directly; this call makes the page read the list
    // again.
    m_app.initMicDspProfiles();
    auto* box = control<QComboBox>(m_page, "cbDspProfileList");
    QCOMPARE(box->count(), 2);
    // There are two entries, so the one that is not current is the one to pick, whichever of the
    // two that is.
    const int other = box->currentIndex() == 0 ? 1 : 0;
    QVERIFY(box->itemText(other) == QStringLiteral("Second") || box->currentText() == QStringLiteral("Second"));

    QSignalSpy spy(m_page, &WidgetZd77Dsp::eventDidDispatch);
    box->setCurrentIndex(other);
    QTRY_VERIFY_WITH_TIMEOUT(profile() != first, 5000);
    // The refill's own events arrive inside the switch's delivery, so the
    // spy (connected after the facade) sees them before 569.
    QCOMPARE(idsOf(spy).first(), int(EVENT_SHOW_PROFILE_SWITCH_WINDOW));
    QVERIFY(idsOf(spy).contains(EVENT_PROFILE_DSP_SWITCH));
    // Refilled from the store: the list with the new current, its microphone.
    QTRY_COMPARE(box->currentIndex(), other);
    QCOMPARE(box->currentText(), m_dsp->getTitle(profile()));
    QCOMPARE(control<QLabel>(m_page, "lblMicName")->text(), m_dsp->getDeviceName(profile()));
}

// A profile of +48 V filled at connection: nothing before the answer;
// declined, the controller and the profile stay without phantom power.
void TestHubDspPage::poweredTypeAtFillWaitsForTheAnswer()
{
    QVERIFY(m_dsp->setMicType(profile(), 1));
    // The bus log still holds the writes of the earlier cases, so the position is remembered and
    // what follows it is examined.
    const qsizetype writesBefore = registerWrites(kMicConfig).size();
    QSignalSpy spy(m_page, &WidgetZd77Dsp::eventDidDispatch);
    int asked = 0;
    answerWarning(this, false, &asked);
    m_app.initMicDspProfiles();
    // The call returns with the question still open: the box already shows the stored type 1, but
    // no change of type has been sent.
    QVERIFY(!idsOf(spy).contains(EVENT_CHANCE_MIC_TPYE));
    QCOMPARE(control<QComboBox>(m_page, "cbMicType")->currentIndex(), 1);
    QTRY_COMPARE(asked, 1);
    QTRY_VERIFY(idsOf(spy).contains(EVENT_CHANGE_MIC_XLR_GAIN));
    QCOMPARE(m_dsp->getMicType(profile()), 0);
    QCOMPARE(control<QComboBox>(m_page, "cbMicType")->currentIndex(), 0);
    // The device layer writes the input's configuration from its own thread.
    QTRY_VERIFY_WITH_TIMEOUT(registerWrites(kMicConfig).size() > writesBefore, 5000);
    const QList<int> writes = registerWrites(kMicConfig).mid(writesBefore);
    // Looks at each new write and not just the last, so phantom power that was on for a moment
    // would fail too.
    for (int w : writes)
        QCOMPARE(w & kMicPowerBit, 0);
}

// The picture lands in the icon folder under a new name; the profile keeps
// it and the next dialog opens in the picture's folder.
void TestHubDspPage::pictureThroughTheBuilder()
{
    QVERIFY(m_pictures.isValid());
    const QString picked = m_pictures.filePath(QStringLiteral("face.png"));
    // Wide on purpose: 300 x 120 goes in and a square of 200 x 200 must come out, while the picked
    // file keeps its size.
    QImage image(300, 120, QImage::Format_ARGB32);
    image.fill(QColor(20, 160, 90));
    QVERIFY(image.save(picked));
    // Emptied so that the folder read at the end can only come from this case's pick.
    CommonSettingController::getInstance()->setFileDialogDir(QString());

    QString started;
    TestSupport::answerFileDialog(picked, &started);
    // Both answers are arranged before the click, which returns only after the file dialog and the
    // builder have closed.
    DialogTest::whenModal<DialogMicIconBuilder>(this, [](DialogMicIconBuilder& b) {
        QTest::mouseClick(DialogTest::part<QPushButton>(b, "btnOk"), Qt::LeftButton);
    });
    QSignalSpy spy(m_page, &WidgetZd77Dsp::eventDidDispatch);
    QTest::mouseClick(control<QPushButton>(m_page, "btnMicPhoto"), Qt::LeftButton);
    QCOMPARE(idsOf(spy), QList<int>{EVENT_CHANGE_MIC_DEVICE_ICON});
    // A list that is too short gives an invalid value here and so an empty path, which the folder
    // check below turns into a failure.
    const QString built = spy.at(0).at(2).toList().value(49).toString();
    QCOMPARE(QFileInfo(built).absolutePath(), OrvPaths::path(OrvPaths::ConfigIcons));
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{14}\\.png$")).match(QFileInfo(built).fileName()).hasMatch());
    QCOMPARE(QImage(built).size(), QSize(200, 200));
    // The profile keeps the store's own copy of the built icon.
    const QString icon = m_dsp->getDeviceIcon(profile());
    QVERIFY(!icon.isEmpty());
    QCOMPARE(QImage(icon), QImage(built));
    QCOMPARE(QImage(picked).size(), QSize(300, 120));
    QCOMPARE(CommonSettingController::getInstance()->getFileDialogDir(), m_pictures.path());

    // An empty answer stands for a cancelled dialog. It must start in the last picture's folder
    // and leave the profile's icon alone.
    TestSupport::answerFileDialog(QString(), &started);
    QTest::mouseClick(control<QPushButton>(m_page, "btnMicPhoto"), Qt::LeftButton);
    QCOMPARE(started, m_pictures.path());
    QCOMPARE(m_dsp->getDeviceIcon(profile()), icon);
}

int main(int argc, char** argv)
{
    // Comes before the application object is made, so that its settings and store land in the
    // temporary home.
    useTemporaryHome();
    OrvClock::setScale(0.02);
    // Uses an instance key of its own, so it does not meet an application or another test that
    // runs under a different key.
    MainController app(argc, argv, QStringLiteral("orv.hub.test.TestHubDspPage"), false);
    TestHubDspPage test(app);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hub_dsppage.moc"
