<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>OptivoDll</name>
    <message>
        <source>LAB_FILTERS_TITLE</source>
        <translation>Filters</translation>
    </message>
    <message>
        <source>LAB_EFFECTS_TITLE</source>
        <translation>Effects</translation>
    </message>
    <message>
        <source>LAB_SNAPSHOT_TITLE</source>
        <translation>Capture</translation>
    </message>
    <message>
        <source>LAB_RTXEFFECT_TITLE</source>
        <translation>RTX Effects</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_KNOBS_OPTIVO_ZOOM</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_KNOBS_OPTIVO_IMAGE</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_KNOBS_OPTIVO_FOCUS</source>
        <translation>Focus</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>LAB_FILTERS_TITLE</source>
        <translation>Filters</translation>
    </message>
    <message>
        <source>LAB_EFFECTS_TITLE</source>
        <translation>Effects</translation>
    </message>
    <message>
        <source>LAB_SNAPSHOT_TITLE</source>
        <translation>Capture</translation>
    </message>
    <message>
        <source>LAB_RTXEFFECT_TITLE</source>
        <translation>RTX Effects</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_KNOBS_OPTIVO_ZOOM</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_KNOBS_OPTIVO_IMAGE</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>LAB_SIDEBAR_KNOBS_OPTIVO_FOCUS</source>
        <translation>Focus</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_ERROR_LAUNCH</source>
        <translation>Launch Optivo</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_ERROR_THIRD_PARTY</source>
        <translation>Optivo is not being used by any third-party software.</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_ERROR_NOT_SUPPORT_AR</source>
        <translation>This widget will be disabled when using VTuber Profile.</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_ERROR_SUPPORT</source>
        <translation>This widget is not supported.</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_ERROR_CHANGE</source>
        <translation>The data has been changed and cannot be linked .</translation>
    </message>
</context>
<context>
    <name>WidgetOptivoEptzProperty</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_DEVICE</source>
        <translation>Select Source</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_MODE_TITLE</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_TOGGLE</source>
        <translation>Toggle (On/Off)</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_ON</source>
        <translation>On</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_OFF</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_LIVEFEED</source>
        <translation>Live Thumbnail</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_ERROR_LAUNCH</source>
        <translation>Launch Optivo</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_MODE_PRESET</source>
        <translation>Preset</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_MODE_AUTO</source>
        <translation>Adjust to fit everyone</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_MODE_SPEAKER</source>
        <translation>Adjust to fit speaker</translation>
    </message>
</context>
<context>
    <name>WidgetOptivoEptzIcon</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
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
    <name>OrvPluginOptivo::WidgetPropertyPluginOptivoFilter</name>
    <message>
        <source>LAB_PLUGIN_TITLE</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>LAB_TIP_ON</source>
        <translation>ON</translation>
    </message>
    <message>
        <source>LAB_TIP_OFF</source>
        <translation>OFF</translation>
    </message>
    <message>
        <source>LAB_FILTER_IMAGE_SELECT</source>
        <translation>Select Image</translation>
    </message>
    <message>
        <source>LAB_FILTER_IMAGE_FILES</source>
        <translation>Image Files</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_ERROR_LAUNCH</source>
        <translation>Launch Optivo</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_SOFTWARE_UPDATE_CAM</source>
        <translation>Software version out of date, please update Optivo.</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_ERROR_THIRD_PARTY</source>
        <translation>Optivo is not being used by any third-party software.</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_ERROR_NOT_SUPPORT_AR</source>
        <translation>This widget will be disabled when using VTuber Profile.</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_ERROR_SUPPORT</source>
        <translation>This widget is not supported.</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_ERROR_CHANGE</source>
        <translation>The data has been changed and cannot be linked .</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyPluginOptivoFilter</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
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
    <message>
        <source>LAB_OPTIVO_DEVICE</source>
        <translation>Select Source</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_TOGGLE</source>
        <translation>Toggle (On/Off)</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_ON</source>
        <translation>On</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_OFF</source>
        <translation>Off</translation>
    </message>
</context>
<context>
    <name>WidgetIconPluginOptivoFilter</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>lblPluginImageText</source>
        <translation>Filter</translation>
    </message>
</context>
<context>
    <name>OrvPluginOptivo::WidgetPropertyPluginOptivoSnapshot</name>
    <message>
        <source>LAB_PLUGIN_TITLE</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>LAB_FILTER_IMAGE_SELECT</source>
        <translation>Select Image</translation>
    </message>
    <message>
        <source>LAB_FILTER_IMAGE_FILES</source>
        <translation>Image Files</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_ERROR_LAUNCH</source>
        <translation>Launch Optivo</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_SOFTWARE_UPDATE_CAM</source>
        <translation>Software version out of date, please update Optivo.</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_ERROR_THIRD_PARTY</source>
        <translation>Optivo is not being used by any third-party software.</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_ERROR_NOT_SUPPORT_AR</source>
        <translation>This widget will be disabled when using VTuber Profile.</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyPluginOptivoSnapshot</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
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
    <name>WidgetIconPluginOptivoSnapshot</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>lblPluginImageText</source>
        <translation>Capture</translation>
    </message>
