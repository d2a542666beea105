<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
    <context>
        <name>BaseKnobPropertyWidget</name>
        <message>
            <source>LAB_PLUGIN_TITLE</source>
            <translation>Title</translation>
        </message>
    </context>
    <context>
        <name>BasePropertyWidget</name>
        <message>
            <source>LAB_PLUGIN_TITLE</source>
            <translation>Title</translation>
        </message>
    </context>
    <context>
        <name>DialogIconBuilder</name>
        <message>
            <source>LAB_CANCEL</source>
            <translation>取消</translation>
        </message>
        <message>
            <source>LAB_FILTER_IMAGE_FILES</source>
            <translation>Image Files</translation>
        </message>
        <message>
            <source>LAB_FILTER_IMAGE_SELECT</source>
            <translation>Select Image</translation>
        </message>
        <message>
            <source>LAB_IMG_PX</source>
            <translation>Image Resolution 150 x 108 px
Support Formats PNG, JPG, GIF</translation>
        </message>
        <message>
            <source>LAB_OK</source>
            <translation>确定</translation>
        </message>
        <message>
            <source>LAB_SET_BG_PIC_CENTER</source>
            <translation>Centered</translation>
        </message>
        <message>
            <source>LAB_SET_BG_PIC_FILL</source>
            <translation>Fill to screen</translation>
        </message>
        <message>
            <source>LAB_SET_BG_PIC_FIT</source>
            <translation>Fit to image</translation>
        </message>
        <message>
            <source>LAB_SET_BG_PIC_STRETCH</source>
            <translation>Scale to screen</translation>
        </message>
        <message>
            <source>LAB_SET_BG_PIC_TILE</source>
            <translation>Tile</translation>
        </message>
    </context>
    <context>
        <name>DialogIconEditMenu</name>
        <message>
            <source>LAB_ICON_EDIT_ICONBUILDER</source>
            <translation>Icon Builder</translation>
        </message>
        <message>
            <source>LAB_ICON_EDIT_LOCAL</source>
            <translation>Select image from local disk</translation>
        </message>
    </context>
    <context>
        <name>DialogPackageInstalledHint</name>
        <message>
            <source>LAB_OK</source>
            <translation>确定</translation>
        </message>
        <message>
            <source>LAB_POPUP_TITLE_INSTALL_WIDGET</source>
            <translation>Widget Installation</translation>
        </message>
        <message>
            <source>LAB_POPUP_TITLE_WIDGET_INSTALLED</source>
            <translation>Widget is installed</translation>
        </message>
    </context>
    <context>
        <name>DialogVantorSettingCtrl</name>
        <message>
            <source>LAB_SET_TITLE_SETING</source>
            <translation>Settings</translation>
        </message>
        <message>
            <source>LAB_SET_LAB_GENERAL</source>
            <translation>General</translation>
        </message>
        <message>
            <source>LAB_SET_LAB_AUDIO_OUTPUT</source>
            <translation>Audio Output </translation>
        </message>
        <message>
            <source>LAB_SET_LAB_OBS</source>
            <translation>OBS</translation>
        </message>
        <message>
            <source>LAB_SET_LAB_SLOBS</source>
            <translation>Streamlabs Desktop</translation>
        </message>
        <message>
            <source>LAB_SET_LAB_LINK_APP</source>
            <translation>Link Applications </translation>
        </message>
        <message>
            <source>LAB_SET_LAB_CUSTOM_LIGHT</source>
            <translation>Custom Lighting </translation>
        </message>
        <message>
            <source>LAB_SET_LAB_INTERACTIVE_LIGHT</source>
            <translation>Interactive Lighting </translation>
        </message>
        <message>
            <source>LAB_SET_LAB_BACKUP_RECOVERY</source>
            <translation>Backup and Recovery </translation>
        </message>
        <message>
            <source>LAB_SET_TITLE_SET_GUIDE</source>
            <translation>Setting Guide</translation>
        </message>
        <message>
            <source>LAB_SET_LAB_FEEDBACK</source>
            <translation>Feedback</translation>
        </message>
        <message>
            <source>LAB_CLOSE</source>
            <translation>Close</translation>
        </message>
    </context>
    <context>
        <name>HotkeyProfileController</name>
        <message>
            <source>LAB_PANEL_HW_DEFAULT</source>
            <translation>热键和小组件默认</translation>
        </message>
    </context>
    <context>
        <name>IconStateWidget</name>
        <message>
            <source>LAB_FILTER_IMAGE_FILES</source>
            <translation>Image Files</translation>
        </message>
        <message>
            <source>LAB_FILTER_IMAGE_SELECT</source>
            <translation>Select Image</translation>
        </message>
        <message>
            <source>LAB_IMG_PX</source>
            <translation>Image Resolution 150 x 108 px
