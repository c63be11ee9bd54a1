/*
 * Loads GIO once, on the first call to library(), and resolves each function the program uses by
 * name into a Library. The function-local static makes that first call safe from any thread, and
 * every later call returns the same pointer or null.
 */
#include "shell/giolibrary.h"

#include <dlfcn.h>
#include <memory>

namespace gio {

namespace {

constexpr char LibraryName[] = "libgio-2.0.so.0";

// Stores the symbol as the function type F and reports whether it was found.
template <typename F> bool resolve(void* handle, const char* name, F& function)
{
    function = reinterpret_cast<F>(dlsym(handle, name));
    return function != nullptr;
}

std::unique_ptr<Library> load()
{
    // Never closed: GIO keeps threads and type registrations for the process's life.
    void* handle = dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL);
    // RTLD_NOW binds every symbol at once, so a missing dependency fails here rather than at a
    // later call.
    if (!handle)
        return nullptr;
    auto l = std::make_unique<Library>();
    // The chain stops at the first name not found; the half-filled Library is then dropped, so
    // callers see either all the functions or none.
    const bool all =
        resolve(handle, "g_object_unref", l->object_unref)
        && resolve(handle, "g_type_check_instance_is_a", l->type_check_instance_is_a)
        && resolve(handle, "g_app_info_get_id", l->app_info_get_id)
        && resolve(handle, "g_app_info_get_name", l->app_info_get_name)
        && resolve(handle, "g_app_info_get_display_name", l->app_info_get_display_name)
        && resolve(handle, "g_app_info_get_icon", l->app_info_get_icon)
        && resolve(handle, "g_app_info_should_show", l->app_info_should_show)
        && resolve(handle, "g_app_info_launch", l->app_info_launch)
        && resolve(handle, "g_app_info_launch_default_for_uri", l->app_info_launch_default_for_uri)
        && resolve(handle, "g_app_info_get_default_for_type", l->app_info_get_default_for_type)
        && resolve(handle, "g_app_info_get_all_for_type", l->app_info_get_all_for_type)
        && resolve(handle, "g_app_info_get_all", l->app_info_get_all)
        && resolve(handle, "g_app_info_set_as_default_for_type",
                   l->app_info_set_as_default_for_type)
        && resolve(handle, "g_content_type_from_mime_type", l->content_type_from_mime_type)
        && resolve(handle, "g_desktop_app_info_new", l->desktop_app_info_new)
        && resolve(handle, "g_desktop_app_info_new_from_filename",
                   l->desktop_app_info_new_from_filename)
        && resolve(handle, "g_file_new_for_path", l->file_new_for_path)
        && resolve(handle, "g_file_get_path", l->file_get_path)
        && resolve(handle, "g_file_icon_get_type", l->file_icon_get_type)
        && resolve(handle, "g_file_icon_get_file", l->file_icon_get_file)
        && resolve(handle, "g_icon_to_string", l->icon_to_string)
        && resolve(handle, "g_themed_icon_get_type", l->themed_icon_get_type)
        && resolve(handle, "g_themed_icon_get_names", l->themed_icon_get_names);
    return all ? std::move(l) : nullptr;
}

} // namespace

const Library* library()
{
    // Never freed, as the library is never closed: tasks that run on detached threads
    // (reading the desktop's applications) may still call through it while the
    // program's exit destroys its statics.
    static const Library* const loaded = load().release();
    // Null is cached too: a failed load is not retried.
    return loaded;
}

QString missingText()
{
    // The user-facing message fills in the library's file name.
    return QStringLiteral("找不到 GIO 库（%1）。").arg(QLatin1String(LibraryName));
}

} // namespace gio
