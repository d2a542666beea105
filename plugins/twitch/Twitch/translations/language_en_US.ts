<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>TwitchDll</name>
    <message>
        <source>LAB_SIDEBAR_GROUP_TW</source>
        <translation>Twitch</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_TW_VEIWER</source>
        <translation>Viewer Count</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_TW_FOLLOWER</source>
        <translation>Followers</translation>
    </message>
    <message>
        <source>LAB_HOTKEY_TW_CHATBOX</source>
        <translation>Chatbox</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_TW_CHAT_MESSAGE</source>
        <translation>Chat Message</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_TW_CLEAR_CHAT</source>
        <translation>Clear Chat</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_TW_EMOTE_CHAT</source>
        <translation>Emote Chat</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_TW_FOLLOW_CHAT</source>
        <translation>Followers Chat</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_TW_SLOW_CHAT</source>
        <translation>Slow Chat</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_TW_SUB_CHAT</source>
        <translation>Sub Chat</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_TW_STREAMGAME</source>
        <translation>Stream/Game Title</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_TW_CREAT_STREAM_MARKER</source>
        <translation>Create Stream Marker</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_TW_CREAT_CLIP</source>
        <translation>Create Clip</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_TW_OPEN_LAST_CLIP</source>
        <translation>Open Last Clip</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyTwitchChatClear</name>
    <message>
        <source>LAB_TIP_TW_ADD_ACCOUNT</source>
        <translation>Add account</translation>
    </message>
    <message>
        <source>LAB_PLUGIN_ACCOUNT</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>LAB_INVALID_SELECTION</source>
        <translation>Invalid selection, please try again.</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyTwitchChatEmote</name>
    <message>
        <source>LAB_TIP_TW_ADD_ACCOUNT</source>
        <translation>Add account</translation>
    </message>
    <message>
        <source>LAB_PLUGIN_ACCOUNT</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>LAB_INVALID_SELECTION</source>
        <translation>Invalid selection, please try again.</translation>
    </message>
    <message>
        <source>LAB_TIP_OFF</source>
        <translation>OFF</translation>
    </message>
    <message>
        <source>LAB_TIP_ON</source>
        <translation>ON</translation>
    </message>
    <message>
        <source>LAB_SET_ON</source>
        <translation>Enable</translation>
    </message>
    <message>
        <source>LAB_SET_OFF</source>
        <translation>Disable</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_AR_ACTION_SELECT_ACTION</source>
        <translation>Select Action</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyTwitchChatSub</name>
    <message>
        <source>LAB_TIP_TW_ADD_ACCOUNT</source>
        <translation>Add account</translation>
    </message>
    <message>
        <source>LAB_PLUGIN_ACCOUNT</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>LAB_INVALID_SELECTION</source>
        <translation>Invalid selection, please try again.</translation>
    </message>
    <message>
        <source>LAB_TIP_OFF</source>
        <translation>OFF</translation>
    </message>
    <message>
        <source>LAB_TIP_ON</source>
        <translation>ON</translation>
    </message>
    <message>
        <source>LAB_SET_ON</source>
        <translation>Enable</translation>
    </message>
    <message>
        <source>LAB_SET_OFF</source>
        <translation>Disable</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_AR_ACTION_SELECT_ACTION</source>
        <translation>Select Action</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyTwitchChatFollowers</name>
    <message>
        <source>LAB_TIP_TW_ADD_ACCOUNT</source>
        <translation>Add account</translation>
    </message>
    <message>
        <source>LAB_PLUGIN_ACCOUNT</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>LAB_INVALID_SELECTION</source>
        <translation>Invalid selection, please try again.</translation>
    </message>
    <message>
        <source>LAB_TIP_OFF</source>
        <translation>OFF</translation>
    </message>
    <message>
        <source>LAB_TIP_ON</source>
        <translation>ON</translation>
    </message>
    <message>
        <source>LAB_SET_ON</source>
        <translation>Enable</translation>
    </message>
    <message>
        <source>LAB_SET_OFF</source>
        <translation>Disable</translation>
    </message>
    <message>
        <source>LAB_PLUGIN_ACTION</source>
        <translation>Action</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION</source>
        <translation>Duration</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION_0MIN</source>
        <translation>0 Minute (Any followers)</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION_10MIN</source>
        <translation>10 Minutes (Most Popular)</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION_30MIN</source>
        <translation>30 Minutes</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION_1HR</source>
        <translation>1 Hour</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION_1DAY</source>
        <translation>1 Day</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION_1WEEK</source>
        <translation>1 Week</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION_1MONTH</source>
        <translation>1 Month</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION_3MONTH</source>
        <translation>3 Months</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyTwitchChatSlow</name>
    <message>
        <source>LAB_TIP_TW_ADD_ACCOUNT</source>
        <translation>Add account</translation>
    </message>
    <message>
        <source>LAB_PLUGIN_ACCOUNT</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>LAB_INVALID_SELECTION</source>
        <translation>Invalid selection, please try again.</translation>
    </message>
    <message>
        <source>LAB_TIP_OFF</source>
        <translation>OFF</translation>
    </message>
    <message>
        <source>LAB_TIP_ON</source>
        <translation>ON</translation>
    </message>
    <message>
        <source>LAB_SET_ON</source>
        <translation>Enable</translation>
    </message>
    <message>
        <source>LAB_SET_OFF</source>
        <translation>Disable</translation>
    </message>
    <message>
        <source>LAB_PLUGIN_ACTION</source>
        <translation>Action</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION</source>
        <translation>Duration</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION_3SEC</source>
        <translation>3 Seconds</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION_5SEC</source>
        <translation>5 Seconds</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION_10SEC</source>
        <translation>10 Seconds</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION_20SEC</source>
        <translation>20 Seconds</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION_30SEC</source>
        <translation>30 Seconds</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION_60SEC</source>
        <translation>60 Seconds</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION_120SEC</source>
        <translation>120 Seconds</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyTwitchChatMessage</name>
    <message>
        <source>LAB_TIP_TW_ADD_ACCOUNT</source>
        <translation>Add account</translation>
    </message>
    <message>
        <source>LAB_PLUGIN_ACCOUNT</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>LAB_INVALID_SELECTION</source>
        <translation>Invalid selection, please try again.</translation>
    </message>
    <message>
        <source>LAB_TW_CHAT_MESSAGE_MESSAGE</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>LAB_TW_CHAT_MESSAGE_MESSAGE_TIP</source>
        <translation>Enter Twitch Chat Message here. </translation>
    </message>
