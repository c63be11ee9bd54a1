/*
 * Changes the active pane, and emits changed only when it differs.
 */
#include "panes/activepane.h"

void ActivePane::setActiveIndex(Pane pane)
{
    if (pane == m_index)
        return;
    m_index = pane;
    emit changed(pane);
}
