// Where the item grid view places its items; see itemgridlayout.h.

#include "panes/itemgridlayout.h"

#include <algorithm>

// Each mode has fixed image and cell sizes, and some cells are widened by the font. For example,
// with charWidth 7 large icons are max(100, 91) = 100 wide, and with charWidth 9 they are 117
// wide. The header is a line height plus 14, except in the filmstrip, where the header stands
// beside the strip.
ItemGridLayout::Metrics ItemGridLayout::metricsFor(const Measures& in)
{
    const int lh = in.lineHeight;
    // The character width is floored at 1 so that widths built from it never collapse to zero.
    const int ch = std::max(1, in.charWidth);
    Metrics m;
    m.header = lh + 14;
    switch (in.mode) {
    case ViewMode::LargeIcons:
        m.image = 48;
        m.cell = QSize(std::max(100, 13 * ch), 48 + 2 * lh + 16);
        break;
    case ViewMode::Details:
        // One row per item across every column of the header, as high as the
        // delegate's rows of an icon and a line of text in the ungrouped view.
        m.image = in.detailsImage;
        m.textBeside = true;
        // The width is at least 1 because hit tests and placesIn divide by the cross cell, which
        // here is the cell's width.
        m.cell = QSize(std::max(1, in.detailsWidth), std::max(in.detailsRowHeight, lh + 2));
        break;
    case ViewMode::SmallIcons:
    case ViewMode::List:
        // Rows as high as the list view's, which the style sizes for a 16 pixel icon
        // and a line of text.
        m.image = 16;
        m.textBeside = true;
        m.cell = QSize(std::max(170, 24 * ch), std::max(in.listRowHeight, lh + 2));
        // A list runs in columns, sideways, each as wide as the widest item (one too
        // wide for the view is cut to it); grouped, its groups run down like small icons.
        m.horizontal = in.mode == ViewMode::List && !in.grouped;
        // For example, with charWidth 7, a viewport 800 wide and a widest item of 500, the result
        // is clamp(500, 28, max(56, 788)) = 500; a widest item of 1000 is cut to 788.
        if (m.horizontal && in.listItemWidth > 0)
            m.cell.setWidth(std::clamp(in.listItemWidth, 4 * ch,
                                       std::max(8 * ch, in.viewport.width() - 2 * Margin)));
        break;
    case ViewMode::Thumbnails:
        m.image = 128;
        m.pictures = true;
        m.cell = QSize(128 + 20, 128 + lh + 22);
        break;
    case ViewMode::Tiles:
        m.image = 48;
        m.textBeside = true;
        m.cell = QSize(std::max(250, 32 * ch), std::max(60, 3 * lh + 14));
        break;
    case ViewMode::Filmstrip:
        m.image = 96;
        m.pictures = true;
        m.horizontal = true;
        m.cell = QSize(96 + 18, 96 + lh + 20);
        m.header = std::max(110, 12 * ch);
        // The preview takes the height the strip leaves. With a viewport 600 high and lh 16, the
        // cell is 132 high and the preview 600 - 132 - 12 = 456.
        m.preview = std::max(0, in.viewport.height() - m.cell.height() - 2 * Margin);
        break;
    case ViewMode::Grid:
        m.image = 160;
        m.pictures = true;
        m.borders = true;
        m.cell = QSize(160 + 16, 160 + lh + 20);
        break;
    }
    return m;
}

void ItemGridLayout::begin(const Measures& measures)
{
    m_mode = measures.mode;
    m_viewport = measures.viewport;
    m_metrics = metricsFor(measures);
    m_sections.clear();
    // Sideways, perLine counts the cells stacked down the view. The filmstrip's cross extent is
    // one cell, so it always gets 1. A list 400 high with 20-pixel rows gets (400 - 12) / 20 = 19.
    if (m_metrics.horizontal) {
        // The filmstrip is one strip under its preview; a list fills the view's height.
        const int cross = m_mode == ViewMode::Filmstrip ? m_metrics.cell.height()
                                                        : m_viewport.height() - 2 * Margin;
        m_perLine = std::max(1, cross / m_metrics.cell.height());
    } else if (m_mode == ViewMode::Details) {
        m_perLine = 1;
    } else {
        // Down the view, for example a width of 800 and cells 100 wide give (800 - 12) / 100 = 7.
        // The result is at least 1 even when the view is narrower than one cell.
        m_perLine = std::max(1, (m_viewport.width() - 2 * Margin) / m_metrics.cell.width());
    }
    m_at = Margin;
}

// Sections are appended at increasing m_at, which sectionAtMain's binary search relies on. A
// grouped section adds its header before its lines and a margin after them; the ungrouped section
// has neither.
void ItemGridLayout::addSection(int group, int count, bool header)
{
    Section s;
    s.group = group;
    s.start = m_at;
    s.headerExtent = header ? m_metrics.header : 0;
    s.count = std::max(0, count);
    // Lines round up: 15 items at 7 per line make 3 lines.
    s.lines = (s.count + m_perLine - 1) / m_perLine;
    m_sections.append(s);
    m_at += s.headerExtent + s.lines * lineExtent() + (header ? Margin : 0);
}

