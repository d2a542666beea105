// The whole main window as a user first sees it after connecting a
// controller (the drawer beside the ZD77 or the ZD44 panel editor), and what
// the controller's own screen shows: the last panel frame that reached the
// virtual controller, decoded from its JPEG. The frame's state fails when the
// decoded frame is not the screen part of the picture the editor rendered.

#include "UiStateCatalogue.h"
#include "UiStates.h"

#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/shell/WidgetDrawer.h"
#include "ui/zd44panel/WidgetZd44Panel.h"
#include "ui/zd44panel/WidgetZd44VirtualPanel.h"
#include "ui/zd77panel/WidgetMixer.h"
#include "ui/zd77panel/WidgetVirtualPanel.h"

#include "ZdSim.h"
#include "ZdSimPanel.h"

#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QLabel>

#include <cstdlib>
#include <memory>

namespace {

using Model = UiStateCatalogue::Model;
using Context = UiStateCatalogue::Context;

constexpr int kFrameTimeoutMs = 10000;
// A frame is a JPEG of the screen: its pixels differ a little from the
// rendered picture's, on average far less than this (of 255 per channel).
constexpr double kMostMeanDifference = 6.0;

// The panel editor of the model, shown by the facade, once its preview has
// settled; null (and the state failed) otherwise.
QWidget* shownEditor(Context& ctx, bool zd44)
{
    ctx.ui()->showWidgetById(MainWindow::PAGE_PANEL);
    QWidget* editor = zd44 ? static_cast<QWidget*>(ctx.window()->findChild<WidgetZd44Panel*>())
                           : static_cast<QWidget*>(ctx.window()->findChild<WidgetMixer*>());
    if (!editor || !Context::waitFor([editor] { return editor->isVisible(); })) {
        ctx.fail(QStringLiteral("the facade shows no panel editor"));
        return nullptr;
    }
    if (!panelPreviewSettled(editor)) {
        ctx.fail(QStringLiteral("the panel editor renders no preview"));
        return nullptr;
    }
    return editor;
}

QWidget* windowWithEditor(Context& ctx, bool zd44)
{
    // The hub's account check after a connection may put its login page up
    // over the editor: the editor is shown again until the login page stays
    // away.
    auto* login = ctx.window()->findChild<QWidget*>(QStringLiteral("WidgetLoginAndSignUp"));
    auto loginAway = [login] { return !login || !login->isVisible(); };
    for (int attempt = 0; attempt < 5; ++attempt) {
        ctx.ui()->showWidgetById(MainWindow::PAGE_PANEL);
        Context::waitFor([] { return false; }, 400);
        if (loginAway())
            break;
    }
    QWidget* editor = shownEditor(ctx, zd44);
    if (!editor)
        return nullptr;
    if (!loginAway()) {
        ctx.fail(QStringLiteral("the login page stays over the panel editor"));
        return nullptr;
    }
    auto* drawer = ctx.window()->findChild<WidgetDrawer*>();
    QWidget* area = drawer ? drawer->getParentWidget() : nullptr;
    if (!area || !area->isVisible()) {
        ctx.fail(QStringLiteral("the main window shows no drawer beside the editor"));
        return nullptr;
    }
    // The user's way to the editor: a click on its page button, which marks
    // that button and folds the drawer to its strip of page buttons (a page
    // shown by the facade alone keeps the mark of the page before).
    auto* page = namedChild<QPushButton>(drawer, "btnHotkey");
    if (!page)
        return nullptr;
    QTest::mouseClick(page, Qt::LeftButton, Qt::NoModifier, QPoint(20, page->height() / 2));
    if (!Context::waitFor([area] { return area->width() == WidgetDrawer::kCollapsedWidth; })) {
        ctx.fail(QStringLiteral("the drawer does not fold (it is %1 pixels wide)").arg(area->width()));
        return nullptr;
    }
    if (!page->isChecked()) {
        ctx.fail(QStringLiteral("the drawer does not mark the Hotkeys button"));
        return nullptr;
    }
    return ctx.window();
}

// The mean difference per channel of two pictures of one size.
double meanDifference(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    qint64 sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            sum += std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col]))
                   + std::abs(qBlue(p[col]) - qBlue(q[col]));
    }
    return double(sum) / (3.0 * x.width() * x.height());
}