</context>
<context>
    <name>WidgetIconPluginOptivoEffect</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>lblPluginImageText</source>
        <translation>Effect</translation>
    </message>
</context>
<context>
    <name>OrvPluginOptivo::WidgetPropertyPluginOptivoEffect</name>
    <message>
        <source>LAB_PLUGIN_TITLE</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>LAB_TIP_ON</source>
        <translation>ON</translation>
    </message>
    <message>
        <source>LAB_TIP_OFF</source>
        <translation>OFF</translation>
    </message>
    <message>
        <source>LAB_FILTER_IMAGE_SELECT</source>
        <translation>Select Image</translation>
    </message>
    <message>
        <source>LAB_FILTER_IMAGE_FILES</source>
        <translation>Image Files</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_ERROR_LAUNCH</source>
        <translation>Launch Optivo</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_SOFTWARE_UPDATE_CAM</source>
        <translation>Software version out of date, please update Optivo.</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_ERROR_THIRD_PARTY</source>
        <translation>Optivo is not being used by any third-party software.</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_ERROR_NOT_SUPPORT_AR</source>
        <translation>This widget will be disabled when using VTuber Profile.</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_ERROR_SUPPORT</source>
        <translation>This widget is not supported.</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_ERROR_CHANGE</source>
        <translation>The data has been changed and cannot be linked .</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyPluginOptivoEffect</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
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
    <message>
        <source>LAB_OPTIVO_DEVICE</source>
        <translation>Select Source</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_LIST</source>
        <translation>Effects</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_TOGGLE</source>
        <translation>Toggle (On/Off)</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_ON</source>
        <translation>On</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_OFF</source>
        <translation>Off</translation>
    </message>
</context>
<context>
    <name>OrvPluginOptivo::WidgetPropertyPluginOptivoRtxEffect</name>
    <message>
        <source>LAB_PLUGIN_TITLE</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>LAB_TIP_ON</source>
        <translation>ON</translation>
    </message>
    <message>
        <source>LAB_TIP_OFF</source>
        <translation>OFF</translation>
    </message>
    <message>
        <source>LAB_FILTER_IMAGE_SELECT</source>
        <translation>Select Image</translation>
    </message>
    <message>
        <source>LAB_FILTER_IMAGE_FILES</source>
        <translation>Image Files</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_ERROR_LAUNCH</source>
        <translation>Launch Optivo</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_SOFTWARE_UPDATE_CAM</source>
        <translation>Software version out of date, please update Optivo.</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_ERROR_THIRD_PARTY</source>
        <translation>Optivo is not being used by any third-party software.</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_ERROR_NOT_SUPPORT_AR</source>
        <translation>This widget will be disabled when using VTuber Profile.</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_ERROR_SUPPORT</source>
        <translation>This widget is not supported.</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_ERROR_CHANGE</source>
        <translation>The data has been changed and cannot be linked .</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_RTX_TRANSPARENT</source>
        <translation>Transparency</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_RTX_COLOR</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_RTX_BLUR</source>
        <translation>Blur</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_RTX_FILE</source>
        <translation>File</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyPluginOptivoRtxEffect</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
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
    <message>
        <source>LAB_OPTIVO_DEVICE</source>
        <translation>Select Source</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_MODE_TITLE</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_TOGGLE</source>
        <translation>Toggle (On/Off)</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_ON</source>
        <translation>On</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_OFF</source>
        <translation>Off</translation>
    </message>
</context>
<context>
    <name>WidgetIconPluginOptivoRtxEffect</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>lblPluginImageText</source>
        <translation>Effect</translation>
    </message>
