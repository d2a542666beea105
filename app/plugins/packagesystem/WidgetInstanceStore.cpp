/*
 * Tracks widget instances, each identified by its context string, and answers questions about
 * their titles, images, fonts and state. Two maps keyed by context hold the widget uuid and the
 * payload, while the settings live in a KxWidgetEntity inside the owning package's record.
 * insertWidget fills all of these and removeWidget clears them, so both must be kept in step.
 * checkWidgetRuntime then compares an instance's settings with the preset, and the title and image
 * queries rely on the result. Most accessors look the entity up afresh; for an unknown context,
 * queries give a default and entity updates do nothing.
 */
#include "plugins/packagesystem/WidgetInstanceStore.h"

#include "base/LogSafe.h"

#include "plugins/packagesystem/PackageSystemLog.h"

#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonValue>

namespace {

// The same keys read both the preset and the entity's own settings, which is what lets
// checkWidgetRuntime compare the two state by state.
const QString kStates = QStringLiteral("states");
const QString kTitle = QStringLiteral("title");
const QString kImage = QStringLiteral("image");

} // namespace

WidgetInstanceStore::WidgetInstanceStore(PackageRecordList& records) : m_records(records) {}

// The uuid comes back through the out parameter; findWidget's own result is not needed here.
QString WidgetInstanceStore::packageOfWidget(const QString& widgetUuid) const
{
    QString packageUuid;
    m_records.findWidget(widgetUuid, &packageUuid);
    return packageUuid;
}

void WidgetInstanceStore::insertWidget(const QString& context, const QString& widgetUuid,
                                       const QJsonObject& settingsJson)
{
    static const char* const kSignature =
        "void PackageAggregateRepository::insertWidget(const QString &, const QString &, const QJsonObject &)";
    const QString packageUuid = packageOfWidget(widgetUuid);
    // A context names one instance only. A duplicate is turned away before anything changes, so
    // the first widget keeps its map entry, entity and payload.
    if (m_instances.contains(context)) {
        qCCritical(lcPackageSystem) << kSignature << "Package System want to insert duplicated widget into package.";
        qCDebug(lcPackageSystem) << ">>> duplicated context = " << context << widgetUuid;
        return;
    }
    m_instances.insert(context, widgetUuid);

    // The entity takes the whole settings JSON, while the payload map below takes only the object
    // under the inner "settings" key. For {"settings":{"a":1}} the payload is {"a":1}.
    KxWidgetEntity entity;
    entity.uuid = widgetUuid;
    entity.context = context;
    entity.settings = KxWidgetSettings::fromJson(settingsJson);
    PackageConfigInfo* record = m_records.first(packageUuid);
    if (record)
        record->widgetEntities.append(entity);
    else
        qCCritical(lcPackageSystem) << "[PackageAggregateRepository][insertWidget][package get nullptr]";

    const QString payloadKey = QStringLiteral("settings");
    // Without the key no payload is stored and queryWidgetPayload gives an empty object. A value
    // that is not an object is stored as an empty one, because toObject() falls back to that.
    if (settingsJson.contains(payloadKey))
        m_payloads.insert(context, settingsJson.value(payloadKey).toObject());

    qCDebug(lcPackageSystem).noquote() << kSignature << "Insert widget" << context << widgetUuid
                                       << LogSafe::keysOf(settingsJson);
    if (record)
        qCDebug(lcPackageSystem) << kSignature << "  widgetSettings.count()" << record->widgetEntities.size();
}

// Rebuilds packageStates from the preset, one entry per preset state in the same order, and flags
// the titles and images in which the instance's settings differ. Needs the entity to be in its
// record already, so it comes after insertWidget. A preset without a "states" array leaves the
// list empty.
void WidgetInstanceStore::checkWidgetRuntime(const QString& context, const QJsonObject& preset)
{
    const QJsonArray presetStates = preset.value(kStates).toArray();
    KxWidgetEntity* entity = m_records.findInstance(context);
    if (!entity) {
        qCDebug(lcPackageSystem) << "checkWidgetRuntime entity not found";
        return;
    }
    const QJsonArray currentStates = entity->settings.toJson().value(kStates).toArray();
    // A second call for the instance starts over, so the lists stay parallel.
    entity->packageStates.clear();
    // With preset titles A, B, C and current titles A, X, index 0 gets userTitle false and index 1
    // gets true. Index 2 has no current state, so the comparison is skipped and its flags keep
    // their initial values.
    for (qsizetype i = 0; i < presetStates.size(); ++i) {
        const QJsonObject element = presetStates.at(i).toObject();
        KxWidgetEntity::PackageState state;
        state.title = element.value(kTitle).toString();
        state.image = element.value(kImage).toString();
        if (i < currentStates.size()) {
            const QJsonObject current = currentStates.at(i).toObject();
            state.userTitle = current.value(kTitle).toString() != state.title;
            // Qt holds two empty paths unequal; the same text is the same image.
            const QString image = current.value(kImage).toString();
            // The text is compared first, and differing text counts as a user image only when
            // QFileInfo also finds the two paths unequal.
            state.userImage = image != state.image && QFileInfo(image) != QFileInfo(state.image);
        }
        entity->packageStates.append(state);
    }
}

