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
    <context>
        <name>SlobsAudioPropertyView</name>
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
            <source>LAB_PLUGIN_SOURCE</source>
            <translation>Quelle</translation>
        </message>
        <message>
            <source>LAB_TIP_SLOBS_COLLECTION_SWITCH</source>
            <translation>Dieser Hotkey wird mit den aktuellen Einstellungen der Scene Collection in Streamlabs Desktop synchronisiert. Wenn Sie zu einer anderen Szene Sammlung wechseln, wird gleichzeitig auch die Hotkey-Einstellung geändert.</translation>
        </message>
    </context>
    <context>
        <name>SlobsSourcePropertyView</name>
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
            <source>LAB_PLUGIN_SOURCE</source>
            <translation>Quelle</translation>
        </message>
        <message>
            <source>LAB_TIP_RELOAD_DEVICES</source>
            <translation>Geräte neu laden</translation>
        </message>
    </context>
    <context>
        <name>StreamlabsDll</name>
        <message>
            <source>LAB_SIDEBAR_GROUP_STLOBS</source>
            <translation>Streamlabs Desktop</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_STLOBS_MIXER_AUDIO</source>
            <translation>Ton aus</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_STLOBS_RECORD</source>
            <translation>Aufzeichnung</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_STLOBS_SCENE</source>
            <translation>Szene</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_STLOBS_SOURCE</source>
            <translation>Quelle</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_STLOBS_STREAM</source>
            <translation>Stream</translation>
        </message>
    </context>
</TS>
