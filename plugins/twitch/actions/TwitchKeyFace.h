#pragma once
// The key face every Twitch action shows: a 150 x 108 widget holding the
// SDK's standard face under the object name "base", to which its eight
// operations go unchanged. The face keeps no state of its own. Each action's
// face class (WidgetIcon<Action>) builds the form and hands its "base" over.
// Part of orvtwitch.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class KxBaseHotkeyWidget;
class KxDisplayViewAttribute;
class QPixmap;

class TwitchKeyFace : public QWidget
{
    Q_OBJECT
public:
    ~TwitchKeyFace() override;

    void setIconAsset(const QString& path);
    void setIconTitle(const QString& title);
    void keyDown();
    void keyUp();
    void setDownImage(const QPixmap& image);
    void showInvalid();
    void hideInvalid();
    void adjustView(const KxDisplayViewAttribute& attribute);

    KxBaseHotkeyWidget* base() const;

protected:
    explicit TwitchKeyFace(QWidget* parent = nullptr);
    void attach(KxBaseHotkeyWidget* base);

private:
    QPointer<KxBaseHotkeyWidget> m_base;
};
