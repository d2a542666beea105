#pragma once
// The property panel of the media-keys action: the image-bar shape with one
// image label per media key (only the chosen key's visible), the title field
// and the list of the seven keys. The panel keeps its own copy of the title,
// the seven image paths and the key index; every user edit (title, key,
// image) saves: callbackToSaveProfile carries {"titlelist": [title],
// "iconlist": [seven paths], "MultimediaIndex": index}.

#include "frame/SystemImageBarPanel.h"

#include <QtCore/QJsonObject>

#include <array>
#include <memory>

class QComboBox;
class Ui_WidgetPluginSystemMultimedia;

class WidgetPluginSystemMultimedia : public SystemImageBarPanel
{
    Q_OBJECT
public:
    static constexpr int kKeyCount = 7;

    explicit WidgetPluginSystemMultimedia(QWidget* parent = nullptr);
    ~WidgetPluginSystemMultimedia() override;

    // showWidgetUi.
    void setUIParameters(const QJsonObject& object);
    // Fills texts, image paths and the key index from object["payload"],
    // then shows the key.
    void showWidgetUi(const QJsonObject& object);
    // Shows key i (its label alone, its picture) and selects it in the list;
    // imageDidChange carries its image path ("" for a key outside 0-6,
    // which shows nothing).
    void setDefualImage(int index);

    QLabel* imageLabel(int index) const;
    QComboBox* keyList() const;
    int keyIndex() const { return m_keyIndex; }
    QString imagePath(int index) const { return m_imagePaths.at(std::size_t(index)); }
    QJsonObject saveObject() const;

signals:
    void multimediaDidChange(int index);
    void callbackToSaveProfile(const QJsonObject& object);

protected:
    void imageBuilt(const QString& path) override;

private:
    void onKeyChosen(int index);
    void saveProfile();

    std::unique_ptr<Ui_WidgetPluginSystemMultimedia> ui;
    QString m_title;
    std::array<QString, kKeyCount> m_imagePaths;
    int m_keyIndex = 0;
};
