/*
 * Builds a modal list of applications to open a file with: those returned for its MIME type come
 * first, then every other application, each listed once, with a checkbox to make the choice that
 * type's default. The constructor fills the list from applications::forType and then
 * applications::all. choose runs the dialog and reads chosenId and makeDefault only after it is
 * accepted.
 */
#include "panes/appchooserdialog.h"

#include "shell/applications.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

AppChooserDialog::AppChooserDialog(const QString& mimeType, const QString& name, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AppChooserDialog"));
    setWindowTitle(QStringLiteral("打开方式"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(QStringLiteral("选择打开“%1”的应用程序：").arg(name));
    layout->addWidget(label);
    m_list = new QListWidget(this);
    layout->addWidget(m_list);
    QSet<QString> listed;
    // Each application is listed once, keyed by its id. One already added from the type's list is
    // not added again from the full list, and an entry with an empty id is never listed.
    const auto add = [&](const DesktopApplication& app) {
        if (app.id.isEmpty() || listed.contains(app.id))
            return;
        listed.insert(app.id);
        auto* item = new QListWidgetItem(QIcon::fromTheme(app.iconName), app.name, m_list);
        item->setData(Qt::UserRole, app.id);
    };
    for (const DesktopApplication& app : applications::forType(mimeType))
        add(app);
    for (const DesktopApplication& app : applications::all())
        add(app);
    // The first row starts current, so OK with no click returns the first application listed for
    // the type, or the first of all when the type lists none.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    m_default = new QCheckBox(QStringLiteral("始终用它打开此类文件"), this);
    layout->addWidget(m_default);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Activating an item, by double click or Enter, accepts the dialog just as OK does.
    connect(m_list, &QListWidget::itemActivated, this, &QDialog::accept);
    resize(380, 440);
}

QString AppChooserDialog::chosenId() const
{
    const QListWidgetItem* item = m_list->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

bool AppChooserDialog::makeDefault() const
{
    return m_default->isChecked();
}

QString AppChooserDialog::choose(const QString& mimeType, const QString& name, QWidget* parent,
                                 bool* makeDefault)
{
    AppChooserDialog dialog(mimeType, name, parent);
    // On cancel the caller's makeDefault is left untouched.
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    if (makeDefault)
        *makeDefault = dialog.makeDefault();
    return dialog.chosenId();
}
