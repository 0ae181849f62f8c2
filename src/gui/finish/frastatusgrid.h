#pragma once

// The status grid of the working finish pages.

#include <cstdint>

#include <QImage>
#include <QWidget>

#include "gui/finish/statusgridmodel.h"

class QTableView;

namespace kvr {

class TSkinController;

/// The grid in which a working page (upload, burning, export) lists the statuses of its job: the time,
/// the error image of an error row, the description wrapped over as many lines as it needs and the
/// progress as a bar without text; read-only, never sorted. The page gives it the object name its skin
/// places (`grdStatus`), and the skin may name the error image as the property
/// `image.error=@<map>[X,Y]` with `image.size=<pixels>`.
class TFraStatusGrid : public QWidget
{
    Q_OBJECT

public:
    /// `textWidth`: the characters of a description that are kept (255 here, 150 on the upload page).
    explicit TFraStatusGrid(QWidget* parent = nullptr, int textWidth = 255);
    ~TFraStatusGrid() override;

    /// A new row (`append`) or a change of the last one; kind 0 marks an error; a `progress` of 0 or
    /// more sets the bar. Scrolls to the row and repaints at once.
    void AddStatus(const QString& text, std::uint8_t kind, int progress = -1, bool append = true);
    /// The bar of the last row.
    void SetProgress(int progress);
    /// Keeps the last `count` rows when there are at least that many (0 empties the grid).
    void Truncate(int count);
    void Clear() { Truncate(0); }

    /// The image of the error rows (none until set).
    void SetErrorImage(const QImage& image);
    const QImage& ErrorImage() const { return m_errorImage; }
    /// Takes the error image the skin names for this widget from its loaded image map; keeps the one
    /// set before when the skin names none or its map is not loaded.
    void LoadSkinImages(const TSkinController& controller);

    TStatusGridModel& Model() { return *m_model; }
    const TStatusGridModel& Model() const { return *m_model; }
    QTableView& View() const { return *m_view; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Refresh();

    TStatusGridModel* m_model;
    QTableView* m_view;
    QImage m_errorImage;
};

} // namespace kvr
