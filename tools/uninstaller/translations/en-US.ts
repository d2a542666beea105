<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>UninstallWindow</name>
    <message>
        <source>UninstallWindow</source>
        <translation>Uninstall Orvane Corvalen</translation>
    </message>
    <message>
        <source>LAB_MSG_TYPE_COMPLETE_UNINSTALL</source>
        <translation>Remove Orvane Corvalen with all its settings and data</translation>
    </message>
    <message>
        <source>LAB_UNINSTALL_TYPE_ONLY_AP_WITHOUT_SETTING</source>
        <translation>Remove the application only and keep the settings</translation>
    </message>
    <message>
        <source>LAB_CLOSE</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>LAB_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>LAB_CANCEL</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>LAB_UNINSTALL_DRIVER_FAILED</source>
        <translation>The audio driver could not be removed. Nothing was uninstalled.</translation>
    </message>
    <message>
        <source>LAB_UNINSTALL_NOTHING_REMOVED</source>
        <translation>No installed Orvane Corvalen was found here. Nothing was removed.</translation>
    </message>
    <message>
        <source>LAB_UNINSTALL_NOT_ALL_REMOVED</source>
        <translation>Some items could not be removed and are still there:
%1</translation>
    </message>
</context>
<context>
    <name>GaWindow</name>
    <message>
        <source>MainWindow</source>
        <translation>Orvane Corvalen</translation>
    </message>
    <message>
        <source>LAB_CLOSE</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>LAB_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>LAB_CANCEL</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>LAB_CAM_SETTING_GA_DES</source>
        <translation>May Orvane Corvalen collect anonymous usage data to help us improve it?</translation>
    </message>
    <message>
        <source>LAB_CAM_SETTING_PRIVACY</source>
        <translation>Privacy statement</translation>
    </message>
</context>
</TS>
