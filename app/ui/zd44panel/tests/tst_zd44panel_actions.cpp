// Actions on the ZD44 panel editor through the application object with the
// real profile service and plug-in system, the real editor as page 204 and a
// ZD44 on the virtual bus: a touch on the controller runs the action placed
// on its cell; an action dropped from the drawer is created by the hub, placed
// back on the editor, selected and shown in the property panel; moving and
// deleting it reach the stored profile; the ZD44's knob actions are listed in
// the knob drawer, and one dropped on a slot is created by the ZD44 dealer in
// the knob profile and comes back into its slot, and moves reach the store.

#include "../../../hub/tests/HubTestSupport.h"

#include "device/DeviceController.h"
#include "device/Zd44Dealer.h"
#include "profiles/profileservices/KnobController.h"
#include "plugins/KxVantorPluginSystem.h"
#include "plugins/builtin/BuiltInActionRegistry.h"
#include "profiles/profileservices/KxProfileController.h"
#include "records/AppEventIds.h"
#include "tasks/PluginTaskCommand.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/testsupport/UiRecordingPages.h"
#include "ui/testsupport/UiRecordingPopups.h"
#include "ui/zd44panel/WidgetZd44Panel.h"
#include "ui/zd44panel/Zd44PanelPages.h"

#include "KXPlugin.h"
#include "constants/OrvPluginCategories.h"
#include "ZdSimInput.h"

#include <QtCore/QLoggingCategory>
#include <QtGui/QCursor>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

using namespace HubTest;

namespace {

const QString kSerial = QStringLiteral("PANELACT0044");
const QString kFirmware = QStringLiteral("main=22.1.21.17 mcu=22.2.15.17 project=0.0.1.7 touch=165 vendor=0x57");
// A built-in kind the ZD44 offers (its own action is replaced by the face).
const QString kAction = OrvPluginCategories::kSystemPanelOff;

// An action whose key face is a plain label; counts its runs by instance id.
class FaceAction : public KXPlugin
{
public:
    FaceAction() { m_face->resize(g_nextSize); }
    ~FaceAction() override
    {
        delete m_face;
        delete m_view;
    }
    bool init(const QString& id, const QJsonObject&) override
    {
        m_id = id;
        return true;
    }
    void eventReceived(const QJsonObject& event, QJsonObject&) override { dispatchEventType(event); }
    QWidget* pluginWidget() override { return m_face; }
    QWidget* propertyWidget() override { return m_view; }
    QString actionTitle() const override { return QStringLiteral("face"); }
    QString actionIconFilePath() const override { return QString(); }
    int onAppTriggeredEvent(const QJsonObject&) override
    {
        g_triggered << m_id;
        return 0;
    }

    static inline QStringList g_triggered;
    static inline QSize g_nextSize{150, 108};

private:
    QLabel* m_face = new QLabel;
    QWidget* m_view = new QWidget;
};

// A knob action with a plain face; its property view is a plain widget.
class FaceKnob : public KXPlugin
{
public:
    ~FaceKnob() override
    {
        delete m_face;
        delete m_view;
    }
    bool init(const QString&, const QJsonObject&) override { return true; }
    void eventReceived(const QJsonObject& event, QJsonObject&) override { dispatchEventType(event); }
    QWidget* pluginWidget() override { return m_face; }
    QWidget* propertyWidget() override { return m_view; }
    QString actionTitle() const override { return QStringLiteral("knob"); }
    QString actionIconFilePath() const override { return QString(); }

private:
    QLabel* m_face = new QLabel;
    QWidget* m_view = new QWidget;
};

QStringList g_lines;
QtMessageHandler g_previous = nullptr;

void capture(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (context.category && QByteArray(context.category) == "orv.ui.zd44panel" && type == QtDebugMsg)
        g_lines << text;
    if (g_previous)
        g_previous(type, context, text);
}

QPoint centreOf(int column, int row)
{
    return QPoint(480 + 79 * column + 37, 167 + 58 * row + 27);
}

} // namespace

