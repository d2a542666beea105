/*
 * Keeps the rules of both row types in one shared string and adds them to a list's style sheet on
 * request. sheet() builds the string at its first call and returns the same object from then on;
 * styleList() appends it to whatever sheet the list already has. The rows pick up their looks
 * through Qt's cascade from the parent widget.
 */
#include "ui/shell/HotKeyCellStyle.h"

#include <QtWidgets/QWidget>

const QString& HotKeyCellStyles::sheet()
{
    // The selectors match the class names of the rows and the object names of their parts, so
    // renaming either one drops its rules without an error. The order within a button's rules
    // matters too: a pressed button is usually hovered as well, both rules weigh the same, and the
    // later one wins, so :pressed has to stay after :hover. Being a function-local static, the
    // string is initialised once, even with several threads calling.
    static const QString rules = QStringLiteral(
        "WidgetHotKeyNodeCell QToolTip,WidgetHotKeySubCell QToolTip"
        "{background:#232222;color:rgb(161,161,161);font-size:13px;border:1px solid black;}"
        // the category row
        "WidgetHotKeyNodeCell QLabel#bg{background:rgb(40,40,40);}"
        "WidgetHotKeyNodeCell QLabel#lblTitle{color:rgb(161,161,161);font-size:12px;background:transparent;}"
        "WidgetHotKeyNodeCell QCheckBox#ckbExpand::indicator{width:22px;height:22px;}"
        "WidgetHotKeyNodeCell QCheckBox#ckbExpand::indicator:checked"
        "{image:url(:/images/component_btn_search_collapse_n.png);}"
        "WidgetHotKeyNodeCell QCheckBox#ckbExpand::indicator:unchecked{image:url(:/images/component_btn_addnew_n.svg);}"
        "WidgetHotKeyNodeCell QLabel#bgDownloadLevel{background:black;border-radius:3px;}"
        "WidgetHotKeyNodeCell QLabel#imgDownloadLevel{background:rgb(255,153,0);border-radius:2px;}"
        "WidgetHotKeyNodeCell QPushButton#btnUpgradePlugin{border:none;background:transparent;"
        "image:url(:/images/component_btn_widget_package_update_n.svg);}"
        "WidgetHotKeyNodeCell QPushButton#btnUpgradePlugin:hover{border:none;background:transparent;"
        "image:url(:/images/component_btn_widget_package_update_h.svg);}"
        "WidgetHotKeyNodeCell QPushButton#btnUpgradePlugin:pressed{border:none;background:transparent;"
        "image:url(:/images/component_btn_widget_package_update_c.svg);}"
        "WidgetHotKeyNodeCell QPushButton#btnDeletePackage{border:none;background:transparent;"
        "image:url(:/images/component_btn_delete_n.svg);}"
        "WidgetHotKeyNodeCell QPushButton#btnDeletePackage:hover{border:none;background:transparent;"
        "image:url(:/images/component_btn_delete_m.svg);}"
        "WidgetHotKeyNodeCell QPushButton#btnDeletePackage:disabled{border:none;background:transparent;"
        "image:url(:/images/component_btn_delete_d.svg);}"
        "WidgetHotKeyNodeCell QPushButton#btnDeletePackage:pressed{border:none;background:transparent;"
        "image:url(:/images/component_btn_delete_c.svg);}"
        // the action row
        "WidgetHotKeySubCell QLabel#bg{background:#232323;}"
        "WidgetHotKeySubCell QLabel#imgIcon{border-radius:3px;}"
        "WidgetHotKeySubCell QLabel#lblSize{color:rgb(161,161,161);font-size:10px;background:transparent;}"
        "WidgetHotKeySubCell QLabel#lblTitle{color:rgb(161,161,161);font-size:12px;background:transparent;}"
        "WidgetHotKeySubCell QLabel#lblSubtitle{color:white;font-size:9px;background:transparent;}"
        "WidgetHotKeySubCell QPushButton#btnMultiLayout{border:none;background:transparent;"
        "image:url(:/images/component_btn_multi_layout_n.svg);}"
        "WidgetHotKeySubCell QPushButton#btnMultiLayout:hover{border:none;background:transparent;"
        "image:url(:/images/component_btn_multi_layout_h.svg);}"
        "WidgetHotKeySubCell QPushButton#btnMultiLayout:pressed{border:none;background:transparent;"
        "image:url(:/images/component_btn_multi_layout_c.svg);}");
    return rules;
}

// A null list is ignored. A second call on the same list would append all the rules again.
void HotKeyCellStyles::styleList(QWidget* list)
{
    // setStyleSheet() replaces the whole sheet, so the existing one is read and put in front. For
    // the same reason, setting another sheet on the list later removes the rows' rules; the list's
    // own sheet has to be set first.
    if (list)
        list->setStyleSheet(list->styleSheet() + QLatin1Char('\n') + sheet());
}
