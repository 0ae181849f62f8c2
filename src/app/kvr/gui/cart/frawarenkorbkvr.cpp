#include "app/kvr/gui/cart/frawarenkorbkvr.h"

#include <QDir>
#include <QFileInfo>

#include "app/kvr/gui/workflow/mainwindowdialogs.h"
#include "business/order/auftrag.h"
#include "gui/cart/frawarenkorbcontroller.h"
#include "gui/cart/frawarenkorbglobalimagecache.h"
#include "gui/cart/frawarenkorbpluginpanel.h"
#include "gui/cart/imagelistview.h"
#include "gui/skin/skinguibutton.h"
#include "gui/skin/skinguilabel.h"
#include "gui/skincommands/fracommanddispatcher.h"
#include "gui/skinloader/skincontroller.h"
#include "settings/application/applicationsettings.h"
#include "system/exception.h"
#include "system/guivalidator.h"
#include "system/prompter.h"

namespace kvr {

namespace {

QString TempFolder()
{
    return TApplicationSettings::HasInstance() ? TApplicationSettings::Instance().GetTempDir() : QString();
}

/// Hands the skin's "plugin.run" buttons to the cart.
class PluginCommands : public TFraCommandDispatcher
{
public:
    explicit PluginCommands(TFraAuftragWarenkorbKvr& cart) : m_cart(cart) {}
    void CommandClick(ICommandTarget&, const QString& name, const QStringList& parameters) override
    {
        if (name.compare(QStringLiteral("plugin.run"), Qt::CaseInsensitive) == 0)
            m_cart.PluginCommand(parameters);
    }

private:
    TFraAuftragWarenkorbKvr& m_cart;
};

/// "1.234,50": the German money format with thousands.
QString Money(double value)
{
    return QLocale(QLocale::German, QLocale::Germany).toString(value, 'f', 2);
}

} // namespace

TFraAuftragWarenkorbKvr::TFraAuftragWarenkorbKvr(QWidget* parent, const QString& name,
                                                 const QString& className, const QString& skinFile,
                                                 const QString& title, int buttons)
    : TFraAuftragPlainStep(parent, name, className, skinFile, title, buttons),
      m_preview(new TImageListView(this)), m_pluginPanel(std::make_unique<TFraAuftragWarenKorbPluginPanel>()),
      m_pluginCommands(std::make_unique<PluginCommands>(*this))
{
    AddCommandDispatcher(*m_pluginCommands);
    m_preview->setObjectName(QStringLiteral("sbPreview"));
    m_pluginPanel->SetOnInternalPlugin(
        [this](TFraAuftragWarenKorbPluginPanel::TInternalPluginKind kind, const QString& data) {
            if (kind == TFraAuftragWarenKorbPluginPanel::TInternalPluginKind::Einzelbild && OnAddFiles)
                OnAddFiles(*this, data);
        });
}

TFraAuftragWarenkorbKvr::~TFraAuftragWarenkorbKvr()
{
    RemoveCommandDispatcher(*m_pluginCommands);
}

void TFraAuftragWarenkorbKvr::CreateSkinControls()
{
    AddSkinLabel(QStringLiteral("lblTitle"), QStringLiteral("Warenkorb"), true, taLeftJustify);
    AddSkinButton(QStringLiteral("btnNext"), [this] { NextClick(); });
    AddSkinButton(QStringLiteral("btnAddFiles"), [this] {
        if (OnAddFiles)
            OnAddFiles(*this, QString());
    });
    AddSkinButton(QStringLiteral("btnDelete"), {});
    AddSkinButton(QStringLiteral("btnDeleteAll"), [this] { DeleteAllClick(); });
    AddSkinButton(QStringLiteral("btnEdit"), {});
    AddSkinButton(QStringLiteral("btnPreisliste"), [] {
        ShowInformation(TMainWindowDialogs::LaterVersionText(QStringLiteral("Preisliste")));
    });
    m_lblAnzahl =
        AddSkinLabel(QStringLiteral("lblAuftragBildAnzahl"), QStringLiteral("0"), false, taRightJustify);
    m_lblPreis = AddSkinLabel(QStringLiteral("lblAuftragPreis"), QString(), false, taRightJustify);
}

void TFraAuftragWarenkorbKvr::EnsureController()
{
    if (m_controller || SkinController() == nullptr)
        return;
    const QString programFolder = QFileInfo(SkinController()->SkinFolder()).dir().path();
    m_controller = std::make_unique<TFraAuftragWarenkorbController>(*m_preview, TempFolder(), programFolder);
    m_controller->SetNextAlwaysEnabled(false);
    m_controller->SetGlobalImageCache(m_cache);
    m_controller->SetTileProperties(SkinController()->GetControlProperties(m_preview));
    m_controller->SetOnPositionsDeleted([this](const QStringList&) { UpdateLabels(); });
    m_controller->ConnectToUiElements(PaintBox());
    if (m_cache != nullptr)
        m_cache->RegisterListView(m_preview);
}

void TFraAuftragWarenkorbKvr::SetThumbnailCache(TFraAuftragWarenkorbGlobalImageCache* cache)
{
    m_cache = cache;
    if (m_controller)
        m_controller->SetGlobalImageCache(cache);
    if (cache != nullptr)
        cache->RegisterListView(m_preview);
}

void TFraAuftragWarenkorbKvr::ShowTask()
{
    TFraAuftragPlainStep::ShowTask();
    EnsureController();
    AuftragChanged(nullptr);
}

void TFraAuftragWarenkorbKvr::AuftragChanged(void* sender)
{
    TFraAuftragPlainStep::AuftragChanged(sender);
    UpdateLabels();
    if (!m_controller)
        return;
    m_controller->SetAuftrag(Auftrag());
    m_controller->SyncPositions(true);
    m_controller->RefreshPrices();
    m_preview->setVisible(Auftrag() == nullptr || !Auftrag()->CdOnly());
    m_controller->UpdateButtons();
}

void TFraAuftragWarenkorbKvr::UpdateLabels()
{
    // An empty order totals nothing without asking the price summary.
    const bool empty = Auftrag() == nullptr || Auftrag()->Positionen().IsEmpty();
    if (m_lblAnzahl)
        m_lblAnzahl->SetCaption(QString::number(empty ? 0 : Auftrag()->GetGesamtAnzahl()));
    if (m_lblPreis)
        m_lblPreis->SetCaption(Money(empty ? 0 : Auftrag()->GetSumme(true, QString(), QString())));
}

void TFraAuftragWarenkorbKvr::PluginCommand(const QStringList& parameters)
{
    m_pluginPanel->PluginCommandClick(parameters);
}

void TFraAuftragWarenkorbKvr::NextClick()
{
    TGuiValidator::Check(Auftrag() != nullptr && Auftrag()->GetBildPositionCount() > 0, m_preview,
                         IPrompter::Kind::Information,
                         QStringLiteral("Bitte wählen Sie die gewünschten Produkte aus."));
    if (OnNext)
        OnNext(*this);
}

void TFraAuftragWarenkorbKvr::DeleteAllClick()
{
    if (Auftrag() == nullptr)
        return;
    Auftrag()->Positionen().Clear();
    if (const QString temp = TempFolder(); !temp.isEmpty()) {
        QDir folder(temp);
        for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (entry.isDir() && !entry.isSymLink())
                QDir(entry.filePath()).removeRecursively();
            else
                QFile::remove(entry.filePath());
        }
    }
    Auftrag()->SetCdOnly(false);
    UpdateLabels();
}

} // namespace kvr
