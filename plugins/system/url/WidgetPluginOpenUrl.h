#pragma once
// The property panel of the open-website action: the SDK's standard panel
// with the address field. Typing reports every change (urlChanged); filling
// the field from the payload reports nothing.

#include "frame/SystemPropertyPanel.h"

#include <memory>

class Ui_WidgetPluginOpenUrl;

class WidgetPluginOpenUrl : public SystemPropertyPanel
{
    Q_OBJECT
public:
    explicit WidgetPluginOpenUrl(QWidget* parent = nullptr);
    ~WidgetPluginOpenUrl() override;

    void setPluginUrl(const QString& url);
    QString url() const { return m_url; }

signals:
    void urlChanged(const QString& url);

private:
    void onUrlEdited(const QString& text);

    std::unique_ptr<Ui_WidgetPluginOpenUrl> ui;
    QString m_url;
};