void ItemGridLayout::layOut(const Measures& measures, int count)
{
    begin(measures);
    addSection(-1, count, false);
    // The content ends one margin past the last section.
    m_contentExtent = m_at + Margin;
}

void ItemGridLayout::layOutGroups(const Measures& measures, const QList<int>& counts)
{
    begin(measures);
    for (int g = 0; g < counts.size(); ++g)
        addSection(g, counts[g], true);
    m_contentExtent = m_at + Margin;
}

int ItemGridLayout::lineExtent() const
{
    return m_metrics.horizontal ? m_metrics.cell.width() : m_metrics.cell.height();
}

int ItemGridLayout::crossCell() const
{
    return m_metrics.horizontal ? m_metrics.cell.height() : m_metrics.cell.width();
}

// In the filmstrip the cells start below the preview.
int ItemGridLayout::crossStart() const
{
    if (m_mode == ViewMode::Details)
        return 0; // rows begin under the header's first column
    return m_mode == ViewMode::Filmstrip ? m_metrics.preview + Margin : Margin;
}

qsizetype ItemGridLayout::shownCount() const
{
    qsizetype shown = 0;
    for (const Section& s : m_sections)
        shown += s.count;
    return shown;
}

QRect ItemGridLayout::itemRect(Place place) const
{
    const Section& s = m_sections[place.section];
    const int lineNo = place.k / m_perLine;
    const int slot = place.k % m_perLine;
    const int main = s.start + s.headerExtent + lineNo * lineExtent();
    if (m_metrics.horizontal)
        return QRect(QPoint(main, crossStart() + slot * crossCell()), m_metrics.cell);
    return QRect(QPoint(crossStart() + slot * crossCell(), main), m_metrics.cell);
}

QRect ItemGridLayout::headerRect(int section, int horizontalOffset) const
{
    const Section& s = m_sections[section];
    // Beside the strip, the header is a column at the section's start, as tall as perLine cells.
    if (m_metrics.horizontal)
        return QRect(s.start, crossStart(), s.headerExtent, m_perLine * crossCell());
    return QRect(horizontalOffset, s.start, m_viewport.width(), s.headerExtent);
}

int ItemGridLayout::sectionAtMain(int main) const
{
    // upper_bound finds the first section starting after main, and the one before it holds main. A
    // main in the leading margin gives -1.
    auto it = std::upper_bound(m_sections.begin(), m_sections.end(), main,
                               [](int v, const Section& s) { return v < s.start; });
    return int(it - m_sections.begin()) - 1;
}

ItemGridLayout::Hit ItemGridLayout::hitTest(const QPoint& content) const
{
    Hit hit;
    const bool horizontal = m_metrics.horizontal;
    const int main = horizontal ? content.x() : content.y();
    // cross is measured from the first slot; a negative value lies in the margin or, in the
    // filmstrip, in the preview.
    const int cross = (horizontal ? content.y() : content.x()) - crossStart();
    const int s = sectionAtMain(main);
    if (s < 0)
        return hit;
    const Section& sec = m_sections[s];
    const int inside = main - sec.start;
    if (inside < sec.headerExtent) {
        // A header across the view spans it all; a header beside the strip only the strip.
        if (cross >= 0 || !horizontal) {
            hit.section = s;
            hit.onHeader = true;
        }
        return hit;
    }
    if (cross < 0)
        return hit;
    // Points in a section's trailing margin, past the last slot, or past the last item of a
    // partial line hit nothing.
    const int lineNo = (inside - sec.headerExtent) / lineExtent();
    const int slot = cross / crossCell();
    if (lineNo >= sec.lines || slot >= m_perLine)
        return hit;
    const int item = lineNo * m_perLine + slot;
    if (item >= sec.count)
        return hit;
    hit.section = s;
    hit.k = item;
    return hit;
}

std::pair<int, int> ItemGridLayout::linesBetween(int section, int mainLo, int mainHi) const
{
    const Section& sec = m_sections[section];
    const int first = sec.start + sec.headerExtent;
    // {0, -1} is an empty range: the section shows nothing, or the range ends before its first
    // line.
    if (sec.count == 0 || mainHi < first)
        return {0, -1};
    const int lo = std::max(0, (mainLo - first) / lineExtent());
    const int hi = std::min(sec.lines - 1, (mainHi - first) / lineExtent());
    return {lo, hi};
}

