#pragma once
// The property panel of the send-hot-key action: the SDK's standard panel
// with the key recorder (a QKeySequenceEdit). A key press with only Shift
// held whose key is a shifted symbol of the US layout ("!" ... "~") is
// stored at once as "Shift+" and the key that types it ("Shift+1") and the
// press is consumed; anything else is recorded by the recorder and stored
// when it ends editing, only its first combination kept. An empty recording
// clears the recorder and stores nothing.

#include "frame/SystemPropertyPanel.h"

#include <memory>

class QKeySequenceEdit;
class QLineEdit;
class Ui_WidgetPluginInputHotkey;

class WidgetPluginInputHotkey : public SystemPropertyPanel
{
    Q_OBJECT
public:
    explicit WidgetPluginInputHotkey(QWidget* parent = nullptr);
    ~WidgetPluginInputHotkey() override;

    // Shows text in the recorder (an empty text leaves it as it is) and
    // gives the recorder the keyboard focus.
    void setKeySequenceHotkey(const QString& text);

    QString hotkeyText() const { return m_hotkey; }
    QKeySequenceEdit* recorder() const;
    QLineEdit* recorderLine() const { return m_line; }

    // The stored text of a Shift press of qtKey; empty for a key outside
    // the rewrite table.
    static QString shiftRewrite(int qtKey);

signals:
    void hotkeyDidChange(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onKeySequenceEditingFinished();

    std::unique_ptr<Ui_WidgetPluginInputHotkey> ui;
    QLineEdit* m_line = nullptr;
    QString m_hotkey;
};
