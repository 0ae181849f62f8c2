#pragma once

// Turns a skin picture into a link.

#include <memory>

#include <QString>

namespace kvr {

class IUrlOpener;
class TSkinGuiImage;

/// Gives an image the hand cursor and opens its target on a click. Only web and mail links are opened.
class TSkinGuiControlLinkExtender
{
public:
    TSkinGuiControlLinkExtender(const std::shared_ptr<TSkinGuiImage>& image, IUrlOpener& opener);
    /// Clears the image's click handler.
    ~TSkinGuiControlLinkExtender();
    TSkinGuiControlLinkExtender(const TSkinGuiControlLinkExtender&) = delete;
    TSkinGuiControlLinkExtender& operator=(const TSkinGuiControlLinkExtender&) = delete;

    const QString& Target() const { return m_target; }
    void SetTarget(const QString& target) { m_target = target; }
    std::shared_ptr<TSkinGuiImage> Image() const { return m_image.lock(); }

private:
    void ImageClick();

    std::weak_ptr<TSkinGuiImage> m_image;
    IUrlOpener& m_opener;
    QString m_target;
};

} // namespace kvr
