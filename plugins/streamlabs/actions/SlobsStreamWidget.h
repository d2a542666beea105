#pragma once
// The stream action ("com.orvane.slobs.webapp.stream"): a press toggles
// streaming in Streamlabs Desktop; the face follows the status the
// Streamlabs service pushes (see SlobsToggleAction.h).

#include "SlobsToggleAction.h"

#include <memory>

class Ui_SlobsStreamDisplayView;
class Ui_SlobsStreamPropertyView;

class SlobsStreamDisplayView : public SlobsToggleDisplayView
{
    Q_OBJECT
public:
    explicit SlobsStreamDisplayView(QWidget* parent = nullptr);
    ~SlobsStreamDisplayView() override;

private:
    std::unique_ptr<Ui_SlobsStreamDisplayView> ui;
};

class SlobsStreamPropertyView : public SlobsTogglePropertyView
{
    Q_OBJECT
public:
    explicit SlobsStreamPropertyView(QWidget* parent = nullptr);
    ~SlobsStreamPropertyView() override;

private:
    std::unique_ptr<Ui_SlobsStreamPropertyView> ui;
};

class SlobsStreamWidget : public SlobsToggleWidget
{
    Q_OBJECT
public:
    explicit SlobsStreamWidget(QObject* parent = nullptr);
};
