<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>UninstallWindow</name>
    <message>
        <source>UninstallWindow</source>
        <translation>解除安裝 Orvane Corvalen</translation>
    </message>
    <message>
        <source>LAB_MSG_TYPE_COMPLETE_UNINSTALL</source>
        <translation>移除 Orvane Corvalen 及其所有設定與資料</translation>
    </message>
    <message>
        <source>LAB_UNINSTALL_TYPE_ONLY_AP_WITHOUT_SETTING</source>
        <translation>僅移除應用程式並保留設定</translation>
    </message>
    <message>
        <source>LAB_CLOSE</source>
        <translation>關閉</translation>
    </message>
    <message>
        <source>LAB_OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>LAB_CANCEL</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>LAB_UNINSTALL_DRIVER_FAILED</source>
        <translation>無法移除音訊驅動程式。未解除安裝任何項目。</translation>
    </message>
    <message>
        <source>LAB_UNINSTALL_NOTHING_REMOVED</source>
        <translation>此處找不到已安裝的 Orvane Corvalen。未移除任何項目。</translation>
    </message>
    <message>
        <source>LAB_UNINSTALL_NOT_ALL_REMOVED</source>
        <translation>部分項目無法移除，以下項目仍然存在：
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
        <translation>關閉</translation>
    </message>
    <message>
        <source>LAB_OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>LAB_CANCEL</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>LAB_CAM_SETTING_GA_DES</source>
        <translation>是否允許 Orvane Corvalen 收集匿名使用資料，以協助我們改善產品？</translation>
    </message>
    <message>
        <source>LAB_CAM_SETTING_PRIVACY</source>
        <translation>隱私權聲明</translation>
    </message>
</context>
</TS>
