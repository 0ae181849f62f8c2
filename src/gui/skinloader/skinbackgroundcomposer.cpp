/*
 * Flattens the skin elements that need no control of their own into one picture. Compose owns the
 * canvas and lends it to RenderElements, which filters the elements of one kind and passes each on
 * to RenderImage or RenderPanel. A later pass covers an earlier one, and within a pass later
 * elements cover earlier ones. Image maps, resolution and host name come from the controller,
 * which must already have registered its image maps and sized its host.
 */
#include "gui/skinloader/skinbackgroundcomposer.h"

#include <algorithm>

#include <QBuffer>
#include <QPainter>

#include "gui/skin/skinguistylepanel.h"
#include "gui/skinlayout/skinimagemap.h"
#include "gui/skinlayout/skinpath.h"
#include "gui/skinlayout/skinpicture.h"
#include "gui/skinlayout/skinposition.h"
#include "gui/skinlayout/skinxml.h"
#include "gui/skinloader/skincontrolelements.h"
#include "gui/skinloader/skincontroller.h"
#include "system/exception.h"
#include "system/logfile.h"

namespace kvr {

QByteArray TSkinBackgroundComposer::Compose(const QImage& picture, const QDomElement& elements,
                                            const QSize& size)
{
    QImage target(size, QImage::Format_ARGB32_Premultiplied);
    // The black fill shows wherever the picture is transparent, because the JPEG at the end has no
    // alpha channel.
    target.fill(Qt::black);
    {
        QPainter painter(&target);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), size), picture);
    }
    for (const char* kind : {"background", "image", "panel"})
        RenderElements(elements, QLatin1String(kind), target);

    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!target.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPG", 90))
        throw Exception(QStringLiteral("The background picture could not be encoded"));
    return jpeg;
}

void TSkinBackgroundComposer::RenderElements(const QDomElement& elements, const QString& kind, QImage& target)
{
    Guarded(QStringLiteral("%1.RenderElements2Background").arg(TSkinController::ClassName()), [&] {
        for (const QDomElement& element : TSkinXml::Children(elements, kind)) {
            // A missing attribute counts as true. TSkinController::LoadElements uses the same
            // default to skip making a control, so both must change together or an element appears
            // twice or not at all.
            if (!TSkinXml::BoolAttribute(element, QStringLiteral("renderInBackground"), true))
                continue;
            if (element.hasAttribute(QStringLiteral("if")) && !m_controller.EvaluateExpression(element))
                continue;
            Guarded(QStringLiteral("Error rendering element type %1, name %2")
                        .arg(element.tagName(), element.attribute(QStringLiteral("name"))),
                    [&] {
                        if (kind == QLatin1String("panel"))
                            RenderPanel(element, target);
                        else
                            RenderImage(element, target);
                    });
        }
    });
}

void TSkinBackgroundComposer::RenderImage(const QDomElement& element, QImage& target)
{
    TSkinController& c = m_controller;
    const TSkinPosition position(
        TSkinXml::FindResolutionNode(QStringLiteral("position"), element, false, c.Resolution()));
    const QRect rect = position.GetRect(target.size());
    if (!rect.intersects(target.rect()))
        return;

    const QString image = element.attribute(QStringLiteral("image"));
    const QString file = element.attribute(QStringLiteral("file"));
    QImage bitmap;
    TSkinImageMapPath path;
    if (TSkinImageMapPath::IsImageMapPath(image) && path.Parse(image)) {
        if (TSkinImageMap* map = c.m_imageMaps->Find(path.mapName)) {
            map->LoadImage(c.m_skinFolder);
            const QRect piece(path.point, rect.size());
            // QRect::right() is the last pixel inside, hence the + 1: a piece at x 10 with width
            // 20 ends at 29 and needs a map at least 30 wide. Without the test, copy would fill
            // the part outside the map with transparent pixels.
            if (!map->HasError() && map->IsLoaded() && map->Size().width() >= piece.right() + 1 &&
                map->Size().height() >= piece.bottom() + 1)
                bitmap = map->Picture().copy(piece);
        }
    }
    // The file is the fallback for a missing image path as well as for an unusable map piece.
    if (bitmap.isNull()) {
        const QString resolved = TSkinPath::Resolve(c.m_skinFolder, file);
        if (!resolved.isEmpty())
            bitmap = ReadSkinPicture(resolved);
    }
    if (bitmap.isNull()) {
        const QString name = element.hasAttribute(QStringLiteral("pos"))
                                 ? element.attribute(QStringLiteral("pos"))
                                 : element.attribute(QStringLiteral("name"));
        if (!image.isEmpty()) {
            // Reports the first reason the piece is not usable.
            QRect unused;
            if (!c.m_imageMaps->CheckPiece(image, rect.size(), QString(), c.HostName(), name,
                                           TSkinImagePieceKind::Image, &unused))
                return;
        }
        TLogFile::Instance().Log(QStringLiteral("Skin %1: Image %2 for element %3 of type %4 not loaded: %5")
                                     .arg(c.HostName(), image.isEmpty() ? file : image, name,
                                          QStringLiteral("image"), QStringLiteral("File does not exist")),
                                 TLogLevel::Warning);
        return;
    }
    // A larger bitmap is cropped to its top left part, a smaller one stretched: with a rect of 100
    // by 50 and a bitmap of 80 by 60, the source is 80 by 50 and is drawn over the full 100 by 50.
    const QRect source(0, 0, std::min(rect.width(), bitmap.width()),
                       std::min(rect.height(), bitmap.height()));
    QPainter painter(&target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect, bitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied), source);
}

void TSkinBackgroundComposer::RenderPanel(const QDomElement& element, QImage& target)
{
    TSkinController& c = m_controller;
    // With false the panel is neither put on the paint box nor mapped to an image map, so its
    // bitmap has to be set by hand below. One map is enough, as LoadStylePanel checks later pieces
    // against the map of the first accepted one.
    const std::shared_ptr<TSkinGuiStylePanel> panel = TSkinControlElements(c).LoadStylePanel(element, false);
    const QDomElement topLeft =
        TSkinXml::Child(TSkinXml::Child(element, QStringLiteral("style")), QStringLiteral("topLeft"));
    TSkinImageMapPath path;
    if (path.Parse(topLeft.attribute(QStringLiteral("image")))) {
        if (TSkinImageMap* map = c.m_imageMaps->Find(path.mapName)) {
            map->LoadImage(c.m_skinFolder);
            panel->SetImageBitmap(map->Picture());
        }
    }
    if (!panel->BoundsRect().intersects(target.rect()))
        return;
    QPainter painter(&target);
    panel->Draw(painter);
}

} // namespace kvr
