#pragma once

// The grid in which the customer chooses a value for each option of the chosen article.

#include <memory>

#include <QStringList>
#include <QWidget>

class QComboBox;
class QTableWidget;

namespace kvr {

class TArtikel;

/// One row per option of an article: its title and a drop-down of its values. Checks that every
/// option has a value and gives the chosen codes in option order.
class TFraArtikelAuspraegungAuswahl : public QWidget
{
    Q_OBJECT

public:
    explicit TFraArtikelAuspraegungAuswahl(QWidget* parent = nullptr);
    ~TFraArtikelAuspraegungAuswahl() override;

    /// The "name=value" lines the messages come from: "alert<option type>" is the text that asks for
    /// that option.
    void SetProperties(const QStringList& properties) { m_properties = properties; }
    /// Shows the options of `artikel` (null is none) with the values of the blank-separated `codes`
    /// chosen; empty codes choose the options' defaults. An option none of the codes names stays empty.
    void SetArtikel(std::shared_ptr<const TArtikel> artikel, const QString& codes = {});
    /// Forgets the article and the codes; the rows stay until the next SetArtikel.
    void ClearArtikel();
    bool HasArtikel() const;
    const TArtikel* Artikel() const { return m_artikel.get(); }
    /// Warns with the option's "alert<type>" text (else "Bitte wählen Sie eine Option."), focuses the
    /// first option without a value and aborts silently; nothing when all have one.
    void ValidateOptions();
    /// After ValidateOptions: the chosen values' codes in option order, joined by blanks. An option or
    /// value the article no longer has raises the catalogue's error.
    QString GetOptionText();

    int RowCount() const;
    /// The drop-down of that row.
    QComboBox& ValueBox(int row) const;
    /// The chosen value's text of that row; empty when none.
    QString ValueText(int row) const;
    QTableWidget& Grid() const { return *m_grid; }

private:
    QString RowType(int row) const;
    QString AlertText(const QString& type) const;

    QTableWidget* m_grid;
    std::shared_ptr<const TArtikel> m_artikel;
    QStringList m_codes;
    QStringList m_properties;
};

} // namespace kvr