Support Formats PNG, JPG, GIF</translation>
        </message>
        <message>
            <source>LAB_TEXT_EDIT</source>
            <translation>Text Edit</translation>
        </message>
    </context>
    <context>
        <name>KxVantorPluginSystem</name>
        <message>
            <source>LAB_SETBLOCK_EMPTY_WIDGET_INSTALL_IFO</source>
            <translation>未安装小组件。点击“安装”按钮前往小组件商店。</translation>
        </message>
    </context>
    <context>
        <name>PluginViewPresenter</name>
        <message>
            <source>LAB_SETBLOCK_EMPTY_WIDGET_INSTALL_IFO</source>
            <translation>未安装小组件。点击“安装”按钮前往小组件商店。</translation>
        </message>
    </context>
    <context>
        <name>WidgetIconPartnerAction</name>
        <message>
            <source>Title</source>
            <translation>标题</translation>
        </message>
    </context>
    <context>
        <name>PackagePropertyViewInteractor</name>
        <message>
            <source>LAB_SETBLOCK_EMPTY_WIDGET_INSTALL_IFO</source>
            <translation>未安装小组件。点击“安装”按钮前往小组件商店。</translation>
        </message>
    </context>
    <context>
        <name>KxDisplayViewTextSetting</name>
        <message>
            <source>LAB_TEXT_EDIT</source>
            <translation>Text Edit</translation>
        </message>
        <message>
            <source>LAB_TIP_TEXT_EDIT_BLOD</source>
            <translation>Bold</translation>
        </message>
        <message>
            <source>LAB_TIP_TEXT_EDIT_CENTER</source>
            <translation>Center</translation>
        </message>
        <message>
            <source>LAB_TIP_TEXT_EDIT_COLOR</source>
            <translation>Color</translation>
        </message>
        <message>
            <source>LAB_TIP_TEXT_EDIT_ITALIC</source>
            <translation>Italic</translation>
        </message>
        <message>
            <source>LAB_TIP_TEXT_EDIT_LEFT</source>
            <translation>Left Align</translation>
        </message>
        <message>
            <source>LAB_TIP_TEXT_EDIT_RIGHT</source>
            <translation>Right Align</translation>
        </message>
        <message>
            <source>LAB_TIP_TEXT_EDIT_UNDERLINE</source>
            <translation>Underline</translation>
        </message>
    </context>
    <context>
        <name>MainController</name>
        <message>
            <source>LAB_FILTER_AUDIO_FILES</source>
            <translation>音频文档</translation>
        </message>
        <message>
            <source>LAB_FILTER_AUDIO_SELECT</source>
            <translation>选择音频</translation>
        </message>
    </context>
    <context>
        <name>OrvMessageDialog</name>
        <message>
            <source>LAB_CANCEL</source>
            <translation>取消</translation>
        </message>
        <message>
            <source>LAB_OK</source>
            <translation>确定</translation>
        </message>
    </context>
    <context>
        <name>QObject</name>
        <message>
            <source>LAB_CLOSE</source>
            <translation>Close</translation>
        </message>
        <message>
            <source>LAB_AM_MIC</source>
            <translation>Mic</translation>
        </message>
        <message>
            <source>LAB_AM_LINEIN</source>
            <translation>Line In</translation>
        </message>
        <message>
            <source>LAB_AM_CONSOLE</source>
            <translation>Console</translation>
        </message>
        <message>
            <source>LAB_AM_SYSTEM</source>
            <translation>System</translation>
        </message>
        <message>
            <source>LAB_AM_GAME</source>
            <translation>Game</translation>
        </message>
        <message>
            <source>LAB_AM_CHAT</source>
            <translation>Chat</translation>
        </message>
        <message>
            <source>LAB_DEFAULT_KNOB_PROFILE</source>
            <translation>旋钮默认</translation>
        </message>
        <message>
            <source>LAB_EFFECTS_TITLE</source>
            <translation>脸部特效</translation>
        </message>
        <message>
            <source>LAB_FILTERS_TITLE</source>
            <translation>滤镜</translation>
        </message>
        <message>
            <source>LAB_GROUP_BACK_TITLE</source>
            <translation>返回</translation>
        </message>
        <message>
            <source>LAB_HOTKEY_TW_CHATBOX</source>
            <translation>聊天框</translation>
        </message>
        <message>
            <source>LAB_OM_CHAT</source>
            <translation>CHAT</translation>
        </message>
        <message>
            <source>LAB_OM_CONSOLE</source>
            <translation>CONSOLE</translation>
        </message>
        <message>
            <source>LAB_OM_GAME</source>
            <translation>GAME</translation>
        </message>
        <message>
            <source>LAB_OM_LINEIN</source>
            <translation>LINE IN</translation>
        </message>
        <message>
            <source>LAB_OM_MIC</source>
            <translation>MIC</translation>
        </message>
        <message>
            <source>LAB_OM_SYSTEM</source>
            <translation>SYSTEM</translation>
        </message>
        <message>
            <source>LAB_PANEL_HW_DEFAULT</source>
            <translation>热键和小组件默认</translation>
        </message>
        <message>
            <source>LAB_PANEL_MIX_DEFAULT</source>
            <translation>混音器默认</translation>
        </message>
        <message>
            <source>LAB_PLUGIN_MULTIMEDIA_NEXT_TRACK</source>
            <translation>下一首</translation>
        </message>
        <message>
            <source>LAB_PLUGIN_MULTIMEDIA_PLAY_PAUSE</source>
            <translation>播放/暂停</translation>
        </message>
        <message>
            <source>LAB_PLUGIN_MULTIMEDIA_PREVIOUS_TRACK</source>
            <translation>上一首</translation>
        </message>
        <message>
            <source>LAB_PLUGIN_MULTIMEDIA_VOLUME_DECREASE</source>
            <translation>音量减小</translation>
        </message>
        <message>
            <source>LAB_PLUGIN_MULTIMEDIA_VOLUME_INCREASE</source>
            <translation>音量增大</translation>
        </message>
        <message>
            <source>LAB_RTXEFFECT_TITLE</source>
            <translation>RTX效果</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_GROUP_MULTIACTION</source>
            <translation>多重动作</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_GROUP_OBS</source>
            <translation>OBS Studio</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_GROUP_OM</source>
            <translation>Corvalen</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_GROUP_SPOTIFY</source>
            <translation>Spotify</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_GROUP_STLOBS</source>
            <translation>Streamlabs Desktop</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_GROUP_STRIMORA</source>
            <translation>Strimora</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_GROUP_SYSTEM</source>
            <translation>系统</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_GROUP_TW</source>
            <translation>Twitch</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_GROUP_WEBVIEW</source>
            <translation>Chromium  WebView</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_GROUP_YT</source>
            <translation>YouTube</translation>
        </message>
        <message>
            <source>LAB_NO_DEVICE_FOUND</source>
            <translation>未找到设备</translation>
        </message>
        <message>
            <source>LAB_NO_MANUAL</source>
            <translation>默认</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_KNOBS_AUDIO_CONTROL_INPUT</source>
            <translation>输入设备</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_KNOBS_AUDIO_CONTROL_OUTPUT</source>
            <translation>输出设备</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_KNOBS_GROUP_AUDIO_CONTROL</source>
            <translation>音量控制</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_KNOBS_OPTIVO_FOCUS</source>
            <translation>影像对焦</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_KNOBS_OPTIVO_IMAGE</source>
            <translation>影像</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_KNOBS_OPTIVO_ZOOM</source>
            <translation>Zoom</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_KNOBS_VOICEENGINE_INPUT_VOLUME</source>
            <translation>输入音量</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_KNOBS_VOICEENGINE_OUT_VOLUME</source>
            <translation>输出音量</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_OBS_CPU_USAGE</source>
            <translation>CPU使用率</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_OBS_DROP_FRAMES_ALARM</source>
            <translation>丢帧警报</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_OBS_FILTER_TOGGLE</source>
            <translation>滤镜开关</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_OBS_HOTKEY_TRIGGER</source>
            <translation>触发热键</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_OBS_MIXER_AUDIO</source>
            <translation>静音</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_OBS_PREVIEW_TO_PROGRAM</source>
            <translation>预览切换到节目</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_OBS_PREVIOUS_SCENE</source>
            <translation>上一个场景</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_OBS_RECORD</source>
            <translation>录制</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_OBS_RECORD_PAUSE</source>
            <translation>暂停录制</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_OBS_SCENE</source>
            <translation>场景</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_OBS_SCENE_PREVIEW</source>
            <translation>场景预览</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_OBS_SET_PROFILE</source>
            <translation>设置配置文件</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_OBS_SET_SCENE_COLLECTION</source>
            <translation>设置场景集合</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_OBS_SET_TRANSITION</source>
            <translation>设置转场</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_OBS_SOURCE</source>
            <translation>来源</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_OBS_SOURCE_MONITOR_SET</source>
            <translation>设置来源监听</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_OBS_SOURCE_VOL_DOWN</source>
            <translation>来源音量减小</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_OBS_SOURCE_VOL_SET</source>
            <translation>设置来源音量</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_OBS_SOURCE_VOL_UP</source>
            <translation>来源音量增大</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_OBS_STREAM</source>
            <translation>串流</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_OBS_STUDIO_MODE_PREVIEW</source>
            <translation>工作室模式预览</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_OBS_STUDIO_MODE_TOGGLE</source>
            <translation>工作室模式开关</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_OBS_VITRUAL_CAMERA</source>
            <translation>虚拟摄像头</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_OM_DSP_PROFILE_SWITCH</source>
            <translation>切换麦克风设置</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_OM_GROUP</source>
            <translation>群组</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_OM_HK_PROFILE_SWITCH</source>
            <translation>热键配置切换</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_OM_MIXER_DASHBOARD</source>
            <translation>混音器仪表板</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_OM_MIX_SWITCH</source>
            <translation>混音切换</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_OM_MONITOR</source>
            <translation>监听</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_OM_MUTE</source>
            <translation>静音</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_OM_MX_PROFILE_SWITCH</source>
            <translation>混音器配置切换</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_OM_PLAYER</source>
            <translation>播放器</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_OM_SOUNDBOARD_PLAYER</source>
            <translation>音效板播放器</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_OM_SOUNDBOARD_STOP</source>
            <translation>音效板停止</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_OM_STOP</source>
            <translation>停止</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_OM_SWITCH</source>
            <translation>切换</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_PAGE_INDICATOR</source>
            <translation>页面指示器</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_SCENARIO_MODE</source>
            <translation>情景模式</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_SP_PLAYING_NOW</source>
            <translation>正在播放</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_SP_PLAY_URL</source>
            <translation>播放网址</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_SP_REPEAT</source>
            <translation>重复播放</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_SP_SHUFFLE</source>
            <translation>随机播放</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_STLOBS_MIXER_AUDIO</source>
            <translation>静音</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_STLOBS_RECORD</source>
            <translation>录制</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_STLOBS_SCENE</source>
            <translation>场景</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_STLOBS_SOURCE</source>
            <translation>来源</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_STLOBS_STREAM</source>
            <translation>串流</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_STRIMORA_RECORD</source>
            <translation>录制</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_STRIMORA_SCENE</source>
            <translation>场景</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_STRIMORA_SCREENSHOT</source>
            <translation>截图</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_STRIMORA_SOURCE</source>
            <translation>来源</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_STRIMORA_STREAM</source>
            <translation>串流</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_SWITCH_KNOB_PROFILE</source>
            <translation>旋钮配置切换</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_SYSTEM_APP_FILE</source>
            <translation>应用/文件</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_SYSTEM_HOTKEY</source>
            <translation>热键</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_SYSTEM_MULTIMEDIA</source>
            <translation>多媒体</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_SYSTEM_SWITCH_M1_M2</source>
            <translation>网站</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_SYSTEM_TEXT</source>
            <translation>文字</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_TOUCH_PANEL_OFF</source>
            <translation>关闭面板</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_TW_CHAT_MESSAGE</source>
            <translation>聊天消息</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_TW_CLEAR_CHAT</source>
            <translation>清除聊天</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_TW_CREAT_CLIP</source>
            <translation>创建剪辑</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_TW_CREAT_STREAM_MARKER</source>
            <translation>创建直播标记</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_TW_EMOTE_CHAT</source>
            <translation>表情聊天</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_TW_FOLLOWER</source>
            <translation>关注者</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_TW_FOLLOW_CHAT</source>
            <translation>关注者聊天</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_TW_MESSAGE</source>
            <translation>消息</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_TW_OPEN_LAST_CLIP</source>
            <translation>打开最近的剪辑</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_TW_SLOW_CHAT</source>
            <translation>慢速聊天</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_TW_STREAMGAME</source>
            <translation>直播/游戏标题</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_TW_SUB_CHAT</source>
            <translation>订阅者聊天</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_TW_VEIWER</source>
            <translation>观众人数</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_VOICEENGINE_NOISE_REDUCTION</source>
            <translation>降噪</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_VOICEENGINE_VOICE_CHANGER</source>
            <translation>变声器</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_VOICEENGINE_VOICE_EFFECT</source>
            <translation>语音效果</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_WEBVIEW</source>
            <translation>WebView</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_YT_CHATBOX</source>
            <translation>聊天框</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_YT_MESSAGE</source>
            <translation>消息</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_YT_SUBSCRIBE</source>
            <translation>订阅者</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_YT_WATCH</source>
            <translation>正在观看</translation>
        </message>
        <message>
            <source>LAB_SNAPSHOT_TITLE</source>
            <translation>影像截图</translation>
        </message>
        <message>
            <source>LAB_TITLE_OM_MULTIACTION</source>
            <translation>多重动作</translation>
        </message>
        <message>
            <source>LAB_TITLE_OM_PAGESWITCH</source>
            <translation>页面</translation>
        </message>
        <message>
            <source>LAB_TITLE_OM_VOLUME</source>
            <translation>音量</translation>
        </message>
        <message>
            <source>LAB_TITLE_OM_VOLUMEEFFECT</source>
            <translation>麦克风效果</translation>
        </message>
        <message>
            <source>LAB_TITLE_SYS_DELAY</source>
            <translation>延迟</translation>
        </message>
        <message>
            <source>LAB_TITLE_SYS_WINDOWCONTROL</source>
            <translation>窗口控制</translation>
        </message>
        <message>
            <source>LAB_POPUP_TITLE_INTERACT_WITH_BROWSER</source>
            <translation>Interactive Browser</translation>
        </message>
    </context>
    <context>
        <name>UiController</name>
        <message>
            <source>LAB_CHECK_NETWORK_CONNECTION</source>
            <translation>Please check the network status.</translation>
        </message>
        <message>
            <source>LAB_DRIVER_ERROR_CLOSE_RETRY</source>
            <translation>驱动程序已安装完成，请重新启动 Corvalen。</translation>
        </message>
        <message>
            <source>LAB_NETWORK_UNRESPONSIVE</source>
            <translation>Network Unresponsive</translation>
        </message>
        <message>
            <source>LAB_OP_LOADING_INFO</source>
            <translation>启动需要一些时间，请稍候。</translation>
        </message>
        <message>
            <source>LAB_OP_LOADING_PART_01</source>
            <translation>正在确认设备...1/3</translation>
        </message>
        <message>
            <source>LAB_OP_LOADING_PART_02</source>
            <translation>正在加载数据...2/3</translation>
        </message>
        <message>
            <source>LAB_OP_LOADING_PART_03</source>
            <translation>正在确认登录账号...3/3</translation>
        </message>
        <message>
            <source>LAB_POPUP_DELETEING_WIDGET</source>
            <translation>Deleting widget…</translation>
        </message>
        <message>
            <source>LAB_POPUP_INSTALL_PROFILE_SWITCHING</source>
            <translation>Switching profile…</translation>
        </message>
        <message>
            <source>LAB_POPUP_SEND_FAILED_IFO1</source>
            <translation>Due to an unexplained failure.</translation>
        </message>
        <message>
            <source>LAB_POPUP_SEND_FAILED_IFO2</source>
            <translation>Please send an error report from our Homepage. We apologize for any inconvenience.</translation>
        </message>
        <message>
            <source>LAB_POPUP_SEND_LIMIT_IFO1</source>
            <translation>You've reached your daily submission limit (10).</translation>
        </message>
        <message>
            <source>LAB_POPUP_SEND_LIMIT_IFO2</source>
            <translation> Sorry for the inconvenience.</translation>
        </message>
        <message>
            <source>LAB_POPUP_SEND_SUCCEED_IFO1</source>
            <translation>Thank you for your valuable inputs.</translation>
        </message>
        <message>
            <source>LAB_POPUP_SEND_SUCCEED_IFO2</source>
            <translation> Our R&amp;D team will do follow-up studies based on your suggestions.</translation>
        </message>
        <message>
            <source>LAB_POPUP_TITLE_DELETE_WIDGET</source>
            <translation>Delete Widget</translation>
        </message>
        <message>
            <source>LAB_POPUP_TITLE_SEND_FAILED</source>
            <translation>Submission Failed</translation>
        </message>
        <message>
            <source>LAB_POPUP_TITLE_SEND_LIMIT</source>
            <translation>Submission Limit</translation>
        </message>
        <message>
            <source>LAB_POPUP_TITLE_SEND_SUCCEED</source>
            <translation>Submitted Successfully</translation>
        </message>
        <message>
            <source>LAB_POPUP_TITLE_SWITCH_PROFILE</source>
            <translation>Switch Profile</translation>
        </message>
        <message>
            <source>LAB_TITLE_UPDATE_FIN</source>
            <translation>更新已完成。</translation>
        </message>
        <message>
            <source>LAB_UPDATING_IFO</source>
            <translation>正在更新，请勿移除设备。</translation>
        </message>
        <message>
            <source>LAB_UPDATING_STEP02</source>
            <translation>正在安装新固件…</translation>
        </message>
    </context>
    <context>
        <name>WidgetDrawer</name>
        <message>
            <source>LAB_MAIN_MENU_AUDIO_MIXER</source>
            <translation>Audio Mixer</translation>
        </message>
        <message>
            <source>LAB_MAIN_MENU_DSP</source>
            <translation>Mic Settings</translation>
        </message>
        <message>
            <source>LAB_MAIN_MENU_SETTINGS</source>
            <translation>Settings</translation>
        </message>
        <message>
            <source>LAB_MAIN_MENU_VOLUME_PREFER</source>
            <translation>Windows Audio Routing Settings</translation>
        </message>
        <message>
            <source>LAB_MAIN_MENU_WIDGET_IMPORT</source>
            <translation>Widget Import</translation>
        </message>
        <message>
            <source>LAB_MAIN_MENU_WIDGET_STORE</source>
            <translation>Widget Store</translation>
        </message>
        <message>
            <source>LAB_SET_TITLE_SETING</source>
            <translation>Settings</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_TITLE_HK_WG</source>
            <translation>Hotkeys &amp; Widgets</translation>
        </message>
        <message>
            <source>LAB_TIP_WS_INSTALL_TUTORIAL</source>
            <translation>Import Widget</translation>
        </message>
    </context>
    <context>
        <name>WidgetLoading</name>
        <message>
            <source>LAB_DEVICE_LOADING</source>
            <translation>加载中…</translation>
        </message>
    </context>
    <context>
        <name>WidgetLoginAndSignUp</name>
        <message>
            <source>LAB_LOGIN_MEMBRRSHIP_IFO1</source>
            <translation>Log in to your Orvane member account</translation>
        </message>
        <message>
            <source>LAB_LOGIN_MEMBERSHIP_IFO2</source>
            <translation>Your member account keeps your profiles, plug-ins and linked streaming accounts.</translation>
        </message>
        <message>
            <source>LAB_SET_ACCOUNT</source>
            <translation>Account</translation>
        </message>
        <message>
            <source>LAB_EMAIL</source>
            <translation>E-mail address</translation>
        </message>
        <message>
            <source>LAB_PASSWORD</source>
            <translation>Password</translation>
        </message>
        <message>
            <source>LAB_AT_LEAST_8</source>
            <translation>At least 8 characters</translation>
        </message>
        <message>
            <source>LAB_KEEP_LOGIN_ACCOUNT</source>
            <translation>Remember my e-mail address</translation>
        </message>
        <message>
            <source>LAB_FORMAT_ERROR</source>
            <translation>Please enter a valid e-mail address</translation>
        </message>
        <message>
            <source>LAB_NOT_GOOD_ENOUGH</source>
            <translation>The password is too short</translation>
        </message>
        <message>
            <source>LAB_ACCOUNT_INVALID</source>
            <translation>The e-mail address or password is incorrect</translation>
        </message>
        <message>
            <source>LAB_FORGET_PASSWORD</source>
            <translation>Forgot password?</translation>
        </message>
        <message>
            <source>LAB_LOGIN</source>
            <translation>Log in</translation>
        </message>
        <message>
            <source>LAB_LOGIN_OTHER_WAY</source>
            <translation>Or log in with</translation>
        </message>
        <message>
            <source>LAB_MEMBER_NOT_YET</source>
            <translation>Not a member yet?</translation>
        </message>
        <message>
            <source>LAB_JOIN_MEMBER</source>
            <translation>Sign up</translation>
        </message>
    </context>
    <context>
        <name>WidgetVantorInfo</name>
        <message>
            <source>LAB_CONNECT_VANTOR_DEVICE_CONTANT</source>
            <translation>Connect your controller to this computer with its USB cable. If it is not recognised, see the download and FAQ page.</translation>
        </message>
        <message>
            <source>LAB_CONNECT_VANTOR_DEVICE_TITLE</source>
            <translation>Please connect your controller</translation>
        </message>
        <message>
            <source>LAB_FAQ</source>
            <translation>FAQ</translation>
        </message>
        <message>
            <source>LAB_LEAVE</source>
            <translation>Leave</translation>
        </message>
        <message>
            <source>LAB_LOGIN_NETWORK_FAIL</source>
            <translation>Check your internet connection and try again.</translation>
        </message>
        <message>
            <source>LAB_NETWORK_OR_SERVER_UNRESPONSIVE</source>
            <translation>The network or the server is not responding</translation>
        </message>
        <message>
            <source>LAB_TRY_AGAIN</source>
            <translation>Try again</translation>
        </message>
    </context>
    <context>
        <name>WidgetUpgradeFirmwareInfo</name>
        <message>
            <source>LAB_CONTINUE</source>
            <translation>Continue</translation>
        </message>
        <message>
            <source>LAB_FW_FOLLOW_STEP</source>
            <translation>Please follow these steps to try the update again.</translation>
        </message>
        <message>
            <source>LAB_FW_RETRY_STEP1</source>
            <translation>Switch the controller off.</translation>
        </message>
        <message>
            <source>LAB_FW_RETRY_STEP2</source>
            <translation>Unplug the USB cable and plug it in again.</translation>
        </message>
        <message>
            <source>LAB_FW_RETRY_STEP3</source>
            <translation>Switch the controller on.</translation>
        </message>
        <message>
            <source>LAB_FW_UPDATE_FAILED</source>
            <translation>The firmware update failed</translation>
        </message>
        <message>
            <source>LAB_REOPEN_POWER</source>
            <translation>Switch the controller off and on again</translation>
        </message>
        <message>
            <source>LAB_REOPEN_POWER_IFO</source>
            <translation>The firmware has been updated. Restart the controller with its power switch to finish.</translation>
        </message>
        <message>
            <source>LAB_TRY_AGAIN</source>
            <translation>Try again</translation>
        </message>
        <message>
            <source>LAB_ZD44_RECONNECT</source>
            <translation>Reconnect the controller</translation>
        </message>
        <message>
            <source>LAB_ZD44_RECONNECT_IFO</source>
            <translation>The firmware has been updated. Unplug the USB cable and plug it in again to finish.</translation>
        </message>
    </context>
    <context>
        <name>WidgetVantorSettingMember</name>
        <message>
            <source>LAB_SET_ACCOUNT MANAGEMENT</source>
            <translation>Account Management</translation>
        </message>
        <message>
            <source>LAB_SET_ACCOUNT_ADD_TIP</source>
            <translation>No linked accounts yet. Add a YouTube, Twitch or Spotify account with the buttons below.</translation>
        </message>
        <message>
            <source>LAB_SET_ADD_ACCOUNT</source>
            <translation>Add Account</translation>
        </message>
        <message>
            <source>LAB_TIP_ACCOUNT_ADD1</source>
            <translation>You can link up to three YouTube accounts, three Twitch accounts and one Spotify account.</translation>
        </message>
        <message>
            <source>LAB_TIP_ACCOUNT_ADD2</source>
            <translation>The widgets and actions of these services use the linked accounts.</translation>
        </message>
        <message>
            <source>LAB_TIP_SET_DELETE_ACCOUNT</source>
            <translation>Delete account</translation>
        </message>
        <message>
            <source>LAB_TIP_SPOTIFY_API_RATE_LIMITING</source>
            <translation>Spotify is limiting requests right now, so playback information may arrive late. Please try again later.</translation>
        </message>
    </context>
    <context>
        <name>WidgetTrayIcon</name>
        <message>
            <source>LAB_QUIT_ORVANE_VANTOR</source>
            <translation>Quit Corvalen</translation>
        </message>
    </context>
    <context>
        <name>WidgetVantorSettingGeneral</name>
        <message>
            <source>LAB_SET_NAME</source>
            <translation>Name</translation>
        </message>
        <message>
            <source>LAB_SET_ACCOUNT</source>
            <translation>Account</translation>
        </message>
        <message>
            <source>LAB_LOGOUT</source>
            <translation>Log out</translation>
        </message>
        <message>
            <source>LAB_SET_TITLE_SW_FW_VER</source>
            <translation>Software Version</translation>
        </message>
        <message>
            <source>LAB_SET_SW_VER</source>
            <translation>Application:</translation>
        </message>
        <message>
            <source>LAB_SET_FW_VER</source>
            <translation>Firmware:</translation>
        </message>
        <message>
            <source>LAB_SET_DR_VER</source>
            <translation>Driver:</translation>
        </message>
        <message>
            <source>LAB_SET_CHECK_UPDATE</source>
            <translation>Check for Updates</translation>
        </message>
        <message>
            <source>LAB_KX_SETTING_COPYRIGHT</source>
            <translation>Copyright © Orvane. All rights reserved.</translation>
        </message>
        <message>
            <source>LAB_SET_TITLE_LANGUAGE</source>
            <translation>Language</translation>
        </message>
        <message>
            <source>LAB_APPLY</source>
            <translation>Apply</translation>
        </message>
        <message>
            <source>LAB_TITLE_CV_WINDOW_SET</source>
            <translation>Corvalen Window Settings</translation>
        </message>
        <message>
            <source>LAB_XBUTTON_OF_WINDOW</source>
            <translation>Click the close (X) button to:</translation>
        </message>
        <message>
            <source>LAB_AUTO_ZOOM_OUT</source>
            <translation>Minimize application</translation>
        </message>
        <message>
            <source>LAB_CLOSE_PROGRAM</source>
            <translation>Close application</translation>
        </message>
        <message>
            <source>LAB_START_CV_BOOT</source>
            <translation>Start Corvalen at startup</translation>
        </message>
        <message>
            <source>LAB_GO_SET</source>
            <translation>Go to settings</translation>
        </message>
        <message>
            <source>LAB_TITLE_MESSAGE_NOTICE</source>
            <translation>Message Notification</translation>
        </message>
        <message>
            <source>LAB_SHOW_MESSAGE_NOTICE</source>
            <translation>Show all alert notifications.</translation>
        </message>
        <message>
            <source>LAB_OVERWRITE_RESET</source>
            <translation>Reset</translation>
        </message>
        <message>
            <source>LAB_POPUP_RESET_MESSAGE_NOTICE_IFO1</source>
            <translation>Do you want resume showing alert notifications?</translation>
        </message>
    </context>
    <context>
        <name>WidgetZd77SettingGuide</name>
        <message>
            <source>LAB_SET_TITLE_SET_GUIDE</source>
            <translation>Setting Guide</translation>
        </message>
        <message>
            <source>LAB_SET_GUIDE_PLAY_ALL</source>
            <translation>Play All</translation>
        </message>
        <message>
            <source>LAB_SET_GUIDE_LIST</source>
            <translation>Guide List</translation>
        </message>
        <message>
            <source>LAB_SET_GUIDE_PLAY</source>
            <translation>Play</translation>
        </message>
        <message>
            <source>LAB_SET_GUIDE_LIST_T1</source>
            <translation>Organize your control center</translation>
        </message>
        <message>
            <source>LAB_SET_GUIDE_LIST_T2</source>
            <translation>Customize your widgets</translation>
        </message>
        <message>
            <source>LAB_SET_GUIDE_LIST_T3</source>
            <translation>Toggle controls</translation>
        </message>
        <message>
            <source>LAB_SET_GUIDE_LIST_T4</source>
            <translation>Microphone settings</translation>
        </message>
        <message>
            <source>LAB_SET_GUIDE_LIST_T5</source>
            <translation>Microphone effects</translation>
        </message>
        <message>
            <source>LAB_SET_GUIDE_LIST_T6</source>
            <translation>Try Dual Mix</translation>
        </message>
        <message>
            <source>LAB_SET_GUIDE_LIST_T7</source>
            <translation>Sidebar</translation>
        </message>
        <message>
            <source>LAB_SET_GUIDE_LIST_T8</source>
            <translation>Audio Mixer's Audio Routing Table</translation>
        </message>
        <message>
            <source>LAB_SET_GUIDE_LIST_T9</source>
            <translation>Changes to "Settings – Membership"</translation>
        </message>
        <message>
            <source>LAB_SET_GUIDE_LIST_T10</source>
            <translation>Window size</translation>
        </message>
        <message>
            <source>LAB_SET_GUIDE_LIST_T11</source>
            <translation>Text editing</translation>
        </message>
        <message>
            <source>LAB_SET_GUIDE_LIST_T12</source>
            <translation>One-click widget installation</translation>
        </message>
        <message>
            <source>LAB_SET_GUIDE_LIST_T13</source>
            <translation>Recommended hotkey profile</translation>
        </message>
    </context>
