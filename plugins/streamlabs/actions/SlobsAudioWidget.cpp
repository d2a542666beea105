/*
 * Flips the mute state of one chosen audio source; the action, its face and its panel each hold
 * their own copy of the audio list and of the chosen id. The agent's list reply reaches the action
 * first, which caches it and forwards the same message to both views. A choice travels the other
 * way: the panel sends a set-settings message, and the action stores it, saves it and passes it to
 * the face. The list and the stored choice may arrive in either order, so both views recompute
 * what they show after either one.
 */
#include "SlobsAudioWidget.h"

#include "SlobsAgent.h"
#include "StreamlabsApi.h"
#include "StreamlabsLog.h"
#include "ui_SlobsAudioDisplayView.h"
#include "ui_SlobsAudioPropertyView.h"
#include "widgets/OrvStaleChoice.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtWidgets/QStyledItemDelegate>

using namespace SlobsAgentPrivate;
using StreamlabsApiPrivate::AudioSource;

namespace {
const QString kTaskKey = QStringLiteral("task");
const QString kPayloadKey = QStringLiteral("payload");
// This key and the next are written into saved settings as well as messages, so renaming them
// would orphan stored choices.
const QString kSourceIdKey = QStringLiteral("audio_source_id");
const QString kSourceNameKey = QStringLiteral("audio_source_name");
const QString kLegacySourceKey = QStringLiteral("audioSource");
const QString kUnknown = QStringLiteral("UNKNOWN");

// A missing key or a non-string value gives an empty string, so a stored number 7 reads as no
// source chosen.
QString stringOf(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

QString taskOf(const QJsonObject& message)
{
    return stringOf(message, kTaskKey);
}

// The first entry with that id, null when there is none.
const AudioSource* findSource(const QList<AudioSource>& list, const QString& id)
{
    // The returned pointer refers into the caller's list and must not be kept past the next change
    // of that list.
    for (const AudioSource& source : list) {
        if (source.sourceId == id)
            return &source;
    }
    return nullptr;
}
} // namespace

// --- key face ---------------------------------------------------------------

class SlobsAudioDisplayView::Impl
{
public:
    Ui_SlobsAudioDisplayView ui;
    bool authorized = false;
    bool configured = false;
    int port = 0;
    QList<AudioSource> list;
    QString sourceId;
};

SlobsAudioDisplayView::SlobsAudioDisplayView(QWidget* parent)
    : BaseSlobsDisplayView(parent)
    , d(std::make_unique<Impl>())
{
    // setupUi creates d->ui.base, so it has to run before finishForm.
    d->ui.setupUi(this);
    finishForm(d->ui.base);
}

// Defined here because Impl is incomplete in the header, where unique_ptr could not delete it.
SlobsAudioDisplayView::~SlobsAudioDisplayView() = default;

void SlobsAudioDisplayView::onWidgetMessageReceived(const QJsonObject& message)
{
    const QString task = taskOf(message);
    if (task == kQueryAudioListResult)
        SlobsAgent::fromAudioList(message, d->list);
    else if (task == kCcGetWidgetSettings || task == kCcSetWidgetSettings)
        d->sourceId = stringOf(message.value(kPayloadKey).toObject(), kSourceIdKey);
    else
        return;
    refreshUiState();
}

void SlobsAudioDisplayView::onStreamlabsStateChanged(bool authorized, bool configured, int port)
{
    d->authorized = authorized;
    d->configured = configured;
    d->port = port;
    refreshUiState();
}

void SlobsAudioDisplayView::refreshUiState()
{
    // The source is null until both the list and a listed id have arrived; the face then falls
    // back to state 0 with the invalid mark. A muted source without authorisation still gets state
    // 1, but marked invalid.
    const AudioSource* source = findSource(d->list, d->sourceId);
    const int state = source && source->muted ? 1 : 0;
    const bool valid = source && d->authorized;
    if (state != currentState())
        setWidgetState(state);
    if (valid)
        hideInvalid();
    else
        showInvalid();
}

// --- property panel -----------------------------------------------------------

class SlobsAudioPropertyView::Impl
{
public:
    explicit Impl(SlobsAudioPropertyView* q) : q(q) {}

