/*
 * Warns that an image is stored in AdobeRGB and lets the user go on or cancel. The widgets have no
 * layout manager: SetFileNames sets the text and then calls Arrange, which measures it and places
 * everything below it, so it has to run before the dialog is shown. Ask does this for one file,
 * runs the dialog modally and returns both the decision and the state of the check box.
 */
#include "gui/fileselection/frmimagefilecolorspacewarningdlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace kvr {

namespace {

// Pixel sizes of the fixed layout: the message starts at x = 64, to the right of the 32-pixel icon
// that ends at 48, and is 469 wide.
constexpr int kMessageWidth = 469;
constexpr int kLeft = 64;
constexpr int kGap = 3;

} // namespace

// The buttons are children of m_pnlButtonOKCancel, so the panel has to be declared before them in
// the class; members are initialised in declaration order. Only the icon gets its final place
// here.
TFrmImageFileColorspaceWarningDlg::TFrmImageFileColorspaceWarningDlg(QWidget* parent)
    : QDialog(parent), m_lblMessage(new QLabel(this)), m_icon(new QLabel(this)),
      m_pnlButtonOKCancel(new QWidget(this)),
      m_btnOK(new QPushButton(QStringLiteral("OK"), m_pnlButtonOKCancel)),
      m_btnCancel(new QPushButton(QStringLiteral("Abbrechen"), m_pnlButtonOKCancel)),
      m_chkSuppressDialog(new QCheckBox(QStringLiteral("Meldung nicht mehr anzeigen"), this)),
      m_lstFiles(new QListWidget(this))
{
    setObjectName(QStringLiteral("FrmImageFileColorspaceWarningDlg"));
    setWindowTitle(QStringLiteral("Warnung"));
    m_lblMessage->setObjectName(QStringLiteral("lblMessage"));
    m_lblMessage->setWordWrap(true);
    m_icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    m_icon->setGeometry(16, 12, 32, 32);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnOK->setDefault(true);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_chkSuppressDialog->setObjectName(QStringLiteral("chkSuppressDialog"));
    // The step names one file; the list is kept for the dialog's other uses and stays hidden then.
    m_lstFiles->setObjectName(QStringLiteral("lstFiles"));
    m_lstFiles->hide();
    connect(m_btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Uses "\r\n" between the lines; SetFileNames converts them for the label. The empty line comes
// from two breaks in a row.
QString TFrmImageFileColorspaceWarningDlg::BuildMessage(const QString& fileName)
{
    return QStringLiteral("Das Bild %1 wurde im AdobeRGB Farbraum gespeichert.").arg(fileName) +
           QStringLiteral("\r\n") + QStringLiteral("Beim Import kann es zu Farbverfälschungen kommen.") +
           QStringLiteral("\r\n") + QStringLiteral("\r\n") +
           QStringLiteral("Drücken Sie OK um fortzufahren oder Abbrechen um das Bild ") +
           QStringLiteral("\r\n") +
           QStringLiteral("vorher mit einer Bildbearbeitung in den sRGB Farbraum zu konvertieren.");
}

// An empty list is allowed: value(0) then yields an empty name instead of reading past the end.
void TFrmImageFileColorspaceWarningDlg::SetFileNames(const QStringList& fileNames)
{
    m_lstFiles->clear();
    m_lstFiles->addItems(fileNames);
    QString text = BuildMessage(fileNames.value(0));
    // A label shows the line breaks only as "\n".
    m_lblMessage->setText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    Arrange();
}

// Stacks message, button panel and check box from top to bottom and fits the window around them.
// It depends on the current message text, so it must run again whenever that changes.
void TFrmImageFileColorspaceWarningDlg::Arrange()
{
    // The height of 10000 only leaves room to wrap; the result is the height the text really needs
    // at the given width.
    const QFontMetrics metrics(m_lblMessage->font());
    const QRect bounds = metrics.boundingRect(QRect(0, 0, kMessageWidth, 10000),
                                              Qt::TextWordWrap | Qt::TextExpandTabs, m_lblMessage->text());
    m_lblMessage->setGeometry(kLeft, 12, kMessageWidth, bounds.height());
    const int buttonHeight = std::max(m_btnOK->sizeHint().height(), m_btnCancel->sizeHint().height());
    const int buttonWidth =
        std::max(96, std::max(m_btnOK->sizeHint().width(), m_btnCancel->sizeHint().width()));
    // Gives 64 + 469 + 16 = 549. With buttons 96 wide, Abbrechen starts at 437 and OK at 333,
    // which leaves 8 pixels between them and 16 at the right edge.
    const int width = kLeft + kMessageWidth + 16;
    m_pnlButtonOKCancel->setGeometry(0, m_lblMessage->geometry().bottom() + 1 + kGap, width,
                                     buttonHeight + 8);
    m_btnCancel->setGeometry(width - 16 - buttonWidth, 4, buttonWidth, buttonHeight);
    m_btnOK->setGeometry(width - 16 - 2 * buttonWidth - 8, 4, buttonWidth, buttonHeight);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 to reach the first free
    // one.
    const int checkTop = m_pnlButtonOKCancel->geometry().bottom() + 1;
    m_chkSuppressDialog->setGeometry(kLeft, checkTop, kMessageWidth,
                                     m_chkSuppressDialog->sizeHint().height());
    setFixedSize(width, m_chkSuppressDialog->geometry().bottom() + 1 + kGap);
    // Centred after setFixedSize, because rect() must already have the final size. Without a
    // screen the position is left alone.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

bool TFrmImageFileColorspaceWarningDlg::SuppressDialog() const
{
    return m_chkSuppressDialog->isChecked();
}

// The check box is reported for Abbrechen as well, so the caller gets the wish to suppress the
// message whatever the answer was.
bool TFrmImageFileColorspaceWarningDlg::Ask(const QString& fileName, bool& suppress)
{
    TFrmImageFileColorspaceWarningDlg dialog(QApplication::activeWindow());
    dialog.SetFileNames({fileName});
    const bool ok = dialog.exec() == QDialog::Accepted;
    suppress = dialog.SuppressDialog();
    return ok;
}

} // namespace kvr
