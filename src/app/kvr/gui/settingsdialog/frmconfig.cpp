/*
 * Runs the tabbed settings dialog: it builds the pages, fills them from a working copy of the user
 * settings, checks them while the customer types and writes them back on OK. All pages are built
 * whatever the mode; LoadSettings then decides which of them take part, and validating and saving
 * go by that choice. Edits of the connected address fields, page changes and dealer changes lead
 * to UpdateValidation, which refreshes tabs, messages and the OK button. On OK the checks come
 * first, then the pages go into the copy, and Commit carries the copy into the file and the live
 * settings.
 */
#include "app/kvr/gui/settingsdialog/frmconfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/kvr/gui/settingsdialog/kvrusersettingscopy.h"
#include "app/kvr/settings/application/kvrapplicationsettings.h"
#include "app/kvr/settings/lab/kvrversionsettings.h"
#include "app/kvr/settings/user/kvrusersettings.h"
#include "business/order/auftrag.h"
#include "gui/dialogs/helppages.h"
#include "gui/settingsdialog/fraconfigdirectories.h"
#include "gui/settingsdialog/fraconfigdirectoryexport.h"
#include "gui/settingsdialog/fraconfiginternet.h"
#include "gui/settingsdialog/fraconfigother.h"
#include "gui/settingsdialog/frahaendlerauswahl.h"
#include "system/exception.h"
#include "system/logfile.h"
#include "system/prompter.h"

namespace kvr {

namespace {

// Asked by ConfirmEmptyEmail. A complete address without an e-mail passes the validation, so this
// question is the only point where the customer learns that just offline use is left.
const QString kEmptyEmailWarning = QStringLiteral(
    "Sie haben keine E-Mail-Adresse eingegeben.\r\n\r\nSie können das Programm nur eingeschränkt im "
    "Offlinemodus betreiben.\r\nBestellungen können daher nur auf CD gebrannt und im Shop abgegeben "
    "werden.\r\nWollen Sie fortfahren?");

// The parent owns the field, so the dialog keeps plain pointers and never deletes them.
QLineEdit* Field(const QString& name, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    return field;
}

QLabel* RedLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // Works on a copy of the label's own palette, so only the text colour changes and the other
    // colours stay as they were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0xc0, 0x00, 0x00));
    label->setPalette(palette);
    return label;
}

/// The error's own text and, for an error passed on through several steps, the cause it started with.
QString SaveErrorText(const std::exception& e)
{
    // The last context entry counts as the cause: an error "A" whose context ends with "C" gives
    // "A:", a line break and "C". Without a context the message stands alone.
    QString text = ExceptionMessage(e);
    if (const auto* wrapped = dynamic_cast<const ApplicationException*>(&e);
        wrapped && !wrapped->Context().empty())
        text += QStringLiteral(":\r\n") + wrapped->Context().back().text;
    return text;
}

} // namespace

TFrmConfig::TFrmConfig(TKvrApplicationSettings& settings, std::shared_ptr<const THaendlerList> dealers,
                       QWidget* parent)
    : QDialog(parent), m_settings(settings),
      m_copy(std::make_unique<TKvrUserSettingsCopy>(settings.KvrUserSettings()))
{
    setObjectName(QStringLiteral("FrmConfig"));
    setWindowTitle(QStringLiteral("Einstellungen"));
    const TKvrVersionSettingsPostversand& postal = settings.KvrVersionSettings().Postversand();
    // The dealer frame must exist before BuildControls, which puts it on its tab and sets its
    // OnShowPage. It starts as a child of the dialog, and the tab's layout takes it over.
    m_fraHaendler = new TFraHaendlerAuswahl(m_copy->Copy(), std::move(dealers),
                                            THaendlerPostalOffer{postal.Active, postal.DealerId}, this);
    BuildControls();
}

// Defined here because the header only forward-declares TKvrUserSettingsCopy, and unique_ptr needs
// the full type to delete it. Members go before child widgets, so the copy is already gone when
// the frames are destroyed; their destructors must not use it.
TFrmConfig::~TFrmConfig() = default;

TKvrUserSettings& TFrmConfig::WorkingSettings() const
{
    return m_copy->Copy();
}

