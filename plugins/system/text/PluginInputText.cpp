#include "text/PluginInputText.h"

#include "frame/SystemActionsLog.h"
#include "text/WidgetPluginInputText.h"

#include "ClipboardCheck.h"
#include "KeyEventPoster.h"
#include "OrvClock.h"

#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

namespace {

// A copy of every format of data (empty for none).
std::unique_ptr<QMimeData> copyOf(const QMimeData* data)
{
    auto copy = std::make_unique<QMimeData>();
    if (data) {
        for (const QString& format : data->formats())
            copy->setData(format, data->data(format));
    }
    return copy;
}

// The clipboard is one: triggers of the type-text actions paste one at a
// time, in the order they came, each once the one before it has given the
// clipboard back (or failed). GUI thread only.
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
    m_savedClipboard = copyOf(QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard));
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
        // What another program put on the clipboard stays there: nothing to
        // paste and nothing to restore.
        qCWarning(lcSystemActions) << "[PluginInputText] another program holds the clipboard: the text was not pasted";
        m_savedClipboard.reset();
        endPaste();
    });
}

void PluginInputText::postPaste()
{
    using Poster = KeyEventPoster;
    Poster::post({kVKeyV, true, Poster::kCommandFlag, Poster::kHidTap, Poster::kPrivateState});
    Poster::post({kVKeyV, false, 0, Poster::kHidTap, Poster::kPrivateState});
    OrvClock::sleepMs(kPauseMs);
    if (m_pressEnter == QLatin1String("true")) {
        Poster::post({kVKeyKeypadEnter, true, 0, Poster::kHidTap, Poster::kPrivateState});
        Poster::post({kVKeyKeypadEnter, false, 0, Poster::kHidTap, Poster::kPrivateState});
    }
    later(kClipboardRestoreMs, [this] {
        restoreClipboard();
        endPaste();
    });
}

void PluginInputText::endPaste()
{
    if (pasteQueue().pasting == this)
        startNextPaste();
}

void PluginInputText::later(int ms, std::function<void()> f)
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
}

void PluginInputText::restoreClipboard()
{
    std::unique_ptr<QMimeData> saved = std::move(m_savedClipboard);
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->text(QClipboard::Clipboard) != m_pastedText)
        return;
    if (saved && !saved->formats().isEmpty())
        clipboard->setMimeData(saved.release(), QClipboard::Clipboard);
    else
        clipboard->clear(QClipboard::Clipboard);
}
