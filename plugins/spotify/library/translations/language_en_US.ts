<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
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
    <context>
        <name>DialogSpotifyClientInfo</name>
        <message>
            <source>LAB_SPOTIFY_CLIENT_SERECT</source>
            <translation>Client Secret</translation>
        </message>
        <message>
            <source>LAB_SPOTIFY_CLIENT_ID</source>
            <translation>Client ID</translation>
        </message>
        <message>
            <source>LAB_TITLE_SPOTIFY_LINK_ACCOUNT</source>
            <translation>Link Spotify Premium Account</translation>
        </message>
        <message>
            <source>LAB_OK</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>LAB_CANCEL</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>LAB_TIP_SPOTIFY_INSTRUCTION_PREFIX</source>
            <translation>Following the </translation>
        </message>
        <message>
            <source>LAB_TIP_SPOTIFY_INSTRUCTION</source>
            <translation>instructions</translation>
        </message>
        <message>
            <source>LAB_TIP_SPOTIFY_INSTRUCTION_STEP</source>
            <translation> for obtaining your Client ID &amp; Client Secret.</translation>
        </message>
    </context>
    <context>
        <name>DialogSpotifyWaiting</name>
        <message>
            <source>LAB_POPUP_SP_AU_TITLE2</source>
            <translation>Complete the Spotify authorization in your browser.</translation>
        </message>
        <message>
            <source>LAB_POPUP_SP_AU_IFO</source>
            <translation>If the Spotify authorization process is completed, it will be automatically closed and the certification will be added. If you click [Terminate Authorization ], Corvalen will not record the subsequent Spotify authentication process. Please try again if you want to use the Spotify plugin again.</translation>
        </message>
        <message>
            <source>LAB_STOP_AU</source>
            <translation>Terminate Authorization</translation>
        </message>
        <message>
            <source>LAB_POPUP_SP_AU_TITLE</source>
            <translation>Waiting for Spotify Authorization</translation>
        </message>
        <message>
            <source>LAB_POPUP_SP_AU_TITLE3</source>
            <translation>Account information is being synced</translation>
        </message>
        <message>
            <source>LAB_POPUP_SP_AU_TITLE4</source>
            <translation>Account information synchronization failed</translation>
        </message>
    </context>
    <context>
        <name>DialogSpotifyWarning</name>
        <message>
            <source>LAB_POPUP_LIMIT_SPOTIFY</source>
            <translation>The limit of one Spotify account has been reached.</translation>
        </message>
        <message>
            <source>LAB_OK</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>LAB_POPUP_TITLE_LIMIT</source>
            <translation>Limit Reached</translation>
        </message>
    </context>
    <context>
        <name>BaseSpotifyPropertyView</name>
        <message>
            <source>LAB_SP_LOGIN_FIRST</source>
            <translation>Please log in now.</translation>
        </message>
        <message>
            <source>LAB_SP_PREMIUM</source>
            <translation>Only supports Spotify Premium account. Go to settings again.</translation>
        </message>
        <message>
            <source>LAB_SP_SELECT_DEVICE</source>
            <translation>Please select a device.
The device must be turned on and connected to Spotify.</translation>
        </message>
        <message>
            <source>LAB_ASSIGN_DEVICE</source>
            <translation>Assign Device</translation>
        </message>
        <message>
            <source>LAB_INVALID_SELECTION</source>
            <translation>Invalid selection, please try again.</translation>
        </message>
        <message>
            <source>LAB_MIC_GOSETTING</source>
            <translation>Go to Settings</translation>
        </message>
        <message>
            <source>LAB_TIP_RELOAD_DEVICES</source>
            <translation>Reload Devices</translation>
        </message>
    </context>
    <context>
        <name>SpotifyNextPropertyView</name>
        <message>
            <source>LAB_SP_LOGIN_FIRST</source>
            <translation>Please log in now.</translation>
        </message>
        <message>
            <source>LAB_SP_PREMIUM</source>
            <translation>Only supports Spotify Premium account. Go to settings again.</translation>
        </message>
        <message>
            <source>LAB_SP_SELECT_DEVICE</source>
            <translation>Please select a device.