class TestZd44PanelActions : public QObject
{
    Q_OBJECT

public:
    explicit TestZd44PanelActions(MainController& app) : m_app(app) {}

private slots:
    void initTestCase();
    void cleanupTestCase() { qInstallMessageHandler(g_previous); }
    void init()
    {
        FaceAction::g_triggered.clear();
        g_lines.clear();
    }
    void touchRunsTheActionOnItsCells();
    void dropFromDrawerCreatesThroughTheHub();
    void moveAndDeleteReachTheProfile();
    void knobFromTheDrawerReachesTheKnobProfile();

private:
    QJsonObject stored(const QString& id)
    {
        QJsonObject reply;
        m_app.profileController()->executeTask(PluginTaskCommand().readPlugin(id), reply);
        return reply.value("success").toObject();
    }
    // A touch of the controller's screen on cell (column, row): 160 x 120 per cell.
    void touch(int column, int row)
    {
        m_device->injectInput(ZdSim::InputReport().touch(quint16(160 * column + 80), quint16(120 * row + 60)).bytes());
        m_device->injectInput(ZdSim::InputReport().bytes());
    }
    void pointAt(QPoint p)
    {
        QCursor::setPos(m_view->mapToGlobal(p));
        QCoreApplication::processEvents();
    }

    MainController& m_app;
    RecordingAnalytics m_analytics;
    UiRecordingPopups m_popups;
    ZdSim::ControllerPtr m_device;
    WidgetZd44Panel* m_view = nullptr;
    QString m_dropped;
};

void TestZd44PanelActions::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("orv.ui.zd44panel.debug=true"));
    g_previous = qInstallMessageHandler(capture);
    HubNeighbours n;
    n.analytics = &m_analytics;
    m_app.setNeighbours(n);
    m_app.setMainWindowSetup([](MainWindow& w) {
        UiRecording::registerAll(w);
        Zd44PanelPages::registerPages(w);
    });
    m_app.setUiSetup([this](UiController& ui) { m_popups.install(ui.popupFactory()); });
    m_app.init();
    m_app.eventReceived(&m_app, EVENT_INIT_COMMON_SETTING, 0);
    m_app.eventReceived(&m_app, EVENT_INIT_MAIN_UI, 0);
    QVERIFY(m_app.uiController());
    ZdSim::Bus::instance().reset();
    m_app.deviceController()->setDeviceManager(KxSdk::KxDeviceManager::getInstance());
    BuiltInActionRegistry::getInstance()->registerAction(kAction, [] { return new FaceAction(); });
    KnobController::registerKnobAction(OrvPluginCategories::kSystemOutput, [] { return new FaceKnob(); });
    KnobController::registerKnobAction(OrvPluginCategories::kSystemInput, [] { return new FaceKnob(); });

    QCOMPARE(ZdSim::controlCommand(QStringLiteral("plug zd44 ") + kSerial + QLatin1Char(' ') + kFirmware),
             QStringLiteral("ok"));
    m_device = ZdSim::Bus::instance().find(kSerial);
    QVERIFY(m_device);
    const QString id = TestSupport::deviceIdOf(ZdSim::Model::ZD77L, kSerial);
    QMap<QString, QString> list;
    QTRY_VERIFY_WITH_TIMEOUT(KxSdk::KxDeviceManager::getInstance()->getDeviceList(list) == 0 && list.contains(id),
                             5000);
    m_app.openDeviceByThread(id);
    QTRY_VERIFY_WITH_TIMEOUT(m_app.uiController()->deviceType() == 2, 30000);
    m_view = qobject_cast<WidgetZd44Panel*>(m_app.getWidgetById(MainWindow::PAGE_ZD44_PANEL));
    QVERIFY(m_view);
    QTRY_VERIFY_WITH_TIMEOUT(m_app.profileController(), 10000);
    m_app.pluginSystem()->deviceDidConnect(DEVICE_ZD44);
    QVERIFY(HubTest::ensureHotkeyProfile(m_app, false));
    m_view->window()->show();
    m_app.uiController()->showWidgetById(MainWindow::PAGE_PANEL);
    QVERIFY(QTest::qWaitForWindowExposed(m_view->window()));
}

