// Links every object of the core library, and nothing of Qt Widgets: that it links at
// all is the check. Running it checks that nothing of the core needs an application
// object or a display just to be loaded.

#include <QLibraryInfo>
#include <cstdio>

int main()
{
    std::printf("core library linked without Qt Widgets (Qt %s)\n",
                qPrintable(QLibraryInfo::version().toString()));
    return 0;
}