    QString text(const char* key) const
    {
        // Impl has no tr() of its own, so the translation context is named explicitly.
        return QCoreApplication::translate("SlobsAudioPropertyView", key);
    }
    void showWarning(const QString& text)
    {
        ui.txtWarningMessage->setText(text);
        ui.txtWarningMessage->show();
    }
    QJsonObject makeSettingsObject() const
    {
        return QJsonObject{{kTaskKey, kCcSetWidgetSettings},
                           {kPayloadKey, QJsonObject{{kSourceIdKey, sourceId}, {kSourceNameKey, sourceName}}}};
    }
    // Unlike the action's setWithPayload, an absent key empties the field here, which makes
    // refreshAudioList treat the payload as having no choice.
    void refreshPayload(const QJsonObject& payload)
    {
        sourceId = stringOf(payload, kSourceIdKey);
        sourceName = stringOf(payload, kSourceNameKey);
    }
    void refreshUi();
    void refreshAudioList();
    void onIndexChanged(int index);

    SlobsAudioPropertyView* q;
    Ui_SlobsAudioPropertyView ui;
    bool authorized = false;
    bool configured = false;
    int port = 0;
    QString sourceId;
    QString sourceName;
    QList<AudioSource> list;
    // True while refreshUi rebuilds the box, so that the index changes caused by clearing and
    // filling it are not taken for a user's choice.
    bool updating = false;
};

void SlobsAudioPropertyView::Impl::refreshUi()
{
    updating = true;
    if (!list.isEmpty()) {
        ui.btnGoAuth->hide();
        ui.txtWarningMessage->clear();
        ui.txtWarningMessage->hide();
    } else {
        showWarning(text("LAB_PLUGIN_LAUNCH_STLOBS"));
        ui.btnGoAuth->show();
    }
    // Runs after the warning has been cleared, because it may put up the invalid selection text,
    // which clearing afterwards would wipe.
    refreshAudioList();
    updating = false;
}

void SlobsAudioPropertyView::Impl::refreshAudioList()
{
    QComboBox* box = ui.dropdownAudioList;
    box->clear();
    int match = -1;
    for (int i = 0; i < list.size(); ++i) {
        // Row i of the box is entry i of the list, with the name as text and the id as data;
        // onIndexChanged relies on both.
        box->addItem(list.at(i).name, list.at(i).sourceId);
        if (list.at(i).sourceId == sourceId)
            match = i;
    }
    // With no entries the stored id and name stay untouched, so the choice can be matched again
    // when a filled list arrives.
    if (box->count() == 0) {
        qCWarning(lcStreamlabs) << "FIXME: No audio source found in the list";
        return;
    }
    if (!sourceId.isEmpty() && match >= 0) {
        box->setCurrentIndex(match);
    } else if (!sourceId.isEmpty()) {
        // With three sources listed the placeholder lands at index 3, which onIndexChanged rejects
        // since 3 >= 3, so the stored choice is not rewritten.
        const int index = BaseSlobsPropertyView::addDisabledItemToLast(box, sourceName, sourceId);
        box->setCurrentIndex(index);
        showWarning(text("LAB_INVALID_SELECTION"));
    } else {
        // With no stored choice the first source is adopted. The message is sent from here because
        // the updating flag keeps onIndexChanged from doing it.
        box->setCurrentIndex(0);
        sourceId = box->itemData(0).toString();
        sourceName = box->itemText(0);
        emit q->sendToWidget(makeSettingsObject());
    }
}

void SlobsAudioPropertyView::Impl::onIndexChanged(int index)
{
    // The disabled placeholder of a missing source sits after the list.
    if (updating || index < 0 || index >= list.size())
        return;
    sourceId = ui.dropdownAudioList->itemData(index).toString();
    sourceName = ui.dropdownAudioList->itemText(index);
    emit q->sendToWidget(makeSettingsObject());
}

SlobsAudioPropertyView::SlobsAudioPropertyView(QWidget* parent)
    : BaseSlobsPropertyView(parent)
    , d(std::make_unique<Impl>(this))
{
    d->ui.setupUi(this);
    setStyleSheet(styleSheetOf(QStringLiteral("SlobsAudioPropertyView")));
    // Item rules of the style sheet (disabled, selected) apply only to a
    // styled delegate.
    d->ui.dropdownAudioList->setItemDelegate(new QStyledItemDelegate(d->ui.dropdownAudioList));
    // A stored choice no longer listed is greyed in the closed box too.
    OrvStaleChoice::track(d->ui.dropdownAudioList);
    init(d->ui.base);
    // These are the same two widgets that refreshUi shows and hides, so a list message and a state
    // change both affect them.
    registerLoginPane(d->ui.btnGoAuth, d->ui.txtWarningMessage);
    connect(d->ui.dropdownAudioList, &QComboBox::currentIndexChanged, this,
            [this](int index) { d->onIndexChanged(index); });
}

SlobsAudioPropertyView::~SlobsAudioPropertyView()
{
    // The box is a child widget and outlives d, which is destroyed once this body ends; a late
    // index change would otherwise reach onIndexChanged through a dead pointer.
    disconnect(d->ui.dropdownAudioList, nullptr, this, nullptr);
}

QComboBox* SlobsAudioPropertyView::audioList() const
{
    return d->ui.dropdownAudioList;
}

QLabel* SlobsAudioPropertyView::warningLabel() const
{
    return d->ui.txtWarningMessage;
}

QPushButton* SlobsAudioPropertyView::collectionTip() const
{
    return d->ui.btnCollectionTip;
}

void SlobsAudioPropertyView::onWidgetMessageReceived(const QJsonObject& message)
{
    const QString task = taskOf(message);
    if (task == kQueryAudioListResult)
        SlobsAgent::fromAudioList(message, d->list);
    else if (task == kCcGetWidgetSettings || task == kCcSetWidgetSettings)
        d->refreshPayload(message.value(kPayloadKey).toObject());
    else
        return;
    d->refreshUi();
}

void SlobsAudioPropertyView::onStreamlabsStateChanged(bool authorized, bool configured, int port)
{
    d->authorized = authorized;
    d->configured = configured;
    d->port = port;
    // All three are needed: authorised and configured with port 0 still shows the login pane.
    const bool ready = authorized && configured && port > 0;
    showLoginPane(!ready, d->text("LAB_PLUGIN_LAUNCH_STLOBS"));
}

// --- action -----------------------------------------------------------------

class SlobsAudioWidget::PayloadImpl
{
public:
    void setWithDefault()
    {
        sourceId.clear();
        sourceName.clear();
    }
    void setWithPayload(const QJsonObject& payload)
    {
        // Only keys that are present overwrite, so a payload without the name keeps the earlier
        // one.
        if (payload.contains(kSourceIdKey))
            sourceId = stringOf(payload, kSourceIdKey);
        if (payload.contains(kSourceNameKey))
            sourceName = stringOf(payload, kSourceNameKey);
    }
    void preapareConfigPayload(QJsonObject& settings) const
    {
        settings.insert(kSourceIdKey, sourceId);
        settings.insert(kSourceNameKey, sourceName);
    }