<context>
    <name>DspProfileController</name>
    <message>
        <source>LAB_DSP_MIC_DEFAULT_NAME</source>
        <translation>Microphone</translation>
    </message>
    <message>
        <source>LAB_PANEL_MIX_DEFAULT</source>
        <translation>Mixer Default</translation>
    </message>
</context>
<context>
    <name>MixerProfileController</name>
    <message>
        <source>LAB_PANEL_MIX_DEFAULT</source>
        <translation>Mixer Default</translation>
    </message>
</context>
<context>
    <name>WidgetKxSettings</name>
    <message>
        <source>LAB_SET_TITLE_BACKUP_RECOVERY</source>
        <translation>配置文件备份与恢复</translation>
    </message>
    <message>
        <source>LAB_SET_BACKUP_RECOVERY_CONTENT</source>
        <translation>将 Corvalen 配置文件备份到本地，以便日后恢复 </translation>
    </message>
    <message>
        <source>LAB_SET_BACKUP_RECOVERY_CONTENT_NOT_BACKUP</source>
        <translation>尚未备份到本地</translation>
    </message>
    <message>
        <source>LAB_SET_SELECT_BACKUP_OR_SAVE</source>
        <translation>请先选择要保存或备份的数据栏</translation>
    </message>
    <message>
        <source>LAB_SET_BTN_BACKUP_NOW</source>
        <translation>立即备份</translation>
    </message>
    <message>
        <source>LAB_SET_BTN_RESTORE_BACKUP</source>
        <translation>恢复备份</translation>
    </message>
    <message>
        <source>LAB_SET_LAST_BACKUP_TIME</source>
        <translation>上次备份时间：</translation>
    </message>
    <message>
        <source>LAB_POPUP_TITLE_BACKUP_FILE</source>
        <translation>备份配置文件</translation>
    </message>
    <message>
        <source>LAB_BACKUP_PRIVACY_WARN</source>
        <translation>备份内容包含账号信息等个人信息，</translation>
    </message>
    <message>
        <source>LAB_BACKUP_SHARE_FILE_WARN</source>
        <translation>如需与他人分享配置文件，请注意</translation>
    </message>
    <message>
        <source>LAB_POPUP_TITLE_RESTORE_BACKUP</source>
        <translation>恢复备份</translation>
    </message>
    <message>
        <source>LAB_RESTORE_BACKUP_ASK</source>
        <translation>确定要恢复备份吗？</translation>
    </message>
    <message>
        <source>LAB_RESTORE_BACKUP_WARN</source>
        <translation>恢复备份将覆盖当前配置文件并自动关闭程序</translation>
    </message>
    <message>
        <source>LAB_RESTORE_BACKUP_SURE</source>
        <translation>确定恢复备份吗？</translation>
    </message>
    <message>
        <source>LAB_BACKUP_FAILED</source>
        <translation>备份失败</translation>
    </message>
</context>
    <context>
        <name>WidgetMixer</name>
        <message>
            <source>LAB_GROUP_TITLE</source>
            <translation>群组</translation>
        </message>
        <message>
            <source>LAB_GROUP_BACK_TITLE</source>
            <translation>返回</translation>
        </message>
        <message>
            <source>LAB_WS_BTN_INSTALL</source>
            <translation>Install</translation>
        </message>
        <message>
            <source>LAB_TIP_DELETE_HOTKEY_WIDGET</source>
            <translation>Delete</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_TITLE_HK_WG</source>
            <translation>Hotkeys &amp; Widgets</translation>
        </message>
        <message>
            <source>LAB_MAIN_MENU_AUDIO_MIXER</source>
            <translation>Audio Mixer</translation>
        </message>
        <message>
            <source>LAB_TIP_AUDIO_ROUTING_TABLE</source>
            <translation>Audio Routing Table</translation>
        </message>
        <message>
            <source>LAB_MAN</source>
            <translation>Mix</translation>
        </message>
        <message>
            <source>LAB_TIP_CREATOR_MIX</source>
            <translation>Creator Mix</translation>
        </message>
        <message>
            <source>LAB_TIP_AUDIENCE_MIX</source>
            <translation>Audience Mix</translation>
        </message>
        <message>
            <source>LAB_TIP_PREVIOUS_PAGE</source>
            <translation>Previous Page</translation>
        </message>
        <message>
            <source>LAB_TIP_NEXT_PAGE</source>
            <translation>Next Page</translation>
        </message>
        <message>
            <source>LAB_NAV_HOTKEY_PROFILE</source>
            <translation>Profile Actions</translation>
        </message>
        <message>
            <source>LAB_ENABLE_DUAL_MIX</source>
            <translation>Enable Dual Mix</translation>
        </message>
        <message>
            <source>LAB_SETBLOCK_EMPTY_KEY_IFO</source>
            <translation>Drag a hotkey or widget icon and drop it
on an empty slot on the illustrated screen.</translation>
        </message>
        <message>
            <source>LAB_NAV_MIXER_PROFILE</source>
            <translation>配置文件操作</translation>
        </message>
        <message>
            <source>LAB_SETBLOCK_SELECT_IFO</source>
            <translation>点击旋钮以设置其动作。</translation>
        </message>
        <message>
            <source>LAB_SETBLOCK_AM_DSP_IFO</source>
            <translation>在麦克风设置中调整麦克风及麦克风音效的详细设置。</translation>
        </message>
        <message>
            <source>LAB_SETBLOCK_AM_OTHER_EFFECT_IFO</source>
            <translation>请在侧边栏中调整。</translation>
        </message>
    </context>
    <context>
        <name>WidgetZd44Panel</name>
        <message>
            <source>LAB_TIP_DELETE_HOTKEY_WIDGET</source>
            <translation>Delete</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_TITLE_HK_WG</source>
            <translation>Hotkeys &amp; Widgets</translation>
        </message>
        <message>
            <source>LAB_TIP_WS_INSTALL_TUTORIAL</source>
            <translation>Import Widget</translation>
        </message>
        <message>
            <source>LAB_SIDEBAR_TITLE_KNOBS</source>
            <translation>Knobs</translation>
        </message>
        <message>
            <source>LAB_TIP_DEFAULT_PROFILE</source>
            <translation>Restore Default Profile</translation>
        </message>
        <message>
            <source>LAB_TIP_COPY_PROFILE</source>
            <translation>Copy Profile</translation>
        </message>
        <message>
            <source>LAB_TIP_ADD_PROFILE</source>
            <translation>Add Profile</translation>
        </message>
        <message>
            <source>LAB_TIP_EDIT_PROFILE</source>
            <translation>Edit Profile</translation>
        </message>
        <message>
            <source>LAB_TIP_DELETE_PROFILE</source>
            <translation>Delete Profile</translation>
        </message>
        <message>
            <source>LAB_TIP_PREVIOUS_PAGE</source>
            <translation>Previous Page</translation>
        </message>
        <message>
            <source>LAB_TIP_NEXT_PAGE</source>
            <translation>Next Page</translation>
        </message>
        <message>
            <source>LAB_SETBLOCK_EMPTY_KEY_IFO</source>
            <translation>Drag a hotkey or widget icon and drop it
on an empty slot on the illustrated screen.</translation>
        </message>
        <message>
            <source>LAB_SETBLOCK_TITLE_KNOBS</source>
            <translation>Knobs</translation>
        </message>
        <message>
            <source>LAB_SETBLOCK_EMPTY_KNOBS_IFO</source>
            <translation>Drag a knob icon and drop it on a knob.</translation>
        </message>
    </context>
<context>
    <name>DialogSecurity</name>
    <message>
        <source>LAB_SET_AUTHORIZATION_TITLE</source>
        <translation>Open user authorization</translation>
    </message>
    <message>
        <source>LAB_SET_AUTHORIZATION_MASAGE_1</source>
        <translation>Do you want to open user authorization?</translation>
    </message>
    <message>
        <source>LAB_SET_AUTHORIZATION_MASAGE_2</source>
        <translation>ZD77 for Mac requires user authorization when installing and updating the driver. Do you want to enable authorization?</translation>
    </message>
    <message>
        <source>LAB_LEAVE</source>
        <translation>Leave</translation>
    </message>
    <message>
        <source>LAB_OPEN_SECURITY</source>
        <translation>Open Security</translation>
    </message>
</context>
<context>
    <name>DialogDriverExtensions</name>
    <message>
        <source>LAB_OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>DialogPrivacy</name>
    <message>
        <source>LAB_TURN_ON_ACCESS</source>
        <translation>Enable Accessibility</translation>
    </message>
    <message>
        <source>LAB_TURN_ON_ACCESS_IFO</source>
        <translation>To get the most out of this device, select the Corvalen checkbox in Security &amp; Privacy Accessibility.</translation>
    </message>
    <message>
        <source>LAB_MIC_ACCESS_TITLE</source>
        <translation>Microphone Access</translation>
    </message>
    <message>
        <source>LAB_MIC_ACCESS_TITLE_IFO1</source>
        <translation>Corvalen would like to access the microphone.</translation>
    </message>
    <message>
        <source>LAB_MIC_ACCESS_TITLE_IFO2</source>
        <translation>Click OK to allow microphone access.</translation>
    </message>
    <message>
        <source>LAB_TURN_ON_PRIVACY</source>
        <translation>Enable Privacy</translation>
    </message>
    <message>
        <source>LAB_NOT_NOW</source>
        <translation>Not Now</translation>
    </message>
</context>
<context>
    <name>DialogXLR48VMessage</name>
    <message>
        <source>LAB_CHANGE_XLR48</source>
        <translation>Switch to phantom power (+48V)</translation>
    </message>
    <message>
        <source>LAB_CHANGE_XLR48_SURE</source>
        <translation>Are you sure you want to switch to phantom power (+48V)?</translation>
    </message>
    <message>
        <source>LAB_CHANGE_XLR48_INFO</source>
        <translation>Mute before switching.
Make sure you are using an XLR condenser (+48 V) microphone. If you use a dynamic microphone, it may cause damage.</translation>
    </message>
    <message>
        <source>LAB_CHANGE_3V</source>
        <translation>Switch to 6.3 mm (+3V) </translation>
    </message>
    <message>
        <source>LAB_CHANGE_3V_SURE</source>
        <translation>Are you sure you want to switch to a 6.3 mm microphone?</translation>
    </message>
    <message>
        <source>LAB_CHANGE_3V_INFO</source>
        <translation>Make sure you are using a 6.3 mm (+3 V) microphone. If you use a dynamic microphone, it may cause damage.</translation>
    </message>
    <message>
        <source>LAB_OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>LAB_CANCEL</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>WidgetMicCompressor</name>
    <message>
        <source>LAB_MICEF_COMPRESSOR</source>
        <translation>Compressor</translation>
    </message>
    <message>
        <source>LAB_MICEF_THRESHOLD</source>
        <translation>Threshold</translation>
    </message>
    <message>
        <source>LAB_MICEF_RATIO</source>
        <translation>Ratio</translation>
    </message>
    <message>
        <source>LAB_MICEF_ATK_TIME</source>
        <translation>Attack
Time</translation>
    </message>
    <message>
        <source>LAB_MICEF_RELEASE_TIME</source>
        <translation>Release
Time</translation>
    </message>
    <message>
        <source>LAB_MICEF_OUTPUT_GAIN</source>
        <translation>Output
Gain</translation>
    </message>
</context>
<context>
    <name>WidgetMicEcho</name>
    <message>
        <source>LAB_MICEF_ECHO</source>
        <translation>Echo</translation>
    </message>
    <message>
        <source>LAB_MICEF_LEVEL</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>LAB_MICEF_TIME</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>LAB_MICEF_DELAY</source>
        <translation>Delay</translation>
    </message>
</context>
<context>
    <name>WidgetMicAudioEffect</name>
    <message>
        <source>LAB_MICEF_MICEFFECT</source>
        <translation>Microphone Effects</translation>
    </message>
    <message>
        <source>LAB_MICEF_TAB_NOISEGATE</source>
        <translation>Noise Gate</translation>
    </message>
    <message>
        <source>LAB_MICEF_TAB_COMPRESSOR</source>
        <translation>Compressor</translation>
    </message>
    <message>
        <source>LAB_MICEF_TAB_EQUALIZER</source>
        <translation>Equalizer</translation>
    </message>
    <message>
        <source>LAB_MICEF_TAB_ECHO</source>
        <translation>Echo</translation>
    </message>
    <message>
        <source>LAB_MICEF_TAB_REVERB</source>
        <translation>Reverb</translation>
    </message>
