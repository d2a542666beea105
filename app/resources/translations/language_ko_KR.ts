<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR">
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
        <translation>Cancel</translation>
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
        <translation>OK</translation>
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
        <translation>OK</translation>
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
    <name>OrvMessageDialog</name>
    <message>
        <source>LAB_CANCEL</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>LAB_OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>WidgetTrayIcon</name>
    <message>
        <source>LAB_QUIT_ORVANE_VANTOR</source>
        <translation>Quit Corvalen</translation>
    </message>
</context>
</TS>
