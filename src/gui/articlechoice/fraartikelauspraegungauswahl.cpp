/*
 * Shows one grid row per option of an article, with the title on the left and a combo box of its
 * values on the right. SetArtikel turns the given codes, or the options' defaults, into
 * preselected rows; from then on the user's choice lives in the combo boxes and m_codes is not
 * updated. GetOptionText validates first, then reads each row back through the option type kept on
 * its title cell. The rows outlive ClearArtikel, so grid and m_artikel may disagree until the next
 * SetArtikel.
 */
#include "gui/articlechoice/fraartikelauspraegungauswahl.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>

#include "business/catalogue/artikel.h"
#include "system/guivalidator.h"

namespace kvr {

namespace {

constexpr int ColTitle = 0;
constexpr int ColValue = 1;
// Lies past Qt::UserRole, so it cannot collide with the roles Qt itself uses for an item.
constexpr int TypeRole = Qt::UserRole + 1;

} // namespace

TFraArtikelAuspraegungAuswahl::TFraArtikelAuspraegungAuswahl(QWidget* parent)
    : QWidget(parent), m_grid(new QTableWidget(0, 2, this))
{
    resize(320, 107);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(13);
    setFont(font);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setColumnWidth(ColTitle, 112);
    m_grid->horizontalHeader()->setSectionResizeMode(ColTitle, QHeaderView::Interactive);
    m_grid->horizontalHeader()->setSectionResizeMode(ColValue, QHeaderView::Stretch);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setFocusPolicy(Qt::NoFocus);
}

TFraArtikelAuspraegungAuswahl::~TFraArtikelAuspraegungAuswahl() = default;

void TFraArtikelAuspraegungAuswahl::SetArtikel(std::shared_ptr<const TArtikel> artikel, const QString& codes)
{
    m_artikel = std::move(artikel);
    QString chosen = codes;
    // Defaults count only when no codes came in at all: one given code switches them off for every
    // option.
    if (chosen.isEmpty() && m_artikel && !m_artikel->Options().empty()) {
        QStringList defaults;
        for (const TArtikelAuspraegung& option : m_artikel->Options())
            if (!option.Default().isEmpty())
                defaults << option.Default();
        chosen = defaults.join(' ');
    }
    m_codes = chosen.split(' ', Qt::SkipEmptyParts);
    // Dropping the rows also discards their combo boxes, so a reference taken from ValueBox does
    // not survive this call.
    m_grid->setRowCount(0);
    if (!m_artikel)
        return;
    for (const TArtikelAuspraegung& option : m_artikel->Options()) {
        const int row = m_grid->rowCount();
        m_grid->insertRow(row);
        auto* title = new QTableWidgetItem(option.Title());
        title->setData(TypeRole, option.Type());
        title->setFlags(Qt::ItemIsEnabled);
        m_grid->setItem(row, ColTitle, title);
        auto* box = new QComboBox();
        for (const TArtikelAuspraegungValue& value : option.Values())
            box->addItem(value.Text(), value.Code());
        const TArtikelAuspraegungValue* preselected = nullptr;
        // There is no break, so when two codes belong to the same option the later one wins.
        for (const QString& code : m_codes)
            if (const TArtikelAuspraegungValue* value = option.FindValue(code))
                preselected = value;
        // A combo box selects its first entry by itself when it is filled; -1 undoes that, so an
        // option without a code reads as unanswered.
        box->setCurrentIndex(preselected != nullptr ? box->findText(preselected->Text(), Qt::MatchFixedString)
                                                    : -1);
        m_grid->setCellWidget(row, ColValue, box);
    }
}

void TFraArtikelAuspraegungAuswahl::ClearArtikel()
{
    m_artikel.reset();
    m_codes.clear();
}

bool TFraArtikelAuspraegungAuswahl::HasArtikel() const
{
    return m_artikel && !m_artikel->IsEmpty();
}

int TFraArtikelAuspraegungAuswahl::RowCount() const
{
    return m_grid->rowCount();
}

// `row` must lie in 0 to RowCount() - 1, because the cell's widget is dereferenced unchecked.
QComboBox& TFraArtikelAuspraegungAuswahl::ValueBox(int row) const
{
    return *qobject_cast<QComboBox*>(m_grid->cellWidget(row, ColValue));
}

QString TFraArtikelAuspraegungAuswahl::ValueText(int row) const
{
    const QComboBox& box = ValueBox(row);
    return box.currentIndex() < 0 ? QString() : box.currentText();
}

QString TFraArtikelAuspraegungAuswahl::RowType(int row) const
{
    return m_grid->item(row, ColTitle)->data(TypeRole).toString();
}

// For type "X" the line "AlertX = Text" matches: the name is cut at the first '=', trimmed and
// compared without regard to case. A line with an empty text is passed over and the search goes
// on.
QString TFraArtikelAuspraegungAuswahl::AlertText(const QString& type) const
{
    const QString key = QStringLiteral("alert") + type;
    for (const QString& line : m_properties) {
        const int equals = line.indexOf('=');
        if (equals > 0 && line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
            if (const QString text = line.mid(equals + 1).trimmed(); !text.isEmpty())
                return text;
        }
    }
    return QStringLiteral("Bitte wählen Sie eine Option.");
}

void TFraArtikelAuspraegungAuswahl::ValidateOptions()
{
    for (int row = 0; row < RowCount(); ++row)
        if (ValueText(row).isEmpty())
            TGuiValidator::Check(false, &ValueBox(row), IPrompter::Kind::Warning, AlertText(RowType(row)));
}

QString TFraArtikelAuspraegungAuswahl::GetOptionText()
{
    ValidateOptions();
    // Stands in when rows are left over after ClearArtikel, so the lookup below has an article to
    // ask. Without rows the result is an empty string.
    static const TArtikel none;
    const TArtikel& artikel = m_artikel ? *m_artikel : none;
    QStringList codes;
    for (int row = 0; row < RowCount(); ++row) {
        const TArtikelAuspraegung* option = artikel.FindAuspraegung(RowType(row), true);
        codes << option->FindValueByText(ValueText(row), true)->Code();
    }
    return codes.join(' ');
}

} // namespace kvr
