#pragma once
// GIO and GObject, loaded when a file is first opened with an application or a
// desktop entry is first read, not when the program starts: the two libraries and the
// five they bring (libmount, libselinux, ...) cost every start their loading and
// relocation before main, for what most starts never do. GLib itself is loaded with Qt
// and is linked as usual.
//
// Included first by the files that use GIO, instead of GIO's own headers (its headers
// name a struct member "signals", which Qt's headers define away). Type casts of
// GObject's macros are plain casts here: a checked cast would call into GObject.

#define G_DISABLE_CAST_CHECKS
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <QString>

namespace gio {

/// The functions of GIO and GObject the program calls, each named as the library names
/// it without its "g_".
struct Library {
    // GObject
    decltype(&::g_object_unref) object_unref;
    decltype(&::g_type_check_instance_is_a) type_check_instance_is_a;
    // GIO
    decltype(&::g_app_info_get_id) app_info_get_id;
    decltype(&::g_app_info_get_name) app_info_get_name;
    decltype(&::g_app_info_get_display_name) app_info_get_display_name;
    decltype(&::g_app_info_get_icon) app_info_get_icon;
    decltype(&::g_app_info_should_show) app_info_should_show;
    decltype(&::g_app_info_launch) app_info_launch;
    decltype(&::g_app_info_launch_default_for_uri) app_info_launch_default_for_uri;
    decltype(&::g_app_info_get_default_for_type) app_info_get_default_for_type;
    decltype(&::g_app_info_get_all_for_type) app_info_get_all_for_type;
    decltype(&::g_app_info_get_all) app_info_get_all;
    decltype(&::g_app_info_set_as_default_for_type) app_info_set_as_default_for_type;
    decltype(&::g_content_type_from_mime_type) content_type_from_mime_type;
    decltype(&::g_desktop_app_info_new) desktop_app_info_new;
    decltype(&::g_desktop_app_info_new_from_filename) desktop_app_info_new_from_filename;
    decltype(&::g_file_new_for_path) file_new_for_path;
    decltype(&::g_file_get_path) file_get_path;
    decltype(&::g_file_icon_get_type) file_icon_get_type;
    decltype(&::g_file_icon_get_file) file_icon_get_file;
    decltype(&::g_icon_to_string) icon_to_string;
    decltype(&::g_themed_icon_get_type) themed_icon_get_type;
    decltype(&::g_themed_icon_get_names) themed_icon_get_names;

    /// Whether object is an instance of type (GObject's G_TYPE_CHECK_INSTANCE_TYPE).
    bool isA(gpointer object, GType type) const
    {
        return object && type_check_instance_is_a(static_cast<GTypeInstance*>(object), type);
    }
};

/// The libraries' functions, loaded by the first call (from any thread); null where the
/// libraries or one of the functions cannot be found.
const Library* library();

/// What to tell the user where library() is null.
QString missingText();

} // namespace gio
