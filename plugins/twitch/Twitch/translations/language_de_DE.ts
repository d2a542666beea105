<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>TwitchDll</name>
    <message>
        <source>LAB_SIDEBAR_GROUP_TW</source>
        <translation>Twitch</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_TW_VEIWER</source>
        <translation>Zuschauerzahl</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_TW_FOLLOWER</source>
        <translation>Follower</translation>
    </message>
    <message>
        <source>LAB_HOTKEY_TW_CHATBOX</source>
        <translation>Chatbox</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_TW_CHAT_MESSAGE</source>
        <translation>Chatnachricht</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_TW_CLEAR_CHAT</source>
        <translation>Chat leeren</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_TW_EMOTE_CHAT</source>
        <translation>Emote-Chat</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_TW_FOLLOW_CHAT</source>
        <translation>Follower-Chat</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_TW_SLOW_CHAT</source>
        <translation>Langsamer Chat</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_TW_SUB_CHAT</source>
        <translation>Abonnenten-Chat</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_TW_STREAMGAME</source>
        <translation>Stream-/Spieltitel</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_TW_CREAT_STREAM_MARKER</source>
        <translation>Stream-Markierung setzen</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_TW_CREAT_CLIP</source>
        <translation>Clip erstellen</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_TW_OPEN_LAST_CLIP</source>
        <translation>Letzten Clip öffnen</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyTwitchChatClear</name>
    <message>
        <source>LAB_TIP_TW_ADD_ACCOUNT</source>
        <translation>Konto hinzufügen</translation>
    </message>
    <message>
        <source>LAB_PLUGIN_ACCOUNT</source>
        <translation>Konto</translation>
    </message>
    <message>
        <source>LAB_INVALID_SELECTION</source>
        <translation>Ungültige Auswahl, bitte erneut versuchen.</translation>
    </message>
</context>
<context>
    <name>WidgetIconTwitchLiveViewer</name>
    <message>
        <source>LAB_WAITING_STREAM</source>
        <translation>Warte auf den Stream…</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyTwitchLiveViewer</name>
    <message>
        <source>LAB_TIP_TW_ADD_ACCOUNT</source>
        <translation>Konto hinzufügen</translation>
    </message>
    <message>
        <source>LAB_PLUGIN_ACCOUNT</source>
        <translation>Konto</translation>
    </message>
    <message>
        <source>LAB_INVALID_SELECTION</source>
        <translation>Ungültige Auswahl, bitte erneut versuchen.</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyTwitchLiveFollower</name>
    <message>
        <source>LAB_TIP_TW_ADD_ACCOUNT</source>
        <translation>Konto hinzufügen</translation>
    </message>
    <message>
        <source>LAB_PLUGIN_ACCOUNT</source>
        <translation>Konto</translation>
    </message>
    <message>
        <source>LAB_INVALID_SELECTION</source>
        <translation>Ungültige Auswahl, bitte erneut versuchen.</translation>
    </message>
</context>
<context>
    <name>WidgetIconTwitchLiveChatbox</name>
    <message>
        <source>LAB_CONNECTING</source>
        <translation>Verbinde…</translation>
    </message>
    <message>
        <source>LAB_HELLO_CHAT</source>
        <translation>Hallo, lass uns chatten!</translation>
    </message>
    <message>
        <source>LAB_SELECT_ACCOUNT</source>
        <translation>Konto auswählen</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyTwitchLiveChatbox</name>
    <message>
        <source>LAB_TIP_TW_ADD_ACCOUNT</source>
        <translation>Konto hinzufügen</translation>
    </message>
    <message>
        <source>LAB_PLUGIN_ACCOUNT</source>
        <translation>Konto</translation>
    </message>
    <message>
        <source>LAB_INVALID_SELECTION</source>
        <translation>Ungültige Auswahl, bitte erneut versuchen.</translation>
    </message>
    <message>
        <source>LAB_FONT_FAMILY</source>
        <translation>Schriftart</translation>
    </message>
    <message>
        <source>LAB_FONT_SIZE</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>LAB_FONT_SIZE_STANDARD</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>LAB_FONT_MIDDLE</source>
        <translation>Mittel</translation>
    </message>
    <message>
        <source>LAB_FONT_BIG</source>
        <translation>Groß</translation>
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
