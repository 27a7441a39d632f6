#pragma once

namespace personel {

class Services;

// Brings the personnel data copied into payrolls back in line with the cards. Payrolls of locked
// periods are left as they were printed and declared.
class PayrollRepair
{
public:
    explicit PayrollRepair(Services& services) : m_services(services) {}
    // Returns the number of payrolls updated.
    int updateFromCards();

private:
    Services& m_services;
};

} // namespace personel
