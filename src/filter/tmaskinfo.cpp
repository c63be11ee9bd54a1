#include "filter/tmaskinfo.h"

#include "panes/activepane.h"

void TMaskInfo::SetFilter(const QString& text)
{
    m_text[m_active.ActiveIndex() == Pane::Two ? 1 : 0] = text;
}
