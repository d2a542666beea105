<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>YouTubeDll</name>
    <message>
        <source>LAB_SIDEBAR_GROUP_YT</source>
        <translation>YouTube</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_YT_MESSAGE</source>
        <translation>Nachricht</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_YT_WATCH</source>
        <translation>Zuschauer jetzt</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_YT_CHATBOX</source>
        <translation>Chatbox</translation>
    </message>
</context>
<context>
    <name>WidgetIconYoutubeWatching</name>
    <message>
        <source>LAB_WAITING_STREAM</source>
        <translation>Warten auf den Stream…</translation>
    </message>
    <message>
        <source>LAB_CONNECTING</source>
        <translation>Verbindung wird hergestellt…</translation>
    </message>
</context>
<context>
    <name>WidgetIconYoutubeWatching2x1</name>
    <message>
        <source>LAB_WAITING_STREAM</source>
        <translation>Warten auf den Stream…</translation>
    </message>
</context>
<context>
    <name>WidgetIconYoutubeWatching2x2</name>
    <message>
        <source>LAB_WAITING_STREAM</source>
        <translation>Warten auf den Stream…</translation>
    </message>
</context>
<context>
    <name>WidgetIconYoutubeLiveChatbox</name>
    <message>
        <source>LAB_CONNECTING</source>
        <translation>Verbindung wird hergestellt…</translation>
    </message>
    <message>
        <source>LAB_WAITING_STREAM</source>
        <translation>Warten auf den Stream…</translation>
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
    <name>WidgetPropertyYoutubeWatching</name>
    <message>
        <source>LAB_PLUGIN_ACCOUNT</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>LAB_TIP_TW_ADD_ACCOUNT</source>
        <translation>Add account</translation>
    </message>
    <message>
        <source>LAB_INVALID_SELECTION</source>
        <translation>Ungültige Auswahl, bitte versuchen Sie es erneut.</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyYoutubeLiveSubscribe</name>
    <message>
        <source>LAB_PLUGIN_ACCOUNT</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>LAB_TIP_TW_ADD_ACCOUNT</source>
        <translation>Add account</translation>
    </message>
    <message>
        <source>LAB_INVALID_SELECTION</source>
        <translation>Ungültige Auswahl, bitte versuchen Sie es erneut.</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyYoutubeLiveChatbox</name>
    <message>
        <source>LAB_PLUGIN_ACCOUNT</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>LAB_TIP_TW_ADD_ACCOUNT</source>
        <translation>Add account</translation>
    </message>
    <message>
        <source>LAB_INVALID_SELECTION</source>
        <translation>Ungültige Auswahl, bitte versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>LAB_TIP_YT_ADD_REFASH</source>
        <translation>Refresh</translation>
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
    <name>PluginYoutubeLiveChatbox</name>
    <message>
        <source>LAB_FONT_SIZE_STANDARD</source>
        <translation>Standard</translation>
    </message>
</context>
</TS>
