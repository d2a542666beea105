#pragma once
// Key faces and property panels of the sound-board player and stop actions.
//
// The player's panel adds the file ("leFile", the browse button
// "btnSelectFile" and the invalid-file note "leFileStatus"), the play mode
// ("cbPlay"), the volume ("sbVolume") and the output device ("cbOutput",
// whose list is rebuilt on every mouse press before it opens).

#include "actions/frame/ActionPropertyPanel.h"
#include "actions/frame/KeyFaceWidget.h"

#include <QtCore/QVariant>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

class WidgetIconSoundBoardPlayer : public KeyFaceWidget
{
    Q_OBJECT
public:
    explicit WidgetIconSoundBoardPlayer(QWidget* parent = nullptr);

    // Hides the invalid mark when true, shows it when false.
    void setValid(bool valid);
};

class WidgetPropertySoundBoardPlayer : public ActionPropertyPanel
{
    Q_OBJECT
public:
    explicit WidgetPropertySoundBoardPlayer(QWidget* parent = nullptr);

    // Shows the invalid-file note when false.
    void setValid(bool valid);
    // Without soundFileDidChange.
    void setFilePath(const QString& path);
    void setVolume(int volume);
    void addPlayItem(const QString& text, const QVariant& data);
    void clearPlayItem();
    // The first entry whose data equals the value; none selected when none does.
    void setCurrentPlayItem(const QVariant& data);
    QVariant currentPlayData() const;
    void addOutputItem(const QString& text, const QVariant& data);
    void clearOutputItem();
    void setCurrentOutputItem(const QVariant& data);
    QVariant currentOutputData() const;

signals:
    void volumeDidChange(int volume);
    void soundFileDidChange(const QString& path);
    void reflashOutputList();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void browse();

    QLineEdit* m_file = nullptr;
    QPushButton* m_browse = nullptr;
    QLabel* m_fileStatus = nullptr;
    QComboBox* m_play = nullptr;
    QSlider* m_volume = nullptr;
    QComboBox* m_output = nullptr;
};

class WidgetIconSoundBoardStop : public KeyFaceWidget
{
    Q_OBJECT
public:
    explicit WidgetIconSoundBoardStop(QWidget* parent = nullptr);
};

class WidgetPropertySoundBoardStop : public ActionPropertyPanel
{
    Q_OBJECT
public:
    explicit WidgetPropertySoundBoardStop(QWidget* parent = nullptr);
};
