#pragma once
// Where the item grid view places its items: the cell of every item in each view mode,
// the group headers, how many items make a line, how far the content reaches, what is
// under a point and where the cursor keys lead. Pure geometry over sizes and counts; the
// view (panes/itemgridview) measures its font and style, hands the figures in, and
// paints and handles input at the places this class gives.
//
// Every item has the same size in a mode, so the layout is arithmetic over sections
// (a group, or all items when ungrouped) rather than over items: a folder of 100,000
// items lays out as fast as one of ten. An item is addressed by its Place: its section
// and its number k among the items the section shows; the view maps places to rows.

#include "panes/paneview.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <utility>

class ItemGridLayout {
public:
    static constexpr int Margin = 6; ///< around the items and below each group

    /// What the cells of a mode are measured from: the view's font, its size, in
    /// details mode the delegate's row and the column header, and in small icons and
    /// list the style's row.
    struct Measures {
        ViewMode mode = ViewMode::LargeIcons;
        int lineHeight = 0;       ///< the font's line height
        int charWidth = 1;        ///< the font's average character width
        QSize viewport;           ///< the area the items are laid out in
        bool grouped = false;     ///< the items are shown in groups
        int detailsRowHeight = 0; ///< details: the delegate's row of an icon and a line
        int detailsImage = 0;     ///< details: the delegate's icon edge
        int detailsWidth = 0;     ///< details: the header's length, all columns
        int listRowHeight = 0;    ///< small icons and list: the style's row of a 16-pixel
                                  ///< icon and a line of text
        int listItemWidth = 0;    ///< list, ungrouped: the widest item, its icon, margins
                                  ///< and name; 0 for the width of small icons
    };

    struct Metrics {
        QSize cell;
        int image = 0;           ///< icon or picture box edge
        int header = 0;          ///< group header extent along the scrolling axis
        bool horizontal = false; ///< scrolls sideways
        bool textBeside = false;
        bool pictures = false; ///< thumbnails instead of icons
        bool borders = false;
        int preview = 0; ///< filmstrip: height of the preview above the strip

        friend bool operator==(const Metrics&, const Metrics&) = default;
    };

    /// One run of items laid out together: a group, or all items when ungrouped. Its
    /// place along the scrolling axis begins at start; the header takes headerExtent of
    /// it; then come lines of perLine() items each.
    struct Section {
        int group = -1; ///< -1 when ungrouped
        int start = 0;
        int headerExtent = 0;
        int count = 0; ///< items shown (0 when collapsed)
        int lines = 0;
    };

    /// An item: the section it is shown in and its number there.
    struct Place {
        int section = -1;
        int k = -1;
        bool isValid() const { return section >= 0 && k >= 0; }
        friend bool operator==(const Place&, const Place&) = default;
    };

    /// What a point of the content is on: an item (k >= 0), a section's header, or nothing.
    struct Hit {
        int section = -1;
        int k = -1;
        bool onHeader = false;
        bool onItem() const { return k >= 0; }
        friend bool operator==(const Hit&, const Hit&) = default;
    };

    /// Where a scroll brings an item, as the view's scroll hints say.
    enum class ScrollTarget { EnsureVisible, Top, Bottom, Center };

    /// The cell, image and header sizes of a mode.
    static Metrics metricsFor(const Measures& measures);

    /// Lays out count items without groups.
    void layOut(const Measures& measures, int count);
    /// Lays out groups, counts[g] items shown in group g (0 when collapsed), each
    /// under a header. No groups lay out as nothing.
    void layOutGroups(const Measures& measures, const QList<int>& counts);

    ViewMode mode() const { return m_mode; }
    const Metrics& metrics() const { return m_metrics; }
    const QList<Section>& sections() const { return m_sections; }
    int perLine() const { return m_perLine; }
    /// How far the content reaches along the scrolling axis.
    int contentExtent() const { return m_contentExtent; }
    /// The extent of a line of items along the scrolling axis.
    int lineExtent() const;
    /// The extent of a cell across the scrolling axis.
    int crossCell() const;
    /// Where the first slot of a line begins across the scrolling axis.
    int crossStart() const;
    qsizetype shownCount() const;

    /// The cell of an item, in content coordinates.
    QRect itemRect(Place place) const;
    /// The header of a section, in content coordinates. Across a view that scrolls up
    /// and down it spans the view wherever the rows are scrolled sideways
    /// (horizontalOffset), so that the caption stays in sight.
    QRect headerRect(int section, int horizontalOffset = 0) const;
    /// The last section that starts at or before main along the scrolling axis; -1
    /// before the first.
    int sectionAtMain(int main) const;
    Hit hitTest(const QPoint& content) const;
    /// The first and last line of section that reach between mainLo and mainHi along
    /// the scrolling axis; first > last when none does.
    std::pair<int, int> linesBetween(int section, int mainLo, int mainHi) const;
    /// The items whose cells meet a content rectangle, section by section.
    QList<Place> placesIn(const QRect& content) const;

    Place first() const;
    Place last() const;
    /// The place steps items on in the order items are shown, stopping at the ends.
    Place stepItems(Place from, int steps) const;
    /// The place lines lines on: within a section by one line, across sections onto
    /// the nearest line of the next section that shows items, keeping the slot where
    /// that line has one; stopping at the ends.
    Place stepLines(Place from, int lines) const;
    /// The place of an item in the order items are shown, or -1.
    qsizetype ordinal(Place place) const;
    /// The places from ordinal a to ordinal b, both included, in the order shown.
    QList<Place> placesBetween(qsizetype a, qsizetype b) const;

    /// The scroll position along the scrolling axis that brings an item into a page
    /// of the given extent, from the position value. The first line of a group brings
    /// the group's header along.
    int scrollValueFor(Place place, ScrollTarget target, int value, int page) const;

private:
    void begin(const Measures& measures);
    void addSection(int group, int count, bool header);

    ViewMode m_mode = ViewMode::LargeIcons;
    QSize m_viewport;
    Metrics m_metrics;
    QList<Section> m_sections;
    int m_perLine = 1;
    int m_contentExtent = 0;
    int m_at = 0; ///< while laying out: where the next section starts
};
