#pragma once

// The designed widgets of a frame as a skin styles them.

#include <vector>

#include <QDomElement>
#include <QPointer>
#include <QWidget>

namespace kvr {

class ISkinThumbnailList;
class TSkinController;

/// Styles a frame's own widgets by their kind (edits, combo boxes, sub-frames with their thumbnail
/// lists, pictures, panels, check boxes), places the cart's thumbnail list, and moves the widgets no
/// element names out of sight and out of the focus chain until the skin is unloaded.
class TSkinHostControls
{
public:
    explicit TSkinHostControls(TSkinController& controller) : m_controller(controller) {}
    ~TSkinHostControls();
    TSkinHostControls(const TSkinHostControls&) = delete;
    TSkinHostControls& operator=(const TSkinHostControls&) = delete;

    /// The attributes of a `control` element that depend on the widget's kind.
    void StyleByKind(const QDomElement& node, QWidget& widget);
    /// The `warenkorb` element; nothing when the host has no thumbnail list of that name.
    void LoadWarenkorb(const QDomElement& node);
    /// Moves `widget` to (-1000, -1000) and takes it and its children out of the focus chain.
    void MoveAway(QWidget& widget);
    /// Gives the moved widgets their focus policies back and drops the picture click handlers.
    void Restore();

private:
    struct FocusEntry
    {
        QPointer<QWidget> widget;
        Qt::FocusPolicy policy;
    };

    void StyleImageList(const QDomElement& node, ISkinThumbnailList& list);

    TSkinController& m_controller;
    std::vector<FocusEntry> m_focus;
    std::vector<QPointer<QObject>> m_clickFilters;
};

} // namespace kvr
