/*
 * Lets the customer pick JPEG pictures from a folder and a number of prints for each. Loading a
 * folder rebuilds the list, and the check marks in that list are the only record of the choice:
 * the summary, the accept button and the returned paths are all worked out from it. Each change of
 * an item leads back to the same refresh. The dialog only collects; the caller reads the choice
 * through the accessors.
 */
#include "beispieldialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace kvr::beispiel {

namespace {

constexpr int kThumbnail = 120;

QPixmap Thumbnail(const QString& path)
{
    // The size comes from the image header, before decoding, so the reader can scale while it
    // reads: 4000 x 3000 becomes 120 x 90, and 60 x 40 grows to 120 x 80. EXIF rotation is applied
    // after scaling, which the square box allows. An unreadable file gives a null pixmap, and its
    // entry then shows only the name.
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid())
        reader.setScaledSize(size.scaled(kThumbnail, kThumbnail, Qt::KeepAspectRatio));
    return QPixmap::fromImage(reader.read());
}

} // namespace

TBeispielDialog::TBeispielDialog(const QString& folder, QWidget* parent)
    : QDialog(parent), m_folderEdit(new QLineEdit(this)), m_list(new QListWidget(this)),
      m_summary(new QLabel(this)), m_count(new QSpinBox(this)), m_accept(nullptr)
{
    setObjectName(QStringLiteral("BeispielDialog"));
    setWindowTitle(QStringLiteral("Beispiel-Assistent"));
    auto* intro = new QLabel(
        QStringLiteral("Wählen Sie die Bilder aus, die als Abzüge in den Warenkorb kommen."), this);
    intro->setWordWrap(true);

    m_folderEdit->setReadOnly(true);
    auto* choose = new QPushButton(QStringLiteral("Ordner wählen …"), this);
    choose->setObjectName(QStringLiteral("btnOrdner"));
    connect(choose, &QPushButton::clicked, this, [this] { ChooseFolder(); });
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(new QLabel(QStringLiteral("Ordner:"), this));
    folderRow->addWidget(m_folderEdit, 1);
    folderRow->addWidget(choose);

    m_list->setViewMode(QListView::IconMode);
    m_list->setIconSize(QSize(kThumbnail, kThumbnail));
    // Each cell leaves room around the icon for the check box and file name: 144 x 160. The
    // minimum size below fits four columns and two rows, 600 x 328.
    m_list->setGridSize(QSize(kThumbnail + 24, kThumbnail + 40));
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMovement(QListView::Static);
    m_list->setWordWrap(true);
    m_list->setMinimumSize(4 * (kThumbnail + 24) + 24, 2 * (kThumbnail + 40) + 8);
    connect(m_list, &QListWidget::itemChanged, this, [this] { UpdateButtons(); });

    m_count->setRange(1, 99);
    m_count->setValue(1);
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(new QLabel(QStringLiteral("Abzüge je Bild:"), this));
    countRow->addWidget(m_count);
    countRow->addStretch(1);
    countRow->addWidget(m_summary);

    auto* buttons = new QDialogButtonBox(this);
    m_accept = buttons->addButton(QStringLiteral("Übernehmen"), QDialogButtonBox::AcceptRole);
    m_accept->setObjectName(QStringLiteral("btnUebernehmen"));
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(folderRow);
    layout->addWidget(m_list, 1);
    layout->addLayout(countRow);
    layout->addWidget(buttons);

    // An empty or vanished folder falls back to the user's pictures folder. Loading comes last
    // because it fills the list and refreshes the summary and button created above.
    QString start = folder;
    if (start.isEmpty() || !QDir(start).exists())
        start = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    LoadFolder(start);
}

void TBeispielDialog::ChooseFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Ordner wählen"), m_folder);
    // Cancelling the folder dialog returns an empty string; the current list and its check marks
    // then stay.
    if (!folder.isEmpty())
        LoadFolder(folder);
}

void TBeispielDialog::LoadFolder(const QString& folder)
{
    m_folder = folder;
    m_folderEdit->setText(QDir::toNativeSeparators(folder));
    // Clearing deletes the items, so check marks don't survive a reload, even of the same folder.
    m_list->clear();
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"),
                                                      QStringLiteral("*.JPG"), QStringLiteral("*.JPEG")},
                                                     QDir::Files, QDir::Name);
    for (const QString& name : names) {
        // Passing the list as parent adds the item at once, so the setters below already emit
        // itemChanged and refresh the buttons during filling.
        auto* item = new QListWidgetItem(QIcon(Thumbnail(QDir(folder).filePath(name))), name, m_list);
        // The item's text is just the file name; the full path travels in the user role, where
        // CheckedFiles picks it up.
        item->setData(Qt::UserRole, QDir(folder).filePath(name));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Without a stored check state the view draws no check box, even with the checkable flag
        // set.
        item->setCheckState(Qt::Unchecked);
    }
    // Needed for a folder without pictures, where no item signal would refresh the summary and
    // button.
    UpdateButtons();
}

// With 3 of 12 checked the summary reads "3 von 12 Bildern gewählt" and accepting is enabled; with
// none checked it is disabled, so the button can't confirm an empty choice.
void TBeispielDialog::UpdateButtons()
{
    const int checked = int(CheckedFiles().size());
    m_summary->setText(m_list->count() == 0
                           ? QStringLiteral("Keine Bilder in diesem Ordner")
                           : QStringLiteral("%1 von %2 Bildern gewählt").arg(checked).arg(m_list->count()));
    if (m_accept != nullptr)
        m_accept->setEnabled(checked > 0);
}

QStringList TBeispielDialog::CheckedFiles() const
{
    QStringList files;
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i)->checkState() == Qt::Checked)
            files << m_list->item(i)->data(Qt::UserRole).toString();
    }
    return files;
}

// The spin box's range keeps this between 1 and 99; the one number applies to every checked
// picture.
int TBeispielDialog::Count() const
{
    return m_count->value();
}

} // namespace kvr::beispiel
