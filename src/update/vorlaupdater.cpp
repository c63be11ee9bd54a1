// vorlaUpdater: replaces vorlaFile by its new release once it has ended. Started by the
// update check from the data folder as
//   vorlaUpdater <update base location> <new executable's name> <program's file name>

#include "update/selfupdater.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>
#include <cstdio>

namespace {

void tell(const QString& message)
{
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    // Without a screen nobody could close the box, and the updater would never end.
    if (QGuiApplication::platformName() == u"offscreen")
        return;
    QMessageBox box(QMessageBox::Warning, QStringLiteral("vorlaFile 2"), message, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText); // it names files and locations
    box.exec();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("vorlaUpdater"));
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_zh_CN"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTexts);

    SelfUpdater updater(QDir(app.applicationDirPath()).absolutePath() + QLatin1Char('/'),
                        app.arguments().mid(1));
    QObject::connect(&updater, &SelfUpdater::finished, &app,
                     [&app](bool ok, const QString& message) {
                         if (!message.isEmpty())
                             tell(message);
                         app.exit(ok ? 0 : 1);
                     });
    // Started from the event loop: a failure at once must find the loop there to end.
    QTimer::singleShot(0, &updater, &SelfUpdater::start);
    return app.exec();
}
