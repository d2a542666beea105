/*
 * Turns what the user does on the microphone page into events that carry one positional parameter
 * list, and shows the records handed in from outside. setupMicDspProfiles sets the current
 * profile, whose id params puts into the lists, so it has to run before setupMicDspData for that
 * id to be right. The input type, the three gains and the last applied type are shared by the
 * fill, the slider handler and applyMicType; signals are blocked where setting a control must not
 * raise an event of its own. Events of the action menu and the effect panel pass through
 * eventReceived, which delays some of them.
 */
#include "ui/mic/WidgetZd77Dsp.h"

#include "records/AppEventIds.h"
#include "OrvPaths.h"
#include "records/OrvSlotList.h"
#include "ui/UiPopupFactory.h"
#include "ui/mic/DialogMicDeviceEdit.h"
#include "ui/mic/DialogMicIconBuilder.h"
#include "ui/mic/DialogXLR48VMessage.h"
#include "ui/mic/MicUiLog.h"
#include "ui/mic/WidgetMicAudioEffect.h"
#include "widgets/OrvPictureFile.h"

#include "ui_WidgetZd77Dsp.h"

#include <QtCore/QTimer>
#include <QtGui/QPixmap>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QListView>

#include <optional>

namespace {

// Positions of the event parameter list that the page fills.
enum Slot : int
{
    kNewTitle = 2,
    kProfileId = 21,
    kMicType = 32,
    // Each input type has its own gain position, so one event can carry all three gains whichever
    // type is in use.
    kXlrGain = 33,
    kPhantomGain = 34,
    kJackGain = 35,
    kGainText = 36,
    kMicName = 48,
    kIconPath = 49,
    kChosenPath = 50,
};

// The lowest slider value of the XLR types and the text it stands for.
constexpr int kXlrFloor = 24;
constexpr int kXlrMax = 60;
constexpr int kJackMax = 40;
// The deferral before a profile switch, import, add or copy goes on.
constexpr int kDeferMs = 20;

const QString kImageFilter = QStringLiteral("(*.jpg *.jpeg *.png *.svg)");

// Restores the earlier blocking state instead of simply unblocking, so blocks can nest: when
// setGainRange returns inside applyMicType, the slider stays silent until the outer block ends.
// The object has to outlive the block.
class SignalBlock
{
public:
    explicit SignalBlock(QObject* o) : m_o(o), m_was(o->blockSignals(true)) {}
    ~SignalBlock() { m_o->blockSignals(m_was); }

private:
    QObject* m_o;
    bool m_was;
};

} // namespace

WidgetZd77Dsp::WidgetZd77Dsp(QWidget* parent) : QWidget(parent), m_ui(new Ui_WidgetZd77Dsp)
{
    m_ui->setupUi(this);
    initUi();
}

WidgetZd77Dsp::~WidgetZd77Dsp()
{
    delete m_ui;
}

QString WidgetZd77Dsp::gainText(int type, int value)
{
    if (type == MicXlr || type == MicXlr48V) {
        // 24 to 31 stand for 20 to 30.5 dB in steps of 1.5 dB.
        if (value <= kXlrFloor)
            return QStringLiteral("20");
        // 25 gives 20 + 1.5 * 1 = 21.5 and 31 gives 30.5; 32 falls through to the plain number
        // below.
        if (value < 32)
            return QString::number(20.0 + 1.5 * (value - kXlrFloor));
    }
    return QString::number(value);
}

void WidgetZd77Dsp::initUi()
{
    m_ui->cbDspProfileList->setView(new QListView());
    m_ui->cbMicType->setView(new QListView());
    m_ui->btnIpAddressTip->setProperty("gaV4Lab", QStringLiteral("LAB_TIP_MONITOR_BEFORE_TEST_EFFECT"));
    connect(m_ui->btnDspProfileActionMenu, &QPushButton::clicked, this, [this] { onProfileActionMenuClicked(); });

    m_effects = new WidgetMicAudioEffect(m_ui->widgetMicAudioEffect);
    connect(m_effects, &WidgetMicAudioEffect::eventDidDispatch, this, &WidgetZd77Dsp::eventReceived);
    m_effects->show();

    connect(m_ui->btnMicPhoto, &QPushButton::clicked, this, [this] { onMicPhotoClicked(); });
    connect(m_ui->btnMicNameEdit, &QPushButton::clicked, this, [this] { onMicNameClicked(); });
    // The buttons only move the slider, so a click takes the same path as a drag. At the end of
    // the range nothing changes and no event follows.
    connect(m_ui->btnGainUp, &QPushButton::clicked, this,
            [this] { m_ui->sliderGain->setValue(m_ui->sliderGain->value() + 1); });
    connect(m_ui->btnGainDown, &QPushButton::clicked, this,
            [this] { m_ui->sliderGain->setValue(m_ui->sliderGain->value() - 1); });
    connect(m_ui->cbMicType, &QComboBox::currentIndexChanged, this, [this](int t) { onMicTypeChanged(t); });
    connect(m_ui->sliderGain, &QSlider::valueChanged, this, [this](int v) { onGainChanged(v); });
}

