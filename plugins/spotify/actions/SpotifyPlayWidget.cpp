#include "SpotifyPlayWidget.h"

#include "SpotifyAgent.h"

#include "ui_SpotifyPlayDisplayView.h"
#include "ui_SpotifyPlayPropertyView.h"
#include "widgets/OrvStaleChoice.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyledItemDelegate>

namespace {
const QString kEvent = QStringLiteral("event");
const QString kPayload = QStringLiteral("payload");
const QString kDeviceId = QStringLiteral("DeviceId");
const QString kDeviceName = QStringLiteral("DeviceName");
const QString kList = QStringLiteral("list");

QString playingDeviceOf(const QJsonObject& playerState)
{
    if (!playerState.contains(QStringLiteral("device")))
        return QString();
    return playerState.value(QStringLiteral("device")).toObject().value(QStringLiteral("id")).toString();
}

QJsonObject message(const QString& event, const QJsonObject& payload)
{
    return QJsonObject{{kEvent, event}, {kPayload, payload}};
}
} // namespace

// The key face.

class SpotifyPlayDisplayView::Impl
{
public:
    void recomputeFound()
    {
        found = false;
        const QJsonValue list = deviceList.value(kList);
        if (!list.isArray() || deviceId.isEmpty())
            return;
        for (const QJsonValue& device : list.toArray()) {
            if (device.toObject().value(QStringLiteral("id")).toString() == deviceId) {
                found = true;
                return;
            }
        }
    }

    QString deviceId;
    QString deviceName;
    SpotifyState state = kSpotifyStateUnknown;
    bool isPlaying = false;
    QString playingDeviceId;
    bool found = false;
    bool valid = false;
    QJsonObject deviceList;
};

SpotifyPlayDisplayView::SpotifyPlayDisplayView(QWidget* parent)
    : BaseSpotifyDisplayView(parent)
    , d(std::make_unique<Impl>())
    , ui(std::make_unique<Ui_SpotifyPlayDisplayView>())
{
    ui->setupUi(this);
    init(ui->base);
}

SpotifyPlayDisplayView::~SpotifyPlayDisplayView() = default;

void SpotifyPlayDisplayView::onWidgetMessageReceived(const QJsonObject& message)
{
    const QString event = message.value(kEvent).toString();
    const QJsonObject payload = message.value(kPayload).toObject();
    if (event == QLatin1String("getWidgetSettings") || event == QLatin1String("setWidgetSettings")) {
        d->deviceId = payload.value(kDeviceId).toString();
        d->deviceName = payload.value(kDeviceName).toString();
        d->recomputeFound();
    } else if (event == QLatin1String("refreshPlayerState")) {
        d->isPlaying = payload.value(QStringLiteral("is_playing")).toBool();
        d->playingDeviceId = playingDeviceOf(payload);
    } else if (event == QLatin1String("refreshDeviceList")) {
        d->deviceList = payload;
        d->recomputeFound();
    } else {
        return;
    }
    onSpotifyAuthStateChanged(d->state);
}

void SpotifyPlayDisplayView::onSpotifyAuthStateChanged(SpotifyState state)
{
    d->state = state;
    int wanted = 0;
    bool valid = false;
    if (state == kSpotifyStateAuthorized && !d->deviceId.isEmpty() && !d->playingDeviceId.isEmpty()) {
        valid = d->found;
        wanted = d->playingDeviceId == d->deviceId && d->isPlaying ? 1 : 0;
    }
    d->valid = valid;
    if (wanted != currentState())
        setWidgetState(wanted);
    if (valid)
        hideInvalid();
    else
        showInvalid();
}

bool SpotifyPlayDisplayView::deviceFound() const
{
    return d->found;
}

bool SpotifyPlayDisplayView::isValid() const
{
    return d->valid;
}

// The property pane.

class SpotifyPlayPropertyView::Impl
{
public:
    QString deviceId;
    QString deviceName;
    bool updating = false;
    // The disabled entry of a stored device missing from the list.
    bool lastSelectionShown = false;
};

