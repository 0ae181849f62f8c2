/*
 * Joins a folder and a file name so that "a" and "a/" with "b" both give "a/b".
 */
#include "business/order/auftragitem.h"

namespace kvr {

QString JoinFileName(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

} // namespace kvr
