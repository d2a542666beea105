// The ZD77 microphone page (page 203) in the running program with a ZD77
// plugged: opened from the drawer's microphone entry on the connected
// profile with XLR, with +48 V accepted in the warning, and with the 6.3 mm
// input. The microphone icon builder with a raster picture in fit and in
// fill, and with an SVG.

#include "UiStateCatalogue.h"
#include "UiStates.h"

#include "records/AppEventIds.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/mic/DialogMicIconBuilder.h"
#include "ui/mic/DialogXLR48VMessage.h"
#include "ui/mic/WidgetZd77Dsp.h"
#include "ui/shell/WidgetDrawer.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

namespace {

using Model = UiStateCatalogue::Model;
using Context = UiStateCatalogue::Context;

// The page as the drawer's microphone entry shows it: the drawer folds
// (an earlier state may have left it open) and its animation ends first.
WidgetZd77Dsp* shownPage(Context& ctx)
{
    ctx.ui()->gotoDspMicMode();
    auto* page = ctx.window()->findChild<WidgetZd77Dsp*>();
    if (!page || !Context::waitFor([page] { return page->isVisible(); })) {
        ctx.fail(QStringLiteral("the facade shows no DSP page"));
        return nullptr;
    }
    auto* drawer = ctx.window()->findChild<WidgetDrawer*>();
    QWidget* area = drawer ? drawer->getParentWidget() : nullptr;
    // The width has to equal kCollapsedWidth exactly, so a drawer still in its animation does not
    // pass. Without a drawer, or without a parent widget for it, the check is skipped and the page
    // counts as ready.
    if (area && !Context::waitFor([area] { return area->width() == WidgetDrawer::kCollapsedWidth; })) {
        ctx.fail(QStringLiteral("the drawer did not fold (it is %1 pixels wide)").arg(area->width()));
        return nullptr;
    }
    return page;
}

// Chooses input `type` in the page's combo, answering the warning with OK.
bool chooseType(Context& ctx, WidgetZd77Dsp* page, int type)
{
    auto* box = page->findChild<QComboBox*>(QStringLiteral("cbMicType"));
    if (!box) {
        ctx.fail(QStringLiteral("the page has no type combo"));
        return false;
    }
    // QComboBox reports a change only when the index differs, so choosing the current type again
    // would do nothing. Returning here also avoids starting the timer with no change to wait for.
    if (box->currentIndex() == type)
        return true;
    // A modal dialog opened by the index change would hold setCurrentIndex below until it is
    // answered, so the answer has to come from a timer that is already running and fires inside
    // the dialog's event loop.
    auto* poll = new QTimer(page);
    QObject::connect(poll, &QTimer::timeout, page, [poll] {
        auto* warning = qobject_cast<DialogXLR48VMessage*>(QApplication::activeModalWidget());
        if (!warning || !warning->isVisible())
            return;
        poll->deleteLater();
        poll->stop();
        if (auto* ok = namedChild<QPushButton>(warning, "btnOk"))
            QTest::mouseClick(ok, Qt::LeftButton);
    });
    poll->start(10);
    box->setCurrentIndex(type);
    delete poll;
    // The index is read back, so a choice that did not stay, for example 1 put back to 0, is
    // reported as false.
    return box->currentIndex() == type;
}

QWidget* pageWithType(Context& ctx, int type, bool wholeWindow)
{
    WidgetZd77Dsp* page = shownPage(ctx);
    if (!page || !chooseType(ctx, page, type))
        return nullptr;
    return wholeWindow ? static_cast<QWidget*>(ctx.window()) : page;
}

// A picture to build an icon from, written into the temporary folder once.
QString rasterPicture()
{
    const QString path = QDir::temp().filePath(QStringLiteral("orv-shot-mic.png"));
    // An existing file is used as it is, also one left by an earlier run. After a change to the
    // drawing below, the old file has to be deleted or the new picture will not appear.
    if (!QFile::exists(path)) {
        // At 320 by 180 the picture is wider than it is high, so fitting it into a square and
        // filling the square give different results.
        QImage image(320, 180, QImage::Format_ARGB32);
        image.fill(QColor(40, 90, 160));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(255, 153, 0));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPoint(160, 90), 70, 70);
        painter.setBrush(QColor(240, 240, 240));
        painter.drawRoundedRect(QRect(140, 40, 40, 80), 20, 20);
        painter.end();
        image.save(path);
    }
    return path;
}

QString svgPicture()
{
    const QString path = QDir::temp().filePath(QStringLiteral("orv-shot-mic.svg"));
    QFile file(path);
    // Written only when absent, like the raster picture. The QFile closes as the function returns,
    // so the text is written out before the caller uses the path.
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="160" height="160" viewBox="0 0 160 160">)"
                   R"(<circle cx="80" cy="80" r="74" fill="#2b2b2b" stroke="#ff9900" stroke-width="6"/>)"
                   R"(<rect x="62" y="28" width="36" height="70" rx="18" fill="#a1a1a1"/>)"
                   R"(<path d="M46 78a34 34 0 0 0 68 0M80 112v18" stroke="#a1a1a1" stroke-width="6" fill="none"/>)"
                   R"(</svg>)");
    return path;
}

// `mode` is an index in the dialog's mode list; a negative one leaves the dialog's own choice. The
// picture is set before the mode, and both before the dialog is shown.
QWidget* builder(Context& ctx, const QString& picture, int mode)
{
    auto* dialog = new DialogMicIconBuilder(QSize(200, 200));
    ctx.adopt(dialog);
    dialog->setImagePath(picture);
    if (mode >= 0) {
        if (auto* modes = namedChild<QComboBox>(dialog, "cbBuilderList"))
            modes->setCurrentIndex(mode);
    }
    dialog->show();
    return dialog;
}

} // namespace

void registerDspPageStates(UiStateCatalogue& catalogue)
{
    const QString page = UiStateCatalogue::pageKey(MainWindow::PAGE_ZD77_DSP, QStringLiteral("dsp"));
    // The numbers 0, 1 and 2 are indexes in cbMicType, so reordering that combo would change what
    // these states show.
    catalogue.add(page, QStringLiteral("connected-xlr-from-drawer"), Model::Zd77,
                  [](Context& ctx) { return pageWithType(ctx, 0, true); });
    catalogue.add(page, QStringLiteral("phantom-48v-accepted"), Model::Zd77,
                  [](Context& ctx) { return pageWithType(ctx, 1, false); });
    catalogue.add(page, QStringLiteral("jack-6-3mm"), Model::Zd77,
                  [](Context& ctx) { return pageWithType(ctx, 2, false); });

    const QString icon = UiStateCatalogue::widgetKey(QStringLiteral("DialogMicIconBuilder"));
    // The last argument is the index in cbBuilderList: 1 for fit, 0 for fill. These states need no
    // device.
    catalogue.add(icon, QStringLiteral("raster-fit"), Model::None,
                  [](Context& ctx) { return builder(ctx, rasterPicture(), 1); });
    catalogue.add(icon, QStringLiteral("raster-fill"), Model::None,
                  [](Context& ctx) { return builder(ctx, rasterPicture(), 0); });
    catalogue.add(icon, QStringLiteral("svg"), Model::None,
                  [](Context& ctx) { return builder(ctx, svgPicture(), -1); });
}