</context>
<context>
    <name>OrvPluginOptivo::PluginOptivoImage</name>
    <message>
        <source>LAB_KNOB_OPTIVO_ERROR_LAUNCH</source>
        <translation>Launch Optivo</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_SOFTWARE_UPDATE_CAM</source>
        <translation>Software version out of date, please update Optivo.</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_ERROR_THIRD_PARTY</source>
        <translation>Optivo is not being used by any third-party software.</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_ERROR_NOT_SUPPORT_AR</source>
        <translation>This widget will be disabled when using VTuber Profile.</translation>
    </message>
    <message>
        <source>LAB_KNOB_OPTIVO_ERROR_CHANGE</source>
        <translation>The data has been changed and cannot be linked .</translation>
    </message>
    <message>
        <source>LAB_KNOB_OPTIVO_BRIGHTNESS</source>
        <translation>Brightness</translation>
    </message>
    <message>
        <source>LAB_KNOB_OPTIVO_CONTRAST</source>
        <translation>Contrast</translation>
    </message>
    <message>
        <source>LAB_KNOB_OPTIVO_HUE</source>
        <translation>Hue</translation>
    </message>
    <message>
        <source>LAB_KNOB_OPTIVO_SHARPNESS</source>
        <translation>Sharpness</translation>
    </message>
    <message>
        <source>LAB_KNOB_OPTIVO_SATURATION</source>
        <translation>Saturation</translation>
    </message>
</context>
<context>
    <name>OrvPluginOptivo::WidgetPropertyOptivoImage</name>
    <message>
        <source>General</source>
        <translation>General</translation>
    </message>
    <message>
        <source>LAB_KNOB_OPTIVO_WARNING_BE_DISABLE</source>
        <translation>Warning: This feature is currently disabled.</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyOptivoImage</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>LAB_KNOB_OPTIVO_DEVICE</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>LAB_KNOB_OPTIVO_PARAMETER</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>LAB_KNOB_OPTIVO_ERROR_LAUNCH</source>
        <translation>Launch Optivo</translation>
    </message>
    <message>
        <source>LAB_KNOB_OPTIVO_SETTING</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>LAB_KNOB_OPTIVO_AUTO</source>
        <translation>AUTO</translation>
    </message>
</context>
<context>
    <name>WidgetIconOptivoImage</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>WidgetIconKnobOptivoZoom</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>WidgetIconKnobOptivoFocus</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyKnobOptivoZoom</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_DEVICE</source>
        <translation>Select Source</translation>
    </message>
    <message>
        <source>LAB_KNOB_OPTIVO_PARAMETER_ZOOM</source>
        <translation>Zoom</translation>
    </message>
</context>
<context>
    <name>OrvPluginOptivo::WidgetPropertyKnobOptivoZoom</name>
    <message>
        <source>LAB_OPTIVO_ERROR_LAUNCH</source>
        <translation>Launch Optivo</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_SOFTWARE_UPDATE_CAM</source>
        <translation>Software version out of date, please update Optivo.</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_ERROR_THIRD_PARTY</source>
        <translation>Optivo is not being used by any third-party software.</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_ERROR_NOT_SUPPORT_AR</source>
        <translation>This widget will be disabled when using VTuber Profile.</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_ERROR_CHANGE</source>
        <translation>The data has been changed and cannot be linked .</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_ERROR_SUPPORT</source>
        <translation>This widget is not supported.</translation>
    </message>
</context>
<context>
    <name>WidgetPropertyKnobOptivoFocus</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_DEVICE</source>
        <translation>Select Source</translation>
    </message>
    <message>
        <source>LAB_KNOB_OPTIVO_PARAMETER_FOCUS</source>
        <translation>Focus</translation>
    </message>
    <message>
        <source>LAB_KNOB_OPTIVO_FOCUS_MANUAL</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>LAB_KNOB_OPTIVO_FOCUS_AUTO</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>LAB_KNOB_OPTIVO_FOCUS_FIX</source>
        <translation>Fix</translation>
    </message>
    <message>
        <source>LAB_KNOB_OPTIVO_FOCUS_FIX_REFOCUS</source>
        <translation>Refocus</translation>
    </message>
</context>
<context>
    <name>OrvPluginOptivo::WidgetPropertyKnobOptivoFocus</name>
    <message>
        <source>LAB_OPTIVO_ERROR_LAUNCH</source>
        <translation>Launch Optivo</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_SOFTWARE_UPDATE_CAM</source>
        <translation>Software version out of date, please update Optivo.</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_ERROR_THIRD_PARTY</source>
        <translation>Optivo is not being used by any third-party software.</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_ERROR_NOT_SUPPORT_AR</source>
        <translation>This widget will be disabled when using VTuber Profile.</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_ERROR_CHANGE</source>
        <translation>The data has been changed and cannot be linked .</translation>
    </message>
    <message>
        <source>LAB_OPTIVO_ERROR_SUPPORT</source>
        <translation>This widget is not supported.</translation>
    </message>
    <message>
        <source>LAB_TIP_FIX</source>
        <translation>Fix</translation>
    </message>
    <message>
        <source>LAB_TIP_AUTO</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>LAB_TIP_MANUAL</source>
        <translation>Manual</translation>
    </message>
</context>
</TS>
