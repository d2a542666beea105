/*
 * Keeps two container widgets per widget id, one for the key face and one for the property panel,
 * each with a placeholder that can cover its content. An id must be created before its containers
 * can be queried; other code then puts its own widgets inside them. Suspending lays the
 * placeholders over that content and resuming takes them off again, leaving the content in place.
 * On removal or cleanup the foreign widgets are detached before the containers are deleted, so
 * they outlive them.
 */
#include "plugins/widgetpackage/PluginViewPresenter.h"

#include "plugins/EmptyInfoCell.h"
#include "plugins/UnsupportedFace.h"
#include "plugins/widgetpackage/WidgetPackageLog.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QWidget>

namespace {

QString notInstalledText()
{
    // With no matching translation, translate() returns the key itself, so the key would be shown
    // as the text.
    return QCoreApplication::translate("PluginViewPresenter", "LAB_SETBLOCK_EMPTY_WIDGET_INSTALL_IFO");
}

// Gives every child widget of the container no parent, except `keep`.
void releaseChildren(QWidget* container, const QList<QWidget*>& keep)
{
    if (!container)
        return;
    // Only direct children are detached; deeper widgets move along with their parents. The
    // returned list is separate from the container's own child list, so re-parenting inside the
    // loop is fine.
    const QList<QWidget*> children = container->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children)
        if (!keep.contains(child))
            child->setParent(nullptr);
}

} // namespace

struct PluginViewPresenter::PluginViewPair
{
    // 1 after suspend, 0 after resume; it is only logged here, and no branch depends on it.
    int suspended = 0;
    // Panels re-parent the containers and may delete them: what is gone is
    // not deleted again.
    QPointer<QWidget> faceContainer;
    QPointer<QWidget> propertyContainer;
    IUnsupportedFace* overlay = nullptr;
    QPointer<QWidget> overlayWidget;
    IEmptyInfoCell* cell = nullptr;
    QPointer<QWidget> cellWidget;

    // An entry is null once its widget has been deleted elsewhere, so check before using it.
    QList<QWidget*> placeholders() const { return {overlayWidget.data(), cellWidget.data()}; }

    ~PluginViewPair()
    {
        // The actions' widgets leave first; the pair's own widgets go with it.
        releaseChildren(faceContainer, placeholders());
        releaseChildren(propertyContainer, placeholders());
        // The raw pointer cannot tell whether its object is gone, so the guarded widget pointer
        // decides. This must come before the containers are deleted, since they would take a
        // placeholder still parented to them along.
        if (overlayWidget)
            delete overlay;
        if (cellWidget)
            delete cell;
        delete faceContainer.data();
        delete propertyContainer.data();
    }
};

PluginViewPresenter::PluginViewPresenter(QObject* parent) : QObject(parent) {}

PluginViewPresenter::~PluginViewPresenter()
{
    cleanViewObjects();
    if (m_emptyPropertyWidget)
        delete m_emptyProperty;
    qCDebug(lcWidgetPackage) << Q_FUNC_INFO << "View Presenter did Destroyed.";
}

void PluginViewPresenter::createViewObject(const QString& id, int w, int h)
{
    // An existing pair wins and the new size is ignored; inserting would replace the pair and
    // destroy containers that may be on display.
    if (m_pairs.contains(id)) {
        qCCritical(lcWidgetPackage) << Q_FUNC_INFO << "Can not create plugin view because duplicated" << id;
        return;
    }
    auto pair = std::make_shared<PluginViewPair>();
    pair->faceContainer = new QWidget();
    pair->propertyContainer = new QWidget();
    pair->overlay = UnsupportedFace::make();
    pair->overlayWidget = pair->overlay->widget();
    pair->cell = EmptyInfoCell::make();
    pair->cellWidget = pair->cell->widget();
    // Must precede the resize below, which copies the placeholder's resulting size to the face
    // container.
    pair->overlay->changeIconSize(QSize(w, h));
    pair->faceContainer->resize(pair->overlayWidget->size());
    pair->faceContainer->setStyleSheet(QStringLiteral("background-color:#00000000"));
    pair->cell->setEmptyMsg(notInstalledText());
    m_pairs.insert(id, pair);
}

