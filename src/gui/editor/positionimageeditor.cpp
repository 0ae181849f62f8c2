/*
 * Creates an editor or viewer window for one call, sets it up from the application settings and
 * runs it on the given file. Edit and View are the turned variants with angle 0. Both windows get
 * the colour conversion through Configure; the editor also gets the size thresholds.
 */
#include "gui/editor/positionimageeditor.h"

#include <cmath>

#include "gui/editor/frmimageeditor.h"
#include "settings/application/applicationsettings.h"
#include "settings/lab/systemsettings.h"
#include "settings/user/usersettings.h"

namespace kvr {

namespace {

// A template, because it serves both windows and needs nothing of them but SetSrgbConversion.
// Without application settings the window stays as constructed.
template <class TForm> void Configure(TForm& form)
{
    if (!TApplicationSettings::HasInstance())
        return;
    const TApplicationSettings& settings = TApplicationSettings::Instance();
    form.SetSrgbConversion(settings.UserSettings().AdobeRgb().IsConversionActive(), settings.GetTempDir());
}

} // namespace

std::optional<IPositionImageEditor::TResult> TPositionImageEditor::Edit(const QString& fileName,
                                                                        const TArtikel* artikel)
{
    return EditTurned(fileName, 0, artikel);
}

std::optional<IPositionImageEditor::TResult>
TPositionImageEditor::EditTurned(const QString& fileName, int angle, const TArtikel* artikel)
{
    TFrmImageEditor editor(m_parent);
    Configure(editor);
    if (TApplicationSettings::HasInstance()) {
        const TSystemSettings& system = TApplicationSettings::Instance().SystemSettings();
        // The thresholds take whole numbers; lround rounds halves away from zero, so a minimum of
        // 9.5 becomes 10.
        editor.SetSizeThresholds(TImageThresholds{system.Dpi(),
                                                  static_cast<int>(std::lround(system.MinSize())),
                                                  static_cast<int>(std::lround(system.WarnSize()))});
    }
    // Closing the editor in any way but accepting gives no result, which callers must tell apart
    // from an edited picture.
    if (editor.EditImage(fileName, angle, artikel) != QDialog::Accepted)
        return std::nullopt;
    return TResult{editor.Result(), editor.EffectsApplied()};
}

void TPositionImageEditor::View(const QString& fileName)
{
    ViewTurned(fileName, 0);
}

void TPositionImageEditor::ViewTurned(const QString& fileName, int angle)
{
    TFrmImageViewer viewer(m_parent);
    Configure(viewer);
    viewer.ShowImage(fileName, angle);
}

} // namespace kvr
