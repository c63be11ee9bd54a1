#include "app/qtchinese.h"

#include "base/trace.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool installQtChineseTexts(QCoreApplication& app)
{
    // Loaded by file name, not by the system's locale: the interface is Chinese always.
    auto* texts = new QTranslator(&app);
    if (!texts->load(QStringLiteral("qtbase_zh_CN"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        trace::error(QStringLiteral("Qt's Chinese texts (qtbase_zh_CN.qm) are missing in %1")
                         .arg(QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        delete texts;
        return false;
    }
    return QCoreApplication::installTranslator(texts);
}
