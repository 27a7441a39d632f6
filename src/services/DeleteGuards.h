#pragma once

#include "core/Errors.h"

#include <QString>
#include <functional>

namespace personel {

class Services;
class TDDSet;

// Rules that refuse deleting a row that other rows still use ("Bu Firmaya Bağlı Siciller Var ..."),
// registered by the subsystems that know them and applied by the record dataset inside the delete's
// transaction, so that every screen and the command line obey them.
// A delete a guard refused: the user's business, not a database failure.
class DeleteRefused : public AppError
{
public:
    using AppError::AppError;
};

class DeleteGuards
{
public:
    // Throws DeleteRefused with the refusal; `row` is positioned on the row to delete.
    using Guard = std::function<void(Services&, const TDDSet& row)>;

    static void add(const QString& table, Guard guard);
    static void check(Services& services, const QString& table, const TDDSet& row);
};

} // namespace personel