void WidgetZd77Dsp::setFolderGetter(std::function<void(QString&)> getter)
{
    m_folderGetter = std::move(getter);
}

void WidgetZd77Dsp::setPopupFactory(UiPopupFactory* factory)
{
    m_popups = factory;
}

QVariantList WidgetZd77Dsp::params() const
{
    // Callers assign further positions by index, up to 50, so the list built here must already be
    // long enough to hold them.
    return OrvSlotList::build({{kProfileId, m_current.id}});
}

void WidgetZd77Dsp::raise(int eventId, const QVariant& data)
{
    emit eventDidDispatch(this, eventId, data);
}

void WidgetZd77Dsp::raiseLater(int eventId, const QVariant& data)
{
    QTimer::singleShot(kDeferMs, this, [this, eventId, data] { raise(eventId, data); });
}

// --- Profiles ----------------------------------------------------------------

void WidgetZd77Dsp::setupMicDspProfiles(QList<AudioMixer::MicDspProfiles> list, int index)
{
    QComboBox* box = m_ui->cbDspProfileList;
    // Refilling the box changes its index several times; cut off here, none of that starts a
    // profile switch. It also keeps repeated calls from stacking up connections.
    disconnect(box, &QComboBox::currentIndexChanged, nullptr, nullptr);
    m_profiles = list;
    m_currentIndex = index;
    m_current = list.value(index);
    box->clear();
    for (const AudioMixer::MicDspProfiles& p : std::as_const(m_profiles))
        box->addItem(p.title);
    box->setCurrentIndex(index);
    connect(box, &QComboBox::currentIndexChanged, this, &WidgetZd77Dsp::onProfileChanged, Qt::QueuedConnection);
}

void WidgetZd77Dsp::onProfileChanged(int index)
{
    // The box reports -1 when nothing is selected, and a queued index may arrive after the list
    // has become shorter.
    if (index < 0 || index >= m_profiles.size())
        return;
    // The id is taken now: within the 20 ms the list may be replaced, and the same row could then
    // be another profile.
    const QString id = m_profiles.at(index).id;
    raise(EVENT_SHOW_PROFILE_SWITCH_WINDOW, 0);
    QTimer::singleShot(kDeferMs, this, [this, id] {
        raise(EVENT_PROFILE_DSP_SWITCH, OrvSlotList::build({{kProfileId, id}}));
    });
}

void WidgetZd77Dsp::updateDspProfile(const QString& id)
{
    if (id.isEmpty())
        return;
    for (int i = 0; i < m_ui->cbDspProfileList->count(); ++i) {
        // Box rows and m_profiles share their order, so a row number found here fits
        // onProfileChanged. The first match wins, and the box's own selection is not moved.
        if (m_profiles.value(i).id == id) {
            onProfileChanged(i);
            return;
        }
    }
}

// --- Microphone type and gain ------------------------------------------------

void WidgetZd77Dsp::showMicIcon(const QString& path)
{
    // A picture that does not load leaves the label empty.
    m_ui->imgMicIcon->setPixmap(OrvPictureFile::readPixmap(path));
}

