/*
 * Lets the user pick a dealer from a list and choose between shop pickup and postal delivery. The
 * list reaches the grid through an adapter and a filter; Search sets the filter's criteria or, for
 * a place starting with two asterisks, picks a dealer by number. A pick goes through TakeDealer,
 * which updates m_dealer and the read-only fields together. LoadDealers brings in the stored
 * choice, and the settings change only in SaveDealer. Picks and delivery clicks by the user are
 * reported through OnDealerChanged, while loading is not.
 */
#include "gui/settingsdialog/frahaendlerauswahl.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "gui/settingsdialog/haendlergridadapter.h"
#include "gui/settingsdialog/haendlergridfilter.h"
#include "settings/user/usersettings.h"
#include "system/exception.h"
#include "system/logfile.h"

namespace kvr {

namespace {

QLineEdit* ReadOnlyField(const QString& name, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setReadOnly(true);
    // Without focus the field is skipped by the tab key, and the window colour below makes it look
    // like part of the page, not like an input.
    field->setFocusPolicy(Qt::NoFocus);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    field->setPalette(palette);
    return field;
}

} // namespace

TFraHaendlerAuswahl::TFraHaendlerAuswahl(TUserSettings& settings,
                                         std::shared_ptr<const THaendlerList> dealers,
                                         THaendlerPostalOffer postal, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_postalOffer(postal)
{
    setObjectName(QStringLiteral("FraHaendler"));
    // Both models are children of this widget and must exist before BuildControls, which hands the
    // filter to the grid. Lookups by number go to the adapter's full list, so they also find
    // dealers that the filter hides.
    m_adapter = new THaendlerGridAdapter(std::move(dealers), this);
    m_filter = new THaendlerGridFilter(this);
    m_filter->setSourceModel(m_adapter);
    BuildControls();
}

TFraHaendlerAuswahl::~TFraHaendlerAuswahl() = default;

void TFraHaendlerAuswahl::BuildControls()
{
    auto* layout = new QVBoxLayout(this);

    auto* chosen = new QGroupBox(QStringLiteral("Ausgewählter Händler"), this);
    auto* chosenLayout = new QGridLayout(chosen);
    m_name = ReadOnlyField(QStringLiteral("edtHaendlerName"), chosen);
    m_name2 = ReadOnlyField(QStringLiteral("edtHaendlerZusatz"), chosen);
    m_street = ReadOnlyField(QStringLiteral("edtHaendlerStrasse"), chosen);
    m_dealerZip = ReadOnlyField(QStringLiteral("edtHaendlerPlz"), chosen);
    m_city = ReadOnlyField(QStringLiteral("edtHaendlerOrt"), chosen);
    m_dealerZip->setMaximumWidth(90);
    chosenLayout->addWidget(m_name, 0, 0, 1, 2);
    chosenLayout->addWidget(m_name2, 0, 2);
    chosenLayout->addWidget(m_street, 1, 0);
    chosenLayout->addWidget(m_dealerZip, 1, 1);
    chosenLayout->addWidget(m_city, 1, 2);
    chosenLayout->setColumnStretch(0, 3);
    chosenLayout->setColumnStretch(2, 2);
    auto* delivery = new QWidget(chosen);
    auto* deliveryLayout = new QHBoxLayout(delivery);
    deliveryLayout->setContentsMargins(0, 0, 0, 0);
    m_shop = new QRadioButton(QStringLiteral("Shopabholung"), delivery);
    m_shop->setObjectName(QStringLiteral("rbShopMitShopabholung"));
    m_postal = new QRadioButton(QStringLiteral("Postzustellung"), delivery);
    m_postal->setObjectName(QStringLiteral("rbShopMitPostzustellung"));
    // A button group is exclusive by default, so checking one delivery type clears the other.
    // Neither is checked until LoadDealers runs.
    auto* group = new QButtonGroup(delivery);
    group->addButton(m_shop);
    group->addButton(m_postal);
    deliveryLayout->addWidget(m_shop);
    deliveryLayout->addWidget(m_postal);
    deliveryLayout->addStretch();
    chosenLayout->addWidget(delivery, 2, 0, 1, 3);
    layout->addWidget(chosen);

    m_searchArea = new QWidget(this);
    auto* search = new QGridLayout(m_searchArea);
    search->setContentsMargins(0, 0, 0, 0);
    m_zip = new QLineEdit(m_searchArea);
    m_zip->setObjectName(QStringLiteral("edtHaendlerCriteriaZip"));
    // The pattern also accepts an empty text. This matters because returnPressed is emitted only
    // for acceptable input, so Enter starts a search from an empty field too.
    m_zip->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_zip));
    m_zip->setMaximumWidth(90);
    m_place = new QLineEdit(m_searchArea);
    m_place->setObjectName(QStringLiteral("edtHaendlerCriteriaOrt"));
    m_typLabel = new QLabel(QStringLiteral("Zustellung:"), m_searchArea);
    m_typ = new QComboBox(m_searchArea);
    m_typ->setObjectName(QStringLiteral("cbxTyp"));
    // Search passes on the item data, not the index. LoadDealers selects by index 0 or 1, so the
    // first two entries must keep their places.
    m_typ->addItem(QStringLiteral("Alle Händler"), 0);
    m_typ->addItem(QStringLiteral("Shopabholung"), 1);
    m_typ->addItem(QStringLiteral("Postversand"), 2);
    m_search = new QPushButton(QStringLiteral("Suchen"), m_searchArea);
    m_search->setObjectName(QStringLiteral("btnHaendlerSearch"));
    m_postalButton = new QPushButton(QStringLiteral("Postversand nach Hause"), m_searchArea);
    m_postalButton->setObjectName(QStringLiteral("btnPostversand"));
    // Keeps Enter in a dialog from pressing this button, which would replace the chosen dealer.
    m_postalButton->setAutoDefault(false);
    search->addWidget(new QLabel(QStringLiteral("PLZ:"), m_searchArea), 0, 0);
    search->addWidget(m_zip, 0, 1);
    search->addWidget(new QLabel(QStringLiteral("Ort:"), m_searchArea), 0, 2);
    search->addWidget(m_place, 0, 3);
    search->addWidget(m_typLabel, 0, 4);
    search->addWidget(m_typ, 0, 5);
    search->addWidget(m_search, 0, 6);
    search->addWidget(m_postalButton, 1, 5, 1, 2);
    search->setColumnStretch(3, 1);
    layout->addWidget(m_searchArea);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grdHaendler"));
    // The model comes before sorting, hiding and column widths, since these act on the columns it
    // supplies.
    m_grid->setModel(m_filter);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSortingEnabled(true);
    m_grid->sortByColumn(THaendlerGridAdapter::ColName, Qt::AscendingOrder);
    m_grid->setColumnHidden(THaendlerGridAdapter::ColTyp, true);
    m_grid->setColumnHidden(THaendlerGridAdapter::ColIntern, true);
    m_grid->verticalHeader()->hide();
    // Rows follow the font: a text height of 16 pixels gives rows of 24.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setColumnWidth(THaendlerGridAdapter::ColName, 170);
    m_grid->setColumnWidth(THaendlerGridAdapter::ColZusatz, 110);
    m_grid->setColumnWidth(THaendlerGridAdapter::ColStrasse, 150);
    m_grid->setColumnWidth(THaendlerGridAdapter::ColPlz, 60);
    layout->addWidget(m_grid, 1);