</context>
<context>
    <name>PluginTwitchChatMessage</name>
    <message>
        <source>LAB_TW_CHAT_MESSAGE_TITLE</source>
        <translation>Message</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyTwitchStreamMarker</name>
    <message>
        <source>LAB_TIP_TW_ADD_ACCOUNT</source>
        <translation>Add account</translation>
    </message>
    <message>
        <source>LAB_PLUGIN_ACCOUNT</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>LAB_INVALID_SELECTION</source>
        <translation>Invalid selection, please try again.</translation>
    </message>
    <message>
        <source>LAB_ONLY_WORK_LIVE</source>
        <translation>This feature requires enabling Twitch's Store Past Broadcasts and Enable Clips first and only works during live streaming.</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyTwitchStreamClip</name>
    <message>
        <source>LAB_TIP_TW_ADD_ACCOUNT</source>
        <translation>Add account</translation>
    </message>
    <message>
        <source>LAB_PLUGIN_ACCOUNT</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>LAB_INVALID_SELECTION</source>
        <translation>Invalid selection, please try again.</translation>
    </message>
    <message>
        <source>LAB_ONLY_WORK_LIVE</source>
        <translation>This feature requires enabling Twitch's Store Past Broadcasts and Enable Clips first and only works during live streaming.</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyTwitchLastClip</name>
    <message>
        <source>LAB_TIP_TW_ADD_ACCOUNT</source>
        <translation>Add account</translation>
    </message>
    <message>
        <source>LAB_PLUGIN_ACCOUNT</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>LAB_INVALID_SELECTION</source>
        <translation>Invalid selection, please try again.</translation>
    </message>
