#include "app/kvr/gui/workflow/fraauftragplainstep.h"

#include "gui/skin/skinguibutton.h"

namespace kvr {

TFraAuftragPlainStep::TFraAuftragPlainStep(QWidget* parent, const QString& name, const QString& className,
                                           const QString& skinFile, const QString& title, int buttons)
    : TFraAuftragTask(parent), m_className(className), m_title(title), m_buttons(buttons)
{
    setObjectName(name);
    SetSkinFile(skinFile);
    hide();
}

void TFraAuftragPlainStep::CreateSkinControls()
{
    AddSkinLabel(QStringLiteral("lblTitle"), m_title, true, taLeftJustify);
    if (m_buttons & bPrevious)
        AddSkinButton(QStringLiteral("btnPrevious"), [this] { Fire(OnPrevious); });
    if (m_buttons & bNext)
        AddSkinButton(QStringLiteral("btnNext"), [this] { Fire(OnNext); });
    if (m_buttons & bDone)
        AddSkinButton(QStringLiteral("btnNext"), [this] { Fire(OnDone); });
    if (m_buttons & bAddFiles)
        AddSkinButton(QStringLiteral("btnAddFiles"), [this] {
            if (OnAddFiles)
                OnAddFiles(*this, QString());
        });
}

void TFraAuftragPlainStep::SetJobRunning(bool running)
{
    if (m_jobRunning == running)
        return;
    m_jobRunning = running;
    Fire(OnStateChanged);
}

} // namespace kvr
