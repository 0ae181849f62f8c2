/*
 * Carries a plugin's callbacks to the program's own windows, each opened over the stored parent
 * widget, with no state kept between calls.
 */
#include "app/kvr/gui/cart/pluginhostui.h"

#include "gui/editor/positionimageeditor.h"
#include "gui/pricelist/frmpreisliste.h"

namespace kvr {

std::optional<IPluginHost::TEditResult> TPluginHostUi::EditImage(const QString& fileName, int angle,
                                                                 const TArtikel& artikel)
{
    TPositionImageEditor editor(m_parent);
    const std::optional<IPositionImageEditor::TResult> result = editor.EditTurned(fileName, angle, &artikel);
    // No result from the editor becomes nullopt, so the caller can tell it from an edited picture.
    if (!result)
        return std::nullopt;
    return TEditResult{result->image, result->effectsApplied};
}

void TPluginHostUi::ViewImage(const QString& fileName, int angle)
{
    TPositionImageEditor(m_parent).ViewTurned(fileName, angle);
}

void TPluginHostUi::ShowPriceList(const QStringList& articleNumbers)
{
    // The numbers go over as one string: "10" and "20" become "10,20".
    TFrmPreisliste::ExecuteForArtikel(m_parent, articleNumbers.join(QLatin1Char(',')));
}

} // namespace kvr
