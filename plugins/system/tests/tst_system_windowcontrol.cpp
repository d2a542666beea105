// The window-control bridge, action and panel: over a recording window
// manager (trimming, truncation, the cache, addressing, the trigger's passes
// and fallback, the panel's saves), and, under the test display, against
// real windows of orv_test_xclient.

#include "SystemActionTestSupport.h"

#include "OrvClock.h"
#include "constants/OrvPluginCategories.h"
#include "windowcontrol/MacOS2WindowControl.h"
#include "windowcontrol/PluginWindowsControl.h"
#include "windowcontrol/WidgetPluginWindowsControl.h"

#include "../../../windowcontrol/tests/XClientWindows.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QTranslator>
#include <QtGui/QFontDatabase>
#include <QtGui/QFontInfo>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

namespace {

struct FakeWindow
{
    WindowElement id = 0;
    QString title;
    QString process;
    QRectF rect;
    qint32 pid = 100;
};

// A window manager over a list the test edits; records the commands.
class FakeWindowManager : public WindowManager
{
public:
    QList<FakeWindow> windows;
    QStringList commands;

    const FakeWindow* get(WindowElement id) const
    {
        for (const FakeWindow& w : windows)
            if (w.id == id)
                return &w;
        return nullptr;
    }
    QList<WindowElement> getWindows() override
    {
        QList<WindowElement> out;
        for (const FakeWindow& w : std::as_const(windows))
            out << w.id;
        return out;
    }
    QString getTitle(WindowElement id) override { return get(id) ? get(id)->title : QString(); }
    QString getProcessName(WindowElement id) override { return get(id) ? get(id)->process : QString(); }
    std::int32_t getPid(WindowElement id) override { return get(id) ? get(id)->pid : -1; }
    QRectF getWindowCurrentRect(WindowElement id) override { return get(id) ? get(id)->rect : QRectF(); }
    bool setWindowSize(WindowElement id, const QSizeF& size) override
    {
        commands << QStringLiteral("size %1 %2x%3").arg(id).arg(size.width()).arg(size.height());
        return get(id);
    }
    bool setWindowPos(WindowElement id, const QPointF& pos) override
    {
        commands << QStringLiteral("pos %1 %2,%3").arg(id).arg(pos.x()).arg(pos.y());
        return get(id);
    }
    bool close(WindowElement id) override
    {
        commands << QStringLiteral("close %1").arg(id);
        return get(id);
    }
    bool setMinimized(WindowElement id) override
    {
        commands << QStringLiteral("minimise %1").arg(id);
        return get(id);
    }
    bool setFullScreen(WindowElement id) override
    {
        commands << QStringLiteral("fullscreen %1").arg(id);
        return get(id);
    }
};

// The panel's controls, by their object names.
struct Form
{
    explicit Form(QWidget* panel)
        : lineEditW(panel->findChild<QLineEdit*>(QStringLiteral("lineEditW")))
        , lineEditH(panel->findChild<QLineEdit*>(QStringLiteral("lineEditH")))
        , lineEditX(panel->findChild<QLineEdit*>(QStringLiteral("lineEditX")))
        , lineEditY(panel->findChild<QLineEdit*>(QStringLiteral("lineEditY")))
        , comboBoxWindowTitle(panel->findChild<QComboBox*>(QStringLiteral("comboBoxWindowTitle")))
        , comboBoxAction(panel->findChild<QComboBox*>(QStringLiteral("comboBoxAction")))
        , btnRefreshRect(panel->findChild<QPushButton*>(QStringLiteral("btnRefreshRect")))
    {
    }
    QLineEdit* lineEditW;
    QLineEdit* lineEditH;
    QLineEdit* lineEditX;
    QLineEdit* lineEditY;
    QComboBox* comboBoxWindowTitle;
    QComboBox* comboBoxAction;
    QPushButton* btnRefreshRect;
};

QStringList g_log;

void collect(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_log << message;
}

int countLines(const QString& start)
{
    int n = 0;
    for (const QString& line : std::as_const(g_log))
        n += line.startsWith(start) ? 1 : 0;
    return n;
}

} // namespace

class TestSystemWindowControl : public QObject
{
    Q_OBJECT

    FakeWindowManager* m_fake = nullptr;

