/*
 * Holds the one settings object that callers share by reference.
 */
#include "gui/editor/imageeditortextsettings.h"

namespace kvr {

TImageEditorTextSettings& TImageEditorTextSettings::Remembered()
{
    static TImageEditorTextSettings settings;
    return settings;
}

} // namespace kvr
