/*
 * Mirrors switches of the user settings in check boxes: program options, recorder options and the
 * state of the Adobe RGB test. The constructor only creates and wires the controls, so stored
 * values appear once LoadSettings has run, and edits stay in the controls until SaveSettings
 * copies them back. In between, TestModeToggled compares a click with the still unchanged
 * settings, and m_loading keeps the filling of the boxes from counting as a click.
 */
#include "gui/settingsdialog/fraconfigother.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "settings/user/usersettings.h"
#include "system/exception.h"
#include "system/prompter.h"

namespace kvr {

namespace {

QCheckBox* AddBox(QWidget* parent, QLayout* layout, const char* name, const QString& caption)
{
    // The parent owns the box and the layout only places it, so callers may keep the plain pointer
    // while the parent lives.
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    layout->addWidget(box);
    return box;
}

/// A label that toggles its check box when clicked, so that a long caption can wrap.
class TCheckBoxCaption : public QLabel
{
public:
    TCheckBoxCaption(const QString& text, QCheckBox* box, QWidget* parent) : QLabel(text, parent), m_box(box)
    {
        setWordWrap(true);
        setBuddy(box);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // toggle() works on a disabled box too, so the enabled check keeps the caption from
        // changing a box that could not be clicked itself.
        if (event->button() == Qt::LeftButton && m_box->isEnabled())
            m_box->toggle();
    }

private:
    QCheckBox* m_box;
};

/// A check box whose long caption wraps beside it; the caption is also the box's tool tip.
QCheckBox* AddWrappedBox(QWidget* parent, QBoxLayout* layout, const char* name, const QString& caption)
{
    auto* row = new QHBoxLayout();
    auto* box = new QCheckBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(caption);
    // The box has no text of its own, so assistive tools need the caption as its accessible name.
    box->setAccessibleName(caption);
    // Top alignment keeps the box beside the first line of a wrapped caption; the stretch of 1
    // below gives the caption the remaining width.
    row->addWidget(box, 0, Qt::AlignTop);
    row->addWidget(new TCheckBoxCaption(caption, box, parent), 1);
    layout->addLayout(row);
    return box;
}

} // namespace

TFraConfigOther::TFraConfigOther(TUserSettings& settings, QWidget* parent)
    : QWidget(parent), m_settings(settings)
{
    auto* layout = new QVBoxLayout(this);

    auto* program = new QGroupBox(QStringLiteral("Programm"), this);
    auto* programLayout = new QVBoxLayout(program);
    m_chkOtherForceTermination = AddWrappedBox(
        program, programLayout, "chkOtherForceTermination",
        QStringLiteral("Beendigung erzwingen - aktivieren Sie diese Option nur, wenn sich KVR nicht "
                       "ordnungsgemäß beendet."));
    m_chkOtherDebugLog =
        AddWrappedBox(program, programLayout, "chkOtherDebugLog",
                      QStringLiteral("Detaillierte Protokollierung - aktivieren Sie diese Option um im "
                                     "Fehlerfall mehr Informationen an unseren Support senden zu können."));
    layout->addWidget(program);

    auto* burner = new QGroupBox(QStringLiteral("CD Brenner"), this);
    auto* burnerLayout = new QHBoxLayout(burner);
    m_chkCdBurnerUseAspi =
        AddBox(burner, burnerLayout, "chkCdBurnerUseAspi", QStringLiteral("Externes ASPI verwenden"));
    m_chkCdBurnerTestMode =
        AddBox(burner, burnerLayout, "chkCdBurnerTestMode", QStringLiteral("Testmodus aktiv"));
    burnerLayout->addStretch(1);
    layout->addWidget(burner);

    auto* adobe = new QGroupBox(QStringLiteral("Adobe RGB"), this);
    auto* adobeLayout = new QGridLayout(adobe);
    const auto adobeBox = [&](const char* name, const QString& caption, int row, int column) {
        auto* box = new QCheckBox(caption, adobe);
        box->setObjectName(QString::fromLatin1(name));
        adobeLayout->addWidget(box, row, column);
        return box;
    };
    m_chkAdobeRGBTested = adobeBox("chkAdobeRGBTested", QStringLiteral("Test durchgeführt"), 0, 0);
    // A disabled box ignores clicks but still follows setChecked, which LoadSettings and the reset
    // button rely on.
    m_chkAdobeRGBTested->setEnabled(false);
    m_chkAdobeRGBTestResult = adobeBox("chkAdobeRGBTestResult", QStringLiteral("Test bestanden"), 0, 1);
    m_chkAdobeRGBTestResult->setEnabled(false);
    m_chkAdobeRGBDeaktiviert = adobeBox("chkAdobeRGBDeaktiviert", QStringLiteral("Deaktiviert"), 1, 0);
    m_chkAdobeRGBSuppressMessage =
        adobeBox("chkAdobeRGBSuppressMessage", QStringLiteral("Warnmeldung deaktiviert"), 1, 1);
    // The third state stands for two stored flags that differ. A click can reach it too, and
    // SaveSettings then leaves both flags as they are.
    m_chkAdobeRGBSuppressMessage->setTristate(true);
    m_btnAdobeRGBResetTest = new QPushButton(QStringLiteral("Test zurücksetzen"), adobe);
    m_btnAdobeRGBResetTest->setObjectName(QStringLiteral("btnAdobeRGBResetTest"));
    adobeLayout->addWidget(m_btnAdobeRGBResetTest, 0, 3);
    // The empty column 2 takes the spare width and pushes the reset button to the right.
    adobeLayout->setColumnStretch(2, 1);
    layout->addWidget(adobe);
    layout->addStretch(1);

    // toggled is also emitted when code changes the box, so TestModeToggled has to filter out
    // loading itself.
    connect(m_chkCdBurnerTestMode, &QCheckBox::toggled, this,
            [this](bool checked) { GuardEntry([&] { TestModeToggled(checked); }); });
    // This clears only the box; HasTested follows when SaveSettings runs.
    connect(m_btnAdobeRGBResetTest, &QPushButton::clicked, this,
            [this] { m_chkAdobeRGBTested->setChecked(false); });
}

void TFraConfigOther::LoadSettings()
{
    // Stays set until the boxes are filled, because setChecked on the test mode box can emit
    // toggled.
    m_loading = true;
    m_chkOtherForceTermination->setChecked(m_settings.ForceTermination);
    m_chkOtherDebugLog->setChecked(m_settings.DebugLog);
    m_chkCdBurnerUseAspi->setChecked(m_settings.Recorder().UseExternalAspi);
    m_chkCdBurnerTestMode->setChecked(m_settings.Recorder().TestWrite);
    const TAdobeRgbUserSettings& adobe = m_settings.AdobeRgb();
    m_chkAdobeRGBTested->setChecked(adobe.HasTested);
    m_chkAdobeRGBTestResult->setChecked(adobe.Passed);
    m_chkAdobeRGBDeaktiviert->setChecked(adobe.Deactivated);
    // One box shows two flags: true and false give the partial state, true and true give checked,
    // false and false give unchecked.
    if (adobe.ImageAddDialogDeactivated != adobe.AutofillDialogDeactivated)
        m_chkAdobeRGBSuppressMessage->setCheckState(Qt::PartiallyChecked);
    else
        m_chkAdobeRGBSuppressMessage->setCheckState(adobe.ImageAddDialogDeactivated ? Qt::Checked
                                                                                    : Qt::Unchecked);
    m_loading = false;
}

void TFraConfigOther::SaveSettings()
{
    m_settings.ForceTermination = m_chkOtherForceTermination->isChecked();
    m_settings.DebugLog = m_chkOtherDebugLog->isChecked();
    m_settings.Recorder().UseExternalAspi = m_chkCdBurnerUseAspi->isChecked();
    m_settings.Recorder().TestWrite = m_chkCdBurnerTestMode->isChecked();
    TAdobeRgbUserSettings& adobe = m_settings.AdobeRgb();
    // The reset button can clear this box, so its state is written back; Passed is only displayed
    // and stays as stored.
    adobe.HasTested = m_chkAdobeRGBTested->isChecked();
    adobe.Deactivated = m_chkAdobeRGBDeaktiviert->isChecked();
    const Qt::CheckState suppress = m_chkAdobeRGBSuppressMessage->checkState();
    // The partial state holds no single value, so a stored pair such as true and false survives
    // saving. Either other state is written to both flags.
    if (suppress != Qt::PartiallyChecked) {
        adobe.ImageAddDialogDeactivated = suppress == Qt::Checked;
        adobe.AutofillDialogDeactivated = suppress == Qt::Checked;
    }
}

void TFraConfigOther::TestModeToggled(bool checked)
{
    // Warns only when the box is turned on while the stored value is off. With TestWrite stored as
    // true, clearing and ticking the box again stays silent.
    if (m_loading || !checked || m_settings.Recorder().TestWrite)
        return;
    ShowWarning(
        QStringLiteral("Wenn Sie den Testmodus aktivieren wird der Brennvorgang nur simuliert.\r\nEs werden "
                       "keine Daten auf den Datenträger gespeichert."));
}

} // namespace kvr