bool PluginViewPresenter::isViewObjectExisted(const QString& id)
{
    return m_pairs.contains(id);
}

QWidget* PluginViewPresenter::queryPluginView(const QString& id)
{
    const std::shared_ptr<PluginViewPair> pair = m_pairs.value(id);
    if (!pair) {
        qCCritical(lcWidgetPackage) << Q_FUNC_INFO << "Can not find matched plugin view with" << id;
        return nullptr;
    }
    qCDebug(lcWidgetPackage) << Q_FUNC_INFO << id << pair->suspended;
    return pair->faceContainer;
}

QWidget* PluginViewPresenter::queryPropView(const QString& id)
{
    if (const std::shared_ptr<PluginViewPair> pair = m_pairs.value(id)) {
        qCDebug(lcWidgetPackage) << Q_FUNC_INFO << id << pair->suspended;
        if (pair->propertyContainer)
            return pair->propertyContainer;
    } else {
        qCCritical(lcWidgetPackage) << Q_FUNC_INFO << "Can not find matched prop view with" << id;
    }
    // Reached for an unknown id and also when a panel has deleted the container. One fallback
    // widget serves every such id, so showing it in a second place takes it from the first; it is
    // made anew if it was deleted.
    if (!m_emptyPropertyWidget) {
        m_emptyProperty = EmptyInfoCell::make();
        m_emptyPropertyWidget = m_emptyProperty->widget();
    }
    m_emptyProperty->setEmptyMsg(notInstalledText());
    return m_emptyPropertyWidget;
}

void PluginViewPresenter::removeViewObject(const QString& id)
{
    const auto found = m_pairs.find(id);
    if (found == m_pairs.end()) {
        qCCritical(lcWidgetPackage) << Q_FUNC_INFO << "Can not remove matched plugin view with" << id;
        return;
    }
    const std::shared_ptr<PluginViewPair> pair = found.value();
    // The local reference keeps the pair alive until the function returns, while lookups already
    // miss the id.
    m_pairs.erase(found);
    if (pair->faceContainer)
        pair->faceContainer->hide();
    // The pair goes with the last reference, its containers emptied first.
}

void PluginViewPresenter::suspendViewObject(const QString& id)
{
    const std::shared_ptr<PluginViewPair> pair = m_pairs.value(id);
    if (!pair)
        return;
    pair->suspended = 1;
    if (pair->overlayWidget && pair->faceContainer) {
        // setParent() hides the widget, so show() has to follow; raise() puts it above the content
        // already there.
        pair->overlayWidget->setParent(pair->faceContainer);
        pair->overlayWidget->raise();
        pair->overlayWidget->show();
    }
    if (pair->cellWidget && pair->propertyContainer) {
        pair->cellWidget->setParent(pair->propertyContainer);
        pair->cellWidget->raise();
        pair->cellWidget->show();
    }
}

void PluginViewPresenter::resumeViewObject(const QString& id)
{
    const std::shared_ptr<PluginViewPair> pair = m_pairs.value(id);
    if (!pair)
        return;
    pair->suspended = 0;
    for (QWidget* placeholder : pair->placeholders()) {
        if (!placeholder)
            continue;
        placeholder->hide();
        // Detached, the placeholder no longer depends on the container's lifetime; the pair still
        // owns it and the next suspend parents it again.
        placeholder->setParent(nullptr);
    }
}

void PluginViewPresenter::raisePluginView(const QString& id)
{
    const std::shared_ptr<PluginViewPair> pair = m_pairs.value(id);
    if (pair && pair->faceContainer)
        pair->faceContainer->raise();
}

void PluginViewPresenter::cleanViewObjects()
{
    // The map is emptied first, so a lookup made during teardown finds nothing. The pairs are
    // destroyed when this local map goes out of scope.
    const QMap<QString, std::shared_ptr<PluginViewPair>> pairs = std::exchange(m_pairs, {});
    for (const std::shared_ptr<PluginViewPair>& pair : pairs) {
        releaseChildren(pair->faceContainer, {});
        releaseChildren(pair->propertyContainer, {});
    }
}
