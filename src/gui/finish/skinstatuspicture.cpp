/*
 * Forwards the status handlers' picture calls to a shared skin bitmap; while none is set, sizes
 * read 0, the picture counts as absent and hidden, and the setters do nothing, so callers need no
 * check.
 */
#include "gui/finish/skinstatuspicture.h"

#include "gui/skin/skinguibitmap.h"

namespace kvr {

int TSkinStatusPicture::Width() const
{
    return m_bitmap ? m_bitmap->Width() : 0;
}

int TSkinStatusPicture::Height() const
{
    return m_bitmap ? m_bitmap->Height() : 0;
}

void TSkinStatusPicture::SetPicture(const QImage& picture)
{
    if (m_bitmap)
        m_bitmap->SetBitmap(picture);
}

bool TSkinStatusPicture::HasPicture() const
{
    return m_bitmap && !m_bitmap->Bitmap().isNull();
}

bool TSkinStatusPicture::IsVisible() const
{
    return m_bitmap && m_bitmap->Visible();
}

void TSkinStatusPicture::SetVisible(bool visible)
{
    if (m_bitmap)
        m_bitmap->SetVisible(visible);
}

} // namespace kvr