void TFrmConfig::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    m_pageControl = new QTabWidget(this);
    m_pageControl->setObjectName(QStringLiteral("PageControl1"));

    m_tabUser = BuildUserPage();
    m_pageControl->addTab(m_tabUser, QStringLiteral("Anschrift"));

    m_tabDealer = new QWidget(m_pageControl);
    m_tabDealer->setObjectName(QStringLiteral("tabDealer"));
    auto* dealerLayout = new QVBoxLayout(m_tabDealer);
    dealerLayout->addWidget(m_fraHaendler);
    m_pageControl->addTab(m_tabDealer, QStringLiteral("Händler"));
    // Lets the dealer frame bring its own tab to the front without knowing the dialog.
    m_fraHaendler->OnShowPage = [this] { ShowPage(m_tabDealer); };

    BuildFramePages();
    layout->addWidget(m_pageControl, 1);

    auto* messages = new QGridLayout;
    BuildMessages(messages);
    layout->addLayout(messages);

    auto* buttons = new QHBoxLayout;
    m_btnHelp = new QPushButton(QStringLiteral("&Hilfe"), this);
    m_btnHelp->setObjectName(QStringLiteral("btnHelp"));
    // Push buttons in a QDialog are auto-default. Without this, Enter would press Help while it
    // has the focus, instead of the default button that PageChanged picks; the same goes for
    // Cancel.
    m_btnHelp->setAutoDefault(false);
    m_btnOk = new QPushButton(QStringLiteral("&OK"), this);
    m_btnOk->setObjectName(QStringLiteral("btnOK"));
    m_btnCancel = new QPushButton(QStringLiteral("&Abbrechen"), this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_btnCancel->setAutoDefault(false);
    buttons->addWidget(m_btnHelp);
    buttons->addStretch();
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);
    layout->addLayout(buttons);
    // 720 x 560 is the least size at the start: a size hint of 800 x 500 opens the dialog at 800 x
    // 560.
    resize(sizeHint().expandedTo(QSize(720, 560)));

    // OK does not accept the dialog directly; SaveSettings does so once everything is stored.
    connect(m_btnOk, &QPushButton::clicked, this, [this] { GuardEntry([this] { SaveSettings(); }); });
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_btnHelp, &QPushButton::clicked, this, [this] {
        GuardEntry([this] {
            if (OnHelp)
                OnHelp(static_cast<int>(THelpContext::hcConfig));
        });
    });
    // Connected last on purpose: adding the first tab already emits currentChanged, and
    // PageChanged uses the OK button, which does not exist at that point.
    connect(m_pageControl, &QTabWidget::currentChanged, this,
            [this] { GuardEntry([this] { PageChanged(); }); });
}

// The frames edit the same working copy as the address page, so a single Commit covers them
// together. They are built for every mode because m_pages is only known in LoadSettings.
void TFrmConfig::BuildFramePages()
{
    TKvrUserSettings& edited = m_copy->Copy();
    m_tabInternet = new QWidget(m_pageControl);
    m_tabInternet->setObjectName(QStringLiteral("tabInternet"));
    // The system settings come straight from the application settings, not from the working copy.
    m_fraInternet = new TFraConfigInternet(edited, m_settings.SystemSettings(), m_tabInternet);
    (new QVBoxLayout(m_tabInternet))->addWidget(m_fraInternet);
    m_pageControl->addTab(m_tabInternet, QStringLiteral("Internet"));

    m_tabDirectoryExport = new QWidget(m_pageControl);
    m_tabDirectoryExport->setObjectName(QStringLiteral("tabDirectoryExport"));
    m_fraDirectoryExport = new TFraConfigDirectoryExport(edited, m_tabDirectoryExport);
    auto* exportLayout = new QVBoxLayout(m_tabDirectoryExport);
    exportLayout->addWidget(m_fraDirectoryExport);
    exportLayout->addStretch();
    m_pageControl->addTab(m_tabDirectoryExport, QStringLiteral("Verzeichnisexport"));

    m_tabOther = new QWidget(m_pageControl);
    m_tabOther->setObjectName(QStringLiteral("TabOther"));
    m_fraOther = new TFraConfigOther(edited, m_tabOther);
    // This frame also gets the live settings, because a change of the working folder takes effect
    // there before OK is pressed.
    m_fraDirectories = new TFraConfigDirectories(edited, m_copy->Live(), m_tabOther);
    auto* otherLayout = new QVBoxLayout(m_tabOther);
    otherLayout->addWidget(m_fraOther);
    otherLayout->addWidget(m_fraDirectories);
    otherLayout->addStretch();
    m_pageControl->addTab(m_tabOther, QStringLiteral("Sonstige"));
    // A move or change of the working folder is saved at once; the copy follows it.
    connect(m_fraDirectories, &TFraConfigDirectories::DirectoryChanged, this,
            [this] { GuardEntry([this] { m_copy->TakeLiveWorkingDirectory(); }); });
}

