/*
 * Builds the new-item menu from two fixed entries followed by the sorted files of a templates
 * folder. The constructor shows the fixed entries at once. reloadTemplates then reads the folder
 * through m_tasks, and does so again each time the menu is about to show. rebuild replaces every
 * action with the result, and each action emits chosen with a copy of its entry. m_generation lets
 * only the latest read rebuild the menu.
 */
#include "panes/newitemmenu.h"

#include "base/plaintext.h"
#include "shell/fsname.h"
#include "shell/itemicon.h"
#include "shell/naturalcollator.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QStyle>
#include <algorithm>

NewItemMenu::NewItemMenu(const QString& templatesFolder, QWidget* parent)
    : QMenu(parent), m_templatesFolder(templatesFolder)
{
    setObjectName(QStringLiteral("VirtualShellNewMenu"));
    // Built first with no templates, so the folder and empty-file entries exist before the folder
    // has been read.
    rebuild({});
    reloadTemplates();
    // Templates come and go between two openings.
    connect(this, &QMenu::aboutToShow, this, &NewItemMenu::reloadTemplates);
}

NewItemMenu::~NewItemMenu() = default;

QString NewItemMenu::userTemplatesFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::TemplatesLocation);
    // The desktop turns the folder off by naming the home folder: its files are no templates.
    if (folder.isEmpty() || QDir(folder) == QDir(QDir::homePath()))
        return QString();
    return folder;
}

QList<NewItemMenu::Entry> NewItemMenu::readTemplates(const QString& folder)
{
    QList<Entry> templates;
    if (folder.isEmpty())
        return templates;
    const QDir dir(folder);
    QMimeDatabase types;
    QList<std::pair<QByteArray, Entry>> keyed;
    // Only readable files are listed: QDir::Files leaves folders out, and hidden files are skipped
    // because QDir::Hidden is not given.
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Readable)) {
        Entry entry;
        entry.kind = Entry::Kind::Template;
        const QString fileName = info.fileName();
        entry.name = fsname::encode(fileName);
        entry.templatePath = fsname::encode(info.absoluteFilePath());
        // A file whose name starts with a dot has an empty complete base name and is captioned by
        // its whole name; "report.tar.gz" becomes "report.tar".
        entry.caption = info.completeBaseName().isEmpty() ? fileName : info.completeBaseName();
        // MatchExtension picks the type from the name alone, without opening the file.
        const QMimeType type = types.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        entry.iconName = type.iconName();
        entry.genericIconName = type.genericIconName();
        // Sort keys are computed once per entry rather than in every comparison.
        keyed.append({naturalcollator::sortKey(entry.caption), entry});
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return naturalcollator::compareKeys(a.first, b.first) < 0;
    });
    for (const auto& [key, entry] : keyed)
        templates.append(entry);
    return templates;
}

void NewItemMenu::reloadTemplates()
{
    // Each read gets a number, and a result whose number is no longer the latest is dropped, so a
    // slow older read cannot replace a newer one.
    const int generation = ++m_generation;
    m_tasks.start(
        [folder = m_templatesFolder](const std::atomic<bool>&) { return readTemplates(folder); },
        [this, generation](const QList<Entry>& templates) {
            if (generation == m_generation)
                rebuild(templates);
        });
}

void NewItemMenu::rebuild(const QList<Entry>& templates)
{
    clear();
    m_entries.clear();
    Entry folder;
    folder.kind = Entry::Kind::Folder;
    folder.caption = QStringLiteral("文件夹");
    folder.name = QByteArray("新建文件夹");
    folder.iconName = QStringLiteral("folder");
    Entry empty;
    empty.kind = Entry::Kind::EmptyFile;
    empty.caption = QStringLiteral("空白文件");
    empty.name = QByteArray("新建文件");
    empty.iconName = QStringLiteral("text-x-generic");
    m_entries << folder << empty << templates;

    itemicon::ensureThemeFallback();
    for (int i = 0; i < m_entries.size(); ++i) {
        const Entry& entry = m_entries.at(i);
        // The separator goes before the first template, after the two fixed entries; with no
        // templates none is added.
        if (i == 2)
            addSeparator();
        // A template's name is shown as it is, never as a mnemonic.
        const bool isFolder = entry.kind == Entry::Kind::Folder;
        // Icons fall back from the type's icon to its generic icon, then to the style's folder or
        // file icon.
        const QIcon icon = itemicon::themedOr(entry.iconName, [&] {
            return itemicon::themedOr(entry.genericIconName, [this, isFolder] {
                return style()->standardIcon(isFolder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
            });
        });
        QAction* item = addAction(icon, plaintext::withoutMnemonic(entry.caption));
        item->setObjectName(entry.kind == Entry::Kind::Folder ? QStringLiteral("NewFolderItem")
                            : entry.kind == Entry::Kind::EmptyFile
                                ? QStringLiteral("NewEmptyFileItem")
                                : QStringLiteral("NewTemplateItem"));
        // The entry is captured by value, so the action still carries it after the next rebuild
        // clears m_entries.
        connect(item, &QAction::triggered, this, [this, entry] { emit chosen(entry); });
    }
    // Emitted after every rebuild, including the one with no templates in the constructor.
    emit templatesRead();
}
