#include "CliRunner.h"

#include <gtest/gtest.h>

using namespace personel::test;

namespace {
CliResult cli(const QStringList& args)
{
    return runPersonelCli(args);
}
} // namespace

TEST(Cli, HelpListsGlobalOptionsAndCommands)
{
    const CliResult r = cli({QStringLiteral("--help")});
    EXPECT_EQ(r.exitCode, 0);
    for (const char* option :
         {"--db URL", "--data-dir DIR", "--user CODE", "--company ID", "--period YYYY-MM",
          "--today YYYY-MM-DD", "--yes", "--no", "--json", "version"})
        EXPECT_TRUE(r.out.contains(QString::fromUtf8(option))) << option;
}

TEST(Cli, UsageErrorsExitWithTwoAndAUsageLine)
{
    const QStringList cases[] = {
        {QStringLiteral("--db"), QStringLiteral("sqlite:/tmp/x.db"), QStringLiteral("--bogus")},
        {QStringLiteral("frobnicate")},
        {},
        {QStringLiteral("--period"), QStringLiteral("2024-13"), QStringLiteral("version")},
        {QStringLiteral("--today"), QStringLiteral("31.12.2024"), QStringLiteral("version")},
        {QStringLiteral("version"), QStringLiteral("extra")},
        {QStringLiteral("--db")},
    };
    for (const QStringList& args : cases) {
        const CliResult r = cli(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("usage: personel-cli"))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
}

TEST(Cli, VersionPlainAndJson)
{
    CliResult r = cli({QStringLiteral("version")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.trimmed(), QStringLiteral("3.130118"));
    r = cli({QStringLiteral("--json"), QStringLiteral("version")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains(QStringLiteral("\"version\": \"3.130118\""))) << r.out.toStdString();
}
