/*
 * An editable combo box that holds the shown folder's parsing name and signals PathChange only
 * when that name changes.
 */
#include "panes/tpathbox.h"

TPathBox::TPathBox(QWidget* parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("PathBox"));
    setEditable(true);
}

void TPathBox::SetPath(const QString& parsingName)
{
    if (parsingName == m_path)
        return;
    m_path = parsingName;
    setEditText(parsingName);
    emit PathChange();
}
