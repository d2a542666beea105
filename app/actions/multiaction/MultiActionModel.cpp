#include "actions/multiaction/MultiActionModel.h"

#include <QtCore/QJsonArray>

namespace {
const QString kVersionKey = QStringLiteral("version");
const QString kTitleList = QStringLiteral("titlelist");
const QString kIconList = QStringLiteral("iconlist");
const QString kActionList = QStringLiteral("actionlist");
} // namespace

QJsonObject MultiActionStep::info() const
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("category"), category},
                       {QStringLiteral("title"), title},
                       {QStringLiteral("titlePreset"), titlePreset},
                       {QStringLiteral("delay"), delay},
                       {QStringLiteral("unit"), int(unit)}};
}

MultiActionStep MultiActionStep::fromJson(const QJsonObject& object)
{
    MultiActionStep s;
    s.category = object.value(QStringLiteral("category")).toString();
    s.id = object.value(QStringLiteral("id")).toString();
    s.title = object.value(QStringLiteral("title")).toString();
    s.titlePreset = object.value(QStringLiteral("titlePreset")).toString();
    s.delay = object.value(QStringLiteral("delay")).toInt(0);
    s.unit = object.value(QStringLiteral("unit")).toInt(0) == 1 ? IMultiActionDelegate::TimeUnit::Millisecond
                                                                : IMultiActionDelegate::TimeUnit::Second;
    s.payload = object.value(QStringLiteral("payload")).toObject();
    return s;
}

void MultiActionModel::setDefaultFaces()
{
    titleList = QStringList{QStringLiteral("Stop Action"), QStringLiteral("Multi Action"), QStringLiteral("Multi Action")};
    iconList = QStringList{kIconOn, kIconOff, kIconOn};
}

void MultiActionModel::readFaces(const QJsonObject& source)
{
    const QJsonArray titles = source.value(kTitleList).toArray();
    for (int i = 0; i < kFaceStates && i < titles.size() && i < titleList.size(); ++i)
        titleList[i] = titles.at(i).toString();
    const QJsonArray icons = source.value(kIconList).toArray();
    for (int i = 0; i < kFaceStates && i < icons.size() && i < iconList.size(); ++i)
        iconList[i] = icons.at(i).toString();
}

int MultiActionModel::read(const QJsonObject& payload)
{
    clearSteps();
    for (const QJsonValue& element : payload.value(kActionList).toArray()) {
        const MultiActionStep s = MultiActionStep::fromJson(element.toObject());
        insert(stepCount(), s);
    }
    setDefaultFaces();
    readFaces(payload);
    if (payload.contains(KxDisplayViewAttribute::pluginPayloadKey))
        displayView = KxDisplayViewAttribute::fromJson(payload.value(KxDisplayViewAttribute::pluginPayloadKey).toObject());
    return payload.value(kVersionKey).toInt(0);
}

QJsonObject MultiActionModel::write() const
{
    QJsonArray steps;
    for (const QString& id : m_order)
        if (const MultiActionStep* s = step(id))
            steps.append(s->info());
    return QJsonObject{{kVersionKey, version},
                       {kTitleList, QJsonArray::fromStringList(titleList)},
                       {kIconList, QJsonArray::fromStringList(iconList)},
                       {kActionList, steps},
                       {KxDisplayViewAttribute::pluginPayloadKey, KxDisplayViewAttribute::toJson(displayView)}};
}

MultiActionStep* MultiActionModel::step(const QString& id) const
{
    const auto it = m_steps.find(id);
    return it == m_steps.end() ? nullptr : it->second.get();
}

const MultiActionStep* MultiActionModel::stepAt(int index) const
{
    return index >= 0 && index < m_order.size() ? step(m_order.at(index)) : nullptr;
}

bool MultiActionModel::insert(int index, const MultiActionStep& s)
{
    if (m_steps.count(s.id))
        return false;
    m_order.insert(qBound(0, index, int(m_order.size())), s.id);
    m_steps.emplace(s.id, std::make_unique<MultiActionStep>(s));
    return true;
}

bool MultiActionModel::remove(const QString& id)
{
    if (!m_steps.count(id))
        return false;
    m_order.removeOne(id);
    m_steps.erase(id);
    return true;
}

int MultiActionModel::move(const QString& id, int index)
{
    const int from = int(m_order.indexOf(id));
    if (from < 0)
        return -1;
    const int to = qBound(0, index, int(m_order.size()) - 1);
    if (to != from)
        m_order.move(from, to);
    return from;
}

bool MultiActionModel::renumber(int index, const QString& newId)
{
    const MultiActionStep* old = stepAt(index);
    if (!old || m_steps.count(newId))
        return false;
    MultiActionStep s = *old;
    s.id = newId;
    s.payload = QJsonObject();
    m_steps.erase(m_order.at(index));
    m_order[index] = newId;
    m_steps.emplace(newId, std::make_unique<MultiActionStep>(s));
    return true;
}

void MultiActionModel::clearSteps()
{
    m_order.clear();
    m_steps.clear();
}