    m_hints = new QWidget(this);
    auto* hints = new QHBoxLayout(m_hints);
    hints->setContentsMargins(0, 0, 0, 0);
    auto* picture = new QLabel(m_hints);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(24, 24));
    picture->setAlignment(Qt::AlignTop);
    auto* texts = new QLabel(
        QStringLiteral("Mit einem Doppelklick können Sie einen Händler auswählen.\nWenn Sie nur die ersten "
                       "beiden Stellen Ihrer Postleitzahl angeben finden Sie auch Händler in den "
                       "Nachbarorten."),
        m_hints);
    texts->setWordWrap(true);
    hints->addWidget(picture);
    hints->addWidget(texts, 1);
    layout->addWidget(m_hints);

    // Search can throw on a bad dealer number and an exception must not escape into Qt's event
    // loop, so the handlers do their work inside GuardEntry.
    connect(m_search, &QPushButton::clicked, this, [this] { GuardEntry([this] { Search(); }); });
    connect(m_zip, &QLineEdit::returnPressed, this, [this] { GuardEntry([this] { Search(); }); });
    connect(m_place, &QLineEdit::returnPressed, this, [this] { GuardEntry([this] { Search(); }); });
    connect(m_postalButton, &QPushButton::clicked, this,
            [this] { GuardEntry([this] { SelectPostalDealer(); }); });
    connect(m_grid, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { GuardEntry([this, index] { GridDoubleClicked(index); }); });
    // buttonClicked is emitted for clicks but not for setChecked, so LoadDealers can set the
    // delivery type without reporting a change.
    connect(group, &QButtonGroup::buttonClicked, this, [this] { GuardEntry([this] { DealerChanged(); }); });
}