void TestZd44PanelActions::touchRunsTheActionOnItsCells()
{
    QVariantList create(100);
    create[1] = kAction;
    create[2] = QStringLiteral("Sys - Face");
    create[3] = QStringLiteral("widget");
    create[4] = QStringLiteral("widget");
    create[5] = 2;
    create[6] = 0;
    create[7] = 0;
    create[8] = 2;
    create[9] = 2;
    create[10] = 0;
    FaceAction::g_nextSize = QSize(308, 224);
    m_app.eventReceived(&m_app, PLUGIN_TASK_CREATE_PLUGIN, create);
    const QString wide = m_app.rememberedPluginId();
    QVERIFY(!wide.isEmpty());
    QCOMPARE(m_view->getPluginIdWithPos(1, 1), wide);
    g_lines.clear();

    touch(0, 0);
    QTRY_COMPARE_WITH_TIMEOUT(FaceAction::g_triggered, QStringList{wide}, 5000);
    touch(1, 1);
    QTRY_COMPARE_WITH_TIMEOUT(FaceAction::g_triggered, (QStringList{wide, wide}), 5000);
    QVERIFY(g_lines.filter(QStringLiteral("None Plugin")).isEmpty());
    touch(2, 0);
    QTRY_COMPARE_WITH_TIMEOUT(g_lines.count(QStringLiteral("execPluginAction(QRect rect) : None Plugin")), 1, 5000);
    QTest::qWait(int(OrvClock::scaled(300)));
    QCOMPARE(FaceAction::g_triggered, (QStringList{wide, wide}));
    FaceAction::g_nextSize = QSize(150, 108);
}

void TestZd44PanelActions::dropFromDrawerCreatesThroughTheHub()
{
    AudioMixer::PluginHotKeyNode group;
    group.category = QStringLiteral("com.orvane.system");
    group.title = QStringLiteral("Sys");
    group.expand = true;
    AudioMixer::PluginHotKeySub face;
    face.category = kAction;
    face.title = QStringLiteral("Face");
    face.type = QStringLiteral("hotkey");
    face.width = 1;
    face.height = 1;
    group.subs = {face};
    m_view->setupZd44PluginCategory({group});
    auto* list = m_view->findChild<QListWidget*>(QStringLiteral("listWidgetComDrawer"));
    QCOMPARE(list->count(), 2);
    QSignalSpy spy(m_view, &WidgetZd44Panel::eventDidDispatch);

    const QRect row = list->visualItemRect(list->item(1));
    QCursor::setPos(list->viewport()->mapToGlobal(row.center()));
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, row.center());
    pointAt(centreOf(3, 2));
    QTest::mouseMove(m_view, centreOf(3, 2));
    QTest::mouseRelease(m_view, Qt::LeftButton, {}, centreOf(3, 2));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, row.center());

    m_dropped = m_app.rememberedPluginId();
    QVERIFY(!m_dropped.isEmpty());
    QCOMPARE(m_view->getPluginIdWithPos(3, 2), m_dropped);
    const QJsonObject plugin = stored(m_dropped);
    QCOMPARE(plugin.value("x").toInt(-1), 3);
    QCOMPARE(plugin.value("y").toInt(-1), 2);
    QCOMPARE(plugin.value("packageName").toString(), QStringLiteral("Sys"));
    QList<QVariant> shown;
    for (const QList<QVariant>& e : std::as_const(spy))
        if (e.at(1).toInt() == PLUGIN_TASK_SHOW_PLUGIN_INFO)
            shown << e.at(2).value<QVariant>();
    QCOMPARE(shown, QList<QVariant>{m_dropped});
    // The hub answered 411 with the action's property view.
    QWidget* info = m_view->findChild<QWidget*>(QStringLiteral("widgetPluginInfo"));
    QWidget* view = m_app.pluginSystem()->queryPluginPropertyWidget(m_dropped);
    QVERIFY(view);
    QCOMPARE(view->parentWidget(), info);
    QCOMPARE(m_view->findChild<QLabel*>(QStringLiteral("lblPluginInfoTitle"))->text(), QStringLiteral("Sys - Face"));
}

void TestZd44PanelActions::moveAndDeleteReachTheProfile()
{
    QVERIFY(!m_dropped.isEmpty());
    pointAt(centreOf(3, 2));
    QTest::mousePress(m_view, Qt::LeftButton, {}, centreOf(3, 2));
    QTest::mouseMove(m_view, centreOf(3, 2) + QPoint(1, 0));
    QTest::mouseMove(m_view, centreOf(4, 3));
    QTest::mouseRelease(m_view, Qt::LeftButton, {}, centreOf(4, 3));
    QCOMPARE(stored(m_dropped).value("x").toInt(-1), 4);
    QCOMPARE(stored(m_dropped).value("y").toInt(-1), 3);

    m_popups.answers[UiPopupFactory::ProfileEventMessage].confirmed = true;
    pointAt(centreOf(4, 3));
    QTest::mouseClick(m_view, Qt::LeftButton, {}, centreOf(4, 3));
    QTest::keyClick(m_view, Qt::Key_Delete);
    QCOMPARE(m_popups.last(UiPopupFactory::ProfileEventMessage)->request.number, 405);
    QVERIFY(stored(m_dropped).isEmpty());
    QVERIFY(m_view->getPluginIdWithPos(4, 3).isEmpty());
    touch(4, 3);
    QTest::qWait(int(OrvClock::scaled(300)));
    QVERIFY(FaceAction::g_triggered.isEmpty());
}

