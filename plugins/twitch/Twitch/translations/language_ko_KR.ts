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
    <name>WidgetPropertyTwitchChatEmote</name>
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
    <message>
        <source>LAB_TIP_OFF</source>
        <translation>끄기</translation>
    </message>
    <message>
        <source>LAB_TIP_ON</source>
        <translation>켜기</translation>
    </message>
    <message>
        <source>LAB_SET_ON</source>
        <translation>사용</translation>
    </message>
    <message>
        <source>LAB_SET_OFF</source>
        <translation>사용 안 함</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_AR_ACTION_SELECT_ACTION</source>
        <translation>동작 선택</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyTwitchChatSub</name>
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
    <message>
        <source>LAB_TIP_OFF</source>
        <translation>끄기</translation>
    </message>
    <message>
        <source>LAB_TIP_ON</source>
        <translation>켜기</translation>
    </message>
    <message>
        <source>LAB_SET_ON</source>
        <translation>사용</translation>
    </message>
    <message>
        <source>LAB_SET_OFF</source>
        <translation>사용 안 함</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_AR_ACTION_SELECT_ACTION</source>
        <translation>동작 선택</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyTwitchChatFollowers</name>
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
    <message>
        <source>LAB_TIP_OFF</source>
        <translation>끄기</translation>
    </message>
    <message>
        <source>LAB_TIP_ON</source>
        <translation>켜기</translation>
    </message>
    <message>
        <source>LAB_SET_ON</source>
        <translation>사용</translation>
    </message>
    <message>
        <source>LAB_SET_OFF</source>
        <translation>사용 안 함</translation>
    </message>
    <message>
        <source>LAB_PLUGIN_ACTION</source>
        <translation>동작</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION</source>
        <translation>기간</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION_0MIN</source>
        <translation>0분 (모든 팔로워)</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION_10MIN</source>
        <translation>10분 (가장 인기)</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION_30MIN</source>
        <translation>30분</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION_1HR</source>
        <translation>1시간</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION_1DAY</source>
        <translation>1일</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION_1WEEK</source>
        <translation>1주</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION_1MONTH</source>
        <translation>1개월</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION_3MONTH</source>
        <translation>3개월</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyTwitchChatSlow</name>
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
    <message>
        <source>LAB_TIP_OFF</source>
        <translation>끄기</translation>
    </message>
    <message>
        <source>LAB_TIP_ON</source>
        <translation>켜기</translation>
    </message>
    <message>
        <source>LAB_SET_ON</source>
        <translation>사용</translation>
    </message>
    <message>
        <source>LAB_SET_OFF</source>
        <translation>사용 안 함</translation>
    </message>
    <message>
        <source>LAB_PLUGIN_ACTION</source>
        <translation>동작</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION</source>
        <translation>기간</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION_3SEC</source>
        <translation>3초</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION_5SEC</source>
        <translation>5초</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION_10SEC</source>
        <translation>10초</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION_20SEC</source>
        <translation>20초</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION_30SEC</source>
        <translation>30초</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION_60SEC</source>
        <translation>60초</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION_120SEC</source>
        <translation>120초</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyTwitchChatMessage</name>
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
    <message>
        <source>LAB_TW_CHAT_MESSAGE_MESSAGE</source>
        <translation>메시지</translation>
    </message>
    <message>
        <source>LAB_TW_CHAT_MESSAGE_MESSAGE_TIP</source>
        <translation>여기에 Twitch 채팅 메시지를 입력하세요. </translation>
    </message>
</context>
<context>
    <name>PluginTwitchChatMessage</name>
    <message>
        <source>LAB_TW_CHAT_MESSAGE_TITLE</source>
        <translation>메시지</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyTwitchStreamMarker</name>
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
    <message>
        <source>LAB_ONLY_WORK_LIVE</source>
        <translation>이 기능을 사용하려면 먼저 Twitch에서 '지난 방송 저장'과 '클립 사용'을 켜야 하며, 라이브 방송 중에만 작동합니다.</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyTwitchStreamClip</name>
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
    <message>
        <source>LAB_ONLY_WORK_LIVE</source>
        <translation>이 기능을 사용하려면 먼저 Twitch에서 '지난 방송 저장'과 '클립 사용'을 켜야 하며, 라이브 방송 중에만 작동합니다.</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyTwitchLastClip</name>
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
    <name>PluginTwitchStreamMarker</name>
    <message>
        <source>LAB_TW_CREAT_STREAM_MARKER_TITLE</source>
        <translation>마커</translation>
    </message>
</context>
<context>
    <name>PluginTwitchStreamClip</name>
    <message>
        <source>LAB_TW_CREAT_CLIP_TITLE</source>
        <translation>클립 만들기</translation>
    </message>
</context>
<context>
    <name>PluginTwitchLastClip</name>
    <message>
        <source>LAB_TW_OPEN_LAST_CLIP_TITLE</source>
        <translation>마지막 클립</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyTwitchStreamTitle</name>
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
    <message>
        <source>LAB_TW_STREAMGAME_STREAM_TITLE</source>
        <translation>방송 제목</translation>
    </message>
    <message>
        <source>LAB_TW_STREAMGAME_STREAM_TIP</source>
        <translation>여기에 방송 제목 입력</translation>
    </message>
    <message>
        <source>LAB_TW_STREAMGAME_GAME_TITLE</source>
        <translation>카테고리</translation>
    </message>
    <message>
        <source>LAB_TW_STREAMGAME_GAME_TIP</source>
        <translation>여기에 카테고리 이름 입력</translation>
    </message>
    <message>
        <source>LAB_WS_SEARCH</source>
        <translation>검색</translation>
    </message>
</context>
<context>
    <name>PluginTwitchStreamTitle</name>
    <message>
        <source>LAB_TW_STREAMGAME_TITLE</source>
        <translation>제목</translation>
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
