#pragma once
// The property panel of the web-view action: the title (through the standard
// panel), the page URL, the page size in pixels and the page's own CSS text,
// with buttons that refresh the page, restore the default size or CSS and
// open the interactive browser window. It keeps no settings: every user
// change leaves as a signal, and the action writes its values back with the
// setters, which never raise a signal.
//
// The two size fields are linked by the aspect ratio of the display size
// (the face size of the action's layout): typing one sets the other. When a
// size field loses the focus, or gets Escape, Return or Enter, an empty
// field, 0 or a value above 2000 is put right.

#include <QtCore/QSize>
#include <QtWidgets/QWidget>

#include <memory>

class BasePropertyWidget;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace Ui {
class PropertyViewPluginSystemWebView;
}

class PropertyViewPluginSystemWebView : public QWidget
{
    Q_OBJECT
public:
    explicit PropertyViewPluginSystemWebView(QWidget* parent = nullptr);
    ~PropertyViewPluginSystemWebView() override;

    // The standard panel's title list becomes [title].
    void setTitle(const QString& title);
    void setUrl(const QString& url);
    // setWidthValue, then setHeightValue.
    void setSize(const QSize& size);
    // A negative value is ignored; otherwise the field shows it.
    void setWidthValue(int value);
    void setHeightValue(int value);
    void setCss(const QString& css);
    void setDisplaySize(const QSize& size);
    QSize displaySize() const;
    // The interact hint shows and the Interact button is disabled.
    void showWarning();
    void hideWarning();
    // The two fields as numbers; a field without a number counts as 0.
    QSize getEditingSize() const;

    // Never consumes an event.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void titleChanged(const QString& title);
    void urlChanged(const QString& url);
    void sizeChanged(const QSize& size);
    void cssChanged(const QString& css);
    void refreshPage();
    void restoreSize();
    void restoreCss();
    void showWebViewClicked();

private:
    void onWidthEdited(const QString& text);
    void onHeightEdited(const QString& text);
    void fixWidth();
    void fixHeight();
    // The other field from the display size's ratio, cut toward zero, at least 1.
    int heightFor(double width) const;
    int widthFor(double height) const;
    void setFieldQuietly(QLineEdit* field, int value);

    std::unique_ptr<Ui::PropertyViewPluginSystemWebView> ui;
    QSize m_displaySize = QSize(-1, -1);
};
