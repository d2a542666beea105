/*
 * Builds a fixed 852 x 268 panel in code and switches it between two states: a property view on
 * show, or the hint. Views arrive through setWidgetWithParent and pile up as direct children of
 * the host widget, so the host's child list is the record of what was given. showEmptyInformation
 * hides what it finds there, and the destructor detaches it before Qt can delete it. Button clicks
 * leave as signals; the panel itself takes no action on them.
 */
#include "ui/multiaction/PluginInfoArea.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpacerItem>

PluginInfoArea::PluginInfoArea(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PluginInfoArea"));
    resize(852, 268);

    widgetPluginInfoTitlebar = new QWidget(this);
    widgetPluginInfoTitlebar->setObjectName(QStringLiteral("widgetPluginInfoTitlebar"));
    widgetPluginInfoTitlebar->setGeometry(0, 0, 852, 34);
    widgetPluginInfoTitlebar->setFixedSize(852, 34);
    widgetPluginInfoTitlebar->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the colour on the bar itself; a rule without one would also reach the
    // labels and buttons inside it.
    widgetPluginInfoTitlebar->setStyleSheet(
        QStringLiteral("#widgetPluginInfoTitlebar{background-color:rgb(36,36,36);}"));

    horizontalLayout = new QHBoxLayout(widgetPluginInfoTitlebar);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(15);
    horizontalLayout->setContentsMargins(10, 0, 14, 0);

    lblPluginInfoTitle = new QLabel(widgetPluginInfoTitlebar);
    lblPluginInfoTitle->setObjectName(QStringLiteral("lblPluginInfoTitle"));
    lblPluginInfoTitle->setStyleSheet(
        QStringLiteral("font-weight:700;color:rgb(161,161,161);font-size:13px;background:transparent;"));
    horizontalLayout->addWidget(lblPluginInfoTitle);

    storeInstallButton = new QPushButton(widgetPluginInfoTitlebar);
    storeInstallButton->setObjectName(QStringLiteral("storeInstallButton"));
    storeInstallButton->setFixedSize(110, 24);
    storeInstallButton->setText(tr("LAB_WS_BTN_INSTALL"));
    storeInstallButton->setStyleSheet(
        QStringLiteral("QPushButton{color:white;font-size:14px;background-color:#E4002B;border:none;border-radius:3px;}"
                       "QPushButton:hover{background-color:#C20025;}QPushButton:pressed{background-color:#9F001E;}"
                       "QPushButton:disabled{background-color:#9d2b41;color:#ababab;}"));
    horizontalLayout->addWidget(storeInstallButton);

    // The expanding spacer holds the delete button at the right edge, also while the install
    // button between it and the title is hidden.
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    btnDeletePlugin = new QPushButton(widgetPluginInfoTitlebar);
    btnDeletePlugin->setObjectName(QStringLiteral("btnDeletePlugin"));
    btnDeletePlugin->setFixedSize(24, 24);
    btnDeletePlugin->setToolTip(tr("LAB_TIP_DELETE_HOTKEY_WIDGET"));
    btnDeletePlugin->setStyleSheet(QStringLiteral(
        "QPushButton{border:none;background:transparent;border-image:url(:/images/component_btn_delete_n.svg);}"
        "QPushButton:hover{border-image:url(:/images/component_btn_delete_m.svg);}"
        "QPushButton:pressed{border-image:url(:/images/component_btn_delete_c.svg);}"
        "QToolTip{background-color:#232222;color:rgb(161,161,161);font-size:13px;border:1px solid black;}"));
    horizontalLayout->addWidget(btnDeletePlugin);

    widgetPluginInfo = new QWidget(this);
    widgetPluginInfo->setObjectName(QStringLiteral("widgetPluginInfo"));
    // Starts where the 34-pixel title bar ends: 34 + 234 = 268, the full height.
    widgetPluginInfo->setGeometry(0, 34, 852, 234);
    widgetPluginInfo->setAttribute(Qt::WA_StyledBackground);
    widgetPluginInfo->setStyleSheet(QStringLiteral("#widgetPluginInfo{background-color:rgb(40,40,40);}"));

    // A child of the area, not of the host, so the sweep over the host's children in
    // showEmptyInformation does not hide the hint as well.
    lblEmptyIfo = new QLabel(this);
    lblEmptyIfo->setObjectName(QStringLiteral("lblEmptyIfo"));
    lblEmptyIfo->setGeometry(43, 122, 760, 48);
    lblEmptyIfo->setAlignment(Qt::AlignCenter);
    lblEmptyIfo->setText(tr("LAB_EMPTY_ACTION_KEY_FROM_TOP_IFO"));
    lblEmptyIfo->setStyleSheet(
        QStringLiteral("font-weight:400;color:rgb(161,161,161);font-size:13px;background:transparent;"));

    connect(btnDeletePlugin, &QPushButton::clicked, this, &PluginInfoArea::deleteClcked);
    connect(storeInstallButton, &QPushButton::clicked, this, &PluginInfoArea::goWidgetStore);
    storeInstallButton->hide();
}

PluginInfoArea::~PluginInfoArea()
{
    // Must run while the host still exists, because ~QWidget deletes the children. Direct children
    // are enough: a view keeps its own inner widgets.
    const QList<QWidget*> views = widgetPluginInfo->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* view : views) {
        view->hide();
        view->setParent(nullptr);
    }
}

void PluginInfoArea::setWidgetWithParent(QWidget* view)
{
    btnDeletePlugin->show();
    lblEmptyIfo->hide();
    // Without a view the panel has still left the empty state; views given earlier keep the
    // visibility they had.
    if (!view)
        return;
    // setParent hides the widget, so show() has to follow it; raise() is needed because earlier
    // views remain siblings in the same host.
    view->setParent(widgetPluginInfo);
    view->raise();
    view->show();
}

void PluginInfoArea::setTitle(const QString& title)
{
    lblPluginInfoTitle->setText(title);
}

void PluginInfoArea::showEmptyInformation()
{
    storeInstallButton->hide();
    lblPluginInfoTitle->clear();
    btnDeletePlugin->hide();
    lblEmptyIfo->raise();
    lblEmptyIfo->show();
    // Hidden, not detached, so the same view can be given to setWidgetWithParent again.
    const QList<QWidget*> views = widgetPluginInfo->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* view : views)
        view->hide();
}

void PluginInfoArea::showStoreButton()
{
    storeInstallButton->show();
}

void PluginInfoArea::hideStoreButton()
{
    storeInstallButton->hide();
}
