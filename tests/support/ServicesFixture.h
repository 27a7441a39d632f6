#pragma once

#include "TestDatabase.h"
#include "core/ScriptedUserIo.h"
#include "services/Environment.h"

#include <memory>

namespace personel::test {

// A fresh database with the program's environment on it: data folder in a temporary directory,
// scripted user answers, a clock the test can pin.
class ServicesTest : public DbTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    Services& services() { return *m_env->services; }
    SettingsStore& settings() { return m_env->services->settings(); }
    Database& db() { return *m_env->db; }
    Environment& env() { return *m_env; }
    Clock& clock() { return m_env->clock; }
    // Runs a statement on the test's own connection, outside the services (for checks and set-up).
    QVariant scalar(const QString& sql);
    void exec(const QString& sql);

    ScriptedUserIo io;
    std::unique_ptr<Environment> m_env;
};

} // namespace personel::test
