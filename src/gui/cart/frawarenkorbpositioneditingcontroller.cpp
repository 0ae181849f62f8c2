/*
 * Edits quantity, article and options of the selected positions in the place where the list is
 * normally shown. ConnectToUiElements must run first, as it finds the controls and binds the
 * buttons. BeginEdit loads the first selected position into the controls, and SaveEdit checks
 * them, collects the values and hands them to the save controller, which works on the list and the
 * order. m_editing decides what UpdateControls shows, while m_systemMode, m_systemGuid and
 * m_systemArtikel carry the restrictions of a system position from BeginEdit to SaveEdit.
 */
#include "gui/cart/frawarenkorbpositioneditingcontroller.h"

#include <cmath>

#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "business/catalogue/artikel.h"
#include "business/image/imageresolutionreader.h"
#include "business/image/imagesizecheckerdlg.h"
#include "business/order/auftrag.h"
#include "business/order/auftragpositionbild.h"
#include "business/pricing/auftragpreispruefer.h"
#include "gui/articlechoice/fraartikelauspraegungauswahl.h"
#include "gui/articlechoice/fraartikelbrowser.h"
#include "gui/cart/fraauftragposition.h"
#include "gui/cart/imagelistview.h"
#include "gui/skin/skinguicontrol.h"
#include "gui/skin/skinguipaintbox.h"
#include "settings/application/applicationsettings.h"
#include "settings/lab/systemsettings.h"
#include "system/exception.h"
#include "system/guivalidator.h"

