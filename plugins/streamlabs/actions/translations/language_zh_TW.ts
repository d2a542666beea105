<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
    <context>
        <name>SlobsRecordPropertyView</name>
        <message>
            <source>LAB_MIC_GOSETTING</source>
            <translation>前往設定</translation>
        </message>
        <message>
            <source>LAB_PLUGIN_LAUNCH_STLOBS</source>
            <translation>請執行Streamlabs Desktop </translation>
        </message>
    </context>
    <context>
        <name>SlobsScenePropertyView</name>
        <message>
            <source>LAB_INVALID_SELECTION</source>
            <translation>選項失效 請重新選擇</translation>
        </message>
        <message>
            <source>LAB_MIC_GOSETTING</source>
            <translation>前往設定</translation>
        </message>
        <message>
            <source>LAB_PLUGIN_LAUNCH_STLOBS</source>
            <translation>請執行Streamlabs Desktop </translation>
        </message>
        <message>
            <source>LAB_PLUGIN_SCENE</source>
            <translation>場景</translation>
        </message>
        <message>
            <source>LAB_TIP_RELOAD_DEVICES</source>
            <translation>重載裝置</translation>
        </message>
    </context>
    <context>
        <name>SlobsStreamPropertyView</name>
        <message>
            <source>LAB_MIC_GOSETTING</source>
            <translation>前往設定</translation>
        </message>
        <message>
            <source>LAB_PLUGIN_LAUNCH_STLOBS</source>
            <translation>請執行Streamlabs Desktop </translation>
        </message>
    </context>
    <context>
        <name>SlobsAudioPropertyView</name>
        <message>
            <source>LAB_INVALID_SELECTION</source>
            <translation>選項失效 請重新選擇</translation>
        </message>
        <message>
            <source>LAB_MIC_GOSETTING</source>
            <translation>前往設定</translation>
        </message>
        <message>
            <source>LAB_PLUGIN_LAUNCH_STLOBS</source>
            <translation>請執行Streamlabs Desktop </translation>
        </message>
        <message>
            <source>LAB_PLUGIN_SOURCE</source>
            <translation>來源</translation>
        </message>
        <message>
            <source>LAB_TIP_SLOBS_COLLECTION_SWITCH</source>
            <translation>此項目與Streamlabs Desktop當前的場景群組設定同步。若是切換至其他場景群組，項目設定也將同步變更。</translation>
        </message>
    </context>
    <context>
        <name>SlobsSourcePropertyView</name>
        <message>
            <source>LAB_INVALID_SELECTION</source>
            <translation>選項失效 請重新選擇</translation>
        </message>
        <message>
            <source>LAB_MIC_GOSETTING</source>
            <translation>前往設定</translation>
        </message>
        <message>
            <source>LAB_PLUGIN_LAUNCH_STLOBS</source>
            <translation>請執行Streamlabs Desktop </translation>
        </message>
        <message>
            <source>LAB_PLUGIN_SCENE</source>
            <translation>場景</translation>
        </message>
        <message>
            <source>LAB_PLUGIN_SOURCE</source>
            <translation>來源</translation>
        </message>
        <message>
            <source>LAB_TIP_RELOAD_DEVICES</source>
            <translation>重載裝置</translation>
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
            <translation>靜音</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_STLOBS_RECORD</source>
            <translation>錄製</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_STLOBS_SCENE</source>
            <translation>場景</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_STLOBS_SOURCE</source>
            <translation>來源</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_STLOBS_STREAM</source>
            <translation>串流</translation>
        </message>
    </context>
</TS>