</context>
<context>
    <name>WidgetMicReverb</name>
    <message>
        <source>LAB_MICEF_REVERB</source>
        <translation>Reverb</translation>
    </message>
    <message>
        <source>LAB_MICEF_CUSTOM</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>LAB_MICEF_OUTPUT_SMALL</source>
        <translation>Small Space</translation>
    </message>
    <message>
        <source>LAB_MICEF_OUTPUT_MEDIUM</source>
        <translation>Medium Space</translation>
    </message>
    <message>
        <source>LAB_MICEF_OUTPUT_LARGE</source>
        <translation>Large Space</translation>
    </message>
    <message>
        <source>LAB_MICEF_LEVEL</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>LAB_MICEF_TIME</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>LAB_MICEF_ROOM_SIZE</source>
        <translation>Room Size</translation>
    </message>
    <message>
        <source>LAB_MICEF_DAMP</source>
        <translation>Damp</translation>
    </message>
    <message>
        <source>LAB_MICEF_DIFFUSION</source>
        <translation>Diffusion</translation>
    </message>
    <message>
        <source>LAB_MICEF_DENSITY</source>
        <translation>Density</translation>
    </message>
</context>
<context>
    <name>WidgetMicEqualizer</name>
    <message>
        <source>LAB_MICEF_EQUALIZER</source>
        <translation>Equalizer</translation>
    </message>
    <message>
        <source>LAB_MICEF_CUSTOM</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>LAB_MICEF_BB</source>
        <translation>Brighter &amp; Bassy</translation>
    </message>
    <message>
        <source>LAB_MICEF_PRESENCE</source>
        <translation>TrebleMid Boost</translation>
    </message>
    <message>
        <source>LAB_MICEF_MIDSBOOST</source>
        <translation>Mids Boost</translation>
    </message>
    <message>
        <source>LAB_MICEF_ULTRABB</source>
        <translation>Ultra Bass Boost</translation>
    </message>
    <message>
        <source>LAB_MICEF_BASS</source>
        <translation>Bass</translation>
    </message>
    <message>
        <source>LAB_MICEF_MID</source>
        <translation>Mid</translation>
    </message>
    <message>
        <source>LAB_MICEF_TREBLE</source>
        <translation>Treble</translation>
    </message>
</context>
<context>
    <name>WidgetMicNoiseGate</name>
    <message>
        <source>LAB_MICEF_NOISEGATE</source>
        <translation>Noise Gate</translation>
    </message>
    <message>
        <source>LAB_MICEF_THRESHOLD</source>
        <translation>Threshold</translation>
    </message>
    <message>
        <source>LAB_MICEF_ATK_TIME</source>
        <translation>Attack
Time</translation>
    </message>
    <message>
        <source>LAB_MICEF_HOLD_TIME</source>
        <translation>Hold
Time</translation>
    </message>
    <message>
        <source>LAB_MICEF_RELEASE_TIME</source>
        <translation>Release
Time</translation>
    </message>
    <message>
        <source>LAB_DSP_MIC_APO_FAQ_LINK</source>
        <translation>Microphone sounding too quiet or cut off? See the %1 for help.</translation>
    </message>
    <message>
        <source>LAB_FAQ</source>
        <translation>FAQ</translation>
    </message>
</context>
<context>
    <name>DialogMicDeviceEdit</name>
    <message>
        <source>LAB_POPUP_TITLE_EDIT_MIC_NAME</source>
        <translation>Edit Mic Name</translation>
    </message>
    <message>
        <source>LAB_POPUP_MIC_NAME</source>
        <translation>Mic Name</translation>
    </message>
    <message>
        <source>LAB_OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>LAB_CANCEL</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>WidgetAudioMixerSubCell</name>
    <message>
        <source>LAB_TIP_AUDIO_ROUTING_TABLE_MONITER</source>
        <translation>Monitor On - The output source does not filter the sound of the microphone. Monitor Off - The output source filters out the sound from the microphone.</translation>
    </message>
</context>
<context>
    <name>WidgetHotKeyNodeCell</name>
    <message>
        <source>LAB_TIP_SIDEBAR_OPEN</source>
        <translation>Expand</translation>
    </message>
    <message>
        <source>LAB_TIP_SIDEBAR_CLOSE</source>
        <translation>Collapse</translation>
    </message>
    <message>
        <source>LAB_WS_BTN_UPDATE</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>LAB_WS_BTN_UNINSTALL</source>
        <translation>Uninstall</translation>
    </message>
</context>
<context>
    <name>WidgetHotKeySubCell</name>
    <message>
        <source>LAB_TIP_SIDEBAR_MULTI_LAYOUT</source>
        <translation>Multi-sized Widget</translation>
    </message>
</context>
<context>
    <name>DialogAudioRoutingTable</name>
    <message>
        <source>LAB_TIP_AUDIO_ROUTING_TABLE</source>
        <translation>Audio Routing Table</translation>
    </message>
    <message>
        <source>LAB_AUDIO_ROUTING_TABLE_SINGLE_TITLE</source>
        <translation>Audio Routing Table - Single Mix</translation>
    </message>
    <message>
        <source>LAB_AUDIO_ROUTING_TABLE_DUAL_TITLE</source>
        <translation>Audio Routing Table - Dual Mix</translation>
    </message>
    <message>
        <source>LAB_TIP_MICEF_MICEFFECT</source>
        <translation>Microphone Effects</translation>
    </message>
    <message>
        <source>LAB_SET_TITLE_SETING</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>LAB_TIP_AUDIO_ROUTING_TABLE_EFFECTS</source>
        <translation>In "Chat Mic" of "Settings - Output", select whether the source microphone has special effects enabled.</translation>
    </message>
    <message>
        <source>LAB_TIP_AUDIO_ROUTING_TABLE_LINEOUT</source>
        <translation>Select Creator Mix, Audience Mix or Chat Mic as the output source in "Line Out" of "Settings - Output". And adjust the volume in "Headphones / Line Out Volume".</translation>
    </message>
    <message>
        <source>LAB_TIP_AUDIO_ROUTING_TABLE_HEADPHONES</source>
        <translation>The volume can be adjusted in the "Headphones / Line Out Volume" of "Settings - Output".</translation>
    </message>
    <message>
        <source>LAB_TIP_AUDIO_ROUTING_TABLE_MONITER</source>
        <translation>Monitor On - The output source does not filter the sound of the microphone. Monitor Off - The output source filters out the sound from the microphone.</translation>
    </message>
    <message>
        <source>LAB_AUDIO_ROUTING_TABLE_EFFECT_ON</source>
        <translation>Mic with effects</translation>
    </message>
    <message>
        <source>LAB_AUDIO_ROUTING_TABLE_EFFECT_OFF</source>
        <translation>Mic without effects</translation>
    </message>
    <message>
        <source>LAB_CLOSE</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>DialogCdnAccountEventMessage</name>
    <message>
        <source>LAB_OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>LAB_CANCEL</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>LAB_POPUP_LIMIT_YT</source>
        <translation>The limit of three YouTube accounts has been reached.</translation>
    </message>
    <message>
        <source>LAB_POPUP_LIMIT_TW</source>
        <translation>The limit of three Twitch accounts has been reached.</translation>
    </message>
    <message>
        <source>LAB_POPUP_LIMIT_SLOBS_TOKEN</source>
        <translation>The limit of one Streamlabs Desktop API Token has been reached.</translation>
    </message>
    <message>
        <source>LAB_POPUP_LIMIT_OBSWEBSOCKETS</source>
        <translation>The limit of one OBS WebSockets has been reached.</translation>
    </message>
    <message>
        <source>LAB_POPUP_LOGIN_AGAIN_IFO1</source>
        <translation>Account permission exception occurred.</translation>
    </message>
    <message>
        <source>LAB_POPUP_LOGIN_AGAIN_IFO2</source>
        <translation>Do you want to login again?</translation>
    </message>
    <message>
        <source>LAB_POPUP_DELETE_ACCOUNT_IFO1</source>
        <translation>Are you sure you want to delete this account?</translation>
    </message>
    <message>
        <source>LAB_POPUP_DELETE_ACCOUNT_IFO2</source>
        <translation>Once deleted, you won't be able to link to this account.</translation>
    </message>
    <message>
        <source>LAB_ACCOUNT_DELETE_IFO1</source>
        <translation>The main account cannot be deleted.</translation>
    </message>
    <message>
        <source>LAB_POPUP_TITLE_LIMIT</source>
        <translation>Limit Reached</translation>
    </message>
    <message>
        <source>LAB_POPUP_TITLE_DELETE_ACCOUNT</source>
        <translation>Delete Account</translation>
    </message>
    <message>
        <source>LAB_ACCOUNT_DELETE</source>
        <translation>Cannot Delete Main Account</translation>
    </message>
    <message>
        <source>LAB_LATER_SET</source>
        <translation>Set later</translation>
    </message>
    <message>
        <source>LAB_GO_SET</source>
        <translation>Go to settings</translation>
    </message>
    <message>
        <source>LAB_ACCOUNT_NOT_LOGGIN</source>
        <translation>Not logged in</translation>
    </message>
    <message>
        <source>LAB_ACCOUNT_NOT_LOGGIN_WARN1</source>
        <translation>You can't use the widget function without logging in to the account with this widget.</translation>
    </message>
    <message>
        <source>LAB_ACCOUNT_NOT_LOGGIN_WARN2</source>
        <translation>Please go to the "Settings - Membership" page to log in.</translation>
    </message>
    <message>
        <source>LAB_OBS_NOT_CONNECT</source>
        <translation>Connection not set</translation>
    </message>
    <message>
        <source>LAB_OBS_NOT_CONNECT_WARN1</source>
        <translation>You can't use the widget function without setting the software connection related to this widget.</translation>
    </message>
    <message>
        <source>LAB_OBS_NOT_CONNECT_WARN2</source>
        <translation>Please go to the "Settings - OBS" page to set up.</translation>
    </message>
    <message>
        <source>LAB_SLOBS_NOT_CONNECT_WARN2</source>
        <translation>Please go to the "Settings - Streamlabs Desktop " page to set up.</translation>
    </message>
    <message>
        <source>LAB_APPLY</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>LAB_LEAVE</source>
        <translation>Leave</translation>
    </message>
    <message>
        <source>LAB_POPUP_TITLE_APPLY_SETTINGS</source>
        <translation>Apply the settings</translation>
    </message>
    <message>
        <source>LAB_POPUP_APPLY_SETTINGS_IFO1</source>
        <translation>Do you want to apply the current settings before leaving this page?</translation>
    </message>
    <message>
        <source>LAB_POPUP_APPLY_SETTINGS_IFO2</source>
        <translation>If not applied, the current settings will not be saved and leave this page .</translation>
    </message>
    <message>
        <source>LAB_REPORT</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>LAB_POPUP_TITLE_REPORT_PROBLEM</source>
        <translation>Report the Problem</translation>
    </message>
    <message>
        <source>LAB_POPUP_REPORT_PROBLEM_IFO1</source>
        <translation>Do you want to report a problem before leaving this page?</translation>
    </message>
    <message>
        <source>LAB_POPUP_REPORT_PROBLEM_IFO2</source>
        <translation>If not reported, the current information will not be sent and you'll leave this page .</translation>
    </message>
    <message>
        <source>LAB_POPUP_TITLE_LOGIN_AGAIN</source>
        <translation>Please log in again</translation>
    </message>
    <message>
        <source>LAB_RE_LOGIN</source>
        <translation>Re-login</translation>
    </message>
</context>
<context>
    <name>DialogRestartMessage</name>
    <message>
        <source>LAB_RESTART</source>
        <translation>Restart</translation>
    </message>
    <message>
        <source>LAB_RESTART_APP</source>
        <translation>Please restart this program.</translation>
    </message>
    <message>
        <source>LAB_OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>DialogStreamlabsToken</name>
    <message>
        <source>LAB_TITLE_SLOBS_API_TOKEN</source>
        <translation>Streamlabs Desktop API Token</translation>
    </message>
    <message>
        <source>LAB_TIP_SLOBS_API_TOKEN</source>
        <translation>Enter the Streamlabs Desktop settings page, the Controller tab, click on the QR code, and then open the Show Details to copy the API token and paste it here.</translation>
    </message>
    <message>
        <source>LAB_PORT</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>LAB_APPLY</source>
        <translation>Apply</translation>
    </message>
</context>
<context>
    <name>DialogPluginCtrlMenu</name>
    <message>
        <source>LAB_INFO</source>
        <translation>Info</translation>
    </message>
</context>
<context>
    <name>DialogPastePluginError</name>
    <message>
        <source>LAB_PASTER_ERROR_TITLE</source>
        <translation>Paste Error</translation>
    </message>
    <message>
        <source>LAB_PASTER_ERROR_DELETED</source>
        <translation>The copied Hotkey/Widget has been deleted</translation>
    </message>
    <message>
        <source>LAB_PASTER_ERROR_DELETED_WARN</source>
        <translation>Cannot find the copy object, unable to perform the action</translation>
    </message>
    <message>
        <source>LAB_PASTER_ERROR_OTHER</source>
        <translation>There are other Hotkey / Widgets in the pasting range</translation>
    </message>
    <message>
        <source>LAB_PASTER_ERROR_OTHER_WARN</source>
        <translation>Please remove the original Hotkey / Widget before performing the action</translation>
    </message>
    <message>
        <source>LAB_PASTER_ERROR_EXCEEDED</source>
        <translation>Hotkey / Widget has exceeded the boundary</translation>
    </message>
    <message>
        <source>LAB_PASTER_ERROR_EXCEEDED_WARN</source>
        <translation>The pasting range has exceeded the boundary, and the action cannot be performed</translation>
    </message>
    <message>
        <source>LAB_OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>DialogInternetError</name>
    <message>
        <source>LAB_NETWORK_OR_SERVER_UNRESPONSIVE</source>
        <translation>No response from network or server</translation>
    </message>
    <message>
        <source>LAB_NETWORK_UNRESPONSIVE</source>
        <translation>Network Unresponsive</translation>
    </message>
    <message>
        <source>LAB_CANT_CHECK_UPDATE</source>
        <translation>Unable to check for updates</translation>
    </message>
    <message>
        <source>LAB_CHECK_NETWORK_CONNECTION</source>
        <translation>Please check the network status.</translation>
    </message>
    <message>
        <source>LAB_TITLE_UPDATE_FAIL</source>
        <translation>Failed to update the software.</translation>
    </message>
    <message>
        <source>LAB_UPDATE_FAIL_IFO</source>
        <translation>The internet connection is lost, please try again.</translation>
    </message>
    <message>
        <source>LAB_TITLE_NORSP_SERVER</source>
        <translation>There is no response from the server.</translation>
    </message>
    <message>
        <source>LAB_TITLE_NORSP_SERVER_IFO</source>
        <translation>The server is busy, please try again later.</translation>
    </message>
    <message>
        <source>LAB_OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>DialogMultiDevMessage</name>
    <message>
        <source>LAB_POPUP_TITLE_REMOVE_MULTIDEVICE</source>
        <translation>Remove Other Corvalen Devices</translation>
    </message>
    <message>
        <source>LAB_POPUP_REMOVE_MULTIDEVICE_IFO1</source>
        <translation>This device does not support multi-unit on a computer.</translation>
    </message>
    <message>
        <source>LAB_POPUP_REMOVE_MULTIDEVICE_IFO2</source>
        <translation>Make sure there is only one unit connected to this computer.</translation>
    </message>
    <message>
        <source>LAB_CLOSE</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>DialogPartnerActionDeleteOptions</name>
    <message>
        <source>LAB_EXTERNAL_POPUP_TITLE_DELETE</source>
        <translation>Delete File</translation>
    </message>
    <message>
        <source>LAB_EXTERNAL_BTN_DELETE</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>LAB_EXTERNAL_DELETE_CONFIRM</source>
        <translation>Are you sure you want to delete "%1"?</translation>
    </message>
    <message>
        <source>LAB_OVERWRITE_WARN</source>
        <translation>This action cannot be undone.</translation>
    </message>
    <message>
        <source>LAB_CANCEL</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>DialogMultiActionLeave</name>
    <message>
        <source>LAB_POPUP_TITLE_LEAVING_MULTIACTION_EDIT</source>
        <translation>Exit Multi Action Editor</translation>
    </message>
    <message>
        <source>LAB_POPUP_LEAVING_MULTIACTION_EDIT_IFO1</source>
        <translation>Are you sure you want to exit Multi Action editing?</translation>
    </message>
    <message>
        <source>LAB_POPUP_LEAVING_MULTIACTION_EDIT_IFO2</source>
        <translation>To download and install the widget, you must exit the editing interface of Multi Action first.</translation>
    </message>
    <message>
        <source>LAB_OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>LAB_CANCEL</source>
        <translation>取消</translation>
    </message>
