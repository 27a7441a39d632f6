#pragma once

#include "stdforms/ScreenHelpers.h"

#include <QObject>
#include <memory>

namespace personel {

class ScreenRegistry;
class Services;
class TDDSet;
class Transaction;

// The code of a USER row in capitals; an empty code stops the save with `emptyMessage`.
void requireCode(TDDSet& ds, Services& services, const QString& emptyMessage);

// Deleting a row of USER asks first and takes the code's rights rows (USERD) along, in the
// transaction of the delete itself.
class UserDeleteHooks : public QObject
{
public:
    UserDeleteHooks(Services& services, TDDSet& users, QObject* parent);
    ~UserDeleteHooks() override;

private:
    Services& m_services;
    std::unique_ptr<Transaction> m_deleting;
};

// The user, group and shift-user screens and the two rights editors.
void registerUserScreens(ScreenRegistry& registry);

} // namespace personel
