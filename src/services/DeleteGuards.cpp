/*
 * Keeps a process-wide registry of delete guards keyed by upper-cased table name and runs a
 * table's guards in registration order.
 */
#include "DeleteGuards.h"
#include "core/TurkishText.h"

#include <QHash>
#include <QList>

namespace personel {

namespace {

QHash<QString, QList<DeleteGuards::Guard>>& guards()
{
    static QHash<QString, QList<DeleteGuards::Guard>> all;
    return all;
}

} // namespace

void DeleteGuards::add(const QString& table, Guard guard)
{
    guards()[asciiUpper(table)].append(std::move(guard));
}

void DeleteGuards::check(Services& services, const QString& table, const TDDSet& row)
{
    const auto it = guards().constFind(asciiUpper(table));
    if (it == guards().constEnd())
        return;
    // A guard refuses by throwing, which stops the loop before later guards run.
    for (const Guard& g : *it)
        g(services, row);
}

} // namespace personel