</context>
    <context>
        <name>PluginVolume</name>
        <message>
            <source>LAB_VOLUME_MODE1</source>
            <translation>Creator / Master Mix</translation>
        </message>
        <message>
            <source>LAB_VOLUME_MODE2</source>
            <translation>Audience-Mix</translation>
        </message>
    </context>
    <context>
        <name>WidgetPropertyVolume</name>
        <message>
            <source>LAB_VOLUME_MODE_TITLE</source>
            <translation>Mode</translation>
        </message>
        <message>
            <source>LAB_VOLUME_SELECTSOURCE</source>
            <translation>Select Source</translation>
        </message>
        <message>
            <source>LAB_TITLE_QV_VOLUME</source>
            <translation>Volume</translation>
        </message>
    </context>
    <context>
        <name>WidgetPropertyPageSwitch</name>
        <message>
            <source>LAB_PAGESWITCH_PAGE</source>
            <translation>Page</translation>
        </message>
    </context>
    <context>
        <name>PluginPageSwitch</name>
        <message>
            <source>LAB_PAGESWITCH_PAGE1</source>
            <translation>Page 1</translation>
        </message>
        <message>
            <source>LAB_PAGESWITCH_PAGE2</source>
            <translation>Page 2</translation>
        </message>
        <message>
            <source>LAB_PAGESWITCH_PAGE3</source>
            <translation>Page 3</translation>
        </message>
        <message>
            <source>LAB_PAGESWITCH_PAGE4</source>
            <translation>Page 4</translation>
        </message>
        <message>
            <source>LAB_PAGESWITCH_PAGE5</source>
            <translation>Page 5</translation>
        </message>
    </context>
    <context>
        <name>PluginPageIndicator</name>
        <message>
            <source>Indicator</source>
            <translation>Indicator</translation>
        </message>
    </context>
    <context>
        <name>PluginSystemGroup</name>
        <message>
            <source>Group</source>
            <translation>Group</translation>
        </message>
    </context>
    <context>
        <name>PluginSystemGroupBack</name>
        <message>
            <source>Back</source>
            <translation>Back</translation>
        </message>
    </context>
<context>
    <name>WidgetKnobNodeCell</name>
    <message>
        <source>LAB_TIP_SIDEBAR_OPEN</source>
        <translation>Expand</translation>
    </message>
    <message>
        <source>LAB_TIP_SIDEBAR_CLOSE</source>
        <translation>Collapse</translation>
    </message>
</context>
<context>
    <name>WidgetObsPortAndPassword</name>
    <message>
        <source>LAB_TITLE_OBS_WEBSOCKET</source>
        <translation>OBS WebSocket Server Settings</translation>
    </message>
    <message>
        <source>LAB_SERVER_PORT</source>
        <translation>Server Port</translation>
    </message>
    <message>
        <source>LAB_TIP_OBS_WEBSOCKET_PORT</source>
        <translation>The server port set in OBS under Tools – WebSocket Server Settings (4455 unless changed).</translation>
    </message>
    <message>
        <source>LAB_PASSWORD</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>LAB_TIP_OBS_WEBSOCKET_PASSWORD</source>
        <translation>The server password set in OBS under Tools – WebSocket Server Settings. Leave it empty when authentication is turned off.</translation>
    </message>
    <message>
        <source>LAB_TIP_OBS_WEBSOCKET_IP</source>
        <translation>Server IP</translation>
    </message>
    <message>
        <source>LAB_TIP_OBS_WEBSOCKET_HOST_DEFAULT</source>
        <translation>127.0.0.1 (this computer)</translation>
    </message>
    <message>
        <source>LAB_TIP_OBS_WEBSOCKET_HOST_IP_LOCATION</source>
        <translation>The IP address of the computer that runs OBS. Leave it empty when OBS runs on this computer.</translation>
    </message>
    <message>
        <source>LAB_APPLY</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>LAB_TIP_OBS_WEBSOCKET_MIRO_INSTALL_V27_V28</source>
        <translation>OBS 28 and later come with the WebSocket server. For OBS 27, install %1 first. The %2 shows every step.</translation>
    </message>
    <message>
        <source>LAB_TUTORIAL</source>
        <translation>tutorial</translation>
    </message>
    <message>
        <source>LAB_TIP_OBS_WEBSOCKET_SUCCESS_CONNECT</source>
        <translation>Connected to OBS.</translation>
    </message>
    <message>
        <source>LAB_TIP_OBS_WEBSOCKET_FAILED_PASSWORD</source>
        <translation>OBS refused the connection: the password is incorrect.</translation>
    </message>
    <message>
        <source>LAB_TIP_OBS_WEBSOCKET_FAILED_CONNECT_SET</source>
        <translation>Could not connect to OBS. Check that OBS is running and that the port and address match its WebSocket server settings.</translation>
    </message>
</context>
<context>
    <name>WidgetSuggestFeedback</name>
    <message>
        <source>LAB_SET_FEEDBACK_QUESTION_CATEGORY</source>
        <translation>Category</translation>
    </message>
    <message>
        <source>LAB_SET_FEEDBACK_PROBLEM_REPORT</source>
        <translation>Report a problem</translation>
    </message>
    <message>
        <source>LAB_SET_FEEDBACK_FUNCTION_SUGGEST</source>
        <translation>Suggest a feature</translation>
    </message>
    <message>
        <source>LAB_SET_TITLE_HELP</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>LAB_SET_HELP_IFO1</source>
        <translation>You may find an answer to your question in the FAQ before you send a report.</translation>
    </message>
    <message>
        <source>LAB_FAQ</source>
        <translation>FAQ</translation>
    </message>
    <message>
        <source>LAB_SET_HELP_IFO2</source>
        <translation>The download and FAQ page also has the latest software and guides.</translation>
    </message>
    <message>
        <source>Corvalen</source>
        <translation>Corvalen</translation>
    </message>
    <message>
        <source>LAB_SET_FEEDBACK_PRODUCT_NAME</source>
        <translation>Product</translation>
    </message>
    <message>
        <source>LAB_SET_FEEDBACK_PROBLEM_DETAILS</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>LAB_SET_FEEDBACK_PROBLEM_DETAILS_TIP</source>
        <translation>Describe the problem and the steps that lead to it.</translation>
    </message>
    <message>
        <source>LAB_SET_FEEDBACK_FUNCTION_SUGGEST_TIP</source>
        <translation>Describe the feature you would like and how you would use it.</translation>
    </message>
    <message>
        <source>LAB_SET_FEEDBACK_SYSTEM_INFO</source>
        <translation>Send system information and logs with this report.</translation>
    </message>
    <message>
        <source>LAB_SET_LEARN_MORE</source>
        <translation>Learn more</translation>
    </message>
    <message>
        <source>LAB_SET_FEEDBACK_REPORTER</source>
        <translation>Your name</translation>
    </message>
    <message>
        <source>LAB_SET_FEEDBACK_EMAIL</source>
        <translation>E-mail address</translation>
    </message>
    <message>
        <source>LAB_REPORT</source>
        <translation>Send</translation>
    </message>
</context>
<context>
    <name>WidgetsSettingFeedback</name>
    <message>
        <source>LAB_SET_TITLE_UX</source>
        <translation>User experience</translation>
    </message>
    <message>
        <source>LAB_SET_UX_IFO1</source>
        <translation>Help improve Corvalen by sending anonymous usage statistics.</translation>
    </message>
    <message>
        <source>LAB_SET_UX_IFO2</source>
        <translation>Take part in beta releases and try new features early.</translation>
    </message>
    <message>
        <source>LAB_SET_LEARN_MORE</source>
        <translation>Learn more</translation>
    </message>
</context>
<context>
    <name>WidgetVantorSettingInteractive</name>
    <message>
        <source>LAB_RECORDING_LIGHT</source>
        <translation>录制灯光</translation>
    </message>
    <message>
        <source>LAB_SET_BRIGHTNESS</source>
        <translation>亮度</translation>
    </message>
    <message>
        <source>LAB_SET_COLOR</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>LAB_SET_EFFECT</source>
        <translation>互动灯效</translation>
    </message>
    <message>
        <source>LAB_SET_EFFECT_IFO</source>
        <translation>开启后，灯条会跟随您的直播和录制应用程序。</translation>
    </message>
    <message>
        <source>LAB_SET_FREQUENCY</source>
        <translation>频率</translation>
    </message>
    <message>
        <source>LAB_SET_MODE</source>
        <translation>模式</translation>
    </message>
    <message>
        <source>LAB_SET_MODE_BLINK</source>
        <translation>闪烁</translation>
    </message>
    <message>
        <source>LAB_SET_MODE_BREATHE</source>
        <translation>呼吸</translation>
    </message>
    <message>
        <source>LAB_SET_MODE_CONSTANT</source>
        <translation>常亮颜色</translation>
    </message>
    <message>
        <source>LAB_SET_MODE_OFF</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>LAB_SET_MODE_RAINBOW_BLINK</source>
        <translation>彩虹闪烁</translation>
    </message>
    <message>
        <source>LAB_SET_MODE_RAINBOW_BREATHE</source>
        <translation>彩虹呼吸</translation>
    </message>
    <message>
        <source>LAB_SET_MODE_WAVE</source>
        <translation>彩虹波浪</translation>
    </message>
    <message>
        <source>LAB_SET_PRIORITY</source>
        <translation>灯光优先级</translation>
    </message>
    <message>
        <source>LAB_SET_PRIORITY_INFO</source>
        <translation>同时直播和录制时灯条显示的灯光。</translation>
    </message>
    <message>
        <source>LAB_SET_RECORD</source>
        <translation>录制优先</translation>
    </message>
    <message>
        <source>LAB_SET_STREAM</source>
        <translation>直播优先</translation>
    </message>
    <message>
        <source>LAB_SET_STREAM_LIGHT</source>
        <translation>直播灯光</translation>
    </message>
    <message>
        <source>LAB_TIP_SET_RESTORE</source>
        <translation>恢复默认设置</translation>
    </message>
</context>
<context>
    <name>WidgetSettingLineOut</name>
    <message>
        <source>Audio Mixer</source>
        <translation>Audio Mixer</translation>
    </message>
    <message>
        <source>Chat Mic</source>
        <translation>Chat Mic</translation>
    </message>
    <message>
        <source>LAB_SET_HEADPHONES_VOLUME_HEADPHONES</source>
        <translation>耳机</translation>
    </message>
    <message>
        <source>LAB_SET_HEADPHONES_VOLUME_LINEOUT</source>
        <translation>线路输出</translation>
    </message>
    <message>
        <source>LAB_SET_HEADPHONES_VOLUME_TITLE</source>
        <translation>耳机与线路输出音量</translation>
    </message>
    <message>
        <source>LAB_SET_MIC_EFFECT_MIC</source>
        <translation>带效果麦克风</translation>
    </message>
    <message>
        <source>LAB_SET_MIC_PURE_MIC</source>
        <translation>无效果麦克风</translation>
    </message>
    <message>
        <source>LAB_SET_OUTPUT_SOURCE</source>
        <translation>输出来源</translation>
    </message>
    <message>
        <source>LAB_SET_OUTPUT_SR</source>
        <translation>采样率</translation>
    </message>
    <message>
        <source>LAB_SET_OUTPUT_SR_48HZ</source>
        <translation>24bit 48000Hz</translation>
    </message>
    <message>
        <source>LAB_SET_OUTPUT_SR_96HZ</source>
        <translation>24bit 96000Hz</translation>
    </message>
    <message>
        <source>LAB_SET_TITLE_OUTPUT_LINEOUT</source>
        <translation>线路输出</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_STLOBS_SOURCE</source>
        <translation>来源</translation>
    </message>
</context>
<context>
    <name>WidgetVantorSettingOutput</name>
    <message>
        <source>LAB_SET_MIC_EFFECT_MIC</source>
        <translation>带效果麦克风</translation>
    </message>
    <message>
        <source>LAB_SET_MIC_PURE_MIC</source>
        <translation>无效果麦克风</translation>
    </message>
</context>
<context>
    <name>DialogTutorial</name>
    <message>
        <source>LAB_SET_GUIDE</source>
        <translation>Setting Guide</translation>
    </message>
    <message>
        <source>LAB_SET_GUIDE_READ_T1</source>
        <translation>Organize your control center</translation>
    </message>
    <message>
        <source>LAB_SET_GUIDE_READ_T1_IFO</source>
        <translation>Simply drag and drop widgets on to your control center.</translation>
    </message>
    <message>
        <source>LAB_SET_GUIDE_READ_T2</source>
        <translation>Customize your widgets</translation>
    </message>
    <message>
        <source>LAB_SET_GUIDE_READ_T2_IFO</source>
        <translation>Change your icon’s images, title and other settings. 
Make the Corvalen yours.</translation>
    </message>
    <message>
        <source>LAB_SET_GUIDE_READ_T3</source>
        <translation>Switch controls</translation>
    </message>
    <message>
        <source>LAB_SET_GUIDE_READ_T3_IFO</source>
        <translation>Switch to your audio mixer settings by click on its selective area.</translation>
    </message>
    <message>
        <source>LAB_SET_GUIDE_READ_T4</source>
        <translation>Microphone settings</translation>
    </message>
    <message>
        <source>LAB_SET_GUIDE_READ_T4_IFO</source>
        <translation>You can freely adjust the volume and switch on/off mute and monitor functions.</translation>
    </message>
    <message>
        <source>LAB_SET_GUIDE_READ_T5</source>
        <translation>Microphone Effects</translation>
    </message>
    <message>
        <source>LAB_SET_GUIDE_READ_T5_IFO</source>
        <translation>Noise gate, compressor, equalizer and more.
Modify your microphone’s input in detail.</translation>
    </message>
    <message>
        <source>LAB_SET_GUIDE_READ_T6</source>
        <translation>Try Dual Mix</translation>
    </message>
    <message>
        <source>LAB_SET_GUIDE_READ_T6_IFO</source>
        <translation>Dual Mix - Two independent and personalized audio experiences: 
