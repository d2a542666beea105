/*
 * Binds the shared toggle classes to recording: the action and its face are both built from
 * SlobsToggleSpec::record(), while this code adds only the forms and leaves the toggling to the
 * base classes.
 */
#include "SlobsRecordWidget.h"

#include "ui_SlobsRecordDisplayView.h"
#include "ui_SlobsRecordPropertyView.h"

SlobsRecordDisplayView::SlobsRecordDisplayView(QWidget* parent)
    : SlobsToggleDisplayView(SlobsToggleSpec::record(), parent)
    , ui(std::make_unique<Ui_SlobsRecordDisplayView>())
{
    ui->setupUi(this);
    finishForm(ui->base);
}

SlobsRecordDisplayView::~SlobsRecordDisplayView() = default;

SlobsRecordPropertyView::SlobsRecordPropertyView(QWidget* parent)
    : SlobsTogglePropertyView(parent)
    , ui(std::make_unique<Ui_SlobsRecordPropertyView>())
{
    // setupUi creates the three widgets, so finishForm can only follow it.
    ui->setupUi(this);
    finishForm(ui->base, ui->btnGoAuth, ui->txtWarningMessage);
}

SlobsRecordPropertyView::~SlobsRecordPropertyView() = default;

SlobsRecordWidget::SlobsRecordWidget(QObject* parent)
    : SlobsToggleWidget(SlobsToggleSpec::record(), new SlobsRecordDisplayView(), new SlobsRecordPropertyView(), parent)
{
}
