<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
    <context>
        <name>SlobsRecordPropertyView</name>
        <message>
            <source>LAB_MIC_GOSETTING</source>
            <translation>Go to Settings</translation>
        </message>
        <message>
            <source>LAB_PLUGIN_LAUNCH_STLOBS</source>
            <translation>Launch Streamlabs Desktop</translation>
        </message>
    </context>
    <context>
        <name>SlobsScenePropertyView</name>
        <message>
            <source>LAB_INVALID_SELECTION</source>
            <translation>Invalid selection, please try again.</translation>
        </message>
        <message>
            <source>LAB_MIC_GOSETTING</source>
            <translation>Go to Settings</translation>
        </message>
        <message>
            <source>LAB_PLUGIN_LAUNCH_STLOBS</source>
            <translation>Launch Streamlabs Desktop</translation>
        </message>
        <message>
            <source>LAB_PLUGIN_SCENE</source>
            <translation>Scene</translation>
        </message>
        <message>
            <source>LAB_TIP_RELOAD_DEVICES</source>
            <translation>Reload Devices</translation>
        </message>
    </context>
    <context>
        <name>SlobsStreamPropertyView</name>
        <message>
            <source>LAB_MIC_GOSETTING</source>
            <translation>Go to Settings</translation>
        </message>
        <message>
            <source>LAB_PLUGIN_LAUNCH_STLOBS</source>
            <translation>Launch Streamlabs Desktop</translation>
        </message>
    </context>
    <context>
        <name>SlobsAudioPropertyView</name>
        <message>
            <source>LAB_INVALID_SELECTION</source>
            <translation>Invalid selection, please try again.</translation>
        </message>
        <message>
            <source>LAB_MIC_GOSETTING</source>
            <translation>Go to Settings</translation>
        </message>
        <message>
            <source>LAB_PLUGIN_LAUNCH_STLOBS</source>
            <translation>Launch Streamlabs Desktop</translation>
        </message>
        <message>
            <source>LAB_PLUGIN_SOURCE</source>
            <translation>Source</translation>
        </message>
        <message>
            <source>LAB_TIP_SLOBS_COLLECTION_SWITCH</source>
            <translation>This hotkey is synchronized with the current Scene Collection settings in Streamlabs Desktop Studio. If you switch to another Scene Collection, the hotkey setting will also be changed at the same time.</translation>
        </message>
    </context>
    <context>
        <name>SlobsSourcePropertyView</name>
        <message>
            <source>LAB_INVALID_SELECTION</source>
            <translation>Invalid selection, please try again.</translation>
        </message>
        <message>
            <source>LAB_MIC_GOSETTING</source>
            <translation>Go to Settings</translation>
        </message>
        <message>
            <source>LAB_PLUGIN_LAUNCH_STLOBS</source>
            <translation>Launch Streamlabs Desktop</translation>
        </message>
        <message>
            <source>LAB_PLUGIN_SCENE</source>
            <translation>Scene</translation>
        </message>
        <message>
            <source>LAB_PLUGIN_SOURCE</source>
            <translation>Source</translation>
        </message>
        <message>
            <source>LAB_TIP_RELOAD_DEVICES</source>
            <translation>Reload Devices</translation>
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
            <translation>Mute</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_STLOBS_RECORD</source>
            <translation>Record</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_STLOBS_SCENE</source>
            <translation>Scene</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_STLOBS_SOURCE</source>
            <translation>Source</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_STLOBS_STREAM</source>
            <translation>Stream</translation>
        </message>
    </context>
</TS>