void TFraHaendlerAuswahl::LoadDealers(bool shopWithPostal)
{
    const std::optional<int> stored = m_settings.HaendlerId();
    // A stored number that is not in the list ends like no stored number: the dealer is cleared
    // and the fields are emptied.
    TakeDealer(stored ? m_adapter->List().Find(*stored) : nullptr);
    // Without a postal offer UpdateLayout hides the type box, so it is set to pickup here and the
    // search stays limited to that type.
    m_typ->setCurrentIndex(m_postalOffer.active ? 0 : 1);
    (shopWithPostal ? m_postal : m_shop)->setChecked(true);
    // Search reads the type set above, and UpdateLayout needs the dealer taken above to decide
    // whether the delivery buttons show.
    Search();
    UpdateLayout();
}

void TFraHaendlerAuswahl::TakeDealer(const THaendler* haendler)
{
    // Null means no dealer. The layout, the settings and the change report are left to the caller.
    if (haendler)
        m_dealer.Assign(haendler);
    else
        m_dealer.Clear();
    ShowDealer();
}

void TFraHaendlerAuswahl::ShowDealer()
{
    m_name->setText(m_dealer.Name());
    m_name2->setText(m_dealer.Name2());
    m_street->setText(m_dealer.Street());
    m_dealerZip->setText(m_dealer.Zip());
    m_city->setText(m_dealer.City());
}

void TFraHaendlerAuswahl::Search()
{
    const QString place = m_place->text();
    // Two asterisks at the start mark a dealer number: "**123" picks dealer 123. Further back, as
    // in "ab**", they end the search and the grid keeps its previous filter.
    if (place.contains(QStringLiteral("**"))) {
        if (place.startsWith(QStringLiteral("**"))) {
            SelectDealerByNumber(place.mid(2));
            // Reached only when the number was found, because SelectDealerByNumber throws
            // otherwise.
            DealerChanged();
        }
        return;
    }
    m_filter->SetCriteria(
        THaendlerSearchCriteria::FromSearch(place, m_zip->text(), m_typ->currentData().toInt()));
}

