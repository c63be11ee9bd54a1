// GIO first: its headers name a struct member "signals", which Qt's headers define away.
#include "shell/giolibrary.h"

#include "shell/applications.h"

#include "shell/fsname.h"

#include <QCollator>
#include <algorithm>

namespace {

DesktopApplication fromInfo(const gio::Library& gio, GAppInfo* info, bool isDefault)
{
    DesktopApplication app;
    if (const char* id = gio.app_info_get_id(info))
        app.id = QString::fromUtf8(id);
    app.name = QString::fromUtf8(gio.app_info_get_name(info));
    if (GIcon* icon = gio.app_info_get_icon(info)) {
        gchar* text = gio.icon_to_string(icon);
        if (text)
            app.iconName = QString::fromUtf8(text);
        g_free(text);
    }
    app.isDefault = isDefault;
    return app;
}

QString errorText(GError* error)
{
    const QString text = QString::fromUtf8(error ? error->message : "");
    if (error)
        g_error_free(error);
    return text;
}

} // namespace

namespace applications {

DesktopApplication defaultFor(const QString& mimeType)
{
    const gio::Library* gio = gio::library();
    if (!gio)
        return {};
    const QByteArray type = mimeType.toUtf8();
    gchar* contentType = gio->content_type_from_mime_type(type.constData());
    GAppInfo* info =
        gio->app_info_get_default_for_type(contentType ? contentType : type.constData(), FALSE);
    g_free(contentType);
    if (!info)
        return {};
    DesktopApplication app = fromInfo(*gio, info, true);
    gio->object_unref(info);
    return app;
}

QList<DesktopApplication> forType(const QString& mimeType)
{
    QList<DesktopApplication> apps;
    const gio::Library* gio = gio::library();
    if (!gio)
        return apps;
    const DesktopApplication first = defaultFor(mimeType);
    if (!first.id.isEmpty())
        apps.append(first);
    const QByteArray type = mimeType.toUtf8();
    gchar* contentType = gio->content_type_from_mime_type(type.constData());
    GList* list = gio->app_info_get_all_for_type(contentType ? contentType : type.constData());
    g_free(contentType);
    for (GList* l = list; l; l = l->next) {
        auto* info = G_APP_INFO(l->data);
        if (!gio->app_info_should_show(info))
            continue;
        const DesktopApplication app = fromInfo(*gio, info, false);
        if (app.id.isEmpty() || app.id == first.id)
            continue;
        apps.append(app);
    }
    g_list_free_full(list, gio->object_unref);
    return apps;
}

QList<DesktopApplication> all()
{
    QList<DesktopApplication> apps;
    const gio::Library* gio = gio::library();
    if (!gio)
        return apps;
    GList* list = gio->app_info_get_all();
    for (GList* l = list; l; l = l->next) {
        auto* info = G_APP_INFO(l->data);
        if (gio->app_info_should_show(info))
            apps.append(fromInfo(*gio, info, false));
    }
    g_list_free_full(list, gio->object_unref);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(apps.begin(), apps.end(),
                     [&](const DesktopApplication& a, const DesktopApplication& b) {
                         return collator.compare(a.name, b.name) < 0;
                     });
    return apps;
}

void prefetch()
{
    if (const gio::Library* gio = gio::library())
        g_list_free_full(gio->app_info_get_all(), gio->object_unref);
}

QString open(const QString& appId, const QList<QByteArray>& paths)
{
    const gio::Library* gio = gio::library();
    if (!gio)
        return gio::missingText();
    GDesktopAppInfo* info = gio->desktop_app_info_new(appId.toUtf8().constData());
    if (!info)
        return QStringLiteral("找不到应用程序“%1”。").arg(appId);
    GList* files = nullptr;
    for (const QByteArray& path : paths)
        files = g_list_append(files, gio->file_new_for_path(path.constData()));
    GError* error = nullptr;
    const bool started = gio->app_info_launch(G_APP_INFO(info), files, nullptr, &error);
    g_list_free_full(files, gio->object_unref);
    const QString name = QString::fromUtf8(gio->app_info_get_name(G_APP_INFO(info)));
    gio->object_unref(info);
    if (started)
        return QString();
    return QStringLiteral("无法用“%1”打开：%2").arg(name, errorText(error));
}

QString setDefault(const QString& appId, const QString& mimeType)
{
    const gio::Library* gio = gio::library();
    if (!gio)
        return gio::missingText();
    GDesktopAppInfo* info = gio->desktop_app_info_new(appId.toUtf8().constData());
    if (!info)
        return QStringLiteral("找不到应用程序“%1”。").arg(appId);
    GError* error = nullptr;
    const bool done = gio->app_info_set_as_default_for_type(G_APP_INFO(info),
                                                            mimeType.toUtf8().constData(), &error);
    gio->object_unref(info);
    if (done)
        return QString();
    return QStringLiteral("无法设置默认应用程序：%1").arg(errorText(error));
}

} // namespace applications
