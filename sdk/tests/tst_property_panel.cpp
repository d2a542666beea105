// Icon state strip and property panel: state buttons, the icon preview,
// the icon change flow with its dialogs run for real, and the panel's
// lists, state switching, title edits, modes and text-style pop-up.

#include "TestHome.h"
#include "KxVantorProxy.h"
#include "WidgetTestSupport.h"
#include "widgets/BasePropertyWidget.h"
#include "widgets/DialogIconBuilder.h"
#include "widgets/DialogIconEditMenu.h"
#include "widgets/IconStateWidget.h"
#include "widgets/KxDisplayViewMenu.h"
#include "widgets/KxDisplayViewTextSetting.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QMovie>
#include <QtTest/QtTest>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidgetAction>

using WidgetTest::ModalAnswer;
using WidgetTest::child;

namespace {
QList<QPushButton*> stateButtonsOf(QWidget& owner)
{
    auto* icons = owner.findChild<QWidget*>("widgetIcon");
    return icons->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
}

QList<int> lefts(QWidget& owner)
{
    QList<int> xs;
    for (QPushButton* button : stateButtonsOf(owner))
        xs << button->x();
    return xs;
}

QRgb iconPixel(QWidget& owner)
{
    return child<QLabel>(owner, "lblIcon")->pixmap().toImage().convertToFormat(QImage::Format_ARGB32).pixel(10, 10);
}

// Records the strip's five signals in order.
struct StripLog
{
    explicit StripLog(IconStateWidget& strip, const QString& replaceFolder = QString())
    {
        QObject::connect(&strip, &IconStateWidget::iconFolderChanging, &strip, [this, replaceFolder](QString& folder) {
            events << QStringLiteral("changing %1").arg(folder);
            if (!replaceFolder.isEmpty())
                folder = replaceFolder;
        });
        QObject::connect(&strip, &IconStateWidget::iconFolderChanged, &strip,
                         [this](const QString& folder) { events << QStringLiteral("changed %1").arg(folder); });
        QObject::connect(&strip, &IconStateWidget::iconPathChanged, &strip, [this](int index, const QString& path) {
            events << QStringLiteral("path %1").arg(index);
            paths << path;
        });
        QObject::connect(&strip, &IconStateWidget::iconIndexChanged, &strip,
                         [this](int index) { events << QStringLiteral("index %1").arg(index); });
        QObject::connect(&strip, &IconStateWidget::buildIcon, &strip, [this] { events << QStringLiteral("build"); });
    }
    QStringList events;
    QStringList paths;
};
}  // namespace

class TestPropertyPanel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void stripForm();
    void stateButtons_data();
    void stateButtons();
    void stateButtonsReplaced();
    void preview_data();
    void preview();
    void previewRefresh();
    void titleStyleAndMenuHook();
    void iconChange_data();
    void iconChange();
    void panelForm();
    void panelIconList();
    void panelIconChosen();
    void panelTitleEdits();
    void panelModes_data();
    void panelModes();
    void panelRelays();
    void panelTextPopup();

private:
    QString png(const QString& name, const QColor& colour, QSize size = QSize(60, 40)) const
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(colour);
        const QString path = m_dir.filePath(name);
        return image.save(path, "PNG") ? path : QString();
    }
    QString gif(const QString& name, int w, int h) const
    {
        const QString path = m_dir.filePath(name);
        return WidgetTest::writeFile(path, WidgetTest::gifBytes(w, h, {{0, 0, w, h, 1}, {0, 0, w, h, 2}})) ? path
                                                                                                           : QString();
    }

    QTemporaryDir m_dir;
    QTemporaryDir m_config;
};

void TestPropertyPanel::initTestCase()
{
    // A home of its own: the test-mode folders are shared by every test
    // process, and the pictures written here would race with other tests.
    useTemporaryHome();
    QVERIFY(m_dir.isValid());
    QVERIFY(m_config.isValid());
    KxVantorProxy::getInstance()->setConfigDir(m_config.path());
}