SpotifyPlayPropertyView::SpotifyPlayPropertyView(QWidget* parent)
    : BaseSpotifyPropertyView(parent)
    , d(std::make_unique<Impl>())
    , ui(std::make_unique<Ui_SpotifyPlayPropertyView>())
{
    ui->setupUi(this);
    init(ui->base);
    ui->dropdownDeviceList->setItemDelegate(new QStyledItemDelegate(ui->dropdownDeviceList));
    ui->txtDeviceListTitle->setText(QCoreApplication::translate(metaObject()->className(), "LAB_ASSIGN_DEVICE"));
    ui->btnRefreshDevice->setToolTip(QCoreApplication::translate(metaObject()->className(), "LAB_TIP_RELOAD_DEVICES"));
    ui->btnGoAuth->setToolTip(QCoreApplication::translate(metaObject()->className(), "LAB_MIC_GOSETTING"));
    connect(ui->btnRefreshDevice, &QPushButton::clicked, this,
            [this] { emit sendToWidget(QJsonObject{{kEvent, QStringLiteral("refreshSpotifyDevice")}}); });
    connect(ui->dropdownDeviceList, &QComboBox::currentIndexChanged, this, &SpotifyPlayPropertyView::onDeviceIndexChanged);
    // The stored device that Spotify no longer lists is a disabled entry; when
    // it is the current one the field shows it greyed as well, as the list does.
    OrvStaleChoice::track(ui->dropdownDeviceList);
    registerLoginPane(ui->btnGoAuth, ui->txtWarningMessage);
}

SpotifyPlayPropertyView::~SpotifyPlayPropertyView() = default;

QComboBox* SpotifyPlayPropertyView::deviceList() const
{
    return ui->dropdownDeviceList;
}

void SpotifyPlayPropertyView::onWidgetMessageReceived(const QJsonObject& message)
{
    const QString event = message.value(kEvent).toString();
    const QJsonObject payload = message.value(kPayload).toObject();
    if (event == QLatin1String("getWidgetSettings")) {
        d->deviceId = payload.value(kDeviceId).toString();
        d->deviceName = payload.value(kDeviceName).toString();
        qCDebug(lcSpotifyActions) << "getWidgetSettings" << d->deviceId << d->deviceName;
        validateSelection();
    } else if (event == QLatin1String("refreshDeviceList")) {
        rebuildDeviceList(payload);
    }
}

void SpotifyPlayPropertyView::rebuildDeviceList(const QJsonObject& payload)
{
    d->updating = true;
    ui->dropdownDeviceList->clear();
    d->lastSelectionShown = false;
    for (const QJsonValue& value : payload.value(kList).toArray()) {
        const QJsonObject device = value.toObject();
        ui->dropdownDeviceList->addItem(device.value(QStringLiteral("name")).toString(),
                                        device.value(QStringLiteral("id")).toString());
    }
    d->updating = false;
    validateSelection();
}

void SpotifyPlayPropertyView::validateSelection()
{
    QComboBox* list = ui->dropdownDeviceList;
    int found = -1;
    if (!d->deviceId.isEmpty()) {
        qCDebug(lcSpotifyActions) << "SpotifyPlayPropertyView: Search previous selection" << d->deviceId << d->deviceName;
        for (int i = 0; i < list->count(); ++i) {
            if (list->itemData(i).toString() == d->deviceId) {
                found = i;
                break;
            }
        }
    }
    if (list->count() == 0) {
        if (d->deviceId.isEmpty() || d->deviceName.isEmpty()) {
            qCWarning(lcSpotifyActions) << "SpotifyPlayPropertyView: no device to select";
            showSelectDevice();
        } else {
            qCWarning(lcSpotifyActions) << "SpotifyPlayPropertyView: no device to select, add last selected";
            addLastSelection();
        }
        return;
    }
    if (found < 0) {
        if (!d->deviceId.isEmpty() && !d->deviceName.isEmpty()) {
            qCWarning(lcSpotifyActions) << "SpotifyPlayPropertyView: last selected not in the list";
            addLastSelection();
        } else {
            qCWarning(lcSpotifyActions) << "SpotifyPlayPropertyView: no device selected";
            d->updating = true;
            list->setCurrentIndex(-1);
            d->updating = false;
            showSelectDevice();
        }
        return;
    }
    d->updating = true;
    list->setCurrentIndex(found);
    d->updating = false;
    ui->txtWarningMessage->clear();
    ui->txtWarningMessage->hide();
}

