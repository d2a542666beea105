/*
 * Maps an index from 0 to 6 to one press of a media key and keeps the record, the key face and the
 * panel in step with it. init() connects the panel first and then lets the base initialise; a
 * payload goes through initWithPayload(), initReflash() and applyPayload(), which fills face and
 * panel. The panel answers with signals that change the record, and saveProfile() is the slot that
 * reports it. m_currentIndex decides what a trigger posts, while m_faceTitle and m_faceImage serve
 * the drawing on key down and key up.
 */
#include "media/PluginSystemMultimedia.h"

#include "frame/SystemActionsLog.h"
#include "media/WidgetPluginSystemMultimedia.h"

#include "AuxKeyPoster.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

namespace {

QString compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString trAction(const char* key)
{
    return QCoreApplication::translate("PluginSystemMultimedia", key);
}

} // namespace

namespace OrvMediaKeys {
void playMedia() { AuxKeyPoster::pressAuxKey(AuxKeyPoster::kPlay); }
void stopMedia() { AuxKeyPoster::pressAuxKey(AuxKeyPoster::kPlay); }
void previousMedia() { AuxKeyPoster::pressAuxKey(AuxKeyPoster::kPrevious); }
void nextMedia() { AuxKeyPoster::pressAuxKey(AuxKeyPoster::kNext); }
void volumeMute() { AuxKeyPoster::pressAuxKey(AuxKeyPoster::kMute); }
void volumeUp() { AuxKeyPoster::pressAuxKey(AuxKeyPoster::kSoundUp); }
void volumeDown() { AuxKeyPoster::pressAuxKey(AuxKeyPoster::kSoundDown); }
} // namespace OrvMediaKeys

// The order is that of the indexes in postMediaKey(); entry 4 is the mute picture and case 4 the
// mute key. applyPayload() falls back to entry i for an empty icon i.
const std::array<QString, PluginSystemMultimedia::kKeyCount> PluginSystemMultimedia::kDefaultImages = {
    QStringLiteral(":/SystemActions/images/mainpage_btn_multimedia.png"),
    QStringLiteral(":/SystemActions/images/mainpage_btn_multimedia_stop.png"),
    QStringLiteral(":/SystemActions/images/mainpage_btn_multimedia_previoustrack.png"),
    QStringLiteral(":/SystemActions/images/mainpage_btn_multimedia_nexttrack.png"),
    QStringLiteral(":/SystemActions/images/mainpage_btn_multimedia_mute.png"),
    QStringLiteral(":/SystemActions/images/mainpage_btn_multimedia_increasevolume.png"),
    QStringLiteral(":/SystemActions/images/mainpage_btn_multimedia_decreasevolume.png"),
};

WidgetIconPluginSystemMultimedia::WidgetIconPluginSystemMultimedia(QWidget* parent)
    : SystemKeyFace(QStringLiteral("WidgetIconPluginSystemMultimedia"), parent)
{
}

PluginSystemMultimedia::PayloadImpl::PayloadImpl()
{
    // One icon entry per key from the start, as every reader leaves the
    // list (an empty entry shows the key's default image): a record that no
    // form filled (a payload of another version) is written with seven
    // entries and reads back as written.
    titleList = QStringList{QString()};
    for (int i = 0; i < kKeyCount; ++i)
        iconList.append(QString());
}

void PluginSystemMultimedia::PayloadImpl::reset()
{
    titleList = QStringList{kDefaultTitle};
    // The constructor has already put seven entries in; without the clear the list would grow to
    // fourteen.
    iconList.clear();
    for (const QString& image : kDefaultImages)
        iconList.append(image);
    multimediaIndex = 0;
    actionTitle = kDefaultTitle;
}

void PluginSystemMultimedia::PayloadImpl::setPreset(const QJsonObject& preset)
{
    reset();
    titleList = QStringList{text(preset, QStringLiteral("title"))};
    // A missing or non-integer index reads as 0, the play key. The icons stay the defaults that
    // reset() put in.
    multimediaIndex = preset.value(QStringLiteral("index")).toInt();
    readActionTitle(preset);
    readDisplayView(preset);
}

