#pragma once
// Keeps a key-face view and a property view per instance id for the actions
// that packages drive and for unsupported placeholders. PluginViewPresenter
// (widgetpackage/) implements it for the program; the empty parts set wires
// PlainViewPresenter, and tests a recording fake. GUI thread only.

#include <QtCore/QString>

class QWidget;

class IPluginViewPresenter
{
public:
    virtual ~IPluginViewPresenter() = default;

    // Refuses an id it has already.
    virtual void createViewObject(const QString& id, int w, int h) = 0;
    // Shows the placeholders over the pair.
    virtual void suspendViewObject(const QString& id) = 0;
    // Takes the placeholders away again.
    virtual void resumeViewObject(const QString& id) = 0;
    // Raises the key-face container among its siblings.
    virtual void raisePluginView(const QString& id) = 0;
    virtual void removeViewObject(const QString& id) = 0;
    virtual bool isViewObjectExisted(const QString& id) = 0;
    // Owned by the presenter; null when the id has none.
    virtual QWidget* queryPluginView(const QString& id) = 0;
    // Owned by the presenter; a placeholder when the id has none.
    virtual QWidget* queryPropView(const QString& id) = 0;
    virtual void cleanViewObjects() = 0;
};
