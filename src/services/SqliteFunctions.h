#pragma once

#include <QString>

struct sqlite3;
class QSqlQuery;

namespace personel {

class Database;

// The functions user-typed SQL and reports may call, installed on every connection:
// UPPER_TR, LOWER_TR, MONTH, YEAR, DAY, ISNULL, GETDATE and the collation TR.
bool installSqliteFunctions(sqlite3* handle, Database* database);
bool installPostgresFunctions(QSqlQuery& query, QString* error);

} // namespace personel