void SpotifyPlayPropertyView::addLastSelection()
{
    QComboBox* list = ui->dropdownDeviceList;
    d->updating = true;
    if (d->lastSelectionShown && list->count() > 0)
        list->removeItem(list->count() - 1);
    list->addItem(d->deviceName, d->deviceId);
    if (auto* model = qobject_cast<QStandardItemModel*>(list->model())) {
        if (QStandardItem* item = model->item(list->count() - 1))
            item->setEnabled(false);
    }
    d->lastSelectionShown = true;
    list->setCurrentIndex(list->count() - 1);
    d->updating = false;
    ui->txtWarningMessage->setText(QCoreApplication::translate(metaObject()->className(), "LAB_INVALID_SELECTION"));
    ui->txtWarningMessage->show();
}

void SpotifyPlayPropertyView::showSelectDevice()
{
    ui->txtWarningMessage->setText(QCoreApplication::translate(metaObject()->className(), "LAB_SP_SELECT_DEVICE"));
    ui->txtWarningMessage->show();
}

void SpotifyPlayPropertyView::onDeviceIndexChanged(int index)
{
    if (d->updating)
        return;
    if (index < 0) {
        qCDebug(lcSpotifyActions) << "SpotifyPlayPropertyView: invalid selection, do nothing";
        return;
    }
    QComboBox* list = ui->dropdownDeviceList;
    if (d->lastSelectionShown && index != list->count() - 1) {
        d->updating = true;
        list->removeItem(list->count() - 1);
        d->updating = false;
        d->lastSelectionShown = false;
    }
    ui->txtWarningMessage->clear();
    ui->txtWarningMessage->hide();
    d->deviceId = list->currentData().toString();
    d->deviceName = list->currentText();
    qCDebug(lcSpotifyActions) << "SpotifyPlayPropertyView::onDeviceIndexChanged" << index << d->deviceName << d->deviceId;
    emit sendToWidget(message(QStringLiteral("setWidgetSettings"),
                              QJsonObject{{kDeviceId, d->deviceId}, {kDeviceName, d->deviceName}}));
}

// The action.

class SpotifyPlayWidget::PayloadImpl
{
public:
    QString deviceId;
    QString deviceName;
    QString playingDeviceId;
    bool isPlaying = false;
    SpotifyState state = kSpotifyStateUnknown;
};

SpotifyPlayWidget::SpotifyPlayWidget(QObject* parent)
    : BaseSpotifyWidget(new SpotifyPlayDisplayView(), new SpotifyPlayPropertyView(), parent)
    , m_record(std::make_unique<PayloadImpl>())
{
    agent()->addRccEventHandler(QStringLiteral("SpotifyQueryDevices"), [this](const QJsonObject& message) {
        if (message.contains(QStringLiteral("params")))
            refreshDeviceList(message);
        else
            qCWarning(lcSpotifyActions) << "kSpotifyQueryDevices" << message;
    });
}

SpotifyPlayWidget::~SpotifyPlayWidget() = default;

void SpotifyPlayWidget::startWithDefault()
{
    setTitleList(QJsonArray{QStringLiteral("Pause"), QStringLiteral("Play")});
    setIconList(QJsonArray{QStringLiteral(":/Spotify/images/mainpage_btn_spotify_play_off.png"),
                           QStringLiteral(":/Spotify/images/mainpage_btn_spotify_play_on.gif")});
    m_record->deviceId.clear();
    m_record->deviceName.clear();
}

void SpotifyPlayWidget::startWithPayload(const QJsonObject& payload)
{
    if (payload.contains(kDeviceId))
        m_record->deviceId = payload.value(kDeviceId).toString();
    if (payload.contains(kDeviceName))
        m_record->deviceName = payload.value(kDeviceName).toString();
    const QJsonObject settings = message(QStringLiteral("getWidgetSettings"), payload);
    emit sendToPropertyView(settings);
    emit sendToDisplayView(settings);
}

void SpotifyPlayWidget::prepareWidgetSettings(QJsonObject& settings)
{
    settings.insert(kDeviceId, m_record->deviceId);
    settings.insert(kDeviceName, m_record->deviceName);
}

