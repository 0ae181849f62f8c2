// The tile's texts: the position's total price with the promotion mark, and the hints.
#include <algorithm>

#include <QFontMetrics>
#include <QLabel>

#include <gtest/gtest.h>

#include "business/order/auftragpositionbild.h"
#include "gui/cart/fraauftragposition.h"

namespace kvr {
namespace {

// The texts are UTF-8 bytes and are decoded with fromUtf8, because the promotion hint contains
// umlauts.
struct TileCase
{
    const char* name;
    bool aktion;
    bool system;
    const char* preis;
    const char* preisHint;
    const char* artikelHint;
};

class FraAuftragPositionTexts : public testing::TestWithParam<TileCase>
{
};

TEST_P(FraAuftragPositionTexts, ShowTotalAndHints)
{
    const TileCase& c = GetParam();
    // Declared before the tile, which is given its address, so the position outlives the tile.
    TAuftragPositionBild position;
    position.SetBezeichnung(QStringLiteral("10x15 matt"));
    position.SetAnzahl(3);
    // The tile shows the total and not the unit price: 3 x 0.19 gives "0,57", written with a
    // decimal comma.
    position.SetPreis(0.19);
    position.SetPreisAktion(c.aktion);
    position.SetSystemPosition(c.system);
    // The hint shows just the last part of this path, and a system position shows it without the
    // "Dateiname: " label.
    position.SetFilenameOriginal(QStringLiteral("/home/kunde/Bilder/urlaub.jpg"));
    TFraAuftragPosition tile(QImage(), &position);
    EXPECT_EQ(tile.AnzahlText(), QStringLiteral("Anzahl: 3"));
    EXPECT_EQ(tile.PreisText(), QString::fromUtf8(c.preis));
    EXPECT_EQ(tile.PreisHint(), QString::fromUtf8(c.preisHint));
    EXPECT_EQ(tile.ArtikelText(), QStringLiteral("10x15 matt\r\n"));
    EXPECT_EQ(tile.ArtikelHint(), QString::fromUtf8(c.artikelHint));
    EXPECT_FALSE(tile.IsChanged(position));
    // The tile is not told about the new quantity. IsChanged finds the difference between the 3 it
    // shows and the 4 in the position.
    position.SetAnzahl(4);
    EXPECT_TRUE(tile.IsChanged(position));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FraAuftragPositionTexts,
    testing::Values(TileCase{"Plain", false, false, "Preis: 0,57", "Preis: 0,57",
                             "10x15 matt\r\n\r\nDateiname: urlaub.jpg"},
                    TileCase{
                        "Promotion", true, false, "Preis: 0,57*",
                        "Preis: 0,57\r\n\r\nFür diesen Artikel gilt ein Aktionspreis. Dieser wird in der "
                        "Bestellübersicht berücksichtigt.",
                        "10x15 matt\r\n\r\nDateiname: urlaub.jpg"},
                    TileCase{"SystemPosition", false, true, "Preis: 0,57", "Preis: 0,57",
                             "10x15 matt\r\n\r\nurlaub.jpg"}),
    [](const testing::TestParamInfo<TileCase>& info) { return std::string(info.param.name); });

TEST(FraAuftragPosition, ALongArticleNameIsCutWithAnEllipsisInsideItsLabel)
{
    TAuftragPositionBild position;
    const QString name = QStringLiteral("Fotoabzug 10x15 glänzend ohne Rand mit Rückseitendruck und Datum");
    position.SetBezeichnung(name);
    position.SetAnzahl(1);
    TFraAuftragPosition tile(QImage(), &position);
    // The full name stays available from the tile; the text is shortened in the label alone.
    EXPECT_TRUE(tile.ArtikelText().startsWith(name));
    // The label is looked up by the start of its text, since shortening cuts the name at its end.
    const auto labels = tile.findChildren<QLabel*>();
    const auto label = std::find_if(labels.begin(), labels.end(),
                                    [](const QLabel* l) { return l->text().startsWith("Fotoabzug"); });
    ASSERT_NE(label, labels.end());
    // U+2026 is the single ellipsis character, not three dots.
    EXPECT_TRUE((*label)->text().endsWith(QChar(0x2026))) << (*label)->text().toStdString();
    // The height of 10000 is just ample room: the label's width decides where lines wrap, and the
    // resulting height is what the shortened text really needs.
    const QRect needed =
        QFontMetrics((*label)->font())
            .boundingRect(QRect(0, 0, (*label)->width(), 10000), Qt::TextWordWrap, (*label)->text());
    EXPECT_LE(needed.height(), (*label)->height());
}

TEST(FraAuftragPosition, SelectionPaintsTheHighlight)
{
    // A tile can be built without a position, which is enough for testing its colours.
    TFraAuftragPosition tile(QImage(), nullptr);
    tile.SetSelectedColor(Qt::blue);
    tile.SetSelected(true);
    EXPECT_EQ(tile.palette().color(QPalette::Window), QColor(Qt::blue));
    tile.SetSelected(false);
    // No normal colour was set, so deselecting brings back the default grey.
    EXPECT_EQ(tile.palette().color(QPalette::Window), QColor(0xc0, 0xc0, 0xc0));
}

} // namespace
} // namespace kvr
