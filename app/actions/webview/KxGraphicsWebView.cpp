/*
 * Hosts a web page in a graphics scene behind a dialog that starts hidden. build() puts together
 * the dialog, view, scene and footer, then creates the WindowWarpper that carries the page and
 * passes its loadDone and viewCaptured signals on to this object's own. The order is
 * setParameter(), build(), then showView() or setWebViewTitle(), which do nothing while there is
 * no dialog. If the web engine is unavailable, the dialog still exists but there is no wrapper,
 * and neither signal is emitted.
 */
#include "actions/webview/KxGraphicsWebView.h"

#include "OrvWebModule.h"
#include "actions/ActionsLog.h"

#include "actions/webview/WindowWarpper.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QPixmap>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QVBoxLayout>

namespace {

// The selector matches the object name that build() gives the dialog, so the two must change
// together. The border's 2 pixels are also the layout margins there, which keep the view from
// covering it.
const QString kWindowStyle = QStringLiteral("#GraphicViewContainer { border: 2px solid black }");
// Tied in the same way to the object name set in getFooterWidget().
const QString kFooterStyle = QStringLiteral("#FooterWidget { background-color:#2d2d2d }");
const QString kCloseStyle = QStringLiteral(
    "QPushButton {color:rgb(161,161,161);background-color:rgba(29, 29, 29, 1);border-radius: 3px;"
    "font-size:13px;border: none;}QPushButton:hover {background-color: #3c3c3c; }"
    "QPushButton:pressed {background-color: #3c3c3c;}");
const QString kViewStyle = QStringLiteral("border: 0px");
// Thin scroll bars: a dark track, a light handle of at least 20 pixels, no
// arrow buttons and no page areas.
const QString kVerticalBarStyle = QStringLiteral(
    "QScrollBar:vertical { width: 6px; background: rgb(29,29,29); margin: 0px; border: none; }"
    "QScrollBar::handle:vertical { background: rgb(202,202,202); min-height: 20px; }"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; border: none; background: none; }"
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }");
const QString kHorizontalBarStyle = QStringLiteral(
    "QScrollBar:horizontal { height: 6px; background: rgb(29,29,29); margin: 0px; border: none; }"
    "QScrollBar::handle:horizontal { background: rgb(202,202,202); min-width: 20px; }"
    "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0px; border: none; background: none; }"
    "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: none; }");

} // namespace

// The pointers are null until build(). The wrapper also stays null after it when the web engine is
// unavailable, so test it apart from the window.
struct KxGraphicsWebView::Impl
{
    QGraphicsScene* scene = nullptr;
    QGraphicsView* view = nullptr;
    WindowWarpper* wrapper = nullptr;
    QDialog* window = nullptr;
    KxGraphicsWebViewParameter parameter;
};

KxGraphicsWebView::KxGraphicsWebView(QObject* parent) : QObject(parent), d(std::make_unique<Impl>())
{
}

// The order matters. The wrapper is an item of the scene, which would delete it along with itself,
// and the view is a child of the dialog, which would do the same; deleting the inner object first
// detaches it and prevents a second delete. Pointers that are still null are skipped by delete.
KxGraphicsWebView::~KxGraphicsWebView()
{
    delete d->wrapper;
    delete d->scene;
    delete d->view;
    delete d->window;
    d.reset();
}

// Only stores a copy. A page that build() has already created does not see the change.
void KxGraphicsWebView::setParameter(const KxGraphicsWebViewParameter& parameter)
{
    d->parameter = parameter;
}

KxGraphicsWebViewParameter KxGraphicsWebView::parameter() const
{
    return d->parameter;
}

QDialog* KxGraphicsWebView::window() const
{
    return d->window;
}

WindowWarpper* KxGraphicsWebView::wrapper() const
{
    return d->wrapper;
}