// Builds the address page and returns it; the caller adds it as a tab. m_pageControl must already
// exist, as it is the page's parent.
QWidget* TFrmConfig::BuildUserPage()
{
    auto* page = new QWidget(m_pageControl);
    page->setObjectName(QStringLiteral("tabUser"));
    auto* form = new QFormLayout(page);
    m_edtName = Field(QStringLiteral("edtName"), page);
    m_edtStrasse = Field(QStringLiteral("edtStrasse"), page);
    m_cbxLand = new QComboBox(page);
    m_cbxLand->setObjectName(QStringLiteral("cbxLand"));
    m_edtPlz = Field(QStringLiteral("edtPLZ"), page);
    m_edtPlz->setMaximumWidth(90);
    m_edtOrt = Field(QStringLiteral("edtOrt"), page);
    m_edtEmail = Field(QStringLiteral("edtEmail"), page);
    m_edtTelefon = Field(QStringLiteral("edtTelefon"), page);
    m_edtMobil = Field(QStringLiteral("edtMobil"), page);
    m_chkNewsletter = new QCheckBox(QStringLiteral("Newsletter"), page);
    m_chkNewsletter->setObjectName(QStringLiteral("chkNewsletter"));
    m_lblMemberNumber = new QLabel(page);
    m_lblMemberNumber->setObjectName(QStringLiteral("lblMemberNumber"));
    m_edtMemberNumber = Field(QStringLiteral("edtMemberNumber"), page);
    // Hidden until UpdateValidation has asked the version settings whether this field is offered.
    m_lblMemberNumber->setVisible(false);
    m_edtMemberNumber->setVisible(false);

    auto* place = new QHBoxLayout;
    place->addWidget(m_cbxLand);
    place->addWidget(m_edtPlz);
    place->addWidget(m_edtOrt, 1);
    form->addRow(QStringLiteral("Name"), m_edtName);
    form->addRow(QStringLiteral("Strasse"), m_edtStrasse);
    form->addRow(QStringLiteral("Land, PLZ, Ort"), place);
    form->addRow(QStringLiteral("E-Mail"), m_edtEmail);
    form->addRow(QStringLiteral("Telefon"), m_edtTelefon);
    form->addRow(QStringLiteral("Mobil"), m_edtMobil);
    form->addRow(QString(), m_chkNewsletter);
    form->addRow(m_lblMemberNumber, m_edtMemberNumber);

    // While LoadSettings fills the fields, each setText would otherwise validate a half-filled
    // address.
    const auto validate = [this] {
        GuardEntry([this] {
            if (!m_loading)
                UpdateValidation();
        });
    };
    // Phone and mobile are left out, since no check or message depends on them.
    for (QLineEdit* field : {m_edtName, m_edtStrasse, m_edtPlz, m_edtOrt, m_edtEmail, m_edtMemberNumber})
        connect(field, &QLineEdit::textChanged, this, validate);
    connect(m_cbxLand, &QComboBox::currentIndexChanged, this, validate);
    connect(m_chkNewsletter, &QCheckBox::toggled, this, validate);
    return page;
}

void TFrmConfig::BuildMessages(QGridLayout* layout)
{
    m_lblError1 = RedLabel(QStringLiteral("lblError1"), QStringLiteral("1."), this);
    m_lblErrorMsg1 = RedLabel(QStringLiteral("lblErrorMsg1"), QString(), this);
    m_lblError2 = RedLabel(QStringLiteral("lblError2"), QStringLiteral("2."), this);
    m_lblErrorMsg2 = RedLabel(QStringLiteral("lblErrorMsg2"), QString(), this);
    for (QLabel* message : {m_lblErrorMsg1, m_lblErrorMsg2})
        message->setWordWrap(true);
    // Numbers stand in column 0, texts in column 1, which takes the spare width. Top alignment
    // keeps a number beside the first line of a wrapped message.
    layout->addWidget(m_lblError1, 0, 0, Qt::AlignTop);
    layout->addWidget(m_lblErrorMsg1, 0, 1);
    layout->addWidget(m_lblError2, 1, 0, Qt::AlignTop);
    layout->addWidget(m_lblErrorMsg2, 1, 1);
    layout->setColumnStretch(1, 1);
    // Both lines keep their height, so the dialog does not jump while the customer types.
    const int lineHeight = m_lblErrorMsg1->fontMetrics().height();
    layout->setRowMinimumHeight(0, lineHeight);
    layout->setRowMinimumHeight(1, lineHeight);
}

