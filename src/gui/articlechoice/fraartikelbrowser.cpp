/*
 * Offers the catalogue's articles in a combo box with a table as its popup, and keeps the chosen
 * name in a line edit for read-only display. SetKatalog must come before SetAuftrag, which builds
 * the rows and drops the choice. User picks and Choose both reach CurrentChanged through the
 * combo's signal; it turns headers away, updates the name and calls the handler. m_clearing mutes
 * that slot while the code resets the index itself, and m_lastRow holds the row last reported.
 */
#include "gui/articlechoice/fraartikelbrowser.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

#include "business/catalogue/artikelkatalog.h"
#include "business/order/auftrag.h"
#include "gui/articlechoice/artikelbrowsermodel.h"
#include "system/guivalidator.h"

namespace kvr {

namespace {

// Static, so the non-owning pointers that FindArtikel hands out stay valid.
const TArtikel& EmptyArtikel()
{
    static const TArtikel empty;
    return empty;
}

} // namespace

TFraArtikelBrowser::TFraArtikelBrowser(QWidget* parent)
    : QWidget(parent), m_model(new TArtikelBrowserModel(this)), m_combo(new QComboBox(this)),
      m_edit(new QLineEdit(this))
{
    resize(179, 27);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_combo);
    layout->addWidget(m_edit);
    m_edit->setReadOnly(true);
    m_edit->setBackgroundRole(QPalette::Button);
    m_edit->hide();

    auto* view = new QTableView(m_combo);
    m_combo->setModel(m_model);
    // The view takes over the combo's model here. Column hiding and widths must follow, since the
    // header has no sections before that.
    m_combo->setView(view);
    m_combo->setModelColumn(TArtikelBrowserModel::ColBezeichnung);
    m_combo->setEditable(false);
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setShowGrid(false);
    view->setSortingEnabled(false);
    view->setColumnHidden(TArtikelBrowserModel::ColIndex, true);
    view->setColumnWidth(TArtikelBrowserModel::ColBezeichnung, 200);
    view->setColumnWidth(TArtikelBrowserModel::ColPreis, 70);
    view->setMinimumWidth(200 + 70 + 20);
    // Connected last, so that the setup above does not reach CurrentChanged.
    connect(m_combo, &QComboBox::currentIndexChanged, this, &TFraArtikelBrowser::CurrentChanged);
}

TFraArtikelBrowser::~TFraArtikelBrowser() = default;

// Lookups use the new catalogue at once, while the rows remain those of the old one until
// SetAuftrag.
void TFraArtikelBrowser::SetKatalog(std::shared_ptr<const TArtikelKatalog> katalog)
{
    m_katalog = std::move(katalog);
}

void TFraArtikelBrowser::SetAuftrag(const TAuftrag* auftrag, const QStringList& groupFilter)
{
    m_auftrag = auftrag;
    m_groupFilter = groupFilter;
    const TProduktLinie& linie = auftrag != nullptr ? auftrag->ProduktLinie() : TProduktLinie::GetEmpty();
    // Replacing the rows can move the combo's index by itself. The slot is muted meanwhile, and
    // the loss of the choice is reported once below.
    m_clearing = true;
    m_model->SetRows(m_katalog ? TArtikelBrowserRowBuilder::Build(m_katalog->Artikel(), linie, m_groupFilter)
                               : std::vector<TArtikelBrowserRow>());
    m_combo->setCurrentIndex(-1);
    m_clearing = false;
    // Refilling a box in which nothing was chosen stays silent. m_lastRow is reset before the
    // call, so a handler that calls SetAuftrag again is not notified a second time.
    if (m_lastRow != -1) {
        m_lastRow = -1;
        if (m_onArtikelChanged)
            m_onArtikelChanged();
    }
    // The drop-down shows the whole name and price, however narrow the box is.
    if (auto* view = qobject_cast<QTableView*>(m_combo->view())) {
        view->setColumnHidden(TArtikelBrowserModel::ColIndex, true);
        view->resizeColumnToContents(TArtikelBrowserModel::ColBezeichnung);
        // The name column never gets narrower than 200: contents of 150 give 200, contents of 260
        // give 260.
        view->setColumnWidth(TArtikelBrowserModel::ColBezeichnung,
                             std::max(200, view->columnWidth(TArtikelBrowserModel::ColBezeichnung)));
        view->setMinimumWidth(view->columnWidth(TArtikelBrowserModel::ColBezeichnung) +
                              view->columnWidth(TArtikelBrowserModel::ColPreis) + 20);
    }
}

QString TFraArtikelBrowser::ArtikelNr() const
{
    const int row = m_combo->currentIndex();
    if (row < 0 || row >= static_cast<int>(m_model->Rows().size()))
        return {};
    return m_model->Rows()[static_cast<std::size_t>(row)].artikelNr;
}

