#pragma once
// The key face of the snapshot key: one picture and title, the
// not-available mark while the webcam engine cannot take a snapshot, and
// the press, which asks the engine for a snapshot at once. No camera of its
// own. The engine dialogue is OptivoCameraKeyFace's.

#include "engine/OptivoCameraKeyFace.h"

#include <memory>

class KxDisplayViewAttribute;
class QMovie;
class QPixmap;
class Ui_WidgetIconPluginOptivoSnapshot;

namespace OrvPluginOptivo {

class WidgetIconPluginOptivoSnapshot : public OptivoCameraKeyFace
{
    Q_OBJECT
public:
    enum : int { kTakeSnapshot = 49 };

    explicit WidgetIconPluginOptivoSnapshot(QWidget* parent = nullptr);
    ~WidgetIconPluginOptivoSnapshot() override;

    void showWidgetIconUi(QJsonObject& payload);
    void exeAction();
    void setDownImage(const QPixmap& image);
    void adjustView(const KxDisplayViewAttribute& attribute);

    Ui_WidgetIconPluginOptivoSnapshot* form() const { return ui.get(); }
    QMovie* movie() const { return m_movie; }

public slots:
    void setTitle(QString title);
    void setImage(QString imagePath);
    void setImageClick(QString backgroundColor);

private slots:
    void delayExeAction() {}

protected:
    bool usesDevices() const override { return false; }
    void showLook() override;
    void setUnavailableMark(bool unavailable) override;
    void handleOwnReply(int local, const QJsonObject& reply, bool ok) override;
    void stopAnimations() override;

private:
    std::unique_ptr<Ui_WidgetIconPluginOptivoSnapshot> ui;
    QString m_title;
    QString m_imagePath;
    QMovie* m_movie = nullptr; // owned
};

} // namespace OrvPluginOptivo
