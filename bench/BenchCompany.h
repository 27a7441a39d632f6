#pragma once

#include "TestDatabase.h"
#include "core/UserIo.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace personel {
class Database;
class Services;
} // namespace personel

namespace personel::bench {

// Answers "yes" to the catalogue questions and nothing else.
class BenchIo : public SilentUserIo
{
public:
    bool confirm(const QString&) override { return true; }
};

void run(Database& db, const QString& sql, const QVariantList& values = {});
// Multi-row inserts keep the generator quick on both databases.
void insertMany(Database& db, const QString& table, const QStringList& columns,
                const QList<QVariantList>& rows);
// N employees of company 1 with payrolls of January to March 2024 (ids (month - 1) * N + employee),
// their work-time and item lines; January and February hold stored results.
void generate(Services& s, int n);

// main() of a benchmark: the sizes from the command line (else `defaultSizes`) on SQLite, and on
// PostgreSQL when a test cluster is known; an error ends it with status 1.
int benchMain(int argc, char** argv, const QList<int>& defaultSizes,
              const std::function<void(test::Backend, int)>& measure);

} // namespace personel::bench
