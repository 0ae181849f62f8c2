/*
 * Makes an image open m_target on a click; the constructor hooks the image and the destructor
 * unhooks it.
 */
#include "gui/skin/skinguicontrollinkextender.h"

#include "gui/skin/cursorsetter.h"
#include "gui/skin/skinguiimage.h"
#include "gui/skin/urlopener.h"

namespace kvr {

TSkinGuiControlLinkExtender::TSkinGuiControlLinkExtender(const std::shared_ptr<TSkinGuiImage>& image,
                                                         IUrlOpener& opener)
    : m_image(image), m_opener(opener)
{
    if (image) {
        image->SetCursor(crHandPoint);
        image->OnClick = [this](TSkinGuiControl&) { ImageClick(); };
    }
}

TSkinGuiControlLinkExtender::~TSkinGuiControlLinkExtender()
{
    // The click handler captures this, so it must not outlive the extender; the image may already
    // be gone.
    if (auto image = m_image.lock())
        image->OnClick = nullptr;
}

void TSkinGuiControlLinkExtender::ImageClick()
{
    if (!m_target.isEmpty())
        OpenLinkTarget(m_opener, m_target);
}

} // namespace kvr
