#pragma once
// Explains why a paste on a panel could not be carried out: the copied action
// was removed (page 0), other actions lie in the pasting range (page 1), or
// the paste would cross the panel's border (page 2, shown when no page was
// picked). OK closes it; it can be dragged by its header.

#include "ui/UiPopupFactory.h"

#include <QtWidgets/QDialog>

class Ui_DialogPastePluginError;

class DialogPastePluginError : public QDialog, public IPastePluginError
{
    Q_OBJECT

public:
    explicit DialogPastePluginError(QWidget* parent = nullptr);
    ~DialogPastePluginError() override;

    void showPluginRemovedPage() override;
    void showPluginOverlayPage();
    void showPluginOverEdgePage() override;

private:
    Ui_DialogPastePluginError* m_ui;
};
