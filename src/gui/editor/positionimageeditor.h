#pragma once

// The image editor and viewer behind the position list's seam.

#include "gui/cart/positionimageeditor.h"

class QWidget;

namespace kvr {

/// Opens the editor or the viewer for a position's picture, with the program's settings for the size
/// check of a crop and the Adobe RGB conversion when the program runs with them.
class TPositionImageEditor : public IPositionImageEditor
{
public:
    explicit TPositionImageEditor(QWidget* parent = nullptr) : m_parent(parent) {}

    std::optional<TResult> Edit(const QString& fileName, const TArtikel* artikel) override;
    void View(const QString& fileName) override;
    /// Edit and View with the picture shown turned by `angle` degrees; the result is turned as shown.
    std::optional<TResult> EditTurned(const QString& fileName, int angle, const TArtikel* artikel);
    void ViewTurned(const QString& fileName, int angle);

private:
    QWidget* m_parent;
};

} // namespace kvr
