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
        <translation>Hello, let&apos;s chat!</translation>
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