The device must be turned on and connected to Spotify.</translation>
        </message>
        <message>
            <source>LAB_ASSIGN_DEVICE</source>
            <translation>Assign Device</translation>
        </message>
        <message>
            <source>LAB_INVALID_SELECTION</source>
            <translation>Invalid selection, please try again.</translation>
        </message>
        <message>
            <source>LAB_MIC_GOSETTING</source>
            <translation>Go to Settings</translation>
        </message>
        <message>
            <source>LAB_TIP_RELOAD_DEVICES</source>
            <translation>Reload Devices</translation>
        </message>
    </context>
    <context>
        <name>SpotifyPrevPropertyView</name>
        <message>
            <source>LAB_SP_LOGIN_FIRST</source>
            <translation>Please log in now.</translation>
        </message>
        <message>
            <source>LAB_SP_PREMIUM</source>
            <translation>Only supports Spotify Premium account. Go to settings again.</translation>
        </message>
        <message>
            <source>LAB_SP_SELECT_DEVICE</source>
            <translation>Please select a device.
The device must be turned on and connected to Spotify.</translation>
        </message>
        <message>
            <source>LAB_ASSIGN_DEVICE</source>
            <translation>Assign Device</translation>
        </message>
        <message>
            <source>LAB_INVALID_SELECTION</source>
            <translation>Invalid selection, please try again.</translation>
        </message>
        <message>
            <source>LAB_MIC_GOSETTING</source>
            <translation>Go to Settings</translation>
        </message>
        <message>
            <source>LAB_TIP_RELOAD_DEVICES</source>
            <translation>Reload Devices</translation>
        </message>
    </context>
    <context>
        <name>SpotifyRepeatPropertyView</name>
        <message>
            <source>LAB_SP_LOGIN_FIRST</source>
            <translation>Please log in now.</translation>
        </message>
        <message>
            <source>LAB_SP_PREMIUM</source>
            <translation>Only supports Spotify Premium account. Go to settings again.</translation>
        </message>
        <message>
            <source>LAB_SP_SELECT_DEVICE</source>
            <translation>Please select a device.
The device must be turned on and connected to Spotify.</translation>
        </message>
        <message>
            <source>LAB_ASSIGN_DEVICE</source>
            <translation>Assign Device</translation>
        </message>
        <message>
            <source>LAB_INVALID_SELECTION</source>
            <translation>Invalid selection, please try again.</translation>
        </message>
        <message>
            <source>LAB_MIC_GOSETTING</source>
            <translation>Go to Settings</translation>
        </message>
        <message>
            <source>LAB_TIP_RELOAD_DEVICES</source>
            <translation>Reload Devices</translation>
        </message>
    </context>
    <context>
        <name>SpotifyShufflePropertyView</name>
        <message>
            <source>LAB_SP_LOGIN_FIRST</source>
            <translation>Please log in now.</translation>
        </message>
        <message>
            <source>LAB_SP_PREMIUM</source>
            <translation>Only supports Spotify Premium account. Go to settings again.</translation>
        </message>
        <message>
            <source>LAB_SP_SELECT_DEVICE</source>
            <translation>Please select a device.
The device must be turned on and connected to Spotify.</translation>
        </message>
        <message>
            <source>LAB_ASSIGN_DEVICE</source>
            <translation>Assign Device</translation>
        </message>
        <message>
            <source>LAB_INVALID_SELECTION</source>
            <translation>Invalid selection, please try again.</translation>
        </message>
        <message>
            <source>LAB_MIC_GOSETTING</source>
            <translation>Go to Settings</translation>
        </message>
        <message>
            <source>LAB_TIP_RELOAD_DEVICES</source>
            <translation>Reload Devices</translation>
        </message>
    </context>
    <context>
        <name>SpotifyVolUpPropertyView</name>
        <message>
            <source>LAB_SP_LOGIN_FIRST</source>
            <translation>Please log in now.</translation>
        </message>
        <message>
            <source>LAB_SP_PREMIUM</source>
            <translation>Only supports Spotify Premium account. Go to settings again.</translation>
        </message>
        <message>
            <source>LAB_SP_SELECT_DEVICE</source>
            <translation>Please select a device.
