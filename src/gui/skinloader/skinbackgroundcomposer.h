#pragma once

// The one background picture of a skin: its background file with the elements drawn only once.

#include <QByteArray>
#include <QDomElement>
#include <QImage>

namespace kvr {

class TSkinController;

/// Composes a skin's background: the background picture stretched over the host, then in three passes
/// every `background`, every `image` and every `panel` element, so that panels lie over pictures
/// whatever the document order; the result is a JPEG of quality 90 in memory.
class TSkinBackgroundComposer
{
public:
    explicit TSkinBackgroundComposer(TSkinController& controller) : m_controller(controller) {}

    QByteArray Compose(const QImage& picture, const QDomElement& elements, const QSize& size);

private:
    void RenderElements(const QDomElement& elements, const QString& kind, QImage& target);
    void RenderImage(const QDomElement& element, QImage& target);
    void RenderPanel(const QDomElement& element, QImage& target);

    TSkinController& m_controller;
};

} // namespace kvr
