/*
 * Tracks the widest first-column text of a model for the list view, measuring each row once.
 * setModel looks through a sort model to the folder model beneath it, so rows are numbered as the
 * folder numbers them. follow() then hooks the model's row signals to keep m_measured, the count
 * of leading rows already measured, in step. Character advances are cached per font in pages made
 * on first use. widest() measures any rows past m_measured before returning the rounded-up
 * maximum.
 */
#include "panes/listnamewidth.h"

#include "shell/foldermodel.h"
#include "shell/foldersortmodel.h"

#include <QAbstractItemModel>
#include <QFontMetricsF>
#include <QRawFont>
#include <cmath>
#include <memory>

namespace {

// Pages of 256 UTF-16 units each; 256 pages cover all 0x10000 unit values. For example, unit
// 0x4E2D lives in page 0x4E at index 0x2D.
constexpr int PageBits = 8;
constexpr int PageSize = 1 << PageBits;
constexpr int PageCount = 0x10000 >> PageBits;

} // namespace

ListNameWidth::ListNameWidth(QObject* parent) : QObject(parent) {}

void ListNameWidth::setModel(const QAbstractItemModel* model)
{
    // Setting the same model again keeps the measured rows and the connections.
    if (model == m_model)
        return;
    for (const QMetaObject::Connection& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_model = model;
    m_folder = qobject_cast<const FolderModel*>(model);
    // Under a sort model the folder model's rows are measured, and they keep the folder's own
    // numbering however the view sorts them.
    if (const auto* sorted = qobject_cast<const FolderSortModel*>(model))
        m_folder = qobject_cast<const FolderModel*>(sorted->sourceModel());
    forget();
    if (m_folder)
        follow(m_folder);
    else if (model)
        follow(model);
}

void ListNameWidth::follow(const QAbstractItemModel* model)
{
    // Rows are measured in the order they are numbered: rows added at the end wait
    // for the next widest(); rows added before the end or renamed are measured at once.
    const auto inserted = [this](const QModelIndex& parent, int first, int last) {
        // Rows at or past m_measured are left for widest(). An earlier insertion shifts measured
        // rows down, so the count grows by the inserted span and the new rows are measured at
        // once.
        if (parent.isValid() || first >= m_measured)
            return;
        m_measured += last - first + 1;
        if (measureRows(first, last))
            emit widened();
    };
    const auto removed = [this](const QModelIndex& parent, int first, int last) {
        if (!parent.isValid() && first < m_measured)
            m_measured -= std::min(last, m_measured - 1) - first + 1;
    };
    const auto changed = [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
        // Only top-level changes in column 0 within the measured rows are measured again. The
        // maximum can only grow here, so a name that got shorter still counts.
        if (topLeft.column() == 0 && !topLeft.parent().isValid()
            && measureRows(topLeft.row(), std::min(bottomRight.row(), m_measured - 1)))
            emit widened();
    };
    const auto reset = [this] { forget(); };
    m_connections = {
        connect(model, &QAbstractItemModel::rowsInserted, this, inserted),
        connect(model, &QAbstractItemModel::rowsRemoved, this, removed),
        connect(model, &QAbstractItemModel::dataChanged, this, changed),
        connect(model, &QAbstractItemModel::modelReset, this, reset),
        connect(model, &QObject::destroyed, this, [this] { setModel(nullptr); }),
    };
    // Another model's rows may have been reordered, and then a count says nothing.
    if (!m_folder)
        m_connections.append(connect(model, &QAbstractItemModel::layoutChanged, this, reset));
}

void ListNameWidth::setFont(const QFont& font)
{
    // An empty table means the table was never built, so even the same font builds it.
    if (font == m_font && !m_advances.empty())
        return;
    m_font = font;
    m_advances.clear();
    m_advances.resize(PageCount);
    forget();
    // Printable ASCII at once: most names are made of it alone.
    const QFontMetricsF fm(m_font);
    const QRawFont primary = QRawFont::fromFont(m_font);
    // Every slot from 0x20 to 0x7E gets a positive advance or -1, so asciiWidth never meets an
    // unmeasured zero there. The 0.001 floor keeps a zero-width glyph from reading as unmeasured.
    for (char16_t c = 0x20; c < 0x7F; ++c)
        advance(c) = primary.supportsCharacter(QChar(c))
                         ? std::max(0.001f, float(fm.horizontalAdvance(QChar(c))))
                         : -1.f;
}

float& ListNameWidth::advance(char16_t unit)
{
    std::unique_ptr<float[]>& page = m_advances[unit >> PageBits];
    if (!page)
        page = std::make_unique<float[]>(PageSize); // zeroed: nothing measured yet
    return page[unit & (PageSize - 1)];
}

void ListNameWidth::forget()
{
    m_widest = 0;
    m_measured = 0;
}

int ListNameWidth::widest()
{
    if (m_advances.empty())
        setFont(m_font);
    // A folder model is counted by its items, which include those a sort model's filter hides.
    const int rows = m_folder ? m_folder->itemCount() : m_model ? m_model->rowCount() : 0;
    if (m_measured < rows) {
        const int first = m_measured;
        m_measured = rows;
        measureRows(first, rows - 1);
    }
    // One pixel more for the rounding of the advances a line is laid out with.
    return m_widest > 0 ? int(std::ceil(m_widest)) + 1 : 0;
}

bool ListNameWidth::measureRows(int first, int last)
{
    const float before = m_widest;
    for (int row = first; row <= last; ++row) {
        float width = -1;
        if (m_folder) {
            const FolderItem& item = m_folder->item(row);
            // The ASCII shortcut is tried only for items without details; a negative result, or an
            // item with details, falls back to the displayed text.
            if (!item.details)
                width = asciiWidth(item.nameView());
            if (width < 0)
                width = measureText(m_folder->index(row, 0).data(Qt::DisplayRole).toString());
        } else if (m_model) {
            width = measureText(m_model->index(row, 0).data(Qt::DisplayRole).toString());
        }
        m_widest = std::max(m_widest, width);
    }
    // True only when this batch raised the maximum.
    return m_widest > before;
}

float ListNameWidth::asciiWidth(QByteArrayView bytes)
{
    // Page 0 holds the ASCII advances filled in by setFont; bytes outside 0x20 to 0x7E return
    // before they can index into it.
    const float* ascii = m_advances[0].get(); // made with the font
    float width = 0;
    for (const char b : bytes) {
        const uchar c = uchar(b);
        // Other bytes are shown otherwise than they are (see fsname::displayBytes).
        if (c < 0x20 || c >= 0x7F)
            return -1;
        const float a = ascii[c];
        if (a < 0)
            return -1;
        width += a;
    }
    return width;
}

float ListNameWidth::measureText(QStringView text)
{
    float width = 0;
    std::unique_ptr<QFontMetricsF> fm;
    std::unique_ptr<QRawFont> primary;
    for (const QChar c : text) {
        float& a = advance(c.unicode());
        // A zero marks a unit not measured yet. The metrics and the raw font are made only when
        // the first such unit turns up.
        if (a == 0.f) {
            if (!fm) {
                fm = std::make_unique<QFontMetricsF>(m_font);
                primary = std::make_unique<QRawFont>(QRawFont::fromFont(m_font));
            }
            // Only characters the font itself has, drawn left to right, each on its
            // own: their advances add up to the width of the name.
            const QChar::Category cat = c.category();
            const QChar::Direction dir = c.direction();
            const bool alone =
                c.unicode() >= 0x20 && !c.isSurrogate() && cat != QChar::Mark_NonSpacing
                && cat != QChar::Mark_SpacingCombining && cat != QChar::Mark_Enclosing
                && cat != QChar::Other_Format && cat != QChar::Other_Control && dir != QChar::DirR
                && dir != QChar::DirAL && dir != QChar::DirRLE && dir != QChar::DirRLO
                && dir != QChar::DirRLI && primary->supportsCharacter(c);
            // A character that doesn't combine, reorder or fall back to another font keeps its own
            // advance. Any other character gets -1, which sends every text containing it to full
            // layout.
            a = alone ? std::max(0.001f, float(fm->horizontalAdvance(c))) : -1.f;
        }
        if (a < 0)
            return float(QFontMetricsF(m_font).horizontalAdvance(text.toString()));
        width += a;
    }
    return width;
}
