/*
 * Shows the price summary as a passive table and explains some of its cells by tool tips. The
 * model supplies each row's category and promotion flag through its own roles: the delegate reads
 * the flag to paint the info symbol, and HintAt reads both to choose a text. Each mouse move asks
 * HintAt about the cell under the pointer, and m_shown remembers which kind of tip is up so that
 * it is not opened again and again. SetStatistikModel comes first; until then there are no hints.
 */
#include "gui/overview/auftragstatistikview.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

#include "gui/overview/auftragstatistikmodel.h"
#include "system/exception.h"

namespace kvr {

namespace {

/// Paints a promotion price with the info symbol 5 pixels from the left before its text.
class StatistikDelegate : public QStyledItemDelegate
{
public:
    StatistikDelegate(const TAuftragStatistikView& view, QObject* parent)
        : QStyledItemDelegate(parent), m_view(view)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QImage& symbol = m_view.InfoSymbol();
        // The symbol is asked for on each paint, so a later SetInfoSymbol takes effect with the
        // next repaint; without one, promotion prices look like any others.
        if (index.column() != TAuftragStatistikModel::colPreis || symbol.isNull() ||
            !index.data(TAuftragStatistikModel::PreisAktionRole).toBool()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        // With the text removed the style draws only the cell's background and state; the text
        // follows by hand, clear of the symbol.
        opt.text.clear();
        opt.widget->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        const QRect cell = option.rect;
        // Centred vertically: in a cell at left 100, top 20 and 30 high, a 16 pixel symbol lands
        // at 105, 27.
        const QPoint at(cell.left() + 5, cell.top() + (cell.height() - symbol.height()) / 2);
        painter->drawImage(at, symbol);
        // For that cell and a symbol 16 wide, the text area starts at 125 and ends 4 pixels before
        // the right edge.
        const QRect textRect = cell.adjusted(5 + symbol.width() + 4, 0, -4, 0);
        // initStyleOption has put the model's font and foreground colour into the option, so a
        // bold or coloured cell stays so here.
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(QPalette::Text));
        painter->drawText(textRect, int(Qt::AlignRight | Qt::AlignVCenter), text);
    }

private:
    const TAuftragStatistikView& m_view;
};

} // namespace

TAuftragStatistikView::TAuftragStatistikView(QWidget* parent) : QTableView(parent)
{
    setObjectName(QStringLiteral("grdUebersicht"));
    setItemDelegate(new StatistikDelegate(*this, this));
    // Without tracking, move events arrive only while a button is held, and the tips would not
    // appear on hovering.
    setMouseTracking(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    verticalHeader()->hide();
    setShowGrid(false);
    setAlternatingRowColors(true);
}

void TAuftragStatistikView::SetStatistikModel(TAuftragStatistikModel* model)
{
    m_model = model;
    // The header has sections only once the model is set, and the resize modes below address them
    // by column.
    setModel(model);
    QHeaderView* header = horizontalHeader();
    header->setSectionResizeMode(TAuftragStatistikModel::colArtikel, QHeaderView::Stretch);
    for (int column : {TAuftragStatistikModel::colPreis, TAuftragStatistikModel::colAnzahl,
                       TAuftragStatistikModel::colPreisGesamt})
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    header->setMinimumSectionSize(80);
}

void TAuftragStatistikView::SetInfoSymbol(const QImage& symbol)
{
    m_symbol = symbol;
    viewport()->update();
}

TAuftragStatistikView::THint TAuftragStatistikView::HintAt(const QModelIndex& index, QString* text) const
{
    if (!index.isValid() || m_model == nullptr)
        return hNone;
    const QString kategorie = index.data(TAuftragStatistikModel::KategorieRole).toString();
    // The promotion hint comes first and is the only one in the price column; the other two belong
    // to the article column. `text` may be null when only the kind of hint is wanted.
    if (index.column() == TAuftragStatistikModel::colPreis &&
        index.data(TAuftragStatistikModel::PreisAktionRole).toBool()) {
        if (text)
            *text =
                QStringLiteral("Für diesen Artikel gilt ein Aktionspreis. Dieser wird in der Position \"Sie "
                               "haben gespart\" berücksichtigt.");
        return hAktionsPreis;
    }
    if (index.column() != TAuftragStatistikModel::colArtikel)
        return hNone;
    if (kategorie == QLatin1String("4") && !m_aktionText.isEmpty()) {
        if (text)
            *text = QStringLiteral("Für Ihre Bestellung wurden Ihnen folgende Aktionen angerechnet\n\n") +
                    m_aktionText;
        return hAktionen;
    }
    // The category alone is not enough: the cell must also begin with "Gutschein", so other rows
    // of this category get no hint.
    if (kategorie == QLatin1String("3") && !m_gutscheinMessages.isEmpty() &&
        TAuftragStatistikModel::IsGutscheinText(index.data().toString())) {
        if (text)
            *text = m_gutscheinMessages.join(QLatin1Char('\n'));
        return hGutschein;
    }
    return hNone;
}

void TAuftragStatistikView::mouseMoveEvent(QMouseEvent* event)
{
    GuardEntry([this, event] {
        QString text;
        const THint hint = HintAt(indexAt(event->position().toPoint()), &text);
        if (hint == hNone) {
            QToolTip::hideText();
            m_shown = hNone;
        } else if (hint != m_shown) {
            // Opened only when the kind changes, so moving on within one kind leaves the tip where
            // it first appeared. The offset of 10 pixels keeps it from under the pointer.
            QToolTip::showText(event->globalPosition().toPoint() + QPoint(10, 10), text, viewport());
            m_shown = hint;
        }
    });
    QTableView::mouseMoveEvent(event);
}

void TAuftragStatistikView::leaveEvent(QEvent* event)
{
    QToolTip::hideText();
    // Forgetting the kind lets the same tip open again when the pointer returns.
    m_shown = hNone;
    QTableView::leaveEvent(event);
}

} // namespace kvr
