#pragma once

// The progress thumbnail of a finish page as the status handlers fill it.

#include <memory>

#include "business/transfer/auftragfinishstatushandler.h"

namespace kvr {

class TSkinGuiBitmap;

/// Lets a status handler show the picture of the file being handled in the page's skin bitmap
/// (`imgProgressThumbnail`); without a bitmap it has no size, so the handlers leave it alone.
class TSkinStatusPicture : public IStatusPicture
{
public:
    explicit TSkinStatusPicture(std::shared_ptr<TSkinGuiBitmap> bitmap = {}) : m_bitmap(std::move(bitmap)) {}
    void SetBitmap(std::shared_ptr<TSkinGuiBitmap> bitmap) { m_bitmap = std::move(bitmap); }

    int Width() const override;
    int Height() const override;
    void SetPicture(const QImage& picture) override;
    bool HasPicture() const override;
    bool IsVisible() const override;
    void SetVisible(bool visible) override;

private:
    std::shared_ptr<TSkinGuiBitmap> m_bitmap;
};

} // namespace kvr
