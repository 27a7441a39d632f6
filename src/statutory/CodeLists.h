#pragma once

#include <QString>

namespace personel {

class Services;

// The fixed code lists of exit reasons that the declarations need. An empty list is filled after
// the user agrees; a list with rows is left alone.
class CodeLists
{
public:
    explicit CodeLists(Services& services) : m_services(services) {}
    // "ISKURICN" or "EK2ICN". True when rows were inserted.
    bool seed(const QString& table);

private:
    Services& m_services;
};

} // namespace personel