// Decides the pages, fills them with m_loading set, then validates and chooses the tab to start
// with. The mode and the order are read only here, so a later SetMode or SetAuftrag shows no
// effect until the next call.
void TFrmConfig::LoadSettings()
{
    m_loading = true;
    // Clears the flag even when a page throws while loading; otherwise the fields would stay
    // without validation for as long as the dialog lives.
    struct Loaded
    {
        bool& flag;
        ~Loaded() { flag = false; }
    } loaded{m_loading};
    const TKvrVersionSettings& version = m_settings.KvrVersionSettings();
    const TVersionSettingsAuftragExport& exportSwitches = version.AuftragExport();
    // From here on m_pages decides which tabs show and which pages are checked and saved.
    m_pages = TConfigPages::For(m_mode, version.IsOmbralinkDistribution(), exportSwitches.Directory,
                                exportSwitches.Individualization);
    m_lblMemberNumber->setText(version.MemberNumberField().Title);
    if (m_pages.user)
        LoadUser();
    if (m_pages.dealer) {
        m_fraHaendler->LoadDealers(m_copy->Copy().ShopWithPostal);
        // Set after LoadDealers, so the first filling of the dealer page cannot call
        // UpdateValidation through it, which does not look at m_loading.
        m_fraHaendler->OnDealerChanged = [this] { UpdateValidation(); };
    }
    if (m_pages.internet) {
        m_fraInternet->LoadSettings();
        // On the first run the proxy import comes after the load, so the load cannot overwrite
        // what was imported.
        if (m_copy->Copy().Customer().FirstRun)
            m_fraInternet->ImportInternetExplorerProxy();
    }
    if (m_pages.directoryExport)
        m_fraDirectoryExport->LoadSettings();
    if (m_pages.other) {
        // An order without positions counts as no open order, just like a null one. The frame is
        // told before it loads.
        m_fraDirectories->SetOrderOpen(m_auftrag && m_auftrag->GetPositionIterator().Count() > 0);
        m_fraDirectories->LoadSettings();
        LoadOther();
    }
    // Cleared before the guard does it, because PageChanged below returns early while the flag is
    // set.
    m_loading = false;
    // Needed before the loop, as it sets which tabs are visible.
    UpdateValidation();
    for (int i = 0; i < m_pageControl->count(); ++i) {
        if (m_pageControl->isTabVisible(i)) {
            m_pageControl->setCurrentIndex(i);
            break;
        }
    }
    // Validated again because the active page matters: an incomplete address without an e-mail is
    // reported only while the address page is in front, and the loop may just have brought it
    // there.
    UpdateValidation();
    // Opens the dealer page only when its complaint is the sole message; an address message goes
    // first and leaves the first visible page in front.
    if (m_validation.message1.isEmpty() && !m_validation.message2.isEmpty() && m_pages.dealer)
        ShowPage(m_tabDealer);
    // Called directly, since currentChanged stays silent when the chosen tab was already the
    // current one.
    PageChanged();
}

void TFrmConfig::LoadUser()
{
    TKvrUserSettings& user = m_copy->Copy();
    TKvrUser& customer = user.Customer();
    const QStringList& countries = m_settings.KvrVersionSettings().Countries();
    // Emptied first, so a repeated load does not list the countries twice.
    m_cbxLand->clear();
    m_cbxLand->addItems(countries);
    // With exactly one country on offer there is nothing to choose, so it is filled into the copy.
    // With two or more the field stays empty and the address counts as incomplete until the
    // customer picks one.
    if (customer.Country.isEmpty() && countries.size() == 1)
        customer.Country = countries.first();
    // A stored country the list does not offer stays the customer's choice.
    if (!customer.Country.isEmpty() && m_cbxLand->findText(customer.Country) < 0)
        m_cbxLand->addItem(customer.Country);
    // An index of -1 selects nothing; currentText is then empty and Evaluate treats the country as
    // missing.
    m_cbxLand->setCurrentIndex(m_cbxLand->findText(customer.Country));
    m_edtName->setText(customer.Name);
    m_edtStrasse->setText(customer.Street);
    m_edtPlz->setText(customer.Zip);
    m_edtOrt->setText(customer.City);
    m_edtTelefon->setText(customer.Phone);
    m_edtMobil->setText(customer.Mobile);
    m_edtEmail->setText(customer.Email());
    m_edtMemberNumber->setText(customer.MemberNumber());
    // Without a stored choice, the first run only shows the version's default and SaveUser records
    // what the box says. On later runs the box is ticked and Yes goes into the copy at once; the
    // live settings get it only through Commit.
    if (customer.Newsletter() == TNewsletterChoice::NotChosen) {
        if (customer.FirstRun) {
            m_chkNewsletter->setChecked(m_settings.KvrVersionSettings().Newsletter().Default);
        } else {
            m_chkNewsletter->setChecked(true);
            customer.SetNewsletter(TNewsletterChoice::Yes);
        }
    } else {
        m_chkNewsletter->setChecked(customer.Newsletter() == TNewsletterChoice::Yes);
    }
}