void PluginSystemMultimedia::PayloadImpl::setV1Payload(const QJsonObject& payload)
{
    // value(0) of an empty list is an empty string, so the list has one entry whatever the payload
    // holds.
    titleList = QStringList{texts(payload.value(kTitleList)).value(0)};
    multimediaIndex = payload.value(kMultimediaIndex).toInt();
    iconList = texts(payload.value(kIconList));
    // Three stored icons get four empty ones appended; a list longer than seven is kept, but
    // applyPayload() looks at the first seven.
    while (iconList.size() < kKeyCount)
        iconList.append(QString());
    readActionTitle(payload);
    readDisplayView(payload);
}

void PluginSystemMultimedia::PayloadImpl::setLegacyPayload(const QJsonObject& payload)
{
    titleList = QStringList{text(payload, kLegacyTitle)};
    multimediaIndex = payload.value(kMultimediaIndex).toInt();
    iconList.clear();
    for (int i = 0; i < kKeyCount; ++i)
        iconList.append(text(payload, kLegacyImagePath + QString::number(i)));
    actionTitle = firstTitle();
}

QJsonObject PluginSystemMultimedia::PayloadImpl::toJson() const
{
    // The title list holds the first title alone.
    return build({{kMultimediaIndex, multimediaIndex}, {kTitleList, QJsonArray{firstTitle()}}}, actionTitle);
}

PluginSystemMultimedia::PluginSystemMultimedia()
    : PluginSystemMultimedia(new WidgetIconPluginSystemMultimedia(), new WidgetPluginSystemMultimedia())
{
}

PluginSystemMultimedia::PluginSystemMultimedia(WidgetIconPluginSystemMultimedia* face,
                                               WidgetPluginSystemMultimedia* panel)
    : SystemAction(QStringLiteral("PluginSystemMultimedia"), face, panel, panel, std::make_unique<PayloadImpl>())
    , m_mediaFace(face)
    , m_panel(panel)
{
}

PluginSystemMultimedia::~PluginSystemMultimedia() = default;

bool PluginSystemMultimedia::init(const QString& id, const QJsonObject& settings)
{
    // Set before anything can call back, as updateImageColor() passes it on.
    m_id = id;
    // Connected before the base initialises, because filling the panel can make it save at once,
    // and that signal would otherwise be lost. The unique connections let init() run again without
    // doubling the slots.
    if (panelOps()) {
        connect(m_panel, &WidgetPluginSystemMultimedia::callbackToSaveProfile, this,
                &PluginSystemMultimedia::saveProfile, Qt::UniqueConnection);
        connect(m_panel, &WidgetPluginSystemMultimedia::imageDidChange, this,
                &PluginSystemMultimedia::onImageDidChange, Qt::UniqueConnection);
        connect(m_panel, &WidgetPluginSystemMultimedia::multimediaDidChange, this,
                &PluginSystemMultimedia::setMultimedia, Qt::UniqueConnection);
        connect(m_panel, &WidgetPluginSystemMultimedia::titleDidChange, this,
                &PluginSystemMultimedia::onTitleDidChange, Qt::UniqueConnection);
        connect(m_panel, &WidgetPluginSystemMultimedia::viewAttributeChanged, this,
                &PluginSystemMultimedia::onViewAttributeEdited, Qt::UniqueConnection);
        if (m_multiActionMode)
            m_panel->setActionModeState();
    }
    return SystemAction::init(id, settings);
}

bool PluginSystemMultimedia::initWithPayload(const QJsonObject& payload)
{
    // A missing version counts as 0, but one that is present and not an integer becomes -1: it
    // matches neither form, and the record stays as it is while face and panel are still
    // refreshed.
    const int version = payload.contains(SystemActionPayload::kVersion)
        ? payload.value(SystemActionPayload::kVersion).toInt(-1)
        : 0;
    if (version == 0)
        media().setLegacyPayload(payload);
    else if (version == 1)
        media().setV1Payload(payload);
    initReflash();
    return true;
}

void PluginSystemMultimedia::initReflash()
{
    // Goes first: the panel may save during the call and so rewrite the record, and the view
    // attribute is then read from the new one.
    applyPayload();
    if (panelOps()) {
        m_panel->setViewAttribute(media().displayView);
        m_panel->adjustView(media().displayView);
    }
    if (m_mediaFace && face())
        m_mediaFace->adjustView(media().displayView);
}