void WidgetZd77Dsp::setupMicDspData(AudioMixer::MicDspData data)
{
    ++m_fill;
    m_ui->lblMicName->setText(data.name);
    showMicIcon(data.icon);

    m_micType = data.micType;
    {
        SignalBlock block(m_ui->cbMicType);
        m_ui->cbMicType->setCurrentIndex(m_micType);
    }
    // A powered type this run has not applied waits for the user's yes.
    const bool powered = m_micType == MicXlr48V || m_micType == Mic63mm;
    // With +48V applied, another +48V fill goes straight on; once an XLR fill has been applied in
    // between, the next +48V fill asks again.
    const bool ask = powered && m_micType != m_appliedType;
    if (!ask) {
        QVariantList list = params();
        list[kMicType] = m_micType;
        raise(EVENT_CHANCE_MIC_TPYE, list);
        m_appliedType = m_micType;
    }

    // All three are stored before the slider moves, since onGainChanged copies them into its
    // event.
    m_xlrGain = data.micXlrGain;
    m_48vGain = data.mic48vGain;
    m_63mmGain = data.mic63mmGain;

    // Shown without a gain event while the type waits for its answer.
    std::optional<SignalBlock> quiet;
    if (ask)
        quiet.emplace(m_ui->sliderGain);
    if (m_micType == MicXlr || m_micType == MicXlr48V) {
        setGainRange(m_micType);
        // A reference, so the raised value is kept: a record with gain 0 leaves 24 in the matching
        // field.
        int& gain = m_micType == MicXlr ? m_xlrGain : m_48vGain;
        gain = showXlrGain(gain);
    } else if (m_micType == Mic63mm) {
        setGainRange(m_micType);
        // With no question pending, a changed slider value raises the gain event through
        // onGainChanged. An unchanged value emits nothing, so the text is set separately.
        m_ui->sliderGain->setValue(m_63mmGain);
        m_ui->lblMicGain->setText(QString::number(m_63mmGain));
    }
    quiet.reset();

    if (ask) {
        const quint64 fill = m_fill;
        const int type = m_micType;
        // The zero timer lets the fill return before the modal question opens; type and fill
        // number are copied to tell later whether they still hold.
        QTimer::singleShot(0, this, [this, type, fill] { confirmFilledType(type, fill); });
    }
}

void WidgetZd77Dsp::setGainRange(int type)
{
    // A new range can clamp the slider's value. Going from 60 on XLR to the 6.3 mm maximum of 40
    // would otherwise send 40 through onGainChanged as if the user had set it.
    SignalBlock block(m_ui->sliderGain);
    if (type == Mic63mm)
        m_ui->sliderGain->setRange(0, kJackMax);
    else
        m_ui->sliderGain->setRange(kXlrFloor, kXlrMax);
}

int WidgetZd77Dsp::showXlrGain(int gain)
{
    const int shown = gain > kXlrFloor ? gain : kXlrFloor;
    m_ui->sliderGain->setValue(shown);
    m_ui->lblMicGain->setText(gainText(MicXlr, shown));
    return shown;
}

void WidgetZd77Dsp::onGainChanged(int value)
{
    QVariantList list = params();
    list[kMicType] = m_micType;
    // The list starts with the stored gains and the switch then overwrites the active one. Moving
    // +48V to 30 sends 30 at position 34 with the text 29, while 33 and 35 keep their stored
    // values.
    list[kXlrGain] = m_xlrGain;
    list[kPhantomGain] = m_48vGain;
    list[kJackGain] = m_63mmGain;
    int eventId = 0;
    int kept = value;
    switch (m_micType) {
    case Mic63mm:
        m_63mmGain = kept;
        list[kJackGain] = kept;
        eventId = EVENT_CHANGE_MIC_63MM_GAIN;
        break;
    case MicXlr48V:
        kept = m_48vGain = qMax(value, kXlrFloor);
        list[kPhantomGain] = kept;
        eventId = EVENT_CHANGE_MIC_48V_GAIN;
        break;
    case MicXlr:
        kept = m_xlrGain = qMax(value, kXlrFloor);
        list[kXlrGain] = kept;
        eventId = EVENT_CHANGE_MIC_XLR_GAIN;
        break;
    default: return;
    }
    m_ui->lblMicGain->setText(gainText(m_micType, kept));
    list[kGainText] = m_ui->lblMicGain->text();
    raise(eventId, list);
}

void WidgetZd77Dsp::onMicTypeChanged(int type)
{
    if (type == MicXlr) {
        applyMicType(MicXlr);
        return;
    }
    if (type != MicXlr48V && type != Mic63mm)
        return;
    if (confirmPower(type)) {
        applyMicType(type);
    } else {
        // m_micType still holds the type from before the pick, so the box returns to it without
        // asking again.
        SignalBlock block(m_ui->cbMicType);
        m_ui->cbMicType->setCurrentIndex(m_micType);
    }
}

bool WidgetZd77Dsp::confirmPower(int type)
{
    DialogXLR48VMessage dialog(type == MicXlr48V ? QStringLiteral("+48v") : QStringLiteral("+3v"));
    dialog.activateWindow();
    dialog.raise();
    return dialog.exec() == 1;
}

