/*
 * Shows the properties of the given paths in a form that starts filled with placeholders and is
 * completed by two background sources. A FolderSizer counts the contents and reports partial and
 * final totals to showSize. A detached task reads each item's ItemInfo and the user's groups, and
 * fill() then fills the fields and enables only the controls the effective user may change.
 * apply() does nothing until fill() has run. After that it turns the edits into rename and
 * attribute-change jobs on the shared FileJobQueue, comparing against the values shown at read
 * time so that unchanged settings are not sent.
 */
#include "panes/propertiesdialog.h"

#include "base/sizetext.h"
#include "base/trace.h"
#include "panes/appchooserdialog.h"
#include "shell/applications.h"
#include "shell/attributework.h"
#include "shell/filejobqueue.h"
#include "shell/foldersizer.h"
#include "shell/fsname.h"
#include "shell/jobmessages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QLabel* fieldLabel(QWidget* parent, const QString& text = QString())
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QString propertyDate(const QDateTime& time)
{
    return time.isValid() ? QLocale::system().toString(time.toLocalTime(), QLocale::LongFormat)
                          : QStringLiteral("—");
}

// Parent folder of a byte path: "/a/b" gives "/a", while "/a" (slash at 0) and a path with no
// slash both give "/". The result is never empty.
QByteArray folderPart(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash > 0 ? path.left(slash) : QByteArray("/");
}

// Last component: "/a/b" gives "b". With no slash, lastIndexOf gives -1, so the whole path is
// returned.
QByteArray namePart(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

} // namespace

// Human size followed by the exact byte count in the system locale's digit grouping.
QString PropertiesDialog::sizeLine(qint64 bytes)
{
    return QStringLiteral("%1（%2 字节）").arg(sizeText(bytes), QLocale::system().toString(bytes));
}

