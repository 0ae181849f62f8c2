/*
 * Builds the price list dialog from a TPreislisteQuelle, has TPreisliste turn the catalogue into
 * lines and passes these to TPreislisteModel, which the tree view shows. The two static entry
 * points gather the source from the running application, fill the list and then run the dialog
 * modally. A double-click and the info button meet in ShowDetails, which goes from the row to its
 * line and from the article number to a details file.
 */
#include "gui/pricelist/frmpreisliste.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "business/catalogue/artikelrepository.h"
#include "business/catalogue/haendlerrepository.h"
#include "gui/dialogs/frmhelp.h"
#include "gui/dialogs/helppages.h"
#include "gui/pricelist/preislistemodel.h"
#include "gui/skin/urlopener.h"
#include "settings/application/applicationsettings.h"
#include "settings/lab/versionsettings.h"
#include "settings/user/usersettings.h"

namespace kvr {

TPreislisteQuelle TPreislisteQuelle::FromApplication()
{
    TPreislisteQuelle quelle;
    quelle.katalog = TArtikelRepository::Instance().CurrentKatalog();
    quelle.programFolder = TApplicationSettings::GetAppDir();
    quelle.styleFile = quelle.programFolder + QStringLiteral("/skin/layout_preisliste.xml");
    quelle.detailsFolder = quelle.programFolder + QStringLiteral("/artikel");
    // Without an application instance the currency stays empty and the dealer keeps its default
    // value. The dealer also stays at the default when the user has no dealer id or the repository
    // finds none for it.
    if (TApplicationSettings::HasInstance()) {
        const TApplicationSettings& app = TApplicationSettings::Instance();
        quelle.currency = app.VersionSettings().Currency();
        if (const auto id = app.UserSettings().HaendlerId()) {
            if (const auto haendler = THaendlerRepository::Instance().FindHaendler(*id))
                quelle.haendler = *haendler;
        }
    }
    return quelle;
}

// The initialisers read m_quelle because the parameter is already moved from, so m_quelle must
// stay declared before the members built from it. TPreisliste only stores the predicate here; Fill
// is the first to call it, after ScanDetailFiles has run.
TFrmPreisliste::TFrmPreisliste(TPreislisteQuelle quelle, QWidget* parent)
    : QDialog(parent), m_quelle(std::move(quelle)), m_details(m_quelle.detailsFolder),
      m_preisliste(m_quelle.currency, [this](const QString& number) { return m_details.HasDetails(number); }),
      m_model(std::make_unique<TPreislisteModel>())
{
    setWindowTitle(QStringLiteral("Preisliste"));
    m_model->SetStyle(TPreislisteStyle::Load(m_quelle.styleFile));
    m_details.ScanDetailFiles();

    auto* layout = new QVBoxLayout(this);
    auto* header = new QGridLayout;
    header->addWidget(new QLabel(QStringLiteral("Händler:"), this), 0, 0, Qt::AlignTop);
    const THaendler& haendler = m_quelle.haendler;
    const QString ort = haendler.Zip() + QLatin1Char(' ') + haendler.City();
    int row = 0;
    for (const QString& text : {haendler.Name(), haendler.Name2(), haendler.Street(), ort}) {
        auto* label = new QLabel(text, this);
        if (row == 0) {
            QFont bold = label->font();
            bold.setBold(true);
            label->setFont(bold);
        }
        header->addWidget(label, row++, 1);
    }
    header->setColumnStretch(1, 1);
    layout->addLayout(header);

    m_grid = new QTreeView(this);
    m_grid->setModel(m_model.get());
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setRootIsDecorated(true);
    m_grid->setItemsExpandable(true);
    m_grid->setUniformRowHeights(true);
    m_grid->header()->setStretchLastSection(false);
    // Sections are addressed by index here, so the model must already be set: a header without a
    // model has no sections.
    m_grid->header()->setSectionResizeMode(TPreislisteModel::colArtikelNr, QHeaderView::ResizeToContents);
    m_grid->header()->setSectionResizeMode(TPreislisteModel::colBezeichnung, QHeaderView::Stretch);
    m_grid->header()->setSectionResizeMode(TPreislisteModel::colPreis, QHeaderView::ResizeToContents);
    m_grid->header()->setSectionResizeMode(TPreislisteModel::colInfo, QHeaderView::Fixed);
    m_grid->header()->resizeSection(TPreislisteModel::colInfo, 28);
    connect(m_grid, &QTreeView::doubleClicked, this,
            [this](const QModelIndex& index) { ShowDetails(index); });
    layout->addWidget(m_grid, 1);

    auto* buttons = new QDialogButtonBox(this);
    m_btnDetails = buttons->addButton(QStringLiteral("Info"), QDialogButtonBox::ActionRole);
    QPushButton* close = buttons->addButton(QStringLiteral("Schließen"), QDialogButtonBox::RejectRole);
    close->setDefault(true);
    connect(m_btnDetails, &QPushButton::clicked, this, [this] { btnDetailsClick(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    resize(640, 560);
}

TFrmPreisliste::~TFrmPreisliste()
{
    // The view goes with the dialog's children; it must not outlive the model it shows.
    m_grid->setModel(nullptr);
}

void TFrmPreisliste::Fill(const std::optional<QStringList>& artikelNummern)
{
    // Without a catalogue the list keeps what it shows, which is nothing before a first filling.
    if (!m_quelle.katalog)
        return;
    m_preisliste.Fill(*m_quelle.katalog, artikelNummern);
    // The model copies the lines and uses the catalogue pointer only during this call, to name the
    // groups.
    m_model->SetZeilen(m_preisliste.Zeilen(), m_quelle.katalog.get());
    // Spanning and expansion are states of the view that a model reset discards, so both are set
    // again after each SetZeilen.
    for (int group = 0; group < m_model->GroupCount(); ++group)
        m_grid->setFirstColumnSpanned(group, QModelIndex(), true);
    m_grid->expandAll();
    // The first line below the first group becomes current, not the group row. A group is created
    // only together with a line, so this child index exists.
    if (m_model->GroupCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0, m_model->index(0, 0)));
}

void TFrmPreisliste::btnDetailsClick()
{
    ShowDetails(m_grid->currentIndex());
}

void TFrmPreisliste::ShowDetails(const QModelIndex& index)
{
    const TPreislisteZeile* zeile = m_model->Zeile(index);
    // Group rows have no line, and promotion and quantity step lines have no article number, so
    // none of them opens anything.
    if (!zeile || zeile->artikelNr.isEmpty())
        return;
    const QString file = m_details.GetDetailsFileName(zeile->artikelNr);
    if (m_detailsOpener)
        m_detailsOpener(file);
    else
        OpenHelp(file);
}

void TFrmPreisliste::OpenHelp(const QString& detailsFile)
{
    // Declared before the help window so that it is destroyed after the window that uses it.
    TDesktopUrlOpener opener;
    TFrmHelp help(m_quelle.programFolder, opener, this);
    help.ShowHelp(THelpContext::hcArtikelnummer, detailsFile);
}

void TFrmPreisliste::Execute(QWidget* parent)
{
    TFrmPreisliste dialog(TPreislisteQuelle::FromApplication(), parent);
    dialog.Fill();
    dialog.exec();
}

void TFrmPreisliste::ExecuteForArtikel(QWidget* parent, const QString& artikelNummern)
{
    TFrmPreisliste dialog(TPreislisteQuelle::FromApplication(), parent);
    // A text without any number, such as " , ", gives an empty list and not a missing one, so the
    // dialog then shows no article instead of all of them.
    dialog.Fill(TPreisliste::SplitArtikelNummern(artikelNummern));
    dialog.exec();
}

} // namespace kvr
