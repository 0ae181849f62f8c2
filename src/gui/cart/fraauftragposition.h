#pragma once

// One tile of the position list: thumbnail, article text, quantity and price of an image position.

#include <cstdint>
#include <optional>

#include <QColor>
#include <QFrame>
#include <QImage>
#include <QString>

#include "gui/cart/imagelistview.h"

class QLabel;

namespace kvr {

class TArtikelRepository;
class TAuftragPositionBild;

/// A 187 x 90 tile showing one image position of the order, selectable in a TImageListView.
class TFraAuftragPosition : public QFrame, public IImageListPosition
{
    Q_OBJECT

public:
    static constexpr int TileWidth = 187;
    static constexpr int TileHeight = 90;
    static constexpr int ThumbSize = 90;

    /// `position` is not owned; `repository` (may be null) gives the option texts of the article.
    TFraAuftragPosition(const QImage& thumbnail, TAuftragPositionBild* position,
                        TArtikelRepository* repository = nullptr, QWidget* parent = nullptr);

    TAuftragPositionBild* Position() const { return m_position; }
    /// The position's GUID when the tile was made.
    const QString& Guid() const { return m_guid; }
    const QImage& Thumbnail() const { return m_thumbnail; }
    /// `ready` is false for a placeholder shown while the thumbnail is made.
    void SetThumbnail(const QImage& thumbnail, bool ready = true);
    bool ThumbnailReady() const { return m_thumbnailReady; }

    /// Shows the position's texts and remembers its price, quantity and promotion flag.
    void UpdateDisplay();
    /// The position's price, quantity or promotion flag differs from what the tile shows.
    bool IsChanged(const TAuftragPositionBild& position) const;
    /// The position's own text, else its name and the texts of its chosen options.
    QString GetArtikelText(const TAuftragPositionBild& position) const;

    bool GetSelected() const override { return m_selected; }
    void SetSelected(bool value) override;

    QColor Color() const { return m_color; }
    /// The unselected background of the tile and its thumbnail panel.
    void SetColor(const QColor& value);
    std::optional<QColor> ImageColor() const { return m_imageColor; }
    /// The thumbnail panel's own background; none follows the tile's.
    void SetImageColor(std::optional<QColor> value);
    QColor SelectedColor() const { return m_selectedColor; }
    void SetSelectedColor(const QColor& value);

    /// Takes position, GUID, thumbnail and colours of another tile; null clears the tile.
    void Assign(const TFraAuftragPosition* source);

    QString ArtikelText() const;
    QString ArtikelHint() const;
    QString AnzahlText() const;
    QString PreisText() const;
    QString PreisHint() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ApplyColors();

    TAuftragPositionBild* m_position;
    TArtikelRepository* m_repository;
    QString m_guid;
    /// The article text in full; the label shows as much of it as fits.
    QString m_artikelText;
    QImage m_thumbnail;
    bool m_thumbnailReady = false;
    bool m_selected = false;
    QColor m_color;
    QColor m_selectedColor;
    std::optional<QColor> m_imageColor;
    double m_preis = 0;
    std::int32_t m_anzahl = 0;
    bool m_preisAktion = false;
    QLabel* m_pnlImage;
    QLabel* m_lblArtikelBezeichnung;
    QLabel* m_lblAnzahl;
    QLabel* m_lblPreis;
};

} // namespace kvr
