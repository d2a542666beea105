/*
 * Ties the stream entry of the toggle table to its two forms and leaves the behaviour to the
 * toggle base classes; each constructor must run setupUi before finishForm, because the form's
 * widget pointers are set only there.
 */
#include "SlobsStreamWidget.h"

#include "ui_SlobsStreamDisplayView.h"
#include "ui_SlobsStreamPropertyView.h"

SlobsStreamDisplayView::SlobsStreamDisplayView(QWidget* parent)
    : SlobsToggleDisplayView(SlobsToggleSpec::stream(), parent)
    , ui(std::make_unique<Ui_SlobsStreamDisplayView>())
{
    ui->setupUi(this);
    finishForm(ui->base);
}

// Defined here because deleting the form through unique_ptr needs its complete type, which the
// header only forward-declares.
SlobsStreamDisplayView::~SlobsStreamDisplayView() = default;

SlobsStreamPropertyView::SlobsStreamPropertyView(QWidget* parent)
    : SlobsTogglePropertyView(parent)
    , ui(std::make_unique<Ui_SlobsStreamPropertyView>())
{
    ui->setupUi(this);
    finishForm(ui->base, ui->btnGoAuth, ui->txtWarningMessage);
}

SlobsStreamPropertyView::~SlobsStreamPropertyView() = default;

SlobsStreamWidget::SlobsStreamWidget(QObject* parent)
    : SlobsToggleWidget(SlobsToggleSpec::stream(), new SlobsStreamDisplayView(), new SlobsStreamPropertyView(), parent)
{
}
