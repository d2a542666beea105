#pragma once
// Keeps, per instance id of an action that runs package code (or stands in
// for a missing package), the two parent widgets the panel editor shows: a
// key-face container sized to the widget's cells and a property container,
// with a placeholder pair (the unsupported face over the face container, the
// empty-info cell over the property container) shown while the instance is
// suspended. The actions' own widgets placed into the containers stay theirs:
// a pair that is removed or cleaned gives them no parent before it goes.
// GUI thread only.

#include "plugins/api/IPluginViewPresenter.h"

#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <memory>

class IEmptyInfoCell;
class IUnsupportedFace;
class QWidget;

class PluginViewPresenter : public QObject, public IPluginViewPresenter
{
    Q_OBJECT
public:
    explicit PluginViewPresenter(QObject* parent = nullptr);
    ~PluginViewPresenter() override;

    void createViewObject(const QString& id, int w, int h) override;
    bool isViewObjectExisted(const QString& id) override;
    QWidget* queryPluginView(const QString& id) override;
    QWidget* queryPropView(const QString& id) override;
    void removeViewObject(const QString& id) override;
    void suspendViewObject(const QString& id) override;
    void resumeViewObject(const QString& id) override;
    void raisePluginView(const QString& id) override;
    void cleanViewObjects() override;

private:
    struct PluginViewPair;
    QMap<QString, std::shared_ptr<PluginViewPair>> m_pairs;
    // Answered for an id without a pair; a panel that took it may delete it.
    QPointer<QWidget> m_emptyPropertyWidget;
    IEmptyInfoCell* m_emptyProperty = nullptr;
};