void WidgetZd77Dsp::applyMicType(int type)
{
    // Blocked for the whole method: the slider moves below would otherwise raise a second gain
    // event beside the one sent at the end.
    SignalBlock block(m_ui->sliderGain);
    {
        SignalBlock box(m_ui->cbMicType);
        m_ui->cbMicType->setCurrentIndex(type);
    }
    QVariantList list = params();
    list[kXlrGain] = m_xlrGain;
    list[kPhantomGain] = m_48vGain;
    list[kJackGain] = m_63mmGain;
    m_micType = type;
    m_appliedType = type;
    list[kMicType] = type;
    // The type goes out before the gain. The same list is reused, so the gain event carries the
    // type as well.
    raise(EVENT_CHANCE_MIC_TPYE, list);
    setGainRange(type);
    int eventId = EVENT_CHANGE_MIC_XLR_GAIN;
    if (type == Mic63mm) {
        m_ui->sliderGain->setValue(m_63mmGain);
        m_ui->lblMicGain->setText(QString::number(m_63mmGain));
        list[kJackGain] = m_63mmGain;
        eventId = EVENT_CHANGE_MIC_63MM_GAIN;
    } else if (type == MicXlr48V) {
        m_48vGain = showXlrGain(m_48vGain);
        list[kPhantomGain] = m_48vGain;
        eventId = EVENT_CHANGE_MIC_48V_GAIN;
    } else {
        m_xlrGain = showXlrGain(m_xlrGain);
        list[kXlrGain] = m_xlrGain;
    }
    list[kGainText] = m_ui->lblMicGain->text();
    raise(eventId, list);
}

// Runs from the timer queued by setupMicDspData. If fill 3 queued it and fill 4 has come since,
// the numbers differ and the question is dropped; fill 4 queues its own when it needs one.
void WidgetZd77Dsp::confirmFilledType(int type, quint64 fill)
{
    // A later fill, or a change by the user, has settled the type since.
    if (fill != m_fill || type != m_micType || m_appliedType == type)
        return;
    if (confirmPower(type)) {
        applyMicType(type);
        return;
    }
    // Declined: no phantom power, for the device and for the profile.
    applyMicType(MicXlr);
}

// Gives the slider value, not the shown text: an XLR gain at the lowest step returns 24 while the
// label reads 20. With an unknown type both arguments stay as the caller set them.
void WidgetZd77Dsp::getMicTypeAndGain(QString& micType, int& gain)
{
    switch (m_micType) {
    case MicXlr:
        micType = QStringLiteral("XLR");
        gain = m_xlrGain;
        break;
    case MicXlr48V:
        micType = QStringLiteral("+48V");
        gain = m_48vGain;
        break;
    case Mic63mm:
        micType = QStringLiteral("6.3mm");
        gain = m_63mmGain;
        break;
    default: break;
    }
}

// --- Picture and name ----------------------------------------------------------

void WidgetZd77Dsp::onMicPhotoClicked()
{
    QString folder = OrvPaths::path(OrvPaths::UserPictures);
    if (m_folderGetter)
        m_folderGetter(folder);
    const QString chosen = QFileDialog::getOpenFileName(this, tr("LAB_FILTER_IMAGE_SELECT"), folder,
                                                        tr("LAB_FILTER_IMAGE_FILES") + kImageFilter);
    if (chosen.isEmpty())
        return;
    DialogMicIconBuilder builder(QSize(200, 200));
    builder.setImagePath(chosen);
    builder.activateWindow();
    builder.raise();
    if (builder.exec() != 1 || builder.getImageResultPath().isEmpty())
        return;
    showMicIcon(builder.getImageResultPath());
    QVariantList list = params();
    list[kIconPath] = builder.getImageResultPath();
    list[kChosenPath] = builder.getImageSourcePath();
    raise(EVENT_CHANGE_MIC_DEVICE_ICON, list);
}

void WidgetZd77Dsp::onMicNameClicked()
{
    QString name = m_ui->lblMicName->text();
    DialogMicDeviceEdit dialog(name);
    dialog.activateWindow();
    dialog.raise();
    dialog.exec();
    m_ui->lblMicName->setText(name);
    QVariantList list = params();
    list[kMicName] = name;
    raise(EVENT_CHANGE_MIC_DEVICE_NAME, list);
}

// --- Profile action menu ---------------------------------------------------------