void KxGraphicsWebView::build()
{
    // The window marks the build as done, so a second call does nothing, even when the first one
    // found no web engine.
    if (d->window)
        return;
    d->window = new QDialog();
    d->window->setObjectName(QStringLiteral("GraphicViewContainer"));

    d->scene = new QGraphicsScene();
    d->view = new QGraphicsView(d->scene);
    d->view->setBackgroundBrush(QBrush(QColor(40, 40, 40), Qt::SolidPattern));
    d->view->verticalScrollBar()->setStyleSheet(kVerticalBarStyle);
    d->view->horizontalScrollBar()->setStyleSheet(kHorizontalBarStyle);
    d->view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    d->view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    d->view->setStyleSheet(kViewStyle);

    QWidget* footer = getFooterWidget();
    // The footer comes back without a parent; from here on the dialog owns it.
    footer->setParent(d->window);

    auto* layout = new QVBoxLayout();
    layout->setSpacing(0);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(d->view);
    layout->addWidget(footer);
    // Setting the layout also makes the view a child of the dialog, which the destructor relies on
    // when it deletes the view first.
    d->window->setLayout(layout);

    d->window->setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    d->window->setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    d->window->setStyleSheet(kWindowStyle);

    OrvWebViews* views = OrvWebModule::views();
    if (!views) {
        // The key keeps its face; only the page stays away.
        qCCritical(lcActions).noquote() << "[KxGraphicsWebView] no page shown, the web engine is unavailable:"
                                        << OrvWebModule::unavailableReason();
        d->window->hide();
        return;
    }
    // The wrapper gets the parameter as it stands now and no parent item; adding it to the scene
    // below hands it to the scene.
    d->wrapper = new WindowWarpper(*views, d->parameter, nullptr);
    connect(d->wrapper, &WindowWarpper::viewCaptured, this, &KxGraphicsWebView::viewCaptured);
    connect(d->wrapper, &WindowWarpper::loadDone, this, &KxGraphicsWebView::loadDone);

    d->scene->addItem(d->wrapper);
    d->window->hide();
}

void KxGraphicsWebView::showView()
{
    if (!d->window)
        return;
    // Showing alone may leave a window that is already open behind others, so it is also raised
    // and activated.
    d->window->show();
    d->window->raise();
    d->window->activateWindow();
}

void KxGraphicsWebView::setWebViewTitle(const QString& title)
{
    if (d->window)
        d->window->setWindowTitle(title);
}

// Makes a new footer on each call and leaves its ownership to the caller. The expanding spacer
// takes the free width and so pushes the button to the right, 20 pixels from the edge.
QWidget* KxGraphicsWebView::getFooterWidget()
{
    auto* footer = new QWidget();
    footer->setObjectName(QStringLiteral("FooterWidget"));
    footer->setFixedHeight(64);
    footer->setStyleSheet(kFooterStyle);
    auto* spacer = new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Fixed);
    QPushButton* close = getCloseButton();
    close->setParent(footer);
    auto* layout = new QHBoxLayout();
    layout->setContentsMargins(0, 0, 20, 0);
    layout->addItem(spacer);
    layout->addWidget(close);
    footer->setLayout(layout);
    return footer;
}

QPushButton* KxGraphicsWebView::getCloseButton()
{
    auto* button = new QPushButton();
    button->setCheckable(false);
    button->setText(QCoreApplication::translate("QObject", "LAB_CLOSE"));
    button->setFixedSize(120, 24);
    button->setStyleSheet(kCloseStyle);
    // This object is the connection's context, so the lambda no longer runs once the object is
    // gone.
    connect(button, &QPushButton::clicked, this, [this, button] {
        // The dialog only hides: the page and its grabs go on.
        if (d->window)
            d->window->close();
        // The dialog vanishes under the pointer, so the button may get no leave event. Clearing
        // the flag by hand keeps the hover colour from still showing when the window opens again.
        button->setAttribute(Qt::WA_UnderMouse, false);
    });
    return button;
}
