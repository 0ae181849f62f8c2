/*
 * Fills a fixed-size, skinned info window with program, version and dealer texts. FromSettings
 * gathers the texts into a plain value struct, so the dialog itself reads no settings and works
 * with whatever values it is given. The constructor first creates the named controls on the paint
 * box, then lets the skin controller load the layout, and the destructor unloads the skin again. A
 * click on the homepage label passes its caption to the URL opener.
 */
#include "gui/dialogs/frmaboutdlg.h"

#include <QKeyEvent>

#include "business/catalogue/artikelkatalog.h"
#include "business/catalogue/artikelrepository.h"
#include "business/catalogue/haendlerrepository.h"
#include "gui/skin/cursorsetter.h"
#include "gui/skin/skinguibutton.h"
#include "gui/skin/skinguilabel.h"
#include "gui/skin/skinguipaintbox.h"
#include "gui/skin/urlopener.h"
#include "gui/skinloader/skincontroller.h"
#include "settings/application/applicationsettings.h"
#include "settings/lab/systemsettings.h"
#include "settings/lab/versionsettings.h"
#include "settings/user/usersettings.h"
#include "system/exception.h"

namespace kvr {

namespace {

const QColor HomepageColor(0x1f, 0x5f, 0x99);

} // namespace

// The file version is read before the HasInstance check because it needs no settings instance.
// Without an instance the settings texts and the dealer text stay empty, while version and price
// list can still be filled.
TAboutValues TAboutValues::FromSettings()
{
    TAboutValues values;
    values.version = TApplicationSettings::GetFileVersion();
    if (TApplicationSettings::HasInstance()) {
        const TApplicationSettings& settings = TApplicationSettings::Instance();
        const TVersionSettings& version = settings.VersionSettings();
        values.program = version.AppName();
        values.company = version.Zentrale().Name();
        values.homepage = version.Zentrale().Homepage();
        values.distribution = version.Distribution();
        values.system = settings.SystemSettings().Version();
        // A user without a dealer id counts as 0, which HaendlerText prints as "0000".
        values.haendler = HaendlerText(THaendlerRepository::Instance().Version(), version.Zentrale().Id(),
                                       settings.UserSettings().HaendlerId().value_or(0));
    }
    if (const auto katalog = TArtikelRepository::Instance().CurrentKatalog())
        values.preisliste = katalog->Version();
    return values;
}

// Both ids are padded with zeros to four digits and joined without a separator: list version "12",
// central id 7 and dealer id 123 give "12 / 00070123". The width is a minimum, so a five-digit id
// is printed in full.
QString TAboutValues::HaendlerText(const QString& listVersion, int zentraleId, int haendlerId)
{
    return QStringLiteral("%1 / %2%3")
        .arg(listVersion)
        .arg(zentraleId, 4, 10, QLatin1Char('0'))
        .arg(haendlerId, 4, 10, QLatin1Char('0'));
}

// The values are copied, but the opener is kept as a reference and must outlive the dialog.
TFrmAboutDlg::TFrmAboutDlg(const TAboutValues& values, const QString& skinFolder, IUrlOpener& opener,
                           QWidget* parent)
    : QDialog(parent), m_values(values), m_opener(opener), m_controller(std::make_unique<TSkinController>())
{
    setObjectName(QStringLiteral("FrmAboutDlg"));
    setWindowTitle(QStringLiteral("Info"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_pbxSkinGui = new TSkinGuiPaintbox(this);
    m_pbxSkinGui->setObjectName(QStringLiteral("pbxSkinGui"));
    m_pbxSkinGui->lower();
    // The controls have to exist, with their names, before LoadSkin runs, since the layout places
    // them.
    CreateSkinControls();

    m_controller->SetSkinFolder(skinFolder);
    m_controller->SetUrlOpener(&m_opener);
    m_controller->LoadSkin(*this, QStringLiteral("layout_about.xml"));
    // Freezes the size the dialog has after the skin is loaded; the paint box is then stretched
    // over that same area.
    setFixedSize(size());
    m_pbxSkinGui->setGeometry(rect());
    m_controller->SwapIn();
    // CreateSkinControls has already set this colour. Setting it again after the load makes it the
    // final one, whatever the layout brought. The dynamic cast gives null if no label of that name
    // is found, and the step is skipped.
    if (const auto homepage =
            std::dynamic_pointer_cast<TSkinGuiLabel>(m_pbxSkinGui->FindControl("lblHomepage"))) {
        homepage->SetFontColor(HomepageColor);
        homepage->Invalidate(true);
    }
}

TFrmAboutDlg::~TFrmAboutDlg()
{
    // Runs while the paint box still exists: Qt deletes child widgets only later, in the base
    // class destructor.
    m_controller->UnloadSkin();
}

QString TFrmAboutDlg::CreditText()
{
    return QStringLiteral("Kalvaro nutzt Qt, ImageMagick, libcurl, libzip, exiv2 und libburn; "
                          "die Schrift Inter und die Symbole von Breeze (KDE).");
}

void TFrmAboutDlg::keyPressEvent(QKeyEvent* event)
{
    // Escape closes like OK.
    if (event->key() == Qt::Key_Escape) {
        // QDialog's own handling of Escape would call reject and make exec return Rejected.
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmAboutDlg::CreateSkinControls()
{
    AddButton(QStringLiteral("btnOk"));
    AddLabel(QStringLiteral("lblProgram"), 20, m_values.program);
    AddLabel(QStringLiteral("lblCompany"), 12, m_values.company);
    AddLabel(QStringLiteral("lblHomepage"), 8, m_values.homepage);
    AddLabel(QStringLiteral("lblVersion"), 10, QStringLiteral("Version"));
    AddLabel(QStringLiteral("lblVersionNumber"), 10, m_values.version);
    AddLabel(QStringLiteral("lblDistribution"), 10, QStringLiteral("Distribution"));
    AddLabel(QStringLiteral("lblDistributionValue"), 10, m_values.distribution);
    AddLabel(QStringLiteral("lblSystem"), 10, QStringLiteral("System"));
    AddLabel(QStringLiteral("lblSystemValue"), 10, m_values.system);
    AddLabel(QStringLiteral("lblHaendler"), 10, QStringLiteral("Händler"));
    AddLabel(QStringLiteral("lblHaendlerValue"), 10, m_values.haendler);
    AddLabel(QStringLiteral("lblPreisliste"), 10, QStringLiteral("Preisliste"));
    AddLabel(QStringLiteral("lblPreislisteValue"), 10, m_values.preisliste);
    AddLabel(QStringLiteral("lblCredit"), 8, CreditText(), true);

    // The static cast relies on the AddLabel call above, which created this name as a
    // TSkinGuiLabel, so this block must stay after it.
    const auto homepage = std::static_pointer_cast<TSkinGuiLabel>(m_pbxSkinGui->FindControl("lblHomepage"));
    homepage->Font().setUnderline(true);
    homepage->SetFontColor(HomepageColor);
    homepage->SetCursor(crHandPoint);
    // The caption is read at the time of the click, so the address opened is the one the label
    // shows then.
    homepage->OnClick = [this](TSkinGuiControl& sender) {
        GuardEntry(
            [this, &sender] { OpenLinkTarget(m_opener, static_cast<TSkinGuiLabel&>(sender).Caption()); });
    };
}

// Whatever name is passed, the button closes the dialog with accept.
void TFrmAboutDlg::AddButton(const QString& name)
{
    auto button = std::make_shared<TSkinGuiButton>();
    button->SetName(name);
    button->OnClick = [this](TSkinGuiControl&) { accept(); };
    m_pbxSkinGui->AddControl(button);
}

void TFrmAboutDlg::AddLabel(const QString& name, int pointSize, const QString& caption, bool wordWrap)
{
    auto label = std::make_shared<TSkinGuiLabel>();
    label->SetName(name);
    label->Font().setPointSize(pointSize);
    label->SetCaption(caption);
    label->SetTransparent(true);
    label->SetWordWrap(wordWrap);
    m_pbxSkinGui->AddControl(label);
}

} // namespace kvr
