#include "plugins/PlainViewPresenter.h"

#include "plugins/PluginsLog.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

PlainViewPresenter::Pair::~Pair()
{
    delete face.data();
    delete property.data();
}

PlainViewPresenter::PlainViewPresenter() = default;

PlainViewPresenter::~PlainViewPresenter() = default;

void PlainViewPresenter::createViewObject(const QString& id, int w, int h)
{
    if (m_pairs.contains(id)) {
        qCCritical(lcPlugins) << "Can not create plugin view because duplicated" << id;
        return;
    }
    auto pair = std::make_shared<Pair>();
    pair->face = new QWidget();
    pair->face->setObjectName(QStringLiteral("PlainPluginView"));
    pair->face->setProperty("cellWidth", w);
    pair->face->setProperty("cellHeight", h);
    pair->property = new QWidget();
    pair->property->setObjectName(QStringLiteral("PlainPropertyView"));
    m_pairs.insert(id, pair);
}

void PlainViewPresenter::suspendViewObject(const QString& id)
{
    if (const std::shared_ptr<Pair> pair = m_pairs.value(id)) {
        if (pair->face)
            pair->face->hide();
        if (pair->property)
            pair->property->hide();
    }
}

void PlainViewPresenter::resumeViewObject(const QString& id)
{
    if (const std::shared_ptr<Pair> pair = m_pairs.value(id)) {
        if (pair->face)
            pair->face->show();
        if (pair->property)
            pair->property->show();
    }
}

void PlainViewPresenter::raisePluginView(const QString& id)
{
    if (const std::shared_ptr<Pair> pair = m_pairs.value(id); pair && pair->face)
        pair->face->raise();
}

void PlainViewPresenter::removeViewObject(const QString& id)
{
    m_pairs.remove(id);
}

bool PlainViewPresenter::isViewObjectExisted(const QString& id)
{
    return m_pairs.contains(id);
}

QWidget* PlainViewPresenter::queryPluginView(const QString& id)
{
    if (const std::shared_ptr<Pair> pair = m_pairs.value(id))
        return pair->face;
    qCCritical(lcPlugins) << "[PlainViewPresenter] no view for" << id;
    return nullptr;
}

QWidget* PlainViewPresenter::queryPropView(const QString& id)
{
    if (const std::shared_ptr<Pair> pair = m_pairs.value(id))
        return pair->property;
    if (!m_noProperty)
        m_noProperty = std::make_unique<QLabel>();
    return m_noProperty.get();
}

void PlainViewPresenter::cleanViewObjects()
{
    m_pairs.clear();
}
