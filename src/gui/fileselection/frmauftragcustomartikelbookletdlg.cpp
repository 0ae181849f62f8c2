/*
 * Shows the booklet offer and returns the customer's answer with the cover text. The constructor
 * builds the widgets with placeholder texts. Initialize then composes the books with a preview
 * composer of its own, which supplies the number of books and the surcharge, and fills in the
 * texts and the cover picture. Ask ties this together: it has to call Initialize before showing
 * the dialog, and reads title and answer after it closes. The cover text is filtered while typing
 * and checked again on confirmation.
 */
#include "gui/fileselection/frmauftragcustomartikelbookletdlg.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "business/booklet/auftragartikelbookletcomposer.h"
#include "business/booklet/bookletcovertext.h"
#include "business/booklet/bookletsurcharge.h"
#include "business/catalogue/artikelbooklet.h"
#include "business/order/auftragpositionbild.h"
#include "settings/application/auftragfilenamenummernkreis.h"
#include "system/exception.h"
#include "system/guivalidator.h"

namespace kvr {

namespace {

QLabel* WrappedLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

} // namespace

TFrmAuftragCustomArtikelBookletDlg::TFrmAuftragCustomArtikelBookletDlg(
    std::shared_ptr<const TArtikelKatalog> katalog, QString tempFolder, QString artikelFolder,
    QWidget* parent)
    : QDialog(parent), m_katalog(std::move(katalog)), m_tempFolder(std::move(tempFolder)),
      m_artikelFolder(std::move(artikelFolder)), m_preview(std::make_unique<TAuftragArtikelBookletComposer>(
                                                     m_katalog, m_tempFolder, m_artikelFolder, true))
{
    setObjectName(QStringLiteral("FrmAuftragCustomArtikelBookletDlg"));
    setWindowTitle(QStringLiteral("Bilder als %s bestellen"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(662, 524);

    m_imgPreview = new QLabel(this);
    m_imgPreview->setObjectName(QStringLiteral("imgPreview"));
    m_imgPreview->setAlignment(Qt::AlignCenter);
    m_imgPreview->setFixedHeight(200);
    m_imgPreview->hide();
    // The %s in this label, the window title and the Yes button is replaced by the booklet's title
    // in Initialize. The replacement consumes the placeholder, so a dialog object can be
    // initialized for one booklet only.
    m_lblImageToTarget = WrappedLabel(
        QStringLiteral("lblImageToTarget"),
        QStringLiteral(
            "Sie haben jetzt die Möglichkeit Ihre Fotos auch als gebundenes %s entwickeln zu lassen."),
        this);
    m_lblOrderInfoTarget = WrappedLabel(
        QStringLiteral("lblOrderInfoTarget"),
        QStringLiteral("Jedes %s kann %d Seiten enthalten, Ihre %d Bilder werden auf %s aufgeteilt."), this);
    m_lblOrderInfoAufpreisTitle = new QLabel(QStringLiteral("Der Aufpreis dafür beträgt"), this);
    m_lblOrderInfoAufpreisTitle->setObjectName(QStringLiteral("lblOrderInfoAufpreisTitle"));
    m_lblOrderInfoAufpreisValue = new QLabel(QStringLiteral(" %s %2.2f."), this);
    m_lblOrderInfoAufpreisValue->setObjectName(QStringLiteral("lblOrderInfoAufpreisValue"));
    QFont bold = m_lblOrderInfoAufpreisValue->font();
    bold.setBold(true);
    m_lblOrderInfoAufpreisValue->setFont(bold);
    m_lblProjektTitle =
        WrappedLabel(QStringLiteral("lblProjektTitle"), QStringLiteral("Wunschtext für den Einband:"), this);
    m_edtTitle = new QLineEdit(this);
    m_edtTitle->setObjectName(QStringLiteral("edtTitle"));
    m_edtTitle->setMaxLength(TBookletCoverText::MaxLength);
    // The filter sees typed keys only. Pasted text does not pass through it, which is why
    // btnOKClick checks the whole text again.
    m_edtTitle->installEventFilter(this);
    m_chkYes = new QRadioButton(QStringLiteral("JA, ich möchte meine Bilder als %s bestellen."), this);
    m_chkYes->setObjectName(QStringLiteral("chkYes"));
    m_chkNo = new QRadioButton(QStringLiteral("NEIN, ich möchte normale Bilder bestellen."), this);
    m_chkNo->setObjectName(QStringLiteral("chkNo"));
    // Neither answer is checked until the catalogue or the customer chooses one.
    auto* answers = new QButtonGroup(this);
    answers->setExclusive(false);
    answers->addButton(m_chkYes);
    answers->addButton(m_chkNo);
    // In a non-exclusive group, clicking a checked button would clear it, so the handler sets it
    // again and clears the other one by hand. setChecked does not emit clicked, so the two
    // handlers cannot trigger each other.
    connect(m_chkYes, &QRadioButton::clicked, this, [this] {
        m_chkYes->setChecked(true);
        m_chkNo->setChecked(false);
        UpdateTitleEnabled();
    });
    connect(m_chkNo, &QRadioButton::clicked, this, [this] {
        m_chkNo->setChecked(true);
        m_chkYes->setChecked(false);
        UpdateTitleEnabled();
    });

    m_btnDetails = new QPushButton(QStringLiteral("Details zum Produkt"), this);
    m_btnDetails->setObjectName(QStringLiteral("btnDetails"));
    m_btnOK = new QPushButton(QStringLiteral("Bestellen"), this);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnOK->setDefault(true);
    m_btnCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(m_btnOK, &QPushButton::clicked, this, [this] { GuardEntry([this] { btnOKClick(); }); });
    connect(m_btnCancel, &QPushButton::clicked, this, [this] {
        m_answer = Answer::Cancel;
        reject();
    });
    // The cover number is read at the time of the click, so the button works with the value
    // Initialize stores later.
    connect(m_btnDetails, &QPushButton::clicked, this, [this] {
        if (m_onDetails)
            m_onDetails(m_coverNumber);
    });

    auto* aufpreis = new QHBoxLayout;
    aufpreis->addWidget(m_lblOrderInfoAufpreisTitle);
    aufpreis->addWidget(m_lblOrderInfoAufpreisValue, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btnDetails);
    buttons->addStretch(1);
    buttons->addWidget(m_btnOK);
    buttons->addWidget(m_btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(m_imgPreview);
    layout->addWidget(m_lblImageToTarget);
    layout->addWidget(m_lblOrderInfoTarget);
    layout->addLayout(aufpreis);
    layout->addSpacing(8);
    layout->addWidget(m_lblProjektTitle);
    layout->addWidget(m_edtTitle);
    layout->addSpacing(8);
    layout->addWidget(m_chkYes);
    layout->addWidget(m_chkNo);
    layout->addStretch(1);
    layout->addLayout(buttons);
    // Neither answer is checked yet, so the title field starts disabled.
    UpdateTitleEnabled();
}

TFrmAuftragCustomArtikelBookletDlg::~TFrmAuftragCustomArtikelBookletDlg() = default;

void TFrmAuftragCustomArtikelBookletDlg::Initialize(const TAuftragArtikelBookletComposer& composer,
                                                    const TAuftrag& auftrag, const Positions& positions,
                                                    const QString& currency)
{
    try {
        // Both composers must arrive at the same booklet, otherwise the offer would describe and
        // price a different product from the one made after Yes. The order of the conditions also
        // ensures that neither booklet is used before it is known to exist.
        if (m_preview->Check(positions) != TAuftragFototaschenbuchCheckResult::crReady ||
            composer.Booklet() == nullptr || !m_preview->Booklet()->Equals(*composer.Booklet()))
            throw Exception(QStringLiteral(
                "Preview-Composer in BookletDlg must not have different result than real composer"));
        // The preview draws its file numbers from a throwaway counter, so showing the offer uses
        // up none of the real one. The order is const here; the generated positions stay with the
        // preview composer.
        TAuftragFilenameNummernkreis scratch;
        m_preview->Execute(positions, auftrag, scratch, QString());
        const TArtikelBooklet& booklet = *m_preview->Booklet();
        m_coverNumber = booklet.TargetArticle();

        // omOut preselects Yes and omIn preselects No. With any other mode both stay clear, and
        // btnOKClick then asks for a choice.
        m_chkYes->setChecked(booklet.OptMode() == omOut);
        m_chkNo->setChecked(booklet.OptMode() == omIn);

        const QString title = booklet.Title();
        setWindowTitle(windowTitle().replace(QLatin1String("%s"), title));
        m_lblImageToTarget->setText(m_lblImageToTarget->text().replace(QLatin1String("%s"), title));
        m_lblOrderInfoTarget->setText(
            QStringLiteral("Jedes %1 kann %2 Seiten enthalten, Ihre %3 Bilder werden auf %4 aufgeteilt.")
                .arg(title)
                .arg(booklet.PagesMax())
                .arg(positions.size())
                .arg(TAuftragArtikelBookletComposer::BooksSummary(m_preview->Generated())));
        // Needs the generated positions, so it must follow the preview's Execute; it weighs them
        // against the pictures they would replace.
        const double surcharge =
            TBookletSurcharge::Compute(m_katalog, auftrag, positions, m_preview->Generated());
        // QString::number writes a point whatever the locale, so it is swapped for a comma: 12.5
        // with the currency EUR gives " EUR 12,50.".
        m_lblOrderInfoAufpreisValue->setText(QStringLiteral(" %1 %2.").arg(
            currency, QString::number(surcharge, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','))));
        m_chkYes->setText(m_chkYes->text().replace(QLatin1String("%s"), title));

        const QString picture = QDir(m_artikelFolder).filePath(m_coverNumber + QStringLiteral(".jpg"));
        // An empty folder must be ruled out first, because QDir would take it as the current
        // directory and could pick up an unrelated picture there.
        if (!m_artikelFolder.isEmpty() && QFileInfo(picture).isFile()) {
            const QPixmap pixmap(picture);
            // The width leaves out the two layout margins of 16, so the box is 630 by 200. A
            // picture of 1000 by 500 is scaled to 400 by 200, while one of 300 by 150 fits and is
            // not enlarged.
            const QSize box(width() - 32, m_imgPreview->height());
            m_imgPreview->setPixmap(pixmap.size().width() > box.width() ||
                                            pixmap.size().height() > box.height()
                                        ? pixmap.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                        : pixmap);
            m_imgPreview->show();
        }
        // The preselection above was made with setChecked, which does not run the click handlers,
        // so the title field has to be adjusted here.
        UpdateTitleEnabled();
    } catch (const std::exception& e) {
        throw ApplicationException(QStringLiteral("TFrmAuftragCustomArtikelBookletDlg.Initialize"), e);
    }
}

QString TFrmAuftragCustomArtikelBookletDlg::GetTitle() const
{
    return m_edtTitle->text();
}

void TFrmAuftragCustomArtikelBookletDlg::UpdateTitleEnabled()
{
    m_edtTitle->setEnabled(m_chkYes->isChecked());
}

bool TFrmAuftragCustomArtikelBookletDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edtTitle && event->type() == QEvent::KeyPress) {
        // Ctrl+C, for instance, yields the character 3 and arrow keys yield no text, so both reach
        // the field. Returning true swallows the key press before the field sees it.
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Printable characters outside the cover's set are not typed; control keys pass.
        if (text.size() == 1 && text[0].unicode() > 31 && !TBookletCoverText::IsAllowed(text[0]))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmAuftragCustomArtikelBookletDlg::btnOKClick()
{
    // The result of Check is not tested here, so a failed check has to leave by exception for the
    // dialog to stay open. The answer is set only after both checks.
    TGuiValidator::Check(m_chkYes->isChecked() || m_chkNo->isChecked(), m_chkYes, IPrompter::Kind::Warning,
                         QStringLiteral("Bitte treffen Sie eine Auswahl"));
    const QString invalid = TBookletCoverText::InvalidCharacters(m_edtTitle->text());
    TGuiValidator::Check(invalid.isEmpty(), m_edtTitle, IPrompter::Kind::Warning,
                         QStringLiteral("Der Einbandtext enthält ungültige Zeichen (") + invalid +
                             QStringLiteral(").\r\n") +
                             QStringLiteral("Bitte korrigieren Sie Ihre Eingabe."));
    m_answer = m_chkYes->isChecked() ? Answer::Yes : Answer::No;
    accept();
}

// The real composer is only read for comparison. The title is written back whatever the answer
// was, so the caller should use it only after Yes. If Initialize throws, the dialog is not shown
// and the title keeps its old value.
TFrmAuftragCustomArtikelBookletDlg::Answer TFrmAuftragCustomArtikelBookletDlg::Ask(
    const TAuftragArtikelBookletComposer& composer, const TAuftrag& auftrag, const Positions& positions,
    std::shared_ptr<const TArtikelKatalog> katalog, const QString& tempFolder, const QString& artikelFolder,
    const QString& currency, const std::function<void(const QString&)>& details, QWidget* parent,
    QString& title)
{
    TFrmAuftragCustomArtikelBookletDlg dialog(std::move(katalog), tempFolder, artikelFolder, parent);
    dialog.SetOnDetails(details);
    dialog.Initialize(composer, auftrag, positions, currency);
    dialog.exec();
    title = dialog.GetTitle();
    return dialog.GetAnswer();
}

} // namespace kvr
