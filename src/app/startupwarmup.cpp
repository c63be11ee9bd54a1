#include "app/startupwarmup.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>

StartupWarmup::StartupWarmup()
    : m_thread([] {
          // Fontconfig's configuration (some dozens of XML files) and its font caches are
          // read before the first text can be drawn. Fontconfig keeps them for the whole
          // process and may be started from any thread; Qt's font database then finds
          // them read.
          FcInit();
          // The SVG library draws the icons of the theme; once it is loaded and
          // relocated here, the icon plug-in that needs it finds it in the process. The
          // handle is kept: the library stays for the life of the process anyway.
          dlopen("libQt6Svg.so.6", RTLD_LAZY | RTLD_LOCAL);
      })
{}

StartupWarmup::~StartupWarmup()
{
    m_thread.join();
}