void TestPropertyPanel::stripForm()
{
    IconStateWidget strip;
    QCOMPARE(strip.size(), QSize(240, 234));
    QCOMPARE(child<QLabel>(strip, "lblIcon")->geometry(), QRect(83, 90, 75, 54));
    QVERIFY(child<QLabel>(strip, "lblIcon")->hasScaledContents());
    QCOMPARE(child<QLabel>(strip, "lblImageText")->text(), QStringLiteral("lblImageText"));
    QCOMPARE(child<QPushButton>(strip, "btnSelect")->toolTip(), QStringLiteral("LAB_IMG_PX"));
    QCOMPARE(child<QPushButton>(strip, "btnTextEdit")->toolTip(), QStringLiteral("LAB_TEXT_EDIT"));
    QVERIFY(child<QPushButton>(strip, "btnTextEdit")->isCheckable());
    QCOMPARE(strip.totalButtonNum(), 0);
}

void TestPropertyPanel::stateButtons_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("leftToRight");
    QTest::addColumn<QList<int>>("xs");
    QTest::addColumn<bool>("connected");
    QTest::newRow("six left to right") << 6 << true << QList<int>{12, 48, 84, 120, 156, 192} << true;
    QTest::newRow("six right to left") << 6 << false << QList<int>{192, 156, 120, 84, 48, 12} << true;
    QTest::newRow("two right to left") << 2 << false << QList<int>{120, 84} << true;
    QTest::newRow("one") << 1 << true << QList<int>{102} << true;
    QTest::newRow("none") << 0 << true << QList<int>{} << true;
    QTest::newRow("seven do not fit") << 7 << true << QList<int>{} << false;
}

void TestPropertyPanel::stateButtons()
{
    QFETCH(int, count);
    QFETCH(bool, leftToRight);
    QFETCH(QList<int>, xs);
    QFETCH(bool, connected);
    IconStateWidget strip;
    QSignalSpy index(&strip, &IconStateWidget::iconIndexChanged);
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("state %1").arg(i);
    strip.generateButtonsByStateNames(names, leftToRight);
    QCOMPARE(index.size(), 0);
    QCOMPARE(strip.totalButtonNum(), xs.size());
    QCOMPARE(lefts(strip), xs);
    for (int i = 0; i < xs.size(); ++i) {
        QPushButton* button = stateButtonsOf(strip).at(i);
        QCOMPARE(button->geometry(), QRect(xs.at(i), 206, 36, 16));
        QCOMPARE(button->toolTip(), names.at(i));
        QCOMPARE(button->isChecked(), i == 0);
    }

    const bool twoOrMore = xs.size() >= 2;
    strip.clickButton(1);
    QCOMPARE(index.size(), twoOrMore ? 1 : 0);
    if (twoOrMore) {
        QCOMPARE(index.at(0).at(0).toInt(), 1);
        QVERIFY(stateButtonsOf(strip).at(1)->isChecked());
    }
    strip.clickButton(count);  // no such button
    QCOMPARE(index.size(), twoOrMore ? 1 : 0);

    // Whether the group reports at all: a button added to it by hand.
    index.clear();
    auto* probe = new QPushButton(&strip);
    probe->setCheckable(true);
    strip.findChild<QButtonGroup*>()->addButton(probe, 42);
    probe->click();
    QCOMPARE(index.size(), connected ? 1 : 0);
}

void TestPropertyPanel::stateButtonsReplaced()
{
    IconStateWidget strip;
    strip.generateButtonsByStateNames({"a", "b", "c"}, true);
    strip.generateButtonsByStateNames({"x", "y"}, true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(stateButtonsOf(strip).size(), 2);  // the earlier buttons are deleted
    QCOMPARE(strip.totalButtonNum(), 2);
    strip.setButtonTooltip(1, QStringLiteral("On"));
    strip.setButtonTooltip(5, QStringLiteral("nobody"));
    QCOMPARE(stateButtonsOf(strip).at(1)->toolTip(), QStringLiteral("On"));

    QSignalSpy index(&strip, &IconStateWidget::iconIndexChanged);
    strip.clickButton(1);
    QCOMPARE(index.size(), 1);  // one connection, not one per call
    strip.show();
    strip.hideButtons();
    for (QPushButton* button : stateButtonsOf(strip))
        QVERIFY(button->isHidden());
}

void TestPropertyPanel::preview_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("shown");
    QTest::newRow("wide GIF") << "gif" << QSize(100, 50) << QSize(75, 37);
    QTest::newRow("tall GIF") << "gif" << QSize(50, 100) << QSize(27, 54);
    QTest::newRow("GIF of the preview's shape") << "gif" << QSize(75, 54) << QSize(75, 54);
    QTest::newRow("upper-case suffix plays too") << "GIF" << QSize(100, 50) << QSize(75, 37);
    QTest::newRow("PNG fills the preview") << "png" << QSize(300, 10) << QSize(75, 54);
}