</context>
<context>
    <name>PluginTwitchStreamMarker</name>
    <message>
        <source>LAB_TW_CREAT_STREAM_MARKER_TITLE</source>
        <translation>Marker</translation>
    </message>
</context>
<context>
    <name>PluginTwitchStreamClip</name>
    <message>
        <source>LAB_TW_CREAT_CLIP_TITLE</source>
        <translation>Create Clip</translation>
    </message>
</context>
<context>
    <name>PluginTwitchLastClip</name>
    <message>
        <source>LAB_TW_OPEN_LAST_CLIP_TITLE</source>
        <translation>Last Clip</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyTwitchStreamTitle</name>
    <message>
        <source>LAB_TIP_TW_ADD_ACCOUNT</source>
        <translation>Add account</translation>
    </message>
    <message>
        <source>LAB_PLUGIN_ACCOUNT</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>LAB_INVALID_SELECTION</source>
        <translation>Invalid selection, please try again.</translation>
    </message>
    <message>
        <source>LAB_TW_STREAMGAME_STREAM_TITLE</source>
        <translation>Stream Title</translation>
    </message>
    <message>
        <source>LAB_TW_STREAMGAME_STREAM_TIP</source>
        <translation>Add stream title here</translation>
    </message>
    <message>
        <source>LAB_TW_STREAMGAME_GAME_TITLE</source>
        <translation>Categories</translation>
    </message>
    <message>
        <source>LAB_TW_STREAMGAME_GAME_TIP</source>
        <translation>Add Categories title here</translation>
    </message>
    <message>
        <source>LAB_WS_SEARCH</source>
        <translation>Search</translation>
    </message>
</context>
<context>
    <name>PluginTwitchStreamTitle</name>
    <message>
        <source>LAB_TW_STREAMGAME_TITLE</source>
        <translation>Title</translation>
    </message>
</context>
<context>
    <name>WidgetIconTwitchLiveViewer</name>
    <message>
        <source>LAB_WAITING_STREAM</source>
        <translation>Waiting to stream…</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyTwitchLiveViewer</name>
    <message>
        <source>LAB_TIP_TW_ADD_ACCOUNT</source>
        <translation>Add account</translation>
    </message>
    <message>
        <source>LAB_PLUGIN_ACCOUNT</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>LAB_INVALID_SELECTION</source>
        <translation>Invalid selection, please try again.</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyTwitchLiveFollower</name>
    <message>
        <source>LAB_TIP_TW_ADD_ACCOUNT</source>
        <translation>Add account</translation>
    </message>
    <message>
        <source>LAB_PLUGIN_ACCOUNT</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>LAB_INVALID_SELECTION</source>
        <translation>Invalid selection, please try again.</translation>
    </message>
</context>
<context>
    <name>WidgetIconTwitchLiveChatbox</name>
    <message>
        <source>LAB_CONNECTING</source>
        <translation>Connecting…</translation>
    </message>
    <message>
        <source>LAB_HELLO_CHAT</source>
        <translation>Hello, let's chat!</translation>
    </message>
    <message>
        <source>LAB_SELECT_ACCOUNT</source>
        <translation>Select an Account</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyTwitchLiveChatbox</name>
    <message>
        <source>LAB_TIP_TW_ADD_ACCOUNT</source>
        <translation>Add account</translation>
    </message>
    <message>
        <source>LAB_PLUGIN_ACCOUNT</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>LAB_INVALID_SELECTION</source>
        <translation>Invalid selection, please try again.</translation>
    </message>
    <message>
        <source>LAB_FONT_FAMILY</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>LAB_FONT_SIZE</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>LAB_FONT_SIZE_STANDARD</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>LAB_FONT_MIDDLE</source>
        <translation>Middle</translation>
    </message>
    <message>
        <source>LAB_FONT_BIG</source>
        <translation>Big</translation>
    </message>
</context>
<context>
    <name>PluginTwitchLiveChatbox</name>
    <message>
        <source>LAB_FONT_SIZE_STANDARD</source>
        <translation>Standard</translation>
    </message>
</context>
</TS>
