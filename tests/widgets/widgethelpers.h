#pragma once
// Small helpers the widget tests share.

#include "base/usermessage.h"
#include "panes/browserpane.h"
#include "shell/folderroles.h"
#include "shell/foldersortmodel.h"
#include "support/testfiles.h"

#include <QApplication>
#include <QPalette>
#include <QStringList>

/// Keeps the messages meant for the user instead of showing them.
struct MessageCatcher : UserMessages {
    void showUserMessage(const QString& text) override { messages << text; }
    QStringList messages;
};

/// Where the main window keeps its state files: data/ beside the test program.
inline QString dataFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data/");
}

inline QByteArray readDataFile(const QString& name)
{
    return readFile(dataFolder() + name);
}

inline void writeDataFile(const QString& name, const QByteArray& bytes)
{
    writeFile(dataFolder() + name, bytes);
}

/// The colour of a view's background.
inline QColor windowColour()
{
    return QApplication::palette().color(QPalette::Base);
}

/// The pane's item of this name (by its bytes), or an invalid index.
inline QModelIndex itemNamed(const BrowserPane& pane, const QByteArray& name)
{
    for (int row = 0; row < pane.proxyModel()->rowCount(); ++row) {
        const QModelIndex index = pane.proxyModel()->index(row, 0);
        if (index.data(FolderRole::NameBytes).toByteArray() == name)
            return index;
    }
    return {};
}