std::shared_ptr<const TArtikel> TFraArtikelBrowser::GetArtikel() const
{
    return FindArtikel(ArtikelNr());
}

std::shared_ptr<const TArtikel> TFraArtikelBrowser::FindArtikel(const QString& nr) const
{
    const TArtikel* artikel = m_katalog && !nr.isEmpty() ? m_katalog->FindArtikel(nr) : nullptr;
    // Shares ownership of nothing but points at the empty article, so callers can dereference the
    // result without a null check.
    if (artikel == nullptr)
        return std::shared_ptr<const TArtikel>(std::shared_ptr<const TArtikel>(), &EmptyArtikel());
    // Points at the article but shares ownership of the catalogue, so the article stays alive with
    // the result even after SetKatalog replaces the catalogue.
    return std::shared_ptr<const TArtikel>(m_katalog, artikel);
}

void TFraArtikelBrowser::Choose(int row)
{
    m_combo->setCurrentIndex(row);
    // A change to the same row emits nothing, so the name is shown here as well.
    ShowName(ArtikelNr());
}

bool TFraArtikelBrowser::SelectArtikel(const QString& artikelNr)
{
    const int row = m_model->FindRow(artikelNr);
    Choose(row >= 0 && !m_model->Rows()[static_cast<std::size_t>(row)].IsHeader() ? row : -1);
    // Runs after Choose, which blanks the name for row -1: an article that is in the catalogue but
    // not listed still shows its name, though the result is false.
    ShowName(artikelNr);
    return m_combo->currentIndex() >= 0;
}

void TFraArtikelBrowser::SelectDefaultArtikel()
{
    QString nr;
    if (m_auftrag != nullptr)
        nr = m_auftrag->ProduktLinie().DefaultArtikel();
    if (nr.isEmpty() && m_katalog)
        if (const TArtikel* fallback = m_katalog->GetDefaultArtikel())
            nr = fallback->Number();
    const TArtikel* artikel = m_katalog && !nr.isEmpty() ? m_katalog->FindArtikel(nr) : nullptr;
    const QString gruppe = artikel != nullptr ? artikel->Group().Id() : QString();
    // Also reached without any default article: the group is then empty, which passes an empty
    // filter but normally fails a set one, so the first article of an allowed group is taken.
    if (!IsGroupAllowed(gruppe) && m_katalog) {
        for (const auto& candidate : m_katalog->Artikel()) {
            if (IsGroupAllowed(candidate->Group().Id())) {
                artikel = candidate.get();
                break;
            }
        }
    }
    const QString number = artikel != nullptr ? artikel->Number() : QString();
    const int row = number.isEmpty() ? -1 : m_model->FindRow(number, Qt::CaseInsensitive);
    Choose(row >= 0 && !m_model->Rows()[static_cast<std::size_t>(row)].IsHeader() ? row : -1);
    // Shows the name even when the article has no row and the combo therefore stays empty.
    m_edit->setText(artikel != nullptr ? artikel->Name() : QString());
}

bool TFraArtikelBrowser::IsGroupAllowed(const QString& gruppe) const
{
    return TArtikelBrowserRowBuilder::IsGroupAllowed(m_groupFilter, gruppe);
}

void TFraArtikelBrowser::ValidateArtikel(const QString& message)
{
    // The second test catches a number that is still in the rows but no longer found in the
    // catalogue.
    TGuiValidator::Check(!ArtikelNr().isEmpty() && !GetArtikel()->IsEmpty(), m_combo,
                         IPrompter::Kind::Warning, message);
}

// Swaps only which widget is visible; the choice in the combo stays and ArtikelNr still returns
// it.
void TFraArtikelBrowser::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    m_combo->setVisible(!readOnly);
    m_edit->setVisible(readOnly);
}

void TFraArtikelBrowser::ShowName(const QString& artikelNr)
{
    const TArtikel* artikel = m_katalog && !artikelNr.isEmpty() ? m_katalog->FindArtikel(artikelNr) : nullptr;
    m_edit->setText(artikel != nullptr ? artikel->Name() : QString());
}

void TFraArtikelBrowser::CurrentChanged(int row)
{
    if (m_clearing)
        return;
    // Picking a header at row 0 sets the index to -1, which would enter this slot again;
    // m_clearing makes that inner call return. The outer call goes on with row -1, so the handler
    // runs once.
    if (row >= 0 && m_model->Rows()[static_cast<std::size_t>(row)].IsHeader()) {
        m_clearing = true;
        m_combo->setCurrentIndex(-1);
        m_clearing = false;
        row = -1;
    }
    m_lastRow = row;
    ShowName(ArtikelNr());
    if (m_onArtikelChanged)
        m_onArtikelChanged();
}

} // namespace kvr
