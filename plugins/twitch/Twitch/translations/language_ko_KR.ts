<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR">
<context>
    <name>TwitchDll</name>
    <message>
        <source>LAB_SIDEBAR_GROUP_TW</source>
        <translation>Twitch</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_TW_VEIWER</source>
        <translation>시청자 수</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_TW_FOLLOWER</source>
        <translation>팔로워</translation>
    </message>
    <message>
        <source>LAB_HOTKEY_TW_CHATBOX</source>
        <translation>채팅 상자</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_TW_CHAT_MESSAGE</source>
        <translation>채팅 메시지</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_TW_CLEAR_CHAT</source>
        <translation>채팅 지우기</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_TW_EMOTE_CHAT</source>
        <translation>이모트 채팅</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_TW_FOLLOW_CHAT</source>
        <translation>팔로워 채팅</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_TW_SLOW_CHAT</source>
        <translation>슬로우 채팅</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_TW_SUB_CHAT</source>
        <translation>구독자 채팅</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_TW_STREAMGAME</source>
        <translation>방송/게임 제목</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_TW_CREAT_STREAM_MARKER</source>
        <translation>방송 마커 만들기</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_TW_CREAT_CLIP</source>
        <translation>클립 만들기</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_TW_OPEN_LAST_CLIP</source>
        <translation>마지막 클립 열기</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyTwitchChatClear</name>
    <message>
        <source>LAB_TIP_TW_ADD_ACCOUNT</source>
        <translation>계정 추가</translation>
    </message>
    <message>
        <source>LAB_PLUGIN_ACCOUNT</source>
        <translation>계정</translation>
    </message>
    <message>
        <source>LAB_INVALID_SELECTION</source>
        <translation>잘못된 선택입니다. 다시 시도하세요.</translation>
    </message>
</context>
<context>
    <name>WidgetIconTwitchLiveViewer</name>
    <message>
        <source>LAB_WAITING_STREAM</source>
        <translation>방송 대기 중…</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyTwitchLiveViewer</name>
    <message>
        <source>LAB_TIP_TW_ADD_ACCOUNT</source>
        <translation>계정 추가</translation>
    </message>
    <message>
        <source>LAB_PLUGIN_ACCOUNT</source>
        <translation>계정</translation>
    </message>
    <message>
        <source>LAB_INVALID_SELECTION</source>
        <translation>잘못된 선택입니다. 다시 시도해 주세요.</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyTwitchLiveFollower</name>
    <message>
        <source>LAB_TIP_TW_ADD_ACCOUNT</source>
        <translation>계정 추가</translation>
    </message>
    <message>
        <source>LAB_PLUGIN_ACCOUNT</source>
        <translation>계정</translation>
    </message>
    <message>
        <source>LAB_INVALID_SELECTION</source>
        <translation>잘못된 선택입니다. 다시 시도해 주세요.</translation>
    </message>
</context>
<context>
    <name>WidgetIconTwitchLiveChatbox</name>
    <message>
        <source>LAB_CONNECTING</source>
        <translation>연결 중…</translation>
    </message>
    <message>
        <source>LAB_HELLO_CHAT</source>
        <translation>안녕하세요, 채팅해요!</translation>
    </message>
    <message>
        <source>LAB_SELECT_ACCOUNT</source>
        <translation>계정 선택</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyTwitchLiveChatbox</name>
    <message>
        <source>LAB_TIP_TW_ADD_ACCOUNT</source>
        <translation>계정 추가</translation>
    </message>
    <message>
        <source>LAB_PLUGIN_ACCOUNT</source>
        <translation>계정</translation>
    </message>
    <message>
        <source>LAB_INVALID_SELECTION</source>
        <translation>잘못된 선택입니다. 다시 시도해 주세요.</translation>
    </message>
    <message>
        <source>LAB_FONT_FAMILY</source>
        <translation>글꼴</translation>
    </message>
    <message>
        <source>LAB_FONT_SIZE</source>
        <translation>크기</translation>
    </message>
    <message>
        <source>LAB_FONT_SIZE_STANDARD</source>
        <translation>표준</translation>
    </message>
    <message>
        <source>LAB_FONT_MIDDLE</source>
        <translation>중간</translation>
    </message>
    <message>
        <source>LAB_FONT_BIG</source>
        <translation>크게</translation>
    </message>
</context>
<context>
    <name>PluginTwitchLiveChatbox</name>
    <message>
        <source>LAB_FONT_SIZE_STANDARD</source>
        <translation>표준</translation>
    </message>
</context>
</TS>