void TestPropertyPanel::preview()
{
    QFETCH(QString, kind);
    QFETCH(QSize, size);
    QFETCH(QSize, shown);
    IconStateWidget strip;
    auto* icon = child<QLabel>(strip, "lblIcon");
    QString path;
    if (kind == QLatin1String("png")) {
        path = png(QStringLiteral("preview.png"), Qt::blue, size);
    } else {
        path = m_dir.filePath(QStringLiteral("preview.") + kind);
        QVERIFY(WidgetTest::writeFile(path, WidgetTest::gifBytes(size.width(), size.height(),
                                                                 {{0, 0, size.width(), size.height(), 1}})));
    }
    strip.updateCurrentIcon(path);
    if (kind == QLatin1String("png")) {
        QCOMPARE(icon->movie(), nullptr);
        QCOMPARE(icon->pixmap().size(), shown);
        QVERIFY(icon->hasScaledContents());
        QCOMPARE(iconPixel(strip), qRgb(0, 0, 255));
    } else {
        QVERIFY(icon->movie());
        QCOMPARE(icon->movie()->scaledSize(), shown);
        // The panel is not shown: its movie waits, and plays while it is.
        QCOMPARE(icon->movie()->state(), QMovie::Paused);
        strip.show();
        QCOMPARE(icon->movie()->state(), QMovie::Running);
        strip.hide();
        QCOMPARE(icon->movie()->state(), QMovie::Paused);
        QVERIFY(!icon->hasScaledContents());
    }

    // No file at the path: the preview stays.
    QTest::ignoreMessage(QtDebugMsg, "[IconStateWidget][updateCurrentIcon][fileExists] false");
    strip.updateCurrentIcon(m_dir.filePath(QStringLiteral("gone.png")));
    QCOMPARE(icon->movie() != nullptr, kind != QLatin1String("png"));
}

void TestPropertyPanel::previewRefresh()
{
    // The same unchanged picture set again leaves the scaled pixmap in place;
    // a picture written over it (another size and time), a movie in between
    // or another size of the preview shows it anew.
    IconStateWidget strip;
    auto* icon = child<QLabel>(strip, "lblIcon");
    const QString path = png(QStringLiteral("refresh.png"), Qt::blue);
    QVERIFY(!path.isEmpty());
    strip.updateCurrentIcon(path);
    const qint64 shown = icon->pixmap().cacheKey();
    strip.updateCurrentIcon(path);
    QCOMPARE(icon->pixmap().cacheKey(), shown);
    QCOMPARE(iconPixel(strip), qRgb(0, 0, 255));

    QCOMPARE(png(QStringLiteral("refresh.png"), Qt::red, QSize(70, 50)), path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-120), QFileDevice::FileModificationTime));
    file.close();
    strip.updateCurrentIcon(path);
    QCOMPARE(iconPixel(strip), qRgb(255, 0, 0));

    const QString movie = gif(QStringLiteral("refresh.gif"), 30, 20);
    strip.updateCurrentIcon(movie);
    QVERIFY(icon->movie());
    strip.updateCurrentIcon(path);
    QCOMPARE(icon->movie(), nullptr);
    QCOMPARE(iconPixel(strip), qRgb(255, 0, 0));

    const qint64 before = icon->pixmap().cacheKey();
    strip.setIconGeometry(QRect(0, 0, 100, 80));
    strip.updateCurrentIcon(path);
    QVERIFY(icon->pixmap().cacheKey() != before);
    QCOMPARE(icon->pixmap().size(), QSize(100, 80));
}

