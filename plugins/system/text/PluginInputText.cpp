#include "text/PluginInputText.h"

#include "frame/SystemActionsLog.h"
#include "text/WidgetPluginInputText.h"

#include "ClipboardCheck.h"
#include "KeyEventPoster.h"
#include "OrvClock.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

namespace {

// The clipboard is one: triggers of the type-text actions paste one at a
// time, in the order they came, each once the paste before it was read (or
// could no longer be, or failed). GUI thread only.
struct PasteQueue
{
    QList<QPointer<PluginInputText>> waiting; // one entry per trigger, oldest first
    QPointer<PluginInputText> pasting;
};

PasteQueue& pasteQueue()
{
    static PasteQueue queue;
    return queue;
}

} // namespace

WidgetIconPluginInputText::WidgetIconPluginInputText(QWidget* parent)
    : SystemKeyFace(QStringLiteral("WidgetIconPluginInputText"), parent)
{
}

void PluginInputText::PayloadImpl::reset()
{
    resetCommon(kDefaultTitle, kDefaultIcon);
    sendText.clear();
    pressEnterStatus = QStringLiteral("true");
}

void PluginInputText::PayloadImpl::setPreset(const QJsonObject& preset)
{
    reset();
    readFirstEntries(preset);
    sendText = text(preset, kSendText);
    pressEnterStatus = text(preset, kPressEnterStatus);
    readActionTitle(preset);
    readDisplayView(preset);
}

void PluginInputText::PayloadImpl::setV1Payload(const QJsonObject& payload)
{
    readFirstEntries(payload);
    sendText = text(payload, kSendText);
    pressEnterStatus = text(payload, kPressEnterStatus);
    readActionTitle(payload);
    readDisplayView(payload);
}

void PluginInputText::PayloadImpl::setLegacyPayload(const QJsonObject& payload)
{
    readLegacyLists(payload);
    sendText = text(payload, kSendText);
    pressEnterStatus = text(payload, kPressEnterStatus);
    actionTitle = firstTitle();
}

QJsonObject PluginInputText::PayloadImpl::toJson() const
{
    return build({{kSendText, sendText}, {kPressEnterStatus, pressEnterStatus}}, actionTitle);
}

PluginInputText::PluginInputText()
    : PluginInputText(new WidgetPluginInputText())
{
}

PluginInputText::PluginInputText(WidgetPluginInputText* panel)
    : SystemAction(QStringLiteral("PluginInputText"), new WidgetIconPluginInputText(), panel, panel,
                   std::make_unique<PayloadImpl>())
    , m_panel(panel)
{
    qCDebug(lcSystemActions) << "PluginInputText"
                             << "new instance of Plugin Input Text";
}

PluginInputText::~PluginInputText()
{
    // Its timers go with it: the next trigger waiting starts now.
    endPaste();
}

QString PluginInputText::actionIconFilePath() const
{
    return textRecord().iconFilePath;
}

void PluginInputText::initReflash()
{
    reflashFace();
    reflashPanelTitleAndIcon();
    if (panelOps()) {
        m_panel->setPressEnter(text().pressEnterStatus);
        m_panel->setSendText(text().sendText);
    }
    reflashModeAndStyle();
    m_pressEnter = text().pressEnterStatus;
    if (!panelOps())
        return;
    connect(m_panel, &WidgetPluginInputText::assetChanged, this, &PluginInputText::onImageChanged,
            Qt::UniqueConnection);
    connect(m_panel, &WidgetPluginInputText::textDidChange, this, &PluginInputText::onTextDidChange,
            Qt::UniqueConnection);
    connect(m_panel, &WidgetPluginInputText::enterDidChange, this, &PluginInputText::onEnterDidChange,
            Qt::UniqueConnection);
    connect(m_panel, &WidgetPluginInputText::titleChanged, this, &PluginInputText::onTitleEdited,
            Qt::UniqueConnection);
    connect(m_panel, &WidgetPluginInputText::viewAttributeChanged, this, &PluginInputText::onViewAttributeEdited,
            Qt::UniqueConnection);
}

void PluginInputText::onTextDidChange(const QString& sendText)
{
    text().sendText = sendText;
    reportSettings();
}