QWidget* wireFrame(Context& ctx, bool zd44)
{
    QWidget* editor = shownEditor(ctx, zd44);
    if (!editor)
        return nullptr;
    const QList<ZdSim::ControllerPtr> plugged = ZdSim::Bus::instance().controllers();
    if (plugged.isEmpty()) {
        ctx.fail(QStringLiteral("no controller is plugged"));
        return nullptr;
    }
    // Records what reaches the controller's panel from now on; the program
    // is sent no acknowledgement it did not get before.
    auto receiver = std::make_shared<ZdSim::PanelReceiver>(plugged.last());
    receiver->setAcknowledge(false);
    ctx.atEnd([receiver] { receiver->clear(); });
    // An unchanged picture is not sent again: the editor hands its picture
    // over once more as to a controller that came again.
    if (zd44)
        static_cast<WidgetZd44Panel*>(editor)->updateDeviceConnected(true);
    else
        static_cast<WidgetMixer*>(editor)->updateDeviceConnected(true);
    if (!Context::waitFor([&receiver] { return !receiver->frames().isEmpty(); }, kFrameTimeoutMs)) {
        ctx.fail(QStringLiteral("no panel frame reached the controller"));
        return nullptr;
    }
    if (!receiver->errors().isEmpty()) {
        ctx.fail(QStringLiteral("the panel frames are faulty: %1").arg(receiver->errors().join(QStringLiteral("; "))));
        return nullptr;
    }
    const QImage decoded = QImage::fromData(receiver->frames().last().data, "JPEG");
    const QRect screen = zd44 ? QRect(WidgetZd44VirtualPanel::kScreenX, WidgetZd44VirtualPanel::kScreenY,
                                      WidgetZd44VirtualPanel::kScreenWidth, WidgetZd44VirtualPanel::kScreenHeight)
                              : QRect(WidgetVirtualPanel::kScreenX, WidgetVirtualPanel::kScreenY,
                                      WidgetVirtualPanel::kScreenWidth, WidgetVirtualPanel::kScreenHeight);
    if (decoded.size() != screen.size()) {
        ctx.fail(QStringLiteral("the frame on the wire decodes to %1 x %2, not the screen's %3 x %4")
                     .arg(decoded.width())
                     .arg(decoded.height())
                     .arg(screen.width())
                     .arg(screen.height()));
        return nullptr;
    }
    const QImage picture = zd44 ? static_cast<WidgetZd44Panel*>(editor)->panelPicture()
                                : static_cast<WidgetMixer*>(editor)->panelPicture();
    const QImage rendered = picture.rect().contains(screen) ? picture.copy(screen) : QImage();
    if (rendered.size() != screen.size()) {
        ctx.fail(QStringLiteral("the editor's rendered picture holds no screen"));
        return nullptr;
    }
    const double difference = meanDifference(decoded, rendered);
    if (difference > kMostMeanDifference) {
        ctx.fail(QStringLiteral("the frame on the wire is not the editor's screen (mean difference %1)")
                     .arg(difference, 0, 'f', 1));
        return nullptr;
    }
    auto* label = new QLabel;
    ctx.adopt(label);
    label->setPixmap(QPixmap::fromImage(decoded));
    label->setFixedSize(decoded.size());
    label->show();
    return label;
}

} // namespace

void registerScreenStates(UiStateCatalogue& catalogue)
{
    const QString window = UiStateCatalogue::widgetKey(QStringLiteral("MainWindow"));
    // The ZD77 window shows what the panel's first state pictures in its
    // window: the default profile beside the folded drawer (they differ by
    // the frame of an animated face at most).
    catalogue.add(window, QStringLiteral("zd77-drawer-and-panel-editor-as-page-202-zd77panel--connected-empty"),
                  Model::Zd77, [](Context& ctx) { return windowWithEditor(ctx, false); });
    // The ZD44 window, likewise, shows what the drawer's folded state
    // pictures in its window: the current profile's page beside the drawer.
    catalogue.add(window, QStringLiteral("zd44-drawer-and-panel-editor-as-page-200-drawer--zd44-collapsed"),
                  Model::Zd44, [](Context& ctx) { return windowWithEditor(ctx, true); });

    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetVirtualPanel")),
                  QStringLiteral("zd77-frame-on-the-wire"), Model::Zd77,
                  [](Context& ctx) { return wireFrame(ctx, false); });
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetZd44VirtualPanel")),
                  QStringLiteral("zd44-frame-on-the-wire"), Model::Zd44,
                  [](Context& ctx) { return wireFrame(ctx, true); });
}