void WidgetInstanceStore::removeWidget(const QString& context)
{
    // The package must be looked up before the context leaves m_instances, since queryWidgetUuid
    // reads that map.
    const QString packageUuid = packageOfWidget(queryWidgetUuid(context));
    m_instances.remove(context);
    m_payloads.remove(context);
    for (PackageConfigInfo& record : m_records.all()) {
        if (record.uuid != packageUuid)
            continue;
        for (qsizetype i = 0; i < record.widgetEntities.size(); ++i) {
            if (record.widgetEntities.at(i).context == context) {
                qCDebug(lcPackageSystem) << "void PackageAggregateRepository::removeWidget(const QString &)"
                                         << "Erase widget entity" << context;
                record.widgetEntities.removeAt(i);
                // Only the inner scan ends here, right after removeAt has shifted the later
                // entities; the outer loop still visits the other records.
                break;
            }
        }
    }
}

// Answers from the instance map alone, without looking at the package records.
bool WidgetInstanceStore::findSupportedWidget(const QString& context) const
{
    return m_instances.contains(context);
}

QString WidgetInstanceStore::queryWidgetUuid(const QString& context) const
{
    return m_instances.value(context);
}

// Contexts come in the order of the record's entities, which is the order insertWidget appended
// them. A package with no instances gives an empty list.
QStringList WidgetInstanceStore::queryExistedWidgetContextListByPackage(const QString& packageUuid) const
{
    QStringList contexts;
    for (const PackageConfigInfo& record : m_records.all())
        if (record.uuid == packageUuid)
            for (const KxWidgetEntity& entity : record.widgetEntities)
                contexts.append(entity.context);
    qCDebug(lcPackageSystem)
        << "QStringList PackageAggregateRepository::queryExistedWidgetContextListByPackage(const QString &) const"
        << contexts;
    return contexts;
}

QJsonObject WidgetInstanceStore::queryWidgetPayload(const QString& context) const
{
    return m_payloads.value(context);
}

// Replaces the whole payload, with no merging of old and new members. The entity's settings are
// not touched.
void WidgetInstanceStore::updateWidgetPayload(const QString& context, const QJsonObject& payload)
{
    m_payloads.insert(context, payload);
}

QJsonObject WidgetInstanceStore::queryWidgetBaseSettings(const QString& context) const
{
    const KxWidgetEntity* entity = m_records.findInstance(context);
    return entity ? entity->settings.toJson() : QJsonObject();
}

// Replaces the settings of a known instance as a whole. The payload and packageStates stay as they
// were, so the user flags still reflect the last checkWidgetRuntime call.
void WidgetInstanceStore::updateWidgetBaseSettings(const QString& context, const QJsonObject& settingsJson)
{
    if (!m_instances.contains(context))
        return;
    const QString widgetUuid = m_instances.value(context);
    const QString packageUuid = packageOfWidget(widgetUuid);
    for (PackageConfigInfo& record : m_records.all()) {
        if (record.uuid != packageUuid)
            continue;
        for (KxWidgetEntity& entity : record.widgetEntities) {
            if (entity.context == context) {
                entity.settings = KxWidgetSettings::fromJson(settingsJson);
                qCDebug(lcPackageSystem)
                    << "void PackageAggregateRepository::updateWidgetBaseSettings(const QString &, const QJsonObject &)"
                    << "Found" << widgetUuid << context << settingsJson;
                return;
            }
        }
    }
}

int WidgetInstanceStore::queryWidgetCurrentState(const QString& context) const
{
    if (const KxWidgetEntity* entity = m_records.findInstance(context))
        return entity->getCurrentState();
    qCCritical(lcPackageSystem) << "[PackageAggregateRepository][queryWidgetCurrentState][not found context]"
                                << context;
    // Zero is also what an instance in state 0 gives; findSupportedWidget tells whether the
    // context is known.
    return 0;
}

void WidgetInstanceStore::updateWidgetCurrentState(const QString& context, int state)
{
    if (KxWidgetEntity* entity = m_records.findInstance(context))
        entity->changeCurrentState(state);
}

// Bounds-checked access to the preset state at an index, null for an unknown context or an index
// outside the list. The pointer leads into the entity's own list, so use it at once:
// checkWidgetRuntime clears that list and removeWidget deletes the entity.
const KxWidgetEntity::PackageState* WidgetInstanceStore::packageState(const QString& context, int index) const
{
    const KxWidgetEntity* entity = m_records.findInstance(context);
    if (!entity || index < 0 || index >= entity->packageStates.size())
        return nullptr;
    return &entity->packageStates.at(index);
}

