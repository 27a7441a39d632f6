/*
 * Runs the personel-cli binary, whose path is fixed at build time by PERSONEL_CLI_PATH, with given
 * arguments, environment and stdin. It waits for the process to finish and returns its exit code
 * and UTF-8-decoded output.
 */
#include "CliRunner.h"

#include <QProcess>

#ifndef PERSONEL_CLI_PATH
#define PERSONEL_CLI_PATH ""
#endif

namespace personel::test {

QString personelCliPath()
{
    return QStringLiteral(PERSONEL_CLI_PATH);
}

CliResult runPersonelCli(const QStringList& args, const QProcessEnvironment& env, const QByteArray& stdinData)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(PERSONEL_CLI_PATH), args);
    if (!stdinData.isEmpty())
        p.write(stdinData);
    p.closeWriteChannel();
    // A run still going after 120 seconds is killed, so it does not end normally and the result's
    // exit code becomes -1.
    if (!p.waitForFinished(120000))
        p.kill();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace personel::test