PropertiesDialog::PropertiesDialog(QList<QByteArray> paths, FileJobQueue& queue, QWidget* parent)
    : QDialog(parent), m_paths(std::move(paths)), m_queue(queue)
{
    setObjectName(QStringLiteral("PropertiesDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    // One path gets its own name in the title and the name field; several get a count instead.
    const bool one = m_paths.size() == 1;
    setWindowTitle(one ? QStringLiteral("“%1”的属性").arg(jobmessages::shownName(m_paths.first()))
                       : QStringLiteral("%1 项的属性").arg(m_paths.size()));

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    const auto row = [&](const QString& caption, QWidget* field) {
        auto* label = fieldLabel(this, caption);
        form->addRow(label, field);
        return field;
    };
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("NameEdit"));
    if (one)
        m_name->setText(fsname::display(fsname::decode(namePart(m_paths.first()))));
    else
        m_name->setText(QStringLiteral("%1 项").arg(m_paths.size()));
    // fill() decides later whether renaming is allowed, so editing stays off until then.
    m_name->setEnabled(false); // until read
    row(QStringLiteral("名称："), m_name);
    m_type = fieldLabel(this, QStringLiteral("…"));
    row(QStringLiteral("类型："), m_type);
    m_location = fieldLabel(this);
    {
        // The location is the shared parent folder, or "多个位置" when parents differ. folderPart
        // never returns empty, so once cleared the location stays empty for the rest of the loop.
        QByteArray location = folderPart(m_paths.first());
        for (const QByteArray& path : m_paths)
            if (folderPart(path) != location)
                location.clear();
        m_location->setText(location.isEmpty() ? QStringLiteral("多个位置")
                                               : fsname::displayBytes(location));
    }
    row(QStringLiteral("位置："), m_location);
    m_size = fieldLabel(this, QStringLiteral("正在计算…"));
    m_size->setObjectName(QStringLiteral("SizeLabel"));
    row(QStringLiteral("大小："), m_size);
    m_allocated = fieldLabel(this, QStringLiteral("正在计算…"));
    row(QStringLiteral("占用空间："), m_allocated);
    m_contents = fieldLabel(this);
    m_contents->setObjectName(QStringLiteral("ContentsLabel"));
    row(QStringLiteral("包含："), m_contents);
    m_link = fieldLabel(this);
    m_link->setObjectName(QStringLiteral("LinkLabel"));
    row(QStringLiteral("链接目标："), m_link);
    m_created = fieldLabel(this, QStringLiteral("…"));
    row(QStringLiteral("创建时间："), m_created);
    m_modified = fieldLabel(this, QStringLiteral("…"));
    row(QStringLiteral("修改时间："), m_modified);
    m_accessed = fieldLabel(this, QStringLiteral("…"));
    row(QStringLiteral("访问时间："), m_accessed);
    m_owner = fieldLabel(this, QStringLiteral("…"));
    m_owner->setObjectName(QStringLiteral("OwnerLabel"));
    row(QStringLiteral("所有者："), m_owner);
    m_group = new QComboBox(this);
    m_group->setObjectName(QStringLiteral("GroupBox"));
    m_group->setEnabled(false);
    row(QStringLiteral("组："), m_group);

    auto* permissions = new QWidget(this);
    auto* grid = new QGridLayout(permissions);
    grid->setContentsMargins(0, 0, 0, 0);
    const QString who[] = {QStringLiteral("所有者"), QStringLiteral("组"),
                           QStringLiteral("其他人")};
    const QString what[] = {QStringLiteral("读取"), QStringLiteral("写入"), QStringLiteral("执行")};
    // Row 0 holds the read/write/execute captions and column 0 the owner/group/others captions, so
    // the boxes sit at [r+1][c+1].
    for (int c = 0; c < 3; ++c)
        grid->addWidget(fieldLabel(permissions, what[c]), 0, c + 1);
    for (int r = 0; r < 3; ++r) {
        grid->addWidget(fieldLabel(permissions, who[r]), r + 1, 0);
        for (int c = 0; c < 3; ++c) {
            m_perm[r][c] = new QCheckBox(permissions);
            m_perm[r][c]->setEnabled(false);
            grid->addWidget(m_perm[r][c], r + 1, c + 1);
        }
    }
    row(QStringLiteral("权限："), permissions);
    m_recursive = new QCheckBox(QStringLiteral("同时更改其中所有文件和文件夹"), this);
    m_recursive->setObjectName(QStringLiteral("RecursiveBox"));
    m_recursive->setEnabled(false);
    form->addRow(QString(), m_recursive);

    auto* appRow = new QWidget(this);
    auto* appLayout = new QHBoxLayout(appRow);
    appLayout->setContentsMargins(0, 0, 0, 0);
    m_app = fieldLabel(appRow);
    m_changeApp = new QPushButton(QStringLiteral("更改…"), appRow);
    m_changeApp->setObjectName(QStringLiteral("ChangeAppButton"));
    m_changeApp->setEnabled(false);
    appLayout->addWidget(m_app, 1);
    appLayout->addWidget(m_changeApp);
    row(QStringLiteral("打开方式："), appRow);

    auto* buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    m_apply = buttons->button(QDialogButtonBox::Apply);
    m_apply->setText(QStringLiteral("应用"));
    layout->addWidget(buttons);
    // OK applies the edits and then closes; Cancel closes without applying anything.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        apply();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_apply, &QPushButton::clicked, this, &PropertiesDialog::apply);
    // An empty id means the chooser was cancelled. A non-empty string from setDefault is an error
    // that is passed on as a user message, and the label is re-read from defaultFor only on
    // success.
    connect(m_changeApp, &QPushButton::clicked, this, [this] {
        bool makeDefault = true;
        const QString id = AppChooserDialog::choose(
            m_mimeType, jobmessages::shownName(m_paths.first()), this, &makeDefault);
        if (id.isEmpty())
            return;
        if (const QString error = applications::setDefault(id, m_mimeType); !error.isEmpty()) {
            emit userMessage(error);
            return;
        }
        m_app->setText(applications::defaultFor(m_mimeType).name);
    });

    // updated carries running totals while counting goes on; finished carries the final one, which
    // is also passed on through counted.
    m_sizer = new FolderSizer(this);
    connect(m_sizer, &FolderSizer::updated, this,
            [this](const FolderSize& size) { showSize(size, false); });
    connect(m_sizer, &FolderSizer::finished, this, [this](const FolderSize& size) {
        showSize(size, true);
        emit counted(size);
    });
    m_sizer->start(m_paths);
    startRead();
    trace::message(QStringLiteral("Properties shown [%1]").arg(fsname::decode(m_paths.first())));
}

PropertiesDialog::~PropertiesDialog() = default;

void PropertiesDialog::startRead()
{
    // The worker gets its own copy of the path list and builds a Read value; fill() receives that
    // value when the task ends.
    m_tasks.start(
        [paths = m_paths](const std::atomic<bool>&) {
            Read data;
            for (const QByteArray& path : paths)
                data.items.append(iteminfo::read(path));
            data.groups = iteminfo::userGroups();
            return data;
        },
        [this](Read data) { fill(data); });
}

void PropertiesDialog::fill(const Read& data)
{
    m_items = data.items;
    // Everything depends on the first item. If it could not be read, the type field shows the
    // error, the other fields keep their placeholders, and m_read stays false, so apply() does
    // nothing.
    const ItemInfo& first = m_items.first();
    if (first.error) {
        m_type->setText(jobmessages::text(FileJobKind::ChangeAttributes, Problem::Other, first.path,
                                          first.error));
        return;
    }
    const bool one = m_items.size() == 1;
    QStringList types;
    bool allFolders = true;
    bool owned = true;
    // owned holds only if every item was read without error and is owned by the effective user, or
    // that user is root (uid 0).
    const uint me = geteuid();
    for (const ItemInfo& item : m_items) {
        if (!types.contains(item.mimeComment))
            types << item.mimeComment;
        allFolders = allFolders && item.isFolder;
        owned = owned && !item.error && (me == 0 || item.owner == me);
    }
    m_type->setText(types.size() == 1 ? types.first() : QStringLiteral("多种类型"));
    m_mimeType = first.mimeType;
    // Renaming is offered only for a single owned item that is not the root "/".
    m_name->setEnabled(one && owned && !first.path.isEmpty() && first.path != "/");
    m_created->setText(one ? propertyDate(first.created) : QStringLiteral("—"));
    m_modified->setText(one ? propertyDate(first.modified) : QStringLiteral("—"));
    m_accessed->setText(one ? propertyDate(first.accessed) : QStringLiteral("—"));
    m_owner->setText(first.ownerName);
    if (first.isLink) {
        m_link->setText(fsname::displayBytes(first.linkTarget)
                        + (first.linkDangling ? QStringLiteral("（不存在）") : QString()));
    } else {
        m_link->setText(QStringLiteral("—"));
    }

    // The item's current group comes first and becomes the baseline m_shownGroup. Every other
    // group is listed after it, skipping a duplicate of that id.
    m_group->clear();
    m_group->addItem(first.groupName, first.group);
    m_shownGroup = first.group;
    for (const auto& [id, name] : data.groups)
        if (id != first.group)
            m_group->addItem(name, id);
    m_group->setEnabled(owned && !first.isLink);

    // A link has no permissions of its own: those of what it points to are shown.
    m_shownBits = first.mode & 0777;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // Box [r][c] maps to bit 8-(3r+c). For example, owner read [0][0] is 1<<8 = 0400,
            // group write [1][1] is 1<<4 = 020, and others execute [2][2] is 1<<0 = 01.
            const quint32 bit = 1u << (8 - (r * 3 + c));
            m_perm[r][c]->setChecked(m_shownBits & bit);
            m_perm[r][c]->setEnabled(owned && !first.isLink);
        }
    // A link to a folder does not count, so the recursive option appears only when a real folder
    // is among the items.
    bool anyFolder = false;
    for (const ItemInfo& item : m_items)
        anyFolder = anyFolder || (item.isFolder && !item.isLink);
    m_recursive->setEnabled(owned && anyFolder);
    m_recursive->setVisible(anyFolder);

    // The open-with row applies only to a single item that is not a folder.
    if (!allFolders && one) {
        const DesktopApplication app = applications::defaultFor(first.mimeType);
        m_app->setText(app.id.isEmpty() ? QStringLiteral("（无）") : app.name);
        m_changeApp->setEnabled(true);
    } else {
        m_app->setText(QStringLiteral("—"));
    }
    // Set last, so apply() never sees a half-filled form.
    m_read = true;
    emit read();
}

