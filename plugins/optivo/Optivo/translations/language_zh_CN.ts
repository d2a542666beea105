<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>OptivoDll</name>
    <message>
        <source>LAB_FILTERS_TITLE</source>
        <translation>滤镜</translation>
    </message>
    <message>
        <source>LAB_EFFECTS_TITLE</source>
        <translation>脸部特效</translation>
    </message>
    <message>
        <source>LAB_SNAPSHOT_TITLE</source>
        <translation>影像截图</translation>
    </message>
    <message>
        <source>LAB_RTXEFFECT_TITLE</source>
        <translation>RTX效果</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_KNOBS_OPTIVO_ZOOM</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_KNOBS_OPTIVO_IMAGE</source>
        <translation>影像</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_KNOBS_OPTIVO_FOCUS</source>
        <translation>影像对焦</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>LAB_FILTERS_TITLE</source>
        <translation>滤镜</translation>
    </message>
    <message>
        <source>LAB_EFFECTS_TITLE</source>
        <translation>脸部特效</translation>
    </message>
    <message>
        <source>LAB_SNAPSHOT_TITLE</source>
        <translation>影像截图</translation>
    </message>
    <message>
        <source>LAB_RTXEFFECT_TITLE</source>
        <translation>RTX效果</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_KNOBS_OPTIVO_ZOOM</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_KNOBS_OPTIVO_IMAGE</source>
        <translation>影像</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_KNOBS_OPTIVO_FOCUS</source>
        <translation>影像对焦</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_ERROR_LAUNCH</source>
        <translation>Launch Optivo</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_ERROR_THIRD_PARTY</source>
        <translation>Optivo is not being used by any third-party software.</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_ERROR_NOT_SUPPORT_AR</source>
        <translation>This widget will be disabled when using VTuber Profile.</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_ERROR_SUPPORT</source>
        <translation>This widget is not supported.</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_ERROR_CHANGE</source>
        <translation>The data has been changed and cannot be linked .</translation>
    </message>
</context>
</TS>
