<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>UninstallWindow</name>
    <message>
        <source>UninstallWindow</source>
        <translation>Orvane Corvalen のアンインストール</translation>
    </message>
    <message>
        <source>LAB_MSG_TYPE_COMPLETE_UNINSTALL</source>
        <translation>Orvane Corvalen をすべての設定とデータごと削除する</translation>
    </message>
    <message>
        <source>LAB_UNINSTALL_TYPE_ONLY_AP_WITHOUT_SETTING</source>
        <translation>アプリケーションのみ削除し、設定は残す</translation>
    </message>
    <message>
        <source>LAB_CLOSE</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>LAB_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>LAB_CANCEL</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>LAB_UNINSTALL_DRIVER_FAILED</source>
        <translation>オーディオドライバーを削除できませんでした。何もアンインストールされていません。</translation>
    </message>
    <message>
        <source>LAB_UNINSTALL_NOTHING_REMOVED</source>
        <translation>インストールされた Orvane Corvalen が見つかりません。何も削除されていません。</translation>
    </message>
    <message>
        <source>LAB_UNINSTALL_NOT_ALL_REMOVED</source>
        <translation>一部の項目を削除できませんでした。次の項目が残っています：
%1</translation>
    </message>
</context>
<context>
    <name>GaWindow</name>
    <message>
        <source>MainWindow</source>
        <translation>Orvane Corvalen</translation>
    </message>
    <message>
        <source>LAB_CLOSE</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>LAB_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>LAB_CANCEL</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>LAB_CAM_SETTING_GA_DES</source>
        <translation>改善のため、Orvane Corvalen が匿名の使用状況データを収集してもよろしいですか？</translation>
    </message>
    <message>
        <source>LAB_CAM_SETTING_PRIVACY</source>
        <translation>プライバシーに関する声明</translation>
    </message>
</context>
</TS>
