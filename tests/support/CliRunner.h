#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace personel::test {

struct CliResult
{
    int exitCode = -1;
    QString out;
    QString err;
};

// The built personel-cli, for tests that start several at once.
QString personelCliPath();

// Runs the built personel-cli as a separate process, the way administrators and scripts do.
CliResult runPersonelCli(const QStringList& args,
                         const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                         const QByteArray& stdinData = {});

} // namespace personel::test
