#pragma once
// How wide the widest name of a pane's folder is, for the list view: its columns are
// all as wide as the widest name. Names are measured as they arrive, each once, from
// the advances of their characters (each character measured once per font), so a
// listing of a million names costs a table lookup per character, not a text layout
// per name. A name whose width depends on more than its characters one by one
// (combining marks, right-to-left text, characters another font draws) is laid out in
// full.

#include <QFont>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QStringView>
#include <memory>
#include <vector>

class FolderModel;
class QAbstractItemModel;

class ListNameWidth : public QObject {
    Q_OBJECT
public:
    explicit ListNameWidth(QObject* parent = nullptr);

    /// Follows a view's model: a folder model, or a sort model over one, is measured
    /// by its items (those a filter hides too); any other model by its rows' texts.
    void setModel(const QAbstractItemModel* model);
    /// Measures anew in another font.
    void setFont(const QFont& font);
    /// The width in pixels that the widest name's text needs; 0 without names. Names
    /// that arrived since the last call are measured now. A name that went away may
    /// still count until the folder is listed anew.
    int widest();

signals:
    /// A name measured as it changed, or added before the last row, is the widest now;
    /// names added at the end are measured by the next widest().
    void widened();

private:
    void forget();
    void follow(const QAbstractItemModel* model);
    /// Measures rows [first, last] of the folder model, or of the other model; true
    /// when one of them is the widest now.
    bool measureRows(int first, int last);
    float measureText(QStringView text);
    /// The width of a name of printable ASCII bytes; negative for any other name.
    float asciiWidth(QByteArrayView bytes);

    QPointer<const QAbstractItemModel> m_model;
    const FolderModel* m_folder = nullptr; // the folder model m_model is or sorts
    QList<QMetaObject::Connection> m_connections;
    QFont m_font;
    /// The advance of a UTF-16 unit in m_font: 0 not measured yet, negative when a
    /// text with it must be laid out in full.
    float& advance(char16_t unit);

    // The advances by pages of 256 units, each made when one of its units is first
    // measured: a name's characters come from a few pages, and a whole table made for
    // each view as it first takes its font would cost the window's start.
    std::vector<std::unique_ptr<float[]>> m_advances;
    float m_widest = 0;
    int m_measured = 0; ///< rows [0, m_measured) are measured
};
