#pragma once

// The overview's grid of the price summary.

#include <QImage>
#include <QStringList>
#include <QTableView>

namespace kvr {

class TAuftragStatistikModel;

/// The price summary grid "grdUebersicht": the info symbol before promotion prices and the hints over
/// promotion prices, the promotion saving and a voucher that does not apply, each shown once while the
/// pointer stays on its kind of cell.
class TAuftragStatistikView : public QTableView
{
public:
    /// What the hint shows; the numbers are the ones the hint remembers.
    enum THint
    {
        hNone = 0,
        hAktionsPreis = 1,
        hAktionen = 2,
        hGutschein = 3,
    };

    explicit TAuftragStatistikView(QWidget* parent = nullptr);

    /// The model must be a TAuftragStatistikModel.
    void SetStatistikModel(TAuftragStatistikModel* model);
    /// The symbol drawn before promotion prices; a null image leaves those cells painted as others.
    void SetInfoSymbol(const QImage& symbol);
    const QImage& InfoSymbol() const { return m_symbol; }
    /// The text of the promotions granted; empty when none was.
    void SetAktionText(const QString& text) { m_aktionText = text; }
    /// Why the voucher does not apply; empty when it does.
    void SetGutscheinMessages(const QStringList& messages) { m_gutscheinMessages = messages; }

    /// The hint kind over the cell `index` (invalid: outside every cell), and its text.
    THint HintAt(const QModelIndex& index, QString* text = nullptr) const;
    THint ShownHint() const { return m_shown; }

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    TAuftragStatistikModel* m_model = nullptr;
    QImage m_symbol;
    QString m_aktionText;
    QStringList m_gutscheinMessages;
    THint m_shown = hNone;
};

} // namespace kvr
