/*
 * Builds a modal dialog with a tool bar above a read-only memo and fills the memo with a log file
 * as plain text. ShowLog loads first and then blocks in exec. The memo is the single store of the
 * text, so the clipboard copy and the saved copy both take what Text() reads back from it, not the
 * file on disk. SaveAs asks for a name and hands it to SaveTo, whose exception on failure travels
 * up into the GuardEntry wrapper around the tool bar action.
 */
#include "gui/dialogs/frmlogviewer.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "gui/dialogs/frmfileopendialog.h"
#include "settings/application/applicationsettings.h"
#include "system/exception.h"
#include "system/prompter.h"

namespace kvr {

TFrmLogViewer::TFrmLogViewer(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmLogViewer"));
    setWindowTitle(QStringLiteral("LogViewer"));
    resize(900, 600);

    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    QAction* tbCancel = toolBar->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QString());
    tbCancel->setObjectName(QStringLiteral("tbCancel"));
    tbCancel->setToolTip(QStringLiteral("Schließen"));
    // Closing goes through reject, so exec, and with it ShowLog, then returns Rejected.
    connect(tbCancel, &QAction::triggered, this, &QDialog::reject);
    QAction* tbCopyClipboard =
        toolBar->addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QString());
    tbCopyClipboard->setObjectName(QStringLiteral("tbCopyClipboard"));
    tbCopyClipboard->setToolTip(QStringLiteral("in Zwischenablage kopieren"));
    connect(tbCopyClipboard, &QAction::triggered, this,
            [this] { GuardEntry([this] { CopyToClipboard(); }); });
    QAction* toolButton1 = toolBar->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QString());
    toolButton1->setObjectName(QStringLiteral("ToolButton1"));
    toolButton1->setToolTip(QStringLiteral("als Datei abspeichern"));
    connect(toolButton1, &QAction::triggered, this, [this] { GuardEntry([this] { SaveAs(); }); });

    m_cxMemo1 = new QPlainTextEdit(this);
    m_cxMemo1->setObjectName(QStringLiteral("cxMemo1"));
    m_cxMemo1->setReadOnly(true);
    m_cxMemo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_cxMemo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(m_cxMemo1, 1);
}

int TFrmLogViewer::ShowLog(const QString& fileName)
{
    LoadFile(fileName);
    return exec();
}

void TFrmLogViewer::LoadFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        // The reason takes the place of the text, so the window still opens with something to
        // read.
        m_cxMemo1->setPlainText(QStringLiteral("%1: %2").arg(fileName, file.errorString()));
        return;
    }
    // The file is opened without the Text flag, so CR LF pairs arrive here on any platform and are
    // cut down to LF.
    m_cxMemo1->setPlainText(
        QString::fromUtf8(file.readAll()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // A log grows at its end, so the view starts at the last lines.
    m_cxMemo1->moveCursor(QTextCursor::End);
}

QString TFrmLogViewer::Text() const
{
    return m_cxMemo1->toPlainText();
}

void TFrmLogViewer::CopyToClipboard()
{
    QGuiApplication::clipboard()->setText(Text());
    ShowInformation(QStringLiteral("Loginhalt in die Zwischenablage kopiert."));
}

void TFrmLogViewer::ConfigureSaveDialog(TFrmFileOpenDialog& dialog, bool wine)
{
    dialog.setWindowTitle(QStringLiteral("Logdatei abspeichern (*.%1)").arg(QStringLiteral("log")));
    dialog.SetSelectionKind(TFileOpenRules::SelectFile);
    dialog.Extensions() = QStringList{QStringLiteral(".log")};
    dialog.SetOptions(odSaveMode | odDesktopRoot | (wine ? odHideMyComputer : 0u));
    // Comes last, once the selection kind, the extension and the option flags are set.
    dialog.ApplyOptions();
}

void TFrmLogViewer::SaveAs()
{
    TFrmFileOpenDialog dialog(this);
    // HasInstance is asked first, because Instance() is wanted only when settings exist; without
    // them the chooser is set up as if not under Wine.
    ConfigureSaveDialog(dialog,
                        TApplicationSettings::HasInstance() && TApplicationSettings::Instance().IsWine());
    if (dialog.exec() == QDialog::Accepted)
        SaveTo(dialog.GetFileName());
}

void TFrmLogViewer::SaveTo(const QString& fileName) const
{
    QSaveFile file(fileName);
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failure in any of
    // the three steps leaves an existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(Text().toUtf8()) < 0 || !file.commit())
        throw Exception(QStringLiteral("Die Logdatei %1 konnte nicht gespeichert werden: %2")
                            .arg(fileName, file.errorString()));
}

} // namespace kvr
