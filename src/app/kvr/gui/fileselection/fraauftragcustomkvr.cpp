#include "app/kvr/gui/fileselection/fraauftragcustomkvr.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QImageReader>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMimeData>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTimer>
#include <QTreeView>

#include "app/kvr/gui/workflow/mainwindowdialogs.h"
#include "business/cart/auftragcustomfileimportcontroller.h"
#include "business/cart/auftragcustomsavegameexportcontroller.h"
#include "business/cart/imagecolorspaceconversion.h"
#include "business/catalogue/artikel.h"
#include "business/catalogue/artikelrepository.h"
#include "business/order/auftrag.h"
#include "gui/cart/frawarenkorbcontroller.h"
#include "gui/cart/frawarenkorbglobalimagecache.h"
#include "gui/cart/imagelistview.h"
#include "gui/skin/skinguibutton.h"
#include "gui/skin/skinguilabel.h"
#include "gui/skinloader/skincontroller.h"
#include "settings/application/applicationsettings.h"
#include "settings/lab/systemsettings.h"
#include "settings/user/usersettings.h"
#include "system/exception.h"
#include "system/guivalidator.h"
#include "system/logfile.h"
#include "system/prompter.h"

namespace kvr {

namespace {

constexpr int kThumbnailSize = 110;

/// "1.234,50": the German money format with thousands.
QString Money(double value)
{
    return QLocale(QLocale::German, QLocale::Germany).toString(value, 'f', 2);
}

bool SupportedFile(const QString& fileName)
{
    if (TApplicationSettings::HasInstance())
        return TApplicationSettings::Instance().SystemSettings().IsSupportedFile(fileName);
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ||
           suffix == QLatin1String("png") || suffix == QLatin1String("tif") ||
           suffix == QLatin1String("tiff");
}

QIcon Thumbnail(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (size.isValid())
        reader.setScaledSize(size.scaled(kThumbnailSize, kThumbnailSize, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull())
        return QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    QPixmap cell(kThumbnailSize, kThumbnailSize);
    cell.fill(Qt::transparent);
    QPainter painter(&cell);
    painter.drawImage((kThumbnailSize - image.width()) / 2, (kThumbnailSize - image.height()) / 2, image);
    return QIcon(cell);
}

/// The local files of a drop: paths only, never handed to a shell or a pattern.
QStringList LocalFiles(const QMimeData* data)
{
    QStringList files;
    if (data == nullptr || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

std::vector<std::shared_ptr<const TArtikel>> CatalogueArtikel()
{
    std::vector<std::shared_ptr<const TArtikel>> result;
    TArtikelRepository& repository = TArtikelRepository::Instance();
    const std::shared_ptr<const TArtikelList> list = repository.GetArtikelList();
    for (int i = 0; i < list->Count(); ++i)
        result.push_back(std::shared_ptr<const TArtikel>(list, &list->GetItem(i)));
    return result;
}

} // namespace

TFraAuftragCustomKvr::TFraAuftragCustomKvr(QWidget* parent, const QString& name, const QString& className,
                                           const QString& skinFile, const QString& title, int buttons)
    : TFraAuftragPlainStep(parent, name, className, skinFile, title, buttons),
      m_preview(new TImageListView(this)), m_tree(new QTreeView(this)),
      m_treeModel(new QFileSystemModel(this)), m_files(new QListWidget(this)),
      m_edtAnzahl(new QLineEdit(this)), m_artikelBrowser(new QComboBox(this)), m_options(new QWidget(this)),
      m_tmAfterShow(new QTimer(this)), m_artikelSource(CatalogueArtikel),
      m_add(std::make_unique<TAuftragCustomAddController>(static_cast<IAuftragCustomAddInput&>(*this))),
      m_conversion(std::make_unique<TImageColorspaceConversion>())
{
    m_preview->setObjectName(QStringLiteral("sbPreview"));
    m_preview->setAcceptDrops(true);
    m_preview->installEventFilter(this);

    m_treeModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_treeModel->setRootPath(QDir::rootPath());
    m_tree->setObjectName(QStringLiteral("lstDirectories"));
    m_tree->setModel(m_treeModel);
    m_tree->setHeaderHidden(true);
    for (int column = 1; column < m_treeModel->columnCount(); ++column)
        m_tree->hideColumn(column);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                GuardEntry([&] {
                    if (current.isValid())
                        FillFileList(m_treeModel->filePath(current));
                });
            });

    m_files->setObjectName(QStringLiteral("lstFiles"));
    m_files->setViewMode(QListView::IconMode);
    m_files->setIconSize(QSize(kThumbnailSize, kThumbnailSize));
    m_files->setGridSize(QSize(kThumbnailSize + 24, kThumbnailSize + 36));
    m_files->setResizeMode(QListView::Adjust);
    m_files->setMovement(QListView::Static);
    m_files->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_files->setWordWrap(true);
    m_files->setToolTip(QStringLiteral("Vorschau"));
    connect(m_files, &QListWidget::itemSelectionChanged, this,
            [this] { GuardEntry([this] { SelectionChanged(); }); });
    connect(m_files, &QListWidget::itemDoubleClicked, this,
            [this] { GuardEntry([this] { btnAddClick(); }); });

    m_edtAnzahl->setObjectName(QStringLiteral("edtAnzahl"));
    m_edtAnzahl->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{1,3}")), m_edtAnzahl));
    m_edtAnzahl->setText(QStringLiteral("1"));
    m_edtAnzahl->setAlignment(Qt::AlignRight);

    m_artikelBrowser->setObjectName(QStringLiteral("FraArtikelBrowser1"));
    connect(m_artikelBrowser, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { GuardEntry([this] { ArtikelChanged(); }); });
    m_options->setObjectName(QStringLiteral("FraArtikelAuspraegung1"));
    m_options->hide();

    m_tmAfterShow->setObjectName(QStringLiteral("tmAfterShow"));
    m_tmAfterShow->setSingleShot(true);
    m_tmAfterShow->setInterval(500);
    connect(m_tmAfterShow, &QTimer::timeout, this,
            [this] { GuardEntry([this] { BrowseToFolder(BrowseDirectory); }); });

    m_add->SetSupportedFile(SupportedFile);
    m_add->SetOnPositionAdded(
        [this](TAuftragPositionBild& position, const QString& source) { PositionAdded(position, source); });
    m_add->SetOnFilesAdded([this](int progress) {
        UpdateAuftragLabels();
        ImportFiles(progress);
    });
}

TFraAuftragCustomKvr::~TFraAuftragCustomKvr()
{
    m_preview->removeEventFilter(this);
    removeEventFilter(this);
}

QString TFraAuftragCustomKvr::TempFolder() const
{
    return TApplicationSettings::HasInstance() ? TApplicationSettings::Instance().GetTempDir()
                                               : m_add->TempFolder();
}

void TFraAuftragCustomKvr::CreateSkinControls()
{
    AddSkinLabel(QStringLiteral("lblTitle"), QStringLiteral("Bilder auswählen"), true, taLeftJustify);
    AddSkinButton(QStringLiteral("btnNext"), [this] { btnNextClick(); });
    AddSkinButton(QStringLiteral("btnDelete"), {});
    AddSkinButton(QStringLiteral("btnDeleteAll"), {});
    AddSkinButton(QStringLiteral("btnEdit"), {});
    AddSkinButton(QStringLiteral("btnPreisliste"), [] {
        ShowInformation(TMainWindowDialogs::LaterVersionText(QStringLiteral("Preisliste")));
    });
    AddSkinButton(QStringLiteral("btnAddAll"), [this] { btnAddAllClick(); });
    AddSkinButton(QStringLiteral("btnAdd"), [this] { btnAddClick(); });
    m_btnArtikelDetails =
        AddSkinButton(QStringLiteral("btnArtikelDetails"), [this] { btnArtikelDetailsClick(); });
    m_btnIndexPrint = AddSkinButton(QStringLiteral("btnIndexPrint"), [this] { btnIndexPrintClick(); });
    m_lblAnzahl =
        AddSkinLabel(QStringLiteral("lblAuftragBildAnzahl"), QStringLiteral("0"), false, taRightJustify);
    m_lblPreis = AddSkinLabel(QStringLiteral("lblAuftragPreis"), QString(), false, taRightJustify);
    m_lblFilesSelected =
        AddSkinLabel(QStringLiteral("lblFilesSelected"), FilesSelectedText(), true, taLeftJustify);
}

void TFraAuftragCustomKvr::EnsureController()
{
    if (m_controller || SkinController() == nullptr)
        return;
    const QString programFolder = QFileInfo(SkinController()->SkinFolder()).dir().path();
    m_controller = std::make_unique<TFraAuftragWarenkorbController>(*m_preview, TempFolder(), programFolder);
    m_controller->SetGlobalImageCache(m_cache);
    m_controller->SetTileProperties(SkinController()->GetControlProperties(m_preview));
    m_controller->SetOnPositionsDeleted([this](const QStringList&) {
        UpdateAuftragLabels();
        RefreshArtikel();
    });
    m_controller->ConnectToUiElements(PaintBox());
    if (m_cache != nullptr)
        m_cache->RegisterListView(m_preview);
}

void TFraAuftragCustomKvr::SetThumbnailCache(TFraAuftragWarenkorbGlobalImageCache* cache)
{
    m_cache = cache;
    if (m_controller)
        m_controller->SetGlobalImageCache(cache);
    if (cache != nullptr)
        cache->RegisterListView(m_preview);
}

void TFraAuftragCustomKvr::InitializeTask()
{
    TFraAuftragPlainStep::InitializeTask();
    if (TApplicationSettings::HasInstance())
        TApplicationSettings::Instance().Nummernkreis().Reset();
}

void TFraAuftragCustomKvr::ShowTask()
{
    ResetArtikelBrowsers(true);
    TFraAuftragPlainStep::ShowTask();
    // The skin shows its buttons when it is built; the choice decides about the details button.
    ArtikelChanged();
    EnsureController();
    m_add->SetAuftrag(Auftrag());
    if (m_controller) {
        m_controller->SetAuftrag(Auftrag());
        m_controller->SyncPositions(false);
        m_controller->RememberPositionGuids();
        m_controller->UpdateButtons();
    }
    UpdateAuftragLabels();
    if (m_btnIndexPrint)
        m_btnIndexPrint->SetVisible(!TApplicationSettings::HasInstance() ||
                                    !TApplicationSettings::Instance().IsWine());
    // Installed on every show so that this page sees drops before the main window's filter.
    if (m_filterInstalled)
        removeEventFilter(this);
    installEventFilter(this);
    m_filterInstalled = true;
    setAcceptDrops(true);
    m_tmAfterShow->start();
}

void TFraAuftragCustomKvr::HideTask()
{
    m_tmAfterShow->stop();
    TFraAuftragPlainStep::HideTask();
    m_preview->ClearPositions();
}

void TFraAuftragCustomKvr::AuftragChanged(void* sender)
{
    TFraAuftragPlainStep::AuftragChanged(sender);
    m_add->SetAuftrag(Auftrag());
    if (!IsTaskVisible())
        return;
    UpdateAuftragLabels();
    if (m_controller) {
        m_controller->SetAuftrag(Auftrag());
        m_controller->SyncPositions(true);
    }
}

void TFraAuftragCustomKvr::CancelAction()
{
    Fire(OnDone);
}

void TFraAuftragCustomKvr::CloseQuery(bool closing, bool& canClose)
{
    TFraAuftragTask::CloseQuery(closing, canClose);
    BrowseDirectory = GetCurrentFolder();
    if (!closing || !IsTaskVisible() || Auftrag() == nullptr)
        return;
    try {
        TAuftragCustomSaveGameExportController save;
        save.SetBeforeSaving([this] { ImportFiles(0); });
        save.Execute(*Auftrag(), false);
    } catch (const SilentAbort&) {
        canClose = false;
    } catch (const std::exception& e) {
        const QString text = QStringLiteral("Fehler beim Speichern des Warenkorbs.");
        if (TApplicationSettings::HasInstance())
            TApplicationSettings::Instance().HandleException(text, e, false, TExceptionKind::Error);
        else
            TLogFile::Instance().Log(text + ' ' + ExceptionMessage(e), TLogLevel::Error);
    }
}

QStringList TFraAuftragCustomKvr::SelectedNames() const
{
    QStringList names;
    for (int row = 0; row < m_files->count(); ++row)
        if (m_files->item(row)->isSelected())
            names << m_files->item(row)->text();
    return names;
}

QString TFraAuftragCustomKvr::FilesSelectedText() const
{
    return QStringLiteral("%1 Bilder ausgewählt").arg(SelectedNames().size());
}

void TFraAuftragCustomKvr::SelectionChanged()
{
    if (m_lblFilesSelected)
        m_lblFilesSelected->SetCaption(FilesSelectedText());
}

void TFraAuftragCustomKvr::btnAddClick()
{
    GuardEntry([this] {
        const QStringList names = SelectedNames();
        if (names.isEmpty())
            return;
        m_add->SetAuftrag(Auftrag());
        m_add->AddSelected(GetCurrentFolder(), names);
        RefreshArtikel();
    });
}

void TFraAuftragCustomKvr::btnAddAllClick()
{
    m_files->selectAll();
}

void TFraAuftragCustomKvr::AddDroppedFiles(const QStringList& paths)
{
    GuardEntry([&] {
        m_add->SetAuftrag(Auftrag());
        m_add->AddDropped(paths);
        RefreshArtikel();
    });
}

void TFraAuftragCustomKvr::btnNextClick()
{
    GuardEntry([this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        struct Restore
        {
            ~Restore() { QApplication::restoreOverrideCursor(); }
        } restore;
        if (Auftrag() != nullptr)
            Auftrag()->SetCdOnly(false);
        BrowseDirectory = GetCurrentFolder();
        ImportFiles(0);
        Fire(OnDone);
    });
}

void TFraAuftragCustomKvr::btnIndexPrintClick()
{
    GuardEntry([this] {
        TGuiValidator::Check(!m_edtAnzahl->text().isEmpty(), m_edtAnzahl, IPrompter::Kind::Warning,
                             QStringLiteral("Bitte geben Sie die gewünschte Anzahl ein."));
        TGuiValidator::Check(Artikel() != nullptr, m_artikelBrowser, IPrompter::Kind::Warning,
                             QStringLiteral("Bitte wählen Sie den gewünschten Artikel aus."));
        ShowInformation(TMainWindowDialogs::LaterVersionText(QStringLiteral("Indexprint")));
    });
}

void TFraAuftragCustomKvr::btnArtikelDetailsClick()
{
    ShowInformation(TMainWindowDialogs::LaterVersionText(QStringLiteral("Artikeldetails")));
}

void TFraAuftragCustomKvr::ImportFiles(int progressStart)
{
    if (Auftrag() == nullptr)
        return;
    bool active = false;
    if (TApplicationSettings::HasInstance())
        active = TApplicationSettings::Instance().UserSettings().AdobeRgb().IsConversionActive();
    TAuftragFilenameNummernkreis own;
    TAuftragFilenameNummernkreis& counter =
        TApplicationSettings::HasInstance() ? TApplicationSettings::Instance().Nummernkreis() : own;
    TAuftragCustomFileImportController(TempFolder(), m_conversion.get(), active)
        .Execute(*Auftrag(), progressStart, counter);
    update();
}

void TFraAuftragCustomKvr::UpdateAuftragLabels()
{
    // An empty order totals nothing without asking the price summary.
    const bool empty = Auftrag() == nullptr || Auftrag()->Positionen().IsEmpty();
    if (m_lblAnzahl)
        m_lblAnzahl->SetCaption(QString::number(empty ? 0 : Auftrag()->GetGesamtAnzahl()));
    if (m_lblPreis)
        m_lblPreis->SetCaption(Money(empty ? 0 : Auftrag()->GetGesamtpreis()));
}

void TFraAuftragCustomKvr::ResetArtikelBrowsers(bool select)
{
    if (Auftrag() == nullptr)
        return;
    const QString current = m_artikelBrowser->currentData().toString();
    const TProduktLinie& line = Auftrag()->ProduktLinie();
    m_artikel.clear();
    for (const auto& artikel : m_artikelSource ? m_artikelSource() : decltype(m_artikel){}) {
        if (artikel->IsEmpty() || artikel->System() || !artikel->Active())
            continue;
        if (!GroupFilter.isEmpty() && !GroupFilter.contains(artikel->Group().Id()))
            continue;
        if (!line.IsEmpty() && !artikel->Category().IsEmpty() && artikel->Category().Id() != line.Id())
            continue;
        m_artikel.push_back(artikel);
    }
    const QSignalBlocker block(m_artikelBrowser);
    m_artikelBrowser->clear();
    for (const auto& artikel : m_artikel)
        m_artikelBrowser->addItem(artikel->Name(), artikel->Number());
    int index = -1;
    if (select) {
        index = m_artikelBrowser->findData(PreselectedArtikel);
        for (std::size_t i = 0; index < 0 && i < m_artikel.size(); ++i)
            if (m_artikel[i]->Default())
                index = int(i);
        if (index < 0 && !m_artikel.empty())
            index = 0;
    } else {
        index = m_artikelBrowser->findData(current);
    }
    m_artikelBrowser->setCurrentIndex(index);
    m_edtAnzahl->setText(QStringLiteral("1"));
    if (m_btnArtikelDetails)
        m_btnArtikelDetails->SetVisible(false);
    ArtikelChanged();
}

void TFraAuftragCustomKvr::RefreshArtikel()
{
    if (!m_controller || !m_controller->SyncProduktLinie())
        return;
    const QString chosen = m_artikelBrowser->currentData().toString();
    ResetArtikelBrowsers(false);
    if (m_artikelBrowser->findData(chosen) < 0)
        ResetArtikelBrowsers(true);
}

void TFraAuftragCustomKvr::ArtikelChanged()
{
    // The article detail pages and the option choice come with the article browser.
    if (m_btnArtikelDetails)
        m_btnArtikelDetails->SetVisible(false);
    m_options->hide();
}

const TArtikel* TFraAuftragCustomKvr::Artikel() const
{
    const int index = m_artikelBrowser->currentIndex();
    return index >= 0 && std::size_t(index) < m_artikel.size() ? m_artikel[std::size_t(index)].get()
                                                               : nullptr;
}

QString TFraAuftragCustomKvr::AnzahlText() const
{
    return m_edtAnzahl->text();
}

QWidget* TFraAuftragCustomKvr::AnzahlControl() const
{
    return m_edtAnzahl;
}

QWidget* TFraAuftragCustomKvr::ArtikelControl() const
{
    return m_artikelBrowser;
}

void TFraAuftragCustomKvr::PositionAdded(TAuftragPositionBild& position, const QString& sourceFile)
{
    if (!m_controller)
        return;
    m_controller->AddPreviewPosition(position, sourceFile);
    m_preview->ArrangePositions(true);
    m_controller->RefreshPrices();
    m_controller->UpdateButtons();
}

QString TFraAuftragCustomKvr::GetCurrentFolder() const
{
    if (!m_folder.isEmpty())
        return m_folder;
    const QModelIndex current = m_tree->currentIndex();
    return current.isValid() ? m_treeModel->filePath(current) : m_treeModel->rootPath();
}

void TFraAuftragCustomKvr::BrowseToFolder(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    const QModelIndex index = m_treeModel->index(folder);
    if (index.isValid()) {
        const QSignalBlocker block(m_tree->selectionModel());
        for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
            m_tree->expand(parent);
        m_tree->setCurrentIndex(index);
        m_tree->scrollTo(index, QAbstractItemView::PositionAtCenter);
    }
    FillFileList(folder);
}

void TFraAuftragCustomKvr::FillFileList(const QString& folder)
{
    m_folder = QDir::cleanPath(folder);
    m_files->clear();
    const QFileInfoList entries = QDir(m_folder).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        if (!SupportedFile(entry.fileName()))
            continue;
        auto* item = new QListWidgetItem(Thumbnail(entry.filePath()), entry.fileName());
        item->setToolTip(entry.filePath());
        m_files->addItem(item);
    }
    SelectionChanged();
}

bool TFraAuftragCustomKvr::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (LocalFiles(drag->mimeData()).isEmpty())
            return false;
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList files = LocalFiles(drop->mimeData());
        if (files.isEmpty())
            return false;
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        AddDroppedFiles(files);
        return true;
    }
    default:
        return TFraAuftragPlainStep::eventFilter(watched, event);
    }
}

} // namespace kvr