void TFraHaendlerAuswahl::SelectDealerByNumber(const QString& text)
{
    bool ok = false;
    // Spaces around the number are accepted, so "** 123" works. An empty text, letters or a number
    // too large for int leave ok false.
    const int id = text.trimmed().toInt(&ok);
    if (!ok)
        throw Exception(QStringLiteral("%1 ist keine gültige Händlernummer").arg(text));
    const THaendler* haendler = m_adapter->List().Find(id);
    if (!haendler)
        throw Exception(QStringLiteral("Es wurde kein Händler mit der Nr. %1 gefunden").arg(text));
    // Both checks come first, so a failed lookup leaves the previous dealer in place.
    TakeDealer(haendler);
    UpdateLayout();
}

void TFraHaendlerAuswahl::SelectPostalDealer()
{
    // Takes the same path as a typed number, so an offered dealer that is not in the list raises
    // the same message.
    SelectDealerByNumber(QString::number(m_postalOffer.dealerId));
    DealerChanged();
}

void TFraHaendlerAuswahl::GridDoubleClicked(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // Sorting and filtering give the grid its own row numbers: its row 0 may be row 5 of the
    // adapter. The index has to be mapped back, or another dealer would be taken.
    TakeDealer(m_adapter->HaendlerAt(m_filter->mapToSource(index).row()));
    UpdateLayout();
    DealerChanged();
}

void TFraHaendlerAuswahl::DealerChanged()
{
    if (OnDealerChanged)
        OnDealerChanged();
}

void TFraHaendlerAuswahl::UpdateLayout()
{
    // A single dealer leaves nothing to search for. An empty list counts as several here, so the
    // search controls stay visible.
    const bool several = m_adapter->List().Count() != 1;
    m_searchArea->setVisible(several);
    m_grid->setVisible(several);
    m_hints->setVisible(several);
    m_typLabel->setVisible(several && m_postalOffer.active);
    m_typ->setVisible(several && m_postalOffer.active);
    m_postalButton->setVisible(m_postalOffer.active && m_postalOffer.dealerId > 0 && several);
    // Hiding the buttons does not uncheck them, so ValidateDealer and SaveDealer still read the
    // last delivery type for a dealer without a choice.
    const bool choice = m_dealer.DeliveryChoice();
    m_shop->setVisible(choice);
    m_postal->setVisible(choice);
}

bool TFraHaendlerAuswahl::ValidateDealer(QString& message) const
{
    // A missing dealer is reported before a missing delivery type, and message is written only
    // when the answer is false.
    if (m_dealer.IsEmpty()) {
        message = QStringLiteral("Bitte wählen Sie einen Händler in Ihrer Nähe.");
        return false;
    }
    if (!m_shop->isChecked() && !m_postal->isChecked()) {
        message = QStringLiteral("Bitte wählen Sie eine Zustellungsart.");
        return false;
    }
    return true;
}

const THaendler* TFraHaendlerAuswahl::SelectedRowDealer() const
{
    const QModelIndexList rows = m_grid->selectionModel()->selectedRows();
    // The grid allows one selected row, so the first entry is the whole selection; without one the
    // answer is null.
    if (rows.isEmpty())
        return nullptr;
    return m_adapter->HaendlerAt(m_filter->mapToSource(rows.first()).row());
}

void TFraHaendlerAuswahl::SaveDealer(bool& shopWithPostal)
{
    const THaendler* selected = SelectedRowDealer();
    const int stored = m_settings.HaendlerId().value_or(0);
    // Covers a row that was highlighted but not double-clicked. With dealer 7 stored and still
    // shown, a highlighted dealer 12 is taken. If the user has already picked dealer 9, that pick
    // differs from the stored one and wins over the highlight.
    if (selected && m_dealer.Id() == stored && selected->Id() != stored)
        TakeDealer(selected);
    // The page is brought up before the throw, which ends the save with shopWithPostal and the
    // settings still untouched.
    if (m_dealer.IsEmpty()) {
        if (OnShowPage)
            OnShowPage();
        throw SilentAbort(QStringLiteral("No dealer selected"));
    }
    shopWithPostal = m_postal->isChecked();
    m_settings.SetHaendler(m_dealer.Id());
}

} // namespace kvr
