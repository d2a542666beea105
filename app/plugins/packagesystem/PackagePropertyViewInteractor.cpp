#include "plugins/packagesystem/PackagePropertyViewInteractor.h"

#include "plugins/EmptyInfoCell.h"
#include "plugins/api/KxAppInfo.h"
#include "plugins/packagesystem/KxWidgetInfo.h"
#include "plugins/packagesystem/PackagePropertyView.h"
#include "plugins/packagesystem/PackageSystemLog.h"

#include "widgets/KxDisplayViewAttribute.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QWidget>

PackagePropertyViewInteractor::PackagePropertyViewInteractor(QObject* parent)
    : QObject(parent), m_empty(EmptyInfoCell::make()), m_emptyWidget(m_empty->widget())
{
    m_empty->setEmptyMsg(
        QCoreApplication::translate("PackagePropertyViewInteractor", "LAB_SETBLOCK_EMPTY_WIDGET_INSTALL_IFO"));
}

PackagePropertyViewInteractor::~PackagePropertyViewInteractor()
{
    qCDebug(lcPackageSystem) << "virtual PackagePropertyViewInteractor::~PackagePropertyViewInteractor()";
    delete m_view.data();
    if (m_emptyWidget)
        m_emptyWidget->deleteLater();
}

QJsonObject PackagePropertyViewInteractor::appInfoJson(const KxAppInfo& appInfo, const QString& token)
{
    QJsonObject json{
        {QStringLiteral("language"), appInfo.language.toLower()},
        {QStringLiteral("platform"), appInfo.platform.toLower()},
        {QStringLiteral("platformVersion"), appInfo.platformVersion},
        {QStringLiteral("version"), appInfo.version},
    };
    if (appInfo.port > 0)
        json.insert(QStringLiteral("rcc_port"), appInfo.port);
    if (!token.isEmpty())
        json.insert(QStringLiteral("token"), token);
    return json;
}

QJsonObject PackagePropertyViewInteractor::widgetInfoJson(const KxWidgetInfo& widgetInfo)
{
    return QJsonObject{
        {QStringLiteral("widget"), widgetInfo.widgetUuid},
        {QStringLiteral("context"), widgetInfo.context},
        {QStringLiteral("payload"), QJsonObject{{QStringLiteral("settings"), widgetInfo.payload}}},
    };
}

void PackagePropertyViewInteractor::viewWillAppear(const QString& pagePath, const QString& instanceId, int port,
                                                   const QString& eventName, const KxAppInfo& appInfo,
                                                   const KxWidgetInfo& widgetInfo, const KxWidgetSettings& settings,
                                                   bool actionMode, const QString& packageFolder,
                                                   const QString& token)
{
    if (m_view) {
        m_view->deleteLater();
        m_view = nullptr;
    }
    auto* view = new PackagePropertyView(nullptr);
    m_view = view;
    view->setPackageFolder(packageFolder);
    view->appearView(port, pagePath, instanceId, eventName, appInfoJson(appInfo, token), widgetInfoJson(widgetInfo),
                     settings);
    view->setStates(settings.states, actionMode);
    view->setCurrentState(settings.currentState);
    const QJsonObject attribute = KxDisplayViewAttribute::toJson(settings.fontAttribute);
    view->setViewAttribute(attribute);
    view->adjustView(attribute);

    connect(view, &PackagePropertyView::onTitleChanged, this, [this](int index, const QString& title) {
        if (m_titleChanged)
            m_titleChanged(index, title);
    });
    connect(view, &PackagePropertyView::onAssetChanged, this, [this](int index, const QString& image) {
        if (m_iconChanged)
            m_iconChanged(index, image);
    });
    connect(view, &PackagePropertyView::viewAttributeChanged, this, [this](const QJsonObject& attribute) {
        if (m_textAttributeChanged)
            m_textAttributeChanged(attribute);
    });
    // Direct, so that the function may rewrite the folder before the editor
    // goes on.
    connect(
        view, &PackagePropertyView::iconFolderChanging, this,
        [this](QString& folder) {
            if (m_iconFolderChanging)
                m_iconFolderChanging(folder);
        },
        Qt::DirectConnection);
    connect(view, &PackagePropertyView::iconFolderChanged, this, [this](const QString& folder) {
        if (m_iconFolderChanged)
            m_iconFolderChanged(folder);
    });
    connect(view, &PackagePropertyView::buildIcon, this, [this] {
        if (m_buildIcon)
            m_buildIcon();
    });
}

int PackagePropertyViewInteractor::viewWillDisappear()
{
    qCDebug(lcPackageSystem) << "int PackagePropertyViewInteractor::viewWillDisappear()"
                             << "unload the web view from property view";
    if (m_view) {
        m_view->disappearView();
        delete m_view.data();
    }
    return 0;
}

QWidget* PackagePropertyViewInteractor::requestPresentingPropertyView() const
{
    if (m_view)
        return m_view;
    return requestEmptyView();
}

QWidget* PackagePropertyViewInteractor::requestEmptyView() const
{
    return m_emptyWidget.data();
}

void PackagePropertyViewInteractor::setTitleEditable(bool editable)
{
    if (m_view)
        m_view->setTitleEditable(editable);
}

void PackagePropertyViewInteractor::setIconEditable(bool editable)
{
    if (m_view)
        m_view->setIconEditable(editable);
}

void PackagePropertyViewInteractor::setTextViewEditable(bool editable)
{
    if (m_view)
        m_view->setTextViewEditable(editable);
}

void PackagePropertyViewInteractor::setViewAttribute(const QJsonObject& attribute)
{
    if (m_view)
        m_view->setViewAttribute(attribute);
}

void PackagePropertyViewInteractor::adjustView(const QJsonObject& attribute)
{
    if (m_view)
        m_view->adjustView(attribute);
}

void PackagePropertyViewInteractor::changeTitle(int index, const QString& title)
{
    if (!m_view) {
        qCCritical(lcPackageSystem) << "[PackagePropertyViewInteractor][changeTitle][propertyWidget nullptr]";
        return;
    }
    m_view->changeTitle(index, title);
}

void PackagePropertyViewInteractor::changeIcon(int index, const QString& image)
{
    if (!m_view) {
        qCCritical(lcPackageSystem) << "[PackagePropertyViewInteractor][changeIcon][propertyWidget nullptr]";
        return;
    }
    m_view->changeIcon(index, image);
}

void PackagePropertyViewInteractor::monitorCurrentTitleChanged(TitleChanged function)
{
    m_titleChanged = std::move(function);
}

void PackagePropertyViewInteractor::monitorCurrentIconChanged(IconChanged function)
{
    m_iconChanged = std::move(function);
}

void PackagePropertyViewInteractor::monitorCurrentTextAttributeChanged(TextAttributeChanged function)
{
    m_textAttributeChanged = std::move(function);
}

void PackagePropertyViewInteractor::monitorIconFolderChanging(IconFolderChanging function)
{
    m_iconFolderChanging = std::move(function);
}

void PackagePropertyViewInteractor::monitorIconFolderChanged(IconFolderChanged function)
{
    m_iconFolderChanged = std::move(function);
}

void PackagePropertyViewInteractor::monitorBuildIcon(BuildIcon function)
{
    m_buildIcon = std::move(function);
}
