// The price list: its lines, promotion texts, the plugin's article filter, the skin's colours and
// the dialog.
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTreeView>

#include <gtest/gtest.h>

#include "business/catalogue/artikelkatalog.h"
#include "gui/pricelist/frmpreisliste.h"
#include "gui/pricelist/preisliste.h"
#include "gui/pricelist/preislistemodel.h"
#include "gui/pricelist/preislistestyle.h"
#include "support/preisfixture.h"
#include "support/qtprint.h"
#include "support/thrownmessage.h"

namespace kvr {
namespace {

// Groups are listed by id: "BUCH" before "PRINT", whatever the catalogue's order.
const char* const KatalogXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<artikelstamm version="20260101120000">
  <systemarticles><cd>CD</cd><basefee>GEB</basefee><delivery>VERS</delivery></systemarticles>
  <categories><category id="FOTO" name="Fotos" defaultartikel="P10"/></categories>
  <groups>
    <group id="PRINT" name="Abzüge"/>
    <group id="BUCH" name="Fotobücher"/>
  </groups>
  <articles>
    <article number="P10" name="Abzug 10x15" dsc="10x15" category="FOTO" active="True">
      <group>PRINT</group>
      <preis>0,19</preis>
      <staffel>
        <staffelpreis min="10" number="" barcode="">0,15</staffelpreis>
        <staffelpreis min="100" number="" barcode="">0,12</staffelpreis>
        <staffelpreis min="1000" number="" barcode="">0,09</staffelpreis>
      </staffel>
      <aktionen>
        <aktionspreis interval="3" type="percent">10</aktionspreis>
        <aktionspreis interval="1" type="value">0,05</aktionspreis>
      </aktionen>
    </article>
    <article number="BUCH1" name="Fotobuch A4" dsc="Buch" category="FOTO" active="True">
      <group>BUCH</group>
      <preis>1234,5</preis>
    </article>
    <article number="P13" name="Abzug 13x18" dsc="13x18" category="FOTO" active="True">
      <group>PRINT</group>
      <preis>0,29</preis>
      <aktionen><aktionspreis interval="5" type="total">1</aktionspreis></aktionen>
    </article>
  </articles>
</artikelstamm>)";

// Parses the catalogue anew on each call. An article's place in the articles element, counted from
// one, becomes the artikelIdx of its lines: P10 is 1, BUCH1 is 2 and P13 is 3.
std::shared_ptr<const TArtikelKatalog> Katalog()
{
    return test::LoadKatalog(QByteArray(KatalogXml));
}

// One expected line. Promotion and step lines have an empty nr but repeat the grp and idx of their
// article, which is how they stay tied to it.
struct Line
{
    const char* grp;
    int idx;
    const char* nr;
    const char* bezeichnung;
    // Empty for promotion lines, which carry their amount in the text; that is not the same as a
    // price of 0.
    std::optional<double> preis;
};

// The size check comes first because the loop indexes both vectors by the expected count. A failed
// ASSERT leaves only this helper, and the calling test goes on.
void ExpectLines(const std::vector<TPreislisteZeile>& zeilen, const std::vector<Line>& expected)
{
    ASSERT_EQ(zeilen.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(zeilen[i].artikelGrp, QString::fromUtf8(expected[i].grp));
        EXPECT_EQ(zeilen[i].artikelIdx, expected[i].idx);
        EXPECT_EQ(zeilen[i].artikelNr, QString::fromUtf8(expected[i].nr));
        EXPECT_EQ(zeilen[i].bezeichnung, QString::fromUtf8(expected[i].bezeichnung));
        EXPECT_EQ(zeilen[i].preis, expected[i].preis);
    }
}

// Within a group the articles keep the catalogue's order. Each article line is followed by its
// promotions in file order, then by its price steps.
TEST(Preisliste, EveryArticleWithItsPromotionsAndStepsByGroup)
{
    // The expected amounts have a decimal comma, so the locale is set before the texts are made.
    const test::GermanLocale german;
    // The callback decides per article number whether there is further information; here it says
    // yes to P10 alone.
    TPreisliste liste(QStringLiteral("€"), [](const QString& nr) { return nr == QLatin1String("P10"); });
    liste.Fill(*Katalog());
    ExpectLines(liste.Zeilen(),
                {
                    {"BUCH", 2, "BUCH1", "Fotobuch A4", 1234.5},
                    {"PRINT", 1, "P10", "Abzug 10x15", 0.19},
                    {"PRINT", 1, "", "AKTION - jedes 3. Stück: 10% Nachlass ", std::nullopt},
                    {"PRINT", 1, "", "AKTION - für jedes Stück: € 0,05 Abzug vom Stückpreis", std::nullopt},
                    {"PRINT", 1, "", "ab 10 Stk.", 0.15},
                    {"PRINT", 1, "", "ab 100 Stk.", 0.12},
                    {"PRINT", 1, "", "ab 1000 Stk.", 0.09},
                    {"PRINT", 3, "P13", "Abzug 13x18", 0.29},
                    {"PRINT", 3, "", "AKTION - jedes 5. Stück: € 1,00 statt Stückpreis", std::nullopt},
                });
    EXPECT_TRUE(liste.Zeilen()[1].artikelInfo);
    EXPECT_FALSE(liste.Zeilen()[0].artikelInfo);
    EXPECT_FALSE(liste.Zeilen()[2].artikelInfo);
    EXPECT_EQ(liste.Zeilen()[1].artikelGrpBez, QStringLiteral("Abzüge"));
}

// The filter picks whole articles: P13 brings its promotion line along. Its index stays 3, its
// place in the catalogue, though it is only the second article listed.
TEST(Preisliste, PluginNumbersListOnlyTheirArticles)
{
    const test::GermanLocale german;
    TPreisliste liste(QStringLiteral("€"), {});
    // Blanks, lower case and the empty entries after the last commas make no difference: the text
    // selects P13 and BUCH1. The output keeps the group order, not the order of the numbers.
    liste.Fill(*Katalog(), TPreisliste::SplitArtikelNummern(QStringLiteral(" p13, buch1 ,,")));
    ExpectLines(liste.Zeilen(),
                {
                    {"BUCH", 2, "BUCH1", "Fotobuch A4", 1234.5},
                    {"PRINT", 3, "P13", "Abzug 13x18", 0.29},
                    {"PRINT", 3, "", "AKTION - jedes 5. Stück: € 1,00 statt Stückpreis", std::nullopt},
                });
    // Filling again replaces the earlier lines. A number that the catalogue lacks gives an empty
    // list and no error.
    liste.Fill(*Katalog(), QStringList{QStringLiteral("GIBTESNICHT")});
    EXPECT_TRUE(liste.Zeilen().empty());
}

// Interval 1 has its own wording, larger ones name the ordinal. Percentages are shown without
// decimals, so 12.4 becomes 12%, while amounts get two decimals and follow the currency. The blank
// after "Nachlass" belongs to the expected text.
TEST(Preisliste, PromotionTexts)
{
    const test::GermanLocale german;
    struct Case
    {
        int interval;
        TArtikelAktionsPreisReduzierung type;
        double value;
        const char* text;
    };
    const std::vector<Case> cases{
        {1, aprProzent, 10, "für jedes Stück: 10% Nachlass "},
        {2, aprProzent, 12.4, "jedes 2. Stück: 12% Nachlass "},
        {3, aprProzent, 1500, "jedes 3. Stück: 1.500% Nachlass "},
        {1, aprWert, 1234.5, "für jedes Stück: EUR 1.234,50 Abzug vom Stückpreis"},
        {10, aprBetrag, 0.2, "jedes 10. Stück: EUR 0,20 statt Stückpreis"},
    };
    for (const Case& c : cases) {
        TArtikelAktionsPreis rule;
        rule.SetInterval(c.interval);
        rule.SetType(c.type);
        rule.SetValue(c.value);
        EXPECT_EQ(TPreisliste::PromotionText(rule, QStringLiteral("EUR")), QString::fromUtf8(c.text));
    }
    // An interval below 1 has no wording and must throw. Type and value stay at their defaults, so
    // the interval alone is what gets refused, and the message has to name it.
    for (const int interval : {0, -2}) {
        TArtikelAktionsPreis rule;
        rule.SetInterval(interval);
        EXPECT_EQ(test::ThrownMessage([&] { TPreisliste::PromotionText(rule, QString()); }),
                  QStringLiteral("Unsupported value %1 for AAktion.Intervall").arg(interval));
    }
}

// The model is a tree: groups are the top rows and the lines of a group are their children.
TEST(PreislisteModel, GroupsNamedAndArticlesShadedInTurn)
{
    const auto katalog = Katalog();
    TPreisliste liste(QStringLiteral("€"), [](const QString& nr) { return nr == QLatin1String("P10"); });
    liste.Fill(*katalog);
    std::vector<TPreislisteZeile> zeilen = liste.Zeilen();
    // A copy of the last line gets a group id that the catalogue does not have. Put in front, it
    // forms a group of its own, whose header must fall back to the id.
    TPreislisteZeile fremd = zeilen.back();
    fremd.artikelGrp = QStringLiteral("ALT");
    zeilen.insert(zeilen.begin(), fremd);
    TPreislisteModel model;
    // The model is handed a plain pointer. The shared pointer above was declared earlier and
    // therefore outlives the model.
    model.SetZeilen(zeilen, katalog.get());

    ASSERT_EQ(model.GroupCount(), 3);
    EXPECT_EQ(model.GroupText(0), QStringLiteral("Artikelgruppe: ALT"));
    EXPECT_EQ(model.GroupText(1), QStringLiteral("Fotobücher"));
    EXPECT_EQ(model.GroupText(2), QStringLiteral("Abzüge"));
    const QModelIndex print = model.index(2, 0);
    // P10 with two promotions and three steps makes six rows, P13 with one promotion makes two.
    ASSERT_EQ(model.rowCount(print), 8);
    const TPreislisteStyle& style = model.Style();
    // The six lines of P10 share one shade; P13 takes the other.
    for (int row = 0; row < 8; ++row) {
        const QModelIndex cell = model.index(row, TPreislisteModel::colBezeichnung, print);
        // The ordinal counts articles and starts again in each group: over the whole list P10
        // would be 2, but here it is 0.
        EXPECT_EQ(model.ArticleOrdinal(cell), row < 6 ? 0 : 1) << row;
        EXPECT_EQ(model.data(cell, Qt::BackgroundRole).value<QColor>(),
                  row < 6 ? style.contentEven : style.contentOdd)
            << row;
    }
    EXPECT_EQ(style.contentEven, QColor(239, 239, 239));
    EXPECT_EQ(style.contentOdd, QColor(204, 204, 204));
    const QModelIndex info = model.index(0, TPreislisteModel::colInfo, print);
    EXPECT_EQ(model.data(info).toString(), QStringLiteral("i"));
    EXPECT_EQ(model.data(info, Qt::BackgroundRole).value<QColor>(), QColor(Qt::blue));
    EXPECT_EQ(model.data(info, Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
    EXPECT_TRUE(model.data(info, Qt::FontRole).value<QFont>().italic());
    // This test sets no German locale, so the expected text is formatted with whichever locale is
    // current.
    EXPECT_EQ(model.data(model.index(0, TPreislisteModel::colPreis, print)).toString(),
              QLocale().toString(0.19, 'f', 2));
    // Row 1 is a promotion without a price, so the model returns an invalid value and the cell
    // stays blank instead of showing zero.
    EXPECT_FALSE(model.data(model.index(1, TPreislisteModel::colPreis, print)).isValid());
    EXPECT_EQ(model.data(print, Qt::BackgroundRole).value<QColor>(), QColor(255, 204, 34));
}

// Three states of the same path are loaded in turn: no file, a usable one, and one with a colour
// name that cannot be resolved.
TEST(PreislisteStyle, SkinFileSetsTheGridColours)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("layout_preisliste.xml"));
    // The file does not exist yet. That is no error and yields the default colours.
    const TPreislisteStyle defaults = TPreislisteStyle::Load(path);
    EXPECT_EQ(defaults.infoColor, QColor(Qt::blue));
    EXPECT_EQ(defaults.infoFontColor, QColor(Qt::white));
    EXPECT_EQ(defaults.gruppeColor, QColor(255, 204, 34));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Element and property names match whatever their case. The clRed of the element "other" must
    // not leak into the grid, and an unknown property is skipped without its value being read as a
    // colour.
    file.write(R"(<skin><elements>
        <element name="other"><properties><property name="artikelgruppe.color" value="clRed"/></properties></element>
        <element name="GRDARTIKEL"><properties>
          <property name="ArtikelGruppe.Color" value="$00332211"/>
          <property name="artikelgruppe.fontcolor" value="clWhite"/>
          <property name="artikelinfo.cell.color" value="clGreen"/>
          <property name="artikelinfo.cell.fontcolor" value="255"/>
          <property name="unknown" value="nonsense"/>
        </properties></element></elements></skin>)");
    // Closing writes out the buffered text; Load opens the file by its path and would otherwise
    // miss it.
    file.close();
    const TPreislisteStyle style = TPreislisteStyle::Load(path);
    // Hex values hold blue, green and red from high to low, so $00332211 has red 0x11, green 0x22
    // and blue 0x33. The decimal 255 below fills only the lowest byte and is pure red.
    EXPECT_EQ(style.gruppeColor, QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(style.gruppeFontColor, QColor(Qt::white));
    // clGreen is the dark green with 128, not Qt::green, which has 255.
    EXPECT_EQ(style.infoColor, QColor(0, 128, 0));
    EXPECT_EQ(style.infoFontColor, QColor(255, 0, 0));

    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(R"(<skin><elements><element name="grdArtikel"><properties>
        <property name="artikelinfo.cell.color" value="clNichtDa"/></properties></element></elements></skin>)");
    file.close();
    // An unknown colour name in a known property is an error, unlike an unknown property, and the
    // message starts with the place that raised it.
    EXPECT_TRUE(test::ThrownMessage([&] {
                    TPreislisteStyle::Load(path);
                }).startsWith(QStringLiteral("TFrmPreisliste.StyleForm")));
}

TEST(FrmPreisliste, ShowsTheDealerAndOpensDetailsOnlyFromArticleLines)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("artikel")));
    QFile page(dir.filePath(QStringLiteral("artikel/P10.html")));
    // An empty page is enough, since the test only looks at the path handed to the opener.
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    TPreislisteQuelle quelle;
    quelle.katalog = Katalog();
    quelle.currency = QStringLiteral("€");
    quelle.haendler.SetName(QStringLiteral("Foto Müller"));
    quelle.haendler.SetName2(QStringLiteral("Filiale Süd"));
    quelle.haendler.SetStreet(QStringLiteral("Hauptstraße 1"));
    quelle.haendler.SetZip(QStringLiteral("1010"));
    quelle.haendler.SetCity(QStringLiteral("Wien"));
    quelle.styleFile = dir.filePath(QStringLiteral("layout_preisliste.xml"));
    quelle.detailsFolder = dir.filePath(QStringLiteral("artikel"));

    const test::GermanLocale german;
    TFrmPreisliste dialog(quelle);
    QStringList opened;
    // The opener records the path, so no page is really opened and the calls can be counted.
    dialog.SetDetailsOpener([&opened](const QString& file) { opened << file; });
    dialog.Fill();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Preisliste"));
    TPreislisteModel& model = dialog.Model();
    const QModelIndex print = model.index(1, 0);
    // Row 3 is the first price step of P10, after the article line and two promotions. Checking
    // its text first makes sure that the double click below hits a step.
    const QModelIndex step = model.index(3, TPreislisteModel::colBezeichnung, print);
    ASSERT_EQ(model.data(step).toString(), QStringLiteral("ab 10 Stk."));
    // The signal is emitted directly, so no window or mouse event is needed.
    Q_EMIT dialog.Grid().doubleClicked(step);
    EXPECT_TRUE(opened.isEmpty());
    // The details button works on the current row, so the article line has to be made current
    // before the click.
    dialog.Grid().setCurrentIndex(model.index(0, TPreislisteModel::colBezeichnung, print));
    dialog.btnDetailsClick();
    // Exactly one entry also shows that the earlier double click added nothing later, and it
    // guards the access to front().
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.front().endsWith(QStringLiteral("P10.html"))) << opened.front().toStdString();
    EXPECT_TRUE(dialog.Grid().isExpanded(print));

    dialog.show();
    const QString screenshots = QStringLiteral(KVR_BINARY_DIR "/screenshots/");
    // Saving an image does not create missing folders, so the path is made first.
    QDir().mkpath(screenshots);
    EXPECT_TRUE(dialog.grab().save(screenshots + QStringLiteral("price_list.png")));
}

} // namespace
} // namespace kvr
