/*
 * Maps a single task bit to its German row label; a combination such as Connect | Check (3)
 * matches no case and falls to the default, so callers pass one bit at a time and get an empty
 * text otherwise.
 */
#include "app/kvr/business/update/onlineupdatetasks.h"

namespace kvr::OnlineUpdateTask {

QString Label(TOnlineUpdateTasks task)
{
    switch (task) {
    case Connect:
        return QStringLiteral("Verbindung aufbauen");
    case Check:
        return QStringLiteral("Updates suchen");
    case System:
        return QStringLiteral("Systemeinstellungen aktualisieren");
    case Dealers:
        return QStringLiteral("Händlerliste aktualisieren");
    case Articles:
        return QStringLiteral("Artikelliste aktualisieren");
    case Filebase:
        return QStringLiteral("Dateien aktualisieren");
    case UserData:
        return QStringLiteral("Benutzerdaten aktualisieren");
    default:
        return {};
    }
}

} // namespace kvr::OnlineUpdateTask
