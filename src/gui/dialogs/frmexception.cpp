/*
 * Shows an error report in a modal dialog and, on request, its longer details in a second window.
 * The factories turn an exception or a plain message into a TExceptionReport, and the dialog takes
 * picture, message and the state of the details button from that report. Size and position are
 * settled at the first show, so SetAutoSize has to be called before it. The reporter class at the
 * end connects the program's error reporting to this dialog.
 */
#include "gui/dialogs/frmexception.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "system/exception.h"

namespace kvr {

namespace {

// Takes the icon from the parent's style, so the parent must not be null; it also owns the label.
// A 48 pixel picture in a 56 pixel wide label leaves 4 pixels on either side.
QLabel* MakePicture(QWidget* parent, QStyle::StandardPixmap which, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setPixmap(parent->style()->standardIcon(which).pixmap(48, 48));
    label->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    label->setFixedWidth(56);
    return label;
}

} // namespace

// Today's log is read here, when the dialog is created, so the report does not pick up lines
// logged while the dialog is open.
std::unique_ptr<TFrmException> TFrmException::CreateForException(QWidget* parent, TExceptionKind kind,
                                                                 const QString& message,
                                                                 const std::exception& e)
{
    return std::make_unique<TFrmException>(
        parent, TExceptionReport::ForException(kind, message, e, TExceptionReport::ReadTodaysLog()));
}

// Unlike CreateForException this passes no log; the details are the text the caller hands in.
std::unique_ptr<TFrmException> TFrmException::CreateForMessage(QWidget* parent, TExceptionKind kind,
                                                               const QString& details, const QString& message)
{
    return std::make_unique<TFrmException>(parent, TExceptionReport::ForMessage(kind, details, message));
}

// The report is moved into m_report, so the body must read m_report and not the emptied parameter.
TFrmException::TFrmException(QWidget* parent, TExceptionReport report)
    : QDialog(parent), m_report(std::move(report))
{
    setObjectName(QStringLiteral("FrmException"));
    setWindowTitle(QStringLiteral("Fehler"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(480, 160);

    m_imgError = MakePicture(this, QStyle::SP_MessageBoxCritical, QStringLiteral("imgError"));
    m_imgWarning = MakePicture(this, QStyle::SP_MessageBoxWarning, QStringLiteral("imgWarning"));
    // The two conditions are opposites, so one picture shows at a time. Both sit in the same row,
    // where a hidden widget takes no space.
    m_imgError->setVisible(!m_report.ShowsWarningPicture());
    m_imgWarning->setVisible(m_report.ShowsWarningPicture());

    m_txtMessage = new QPlainTextEdit(this);
    m_txtMessage->setObjectName(QStringLiteral("txtMessage"));
    m_txtMessage->setReadOnly(true);
    m_txtMessage->setFrameShape(QFrame::NoFrame);
    m_txtMessage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_txtMessage->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_txtMessage->setPlainText(m_report.Message());
    m_txtMessage->setBackgroundRole(QPalette::Window);
    m_txtMessage->viewport()->setBackgroundRole(QPalette::Window);
    // With its own background fill off, the viewport lets the dialog's colour show through and the
    // memo looks like a plain label whose text can still be selected.
    m_txtMessage->viewport()->setAutoFillBackground(false);

    auto* btnOk = new QPushButton(QStringLiteral("&OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    m_btnDetails = new QPushButton(QStringLiteral("&Details"), this);
    m_btnDetails->setObjectName(QStringLiteral("btnDetails"));
    // An auto-default button becomes the default while it has the focus. Turning this off keeps
    // Enter on OK.
    m_btnDetails->setAutoDefault(false);
    m_btnDetails->setEnabled(m_report.DetailsEnabled());
    connect(m_btnDetails, &QPushButton::clicked, this, [this] { GuardEntry([this] { ShowDetails(); }); });

    auto* body = new QHBoxLayout;
    body->setSpacing(12);
    body->addWidget(m_imgError);
    body->addWidget(m_imgWarning);
    body->addWidget(m_txtMessage, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btnDetails);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(12);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
}

// Showing and enabling are separate: with true and a report without details, the button is visible
// but greyed out.
void TFrmException::SetDetails(bool value)
{
    m_btnDetails->setVisible(value);
    m_btnDetails->setEnabled(value && m_report.DetailsEnabled());
}

// Only the first show sizes or places the dialog, so a later show keeps what the user has changed.
// Without auto-size the dialog is centred in the free screen area: 480 x 160 on a free area of
// 1920 x 1080 at the origin lands at 720, 460.
void TFrmException::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    if (m_autoSize)
        FitToMessage();
    else if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

// Measures the message unwrapped, with one line per newline, and asks the report rules for a
// fitting rectangle. It is called from showEvent because the memo's viewport has its laid-out size
// by then.
void TFrmException::FitToMessage()
{
    const QScreen* screen = this->screen();
    if (!screen)
        return;
    const QFontMetrics metrics(m_txtMessage->font());
    int widest = 0;
    int total = 0;
    for (const QString& line : m_report.Message().split(QLatin1Char('\n'))) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
        total += metrics.lineSpacing();
    }
    // The text needs the dialog's chrome around the memo's viewport as well.
    const QSize chrome = size() - m_txtMessage->viewport()->size();
    // With a 480 x 160 dialog and a 380 x 90 viewport the chrome is 100 x 70. A message of three
    // 16 pixel lines, the widest 600, then needs 708 x 126, including 8 spare pixels each way.
    const QSize content(widest + chrome.width() + 8, total + chrome.height() + 8);
    // No value from AutoSizeBounds means the dialog keeps its present geometry.
    if (const auto bounds = TExceptionReport::AutoSizeBounds(size(), content, screen->size()))
        setGeometry(*bounds);
}

// The details window lives on the stack, which works because exec returns only after it has been
// closed.
void TFrmException::ShowDetails()
{
    TFrmExceptionDetails details(this, m_report);
    details.exec();
}

// Keeps its own copy of the clipboard text, because the copy button needs it after the constructor
// has returned and the report itself is not stored. The text copied is the report's ClipboardText,
// not the content of the text field.
TFrmExceptionDetails::TFrmExceptionDetails(QWidget* parent, const TExceptionReport& report)
    : QDialog(parent), m_clipboardText(report.ClipboardText())
{
    setObjectName(QStringLiteral("FrmExceptionDetails"));
    setWindowTitle(QStringLiteral("Fehler Details"));
    resize(640, 400);

    auto* txtMessage = new QPlainTextEdit(this);
    txtMessage->setObjectName(QStringLiteral("txtMessage"));
    txtMessage->setReadOnly(true);
    // Long lines are not broken but scroll sideways, and the fixed-width font keeps columns
    // aligned.
    txtMessage->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtMessage->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    txtMessage->setPlainText(report.Details());

    auto* btnCopy = new QPushButton(QStringLiteral("In die &Zwischenablage kopieren"), this);
    btnCopy->setObjectName(QStringLiteral("btnCopy"));
    btnCopy->setAutoDefault(false);
    connect(btnCopy, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(m_clipboardText); });
    auto* btnClose = new QPushButton(QStringLiteral("&Schließen"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnCopy);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(txtMessage, 1);
    layout->addLayout(buttons);
}

// The dialog has no parent, so the unique pointer alone owns it and deletes it on return. The call
// blocks until the user closes the dialog. Auto-size is not switched on, so the dialog appears
// centred in its starting size.
void TExceptionDialogReporter::ShowExceptionDialog(const QString& message, const std::exception& e,
                                                   bool details, TExceptionKind kind)
{
    const auto dialog = TFrmException::CreateForException(nullptr, kind, message, e);
    dialog->SetDetails(details);
    dialog->exec();
}

} // namespace kvr
