/*
 * Borrows a finished thumbnail from a tile that already shows the position; lists are searched
 * newest registration first, and a null image means nothing could be borrowed.
 */
#include "gui/cart/frawarenkorbglobalimagecache.h"

#include "business/order/auftragpositionbild.h"
#include "gui/cart/fraauftragposition.h"
#include "gui/cart/imagelistview.h"

namespace kvr {

void TFraAuftragWarenkorbGlobalImageCache::RegisterListView(TImageListView* list)
{
    if (list != nullptr && !m_lists.contains(list))
        m_lists.append(list);
}

QImage TFraAuftragWarenkorbGlobalImageCache::FindThumbnail(const TAuftragPositionBild& position) const
{
    // A destroyed list leaves its null QPointer in m_lists, hence the skip below; the entry itself
    // is not removed.
    for (auto list = m_lists.crbegin(); list != m_lists.crend(); ++list) {
        if (list->isNull())
            continue;
        for (QWidget* widget : (*list)->Positions()) {
            const auto* tile = dynamic_cast<const TFraAuftragPosition*>(widget);
            if (tile != nullptr && tile->Position() == &position && tile->Guid() == position.Guid() &&
                tile->ThumbnailReady())
                return tile->Thumbnail();
        }
    }
    return {};
}

} // namespace kvr
