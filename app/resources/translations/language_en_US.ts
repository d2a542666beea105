<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>DialogPackageInstalledHint</name>
    <message>
        <source>LAB_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>LAB_POPUP_TITLE_INSTALL_WIDGET</source>
        <translation>Widget Installation</translation>
    </message>
    <message>
        <source>LAB_POPUP_TITLE_WIDGET_INSTALLED</source>
        <translation>Widget is installed</translation>
    </message>
</context>
<context>
    <name>OrvMessageDialog</name>
    <message>
        <source>LAB_CANCEL</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>LAB_OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>WidgetTrayIcon</name>
    <message>
        <source>LAB_QUIT_ORVANE_VANTOR</source>
        <translation>Quit Corvalen</translation>
    </message>
</context>
</TS>