    bool authorized = false;
    bool configured = false;
    int port = 0;
    QString sourceId;
    QString sourceName;
    QList<AudioSource> list;
};

SlobsAudioWidget::SlobsAudioWidget(QObject* parent)
    : BaseSlobsWidget(new SlobsAudioDisplayView(), new SlobsAudioPropertyView(), parent)
    , s(std::make_unique<PayloadImpl>())
{
}

SlobsAudioWidget::~SlobsAudioWidget() = default;

QString SlobsAudioWidget::sourceId() const
{
    return s->sourceId;
}

QString SlobsAudioWidget::sourceName() const
{
    return s->sourceName;
}

int SlobsAudioWidget::onAppTriggeredEvent(const QJsonObject&)
{
    if (!s->authorized || s->sourceId.isEmpty()) {
        qCDebug(lcStreamlabs).nospace() << "[APP EVENT][APP Triggered] \"" << s->sourceId << "\"";
        return 0;
    }
    // The mute state is that of the last list received. A muted source is sent false, an unmuted
    // one true; a stored source missing from the list counts as unmuted and is sent true.
    const AudioSource* source = findSource(s->list, s->sourceId);
    const bool muted = source && source->muted;
    qCDebug(lcStreamlabs) << "onAppTriggeredEvent" << s->sourceId << muted;
    agent().setAudioMute(s->sourceId, !muted);
    return 0;
}

void SlobsAudioWidget::startWithDefault()
{
    // The position in both lists is the face state: entry 0 for unmuted, entry 1 for muted, as
    // refreshUiState picks them.
    setTitleList(QJsonArray{QStringLiteral("Unmute"), QStringLiteral("Mute")});
    setIconList(QJsonArray{QStringLiteral(":/Streamlabs/images/slobs_mute_off.png"),
                           QStringLiteral(":/Streamlabs/images/slobs_mute_on.gif")});
    s->setWithDefault();
}

void SlobsAudioWidget::startWithPayload(const QJsonObject& payload)
{
    s->setWithPayload(payload);
    const QJsonObject message{{kTaskKey, kCcGetWidgetSettings}, {kPayloadKey, payload}};
    emit sendToPropertyView(message);
    emit sendToDisplayView(message);
}

void SlobsAudioWidget::prepareWidgetSettings(QJsonObject& settings)
{
    s->preapareConfigPayload(settings);
}

bool SlobsAudioWidget::migrateLegacyPayload(const QJsonObject& payload, int version)
{
    // Payloads of version 2 or later need no conversion, and false declines it.
    if (version >= 2)
        return false;
    if (payload.contains(kPayloadKey)) {
        const QJsonObject inner = payload.value(kPayloadKey).toObject();
        if (inner.contains(kLegacySourceKey))
            s->sourceId = stringOf(inner, kLegacySourceKey);
        // For version 1, an inner payload holding only "audioSource": "abc" gives id "abc" and
        // name "UNKNOWN". Without an inner payload both fields stay as they were and the result is
        // still true.
        s->sourceName = inner.contains(kSourceNameKey) ? stringOf(inner, kSourceNameKey) : kUnknown;
    }
    return true;
}

void SlobsAudioWidget::onStreamlabsStateChanged(bool authorized, bool configured, int port)
{
    s->authorized = authorized;
    s->configured = configured;
    s->port = port;
}

void SlobsAudioWidget::onPropertyMessageReceived(const QJsonObject& message)
{
    if (!message.contains(kTaskKey)) {
        qCWarning(lcStreamlabs) << "SlobsAudioWidget::onPropertyMessageReceived" << message;
        return;
    }
    if (taskOf(message) == kCcSetWidgetSettings) {
        // Has to come before saving, since prepareWidgetSettings takes the id and name from s.
        s->setWithPayload(message.value(kPayloadKey).toObject());
        saveWidgetSettings();
        // Goes to the face only; the panel already holds this choice, and echoing it would make it
        // rebuild its box.
        emit sendToDisplayView(message);
    }
}

void SlobsAudioWidget::onConnectToRcc()
{
    BaseSlobsWidget::onConnectToRcc();
    // The handler is registered before the query is sent, so the reply finds it in place.
    agent().addRccEventHandler(kQueryAudioListResult, [this](const QJsonObject& message) { onAudioList(message); });
    agent().queryAudioList();
}

void SlobsAudioWidget::onAudioList(const QJsonObject& message)
{
    SlobsAgent::fromAudioList(message, s->list);
    // The face gets the list before the panel, so if the panel then adopts the first source, the
    // face can already look it up.
    emit sendToDisplayView(message);
    emit sendToPropertyView(message);
}