namespace kvr {

namespace {

TAuftragPositionBild* PositionOf(QWidget* widget)
{
    // The cast gives null for a null widget and for a widget of another type, so callers have one
    // null case to handle.
    auto* tile = dynamic_cast<TFraAuftragPosition*>(widget);
    return tile != nullptr ? tile->Position() : nullptr;
}

TImageThresholds SystemThresholds()
{
    // Without application settings the defaults of TImageThresholds stay. The two sizes are
    // rounded to the nearest whole number, so 12.5 becomes 13 rather than being cut to 12.
    TImageThresholds thresholds;
    if (TApplicationSettings::HasInstance()) {
        const TSystemSettings& system = TApplicationSettings::Instance().SystemSettings();
        thresholds.dpi = system.Dpi();
        thresholds.minsize = static_cast<int>(std::lround(system.MinSize()));
        thresholds.warnsize = static_cast<int>(std::lround(system.WarnSize()));
    }
    return thresholds;
}

void Warn(bool condition, QWidget* control, const QString& message)
{
    // `condition` is what must hold; the warning comes when it is false. Callers rely on the call
    // not returning then: BeginEdit takes selected.first() right after checking that the selection
    // is not empty.
    TGuiValidator::Check(condition, control, IPrompter::Kind::Warning, message);
}

} // namespace

TFraAuftragWarenkorbPositionEditingController::TFraAuftragWarenkorbPositionEditingController(QWidget& step,
                                                                                             QObject* parent)
    : QObject(parent), m_step(step)
{
}

TFraAuftragWarenkorbPositionEditingController::~TFraAuftragWarenkorbPositionEditingController() = default;

void TFraAuftragWarenkorbPositionEditingController::ConnectToUiElements(TSkinGuiPaintbox& paintBox)
{
    m_paintBox = &paintBox;
    m_btnEdit = paintBox.FindControl(QStringLiteral("btnPositionAktuellEdit"));
    m_btnSave = paintBox.FindControl(QStringLiteral("btnPositionAktuellSave"));
    m_lblPosition = paintBox.FindControl(QStringLiteral("lblPositionAktuell"));
    m_lblArtikel = paintBox.FindControl(QStringLiteral("lblPositionAktuellArtikel"));
    m_lblAnzahl = paintBox.FindControl(QStringLiteral("lblPositionAktuellAnzahl"));
    m_anzahl = m_step.findChild<QLineEdit*>(QStringLiteral("edtPositionAktuellAnzahl"));
    m_browser = m_step.findChild<TFraArtikelBrowser*>(QStringLiteral("FraPositionAktuellArtikelBrowser"));
    m_options = m_step.findChild<TFraArtikelAuspraegungAuswahl*>(
        QStringLiteral("FraPositionAktuellArtikelAuspraegung"));
    m_list = m_step.findChild<TImageListView*>(QStringLiteral("sbPreview"));
    if (!m_btnEdit || !m_btnSave || !m_lblPosition || !m_lblArtikel || !m_lblAnzahl || m_anzahl == nullptr ||
        m_browser == nullptr || m_options == nullptr || m_list == nullptr)
        throw Exception(
            QStringLiteral(
                "%1.ConnectToUiElements failed cause one of the required controls was not available")
                .arg(ClassName()));
    // A validator already set on the form is kept. This one admits up to three digits, so 999 is
    // the largest quantity; 0 can be typed and is refused on saving.
    if (m_anzahl->validator() == nullptr)
        m_anzahl->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{1,3}")), m_anzahl));
    m_btnEdit->OnClick = [this](TSkinGuiControl&) { BeginEdit(); };
    m_btnSave->OnClick = [this](TSkinGuiControl&) { SaveEdit(); };
    m_browser->SetOnArtikelChanged([this] { ArtikelChanged(); });
    UpdateControls();
}

void TFraAuftragWarenkorbPositionEditingController::BeginEdit()
{
    const QList<QWidget*> selected = m_list->GetSelectedPositions();
    Warn(!selected.isEmpty(), m_list,
         QStringLiteral("Bitte wählen Sie die zu bearbeitenden Positionen aus."));
    // A single system position passes; from two tiles on, one system position among them is enough
    // to stop.
    if (selected.size() > 1)
        for (QWidget* tile : selected)
            if (const TAuftragPositionBild* position = PositionOf(tile))
                Warn(!position->SystemPosition(), m_list,
                     QStringLiteral("Systempositionen dürfen nicht gleichzeitig mit anderen Positionen "
                                    "bearbeitet werden."));
    // Emptied before the first tile is looked at, so that a tile without a position leaves no
    // values of an earlier edit behind.
    m_anzahl->clear();
    m_browser->SelectArtikel(QString());
    const TAuftragPositionBild* first = PositionOf(selected.first());
    if (first == nullptr)
        return;
    // Set before SetEditing, because UpdateControls reads it to make the article browser
    // read-only. It keeps its value after the editor closes, until the next BeginEdit.
    m_systemMode = first->SystemPosition();
    // Remembered so that SaveEdit can tell whether the selection still is the position the editor
    // was opened for.
    m_systemGuid = m_systemMode ? first->Guid() : QString();
    m_anzahl->setText(QString::number(first->Anzahl()));
    // The position's article is shown whether the chooser lists it or not.
    m_browser->SelectArtikel(first->ArtikelNr());
    const std::shared_ptr<const TArtikel> artikel = m_browser->FindArtikel(first->ArtikelNr());
    m_systemArtikel = m_systemMode ? artikel : nullptr;
    // Passes the position's own option codes. m_editing is still false on a fresh start, so a
    // change event raised by the browser during loading is ignored in ArtikelChanged and cannot
    // replace these codes with defaults.
    if (!artikel->IsEmpty() && !artikel->Options().empty())
        m_options->SetArtikel(artikel, first->AuspraegungCodes());
    else
        m_options->ClearArtikel();
    SetEditing(true);
    // Comes after SetEditing, which makes the field visible.
    if (m_anzahl->isEnabled())
        m_anzahl->setFocus();
}

void TFraAuftragWarenkorbPositionEditingController::ArtikelChanged()
{
    if (!m_editing)
        return;
    const std::shared_ptr<const TArtikel> artikel = m_browser->GetArtikel();
    if (!artikel->IsEmpty() && !artikel->Options().empty())
        m_options->SetArtikel(artikel);
    else
        m_options->ClearArtikel();
    // The options are shown only when they have an article, and that may just have changed.
    UpdateControls();
}

// Checks the controls one after the other and stops at the first that fails, so nothing has been
// written to a position when a warning appears.
TAuftragWarenkorbPositionSaveController::TValues
TFraAuftragWarenkorbPositionEditingController::CollectValues()
{
    Warn(!m_list->GetSelectedPositions().isEmpty(), m_list,
         QStringLiteral("Es wurden keine Position ausgewählt"));
    Warn(!m_anzahl->text().trimmed().isEmpty(), m_anzahl,
         QStringLiteral("Es wurde keine Anzahl eingegeben."));
    // Without a chosen article the positions would lose theirs, so both modes need one.
    const std::shared_ptr<const TArtikel> artikel = m_systemMode ? m_systemArtikel : m_browser->GetArtikel();
    Warn(artikel && !artikel->IsEmpty(), m_browser, QStringLiteral("Es wurde kein Artikel ausgewählt."));
    const bool options = m_options->HasArtikel();
    // Validated before the option text is read further down.
    if (options)
        m_options->ValidateOptions();
    // toInt answers 0 for text that is no number or does not fit an int, so the check for a value
    // above 0 catches these cases as well.
    const int anzahl = m_anzahl->text().trimmed().toInt();
    Warn(anzahl > 0, m_anzahl, QStringLiteral("Bitte geben Sie einen Wert größer 0 ein."));
    TAuftragWarenkorbPositionSaveController::TValues values;
    values.anzahl = anzahl;
    // Left null in system mode although m_systemArtikel passed the check above: the position keeps
    // its own article.
    values.artikel = m_systemMode ? nullptr : artikel;
    if (options)
        values.auspraegungCodes = m_options->GetOptionText();
    return values;
}

void TFraAuftragWarenkorbPositionEditingController::SaveEdit()
{
    if (m_auftrag == nullptr)
        return;
    // The selection may have changed since BeginEdit. If the editor was opened for one system
    // position and two tiles are selected now, `only` is null and the save stops; a single other
    // position fails on the GUID.
    if (m_systemMode) {
        const QList<QWidget*> selected = m_list->GetSelectedPositions();
        const TAuftragPositionBild* only = selected.size() == 1 ? PositionOf(selected.first()) : nullptr;
        Warn(only != nullptr && only->Guid() == m_systemGuid, m_list,
             QStringLiteral("Die Systemposition kann nicht auf andere Positionen übernommen werden."));
    }
    const TAuftragWarenkorbPositionSaveController::TValues values = CollectValues();
    // The fallbacks go into local copies, so the members stay empty and a check set later still
    // takes effect at the next save.
    TAuftragWarenkorbPositionSaveController::SizeCheck sizeCheck = m_sizeCheck;
    if (!sizeCheck)
        sizeCheck = [this](const TAuftragPositionBild& position, const TArtikel& artikel) {
            return DefaultSizeCheck(position, artikel);
        };
    TAuftragWarenkorbPositionSaveController::PriceCheck priceCheck = m_priceCheck;
    if (!priceCheck)
        priceCheck = [](TAuftrag& auftrag) { TAuftragPreisPruefer().Check(auftrag); };
    // When Execute raises, the lines below are skipped: the editor stays open with its input and
    // m_onChanged is not called.
    TAuftragWarenkorbPositionSaveController(*m_list, *m_auftrag, sizeCheck, priceCheck).Execute(values);
    SetEditing(false);
    if (m_onChanged)
        m_onChanged();
}

int TFraAuftragWarenkorbPositionEditingController::DefaultSizeCheck(const TAuftragPositionBild& position,
                                                                    const TArtikel& artikel) const
{
    const QString file = position.GetFullFileName();
    TImageResolutionReader reader;
    reader.ReadFromFile(file);
    // Limits set through SetSizeThresholds replace those of the system settings as a whole; they
    // are not merged value by value.
    return TImageSizeCheckerDlg::Check(
        reader.Width(), reader.Height(), TImageSizeArticle{artikel.Name(), artikel.Width(), artikel.Height()},
        TImageSizeCheckerDlg::ChangeFormat, file, m_thresholds.value_or(SystemThresholds()));
}

void TFraAuftragWarenkorbPositionEditingController::SetEditing(bool editing)
{
    // An unchanged state causes no update, so a caller that needs the controls refreshed for
    // another reason has to call UpdateControls itself.
    if (editing == m_editing)
        return;
    m_editing = editing;
    UpdateControls();
    m_step.update();
}

void TFraAuftragWarenkorbPositionEditingController::SetSkinVisible(
    const std::shared_ptr<TSkinGuiControl>& control, bool visible) const
{
    if (control)
        control->SetVisible(visible);
}

void TFraAuftragWarenkorbPositionEditingController::UpdateControls()
{
    // m_list is null until ConnectToUiElements has looked it up, and there is nothing to show
    // before that.
    if (m_list == nullptr)
        return;
    // BeginUpdate and EndUpdate bracket the changes and must stay paired; a return added between
    // them would leave the paint box in its update state.
    if (m_paintBox != nullptr)
        m_paintBox->BeginUpdate();
    m_list->setVisible(!m_editing);
    // The edit button needs a selection. This class does not listen for selection changes, so
    // UpdateControls has to be called after one.
    SetSkinVisible(m_btnEdit, !m_editing && !m_list->GetSelectedPositions().isEmpty());
    for (const auto& control : {m_lblPosition, m_lblArtikel, m_lblAnzahl, m_btnSave})
        SetSkinVisible(control, m_editing);
    m_anzahl->setVisible(m_editing);
    m_browser->setVisible(m_editing);
    m_options->setVisible(m_editing && m_options->HasArtikel());
    m_browser->SetReadOnly(m_systemMode);
    if (m_paintBox != nullptr)
        m_paintBox->EndUpdate();
}

} // namespace kvr