One for you, the Creator, and one for your Audience</translation>
    </message>
    <message>
        <source>LAB_SET_GUIDE_READ_T7</source>
        <translation>Sidebar</translation>
    </message>
    <message>
        <source>LAB_SET_GUIDE_READ_T7_IFO</source>
        <translation>A new sidebar function is added to unify the multiple function entrances scattered in the old version, making the operation more convenient.</translation>
    </message>
    <message>
        <source>LAB_SET_GUIDE_READ_T8</source>
        <translation>Audio Routing Table for Audio Mixer</translation>
    </message>
    <message>
        <source>LAB_SET_GUIDE_READ_T8_IFO</source>
        <translation>Audio Mixer has added an auxiliary function &quot;Audio Routing Table&quot; to help users understand the sound operation of the ZD77.</translation>
    </message>
    <message>
        <source>LAB_SET_GUIDE_READ_T9</source>
        <translation>Changes to &quot;Settings - Membership&quot;</translation>
    </message>
    <message>
        <source>LAB_SET_GUIDE_READ_T9_IFO</source>
        <translation>The original OBS and Streamlabs Desktop items on the &quot;Settings - Membership&quot; page have been changed to separate pages, making it easier to manage their respective functions.</translation>
    </message>
    <message>
        <source>LAB_SET_GUIDE_READ_T10</source>
        <translation>window size</translation>
    </message>
    <message>
        <source>LAB_SET_GUIDE_READ_T10_IFO</source>
        <translation>The minimum size of the window has been added, and the window size can be adjusted by dragging.</translation>
    </message>
    <message>
        <source>LAB_SET_GUIDE_READ_T11</source>
        <translation>Text Edit</translation>
    </message>
    <message>
        <source>LAB_SET_GUIDE_READ_T11_IFO</source>
        <translation>Users can edit the font, size, BIU, alignment and color of the text on Hotkey according to their preferences.</translation>
    </message>
    <message>
        <source>LAB_SET_GUIDE_READ_T12</source>
        <translation>One-Click Widget Installation</translation>
    </message>
    <message>
        <source>LAB_SET_GUIDE_READ_T12_IFO</source>
        <translation>If there is an uninstalled widget on the touch panel, you can click to view and quickly install it.</translation>
    </message>
    <message>
        <source>LAB_SET_GUIDE_READ_T13</source>
        <translation>New Function: Recommended Hotkey Profile</translation>
    </message>
    <message>
        <source>LAB_SET_GUIDE_READ_T13_IFO</source>
        <translation>The Hotkey Profile item has been added to the Widget Store, and the import/export function of the Hotkey Profile has been optimized to facilitate users to exchange and share Hotkey settings.</translation>
    </message>
    <message>
        <source>LAB_HIBERNATION_SETTING</source>
        <translation>Do you want to turn off hibernation ?</translation>
    </message>
    <message>
        <source>LAB_HIBERNATION_EXPLAIN</source>
        <translation>Corvalen will turn on hibernation if application is closed and the device has been idle for 20 minutes. </translation>
    </message>
    <message>
        <source>LAB_HIBERNATION_TURNOFF</source>
        <translation>Turn off hibernation</translation>
    </message>
    <message>
        <source>LAB_MIC_SETUP</source>
        <translation>Let's set up your microphone</translation>
    </message>
    <message>
        <source>LAB_MIC_EXPLAIN_IFO1</source>
        <translation>Before using Castline ZD77,</translation>
    </message>
    <message>
        <source>LAB_MIC_EXPLAIN_IFO2</source>
        <translation>we recommend that you first set the volume and gain of the microphone, and confirm the type of microphone (0 / 48V / 3V).</translation>
    </message>
    <message>
        <source>LAB_MIC_EXPLAIN_IFO3</source>
        <translation>Afterwards, you can set more sound effects in the Mic Settings according to your needs.</translation>
    </message>
    <message>
        <source>LAB_SKIP</source>
        <translation>SKIP</translation>
    </message>
    <message>
        <source>LAB_BACK</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>LAB_NEXT</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>LAB_MIC_LATERSET</source>
        <translation>Later</translation>
    </message>
    <message>
        <source>LAB_MIC_GOSETTING</source>
        <translation>Go to Settings</translation>
    </message>
    <message>
        <source>LAB_CLOSE</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>DialogZd44Tutorial</name>
    <message>
        <source>LAB_BACK</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>LAB_CLOSE_GUIDE</source>
        <translation>Close Guide</translation>
    </message>
    <message>
        <source>LAB_NEXT</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>LAB_SET_GUIDE</source>
        <translation>Setting Guide</translation>
    </message>
    <message>
        <source>LAB_SKIP</source>
        <translation>SKIP</translation>
    </message>
    <message>
        <source>LAB_ZD44_HIBERNATION_EXPLAIN</source>
        <translation>触摸屏在 20 分钟未使用后进入休眠。ZD44 连接期间是否保持唤醒?</translation>
    </message>
    <message>
        <source>LAB_ZD44_HIBERNATION_SETTING</source>
        <translation>触摸屏休眠</translation>
    </message>
    <message>
        <source>LAB_ZD44_HIBERNATION_TURNOFF</source>
        <translation>关闭休眠</translation>
    </message>
    <message>
        <source>LAB_ZD44_SET_GUIDE_T1</source>
        <translation>放置动作</translation>
    </message>
    <message>
        <source>LAB_ZD44_SET_GUIDE_T1_IFO</source>
        <translation>将右侧列表中的动作拖到触摸屏的格子上。</translation>
    </message>
    <message>
        <source>LAB_ZD44_SET_GUIDE_T2</source>
        <translation>轻触即可运行</translation>
    </message>
    <message>
        <source>LAB_ZD44_SET_GUIDE_T2_IFO</source>
        <translation>格子会在 ZD44 上显示该动作;在设备上轻触即可运行。</translation>
    </message>
    <message>
        <source>LAB_ZD44_SET_GUIDE_T3</source>
        <translation>五个页面</translation>
    </message>
    <message>
        <source>LAB_ZD44_SET_GUIDE_T3_IFO</source>
        <translation>在触摸屏上滑动,可在五个动作页面之间切换。</translation>
    </message>
    <message>
        <source>LAB_ZD44_SET_GUIDE_T4</source>
        <translation>旋钮 A 至 D</translation>
    </message>
    <message>
        <source>LAB_ZD44_SET_GUIDE_T4_IFO</source>
        <translation>将旋钮动作放到旋钮位置上,转动或按下旋钮即可控制。灯光显示该动作的颜色。</translation>
    </message>
    <message>
        <source>LAB_ZD44_SET_GUIDE_T5</source>
        <translation>个性化设置</translation>
    </message>
    <message>
        <source>LAB_ZD44_SET_GUIDE_T5_IFO</source>
        <translation>在设置中调整触摸屏的休眠时间、亮度、网格和背景。</translation>
    </message>
</context>
<context>
    <name>WidgetZd44SettingHardware</name>
    <message>
        <source>LAB_FILTER_IMAGE_FILES</source>
        <translation>图像文件</translation>
    </message>
    <message>
        <source>LAB_FILTER_IMAGE_SELECT</source>
        <translation>选择图片</translation>
    </message>
    <message>
        <source>LAB_SET_BG</source>
        <translation>背景</translation>
    </message>
    <message>
        <source>LAB_SET_BG_COLOR</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>LAB_SET_BG_PIC</source>
        <translation>图片</translation>
    </message>
    <message>
        <source>LAB_SET_BG_PIC_CENTER</source>
        <translation>居中</translation>
    </message>
    <message>
        <source>LAB_SET_BG_PIC_FILL</source>
        <translation>填充</translation>
    </message>
    <message>
        <source>LAB_SET_BG_PIC_FIT</source>
        <translation>适应</translation>
    </message>
    <message>
        <source>LAB_SET_BG_PIC_STRETCH</source>
        <translation>拉伸</translation>
    </message>
    <message>
        <source>LAB_SET_BG_PIC_TILE</source>
        <translation>平铺</translation>
    </message>
    <message>
        <source>LAB_SET_BRIGHTNESS</source>
        <translation>亮度</translation>
    </message>
    <message>
        <source>LAB_SET_COLOR</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>LAB_SET_GRID_OPACITY</source>
        <translation>网格不透明度</translation>
    </message>
    <message>
        <source>LAB_SET_GRID_OPACITY_IFO</source>
        <translation>隐藏网格</translation>
    </message>
    <message>
        <source>LAB_SET_MODE</source>
        <translation>模式</translation>
    </message>
    <message>
        <source>LAB_SET_MODE_LOCK_HOTKEY</source>
        <translation>跟随旋钮动作</translation>
    </message>
    <message>
        <source>LAB_SET_SLEEP</source>
        <translation>休眠时间</translation>
    </message>
    <message>
        <source>LAB_SET_SLEEP_15MINS</source>
        <translation>15 分钟</translation>
    </message>
    <message>
        <source>LAB_SET_SLEEP_1HOUR</source>
        <translation>1 小时</translation>
    </message>
    <message>
        <source>LAB_SET_SLEEP_20MINS</source>
        <translation>20 分钟</translation>
    </message>
    <message>
        <source>LAB_SET_SLEEP_2HOURS</source>
        <translation>2 小时</translation>
    </message>
    <message>
        <source>LAB_SET_SLEEP_5MINS</source>
        <translation>5 分钟</translation>
    </message>
    <message>
        <source>LAB_SET_SLEEP_IFO</source>
        <translation>控制器在此时间内未使用时，触控面板将关闭。</translation>
    </message>
    <message>
        <source>LAB_SET_SLEEP_NEVER</source>
        <translation>从不</translation>
    </message>
    <message>
        <source>LAB_SET_TITLE_KNOB_LIGHT</source>
        <translation>旋钮灯光</translation>
    </message>
    <message>
        <source>LAB_SET_TITLE_TOUCHPANEL</source>
        <translation>触控面板</translation>
    </message>
    <message>
        <source>LAB_SET_TOUCH_EFFECTS</source>
        <translation>触控效果</translation>
    </message>
    <message>
        <source>LAB_SET_TOUCH_EFFECTS_ON</source>
        <translation>在触摸处显示涟漪</translation>
    </message>
    <message>
        <source>LAB_TIP_BG_RESO</source>
        <translation>800 x 480 像素的图片最适合面板。</translation>
    </message>
    <message>
        <source>LAB_TIP_SET_RESTORE</source>
        <translation>恢复默认设置</translation>
    </message>
    <message>
        <source>LAB_TIP_SET_TOUCHPANEL</source>
        <translation>触控面板</translation>
    </message>
    <message>
        <source>LAB_TIP_SET_VOLUME_INDICATORS</source>
        <translation>音量指示灯</translation>
    </message>
</context>
<context>
    <name>DialogWhatsNew</name>
    <message>
        <source>LAB_SET_GUIDE</source>
        <translation>Setting Guide</translation>
    </message>
    <message>
        <source>LAB_SET_GUIDE_READ_T12</source>
        <translation>One-Click Widget Installation</translation>
    </message>
    <message>
        <source>LAB_SET_GUIDE_READ_T12_IFO</source>
        <translation>If there is an uninstalled widget on the touch panel, you can click to view and quickly install it.</translation>
    </message>
    <message>
        <source>LAB_SET_GUIDE_READ_T13</source>
        <translation>New Function: Recommended Hotkey Profile</translation>
    </message>
    <message>
        <source>LAB_SET_GUIDE_READ_T13_IFO</source>
        <translation>The Hotkey Profile item has been added to the Widget Store, and the import/export function of the Hotkey Profile has been optimized to facilitate users to exchange and share Hotkey settings.</translation>
    </message>
    <message>
        <source>LAB_SKIP</source>
        <translation>SKIP</translation>
    </message>
    <message>
        <source>LAB_BACK</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>LAB_NEXT</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>LAB_CLOSE_GUIDE</source>
        <translation>Close Guide</translation>
    </message>
</context>
<context>
    <name>WidgetZd77Dsp</name>
    <message>
        <source>LAB_DSP_PROFILE</source>
        <translation>Mic Settings</translation>
    </message>
    <message>
        <source>LAB_KNOB_VOICEENGINE_DEVICE_MIC</source>
        <translation>Mic</translation>
    </message>
    <message>
        <source>LAB_MIC_IMG_PX</source>
        <translation>Image Resolution 200 x 200 px
Support Formats PNG, JPG, SVG</translation>
    </message>
    <message>
        <source>LAB_TIP_EDIT_NAME</source>
        <translation>Edit Name</translation>
    </message>
    <message>
        <source>LAB_DSP_MICTYPE_SELECT</source>
        <translation>Microphone Type</translation>
    </message>
    <message>
        <source>LAB_DSP_MIC_0</source>
        <translation>XLR (+0V)</translation>
    </message>
    <message>
        <source>LAB_DSP_MIC_48V</source>
        <translation>XLR + phantom power (+48V)</translation>
    </message>
    <message>
        <source>LAB_DSP_MIC_3V</source>
        <translation>6.3mm (+3V)</translation>
    </message>
    <message>
        <source>LAB_TIP_MONITOR_BEFORE_TEST_EFFECT</source>
        <translation>Turn on the monitor before testing the microphone effects.</translation>
    </message>
    <message>
        <source>LAB_FILTER_IMAGE_SELECT</source>
        <translation>Select Image</translation>
    </message>
    <message>
        <source>LAB_FILTER_IMAGE_FILES</source>
        <translation>Image Files</translation>
    </message>
</context>
<context>
    <name>DialogMicIconBuilder</name>
    <message>
        <source>LAB_FILTER_IMAGE_SELECT</source>
        <translation>Select Image</translation>
    </message>
    <message>
        <source>LAB_FILTER_IMAGE_FILES</source>
        <translation>Image Files</translation>
    </message>
    <message>
        <source>LAB_MIC_IMG_PX</source>
        <translation>Image Resolution 200 x 200 px
Support Formats PNG, JPG, SVG</translation>
    </message>
    <message>
        <source>LAB_SET_BG_PIC_FILL</source>
        <translation>Fill to screen</translation>
    </message>
    <message>
        <source>LAB_SET_BG_PIC_FIT</source>
        <translation>Fit to image</translation>
    </message>
    <message>
        <source>LAB_SET_BG_PIC_STRETCH</source>
        <translation>Scale to screen</translation>
    </message>
    <message>
        <source>LAB_SET_BG_PIC_TILE</source>
        <translation>Tile</translation>
    </message>
    <message>
        <source>LAB_SET_BG_PIC_CENTER</source>
        <translation>Centered</translation>
    </message>
    <message>
        <source>LAB_OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>LAB_CANCEL</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>WidgetPluginMixSwitch</name>
    <message>
        <source>LAB_OM_MIX_SWITCH_IFO1</source>
        <translation>You can switch between Creator-Mix and Audience-Mix in Dual Mix Mode only.</translation>
    </message>
    <message>
        <source>LAB_TIP_AUDIENCE</source>
        <translation>Monitor OFF / Audience Mix</translation>
    </message>
    <message>
        <source>LAB_TIP_CREATOR</source>
        <translation>Monitor ON / Creator Mix</translation>
    </message>
</context>
<context>
    <name>WidgetPluginMonitor</name>
    <message>
        <source>LAB_TIP_MICEF_MONITOR</source>
        <translation>In Dual Mix, only control the monitor of the MIC in the Creator Mix</translation>
    </message>
</context>
<context>
    <name>BasePropertyWidget</name>
    <message>
        <source>LAB_TIP_OFF</source>
        <translation>OFF</translation>
    </message>
    <message>
        <source>LAB_TIP_ON</source>
        <translation>ON</translation>
    </message>
