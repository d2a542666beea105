#pragma once
// A view presenter that keeps a pair of hidden, empty widgets (key face and
// property view) per instance id, for the empty parts set that tests of the
// plug-in system use; the program wires PluginViewPresenter. GUI thread only.

#include "plugins/api/IPluginViewPresenter.h"

#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <memory>

class PlainViewPresenter : public IPluginViewPresenter
{
public:
    PlainViewPresenter();
    ~PlainViewPresenter() override;

    void createViewObject(const QString& id, int w, int h) override;
    void suspendViewObject(const QString& id) override;
    void resumeViewObject(const QString& id) override;
    void raisePluginView(const QString& id) override;
    void removeViewObject(const QString& id) override;
    bool isViewObjectExisted(const QString& id) override;
    QWidget* queryPluginView(const QString& id) override;
    QWidget* queryPropView(const QString& id) override;
    void cleanViewObjects() override;

private:
    // A caller may re-parent a view into its panel: a view deleted with its
    // new parent is not deleted again.
    struct Pair
    {
        QPointer<QWidget> face;
        QPointer<QWidget> property;
        ~Pair();
    };
    QMap<QString, std::shared_ptr<Pair>> m_pairs;
    std::unique_ptr<QWidget> m_noProperty; // answered for an id without a pair
};
