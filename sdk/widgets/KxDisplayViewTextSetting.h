#pragma once
// The small frameless editor of a key title's style: font family and size,
// bold, underline, italic, alignment and colour. It edits its own copy of the
// attribute and reports every single user change at once with the whole
// attribute; there is no OK or Cancel. Property panels show it as the
// content of a KxDisplayViewMenu above their text-edit button.

#include "widgets/KxDisplayViewAttribute.h"

#include <QtWidgets/QDialog>
#include <memory>

class QColor;
class Ui_KxDisplayViewTextSetting;

class KxDisplayViewTextSetting : public QDialog
{
    Q_OBJECT
public:
    explicit KxDisplayViewTextSetting(QWidget* parent = nullptr);
    ~KxDisplayViewTextSetting() override;

    // Takes a copy and brings every control in line with it; emits nothing.
    void setViewAttribute(const KxDisplayViewAttribute& attribute);
    KxDisplayViewAttribute getViewAttribute() const;

    // "<Color> : #RRGGBB", the digits in upper case.
    static QString getColorTooltip(const QColor& color);

public slots:
    // Escape: asks the host to close the editor; the editor itself stays.
    void reject() override;

signals:
    void viewAttributeChanged(const KxDisplayViewAttribute& attribute);
    void aboutToClose();
    // The colour dialog has closed: the host shows its pop-up again.
    void aboutToShow();

private:
    void connectStyleButtons();
    void disconnectStyleButtons();
    void connectAlignment();
    void connectCombos();
    void fillFamilies();
    void fillSizes();
    void showColor();
    void pickColor();
    void commit();

    std::unique_ptr<Ui_KxDisplayViewTextSetting> ui;
    KxDisplayViewAttribute m_attribute;
    QMetaObject::Connection m_familyConnection;
    QMetaObject::Connection m_sizeConnection;
    QMetaObject::Connection m_alignConnection;
    QList<QMetaObject::Connection> m_styleConnections;
};
