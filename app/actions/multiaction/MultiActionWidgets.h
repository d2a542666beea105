#pragma once
// The multi-action's key face and property panel. The face is a widget of its
// own with the layout of the SDK key face (icon, title, pressed overlay,
// disabled mask); the panel is the usual property panel with the button that
// opens the multi-action editor and a warning line about steps that cannot
// run. Both only show what the action gives them and report edits.

#include "actions/frame/ActionPropertyPanel.h"

#include <QtWidgets/QWidget>

class QLabel;
class QMovie;
class QPushButton;

class WidgetIconMultiAction : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetIconMultiAction(QWidget* parent = nullptr);
    ~WidgetIconMultiAction() override;

    // A name whose suffix is exactly "gif" plays as a movie sized to the
    // face's 150 x 108 by its aspect ratio; any other picture is fitted.
    void setIconAsset(const QString& path);
    void setIconTitle(const QString& title);
    void keyDown();
    void keyUp();
    void setDownImage(const QPixmap& image);
    void adjustView(const KxDisplayViewAttribute& attribute);

    QMovie* movie() const { return m_movie; }

private:
    QMovie* m_movie = nullptr; // child
    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_fgImage = nullptr;
    QLabel* m_maskImage = nullptr;
};

class WidgetPropertyMultiAction : public ActionPropertyPanel
{
    Q_OBJECT
public:
    explicit WidgetPropertyMultiAction(QWidget* parent = nullptr);

    // Then the two state buttons "Run" and "On", "On" current.
    void setPluginIconList(const QStringList& icons);
    void showHint();
    void hideHint();

signals:
    void onEditMultiAction();
    void onTitleChanged(int state, const QString& title);
    void onAssetChanged(int state, const QString& path);

private:
    QPushButton* m_edit = nullptr;
    QLabel* m_warning = nullptr;
};
