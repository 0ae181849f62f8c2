#pragma once

// The user settings a dialog edits, apart from the ones the program runs with until they are confirmed.

#include <memory>

namespace kvr {

class TKvrUserSettings;

/// A working copy of the live user settings. The dialog's pages write into the copy; Commit saves
/// the copy's values into the settings file and then takes them into the live settings, which tells
/// their listeners. Dropping the copy without Commit leaves the live settings and the file untouched,
/// however far a failed confirmation got.
class TKvrUserSettingsCopy
{
public:
    /// Copies every value of `live`, also those not yet saved.
    explicit TKvrUserSettingsCopy(TKvrUserSettings& live);
    ~TKvrUserSettingsCopy();
    TKvrUserSettingsCopy(const TKvrUserSettingsCopy&) = delete;
    TKvrUserSettingsCopy& operator=(const TKvrUserSettingsCopy&) = delete;

    TKvrUserSettings& Copy() { return *m_copy; }
    TKvrUserSettings& Live() { return m_live; }

    /// Takes the live working-folder pattern, which changes (and is saved) at once when the folder moves.
    void TakeLiveWorkingDirectory();
    /// Writes the settings file once from the copy; only when that worked, the live settings take the
    /// copy's values and notify the change of dealer (and of the e-mail address when it changed).
    void Commit();

private:
    TKvrUserSettings& m_live;
    std::unique_ptr<TKvrUserSettings> m_copy;
};

} // namespace kvr