void PropertiesDialog::showSize(const FolderSize& size, bool done)
{
    // A trailing ellipsis marks totals that are still being counted.
    const QString more = done ? QString() : QStringLiteral(" …");
    m_size->setText(sizeLine(size.bytes) + more);
    m_allocated->setText(sizeLine(size.allocated) + more);
    QString contents = QStringLiteral("%1 个文件，%2 个文件夹")
                           .arg(QLocale::system().toString(size.files))
                           .arg(QLocale::system().toString(size.folders));
    if (size.unreadable)
        contents += QStringLiteral("（%1 个文件夹无法读取）").arg(size.unreadable);
    m_contents->setText(contents + more);
    if (done)
        trace::message(QStringLiteral("Properties counted %1 bytes, %2 files, %3 folders")
                           .arg(size.bytes)
                           .arg(size.files)
                           .arg(size.folders));
}

// Inverse of the mapping in fill(): checked boxes are gathered back into an octal mode, for
// example owner rw plus group r gives 0640.
quint32 PropertiesDialog::permissionBits() const
{
    quint32 bits = 0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (m_perm[r][c]->isChecked())
                bits |= 1u << (8 - (r * 3 + c));
    return bits;
}

void PropertiesDialog::apply()
{
    // Before fill() has run, the controls hold no read values to compare against.
    if (!m_read)
        return;
    if (m_paths.size() == 1 && m_name->isEnabled()) {
        const QByteArray oldName = namePart(m_paths.first());
        const QString shown = fsname::display(fsname::decode(oldName));
        // The name is edited as it is shown; a name with stray bytes keeps them unless
        // the user changed the text.
        if (m_name->text() != shown) {
            // The rename goes in as a job, using the parent folder, the raw old name and the new
            // text as shown.
            m_queue.rename(folderPart(m_paths.first()), oldName, m_name->text());
            // m_paths is updated so that the attribute change queued below, and any later apply,
            // act on the new path. For example, "/a/b" renamed to "c" becomes "/a/c".
            const QByteArray renamed =
                folderPart(m_paths.first()) + '/' + fsname::encode(m_name->text());
            m_paths.first() = m_paths.first() == "/" ? m_paths.first() : renamed;
        }
    }
    AttributeChange change;
    const quint32 bits = permissionBits();
    // The XOR holds only the bits the user toggled. For example, shown 0644 and checked 0664 give
    // a mask of 020, while the bits field carries the full checked mode.
    const quint32 changed = bits ^ m_shownBits;
    change.fileMask = change.folderMask = changed;
    change.fileBits = change.folderBits = bits;
    const uint group = m_group->currentData().toUInt();
    // A group is sent only when the box is enabled and its choice differs from the group read.
    if (m_group->isEnabled() && group != m_shownGroup)
        change.group = int(group);
    change.recursive = m_recursive->isEnabled() && m_recursive->isChecked();
    // No job is queued when nothing changed. Updating both baselines afterwards keeps a second
    // Apply from sending the same change again.
    if (changed || change.group >= 0) {
        m_queue.changeAttributes(m_paths, change);
        m_shownBits = bits;
        m_shownGroup = group;
    }
}