void TestPropertyPanel::titleStyleAndMenuHook()
{
    IconStateWidget strip;
    auto* text = child<QLabel>(strip, "lblImageText");
    KxDisplayViewAttribute attribute;
    attribute.size = 18;
    strip.adjustView(attribute);
    QCOMPARE(text->height(), 23);
    QCOMPARE(text->y(), 144 - 18 - 8);
    strip.setCurrentTitle(QStringLiteral("Live"));
    QCOMPARE(text->text(), QStringLiteral("Live"));

    QPushButton* given = nullptr;
    strip.initPushButtonMenu([&given](QPushButton* button) { given = button; });
    QCOMPARE(given, child<QPushButton>(strip, "btnTextEdit"));
    strip.initPushButtonMenu({});  // an unset function is not called
}

void TestPropertyPanel::iconChange_data()
{
    QTest::addColumn<QString>("menu");          // how the edit menu is answered
    QTest::addColumn<QString>("files");         // how the file dialog is answered ("" : it never opens)
    QTest::addColumn<QString>("builder");       // how the icon builder is answered ("" : it never opens)
    QTest::addColumn<int>("stateButtons");      // state buttons built before
    QTest::addColumn<QStringList>("expected");  // the strip's signals
    QTest::newRow("online icon builder") << "builder" << "" << "" << 0 << QStringList{"build"};
    QTest::newRow("pointer leaves the menu") << "leave" << "" << "" << 0 << QStringList{};
    QTest::newRow("file dialog cancelled") << "local" << "cancel" << "" << 0 << QStringList{"changing PICTURES"};
    QTest::newRow("icon builder cancelled")
        << "local" << "pick" << "btnCancel" << 0 << QStringList{"changing PICTURES", "changed FOLDER"};
    QTest::newRow("icon before any state button is for state 0")
        << "local" << "pick" << "btnOk" << 0 << QStringList{"changing PICTURES", "changed FOLDER", "path 0"};
    QTest::newRow("icon for the checked state")
        << "local" << "pick" << "btnOk" << 2 << QStringList{"index 1", "changing PICTURES", "changed FOLDER", "path 1"};
}

void TestPropertyPanel::iconChange()
{
    QFETCH(QString, menu);
    QFETCH(QString, files);
    QFETCH(QString, builder);
    QFETCH(int, stateButtons);
    QFETCH(QStringList, expected);
    const QString picked = png(QStringLiteral("picked.png"), Qt::green, QSize(300, 216));
    const QString startFolder = QStringLiteral("%1/start").arg(m_dir.path());
    QVERIFY(QDir().mkpath(startFolder));

    IconStateWidget strip;
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));
    StripLog log(strip, startFolder);
    if (stateButtons > 0) {
        strip.generateButtonsByStateNames({"off", "on"}, true);
        strip.clickButton(1);
    }
    const QRgb before = child<QLabel>(strip, "lblIcon")->pixmap().isNull() ? 0 : iconPixel(strip);

    QPoint menuAt;
    ModalAnswer<DialogIconEditMenu> menuAnswer([&](DialogIconEditMenu* dialog) {
        menuAt = dialog->pos();
        if (menu == QLatin1String("leave")) {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(dialog, &leave);
        } else {
            dialog->findChild<QPushButton*>(menu == QLatin1String("local") ? "btnLocalDisk" : "btnIconBuilder")->click();
        }
    });
    QString dialogStart;
    std::unique_ptr<ModalAnswer<QFileDialog>> fileAnswer;
    if (!files.isEmpty())
        fileAnswer = std::make_unique<ModalAnswer<QFileDialog>>([&](QFileDialog* dialog) {
            dialogStart = dialog->directory().absolutePath();
            // The pick is typed into the file-name field, as a user would: the
            // dialog's folder model fills from a thread, and a selection made
            // in its list can be replaced once it has filled.
            if (files == QLatin1String("pick")) {
                if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    name->setText(picked);
                else
                    dialog->selectFile(picked);
            }
            QMetaObject::invokeMethod(dialog, files == QLatin1String("pick") ? "accept" : "reject");
        });
    std::unique_ptr<ModalAnswer<DialogIconBuilder>> builderAnswer;
    if (!builder.isEmpty())
        builderAnswer = std::make_unique<ModalAnswer<DialogIconBuilder>>(
            [&](DialogIconBuilder* dialog) { dialog->findChild<QPushButton*>(builder)->click(); });

    child<QPushButton>(strip, "btnSelect")->click();
    QVERIFY(menuAnswer.answered());
    QCOMPARE(menuAt, child<QPushButton>(strip, "btnSelect")->mapToGlobal(QPoint(-15, -5)));
    if (fileAnswer) {
        QVERIFY(fileAnswer->answered());
        QCOMPARE(dialogStart, startFolder);  // the receiver of iconFolderChanging chose it
    }
    if (builderAnswer)
        QVERIFY(builderAnswer->answered());

    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    expected.replaceInStrings(QStringLiteral("PICTURES"), pictures);
    expected.replaceInStrings(QStringLiteral("FOLDER"), m_dir.path());
    QCOMPARE(log.events, expected);
    if (!expected.isEmpty() && expected.last().startsWith(QLatin1String("path"))) {
        const QString path = log.paths.value(0);
        QCOMPARE(QFileInfo(path).absolutePath(), QDir(m_config.filePath(QStringLiteral("icon"))).absolutePath());
        QCOMPARE(iconPixel(strip), qRgb(0, 255, 0));
    } else {
        const QRgb after = child<QLabel>(strip, "lblIcon")->pixmap().isNull() ? 0 : iconPixel(strip);
        QCOMPARE(after, before);
    }
}

