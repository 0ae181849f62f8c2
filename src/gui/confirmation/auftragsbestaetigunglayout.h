#pragma once

// Where the parts of an order confirmation go on its pages.

#include <vector>

#include <QFont>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "gui/confirmation/auftragsbestaetigunginhalt.h"

class QPrinter;

namespace kvr {

/// The fonts of the confirmation: titles and addresses in a sans font, the article table in a fixed one.
enum class TDruckSchrift
{
    Titel,
    Text,
    TextFett,
    Tabelle,
    TabelleFett,
    Fuss,
};

/// A text placed on a page, in points from the top left of the printable area.
struct TDruckText
{
    QRectF rect;
    QString text;
    TDruckSchrift schrift = TDruckSchrift::Text;
    int flags = 0;
};

/// What one page prints.
struct TDruckSeite
{
    std::vector<TDruckText> texte;
    std::vector<QLineF> linien;
    QRectF bildRect;
};

/// Lays an order confirmation out on pages of a given printable size (in points): the title band with
/// picture, addresses, date and number once; the column header on every page above the article rows,
/// which break onto a new page where one no longer fits; then the totals and notes; the version footer
/// at the foot of every page. A row whose article text is long grows instead of being cut.
class TAuftragsBestaetigungLayout
{
public:
    explicit TAuftragsBestaetigungLayout(QSizeF flaeche);

    std::vector<TDruckSeite> Layout(const TAuftragsBestaetigungInhalt& inhalt) const;

    /// The font, sized in points, of a kind of text.
    static QFont Schrift(TDruckSchrift schrift);

    /// Prints `inhalt` on A4 portrait pages of `printer`.
    static void Print(const TAuftragsBestaetigungInhalt& inhalt, QPrinter& printer);
    /// A4 portrait with 15 mm margins.
    static void SetupPrinter(QPrinter& printer);

private:
    struct TSpalte
    {
        qreal x;
        qreal width;
        int flags;
    };

    qreal TextHeight(const QString& text, TDruckSchrift schrift, qreal width) const;
    qreal FooterHeight(const TAuftragsBestaetigungInhalt& inhalt) const;

    QSizeF m_flaeche;
    TSpalte m_format;
    TSpalte m_preis;
    TSpalte m_stern;
    TSpalte m_anzahl;
    TSpalte m_gesamt;
};

} // namespace kvr
