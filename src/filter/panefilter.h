#pragma once
// The filter of one pane: the text the filter box shows for it, the mask made of that
// text and the compiled mask the pane's listing asks. Each pane has one of these, and
// a pane's listing asks its own pane's filter only.
//
// States: none (no text, no mask); cleared by "*" (text "*", no mask); filtered (the
// mask is the text wrapped in "*"). A text that is not a valid mask leaves the filter
// as it was.

#include "filter/wildcardmask.h"
#include "shell/folderitem.h"

#include <QString>
#include <memory>

class PaneFilter {
public:
    /// What a setFilter() asks of its caller.
    enum class Change {
        Unchanged, ///< the same mask is already in force: nothing to list again
        Cleared,   ///< no mask any more: list the pane again (the box colour stays)
        Applied,   ///< a new mask: list the pane again and turn the filter box yellow
    };

    /// Sets the filter from a text of the filter box. An empty text or "*" drops the
    /// mask; any other text is wrapped in "*" where it does not already begin or end
    /// with one ("abc" becomes "*abc*"). Throws InvalidMaskError when the wrapped text
    /// is not a valid mask; the filter then stays as it was.
    Change setFilter(const QString& text);
    /// Drops the mask, when there is one, and says whether it did: the pane is then to
    /// be listed again and the box shown in the window colour. Without a mask nothing
    /// changes (the text stays, for instance "*").
    bool cancel();

    /// The text last given to setFilter(), unwrapped: what the filter box shows for the
    /// pane, and yellow when it is not empty.
    QString filterText() const { return m_filterText; }
    /// The mask in force ("*abc*"); empty when the pane lists everything.
    QString maskText() const { return m_maskText; }
    bool isFiltering() const { return !m_maskText.isEmpty(); }

    /// The compiled mask in force, shared with whoever holds it; null when the pane
    /// lists everything.
    std::shared_ptr<const WildcardMask> snapshot() const { return m_mask; }
    /// What a listing of the pane asks for every item, taken when the listing starts
    /// (see FolderModel::setAcceptHook). Later changes of the filter do not reach it;
    /// empty when the pane lists everything.
    AcceptItemFn acceptFunction() const;

    /// The text wrapped in "*" as setFilter() does; empty for an empty text and for "*".
    static QString wrapped(const QString& text);
    /// Whether a listed item passes the mask: its name is matched as the pane shows it,
    /// whole (a name may hold ":" or "\"), folders like files.
    static bool accepts(const WildcardMask& mask, const FolderItem& item);

private:
    QString m_filterText;
    QString m_maskText;
    std::shared_ptr<const WildcardMask> m_mask;
};