// Collects the current state of the pages, has TConfigValidation judge it and shows the result. It
// reads the fields rather than the copy, which holds the typed values only after StoreAll.
void TFrmConfig::UpdateValidation()
{
    const TKvrVersionSettings& version = m_settings.KvrVersionSettings();
    m_pageControl->setTabVisible(m_pageControl->indexOf(m_tabUser), m_pages.user);
    m_pageControl->setTabVisible(m_pageControl->indexOf(m_tabDealer), m_pages.dealer);
    m_pageControl->setTabVisible(m_pageControl->indexOf(m_tabInternet), m_pages.internet);
    m_pageControl->setTabVisible(m_pageControl->indexOf(m_tabDirectoryExport), m_pages.directoryExport);
    m_pageControl->setTabVisible(m_pageControl->indexOf(m_tabOther), m_pages.other);
    m_chkNewsletter->setVisible(version.Newsletter().Visible);
    m_lblMemberNumber->setVisible(version.MemberNumberField().Visible);
    m_edtMemberNumber->setVisible(version.MemberNumberField().Visible);
    if (m_pages.internet)
        m_fraInternet->UpdateControls();

    TConfigValidationInput input;
    input.hasUserPage = m_pages.user;
    // Makes the result depend on the tab in front, which is why PageChanged validates again.
    input.userPageActive = m_pageControl->currentWidget() == m_tabUser;
    input.name = m_edtName->text();
    input.street = m_edtStrasse->text();
    input.country = m_cbxLand->currentText();
    input.zip = m_edtPlz->text();
    input.city = m_edtOrt->text();
    input.email = m_edtEmail->text();
    // Without a dealer page dealerMessage stays empty, so there is no second message.
    if (m_pages.dealer) {
        m_fraHaendler->UpdateLayout();
        m_fraHaendler->ValidateDealer(input.dealerMessage);
    }
    m_validation = TConfigValidation::Evaluate(input);
    m_lblErrorMsg1->setText(m_validation.Line1());
    m_lblErrorMsg2->setText(m_validation.Line2());
    m_lblError1->setVisible(m_validation.ShowsNumber1());
    m_lblError2->setVisible(m_validation.ShowsNumber2());
    m_btnOk->setEnabled(m_validation.OkEnabled());
}

void TFrmConfig::PageChanged()
{
    // Enter on the dealer page searches instead of confirming the dialog.
    const bool dealerPage = m_pageControl->currentWidget() == m_tabDealer;
    m_fraHaendler->SearchButton().setDefault(dealerPage);
    m_btnOk->setDefault(!dealerPage);
    // The default button is set even while loading; validating and measuring wait, because
    // LoadSettings calls this method again when it is done.
    if (m_loading)
        return;
    UpdateValidation();
    if (m_pageControl->currentWidget() == m_tabOther && m_pages.other)
        m_fraDirectories->Measure();
}

void TFrmConfig::ShowPage(QWidget* page)
{
    // A real change of tab emits currentChanged and so runs PageChanged; nothing happens when the
    // page is already in front.
    m_pageControl->setCurrentWidget(page);
}

// Stops the save by throwing SilentAbort, which SaveSettings logs without an error box. It runs
// before StoreAll, so the address fields have not reached the copy yet.
void TFrmConfig::CheckBeforeSave()
{
    if (m_pages.other && !m_fraDirectories->CheckPendingChange())
        throw SilentAbort(QStringLiteral("Saving cancelled due to pending directory change"));
    // The field is asked when the address page takes part, because the copy still holds the old
    // address here.
    const QString email = m_pages.user ? m_edtEmail->text().trimmed() : m_copy->Copy().Customer().Email();
    // FirstRun has to be read before SaveUser, which sets it to false in the copy.
    if (m_pages.internet &&
        !m_fraInternet->CheckFirstRunFtp(m_copy->Copy().Customer().FirstRun, email.isEmpty())) {
        ShowPage(m_tabInternet);
        throw SilentAbort(QStringLiteral("saving cancelled"));
    }
}

