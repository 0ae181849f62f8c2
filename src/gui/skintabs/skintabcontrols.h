#pragma once

// The tab controls of one loaded skin.

#include <memory>
#include <vector>

#include <QDomElement>
#include <QString>

#include "settings/application/screenresolution.h"

class QWidget;

namespace kvr {

class TSkinGuiPaintbox;
class TSkinTabControl;

/// The tab controls a skin declared, in skin order. Toolbars of one group (the same `toolbarGroup`
/// ignoring case; those without one form a group too) exclude each other: opening one closes the others,
/// and when it closes again a pinned one of them opens again.
class TSkinTabControls
{
public:
    TSkinTabControls();
    ~TSkinTabControls();
    TSkinTabControls(const TSkinTabControls&) = delete;
    TSkinTabControls& operator=(const TSkinTabControls&) = delete;

    /// Builds the tab control of a `tabControl` element for `host` and appends it.
    TSkinTabControl& Load(const QDomElement& node, QWidget* host, TSkinGuiPaintbox* paintBox,
                          const TScreenResolution& screen);
    /// Once every element is built: each tab control connects its controls, activates its initial
    /// state and opens (initially sticky) or closes its toolbar.
    void Initialize();
    /// The last tab control of that name ignoring case; null when there is none.
    TSkinTabControl* Find(const QString& name) const;
    /// Closes every toolbar that is not pinned.
    void CloseToolbars();
    /// After the elements were placed again: the closed toolbars move theirs out of view once more.
    void SwapOutClosedToolbars();
    void Clear();

    const std::vector<std::unique_ptr<TSkinTabControl>>& Items() const { return m_items; }

private:
    void ToolbarActiveChanged(TSkinTabControl& sender, bool active);

    std::vector<std::unique_ptr<TSkinTabControl>> m_items;
};

} // namespace kvr
