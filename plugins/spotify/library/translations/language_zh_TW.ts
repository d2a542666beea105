<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
    <context>
        <name>SpotifyDll</name>
        <message>
            <source>LAB_SIDEBAR_GROUP_SPOTIFY</source>
            <translation>Spotify</translation>
        </message>
        <message>
            <source>LAB_PLUGIN_MULTIMEDIA_PLAY_PAUSE</source>
            <translation>Play/Pause</translation>
        </message>
        <message>
            <source>LAB_PLUGIN_MULTIMEDIA_PREVIOUS_TRACK</source>
            <translation>Previous track</translation>
        </message>
        <message>
            <source>LAB_PLUGIN_MULTIMEDIA_NEXT_TRACK</source>
            <translation>Next track</translation>
        </message>
        <message>
            <source>LAB_PLUGIN_MULTIMEDIA_VOLUME_INCREASE</source>
            <translation>Volume Up</translation>
        </message>
        <message>
            <source>LAB_PLUGIN_MULTIMEDIA_VOLUME_DECREASE</source>
            <translation>Volume Down</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_SP_SHUFFLE</source>
            <translation>Shuffle</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_SP_REPEAT</source>
            <translation>Repeat</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_SP_PLAYING_NOW</source>
            <translation>Playing Now</translation>
        </message>
    </context>
</TS>