The device must be turned on and connected to Spotify.</translation>
        </message>
        <message>
            <source>LAB_ASSIGN_DEVICE</source>
            <translation>Assign Device</translation>
        </message>
        <message>
            <source>LAB_INVALID_SELECTION</source>
            <translation>Invalid selection, please try again.</translation>
        </message>
        <message>
            <source>LAB_MIC_GOSETTING</source>
            <translation>Go to Settings</translation>
        </message>
        <message>
            <source>LAB_TIP_RELOAD_DEVICES</source>
            <translation>Reload Devices</translation>
        </message>
    </context>
    <context>
        <name>SpotifyVolDnPropertyView</name>
        <message>
            <source>LAB_SP_LOGIN_FIRST</source>
            <translation>Please log in now.</translation>
        </message>
        <message>
            <source>LAB_SP_PREMIUM</source>
            <translation>Only supports Spotify Premium account. Go to settings again.</translation>
        </message>
        <message>
            <source>LAB_SP_SELECT_DEVICE</source>
            <translation>Please select a device.
The device must be turned on and connected to Spotify.</translation>
        </message>
        <message>
            <source>LAB_ASSIGN_DEVICE</source>
            <translation>Assign Device</translation>
        </message>
        <message>
            <source>LAB_INVALID_SELECTION</source>
            <translation>Invalid selection, please try again.</translation>
        </message>
        <message>
            <source>LAB_MIC_GOSETTING</source>
            <translation>Go to Settings</translation>
        </message>
        <message>
            <source>LAB_TIP_RELOAD_DEVICES</source>
            <translation>Reload Devices</translation>
        </message>
    </context>
    <context>
        <name>SpotifyPlayPropertyView</name>
        <message>
            <source>LAB_SP_LOGIN_FIRST</source>
            <translation>Please log in now.</translation>
        </message>
        <message>
            <source>LAB_SP_PREMIUM</source>
            <translation>Only supports Spotify Premium account. Go to settings again.</translation>
        </message>
        <message>
            <source>LAB_SP_SELECT_DEVICE</source>
            <translation>Please select a device.
The device must be turned on and connected to Spotify.</translation>
        </message>
        <message>
            <source>LAB_ASSIGN_DEVICE</source>
            <translation>Assign Device</translation>
        </message>
        <message>
            <source>LAB_INVALID_SELECTION</source>
            <translation>Invalid selection, please try again.</translation>
        </message>
        <message>
            <source>LAB_MIC_GOSETTING</source>
            <translation>Go to Settings</translation>
        </message>
        <message>
            <source>LAB_TIP_RELOAD_DEVICES</source>
            <translation>Reload Devices</translation>
        </message>
    </context>
    <context>
        <name>SpotifyInfoPropertyView</name>
        <message>
            <source>LAB_SP_LOGIN_FIRST</source>
            <translation>Please log in now.</translation>
        </message>
        <message>
            <source>LAB_SP_PREMIUM</source>
            <translation>Only supports Spotify Premium account. Go to settings again.</translation>
        </message>
        <message>
            <source>LAB_SP_SELECT_DEVICE</source>
            <translation>Please select a device.
The device must be turned on and connected to Spotify.</translation>
        </message>
        <message>
            <source>LAB_ASSIGN_DEVICE</source>
            <translation>Assign Device</translation>
        </message>
        <message>
            <source>LAB_INVALID_SELECTION</source>
            <translation>Invalid selection, please try again.</translation>
        </message>
        <message>
            <source>LAB_MIC_GOSETTING</source>
            <translation>Go to Settings</translation>
        </message>
        <message>
            <source>LAB_TIP_RELOAD_DEVICES</source>
            <translation>Reload Devices</translation>
        </message>
    </context>
</TS>