void WidgetZd77Dsp::updateProfileActionMenuState()
{
    auto* menu = dynamic_cast<IProfileActionMenu*>(m_menu.data());
    if (!menu)
        return;
    const int index = m_ui->cbDspProfileList->currentIndex();
    const bool room = m_ui->cbDspProfileList->count() < kMaxProfiles;
    menu->updateDeleteProfile(index != 0);
    menu->updateRestoreProfile(index == 0);
    menu->updateAddProfile(room);
    menu->updateCopyProfile(room);
}

void WidgetZd77Dsp::onProfileActionMenuClicked()
{
    // The menu is made on the first click and then reused. m_menu is a QPointer, so if the dialog
    // is destroyed it turns null and the next click makes a new one.
    if (!m_menu) {
        if (!m_popups) {
            if (!m_warnedNoMenu)
                qCWarning(lcMicUi) << "[WidgetZd77Dsp] no popup factory: the profile action menu does not open";
            m_warnedNoMenu = true;
            return;
        }
        UiPopupFactory::Request request;
        request.parent = this;
        m_menu = m_popups->makeForPanel(UiPopupFactory::ProfileActionMenu, request);
        if (!m_menu)
            return;
        // Connected by name because QDialog itself declares no eventDidDispatch. The signatures in
        // the strings must match, since a mismatch shows up only at run time.
        connect(m_menu, SIGNAL(eventDidDispatch(QObject*, int, QVariant)), this,
                SLOT(eventReceived(QObject*, int, QVariant)), Qt::QueuedConnection);
    }
    updateProfileActionMenuState();
    if (auto* menu = dynamic_cast<IProfileActionMenu*>(m_menu.data())) {
        menu->setupProfileMode(AudioMixer::PANEL_MODE_DSP);
        menu->updateProfileInfo({m_current.id}, m_current.title);
    }
    QPushButton* button = m_ui->btnDspProfileActionMenu;
    const QPoint topRight = button->mapToGlobal(QPoint(button->width(), 0));
    // Aligns the right edges: with the button's right edge at x = 500 and a menu 200 wide, the
    // menu starts at 300.
    m_menu->move(topRight - QPoint(m_menu->width(), 0));
    m_menu->raise();
    m_menu->activateWindow();
    m_menu->exec();
}

void WidgetZd77Dsp::eventReceived(QObject*, int eventId, const QVariant& data)
{
    switch (eventId) {
    case EVENT_PROFILE_DSP_CREATE:
    case EVENT_PROFILE_DSP_COPY:
        raise(EVENT_SHOW_PROFILE_SWITCH_WINDOW, 0);
        raiseLater(eventId, data);
        break;
    case EVENT_DSP_PROFILE_DOWNLOADED:
        raise(EVENT_SHOW_PROFILE_IMPORTING_WINDOW, 0);
        raiseLater(eventId, data);
        break;
    case EVENT_PROFILE_DSP_UPDATE_TITLE: {
        const QVariantList list = data.toList();
        // Position 2 exists only from three entries on; a shorter list gives an empty title.
        const QString title = list.size() >= 3 ? list.at(kNewTitle).toString() : QString();
        m_ui->cbDspProfileList->setItemText(m_ui->cbDspProfileList->currentIndex(), title);
        raise(eventId, data);
        break;
    }
    default: raise(eventId, data); break;
    }
}

// --- Effects -----------------------------------------------------------------------

void WidgetZd77Dsp::setupMicCoreData(AudioMixer::MicCoreData data)
{
    // m_effects is created in the constructor through initUi, so it exists before any of these
    // calls. The page keeps no copy of the effect data.
    m_effects->setupMicCoreData(data);
}

void WidgetZd77Dsp::updateMicCoreData(bool enable, AudioMixer::MicCoreType type, int value)
{
    m_effects->updateMicCoreData(enable, type, value);
}

void WidgetZd77Dsp::resetNoiseGateData(AudioMixer::MicNoiseGate data)
{
    m_effects->resetNoiseGateData(data);
}

void WidgetZd77Dsp::resetCompressorData(AudioMixer::MicCompressor data)
{
    m_effects->resetCompressorData(data);
}

void WidgetZd77Dsp::resetEchoData(AudioMixer::MicEcho data)
{
    m_effects->resetEchoData(data);
}

void WidgetZd77Dsp::resetReverbData(AudioMixer::MicReverb data)
{
    m_effects->resetReverbData(data);
}

void WidgetZd77Dsp::resetEqData(AudioMixer::MicEQ data)
{
    m_effects->resetEqData(data);
}
