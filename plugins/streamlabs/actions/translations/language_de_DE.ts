<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
    <context>
        <name>SlobsRecordPropertyView</name>
        <message>
            <source>LAB_MIC_GOSETTING</source>
            <translation>Zu den Einstellungen</translation>
        </message>
        <message>
            <source>LAB_PLUGIN_LAUNCH_STLOBS</source>
            <translation>Streamlabs Desktop starten</translation>
        </message>
    </context>
    <context>
        <name>SlobsScenePropertyView</name>
        <message>
            <source>LAB_INVALID_SELECTION</source>
            <translation>Ung. Ausw., bitte ern. vers.</translation>
        </message>
        <message>
            <source>LAB_MIC_GOSETTING</source>
            <translation>Zu den Einstellungen</translation>
        </message>
        <message>
            <source>LAB_PLUGIN_LAUNCH_STLOBS</source>
            <translation>Streamlabs Desktop starten</translation>
        </message>
        <message>
            <source>LAB_PLUGIN_SCENE</source>
            <translation>Szene</translation>
        </message>
        <message>
            <source>LAB_TIP_RELOAD_DEVICES</source>
            <translation>Geräte neu laden</translation>
        </message>
    </context>
    <context>
        <name>SlobsStreamPropertyView</name>
        <message>
            <source>LAB_MIC_GOSETTING</source>
            <translation>Zu den Einstellungen</translation>
        </message>
        <message>
            <source>LAB_PLUGIN_LAUNCH_STLOBS</source>
            <translation>Streamlabs Desktop starten</translation>
        </message>
    </context>
</TS>
