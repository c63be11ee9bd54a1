#include "filter/tmaskinfo.h"

#include "panes/activepane.h"

TMaskInfo* MaskInfo = nullptr;

void TMaskInfo::SetFilter(const QString& text)
{
    m_text[ActiveIndex == 2 ? 1 : 0] = text;
}