QString WidgetInstanceStore::queryWidgetTitle(const QString& context, int index) const
{
    const KxWidgetEntity::PackageState* state = packageState(context, index);
    if (!state)
        return QString();
    // A title flagged as the user's comes from the entity, any other from the preset, so a preset
    // "On" is shown until the flag is set. findInstance needs no null check here, because
    // packageState has just found the same context.
    return state->userTitle ? m_records.findInstance(context)->getStateTitle(index) : state->title;
}

// Differs from changeWidgetTitle only in the last argument given to changeStateTitle: false here,
// true there.
void WidgetInstanceStore::updateWidgetTitle(const QString& context, int index, const QString& title)
{
    if (KxWidgetEntity* entity = m_records.findInstance(context))
        entity->changeStateTitle(index, title, false);
}

void WidgetInstanceStore::changeWidgetTitle(const QString& context, int index, const QString& title)
{
    if (KxWidgetEntity* entity = m_records.findInstance(context))
        entity->changeStateTitle(index, title, true);
}

// False also covers an unknown context and an index with no preset state.
bool WidgetInstanceStore::queryIfWidgetUserTitle(const QString& context, int index) const
{
    const KxWidgetEntity::PackageState* state = packageState(context, index);
    return state && state->userTitle;
}

// Takes the titles straight from the entity, without the preset choice that queryWidgetTitle makes
// for each index.
QStringList WidgetInstanceStore::queryWidgetTitles(const QString& context) const
{
    const KxWidgetEntity* entity = m_records.findInstance(context);
    return entity ? entity->getStateTitles() : QStringList();
}

QString WidgetInstanceStore::queryWidgetIcon(const QString& context, int index, bool& isImageData) const
{
    const KxWidgetEntity* entity = m_records.findInstance(context);
    if (!entity) {
        // The out parameter is set on this path too, so the caller can read it even when no
        // instance was found.
        isImageData = false;
        return QString();
    }
    return entity->getStateImage(index, isImageData);
}

// Passes 0 as the last argument of changeStateImage where changeWidgetIcon passes 1; the two are
// otherwise alike.
void WidgetInstanceStore::updateWidgetIcon(const QString& context, int index, const QString& image)
{
    if (KxWidgetEntity* entity = m_records.findInstance(context))
        entity->changeStateImage(index, image, 0);
}

void WidgetInstanceStore::changeWidgetIcon(const QString& context, int index, const QString& image)
{
    if (KxWidgetEntity* entity = m_records.findInstance(context))
        entity->changeStateImage(index, image, 1);
}

bool WidgetInstanceStore::queryIfWidgetUserImage(const QString& context, int index) const
{
    const KxWidgetEntity::PackageState* state = packageState(context, index);
    return state && state->userImage;
}

QStringList WidgetInstanceStore::queryWidgetIcons(const QString& context) const
{
    const KxWidgetEntity* entity = m_records.findInstance(context);
    return entity ? entity->getStateImages() : QStringList();
}

QColor WidgetInstanceStore::queryWidgetFontColor(const QString& context) const
{
    const KxWidgetEntity* entity = m_records.findInstance(context);
    // White stands in only when there is no entity; a known instance's colour is returned just as
    // the entity gives it.
    return entity ? entity->getFontColor() : QColor(255, 255, 255);
}

void WidgetInstanceStore::updateWidgetFontColor(const QString& context, const QColor& color)
{
    if (KxWidgetEntity* entity = m_records.findInstance(context))
        entity->changeFontColor(color);
}

int WidgetInstanceStore::queryWidgetFontSize(const QString& context) const
{
    const KxWidgetEntity* entity = m_records.findInstance(context);
    // The fallback of 13 is for an unknown context only and is not written to any settings.
    return entity ? entity->getFontSize() : 13;
}

void WidgetInstanceStore::updateWidgetFontSize(const QString& context, int size)
{
    if (KxWidgetEntity* entity = m_records.findInstance(context))
        entity->changeFontSize(size);
}

KxDisplayViewAttribute WidgetInstanceStore::queryWidgetFontAttribute(const QString& context) const
{
    const KxWidgetEntity* entity = m_records.findInstance(context);
    // An unknown context gets a default-constructed attribute, so the caller has no null case to
    // handle.
    return entity ? entity->getFontAttribute() : KxDisplayViewAttribute();
}

void WidgetInstanceStore::updateWidgetFontAttribute(const QString& context, const KxDisplayViewAttribute& attribute)
{
    if (KxWidgetEntity* entity = m_records.findInstance(context))
        entity->changeFontAttribute(attribute);
}