</context>
<context>
    <name>WidgetPluginMixerMute</name>
    <message>
        <source>LAB_PLUGIN_MUTE_INFO</source>
        <translation>Only affect on Master Mix in Audio Mixer - Single Mix mode</translation>
    </message>
    <message>
        <source>LAB_PLUGIN_MUTE_ALL_CHANNEL</source>
        <translation>Mute all channels</translation>
    </message>
    <message>
        <source>LAB_PLUGIN_MUTE_BY_SELECTION</source>
        <translation>Mute by selection</translation>
    </message>
    <message>
        <source>LAB_PLUGIN_ACTION</source>
        <translation>Action</translation>
    </message>
    <message>
        <source>LAB_PLUGIN_MUTE_MIXER1</source>
        <translation>Creator / Master Mix</translation>
    </message>
    <message>
        <source>LAB_PLUGIN_MUTE_MIXER2</source>
        <translation>Audience-Mix</translation>
    </message>
    <message>
        <source>LAB_PLUGIN_MUTE_MIC</source>
        <translation>MIC</translation>
    </message>
    <message>
        <source>LAB_PLUGIN_MUTE_LINEIN</source>
        <translation>LINE IN</translation>
    </message>
    <message>
        <source>LAB_PLUGIN_MUTE_CONSOLE</source>
        <translation>CONSOLE</translation>
    </message>
    <message>
        <source>LAB_PLUGIN_MUTE_SYSTEM</source>
        <translation>SYSTEM</translation>
    </message>
    <message>
        <source>LAB_PLUGIN_MUTE_GAME</source>
        <translation>GAME</translation>
    </message>
    <message>
        <source>LAB_PLUGIN_MUTE_CHAT</source>
        <translation>CHAT</translation>
    </message>
    <message>
        <source>LAB_TIP_UNMTUE</source>
        <translation>Unmute</translation>
    </message>
    <message>
        <source>LAB_TIP_MTUE</source>
        <translation>Mute</translation>
    </message>
</context>
<context>
    <name>DialogProfileActionMenu</name>
    <message>
        <source>LAB_INFO</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>LAB_MENU_ADD_PROFILE</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>LAB_MENU_COPY_PROFILE</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>LAB_MENU_EDIT_PROFILE</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>LAB_MENU_DELETE_PROFILE</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>LAB_MENU_DEFAULT_PROFILE</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>LAB_MENU_IMPORT_PROFILE</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>LAB_MENU_EXPORT_PROFILE</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>LAB_SET_BTN_BACKUP_EXPORT</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>LAB_SET_CHOOSE_HOTKEY_PROFILE</source>
        <translation>Choose Hotkey Profile</translation>
    </message>
    <message>
        <source>LAB_SET_BTN_BACKUP_IMPORT</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>LAB_SET_IMPORT_HOTKEY_PROFILE</source>
        <translation>Import Hotkey Profile</translation>
    </message>
</context>
<context>
    <name>DialogProfileEventMessage</name>
    <message>
        <source>LAB_POPUP_PROFILE_NAME</source>
        <translation>Profile Name</translation>
    </message>
    <message>
        <source>LAB_OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>LAB_CANCEL</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>LAB_NO_ASK</source>
        <translation>Don’t ask me again.</translation>
    </message>
    <message>
        <source>LAB_POPUP_TITLE_ADD_NEW_PROFILE</source>
        <translation>Add New Profile</translation>
    </message>
    <message>
        <source>LAB_POPUP_TITLE_COPY_PROFILE</source>
        <translation>Copy Profile</translation>
    </message>
    <message>
        <source>LAB_UNDER_LINE_COPY</source>
        <translation> - copy</translation>
    </message>
    <message>
        <source>LAB_POPUP_TITLE_EDIT_PROFILE</source>
        <translation>Edit Profile</translation>
    </message>
    <message>
        <source>LAB_POPUP_TITLE_DELETE_PROFILE</source>
        <translation>Delete Profile</translation>
    </message>
    <message>
        <source>LAB_POPUP_DELETE_PROFILE_IFO1</source>
        <translation>Are you sure you want to delete it?</translation>
    </message>
    <message>
        <source>LAB_POPUP_DELETE_PROFILE_IFO2</source>
        <translation>This action cannot be undone.</translation>
    </message>
    <message>
        <source>LAB_POPUP_TITLE_RESUME_DEFAULT_PROFILE</source>
        <translation>Restore Default Profile</translation>
    </message>
    <message>
        <source>LAB_POPUP_RESUME_DEFAULT_PROFILE_IFO1</source>
        <translation>Are you sure you want to restore the default profile?</translation>
    </message>
    <message>
        <source>LAB_POPUP_RESUME_DEFAULT_PROFILE_IFO2</source>
        <translation>This action will delete all custom settings and restore to default settings.</translation>
    </message>
    <message>
        <source>LAB_POPUP_TITLE_DELETE_HK_WD</source>
        <translation>Delete Hotkey / Widget</translation>
    </message>
    <message>
        <source>LAB_OVERWRITE_TITLE</source>
        <translation>Overwrite Hotkey/Widget</translation>
    </message>
    <message>
        <source>LAB_OVERWRITE_ASK</source>
        <translation>Do you want to overwrite?</translation>
    </message>
    <message>
        <source>LAB_OVERWRITE_WARN</source>
        <translation>This action cannot be undone.</translation>
    </message>
</context>
<context>
    <name>DialogProfileImport</name>
    <message>
        <source>LAB_POPUP_TITLE_IMPORT_PROFILE</source>
        <translation>Import Profile</translation>
    </message>
    <message>
        <source>LAB_POPUP_INSTALL_PROFILE_IMPORTING</source>
        <translation>Importing profile…</translation>
    </message>
    <message>
        <source>LAB_POPUP_INSTALL_PROFILE_IMPORT_END</source>
        <translation>Profile import complete</translation>
    </message>
    <message>
        <source>LAB_POPUP_INSTALL_PROFILE_IMPORT_END_IFO1</source>
        <translation>Click OK to go to the imported Profile.</translation>
    </message>
    <message>
        <source>LAB_POPUP_INSTALL_PROFILE_IMPORT_END_IFO2</source>
        <translation>If you want to stay in the current profile, close the window.</translation>
    </message>
    <message>
        <source>LAB_POPUP_INSTALL_PROFILE_IMPORT_FAILED</source>
        <translation>Profile import failed</translation>
    </message>
    <message>
        <source>LAB_POPUP_INSTALL_PROFILE_IMPORT_FAILED_IFO1</source>
        <translation>Please contact customer service or provide feedback to troubleshoot the problem.</translation>
    </message>
    <message>
        <source>LAB_CANCEL</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>LAB_OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>LAB_CLOSE</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>LAB_FEEDBACK</source>
        <translation>Feedback</translation>
    </message>
</context>
<context>
    <name>DialogAutoInstallPackageHint</name>
    <message>
        <source>LAB_POPUP_TITLE_AUTO_INSTALL_PACKAGE</source>
        <translation>Auto Install Widget Package</translation>
    </message>
    <message>
        <source>LAB_POPUP_AUTO_INSTALL_PACKAGE_IFO1</source>
        <translation>"Hotkey Profile - %1"has not installed the following widget pack:</translation>
    </message>
    <message>
        <source>LAB_POPUP_AUTO_INSTALL_PACKAGE_IFO2</source>
        <translation>To ensure that the configuration works correctly, it is recommended to automatically install the widget pack.</translation>
    </message>
    <message>
        <source>LAB_NO_ASK_AND_AUTO_INSTALL</source>
        <translation>Don't ask again and always auto install.</translation>
    </message>
    <message>
        <source>LAB_NO_ASK_NEVER_AUTO_INSTALL</source>
        <translation>Don't ask again and never auto install.</translation>
    </message>
    <message>
        <source>LAB_CANCEL</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>LAB_AUTO_INSTALL</source>
        <translation>Auto install</translation>
    </message>
    <message>
        <source>LAB_OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>DialogPackageInstallWindow</name>
    <message>
        <source>LAB_POPUP_TITLE_INSTALL_WIDGET</source>
        <translation>Widget Installation</translation>
    </message>
    <message>
        <source>LAB_POPUP_INSTALL_WIDGET_DOWNLOADING</source>
        <translation>Downloading widget…</translation>
    </message>
    <message>
        <source>LAB_POPUP_INSTALL_WIDGET_INSTALLING</source>
        <translation>Installing widget…</translation>
    </message>
    <message>
        <source>LAB_CANCEL</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>DialogKxTransitionEffect</name>
    <message>
        <source>LAB_CANCEL</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>PluginSoundBoardPlayer</name>
    <message>
        <source>LAB_SOUNDBOARD_ACTION_PLAYSTOP</source>
        <translation>播放 / 停止</translation>
    </message>
    <message>
        <source>LAB_SOUNDBOARD_ACTION_PLAYRESTART</source>
        <translation>播放 / 重新开始</translation>
    </message>
    <message>
        <source>LAB_SOUNDBOARD_ACTION_LOOPSTOP</source>
        <translation>循环 / 停止</translation>
    </message>
</context>
<context>
    <name>WidgetPropertySoundBoardPlayer</name>
    <message>
        <source>LAB_SOUNDBOARD_FILE</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>LAB_PLUGIN_ACTION</source>
        <translation>动作</translation>
    </message>
    <message>
        <source>LAB_SOUNDBOARD_VOLUME</source>
        <translation>音量</translation>
    </message>
    <message>
        <source>LAB_TIP_AUDIO_FORMAT</source>
        <translation>支持的格式：MP3、WAV</translation>
    </message>
    <message>
        <source>LAB_INVALID_SELECTION</source>
        <translation>选择无效，请重试。</translation>
    </message>
    <message>
        <source>LAB_FILTER_AUDIO_SELECT</source>
        <translation>选择音频</translation>
    </message>
    <message>
        <source>LAB_FILTER_AUDIO_FILES</source>
        <translation>音频文件</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyMultiAction</name>
    <message>
        <source>LAB_MULTIACTION_EDIT</source>
        <translation>编辑多重动作</translation>
    </message>
    <message>
        <source>LAB_MULTIACTION_ERROE_TIP</source>
        <translation>多重动作中的小组件发生错误，建议检查并重新编辑。</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>运行</translation>
    </message>
    <message>
        <source>On</source>
        <translation>开</translation>
    </message>
</context>
<context>
    <name>WidgetChatboxStatus</name>
        <message>
            <source>LAB_WAITING_STREAM</source>
            <translation>等待直播…</translation>
        </message>
        <message>
            <source>LAB_CONNECTING</source>
            <translation>正在连接…</translation>
        </message>
        <message>
            <source>LAB_SELECT_ACCOUNT</source>
            <translation>选择账户</translation>
        </message>
        <message>
            <source>LAB_HELLO_CHAT</source>
            <translation>你好，一起聊天吧！</translation>
        </message>
</context>
<context>
    <name>PluginEffect</name>
    <message>
        <source>LAB_MICEF_NOISEGATE</source>
        <translation>Noise Gate</translation>
    </message>
    <message>
        <source>LAB_MICEF_COMPRESSOR</source>
        <translation>Compressor</translation>
    </message>
    <message>
        <source>LAB_MICEF_EQUALIZER</source>
        <translation>Equalizer</translation>
    </message>
    <message>
        <source>LAB_MICEF_ECHO</source>
        <translation>Echo</translation>
    </message>
    <message>
        <source>LAB_MICEF_REVERB</source>
        <translation>Reverb</translation>
    </message>
    <message>
        <source>LAB_MICEF_CUSTOM</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>LAB_MICEF_BB</source>
        <translation>Brighter &amp; Bassy</translation>
    </message>
    <message>
        <source>LAB_MICEF_PRESENCE</source>
        <translation>TrebleMid Boost</translation>
    </message>
    <message>
        <source>LAB_MICEF_MIDSBOOST</source>
        <translation>Mids Boost</translation>
    </message>
    <message>
        <source>LAB_MICEF_ULTRABB</source>
        <translation>Ultra Bass Boost</translation>
    </message>
    <message>
        <source>LAB_MICEF_OUTPUT_SMALL</source>
        <translation>Small Space</translation>
    </message>
    <message>
        <source>LAB_MICEF_OUTPUT_MEDIUM</source>
        <translation>Medium Space</translation>
    </message>
    <message>
        <source>LAB_MICEF_OUTPUT_LARGE</source>
        <translation>Large Space</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyEffect</name>
    <message>
        <source>LAB_MICEFFECT_EFFECT</source>
        <translation>Effect</translation>
    </message>
    <message>
        <source>LAB_PLUGIN_PROFILE</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>LAB_MICEFFECT_TOGGLE</source>
        <translation>Toggle ( On /Off )</translation>
    </message>
    <message>
        <source>LAB_MICEFFECT_ON</source>
        <translation>On</translation>
    </message>
    <message>
        <source>LAB_MICEFFECT_OFF</source>
        <translation>Off</translation>
    </message>
</context>
<context>
    <name>WidgetPluginSwitchHotkeyProfile</name>
    <message>
        <source>LAB_PLUGIN_PROFILE</source>
        <translation>Profile</translation>
    </message>
</context>
<context>
    <name>WidgetPluginSwitchMixerProfile</name>
    <message>
        <source>LAB_PLUGIN_PROFILE</source>
        <translation>Profile</translation>
    </message>
</context>
<context>
    <name>WidgetPluginSwitchProfile</name>
    <message>
        <source>LAB_PLUGIN_PROFILE</source>
        <translation>Profile</translation>
    </message>
</context>
<context>
    <name>WidgetPropertySwitchDspProfile</name>
    <message>
        <source>LAB_PLUGIN_PROFILE</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>LAB_INVALID_SELECTION</source>
        <translation>选择无效，请重试。</translation>
    </message>
</context>
<context>
    <name>WidgetPluginSwitchKnobProfile</name>
    <message>
        <source>LAB_PLUGIN_PROFILE</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>LAB_INVALID_SELECTION</source>
        <translation>选择无效，请重试。</translation>
    </message>
</context>
<context>
    <name>EditorElementList</name>
    <message>
        <source>LAB_PLUGIN_TITLE</source>
        <translation>标题</translation>
    </message>
    <message>
        <source>LAB_EDIT_TITLE</source>
        <translation>编辑名称</translation>
    </message>
    <message>
        <source>LAB_MULTIACTION_DELAYTIME</source>
        <translation>延迟时间</translation>
    </message>
    <message>
        <source>LAB_MULTIACTION_DELETE</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>LAB_BACK</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>LAB_EMPTY_ACTION_KEY_IFO</source>
        <translation>从左侧将动作拖到此区域。</translation>
    </message>
</context>
<context>
    <name>PluginInfoArea</name>
    <message>
        <source>LAB_WS_BTN_INSTALL</source>
        <translation>安装</translation>
    </message>
    <message>
        <source>LAB_TIP_DELETE_HOTKEY_WIDGET</source>
        <translation>删除热键 / 小组件</translation>
    </message>
    <message>
        <source>LAB_EMPTY_ACTION_KEY_FROM_TOP_IFO</source>
        <translation>从左侧将动作拖到上方区域。</translation>
    </message>
</context>
<context>
    <name>SelectionList</name>
    <message>
        <source>LAB_MULTIACTION_TITTE</source>
        <translation>多重动作</translation>
    </message>
