#pragma once

// The seam through which a position list opens the image editor or viewer without knowing the form.

#include <optional>

#include <QImage>
#include <QString>

namespace kvr {

class TArtikel;

/// Opens the picture of a position for editing, or read-only for viewing; implemented by the editor.
class IPositionImageEditor
{
public:
    /// What the customer saved in the editor.
    struct TResult
    {
        QImage image;
        /// The editor's effects (its filters and the brightness) were applied to the picture.
        bool effectsApplied = false;
    };

    virtual ~IPositionImageEditor() = default;

    /// Edits `fileName` for `artikel` (whose group decides whether effects are allowed; null allows
    /// all); nothing when the customer cancelled.
    virtual std::optional<TResult> Edit(const QString& fileName, const TArtikel* artikel) = 0;
    /// Shows `fileName` without a way to change it.
    virtual void View(const QString& fileName) = 0;
};

} // namespace kvr