    FakeWindowManager& fake(const QList<FakeWindow>& windows)
    {
        auto manager = std::make_unique<FakeWindowManager>();
        manager->windows = windows;
        m_fake = manager.get();
        MacOS2WindowControlBrigde::setWindowManager(std::move(manager));
        return *m_fake;
    }
    static std::unique_ptr<PluginWindowsControl> action(const QJsonObject& payload = {})
    {
        std::unique_ptr<KXPlugin> made = SystemTest::make(OrvPluginCategories::kSystemWindowsControl);
        auto* typed = qobject_cast<PluginWindowsControl*>(made.get());
        if (!typed)
            return nullptr;
        made.release();
        std::unique_ptr<PluginWindowsControl> out(typed);
        out->init(QStringLiteral("key-1"),
                  payload.isEmpty() ? QJsonObject() : QJsonObject{{QStringLiteral("payload"), payload}});
        return out;
    }
    static QJsonObject stored(const QString& title, const QString& process, const QString& op, QPoint pos = {},
                              QSize size = QSize(-1, -1))
    {
        return QJsonObject{{QStringLiteral("version"), 1},
                           {QStringLiteral("titlelist"), QJsonArray{QStringLiteral("W. Control")}},
                           {QStringLiteral("iconlist"), QJsonArray{QStringLiteral(":/x.png")}},
                           {QStringLiteral("windowTitleName"), title},
                           {QStringLiteral("processNameOfWindow"), process},
                           {QStringLiteral("windowAction"), op},
                           {QStringLiteral("leftTopPositionX"), pos.x()},
                           {QStringLiteral("leftTopPositionY"), pos.y()},
                           {QStringLiteral("windowSizeW"), size.width()},
                           {QStringLiteral("windowSizeH"), size.height()}};
    }
    static void trigger(KXPlugin* a)
    {
        QJsonObject out;
        a->eventReceived(QJsonObject{{QStringLiteral("event"),
                                      QJsonObject{{QStringLiteral("type"),
                                                   QStringLiteral("orv.kx.plugin.event.app.triggered")}}}},
                         out);
    }

private slots:
    void initTestCase()
    {
        // The plug-in's English texts, as the application installs them.
        static QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":/SystemActions/language_en_US.qm")));
        QCoreApplication::installTranslator(&translator);
        QLoggingCategory::setFilterRules(QStringLiteral("orv.*=true"));
        qInstallMessageHandler(collect);
    }
    void init()
    {
        g_log.clear();
        OrvClock::setScale(1);
    }
    void cleanupTestCase()
    {
        MacOS2WindowControlBrigde::setWindowManager(nullptr);
        qInstallMessageHandler(nullptr);
    }

    void bridgeTrimsAndTruncates()
    {
        fake({{1, QString(), QStringLiteral("Ed"), QRectF(0, 0, 10, 10)},
              {2, QStringLiteral("  Notes \t"), QStringLiteral(" Ed "), QRectF(100.9, 50.2, 800.7, 600.5)},
              {3, QStringLiteral("Blank process"), QStringLiteral(" \t "), QRectF(0, 0, 10, 10)},
              {4, QStringLiteral("Line\n"), QStringLiteral("Ed"), QRectF(-3.7, 0, 10, 10)}});
        MacOS2WindowControl bridge;
        const QList<OrvWindowControl::WindowsInfo> list = bridge.getAllWindowInfos();
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].windowTitle, QStringLiteral("Notes"));
        QCOMPARE(list[0].processName, QStringLiteral("Ed"));
        QCOMPARE(list[0].windowRect, QRect(100, 50, 800, 600));
        QCOMPARE(list[1].windowTitle, QStringLiteral("Line\n"));
        QCOMPARE(list[1].windowRect.left(), -3);
        QCOMPARE(bridge.getIndexOfWindowInfos({}, QStringLiteral("  Notes ")), -1);
        QCOMPARE(bridge.getIndexOfWindowInfos({}, QStringLiteral("notes")), -1);
        bridge.getTargetWindowInformation(QStringLiteral("Notes"));
        QCOMPARE(bridge.targetLeftTopPosition, QPoint(100, 50));
        QCOMPARE(bridge.targetWindowSize, QSize(800, 600));
        QCOMPARE(bridge.targetProcessName, QStringLiteral("Ed"));
        bridge.getTargetWindowInformation(QStringLiteral("Gone"));
        QCOMPARE(bridge.targetWindowSize, QSize(-1, -1));
        QVERIFY(bridge.targetWindowTitle.isEmpty());
        // The untitled window before it does not shift the addressing.
        bridge.closeTargetWindow(QStringLiteral("Notes"));
        QCOMPARE(m_fake->commands, QStringList{QStringLiteral("close 2")});
        bridge.resizeTargetWindow(QStringLiteral("Notes"));
        QCOMPARE(m_fake->commands.size(), 1);
        // Bridge functions by index: out of range sends nothing.
        QVERIFY(!MacOS2WindowControlBrigde::closeTargetWindow(2));
        QVERIFY(!MacOS2WindowControlBrigde::closeTargetWindow(-1));
        QVERIFY(MacOS2WindowControlBrigde::minimunTargetWindow(0));
    }

    void trimmingIsIdempotent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("trimmed");
        QTest::newRow("blanks") << QStringLiteral("  a b ") << QStringLiteral("a b");
        QTest::newRow("tab and nbsp") << QString::fromUtf8("\t\u00a0a\u2003") << QStringLiteral("a");
        QTest::newRow("line breaks stay") << QStringLiteral("\na\r") << QStringLiteral("\na\r");
        QTest::newRow("empty") << QString() << QString();
    }
    void trimmingIsIdempotent()
    {
        QFETCH(QString, text);
        QFETCH(QString, trimmed);
        QCOMPARE(OrvWindowControl::trimmed(text), trimmed);
        QCOMPARE(OrvWindowControl::trimmed(trimmed), trimmed);
    }

    void cacheHoldsForOneSecond()
    {
        fake({{1, QStringLiteral("One"), QStringLiteral("P"), QRectF(0, 0, 10, 10)}});
        OrvClock::setScale(0.05); // 1000 ms -> 50 ms
        MacOS2WindowControl bridge;
        QCOMPARE(bridge.getAllWindowInfos().size(), 1);
        m_fake->windows.append({2, QStringLiteral("Two"), QStringLiteral("P"), QRectF(0, 0, 10, 10)});
        QCOMPARE(bridge.getAllWindowInfos().size(), 1);
        QVERIFY(countLines(QStringLiteral("virtual QList<OrvWindowControl::WindowsInfo> "
                                          "MacOS2WindowControl::getAllWindowInfos() workaround"))
                >= 1);
        QTRY_COMPARE_WITH_TIMEOUT(bridge.getAllWindowInfos().size(), 2, 2000);
    }

    void commandsReachTheRecordedWindow()
    {
        fake({{1, QStringLiteral("Same"), QStringLiteral("P"), QRectF()},
              {2, QStringLiteral("Same"), QStringLiteral("Q"), QRectF()},
              {3, QStringLiteral("Other"), QStringLiteral("R"), QRectF()}});
        MacOS2WindowControl a;
        MacOS2WindowControl b;
        a.minimunTargetWindow(QStringLiteral("Same"));
        QCOMPARE(m_fake->commands, QStringList{QStringLiteral("minimise 1")});
        // B refreshes with the windows in another order.
        std::swap(m_fake->windows[0], m_fake->windows[2]);
        b.getAllWindowInfos();
        QCOMPARE(MacOS2WindowControlBrigde::g_windowList.first(), WindowElement(3));
        m_fake->commands.clear();
        a.closeTargetWindow(QStringLiteral("Same"));
        QCOMPARE(m_fake->commands, QStringList{QStringLiteral("close 1")});
        // The window A recorded changed its title meanwhile: nothing is sent.
        m_fake->windows[2].title = QStringLiteral("Renamed");
        m_fake->commands.clear();
        a.maximunTargetWindow(QStringLiteral("Same"));
        QVERIFY(m_fake->commands.isEmpty());
        QCOMPARE(countLines(QStringLiteral("the listed window")), 1);
    }

    void defaultPayload()
    {
        fake({});
        auto a = action();
        QVERIFY(a);
        const QJsonObject json = a->windowRecord().toJson();
        QCOMPARE(json.value(QStringLiteral("windowTitleName")).toString(QStringLiteral("x")), QString());
        QCOMPARE(json.value(QStringLiteral("windowAction")).toString(QStringLiteral("x")), QString());
        QCOMPARE(json.value(QStringLiteral("leftTopPositionX")).toInt(9), 0);
        QCOMPARE(json.value(QStringLiteral("leftTopPositionY")).toInt(9), 0);
        QCOMPARE(json.value(QStringLiteral("windowSizeW")).toInt(), -1);
        QCOMPARE(json.value(QStringLiteral("windowSizeH")).toInt(), -1);
        QCOMPARE(json.value(QStringLiteral("titlelist")).toArray().first().toString(), QStringLiteral("W. Control"));
        QCOMPARE(json.value(QStringLiteral("version")).toInt(), 1);
        SystemTest::Reports reports(a.get());
        trigger(a.get());
        QCOMPARE(reports.count(), 0);
        QVERIFY(m_fake->commands.isEmpty());
    }

    void payloadForms_data()
    {
        QTest::addColumn<QJsonObject>("settings");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("actionTitle");
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<QSize>("size");
        QTest::newRow("legacy onTitle") << QJsonObject{{QStringLiteral("payload"),
                                                        QJsonObject{{QStringLiteral("onTitle"), QStringLiteral("Mail")}}}}
                                        << QStringList{QStringLiteral("Mail")} << QStringLiteral("Mail") << QPoint(0, 0)
                                        << QSize(-1, -1);
        QTest::newRow("preset half position")
            << QJsonObject{{QStringLiteral("preset"),
                            QJsonObject{{QStringLiteral("leftTopPositionX"), 5}, {QStringLiteral("windowSizeW"), 7},
                                        {QStringLiteral("windowSizeH"), 8}}}}
            << QStringList{QStringLiteral("W. Control")} << QStringLiteral("W. Control") << QPoint(0, 0) << QSize(7, 8);
        QTest::newRow("preset empty titlelist keeps the list")
            << QJsonObject{{QStringLiteral("preset"),
                            QJsonObject{{QStringLiteral("titlelist"), QJsonArray()},
                                        {QStringLiteral("actionTitle"), QStringLiteral("Own")}}}}
            << QStringList{QStringLiteral("W. Control")} << QStringLiteral("Own") << QPoint(0, 0) << QSize(-1, -1);
        QTest::newRow("v1 without titlelist, wrong types")
            << QJsonObject{{QStringLiteral("payload"),
                            QJsonObject{{QStringLiteral("version"), 1},
                                        {QStringLiteral("leftTopPositionX"), QStringLiteral("a")},
                                        {QStringLiteral("leftTopPositionY"), 2.5},
                                        {QStringLiteral("windowSizeW"), 3},
                                        {QStringLiteral("windowSizeH"), 4}}}}
            << QStringList{} << QString() << QPoint(0, 0) << QSize(3, 4);
        QTest::newRow("not an object preset") << QJsonObject{{QStringLiteral("preset"), 3}}
                                              << QStringList{QStringLiteral("W. Control")} << QStringLiteral("W. Control")
                                              << QPoint(0, 0) << QSize(-1, -1);
    }
    void payloadForms()
    {
        QFETCH(QJsonObject, settings);
        QFETCH(QStringList, titles);
        QFETCH(QString, actionTitle);
        QFETCH(QPoint, position);
        QFETCH(QSize, size);
        fake({});
        std::unique_ptr<KXPlugin> made = SystemTest::make(OrvPluginCategories::kSystemWindowsControl);
        auto* a = qobject_cast<PluginWindowsControl*>(made.get());
        QVERIFY(a);
        a->init(QStringLiteral("k"), settings);
        QCOMPARE(a->windowRecord().titleList, titles);
        QCOMPARE(a->actionTitle(), actionTitle);
        QCOMPARE(a->windowRecord().leftTopPosition, position);
        QCOMPARE(a->windowRecord().windowSize, size);
        QVERIFY(a->windowRecord().windowTitleName.isEmpty());
        QVERIFY(a->actionIconFilePath().isEmpty());
    }

    void triggerOperations_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("command");
        QTest::newRow("minimise") << QStringLiteral("1") << QStringLiteral("minimise 7");
        QTest::newRow("full screen") << QStringLiteral("2") << QStringLiteral("fullscreen 7");
        QTest::newRow("close") << QStringLiteral("3") << QStringLiteral("close 7");
        QTest::newRow("out of range") << QStringLiteral("4") << QString();
        QTest::newRow("not a number") << QStringLiteral("x") << QString();
    }
    void triggerOperations()
    {
        QFETCH(QString, op);
        QFETCH(QString, command);
        fake({{7, QStringLiteral("Doc"), QStringLiteral("Ed"), QRectF(1, 2, 30, 40)}});
        auto a = action(stored(QStringLiteral("Doc"), QStringLiteral("Ed"), op));
        trigger(a.get());
        // An unknown operation leaves the list on its first item, which the
        // panel's copy of the settings then holds: size and position.
        if (command.isEmpty()) {
            QCOMPARE(countLines(QStringLiteral("window action type is out of range")), 1);
            QVERIFY(!m_fake->commands.contains(QStringLiteral("close 7")));
            QVERIFY(!m_fake->commands.contains(QStringLiteral("minimise 7")));
        } else {
            QCOMPARE(m_fake->commands, QStringList{command});
        }
    }

    void resizePasses()
    {
        fake({{7, QStringLiteral("Doc"), QStringLiteral("Ed"), QRectF(10, 20, 800, 600)}});
        auto a = action(stored(QStringLiteral("Doc"), QStringLiteral("Ed"), QStringLiteral("0"), QPoint(10, 20),
                               QSize(800, 600)));
        trigger(a.get());
        QCOMPARE(countLines(QStringLiteral("retry resize:")), 1);
        QVERIFY(g_log.contains(QStringLiteral("retry resize: 1")));
        QCOMPARE(m_fake->commands,
                 (QStringList{QStringLiteral("size 7 800x600"), QStringLiteral("pos 7 10,20")}));
        // Never reached: five passes, 13 counts.
        g_log.clear();
        m_fake->commands.clear();
        a->panel()->setWindowSize(QSize(300, 200));
        trigger(a.get());
        QCOMPARE(countLines(QStringLiteral("retry resize:")), 13);
        QCOMPARE(m_fake->commands.count(QStringLiteral("size 7 300x200")), 5);
    }

    void fallbackByProcessName()
    {
        fake({{7, QStringLiteral("Page - Browser"), QStringLiteral("Browser"), QRectF()},
              {8, QStringLiteral("Notes"), QStringLiteral("Ed"), QRectF()}});
        auto a = action(stored(QStringLiteral("Old page"), QStringLiteral("Browser"), QStringLiteral("3")));
        trigger(a.get());
        QCOMPARE(m_fake->commands, QStringList{QStringLiteral("close 7")});
        QCOMPARE(a->panel()->chosenTitle(), QStringLiteral("Old page"));
        // Two windows of the process: nothing.
        m_fake->windows.append({9, QStringLiteral("Other - Browser"), QStringLiteral("Browser"), QRectF()});
        m_fake->commands.clear();
        auto b = action(stored(QStringLiteral("Old page"), QStringLiteral("Browser"), QStringLiteral("3")));
        trigger(b.get());
        QVERIFY(m_fake->commands.isEmpty());
        QVERIFY(g_log.contains(QStringLiteral("cannot find specific window, count: 2")));
    }

    void panelTypingSaves()
    {
        fake({{7, QStringLiteral("Doc"), QStringLiteral("Ed"), QRectF(1, 2, 30, 40)}});
        auto a = action(stored(QStringLiteral("Doc"), QStringLiteral("Ed"), QStringLiteral("0")));
        Form f(a->panel());
        Form* form = &f;
        form->lineEditW->clear();
        SystemTest::Reports reports(a.get());
        QTest::keyClicks(form->lineEditW, QStringLiteral("150"));
        QCOMPARE(reports.count(), 12);
        QCOMPARE(reports.last().value(QStringLiteral("windowSizeW")).toInt(), 150);
        QCOMPARE(reports.last().value(QStringLiteral("windowSizeH")).toInt(), -1);
        QVERIFY(reports.isSetSettings(11, QStringLiteral("key-1")));
        // The validator: letters and a sixth digit do not get in.
        QTest::keyClicks(form->lineEditW, QStringLiteral("x999"));
        QCOMPARE(form->lineEditW->text(), QStringLiteral("15099"));
        // Emptied: nothing saved; a save from elsewhere reads it as 0.
        const int before = reports.count();
        form->lineEditW->clear();
        QCOMPARE(reports.count(), before);
        form->comboBoxAction->setCurrentIndex(1);
        QCOMPARE(reports.last().value(QStringLiteral("windowSizeW")).toInt(-5), 0);
    }

    void panelOperationsEmptyTheFields_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("minimise") << 1;
        QTest::newRow("maximise") << 2;
        QTest::newRow("close") << 3;
    }
    void panelOperationsEmptyTheFields()
    {
        QFETCH(int, index);
        fake({{7, QStringLiteral("Doc"), QStringLiteral("Ed"), QRectF(1, 2, 30, 40)}});
        auto a = action(stored(QStringLiteral("Doc"), QStringLiteral("Ed"), QStringLiteral("0"), QPoint(5, 6),
                               QSize(70, 80)));
        Form f(a->panel());
        Form* form = &f;
        QCOMPARE(form->lineEditX->text(), QStringLiteral("5"));
        SystemTest::Reports reports(a.get());
        form->comboBoxAction->setCurrentIndex(index);
        QCOMPARE(reports.count(), 4);
        for (QLineEdit* e : {form->lineEditW, form->lineEditH, form->lineEditX, form->lineEditY}) {
            QVERIFY(e->text().isEmpty());
            QVERIFY(!e->isEnabled());
        }
        QVERIFY(!form->btnRefreshRect->isEnabled());
        QCOMPARE(reports.last().value(QStringLiteral("windowAction")).toString(), QString::number(index));
        QCOMPARE(reports.last().value(QStringLiteral("windowSizeW")).toInt(-5), 0);
        // Back to 0: the window's rectangle is read into the fields.
        form->comboBoxAction->setCurrentIndex(0);
        QCOMPARE(form->lineEditW->text(), QStringLiteral("30"));
        QCOMPARE(form->lineEditX->text(), QStringLiteral("1"));
    }

    void panelListsAndChoice()
    {
        fake({{7, QStringLiteral("Doc"), QStringLiteral("Ed"), QRectF(1, 2, 30, 40)},
              {8, QStringLiteral("Mail"), QStringLiteral("Post"), QRectF(3, 4, 50, 60)}});
        auto a = action(stored(QStringLiteral("Gone window"), QStringLiteral("Ed"), QStringLiteral("2")));
        Form f(a->panel());
        Form* form = &f;
        QCOMPARE(form->comboBoxWindowTitle->count(), 3);
        QCOMPARE(form->comboBoxWindowTitle->itemText(0), QStringLiteral("Gone window"));
        QCOMPARE(form->comboBoxWindowTitle->currentIndex(), 0);
        QCOMPARE(form->comboBoxAction->currentData().toInt(), 2);
        QCOMPARE(form->comboBoxAction->count(), 4);
        QCOMPARE(form->comboBoxAction->itemData(3).toInt(), 3);
        // Choosing a window: operation 0, its rectangle, one save.
        SystemTest::Reports reports(a.get());
        form->comboBoxWindowTitle->setCurrentIndex(2);
        QCOMPARE(reports.count(), 4);
        QCOMPARE(reports.last().value(QStringLiteral("windowTitleName")).toString(), QStringLiteral("Mail"));
        QCOMPARE(reports.last().value(QStringLiteral("processNameOfWindow")).toString(), QStringLiteral("Post"));
        QCOMPARE(reports.last().value(QStringLiteral("windowAction")).toString(), QStringLiteral("0"));
        QCOMPARE(reports.last().value(QStringLiteral("windowSizeW")).toInt(), 50);
        QCOMPARE(reports.last().value(QStringLiteral("leftTopPositionY")).toInt(), 4);
        QCOMPARE(a->panel()->geometry().size(), QSize(824, 234));
        QCOMPARE(a->pluginWidget()->size(), QSize(150, 108));
    }

    // The drop-downs' sheet names a family this machine lacks: they draw in
    // the application's font, the face of the number fields beside them,
    // not in the platform's default face for an unknown family.
    void panelDropDownsDrawInTheFieldsFace()
    {
        if (QFontDatabase::hasFamily(QStringLiteral("Microsoft JhengHei UI")))
            QSKIP("the family the sheet names is installed here");
        const QString platformDefault = QFontInfo(QFont(QStringLiteral("Orv No Such Family"))).family();
        QString family;
        for (const QString& candidate : QFontDatabase::families()) {
            if (family.isEmpty() && candidate != platformDefault && QFontInfo(QFont(candidate)).family() == candidate)
                family = candidate;
        }
        if (family.isEmpty())
            QSKIP("every installed family is the platform's default for an unknown one");
        const QFont before = QApplication::font();
        QFont font = before;
        font.setFamily(family);
        QApplication::setFont(font);
        const auto restore = qScopeGuard([before] { QApplication::setFont(before); });
        fake({{7, QStringLiteral("Doc"), QStringLiteral("Ed"), QRectF(1, 2, 30, 40)}});
        auto a = action();
        QVERIFY(a);
        Form form(a->panel());
        for (QWidget* control : {static_cast<QWidget*>(form.comboBoxWindowTitle),
                                 static_cast<QWidget*>(form.comboBoxAction), static_cast<QWidget*>(form.lineEditW)})
            control->ensurePolished();
        QCOMPARE(QFontInfo(form.lineEditW->font()).family(), family);
        QCOMPARE(QFontInfo(form.comboBoxWindowTitle->font()).family(), family);
        QCOMPARE(QFontInfo(form.comboBoxAction->font()).family(), family);
        // The rest of the drop-downs' rule still holds.
        QCOMPARE(form.comboBoxAction->font().pixelSize(), 12);
    }

    // With no window open, the stored window still shows as the chosen item
    // (also after the list is refreshed); a new action's list stays empty.
    void panelKeepsTheStoredWindowWithNoWindowsListed()
    {
        fake({});
        auto a = action(stored(QStringLiteral("notes.txt - Editor"), QStringLiteral("Ed"), QStringLiteral("3")));
        QVERIFY(a);
        Form form(a->panel());
        QCOMPARE(form.comboBoxWindowTitle->count(), 1);
        QCOMPARE(form.comboBoxWindowTitle->currentText(), QStringLiteral("notes.txt - Editor"));
        QCOMPARE(form.comboBoxAction->currentData().toInt(), 3);
        SystemTest::Reports reports(a.get());
        auto* refresh = a->panel()->findChild<QPushButton*>(QStringLiteral("btnRefreshWindowList"));
        QVERIFY(refresh);
        QTest::mouseClick(refresh, Qt::LeftButton);
        QCOMPARE(form.comboBoxWindowTitle->count(), 1);
        QCOMPARE(form.comboBoxWindowTitle->currentText(), QStringLiteral("notes.txt - Editor"));
        QCOMPARE(reports.count(), 0);
        // The window opens: a refresh lists it once, still chosen.
        m_fake->windows.append({5, QStringLiteral("notes.txt - Editor"), QStringLiteral("Ed"), QRectF(0, 0, 10, 10)});
        OrvClock::setScale(0.05); // the bridge's 1000 ms list cache -> 50 ms
        QTest::qWait(150);
        QTest::mouseClick(refresh, Qt::LeftButton);
        QCOMPARE(form.comboBoxWindowTitle->count(), 1);
        QCOMPARE(form.comboBoxWindowTitle->currentText(), QStringLiteral("notes.txt - Editor"));

        fake({});
        auto fresh = action();
        QVERIFY(fresh);
        QCOMPARE(Form(fresh->panel()).comboBoxWindowTitle->count(), 0);
        QCOMPARE(Form(fresh->panel()).comboBoxWindowTitle->placeholderText(), QStringLiteral("No window found"));
    }

    void realWindows()
    {
        if (qEnvironmentVariable("DISPLAY").isEmpty())
            QSKIP("needs the test display");
        MacOS2WindowControlBrigde::setWindowManager(std::make_unique<WindowManager>());
        XClientWindows client({QStringLiteral("title=  Notes ;class=Editor;geometry=300x200+50+50"),
                               QStringLiteral("title=Target;class=Editor;geometry=200x150+400+300")});
        QVERIFY(client.ready());
        MacOS2WindowControl bridge;
        QVERIFY(bridge.getIndexOfWindowInfos({}, QStringLiteral("Notes")) >= 0);
        QCOMPARE(bridge.getIndexOfWindowInfos({}, QStringLiteral("  Notes ")), -1);
        auto a = action(stored(QStringLiteral("Target"), QStringLiteral("Editor"), QStringLiteral("0"), QPoint(10, 20),
                               QSize(800, 600)));
        trigger(a.get());
        QVERIFY(XClientWindows::waitFor([&] {
            MacOS2WindowControl fresh;
            fresh.getTargetWindowInformation(QStringLiteral("Target"));
            return fresh.targetWindowSize == QSize(800, 600) && fresh.targetLeftTopPosition == QPoint(10, 20);
        }));
        auto c = action(stored(QStringLiteral("Notes"), QStringLiteral("Editor"), QStringLiteral("3")));
        trigger(c.get());
        QVERIFY(client.waitForLine(QStringLiteral("close-request   Notes ")));
    }
};

QTEST_MAIN(TestSystemWindowControl)
#include "tst_system_windowcontrol.moc"
