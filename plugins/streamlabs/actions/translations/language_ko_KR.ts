<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR">
    <context>
        <name>SlobsRecordPropertyView</name>
        <message>
            <source>LAB_MIC_GOSETTING</source>
            <translation>세팅하기</translation>
        </message>
        <message>
            <source>LAB_PLUGIN_LAUNCH_STLOBS</source>
            <translation>Streamlabs Desktop 시작하기</translation>
        </message>
    </context>
    <context>
        <name>SlobsScenePropertyView</name>
        <message>
            <source>LAB_INVALID_SELECTION</source>
            <translation>잘못된 선택입니다. 다시 시도해주세요. </translation>
        </message>
        <message>
            <source>LAB_MIC_GOSETTING</source>
            <translation>세팅하기</translation>
        </message>
        <message>
            <source>LAB_PLUGIN_LAUNCH_STLOBS</source>
            <translation>Streamlabs Desktop 시작하기</translation>
        </message>
        <message>
            <source>LAB_PLUGIN_SCENE</source>
            <translation>신</translation>
        </message>
        <message>
            <source>LAB_TIP_RELOAD_DEVICES</source>
            <translation>기기 재로딩하기</translation>
        </message>
    </context>
    <context>
        <name>SlobsStreamPropertyView</name>
        <message>
            <source>LAB_MIC_GOSETTING</source>
            <translation>세팅하기</translation>
        </message>
        <message>
            <source>LAB_PLUGIN_LAUNCH_STLOBS</source>
            <translation>Streamlabs Desktop 시작하기</translation>
        </message>
    </context>
</TS>
