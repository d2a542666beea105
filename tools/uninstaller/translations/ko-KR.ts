<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR">
<context>
    <name>UninstallWindow</name>
    <message>
        <source>UninstallWindow</source>
        <translation>Orvane Corvalen 제거</translation>
    </message>
    <message>
        <source>LAB_MSG_TYPE_COMPLETE_UNINSTALL</source>
        <translation>모든 설정 및 데이터와 함께 Orvane Corvalen 제거</translation>
    </message>
    <message>
        <source>LAB_UNINSTALL_TYPE_ONLY_AP_WITHOUT_SETTING</source>
        <translation>응용 프로그램만 제거하고 설정은 유지</translation>
    </message>
    <message>
        <source>LAB_CLOSE</source>
        <translation>닫기</translation>
    </message>
    <message>
        <source>LAB_OK</source>
        <translation>확인</translation>
    </message>
    <message>
        <source>LAB_CANCEL</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>LAB_UNINSTALL_DRIVER_FAILED</source>
        <translation>오디오 드라이버를 제거할 수 없습니다. 아무것도 제거되지 않았습니다.</translation>
    </message>
    <message>
        <source>LAB_UNINSTALL_NOTHING_REMOVED</source>
        <translation>설치된 Orvane Corvalen을 찾을 수 없습니다. 아무것도 제거되지 않았습니다.</translation>
    </message>
    <message>
        <source>LAB_UNINSTALL_NOT_ALL_REMOVED</source>
        <translation>일부 항목을 제거하지 못했습니다. 다음 항목이 남아 있습니다:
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
        <translation>닫기</translation>
    </message>
    <message>
        <source>LAB_OK</source>
        <translation>확인</translation>
    </message>
    <message>
        <source>LAB_CANCEL</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>LAB_CAM_SETTING_GA_DES</source>
        <translation>제품 개선을 위해 Orvane Corvalen이 익명 사용 데이터를 수집해도 될까요?</translation>
    </message>
    <message>
        <source>LAB_CAM_SETTING_PRIVACY</source>
        <translation>개인정보 보호정책</translation>
    </message>
</context>
</TS>