void TestPropertyPanel::panelForm()
{
    BasePropertyWidget panel;
    QCOMPARE(panel.size(), QSize(824, 234));
    auto* edit = child<QLineEdit>(panel, "lineEdtPluginTitle");
    QCOMPARE(edit->text(), QStringLiteral("Plugin Title"));
    QCOMPARE(edit->geometry(), QRect(256, 32, 344, 24));
    QCOMPARE(edit->focusPolicy(), Qt::ClickFocus);
    QCOMPARE(edit->contextMenuPolicy(), Qt::NoContextMenu);
    QCOMPARE(child<QLabel>(panel, "lblPluginTitle")->text(), QStringLiteral("LAB_PLUGIN_TITLE"));
    QCOMPARE(child<IconStateWidget>(panel, "iconStateWidget")->geometry(), QRect(0, 0, 240, 234));
    QVERIFY(child<QPushButton>(panel, "btnTextEdit")->isHidden());
    panel.setTextEditable(true);
    QVERIFY(!child<QPushButton>(panel, "btnTextEdit")->isHidden());
    QCOMPARE(panel.iconTitle(), QStringLiteral("Plugin Title"));
}

void TestPropertyPanel::panelIconList()
{
    const QString red = png(QStringLiteral("red.png"), Qt::red);
    const QString blue = png(QStringLiteral("blue.png"), Qt::blue);
    BasePropertyWidget panel;
    panel.show();
    QSignalSpy titles(&panel, &BasePropertyWidget::pluginTitleChanged);

    // Before any state button exists, switching states changes nothing.
    panel.setCurrentId(1);
    panel.setPluginTitleList({"Off", "On"});
    QCOMPARE(panel.iconTitle(), QStringLiteral("Off"));
    QCOMPARE(child<QLabel>(panel, "lblImageText")->text(), QStringLiteral("Off"));
    QCOMPARE(titles.size(), 0);

    panel.generateButtonsByStateNames({"off", "on"}, false);
    panel.setPluginIconList({red, blue});
    QCOMPARE(iconPixel(panel), qRgb(255, 0, 0));
    for (QPushButton* button : stateButtonsOf(panel))
        QVERIFY(button->isVisible());
    panel.setCurrentId(1);
    QCOMPARE(panel.iconTitle(), QStringLiteral("On"));
    QCOMPARE(iconPixel(panel), qRgb(0, 0, 255));
    QCOMPARE(titles.size(), 0);

    panel.setPluginIconList({red});
    for (QPushButton* button : stateButtonsOf(panel))
        QVERIFY(button->isHidden());
    QCOMPARE(iconPixel(panel), qRgb(0, 0, 255));  // state 1 has no icon in the new list
}

