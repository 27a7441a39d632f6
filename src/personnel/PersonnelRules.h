#pragma once

#include <QString>

namespace personel {

class TDDSet;

// The rules of the company, department and title cards that hold for every screen and command:
// a card that personnel cards use is not deleted.
void registerPersonnelDeleteGuards();

// The company card's fields the declarations need, checked in this order on every save of the company
// screen; the first missing one is the error ("Firma KISAADI Bilgisi Girilmelidir.", ...).
void checkCompanyRequiredFields(const TDDSet& company);

// The department pick lists: the active company's departments and the shared ones (no company).
QString departmentPickFilter(int activeCompany);

} // namespace personel
