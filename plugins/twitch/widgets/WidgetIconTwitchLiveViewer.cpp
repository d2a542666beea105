/*
 * Shows the viewer count, a placeholder or a waiting text, and on the larger face flashes marks
 * when the count has risen. updateViewerCount changes the text at once and starts or prolongs a
 * timer; each tick shows and hides random marks until the steps run out. The count that rises are
 * measured against moves only when finishAnimation runs, not when a new count arrives.
 */
#include "widgets/WidgetIconTwitchLiveViewer.h"

#include "OrvClock.h"
#include "widgets/TwitchLiveCommon.h"

#include "ui_WidgetIconTwitchLiveViewer2x1.h"
#include "ui_WidgetIconTwitchLiveViewer2x2.h"
#include "widgets/KeyFaceLook.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTimer>

WidgetIconTwitchLiveViewer::WidgetIconTwitchLiveViewer(PluginMultiLayout::TwitchViewer::Layout layout, QWidget* parent)
    : QWidget(parent)
    , m_layout(layout == PluginMultiLayout::TwitchViewer::Layout2x1 ? PluginMultiLayout::TwitchViewer::Layout2x1
                                                                    : PluginMultiLayout::TwitchViewer::Layout2x2)
{
    // Exactly one form is created, and the label accessors depend on it. marks() returns an empty
    // list for the smaller form, which makes the show and hide methods do nothing there.
    if (isStyle_2x1()) {
        m_ui2x1 = std::make_unique<Ui_WidgetIconTwitchLiveViewer2x1>();
        m_ui2x1->setupUi(this);
        setFixedSize(308, 108);
    } else {
        m_ui2x2 = std::make_unique<Ui_WidgetIconTwitchLiveViewer2x2>();
        m_ui2x2->setupUi(this);
        setFixedSize(308, 224);
    }
    KeyFaceLook::applyFaceStyleSheet(this, TwitchLiveStyle::faceStyleSheet());
    waitingLabel()->setText(QCoreApplication::translate("WidgetIconTwitchLiveViewer", "LAB_WAITING_STREAM"));
    waitingLabel()->hide();
    hideAll();
    m_animation = new QTimer(this);
    // The scale is applied once, at construction. The timer is a child of the face and goes away
    // with it.
    m_animation->setInterval(int(OrvClock::scaled(kAnimationStepMs)));
    connect(m_animation, &QTimer::timeout, this, &WidgetIconTwitchLiveViewer::animationStep);
}

WidgetIconTwitchLiveViewer::~WidgetIconTwitchLiveViewer() = default;

bool WidgetIconTwitchLiveViewer::isStyle_2x1() const
{
    return m_layout == PluginMultiLayout::TwitchViewer::Layout2x1;
}

bool WidgetIconTwitchLiveViewer::isStyle_2x2() const
{
    return m_layout == PluginMultiLayout::TwitchViewer::Layout2x2;
}

QLabel* WidgetIconTwitchLiveViewer::countLabel() const
{
    return m_ui2x1 ? m_ui2x1->lblPluginViewerCount : m_ui2x2->lblPluginViewerCount;
}

QLabel* WidgetIconTwitchLiveViewer::waitingLabel() const
{
    return m_ui2x1 ? m_ui2x1->lblPluginWaitingStreaming : m_ui2x2->lblPluginWaitingStreaming;
}

QLabel* WidgetIconTwitchLiveViewer::titleLabel() const
{
    return m_ui2x1 ? m_ui2x1->lblPluginImageText : m_ui2x2->lblPluginImageText;
}

QList<QLabel*> WidgetIconTwitchLiveViewer::marks() const
{
    if (!m_ui2x2)
        return {};
    return {m_ui2x2->lblAdd1, m_ui2x2->lblAdd2, m_ui2x2->lblAdd3, m_ui2x2->lblAdd4, m_ui2x2->lblAdd5};
}

bool WidgetIconTwitchLiveViewer::animating() const
{
    return m_animation && m_animation->isActive();
}

void WidgetIconTwitchLiveViewer::setIconTitle(const QString& title)
{
    titleLabel()->setText(title);
}

void WidgetIconTwitchLiveViewer::updateViewerCount(int count)
{
    // Both labels are hidden first, so each path below leaves just one of them visible.
    countLabel()->hide();
    waitingLabel()->hide();
    if (count == -99) {
        countLabel()->setText(QStringLiteral("- -"));
        countLabel()->show();
        return;
    }
    if (count == -1) {
        waitingLabel()->show();
        return;
    }
    countLabel()->setText(getDisplayViewerCountText(count));
    countLabel()->show();
    if (!isStyle_2x2())
        return;
    // Kept apart from m_lastCount, which stays the baseline while the marks play. With a baseline
    // of 10, a count of 12 starts the animation; 11 arriving during it is still above 10 and
    // refills the steps; 9 does not, but becomes the baseline at the end. The baseline starts at
    // 0, so the first positive count animates too.
    m_pendingCount = count;
    if (count > 0 && count > m_lastCount) {
        // A rise restarts the steps; one already playing just goes on longer.
        m_stepsLeft = kAnimationSteps;
        if (!m_animation->isActive())
            m_animation->start();
        return;
    }
    // With nothing playing, a count that is equal or lower becomes the baseline at once, so a
    // later rise is measured from it. During an animation the last step does this.
    if (!m_animation->isActive())
        finishAnimation();
}

void WidgetIconTwitchLiveViewer::animationStep()
{
    // The two picks are independent, so a step may hide the very mark it has just shown, and
    // several marks can be visible together.
    showAdd();
    hideAdd();
    if (--m_stepsLeft <= 0)
        finishAnimation();
}

void WidgetIconTwitchLiveViewer::finishAnimation()
{
    m_animation->stop();
    m_stepsLeft = 0;
    // Every end of an animation passes here, which clears leftover marks and takes over the most
    // recent count.
    m_lastCount = m_pendingCount;
    hideAll();
}

void WidgetIconTwitchLiveViewer::showAdd()
{
    const QList<QLabel*> all = marks();
    if (all.isEmpty())
        return;
    // The bound 5 must equal the number of labels in marks(); the picks run from 0 to 4.
    all.at(int(QRandomGenerator::global()->bounded(5)))->show();
    ++m_marksShown;
}

void WidgetIconTwitchLiveViewer::hideAdd()
{
    const QList<QLabel*> all = marks();
    if (!all.isEmpty())
        all.at(int(QRandomGenerator::global()->bounded(5)))->hide();
}

void WidgetIconTwitchLiveViewer::hideAll()
{
    for (QLabel* mark : marks())
        mark->hide();
}
