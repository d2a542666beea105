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
    <context>
        <name>SlobsAudioPropertyView</name>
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
            <source>LAB_PLUGIN_SOURCE</source>
            <translation>소스</translation>
        </message>
        <message>
            <source>LAB_TIP_SLOBS_COLLECTION_SWITCH</source>
            <translation>이 단축키는 Streamlabs Desktop의 현재 장면 컬렉션 설정과 동기화됩니다. 다른 씬 컬렉션으로 전환하면 단축키 설정도 동시에 변경됩니다.</translation>
        </message>
    </context>
    <context>
        <name>SlobsSourcePropertyView</name>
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
            <source>LAB_PLUGIN_SOURCE</source>
            <translation>소스</translation>
        </message>
        <message>
            <source>LAB_TIP_RELOAD_DEVICES</source>
            <translation>기기 재로딩하기</translation>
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
            <translation>뮤트</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_STLOBS_RECORD</source>
            <translation>녹화</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_STLOBS_SCENE</source>
            <translation>신</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_STLOBS_SOURCE</source>
            <translation>소스</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_STLOBS_STREAM</source>
            <translation>스트림</translation>
        </message>
    </context>
</TS>
