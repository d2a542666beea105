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
    <name>WidgetPropertyTwitchChatEmote</name>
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
        <source>LAB_TIP_OFF</source>
        <translation>AUS</translation>
    </message>
    <message>
        <source>LAB_TIP_ON</source>
        <translation>EIN</translation>
    </message>
    <message>
        <source>LAB_SET_ON</source>
        <translation>Aktivieren</translation>
    </message>
    <message>
        <source>LAB_SET_OFF</source>
        <translation>Deaktivieren</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_AR_ACTION_SELECT_ACTION</source>
        <translation>Aktion wählen</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyTwitchChatSub</name>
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
        <source>LAB_TIP_OFF</source>
        <translation>AUS</translation>
    </message>
    <message>
        <source>LAB_TIP_ON</source>
        <translation>EIN</translation>
    </message>
    <message>
        <source>LAB_SET_ON</source>
        <translation>Aktivieren</translation>
    </message>
    <message>
        <source>LAB_SET_OFF</source>
        <translation>Deaktivieren</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_AR_ACTION_SELECT_ACTION</source>
        <translation>Aktion wählen</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyTwitchChatFollowers</name>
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
        <source>LAB_TIP_OFF</source>
        <translation>AUS</translation>
    </message>
    <message>
        <source>LAB_TIP_ON</source>
        <translation>EIN</translation>
    </message>
    <message>
        <source>LAB_SET_ON</source>
        <translation>Aktivieren</translation>
    </message>
    <message>
        <source>LAB_SET_OFF</source>
        <translation>Deaktivieren</translation>
    </message>
    <message>
        <source>LAB_PLUGIN_ACTION</source>
        <translation>Aktion</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION</source>
        <translation>Dauer</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION_0MIN</source>
        <translation>0 Minuten (alle Follower)</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION_10MIN</source>
        <translation>10 Minuten (am beliebtesten)</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION_30MIN</source>
        <translation>30 Minuten</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION_1HR</source>
        <translation>1 Stunde</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION_1DAY</source>
        <translation>1 Tag</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION_1WEEK</source>
        <translation>1 Woche</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION_1MONTH</source>
        <translation>1 Monat</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION_3MONTH</source>
        <translation>3 Monate</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyTwitchChatSlow</name>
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
        <source>LAB_TIP_OFF</source>
        <translation>AUS</translation>
    </message>
    <message>
        <source>LAB_TIP_ON</source>
        <translation>EIN</translation>
    </message>
    <message>
        <source>LAB_SET_ON</source>
        <translation>Aktivieren</translation>
    </message>
    <message>
        <source>LAB_SET_OFF</source>
        <translation>Deaktivieren</translation>
    </message>
    <message>
        <source>LAB_PLUGIN_ACTION</source>
        <translation>Aktion</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION</source>
        <translation>Dauer</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION_3SEC</source>
        <translation>3 Sekunden</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION_5SEC</source>
        <translation>5 Sekunden</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION_10SEC</source>
        <translation>10 Sekunden</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION_20SEC</source>
        <translation>20 Sekunden</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION_30SEC</source>
        <translation>30 Sekunden</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION_60SEC</source>
        <translation>60 Sekunden</translation>
    </message>
    <message>
        <source>LAB_TW_DURATION_120SEC</source>
        <translation>120 Sekunden</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyTwitchChatMessage</name>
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
        <source>LAB_TW_CHAT_MESSAGE_MESSAGE</source>
        <translation>Nachricht</translation>
    </message>
    <message>
        <source>LAB_TW_CHAT_MESSAGE_MESSAGE_TIP</source>
        <translation>Twitch-Chatnachricht hier eingeben. </translation>
    </message>
</context>
<context>
    <name>PluginTwitchChatMessage</name>
    <message>
        <source>LAB_TW_CHAT_MESSAGE_TITLE</source>
        <translation>Nachricht</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyTwitchStreamMarker</name>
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
        <source>LAB_ONLY_WORK_LIVE</source>
        <translation>Diese Funktion erfordert, dass in Twitch „Vergangene Übertragungen speichern“ und „Clips aktivieren“ eingeschaltet sind, und funktioniert nur während einer Live-Übertragung.</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyTwitchStreamClip</name>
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
        <source>LAB_ONLY_WORK_LIVE</source>
        <translation>Diese Funktion erfordert, dass in Twitch „Vergangene Übertragungen speichern“ und „Clips aktivieren“ eingeschaltet sind, und funktioniert nur während einer Live-Übertragung.</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyTwitchLastClip</name>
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
    <name>PluginTwitchStreamMarker</name>
    <message>
        <source>LAB_TW_CREAT_STREAM_MARKER_TITLE</source>
        <translation>Markierung</translation>
    </message>
</context>
<context>
    <name>PluginTwitchStreamClip</name>
    <message>
        <source>LAB_TW_CREAT_CLIP_TITLE</source>
        <translation>Clip erstellen</translation>
    </message>
</context>
<context>
    <name>PluginTwitchLastClip</name>
    <message>
        <source>LAB_TW_OPEN_LAST_CLIP_TITLE</source>
        <translation>Letzter Clip</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyTwitchStreamTitle</name>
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
        <source>LAB_TW_STREAMGAME_STREAM_TITLE</source>
        <translation>Stream-Titel</translation>
    </message>
    <message>
        <source>LAB_TW_STREAMGAME_STREAM_TIP</source>
        <translation>Stream-Titel hier eingeben</translation>
    </message>
    <message>
        <source>LAB_TW_STREAMGAME_GAME_TITLE</source>
        <translation>Kategorien</translation>
    </message>
    <message>
        <source>LAB_TW_STREAMGAME_GAME_TIP</source>
        <translation>Kategorie hier eingeben</translation>
    </message>
    <message>
        <source>LAB_WS_SEARCH</source>
        <translation>Suchen</translation>
    </message>
</context>
<context>
    <name>PluginTwitchStreamTitle</name>
    <message>
        <source>LAB_TW_STREAMGAME_TITLE</source>
        <translation>Titel</translation>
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