// Returns true when saving may go on. Blanks alone count as empty, and without an address page
// there is no question. Any answer but Ok leads back to the e-mail field.
bool TFrmConfig::ConfirmEmptyEmail()
{
    if (!m_pages.user || !m_edtEmail->text().trimmed().isEmpty())
        return true;
    const IPrompter::Answer answer =
        Prompter().Show(IPrompter::Kind::Warning, windowTitle(), kEmptyEmailWarning,
                        {IPrompter::Answer::Ok, IPrompter::Answer::Cancel}, IPrompter::Answer::Ok);
    if (answer == IPrompter::Answer::Ok)
        return true;
    ShowPage(m_tabUser);
    m_edtEmail->setFocus();
    return false;
}

void TFrmConfig::SaveUser()
{
    TKvrUser& customer = m_copy->Copy().Customer();
    customer.FirstRun = false;
    customer.Name = m_edtName->text();
    customer.Street = m_edtStrasse->text();
    customer.Country = m_cbxLand->currentText();
    customer.Zip = m_edtPlz->text();
    customer.City = m_edtOrt->text();
    customer.Phone = m_edtTelefon->text();
    customer.Mobile = m_edtMobil->text();
    // Trimmed as in Evaluate, so the stored address is the one that was checked. The other text
    // fields are stored as typed.
    customer.SetEmail(m_edtEmail->text().trimmed());
    customer.SetMemberNumber(m_edtMemberNumber->text());
    customer.SetNewsletter(m_chkNewsletter->isChecked() ? TNewsletterChoice::Yes : TNewsletterChoice::No);
}

void TFrmConfig::LoadOther()
{
    // The directories frame is loaded in LoadSettings instead, because it must hear about the open
    // order first. SaveOther handles both frames.
    m_fraOther->LoadSettings();
}

void TFrmConfig::SaveOther()
{
    m_fraOther->SaveSettings();
    m_fraDirectories->SaveSettings();
}

// Must run before Commit, which saves what the copy holds. Pages outside the mode are skipped, so
// hidden fields, which were never filled, cannot overwrite stored values.
void TFrmConfig::StoreAll()
{
    if (m_pages.user)
        SaveUser();
    if (m_pages.dealer)
        m_fraHaendler->SaveDealer(m_copy->Copy().ShopWithPostal);
    if (m_pages.internet)
        m_fraInternet->SaveSettings();
    if (m_pages.other)
        SaveOther();
    if (m_pages.directoryExport)
        m_fraDirectoryExport->SaveSettings();
}

// Expects the setting from before Commit and compares it with the live one after it. Logging is
// switched off only when the setting went from on to off: if it was off before and after, a log
// enabled by the command line stays on.
void TFrmConfig::ApplyDebugLog(bool storedDebugLog)
{
    TLogFile& log = TLogFile::Instance();
    const bool wanted = m_copy->Live().DebugLog;
    if (storedDebugLog && !wanted)
        log.SetDebugEnabled(false);
    else if (!log.DebugEnabled() && wanted)
        log.SetDebugEnabled(true);
}

bool TFrmConfig::SaveSettings()
{
    try {
        CheckBeforeSave();
        if (!ConfirmEmptyEmail())
            return false;
        StoreAll();
        // Read before Commit, which overwrites the live value that ApplyDebugLog needs for its
        // comparison.
        const bool storedDebugLog = m_copy->Live().DebugLog;
        m_copy->Commit();
        if (m_pages.other)
            ApplyDebugLog(storedDebugLog);
        // Reached only when nothing above has thrown, so a failed save leaves the dialog open with
        // the customer's entries.
        accept();
        return true;
    } catch (const SilentAbort& e) {
        TLogFile::Instance().Log(QStringLiteral("Settings not saved: ") + e.Message(), TLogLevel::Debug);
    } catch (const std::exception& e) {
        // The log gets the whole chain of the error, the customer only its message and first
        // cause.
        TLogFile::Instance().Log(QStringLiteral("Saving settings failed: ") +
                                     ExceptionDump(e).join(QStringLiteral(" | ")),
                                 TLogLevel::Error);
        ShowError(QStringLiteral("Es ist ein Fehler beim Speichern der Einstellungen aufgetreten.\r\n\r\n") +
                  SaveErrorText(e));
    }
    return false;
}

} // namespace kvr
