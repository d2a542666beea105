#pragma once
// The record action ("com.orvane.slobs.webapp.record"): a press toggles
// recording in Streamlabs Desktop; the face follows the status the
// Streamlabs service pushes (see SlobsToggleAction.h).

#include "SlobsToggleAction.h"

#include <memory>

class Ui_SlobsRecordDisplayView;
class Ui_SlobsRecordPropertyView;

class SlobsRecordDisplayView : public SlobsToggleDisplayView
{
    Q_OBJECT
public:
    explicit SlobsRecordDisplayView(QWidget* parent = nullptr);
    ~SlobsRecordDisplayView() override;

private:
    std::unique_ptr<Ui_SlobsRecordDisplayView> ui;
};

class SlobsRecordPropertyView : public SlobsTogglePropertyView
{
    Q_OBJECT
public:
    explicit SlobsRecordPropertyView(QWidget* parent = nullptr);
    ~SlobsRecordPropertyView() override;

private:
    std::unique_ptr<Ui_SlobsRecordPropertyView> ui;
};

class SlobsRecordWidget : public SlobsToggleWidget
{
    Q_OBJECT
public:
    explicit SlobsRecordWidget(QObject* parent = nullptr);
};
