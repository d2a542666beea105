// The ZD44 hardware page inside the real settings dialog, made by its maker,
// with the real settings store in a temporary home: the dialog's ZD44 load
// fills the knob section and then the panel in its order, keeps 319 and 323
// (stored) and passes the page's other events on with the page as sender,
// and forwards the knob colour pushes and the tutorial's sleep follow-ups.

#include "ui/zd44settings/WidgetZd44SettingHardware.h"
#include "ui/zd44settings/Zd44SettingsPages.h"

#include "ui/UiPopupFactory.h"
#include "ui/settings/DialogVantorSettingCtrl.h"
#include "ui/testsupport/DialogTestSupport.h"
#include "ui/testsupport/UiRecordingPopups.h"
#include "ui/testsupport/UiRecordingSettingsPages.h"

#include "records/KxDeviceType.h"
#include "settings/CommonSettingController.h"

#include "OrvClock.h"
#include "OrvPaths.h"
#include "PlistPy.h"
#include "TestHome.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>

using DialogTest::part;

namespace {

QString config(const QString& name)
{
    return OrvPaths::path(OrvPaths::Config) + QLatin1Char('/') + name;
}

QVariantHash zd44Record()
{
    const QVariantHash panel{
        {QStringLiteral("sleep"), 900},
        {QStringLiteral("bright"), 60},
        {QStringLiteral("transparency"), 30},
        {QStringLiteral("hide"), true},
        {QStringLiteral("touchEffect"), true},
        {QStringLiteral("panelBgList"), QStringList()},
        {QStringLiteral("setting"),
         QStringLiteral(R"({"backgroundMode":1,"color":"#ff7d00","displayMode":0,"imagePath":""})")}};
    const QVariantHash knob{{QStringLiteral("knobA"), QStringLiteral("#ff0000")},
                            {QStringLiteral("knobB"), QStringLiteral("#00ff00")},
                            {QStringLiteral("knobC"), QStringLiteral("#0000ff")},
                            {QStringLiteral("knobD"), QStringLiteral("#ffffff")},
                            {QStringLiteral("knobMode"), 1}};
    return {{QStringLiteral("Panel"), panel}, {QStringLiteral("Knob"), knob}};
}

} // namespace

class TestZd44SettingsDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadFillsThePage();
    void editsReachTheFacade();
    void knobRestoreIsStored();
    void pushesAndFollowUps();

private:
    template <typename T>
    T* w(const char* name)
    {
        return part<T>(*m_page, name);
    }
    QList<int> ids() const
    {
        QList<int> out;
        for (const QList<QVariant>& e : *m_raised)
            out << e.at(1).toInt();
        return out;
    }
    QObject* sender(int i) const { return m_raised->at(i).at(0).value<QObject*>(); }
    QVariant payload(int i) const { return m_raised->at(i).at(2); }
    QJsonObject plist() const { return PlistPy::read(CommonSettingController::commonSettingsFilePath()); }

    QTemporaryDir m_home;
    UiPopupFactory* m_factory = nullptr;
    UiRecordingPopups* m_popups = nullptr;
    UiRecordingSettingsPages* m_pages = nullptr;
    DialogVantorSettingCtrl* m_dialog = nullptr;
    WidgetZd44SettingHardware* m_page = nullptr;
    std::unique_ptr<QSignalSpy> m_raised;
};

void TestZd44SettingsDialog::initTestCase()
{
    QVERIFY(useTemporaryHome(m_home));
    OrvClock::setScale(0.01);
    QVERIFY(DialogTest::installEnglish());
    QVERIFY(CommonSettingController::getInstance()->init());
}

void TestZd44SettingsDialog::init()
{
    m_factory = new UiPopupFactory;
    m_popups = new UiRecordingPopups;
    m_popups->install(*m_factory);
    m_pages = new UiRecordingSettingsPages;
    SettingsDialogPages makers = m_pages->makers(nullptr);
    makers.zd44Hardware = Zd44SettingsPages::makeHardwarePage;
    m_dialog = new DialogVantorSettingCtrl(*m_factory, makers);
    m_raised = std::make_unique<QSignalSpy>(m_dialog, &DialogVantorSettingCtrl::eventDidDispatch);
    m_dialog->initUi();
    m_dialog->show();
    QVERIFY(!m_dialog->findChild<WidgetZd44SettingHardware*>());
    m_dialog->initData(DEVICE_ZD44, zd44Record());
    m_page = m_dialog->findChild<WidgetZd44SettingHardware*>();
    QVERIFY(m_page);
    m_dialog->switchSettingPage(DialogVantorSettingCtrl::PageHardware);
    QVERIFY(m_page->isVisible());
}

void TestZd44SettingsDialog::cleanup()
{
    m_raised.reset();
    delete m_dialog;
    delete m_pages;
    delete m_popups;
    delete m_factory;
    KxHardwarePageSettingHelper().removeFile();
}

void TestZd44SettingsDialog::loadFillsThePage()
{
    // Made once, in the dialog's page area.
    QCOMPARE(m_dialog->findChildren<WidgetZd44SettingHardware*>().size(), 1);
    QCOMPARE(m_page->parentWidget()->objectName(), QStringLiteral("widgetSetting"));

    QCOMPARE(w<QComboBox>("cbSleep")->currentData().toInt(), 900);
    QCOMPARE(w<QSlider>("sliderBright")->value(), 60);
    QCOMPARE(w<QSlider>("sliderGridTransparency")->value(), 30);
    QVERIFY(w<QCheckBox>("ckbHideGrid")->isChecked());
    QVERIFY(w<QCheckBox>("ckbTouchEffect")->isChecked());
    QVERIFY(w<QPushButton>("btnColor_03")->isChecked());
    QVERIFY(w<QWidget>("widgetBgColor")->isVisible());
    QCOMPARE(w<QLabel>("imgPanelBg")->styleSheet(), QStringLiteral("background-color:rgb(255,125,0);"));
    for (const char* name : {"btnKnobAColor", "widgetKnobColor"})
        QVERIFY2(w<QWidget>(name)->isHidden(), name);

    // The knob section first (324), then the panel in the dialog's order; the
    // seeded slot list stayed in the dialog.
    const QList<int> fill = ids().mid(0, ids().indexOf(79) < 0 ? ids().size() : ids().indexOf(79));
    QCOMPARE(fill, (QList<int>{324, 317, 333, 334, 335, 320}));
    for (int i = 0; i < fill.size(); ++i)
        QCOMPARE(sender(i), m_page);
    QCOMPARE(payload(1).toInt(), 60);
    QCOMPARE(payload(3).toList(), (QVariantList{true, 30}));
    QCOMPARE(payload(5).value<BackgroundSetting>().getColor(), QColor(255, 125, 0));
    QVERIFY(!ids().contains(319));
    const QStringList themes{config("back_ground_1.png"), config("back_ground_2.png"), config("back_ground_3.png"),
                             QString(), QString()};
    QCOMPARE(CommonSettingController::getInstance()->getScreenBgThemes(), themes);
    const QJsonObject stored = QJsonDocument::fromJson(
        plist().value(QStringLiteral("SCREEN.bgThemes")).toArray().at(1).toString().toUtf8()).object();
    QCOMPARE(stored.value(QStringLiteral("themes")).toArray(), QJsonArray::fromStringList(themes));
}

void TestZd44SettingsDialog::editsReachTheFacade()
{
    m_raised->clear();
    auto* slider = w<QSlider>("sliderBright");
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_End);
    QTest::mouseClick(w<QPushButton>("btnBg_02"), Qt::LeftButton);
    QCOMPARE(ids(), (QList<int>{317, 320}));
    QCOMPARE(sender(0), m_page);
    QCOMPARE(payload(0).toInt(), 100);
    QCOMPARE(payload(1).value<BackgroundSetting>().getImagePath(), config("back_ground_2.png"));
}

void TestZd44SettingsDialog::knobRestoreIsStored()
{
    auto* settings = CommonSettingController::getInstance();
    settings->setZd44KnobAColor(QStringLiteral("#ff0000"));
    settings->setZd44KnobMode(1);
    QTest::mouseClick(w<QPushButton>("btnKnob"), Qt::LeftButton);
    m_raised->clear();
    QTest::mouseClick(w<QPushButton>("btnKnobRestore"), Qt::LeftButton);
    // 323 stays in the dialog; 324 goes on.
    QCOMPARE(ids(), QList<int>{324});
    const QJsonObject file = plist();
    for (const char* key : {"ZD44.Zd44KnobAColor", "ZD44.Zd44KnobBColor", "ZD44.Zd44KnobCColor", "ZD44.Zd44KnobDColor"})
        QCOMPARE(file.value(QLatin1String(key)).toArray().at(1).toString(), QStringLiteral("#0000ff"));
    QCOMPARE(file.value(QStringLiteral("ZD44.Zd44KnobMode")).toArray().at(1).toInt(), 0);
    QCOMPARE(w<QLabel>("imgKnobAColor")->styleSheet(), QStringLiteral("background-color:rgb(0,0,255);"));
}

void TestZd44SettingsDialog::pushesAndFollowUps()
{
    m_raised->clear();
    m_dialog->updateZd44KnobData(QJsonObject{{QStringLiteral("id"), 2},
                                             {QStringLiteral("color"), QColor(0, 0, 0, 0).name(QColor::HexArgb)}});
    QCOMPARE(w<QLabel>("imgKnobCColor")->styleSheet(), QStringLiteral("background-color:rgba(0,0,0,0%);"));
    m_dialog->setPowerSaving20Min();
    QCOMPARE(w<QComboBox>("cbSleep")->currentData().toInt(), 1200);
    m_dialog->setPowerSavingDisable();
    QCOMPARE(w<QComboBox>("cbSleep")->currentData().toInt(), 0);
    QVERIFY(m_raised->isEmpty());

    // On a ZD77 the pushes do not reach the ZD44 page.
    m_dialog->initData(DEVICE_ZD77, QVariantHash());
    m_dialog->updateZd44KnobData(QJsonObject{{QStringLiteral("id"), 2}, {QStringLiteral("color"), "#ff0000"}});
    QCOMPARE(w<QLabel>("imgKnobCColor")->styleSheet(), QStringLiteral("background-color:rgba(0,0,0,0%);"));
}

QTEST_MAIN(TestZd44SettingsDialog)
#include "tst_zd44settings_dialog.moc"