QList<ItemGridLayout::Place> ItemGridLayout::placesIn(const QRect& content) const
{
    QList<Place> places;
    if (m_sections.isEmpty())
        return places;
    const QRect area = content.normalized();
    const bool horizontal = m_metrics.horizontal;
    const int mainLo = horizontal ? area.left() : area.top();
    const int mainHi = horizontal ? area.right() : area.bottom();
    const int crossLo = (horizontal ? area.top() : area.left()) - crossStart();
    const int crossHi = (horizontal ? area.bottom() : area.right()) - crossStart();
    const int slotLo = std::max(0, crossLo / crossCell());
    // When crossHi is negative, the rectangle lies wholly before the first slot, so no slot is in
    // range.
    const int slotHi = std::min(m_perLine - 1, crossHi < 0 ? -1 : crossHi / crossCell());
    if (slotLo > slotHi)
        return places;
    // The scan starts at the section holding mainLo and stops at the first section that starts
    // past mainHi.
    for (int s = std::max(0, sectionAtMain(mainLo)); s < m_sections.size(); ++s) {
        const Section& sec = m_sections[s];
        if (sec.start > mainHi)
            break;
        const auto [lineLo, lineHi] = linesBetween(s, mainLo, mainHi);
        for (int l = lineLo; l <= lineHi; ++l)
            for (int slot = slotLo; slot <= slotHi; ++slot) {
                const int k = l * m_perLine + slot;
                if (k < sec.count)
                    places.append({s, k});
            }
    }
    return places;
}

ItemGridLayout::Place ItemGridLayout::first() const
{
    // Empty sections, which are collapsed groups, are skipped. An invalid Place means nothing is
    // shown.
    for (int s = 0; s < m_sections.size(); ++s)
        if (m_sections[s].count > 0)
            return {s, 0};
    return {};
}

ItemGridLayout::Place ItemGridLayout::last() const
{
    for (int s = int(m_sections.size()) - 1; s >= 0; --s)
        if (m_sections[s].count > 0)
            return {s, m_sections[s].count - 1};
    return {};
}

// Items step through the sections in order, and empty sections are passed over. For example, with
// counts [3, 0, 5], {0, 2} stepped by 2 gives k = 4, then 1 in section 1, then {2, 1}. Running
// past either end gives first() or last().
ItemGridLayout::Place ItemGridLayout::stepItems(Place from, int steps) const
{
    if (!from.isValid() || from.section >= m_sections.size())
        return first();
    int s = from.section;
    int k = from.k + steps;
    while (k < 0) {
        if (--s < 0)
            return first();
        k += m_sections[s].count;
    }
    while (k >= m_sections[s].count) {
        k -= m_sections[s].count;
        if (++s >= m_sections.size())
            return last();
    }
    return {s, k};
}

ItemGridLayout::Place ItemGridLayout::stepLines(Place from, int lines) const
{
    if (!from.isValid() || from.section >= m_sections.size())
        return first();
    int s = from.section;
    const int slot = from.k % m_perLine;
    int lineNo = from.k / m_perLine + lines;
    while (lineNo < 0) {
        do {
            if (--s < 0)
                return first();
        } while (m_sections[s].count == 0);
        lineNo += m_sections[s].lines;
    }
    while (lineNo >= m_sections[s].lines) {
        lineNo -= m_sections[s].lines;
        do {
            if (++s >= m_sections.size())
                return last();
        } while (m_sections[s].count == 0);
    }
    return {s, std::min(lineNo * m_perLine + slot, m_sections[s].count - 1)};
}

// An item's ordinal is its k plus the counts of all earlier sections; a place not shown gives -1.
qsizetype ItemGridLayout::ordinal(Place place) const
{
    if (!place.isValid() || place.section >= m_sections.size()
        || place.k >= m_sections[place.section].count)
        return -1;
    qsizetype ordinal = place.k;
    for (int i = 0; i < place.section; ++i)
        ordinal += m_sections[i].count;
    return ordinal;
}

// a and b may come in either order. For example, with counts [3, 4], a = 2 and b = 4 give {0, 2},
// {1, 0} and {1, 1}.
QList<ItemGridLayout::Place> ItemGridLayout::placesBetween(qsizetype a, qsizetype b) const
{
    QList<Place> places;
    if (a > b)
        std::swap(a, b);
    qsizetype ordinal = 0;
    for (int s = 0; s < m_sections.size() && ordinal <= b; ++s) {
        const Section& sec = m_sections[s];
        for (qsizetype k = std::max<qsizetype>(0, a - ordinal); k < sec.count && ordinal + k <= b;
             ++k)
            places.append({s, int(k)});
        ordinal += sec.count;
    }
    return places;
}

int ItemGridLayout::scrollValueFor(Place place, ScrollTarget target, int value, int page) const
{
    const QRect r = itemRect(place);
    const bool horizontal = m_metrics.horizontal;
    const int lo = horizontal ? r.left() : r.top();
    const int hi = horizontal ? r.right() : r.bottom();
    // Keep the group's header in sight with the group's first line.
    const int headerLo = place.k < m_perLine ? m_sections[place.section].start : lo;
    switch (target) {
    case ScrollTarget::Top:
        return headerLo;
    case ScrollTarget::Bottom:
        // QRect's bottom and right are inclusive, so the + 1 puts hi on the page's last pixel.
        return hi - page + 1;
    case ScrollTarget::Center:
        return (lo + hi) / 2 - page / 2;
    // The position moves only as far as needed. For example, at value 0 with a page of 500, an
    // item ending at 620 gives 121; an item already in sight keeps value.
    case ScrollTarget::EnsureVisible:
        if (headerLo < value)
            return headerLo;
        if (hi >= value + page)
            return hi - page + 1;
        return value;
    }
    return value;
}
