#pragma once

namespace personel {

// The rules of the company, department and title cards that hold for every screen and command:
// a card that personnel cards use is not deleted.
void registerPersonnelDeleteGuards();

} // namespace personel