void PluginInputText::onEnterDidChange(const QString& status)
{
    m_pressEnter = status;
    text().pressEnterStatus = status;
    reportSettings();
}

int PluginInputText::onAppTriggeredEvent(const QJsonObject&)
{
    PasteQueue& queue = pasteQueue();
    queue.waiting.append(this);
    if (!queue.pasting)
        startNextPaste();
    return 0;
}

bool PluginInputText::pasteUnderWay()
{
    const PasteQueue& queue = pasteQueue();
    return queue.pasting || !queue.waiting.isEmpty();
}

void PluginInputText::startNextPaste()
{
    PasteQueue& queue = pasteQueue();
    queue.pasting = nullptr;
    while (!queue.waiting.isEmpty() && !queue.pasting)
        queue.pasting = queue.waiting.takeFirst();
    if (PluginInputText* next = queue.pasting)
        next->beginPaste();
}

void PluginInputText::beginPaste()
{
    m_pastedText = text().sendText;
    claimClipboard(1);
}

void PluginInputText::claimClipboard(int attempt)
{
    QGuiApplication::clipboard()->setText(m_pastedText, QClipboard::Clipboard);
    // A program that takes the clipboard back does so within a few
    // milliseconds, and asking at once would miss it: asked once the text
    // has been held that long, right before Control+V.
    later(kClipboardHoldMs, [this, attempt] {
        if (ClipboardCheck::holdsText(m_pastedText)) {
            postPaste();
            return;
        }
        if (attempt < kClipboardTries) {
            claimClipboard(attempt + 1);
            return;
        }
        // What another program put on the clipboard stays there.
        qCWarning(lcSystemActions) << "[PluginInputText] another program holds the clipboard: the text was not pasted";
        endPaste();
    });
}

void PluginInputText::postPaste()
{
    using Poster = KeyEventPoster;
    // Watched from before Control+V: the focused program may ask at once.
    m_readWatch = std::make_unique<ClipboardReadWatch>([this](ClipboardReadWatch::Outcome outcome) {
        qCDebug(lcSystemActions) << "[PluginInputText]"
                                 << (outcome == ClipboardReadWatch::Outcome::Read
                                         ? "the paste read the text"
                                         : "another program took the clipboard before the paste read it");
        endPaste();
    });
    if (!Poster::post({kVKeyV, true, Poster::kCommandFlag, Poster::kHidTap, Poster::kPrivateState})
        || !Poster::post({kVKeyV, false, 0, Poster::kHidTap, Poster::kPrivateState})) {
        // No read can come: the next paste begins now.
        qCWarning(lcSystemActions) << "[PluginInputText] Control+V was not sent: the text was not pasted";
        endPaste();
        return;
    }
    OrvClock::sleepMs(kPauseMs);
    if (m_pressEnter == QLatin1String("true")
        && (!Poster::post({kVKeyKeypadEnter, true, 0, Poster::kHidTap, Poster::kPrivateState})
            || !Poster::post({kVKeyKeypadEnter, false, 0, Poster::kHidTap, Poster::kPrivateState})))
        qCWarning(lcSystemActions) << "[PluginInputText] Enter was not sent after the paste";
    if (!m_readWatch->watching()) {
        endPaste();
        return;
    }
    // A program that never asks (it takes no paste) holds up the next
    // paste for a bounded time only.
    m_readBound = later(kPasteReadMs, [this] {
        m_readBound = nullptr;
        qCDebug(lcSystemActions) << "[PluginInputText] the paste did not read the text within" << kPasteReadMs
                                 << "ms";
        endPaste();
    });
}

void PluginInputText::endPaste()
{
    m_readWatch.reset();
    delete m_readBound;
    m_readBound = nullptr;
    if (pasteQueue().pasting == this)
        startNextPaste();
}

QTimer* PluginInputText::later(int ms, std::function<void()> f)
{
    // The timer is the action's child: it goes with the action, so no
    // callback of this library outlives it (the library may be unloaded
    // right after the action).
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [timer, f = std::move(f)] {
        timer->deleteLater();
        f();
    });
    timer->start(int(OrvClock::scaled(ms)));
    return timer;
}
