#include "plugins/packagesystem/KxWidgetEntity.h"

#include "plugins/packagesystem/PackageSystemLog.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonValue>

namespace {

const QString kIconEditable = QStringLiteral("iconEditable");
const QString kTitleEditable = QStringLiteral("titleEditable");
const QString kTitleViewEditable = QStringLiteral("titleViewEditable");
const QString kCurrentState = QStringLiteral("currentState");
const QString kStates = QStringLiteral("states");
const QString kTitle = QStringLiteral("title");
const QString kImage = QStringLiteral("image");
const QString kLayout = QStringLiteral("layout");
const QString kWidth = QStringLiteral("width");
const QString kHeight = QStringLiteral("height");
const QString kFont = QStringLiteral("font");
const QString kSize = QStringLiteral("size");
const QString kColorR = QStringLiteral("colorR");
const QString kColorG = QStringLiteral("colorG");
const QString kColorB = QStringLiteral("colorB");
const QString kColorA = QStringLiteral("colorA");
const QString kFontAttribute = QStringLiteral("font attribute");

bool component(int value)
{
    return value >= 0 && value <= 255;
}

// A whole JSON number within int's range, else 0.
int number(const QJsonObject& object, const QString& key)
{
    return object.value(key).toInt(0);
}

} // namespace

QJsonObject KxWidgetSettings::toJson() const
{
    QJsonArray stateArray;
    for (const State& state : states)
        stateArray.append(QJsonObject{{kTitle, state.title}, {kImage, state.image}});
    QJsonObject json;
    json.insert(kIconEditable, iconEditable);
    json.insert(kTitleEditable, titleEditable);
    json.insert(kTitleViewEditable, titleViewEditable);
    json.insert(kCurrentState, currentState);
    json.insert(kStates, stateArray);
    json.insert(kLayout, QJsonObject{{kWidth, width}, {kHeight, height}});
    json.insert(
        kFont,
        QJsonObject{{kSize, fontSize}, {kColorR, colorR}, {kColorG, colorG}, {kColorB, colorB}, {kColorA, colorA}});
    json.insert(kFontAttribute, KxDisplayViewAttribute::toJson(fontAttribute));
    return json;
}

KxWidgetSettings KxWidgetSettings::fromJson(const QJsonObject& json)
{
    qCDebug(lcPackageSystem) << "static KxWidgetSettings KxWidgetSettings::fromJson(const QJsonObject &)" << json;
    KxWidgetSettings settings;
    settings.iconEditable = json.value(kIconEditable).toBool(false);
    settings.titleEditable = json.value(kTitleEditable).toBool(false);
    settings.titleViewEditable = json.value(kTitleViewEditable).toBool(false);
    settings.currentState = number(json, kCurrentState);
    const QJsonArray stateArray = json.value(kStates).toArray();
    for (const QJsonValue& element : stateArray) {
        const QJsonObject state = element.toObject();
        settings.states.append(State{state.value(kTitle).toString(), state.value(kImage).toString()});
    }
    const QJsonObject layout = json.value(kLayout).toObject();
    settings.width = number(layout, kWidth);
    settings.height = number(layout, kHeight);
    const QJsonObject font = json.value(kFont).toObject();
    settings.fontSize = number(font, kSize);
    settings.colorR = number(font, kColorR);
    settings.colorG = number(font, kColorG);
    settings.colorB = number(font, kColorB);
    settings.colorA = number(font, kColorA);
    settings.fontAttribute = KxDisplayViewAttribute::fromJson(json.value(kFontAttribute).toObject());
    return settings;
}

bool KxWidgetEntity::inBothLists(int index) const
{
    return index >= 0 && index < settings.states.size() && index < packageStates.size();
}

int KxWidgetEntity::changeStateTitle(int index, const QString& title, bool fromPackage)
{
    if (fromPackage) {
        if (index >= 0 && index < packageStates.size())
            packageStates[index].title = title;
    } else if (inBothLists(index)) {
        settings.states[index].title = title;
        packageStates[index].userTitle = true;
    }
    return 0;
}

int KxWidgetEntity::changeStateImage(int index, const QString& image, int kind)
{
    if (kind == 1) {
        if (index >= 0 && index < packageStates.size()) {
            packageStates[index].image = image;
            packageStates[index].imageKind = 1;
        }
    } else if (inBothLists(index)) {
        settings.states[index].image = image;
        packageStates[index].userImage = true;
    }
    return 0;
}

int KxWidgetEntity::changeStateContent(int index, const QString& title, const QString& image)
{
    if (index >= 0 && index < settings.states.size())
        settings.states[index] = KxWidgetSettings::State{title, image};
    return 0;
}

int KxWidgetEntity::changeCurrentState(int index)
{
    if (index < 0 || index >= settings.states.size())
        return -1;
    settings.currentState = index;
    return 0;
}

int KxWidgetEntity::changeFontColor(const QColor& color)
{
    if (!color.isValid())
        return -1;
    settings.colorA = color.alpha();
    settings.colorR = color.red();
    settings.colorG = color.green();
    settings.colorB = color.blue();
    return 0;
}

int KxWidgetEntity::changeFontSize(int size)
{
    settings.fontSize = size;
    return 0;
}

int KxWidgetEntity::changeFontAttribute(const KxDisplayViewAttribute& attribute)
{
    settings.fontAttribute = attribute;
    return 0;
}

QString KxWidgetEntity::getStateTitle(int index) const
{
    if (!inBothLists(index))
        return QString();
    return packageStates.at(index).userTitle ? settings.states.at(index).title : packageStates.at(index).title;
}

QString KxWidgetEntity::getStateImage(int index, bool& isImageData) const
{
    if (!inBothLists(index))
        return QString();
    const PackageState& state = packageStates.at(index);
    if (state.userImage)
        return settings.states.at(index).image;
    isImageData = state.imageKind == 1;
    return state.image;
}

QStringList KxWidgetEntity::getStateTitles() const
{
    QStringList titles;
    for (const KxWidgetSettings::State& state : settings.states)
        titles.append(state.title);
    return titles;
}

QStringList KxWidgetEntity::getStateImages() const
{
    QStringList images;
    for (const KxWidgetSettings::State& state : settings.states)
        images.append(state.image);
    return images;
}

QColor KxWidgetEntity::getFontColor() const
{
    if (!component(settings.colorR) || !component(settings.colorG) || !component(settings.colorB))
        return QColor();
    return QColor(settings.colorR, settings.colorG, settings.colorB);
}

int KxWidgetEntity::getFontSize() const
{
    return settings.fontSize;
}

int KxWidgetEntity::getCurrentState() const
{
    return settings.currentState;
}

KxDisplayViewAttribute KxWidgetEntity::getFontAttribute() const
{
    return settings.fontAttribute;
}