void PluginSystemMultimedia::applyPayload()
{
    // The record as JSON only for the debug line: it is not made when the
    // line is not written.
    qCDebug(lcSystemActions).noquote() << "[PluginSystemMultimedia][ApplyPayload]" << compact(media().toJson());
    const QString title = media().firstTitle().isEmpty() ? kDefaultTitle : media().firstTitle();
    std::array<QString, kKeyCount> images;
    for (int i = 0; i < kKeyCount; ++i) {
        const QString entry = media().iconList.value(i);
        images[std::size_t(i)] = entry.isEmpty() ? kDefaultImages[std::size_t(i)] : entry;
    }
    // Set before the panel is filled, whose multimediaDidChange may set it again through
    // setMultimedia().
    m_currentIndex = media().multimediaIndex;
    QJsonObject parameters{
        {QStringLiteral("lblPluginTitle"), trAction("LAB_PLUGIN_TITLE")},
        {QStringLiteral("lblPluginSystemMultimedia"), trAction("LAB_PLUGIN_ACTION")},
        {QStringLiteral("txtEditPluginTitle"), title},
        {QStringLiteral("lblPluginImageText"), title},
        {QStringLiteral("cbMultimediaList"), qMax(0, media().multimediaIndex)},
    };
    for (int i = 0; i < kKeyCount; ++i)
        parameters.insert(QStringLiteral("Icon_lblPluginImagePath%1").arg(i), images[std::size_t(i)]);
    if (m_mediaFace && face()) {
        m_mediaFace->setPluginTitle(title);
        m_mediaFace->setPluginImage(kDefaultImages[0]);
    }
    m_faceTitle = title;
    // Last, since the panel's signals can arrive during this call and overwrite m_faceTitle,
    // m_faceImage and the record; the assignments above would undo them if they came later.
    if (panelOps())
        m_panel->setUIParameters(QJsonObject{{QStringLiteral("payload"), parameters}});
}

QString PluginSystemMultimedia::actionIconFilePath() const
{
    return record().actionTitle;
}

int PluginSystemMultimedia::onKeyDownEvent(const QJsonObject&)
{
    if (m_mediaFace && face())
        m_mediaFace->showPressed(m_faceTitle);
    return 0;
}

int PluginSystemMultimedia::onKeyUpEvent(const QJsonObject&)
{
    if (m_mediaFace && face()) {
        m_mediaFace->setPluginImage(m_faceImage);
        m_mediaFace->showKeyUp();
    }
    return 0;
}

void PluginSystemMultimedia::postMediaKey(int index)
{
    using namespace OrvMediaKeys;
    switch (index) {
    case 0: playMedia(); break;
    case 1: stopMedia(); break;
    case 2: previousMedia(); break;
    case 3: nextMedia(); break;
    case 4: volumeMute(); break;
    case 5: volumeUp(); break;
    case 6: volumeDown(); break;
    default: break;
    }
}

int PluginSystemMultimedia::onAppTriggeredEvent(const QJsonObject&)
{
    postMediaKey(m_currentIndex);
    return 0;
}

void PluginSystemMultimedia::saveProfile(const QJsonObject& object)
{
    // The object is read as a whole record in the versioned form, so title, index and icons are
    // all replaced; a title left out of it would be emptied, not kept.
    media().setV1Payload(object);
    reportSettings();
}

void PluginSystemMultimedia::setMultimedia(int index)
{
    // Both copies are set: m_currentIndex for the next trigger, the record for the next toJson().
    // Nothing is reported here; that is left to saveProfile().
    m_currentIndex = index;
    media().multimediaIndex = index;
}

void PluginSystemMultimedia::updateImageColor()
{
    delegate().updateFunctionKeyImageColor(m_id);
}

void PluginSystemMultimedia::onImageDidChange(const QString& path)
{
    // Kept even without a face, for the next key up. The icons in the record are not touched here;
    // they change with saveProfile().
    m_faceImage = path;
    if (m_mediaFace && face())
        m_mediaFace->setPluginImage(path);
    requestImageColorLater();
}

void PluginSystemMultimedia::onTitleDidChange(const QString& title)
{
    m_faceTitle = title;
    // The title goes to the first entry and to the action title, which actionIconFilePath()
    // returns; reporting is again left to saveProfile().
    media().setFirstTitle(title);
    media().actionTitle = title;
    if (m_mediaFace && face())
        m_mediaFace->setPluginTitle(title);
}
