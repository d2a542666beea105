<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
    <context>
        <name>SlobsRecordPropertyView</name>
        <message>
            <source>LAB_MIC_GOSETTING</source>
            <translation>前往设定</translation>
        </message>
        <message>
            <source>LAB_PLUGIN_LAUNCH_STLOBS</source>
            <translation>请执行Streamlabs Desktop</translation>
        </message>
    </context>
    <context>
        <name>SlobsScenePropertyView</name>
        <message>
            <source>LAB_INVALID_SELECTION</source>
            <translation>选项错误 请重新选择</translation>
        </message>
        <message>
            <source>LAB_MIC_GOSETTING</source>
            <translation>前往设定</translation>
        </message>
        <message>
            <source>LAB_PLUGIN_LAUNCH_STLOBS</source>
            <translation>请执行Streamlabs Desktop</translation>
        </message>
        <message>
            <source>LAB_PLUGIN_SCENE</source>
            <translation>场景</translation>
        </message>
        <message>
            <source>LAB_TIP_RELOAD_DEVICES</source>
            <translation>重新载入设备</translation>
        </message>
    </context>
    <context>
        <name>SlobsStreamPropertyView</name>
        <message>
            <source>LAB_MIC_GOSETTING</source>
            <translation>前往设定</translation>
        </message>
        <message>
            <source>LAB_PLUGIN_LAUNCH_STLOBS</source>
            <translation>请执行Streamlabs Desktop</translation>
        </message>
    </context>
    <context>
        <name>SlobsAudioPropertyView</name>
        <message>
            <source>LAB_INVALID_SELECTION</source>
            <translation>选项错误 请重新选择</translation>
        </message>
        <message>
            <source>LAB_MIC_GOSETTING</source>
            <translation>前往设定</translation>
        </message>
        <message>
            <source>LAB_PLUGIN_LAUNCH_STLOBS</source>
            <translation>请执行Streamlabs Desktop</translation>
        </message>
        <message>
            <source>LAB_PLUGIN_SOURCE</source>
            <translation>来源</translation>
        </message>
        <message>
            <source>LAB_TIP_SLOBS_COLLECTION_SWITCH</source>
            <translation>此项目与Streamlabs Desktop当前的场景设置一样。若切换至其他场景，项目设定也将同步变更。</translation>
        </message>
    </context>
    <context>
        <name>SlobsSourcePropertyView</name>
        <message>
            <source>LAB_INVALID_SELECTION</source>
            <translation>选项错误 请重新选择</translation>
        </message>
        <message>
            <source>LAB_MIC_GOSETTING</source>
            <translation>前往设定</translation>
        </message>
        <message>
            <source>LAB_PLUGIN_LAUNCH_STLOBS</source>
            <translation>请执行Streamlabs Desktop</translation>
        </message>
        <message>
            <source>LAB_PLUGIN_SCENE</source>
            <translation>场景</translation>
        </message>
        <message>
            <source>LAB_PLUGIN_SOURCE</source>
            <translation>来源</translation>
        </message>
        <message>
            <source>LAB_TIP_RELOAD_DEVICES</source>
            <translation>重新载入设备</translation>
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
            <translation>静音</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_STLOBS_RECORD</source>
            <translation>录制</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_STLOBS_SCENE</source>
            <translation>场景</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_STLOBS_SOURCE</source>
            <translation>来源</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_STLOBS_STREAM</source>
            <translation>串流</translation>
        </message>
    </context>
</TS>
