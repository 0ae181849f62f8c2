#pragma once

// Thumbnails lent between the position lists of the cart and the file selection.

#include <QImage>
#include <QList>
#include <QPointer>

namespace kvr {

class TAuftragPositionBild;
class TImageListView;

/// Finds the thumbnail of a position in any registered list, so that it is made from its file once.
class TFraAuftragWarenkorbGlobalImageCache
{
public:
    /// `list` is not owned; a list that goes away drops out by itself.
    void RegisterListView(TImageListView* list);
    /// The thumbnail of a tile showing the same position object with the same GUID; the last
    /// registered list wins. Null when no list has one.
    QImage FindThumbnail(const TAuftragPositionBild& position) const;

private:
    QList<QPointer<TImageListView>> m_lists;
};

} // namespace kvr
