#include "app/kvr/gui/settingsdialog/kvrusersettingscopy.h"

#include <QDomDocument>

#include "app/kvr/settings/user/kvrusersettings.h"
#include "system/exception.h"

namespace kvr {

namespace {

/// The settings file's document with the values of `settings` written into it.
QDomDocument DocumentOf(TKvrUserSettings& settings)
{
    QDomDocument document = TSettings::ParseXml(settings.OpenXmlStream());
    settings.WriteXml(document);
    return document;
}

} // namespace

TKvrUserSettingsCopy::TKvrUserSettingsCopy(TKvrUserSettings& live)
    : m_live(live), m_copy(std::make_unique<TKvrUserSettings>())
{
    Guarded(QStringLiteral("TKvrUserSettingsCopy.Create"), [this] { m_copy->ReadXml(DocumentOf(m_live)); });
}

TKvrUserSettingsCopy::~TKvrUserSettingsCopy() = default;

void TKvrUserSettingsCopy::TakeLiveWorkingDirectory()
{
    m_copy->WorkingDirectory().SetPattern(m_live.WorkingDirectory().Pattern());
}

void TKvrUserSettingsCopy::Commit()
{
    Guarded(QStringLiteral("TKvrUserSettingsCopy.Commit"), [this] {
        TakeLiveWorkingDirectory();
        const QDomDocument document = DocumentOf(*m_copy);
        // Read into a spare object first: the live settings never take half of a document.
        TKvrUserSettings().ReadXml(document);
        m_copy->Save();
        const QString email = m_live.Customer().Email();
        m_live.ReadXml(document);
        if (m_live.Customer().Email() != email)
            m_live.Customer().Changed().Notify();
    });
}

} // namespace kvr