void TestPropertyPanel::panelIconChosen()
{
    const QString red = png(QStringLiteral("first.png"), Qt::red);
    const QString green = png(QStringLiteral("chosen.png"), Qt::green);
    BasePropertyWidget panel;
    panel.generateButtonsByStateNames({"off", "on"}, true);
    panel.setPluginIconList({red, red});
    QSignalSpy icons(&panel, &BasePropertyWidget::pluginIconChanged);
    auto* strip = child<IconStateWidget>(panel, "iconStateWidget");

    emit strip->iconPathChanged(-1, green);
    QCOMPARE(icons.size(), 1);
    QCOMPARE(icons.at(0).at(0).toInt(), 0);
    QCOMPARE(icons.at(0).at(1).toString(), green);
    panel.setCurrentId(1);
    panel.setCurrentId(0);  // state 0 now shows the stored path
    QCOMPARE(iconPixel(panel), qRgb(0, 255, 0));

    // An index beyond the list is reported and stores nothing.
    emit strip->iconPathChanged(5, red);
    QCOMPARE(icons.size(), 2);
    QCOMPARE(icons.at(1).at(0).toInt(), 5);
}

void TestPropertyPanel::panelTitleEdits()
{
    BasePropertyWidget panel;
    panel.show();
    auto* edit = child<QLineEdit>(panel, "lineEdtPluginTitle");
    QSignalSpy titles(&panel, &BasePropertyWidget::pluginTitleChanged);
    panel.generateButtonsByStateNames({"off", "on"}, true);
    panel.setPluginTitleList({"Only"});
    panel.setCurrentId(1);

    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_X);
    QCOMPARE(titles.size(), 1);
    QCOMPARE(titles.at(0).at(0).toInt(), 1);
    QCOMPARE(titles.at(0).at(1).toString(), QStringLiteral("Onlyx"));
    QCOMPARE(child<QLabel>(panel, "lblImageText")->text(), QStringLiteral("Onlyx"));
    panel.setCurrentId(0);
    QCOMPARE(panel.iconTitle(), QStringLiteral("Only"));  // the list stayed as it was

    QTest::keyClick(edit, Qt::Key_Y);
    QCOMPARE(titles.size(), 2);
    panel.setCurrentId(1);
    panel.setCurrentId(0);
    QCOMPARE(panel.iconTitle(), QStringLiteral("Onlyy"));  // state 0 stored its edit

    panel.lineEditDisconnect();
    QTest::keyClick(edit, Qt::Key_Z);
    QCOMPARE(titles.size(), 2);
    panel.lineEditConnect();
    QTest::keyClick(edit, Qt::Key_Z);
    QCOMPARE(titles.size(), 3);
}

void TestPropertyPanel::panelModes_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("buttons");
    QTest::addColumn<bool>("imageText");
    QTest::addColumn<bool>("iconButton");
    QTest::addColumn<bool>("titleEdit");
    QTest::addColumn<QRect>("icon");
    const QRect usual(83, 90, 75, 54);
    QTest::newRow("image") << "image" << true << true << true << true << usual;
    QTest::newRow("live view") << "live" << false << false << false << true << usual;
    QTest::newRow("live view, resized") << "live resized" << false << false << false << true << QRect(70, 81, 100, 72);
    QTest::newRow("unknown type") << "other" << true << true << true << true << usual;
    QTest::newRow("plug-in missing") << "missing" << false << false << false << false << usual;
}