bool SpotifyPlayWidget::migrateLegacyPayload(const QJsonObject& legacy, int version)
{
    if (version >= 2)
        return false;
    startWithDefault();
    m_record->deviceId = legacy.value(kDeviceId).toString();
    m_record->deviceName = legacy.value(kDeviceName).toString();
    static const struct { const char* key; int index; bool title; } keys[] = {
        {"TitleTextOn", 1, true}, {"TitleTextOff", 0, true}, {"ImageOnFilename", 1, false}, {"ImageOffFilename", 0, false}};
    for (const auto& k : keys) {
        const QString key = QLatin1String(k.key);
        if (!legacy.contains(key))
            continue;
        if (k.title)
            changeTitle(k.index, legacy.value(key).toString(), false);
        else
            changeIcon(k.index, legacy.value(key).toString(), false);
    }
    return true;
}

int SpotifyPlayWidget::onAppTriggeredEvent(const QJsonObject& event)
{
    if (m_record->state != kSpotifyStateAuthorized) {
        qCDebug(lcSpotifyActions) << "[APP EVENT][APP Triggered]" << event;
        return 0;
    }
    if (m_record->playingDeviceId == m_record->deviceId) {
        if (m_record->isPlaying)
            agent()->pause();
        else
            agent()->play(m_record->playingDeviceId);
        return 0;
    }
    agent()->play(m_record->deviceId);
    return 0;
}

QString SpotifyPlayWidget::pressOutcome() const
{
    if (m_record->state != kSpotifyStateAuthorized)
        return QStringLiteral("sends nothing (not authorised)");
    if (m_record->playingDeviceId == m_record->deviceId && m_record->isPlaying)
        return QStringLiteral("pauses");
    return QStringLiteral("plays on \"%1\"").arg(m_record->deviceId);
}

void SpotifyPlayWidget::onSpotifyAuthStateChanged(SpotifyState state)
{
    m_record->state = state;
    notePressOutcome(pressOutcome());
    if (state == kSpotifyStateAuthorized)
        agent()->queryDevices();
    else
        qCWarning(lcSpotifyActions) << "onSpotifyStateChanged: unable to do spotify";
}

void SpotifyPlayWidget::onSpotifyPlayStateChanged(const QJsonObject& playerState)
{
    m_record->isPlaying = playerState.value(QStringLiteral("is_playing")).toBool();
    m_record->playingDeviceId = playingDeviceOf(playerState);
    notePressOutcome(pressOutcome());
    emit sendToDisplayView(message(QStringLiteral("refreshPlayerState"), playerState));
}

void SpotifyPlayWidget::onPropertyMessageReceived(const QJsonObject& msg)
{
    if (!msg.contains(kEvent)) {
        qCWarning(lcSpotifyActions) << "SpotifyPlayWidget::onPropertyMessageReceived" << msg;
        return;
    }
    const QString event = msg.value(kEvent).toString();
    if (event == QLatin1String("setWidgetSettings")) {
        const QJsonObject payload = msg.value(kPayload).toObject();
        if (payload.contains(kDeviceId))
            m_record->deviceId = payload.value(kDeviceId).toString();
        if (payload.contains(kDeviceName))
            m_record->deviceName = payload.value(kDeviceName).toString();
        if (m_record->state == kSpotifyStateAuthorized)
            notePressOutcome(pressOutcome());
        saveWidgetSettings();
        emit sendToDisplayView(msg);
    } else if (event == QLatin1String("refreshSpotifyDevice")) {
        agent()->queryDevices();
    } else {
        BaseSpotifyWidget::onPropertyMessageReceived(msg);
    }
}

void SpotifyPlayWidget::refreshDeviceList(const QJsonObject& msg)
{
    const QJsonObject list{{kList, msg.value(QStringLiteral("params")).toArray()}};
    const QJsonObject out = message(QStringLiteral("refreshDeviceList"), list);
    emit sendToPropertyView(out);
    emit sendToDisplayView(out);
}

QString SpotifyPlayWidget::deviceId() const
{
    return m_record->deviceId;
}

QString SpotifyPlayWidget::deviceName() const
{
    return m_record->deviceName;
}