void TestZd44PanelActions::knobFromTheDrawerReachesTheKnobProfile()
{
    auto* dealer = dynamic_cast<Zd44Dealer*>(m_app.deviceController()->getKxDeviceDealer(DEVICE_ZD44));
    QVERIFY(dealer && dealer->knobController());
    IKnobController* knobs = dealer->knobController();
    const QString profile = knobs->queryRecentProfile().value("result").toObject().value("id").toString();
    QVERIFY(!profile.isEmpty());

    // A press below the slots: knob mode, with the ZD44's knob actions in the drawer.
    const QPoint below(430, 585);
    pointAt(below);
    QTest::mouseClick(m_view, Qt::LeftButton, {}, below);
    QCOMPARE(m_view->editMode(), int(WidgetZd44Panel::KnobMode));
    auto* list = m_view->findChild<QListWidget*>(QStringLiteral("listWidgetComDrawer"));
    QStringList offered;
    int outputRow = -1;
    for (int row = 0; row < list->count(); ++row) {
        const QString category = list->item(row)->data(-1).toList().value(1).toString();
        offered << category;
        if (category == OrvPluginCategories::kSystemOutput)
            outputRow = row;
    }
    QVERIFY2(outputRow > 0, qPrintable(offered.join(QLatin1Char(' '))));
    QVERIFY(offered.contains(OrvPluginCategories::kSystemInput));

    QSignalSpy spy(m_view, &WidgetZd44Panel::eventDidDispatch);
    const QPoint slotB(560 + 54, 452 + 54);
    const QRect row = list->visualItemRect(list->item(outputRow));
    QCursor::setPos(list->viewport()->mapToGlobal(row.center()));
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, row.center());
    pointAt(slotB);
    QTest::mouseMove(m_view, slotB);
    QTest::mouseRelease(m_view, Qt::LeftButton, {}, slotB);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, row.center());

    QList<QVariant> created;
    for (const QList<QVariant>& e : std::as_const(spy))
        if (e.at(1).toInt() == PLUGIN_TASK_CREATE_KNOB)
            created << e.at(2).value<QVariant>();
    QCOMPARE(created.size(), 1);
    QCOMPARE(created.at(0).toList().at(6).toInt(), 1);
    QCOMPARE(created.at(0).toList().at(21).toString(), profile);
    const QString id = knobs->queryKnobId(1, profile);
    QVERIFY(!id.isEmpty());
    QWidget* face = knobs->queryKnobPluginWidget(id);
    QVERIFY(face);
    QCOMPARE(face->parentWidget(), m_view);
    QCOMPARE(face->geometry(), QRect(560, 452, 108, 108));
    // Selected: the dealer answered 416 with the view.
    QCOMPARE(knobs->queryKnobPropertyWidget(id)->parentWidget(),
             m_view->findChild<QWidget*>(QStringLiteral("widgetPluginInfo")));

    // Moved to empty slot D: the store follows.
    const QPoint slotD(804 + 54, 452 + 54);
    pointAt(slotB);
    QTest::mousePress(m_view, Qt::LeftButton, {}, slotB);
    QTest::mouseMove(m_view, slotD);
    pointAt(slotD);
    m_view->findChild<QWidget*>(QStringLiteral("bgWidgets"))->repaint();
    QTest::mouseRelease(m_view, Qt::LeftButton, {}, slotD);
    QCOMPARE(knobs->queryKnobPosX(id, profile), 3);

    // Deleted with the property panel's button, after the question.
    m_popups.answers[UiPopupFactory::ProfileEventMessage].confirmed = true;
    pointAt(slotD);
    QTest::mouseClick(m_view, Qt::LeftButton, {}, slotD);
    m_view->findChild<QPushButton*>(QStringLiteral("btnDeletePlugin"))->click();
    QCOMPARE(m_popups.last(UiPopupFactory::ProfileEventMessage)->request.number, 419);
    QVERIFY(knobs->queryKnobId(3, profile).isEmpty());
}

ORV_HUB_TEST_MAIN(TestZd44PanelActions, 0.2)
#include "tst_zd44panel_actions.moc"