void TestPropertyPanel::panelModes()
{
    QFETCH(QString, mode);
    QFETCH(bool, buttons);
    QFETCH(bool, imageText);
    QFETCH(bool, iconButton);
    QFETCH(bool, titleEdit);
    QFETCH(QRect, icon);
    BasePropertyWidget panel;
    panel.show();
    panel.generateButtonsByStateNames({"off", "on"}, true);
    panel.setIconChangeable(true);
    if (mode == QLatin1String("image"))
        panel.setIconType(BaseIconProperty::Image, true);
    else if (mode == QLatin1String("live"))
        panel.setIconType(BaseIconProperty::LiveView, false);
    else if (mode == QLatin1String("live resized"))
        panel.setIconType(BaseIconProperty::LiveView, true);
    else if (mode == QLatin1String("other"))
        panel.setIconType(BaseIconProperty::Type(7), true);
    else
        panel.setPluginMissingMode();
    QCOMPARE(stateButtonsOf(panel).at(0)->isVisible(), buttons);
    QCOMPARE(child<QLabel>(panel, "lblImageText")->isVisible(), imageText);
    QCOMPARE(child<QPushButton>(panel, "btnSelect")->isVisible(), iconButton);
    QCOMPARE(child<QLineEdit>(panel, "lineEdtPluginTitle")->isVisible(), titleEdit);
    // The caption goes and comes with its edit.
    QCOMPARE(child<QLabel>(panel, "lblPluginTitle")->isVisible(), titleEdit);
    QCOMPARE(child<QLabel>(panel, "lblIcon")->geometry(), icon);

    panel.showImageText();
    QVERIFY(child<QLabel>(panel, "lblImageText")->isVisible());
    panel.setTitleIsReadOnly(true);
    QVERIFY(child<QLineEdit>(panel, "lineEdtPluginTitle")->isReadOnly());
    QCOMPARE(child<QLineEdit>(panel, "lineEdtPluginTitle")->focusPolicy(), Qt::NoFocus);
    panel.setTitleIsReadOnly(false);
    QCOMPARE(child<QLineEdit>(panel, "lineEdtPluginTitle")->focusPolicy(), Qt::ClickFocus);
}

void TestPropertyPanel::panelRelays()
{
    BasePropertyWidget panel;
    auto* strip = child<IconStateWidget>(panel, "iconStateWidget");
    connect(&panel, &PropertyLostDelegates::iconFolderChanging, this,
            [](QString& folder) { folder = QStringLiteral("/chosen/by/host"); });
    QSignalSpy changed(&panel, &PropertyLostDelegates::iconFolderChanged);
    QSignalSpy build(&panel, &PropertyLostDelegates::buildIcon);
    QString folder = QStringLiteral("/start");
    emit strip->iconFolderChanging(folder);
    QCOMPARE(folder, QStringLiteral("/chosen/by/host"));
    emit strip->iconFolderChanged(QStringLiteral("/picked"));
    QCOMPARE(changed.value(0).value(0).toString(), QStringLiteral("/picked"));
    emit strip->buildIcon();
    QCOMPARE(build.size(), 1);
}

void TestPropertyPanel::panelTextPopup()
{
    BasePropertyWidget panel;
    QSignalSpy styles(&panel, &BasePropertyWidget::viewAttributeChanged);
    KxDisplayViewAttribute attribute;
    attribute.family.clear();
    attribute.size = 9;
    panel.setViewAttribute(attribute);
    QCOMPARE(styles.size(), 0);
    auto* textButton = child<QPushButton>(panel, "btnTextEdit");
    QCOMPARE(textButton->menu(), nullptr);  // built at the first show

    panel.show();
    auto* menu = qobject_cast<KxDisplayViewMenu*>(textButton->menu());
    QVERIFY(menu);
    auto* editor = qobject_cast<KxDisplayViewTextSetting*>(
        qobject_cast<QWidgetAction*>(menu->actions().value(0))->defaultWidget());
    QVERIFY(editor);
    QCOMPARE(editor->getViewAttribute().family, panel.font().family());
    QCOMPARE(editor->getViewAttribute().size, 9);

    // Later attributes and shows do not reach the editor or rebuild the pop-up.
    attribute.size = 15;
    panel.setViewAttribute(attribute);
    panel.hide();
    panel.show();
    QCOMPARE(textButton->menu(), menu);
    QCOMPARE(editor->getViewAttribute().size, 9);

    editor->findChild<QPushButton*>("btnBold")->click();
    QCOMPARE(styles.size(), 1);
    const auto sent = styles.at(0).at(0).value<KxDisplayViewAttribute>();
    QCOMPARE(sent.family, panel.font().family());
    QVERIFY(sent.bold);
    QCOMPARE(sent.size, 9);
    panel.adjustTextLabel(sent);
    QCOMPARE(child<QLabel>(panel, "lblImageText")->font().bold(), true);
}

QTEST_MAIN(TestPropertyPanel)
#include "tst_property_panel.moc"