</context>
<context>
    <name>WidgetZd77SettingHardware</name>
    <message>
        <source>LAB_FILTER_IMAGE_FILES</source>
        <translation>图像文件</translation>
    </message>
    <message>
        <source>LAB_FILTER_IMAGE_SELECT</source>
        <translation>选择图片</translation>
    </message>
    <message>
        <source>LAB_LEFT_BOTTOM</source>
        <translation>左下按键</translation>
    </message>
    <message>
        <source>LAB_LEFT_TOP</source>
        <translation>左上按键</translation>
    </message>
    <message>
        <source>LAB_RIGHT_BOTTOM</source>
        <translation>右下按键</translation>
    </message>
    <message>
        <source>LAB_RIGHT_TOP</source>
        <translation>右上按键</translation>
    </message>
    <message>
        <source>LAB_SET_BG</source>
        <translation>背景</translation>
    </message>
    <message>
        <source>LAB_SET_BG_COLOR</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>LAB_SET_BG_PIC</source>
        <translation>图片</translation>
    </message>
    <message>
        <source>LAB_SET_BG_PIC_CENTER</source>
        <translation>居中</translation>
    </message>
    <message>
        <source>LAB_SET_BG_PIC_FILL</source>
        <translation>填充</translation>
    </message>
    <message>
        <source>LAB_SET_BG_PIC_FIT</source>
        <translation>适应</translation>
    </message>
    <message>
        <source>LAB_SET_BG_PIC_STRETCH</source>
        <translation>拉伸</translation>
    </message>
    <message>
        <source>LAB_SET_BG_PIC_TILE</source>
        <translation>平铺</translation>
    </message>
    <message>
        <source>LAB_SET_BRIGHTNESS</source>
        <translation>亮度</translation>
    </message>
    <message>
        <source>LAB_SET_COLOR</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>LAB_SET_GRID_OPACITY</source>
        <translation>网格不透明度</translation>
    </message>
    <message>
        <source>LAB_SET_GRID_OPACITY_IFO</source>
        <translation>隐藏网格</translation>
    </message>
    <message>
        <source>LAB_SET_KNOB_AUDIENCE</source>
        <translation>观众混音旋钮</translation>
    </message>
    <message>
        <source>LAB_SET_KNOB_MASTER</source>
        <translation>创作者混音旋钮</translation>
    </message>
    <message>
        <source>LAB_SET_MODE</source>
        <translation>模式</translation>
    </message>
    <message>
        <source>LAB_SET_MODE_BLINK</source>
        <translation>闪烁</translation>
    </message>
    <message>
        <source>LAB_SET_MODE_BREATHE</source>
        <translation>呼吸</translation>
    </message>
    <message>
        <source>LAB_SET_MODE_CONSTANT</source>
        <translation>常亮颜色</translation>
    </message>
    <message>
        <source>LAB_SET_MODE_IMAGE_COLOR</source>
        <translation>按键图像颜色</translation>
    </message>
    <message>
        <source>LAB_SET_MODE_OFF</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>LAB_SET_MODE_RAINBOW_BLINK</source>
        <translation>彩虹闪烁</translation>
    </message>
    <message>
        <source>LAB_SET_MODE_RAINBOW_BREATHE</source>
        <translation>彩虹呼吸</translation>
    </message>
    <message>
        <source>LAB_SET_MODE_WAVE</source>
        <translation>彩虹波浪</translation>
    </message>
    <message>
        <source>LAB_SET_PEAK</source>
        <translation>峰值指示</translation>
    </message>
    <message>
        <source>LAB_SET_PEAK_IFO1</source>
        <translation>旋钮灯环以所选颜色显示音量。</translation>
    </message>
    <message>
        <source>LAB_SET_PEAK_IFO2</source>
        <translation>旋钮灯环显示电平：绿色、黄色，峰值时为红色。</translation>
    </message>
    <message>
        <source>LAB_SET_PEAK_OFF</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>LAB_SET_PEAK_ON</source>
        <translation>开启</translation>
    </message>
    <message>
        <source>LAB_SET_SLEEP</source>
        <translation>休眠时间</translation>
    </message>
    <message>
        <source>LAB_SET_SLEEP_15MINS</source>
        <translation>15 分钟</translation>
    </message>
    <message>
        <source>LAB_SET_SLEEP_1HOUR</source>
        <translation>1 小时</translation>
    </message>
    <message>
        <source>LAB_SET_SLEEP_20MINS</source>
        <translation>20 分钟</translation>
    </message>
    <message>
        <source>LAB_SET_SLEEP_2HOURS</source>
        <translation>2 小时</translation>
    </message>
    <message>
        <source>LAB_SET_SLEEP_5MINS</source>
        <translation>5 分钟</translation>
    </message>
    <message>
        <source>LAB_SET_SLEEP_IFO</source>
        <translation>控制器在此时间内未使用时，触控面板将关闭。</translation>
    </message>
    <message>
        <source>LAB_SET_SLEEP_NEVER</source>
        <translation>从不</translation>
    </message>
    <message>
        <source>LAB_SET_SPEED</source>
        <translation>速度</translation>
    </message>
    <message>
        <source>LAB_SET_TITLE_AURA</source>
        <translation>氛围灯</translation>
    </message>
    <message>
        <source>LAB_SET_TITLE_FNKEY_LIGHT</source>
        <translation>功能键灯光</translation>
    </message>
    <message>
        <source>LAB_SET_TITLE_KNOB_LIGHT</source>
        <translation>旋钮灯光</translation>
    </message>
    <message>
        <source>LAB_SET_TITLE_TOUCHPANEL</source>
        <translation>触控面板</translation>
    </message>
    <message>
        <source>LAB_SET_TOUCH_EFFECTS</source>
        <translation>触控效果</translation>
    </message>
    <message>
        <source>LAB_SET_TOUCH_EFFECTS_ON</source>
        <translation>在触摸处显示涟漪</translation>
    </message>
    <message>
        <source>LAB_TIP_BG_RESO</source>
        <translation>800 x 480 像素的图片最适合面板。</translation>
    </message>
    <message>
        <source>LAB_TIP_SET_AURA</source>
        <translation>氛围灯</translation>
    </message>
    <message>
        <source>LAB_TIP_SET_IMAGE_COLOR</source>
        <translation>此按键的灯光颜色</translation>
    </message>
    <message>
        <source>LAB_TIP_SET_RESTORE</source>
        <translation>恢复默认设置</translation>
    </message>
    <message>
        <source>LAB_TIP_SET_TOUCHPANEL</source>
        <translation>触控面板</translation>
    </message>
    <message>
        <source>LAB_TIP_SET_VOLUME_INDICATORS</source>
        <translation>音量指示灯</translation>
    </message>
</context>
<context>
    <name>PelkoMixerOutputKnob</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>CREATOR</source>
        <translation>CREATOR</translation>
    </message>
</context>
<context>
    <name>WidgetMixerDashboardIcon</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>WidgetMixerDashboardProperty</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>LAB_PLUGIN_TITLE</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>LAB_PLUGIN_INPUT_INDICATOR</source>
        <translation>Input Indicator</translation>
    </message>
    <message>
        <source>LAB_SET_TITLE_VOLUME_INDICATORS</source>
        <translation>Volume Indicators</translation>
    </message>
    <message>
        <source>LAB_SET_PEAK</source>
        <translation>Peak</translation>
    </message>
    <message>
        <source>LAB_PLUGIN_LOCK_MIX</source>
        <translation>Assign</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_AM_MIXER1</source>
        <translation>Creator / Master Mix</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_AM_MIXER2</source>
        <translation>Audience Mix</translation>
    </message>
    <message>
        <source>LAB_SYNC_MIX_SWITCH</source>
        <translation>Sync Mix Switch</translation>
    </message>
</context>
<context>
    <name>PropertyViewPluginSystemWebView</name>
    <message>
        <source>LAB_WEBVIEW_URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>LAB_WEBVIEW_SIZE</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>LAB_WEBVIEW_SIZE_W</source>
        <translation>W</translation>
    </message>
    <message>
        <source>LAB_WEBVIEW_SIZE_H</source>
        <translation>H</translation>
    </message>
    <message>
        <source>LAB_WEBVIEW_INTERACT</source>
        <translation>Interact</translation>
    </message>
    <message>
        <source>LAB_WEBVIEW_INTERACT_TIP</source>
        <translation>Enter URL</translation>
    </message>
    <message>
        <source>LAB_WEBVIEW_CSS</source>
        <translation>Custom CSS</translation>
    </message>
    <message>
        <source>LAB_TIP_WEBVIEW_RESTORE</source>
        <translation>Refresh the page</translation>
    </message>
    <message>
        <source>LAB_TIP_SET_RESTORE</source>
        <translation>Restore to default</translation>
    </message>
    <message>
        <source>LAB_TIP_OPEN_INTERACT_BROWSER</source>
        <translation>Open browser window</translation>
    </message>
</context>
<context>
    <name>DialogDownloadManager</name>
    <message>
        <source>LAB_DOWNLOAD</source>
        <translation>Downloading</translation>
    </message>
    <message>
        <source>LAB_FILELOCATION</source>
        <translation>Location</translation>
    </message>
    <message>
        <source>LAB_PLUGIN_TITLE</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>LAB_DOWNLOAD_FIN</source>
        <translation>Download Complete</translation>
    </message>
    <message>
        <source>LAB_OPENFILE</source>
        <translation>Open File</translation>
    </message>
    <message>
        <source>LAB_BTN_INSTALL</source>
        <translation>Install</translation>
    </message>
    <message>
        <source>LAB_UPDATE</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>LAB_CANCEL</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>DialogDeviceUpgrade</name>
    <message>
        <source>LAB_UPDATE_CONFIRM</source>
        <translation>Update Confirmation</translation>
    </message>
    <message>
        <source>LAB_UPDATE_AVAILABLE</source>
        <translation>New Version Available</translation>
    </message>
    <message>
        <source>LAB_UPDATE_ITEMS</source>
        <translation>Corvalen has detected the following updates:</translation>
    </message>
    <message>
        <source>LAB_UPDATE_LATER</source>
        <translation>Update Later</translation>
    </message>
</context>
<context>
    <name>WidgetDeviceUpgradeCell</name>
    <message>
        <source>LAB_SOFTWARE</source>
        <translation>Software</translation>
    </message>
    <message>
        <source>LAB_VERSION_2</source>
        <translation>Version </translation>
    </message>
    <message>
        <source>LAB_UPDATE_DOWNLOAD</source>
        <translation>Download Now</translation>
    </message>
</context>
<context>
    <name>DialogNewVersionNotification</name>
    <message>
        <source>LAB_POPUP_TITLE_VERSION_UPDATE</source>
        <translation>Corvalen Update Notification</translation>
    </message>
    <message>
        <source>LAB_POPUP_VERSION_UPDATE_IFO1</source>
        <translation>Version %1 has been released</translation>
    </message>
    <message>
        <source>LAB_POPUP_VERSION_UPDATE_ENFORCE_IFO1</source>
        <translation>Version %1 has been released,we will no longer support old versions.</translation>
    </message>
    <message>
        <source>LAB_UPDATE_NO_SHOW</source>
        <translation>Don’t show notification for this update again.</translation>
    </message>
    <message>
        <source>LAB_LEAVE</source>
        <translation>Leave</translation>
    </message>
    <message>
        <source>LAB_GO_TO_DOWNLOAD</source>
        <translation>Update Now</translation>
    </message>
</context>
<context>
    <name>DialogEcoSystemInstaller</name>
    <message>
        <source>LAB_POPUP_TITLE_AP_NO_INSTALLED</source>
        <translation>No Application Installed</translation>
    </message>
    <message>
        <source>LAB_POPUP_AP_NO_INSTALLED_IFO1</source>
        <translation>You have not installed the application related to this widget.</translation>
    </message>
    <message>
        <source>LAB_POPUP_AP_NO_INSTALLED_IFO2</source>
        <translation>Please install the application first to ensure the widget function works properly.</translation>
    </message>
    <message>
        <source>LAB_CANCEL</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>LAB_BTN_INSTALL</source>
        <translation>Install</translation>
    </message>
</context>
<context>
    <name>VantorAppUpdater</name>
    <message>
        <source>LAB_UPDATE_CONFIRM</source>
        <translation>Update Confirmation</translation>
    </message>
    <message>
        <source>LAB_UPDATE_IS_LATEST</source>
        <translation>You are using the latest version.</translation>
    </message>
</context>
<context>
    <name>DownloadManager</name>
    <message>
        <source>LAB_UNIT_SECOND</source>
        <translation>s</translation>
    </message>
    <message>
        <source>LAB_UNIT_MIMUTE</source>
        <translation>min</translation>
    </message>
    <message>
        <source>LAB_UNIT_HOUR</source>
        <translation>h</translation>
    </message>
    <message>
        <source>LAB_REAMIN</source>
        <translation>Remaining</translation>
    </message>
    <message>
        <source>LAB_UPLOAD_COMPLETE</source>
        <translation>Complete</translation>
    </message>
</context>
<context>
    <name>WidgetPackageSystem</name>
    <message>
        <source>LAB_FILTER_AUDIO_SELECT</source>
        <translation>选择音频</translation>
    </message>
    <message>
        <source>LAB_FILTER_AUDIO_FILES</source>
        <translation>音频文档</translation>
    </message>
</context>
<context>
    <name>DialogWidgetStoreInstall</name>
    <message>
        <source>LAB_WS_POPUP_TITLE_INSTALL</source>
        <translation>Install Widget</translation>
    </message>
    <message>
        <source>LAB_WS_POPUP_INSTALL_CONFIRM</source>
        <translation>Are you sure you want to install widget &quot;%1&quot;?</translation>
    </message>
    <message>
        <source>LAB_WS_POPUP_INSTALL_CONTENT</source>
        <translation>This widget function will be added to your list and will be available.</translation>
    </message>
    <message>
        <source>LAB_NO_ASK</source>
        <translation>Don’t ask me again.</translation>
    </message>
    <message>
        <source>LAB_WS_BTN_INSTALL</source>
        <translation>Install</translation>
    </message>
    <message>
        <source>LAB_CANCEL</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>DialogWidgetStoreRemove</name>
    <message>
        <source>LAB_WS_POPUP_TITLE_UNINSTALL</source>
        <translation>Uninstall Widget</translation>
    </message>
    <message>
        <source>LAB_WS_POPUP_UNINSTALL_CONFIRM</source>
        <translation>Are you sure you want to uninstall widget &quot;%1&quot;?</translation>
    </message>
    <message>
        <source>LAB_WS_POPUP_UNINSTALL_CONTENT</source>
        <translation>This widget function will be removed from your list and will be unavailable.</translation>
    </message>
    <message>
        <source>LAB_NO_ASK</source>
        <translation>Don’t ask me again.</translation>
    </message>
    <message>
        <source>LAB_WS_BTN_UNINSTALL</source>
        <translation>Uninstall</translation>
    </message>
    <message>
        <source>LAB_CANCEL</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>DialogWidgetStoreInvalid</name>
    <message>
        <source>LAB_POPUP_TITLE_IMPORT_INCOMPATIBLE</source>
        <translation>Import Plugin Incompatible</translation>
    </message>
    <message>
        <source>LAB_POPUP_IMPORT_INCOMPATIBLE_IFO1</source>
        <translation>This plugin is not compatible with the operating system.</translation>
    </message>
    <message>
        <source>LAB_POPUP_IMPORT_INCOMPATIBLE_IFO2</source>
        <translation>All or part of the plugin content that is incompatible with the operating system will be removed.</translation>
    </message>
    <message>
        <source>LAB_OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>DialogWidgetStoreNotExist</name>
    <message>
        <source>LAB_POPUP_TITLE_PIUGIN_NO_EXIST</source>
        <translation>Plugin Not Found</translation>
    </message>
    <message>
        <source>LAB_POPUP_PIUGIN_NO_EXIST_IFO1</source>
        <translation>This plugin has been removed or does not exist.</translation>
    </message>
    <message>
        <source>LAB_POPUP_PIUGIN_NO_EXIST_IFO2</source>
        <translation>Please contact Orvane for technical support.</translation>
    </message>
    <message>
        <source>LAB_FEEDBACK</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>LAB_CANCEL</source>
        <translation>取消</translation>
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
            <translation>确定</translation>
        </message>
        <message>
            <source>LAB_POPUP_TITLE_LIMIT</source>
            <translation>Limit Reached</translation>
        </message>
    </context>
</TS>
