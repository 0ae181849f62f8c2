#pragma once

// The picture the image editor works on.

#include <memory>
#include <vector>

#include <QImage>
#include <QSize>
#include <QString>

#include "gui/editor/imageeditoperation.h"

namespace kvr {

/// A picture file turned upright by its EXIF orientation and by a start angle, shown from a copy no
/// larger than needed for the screen (large JPEGs are decoded reduced), with the list of changes made to
/// it; the full picture is decoded and changed only when Render asks for it.
class TImageEditDocument
{
public:
    TImageEditDocument() = default;
    TImageEditDocument(const TImageEditDocument&) = delete;
    TImageEditDocument& operator=(const TImageEditDocument&) = delete;

    /// Reads `fileName`; the screen copy covers at least `screen` where the picture is that large.
    /// Raises on a file that is no readable picture; the document stays as it was then.
    void Load(const QString& fileName, int angle, const QSize& screen);
    /// Drops every change.
    void Reset();

    /// Applies the change to the screen copy and keeps it for the full picture.
    void Apply(std::unique_ptr<TImageEditOperation> operation);
    bool IsChanged() const { return !m_operations.empty(); }

    const QString& FileName() const { return m_fileName; }
    qint64 FileSize() const { return m_fileSize; }
    /// The full picture's size with the changes so far.
    int Width() const { return m_size.width(); }
    int Height() const { return m_size.height(); }
    QSize Size() const { return m_size; }
    /// The screen copy (Format_RGB888) with the changes so far.
    const QImage& Preview() const { return m_preview; }
    /// Pixels of the screen copy per pixel of the full picture.
    double PreviewScale() const;

    /// The full picture with every change, Format_RGB888.
    QImage Render() const;

    /// The picture of `fileName` turned by its EXIF orientation, transparency laid on white.
    static QImage ReadUpright(const QString& fileName);

private:
    QString m_fileName;
    qint64 m_fileSize = 0;
    int m_angle = 0;
    QSize m_loadedSize;
    QImage m_loadedPreview;
    QSize m_size;
    QImage m_preview;
    std::vector<std::unique_ptr<TImageEditOperation>> m_operations;
};

} // namespace kvr
