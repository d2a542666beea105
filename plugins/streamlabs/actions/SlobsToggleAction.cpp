/*
 * Drives a two-state key from a table that names the activity, the status push to listen for and
 * the status values that mean on. On connecting, the action registers for that push, asks for the
 * current status and forwards each push to both views; the face alone turns it into state 0 or 1.
 * A press only sends a toggle, so the face changes when the service reports back, not when the key
 * is pressed. Authorisation arrives separately, and the action and the views each keep their own
 * copy.
 */
#include "SlobsToggleAction.h"

#include "SlobsAgent.h"
#include "StreamlabsLog.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

using namespace SlobsAgentPrivate;

const SlobsToggleSpec& SlobsToggleSpec::stream()
{
    // A function-local static, since the face and the action keep a reference to the table, not a
    // copy; it has to outlive them.
    static const SlobsToggleSpec spec{
        Activity::Streaming,
        {QStringLiteral("Stop Stream"), QStringLiteral("Stream")},
        {QStringLiteral(":/Streamlabs/images/slobs_stream_off.png"), QStringLiteral(":/Streamlabs/images/slobs_stream_on.gif")},
        kQueryStreamingStatusResult,
        QStringLiteral("streamingStatus"),
        {QStringLiteral("live"), QStringLiteral("starting")}};
    return spec;
}

const SlobsToggleSpec& SlobsToggleSpec::record()
{
    // Only "recording" counts as on here, so a recording that is "starting" stays in state 0,
    // unlike a stream.
    static const SlobsToggleSpec spec{
        Activity::Recording,
        {QStringLiteral("Stop Record"), QStringLiteral("Record")},
        {QStringLiteral(":/Streamlabs/images/slobs_record_off.png"), QStringLiteral(":/Streamlabs/images/slobs_record_on.png")},
        kQueryRecordingStatusResult,
        QStringLiteral("recordingStatus"),
        {QStringLiteral("recording")}};
    return spec;
}

// --- key face ---------------------------------------------------------------

SlobsToggleDisplayView::SlobsToggleDisplayView(const SlobsToggleSpec& spec, QWidget* parent)
    : BaseSlobsDisplayView(parent)
    , m_spec(spec)
{
}

void SlobsToggleDisplayView::onWidgetMessageReceived(const QJsonObject& message)
{
    const QJsonValue task = message.value(QStringLiteral("task"));
    if (!task.isString() || task.toString() != m_spec.statusTask)
        return;
    const QJsonValue status = message.value(m_spec.statusKey);
    // A missing or non-string status becomes an empty string, which is in neither table's on
    // values, so the key falls back to state 0.
    m_status = status.isString() ? status.toString() : QString();
    refreshUiState();
}

void SlobsToggleDisplayView::onStreamlabsStateChanged(bool authorized, bool configured, int port)
{
    m_authorized = authorized;
    m_configured = configured;
    m_port = port;
    refreshUiState();
}

void SlobsToggleDisplayView::refreshUiState()
{
    // The match is exact and case-sensitive: for the stream "live" gives 1, while "Live" or
    // "ending" gives 0.
    const int state = m_spec.onValues.contains(m_status) ? 1 : 0;
    // Skipped for an unchanged state, so going from "starting" to "live" does not restart the
    // animated picture.
    if (state != currentState())
        setWidgetState(state);
    if (m_authorized)
        hideInvalid();
    else
        showInvalid();
}

// --- property panel -----------------------------------------------------------

SlobsTogglePropertyView::SlobsTogglePropertyView(QWidget* parent)
    : BaseSlobsPropertyView(parent)
{
}

void SlobsTogglePropertyView::finishForm(BasePropertyWidget* base, QPushButton* goAuth, QLabel* warning)
{
    setStyleSheet(styleSheetOf(QStringLiteral("SlobsPropertyView")));
    init(base);
    registerLoginPane(goAuth, warning);
}

void SlobsTogglePropertyView::onStreamlabsStateChanged(bool authorized, bool configured, int port)
{
    m_authorized = authorized;
    m_configured = configured;
    m_port = port;
    // The panel asks for more than the face does: (true, false, 0) clears the face's invalid mark
    // but still shows the launch hint.
    const bool ready = authorized && configured && port > 0;
    // metaObject() yields the most derived class, so the text is looked up in the context of the
    // stream or record panel, not of this base.
    showLoginPane(!ready, QCoreApplication::translate(metaObject()->className(), "LAB_PLUGIN_LAUNCH_STLOBS"));
}

// --- action -----------------------------------------------------------------

SlobsToggleWidget::SlobsToggleWidget(const SlobsToggleSpec& spec, SlobsToggleDisplayView* displayView,
                                     SlobsTogglePropertyView* propertyView, QObject* parent)
    : BaseSlobsWidget(displayView, propertyView, parent)
    , m_spec(spec)
{
}

void SlobsToggleWidget::startWithDefault()
{
    setTitleList(QJsonArray::fromStringList(m_spec.titles));
    setIconList(QJsonArray::fromStringList(m_spec.icons));
}

void SlobsToggleWidget::startWithPayload(const QJsonObject& payload)
{
    const QJsonObject message{{QStringLiteral("task"), kCcGetWidgetSettings}, {QStringLiteral("payload"), payload}};
    emit sendToPropertyView(message);
    emit sendToDisplayView(message);
}

bool SlobsToggleWidget::migrateLegacyPayload(const QJsonObject&, int version)
{
    // The payload itself is not examined; versions 0 and 1 ask for conversion, 2 and above do not.
    return version < 2;
}

void SlobsToggleWidget::onStreamlabsStateChanged(bool authorized, bool configured, int port)
{
    m_authorized = authorized;
    m_configured = configured;
    m_port = port;
    // Only authorisation decides the note, since a press checks nothing else; configured and port
    // are merely stored.
    m_pressNote.note(lcStreamlabs(), this, m_id,
                     authorized ? QStringLiteral("a press toggles")
                                : QStringLiteral("a press does nothing (not authorised)"));
}

void SlobsToggleWidget::onConnectToRcc()
{
    BaseSlobsWidget::onConnectToRcc();
    // Registered before the query below, so that a handler is in place when the answer comes.
    agent().addRccEventHandler(m_spec.statusTask, [this](const QJsonObject& message) {
        emit sendToDisplayView(message);
        emit sendToPropertyView(message);
    });
    if (m_spec.activity == SlobsToggleSpec::Activity::Streaming)
        agent().queryStreamingStatus();
    else
        agent().queryRecordingStatus();
}

int SlobsToggleWidget::onAppTriggeredEvent(const QJsonObject& event)
{
    if (!m_authorized) {
        qCDebug(lcStreamlabs) << "[APP EVENT][APP Triggered]" << event;
        // Returns the same 0 as a sent toggle, so the host sees a handled event even though
        // nothing was sent.
        return 0;
    }
    if (m_spec.activity == SlobsToggleSpec::Activity::Streaming)
        agent().toggleStreaming();
    else
        agent().toggleRecording();
    return 0;
}
